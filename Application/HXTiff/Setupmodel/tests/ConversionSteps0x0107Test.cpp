// The steps that bring a document from 0x01040012 to 0x01080004: their value tables, and files of
// each version before a step, written here as that version stored them, opened as current
// documents with their settings in the new vocabulary.
#include <functional>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/ConversionSteps0x0107.h"
#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace document_test {
namespace {

using namespace hxtiff::conversion;

// ---- The tables --------------------------------------------------------------------------------

TEST(ConversionTables0x0107, SpeakerFrequencies) {
  // `hertz` counts only where `sounds` is true; the 0 in the silent rows is filler and is never
  // compared.
  struct Row {
    int frequency;
    bool sounds;
    double hertz;
  };
  // Codes 1 to 4 have a tone. Code 0 has none, and the codes outside that range, negative or
  // large, must be refused in the same way, since a file can hold any number.
  const Row rows[] = {{0, false, 0}, {1, true, 300.0}, {2, true, 600.0}, {3, true, 1000.0},
                      {4, true, 5000.0}, {5, false, 0}, {-1, false, 0}, {77, false, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frequency);
    // No row expects -2.0, so a write on the refusing path shows up. Code 2 must turn it into
    // 600.0, and code 5 must leave it at -2.0.
    double hertz = -2.0;
    EXPECT_EQ(AudioFrequencyOf(static_cast<eAlarmOutputSpeakerFrequency>(row.frequency), &hertz), row.sounds);
    EXPECT_EQ(hertz, row.sounds ? row.hertz : -2.0) << "a silent output keeps its tone";
  }
}

TEST(ConversionTables0x0107, SynchronisationsGiveInspectionTypes) {
  // Only 2 is a raster scan, and 4, 5 and 6 are helicoidal. The rest, -1 included, fall back to
  // one line: this conversion returns its type directly and has no way to report an unknown value.
  const std::pair<int, EInspectionType> rows[] = {
      {0, eInspectionType_OneLineScan},    {1, eInspectionType_OneLineScan},    {2, eInspectionType_RasterScan},
      {3, eInspectionType_OneLineScan},    {4, eInspectionType_HelicoidalScan}, {5, eInspectionType_HelicoidalScan},
      {6, eInspectionType_HelicoidalScan}, {7, eInspectionType_OneLineScan},    {-1, eInspectionType_OneLineScan},
  };
  for (const auto& [synchro, type] : rows)
    EXPECT_EQ(InspectionTypeOf(static_cast<Mechanical_enumSynchro_UseOnlyToConvert>(synchro)), type) << synchro;
}

TEST(ConversionTables0x0107, ScanTypesGiveLawConfigurations) {
  // Old types 0 and 2 both end as sectorial, so the old type cannot be recovered from the
  // converted configuration.
  const std::pair<int, eLawConfiguration> known[] = {
      {0, eLawConfiguration_Sectorial}, {1, eLawConfiguration_Linear},        {2, eLawConfiguration_Sectorial},
      {3, eLawConfiguration_Custom},    {4, eLawConfiguration_Linear0Degree},
  };
  for (const auto& [scanType, configuration] : known) {
    // The start value is one that no known row expects, so a call that returns true without
    // writing its result fails the comparison.
    eLawConfiguration converted = eLawConfiguration_Quantity;
    EXPECT_TRUE(LawConfigurationOf(static_cast<E_UT_SCAN_TYPE_UseOnlyToConvert>(scanType), &converted)) << scanType;
    EXPECT_EQ(converted, configuration) << scanType;
  }
  for (int unknown : {5, -1, 1000}) {
    // An unknown type must return false and leave the caller's value as it was. A caller can then
    // keep a value of its own choice, as the file test with scan type 9 expects when the group
    // takes the configuration of the one before it.
    eLawConfiguration converted = eLawConfiguration_Custom;
    EXPECT_FALSE(LawConfigurationOf(static_cast<E_UT_SCAN_TYPE_UseOnlyToConvert>(unknown), &converted)) << unknown;
    EXPECT_EQ(converted, eLawConfiguration_Custom);
  }
}

TEST(ConversionTables0x0107, SaveModesBecomeInspectionData) {
  // `saveMode` is an int so that numbers with no enumerator, such as 42, can be compared as they
  // are.
  struct Row {
    int old;
    int saveMode;
    EUltrasoundInspectionData data;
  };
  // Old modes 0, 1 and 7 all become mode 8, and what set them apart moves to the inspection data:
  // 0 gives all A and C scans, 1 all C scans, 7 the last A and C scans. Other numbers, even the
  // unknown 42, keep their mode and get all A and C scans.
  const Row rows[] = {
      {0, 8, eUltrasoundInspectionData_All_A_C_Scan}, {1, 8, eUltrasoundInspectionData_All_C_Scan},
      {7, 8, eUltrasoundInspectionData_Last_A_C_Scan}, {2, 2, eUltrasoundInspectionData_All_A_C_Scan},
      {5, 5, eUltrasoundInspectionData_All_A_C_Scan},  {8, 8, eUltrasoundInspectionData_All_A_C_Scan},
      {42, 42, eUltrasoundInspectionData_All_A_C_Scan},
  };
  for (const Row& row : rows) {
    const SaveModeAndData converted = SaveModeAndDataOf(static_cast<EUltrasoundSaveMode>(row.old));
    EXPECT_EQ(converted.saveMode, row.saveMode) << row.old;
    EXPECT_EQ(converted.inspectionData, row.data) << row.old;
  }
}

TEST(ConversionTables0x0107, TheFirstTemplateThatIsNotTheDefaultIsTaken) {
  // The templates stand in the order in which they are tried: A-scan, C-scan, S-scan.
  struct Row {
    const char16_t *aScan, *cScan, *sScan, *expected;
  };
  // The default is "Data" with four marks, compared without regard to case. "Shell#" wins over
  // "Weld###" and "Pipe##" because it is tried first, while "Data###" counts as a different
  // template because it has one mark fewer. A null template is treated as an empty one, so it wins
  // too and gives an empty string.
  const Row rows[] = {
      {u"Data####", u"Data####", u"Data####", u"Data####"},
      {u"Data####", u"Weld###", u"Data####", u"Weld###"},
      {u"DATA####", u"data####", u"Pipe##", u"Pipe##"},  // the default in any case
      {u"Shell#", u"Weld###", u"Pipe##", u"Shell#"},
      {u"Data####", u"Data####", u"Data###", u"Data###"},
      {u"", u"Data####", u"Data####", u""},  // an empty template differs too
      {nullptr, u"Data####", u"Data####", u""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(InspectionDataTemplateOf(row.aScan, row.cScan, row.sScan), row.expected)
        << platform::ToUtf8(row.expected);
}

TEST(ConversionTables0x0107, CScanSourcesGiveDataSources) {
  const std::pair<int, eCScanDataSource> known[] = {
      {0, eCScanDataSource_AAmplitude},
      {1, eCScanDataSource_BAmplitude},
      {2, eCScanDataSource_IPosition},
      {3, eCScanDataSource_Thickness},
  };
  for (const auto& [source, dataSource] : known) {
    // The start value lies outside the expected results, so an unwritten output cannot pass for a
    // converted one.
    eCScanDataSource converted = eCScanDataSource_Quantity;
    EXPECT_TRUE(DataSourceOf(static_cast<E_CSCAN_SOURCE_UseOnlyToConvert>(source), &converted));
    EXPECT_EQ(converted, dataSource) << source;
  }
  // One variable goes through both refused calls, 4 just past the known sources and -1 below them,
  // so a write by either is seen in the check after them.
  eCScanDataSource untouched = eCScanDataSource_BAmplitude;
  EXPECT_FALSE(DataSourceOf(static_cast<E_CSCAN_SOURCE_UseOnlyToConvert>(4), &untouched));
  EXPECT_FALSE(DataSourceOf(static_cast<E_CSCAN_SOURCE_UseOnlyToConvert>(-1), &untouched));
  EXPECT_EQ(untouched, eCScanDataSource_BAmplitude);
}

TEST(ConversionTables0x0107, ThicknessModesGiveTwoGates) {
  const EGate A = eGate_A, B = eGate_B, I = eGate_I;
  // The position in this table is the old mode, and each pair holds the first and the second
  // thickness gate. Mode 12, for example, is the second entry of the third row and gives B and A.
  // The order of the entries must therefore not change.
  const std::pair<EGate, EGate> gates[] = {
      {A, A}, {A, I}, {A, I}, {A, A}, {A, I}, {A, I},  // 0 to 5
      {B, B}, {B, A}, {B, A}, {B, I}, {B, I},          // 6 to 10
      {B, B}, {B, A}, {B, A}, {B, I}, {B, I},          // 11 to 15
      {I, I}, {I, I},                                  // 16, 17
  };
  // The bound equals the number of pairs above, 6 + 5 + 5 + 2 = 18. It must grow or shrink with
  // the table, or the loop reads past its end or skips modes.
  for (int mode = 0; mode < 18; ++mode) {
    EGate gate1 = eGate_Qty, gate2 = eGate_Qty;
    EXPECT_TRUE(ThicknessGatesOf(static_cast<EThicknessMode_UseOnlyToConvert>(mode), &gate1, &gate2));
    EXPECT_EQ(gate1, gates[mode].first) << mode;
    EXPECT_EQ(gate2, gates[mode].second) << mode;
  }
  // 18 is the first number past the table. On a refusal neither gate may be written, not even the
  // first one alone, as a caller may go on using the pair it already has.
  for (int unknown : {18, -1, 255}) {
    EGate gate1 = eGate_Qty, gate2 = eGate_Qty;
    EXPECT_FALSE(ThicknessGatesOf(static_cast<EThicknessMode_UseOnlyToConvert>(unknown), &gate1, &gate2));
    EXPECT_EQ(gate1, eGate_Qty);
    EXPECT_EQ(gate2, eGate_Qty);
  }
}

TEST(ConversionTables0x0107, GateReferencesGiveSynchronisations) {
  // Reference 0 is a known value that means no synchronising gate: the call succeeds and writes
  // `eGate_Invalid`. That differs from an unknown reference, which returns false and writes
  // nothing.
  const std::pair<int, EGate> known[] = {{0, eGate_Invalid}, {1, eGate_I}, {2, eGate_A}};
  for (const auto& [reference, synchronisation] : known) {
    EGate converted = eGate_Qty;
    EXPECT_TRUE(SynchronisationOf(static_cast<VqdUT_enumReference_UseOnlyToConvert>(reference), &converted));
    EXPECT_EQ(converted, synchronisation) << reference;
  }
  for (int unknown : {3, 4, -1}) {
    // Gate B is not the result of a known reference, so finding it afterwards proves that the
    // output was left alone.
    EGate converted = eGate_B;
    EXPECT_FALSE(SynchronisationOf(static_cast<VqdUT_enumReference_UseOnlyToConvert>(unknown), &converted));
    EXPECT_EQ(converted, eGate_B);
  }
}

// ---- Old files ---------------------------------------------------------------------------------

using Writer = std::function<void(IHXTIFF50*)>;

// Adapts a `Writer` to the plain function pointer and context that a save request takes. `context`
// must point to a `Writer` that lives until the save returns.
HRESULT WriteOldMembers(IHXTIFF50* saved, void* context) {
  try {
    (*static_cast<const Writer*>(context))(saved);
  } catch (const _com_error& failure) {
    // The COM error becomes the callback's result, so it does not travel as an exception through
    // the code that saves. Only `_com_error` is caught here.
    return failure.Error();
  }
  return S_OK;
}

// Marks the file written as one that holds acquired data, so that it keeps its indications.
void MarkAcquired(IHXTIFF50* saved) { saved->GetDataGroupValue()->SetAScanPrimaryData(1); }

// Shared path of the file tests: `Source` makes a document, the test sets its current members,
// `Write` saves it and adds the old members, and `Converted` opens the result. `Write` and
// `Converted` both use `kFirst`, so a test that loops must convert each file before it writes the
// next.
class FileBefore0x0108 : public Document {
 protected:
  // A new ultrasound document in memory, with `groups` channel groups.
  IHXTIFF50Ptr Source(ULONG groups = 1) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    // Groups are added only up to the number asked for. A new document that already has that many
    // or more is left as it is.
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < groups) setup->AddGroupUTValue();
    return document;
  }
  // Saves `document` as a file of `version`; `old` then writes into the file what that version
  // stored in its own vocabulary.
  void Write(IHXTIFF50* document, ULONG version, const Writer& old, E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_UT) {
    // The request names the version to store, and the old members go in through the callback
    // during the save. Values set on `document` beforehand are the starting state that a
    // conversion step then changes or keeps.
    hxtiff::SaveRequest request;
    request.fileName = kFirst;
    request.version = version;
    request.fileType = type;
    request.writeData = WriteOldMembers;
    // The context is a pointer to non-const, so the const is cast away here; `WriteOldMembers`
    // puts it back before it calls the writer. A lambda given to `Write` becomes a temporary that
    // lives until `Write` returns, which covers the save.
    request.context = const_cast<Writer*>(&old);
    // A fatal assertion needs a function that returns void, and it leaves only `Write`, not the
    // test that called it.
    ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK) << platform::ToUtf8(Described());
  }
  // The file opened and copied into memory, as the programs open one.
  IHXTIFF50Ptr Converted(E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_UT) {
    IHXTIFF50Ptr opened = Reopen(kFirst, type);
    if (!opened) return nullptr;
    IHXTIFF50Ptr copy = Copy(opened, type);
    // The version is read from the copy, not from the opened file, so this check covers the
    // document that the tests go on to examine.
    ULONG version = 0;
    EXPECT_EQ(copy->GetFileVersion(&version), S_OK);
    EXPECT_EQ(version, 0x01080004u) << "a converted document is a current one";
    return copy;
  }
  // The same for a file written with MarkAcquired: a data file, which keeps its indications.
  IHXTIFF50Ptr ConvertedDataFile() {
    IHXTIFF50Ptr copy = Converted();
    // Starts at 0, so the flag has to be set by the call for the check to pass.
    LONG dataFile = 0;
    EXPECT_EQ(copy->IsADataFile(&dataFile), S_OK);
    EXPECT_EQ(dataFile, 1);
    return copy;
  }
};

