// Documents of the first generation of the format, written by the tests as those versions wrote
// them, opened and brought up to date: the tables of the steps to versions 0x05 to 0x0D and what
// each step leaves in the opened document.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Application/HXTiff/Setupmodel/VersionConversion0x05.h"
#include "Application/HXTiff/Setupmodel/tests/OldFileFixture.h"

namespace document_test {
namespace {

using namespace hxtiff::conversion;

// ---- The tables ----

TEST(Conversion0x05Tables, OldScanTypesTakeTheNumberingOfVersion5) {
  // Two old types share one new one: 1 and 2 both become the linear angle scan, so the old number
  // cannot be recovered from the converted value.
  const struct {
    ULONG old;
    E_UT_SCAN_TYPE_UseOnlyToConvert converted;
  } rows[] = {{0, E_UT_SCAN_TYPE_SECTORIAL}, {1, E_UT_SCAN_TYPE_LINEAR_ANGLE}, {2, E_UT_SCAN_TYPE_LINEAR_ANGLE},
              {3, E_UT_SCAN_TYPE_DEPTH}};
  for (const auto& row : rows) {
    E_UT_SCAN_TYPE_UseOnlyToConvert converted{};
    EXPECT_TRUE(ConvertedScanType(row.old, converted)) << row.old;
    EXPECT_EQ(converted, row.converted) << row.old;
  }
  // 4 is the first number after the table and 0xFFFFFFFF the largest a ULONG holds, which would
  // turn into -1 in a signed comparison. Both must be refused, and the output must keep the value
  // it had before the call.
  for (ULONG old : {4u, 0xFFFFFFFFu}) {
    E_UT_SCAN_TYPE_UseOnlyToConvert converted = E_UT_SCAN_TYPE_DEPTH;
    EXPECT_FALSE(ConvertedScanType(old, converted)) << old;
    EXPECT_EQ(converted, E_UT_SCAN_TYPE_DEPTH);
  }
}

TEST(Conversion0x05Tables, OldStretchesLastTheirTimeAndInfiniteTwoSeconds) {
  // Indexed by the value of the stretch itself, so the order of the entries is the order of the
  // enumeration. The last two are both 2.0: the longest finite stretch and the infinite one.
  const double seconds[] = {0.0, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 2.0};
  for (ULONG stretch = VqdUTAlarm_STRETCH_OFF; stretch <= VqdUTAlarm_STRETCH_INFINITE; ++stretch) {
    // No stretch lasts -1 seconds, so a call that returns true without writing its result fails
    // the comparison below.
    double value = -1;
    EXPECT_TRUE(StretchSeconds(stretch, value)) << stretch;
    EXPECT_EQ(value, seconds[stretch]) << stretch;
  }
  double value = -1;
  // The first value after the infinite stretch has no duration. It is refused and leaves the -1 in
  // place.
  EXPECT_FALSE(StretchSeconds(VqdUTAlarm_STRETCH_INFINITE + 1, value));
  EXPECT_EQ(value, -1);
}

TEST(Conversion0x05Tables, OldConditionsNameTheGatesOfTheNewAlarms) {
  const struct {
    ULONG old;
    eAlarmCondition condition;
  } first[] = {{VqdUTAlarm_CONDITION_1_NONE, eAlarmConditionNone},
               {VqdUTAlarm_CONDITION_1_A, eAlarmCondition2},
               {VqdUTAlarm_CONDITION_1_NOT_A, eAlarmConditionNot2},
               {VqdUTAlarm_CONDITION_1_NOT_I, eAlarmConditionNot1},
               {VqdUTAlarm_CONDITION_1_GREATER_THICKNESS, eAlarmConditionMaxThickness},
               {VqdUTAlarm_CONDITION_1_LOWER_THICKNESS, eAlarmConditionMinThickness}},
    second[] = {{VqdUTAlarm_CONDITION_2_NONE, eAlarmConditionNone},
                {VqdUTAlarm_CONDITION_2_B, eAlarmCondition3},
                {VqdUTAlarm_CONDITION_2_NOT_B, eAlarmConditionNot3}};
  for (const auto& row : first) {
    // Not3 is the result of no row in this list, so an output left unwritten cannot pass for a
    // converted one.
    eAlarmCondition condition = eAlarmConditionNot3;
    EXPECT_TRUE(ConditionA(row.old, condition)) << row.old;
    EXPECT_EQ(condition, row.condition) << row.old;
  }
  for (const auto& row : second) {
    // Not1 plays the same part here: no row of the second list gives it.
    eAlarmCondition condition = eAlarmConditionNot1;
    EXPECT_TRUE(ConditionB(row.old, condition)) << row.old;
    EXPECT_EQ(condition, row.condition) << row.old;
  }
  eAlarmCondition condition = eAlarmConditionNone;
  // The two lists have their own limits. 3 is refused as a second condition, and 6 as a first one.
  EXPECT_FALSE(ConditionA(6, condition));
  EXPECT_FALSE(ConditionB(3, condition));
}

TEST(Conversion0x05Tables, LayoutsBetweenFifteenAndTwentyNineBecomeTheAScanWithTwoCScans) {
  // The rows stand on both sides of each edge: 14 stays 14 and 15 becomes 16, 29 becomes 16 and 30
  // stays 30. Numbers outside the range, -1 included, pass through unchanged, as the function has
  // no way to report a refusal.
  const struct {
    LONG old, layout;
  } rows[] = {{-1, -1}, {0, 0}, {14, 14}, {15, 16}, {16, 16}, {22, 16}, {29, 16}, {30, 30}, {31, 31}};
  for (const auto& row : rows) EXPECT_EQ(ConvertedLayout(row.old), row.layout) << row.old;
}

TEST(Conversion0x05Tables, OldEddyCurrentLayoutsChooseTheComponentsTheyShowed) {
  // Each old layout fixed the component of its C-scan, which the new layouts leave to a separate
  // choice. Four old layouts thus become two new ones plus a component, and only the two with
  // strip charts change the strip's component too.
  const struct {
    BYTE old, layout;
    eECTComponentChoice cscan;
    bool stripChanges;
  } rows[] = {{e_ECTLayoutListCRScan, eECTLayoutListC, eRealComponent, false},
              {e_ECTLayoutListCIScan, eECTLayoutListC, eImaginaryComponent, false},
              {e_ECTLayoutListCR_SI_SR_IScan, eECTLayoutListCSI, eRealComponent, true},
              {e_ECTLayoutListCI_SI_SR_IScan, eECTLayoutListCSI, eImaginaryComponent, true}};
  for (const auto& row : rows) {
    // The outputs start from values that differ from what the row expects, stripChanges even from
    // its exact opposite, so each of them has to be written by the call.
    BYTE layout = 0xFF;
    eECTComponentChoice cscan = eComponentChoiceQty, strip = eComponentChoiceQty;
    bool stripChanges = !row.stripChanges;
    EXPECT_TRUE(ConvertedECTLayout(row.old, layout, cscan, stripChanges, strip)) << int(row.old);
    EXPECT_EQ(layout, row.layout) << int(row.old);
    EXPECT_EQ(cscan, row.cscan) << int(row.old);
    EXPECT_EQ(stripChanges, row.stripChanges) << int(row.old);
    // The strip's component has a meaning only when stripChanges is true. For the plain C-scan
    // layouts its content is left open and not compared.
    if (row.stripChanges) {
      EXPECT_EQ(strip, eBothComponents) << int(row.old);
    }
  }
  // 4 is a layout without a row: the call returns false and the 7 must still be there afterwards.
  BYTE layout = 7;
  eECTComponentChoice cscan = eBothComponents, strip = eBothComponents;
  bool stripChanges = false;
  EXPECT_FALSE(ConvertedECTLayout(4, layout, cscan, stripChanges, strip));
  EXPECT_EQ(layout, 7);
}

TEST(Conversion0x05Tables, TrueDepthFollowsTheFirstOfTheSmallestAnglesBelowNinetyDegrees) {
  // One degree in radians, pi / 180: the angles of the table are in degrees, while std::cos takes
  // radians.
  const double kDegree = 0.017453292519943295;
  // The sign of an angle is ignored and the first of equals wins: 40, -35, 35 have the sizes 40,
  // 35, 35, so index 1 is chosen, not 2. An angle that is not a number compares false with
  // everything and must be passed over, so the 20 behind it is found.
  const struct {
    std::vector<double> angles;
    bool found;
    ULONG chosen;
    double angle;
  } cases[] = {
      {{40.0, -35.0, 35.0}, true, 1, 35.0},
      {{0.0}, true, 0, 0.0},
      {{95.0, -60.0}, true, 1, 60.0},
      {{}, false, 0, 0.0},
      // No beam below 90 degrees: nothing to divide by.
      {{90.0, -90.0, 120.0}, false, 0, 0.0},
      {{std::nan(""), 20.0}, true, 1, 20.0},
  };
  for (const auto& c : cases) {
    // 99 is an index none of the lists has, and a cosine chosen from an angle below 90 degrees is
    // positive, so neither start value can pass as a result.
    ULONG chosen = 99;
    double cosine = -1;
    EXPECT_EQ(TrueDepthContext(c.angles.data(), static_cast<ULONG>(c.angles.size()), chosen, cosine), c.found);
    // Without a beam to choose, only the returned false counts. The two outputs are not looked at.
    if (!c.found) continue;
    EXPECT_EQ(chosen, c.chosen);
    // Compared within a few units in the last place, since the conversion may turn degrees into
    // radians by a slightly different sequence of operations.
    EXPECT_DOUBLE_EQ(cosine, std::cos(c.angle * kDegree));
  }
}

TEST(Conversion0x05Tables, AMacroKeepsTheFileNameOfItsOldPath) {
  // A name is given only if the path has a backslash and its last dot comes after the last
  // backslash. In \a.b\Scan.mac the dot of the folder does no harm because a later one follows; in
  // C:\Macro.v2\Scan the folder's dot is the last one, so the result is empty. A dot directly
  // after the backslash is enough, as in \.mac.
  const struct {
    const char16_t *path, *name;
  } rows[] = {{u"\\Storage Card\\Macros\\Scan.mac", u"Scan.mac"},
              {u"\\a.b\\Scan.mac", u"Scan.mac"},
              {u"C:\\Macro.v2\\Scan", u""},  // the last dot is in a folder name
              {u"Scan.mac", u""},                // no folder
              {u"\\Macros\\", u""},
              {u"\\.mac", u".mac"},
              {u"", u""}};
  for (const auto& row : rows) EXPECT_EQ(MacroFilename(row.path), row.name) << platform::ToUtf8(row.path);
}

// Little-endian values at byte offsets of a block we lay out ourselves.
template <class T>
void Put(std::vector<unsigned char>& bytes, size_t offset, T value) {
  // Copied byte by byte because the offset need not suit the alignment of T. Nothing checks the
  // range: offset + sizeof(T) must lie within the vector, which the caller sizes beforehand.
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <class T>
T Take(const unsigned char* bytes, size_t offset) {
  // A copy instead of a cast pointer, so T may stand at any offset of the block and no object of
  // another type is read through the wrong pointer.
  T value{};
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// An old law record whose entry k of every field tells k and the field apart.
std::vector<unsigned char> OldLaw() {
  // Ten arrays of 16 entries, one after the other without gaps. One entry of each takes
  // 2+8+8+4+4+2+8+8+4+1 = 49 bytes, and 16 * 49 = 784.
  std::vector<unsigned char> law(784, 0);
  for (size_t k = 0; k < 16; ++k) {
    Put<uint16_t>(law, 0 + 2 * k, static_cast<uint16_t>(100 + k));
    // Halves and quarters are exact in binary, and the two neighbouring arrays of doubles differ
    // in sign, so a mix-up of the two shows in every entry.
    Put<double>(law, 32 + 8 * k, 1.5 + static_cast<double>(k));
    Put<double>(law, 160 + 8 * k, -2.25 - static_cast<double>(k));
    // This array and the one at 704 alternate in opposite phase: entry 0 is 0 here and 1 there.
    // Swapping the two fields would therefore fail for every k.
    Put<int32_t>(law, 288 + 4 * k, static_cast<int32_t>(k % 2));
    Put<int32_t>(law, 352 + 4 * k, -static_cast<int32_t>(k));
    Put<uint16_t>(law, 416 + 2 * k, static_cast<uint16_t>(200 + k));
    Put<double>(law, 448 + 8 * k, 1e-6 * static_cast<double>(k + 1));
    Put<double>(law, 576 + 8 * k, 5e-8 * static_cast<double>(k + 1));
    Put<int32_t>(law, 704 + 4 * k, static_cast<int32_t>(1 - k % 2));
    // From 0xF0 to 0xFF: each of these bytes has its top bit set and would come out negative if it
    // were widened as a signed char on the way.
    law[768 + k] = static_cast<unsigned char>(0xF0 + k);
  }
  return law;
}

// The 1024-byte block of 16 element records that the old law record `law` gives.
void ExpectElements(const unsigned char* block, const std::vector<unsigned char>& law) {
  // The old record holds one array per field, the new block one 64-byte record per element. The
  // second field of element 3, for example, moves from 32 + 8 * 3 = 56 in the law to 64 * 3 + 8 =
  // 200 in the block.
  for (size_t k = 0; k < 16; ++k) {
    const unsigned char* record = block + 64 * k;
    // Every expected value is read from the law at its old offset, not computed again, so this
    // function works for any law bytes and not just those of OldLaw.
    EXPECT_EQ(Take<uint16_t>(record, 0), Take<uint16_t>(law.data(), 2 * k)) << k;
    EXPECT_EQ(Take<double>(record, 8), Take<double>(law.data(), 32 + 8 * k)) << k;
    EXPECT_EQ(Take<double>(record, 16), Take<double>(law.data(), 160 + 8 * k)) << k;
    EXPECT_EQ(Take<int32_t>(record, 24), Take<int32_t>(law.data(), 288 + 4 * k)) << k;
    EXPECT_EQ(Take<int32_t>(record, 28), Take<int32_t>(law.data(), 352 + 4 * k)) << k;
    EXPECT_EQ(Take<uint16_t>(record, 32), Take<uint16_t>(law.data(), 416 + 2 * k)) << k;
    EXPECT_EQ(Take<double>(record, 40), Take<double>(law.data(), 448 + 8 * k)) << k;
    EXPECT_EQ(Take<double>(record, 48), Take<double>(law.data(), 576 + 8 * k)) << k;
    EXPECT_EQ(Take<int32_t>(record, 56), Take<int32_t>(law.data(), 704 + 4 * k)) << k;
    EXPECT_EQ(record[60], law[768 + k]) << k;
  }
}

TEST(Conversion0x05Tables, EntryKOfEveryOldLawFieldMakesElementRecordK) {
  const std::vector<unsigned char> law = OldLaw();
  SVqdUT_LawSettings_USE_ONLY_TO_CONVERT record{};
  // Must hold before the copy below: a smaller record would be overrun, and a compiler that adds
  // padding to the structure would shift its fields against the offsets of OldLaw.
  ASSERT_EQ(sizeof record, law.size());
  std::memcpy(&record, law.data(), law.size());
  SElementSetting elements[16];
  // A pattern that is not zero, so that a byte LawToElements leaves alone is told apart from one
  // it clears.
  std::memset(elements, 0xAA, sizeof elements);
  LawToElements(record, elements);
  // 16 records of 64 bytes. ExpectElements steps through the block with that distance, so another
  // size would make it read the wrong places.
  ASSERT_EQ(sizeof elements, 1024u);
  const auto* block = reinterpret_cast<const unsigned char*>(elements);
  ExpectElements(block, law);
  // The padding of the records is zero, not whatever the memory held.
  for (size_t k = 0; k < 16; ++k) {
    // The 15 bytes that alignment leaves free: after the 2-byte values at 0 and 32, and after the
    // single byte at 60. With the 49 bytes of data they make up the 64 of a record.
    for (size_t at : {2, 3, 4, 5, 6, 7, 34, 35, 36, 37, 38, 39, 61, 62, 63})
      EXPECT_EQ(block[64 * k + at], 0) << k << " " << at;
  }
}

// ---- Old documents ----

class OldDocument : public oldfile_test::OldFile {
 protected:
  // Writes a document of `version`: the memory tree `current` gives the file's groups, then
  // `old` writes into the saving root the members that only that version had.
  void WriteOld(ULONG version, E_HXTIFF_FILE_TYPE type, IHXTIFF50* current,
                const std::function<void(IHXTIFF50*)>& old) {
    // The file stays open for writing after this call, because the old members can only be added
    // while the saving root exists. Writing the same name again replaces the document of an
    // earlier call in the same test.
    IHXTIFF50Ptr saving = Write(version, type, current, kFirst);
    // A failed ASSERT leaves only this helper. The calling test runs on and then meets the failure
    // when it opens the file.
    ASSERT_TRUE(saving);
    // May be empty: tests whose old values fit into members the memory tree still has pass
    // nullptr.
    if (old) old(saving);
    // Has to come after `old`, which still writes through this root.
    Close(saving);
  }
  // Opens the file and copies it into a new memory document, converted up to `limit` (0: the
  // current version).
  HRESULT Open(E_HXTIFF_FILE_TYPE type, IHXTIFF50Ptr& converted, ULONG limit = 0) {
    // Opened afresh on every call, so one written file can be converted several times with
    // different limits.
    IHXTIFF50Ptr opened = Reopen(kFirst, type);
    converted = Memory(type);
    // A code that none of the tests expects, so a file that cannot be opened is not mistaken for a
    // conversion that refuses it with E_INVALIDARG.
    if (!opened || !converted) return E_POINTER;
    return opened->Transfert(converted, limit);
  }
  IHXTIFF50Ptr Converted(E_HXTIFF_FILE_TYPE type, ULONG limit = 0) {
    IHXTIFF50Ptr converted;
    // A failure is recorded but the document is returned all the same. The callers' ASSERT_TRUE
    // stops them only when there is no memory document at all.
    EXPECT_EQ(Open(type, converted, limit), S_OK) << platform::ToUtf8(Described());
    return converted;
  }

  static ISetupPtr SetupOf(IHXTIFF50* root) {
    ISetupPtr setup;
    // Does not stop the test: after a failure the pointer is returned as it is.
    EXPECT_EQ(root->GetSetupGroup(&setup), S_OK);
    return setup;
  }
  static IGroupUTPtr Group(IHXTIFF50* root, ULONG number) { return SetupOf(root)->GetGroupUTValue(number); }
};

// The old device of an ultrasound file before 0x0A, as the fixture writes it.
struct OldAlarm {
  LONG active;
  // Plain numbers instead of the enumerations, so that a test can store a condition that has no
  // row, such as 6 or 9.
  ULONG condition1, condition2;
  LONG count;
  BYTE group;
};
struct OldDevice {
  double gain = 33.0, referenceGain = 4.5, tcgAmplitude = 65.0;
  LONG referenceGainActive = 1, pulseWidthAuto = 0;
  // The current context is the second one, not 0, so an index that is lost on the way does not
  // look like one that was kept.
  BYTE voltage = 3, currentContext = 1;
  VqdUTReceiver_enumMode probeMode = VqdUTReceiver_MODE_TT;
  // One context is written for each entry. A null entry makes a context whose name is never set.
  std::vector<const char16_t*> names = {u"Law one", nullptr};
  // The second alarm is inactive but has real conditions, which shows that the conversion goes by
  // the activation and not by the conditions. The group numbers fall from 2 to 0, so they cannot
  // be confused with the index of the alarm.
  OldAlarm alarms[3] = {{1, VqdUTAlarm_CONDITION_1_A, VqdUTAlarm_CONDITION_2_NOT_B, 7, 2},
                        {0, VqdUTAlarm_CONDITION_1_LOWER_THICKNESS, VqdUTAlarm_CONDITION_2_B, 1, 1},
                        {1, VqdUTAlarm_CONDITION_1_NOT_I, VqdUTAlarm_CONDITION_2_NONE, 3, 0}};
  // Also plain numbers, for the same reason as the conditions. One frequency, one stretch and one
  // delay serve all three alarms.
  ULONG frequency = VqdUTAlarm_FREQUENCY_1000Hz, stretch = VqdUTAlarm_STRETCH_INFINITE;
  double delay = 0.125;
};

// The package's old lists as files before 0x0A held them.
void WriteOldPackage(IHXTIFF50* saving) {
  // Takes the saving root: these lists go straight into the open file and not into the memory
  // tree.
  IUTPackagePtr package = saving->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
  ASSERT_TRUE(package);
  IAScanViewPtr aScan = package->AddAScanView_UseOnlyToConvertValue();
  // The source here and the zoom area of the C-scan are the two values the tests look for later in
  // the views of group 0. The other entries are only there to make the lists complete.
  ASSERT_EQ(aScan->SetSource(E_UT_ASCAN_SOURCE_OVERALL_HIGHEST), S_OK);
  package->AddBScanView_UseOnlyToConvertValue();
  ASSERT_EQ(package->AddCScanView_UseOnlyToConvertValue()->SetZoomArea(0.5), S_OK);
  package->AddSScanView_UseOnlyToConvertValue();
  package->AddCalculator_UseOnlyToConvertValue();
}

void WriteDevice(IHXTIFF50* saving, const OldDevice& old) {
  ISetupPtr setup;
  ASSERT_EQ(saving->GetSetupGroup(&setup), S_OK);
  ASSERT_TRUE(setup);
  IDeviceVqdUTPtr device;
  // Creates the old device under the setup of the file. Everything below hangs on it, so the
  // function ends here if that fails.
  ASSERT_EQ(setup->AddDeviceVqdUT_UseOnlyToConvert(&device), S_OK) << platform::ToUtf8(Described());
  ASSERT_TRUE(device);
  ASSERT_EQ(device->SetGain_UseOnlyToConvertGroup(old.gain), S_OK);
  ASSERT_EQ(device->SetReferenceGain_UseOnlyToConvertGroup(old.referenceGain), S_OK);
  ASSERT_EQ(device->SetTcgCalibrationAmplitude_UseOnlyToConvertGroup(old.tcgAmplitude), S_OK);
  ASSERT_EQ(device->SetReferenceGainActive_UseOnlyToConvertGroup(old.referenceGainActive), S_OK);
  ASSERT_EQ(device->SetIsPulseWidthAutoEnable_UseOnlyToConvertGroup(old.pulseWidthAuto), S_OK);
  ASSERT_EQ(device->SetVoltage_UseOnlyToConvertGroup(old.voltage), S_OK);
  // Differs from the voltage above on purpose: the group's PA voltage must come out as 3, and a 0
  // would show that it was taken from here.
  ASSERT_EQ(device->SetPAVoltage_UseOnlyToConvertGroup(0), S_OK);
  ASSERT_EQ(device->SetCurrentContext_UseOnlyToConvertGroup(old.currentContext), S_OK);
  ASSERT_EQ(device->GetProbeModeValue(0)->SetMode(old.probeMode), S_OK);
  while (device->GetContextQtyValue() < old.names.size()) device->AddContextValue();
  // The values grow with i, so a context that lands at the wrong index or receives its neighbour's
  // values is noticed: context 0 has a gain of 10 and an angle of 40, context 1 has 11 and 41.
  for (ULONG i = 0; i < old.names.size(); ++i) {
    IVqdUT_ContextPtr context = device->GetContextValue(i);
    ASSERT_TRUE(context);
    // Not the same as setting an empty name: the member is left unwritten, and the converted
    // context must still have a name that reads as empty.
    if (old.names[i]) {
      ASSERT_EQ(context->SetName(_bstr_t(old.names[i])), S_OK);
    }
    ASSERT_EQ(context->SetGain(10.0 + i), S_OK);
    ASSERT_EQ(context->SetScaleFactor(static_cast<USHORT>(300 + i)), S_OK);
    ASSERT_EQ(context->SetType(i == 0 ? VqdUTContext_TYPE_PA : VqdUTContext_TYPE_UT), S_OK);
    ASSERT_EQ(context->GetBeamGroupValue()->SetRefractedAngle(40.0 + i), S_OK);
    // The two contexts disagree, so that taking over the first one's mode for both can be seen in
    // the second.
    ASSERT_EQ(context->GetAscanGroupValue()->SetPointQtyMode(i == 0 ? ePointQtyMode640 : ePointQtyMode160), S_OK);
    ASSERT_EQ(context->GetGateValue(1)->SetStart(0.001 * (i + 1)), S_OK);
  }
  // Alarms and their output are written to this context alone. The second context has none, and
  // the setup must end up with exactly these three.
  IVqdUT_ContextPtr first = device->GetContextValue(0);
  for (const OldAlarm& a : old.alarms) {
    IVqdUT_AlarmPtr alarm = first->AddAlarm_UseOnlyToConvertValue();
    ASSERT_TRUE(alarm);
    ASSERT_EQ(alarm->SetActivation_UseOnlyToConvert(a.active), S_OK);
    // The cast lets numbers outside the enumeration through, which the tests of refused files rely
    // on.
    ASSERT_EQ(alarm->SetCondition_1_UseOnlyToConvert(static_cast<VqdUTAlarm_enumCondition1_UseOnlyToConvert>(a.condition1)),
              S_OK);
    ASSERT_EQ(alarm->SetCondition_2_UseOnlyToConvert(static_cast<VqdUTAlarm_enumCondition2_UseOnlyToConvert>(a.condition2)),
              S_OK);
    ASSERT_EQ(alarm->SetAlarmCount_UseOnlyToConvert(a.count), S_OK);
    ASSERT_EQ(alarm->SetGroupIndex_UseOnlyToConvert(a.group), S_OK);
  }
  // A single output for the three alarms. After the conversion each alarm has an output of its
  // own, and the values of this one are repeated in all three.
  IVqdUT_AlarmOutputPtr output = first->CreateAlarmOutput_UseOnlyToConvertGroupValue();
  ASSERT_TRUE(output);
  ASSERT_EQ(output->SetBuzzer_Frequency_UseOnlyToConvert(
                static_cast<VqdUTAlarm_enumFrequency_UseOnlyToConvert>(old.frequency)),
            S_OK);
  ASSERT_EQ(output->SetAlarmDelay_UseOnlyToConvert(old.delay), S_OK);
  ASSERT_EQ(output->SetStretchAlarm_UseOnlyToConvert(static_cast<VqdUTAlarm_enumStretch_UseOnlyToConvert>(old.stretch)),
            S_OK);
}

TEST_F(OldDocument, Version4ScanTypesAreRenumberedAtVersion5) {
  IHXTIFF50Ptr current = Memory(E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup = SetupOf(current);
  while (setup->GetGroupUTQtyValue() < 4) setup->AddGroupUTValue();
  for (ULONG n = 0; n < 4; ++n)
    ASSERT_EQ(setup->GetGroupUTValue(n)->SetScanType_UseOnlyToConvert(static_cast<E_UT_SCAN_TYPE_UseOnlyToConvert>(n)),
              S_OK);
  WriteOld(0x04, E_HXTIFF_FILE_TYPE_UT, current, nullptr);
  // Stops right after the step under test, so that no later step can touch the groups before they
  // are compared.
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT, 0x05);
  ASSERT_TRUE(converted);
  const E_UT_SCAN_TYPE_UseOnlyToConvert expected[] = {E_UT_SCAN_TYPE_SECTORIAL, E_UT_SCAN_TYPE_LINEAR_ANGLE,
                                                      E_UT_SCAN_TYPE_LINEAR_ANGLE, E_UT_SCAN_TYPE_DEPTH};
  for (ULONG n = 0; n < 4; ++n) EXPECT_EQ(Group(converted, n)->GetScanType_UseOnlyToConvertValue(), expected[n]) << n;
}

TEST_F(OldDocument, AnOldScanTypeWithoutRowRefusesTheFile) {
  IHXTIFF50Ptr current = Memory(E_HXTIFF_FILE_TYPE_UT);
  // The conversion must give up on an unknown type rather than choose a default, and the error has
  // to travel out through Transfert.
  ASSERT_EQ(Group(current, 0)->SetScanType_UseOnlyToConvert(static_cast<E_UT_SCAN_TYPE_UseOnlyToConvert>(7)), S_OK);
  WriteOld(0x04, E_HXTIFF_FILE_TYPE_UT, current, nullptr);
  IHXTIFF50Ptr converted;
  EXPECT_EQ(Open(E_HXTIFF_FILE_TYPE_UT, converted), E_INVALIDARG);
}

TEST_F(OldDocument, Version5EddyCurrentProbesBecomeArrayProbesAtVersion6) {
  IHXTIFF50Ptr current = Memory(E_HXTIFF_FILE_TYPE_ECT);
  IProbeECTPtr probe = SetupOf(current)->GetSetupECTValue(0)->GetProbeECTGroupValue();
  ASSERT_EQ(probe->SetProbeType(eECTRotatingProbeType), S_OK);
  WriteOld(0x05, E_HXTIFF_FILE_TYPE_ECT, current, nullptr);
  // Limit 0x06 shows what the step itself does, 0 that none of the later steps undoes it.
  for (ULONG limit : {0x06u, 0u}) {
    IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_ECT, limit);
    ASSERT_TRUE(converted);
    EXPECT_EQ(SetupOf(converted)->GetSetupECTValue(0)->GetProbeECTGroupValue()->GetProbeTypeValue(), eECAProbeType)
        << limit;
  }
  // A file of version 6 keeps its probe type.
  WriteOld(0x06, E_HXTIFF_FILE_TYPE_ECT, current, nullptr);
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_TRUE(converted);
  EXPECT_EQ(SetupOf(converted)->GetSetupECTValue(0)->GetProbeECTGroupValue()->GetProbeTypeValue(),
            eECTRotatingProbeType);
}

// A version 9 ultrasound setup with three groups, an old probe and wedge in group 0, a
// specimen without thickness, old rulers and the old device.
class Version9 : public OldDocument {
 protected:
  void SetUp() override {
    // Comes first, as everything below needs the fixture to be set up.
    OldDocument::SetUp();
    current = Memory(E_HXTIFF_FILE_TYPE_UT);
    ISetupPtr setup = SetupOf(current);
    while (setup->GetGroupUTQtyValue() < 3) setup->AddGroupUTValue();
    IGroupUTPtr group = setup->GetGroupUTValue(0);
    // The probe's reference point and the wedge's primary offset change sign in the conversion,
    // 0.012 to -0.012 and 0.02 to -0.02. Frequency and incident angle are set beside them to show
    // that other values keep theirs.
    ASSERT_EQ(group->GetProbeUT_UseOnlyToConvertGroupValue()->SetReferencePoint(0.012), S_OK);
    ASSERT_EQ(group->GetProbeUT_UseOnlyToConvertGroupValue()->SetFrequency(5e6), S_OK);
    ASSERT_EQ(group->GetInterfaceUT_UseOnlyToConvertGroupValue()->SetProbePrimaryOffset(0.02), S_OK);
    ASSERT_EQ(group->GetInterfaceUT_UseOnlyToConvertGroupValue()->SetIncidentAngle(36.0), S_OK);
    // Exactly zero stands for a missing thickness and makes the conversion fill one in.
    ASSERT_EQ(setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(0.0), S_OK);
  }
  void Write(const OldDevice& device) {
    // The device is captured by reference, which is enough because WriteOld calls the function
    // before it returns. A failed ASSERT inside ends only this function, and WriteOld still closes
    // the file.
    WriteOld(0x09, E_HXTIFF_FILE_TYPE_UT, current, [&](IHXTIFF50* saving) {
      WriteDevice(saving, device);
      WriteOldPackage(saving);
      IDisplayPtr display;
      ASSERT_EQ(saving->GetDisplayGroup(&display), S_OK);
      ASSERT_TRUE(display);
      IUTDisplayPtr old = display->CreateUTDisplay_UseOnlyToConvertGroupValue();
      ASSERT_TRUE(old);
      for (ULONG i = 0; i < 3; ++i) {
        IAxisInfoPtr axis = old->AddAxisInfo_UseOnlyToConvertValue();
        // Types and positions depend on i, so a ruler copied from the wrong axis does not match.
        ASSERT_EQ(axis->SetType_UseOnlyToConvert(10 + i), S_OK);
        IRulerInfoPtr ruler = axis->GetRulerInfo_UseOnlyToConvertValue(0);
        ASSERT_EQ(ruler->SetZoomStart(0.1 * (i + 1)), S_OK);
        ASSERT_EQ(ruler->SetZoomRange(0.2 * (i + 1)), S_OK);
        ASSERT_EQ(ruler->SetReferencePosition(0.3 * (i + 1)), S_OK);
        ASSERT_EQ(ruler->SetMeasurePosition(0.4 * (i + 1)), S_OK);
      }
    });
  }
  // Built once per test and used by each Write, so a test may change it before writing, or write
  // several files that differ only in their device.
  IHXTIFF50Ptr current;
};

TEST_F(Version9, TheOldDeviceMovesIntoGroupZeroAtVersion10) {
  OldDevice device;
  Write(device);
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT, 0x0D);
  ASSERT_TRUE(converted);
  ISetupPtr setup = SetupOf(converted);
  // Three groups were written. With the old device in place only group 0 is left, and it receives
  // the device's values.
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 1u);
  IGroupUTPtr group = setup->GetGroupUTValue(0);
  EXPECT_EQ(group->GetGainValue(), device.gain);
  EXPECT_EQ(group->GetReferenceGainValue(), device.referenceGain);
  EXPECT_EQ(group->GetReferenceGainActiveValue(), device.referenceGainActive);
  EXPECT_EQ(group->GetTcgCalibrationAmplitudeValue(), device.tcgAmplitude);
  EXPECT_EQ(group->GetIsPulseWidthAutoEnableValue(), device.pulseWidthAuto);
  EXPECT_EQ(group->GetPAVoltage_UseOnlyToConvertValue(), device.voltage);  // the device's, not its PA voltage
  EXPECT_EQ(group->GetProbeModeValue(), device.probeMode);
  EXPECT_EQ(group->GetCurrentContextValue(), device.currentContext);

