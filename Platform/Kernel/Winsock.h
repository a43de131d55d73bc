// Windows Sockets as the board's code calls them: the socket calls themselves are the POSIX ones
// of the same names (socket, bind, listen, accept, connect, recv, send, shutdown, htons ...); this
// adds what only Windows Sockets has. A socket is its descriptor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Platform/Kernel/WinTypes.h"

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define WSAVERNOTSUPPORTED 10092
#define WSAEFAULT 10014

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA, *LPWSADATA;

// Versions 1.1 to 2.2 are offered. A request below 1.1 gives WSAVERNOTSUPPORTED; above 2.2 it
// is answered with 2.2, which the caller checks.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
// The error of the calling thread's last socket call (the POSIX error number).
int WSAGetLastError();
int closesocket(SOCKET s);
