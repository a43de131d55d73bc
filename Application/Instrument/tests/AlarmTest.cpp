/*
 * Checks the alarm object against a document with two alarms and two context groups, and against
 * the commands a simulated DSP records. An alarm has two condition slots, each with a group,
 * joined by an operator kept with slot 1. Setters called with a final false change only the
 * document; Program, or the short form of a setter, sends the definition. Tests write the document
 * directly where they need values the setters would refuse.
 */
#include <gtest/gtest.h>

#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/tests/InstrumentFixture.h"

namespace {

using namespace instrument_test;
using Op = CAlarm::eConditionOperator;


class Alarm : public InstrumentTest {
 protected:
  // Group 0 covers contexts 0 to 3 and group 1 contexts 4 to 9; the ranges differ so that a mix-up
  // of the groups shows in the words sent. The document must be filled before the alarm object is
  // initialised on it.
  void SetUp() override {
    InstrumentTest::SetUp();
    GroupContexts(0, 0, 3);
    GroupContexts(1, 4, 9);
    AddAlarms(2);
    alarm.Initialize(document);
  }
  IAlarmPtr Stored(ULONG index) { return setup->GetAlarmValue(index); }

  CAlarmUltrasound alarm;
};

TEST_F(Alarm, BeforeInitialiseEveryAlarmIsOutOfRangeButTheDspStillAnswers) {
  CAlarmUltrasound fresh;
  // With no document there are no stored alarms, so even index 0 is past the end.
  EXPECT_EQ(RaisedBy([&] { fresh.IsActivated(0); }), kAlarmIndex);
  EXPECT_EQ(fresh.GetSupportedQuantity(), 16u);
  EXPECT_EQ(RaisedBy([&] { fresh.Initialize(nullptr); }), E_INVALIDARG);
}

// Each setter, in the order the checks run: alarm, condition slot, then the value.
TEST_F(Alarm, ValidationMatrix) {
  // The call returns nothing, so cases that are accepted check the setter's result inside their
  // lambda and expect S_OK, which RaisedBy gives when nothing is raised.
  struct Case {
    const char* name;
    std::function<void()> call;
    HRESULT expected;
  };
  const std::vector<Case> cases = {
      {"alarm past the document", [&] { alarm.SetGroupIndex(2, 0, 0, false); }, kAlarmIndex},
      {"third condition", [&] { alarm.SetGroupIndex(0, 2, 0, false); }, kConditionIndex},
      {"alarm checked before condition", [&] { alarm.SetCondition(5, 7, 1, false); }, kAlarmIndex},
      {"group equal to the group count", [&] { alarm.SetGroupIndex(0, 0, 2, false); }, kGroup},
      {"condition 9", [&] { alarm.SetCondition(0, 0, 9, false); }, kCondition},
      {"operator AND at condition 0", [&] { alarm.SetOperator(0, 0, CAlarm::eConditionOperatorAND, false); }, kOperator},
      {"operator none at condition 1", [&] { alarm.SetOperator(0, 1, CAlarm::eConditionOperatorNone, false); }, kOperator},
      {"operator 3", [&] { alarm.SetOperator(0, 1, static_cast<Op>(3), false); }, kOperator},
      {"operator none at condition 0", [&] { EXPECT_FALSE(alarm.SetOperator(0, 0, CAlarm::eConditionOperatorNone, false)); }, S_OK},
      {"group 1 of two", [&] { EXPECT_TRUE(alarm.SetGroupIndex(0, 1, 1, false)); }, S_OK},
      {"descriptor of operator 0", [&] { alarm.GetConditionOperatorDescriptor(0); }, E_INVALIDARG},
      {"descriptor of condition 9", [&] { alarm.GetConditionDescriptor(9); }, kCondition},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedBy(c.call), c.expected) << c.name;
  EXPECT_EQ(Dsp().alarms.size(), 0u) << "nothing programmed";
}

TEST_F(Alarm, RemovingTheFirstConditionRemovesTheSecondButNotTheOtherWayRound) {
  ASSERT_TRUE(alarm.SetCondition(0, 0, 1, false));
  ASSERT_TRUE(alarm.SetCondition(0, 1, 2, false));
  // Condition 0 means none and removes the slot's condition.
  EXPECT_TRUE(alarm.SetCondition(0, 1, 0, false));
  EXPECT_EQ(Stored(0)->GetGroupAConditionValue(), eAlarmCondition1) << "condition 0 stays";
  ASSERT_TRUE(alarm.SetCondition(0, 1, 5, false));
  // Slot 0 alone decides whether an alarm is active, so clearing it must not leave a condition
  // behind in slot 1.
  EXPECT_TRUE(alarm.SetCondition(0, 0, 0, false));
  EXPECT_EQ(Stored(0)->GetGroupAConditionValue(), eAlarmConditionNone);
  EXPECT_EQ(Stored(0)->GetGroupBConditionValue(), eAlarmConditionNone);
}

TEST_F(Alarm, ReadsOfConditionsOperatorsAndActivation) {
  ASSERT_EQ(Stored(0)->SetGroupACondition(eAlarmConditionNone), S_OK);
  ASSERT_EQ(Stored(0)->SetGroupBCondition(eAlarmCondition1), S_OK);
  // No setter accepts this value, so it is written straight into the document to show that reads
  // tolerate it.
  ASSERT_EQ(Stored(0)->SetOperator(static_cast<eAlarmOperator>(5)), S_OK);
  EXPECT_FALSE(alarm.IsActivated(0)) << "condition 0 alone decides";
  EXPECT_EQ(alarm.GetCondition(0, 1), 1u);
  EXPECT_EQ(alarm.GetConditionOperator(0, 1), CAlarm::eConditionOperatorNone) << "a stored 5 reads as none";
  EXPECT_EQ(alarm.GetConditionOperator(0, 0), CAlarm::eConditionOperatorNone);
  ASSERT_EQ(Stored(0)->SetGroupACondition(eAlarmConditionMinThickness), S_OK);
  EXPECT_TRUE(alarm.IsActivated(0));
  EXPECT_FALSE(alarm.IsAnActiveCondition(0));
  EXPECT_TRUE(alarm.IsAnActiveCondition(42)) << "out of range counts as active";
  EXPECT_EQ(alarm.GetConditionDescriptor(7), CString(u"> Max. Thickness"));
  EXPECT_EQ(alarm.GetConditionOperatorDescriptor(2), CString(u"OR"));
  // An unknown operator gives an empty text here, whereas operator 0 raises E_INVALIDARG.
  EXPECT_EQ(alarm.GetConditionOperatorDescriptor(7), CString());
}

// The definition reaches the DSP as the context ranges of the two groups.
TEST_F(Alarm, ProgramSendsTheContextRangesOfBothGroups) {
  // Slot 0 moves to group 1 while slot 1 keeps the default group 0, so the command must carry
  // contexts 4 to 9 first and 0 to 3 second.
  ASSERT_TRUE(alarm.SetGroupIndex(1, 0, 1, false));
  ASSERT_TRUE(alarm.SetCondition(1, 0, 4, false));  // not gate A
  ASSERT_TRUE(alarm.SetCondition(1, 1, 8, false));  // below the minimum thickness
  EXPECT_FALSE(alarm.SetOperator(1, 1, CAlarm::eConditionOperatorAND, false)) << "AND is the stored default";
  EXPECT_TRUE(Dsp().alarms.empty());
  ASSERT_TRUE(alarm.Program(1));
  // 8 alarm; 12 enabled A; 16/20 contexts A; 24 negated A; 28 code A; 32 enabled B; 36/40
  // contexts B; 44 negated B; 48 code B; 72 operator (1 AND).
  Words expected(18, 0);
  // The numbers above are byte offsets and the words start at offset 8, so the index is (offset -
  // 8) / 4: offset 28 is word 5 and offset 72 is word 16.
  expected[0] = 1;
  // Condition 4 is sent as code 2 with the negated flag set, and condition 8 below as code 1
  // without it.
  expected[1] = 1, expected[2] = 4, expected[3] = 9, expected[4] = 1, expected[5] = 2;
  expected[6] = 1, expected[7] = 0, expected[8] = 3, expected[9] = 0, expected[10] = 1;
  expected[16] = 1;
  EXPECT_EQ(Dsp().alarms.at(1), expected);

  // The short form programs; a value equal to the stored one sends nothing.
  ASSERT_TRUE(alarm.SetOperator(1, 1, CAlarm::eConditionOperatorOR));
  EXPECT_EQ(Dsp().alarms.at(1)[16], 0u);
  // The message counter is compared because sending the same definition again would leave the
  // recorded words looking unchanged.
  const unsigned before = link.Dsp().MessagesTaken();
  EXPECT_FALSE(alarm.SetOperator(1, 1, CAlarm::eConditionOperatorOR));
  EXPECT_EQ(link.Dsp().MessagesTaken(), before);
}

TEST_F(Alarm, ProgramRefusesAnInvalidStoredOperatorOrGroup) {
  ASSERT_EQ(Stored(0)->SetOperator(eAlarmOperatorInvalid), S_OK);
  EXPECT_EQ(RaisedBy([&] { alarm.Program(0); }), kOperator) << "even with condition 1 none";
  ASSERT_EQ(Stored(0)->SetOperator(eAlarmOperatorOR), S_OK);
  // With two groups the valid indices are 0 and 1, so 2 is the first bad one. Program checks the
  // stored values again because they can reach the document without passing the setters.
  ASSERT_EQ(Stored(0)->SetGroupB_ID(2), S_OK);
  EXPECT_EQ(RaisedBy([&] { alarm.Program(0); }), kGroup);
  EXPECT_TRUE(Dsp().alarms.empty());
}

TEST_F(Alarm, ResetSendsTheAlarmNumber) {
  EXPECT_TRUE(alarm.Reset(1));
  EXPECT_EQ(Dsp().alarmResets, (Words{1}));
  EXPECT_EQ(RaisedBy([&] { alarm.Reset(2); }), kAlarmIndex);
}

}  // namespace