TEST_F(FileBefore0x0108, AlarmOutputsGetAudioAndBuzzerSwitchesAndAToneInHertz) {
  struct Output {
    int frequency;
    LONG audioOn, buzzerOn;
    double hertz;
  };
  // Each output starts with both switches on and a tone of 777 Hz.
  const Output outputs[] = {{3, 1, 1, 1000.0}, {0, 0, 0, 777.0}, {1, 1, 1, 300.0},
                            {4, 1, 1, 5000.0}, {9, 0, 0, 777.0}, {2, 1, 1, 600.0}};
  // The outputs are prepared in the current vocabulary first; the old speaker codes are added only
  // while the file is written.
  IHXTIFF50Ptr document = Source();
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetAlarmOutputQtyValue() < std::size(outputs)) setup->AddAlarmOutputValue();
  // The count is read back because a document may hold more outputs than there are rows. The rows
  // then repeat through the remainder: with six rows, output 7 uses row 7 % 6 = 1.
  const ULONG count = setup->GetAlarmOutputQtyValue();
  for (ULONG i = 0; i < count; ++i) {
    IAlarmOutputPtr output = setup->GetAlarmOutputValue(i);
    // Starting with the switches on makes a silent code visible as a change to 0. The tone of 777
    // Hz is not in the table, so it shows whether the tone was replaced: code 3 gives 1000 Hz,
    // while codes 0 and 9 switch both off and keep 777.
    ASSERT_EQ(output->SetAudioOn(1), S_OK);
    ASSERT_EQ(output->SetBuzzerOn(1), S_OK);
    ASSERT_EQ(output->SetAudioFrequency(777.0), S_OK);
  }
  Write(document, 0x01040012, [&](IHXTIFF50* saved) {
    ISetupPtr file = saved->GetSetupGroupValue();
    // The codes go to the outputs of the file being saved, with the same remainder as in the
    // checks below, so each output meets its own row again.
    for (ULONG i = 0; i < count; ++i)
      file->GetAlarmOutputValue(i)->SetSpeakerFrequency(
          static_cast<eAlarmOutputSpeakerFrequency>(outputs[i % std::size(outputs)].frequency));
  });

  ISetupPtr converted = Converted()->GetSetupGroupValue();
  ASSERT_EQ(converted->GetAlarmOutputQtyValue(), count);
  for (ULONG i = 0; i < count; ++i) {
    const Output& expected = outputs[i % std::size(outputs)];
    SCOPED_TRACE(expected.frequency);
    IAlarmOutputPtr output = converted->GetAlarmOutputValue(i);
    EXPECT_EQ(output->GetAudioOnValue(), expected.audioOn);
    EXPECT_EQ(output->GetBuzzerOnValue(), expected.buzzerOn);
    EXPECT_EQ(output->GetAudioFrequencyValue(), expected.hertz);
  }
}

