// The data sockets and the records sent straight from the two-bank common buffer, against PC
// clients of the test on the root's simulated network.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Application/Hostserver/CSocketConnectionThread.h"
#include "Application/Hostserver/StreamBanks.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemRoot.h"

namespace hostserver {
namespace {

using testing::Receive;

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Lowest byte first, as the record headers hold their numbers: 48 becomes 30 00 00 00 in hex. The
// casts are needed because braces do not allow a narrowing conversion.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The length 0x01020304 has four different bytes, so a wrong byte order cannot pass. The third
// byte depends on the kind, and the last four are zero for each kind.
TEST(StreamRecords, HeaderBytes) {
  struct Case {
    RecordKind kind;
    uint8_t sub;
  } cases[] = {{RecordKind::AScan, 2}, {RecordKind::AScanVideo, 4}, {RecordKind::CScan, 1}};
  for (const Case& c : cases) {
    // Left uninitialised: WriteRecordHeader must write all 20 bytes itself, the zero ones
    // included.
    uint8_t header[kRecordHeaderSize];
    WriteRecordHeader(header, c.kind, 0x01020304, 7, 3);
    EXPECT_EQ(Bytes(header, header + kRecordHeaderSize),
              Cat({{static_cast<uint8_t>(c.kind), 1, c.sub, 0}, {4, 3, 2, 1}, {7, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}}));
  }
}

TEST(StreamRecords, BankLayoutFollowsTheRecordSizes) {
  std::vector<uint8_t> buffer(kCommonBufferSize);
  CStreamBanks banks(buffer);
  // A bank takes as many whole records as fit. With 1000-byte A-scans that is 4194316 / 1000 =
  // 4194, an area of 4194000 bytes, and the C-scan header follows it. Size 0 means unknown: 1500
  // items are reported but the area is empty, so the header moves up to 32 + 20 = 52. An A-scan
  // one byte too large gives 0 items and an empty area too, and 7-byte C-scans give 24000 / 7 =
  // 3428.
  struct Case {
    uint32_t ascan, cscan, ascansPerBank, cscansPerBank;
    size_t cscanHeader;
  } cases[] = {{1000, 24, 4194, 1000, 32 + 20 + 4194000},
               {0, 0, 1500, 1500, 52},
               {4194316, 24000, 1, 1, 52 + 4194316},
               {4194317, 7, 0, 3428, 52}};
  for (const Case& c : cases) {
    // The same object is configured again for each case, so nothing of the earlier layout may
    // remain.
    banks.Configure(AcquisitionMode::Conventional, c.ascan, c.cscan);
    EXPECT_EQ(banks.AScansPerBank(), c.ascansPerBank) << c.ascan;
    EXPECT_EQ(banks.CScansPerBank(), c.cscansPerBank) << c.cscan;
    EXPECT_EQ(banks.CScanHeaderOffset(), c.cscanHeader) << c.ascan;
    // Both headers in both banks.
    for (int bank = 0; bank < 2; ++bank) {
      // The first byte of a header is its record kind. The A-scan header stays at 32, while the
      // C-scan header moves with the size of the A-scan area.
      EXPECT_EQ(buffer[bank * kBankSize + 32], 17);
      EXPECT_EQ(buffer[bank * kBankSize + c.cscanHeader], 16);
    }
  }
  // Bank 1 begins 4,218,388 bytes in; its counts are its first two words.
  banks.SetWordCount(1, 1, 0x0A0B0C0D);
  // Stream 1 has its count 4 bytes into the bank, low byte first.
  EXPECT_EQ(Bytes(buffer.begin() + 4218388 + 4, buffer.begin() + 4218388 + 8), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
}

// Only A-scan counts are set, so the result of SelectBanks depends on that stream alone. When both
// banks hold data the selection stays where it was, at 0 or at 1; it moves only when its own bank
// is empty and the other is not.
TEST(StreamRecords, BankSelection) {
  std::vector<uint8_t> buffer(kCommonBufferSize);
  CStreamBanks banks(buffer);
  // Counts of bank 0 and bank 1, the bank selected before, and the bank selected after (-1 none).
  struct Case {
    uint32_t bank0, bank1;
    int before, after;
  } cases[] = {{5, 0, 0, 0}, {0, 5, 0, 1}, {5, 5, 0, 0}, {5, 5, 1, 1}, {5, 0, 1, 0}, {0, 0, 0, -1}, {0, 0, 1, -1}};
  for (const Case& c : cases) {
    // The case before may have left counts behind and the selection at -1, so both are reset
    // first.
    banks.ClearWordCounts();
    // Reach the earlier selection the way the server does: only that bank holding data.
    banks.SelectFirstBanks();
    banks.SetWordCount(c.before, 0, 1);
    ASSERT_TRUE(banks.SelectBanks());
    ASSERT_EQ(banks.SelectedAScanBank(), c.before);
    banks.SetWordCount(c.before, 0, 0);
    banks.SetWordCount(0, 0, c.bank0);
    banks.SetWordCount(1, 0, c.bank1);
    EXPECT_EQ(banks.SelectBanks(), c.after >= 0);
    EXPECT_EQ(banks.SelectedAScanBank(), c.after) << c.bank0 << "," << c.bank1 << " after " << c.before;
    EXPECT_EQ(banks.AnyBankHoldsData(), c.after >= 0);
  }
}

class DataSockets : public testing::ServedDataSockets {
 protected:

  // Tries for about 200 x 10 ms = 2 s, since the server's thread may not be listening yet. Returns
  // a blocking socket the caller must close, or -1.
  static int Connect(const DataSocket& socket) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(*platform::ShiftedPort(socket.port));
    for (int i = 0; i < 200; ++i) {
      if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
      std::this_thread::sleep_for(10ms);
    }
    close(s);
    return -1;
  }
  // Needed after Connect: the system completes a connection as soon as it is in the listening
  // queue, which can be before the server's thread has accepted it and IsConnected turns true.
  static bool WaitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // True when nothing more comes within `wait`.
  static bool Silent(int s, int wait) {
    // When poll reports something, one byte is read to tell data from a closed connection. That
    // byte is used up, so a false result leaves the stream one byte short.
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, wait) == 0) return true;
    char byte;
    return recv(s, &byte, 1, MSG_DONTWAIT) == 0;  // an end is no data either
  }

