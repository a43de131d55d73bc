#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Foundation/Events/tests/EventsTestSupport.h"
#include "Platform/Kernel/Clock.h"

using namespace events_test;
using Entries = std::vector<std::string>;
using Caster = CAsyncEvent<unsigned int, long>;

namespace {

// Four events made by the owner, as the instrument makes its own.
class OwnEvents : public Caster {
 public:
  OwnEvents() {
    for (DWORD& id : ids) id = RegisterEvent();
  }
  DWORD ids[4];
};

class MoreEvents : public OwnEvents {
 public:
  MoreEvents() {
    for (DWORD& id : more) id = RegisterEvent();
  }
  DWORD more[3];
};

// A receiver whose handler can be held inside a delivery until the test lets it go.
class Gate {
 public:
  Gate() : m_entered(CreateEvent(nullptr, TRUE, FALSE, nullptr)), m_open(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
  ~Gate() {
    CloseHandle(m_entered);
    CloseHandle(m_open);
  }
  void OnEvent(unsigned int, long) {
    SetEvent(m_entered);
    WaitForSingleObject(m_open, INFINITE);
  }
  bool WaitEntered() { return WaitForSingleObject(m_entered, INFINITE) == WAIT_OBJECT_0; }
  void Open() { SetEvent(m_open); }

 private:
  HANDLE m_entered;
  HANDLE m_open;
};

class AsyncEventTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedHandler::alive = 0; }
  void TearDown() override { EXPECT_EQ(CountedHandler::alive, 0) << "the caster deleted every handler"; }

  platform::ManualClock clock;  // the worker's one-second wake-ups never come by themselves
  Recorder recorder;
  Receiver a{recorder, "a"};
  Receiver b{recorder, "b"};
};

}  // namespace

TEST_F(AsyncEventTest, EventIdsRunFromOneInCreationOrder) {
  MoreEvents caster;
  EXPECT_EQ(caster.ids[0], 1u);
  EXPECT_EQ(caster.ids[3], 4u);
  EXPECT_EQ(caster.more[0], 5u);
  EXPECT_EQ(caster.more[2], 7u);
}

TEST_F(AsyncEventTest, UnknownIdsAreRefusedWithoutTakingTheHandler) {
  OwnEvents caster;
  // On the heap, as a handler that may be deleted is: GCC's optimiser cannot see that an unknown
  // id deletes none, and reports a delete of a stack object.
  auto handler = std::make_unique<CountedHandler>(&a);
  EXPECT_EQ(caster.Register(99, handler.get()), 1);
  EXPECT_EQ(caster.Unregister(99, handler.get()), 1);
  EXPECT_EQ(caster.Register(caster.ids[0], nullptr), 87);
  caster.Fire(99, 1, 1);
  caster.UnregisterAll(99);
  EXPECT_EQ(CountedHandler::alive, 1) << "still the caller's";
}

TEST_F(AsyncEventTest, DuplicateRegistrationIsRefusedSilently) {
  OwnEvents caster;
  EXPECT_EQ(caster.Register(caster.ids[0], new CountedHandler(&a)), 0);
  EXPECT_EQ(caster.Register(caster.ids[0], new CountedHandler(&a)), 0);
  EXPECT_EQ(CountedHandler::alive, 1);
  caster.Fire(caster.ids[0], 1, 10);
  ASSERT_TRUE(recorder.WaitForCount(1));
  caster.UnregisterAll();  // stops the worker: nothing else can arrive
  EXPECT_EQ(recorder.Entries(), (Entries{"a:1:10"}));
}

TEST_F(AsyncEventTest, APassDeliversEventAfterEventEachInFiringOrder) {
  OwnEvents caster;
  Gate gate;
  DWORD eventA = caster.ids[0], eventB = caster.ids[1], eventGate = caster.ids[2];
  caster.Register(eventA, new CountedHandler(&a));
  caster.Register(eventB, new CountedHandler(&b));
  caster.Register(eventGate, new TMemberEventHandler<Gate, unsigned int, long>(&gate, &Gate::OnEvent));

  caster.Fire(eventGate, 0, 0);
  ASSERT_TRUE(gate.WaitEntered());
  // The worker is inside a pass; these three fall into the next one.
  caster.Fire(eventA, 1, 0);
  caster.Fire(eventB, 2, 0);
  caster.Fire(eventA, 3, 0);
  gate.Open();
  ASSERT_TRUE(recorder.WaitForCount(3));
  EXPECT_EQ(recorder.Entries(), (Entries{"a:1:0", "a:3:0", "b:2:0"}));
}

