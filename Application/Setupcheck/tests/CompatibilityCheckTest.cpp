// The check's framework (order, early stop, one result per state and text, the searches) and the
// platform validators on a setup document with the instrument's own platform objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Application/Setupcheck/CSetupcheck.h"

namespace {

using namespace instrument_test;

constexpr unsigned long kMB = 1024ul * 1024ul;

class Document : public CVQDDocClass {};

// A check whose two families are scripted, to show the order and the stop.
class ScriptedCheck : public CCompatibilityCheck {
 public:
  // The overrides below look at no template, so the check needs no folders.
  ScriptedCheck() : CCompatibilityCheck(u"", u"") {}
  // What each family reports, in this order. The answers below are separate from it, so a family
  // can report a validation error and still answer true.
  std::vector<std::pair<eCompatibilityState, CString>> software, hardware;
  bool softwareAnswer = true, hardwareAnswer = true;
  std::vector<std::string> calls;

 protected:
  // Logs the call before reporting anything. The findings go through SetCompatibilityResultMember,
  // so the framework's own merging of equal results is under test and not a copy of it.
  bool ValidateSoftwareCompatibility(IHXTIFF50Ptr, SValidationObjects&) override {
    calls.push_back("software");
    for (auto& [state, text] : software) SetCompatibilityResultMember(state, text);
    return softwareAnswer;
  }
  bool ValidateHardwareCompatibility(IHXTIFF50Ptr, SValidationObjects&) override {
    calls.push_back("hardware");
    for (auto& [state, text] : hardware) SetCompatibilityResultMember(state, text);
    return hardwareAnswer;
  }
};

// The platform validators alone, as the base check runs them.
class PlatformCheck : public CCompatibilityCheck {
 public:
  using CCompatibilityCheck::CCompatibilityCheck;
  using CCompatibilityCheck::ValidateAlarmQuantity;
  using CCompatibilityCheck::ValidateAudioOutputFrequency;
  using CCompatibilityCheck::ValidateAudioOutputSupports;
  using CCompatibilityCheck::ValidateBuzzerOutputSupports;
  using CCompatibilityCheck::ValidateReportTemplate;
  using CCompatibilityCheck::ValidateAnalogOutputQuantity;
  // The validators are called directly here, without ValidateSetup, so the tests read the
  // collected results from the member. They add up over several calls on the same object.
  const CCompatibilityResults& Results() const { return m_results; }
};

std::vector<int> States(const CCompatibilityResults& results) {
  std::vector<int> states;
  for (INT_PTR i = 0; i < results.GetSize(); ++i) states.push_back(results[i].state);
  return states;
}

// The platform objects are left uninitialized on purpose of the scripted check, which never looks
// into them; the framework just needs addresses that are not null.
class Framework : public DocumentTest {
 protected:
  CAlarmUltrasound alarm;
  CAlarmOutputUltrasound outputs;
  CAnalogOutputUltrasound analog;
  Document table;
  // Takes the addresses of the members above and so has to be declared after them.
  CCompatibilityCheck::SValidationObjects objects{&alarm, &outputs, &analog, &table};
};

TEST_F(Framework, TheFamiliesRunInOrderAndStopAfterAValidationError) {
  const CString lost = u"lost";
  struct Case {
    const char* what;
    std::vector<std::pair<eCompatibilityState, CString>> software, hardware;
    // What the software family returns. The hardware family answers true in all of these cases.
    bool softwareAnswer;
    // The expected answer of ValidateSetup. It stays true after a validation error as long as the
    // family itself answered true, and turns false when the family did.
    bool answer;
    std::vector<std::string> calls;
    // The expected states in the order of reporting. In the last case the software gives 6, 6 and
    // 8 with text "a", and the hardware 7 with "b" and 6 with "a". The repeated 6 with "a" is
    // dropped both times, even across families, while 8 with the same text stays, which leaves 6,
    // 8, 7.
    std::vector<int> states;
  };
  const Case cases[] = {
      {"nothing found", {}, {}, true, true, {"software", "hardware"}, {0}},
      {"only changes: no compatible result", {{eCompatibilityState_Modified, u"a"}}, {}, true, true,
       {"software", "hardware"}, {6}},
      {"a validation error stops before the hardware", {{eCompatibilityState_ValidationError, lost}},
       {{eCompatibilityState_NotLoadable, u"never"}}, true, true, {"software"}, {1}},
      {"a failed family stops the check", {{eCompatibilityState_Modified, u"a"}}, {}, false, false, {"software"}, {6}},
      {"both families collected, each text once",
       {{eCompatibilityState_Modified, u"a"}, {eCompatibilityState_Modified, u"a"}, {eCompatibilityState_ModuleAdjusted, u"a"}},
       {{eCompatibilityState_NotLoadable, u"b"}, {eCompatibilityState_Modified, u"a"}}, true, true,
       {"software", "hardware"}, {6, 8, 7}},
  };
  for (const Case& c : cases) {
    // A new check for each case starts with an empty call log and no results. The document can be
    // shared because the scripted families never touch it.
    ScriptedCheck check;
    check.software = c.software;
    check.hardware = c.hardware;
    check.softwareAnswer = c.softwareAnswer;
    EXPECT_EQ(check.ValidateSetup(document, objects, u".tus"), c.answer) << c.what;
    EXPECT_EQ(check.calls, c.calls) << c.what;
    CCompatibilityResults results;
    // The results can be read after a false answer too, which the case of the failed family relies
    // on.
    ASSERT_TRUE(check.GetCompatibilityResults(results));
    EXPECT_EQ(States(results), c.states) << c.what;
  }
  ScriptedCheck compatible;
  compatible.ValidateSetup(document, objects, u".tus");
  CCompatibilityResults results;
  compatible.GetCompatibilityResults(results);
  // State 0 comes with a text of its own, added by the framework, since neither script reported
  // anything.
  EXPECT_EQ(results[0].message, CString(u"Setup is fully compatible."));
}

TEST_F(Framework, AMissingObjectIsAValidationErrorAndTouchesNothing) {
  ScriptedCheck check;
  // One null among the four objects is enough to refuse the check.
  CCompatibilityCheck::SValidationObjects noAnalog{&alarm, &outputs, nullptr, &table};
  EXPECT_FALSE(check.ValidateSetup(document, noAnalog, u".tus"));
  // The objects are tested before the first family runs, so no validator meets a null pointer.
  EXPECT_TRUE(check.calls.empty());
  CCompatibilityResults results;
  check.GetCompatibilityResults(results);
  ASSERT_EQ(results.GetSize(), 1);
  EXPECT_EQ(results[0].state, eCompatibilityState_ValidationError);
  EXPECT_EQ(results[0].message,
            CString(u"An error occurred during validation of this setup/date file. Cannot validate this file."));
  // A missing document is refused in the same way as a missing object.
  EXPECT_FALSE(check.ValidateSetup(nullptr, objects, u".tus"));
}

TEST(FindResult, SearchesFromTheStartByStateAndText) {
  CCompatibilityResults results;
  results.Add({eCompatibilityState_Modified, u"a"});
  results.Add({eCompatibilityState_NotLoadable, u"b"});
  results.Add({eCompatibilityState_Modified, u"c"});
  struct Case {
    eCompatibilityState state;
    long start, found;
  };
  // Pairs of a start and the expected index in the list Modified, NotLoadable, Modified. Starting
  // at 1, the search passes the NotLoadable entry and stops at 2. A start of 3, equal to the size,
  // and a start of 9 beyond it both give -1 instead of reading past the end.
  for (const Case c : {Case{eCompatibilityState_Modified, 0, 0}, Case{eCompatibilityState_Modified, 1, 2},
                       Case{eCompatibilityState_NotLoadable, 0, 1}, Case{eCompatibilityState_Modified, 3, -1},
                       Case{eCompatibilityState_Modified, 9, -1}, Case{eCompatibilityState_ModuleAdjusted, 0, -1}}) {
    // 5 is no expected answer, so a search that left the variable alone would be noticed. Finding
    // nothing is still a successful call: it returns true and sets -1.
    long found = 5;
    EXPECT_TRUE(CSetupcheck::FindResult(results, c.state, c.start, found));
    EXPECT_EQ(found, c.found) << c.state << " from " << c.start;
  }
  long found = 5;
  // With a text given, both parts must match: index 0 has the right state but the text "a", so the
  // search goes on to 2.
  CCompatibilityCheck::FindResult(results, eCompatibilityState_Modified, u"c", 0, found);
  EXPECT_EQ(found, 2);
  // State NotLoadable is at index 1 and text "a" at index 0, but no single entry has both.
  CCompatibilityCheck::FindResult(results, eCompatibilityState_NotLoadable, u"a", 0, found);
  EXPECT_EQ(found, -1);
}

TEST(MemoryLimit, TheAcquisitionMemoryOfEachPhysicalSize) {
  struct Case {
    unsigned long physical, limit;
  };
  // The upper bound of each step belongs to it: 128 MB still gives 64 MB and 129 MB already 160
  // MB, 256 MB still gives 160 MB and 257 MB already 300 MB.
  for (const Case c : {Case{64 * kMB, 64 * kMB}, Case{128 * kMB, 64 * kMB}, Case{129 * kMB, 160 * kMB},
                       Case{256 * kMB, 160 * kMB}, Case{257 * kMB, 300 * kMB}, Case{512 * kMB, 300 * kMB}}) {
    EXPECT_EQ(CCompatibilityCheck::AcquisitionMemoryLimit(c.physical), c.limit) << c.physical / kMB << " MB";
  }
}

TEST(Setupcheck, TheHolderKeepsItsFoldersAndObjects) {
  CSetupcheck holder(u"one\\", u"two\\");
  EXPECT_EQ(holder.pAlarm, nullptr);
  Document table;
  holder.Initialize(nullptr, nullptr, nullptr, &table);
  // The copy takes over both folders and the same table pointer. The table is shared and not
  // duplicated, so it has to outlive both holders.
  CSetupcheck copy(holder);
  EXPECT_EQ(copy.m_strTemplateFolder1, CString(u"one\\"));
  EXPECT_EQ(copy.m_strTemplateFolder2, CString(u"two\\"));
  EXPECT_EQ(copy.pDoc, &table);
}

// Unlike Framework, this fixture initializes the platform objects on the document, because the
// real validators ask them what the board supports.
class PlatformValidators : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    if (HasFatalFailure()) return;
    alarm.Initialize(document);
    outputs.Initialize(16, document, &alarm);
    analog.Initialize(2, document);
  }
  CAlarmUltrasound alarm;
  CAlarmOutputUltrasound outputs;
  CAnalogOutputUltrasound analog;
  Document table;
  CCompatibilityCheck::SValidationObjects objects{&alarm, &outputs, &analog, &table};
  PlatformCheck check{u"\\Flash Disk\\", u"\\User\\"};
};

