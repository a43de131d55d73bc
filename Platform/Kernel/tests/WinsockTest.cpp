// Windows Sockets' own calls over the POSIX sockets: the versions offered, and a loopback
// connection opened, used and closed by its Windows Sockets names.
#include <gtest/gtest.h>

#include <cerrno>

#include "Platform/Kernel/Winsock.h"

namespace {

TEST(WinsockTest, VersionsFromOneOneToTwoTwoAreOffered) {
  const struct {
    WORD requested;
    int result;
    WORD version;
  } cases[] = {
      {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},     {MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
      {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},     {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
      {MAKEWORD(1, 0), WSAVERNOTSUPPORTED, 0}, {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
  };
  for (const auto& c : cases) {
    WSADATA data;
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << std::hex << c.requested;
    EXPECT_EQ(data.wVersion, c.version) << std::hex << c.requested;
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    if (c.result == 0) {
      EXPECT_EQ(WSACleanup(), 0);
    }
  }
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), WSAEFAULT);
}

TEST(WinsockTest, ALoopbackConnectionByItsWindowsSocketsNames) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(listener, INVALID_SOCKET);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  SOCKET served = accept(listener, nullptr, nullptr);
  ASSERT_NE(served, INVALID_SOCKET);
  ASSERT_EQ(send(client, "Remote", 7, 0), 7);
  char buffer[8] = {};
  EXPECT_EQ(recv(served, buffer, sizeof buffer, 0), 7);
  EXPECT_STREQ(buffer, "Remote");
  EXPECT_EQ(closesocket(served), 0);
  EXPECT_EQ(closesocket(client), 0);
  EXPECT_EQ(closesocket(listener), 0);
  EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), EBADF);
}

}  // namespace
