// A network of the test's own, for what needs the real port mapper: the process moves into new
// network and mount namespaces (with loopback up and a private /run, where the port mapper keeps
// its socket), and starts the system's rpcbind there. Nothing reaches the host's network or its
// port mapper. Without the rights for that, each call answers why, and the tests skip.
#pragma once

#include <sys/types.h>

#include <string>

namespace hostserver::testing {

// Once per process, before the threads that must see the private network start; "" when the
// process is in it.
std::string EnterPrivateNetwork();

class Rpcbind {
 public:
  ~Rpcbind() { Stop(); }
  // Starts rpcbind in the private network and waits until it answers; "" on success.
  std::string Start();
  void Stop();

 private:
  pid_t m_pid = -1;
};

}  // namespace hostserver::testing