TEST_F(FileBefore0x0108, AlarmOutputsOfAFileOfThatVersionAreLeftAlone) {
  IHXTIFF50Ptr document = Source();
  document->GetSetupGroupValue()->AddAlarmOutputValue()->SetAudioOn(1);
  // This file already has the version in which outputs carry their own switches. Were the alarm
  // step run on it, the code for no tone would switch the audio off, and the 1 expected below
  // would become 0.
  Write(document, 0x01070000, [](IHXTIFF50* saved) {
    saved->GetSetupGroupValue()->GetAlarmOutputValue(0)->SetSpeakerFrequency(eAlarmOutputSpeakerFrequencyNone);
  });
  EXPECT_EQ(Converted()->GetSetupGroupValue()->GetAlarmOutputValue(0)->GetAudioOnValue(), 1);
}

// One file with an old synchronisation and two axis positionings, followed by the inspection type
// and the positionings expected after conversion. Axis 0 is the scan axis and axis 1 the index
// axis.
struct PatchCase {
  int synchro;
  EAxisPositioning scan, index;  // as written
  EInspectionType type;
  EAxisPositioning convertedScan, convertedIndex;
};

class OldPatch : public FileBefore0x0108, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(OldPatch, TheSynchronisationGivesTheInspectionTypeAndATurnTopItsAxes) {
  const PatchCase& c = GetParam();
  IHXTIFF50Ptr document = Source();
  IPatchPtr patch = document->GetPatchPointerValue();
  patch->GetAxisValue(0)->SetPositioning(c.scan);
  patch->GetAxisValue(1)->SetPositioning(c.index);
  // No case expects the invalid type, so the type found after conversion must come from the old
  // synchronisation.
  patch->SetInspectionType(eInspectionType_Invalid);
  // Only the synchronisation is written in the old vocabulary. The axis positionings are ordinary
  // members and are saved with the document.
  Write(document, 0x01070000, [&](IHXTIFF50* saved) {
    saved->GetMechanicalPointerValue()->SetSynchro_UseOnlyToConvert(
        static_cast<Mechanical_enumSynchro_UseOnlyToConvert>(c.synchro));
  });
  IPatchPtr converted = Converted()->GetPatchPointerValue();
  EXPECT_EQ(converted->GetInspectionTypeValue(), c.type);
  EXPECT_EQ(converted->GetAxisValue(0)->GetPositioningValue(), c.convertedScan);
  EXPECT_EQ(converted->GetAxisValue(1)->GetPositioningValue(), c.convertedIndex);
}

