/*
 * Drives the alarm collection through its COM interfaces and checks what reaches the document and
 * the DSP. The programming tests add conditions to alarm items, call ProgramAlarms, and then
 * compare the stored alarms, the messages recorded by the DSP and the number of refreshes. The
 * event tests connect sinks, raise alarm outputs on a real acquisition engine and compare what the
 * sinks heard. Clients number alarms and groups from 1, while the document, the DSP and the engine
 * number them from 0, so many expected values are one lower or higher than the input.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/tests/AlarmSink.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Com/ErrorInfo.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// An acquisition engine whose alarm-output events the test raises itself.
struct Engine {
  // Members are built in this order and destroyed in reverse: the links refer to the processors
  // and the engine to the links, so each must come after what it uses.
  CCScanDataProcessorUltrasound cscans;
  CAScanDataProcessorUltrasound ascans;
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  CUTAcquisition engine{&data, &records};
};

// Sets up 16 alarms and two groups, and gives each test the collection twice: as a COM pointer and
// as a bare C++ pointer.
class AlarmObjects : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // The first group gets contexts 0 to 1 and the second gets contexts 2 to 5; the ranges show up
    // again in the programmed words.
    GroupContexts(0, 0, 1);
    GroupContexts(1, 2, 5);
    AddAlarms(16);
    alarm.Initialize(document);
    refresh.Register(new RefreshCounter(&refreshes));
    platform::ComObject<CAlarms>* made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    made->Initialize(&alarm, &refresh);
    // Does not count as a reference; it serves C++ calls such as SetAcquisition and is valid only
    // while `alarms` keeps the object alive.
    object = made;
    // Attach takes over the reference from creation without adding another, so clearing `alarms`
    // can destroy the object.
    alarms.Attach(made);
  }
  void TearDown() override {
    // The object was given pointers to `alarm` and `refresh`, so it goes first, while these and
    // the fixture's parts still stand.
    alarms = nullptr;
    InstrumentTest::TearDown();
  }
  // A condition appended to alarm `item` (from 1).
  iu::IAlarmConditionPtr AddCondition(LONG item, LONG group, iu::ECondition condition, iu::EAlarmOperator op) {
    iu::IAlarmPtr alarmItem;
    EXPECT_EQ(alarms->get_Item(item, &alarmItem), S_OK);
    iu::IAlarmConditionsPtr conditions;
    EXPECT_EQ(alarmItem->get_AlarmConditions(&conditions), S_OK);
    iu::IAlarmConditionPtr added;
    EXPECT_EQ(conditions->Add(&added), S_OK);
    EXPECT_EQ(added->put_Group(group), S_OK);
    EXPECT_EQ(added->put_Condition(condition), S_OK);
    EXPECT_EQ(added->put_Operator(op), S_OK);
    return added;
  }
  // Takes the document's index from 0: alarm 1 of the client is Stored(0).
  IAlarmPtr Stored(ULONG index) { return setup->GetAlarmValue(index); }
  DWORD Advise(AlarmSink& sink) {
    // Assigning to the other smart pointer type queries the object for that interface.
    IConnectionPointContainerPtr container = alarms;
    IConnectionPointPtr point;
    EXPECT_EQ(container->FindConnectionPoint(iu::IID_IAlarmsEvents, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(&sink, &cookie), S_OK);
    return cookie;
  }
  // Hands the result back unchecked, because some tests expect the disconnection to be refused.
  HRESULT Unadvise(DWORD cookie) {
    IConnectionPointContainerPtr container = alarms;
    IConnectionPointPtr point;
    container->FindConnectionPoint(iu::IID_IAlarmsEvents, &point);
    return point->Unadvise(cookie);
  }

  CAlarmUltrasound alarm;
  CMultiCastEvent<unsigned int, long> refresh;
  int refreshes = 0;
  CAlarms* object = nullptr;
  iu::IAlarmsPtr alarms;
};

TEST_F(AlarmObjects, ProgrammingResetsEveryAlarmAndProgramsTheChangedOnes) {
  LONG count = 0;
  ASSERT_EQ(alarms->get_Count(&count), S_OK);
  EXPECT_EQ(count, 16);
  // The first condition carries no operator; the second one brings the AND that joins the two.
  AddCondition(1, 2, iu::ConditionNotGateA, iu::NoOperator);
  AddCondition(1, 1, iu::ConditionLowerThanMinthickness, iu::OperatorAnd);
  ASSERT_EQ(alarms->ProgramAlarms(), S_OK);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Dsp().alarmResets.size(), 16u) << "every alarm is reset";
  // Group 2 of the client is stored as 1.
  EXPECT_EQ(Stored(0)->GetGroupA_IDValue(), 1);
  EXPECT_EQ(Stored(0)->GetGroupAConditionValue(), eAlarmConditionNot1);
  EXPECT_EQ(Stored(0)->GetGroupBConditionValue(), eAlarmConditionMinThickness);
  EXPECT_EQ(Stored(0)->GetOperatorValue(), eAlarmOperatorAND);
  // Group 2 (contexts 2..5) not in gate A, AND group 1 (contexts 0..1) below the minimum thickness.
  const Words defined = Dsp().alarms.at(0);
  // Only the first eleven words and word 16 are compared, so a change elsewhere in the message
  // goes unnoticed here.
  EXPECT_EQ(Words(defined.begin(), defined.begin() + 11), (Words{0, 1, 2, 5, 1, 2, 1, 0, 1, 0, 1}));
  EXPECT_EQ(defined[16], 1u);
  EXPECT_EQ(Dsp().alarms.size(), 1u) << "alarms without conditions are not programmed";

  // The same description again: reset, not programmed.
  const unsigned before = link.Dsp().MessagesTaken();
  ASSERT_EQ(alarms->ProgramAlarms(), S_OK);
  // One reset for each of the 16 alarms; a definition sent again would push the count above 16.
  EXPECT_EQ(link.Dsp().MessagesTaken() - before, 16u);
}

// Conditions that the instrument refuses, each on alarm k of its own: the alarms before it are
// reset, and the refused one is neither reset nor written.
TEST_F(AlarmObjects, RefusedConditionsLeaveTheAlarmAsItWas) {
  struct Case {
    const char* name;
    std::function<void(LONG)> describe;
    HRESULT expected;
    const char16_t* text;
  };
  // In the first two cases each condition is acceptable alone and only the combination is refused;
  // the last two have a single condition with a bad value. A null text means that the description
  // is not compared.
  const std::vector<Case> cases = {
      {"three conditions",
       [&](LONG k) {
         AddCondition(k, 1, iu::ConditionGateA, iu::NoOperator);
         AddCondition(k, 1, iu::ConditionGateB, iu::OperatorOr);
         AddCondition(k, 1, iu::ConditionGateI, iu::OperatorOr);
       },
       kConditionIndex, u"Invalid condition index."},
      {"second condition without operator",
       [&](LONG k) {
         AddCondition(k, 1, iu::ConditionGateA, iu::NoOperator);
         AddCondition(k, 1, iu::ConditionGateB, iu::NoOperator);
       },
       kOperator, u"Invalid condition operator."},
      {"group nine", [&](LONG k) { AddCondition(k, 9, iu::ConditionGateA, iu::NoOperator); }, kGroup,
       u"Invalid group index."},
      {"condition 8", [&](LONG k) { AddCondition(k, 1, static_cast<iu::ECondition>(8), iu::NoOperator); },
       E_INVALIDARG, nullptr},
  };
  // Numbers the alarm that the case uses, so case 3 describes alarm 3 and has two empty alarms
  // before it.
  LONG k = 1;
  for (const Case& c : cases) {
    // The DSP's list grows over all cases, so only the entries after this point belong to the
    // current call.
    const size_t resetsBefore = Dsp().alarmResets.size();
    c.describe(k);
    EXPECT_EQ(alarms->ProgramAlarms(), c.expected) << c.name;
    IErrorInfo* info = nullptr;
    // GetErrorInfo also clears the thread's error object, so every case has to bring its own and
    // cannot pass on that of the case before.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << c.name;
    BSTR description = nullptr;
    info->GetDescription(&description);
    if (c.text) {
      EXPECT_EQ(std::u16string(description), c.text) << c.name;
    }
    SysFreeString(description);
    info->Release();
    const Words resets = Dsp().alarmResets;
    Words expected;
    // For k = 3 the expected resets are 0 and 1; for k = 1 there are none.
    for (LONG before = 0; before < k - 1; ++before) expected.push_back(static_cast<uint32_t>(before));
    EXPECT_EQ(Words(resets.begin() + static_cast<std::ptrdiff_t>(resetsBefore), resets.end()), expected) << c.name;
    // Also holds where the first condition was valid: the alarm is refused as a whole, before any
    // part of it is stored.
    EXPECT_EQ(Stored(static_cast<ULONG>(k - 1))->GetGroupAConditionValue(), eAlarmConditionNone) << c.name;
    EXPECT_EQ(refreshes, 0) << c.name;
    // Out of the way of the next case.
    iu::IAlarmPtr item;
    ASSERT_EQ(alarms->get_Item(k, &item), S_OK);
    iu::IAlarmConditionsPtr conditions;
    ASSERT_EQ(item->get_AlarmConditions(&conditions), S_OK);
    conditions->Clear();
    ++k;
  }
}

TEST_F(AlarmObjects, AlarmsPastTheInstrumentsFailAtTheFirstExtraOne) {
  // The last alarm that the instrument has, so its being stored shows that the loop got through
  // all 16.
  AddCondition(16, 1, iu::ConditionGateB, iu::NoOperator);
  iu::IAlarmPtr extra;
  // Item 17 has no conditions and still makes programming fail.
  ASSERT_EQ(alarms->Add(&extra), S_OK);
  EXPECT_EQ(alarms->ProgramAlarms(), kAlarmIndex);
  EXPECT_EQ(Stored(15)->GetGroupAConditionValue(), eAlarmCondition2) << "the alarms before it are programmed";
  EXPECT_EQ(refreshes, 0);
  // With no items left there is no index to refuse, so the same call succeeds.
  ASSERT_EQ(alarms->Clear(), S_OK);
  EXPECT_EQ(alarms->ProgramAlarms(), S_OK) << "nothing to program";
}

TEST_F(AlarmObjects, ConditionRecordsAndCollections) {
  iu::IAlarmConditionPtr condition = AddCondition(1, 3, iu::ConditionGateI, iu::OperatorOr);
  // Groups count from 1, so 0 is refused as well as -1, and the 3 set before stays.
  EXPECT_EQ(condition->put_Group(0), E_INVALIDARG);
  EXPECT_EQ(condition->put_Group(-1), E_INVALIDARG);
  LONG group = 0;
  ASSERT_EQ(condition->get_Group(&group), S_OK);
  EXPECT_EQ(group, 3);
  iu::IAlarmConditionPtr fresh;
  ASSERT_EQ(fresh.CreateInstance(iu::CLSID_AlarmCondition), S_OK);
  // Preset to values other than the defaults, so the checks below fail if a getter writes nothing.
  iu::ECondition value = iu::ConditionGateI;
  iu::EAlarmOperator op = iu::OperatorOr;
  ASSERT_EQ(fresh->get_Condition(&value), S_OK);
  ASSERT_EQ(fresh->get_Operator(&op), S_OK);
  ASSERT_EQ(fresh->get_Group(&group), S_OK);
  EXPECT_EQ(value, iu::ConditionGateA);
  EXPECT_EQ(op, iu::NoOperator);
  EXPECT_EQ(group, 1);

  iu::IAlarmPtr first;
  // An index below the first still yields an alarm, whereas one past the end fails, as the E_FAIL
  // checks below show.
  ASSERT_EQ(alarms->get_Item(-5, &first), S_OK);
  iu::IAlarmConditionsPtr a, b;
  ASSERT_EQ(first->get_AlarmConditions(&a), S_OK);
  ASSERT_EQ(first->get_AlarmConditions(&b), S_OK);
  EXPECT_EQ(a.GetInterfacePtr(), b.GetInterfacePtr()) << "one collection per alarm";
  iu::IAlarmCondition* untouched = nullptr;
  EXPECT_EQ(a->get_Item(2, &untouched), E_FAIL);
  iu::IAlarmConditionsPtr empty;
  ASSERT_EQ(empty.CreateInstance(iu::CLSID_AlarmConditions), S_OK);
  EXPECT_EQ(empty->get_Item(1, &untouched), E_FAIL);
  EXPECT_EQ(untouched, nullptr);
}

TEST_F(AlarmObjects, ConnectionCookiesArePlacesOfTheList) {
  // The sinks live on the stack, so every connection must give its reference back before the test
  // ends.
  AlarmSink first, second, third;
  EXPECT_EQ(Advise(first), 1u);
  EXPECT_EQ(Advise(second), 2u);
  EXPECT_EQ(Unadvise(1), S_OK);
  // Place 1 was freed by the first sink, so its cookie now stands for the third; a client must
  // forget a cookie once it has disconnected.
  EXPECT_EQ(Advise(third), 1u) << "the first free place";
  EXPECT_EQ(Unadvise(1), S_OK);
  EXPECT_EQ(Unadvise(1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Unadvise(7), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Unadvise(2), S_OK);
  EXPECT_EQ(second.References(), 1u) << "the connection's reference is given back";

  IConnectionPointContainerPtr container = alarms;
  IConnectionPointPtr point;
  EXPECT_EQ(container->FindConnectionPoint(iu::IID_IAlarms, &point), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(iu::IID_IAlarmsEvents, &point), S_OK);
  // An alarm collection raises these events but does not implement their interface, so it cannot
  // be connected as a sink.
  iu::IAlarmsPtr notASink;
  ASSERT_EQ(notASink.CreateInstance(iu::CLSID_Alarms), S_OK);
  DWORD cookie = 9;
  EXPECT_EQ(point->Advise(notASink, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
}

TEST_F(AlarmObjects, SwitchedOnEventsReachTheSinksOnTheEnginesThread) {
  EXPECT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), E_POINTER) << "no engine yet";
  // Preset to true, so the check proves that the getter wrote false and that the refused switch
  // stayed off.
  VARIANT_BOOL state = VARIANT_TRUE;
  ASSERT_EQ(alarms->get_AlarmOnEvents(&state), S_OK);
  EXPECT_EQ(state, VARIANT_FALSE);

  Engine engine;
  object->SetAcquisition(&engine.engine);
  AlarmSink sink;
  Advise(sink);
  // A sink is connected, yet this event must not arrive: the list compared below has no entry for
  // it.
  engine.engine.FireAlarmOutput(true, SAlarmOutputParam{0, 4, 2, 0});
  EXPECT_FALSE(engine.engine.HasAlarmOutputHandlers()) << "switched off: nothing registered";

  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), S_OK);
  ASSERT_EQ(alarms->put_AlarmOnEvents(-5), S_OK);  // any non-zero is on: no second handler
  ASSERT_EQ(alarms->get_AlarmOnEvents(&state), S_OK);
  EXPECT_EQ(state, VARIANT_TRUE);
  engine.engine.FireAlarmOutput(true, SAlarmOutputParam{0, 4, 2, 0});
  engine.engine.FireAlarmOutput(false, SAlarmOutputParam{0, 5, 2, 0});
  // Delivery runs on another thread, so the test waits for the sink's count instead of looking at
  // once.
  ASSERT_TRUE(sink.Await(1));
  ASSERT_EQ(alarms->put_AlarmOffEvents(VARIANT_TRUE), S_OK);
  engine.engine.FireAlarmOutput(false, SAlarmOutputParam{15, 6, 3, 0});
  ASSERT_TRUE(sink.Await(2));
  // Alarm 0 is reported as 1 and alarm 15 as 16. Scan 5 is missing because it was an off event
  // raised while only the on events were switched on.
  EXPECT_EQ(sink.Events(), (std::vector<AlarmEvent>{{true, 1, 4, 2}, {false, 16, 6, 3}}));

  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_FALSE), S_OK);
  ASSERT_EQ(alarms->put_AlarmOffEvents(VARIANT_FALSE), S_OK);
  // The handlers are gone only now that both switches are off.
  EXPECT_FALSE(engine.engine.HasAlarmOutputHandlers());

  // Switches that are on move to a new engine, and leave with the object.
  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), S_OK);
  Engine next;
  object->SetAcquisition(&next.engine);
  EXPECT_FALSE(engine.engine.HasAlarmOutputHandlers());
  EXPECT_TRUE(next.engine.HasAlarmOutputHandlers());
  // Drops the last reference and destroys the collection, so `object` must not be used after this
  // line.
  alarms = nullptr;
  EXPECT_FALSE(next.engine.HasAlarmOutputHandlers());
  // The sink was never disconnected; the collection gave the reference back when it was destroyed.
  EXPECT_EQ(sink.References(), 1u);
}

// Clients connect and disconnect while the engine's thread raises events: the sink that stays
// connected hears every event, and nothing is called after it was disconnected.
TEST_F(AlarmObjects, AdviseAndUnadviseDuringDelivery) {
  Engine engine;
  object->SetAcquisition(&engine.engine);
  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), S_OK);
  AlarmSink steady;
  Advise(steady);
  constexpr LONG kEvents = 300;
  std::thread raiser([&] {
    // The loop counter travels as the scan number, so the check at the end can prove that no event
    // was lost, doubled or out of order.
    for (LONG i = 0; i < kEvents; ++i) engine.engine.FireAlarmOutput(true, SAlarmOutputParam{1, i, 0, 0});
  });
  for (int round = 0; round < 200; ++round) {
    // Made anew in every round, so a call that came after its disconnection would reach a
    // destroyed sink.
    AlarmSink passing;
    const DWORD cookie = Advise(passing);
    ASSERT_EQ(Unadvise(cookie), S_OK);
    // The delivery's own reference may still be out; it comes back before the sink is gone.
    while (passing.References() != 1) std::this_thread::yield();
  }
  // The thread uses `engine` by reference and has to end before that local goes.
  raiser.join();
  ASSERT_TRUE(steady.Await(kEvents));
  const std::vector<AlarmEvent> events = steady.Events();
  ASSERT_EQ(events.size(), static_cast<size_t>(kEvents));
  for (LONG i = 0; i < kEvents; ++i) EXPECT_EQ(events[static_cast<size_t>(i)].scan, i);
  // The engine is a local of this test while the collection lives until TearDown, so the tie is
  // cut here, before the engine is destroyed.
  object->ClearAcquisition();
  EXPECT_FALSE(engine.engine.HasAlarmOutputHandlers());
}

}  // namespace
