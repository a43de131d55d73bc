// The eddy-current driver: loaded by the device manager as ECT1:, its I/O controls with their
// exact replies, and the checks on buffers and sub-units.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Kernel/WinError.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "Simulator/tests/DriverOnBoard.h"

namespace {

using Bytes = std::vector<BYTE>;

class EddycardDriver : public sim::testing::DriverOnBoard {
 protected:
  void SetUp() override {
    BootDriver({u"Drivers\\KestrixNDT\\KBRN826", u"Storage Card\\App\\UT\\Hardware\\KBRN826\\Eddycard.dll", u"ECT", 1,
                u"ECT1:"});
  }
  void TearDown() override { ShutDownDriver(); }
};

TEST_F(EddycardDriver, AnswersItsIoControlsWithExactReplies) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    Bytes out;
  };
  const Case cases[] = {
      {"base addresses", 0x80040835, {}, {0x00, 0x00, 0x00, 0xE4, 0x00, 0x00, 0x10, 0xE4}},
      {"sub-unit count", 0x800E0802, {}, {2, 0}},
      {"active inputs", 0x8004082F, {}, {0x0F}},
      {"N1 of sub-unit 1", 0x8004081E, {1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 64, 0}},
      {"N1 shift of sub-unit 0", 0x8004081F, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}},
      {"rate limiter, first step", 0x8004083B, {}, {0, 0, 0, 0}},
      {"module status", 0x800E0800, {}, {0, 0, 0, 0}},
      {"zero byte refused", 0x800E0803, {1}, {0x04, 0x00, 0x0B, 0x80}},
      {"zero byte taken", 0x800E0803, {0}, {0, 0, 0, 0}},
      {"selector set", 0x800E0805, {3}, {3, 0, 0, 0}},
      {"selector too large", 0x800E0805, {6}, {0x15, 0x00, 0x0B, 0x80}},
      {"selector read", 0x800E0806, {}, {3}},
      {"interrupt line", 0x800E080C, {}, {10}},
      {"family code", 0x800E080F, {}, {0x0A, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, static_cast<DWORD>(c.out.size()));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.returned, c.out.size());
    EXPECT_EQ(reply.out, c.out);
  }
  Reply record = Call(0x80040827, {}, 1032);
  ASSERT_TRUE(record.ok);
  EXPECT_EQ(record.out, Bytes(1032, 0));
}

TEST_F(EddycardDriver, RefusesShortBuffersUnknownCodesAndMissingSubUnits) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    DWORD outSize;
    DWORD error;
  };
  const Case cases[] = {
      {"N1 reply of 8 bytes", 0x8004081E, {0, 0, 0, 0}, 8, ERROR_INSUFFICIENT_BUFFER},
      {"N1 without input", 0x8004081E, {}, 12, ERROR_INVALID_PARAMETER},
      {"N1 of sub-unit 2", 0x8004081E, {2, 0, 0, 0}, 12, ERROR_INVALID_PARAMETER},
      {"base addresses into 4 bytes", 0x80040835, {}, 4, ERROR_INSUFFICIENT_BUFFER},
      {"board information cut short", 0x800E0826, Bytes(100, 1), 1, ERROR_INVALID_PARAMETER},
      {"unknown code", 0x80040899, {}, 16, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, c.outSize);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
}

TEST_F(EddycardDriver, KeepsTheBoardInformation) {
  Bytes information(164);
  for (size_t i = 0; i < information.size(); ++i) information[i] = static_cast<BYTE>(i * 7);
  Reply reply = Call(0x800E0826, information, 1);
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.out, Bytes{1});
}

TEST(EddyCurrentDevice, RepliesFollowItsConfiguration) {
  sim::EddyCurrentConfig config;
  config.subUnits = 3;
  config.activeInputs = 0x05;
  config.n1 = {10, 20, 30};
  config.n1Shift = {1, 2, 3};
  sim::EddyCurrentDevice device(config);
  BYTE out[12];
  DWORD returned = 0;
  ASSERT_TRUE(device.IoControl(0x800E0802, nullptr, 0, out, 2, &returned));
  EXPECT_EQ(out[0], 3);
  BYTE index[4] = {2, 0, 0, 0};
  ASSERT_TRUE(device.IoControl(0x8004081F, index, 4, out, 12, &returned));
  EXPECT_EQ(out[10], 3);
  ASSERT_TRUE(device.IoControl(0x8004081E, index, 4, out, 12, &returned));
  EXPECT_EQ(out[10], 30);
  BYTE information[164] = {9, 8, 7};
  ASSERT_TRUE(device.IoControl(0x800E0826, information, 164, out, 1, &returned));
  EXPECT_EQ(device.BoardInformation(), Bytes(information, information + 164));
}

}  // namespace