// A notification reaches the handlers its event has when it is fired; one fired for an event
// without handlers is dropped, never kept for a handler that may come later. A pass delivers in
// firing order, so anything kept would arrive before what is fired after it.
TEST_F(AsyncEventTest, NotificationsWithoutHandlersAreDropped) {
  OwnEvents caster;
  DWORD eventA = caster.ids[0], eventB = caster.ids[1];
  caster.Fire(eventB, 1, 0);
  caster.Fire(eventA, 2, 0);
  caster.Fire(eventA, 3, 0);
  caster.Register(eventA, new CountedHandler(&a));
  caster.Fire(eventA, 4, 0);
  ASSERT_TRUE(recorder.WaitForCount(1));
  // The worker runs for event A; event B still has no handler.
  caster.Fire(eventB, 5, 0);
  caster.Register(eventB, new CountedHandler(&b));
  caster.Fire(eventB, 6, 0);
  ASSERT_TRUE(recorder.WaitForCount(2));
  EXPECT_EQ(recorder.Entries(), (Entries{"a:4:0", "b:6:0"}));

  // After the last handler leaves the worker stops; what is fired meanwhile has no receiver.
  caster.Unregister(eventA, new CountedHandler(&a));
  caster.Unregister(eventB, new CountedHandler(&b));
  caster.Fire(eventA, 7, 0);
  caster.Fire(eventA, 8, 0);
  caster.Register(eventA, new CountedHandler(&a));
  caster.Fire(eventA, 9, 0);
  ASSERT_TRUE(recorder.WaitForCount(3));
  caster.UnregisterAll();  // stops the worker: nothing else can arrive
  EXPECT_EQ(recorder.Entries(), (Entries{"a:4:0", "b:6:0", "a:9:0"}));
}

TEST_F(AsyncEventTest, AHandlerRemovedIsNeverCalledAgain) {
  OwnEvents caster;
  DWORD eventA = caster.ids[0];
  caster.Register(eventA, new CountedHandler(&a));
  caster.Register(eventA, new CountedHandler(&b));
  caster.Fire(eventA, 1, 0);
  ASSERT_TRUE(recorder.WaitForCount(2));
  caster.Unregister(eventA, new CountedHandler(&a));
  caster.Fire(eventA, 2, 0);
  ASSERT_TRUE(recorder.WaitForCount(3));
  caster.UnregisterAll(eventA);
  EXPECT_EQ(recorder.Entries(), (Entries{"a:1:0", "b:1:0", "b:2:0"}));
}

// A removed event takes its handlers with it; its id is never given again and names nothing from
// then on, while the other events go on.
TEST_F(AsyncEventTest, ARemovedEventDropsItsHandlersAndNamesNothingAfterwards) {
  OwnEvents caster;
  DWORD eventA = caster.ids[0], eventB = caster.ids[1];
  caster.Register(eventA, new CountedHandler(&a));
  caster.Register(eventB, new CountedHandler(&b));
  caster.Fire(eventA, 1, 0);
  ASSERT_TRUE(recorder.WaitForCount(1));
  caster.RemoveEvent(eventA);
  EXPECT_EQ(CountedHandler::alive, 1) << "the removed event's handler is deleted";

  auto refused = std::make_unique<CountedHandler>(&a);
  EXPECT_EQ(caster.Register(eventA, refused.get()), 1) << "as an unknown id: not taken";
  caster.Fire(eventA, 2, 0);
  caster.RemoveEvent(eventA);  // twice, or an unknown id: nothing happens
  caster.RemoveEvent(99);
  EXPECT_EQ(caster.RegisterEvent(), 5u) << "ids go on counting";
  caster.Fire(eventB, 3, 0);
  ASSERT_TRUE(recorder.WaitForCount(2));
  caster.UnregisterAll();
  EXPECT_EQ(recorder.Entries(), (Entries{"a:1:0", "b:3:0"}));
}

TEST_F(AsyncEventTest, DestructionWhileAHandlerRunsWaitsAndDeliversWhatIsQueued) {
  auto caster = std::make_unique<OwnEvents>();
  Gate gate;
  DWORD eventA = caster->ids[0], eventGate = caster->ids[1];
  caster->Register(eventGate, new TMemberEventHandler<Gate, unsigned int, long>(&gate, &Gate::OnEvent));
  caster->Register(eventA, new CountedHandler(&a));
  caster->Fire(eventGate, 0, 0);
  ASSERT_TRUE(gate.WaitEntered());
  caster->Fire(eventA, 1, 0);
  caster->Fire(eventA, 2, 0);

  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    caster.reset();
    destroyed = true;
  });
  // The worker waits at the gate and the destroyer for the worker: both are blocked.
  ASSERT_TRUE(clock.WaitForSleepers(2));
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(CountedHandler::alive, 1) << "nothing the worker uses is gone while it runs";
  gate.Open();
  destroyer.join();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(recorder.Entries(), (Entries{"a:1:0", "a:2:0"}));
}

TEST_F(AsyncEventTest, AThrowingHandlerDoesNotStopTheWorker) {
  struct Thrower : IEventHandler<unsigned int, long> {
    void Invoke(unsigned int, long) override { throw 1; }
    bool IsEqual(const IEventHandler*) const override { return false; }
  };
  OwnEvents caster;
  caster.Register(caster.ids[0], new Thrower);
  caster.Register(caster.ids[1], new CountedHandler(&a));
  caster.Fire(caster.ids[0], 1, 0);
  caster.Fire(caster.ids[1], 2, 0);
  ASSERT_TRUE(recorder.WaitForCount(1));
  caster.Fire(caster.ids[1], 3, 0);
  ASSERT_TRUE(recorder.WaitForCount(2));
  caster.UnregisterAll();
  EXPECT_EQ(recorder.Entries(), (Entries{"a:2:0", "a:3:0"}));
}
