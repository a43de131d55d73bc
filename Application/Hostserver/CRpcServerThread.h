// The thread of one RPC program: it registers every version of the program with the port mapper
// over TCP and serves the program's connections until it is stopped, then withdraws the
// registration. The two programs' threads share the one request handler.
#pragma once

#include <atomic>
#include <cstdint>

#include "Application/Hostserver/CRpcRequestHandler.h"
#include "Application/Hostserver/CServerMessages.h"
#include "Application/Hostserver/CServerThread.h"

namespace hostserver {

class CRpcServerThread : public CServerThread {
 public:
  ~CRpcServerThread() override;
  uint32_t GetProgram() const { return m_program; }
  // The TCP port the program is registered on while it serves, else 0.
  uint16_t GetPort() const { return m_port.load(); }
  // Connections the program serves at the moment.
  int GetConnectionCount() const { return m_connections.load(); }

 protected:
  CRpcServerThread(uint32_t program, CRpcRequestHandler& handler, CServerMessages& messages);
  void Run() override;

 private:
  // One service run: false when the transport or a registration could not be made.
  bool ServeProgram();

  uint32_t m_program;
  CServerMessages& m_messages;
  std::atomic<uint16_t> m_port{0};
  std::atomic<int> m_connections{0};
};

class CMRPCServerThread : public CRpcServerThread {
 public:
  CMRPCServerThread(CRpcRequestHandler& handler, CServerMessages& messages);
};

class CPARPCServerThread : public CRpcServerThread {
 public:
  CPARPCServerThread(CRpcRequestHandler& handler, CServerMessages& messages);
};

}  // namespace hostserver