constexpr EAxisPositioning kTime = eAxisPositioning_Time, kEncoder1 = eAxisPositioning_Encoder1,
                           kEncoder2 = eAxisPositioning_Encoder2, kOff = eAxisPositioning_Off,
                           kTop1 = eAxisPositioning_TopTurn1, kTop2 = eAxisPositioning_TopTurn2,
                           kDigitalTop = eAxisPositioning_DigitalInputTopTurn;

// Synchronisations 4 and 5 also correct the axes. An index axis on an encoder or on the digital
// top turn goes to top turn 1, while top turns 1 and 2 stay. A scan axis that is off or on a top
// turn goes to time, while an encoder or time stays. So 4 with top turn 1 and the digital top turn
// gives time and top turn 1. Synchronisation 6 is helicoidal too but keeps its axes, as do the
// other types and the unknown 9.
INSTANTIATE_TEST_SUITE_P(
    Synchronisations, OldPatch,
    ::testing::Values(PatchCase{4, kEncoder2, kEncoder1, eInspectionType_HelicoidalScan, kEncoder2, kTop1},
                      PatchCase{5, kOff, kTop2, eInspectionType_HelicoidalScan, kTime, kTop2},
                      PatchCase{4, kTop1, kDigitalTop, eInspectionType_HelicoidalScan, kTime, kTop1},
                      PatchCase{5, kTime, kTop1, eInspectionType_HelicoidalScan, kTime, kTop1},
                      PatchCase{6, kOff, kEncoder1, eInspectionType_HelicoidalScan, kOff, kEncoder1},
                      PatchCase{2, kOff, kEncoder1, eInspectionType_RasterScan, kOff, kEncoder1},
                      PatchCase{0, kEncoder1, kOff, eInspectionType_OneLineScan, kEncoder1, kOff},
                      PatchCase{3, kTop1, kOff, eInspectionType_OneLineScan, kTop1, kOff},
                      PatchCase{9, kTop1, kOff, eInspectionType_OneLineScan, kTop1, kOff}));

TEST_F(FileBefore0x0108, AnEddyCurrentFileGetsItsInspectionTypeAndAlarmSoundsToo) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
  document->GetSetupGroupValue()->AddAlarmOutputValue();
  // The file type must be passed to `Write` and again to `Converted`, as both take an ultrasound
  // file by default. Both old members go into one file, because from this version the alarm step
  // and the inspection type step both run.
  Write(
      document, 0x01040012,
      [](IHXTIFF50* saved) {
        saved->GetMechanicalPointerValue()->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_HELICOIDAL_UseOnlyToConvert);
        saved->GetSetupGroupValue()->GetAlarmOutputValue(0)->SetSpeakerFrequency(eAlarmOutputSpeakerFrequency600Hz);
      },
      E_HXTIFF_FILE_TYPE_ECT);
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_ECT);
  EXPECT_EQ(converted->GetPatchPointerValue()->GetInspectionTypeValue(), eInspectionType_HelicoidalScan);
  IAlarmOutputPtr output = converted->GetSetupGroupValue()->GetAlarmOutputValue(0);
  EXPECT_EQ(output->GetAudioOnValue(), 1);
  EXPECT_EQ(output->GetAudioFrequencyValue(), 600.0);
}

// `scanType` is the old number stored in the file and `context` the type of the group's first
// context; the last two members are what the conversion must make of them.
struct GroupCase {
  int scanType;
  VqdUTContext_enumType context;
  eLawConfiguration configuration;
  eGroupMode mode;
};

