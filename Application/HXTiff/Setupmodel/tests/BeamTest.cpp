// The beam and the block properties of the setup-object engine: element settings of a varying
// size kept beside their size item, the fixed old law settings, the records and their fields, the
// saved bytes, copies, sizes, and files whose blocks cannot be what they claim.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupObjectFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using setupobject_test::FailurePath;
using setupobject_test::kHostPath;
using vectors::Bytes;

constexpr HRESULT kCorrupt = hxtiff::kCorruptFile;
// Sizes in bytes: one element record and the whole block of law settings. Record quantities follow
// from the block's size divided by kRecord.
constexpr ULONG kRecord = 64;
constexpr ULONG kLaw = 784;

using BeamSet = HRESULT (STDMETHODCALLTYPE IVqdUT_Beam::*)(DOUBLE);
using BeamGet = HRESULT (STDMETHODCALLTYPE IVqdUT_Beam::*)(DOUBLE*);

// The doubles in copying order: the eight current ones, then the three kept for old files.
struct Double {
  // Method pointers let the tests run one loop over all the doubles; the name is used in failure
  // messages and the tag in the expected file.
  const char* name;
  BeamSet set;
  BeamGet get;
  USHORT tag;
};
// The order is part of what is tested. The saved-bytes test places the first eight values from
// offset 110 and the last three from 302 by their index here, so moving a row changes the expected
// file. The tags themselves are not in ascending order.
const Double kDoubles[] = {
    {"RefractedAngle", &IVqdUT_Beam::SetRefractedAngle, &IVqdUT_Beam::GetRefractedAngle, 0x3FBE},
    {"SkewAngle", &IVqdUT_Beam::SetSkewAngle, &IVqdUT_Beam::GetSkewAngle, 0x40BE},
    {"FocalizationDistance", &IVqdUT_Beam::SetFocalizationDistance, &IVqdUT_Beam::GetFocalizationDistance, 0x41BE},
    {"PrimaryOffset", &IVqdUT_Beam::SetPrimaryOffset, &IVqdUT_Beam::GetPrimaryOffset, 0x3D10},
    {"SecondaryOffsetCentered", &IVqdUT_Beam::SetSecondaryOffsetCentered, &IVqdUT_Beam::GetSecondaryOffsetCentered,
     0x3F10},
    {"Velocity", &IVqdUT_Beam::SetVelocity, &IVqdUT_Beam::GetVelocity, 0x44BE},
    {"DelayInWedge", &IVqdUT_Beam::SetDelayInWedge, &IVqdUT_Beam::GetDelayInWedge, 0x45BE},
    {"GainOffset", &IVqdUT_Beam::SetGainOffset, &IVqdUT_Beam::GetGainOffset, 0x46BE},
    {"SecondaryOffset", &IVqdUT_Beam::SetSecondaryOffset_UseOnlyToConvert,
     &IVqdUT_Beam::GetSecondaryOffset_UseOnlyToConvert, 0x3E10},
    {"ScanOffset", &IVqdUT_Beam::SetScanOffset_UseOnlyToConvert, &IVqdUT_Beam::GetScanOffset_UseOnlyToConvert,
     0x42BE},
    {"IndexOffset", &IVqdUT_Beam::SetIndexOffset_UseOnlyToConvert, &IVqdUT_Beam::GetIndexOffset_UseOnlyToConvert,
     0x43BE},
};
// The split between the two runs of doubles. The element settings are written between them, so
// they are not contiguous in the file.
constexpr size_t kCurrentDoubles = 8;
// Multiples of an eighth, from 0.125 to 1.375: exact in binary, different for each index and none
// equal to the default of zero.
double Sample(size_t i) { return (i + 1) * 0.125; }

// One element record as the file holds it, written field by field.
struct Record {
  // The initial values are those of the default record, so a plain Record{} is what a new beam is
  // expected to hold.
  uint16_t receiverElement = 0;
  double receiverDelay = 1e-7, receiverGain = 0.0;
  int32_t receiverState = 1, receiverMode = 1;
  uint16_t emitterElement = 0;
  double emitterDelay = 0.0, emitterWidth = 1e-7;
  int32_t emitterState = 1;
  uint8_t emitterVoltage = 0;
};
// The layout is 64 bytes, two halves of 32. The receiver has its element at 0, delay at 8, gain at
// 16, state at 24 and mode at 28; the emitter has its element at 32, delay at 40, width at 48,
// state at 56 and voltage at 60. The gaps are written as zeros, because the tests compare whole
// blocks and copying a struct could bring in undefined padding.
Bytes& Put(Bytes& b, const Record& r) {
  b.U16(r.receiverElement).Raw(std::string(6, '\0')).F64(r.receiverDelay).F64(r.receiverGain);
  b.U32(static_cast<uint32_t>(r.receiverState)).U32(static_cast<uint32_t>(r.receiverMode));
  b.U16(r.emitterElement).Raw(std::string(6, '\0')).F64(r.emitterDelay).F64(r.emitterWidth);
  b.U32(static_cast<uint32_t>(r.emitterState)).Raw(std::string(1, static_cast<char>(r.emitterVoltage)));
  return b.Raw(std::string(3, '\0'));
}
// Records follow each other without a separator, so record n starts at n * 64. An empty vector
// gives an empty block.
std::string Records(const std::vector<Record>& records) {
  Bytes b;
  for (const Record& r : records) Put(b, r);
  return b.str();
}
// A sample record that differs from the default in every field.
Record SampleRecord(uint16_t i) {
  // Index 0 gives elements 1 and 17 and voltage 100; index 1 gives 2, 18 and 101. Records made
  // from different indexes therefore differ, and exchanged records are noticed.
  return {static_cast<uint16_t>(i + 1), 2e-6 * (i + 1), 1.5, 2, 3, static_cast<uint16_t>(i + 17), 3e-6, 4e-7, 0,
          static_cast<uint8_t>(i + 100)};
}

