/*
 * Tests the digital inputs and outputs against a simulated board, and the shortcuts that tie
 * inputs and user menu entries to actions. The I/O tests call the output and input objects and
 * then look at the board itself, at its output lines and FPGA registers, to see where a role has
 * landed. Inputs are signalled by setting the board's input controls, and the general I/O driver
 * must be initialized on a powered board before any of this. The shortcut tests need no board:
 * they work on the document's nodes and check what is stored, returned or left untouched.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CDigitalOutput.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/CUserMenu.h"
#include "Application/Instrument/GeneralIoRoles.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/ComModule.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using namespace instrument_test;

// The general I/O FPGA of the board's slot 13, as its register table places it.
constexpr uint32_t kIoFpga = 0xD0D00000;
constexpr uint32_t kControlRegister = kIoFpga + 0x1C;
constexpr uint32_t kGatedEnables = kIoFpga + 0x18;
constexpr uint32_t kLatchControl = kIoFpga + 0x64;

class DigitalIo : public ::testing::Test {
 protected:
  // The board member is built, and so powered, before SetUp runs. The driver reports success with
  // 1.
  void SetUp() override { ASSERT_EQ(DrvGeneralIoInit(nullptr), 1); }
  void TearDown() override { DrvGeneralIoDeInit(); }
  // DOUT n as the board shows it.
  int Dout(unsigned output) { return (std::stoi(board.Board().Controls().Get("io.dout").value_or("0")) >> (output - 1)) & 1; }
  uint32_t Register(uint32_t address) { return board.Board().ReadMemory(address, 4); }

  // Declared before the board, so it exists while the board is built and until it is destroyed.
  platform::ManualClock clock{1000};
  testing_board::PoweredBoard board{""};
};

TEST_F(DigitalIo, EachRoleLandsOnItsLineOrRegisterBit) {
  CDigitalOutput output;
  EXPECT_EQ(output.GetQuantity(), 4u);
  output.ReadyToReceiveDIN(false);
  EXPECT_EQ(Dout(2), 0);
  // No pump moves the clock in this test. The advance takes the raise out of the tick of the drop,
  // where it would have to sleep.
  clock.Advance(5);
  output.ReadyToReceiveDIN(true);
  EXPECT_EQ(Dout(2), 1) << "DOUT2, the handshake";
  output.ReadyToProduceAlarms(false);
  EXPECT_EQ(Dout(3), 0);
  output.ReadyToProduceAlarms(true);
  EXPECT_EQ(Dout(3), 1) << "DOUT3, ready to produce alarms";

  output.NotifyOnPace(true);
  EXPECT_NE(Register(kControlRegister) & (1u << 4), 0u) << "pace notification: control bit 4";
  output.NotifyOnPace(false);
  EXPECT_EQ(Register(kControlRegister) & (1u << 4), 0u);

  // Without an interrupt handler the object can still be configured, which is all the register
  // checks need.
  CDigitalInputUltrasound inputs(nullptr, &output);
  inputs.Configure(0, true, false, nullptr);
  EXPECT_NE(Register(kControlRegister) & (1u << 6), 0u) << "first switch of input 0: control bit 6";
  inputs.Configure(1, true, false, nullptr);
  inputs.Configure(2, true, true, nullptr);
  // Bits 4 and 5 belong to inputs 1 and 2.
  EXPECT_EQ(Register(kGatedEnables) & 0x30u, 0x30u) << "first switches of inputs 1 and 2: the gated enables";
  // The upper half of the byte has one bit per input, 4 + n. Input 2 sets bit 6, which is 0x40;
  // input 3 below adds bit 7, giving 0xC0. Inputs 0 and 1 have no second switch and stay clear.
  EXPECT_EQ(Register(kLatchControl) & 0xF0u, 0x40u) << "second switch of input 2: its latch mode";
  inputs.Configure(3, false, true, nullptr);
  EXPECT_EQ(Register(kLatchControl) & 0xF0u, 0xC0u) << "input 3 has a second switch only";
  EXPECT_EQ(RaisedBy([&] { inputs.Configure(4, false, false, nullptr); }), E_INVALIDARG);

  // DIN n signalled: status word 3 + n, here a latched fall (control bit n clear).
  ASSERT_TRUE(board.Board().Controls().Set("io.din3", "1"));
  ASSERT_TRUE(board.Board().Controls().Set("io.din3", "0"));
  TSGeneralIoStatus status{};
  ASSERT_EQ(GetGeneralIoStatus(&status), 0u);
  EXPECT_NE(instrument::gio::InputSignalled(status, 3), 0u);
  EXPECT_EQ(instrument::gio::InputSignalled(status, 2), 0u);
}

TEST_F(DigitalIo, TheHandshakeIsNotRaisedInTheTickOfItsDrop) {
  // A sleep on a manual clock ends only when something advances it, so the pump is needed for the
  // raise that waits.
  testing_board::ClockPump pump(clock, 1);
  CDigitalOutput output;
  clock.Advance(10);
  output.ReadyToReceiveDIN(false);
  const DWORD dropped = GetTickCount();
  output.ReadyToReceiveDIN(true);
  EXPECT_GE(GetTickCount() - dropped, 1u) << "slept one millisecond first";
  EXPECT_EQ(Dout(2), 1);
  output.ReadyToReceiveDIN(false);
  clock.Advance(3);
  const DWORD later = GetTickCount();
  output.ReadyToReceiveDIN(true);
  EXPECT_EQ(GetTickCount(), later) << "a drop long enough ago needs no wait";
}

TEST_F(DigitalIo, AlarmHoldsKeepTheLineDownUntilTheLastIsReleased) {
  // Drops are counted. Two drops make two holds; the first raise leaves one and the line stays
  // low, the second leaves none and the line goes high.
  CDigitalOutput output;
  output.ReadyToProduceAlarms(false);
  output.ReadyToProduceAlarms(false);
  output.ReadyToProduceAlarms(true);
  EXPECT_EQ(Dout(3), 0);
  output.ReadyToProduceAlarms(true);
  EXPECT_EQ(Dout(3), 1);
}

// Platforms that fit fewer digital outputs than the general I/O board offers.
class FewOutputs : public ::testing::Test {
 protected:
  // Undoes only what a test got to, since the driver and the class objects are not set up by every
  // path.
  void TearDown() override {
    if (opened) DrvGeneralIoDeInit();
    if (registered) platform::ThisModule().RevokeClassObjects();
  }
  // Can be called again to change boards. The driver closes while its board still exists, and the
  // flag is cleared at once, so a failure further down does not make TearDown close it twice. The
  // explicit reset is needed because plain assignment would build the new board before destroying
  // the old one.
  void Power(const char* outputs) {
    if (opened) DrvGeneralIoDeInit();
    opened = false;
    board.reset();  // one board at a time: the old one's power-off forgets the current board
    board = std::make_unique<testing_board::PoweredBoard>(std::string("platform.digital-outputs = ") + outputs);
    ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
    opened = true;
  }
  // The control holds all lines as one decimal number with DOUT n in bit n - 1: "2" means that
  // DOUT2 alone is high. A missing value reads as all low.
  int Dout(unsigned output) { return (std::stoi(board->Board().Controls().Get("io.dout").value_or("0")) >> (output - 1)) & 1; }

  platform::ManualClock clock{1000};
  std::unique_ptr<testing_board::PoweredBoard> board;
  bool opened = false;
  bool registered = false;
};

TEST_F(FewOutputs, TwoOutputsCarryThePaceAndTheHandshakeButNoAlarmLine) {
  Power("2");
  CDigitalOutput output;
  EXPECT_EQ(output.GetQuantity(), 2u);
  EXPECT_EQ(RaisedBy([&] { output.NotifyOnPace(true); }), S_OK);
  output.ReadyToReceiveDIN(false);
  EXPECT_EQ(Dout(2), 0);
  clock.Advance(5);
  output.ReadyToReceiveDIN(true);
  EXPECT_EQ(Dout(2), 1) << "the handshake works";
  // The line is refused for both levels, so a caller learns of it already at the drop.
  EXPECT_EQ(RaisedBy([&] { output.ReadyToProduceAlarms(false); }), instrument::kNoAlarmsLine);
  EXPECT_EQ(RaisedBy([&] { output.ReadyToProduceAlarms(true); }), instrument::kNoAlarmsLine);
  CInterruptHandler interrupts;
  CDigitalInputUltrasound inputs(&interrupts, &output);
  EXPECT_EQ(Dout(2), 1) << "the inputs raise the handshake";
}

TEST_F(FewOutputs, OneOutputLeavesNoHandshakeAndTheContainerDoesNotStart) {
  Power("1");
  CDigitalOutput output;
  EXPECT_EQ(output.GetQuantity(), 1u);
  EXPECT_EQ(RaisedBy([&] { output.NotifyOnPace(true); }), S_OK) << "the pace has its line";
  EXPECT_EQ(RaisedBy([&] { output.ReadyToReceiveDIN(true); }), instrument::kNoDinHandshake);
  CInterruptHandler interrupts;
  // The constructor raises the handshake, so without that line the inputs cannot be built at all.
  EXPECT_EQ(RaisedBy([&] { CDigitalInputUltrasound inputs(&interrupts, &output); }), instrument::kNoDinHandshake);
  EXPECT_EQ(interrupts.FindInterrupt(27), -1) << "the failed inputs left no hook";

  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  // Set right after the registration, so TearDown revokes the classes even if a later assertion
  // ends the test.
  registered = true;
  testing_board::ClockPump pump(clock, 1);  // the handshake may wait a tick
  {
    CInstrumentContainerUltrasound container;
    EXPECT_EQ(RaisedBy([&] { container.CreateObjects(); }), instrument::kNoDinHandshake);
    // Also called after the failed start, to give back what had been created before the error.
    container.ReleaseObjects();
  }
  // The same start with one more output succeeds, which ties the failure to the missing handshake
  // line.
  Power("2");
  CInstrumentContainerUltrasound container;
  container.CreateObjects();
  ASSERT_NE(container.GetDigitalOutput(), nullptr);
  EXPECT_EQ(container.GetDigitalOutput()->GetQuantity(), 2u);
  EXPECT_NE(container.GetDigitalInput(), nullptr);
  container.ReleaseObjects();
}

// The callback is a plain function without a context argument, so its results go to globals. They
// are atomic because it may run on another thread than the test; -1 stands for no call yet.
std::atomic<int> g_calls[4];
std::atomic<int> g_handshakeDuringCall{-1};
testing_board::PoweredBoard* g_board = nullptr;
// Reads the handshake from inside the call: DOUT2 is bit 1 of the output lines.
void Input(const BYTE& input) {
  ++g_calls[input];
  g_handshakeDuringCall = (std::stoi(g_board->Board().Controls().Get("io.dout").value_or("0")) >> 1) & 1;
}

TEST_F(DigitalIo, AnInputEdgeRunsItsFunctionWithTheHandshakeDown) {
  testing_board::ClockPump pump(clock, 1);
  for (auto& calls : g_calls) calls = 0;
  // Set before a function is configured, because the callback reads the board through this
  // pointer.
  g_board = &board;
  CInterruptHandler interrupts;
  CDigitalOutput output;
  CDigitalInputUltrasound inputs(&interrupts, &output);
  EXPECT_EQ(Dout(2), 1) << "raised at construction";
  inputs.Configure(0, false, true, &Input);
  inputs.Configure(1, false, true, &Input);
  // Input 2 is armed without a function, so its signal must be handled with nothing to call.
  inputs.Configure(2, false, true, nullptr);
  // A press and release of inputs 0 and 2: the falls are latched.
  for (const char* input : {"io.din0", "io.din2"}) {
    ASSERT_TRUE(board.Board().Controls().Set(input, "1"));
    ASSERT_TRUE(board.Board().Controls().Set(input, "0"));
  }
  // Polls in real time, for about two seconds at most, and goes on as soon as the call is counted.
  for (int i = 0; i < 1000 && g_calls[0] == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(g_calls[0], 1);
  EXPECT_EQ(g_handshakeDuringCall, 0) << "DOUT2 is down while the input is handled";
  for (int i = 0; i < 1000 && Dout(2) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(Dout(2), 1) << "and up again after";
  EXPECT_EQ(g_calls[1], 0) << "input 1 did not signal";
  g_board = nullptr;
}

class Shortcuts : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The user menu is brought to exactly three entries, so index 3 is the first one past the end.
    // The digital inputs need only two.
    node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    ASSERT_TRUE(node);
    while (node->GetDigitalInputShortcutQtyValue() < 2) node->AddDigitalInputShortcutValue();
    while (node->GetUserMenuShortcutQtyValue() < 3) node->AddUserMenuShortcutValue();
    while (node->GetUserMenuShortcutQtyValue() > 3) node->RemoveUserMenuShortcut(3);
  }
  void TearDown() override {
    node = nullptr;
    DocumentTest::TearDown();
  }
  std::u16string Macro(IUserShortcutPtr shortcut) {
    return std::u16string(static_cast<const WCHAR*>(shortcut->GetMacroFilenameValue()));
  }
  ITessivorPtr node;
};

TEST_F(Shortcuts, DigitalInputActionsAndMacros) {
  // No interrupts and no outputs: the shortcuts live in the document alone, and before Initialize
  // there is none to read.
  CDigitalInputUltrasound inputs(nullptr, nullptr);
  const eDigitalInput input{1};
  EXPECT_EQ(RaisedBy([&] { inputs.GetDigitalInputShortcut(input); }), E_POINTER) << "no document";
  inputs.Initialize(document);
  IUserShortcutPtr stored = node->GetDigitalInputShortcutValue(1);
  ASSERT_EQ(stored->SetAction(3), S_OK);
  ASSERT_EQ(stored->SetMacroFilename(const_cast<BSTR>(u"Keep")), S_OK);
  // The result tells whether anything changed. Setting the same action is no change, so the macro
  // name survives.
  EXPECT_FALSE(inputs.SetDigitalInputShortcut(input, 3L));
  EXPECT_EQ(Macro(stored), u"Keep") << "the same action leaves the macro";
  EXPECT_TRUE(inputs.SetDigitalInputShortcut(input, 4L));
  EXPECT_EQ(inputs.GetDigitalInputShortcut(input), 4);
  EXPECT_EQ(Macro(stored), u"") << "another action clears it";

  // A file name selects the macro action by itself. Only the last extension is cut off, so
  // "Weld.v2.mcr" is stored as "Weld.v2"; the same file given again counts as no change.
  EXPECT_TRUE(inputs.SetDigitalInputShortcut(input, CString(u"\\Storage Card\\Weld.v2.mcr")));
  EXPECT_EQ(inputs.GetDigitalInputShortcut(input), 5) << "the macro action";
  EXPECT_EQ(Macro(stored), u"\\Storage Card\\Weld.v2");
  EXPECT_FALSE(inputs.SetDigitalInputShortcut(input, CString(u"\\Storage Card\\Weld.v2.mcr")));
  EXPECT_EQ(inputs.GetDigitalInputShortcutUltrasound(input), 5);
}

TEST_F(Shortcuts, UserMenuPlacementsAndCaptions) {
  CUserMenuUltrasound menu;
  menu.Initialize(document);
  // The three entries cover the three kinds of answer: 14 has a place in the menus, 17 is the
  // macro action, and 3 has a fixed caption.
  ASSERT_EQ(node->GetUserMenuShortcutValue(0)->SetAction(14), S_OK);
  ASSERT_EQ(node->GetUserMenuShortcutValue(1)->SetAction(17), S_OK);
  ASSERT_EQ(node->GetUserMenuShortcutValue(1)->SetMacroFilename(const_cast<BSTR>(u"Scan")), S_OK);
  ASSERT_EQ(node->GetUserMenuShortcutValue(2)->SetAction(3), S_OK);
  eMenu m{};
  eSubMenu s{};
  eParam p{};
  EXPECT_TRUE(menu.GetUserItemEmplacement(eUserMenu{0}, m, s, p));
  EXPECT_EQ(std::make_tuple(long{m}, long{s}, long{p}), std::make_tuple(19L, 2L, 3L)) << "the buzzer";
  // False comes in two forms: an entry without a place sets the outputs to -1, an index past the
  // entries leaves them as they were.
  EXPECT_FALSE(menu.GetUserItemEmplacement(eUserMenu{1}, m, s, p));
  EXPECT_EQ(std::make_tuple(long{m}, long{s}, long{p}), std::make_tuple(-1L, -1L, -1L)) << "a macro has no place";
  m = eMenu{42};
  EXPECT_FALSE(menu.GetUserItemEmplacement(eUserMenu{3}, m, s, p));
  EXPECT_EQ(long{m}, 42) << "past the shortcuts nothing is written";

  CString caption;
  menu.GetUserItemCaption(eUserMenu{2}, caption);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(caption)), u"Start/Stop");
  // The caption of a macro entry is its stored file name.
  menu.GetUserItemCaption(eUserMenu{1}, caption);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(caption)), u"Scan");
  EXPECT_TRUE(menu.SetUserMenuShortcut(eUserMenu{2}, CString(u"Inspect.mcr")));
  // The macro action is 17 in the user menu, but 5 for a digital input.
  EXPECT_EQ(menu.GetUserMenuShortcut(eUserMenu{2}), 17);
}

}  // namespace