// Writes each group's old scan type and the type of its first context.
void WriteGroups(IHXTIFF50* document, const std::vector<GroupCase>& groups, bool scanTypes) {
  // Called twice for each file: first on the document in memory to set the context types, then on
  // the file being saved to set the old scan types. `scanTypes` chooses which of the two is
  // written.
  for (ULONG g = 0; g < groups.size(); ++g) {
    IGroupUTPtr group = document->GetGroupUTPointerValue(g);
    if (scanTypes) {
      group->SetScanType_UseOnlyToConvert(static_cast<E_UT_SCAN_TYPE_UseOnlyToConvert>(groups[g].scanType));
    } else {
      group->GetContextValue(0)->SetType(groups[g].context);
    }
  }
}

TEST_F(FileBefore0x0108, ScanTypesBecomeLawConfigurationsAndContextTypesGroupModes) {
  // The order of the groups matters, because an unknown scan type takes the configuration of the
  // group before it: 9 follows 4 and becomes linear at 0 degrees. In the second document 7 comes
  // first, has nothing to follow and gives `eLawConfiguration_Quantity`. The conventional group
  // with scan type 1 would be linear by the table, but its context type makes it sectorial.
  const std::vector<std::vector<GroupCase>> documents = {
      {
          // Depth is sectorial; a conventional group is sectorial whatever its scan type said.
          {2, VqdUTContext_TYPE_UT, eLawConfiguration_Sectorial, eGroupMode_ConventionalUltrasound},
          {4, VqdUTContext_TYPE_PA, eLawConfiguration_Linear0Degree, eGroupMode_PhasedArray},
          {9, VqdUTContext_TYPE_PA, eLawConfiguration_Linear0Degree, eGroupMode_PhasedArray},  // as before it
          {1, VqdUTContext_TYPE_UT, eLawConfiguration_Sectorial, eGroupMode_ConventionalUltrasound},
          {3, VqdUTContext_TYPE_PA, eLawConfiguration_Custom, eGroupMode_PhasedArray},
          {1, VqdUTContext_TYPE_PA, eLawConfiguration_Linear, eGroupMode_PhasedArray},
      },
      {
          {7, VqdUTContext_TYPE_PA, eLawConfiguration_Quantity, eGroupMode_PhasedArray},
          {0, VqdUTContext_TYPE_PA, eLawConfiguration_Sectorial, eGroupMode_PhasedArray},
      },
  };
  for (const std::vector<GroupCase>& groups : documents) {
    SCOPED_TRACE(groups.size());
    IHXTIFF50Ptr document = Source(static_cast<ULONG>(groups.size()));
    // The context types must be in place before the save, since the conversion reads them from the
    // file to choose the group mode and to override the scan type of conventional groups.
    WriteGroups(document, groups, false);
    Write(document, 0x01070001, [&](IHXTIFF50* saved) { WriteGroups(saved, groups, true); });
    IHXTIFF50Ptr converted = Converted();
    for (ULONG g = 0; g < groups.size(); ++g) {
      SCOPED_TRACE(g);
      IGroupUTPtr group = converted->GetGroupUTPointerValue(g);
      EXPECT_EQ(group->GetLawConfigurationValue(), groups[g].configuration);
      EXPECT_EQ(group->GetGroupModeValue(), groups[g].mode);
    }
  }
}

TEST_F(FileBefore0x0108, TheOldReadingsListsGoToTheReadingsModeOfTheFirstGroup) {
  for (VqdUTContext_enumType type : {VqdUTContext_TYPE_UT, VqdUTContext_TYPE_PA}) {
    SCOPED_TRACE(type);
    // Readings mode 0 belongs to conventional groups and mode 1 to phased array groups. The
    // context type of the first group decides which of them receives the old lists.
    const ULONG mode = type == VqdUTContext_TYPE_UT ? 0 : 1;
    IHXTIFF50Ptr document = Source();
    document->GetGroupUTPointerValue(0)->GetContextValue(0)->SetType(type);
    IUTPackagePtr package = document->GetUTPackagePointerValue();
    IReadingsModePtr target = package->GetReadingsModeValue(mode);
    // As many old lists are added as the target mode has, so each one has a place to go. The
    // assertion keeps the loops below from passing without checking anything.
    const ULONG lists = target->GetReadingsListQtyValue();
    ASSERT_GT(lists, 0u);
    for (ULONG i = 0; i < lists; ++i) {
      IReadingsListPtr old = package->AddReadingsList_UseOnlyToConvertValue();
      // The value and the identifier both depend on the list number, so lists that are swapped or
      // copied twice are noticed: list 1 carries 11.0 and 21.
      old->GetReadingValue(0)->SetValue(10.0 + i);
      old->GetReadingValue(0)->SetID_UseOnlyToConvert(20 + i);
    }
    // The selected list is a single member of the package and is written during the save; the
    // lists themselves are saved with the document.
    Write(document, 0x01070001, [](IHXTIFF50* saved) {
      saved->GetUTPackagePointerValue()->SetReadingsSelector_UseOnlyToConvert(eReadingsList_2);
    });
    IUTPackagePtr converted = Converted()->GetUTPackagePointerValue();
    IReadingsModePtr readings = converted->GetReadingsModeValue(mode);
    EXPECT_EQ(readings->GetReadingsListIndexValue(), eReadingsList_2);
    // The mode that does not match the first group must keep its first list selected, which shows
    // that the old selector was not applied to both.
    EXPECT_EQ(converted->GetReadingsModeValue(1 - mode)->GetReadingsListIndexValue(), eReadingsList_1);
    for (ULONG i = 0; i < lists; ++i) {
      IReadingPtr reading = readings->GetReadingsListValue(i)->GetReadingValue(0);
      EXPECT_EQ(reading->GetValueValue(), 10.0 + i);
      // The old identifier can still be read after conversion, so it tells which old list each
      // reading came from.
      EXPECT_EQ(reading->GetID_UseOnlyToConvertValue(), 20u + i);
    }
  }
}