// Law settings: byte i is i * 7.
std::string LawSample() {
  std::string law(kLaw, '\0');
  for (ULONG i = 0; i < kLaw; ++i) law[i] = static_cast<char>(i * 7);
  return law;
}

// Fixture with three kinds of beam: one in memory with its defaults, one in memory without them,
// and one bound to a file being written. Notices to the document are counted by the inherited
// `parent`.
class Beams : public setupobject_test::SetupObject {
 protected:
  IVqdUT_BeamPtr NewBeam() { return Make<IVqdUT_BeamPtr>(CLSID_VqdUT_Beam, u"VqdUT_Beam_GROUP"); }
  // A memory beam without InitWithFileOrDefault: no element settings yet.
  IVqdUT_BeamPtr BareBeam() {
    IVqdUT_BeamPtr beam;
    EXPECT_EQ(beam.CreateInstance(CLSID_VqdUT_Beam), S_OK);
    EXPECT_EQ(IHXTGroupPtr(beam)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                            E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"VqdUT_Beam_GROUP")),
              S_OK);
    return beam;
  }
  // Setters on this beam write items straight into the open file, where NodeOf and ItemAt can look
  // at them.
  IVqdUT_BeamPtr SavingBeam() {
    return MakeSaving<IVqdUT_BeamPtr>(CLSID_VqdUT_Beam, VqdUT_Beam_GROUP, u"VqdUT_Beam_GROUP");
  }
  ULONG SaveBeam(IVqdUT_Beam* beam) {
    return Save(IVqdUT_BeamPtr(beam), CLSID_VqdUT_Beam, VqdUT_Beam_GROUP, u"VqdUT_Beam_GROUP");
  }
  IVqdUT_BeamPtr OpenBeam() { return OpenGroup<IVqdUT_BeamPtr>(CLSID_VqdUT_Beam, u"VqdUT_Beam_GROUP"); }
  static HXTIFF_NODE_PTR NodeOf(IUnknown* group) { return IHXTGroupPtr(group)->GethGroupValue(); }

  // The size is that of the string, so a test can give blocks which are not whole records. The
  // cast is needed because the interface takes a non-const pointer.
  static HRESULT SetSettings(IVqdUT_Beam* beam, const std::string& bytes) {
    return beam->SetElementSettings(reinterpret_cast<SElementSetting*>(const_cast<char*>(bytes.data())),
                                    static_cast<ULONG>(bytes.size()));
  }
  // The size has to be asked for first, since the getter is not told how long the buffer is. The
  // buffer is filled with 0x55 beforehand, so bytes the getter leaves out cannot pass for zeros.
  static std::string Settings(IVqdUT_Beam* beam) {
    ULONG size = 0;
    EXPECT_EQ(beam->GetElementSettingsSize(&size), S_OK);
    std::string bytes(size, '\x55');
    EXPECT_EQ(beam->GetElementSettings(reinterpret_cast<SElementSetting*>(bytes.data())), S_OK);
    return bytes;
  }
  static std::string Law(IVqdUT_Beam* beam) {
    std::string bytes(kLaw, '\x55');
    EXPECT_EQ(beam->GetLawSettings_UseOnlyToConvert(reinterpret_cast<ULONG*>(bytes.data())), S_OK);
    return bytes;
  }
  // The interface passes no length for this block, so the string given must hold the full kLaw
  // bytes.
  static HRESULT SetLaw(IVqdUT_Beam* beam, const std::string& bytes) {
    return beam->SetLawSettings_UseOnlyToConvert(reinterpret_cast<ULONG*>(const_cast<char*>(bytes.data())));
  }
  // Leaves no part of the beam at its default: all eleven doubles, two element records and the law
  // settings.
  static void Fill(IVqdUT_Beam* beam) {
    for (size_t i = 0; i < std::size(kDoubles); ++i) ASSERT_EQ((beam->*kDoubles[i].set)(Sample(i)), S_OK);
    ASSERT_EQ(SetSettings(beam, Records({SampleRecord(0), SampleRecord(1)})), S_OK);
    ASSERT_EQ(SetLaw(beam, LawSample()), S_OK);
  }
  static void ExpectFilled(IVqdUT_Beam* beam) {
    for (size_t i = 0; i < std::size(kDoubles); ++i) {
      // Starts at a value that no sample has, so a getter which succeeds without writing is
      // noticed.
      double value = -1;
      EXPECT_EQ((beam->*kDoubles[i].get)(&value), S_OK);
      EXPECT_EQ(value, Sample(i)) << kDoubles[i].name;
    }
    EXPECT_EQ(Settings(beam), Records({SampleRecord(0), SampleRecord(1)}));
    EXPECT_EQ(Law(beam), LawSample());
  }

  // A file whose beam group holds, beside its name, the items given; the bytes of `values` lie
  // after the group's name, at 110.
  static std::string BeamFile(const std::vector<hxtiff::ItemRecord>& items, const std::string& values = {}) {
    // The table follows the values and the section's table follows that; the extra item is the
    // group's name. With one 64-byte record and two items, the beam's table is at 174, the
    // section's at 174 + 3 * 16 = 222, and the file ends at 254.
    const ULONG tableAt = 110 + static_cast<ULONG>(values.size());
    const ULONG sectionAt = tableAt + 16 * static_cast<ULONG>(items.size() + 1);
    Bytes b;
    b.Header(vectors::kVersion, 2, sectionAt, sectionAt + 32);
    b.Text(u"FileContent_GROUP").Text(u"VqdUT_Beam_GROUP").Raw(values);
    b.Item(vectors::kName, hxt_TYPE_STRING, 34, 76);
    // Items are written exactly as given, without checking type, count or offset, which is how the
    // tests get files that contradict themselves.
    for (const auto& item : items) b.Item(item.tag, item.type, item.count, item.value);
    b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40)
        .Item(VqdUT_Beam_GROUP, hxt_TYPE_GROUP, static_cast<uint32_t>(items.size() + 1), tableAt);
    return b.str();
  }
};