TEST_F(PlatformValidators, SurplusAlarmsAndOutputsAreRemovedFromTheEnd) {
  const unsigned long supported = alarm.GetSupportedQuantity();
  ASSERT_GT(supported, 0u);
  AddAlarms(supported + 4);
  // Marks each alarm with its position modulo 7 so that the survivors can be told apart. Had the
  // four surplus alarms been removed from the front, each position would hold the mark of the
  // alarm four places on, and a shift of 4 always changes a value modulo 7.
  for (unsigned long i = 0; i < supported + 4; ++i) setup->GetAlarmValue(i)->SetGroupA_ID(static_cast<long>(i % 7));
  ASSERT_TRUE(check.ValidateAlarmQuantity(document, objects));
  ASSERT_EQ(setup->GetAlarmQtyValue(), supported);
  EXPECT_EQ(setup->GetAlarmValue(supported - 1)->GetGroupA_IDValue(), static_cast<long>((supported - 1) % 7)) << "the first ones stay";
  ASSERT_EQ(check.Results().GetSize(), 1);
  EXPECT_EQ(check.Results()[0].state, eCompatibilityState_Modified);
  // 22 is the length of "This file contains an ", so the words are tested together with their
  // place in the sentence.
  EXPECT_EQ(check.Results()[0].message.Find(u"unsupported quantity of alarms."), 22);

  // As many analog outputs as supported are left alone.
  AddAnalogOutputs(analog.GetSupportedQuantity());
  ASSERT_TRUE(check.ValidateAnalogOutputQuantity(document, objects));
  EXPECT_EQ(setup->GetAnalogOutputQtyValue(), analog.GetSupportedQuantity());
  // Still the one result from the alarms: a quantity equal to the limit adds none.
  EXPECT_EQ(check.Results().GetSize(), 1);
}