  // Every old context, its name (none: empty), its values and children, numbered from 0.
  ASSERT_EQ(group->GetContextQtyValue(), 2u);
  // First and last are indices and not a count: two contexts give 0 and 1.
  EXPECT_EQ(group->GetFirstContextValue(), 0);
  EXPECT_EQ(group->GetLastContextValue(), 1);
  for (ULONG i = 0; i < 2; ++i) {
    IVqdUT_ContextPtr context = group->GetContextValue(i);
    // A std::u16string cannot be built from a null pointer, so the unnamed context is compared
    // with an empty string.
    EXPECT_EQ(std::u16string(context->GetNameValue()), std::u16string(device.names[i] ? device.names[i] : u""));
    EXPECT_EQ(context->GetGainValue(), 10.0 + i);
    EXPECT_EQ(context->GetScaleFactorValue(), 300 + i);
    EXPECT_EQ(context->GetTypeValue(), i == 0 ? VqdUTContext_TYPE_PA : VqdUTContext_TYPE_UT);
    EXPECT_EQ(context->GetBeamGroupValue()->GetRefractedAngleValue(), 40.0 + i);
    EXPECT_EQ(context->GetGateValue(1)->GetStartValue(), 0.001 * (i + 1));
    // Every context measures as many points as the first.
    EXPECT_EQ(context->GetAscanGroupValue()->GetPointQtyModeValue(), ePointQtyMode640);
  }

