// The ultrasound check end to end: documents of the setup model, the instrument's platform
// objects on a powered main board, and the limits that each module's own driver answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"
#include "Platform/Kernel/Files.h"
#include "System/Interface/Setuplinks/tests/SimulatedModule.h"

namespace {

using namespace instrument_test;
using setuplinks_test::ModuleKind;
using setuplinks_test::SimulatedModule;

// Serves as the material table: the holder receives its address, and Reference() asks it for the
// longitudinal velocity that a document has to carry to pass.
class UTDocument : public CVQDUTDocClass {};

// The texts by their ids, as the instrument's users have always read them (first words).
const std::pair<const char*, const char16_t*> kTexts[] = {
    {"fully compatible", u"Setup is fully compatible."},
    {"template", u"The \"Gone\" report template is not available. The report template has been changed to \"Complete.\""},
    {"alarms", u"This file contains an unsupported quantity of alarms."},
    {"velocity", u"The default velocity of the material used in this file has changed"},
    {"unknown module", u"This file contains an unknown module name."},
    {"PA module", u"This file was generated with a different acquisition module (TSVR-M-PA16128) and cannot be loaded."},
    {"other module", u"This file was produced with a different module."},
    {"elements", u"This file contains an unsupported quantity of elements"},
    {"pulse width", u"This file contains an unsupported pulse width value."},
    {"voltage", u"This file contains an unsupported voltage value."},
    {"TCG", u"This file contains an unsupported TCG point position."},
    {"skew", u"This file uses an unsupported skew value for the linear at 0\u00B0 configuration."},
    {"gate range", u"At least 1 gate has an unsupported range."},
    {"data", u"This file contains an unsupported quantity of data"},
    {"UT module", u"This file was generated with a different acquisition module (TSVR-M-UT-8C) and cannot be loaded."},
    {"validation", u"An error occurred during validation of this setup/data file.\r\nCannot validate this file.\r\nCannot load this file."},
};

// An unknown key is recorded as a failure, not just answered with an empty string. An empty
// expectation matches the start of whatever was found, so without that failure a mistyped key in a
// row would pass unnoticed.
std::u16string TextOf(const std::string& key) {
  for (const auto& [name, text] : kTexts)
    if (key == name) return text;
  ADD_FAILURE() << "no text " << key;
  return {};
}

// Module limits as each driver answers them, read once on a board of their own.
struct SModules {
  SModuleCapabilities ut, pa;
};
// The function-local static reads the limits on the first call and keeps them for the whole run.
// Each SimulatedModule lives in its own block, so the first board is gone before the second is
// built. The lambda returns a value, which rules out the ASSERT macros there; a failed read is
// recorded and the limits are handed out as they are.
const SModules& Modules() {
  static const SModules modules = [] {
    SModules read;
    {
      SimulatedModule module(ModuleKind::Uts1);
      EXPECT_TRUE(ReadModuleCapabilities(module.handle(), read.ut));
    }
    {
      SimulatedModule module(ModuleKind::Pha1);
      EXPECT_TRUE(ReadModuleCapabilities(module.handle(), read.pa));
    }
    return read;
  }();
  return modules;
}

// Builds a document that passes the check on an 8-channel UT module, so that a test changes just
// the one property it is about. The platform objects are set up around that document, and the
// holder gets their addresses.
class Sonosetupcheck : public InstrumentTest {
 protected:
  // Runs before the first test object exists, so the simulated modules have come and gone before
  // InstrumentTest::SetUp prepares the instrument.
  static void SetUpTestSuite() { Modules(); }
  void SetUp() override {
    InstrumentTest::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone and control comes back here.
    // Without this return the objects below would be initialized on a document that may not exist.
    if (HasFatalFailure()) return;
    // The alarms come first because the outputs are initialized with their address, and the holder
    // comes last because it takes the addresses of all three and of the table.
    alarm.Initialize(document);
    outputs.Initialize(16, document, &alarm);
    analog.Initialize(2, document);
    holder.Initialize(&alarm, &outputs, &analog, &table);
    // CreateDirectoryW makes just the last part of a path, so the parents come first. An existing
    // folder is accepted because SetUp runs again for each row of the table test. The "Complete"
    // folder is the template that replaces a missing one.
    for (const char16_t* folder : {u"\\Flash Disk", u"\\Flash Disk\\Templates", u"\\Flash Disk\\Templates\\Complete"})
      ASSERT_TRUE(CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // A setup of this instrument: its module named, its velocity the table's.
    SetModel(u"TSVR-M-UT-8C");
    // With the table's own velocity in group 0, the velocity finding stays away unless a test sets
    // another value.
    Group(0)->SetMaterialVelocity(Reference());
  }
  IGroupUTPtr Group(ULONG g) { return setup->GetGroupUTValue(g); }
  // The velocity belongs to the material named in specimen 0 of the current document, so it is
  // read anew on each call and not kept as a constant.
  double Reference() {
    const BYTE material = static_cast<BYTE>(
        setup->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
    return table.GetUTMaterialLongitudinalVelocity(material);
  }
  // A failed ASSERT in this helper and in MakePhasedArray returns from the helper alone. The
  // caller goes on, and the test is still marked as failed.
  void SetModel(const char16_t* model) {
    ASSERT_EQ(document->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(model)), S_OK);
  }
  // Changes context 0 of group 0 and leaves the model name alone. A row that wants a consistent
  // phased-array setup calls SetModel as well.
  void MakePhasedArray(BYTE elements) {
    IVqdUT_ContextPtr context = Group(0)->GetContextValue(0);
    ASSERT_EQ(context->SetType(VqdUTContext_TYPE_PA), S_OK);
    ASSERT_EQ(context->GetBeamGroupValue()->SetElementQuantity(elements), S_OK);
  }
  // Runs the check; the states and the texts it gave.
  std::vector<std::pair<int, std::u16string>> Check(const char16_t* module, const SModuleCapabilities* limits,
                                                    const char16_t* extension = u".tus", bool* ran = nullptr) {
    // With null limits the holder keeps the capabilities of the previous call.
    if (limits) holder.SetModuleCapabilities(*limits);
    CCompatibilityResults results;
    // The check repairs the document it is given, so a second call on the same document sees the
    // repaired values and can give other results.
    const bool ok = holder.IsSetupCompatible(document, module, extension, results);
    if (ran) *ran = ok;
    std::vector<std::pair<int, std::u16string>> found;
    for (INT_PTR i = 0; i < results.GetSize(); ++i)
      found.push_back({results[i].state, std::u16string(results[i].message.GetString())});
    return found;
  }

  CAlarmUltrasound alarm;
  CAlarmOutputUltrasound outputs;
  CAnalogOutputUltrasound analog;
  UTDocument table;
  // The holder keeps the addresses of the objects above. Being declared last it is destroyed
  // first, so its pointers stay valid for its whole life. Of its two folders, the first is the one
  // that SetUp fills.
  CSonosetupcheck holder{u"\\Flash Disk\\Templates\\", u"\\User\\Templates\\"};
};

// Each found text begins with the expected one, in the expected order.
void ExpectResults(const std::vector<std::pair<int, std::u16string>>& found,
                   const std::vector<std::pair<int, std::string>>& expected, const char* what) {
  // The sizes must agree before the loop, which indexes both lists with the same counter; a
  // mismatch ends this function but not the calling test.
  ASSERT_EQ(found.size(), expected.size()) << what;
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].first, expected[i].first) << what << " #" << i;
    const std::u16string text = TextOf(expected[i].second);
    // Some entries of kTexts hold just the first words, so the found text is cut to the expected
    // length. A found text that is shorter stays whole and then differs.
    EXPECT_EQ(found[i].second.substr(0, text.size()), text) << what << " #" << i << " " << expected[i].second;
  }
}