TEST_F(PlatformValidators, AMissingTemplateBecomesCompleteWithBothNames) {
  ASSERT_TRUE(check.ValidateReportTemplate(document)) << "the base names no template: the first folder is tested";
  // Neither folder exists, so the template is replaced. The document has no template name, which
  // is why the expected text quotes an empty one.
  PlatformCheck missing(u"\\Nowhere\\", u"\\Neither\\");
  ASSERT_TRUE(missing.ValidateReportTemplate(document));
  ASSERT_EQ(missing.Results().GetSize(), 1);
  EXPECT_EQ(missing.Results()[0].message,
            CString(u"The \"\" report template is not available. The report template has been changed to \"Complete.\""));
}

}  // namespace

namespace {

// The board's audio output, as its profile gives it: a frequency it does not have goes back to
// its first one, a frequency of 0 stays; without audio every output's audio is switched off.
TEST_F(PlatformValidators, AudioFrequenciesTheBoardDoesNotHave) {
  AddAlarmOutputs(3);
  // 1234 stands for a frequency that the board lacks; the ASSERT_NE below makes sure that it is
  // not the board's first one, as the repair could not be seen then.
  setup->GetAlarmOutputValue(0)->SetAudioFrequency(1234.0);
  setup->GetAlarmOutputValue(1)->SetAudioFrequency(0.0);
  for (ULONG i = 0; i < 3; ++i) setup->GetAlarmOutputValue(i)->SetAudioOn(1);
  // Both validators run whichever kind of board is present, and the branch below picks the
  // expectation. In either case just one finding may remain, so the validator that does not apply
  // must stay silent.
  ASSERT_TRUE(check.ValidateAudioOutputSupports(document, objects));
  ASSERT_TRUE(check.ValidateAudioOutputFrequency(document, objects));
  if (outputs.IsAudioSupported()) {
    bool found = false;
    // Index 0 is the board's first frequency, the one that an unsupported value falls back to.
    const unsigned long first = outputs.ConvertFreqeuncyIndexInFrequency(0, found);
    ASSERT_TRUE(found);
    ASSERT_NE(first, 1234u);
    EXPECT_EQ(setup->GetAlarmOutputValue(0)->GetAudioFrequencyValue(), static_cast<double>(first));
    EXPECT_EQ(setup->GetAlarmOutputValue(1)->GetAudioFrequencyValue(), 0.0) << "0 is left alone";
    ASSERT_EQ(check.Results().GetSize(), 1);
    EXPECT_EQ(check.Results()[0].message.Find(u"unsupported audio output frequency."), 22);
  } else {
    for (ULONG i = 0; i < 3; ++i) EXPECT_EQ(setup->GetAlarmOutputValue(i)->GetAudioOnValue(), 0) << i;
    ASSERT_EQ(check.Results().GetSize(), 1) << "one result for the three outputs";
    EXPECT_EQ(check.Results()[0].message.Find(u"unsupported audio output."), 22);
  }
}

}  // namespace
