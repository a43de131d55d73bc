#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Clock.h"
#include "Simulator/Dsp/DspBridge.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Dspmailbox/DSPDrv.h"
#include "System/Dspmailbox/DspImage.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

using dsp_test::DspLink;
using dsp_test::UtImage;

TDspCommand Message(std::initializer_list<DWORD> words) {
  TDspCommand message{};
  std::memcpy(&message, std::data(words), words.size() * 4);
  return message;
}

TEST(Dspmailbox, OpensAreCountedAndEveryCallOnAClosedLinkFails) {
  DspLink link;
  TDspCommand version = Message({8, dspcode::kRequestVersion});
  TDspCommand reply{};
  DWORD value = 7;
  // Closed: nothing reaches the bridge, and nothing breaks.
  DspmailboxDeInit();
  EXPECT_EQ(DSPCommandSend(&version), 0);
  EXPECT_EQ(DSPRequest(&version, &reply), 0);
  EXPECT_EQ(DspGetDspVersion(&value), 0);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(InitDSP(u"\\Storage Card\\dsp.rec"), 0);
  DSPReset();

  // Without a board the bridge cannot be mapped: the open fails whole, and a later one tries again.
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  platform::SetCurrentBoard(nullptr);
  EXPECT_FALSE(link.Open());
  EXPECT_EQ(DSPCommandSend(&version), 0);
  platform::SetCurrentBoard(board);
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.Bridge().ControlRegister(), 0x8C06u) << "opening holds the DSP in reset";
  ASSERT_EQ(InitDSP(link.Image("dsp.rec", UtImage()).c_str()), 1);
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.Bridge().ControlRegister(), 0x8C0Eu) << "a second open of this process changes nothing";
  link.Close();
  EXPECT_EQ(DspGetDspVersion(&value), 1);
  EXPECT_EQ(value, 0xC1030700u);
  link.Close();
  EXPECT_EQ(DspGetDspVersion(&value), 0);
  // A new open (another process does the same) holds the running DSP in reset again.
  ASSERT_TRUE(link.Open());
  EXPECT_TRUE(link.Bridge().InReset());
  EXPECT_FALSE(link.Dsp().Running());
}

// How many programs boot silently before one answers, and at which attempt InitDSP stops.
TEST(Dspmailbox, InitDspAttemptsOnTheKernelClock) {
  struct Case {
    const char* name;
    unsigned silentBoots;
    bool recognised;
    WORD attempt;
    unsigned loads;
  };
  const Case cases[] = {
      {"first try", 0, true, 1, 1},
      {"after one reload", 1, true, 2, 2},
      {"never", 20, true, 0, 10},
      {"not an image", 0, false, 0, 10},
  };
  for (const Case& c : cases) {
    platform::ManualClock clock;
    DspLink link;
    ASSERT_TRUE(link.Open());
    link.Dsp().SetSilentBoots(c.silentBoots);
    std::u16string path = link.Image("dsp.rec", c.recognised ? UtImage() : "garbage");
    {
      testing_board::ClockPump pump(clock, 1);
      uint64_t start = clock.Now();
      EXPECT_EQ(InitDSP(path.c_str()), c.attempt) << c.name;
      EXPECT_EQ(link.Dsp().Boots(), c.recognised ? c.loads : 0u) << c.name;
      if (c.attempt == 0) {
        // Nine attempts of a 4 ms pause and 20 polls of 1 ms each.
        EXPECT_GE(clock.Now() - start, 9u * 24u) << c.name;
      }
    }
    if (c.attempt == 0 && c.recognised) {
      // Outside InitDSP the count bound is gone again: the send waits out the kernel clock's,
      // whatever steps the clock takes (in steps of 1 ms its two seconds took thousands).
      testing_board::ClockPump pump(clock, 20);
      TDspCommand message = Message({8, 0x301});
      uint64_t start = clock.Now();
      EXPECT_EQ(DSPCommandSend(&message), 0);
      EXPECT_GE(clock.Now() - start, kDspMailboxTimeoutMs);
    }
  }
}

TEST(Dspmailbox, InitDspReportsFilesItCannotUse) {
  DspLink link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(InitDSP(nullptr), 0);
  EXPECT_EQ(link.Bridge().ControlRegister(), 0x8C06u) << "a null path touches nothing";
  EXPECT_EQ(InitDSP(u"\\Storage Card\\missing.rec"), 0);
  EXPECT_EQ(link.Bridge().ControlRegister(), 0x8C06u) << "a missing file resets nothing";
  ASSERT_FALSE(link.Debug().empty());
  EXPECT_EQ(link.Debug().back(), "File open error: 0x2\n");
}

TEST(Dspmailbox, BothTextFormsBootAndAMalformedImageSendsNothing) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  DspLink link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(InitDSP(link.Image("s.rec", UtImage(false)).c_str()), 1);
  EXPECT_EQ(InitDSP(link.Image("hex.rec", UtImage(true)).c_str()), 1);
  // A record too long in the middle of a valid program: not one word reaches the DSP.
  std::string image = UtImage();
  image.insert(image.find("\r\n") + 2, ":2A000000" + std::string(84, '0') + "00\r\n");
  unsigned boots = link.Dsp().Boots();
  EXPECT_EQ(InitDSP(link.Image("long.rec", image).c_str()), 0);
  EXPECT_EQ(link.Dsp().Boots(), boots);
  EXPECT_EQ(link.Debug().front(), "Invalid DSP program image: 0x5\n");
}