TEST_F(Beams, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  // Callers use these positions, counted from zero, so a method may not be moved. Checking methods
  // along the interface, with the first at 7 and the last at 60, shows an insertion or removal
  // between them.
  const Case cases[] = {
      {SlotOf(&IVqdUT_Beam::SetScanOffset_UseOnlyToConvert), 7},
      {SlotOf(&IVqdUT_Beam::SetLawSettings_UseOnlyToConvert), 11},
      {SlotOf(&IVqdUT_Beam::SetDelayInWedge), 13},
      {SlotOf(&IVqdUT_Beam::GetGainOffset), 30},
      {SlotOf(&IVqdUT_Beam::SetElementSettings), 31},
      {SlotOf(&IVqdUT_Beam::GetElementSettingsSize), 33},
      {SlotOf(&IVqdUT_Beam::SetElementQuantity), 35},
      {SlotOf(&IVqdUT_Beam::GetReceiverElement), 36},
      {SlotOf(&IVqdUT_Beam::SetEmitterVoltage), 55},
      {SlotOf(&IVqdUT_Beam::CreateDefaultTree), 56},
      {SlotOf(&IVqdUT_Beam::GetSize), 60},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Beams, ANewBeamHasOneDefaultRecordAndItsFirstRecordMarksTheDocument) {
  IVqdUT_BeamPtr beam = NewBeam();
  // Starting from -1 shows that each getter really writes its zero.
  for (const Double& d : kDoubles) {
    double value = -1;
    EXPECT_EQ((beam->*d.get)(&value), S_OK);
    EXPECT_EQ(value, 0.0) << d.name;
  }
  EXPECT_EQ(beam->GetElementSettingsSizeValue(), kRecord);
  BYTE quantity = 0;
  EXPECT_EQ(beam->GetElementQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 1);
  EXPECT_EQ(Settings(beam), Records({Record{}}));
  EXPECT_EQ(Law(beam), std::string(kLaw, '\0'));
  EXPECT_EQ(parent.notices, std::vector<LONG>{1}) << "the beam had no element settings before";
  // Giving the defaults again writes an identical record, and identical bytes do not mark the
  // document.
  ASSERT_EQ(beam->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u) << "the same record again";
}

TEST_F(Beams, OnlyOtherBytesMarkTheDocumentAndTheLawSettingsNever) {
  const std::string two = Records({SampleRecord(0), SampleRecord(1)});
  // Byte 100 is byte 36 of the second record, which lies in the gap behind the emitter element and
  // belongs to no field. The block is thus compared as raw bytes, not field by field.
  std::string changed = two;
  changed[100] ^= 1;
  struct Step {
    const char* what;
    bool law;
    std::string bytes;
    size_t notices;
  };
  // The steps build on each other on one beam and the expected number of notices is a running
  // total, so their order cannot be changed freely. The shorter block checks that the size is
  // compared too and not just the common start.
  const Step steps[] = {
      {"nothing on a beam without settings", false, "", 0},
      {"a first block", false, two, 1},
      {"the same bytes", false, two, 1},
      {"one byte changed", false, changed, 2},
      {"a shorter block equal to the start", false, changed.substr(0, kRecord), 3},
      {"an empty block", false, "", 4},
      {"empty again", false, "", 4},
      {"law settings", true, LawSample(), 4},
      {"law settings back to zeros", true, std::string(kLaw, '\0'), 4},
  };
  // A bare beam is needed for the first step: with the default record present, an empty block
  // would already be a change.
  IVqdUT_BeamPtr beam = BareBeam();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.law ? SetLaw(beam, step.bytes) : SetSettings(beam, step.bytes), S_OK);
    EXPECT_EQ(parent.notices.size(), step.notices);
    EXPECT_EQ(step.law ? Law(beam) : Settings(beam), step.bytes);
  }
}

