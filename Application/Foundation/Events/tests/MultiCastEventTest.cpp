#include <gtest/gtest.h>

#include <memory>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Foundation/Events/tests/EventsTestSupport.h"

using namespace events_test;
using Entries = std::vector<std::string>;

namespace {

class MultiCastEventTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedHandler::alive = 0; }
  void TearDown() override { EXPECT_EQ(CountedHandler::alive, 0) << "every handler object was deleted"; }

  Recorder recorder;
  Receiver first{recorder, "first"};
  Receiver second{recorder, "second"};
};

}  // namespace

TEST_F(MultiCastEventTest, FiresInRegistrationOrderInTheCallingThread) {
  CMultiCastEvent<unsigned int, long> list;
  EXPECT_EQ(list.Register(new CountedHandler(&second)), 0);
  EXPECT_EQ(list.Register(new CountedHandler(&first)), 0);
  EXPECT_EQ(list.Register(new CountedHandler(&first, &Receiver::OnOther)), 0)
      << "another member function of the same object is another receiver";
  list.Fire(7, -1);
  EXPECT_EQ(recorder.Entries(), (Entries{"second:7:-1", "first:7:-1", "first/other:7"}));
}

TEST_F(MultiCastEventTest, DuplicatesAndNullHandlersAreRefused) {
  CMultiCastEvent<unsigned int, long> list;
  EXPECT_EQ(list.Register(new CountedHandler(&first)), 0);
  EXPECT_EQ(list.Register(new CountedHandler(&first)), 0) << "a duplicate is refused silently";
  EXPECT_EQ(CountedHandler::alive, 1) << "and its object deleted at once";
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.Register(nullptr), 87);
  EXPECT_EQ(list.Unregister(nullptr), 87);

  auto* same = new CountedHandler(&second);
  EXPECT_EQ(list.Register(same), 0);
  EXPECT_EQ(list.Register(same), 0) << "the very same object registered twice is kept once";
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.Unregister(same), 0) << "unregistering the listed object itself deletes it once";
  EXPECT_EQ(list.GetCount(), 1u);
  list.Fire(1, 2);
  EXPECT_EQ(recorder.Entries(), (Entries{"first:1:2"}));
}

TEST_F(MultiCastEventTest, UnregisterRemovesTheEqualHandlerAndDeletesTheOneGiven) {
  CMultiCastEvent<unsigned int, long> list;
  list.Register(new CountedHandler(&first));
  list.Register(new CountedHandler(&second));
  EXPECT_EQ(list.Unregister(new CountedHandler(&first)), 0);
  EXPECT_EQ(CountedHandler::alive, 1);
  EXPECT_EQ(list.Unregister(new CountedHandler(&first)), 1) << "no longer listed";
  EXPECT_EQ(CountedHandler::alive, 1) << "the object passed in is deleted all the same";
  list.Fire(3, 4);
  EXPECT_EQ(recorder.Entries(), (Entries{"second:3:4"}));
}

TEST_F(MultiCastEventTest, ANonOwningListLeavesItsHandlersToTheirOwner) {
  CountedHandler a(&first), b(&second);
  {
    CMultiCastEvent<unsigned int, long> list(false);
    list.Register(&a);
    list.Register(&b);
    list.Fire(5, 6);
    // On the heap, as a handler that may be deleted is: GCC's optimiser cannot see that this list
    // deletes none, and reports a delete of a stack object.
    auto equal = std::make_unique<CountedHandler>(&first);
    EXPECT_EQ(list.Unregister(equal.get()), 0);
    list.Fire(7, 8);
  }
  EXPECT_EQ(CountedHandler::alive, 2);
  EXPECT_EQ(recorder.Entries(), (Entries{"first:5:6", "second:5:6", "second:7:8"}));
}

TEST_F(MultiCastEventTest, AMutedListKeepsItsHandlersAndCallsNone) {
  CMultiCastEvent<unsigned int, long> list;
  EXPECT_EQ(list.Register(new CountedHandler(&first)), 0);
  EXPECT_FALSE(list.IsMuted());
  list.SetMute(true);
  list.Fire(1, 1);
  EXPECT_TRUE(recorder.Entries().empty());
  EXPECT_EQ(list.GetCount(), 1u);
  list.SetMute(false);
  list.Fire(2, 3);
  EXPECT_EQ(recorder.Entries(), (Entries{"first:2:3"}));
}