TEST(Dspmailbox, RequestsReadOnlyRepliesThatFit) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  DspLink link;
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(InitDSP(link.Image("dsp.rec", UtImage()).c_str()), 1);
  TDspCommand reply{};
  // A command sent as a request is taken without an answer.
  TDspCommand start = Message({8, 0x5});
  EXPECT_EQ(DSPRequest(&start, &reply), 0);
  EXPECT_EQ(link.RamWord(kDspMailboxStatus), 0u);
  // A reply larger than the caller's buffer is dropped, and the mailbox is free again.
  TDspCommand version = Message({8, dspcode::kRequestVersion});
  EXPECT_EQ(DSPRequest(&version, &reply, 8), 0);
  EXPECT_EQ(link.RamWord(kDspMailboxStatus), 0u);
  EXPECT_EQ(DSPRequest(&version, &reply, 12), 1);
  EXPECT_EQ(reply.length, 12u);
  EXPECT_EQ(*reinterpret_cast<DWORD*>(reply.payload), 0xC1030700u);
  // Lengths the mailbox cannot carry are not sent.
  TDspCommand tiny = Message({4, 0x5});
  EXPECT_EQ(DSPCommandSend(&tiny), 0);
}

TEST(Dspmailbox, HardwareWaitsEndOnTheKernelClock) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  DspLink link;
  ASSERT_TRUE(link.Open());
  // The DSP holds its RAM: a version request fails instead of waiting for ever.
  link.Bridge().HoldDspAccess(true);
  DWORD version = 1;
  uint64_t start = clock.Now();
  EXPECT_EQ(DspGetDspVersion(&version), 0);
  EXPECT_GE(clock.Now() - start, 1000u);
  link.Bridge().HoldDspAccess(false);

  // Unbooted: an 8-byte message is left as two words and its length, and the next send gives up.
  TDspCommand message = Message({8, 0x301});
  EXPECT_EQ(DSPCommandSend(&message), 1);
  EXPECT_EQ(link.LastMessage(), (std::vector<uint32_t>{8, 0x301}));
  EXPECT_EQ(link.RamWord(kDspMailboxStatus), 8u);
  start = clock.Now();
  EXPECT_EQ(DSPCommandSend(&message), 0);
  EXPECT_GE(clock.Now() - start, kDspMailboxTimeoutMs);

  // A boot port that stays busy ends the load.
  DSPDrv bridge;
  link.Bridge().HoldBootPortBusy(true);
  std::string image = UtImage();
  bridge.Reset();
  EXPECT_EQ(bridge.LoadProgram(image.data(), static_cast<DWORD>(image.size())), DSPDrv::kBootPortBusy);
  link.Bridge().HoldBootPortBusy(false);
  EXPECT_EQ(bridge.LoadProgram(image.data(), static_cast<DWORD>(image.size())), kDspImageOk);
  // DSP RAM ranges beyond the window are refused.
  DWORD word = 0;
  EXPECT_FALSE(bridge.ReadFromDspRam(DSPDrv::kLocalWindowSize - 2, &word, 4));
  EXPECT_TRUE(bridge.ReadFromDspRam(DSPDrv::kLocalWindowSize - 4, &word, 4));
}

TEST(Dspmailbox, CheckVersionNamesThePartThatFailed) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  struct Case {
    const char* name;
    uint32_t program;
    sim::DspProgramKind kind;
    int type;
    DWORD result;
    TDspLinkVersion record;
  };
  const auto ut = sim::DspProgramKind::Ultrasound;
  const auto ec = sim::DspProgramKind::EddyCurrent;
  const Case cases[] = {
      {"eddy current passes without the driver", 0xA1010007, ec, 4, 0, {kDspLinkStamp, 0, 0, 0}},
      {"type outside the table", 0xC1030700, ut, 5, kDspLinkBadApplication, {kDspLinkStamp, 0, 0, 0}},
      {"lowest bit of the program", 0xC1030701, ut, 0, kDspLinkProgramMismatch,
       {kDspLinkStamp, 1, 0xC1030701, 0xC1030700}},
      {"no driver to ask", 0xC1030700, ut, 1, kDspLinkRequestFailed, {kDspLinkStamp, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DspLink link;
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(InitDSP(link.Image("dsp.rec", UtImage(true, c.program, c.kind)).c_str()), 1) << c.name;
    TDspLinkVersion record{};
    EXPECT_EQ(DspLinkCheckVersion(nullptr, static_cast<eDspApplicationType>(c.type), &record), c.result) << c.name;
    EXPECT_EQ(std::memcmp(&record, &c.record, sizeof record), 0) << c.name;
    EXPECT_EQ(DspLinkCheckVersion(nullptr, static_cast<eDspApplicationType>(c.type), nullptr), c.result) << c.name;
  }
  // Silent DSP: only the stamp is written.
  DspLink link;
  ASSERT_TRUE(link.Open());
  TDspLinkVersion record{};
  EXPECT_EQ(DspLinkCheckVersion(nullptr, eDspApplicationUt, &record), kDspLinkRequestFailed);
  EXPECT_EQ(record.stamp, kDspLinkStamp);
}

}  // namespace
