#include "Platform/Kernel/Winsock.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr WORD kLowest = MAKEWORD(1, 1);
constexpr WORD kHighest = MAKEWORD(2, 2);

// Versions compare by major number, then minor.
int Order(WORD version) { return LOBYTE(version) * 256 + HIBYTE(version); }

}  // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (!data) return WSAEFAULT;
  std::memset(data, 0, sizeof(*data));
  data->wHighVersion = kHighest;
  if (Order(versionRequested) < Order(kLowest)) return WSAVERNOTSUPPORTED;
  data->wVersion = Order(versionRequested) > Order(kHighest) ? kHighest : versionRequested;
  std::strcpy(data->szDescription, "POSIX sockets");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 1024;
  data->iMaxUdpDg = 65467;
  return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return errno; }

int closesocket(SOCKET s) { return ::close(s) == 0 ? 0 : SOCKET_ERROR; }
