/*
 * Drives the interrupt handler against a powered board whose interrupt line the tests raise
 * themselves. Hooked functions and the error callback run on the handler's thread and append to
 * global lists, so one mutex guards both lists and the tests poll them with a time limit. Each
 * test hooks functions on one interrupt number, raises the line until the log shows that the
 * thread has bound it, then checks order, suspension, removal or recovery after a failed binding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Text.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using instrument_test::RaisedBy;

constexpr DWORD kProbeAndInputs = 27;
// Board line n raises SYSINTR 16 + n.
constexpr unsigned kLine27 = 11;

// Guards g_log and g_errors. It is not recursive, so code that already holds it must not call
// Log() or Note().
std::mutex g_lock;
std::vector<std::string> g_log;

void Note(const std::string& what) {
  std::lock_guard guard(g_lock);
  g_log.push_back(what);
}
// Hooked functions take no argument, so they can only report through the global log. Their
// addresses identify them when they are found, suspended or removed.
void Inputs() { Note("inputs"); }
void Probe() { Note("probe"); }
void Marker() { Note("marker"); }

// Returns a copy, so a test can compare it while the handler's thread goes on logging.
std::vector<std::string> Log() {
  std::lock_guard guard(g_lock);
  return g_log;
}

struct Reported {
  DWORD sysintr;
  std::u16string text;
  DWORD code;
};
std::vector<Reported> g_errors;
void OnError(DWORD sysintr, const WCHAR* text, DWORD code) {
  std::lock_guard guard(g_lock);
  // Building a string from a null pointer is undefined, so a null text is stored as a visible
  // marker instead.
  g_errors.push_back(Reported{sysintr, text ? std::u16string(text) : u"<null>", code});
}

class InterruptHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard guard(g_lock);
    g_log.clear();
    g_errors.clear();
  }
  // Raises the line until the log holds `count` entries (the first raise can come before the
  // thread has bound the interrupt); false when it does not get there.
  bool RaiseUntil(size_t count) {
    // At most 500 waits of 5 ms, about 2.5 s, with the line raised again on every 20th pass, about
    // every 100 ms.
    for (int i = 0; i < 500; ++i) {
      if (Log().size() >= count) return true;
      if (i % 20 == 0) board.Board().RaiseInterrupt(kLine27);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Log().size() >= count;
  }
  template <typename Condition>
  bool Eventually(Condition condition) {
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
  }

  testing_board::PoweredBoard board{""};
};

TEST_F(InterruptHandler, FunctionsRunInHookingOrderAndAreHookedOnce) {
  CInterruptHandler handler;
  EXPECT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Inputs, false));
  EXPECT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Probe, false));
  EXPECT_FALSE(handler.AddInterruptHandler(kProbeAndInputs, &Inputs, false));
  // Positions count from 0 in hooking order, and the refused second hooking of Inputs has not
  // moved it.
  EXPECT_EQ(handler.FindCallback(kProbeAndInputs, &Inputs), 0);
  EXPECT_EQ(handler.FindCallback(kProbeAndInputs, &Probe), 1);
  ASSERT_TRUE(RaiseUntil(2));
  EXPECT_EQ(Log(), (std::vector<std::string>{"inputs", "probe"}));
}

TEST_F(InterruptHandler, ASuspendedFunctionGetsOneCallAtResumeForManyInterrupts) {
  CInterruptHandler handler;
  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Probe, true));
  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Marker, false));
  // Once the marker has run, the thread is known to be bound, so single raises are enough from
  // here on.
  ASSERT_TRUE(RaiseUntil(1));
  board.Board().RaiseInterrupt(kLine27);
  // Waiting for the marker before the next raise keeps the interrupts apart; raised back to back
  // they might be served as one.
  ASSERT_TRUE(Eventually([] { return Log().size() >= 2; }));
  board.Board().RaiseInterrupt(kLine27);
  ASSERT_TRUE(Eventually([] { return Log().size() >= 3; }));
  EXPECT_EQ(Log(), (std::vector<std::string>{"marker", "marker", "marker"})) << "the suspended function waits";
  EXPECT_TRUE(handler.Resume(kProbeAndInputs, &Probe));
  EXPECT_EQ(Log().back(), "probe") << "delivered at once, in the resuming thread";
  EXPECT_EQ(Log().size(), 4u) << "one call for three interrupts";
  EXPECT_FALSE(handler.Resume(kProbeAndInputs, &Probe));
  EXPECT_EQ(Log().size(), 4u);

  EXPECT_TRUE(handler.Suspend(kProbeAndInputs, &Probe));
  // Suspensions nest: two Suspend calls need two Resume calls, and only the second Resume delivers
  // the waiting call, as the sixth log entry.
  EXPECT_TRUE(handler.Suspend(kProbeAndInputs, &Probe));
  board.Board().RaiseInterrupt(kLine27);
  ASSERT_TRUE(Eventually([] { return Log().size() >= 5; }));
  EXPECT_TRUE(handler.Resume(kProbeAndInputs, &Probe));
  EXPECT_EQ(Log().size(), 5u) << "still suspended once";
  EXPECT_TRUE(handler.Resume(kProbeAndInputs, &Probe));
  EXPECT_EQ(Log().back(), "probe");
  EXPECT_FALSE(handler.Suspend(kProbeAndInputs, &Inputs)) << "not hooked";
}

TEST_F(InterruptHandler, RemovingTheLastFunctionStopsTheThreadAndHookingAgainStartsOne) {
  CInterruptHandler handler;
  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Inputs, false));
  ASSERT_TRUE(RaiseUntil(1));
  // Removing a function that was not hooked fails and leaves the hooked one in place.
  EXPECT_FALSE(handler.RemoveInterruptHandler(kProbeAndInputs, &Probe));
  EXPECT_TRUE(handler.RemoveInterruptHandler(kProbeAndInputs, &Inputs));
  EXPECT_EQ(handler.FindInterrupt(kProbeAndInputs), -1);
  // The interrupt is unbound: another thread may bind it now.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // There is no wait before this bind, so it also checks that the number is already free when
  // RemoveInterruptHandler returns.
  EXPECT_TRUE(InterruptInitialize(kProbeAndInputs, event, nullptr, 0));
  InterruptDisable(kProbeAndInputs);
  CloseHandle(event);

  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Probe, false));
  EXPECT_EQ(handler.FindInterrupt(kProbeAndInputs), 0);
  // The log still holds the entry from the first hooking, so the second one has to come from the
  // new thread.
  ASSERT_TRUE(RaiseUntil(2));
  EXPECT_EQ(Log().back(), "probe");
}

TEST_F(InterruptHandler, AThreadThatCannotBindReportsAndStartsAfreshAtTheNextHook) {
  CInterruptHandler handler;
  handler.SetErrorCallback(&OnError);
  // The number is taken by another driver.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(InterruptInitialize(kProbeAndInputs, event, nullptr, 0));
  // Hooking succeeds although the number is taken: binding happens on the handler's thread, and
  // its failure arrives through the error callback.
  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Inputs, false));
  ASSERT_TRUE(Eventually([] {
    std::lock_guard guard(g_lock);
    return !g_errors.empty();
  }));
  {
    std::lock_guard guard(g_lock);
    EXPECT_EQ(g_errors[0].sysintr, kProbeAndInputs);
    EXPECT_EQ(g_errors[0].code, 0x80044001u);
    EXPECT_EQ(g_errors[0].text,
              u"Unable to initialize an interrupt.\r\nInterrupt ID: 27\r\n\r\nYou can continue to use the "
              u"application but some features may not work properly.")
        << platform::ToUtf8(g_errors[0].text);
  }
  InterruptDisable(kProbeAndInputs);
  CloseHandle(event);
  // Not dead for good: the next hooking starts the thread again, and it binds.
  ASSERT_TRUE(handler.AddInterruptHandler(kProbeAndInputs, &Probe, false));
  // Inputs stayed hooked through the failed binding, so one interrupt now calls both functions in
  // hooking order.
  ASSERT_TRUE(RaiseUntil(2));
  EXPECT_EQ(Log(), (std::vector<std::string>{"inputs", "probe"}));
}

TEST_F(InterruptHandler, DispatchOfANumberWithoutFunctionsIsAnError) {
  CInterruptHandler handler;
  // Dispatch raises a _com_error instead of returning a code, and RaisedBy turns it into an
  // HRESULT to compare.
  EXPECT_EQ(RaisedBy([&] { handler.Dispatch(30); }), static_cast<HRESULT>(0x80044000));
  EXPECT_EQ(CInterruptHandler::Current(), &handler);
}

}  // namespace