  IGeneralInformationPtr information;
  ASSERT_EQ(converted->GetGeneralInformationGroup(&information), S_OK);
  EXPECT_EQ(std::u16string(information->GetDeviceModelNameValue()), u"TSVR-M-PA16128");

  // The package's old first views become the group's.
  IUTViewPtr views = group->GetUTViewGroupValue();
  EXPECT_EQ(views->GetAScanViewValue(0)->GetSourceValue(), E_UT_ASCAN_SOURCE_OVERALL_HIGHEST);
  EXPECT_EQ(views->GetCScanViewValue(0)->GetZoomAreaValue(), 0.5);

  // The old probe and wedge become the transmitter's, their offsets turned around.
  EXPECT_EQ(group->GetProbeValue(0)->GetReferencePointValue(), -0.012);
  EXPECT_EQ(group->GetProbeValue(0)->GetFrequencyValue(), 5e6);
  EXPECT_EQ(group->GetWedgeValue(0)->GetProbePrimaryOffsetValue(), -0.02);
  EXPECT_EQ(group->GetWedgeValue(0)->GetIncidentAngleValue(), 36.0);

  // A specimen without thickness gets 5 cm.
  EXPECT_EQ(setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->GetZ2Value(), 0.05);

  // Rulers 7 to 9 of group 0 from the old axis information 0 to 2.
  IGroupBasePtr base = group->GetGroupBaseGroupValue();
  for (ULONG i = 0; i < 3; ++i) {
    IRulerInfoPtr ruler = base->GetRulerInfoValue(7 + i);
    EXPECT_EQ(ruler->GetAxisTypeValue(), 10 + i) << i;
    EXPECT_EQ(ruler->GetZoomStartValue(), 0.1 * (i + 1)) << i;
    EXPECT_EQ(ruler->GetZoomRangeValue(), 0.2 * (i + 1)) << i;
    EXPECT_EQ(ruler->GetReferencePositionValue(), 0.3 * (i + 1)) << i;
    EXPECT_EQ(ruler->GetMeasurePositionValue(), 0.4 * (i + 1)) << i;
  }
}

TEST_F(Version9, TheOldAlarmsOfTheFirstContextBecomeTheSetupsAlarms) {
  OldDevice device;
  Write(device);
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT, 0x0D);
  ASSERT_TRUE(converted);
  ISetupPtr setup = SetupOf(converted);
  // The inactive alarm is not dropped. It keeps its place without conditions, so the indices of
  // alarms and outputs still match.
  ASSERT_EQ(setup->GetAlarmQtyValue(), 3u);
  ASSERT_EQ(setup->GetAlarmOutputQtyValue(), 3u);
  const struct {
    eAlarmCondition a, b;
  } conditions[] = {{eAlarmCondition2, eAlarmConditionNot3},
                    {eAlarmConditionNone, eAlarmConditionNone},  // inactive, whatever its conditions
                    {eAlarmConditionNot1, eAlarmConditionNone}};
  for (ULONG a = 0; a < 3; ++a) {
    IAlarmPtr alarm = setup->GetAlarmValue(a);
    // The old alarm had one group for both conditions. The new one names a group for each side, so
    // the same number stands in both, and the AND keeps the requirement that both conditions hold.
    EXPECT_EQ(alarm->GetGroupA_IDValue(), device.alarms[a].group) << a;
    EXPECT_EQ(alarm->GetGroupB_IDValue(), device.alarms[a].group) << a;
    EXPECT_EQ(alarm->GetOperatorValue(), eAlarmOperatorAND) << a;
    EXPECT_EQ(alarm->GetGroupAConditionValue(), conditions[a].a) << a;
    EXPECT_EQ(alarm->GetGroupBConditionValue(), conditions[a].b) << a;
    IAlarmOutputPtr output = setup->GetAlarmOutputValue(a);
    // One bit per alarm: the outputs 0, 1 and 2 get the masks 1, 2 and 4, so each one answers to
    // its own alarm only.
    EXPECT_EQ(output->GetAlarmAssociatedBitMaskValue(), 1u << a) << a;
    EXPECT_EQ(output->GetCountValue(), static_cast<ULONG>(device.alarms[a].count)) << a;
    // The old frequency keeps its number and changes only its type.
    EXPECT_EQ(output->GetSpeakerFrequencyValue(), static_cast<eAlarmOutputSpeakerFrequency>(device.frequency)) << a;
    EXPECT_EQ(output->GetTTLIntervalValue(), device.delay) << a;
    EXPECT_EQ(output->GetTTLDurationValue(), 2.0) << a;  // the infinite stretch
  }
}

