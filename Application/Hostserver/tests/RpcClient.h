// A PC client's calls, on the runtime's client functions and the records alone: the port mapper
// asked for a program's port, a TCP client of it, and calls of one procedure.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <thread>

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include "Application/Hostserver/XdrCodec.h"

namespace hostserver::testing {

inline bool_t XdrNothing(XDR*, ...) { return TRUE; }

inline sockaddr_in Loopback(uint16_t port = 0) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

inline uint16_t PortOf(uint32_t program, uint32_t version) {
  sockaddr_in address = Loopback();
  return pmap_getport(&address, program, version, IPPROTO_TCP);
}

// Waits, at most 10 s, until the program's version is registered (or, `present` false, gone).
inline bool WaitForRegistration(uint32_t program, uint32_t version, bool present = true) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if ((PortOf(program, version) != 0) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct ClientDeleter {
  void operator()(CLIENT* client) const { clnt_destroy(client); }
};
using Client = std::unique_ptr<CLIENT, ClientDeleter>;

// The client asks the port mapper for the program's port, as the PC does; null when it cannot
// connect.
inline Client ConnectClient(uint32_t program, uint32_t version) {
  sockaddr_in address = Loopback(PortOf(program, version));
  int socket = RPC_ANYSOCK;
  return Client(clnttcp_create(&address, program, version, &socket, 0, 0));
}

inline timeval Timeout(std::chrono::milliseconds wait) {
  return {static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
}

template <class Argument, class Result>
clnt_stat CallRecord(CLIENT* client, uint32_t procedure, Argument& argument, Result& result,
                     std::chrono::milliseconds wait = std::chrono::seconds(5)) {
  return clnt_call(client, procedure, XdrProcOf<Argument>(), reinterpret_cast<char*>(&argument), XdrProcOf<Result>(),
                   reinterpret_cast<char*>(&result), Timeout(wait));
}

// A procedure without argument.
template <class Result>
clnt_stat GetRecord(CLIENT* client, uint32_t procedure, Result& result,
                    std::chrono::milliseconds wait = std::chrono::seconds(5)) {
  return clnt_call(client, procedure, &XdrNothing, nullptr, XdrProcOf<Result>(), reinterpret_cast<char*>(&result),
                   Timeout(wait));
}

}  // namespace hostserver::testing
