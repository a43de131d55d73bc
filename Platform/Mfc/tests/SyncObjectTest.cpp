#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/SyncObject.h"

namespace {

// What another thread sees of the object right now.
bool OtherThreadCanTake(CCriticalSection& section) {
  return std::async(std::launch::async, [&] {
           if (!TryEnterCriticalSection(section)) return false;
           LeaveCriticalSection(section);
           return true;
         }).get();
}

bool OtherThreadCanTake(CSyncObject& object) {
  return std::async(std::launch::async, [&] {
           CSingleLock lock(&object);
           return lock.Lock(0) == TRUE;
         }).get();
}

TEST(SyncObject, ASingleLockHoldsACriticalSectionUntilItsScopeEndsOnEveryPath) {
  CCriticalSection section;
  {
    CSingleLock lock(&section, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(OtherThreadCanTake(section));
    CSingleLock again(&section, TRUE);  // recursive on the owning thread
    EXPECT_TRUE(again.IsLocked());
  }
  EXPECT_TRUE(OtherThreadCanTake(section));

  try {
    CSingleLock lock(&section, TRUE);
    throw std::runtime_error("leaves the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(OtherThreadCanTake(section));
}

TEST(SyncObject, ASingleLockTakesItsObjectOnceAndUnlocksIt) {
  CCriticalSection section;
  CSingleLock lock(&section);
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(lock.Lock());
  EXPECT_TRUE(lock.Lock());  // already held: not entered a second time
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(OtherThreadCanTake(section));
  EXPECT_TRUE(lock.Unlock());  // nothing held: nothing left
  EXPECT_TRUE(OtherThreadCanTake(section));
}

TEST(SyncObject, AMutexIsOwnedByOneThreadAndTimesOutForOthers) {
  CMutex mutex(TRUE);
  ASSERT_NE(static_cast<HANDLE>(mutex), nullptr);
  EXPECT_FALSE(OtherThreadCanTake(mutex));
  {
    CSingleLock lock(&mutex, TRUE);  // recursive for its owner
    EXPECT_TRUE(lock.IsLocked());
  }
  EXPECT_FALSE(OtherThreadCanTake(mutex));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(OtherThreadCanTake(mutex));
  EXPECT_FALSE(mutex.Unlock());  // not the owner any more
}

TEST(SyncObject, NamedMutexesOfOneNameAreOneMutex) {
  platform::TemporaryRoot root;
  CMutex first(TRUE, u"Sync Object Test");
  CMutex second(FALSE, u"Sync Object Test");
  EXPECT_FALSE(OtherThreadCanTake(second));
  EXPECT_TRUE(first.Unlock());
  EXPECT_TRUE(OtherThreadCanTake(second));
}

TEST(SyncObject, ALockOnAnEventWaitsForItToBeSet) {
  CEvent automatic;
  CEvent manual(FALSE, TRUE);
  EXPECT_FALSE(OtherThreadCanTake(automatic));
  struct Case {
    const char* what;
    CEvent& event;
    bool stillSetAfterOneWait;
  };
  for (const Case& c : {Case{"auto reset", automatic, false}, Case{"manual reset", manual, true}}) {
    EXPECT_TRUE(c.event.SetEvent()) << c.what;
    EXPECT_TRUE(OtherThreadCanTake(c.event)) << c.what;
    EXPECT_EQ(OtherThreadCanTake(c.event), c.stillSetAfterOneWait) << c.what;
    EXPECT_TRUE(c.event.ResetEvent()) << c.what;
    EXPECT_FALSE(OtherThreadCanTake(c.event)) << c.what;
  }
  CEvent initiallySet(TRUE);
  EXPECT_TRUE(OtherThreadCanTake(initiallySet));
}

TEST(SyncObject, AMutexThatCannotBeMadeThrows) {
  platform::TemporaryRoot root;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Taken By An Event");
  ASSERT_NE(event, nullptr);
  bool thrown = false;
  try {
    CMutex mutex(FALSE, u"Taken By An Event");
  } catch (CResourceException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  CloseHandle(event);
}

}  // namespace