TEST_F(FileBefore0x0108, SaveModeAndTemplatesBecomeInspectionData) {
  struct Case {
    EUltrasoundSaveMode saveMode;
    const char16_t *aScan, *cScan, *sScan;
    EUltrasoundSaveMode convertedMode;
    EUltrasoundInspectionData data;
    const char16_t* inspectionTemplate;
  };
  // In the first case the A-scan template is the default, so the C-scan's "Weld##" is taken. In
  // the third, "data####" equals the default apart from case, which leaves "Pipe#" from the
  // S-scan. That case also shows a save mode that needs no conversion: it stays, but the
  // inspection data is still set.
  const Case cases[] = {
      {eUltrasoundSaveMode_CScan_UseOnlyToConvert, u"Data####", u"Weld##", u"Data####",
       eUltrasoundSaveMode_InspectionData, eUltrasoundInspectionData_All_C_Scan, u"Weld##"},
      {eUltrasoundSaveMode_SScan_UseOnlyToConvert, u"Data####", u"Data####", u"Data####",
       eUltrasoundSaveMode_InspectionData, eUltrasoundInspectionData_Last_A_C_Scan, u"Data####"},
      {eUltrasoundSaveMode_Screen, u"data####", u"Data####", u"Pipe#", eUltrasoundSaveMode_Screen,
       eUltrasoundInspectionData_All_A_C_Scan, u"Pipe#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveMode);
    IHXTIFF50Ptr document = Source();
    // The values set here must be overwritten by the conversion. No case expects the template
    // "Kept", so finding it would mean that the step did not run.
    IUTPackagePtr package = document->GetUTPackagePointerValue();
    package->SetSaveMode(c.saveMode);
    package->SetInspectionData(eUltrasoundInspectionData_Last_A_C_Scan);
    package->SetInspectionDataFilenameTemplate(_bstr_t(u"Kept"));
    // The three old templates exist only in the old vocabulary and are written into the file. The
    // old save mode is an ordinary member and was already set on the document.
    Write(document, 0x01080000, [&](IHXTIFF50* saved) {
      IUTPackagePtr file = saved->GetUTPackagePointerValue();
      file->SetAScanFilenameTemplate_OBSOLETE(_bstr_t(c.aScan));
      file->SetCScanFilenameTemplate_OBSOLETE(_bstr_t(c.cScan));
      file->SetSScanFilenameTemplate_OBSOLETE(_bstr_t(c.sScan));
    });
    IUTPackagePtr converted = Converted()->GetUTPackagePointerValue();
    EXPECT_EQ(converted->GetSaveModeValue(), c.convertedMode);
    EXPECT_EQ(converted->GetInspectionDataValue(), c.data);
    const _bstr_t inspectionTemplate = converted->GetInspectionDataFilenameTemplateValue();
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(inspectionTemplate)), c.inspectionTemplate);
    const _bstr_t oldTemplate = converted->GetCScanFilenameTemplate_OBSOLETEValue();
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(oldTemplate)), c.cScan) << "the old template stays";
  }
}

TEST_F(FileBefore0x0108, ListedReadingsGetTheirNewIdentifiersAndIndicationsTheirGatesToo) {
  IHXTIFF50Ptr document = Source(3);
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  // A listed reading belongs to a readings mode, not to a group. It is given gate B here to show
  // that its new identifier does not bring new gates with it.
  IReadingPtr listed = package->GetReadingsModeValue(1)->GetReadingsListValue(0)->GetReadingValue(0);
  listed->SetGate1(eGate_B);
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  IDefectUTPtr indication = table->AddDefectUTValue();
  // The indication is on the last of the three groups, so the conversion must look up the
  // thickness mode by the indication's own group index and not take that of the first group.
  indication->SetGroupUTIndex(2);
  // The next step measures thickness readings as the group's first context measures its gates.
  IVqdUT_ContextPtr context = document->GetGroupUTPointerValue(2)->GetContextValue(0);
  context->GetGateValue(eGate_B)->SetMeasurementMode(eGateMeasurementMode_Edge);
  context->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak);
  // From this version both the step for identifiers and the later one for thickness gates run, so
  // the results below are those of the two together.
  Write(document, 0x01080002, [](IHXTIFF50* saved) {
    MarkAcquired(saved);
    IUTPackagePtr file = saved->GetUTPackagePointerValue();
    file->GetReadingsModeValue(1)->GetReadingsListValue(0)->GetReadingValue(0)->SetID_UseOnlyToConvert(7);
    // Group 2 measured its thickness from the edge of B to the peak of A.
    saved->GetGroupUTPointerValue(2)->SetThicknessIndex_UseOnlyToConvert(
        eThicknessMode_B_Edge_Minus_A_Peak_UseOnlyToConvert);
    IDefectUTPtr old = file->GetDefectTableUTGroupValue()->GetDefectUTValue(0);
    // Three kinds of old identifier: 11 is a thickness and needs two gates, 9 is a position in
    // gate B and needs one, and 99 is unknown.
    old->GetReadingValue(0)->SetID_UseOnlyToConvert(11);
    old->GetReadingValue(1)->SetID_UseOnlyToConvert(9);
    old->GetReadingValue(2)->SetID_UseOnlyToConvert(99);
  });
  IHXTIFF50Ptr convertedDocument = ConvertedDataFile();
  IUTPackagePtr converted = convertedDocument->GetUTPackagePointerValue();
  IReadingPtr reading = converted->GetReadingsModeValue(1)->GetReadingsListValue(0)->GetReadingValue(0);
  EXPECT_EQ(reading->GetIDValue(), eReading_APosition);
  EXPECT_EQ(reading->GetGate1Value(), eGate_B) << "a listed reading keeps its gates";

  // The indication's readings are read with its own group's old thickness mode.
  ASSERT_EQ(converted->GetDefectTableUTGroupValue()->GetDefectUTQtyValue(), 1u);
  IDefectUTPtr kept = converted->GetDefectTableUTGroupValue()->GetDefectUTValue(0);
  struct Expected {
    EReading id;
    EGate gate1;
    EGateMeasurementMode mode1;
    EGate gate2;
    EGateMeasurementMode mode2;
  };
  // Identifier 11 takes both gates from the old thickness mode of group 2: B at the edge, then A
  // at the peak. Identifier 9 uses gate B alone, so its second gate is invalid and its mode
  // unused. The unknown 99 becomes no reading at all, with both gates cleared.
  const Expected expected[] = {
      {eReading_Thickness, eGate_B, eGateMeasurementMode_Edge, eGate_A, eGateMeasurementMode_Peak},
      {eReading_BPosition, eGate_B, eGateMeasurementMode_Edge, eGate_Invalid, eGateMeasurementMode_Unused},
      {eReading_None, eGate_Invalid, eGateMeasurementMode_Unused, eGate_Invalid, eGateMeasurementMode_Unused},
  };
  for (ULONG r = 0; r < std::size(expected); ++r) {
    SCOPED_TRACE(r);
    IReadingPtr result = kept->GetReadingValue(r);
    EXPECT_EQ(result->GetIDValue(), expected[r].id);
    EXPECT_EQ(result->GetGate1Value(), expected[r].gate1);
    EXPECT_EQ(result->GetGate1MeasurementModeValue(), expected[r].mode1);
    EXPECT_EQ(result->GetGate2Value(), expected[r].gate2);
    EXPECT_EQ(result->GetGate2MeasurementModeValue(), expected[r].mode2);
  }
}

