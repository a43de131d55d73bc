// The runtime keeps one list of served programs per process. Its registration calls change that
// list without a lock, and every request's dispatch walks it, so two server threads that register,
// withdraw and serve at once lose records or read one being freed. Every change and every service
// of a descriptor goes through here: changes one at a time, services side by side between them.
#pragma once

#include <rpc/rpc.h>

namespace hostserver::callouts {

using Dispatcher = void (*)(svc_req*, SVCXPRT*);

// Adds (program, version) served by `dispatch` over `transport`, without the port mapper.
bool Register(SVCXPRT* transport, rpcprog_t program, rpcvers_t version, Dispatcher dispatch);
// Withdraws (program, version) from the list; the port mapper is left as it is.
void Unregister(rpcprog_t program, rpcvers_t version);
// Serves what is waiting on `fd` (a new connection or requests), dispatching to the list.
void Serve(int fd);

}  // namespace hostserver::callouts