  // `banks` works directly on this memory, so the buffer is declared first and must not be
  // resized.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kCommonBufferSize);
  CStreamBanks banks{buffer};
};

TEST_F(DataSockets, RecordsGoStraightFromTheBanksToTheirClients) {
  const int ascan = Connect(kAScanSocket);
  const int cscan = Connect(kCScanSocket);
  ASSERT_GE(ascan, 0);
  ASSERT_GE(cscan, 0);
  ASSERT_TRUE(WaitFor([&] { return sockets.AScan().IsConnected() && sockets.CScan().IsConnected(); }));

  banks.Configure(AcquisitionMode::Conventional, 16, 8);
  // Bank 1: three A-scans of 16 bytes and two C-scan records of 8 bytes.
  uint8_t* bank = banks.Bank(1);
  // 52 is the A-scan header offset 32 plus the 20 header bytes, the start of the payload.
  for (int i = 0; i < 48; ++i) bank[52 + i] = static_cast<uint8_t>(i + 1);
  const size_t cscanAt = banks.CScanHeaderOffset() + kRecordHeaderSize;
  for (int i = 0; i < 16; ++i) bank[cscanAt + i] = static_cast<uint8_t>(0xC0 + i);
  // Counts are in 32-bit words: 12 words are 48 bytes, three A-scans of 16; 4 words are 16 bytes,
  // two C-scan records of 8.
  banks.SetWordCount(1, 0, 12);
  banks.SetWordCount(1, 1, 4);
  // Bank 0 is empty, so both streams move to bank 1 here.
  ASSERT_TRUE(banks.SelectBanks());
  banks.SendSelectedBanks(9, &sockets.CScan(), &sockets.AScan(), &sockets.AScanVideo());

  // The length counts the payload without the header, and the items follow from it: 48 / 16 = 3.
  // The 9 is the configuration counter given to the send.
  Bytes expectedA = Cat({{17, 1, 2, 0}, Le32(48), Le32(9), Le32(3), Le32(0)});
  for (int i = 0; i < 48; ++i) expectedA.push_back(static_cast<uint8_t>(i + 1));
  Bytes expectedC = Cat({{16, 1, 1, 0}, Le32(16), Le32(9), Le32(2), Le32(0)});
  for (int i = 0; i < 16; ++i) expectedC.push_back(static_cast<uint8_t>(0xC0 + i));
  EXPECT_EQ(Receive(ascan, expectedA.size()), expectedA);
  EXPECT_EQ(Receive(cscan, expectedC.size()), expectedC);
  EXPECT_FALSE(banks.AnyBankHoldsData());

  // A count beyond its area is dropped, and an empty bank sends nothing.
  banks.SetWordCount(0, 0, static_cast<uint32_t>(banks.AScanAreaSize() / 4 + 1));
  // Selection asks only whether a count is non-zero, so the oversized one is still selected; it is
  // dropped in the send. With 16-byte A-scans the area is 4194304 bytes, and the count is 1048577
  // words where 1048576 fit.
  ASSERT_TRUE(banks.SelectBanks());
  banks.SendSelectedBanks(10, &sockets.CScan(), &sockets.AScan(), &sockets.AScanVideo());
  EXPECT_FALSE(banks.AnyBankHoldsData());
  EXPECT_FALSE(banks.SelectBanks());
  EXPECT_TRUE(Silent(ascan, 200));
  // No further wait is needed, as the 200 ms spent on the A-scan client have passed for this one
  // too.
  EXPECT_TRUE(Silent(cscan, 0));
  close(ascan);
  close(cscan);
}

