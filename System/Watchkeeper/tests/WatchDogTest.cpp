/*
 * Drives the watchdog wrapper against a simulated mainboard and compares its answers with the
 * board model's own state, while a counting debug log shows which refusals are reported. Two
 * states must be kept apart: Initialize makes the support query answer, and InitializeWatchDog
 * then enables the hardware, which ResetWatchDog needs before it can feed it. Board 2001 carries a
 * watchdog with a 5,000 ms limit and board 2000 carries none.
 */
#include "System/Watchkeeper/DiagnosticTTLOutputs.h"
#include "System/Watchkeeper/WatchDog.h"
#include "System/Watchkeeper/tests/WatchkeeperTestSupport.h"

using namespace watchkeeper_test;

TEST(WatchDog, EveryOperationButInitializeIsRefusedUninitialised) {
  OpenBoard io(2001);
  CountingDebugLog debug;
  CWatchDog watchdog;
  watchdog.SetDebuggingPointer(&debug);
  EXPECT_EQ(watchdog.IsWatchDogSupported(), 0u);
  EXPECT_FALSE(watchdog.IsWatchDogInitialized());
  EXPECT_FALSE(watchdog.InitializeWatchDog());
  EXPECT_FALSE(watchdog.ResetWatchDog());
  watchdog.UninitializeWatchDog();
  // Some of the calls above answer without a line, so a changed total means that one began or
  // ceased to report.
  EXPECT_EQ(debug.asserts, 3);
  EXPECT_FALSE(io.board.Model().WatchdogEnabled());
}

TEST(WatchDog, EnablesFeedsAndDisablesTheBoardWatchdog) {
  platform::ManualClock clock;
  OpenBoard io(2001);
  sim::Mainboard& board = io.board.Model();
  CountingDebugLog debug;
  CWatchDog watchdog;
  watchdog.SetDebuggingPointer(&debug);
  ASSERT_TRUE(watchdog.Initialize());
  EXPECT_EQ(watchdog.IsWatchDogSupported(), 5000u);
  EXPECT_FALSE(watchdog.ResetWatchDog()) << "not enabled yet";
  EXPECT_EQ(debug.asserts, 0);

  ASSERT_TRUE(watchdog.InitializeWatchDog());
  EXPECT_TRUE(board.WatchdogEnabled());
  EXPECT_TRUE(watchdog.InitializeWatchDog()) << "enabling again";
  // Three steps of 4,000 ms make 12,000 ms, past the 5,000 ms limit twice over, so only working
  // feeds keep the board from restarting.
  for (int i = 0; i < 3; ++i) {
    clock.Advance(4000);
    EXPECT_TRUE(watchdog.ResetWatchDog());
  }
  EXPECT_EQ(io.Restarts(), 0u);

  // Forgetting the initialisation leaves the hardware and the enabled flag alone.
  ASSERT_TRUE(watchdog.Uninitialize());
  // The query needs both states: it is false here with the hardware still enabled, and Initialize
  // alone makes it true again.
  EXPECT_FALSE(watchdog.IsWatchDogInitialized());
  EXPECT_TRUE(board.WatchdogEnabled());
  ASSERT_TRUE(watchdog.Initialize());
  EXPECT_TRUE(watchdog.IsWatchDogInitialized());

  watchdog.UninitializeWatchDog();
  EXPECT_FALSE(board.WatchdogEnabled());
  EXPECT_FALSE(watchdog.IsWatchDogInitialized());
  watchdog.UninitializeWatchDog();  // never enabled since: nothing to do
  EXPECT_EQ(debug.asserts, 0);

  CWatchDog copy(watchdog);
  EXPECT_EQ(copy.IsWatchDogSupported(), 5000u);
}

TEST(WatchDog, ABoardWithoutWatchdogReportsNoneEvenWithAValueWritten) {
  OpenBoard io(2000);
  CountingDebugLog debug;
  CWatchDog watchdog;
  watchdog.SetDebuggingPointer(&debug);
  DWORD written = 0;
  // The return value decides, not the written one.
  ASSERT_EQ(IsWatchdogSupported(&written), 0);
  ASSERT_NE(written, 0u) << "the board library writes its value all the same";
  ASSERT_TRUE(watchdog.Initialize());
  EXPECT_EQ(watchdog.IsWatchDogSupported(), 0u);
  EXPECT_FALSE(watchdog.InitializeWatchDog());
  EXPECT_EQ(debug.asserts, 0) << "no watchdog is no failure";
}

TEST(WatchDog, TheTtlOutputsOfTheServiceDoNothing) {
  OpenBoard io(2001);
  uint8_t before = io.board.Model().DigitalOutputs();
  CDiagnosticTTLOutputs outputs;
  outputs.Initialize();
  outputs.SetTTL(1);
  outputs.SetTTLAutoResetState(2, true);
  outputs.ResetTTL(1);
  outputs.Uninitialize();
  EXPECT_EQ(io.board.Model().DigitalOutputs(), before);
}