TEST_F(Version9, AnOldAlarmValueWithoutRowRefusesTheFile) {
  OldDevice stretch;
  stretch.stretch = VqdUTAlarm_STRETCH_INFINITE + 1;
  OldDevice condition;
  // Alarm 2 is active, so its condition is read. The two convertible alarms before it do not save
  // the file.
  condition.alarms[2].condition1 = 6;
  OldDevice inactive;  // an inactive alarm's conditions are not read
  inactive.alarms[1].condition2 = 9;
  const struct {
    const OldDevice* device;
    HRESULT opened;
  } cases[] = {{&stretch, E_INVALIDARG}, {&condition, E_INVALIDARG}, {&inactive, S_OK}};
  for (const auto& c : cases) {
    // Replaces the file of the case before; the memory tree is the same in all three.
    Write(*c.device);
    IHXTIFF50Ptr converted;
    EXPECT_EQ(Open(E_HXTIFF_FILE_TYPE_UT, converted), c.opened);
  }
}

TEST_F(Version9, ADocumentOfTheConventionalSoftwareOnlyTakesItsInstrumentName) {
  IGeneralInformationPtr information;
  ASSERT_EQ(current->GetGeneralInformationGroup(&information), S_OK);
  // The version pair 1.1 is all that sets this document apart from the ones in the other tests of
  // this fixture, so it alone makes the conversion take the other path.
  ASSERT_EQ(information->SetMajorVersion(1), S_OK);
  ASSERT_EQ(information->SetMinorVersion(1), S_OK);
  Write(OldDevice{});
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT, 0x0D);
  ASSERT_TRUE(converted);
  ASSERT_EQ(converted->GetGeneralInformationGroup(&information), S_OK);
  EXPECT_EQ(std::u16string(information->GetDeviceModelNameValue()), u"TSVR-M-UT-8C");
  ISetupPtr setup = SetupOf(converted);
  EXPECT_EQ(setup->GetGroupUTQtyValue(), 3u);
  EXPECT_EQ(setup->GetAlarmQtyValue(), 0u);
  EXPECT_EQ(setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->GetZ2Value(), 0.0);
  IGroupUTPtr group = setup->GetGroupUTValue(0);
  // The device and the old probe were written to the file, but their values must not turn up in
  // the group. The three groups, the missing alarms and the thickness of 0 above say the same of
  // the other parts.
  EXPECT_NE(group->GetGainValue(), OldDevice{}.gain);
  EXPECT_NE(group->GetProbeValue(0)->GetReferencePointValue(), -0.012);
}