TEST_F(Beams, ABlockPastTheLargestSizeIsRefusedAndNothingChanges) {
  IVqdUT_BeamPtr beam = NewBeam();
  parent.notices.clear();
  // The limit is 255 records, 16320 bytes, which keeps the quantity within a BYTE. One byte more
  // is refused, and the limit itself is accepted.
  const std::string largest(255 * kRecord, '\x01'), tooLarge(255 * kRecord + 1, '\x01');
  EXPECT_EQ(SetSettings(beam, tooLarge), E_INVALIDARG);
  EXPECT_EQ(Settings(beam), Records({Record{}}));
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(SetSettings(beam, largest), S_OK);
  EXPECT_EQ(beam->GetElementSettingsSizeValue(), 255 * kRecord);

  // In file mode the block and its size are two items, so the refusal has to come before either is
  // written; otherwise the file would hold one without the other.
  IVqdUT_BeamPtr saving = SavingBeam();
  EXPECT_EQ(SetSettings(saving, tooLarge), E_INVALIDARG);
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(NodeOf(saving), &items), S_OK);
  EXPECT_EQ(items, 1u) << "neither item is written, only the group's name stands";
}

TEST_F(Beams, SetElementQuantityRebuildsDefaultRecordsWithTheFirstWidth) {
  struct Case {
    const char* what;
    BYTE quantity;
    HRESULT result;
    ULONG size;
  };
  const Case cases[] = {
      {"sixteen records", 16, S_OK, 16 * kRecord},
      {"the present quantity", 1, S_FALSE, kRecord},
      {"none", 0, S_FALSE, kRecord},
      {"the most", 255, S_OK, 255 * kRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IVqdUT_BeamPtr beam = NewBeam();
    // The width is changed before the rebuild, as it is the one field expected to carry over into
    // the new records.
    ASSERT_EQ(beam->SetEmitterWidth(0, 2.5e-7), S_OK);
    parent.notices.clear();
    EXPECT_EQ(beam->SetElementQuantity(c.quantity), c.result);
    EXPECT_EQ(beam->GetElementSettingsSizeValue(), c.size);
    Record expected;
    expected.emitterWidth = 2.5e-7;
    // For the refused quantities this is the present single record with its changed width; for the
    // others, each new record is a default one apart from that width.
    EXPECT_EQ(Settings(beam), Records(std::vector<Record>(c.size / kRecord, expected)));
    EXPECT_TRUE(parent.notices.empty());
  }
  // Here there is nothing to take a width from, so the records get 0.0 and not the usual default
  // of 1e-7.
  IVqdUT_BeamPtr bare = BareBeam();
  ASSERT_EQ(bare->SetElementQuantity(2), S_OK);
  Record widthless;
  widthless.emitterWidth = 0.0;
  EXPECT_EQ(Settings(bare), Records({widthless, widthless})) << "no first record to take the width from";
}

TEST_F(Beams, EachFieldAccessorReachesItsOffsetInItsRecord) {
  IVqdUT_BeamPtr beam = NewBeam();
  ASSERT_EQ(beam->SetElementQuantity(16), S_OK);
  parent.notices.clear();
  const Record sample = SampleRecord(5);
  // The last of 16 records starts at 15 * 64 = 960. A wrong record length or index would write
  // somewhere else, and the comparison of the whole block shows it.
  const BYTE last = 15;
  ASSERT_EQ(beam->SetReceiverElement(last, sample.receiverElement), S_OK);
  ASSERT_EQ(beam->SetReceiverDelay(last, sample.receiverDelay), S_OK);
  ASSERT_EQ(beam->SetReceiverGain(last, sample.receiverGain), S_OK);
  ASSERT_EQ(beam->SetReceiverState(last, sample.receiverState), S_OK);
  ASSERT_EQ(beam->SetReceiverMode(last, sample.receiverMode), S_OK);
  ASSERT_EQ(beam->SetEmitterElement(last, sample.emitterElement), S_OK);
  ASSERT_EQ(beam->SetEmitterDelay(last, sample.emitterDelay), S_OK);
  ASSERT_EQ(beam->SetEmitterWidth(last, sample.emitterWidth), S_OK);
  ASSERT_EQ(beam->SetEmitterState(last, sample.emitterState), S_OK);
  ASSERT_EQ(beam->SetEmitterVoltage(last, sample.emitterVoltage), S_OK);
  // The other fifteen records must remain defaults, so this also shows that no setter writes
  // outside its own field.
  std::vector<Record> expected(16);
  expected[last] = sample;
  EXPECT_EQ(Settings(beam), Records(expected));
  EXPECT_TRUE(parent.notices.empty()) << "field edits never mark the document";

  // The getters are checked after the setters were compared with the hand-written layout, so a
  // setter and a getter sharing one wrong offset cannot confirm each other.
  TElement element = 0;
  double value = 0;
  LONG state = 0;
  BYTE voltage = 0;
  EXPECT_EQ(beam->GetReceiverElement(last, &element), S_OK);
  EXPECT_EQ(element, sample.receiverElement);
  EXPECT_EQ(beam->GetReceiverDelay(last, &value), S_OK);
  EXPECT_EQ(value, sample.receiverDelay);
  EXPECT_EQ(beam->GetReceiverGain(last, &value), S_OK);
  EXPECT_EQ(value, sample.receiverGain);
  EXPECT_EQ(beam->GetReceiverState(last, &state), S_OK);
  EXPECT_EQ(state, sample.receiverState);
  EXPECT_EQ(beam->GetReceiverMode(last, &state), S_OK);
  EXPECT_EQ(state, sample.receiverMode);
  EXPECT_EQ(beam->GetEmitterElement(last, &element), S_OK);
  EXPECT_EQ(element, sample.emitterElement);
  EXPECT_EQ(beam->GetEmitterDelay(last, &value), S_OK);
  EXPECT_EQ(value, sample.emitterDelay);
  EXPECT_EQ(beam->GetEmitterWidth(last, &value), S_OK);
  EXPECT_EQ(value, sample.emitterWidth);
  EXPECT_EQ(beam->GetEmitterState(last, &state), S_OK);
  EXPECT_EQ(state, sample.emitterState);
  EXPECT_EQ(beam->GetEmitterVoltage(last, &voltage), S_OK);
  EXPECT_EQ(voltage, sample.emitterVoltage);
}

TEST_F(Beams, FieldAccessorsRefuseWhatNoRecordHolds) {
  struct Case {
    const char* what;
    std::string settings;  // empty: a beam without settings
    BYTE element;
    bool nullOutput;
  };
  // With 16 records the valid indexes are 0 to 15. Ten bytes are settings, but not one complete
  // record, so not even index 0 exists.
  const Case cases[] = {
      {"the element after the last", Records(std::vector<Record>(16)), 16, false},
      {"element 255", Records(std::vector<Record>(16)), 255, false},
      {"no output", Records(std::vector<Record>(16)), 0, true},
      {"no settings", "", 0, false},
      {"settings shorter than a record", std::string(10, '\0'), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IVqdUT_BeamPtr beam = BareBeam();
    ASSERT_EQ(SetSettings(beam, c.settings), S_OK);
    double value = -1;
    // The refusal is S_FALSE, which SUCCEEDED counts as success. Callers have to compare with S_OK
    // to know that the output was filled.
    EXPECT_EQ(beam->GetReceiverDelay(c.element, c.nullOutput ? nullptr : &value), S_FALSE);
    EXPECT_EQ(value, -1);
    if (c.nullOutput) continue;  // a record the setter reaches
    EXPECT_EQ(beam->SetEmitterWidth(c.element, 9.0), S_FALSE);
    EXPECT_EQ(Settings(beam), c.settings);
  }
  // Unlike the field getters, which leave their output alone, this one sets it to zero when it
  // refuses.
  BYTE quantity = 7;
  EXPECT_EQ(BareBeam()->GetElementQuantity(&quantity), S_FALSE);
  EXPECT_EQ(quantity, 0);
  EXPECT_EQ(BareBeam()->GetElementQuantity(nullptr), S_FALSE);
}

TEST_F(Beams, SettingsOfPartRecordsAreKeptWholeButReachedByRecord) {
  // 100 bytes: one record and 36 bytes that only the block itself carries.
  std::string settings = Records({SampleRecord(0)}) + std::string(36, '\x5A');
  IVqdUT_BeamPtr beam = NewBeam();
  ASSERT_EQ(SetSettings(beam, settings), S_OK);
  // 100 / 64 is 1: the quantity counts complete records, and index 1 is refused although 36 of its
  // bytes exist.
  BYTE quantity = 0;
  EXPECT_EQ(beam->GetElementQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 1);
  double value = 0;
  EXPECT_EQ(beam->GetReceiverDelay(1, &value), S_FALSE);
  // Saving, reopening and copying go by the byte size, so the incomplete tail has to survive them.
  SaveBeam(beam);
  IVqdUT_BeamPtr opened = OpenBeam();
  EXPECT_EQ(Settings(opened), settings);
  IVqdUT_BeamPtr copy = NewBeam();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(Settings(copy), settings);
}

TEST_F(Beams, AFileModeBeamWritesTheBlockThenItsSize) {
  IVqdUT_BeamPtr saving = SavingBeam();
  const std::string two = Records({SampleRecord(0), SampleRecord(1)});
  ASSERT_EQ(SetSettings(saving, two), S_OK);
  // Item 0 is the group's name. The block precedes its size, an order the exact file comparison
  // depends on as well.
  const typeItem block = ItemAt(NodeOf(saving), 1), size = ItemAt(NodeOf(saving), 2);
  EXPECT_EQ(block.wItemTag, VqdUT_Beam_ELEMENT_SETTINGS);
  EXPECT_EQ(block.wItemType, hxt_TYPE_BINARY);
  EXPECT_EQ(block.dwItemCount, 1u) << "the element is the whole block";
  EXPECT_EQ(size.wItemTag, VqdUT_Beam_ELEMENT_SETTINGS_SIZE);
  EXPECT_EQ(size.wItemType, hxt_TYPE_ULONG);
  EXPECT_EQ(size.dwItemValue, 2 * kRecord);
  EXPECT_EQ(Settings(saving), two);
  EXPECT_EQ(saving->GetElementSettingsSizeValue(), 2 * kRecord);
  BYTE quantity = 0;
  EXPECT_EQ(saving->GetElementQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 2);
  // Records are edited in memory only: a file's block and size never part.
  EXPECT_EQ(saving->SetElementQuantity(5), S_FALSE);
  EXPECT_EQ(saving->SetEmitterWidth(0, 1.0), S_FALSE);
  EXPECT_EQ(Settings(saving), two);
  // Neither the accepted block nor the refused edits mark the document in file mode.
  EXPECT_TRUE(parent.notices.empty());

  // This replaces the two records by one, so both items must be rewritten; the size is checked
  // below together with the block.
  ASSERT_EQ(saving->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(Settings(saving), Records({Record{}})) << "the default record is written in every mode";
  EXPECT_EQ(saving->GetElementSettingsSizeValue(), kRecord);
}

TEST_F(Beams, ASavedBeamIsItsValuesInCopyingOrder) {
  IVqdUT_BeamPtr beam = NewBeam();
  Fill(beam);
  const ULONG announced = SaveBeam(beam);

  // The name, the eight doubles, the records, the old doubles and the law settings, then the
  // beam's table (the block before its size, as the setter writes them) and the section's.
  const std::string records = Records({SampleRecord(0), SampleRecord(1)});
  Bytes expected;
  // The beam's table starts at 1110 and holds 15 items of 16 bytes, which puts the section's table
  // at 1350. That table's two items end the file at 1382.
  expected.Header(vectors::kVersion, 2, 1350, 1382);
  expected.Text(u"FileContent_GROUP").Text(u"VqdUT_Beam_GROUP");  // 40, 76
  // Offsets follow by adding up: 110 + 8 * 8 = 174 for the records, + 128 = 302 for the old
  // doubles, + 3 * 8 = 326 for the law settings, + 784 = 1110 for the table.
  for (size_t i = 0; i < kCurrentDoubles; ++i) expected.F64(Sample(i));  // 110
  expected.Raw(records);                                                  // 174
  for (size_t i = kCurrentDoubles; i < std::size(kDoubles); ++i) expected.F64(Sample(i));  // 302
  expected.Raw(LawSample());                                              // 326
  // The 15 items are the name, eight doubles, the block and its size, three old doubles and the
  // law settings. They stay in the order they were written and are not sorted by tag.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 34, 76);                // the beam's table, 1110
  for (size_t i = 0; i < kCurrentDoubles; ++i)
    expected.Item(kDoubles[i].tag, hxt_TYPE_DOUBLE, 1, static_cast<uint32_t>(110 + 8 * i));
  // The block's count is 1 whatever its length, so its 128 bytes can be learned only from the size
  // item behind it. That number fits in the item itself and takes no space among the values.
  expected.Item(0x47BE, hxt_TYPE_BINARY, 1, 174).Item(0x48BE, hxt_TYPE_ULONG, 1, 128);
  for (size_t i = kCurrentDoubles; i < std::size(kDoubles); ++i)
    expected.Item(kDoubles[i].tag, hxt_TYPE_DOUBLE, 1, static_cast<uint32_t>(302 + 8 * (i - kCurrentDoubles)));
  expected.Item(0x3EBE, hxt_TYPE_BINARY, 1, 326);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DBE, hxt_TYPE_GROUP, 15, 1110);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Beams, GetSizeCountsTheBlocksAndTheSizeItemOnlyWithRecords) {
  struct Case {
    const char* what;
    std::string settings;
    bool bare;
    ULONG values, tables;
  };
  // The 88 bytes are eleven doubles and the 784 are the law settings. Without records two items
  // fall away, the block and its size, giving 13 instead of 15. A block of up to four bytes still
  // needs its two items but adds nothing to the values.
  const Case cases[] = {
      {"the default record", Records({Record{}}), false, 88 + 64 + 784, 16 * 15},
      {"no settings", "", true, 88 + 784, 16 * 13},
      {"an emptied block", "", false, 88 + 784, 16 * 13},
      {"a block of four bytes sits in its item", "abcd", false, 88 + 784, 16 * 15},
      {"five bytes do not", "abcde", false, 88 + 5 + 784, 16 * 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IVqdUT_BeamPtr beam = c.bare ? BareBeam() : NewBeam();
    // Setting an empty block on a beam with its default record has to end in the same counts as a
    // beam that was given no settings at all.
    if (!c.bare) {
      ASSERT_EQ(SetSettings(beam, c.settings), S_OK);
    }
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(beam->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 34u);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(tables, c.tables);
    const ULONG announced = SaveBeam(beam);
    EXPECT_EQ(kFileFrame + announced, HostContent(kHostPath).size());
    IVqdUT_BeamPtr opened = OpenBeam();
    // Back to zero, so that the opened beam's sizes are measured by themselves.
    names = values = tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(values, c.values) << "an opened beam counts what it holds";
    EXPECT_EQ(tables, c.tables);
    EXPECT_EQ(Settings(opened), c.settings);
    // The file is closed before the next case writes to the same path.
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Beams, AReopenedBeamIsCopiedBackWhole) {
  IVqdUT_BeamPtr beam = NewBeam();
  Fill(beam);
  const ULONG announced = SaveBeam(beam);
  IVqdUT_BeamPtr opened = OpenBeam();
  ExpectFilled(opened);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // 34 of name, 1000 of values (88 + 128 + 784) and 240 of table, 1274 in all, both when saved and
  // when opened.
  EXPECT_EQ(names + values + tables, announced);
  IVqdUT_BeamPtr copy = NewBeam();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectFilled(copy);
  BYTE quantity = 0;
  EXPECT_EQ(copy->GetElementQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 2);
}

// The law settings as their last setter left them, in the beam, its memory copy, its saved file
// and the copy of the reopened file: zeros given over bytes are zeros again everywhere, and a
// sample given over zeros is the sample.
TEST_F(Beams, TheLawSettingsAreTheLastOnesGivenInEveryCopy) {
  const std::string zeros(kLaw, '\0'), sample = LawSample();
  std::string one = zeros;
  // Everything is zero except the last byte. A check for an empty block that stops early, or a
  // copy that is one byte short, would turn this into plain zeros.
  one[kLaw - 1] = 1;
  const struct {
    const char* what;
    std::vector<std::string> given;
    std::string expected;
  } cases[] = {
      {"never given", {}, zeros},
      {"zeros given", {zeros}, zeros},
      {"a sample", {sample}, sample},
      {"a sample, then zeros", {sample, zeros}, zeros},
      {"zeros, then one last byte", {zeros, one}, one},
      {"one last byte, then a sample", {one, sample}, sample},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IVqdUT_BeamPtr beam = NewBeam();
    for (const std::string& bytes : c.given) ASSERT_EQ(SetLaw(beam, bytes), S_OK);
    EXPECT_EQ(Law(beam), c.expected);
    IVqdUT_BeamPtr copy = NewBeam();
    // The destination already holds other bytes, so zeros that are skipped in the copy as if
    // nothing had been given would leave the sample behind.
    ASSERT_EQ(SetLaw(copy, sample), S_OK);  // the copy gives the source's block over its own
    ASSERT_EQ(beam->Transfert(copy), S_OK);
    EXPECT_EQ(Law(copy), c.expected);
    SaveBeam(beam);
    IVqdUT_BeamPtr opened = OpenBeam();
    EXPECT_EQ(Law(opened), c.expected);
    IVqdUT_BeamPtr reopened = NewBeam();
    // Another starting block than in the memory copy: here a skipped copy would leave `one`
    // behind.
    ASSERT_EQ(SetLaw(reopened, one), S_OK);
    ASSERT_EQ(opened->Transfert(reopened), S_OK);
    EXPECT_EQ(Law(reopened), c.expected);
    // The next case saves through a new file object.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
    file = nullptr;
    ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
  }
}

TEST_F(Beams, ABeamWithoutSettingsLeavesTheDestinationsOwn) {
  IVqdUT_BeamPtr destination = NewBeam();
  ASSERT_EQ(SetSettings(destination, Records({SampleRecord(3)})), S_OK);
  // A missing block is not copied as an empty one, so the destination keeps its records.
  ASSERT_EQ(BareBeam()->Transfert(destination), S_OK);
  EXPECT_EQ(Settings(destination), Records({SampleRecord(3)}));

  // The same from a file that holds a size but no block.
  WriteHost(kHostPath, BeamFile({{VqdUT_Beam_ELEMENT_SETTINGS_SIZE, hxt_TYPE_ULONG, 1, 64}}));
  IVqdUT_BeamPtr opened = OpenBeam();
  // The getter fills the 64 bytes with zeros and succeeds; the helper's 0x55 filling is gone.
  EXPECT_EQ(Settings(opened), std::string(kRecord, '\0')) << "what the size asks for, none of it stored";
  ASSERT_EQ(opened->Transfert(destination), S_OK);
  EXPECT_EQ(Settings(destination), Records({SampleRecord(3)}));
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // One item, the group's name. Counting the lone size item as well would give 32.
  EXPECT_EQ(tables, 16u) << "a size without its block is not written again";
}

TEST_F(Beams, BlocksThatCannotBeWhatTheirSizeSaysAreRefused) {
  const std::string one = Records({SampleRecord(0)});
  constexpr USHORT kBlock = VqdUT_Beam_ELEMENT_SETTINGS, kSize = VqdUT_Beam_ELEMENT_SETTINGS_SIZE,
                   kLawTag = VqdUT_Beam_LAW_SETTINGS_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY;
  struct Case {
    const char* what;
    std::vector<hxtiff::ItemRecord> items;
    std::string values;
  };
  // Each case breaks one rule: the block is binary, it is a single element, its size lies within
  // the file (2560 bytes do not) and within 255 records (16321 bytes do not), the size is a ULONG,
  // and the law settings are binary. The value bytes themselves are a valid record, so it is the
  // items that cause the refusal.
  const Case cases[] = {
      {"a block of another type", {{kBlock, hxt_TYPE_ULONG, 1, 7}, {kSize, hxt_TYPE_ULONG, 1, 4}}},
      {"a block of two elements", {{kBlock, hxt_TYPE_BINARY, 2, 110}, {kSize, hxt_TYPE_ULONG, 1, 64}}, one},
      {"a size larger than the file holds", {{kBlock, hxt_TYPE_BINARY, 1, 110}, {kSize, hxt_TYPE_ULONG, 1, 64 * 40}},
       one},
      {"a size past 255 records", {{kBlock, hxt_TYPE_BINARY, 1, 110}, {kSize, hxt_TYPE_ULONG, 1, 255 * 64 + 1}}, one},
      {"a size of another type", {{kBlock, hxt_TYPE_BINARY, 1, 110}, {kSize, hxt_TYPE_DOUBLE, 1, 110}}, one},
      {"law settings of another type", {{kLawTag, hxt_TYPE_DOUBLE, 1, 110}}, one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(kHostPath, BeamFile(c.items, c.values));
    IVqdUT_BeamPtr opened = OpenBeam();
    // The first item tells which getter to try, as the two blocks are read by different methods.
    const bool law = c.items[0].tag == kLawTag;
    std::string buffer(kLaw, '\x55');
    if (law) {
      EXPECT_EQ(opened->GetLawSettings_UseOnlyToConvert(reinterpret_cast<ULONG*>(buffer.data())), kCorrupt);
    } else {
      EXPECT_EQ(opened->GetElementSettings(reinterpret_cast<SElementSetting*>(buffer.data())), kCorrupt);
    }
    EXPECT_EQ(buffer, std::string(kLaw, '\x55')) << "nothing is copied out";
    IVqdUT_BeamPtr copy = NewBeam();
    // Reading, copying and measuring must all report the same error, so a damaged block can
    // neither be passed on to another tree nor counted as present.
    EXPECT_EQ(opened->Transfert(copy), kCorrupt);
    ExpectFailureText(_bstr_t(TakeErrorDescription().c_str()), FailurePath("VqdUT_Beam"));
    // The destination still has its default record: a failed copy does not leave it with emptied
    // or partial settings.
    EXPECT_EQ(Settings(copy), Records({Record{}}));
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(opened->GetSize(&names, &values, &tables), kCorrupt);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Beams, AQuantityIsOnlyGivenForAtMost255Records) {
  struct Case {
    ULONG size;
    HRESULT result;
    BYTE quantity;
  };
  // The quantity is the size divided by 64, rounded down: 63 gives 0 with success, and 16383 gives
  // 255. With 16384 the result is 256, which does not fit in a BYTE; it is refused with S_FALSE,
  // which sets it apart from a real quantity of zero.
  const Case cases[] = {{64, S_OK, 1}, {63, S_OK, 0}, {255 * 64 + 63, S_OK, 255}, {256 * 64, S_FALSE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The file holds a size but no block, so the quantity comes from the size item alone.
    WriteHost(kHostPath, BeamFile({{VqdUT_Beam_ELEMENT_SETTINGS_SIZE, hxt_TYPE_ULONG, 1, c.size}}));
    IVqdUT_BeamPtr opened = OpenBeam();
    BYTE quantity = 9;
    EXPECT_EQ(opened->GetElementQuantity(&quantity), c.result);
    EXPECT_EQ(quantity, c.quantity);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