TEST_F(FileBefore0x0108, CScanSourcesBecomeDataSources) {
  IHXTIFF50Ptr document = Source(2);
  // The views belong to the second group, so the test also shows that the step goes beyond the
  // first one.
  IUTViewPtr views = document->GetGroupUTPointerValue(1)->GetUTViewGroupValue();
  while (views->GetCScanViewQtyValue() < 2) views->AddCScanViewValue();
  // The two views start with different data sources. The first must change from A amplitude to
  // thickness; the second keeps B amplitude because its old source is unknown.
  views->GetCScanViewValue(0)->SetDataSource(eCScanDataSource_AAmplitude);
  views->GetCScanViewValue(1)->SetDataSource(eCScanDataSource_BAmplitude);
  Write(document, 0x01080003, [](IHXTIFF50* saved) {
    IUTViewPtr file = saved->GetGroupUTPointerValue(1)->GetUTViewGroupValue();
    file->GetCScanViewValue(0)->SetSource_UseOnlyToConvert(E_CSCAN_SOURCE_THICKNESS_UseOnlyToConvert);
    file->GetCScanViewValue(1)->SetSource_UseOnlyToConvert(E_CSCAN_SOURCE_QTY_UseOnlyToConvert);
  });
  IUTViewPtr converted = Converted()->GetGroupUTPointerValue(1)->GetUTViewGroupValue();
  EXPECT_EQ(converted->GetCScanViewValue(0)->GetDataSourceValue(), eCScanDataSource_Thickness);
  EXPECT_EQ(converted->GetCScanViewValue(1)->GetDataSourceValue(), eCScanDataSource_BAmplitude) << "no source: kept";
}

TEST_F(FileBefore0x0108, ThicknessModesBecomeThicknessGates) {
  // Old thickness mode by group, and the gates it gives.
  const std::pair<int, std::pair<EGate, EGate>> groups[] = {
      {40, {eGate_Invalid, eGate_Invalid}},  // nothing before it to follow
      {12, {eGate_B, eGate_A}},
      {77, {eGate_B, eGate_A}},  // as the group before it
      {16, {eGate_I, eGate_I}},
      {2, {eGate_A, eGate_I}},
  };
  constexpr ULONG kGroups = std::size(groups);
  IHXTIFF50Ptr document = Source(kGroups);
  // The old modes are written for every group, so the first one's result cannot depend on a
  // default mode in the file.
  Write(document, 0x01080003, [&](IHXTIFF50* saved) {
    for (ULONG g = 0; g < kGroups; ++g)
      saved->GetGroupUTPointerValue(g)->SetThicknessIndex_UseOnlyToConvert(
          static_cast<EThicknessMode_UseOnlyToConvert>(groups[g].first));
  });
  IHXTIFF50Ptr converted = Converted();
  // A mode that is not known takes the gates of the group before it: 77 follows 12 and gives B and
  // A. The first group has 40 and no group before it, so both its gates stay invalid.
  for (ULONG g = 0; g < kGroups; ++g) {
    SCOPED_TRACE(g);
    IGroupUTPtr group = converted->GetGroupUTPointerValue(g);
    EXPECT_EQ(group->GetThicknessGate1Value(), groups[g].second.first);
    EXPECT_EQ(group->GetThicknessGate2Value(), groups[g].second.second);
  }
}