TEST_F(Version9, OpensAsACurrentDocument) {
  Write(OldDevice{});
  // No limit here: the steps after 0x0D run as well and must accept and keep what the earlier ones
  // made.
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(converted);
  ISetupPtr setup = SetupOf(converted);
  EXPECT_EQ(setup->GetGroupUTQtyValue(), 1u);
  EXPECT_EQ(setup->GetGroupUTValue(0)->GetContextQtyValue(), 2u);
  EXPECT_EQ(setup->GetAlarmQtyValue(), 3u);
}

TEST_F(OldDocument, AThinSpecimenKeepsItsThickness) {
  // The first value is a hundredth of a millimetre: close to zero, yet a real thickness that must
  // not be replaced by the 5 cm. The result is compared exactly, as nothing is computed from it.
  for (double thickness : {1e-5, 0.03}) {
    IHXTIFF50Ptr current = Memory(E_HXTIFF_FILE_TYPE_ECT);
    ASSERT_EQ(SetupOf(current)->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(thickness), S_OK);
    WriteOld(0x09, E_HXTIFF_FILE_TYPE_ECT, current, nullptr);
    IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_ECT, 0x0D);
    ASSERT_TRUE(converted);
    EXPECT_EQ(SetupOf(converted)->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->GetZ2Value(), thickness);
  }
}

