/*
 * Checks that a lock held by one thread makes a second taker of the same resource give up after a
 * bounded wait, and that the platform revision is kept once read. The clock is moved by hand, so
 * the timeout costs no real waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardaccess/CBoardLock.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

TEST(BoardLock, ASecondHolderWaitsBoundedAndFails) {
  platform::TemporaryRoot root;
  platform::ManualClock clock;
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    CBoardLock lock(CBoardLock::eSharedRegisters);
    held = lock.Held();
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();

  bool obtained = true;
  std::thread waiter([&] {
    CBoardLock lock(CBoardLock::eSharedRegisters);
    obtained = lock.Held();
  });
  // Time may move only once the waiter sleeps; advanced sooner, the timeout would start after the
  // jump and the join would hang.
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(CBoardLock::kTimeoutMilliseconds);
  waiter.join();
  EXPECT_FALSE(obtained);
  {
    CBoardLock other(CBoardLock::eAccessBus);  // another resource is free meanwhile
    EXPECT_TRUE(other.Held());
  }
  release = true;
  holder.join();
  CBoardLock again(CBoardLock::eSharedRegisters);
  EXPECT_TRUE(again.Held());
}

TEST(PlatformRevision, IsReadOnceAndKept) {
  testing_board::PoweredBoard board("platform.revision = 2");
  WORD revision = 0;
  EXPECT_EQ(GetPlatformRevision(&revision), 0);
  EXPECT_EQ(revision, 2);
  // An erased memory gives no valid record, so the second answer can only be the kept one.
  board.Model().Eeprom(0xAE)->SetContents(std::vector<uint8_t>(8192, 0xFF));
  EXPECT_EQ(GetPlatformRevision(&revision), 0);
  EXPECT_EQ(revision, 2);
}

}  // namespace
