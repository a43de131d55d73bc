#include "Application/Hostserver/RpcCallouts.h"

#include <mutex>
#include <shared_mutex>

namespace hostserver::callouts {
namespace {

std::shared_mutex& ListLock() {
  static std::shared_mutex lock;
  return lock;
}

}  // namespace

bool Register(SVCXPRT* transport, rpcprog_t program, rpcvers_t version, Dispatcher dispatch) {
  std::unique_lock hold(ListLock());
  return svc_register(transport, program, version, dispatch, 0) != FALSE;
}

void Unregister(rpcprog_t program, rpcvers_t version) {
  std::unique_lock hold(ListLock());
  // The old-style withdrawal also asks the port mapper to forget the version; that call is made
  // under the lock too, which only holds the other thread's changes and services back a moment.
  svc_unregister(program, version);
}

void Serve(int fd) {
  std::shared_lock hold(ListLock());
  svc_getreq_common(fd);
}

}  // namespace hostserver::callouts