TEST_F(OldDocument, Version11LawRecordsBecomeElementSettingsAtVersion12) {
  IHXTIFF50Ptr current = Memory(E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr group = Group(current, 0);
  group->AddContextValue();
  const std::vector<unsigned char> law = OldLaw();
  // Both contexts get a law, the one the document starts with and the one just added, so a step
  // that converts only the first is noticed.
  for (ULONG c = 0; c < 2; ++c)
    ASSERT_EQ(group->GetContextValue(c)->GetBeamGroupValue()->SetLawSettings_UseOnlyToConvert(
                  reinterpret_cast<ULONG*>(const_cast<unsigned char*>(law.data()))),
              S_OK);
  WriteOld(0x0B, E_HXTIFF_FILE_TYPE_UT, current, nullptr);
  IHXTIFF50Ptr converted = Converted(E_HXTIFF_FILE_TYPE_UT, 0x0C);
  ASSERT_TRUE(converted);
  for (ULONG c = 0; c < 2; ++c) {
    IVqdUT_BeamPtr beam = Group(converted, 0)->GetContextValue(c)->GetBeamGroupValue();
    // GetElementSettings is given no buffer size, so the size is made certain before it copies
    // into the 1024 bytes below.
    ASSERT_EQ(beam->GetElementSettingsSizeValue(), 1024u) << c;
    std::vector<unsigned char> block(1024);
    ASSERT_EQ(beam->GetElementSettings(reinterpret_cast<SElementSetting*>(block.data())), S_OK);
    ExpectElements(block.data(), law);
  }
}

// Version 0x0D: a group pitch for the data of a single conventional group.
class GroupPitch : public OldDocument {
 protected:
  IHXTIFF50Ptr Document(ULONG groups, VqdUTContext_enumType type) {
    IHXTIFF50Ptr root = Memory(E_HXTIFF_FILE_TYPE_UT);
    ISetupPtr setup = SetupOf(root);
    while (setup->GetGroupUTQtyValue() < groups) setup->AddGroupUTValue();
    // Only the first context of group 0 gets the type, whatever the number of groups.
    EXPECT_EQ(setup->GetGroupUTValue(0)->GetContextValue(0)->SetType(type), S_OK);
    EXPECT_EQ(setup->GetMechanicalGroupValue()->GetPatchValue(0)->SetIndexIncrement(0.004), S_OK);
    IDataPtr data;
    EXPECT_EQ(root->GetDataGroup(&data), S_OK);
    // Two entries, so the pitch must reach every data information and not just the first.
    for (int i = 0; i < 2; ++i) data->AddDataInformationValue();
    return root;
  }
  static std::vector<double> Pitches(IHXTIFF50* root) {
    IDataPtr data;
    EXPECT_EQ(root->GetDataGroup(&data), S_OK);
    // Copies of the numbers, not references into the document, so a list taken before the
    // conversion still holds the old values afterwards.
    std::vector<double> pitches;
    for (ULONG i = 0; i < data->GetDataInformationQtyValue(); ++i)
      pitches.push_back(data->GetDataInformationValue(i)->GetGroupPitchValue());
    return pitches;
  }
};

TEST_F(GroupPitch, OnlyASingleConventionalGroupGivesItsDataTheIndexIncrement) {
  // Each of the last two cases breaks one condition: two groups of the conventional type, then a
  // single group of another type.
  const struct {
    ULONG groups;
    VqdUTContext_enumType type;
    bool pitched;
  } cases[] = {{1, VqdUTContext_TYPE_UT, true}, {2, VqdUTContext_TYPE_UT, false}, {1, VqdUTContext_TYPE_PA, false}};
  for (const auto& c : cases) {
    IHXTIFF50Ptr root = Document(c.groups, c.type);
    const std::vector<double> before = Pitches(root);
    // The step is called directly, without a file, and the same root is both source and target.
    // The pitches therefore have to be read before this call.
    ConvertTo0x0D({root, root, E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_MODE_MEMORY});
    const std::vector<double> after = Pitches(root);
    ASSERT_EQ(after.size(), 2u);
    // Where no pitch is given, each entry must keep what it had before, whatever that default is.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], c.pitched ? 0.004 : before[i]) << c.groups;
  }
}

}  // namespace
}  // namespace document_test