TEST_F(DataSockets, VideoAScansGoToTheirOwnSocket) {
  const int video = Connect(kAScanVideoSocket);
  const int ascan = Connect(kAScanSocket);
  ASSERT_TRUE(WaitFor([&] { return sockets.AScanVideo().IsConnected() && sockets.AScan().IsConnected(); }));
  banks.Configure(AcquisitionMode::Video, 8, 0);
  // Two words are 8 bytes, one A-scan, hence the length 8 and the item count 1 expected below.
  banks.SetWordCount(0, 0, 2);
  ASSERT_TRUE(banks.SelectBanks());
  banks.SendSelectedBanks(3, &sockets.CScan(), &sockets.AScan(), &sockets.AScanVideo());
  const Bytes header = Receive(video, kRecordHeaderSize + 8);
  ASSERT_EQ(header.size(), kRecordHeaderSize + 8);
  EXPECT_EQ(Bytes(header.begin(), header.begin() + 16), Cat({{18, 1, 4, 0}, Le32(8), Le32(3), Le32(1)}));
  // The A-scan client is connected as well, so its silence shows that the mode chose the socket.
  EXPECT_TRUE(Silent(ascan, 100));
  close(video);
  close(ascan);
}

TEST_F(DataSockets, OneClientAtATime) {
  const int first = Connect(kAScanSocket);
  ASSERT_TRUE(WaitFor([&] { return sockets.AScan().IsConnected(); }));
  // A second client may reach the queue but is never served, and is dropped when the first goes.
  const int second = Connect(kAScanSocket);
  banks.Configure(AcquisitionMode::Conventional, 4, 0);
  banks.SetWordCount(0, 0, 1);
  ASSERT_TRUE(banks.SelectBanks());
  banks.SendSelectedBanks(1, nullptr, &sockets.AScan(), nullptr);
  EXPECT_EQ(Receive(first, kRecordHeaderSize + 4).size(), kRecordHeaderSize + 4);
  // The second connection may have failed, so its socket is used only when there is one.
  if (second >= 0) {
    EXPECT_TRUE(Silent(second, 100));
  }
  ASSERT_TRUE(sockets.AScan().RequestDisconnect());
  // Checked without waiting: when RequestDisconnect returns true the client is already gone.
  EXPECT_FALSE(sockets.AScan().IsConnected());
  char byte;
  // 0 is an orderly end and -1 a reset; either one means that the server let go.
  EXPECT_LE(recv(first, &byte, 1, 0), 0);
  if (second >= 0) {
    pollfd wait{second, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 5000), 1);
    EXPECT_LE(recv(second, &byte, 1, 0), 0);
    close(second);
  }
  close(first);
  // Then a new client is served.
  const int third = Connect(kAScanSocket);
  ASSERT_GE(third, 0);
  EXPECT_TRUE(WaitFor([&] { return sockets.AScan().IsConnected(); }));
  close(third);
}

TEST_F(DataSockets, AFloodOfConnectionsLeavesEverySocketServing) {
  for (int round = 0; round < 300; ++round) {
    const DataSocket& target = sockets.All()[round % 5].GetSocket();
    // Without waiting: while a port holds its client, its queue fills and further attempts hang.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(*platform::ShiftedPort(target.port));
    pollfd wait{s, POLLOUT, 0};
    // Poll also returns 1 when the connection attempt failed, so the send may meet a dead socket;
    // MSG_NOSIGNAL makes that an error instead of a signal that ends the test program.
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 || poll(&wait, 1, 20) == 1) {
      const char junk[64] = {1, 2, 3};
      // Between 0 and 63 bytes, so some clients leave without having sent anything and the length
      // stays within `junk`.
      send(s, junk, static_cast<size_t>(round % 64), MSG_NOSIGNAL);
    }
    close(s);
    // Runs in rounds 49, 99 and so on, which frees the ports still held by an earlier client.
    if (round % 50 == 49) sockets.DisconnectAll();
  }
  sockets.DisconnectAll();
  // Afterwards each thread must still be running and accept a new client, not merely have
  // survived.
  for (CSocketConnectionThread& thread : sockets.All()) {
    EXPECT_TRUE(thread.IsRunning()) << thread.GetSocket().threadName;
    const int s = Connect(thread.GetSocket());
    ASSERT_GE(s, 0) << thread.GetSocket().threadName;
    EXPECT_TRUE(WaitFor([&] { return thread.IsConnected(); })) << thread.GetSocket().threadName;
    close(s);
    thread.RequestDisconnect();
  }
}

}  // namespace
}  // namespace hostserver