TEST_F(FileBefore0x0108, ThicknessReadingsOfIndicationsMeasureInTheThicknessGatesOfTheirGroup) {
  // Old thickness modes of groups 0 to 3: no gates, (B, A), as before it, (I, I).
  const int modes[] = {40, 12, 77, 16};
  constexpr ULONG kGroups = std::size(modes);
  IHXTIFF50Ptr document = Source(kGroups);
  for (ULONG g = 0; g < kGroups; ++g) {
    // Gate I of each first context measures at the edge, gates A and B at the peak.
    IVqdUT_ContextPtr context = document->GetGroupUTPointerValue(g)->GetContextValue(0);
    context->GetGateValue(eGate_I)->SetMeasurementMode(eGateMeasurementMode_Edge);
    context->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak);
    context->GetGateValue(eGate_B)->SetMeasurementMode(eGateMeasurementMode_Peak);
  }
  // Indications on groups 0, 2 and 3 with a thickness, a material loss and a position reading.
  IDefectTableUTPtr table = document->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  // Group 1 gets no indication. It is there to supply the gates that group 2, with its unknown
  // mode, takes over.
  for (ULONG g : {0u, 2u, 3u}) {
    IDefectUTPtr indication = table->AddDefectUTValue();
    indication->SetGroupUTIndex(g);
    // Thickness and material loss are both measured between the thickness gates and must both be
    // converted. The position reading is the counterexample that must not change.
    const EReading ids[] = {eReading_Thickness, eReading_MaterialLoss, eReading_APosition};
    for (ULONG r = 0; r < std::size(ids); ++r) {
      IReadingPtr reading = indication->GetReadingValue(r);
      reading->SetID(ids[r]);
      // These start values are not real gates or modes, so a reading that still holds them was not
      // touched by the step.
      reading->SetGate1(eGate_Qty);
      reading->SetGate1MeasurementMode(eGateMeasurementMode_Invalid);
    }
  }
  // The file must be marked as holding acquired data; otherwise the indications would not be kept
  // and there would be nothing to compare.
  Write(document, 0x01080003, [&](IHXTIFF50* saved) {
    MarkAcquired(saved);
    for (ULONG g = 0; g < kGroups; ++g)
      saved->GetGroupUTPointerValue(g)->SetThicknessIndex_UseOnlyToConvert(
          static_cast<EThicknessMode_UseOnlyToConvert>(modes[g]));
  });
  IHXTIFF50Ptr converted = ConvertedDataFile();
  IDefectTableUTPtr indications = converted->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  ASSERT_EQ(indications->GetDefectUTQtyValue(), 3u);
  struct Expected {
    EGate gate1;
    EGateMeasurementMode mode1;
    EGate gate2;
  };
  // Group 0 has no thickness gate: its indication keeps what it had.
  const Expected byIndication[] = {
      {eGate_Qty, eGateMeasurementMode_Invalid, eGate_A},
      {eGate_B, eGateMeasurementMode_Peak, eGate_A},
      {eGate_I, eGateMeasurementMode_Edge, eGate_I},
  };
  for (ULONG i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    IDefectUTPtr indication = indications->GetDefectUTValue(i);
    // Readings 0 and 1 are the thickness and the material loss, which share one expected row
    // because they use the same gates.
    for (ULONG r = 0; r < 2; ++r) {
      IReadingPtr reading = indication->GetReadingValue(r);
      EXPECT_EQ(reading->GetGate1Value(), byIndication[i].gate1);
      EXPECT_EQ(reading->GetGate1MeasurementModeValue(), byIndication[i].mode1);
      // Gate 2 was given no start value above, so for the first indication, which is not
      // converted, there is no value to compare; the `eGate_A` in its row is filler.
      if (i > 0) {
        EXPECT_EQ(reading->GetGate2Value(), byIndication[i].gate2);
      }
    }
    IReadingPtr position = indication->GetReadingValue(2);
    EXPECT_EQ(position->GetGate1Value(), eGate_Qty) << "not a thickness reading";
    EXPECT_EQ(position->GetGate1MeasurementModeValue(), eGateMeasurementMode_Invalid);
  }
}

TEST_F(FileBefore0x0108, GateReferencesBecomeSynchronisations) {
  IHXTIFF50Ptr document = Source(2);
  IGroupUTPtr second = document->GetGroupUTPointerValue(1);
  while (second->GetContextQtyValue() < 2) second->AddContextValue();
  // No known reference gives gate B, so each of these three gates must lose it. They belong to the
  // second context of the second group, so the step has to visit the contexts after the first as
  // well.
  for (ULONG n = 0; n < 3; ++n) second->GetContextValue(1)->GetGateValue(n)->SetSynchronisation(eGate_B);
  // This gate gets an unknown reference below, so here gate B is the value that must survive.
  document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(1)->SetSynchronisation(eGate_B);
  // References of gates 0, 1 and 2 of the second group's second context.
  const int references[] = {2, 0, 1};
  Write(document, 0x01080003, [&](IHXTIFF50* saved) {
    IVqdUT_ContextPtr context = saved->GetGroupUTPointerValue(1)->GetContextValue(1);
    for (ULONG n = 0; n < 3; ++n)
      context->GetGateValue(n)->SetReference_UseOnlyToConvert(
          static_cast<VqdUT_enumReference_UseOnlyToConvert>(references[n]));
    saved->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(1)->SetReference_UseOnlyToConvert(
        VqdUT_REFERENCE_QTY_UseOnlyToConvert);
  });
  IHXTIFF50Ptr converted = Converted();
  IVqdUT_ContextPtr context = converted->GetGroupUTPointerValue(1)->GetContextValue(1);
  EXPECT_EQ(context->GetGateValue(0)->GetSynchronisationValue(), eGate_A);
  // Reference 0 is a real answer, so the preset gate B is replaced by `eGate_Invalid` and not kept
  // as it is for an unknown reference.
  EXPECT_EQ(context->GetGateValue(1)->GetSynchronisationValue(), eGate_Invalid);
  EXPECT_EQ(context->GetGateValue(2)->GetSynchronisationValue(), eGate_I);
  EXPECT_EQ(converted->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(1)->GetSynchronisationValue(),
            eGate_B)
      << "an unknown reference changes nothing";
}

}  // namespace
}  // namespace document_test