TEST_F(Sonosetupcheck, DocumentsAgainstPlatformAndModule) {
  const SModuleCapabilities& ut = Modules().ut;
  const SModuleCapabilities& pa = Modules().pa;
  struct Row {
    const char* what;
    // Runs after the row's own SetUp. The lambdas capture this and not the document, so they reach
    // the objects that SetUp has just created.
    std::function<void()> prepare;
    const char16_t* module;
    const SModuleCapabilities* limits;
    std::vector<std::pair<int, std::string>> expected;
  };
  const Row rows[] = {
      {"a setup of this module", [] {}, u"TSVR-M-UT-8C", &ut, {{0, "fully compatible"}}},
      {"a missing template, repaired",
       [this] {
         document->GetUTPackagePointerValue()->SetReportTemplateName(_bstr_t(u"Gone"));
       },
       u"TSVR-M-UT-8C", &ut, {{6, "template"}}},
      {"no model name, of a version that names it", [this] { SetModel(u""); }, u"TSVR-M-UT-8C", &ut,
       {{8, "unknown module"}}},
      {"two groups whose velocities differ: one result",
       [this] {
         setup->AddGroupUTValue();
         // Both velocities differ from the table's, so each group yields the same state and text,
         // and the two merge into one result.
         Group(0)->SetMaterialVelocity(1234.0);
         Group(1)->SetMaterialVelocity(4321.0);
       },
       u"TSVR-M-UT-8C", &ut, {{6, "velocity"}}},
      {"a 4-channel module's file on an 8-channel module", [this] { SetModel(u"TSVR-M-UT-4C"); },
       u"TSVR-M-UT-8C", &ut, {{0, "fully compatible"}}},
      {"an 8-channel module's file on a 4-channel module", [] {}, u"TSVR-M-UT-4C", &ut,
       {{8, "other module"}}},
      {"a phased-array setup on the UT module: refused",
       [this] {
         SetModel(u"TSVR-M-PA16128");
         // 16 elements exceed the single element of the UT limits, so the element finding follows
         // the module finding. On the phased-array module in the next row, 16 equals the limit and
         // passes; 32 in the row after it does not.
         MakePhasedArray(16);
       },
       u"TSVR-M-UT-8C", &ut, {{7, "PA module"}, {7, "elements"}}},
      {"the same setup on its own module", [this] {
         SetModel(u"TSVR-M-PA16128");
         MakePhasedArray(16);
       },
       u"TSVR-M-PA16128", &pa, {{0, "fully compatible"}}},
      {"a focal law wider than the module", [this] {
         SetModel(u"TSVR-M-PA16128");
         MakePhasedArray(32);
       },
       u"TSVR-M-PA16128", &pa, {{7, "elements"}}},
      {"a pulse width beyond the UT module, repaired",
       [this] { Group(0)->SetPulseWidth(2000e-9); }, u"TSVR-M-UT-8C", &ut, {{8, "pulse width"}}},
      {"a linear 0 degree setup with skew 45, repaired",
       [this] {
         Group(0)->SetLawConfiguration(eLawConfiguration_Linear0Degree);
         Group(0)->SetInterfaceSkewAngle(45.0);
       },
       u"TSVR-M-UT-8C", &ut, {{6, "skew"}}},
      {"an 8-channel module's file on a phased-array module: refused, its name in the text", [] {},
       u"TSVR-M-PA16128", &pa, {{7, "UT module"}}},
      {"a group with one probe: the check stops at the validation error",
       [this] {
         Group(0)->RemoveProbe(1);
         // 2000 ns is beyond the 1000 ns of the limits in this row and would give a pulse width
         // result. That the expected list holds the validation error alone shows that the check
         // ended before it.
         Group(0)->SetPulseWidth(2000e-9);
       },
       u"TSVR-M-PA16128", &ut, {{1, "validation"}}},
      {"a TCG point before the module's earliest time, moved",
       [this] {
         IVqdUT_TCGPtr tcg = Group(0)->GetContextValue(0)->GetTCGGroupValue();
         while (tcg->GetTCGPointQtyValue() < 1) tcg->AddTCGPointValue();
         tcg->SetCurveMode(static_cast<ESizingCurve>(2));
         tcg->SetActivePointQty(1);
         // Time 0 lies before the earliest 100 ns of the UT module. The loop above adds a point
         // only if the group has none, so point 0 exists here.
         tcg->GetTCGPointValue(0)->SetTime(0.0);
       },
       u"TSVR-M-UT-8C", &ut, {{8, "TCG"}}},
      {"a gate range beyond the module: reported, not changed",
       [this] { Group(0)->GetContextValue(0)->GetGateValue(0)->SetRange(1.0); }, u"TSVR-M-UT-8C", &ut,
       {{8, "gate range"}}},
      {"two groups at 100 and 50 V: the second takes the first's",
       [this] {
         setup->AddGroupUTValue();
         // SetUp gave the table's velocity to group 0 alone. The added group gets it here to keep
         // a velocity finding out of this row.
         Group(1)->SetMaterialVelocity(Reference());
         // 100 V and 50 V are both in the UT module's list, so the finding comes from the
         // difference between the groups and not from an unsupported value.
         Group(0)->SetVoltage(100);
         Group(1)->SetVoltage(50);
       },
       u"TSVR-M-UT-8C", &ut, {{8, "voltage"}}},
      {"findings of both families are collected",
       [this] {
         document->GetUTPackagePointerValue()->SetReportTemplateName(_bstr_t(u"Gone"));
         Group(0)->SetPulseWidth(2000e-9);
       },
       u"TSVR-M-UT-8C", &ut, {{6, "template"}, {8, "pulse width"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row needs a fresh document because the check changes the one it gets. The test
    // framework has already called SetUp once and calls TearDown at the end, so this order keeps
    // the calls paired.
    TearDown();
    SetUp();
    // The property calls of the COM wrappers report failure by throwing _com_error. Catching it
    // here fails this row and lets the following rows run.
    try {
      row.prepare();
    } catch (const _com_error& error) {
      ADD_FAILURE() << "prepare " << std::hex << error.Error();
      continue;
    }
    bool ran = false;
    ExpectResults(Check(row.module, row.limits, u".tus", &ran), row.expected, row.what);
    // The check answers false just for the row that expects state 1, a validation error. Refusals
    // and repairs, states 6 to 8, still count as a completed check. Check() has filled ran in the
    // statement before.
    EXPECT_EQ(ran, row.expected[0].first != 1) << row.what;
  }
}

TEST_F(Sonosetupcheck, RepairsLandInTheDocument) {
  Group(0)->SetPulseWidth(2000e-9);
  Group(0)->SetVoltage(120);
  document->GetUTPackagePointerValue()->SetReportTemplateName(_bstr_t(u"Gone"));
  ExpectResults(Check(u"TSVR-M-UT-8C", &Modules().ut), {{6, "template"}, {8, "pulse width"}}, "repairs");
  EXPECT_EQ(std::u16string(document->GetUTPackagePointerValue()->GetReportTemplateNameValue()), u"Complete");
  // The limits are in nanoseconds and the document in seconds: 2000 ns is cut to 1000 ns, which is
  // 1e-6 s, compared to within a picosecond.
  EXPECT_NEAR(Group(0)->GetPulseWidthValue(), Modules().ut.maximumPulseWidthNs * 1e-9, 1e-12);
  EXPECT_EQ(Group(0)->GetVoltageValue(), 100.0) << "the highest of 50, 100, 200, 300 V below 120 V, silently";

  // A TCG point at 0 with no delays goes to the earliest time of the module; a gate keeps its range.
  IVqdUT_TCGPtr tcg = Group(0)->GetContextValue(0)->GetTCGGroupValue();
  while (tcg->GetTCGPointQtyValue() < 1) tcg->AddTCGPointValue();
  tcg->SetCurveMode(static_cast<ESizingCurve>(2));
  tcg->SetActivePointQty(1);
  tcg->GetTCGPointValue(0)->SetTime(0.0);
  Group(0)->GetContextValue(0)->GetGateValue(0)->SetRange(1.0);
  // The template and pulse width findings of the first pass do not come back, which shows that the
  // repaired values themselves pass the check.
  ExpectResults(Check(u"TSVR-M-UT-8C", &Modules().ut), {{8, "TCG"}, {8, "gate range"}}, "second pass");
  EXPECT_NEAR(tcg->GetTCGPointValue(0)->GetTimeValue(), Modules().ut.minimumTcgTimeNs * 1e-9, 1e-15);
  EXPECT_EQ(Modules().ut.minimumTcgTimeNs, 100u) << "the conventional driver's earliest table time";
  // The range is reported but left at the value set above, unlike the TCG time, which was moved.
  EXPECT_EQ(Group(0)->GetContextValue(0)->GetGateValue(0)->GetRangeValue(), 1.0);
}

TEST_F(Sonosetupcheck, TheLimitsEachDriverAnswers) {
  const SModuleCapabilities& ut = Modules().ut;
  const SModuleCapabilities& pa = Modules().pa;
  EXPECT_EQ(ut.maximumElements, 1u) << "a conventional module fires one element";
  EXPECT_EQ(pa.maximumElements, 16u);
  EXPECT_EQ(pa.maximumEmittersAndReceivers, 16u);
  EXPECT_EQ(ut.voltages, (std::vector<DWORD>{50, 100, 200, 300}));
  EXPECT_EQ(pa.voltages, (std::vector<DWORD>{80})) << "a board before revision C has its high voltage only";
  EXPECT_EQ(ut.minimumPulseWidthNs, 30u);
  EXPECT_EQ(ut.maximumPulseWidthNs, 1000u);
  EXPECT_EQ(pa.maximumPulseWidthNs, 500u);
  EXPECT_TRUE(ut.smoothing);
  // The rows that add a second group rely on this: with a limit of one group they could bring a
  // further finding.
  EXPECT_GT(ut.maximumGroups, 1u);
}

TEST_F(Sonosetupcheck, EddyCurrentAndMissingObjectsCannotBeChecked) {
  // This holder never had Initialize called, so it has no platform objects to pass on. The check
  // answers false and still leaves one result that says why.
  CSonosetupcheck empty{u"", u""};
  CCompatibilityResults results;
  EXPECT_FALSE(empty.IsSetupCompatible(document, u"TSVR-M-UT-8C", u".tus", results));
  ASSERT_EQ(results.GetSize(), 1);
  EXPECT_EQ(results[0].state, eCompatibilityState_ValidationError);
  EXPECT_EQ(results[0].message,
            CString(u"An error occurred during validation of this setup/date file. Cannot validate this file."));
}

}  // namespace
