// The one request handler both RPC programs share: it serialises every call under one lock, keeps
// the run state (0 idle, 1 configuring while idle, 2 running, 3 running but stopped for a
// configuration call) and forwards the work to the acquisition engine and the focal-law writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Application/Hostserver/CAcquisitionEngine.h"
#include "Application/Hostserver/CLawWriter.h"
#include "Application/Hostserver/CServerMessages.h"
#include "Application/Hostserver/RpcProcedures.h"

class IThreadHeartbeat;

namespace hostserver {

enum RunState : int { kIdle = 0, kConfiguringIdle = 1, kRunning = 2, kPausedForConfiguration = 3 };

class CRpcRequestHandler {
 public:
  explicit CRpcRequestHandler(CServerMessages& messages);

  // The engine and law writer the board family calls for (the writer only on phased-array boards).
  void Initialize(CAcquisitionEngine* engine, CLawWriter* lawWriter);

  // Serves one decoded call: answers the record to send (the argument itself, or `result`, which
  // the caller made for the procedure's result record), or null when no reply is sent.
  void* Serve(uint32_t program, uint32_t version, const ProcedureCodec& procedure, void* argument, void* result);

  int GetRunState() const { return m_state.load(); }

  // What the RPC server threads report their heartbeat to (none: they report nothing). Set
  // before the threads start.
  void SetHeartbeat(IThreadHeartbeat* heartbeat) { m_heartbeat = heartbeat; }
  IThreadHeartbeat* GetHeartbeat() const { return m_heartbeat.load(); }

 private:
  class Call;
  class Configuration;
  void* ServeMessage(uint32_t version, uint32_t number, void* argument, void* result);
  void* ServeMessage1(uint32_t number, void* argument, void* result);
  void* ServeMessage2(uint32_t number, void* argument, void* result);
  void* ServeMessage3(uint32_t number, void* argument, void* result);
  void* ServeMessage4(uint32_t number, void* argument, void* result);
  void* ServePa1(uint32_t number, void* argument, void* result);
  void* ServePa2(uint32_t number, void* argument, void* result);
  void Log(const char* text);
  int SetOneParameter(uint16_t first, uint16_t last, uint16_t value);
  template <class Record>
  void ApplyOlderContext(Record& record);
  int ApplyManyV1(bool read, bool& error, u32& counter, ContextV1* contexts, size_t count, Status& status);

  CServerMessages& m_messages;
  CAcquisitionEngine* m_engine = nullptr;
  CLawWriter* m_lawWriter = nullptr;
  std::recursive_mutex m_lock;
  std::atomic<int> m_state{kIdle};
  std::atomic<IThreadHeartbeat*> m_heartbeat{nullptr};
  PaSettings m_storedSettings;
};

}  // namespace hostserver
