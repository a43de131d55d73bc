// The device host's socket: where it lies in the system root (a private folder of the platform
// state, mode 0700, never reachable through platform paths) and bounded sends and receives with
// descriptors passed beside the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim::host {

// Every wait for the host: a program never hangs on a host that died or a model that stalls.
constexpr int kCallTimeoutMs = 5000;
// Connections waiting for the host to take them: every program of a root connecting at once,
// with a lane for each of its threads.
constexpr int kListenBacklog = 1024;

// The host's folder of the current root, created (0700) on demand; empty without a root.
std::string HostFolder();
std::string SocketPath();
// The lock that the running host holds.
std::string LockPath();

// A connected stream socket (close-on-exec, kCallTimeoutMs on every send and receive), or -1
// with errno set (ETIMEDOUT when the host took no connection within kCallTimeoutMs).
int Connect(const std::string& path);
// Bounds every blocking send and receive on the socket.
void SetTimeouts(int socket, int timeoutMs);
// A listening socket at `path` (mode 0600), or -1 with errno set.
int Listen(const std::string& path);

// Sends every byte, `fd` (when >= 0) attached to the first; false on error or time-out.
bool SendAll(int socket, const void* data, size_t size, int fd = -1);
// Receives exactly `size` bytes; a descriptor that comes along goes to *fd (closed when fd is
// null). False on error, end of stream or time-out.
bool ReceiveAll(int socket, void* data, size_t size, int* fd = nullptr);

// Starts the host program for the current root as a daemon (detached from the starter, nobody's
// child) with `arguments`, and waits at most kCallTimeoutMs until its socket answers. True at
// once when a host already answers.
bool StartHost(const std::string& program, const std::vector<std::string>& arguments, std::string* error);

}  // namespace sim::host
