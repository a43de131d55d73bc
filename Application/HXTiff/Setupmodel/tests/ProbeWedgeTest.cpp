// Wedges, UT probes and their characterisations: defaults, texts, the saved bytes, reopening,
// copying and the sizes they announce.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Platform/Kernel/Clock.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

// 2020-01-01 00:00, where the manual clock starts, as an automation date.
constexpr double kClockStart = 43831.0;

// One row ties a property's setter, getter, file tag and default together, so the same table
// drives the default checks, the copy checks and the expected file bytes. The accessors are member
// pointers and need an object to be called on.
template <class Interface>
struct DoubleProperty {
  const char* name;
  HRESULT (STDMETHODCALLTYPE Interface::*set)(DOUBLE);
  HRESULT (STDMETHODCALLTYPE Interface::*get)(DOUBLE*);
  USHORT tag;
  double defaultValue;
};

// The doubles in copying order, with their defaults.
const DoubleProperty<IWedgeUT> kWedgeDoubles[] = {
    {"Velocity", &IWedgeUT::SetVelocity, &IWedgeUT::GetVelocity, 0x40E8, 25.0},
    {"Delay", &IWedgeUT::SetDelay, &IWedgeUT::GetDelay, 0x41E8, 0.0},
    {"ProbePrimaryOffset", &IWedgeUT::SetProbePrimaryOffset, &IWedgeUT::GetProbePrimaryOffset, 0x42E8, 0.0},
    {"ProbeSecondaryOffsetCentered", &IWedgeUT::SetProbeSecondaryOffsetCentered,
     &IWedgeUT::GetProbeSecondaryOffsetCentered, 0x48E8, 0.0},
    {"ProbeSecondaryOffset", &IWedgeUT::SetProbeSecondaryOffset_UseOnlyToConvert,
     &IWedgeUT::GetProbeSecondaryOffset_UseOnlyToConvert, 0x43E8, 0.0},
    {"ProbeHeightOffset", &IWedgeUT::SetProbeHeightOffset, &IWedgeUT::GetProbeHeightOffset, 0x44E8, 0.0},
    {"IncidentAngle", &IWedgeUT::SetIncidentAngle, &IWedgeUT::GetIncidentAngle, 0x45E8, 0.0},
};

using Characterisation = IProbeUTCharacterisation;
// The row order is part of the test: row i is expected at byte 224 + 8 * i of a saved probe and as
// the item i places after the name. CalibrationDateTime is row 11, and its default holds only
// while the clock has not been advanced.
const DoubleProperty<Characterisation> kCharacterisationDoubles[] = {
    {"MaxFrequency", &Characterisation::SetMaxFrequency, &Characterisation::GetMaxFrequency, 0x45EA, 0.0},
    {"Minus6dbLowerFrequency", &Characterisation::SetMinus6dbLowerFrequency,
     &Characterisation::GetMinus6dbLowerFrequency, 0x3EEA, 0.0},
    {"Minus6dbHigherFrequency", &Characterisation::SetMinus6dbHigherFrequency,
     &Characterisation::GetMinus6dbHigherFrequency, 0x3FEA, 0.0},
    {"Minus6dbCenterFrequency", &Characterisation::SetMinus6dbCenterFrequency,
     &Characterisation::GetMinus6dbCenterFrequency, 0x47EA, 0.0},
    {"Minus6dbBandwidthHz", &Characterisation::SetMinus6dbBandwidthHz, &Characterisation::GetMinus6dbBandwidthHz,
     0x48EA, 0.0},
    {"Minus6dbBandwidthPercent", &Characterisation::SetMinus6dbBandwidthPercent,
     &Characterisation::GetMinus6dbBandwidthPercent, 0x40EA, 0.0},
    {"Minus20dbLowerFrequency", &Characterisation::SetMinus20dbLowerFrequency,
     &Characterisation::GetMinus20dbLowerFrequency, 0x49EA, 0.0},
    {"Minus20dbHigherFrequency", &Characterisation::SetMinus20dbHigherFrequency,
     &Characterisation::GetMinus20dbHigherFrequency, 0x4AEA, 0.0},
    {"Minus20dbCenterFrequency", &Characterisation::SetMinus20dbCenterFrequency,
     &Characterisation::GetMinus20dbCenterFrequency, 0x4BEA, 0.0},
    {"Minus20dbBandwidthHz", &Characterisation::SetMinus20dbBandwidthHz, &Characterisation::GetMinus20dbBandwidthHz,
     0x4CEA, 0.0},
    {"Minus20dbBandwidthPercent", &Characterisation::SetMinus20dbBandwidthPercent,
     &Characterisation::GetMinus20dbBandwidthPercent, 0x4DEA, 0.0},
    {"CalibrationDateTime", &Characterisation::SetCalibrationDateTime, &Characterisation::GetCalibrationDateTime,
     0x41EA, kClockStart},
    {"ReferenceGain", &Characterisation::SetReferenceGain, &Characterisation::GetReferenceGain, 0x42EA, 0.0},
    {"AmplitudePeakGateA", &Characterisation::SetAmplitudePeakGateA, &Characterisation::GetAmplitudePeakGateA,
     0x4EEA, 0.0},
};

// The order here is that of the stored values only. In the probe's item table other types stand
// between these doubles, so the saved-probe test writes that table out by hand instead of looping
// over the rows.
const DoubleProperty<IProbeUT> kProbeDoubles[] = {
    {"Frequency", &IProbeUT::SetFrequency, &IProbeUT::GetFrequency, 0x40B6, 5000000.0},
    {"ElementPitch", &IProbeUT::SetElementPitch, &IProbeUT::GetElementPitch, 0x42B6, 0.001},
    {"ElementSize", &IProbeUT::SetElementSize, &IProbeUT::GetElementSize, 0x43B6, 0.001},
    {"Diameter", &IProbeUT::SetDiameter, &IProbeUT::GetDiameter, 0x44B6, 0.0},
    {"ReferencePoint", &IProbeUT::SetReferencePoint, &IProbeUT::GetReferencePoint, 0x48B6, 0.0},
};

// With defaults false, the expected values are those FillDoubles stores: 0.25 for row 0, 1.25 for
// row 1 and so on. The start value -1 is no expected value, so a getter that returns S_OK without
// writing is caught.
template <class Interface, size_t N>
void ExpectDoubles(Interface* object, const DoubleProperty<Interface> (&table)[N], bool defaults) {
  for (size_t i = 0; i < N; ++i) {
    double value = -1;
    EXPECT_EQ((object->*table[i].get)(&value), S_OK);
    EXPECT_EQ(value, defaults ? table[i].defaultValue : i + 0.25) << table[i].name;
  }
}
// Each row gets its own value, and none equals that row's default, so a swapped pair or a property
// left out of a copy shows up. Quarters are exact in binary, which allows comparison with ==. A
// failed ASSERT leaves only this helper; the calling test runs on.
template <class Interface, size_t N>
void FillDoubles(Interface* object, const DoubleProperty<Interface> (&table)[N]) {
  for (size_t i = 0; i < N; ++i) ASSERT_EQ((object->*table[i].set)(i + 0.25), S_OK);
}

// Takes over the BSTR and frees it, so callers pass a string they own, such as the result of
// Detach(). A null string and an empty one both give an empty result.
std::u16string Text(BSTR text) {
  std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return result;
}

class ProbesAndWedges : public objecttree_test::ObjectTree {
 protected:
  // The name is a parameter because its length enters the size a wedge announces.
  IWedgeUTPtr NewWedge(const char16_t* name = u"WedgeUT_Container_GROUP") {
    return Make<IWedgeUTPtr>(CLSID_WedgeUT, name);
  }
  IProbeUTPtr NewProbe() { return Make<IProbeUTPtr>(CLSID_ProbeUT, u"ProbeUT_Container_GROUP"); }
  IProbeUTCharacterisationPtr NewCharacterisation() {
    return Make<IProbeUTCharacterisationPtr>(CLSID_ProbeUTCharacterisation, u"ProbeUTCharacterisation_GROUP");
  }
  // The smart pointer asks the object for its group interface and drops that reference again on
  // return; the caller gets just the node.
  static HXTIFF_NODE_PTR NodeOf(IUnknown* group) { return IHXTGroupPtr(group)->GethGroupValue(); }
  // The getter hands over a reference. Passing false attaches it without a further AddRef, so the
  // smart pointer's one Release balances it; true would leak the object.
  static IProbeUTCharacterisationPtr FirstOf(IProbeUT* probe) {
    IProbeUTCharacterisation* first = nullptr;
    EXPECT_EQ(probe->GetProbeUTCharacterisation(0, &first), S_OK);
    return IProbeUTCharacterisationPtr(first, false);
  }
  static ULONG Characterisations(IProbeUT* probe) {
    ULONG count = 0;
    EXPECT_EQ(probe->GetProbeUTCharacterisationQty(&count), S_OK);
    return count;
  }

  // Each test gets a fresh fixture and so a fresh clock. Only
  // ANewCharacterisationIsDatedAtItsCreation advances it; in the other tests a new
  // characterisation is dated kClockStart, which the exact file bytes of a saved probe depend on.
  platform::ManualClock clock;
};

// In all three interfaces GetSize comes four slots after CreateDefaultTree: 29 and 33, 41 and 45,
// 33 and 37. A property added in front of them would shift both and break callers that were
// compiled earlier.
TEST_F(ProbesAndWedges, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IWedgeUT::SetOrientation_UseOnlyToConvert), 7},
      {SlotOf(&IWedgeUT::SetModelNumber), 11},
      {SlotOf(&IWedgeUT::GetProbeSecondaryOffset_UseOnlyToConvert), 18},
      {SlotOf(&IWedgeUT::SetVelocity), 25},
      {SlotOf(&IWedgeUT::GetOrientationOfProbe), 28},
      {SlotOf(&IWedgeUT::CreateDefaultTree), 29},
      {SlotOf(&IWedgeUT::GetSize), 33},
      {SlotOf(&IProbeUTCharacterisation::SetCalibrationDateTime), 7},
      {SlotOf(&IProbeUTCharacterisation::SetReferenceGain), 31},
      {SlotOf(&IProbeUTCharacterisation::SetBlockName), 33},
      {SlotOf(&IProbeUTCharacterisation::GetAmplitudePeakGateA), 40},
      {SlotOf(&IProbeUTCharacterisation::CreateDefaultTree), 41},
      {SlotOf(&IProbeUTCharacterisation::GetSize), 45},
      {SlotOf(&IProbeUT::AddProbeUTCharacterisation), 7},
      {SlotOf(&IProbeUT::RemoveProbeUTCharacterisation), 12},
      {SlotOf(&IProbeUT::SetDiameter), 13},
      {SlotOf(&IProbeUT::SetElementConnectionOffset), 19},
      {SlotOf(&IProbeUT::GetReferencePoint), 32},
      {SlotOf(&IProbeUT::CreateDefaultTree), 33},
      {SlotOf(&IProbeUT::GetSize), 37},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// ---- Wedge ---------------------------------------------------------------------------------

TEST_F(ProbesAndWedges, ANewWedgeIsAContactFaceAt25) {
  IWedgeUTPtr wedge = NewWedge();
  ExpectDoubles<IWedgeUT>(wedge, kWedgeDoubles, true);
  EXPECT_EQ(wedge->GetOrientationOfProbeValue(), eOrientationOfProbeOnWedge_Normal);
  EXPECT_EQ(wedge->GetOrientation_UseOnlyToConvertValue(), 0);
  EXPECT_EQ(wedge->GetSerialNumberValue(), _bstr_t(u"Contact"));
  EXPECT_EQ(wedge->GetModelNumberValue(), _bstr_t(u"Contact"));
  EXPECT_TRUE(parent.notices.empty()) << "defaults never mark the document";
  // An empty text is a real change here because the wedge starts with "Contact". A probe starts
  // with an empty serial, so the same call on a new probe gives no notice.
  ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"")), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u) << "an empty serial replaces \"Contact\"";
}

TEST_F(ProbesAndWedges, AWedgeCountsItsTextsAndTheNameItStandsUnder) {
  struct Case {
    const char16_t* name;
    const char16_t* serial;  // null: the default "Contact"
    ULONG names, values;
  };
  // Names take two bytes per character plus a closing zero: 23 characters give 48 bytes, 17 give
  // 36. The 56 is seven doubles, and "Contact" takes 16 bytes. "X" with its zero fills 4 bytes,
  // which fit in the item itself and add nothing, while "XY" needs 6 bytes outside it.
  const Case cases[] = {
      {u"WedgeUT_Container_GROUP", nullptr, 48, 56 + 16 + 16},
      {u"InterfaceUT_GROUP", nullptr, 36, 56 + 16 + 16},
      {u"WedgeUT_Container_GROUP", u"X", 48, 56 + 16},
      {u"WedgeUT_Container_GROUP", u"XY", 48, 56 + 6 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    IWedgeUTPtr wedge = NewWedge(c.name);
    if (c.serial) {
      ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(c.serial)), S_OK);
    }
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(wedge->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(values, c.values);
    // Twelve items of 16 bytes: the name, seven doubles, two orientations and two texts. The
    // length of a text does not change this number.
    EXPECT_EQ(tables, 12u * 16);
  }
}

TEST_F(ProbesAndWedges, ASavedWedgeIsItsValuesInCopyingOrder) {
  const ULONG announced = Save(NewWedge(), CLSID_WedgeUT, WedgeUT_Container_GROUP, u"WedgeUT_Container_GROUP");
  Bytes expected;
  // The two items of the section's table start at 404, which is 212 plus the wedge's 12 * 16
  // bytes. Two more items of 16 bytes end the file at 436.
  expected.Header(vectors::kVersion, 2, 404, 436);
  expected.Text(u"FileContent_GROUP").Text(u"WedgeUT_Container_GROUP");  // 40, 76
  for (const auto& d : kWedgeDoubles) expected.F64(d.defaultValue);       // 124
  expected.Text(u"Contact").Text(u"Contact");                             // 180, 196
  // A name item counts bytes, 48 here, whereas the two text items below count characters with the
  // zero, 8 for "Contact" although it takes 16 bytes. The last argument is the position of the
  // data in the file.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 48, 76);                // the wedge's table, 212
  for (size_t i = 0; i < std::size(kWedgeDoubles); ++i)
    expected.Item(kWedgeDoubles[i].tag, hxt_TYPE_DOUBLE, 1, static_cast<uint32_t>(124 + 8 * i));
  // The orientations hold their value, 0, in the item's last field, so nothing is stored for them
  // between the doubles and the texts. 0x47E8 comes before 0x46E8: the table is in copying order,
  // not sorted by tag.
  expected.Item(0x47E8, hxt_TYPE_ULONG, 1, 0).Item(0x46E8, hxt_TYPE_ULONG, 1, 0);
  expected.Item(0x3EE8, hxt_TYPE_STRING, 8, 180).Item(0x3FE8, hxt_TYPE_STRING, 8, 196);
  // The section's table comes last and points back to the wedge: 12 items at 212.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D03, hxt_TYPE_GROUP, 12, 212);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // A new wedge counts 48 bytes of names, 88 of values and 192 of tables, 328 in all. The other
  // 108 of the 436 bytes are the header (40), the section's name (36) and the section's table
  // (32).
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(ProbesAndWedges, AReopenedWedgeIsCopiedBackAndAMissingTextIsEmpty) {
  IWedgeUTPtr wedge = NewWedge();
  FillDoubles<IWedgeUT>(wedge, kWedgeDoubles);
  ASSERT_EQ(wedge->SetOrientationOfProbe(eOrientationOfProbeOnWedge_Reversed), S_OK);
  // The item is written as a ULONG, so a negative number checks that the sign survives saving,
  // reopening and copying.
  ASSERT_EQ(wedge->SetOrientation_UseOnlyToConvert(-5), S_OK);
  ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"W-17")), S_OK);
  ASSERT_EQ(wedge->SetModelNumber(_bstr_t(u"SA32")), S_OK);
  const ULONG announced = Save(wedge, CLSID_WedgeUT, WedgeUT_Container_GROUP, u"WedgeUT_Container_GROUP");

  IWedgeUTPtr opened = Reopen<IWedgeUTPtr>(CLSID_WedgeUT, u"WedgeUT_Container_GROUP");
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // Counting from the file has to give the same total as counting from memory did before the save.
  EXPECT_EQ(names + values + tables, announced);
  IWedgeUTPtr copy = NewWedge();
  // Transfert copies from the object it is called on into its argument. The copy is a new wedge
  // with default values, so whatever matches below has come from the file.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectDoubles<IWedgeUT>(copy, kWedgeDoubles, false);
  EXPECT_EQ(copy->GetOrientationOfProbeValue(), eOrientationOfProbeOnWedge_Reversed);
  EXPECT_EQ(copy->GetOrientation_UseOnlyToConvertValue(), -5);
  EXPECT_EQ(copy->GetSerialNumberValue(), _bstr_t(u"W-17"));
  EXPECT_EQ(copy->GetModelNumberValue(), _bstr_t(u"SA32"));

  // A file-mode wedge on a group without texts: empty serial, and nothing counted for it.
  EXPECT_EQ(file->Close(0), S_OK);
  // The group is made afresh and holds just its name, so the wedge below finds no item for any of
  // its values.
  HXTIFF_NODE_PTR group = Group(CreateWithSection(objecttree_test::kPath), WedgeUT_Container_GROUP,
                                u"WedgeUT_Container_GROUP");
  IWedgeUTPtr saving = Make<IWedgeUTPtr>(CLSID_WedgeUT, u"WedgeUT_Container_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
  // Despite its name, this call does not put "Contact" into a file-mode wedge whose group lacks
  // the text: the serial still reads as empty.
  ASSERT_EQ(saving->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(Text(saving->GetSerialNumberValue().Detach()), u"");
  names = values = tables = 0;
  ASSERT_EQ(saving->GetSize(&names, &values, &tables), S_OK);
  // The 16 bytes are the one name item; a memory wedge would count 12 items.
  EXPECT_EQ(tables, 16u) << "a file-mode wedge counts what its group holds";
  ASSERT_EQ(saving->SetSerialNumber(_bstr_t(u"")), S_OK);
  // Item 0 is the name, so the first text written becomes item 1.
  EXPECT_EQ(ItemAt(NodeOf(saving), 1).dwItemCount, 1u) << "the empty serial is its zero alone";
}

// ---- Characterisation ----------------------------------------------------------------------

TEST_F(ProbesAndWedges, ANewCharacterisationIsDatedAtItsCreation) {
  IProbeUTCharacterisationPtr first = NewCharacterisation();
  ExpectDoubles<Characterisation>(first, kCharacterisationDoubles, true);
  EXPECT_EQ(first->GetBlockNameValue(), _bstr_t(u"Undefined"));
  EXPECT_EQ(first->GetProcedureNameValue(), _bstr_t(u"Undefined"));
  EXPECT_EQ(first->GetFFTPathAndFilenameValue().length(), 0u);
  EXPECT_TRUE(parent.notices.empty());

  // 36 hours in milliseconds. An automation date counts days, so the new date is 1.5 higher. The
  // first object has to keep its old date, which shows that the clock is read at creation and not
  // when the date is asked for.
  clock.Advance(36 * 3600 * 1000);
  EXPECT_EQ(NewCharacterisation()->GetCalibrationDateTimeValue(), kClockStart + 1.5);
  EXPECT_EQ(first->GetCalibrationDateTimeValue(), kClockStart);

  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(first->GetSize(&names, &values, &tables), S_OK);
  // The 29 characters of the name and a zero, two bytes each.
  EXPECT_EQ(names, 60u);
  EXPECT_EQ(values, 112u + 20 + 20) << "fourteen doubles and two texts of nine characters";
  // The name, fourteen doubles and three texts. The empty FFT path keeps its item even though it
  // adds nothing to the values.
  EXPECT_EQ(tables, 18u * 16);
}

TEST_F(ProbesAndWedges, AReopenedCharacterisationIsCopiedBack) {
  IProbeUTCharacterisationPtr source = NewCharacterisation();
  FillDoubles<Characterisation>(source, kCharacterisationDoubles);
  // The three texts cover both ways of storing: "P" with its zero fits in the 4 bytes of its item,
  // while the block name (8 bytes) and the path (44 bytes) are stored outside.
  ASSERT_EQ(source->SetBlockName(_bstr_t(u"IIW")), S_OK);
  ASSERT_EQ(source->SetProcedureName(_bstr_t(u"P")), S_OK);
  ASSERT_EQ(source->SetFFTPathAndFilename(_bstr_t(u"\\Storage Card\\fft.csv")), S_OK);
  const ULONG announced = Save(source, CLSID_ProbeUTCharacterisation, ProbeUTCharacterisation_GROUP,
                               u"ProbeUTCharacterisation_GROUP");
  EXPECT_EQ(kFileFrame + announced, HostContent(kHostPath).size());

  IProbeUTCharacterisationPtr opened =
      Reopen<IProbeUTCharacterisationPtr>(CLSID_ProbeUTCharacterisation, u"ProbeUTCharacterisation_GROUP");
  IProbeUTCharacterisationPtr copy = NewCharacterisation();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectDoubles<Characterisation>(copy, kCharacterisationDoubles, false);
  EXPECT_EQ(copy->GetBlockNameValue(), _bstr_t(u"IIW"));
  EXPECT_EQ(copy->GetProcedureNameValue(), _bstr_t(u"P"));
  EXPECT_EQ(copy->GetFFTPathAndFilenameValue(), _bstr_t(u"\\Storage Card\\fft.csv"));
}

// ---- Probe ---------------------------------------------------------------------------------

TEST_F(ProbesAndWedges, ANewProbeHasItsDefaultsAndOneCharacterisation) {
  IProbeUTPtr probe = NewProbe();
  ExpectDoubles<IProbeUT>(probe, kProbeDoubles, true);
  EXPECT_EQ(probe->GetElementQtyValue(), 128);
  EXPECT_EQ(probe->GetElementConnectionOffsetValue(), 0u);
  EXPECT_EQ(probe->GetTypeValue(), 0);
  EXPECT_EQ(Text(probe->GetSerialNumberValue().Detach()), u"");
  EXPECT_EQ(Text(probe->GetModelNumberValue().Detach()), u"");
  // The count is asserted before FirstOf is used, since without a first characterisation that
  // helper returns a null pointer and the next line would call through it.
  ASSERT_EQ(Characterisations(probe), 1u);
  EXPECT_EQ(FirstOf(probe)->GetBlockNameValue(), _bstr_t(u"Undefined")) << "with its own defaults";
  IProbeUTCharacterisation* none = nullptr;
  LONG found = 7;
  EXPECT_EQ(probe->FindProbeUTCharacterisation(none, &found), E_NOTIMPL);
}

TEST_F(ProbesAndWedges, OnlyANewProbeTextMarksTheDocument) {
  IProbeUTPtr probe = NewProbe();
  struct Step {
    const char16_t* serial;  // null: a null BSTR
    size_t notices;
  };
  // The steps run on one probe, so the counts add up. A new probe's serial is empty, and null
  // counts as empty: the first two steps change nothing. Setting "S1" again is no change either,
  // but going from "S1" to null is, which makes 2.
  const Step steps[] = {{nullptr, 0}, {u"", 0}, {u"S1", 1}, {u"S1", 1}, {nullptr, 2}};
  for (const Step& step : steps) {
    ASSERT_EQ(probe->SetSerialNumber(step.serial ? _bstr_t(step.serial) : _bstr_t()), S_OK);
    EXPECT_EQ(parent.notices.size(), step.notices);
  }
}

TEST_F(ProbesAndWedges, AProbeCountsShortTextsInTheirItems) {
  struct Case {
    const char16_t* serial;
    ULONG values;
  };
  // Five doubles make 40 bytes. "A" with its zero is 4 bytes and stays in the item; "AB" needs 6
  // outside it, hence 46. The 152 added below is the characterisation: 112 for its doubles and 20
  // for each "Undefined".
  const Case cases[] = {{u"", 40}, {u"A", 40}, {u"AB", 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.serial));
    IProbeUTPtr probe = NewProbe();
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(c.serial)), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(probe->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(values, c.values + 152) << "the probe's five doubles and serial, its characterisation's";
    // The probe's 12 items are its name, the characterisation's group, five doubles, three
    // integers and two texts; the other 18 are the characterisation's own table.
    EXPECT_EQ(tables, 12u * 16 + 18 * 16);
    EXPECT_EQ(names, 48u + 60);
  }
}

TEST_F(ProbesAndWedges, AFileModeProbeWritesItsTextWithItsZero) {
  HXTIFF_NODE_PTR group = Group(CreateWithSection(objecttree_test::kPath), ProbeUT_Container_GROUP,
                                u"ProbeUT_Container_GROUP");
  IProbeUTPtr saving = Make<IProbeUTPtr>(CLSID_ProbeUT, u"ProbeUT_Container_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
  // In file-save mode the setter writes straight into the group, so the item can be checked
  // without saving. The document gets no notice for it, unlike a change to a memory probe.
  ASSERT_EQ(saving->SetModelNumber(_bstr_t(u"5L64-A12XY")), S_OK);
  const typeItem model = ItemAt(NodeOf(saving), 2);  // after the name and the characterisation's group
  EXPECT_EQ(model.wItemTag, ProbeUT_MODEL_NUMBER);
  EXPECT_EQ(model.wItemType, hxt_TYPE_STRING);
  // Ten characters and the closing zero.
  EXPECT_EQ(model.dwItemCount, 11u);
  EXPECT_EQ(saving->GetModelNumberValue(), _bstr_t(u"5L64-A12XY"));
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(ProbesAndWedges, ASavedProbeIsItsCharacterisationsGroupThenTheValues) {
  const ULONG announced = Save(NewProbe(), CLSID_ProbeUT, ProbeUT_Container_GROUP, u"ProbeUT_Container_GROUP");
  // The probe's name, its default characterisation's name and group item (made with the saving
  // probe), the probe's values, the characterisation's, then the tables, the child's before its
  // parent's.
  Bytes expected;
  // The section's table starts at 856, which is 664 plus the probe's 12 * 16 bytes, and its own 32
  // bytes end the file at 888. Of these, 780 are announced: 108 for names, 192 for values and 480
  // for tables.
  expected.Header(vectors::kVersion, 2, 856, 888);
  expected.Text(u"FileContent_GROUP").Text(u"ProbeUT_Container_GROUP");  // 40, 76
  expected.Text(u"ProbeUTCharacterisation_GROUP");                        // 124
  for (const auto& d : kProbeDoubles) expected.F64(d.defaultValue);       // 184
  for (const auto& d : kCharacterisationDoubles) expected.F64(d.defaultValue);  // 224
  expected.Text(u"Undefined").Text(u"Undefined");                         // 336, 356
  expected.Item(vectors::kName, hxt_TYPE_STRING, 60, 124);               // the characterisation's table, 376
  // The position follows from the row: CalibrationDateTime, row 11, is at 224 + 88 = 312.
  for (size_t i = 0; i < std::size(kCharacterisationDoubles); ++i)
    expected.Item(kCharacterisationDoubles[i].tag, hxt_TYPE_DOUBLE, 1, static_cast<uint32_t>(224 + 8 * i));
  expected.Item(0x43EA, hxt_TYPE_STRING, 10, 336).Item(0x44EA, hxt_TYPE_STRING, 10, 356);
  // An empty text is one character, its zero, held in the item itself; the last field is therefore
  // a value and not a position. The probe's serial and model number end its table in the same way.
  expected.Item(0x46EA, hxt_TYPE_STRING, 1, 0);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 48, 76)                 // the probe's table, 664
      .Item(0x3DEA, hxt_TYPE_GROUP, 18, 376)
      .Item(0x40B6, hxt_TYPE_DOUBLE, 1, 184)
      .Item(0x41B6, hxt_TYPE_LONG, 1, 128)
      .Item(0x42B6, hxt_TYPE_DOUBLE, 1, 192)
      .Item(0x43B6, hxt_TYPE_DOUBLE, 1, 200)
      .Item(0x49B6, hxt_TYPE_ULONG, 1, 0)
      .Item(0x44B6, hxt_TYPE_DOUBLE, 1, 208)
      .Item(0x47B6, hxt_TYPE_LONG, 1, 0)
      .Item(0x48B6, hxt_TYPE_DOUBLE, 1, 216)
      .Item(0x3EB6, hxt_TYPE_STRING, 1, 0)
      .Item(0x3FB6, hxt_TYPE_STRING, 1, 0);
  // Group items count the entries of the table they point to: 12 for the probe here, 18 for the
  // characterisation inside it.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D02, hxt_TYPE_GROUP, 12, 664);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(ProbesAndWedges, AReopenedProbeIsRebuiltWithItsCharacterisationsAndCopiedBack) {
  IProbeUTPtr probe = NewProbe();
  FillDoubles<IProbeUT>(probe, kProbeDoubles);
  ASSERT_EQ(probe->SetElementQty(64), S_OK);
  ASSERT_EQ(probe->SetElementConnectionOffset(32), S_OK);
  ASSERT_EQ(probe->SetType(-3), S_OK);
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"SN-99")), S_OK);
  IProbeUTCharacterisation* added = nullptr;
  // The call returns the new characterisation with a reference, which the smart pointer below
  // takes over. It stands behind the default one, at index 1.
  ASSERT_EQ(probe->AddProbeUTCharacterisation(&added), S_OK);
  IProbeUTCharacterisationPtr second(added, false);
  // The first characterisation keeps its gain of 0, so reading 42.5 at index 1 after the copy
  // shows that both the number and the order survived.
  ASSERT_EQ(second->SetReferenceGain(42.5), S_OK);
  const ULONG announced = Save(probe, CLSID_ProbeUT, ProbeUT_Container_GROUP, u"ProbeUT_Container_GROUP");
  EXPECT_EQ(kFileFrame + announced, HostContent(kHostPath).size());

  IProbeUTPtr opened = Reopen<IProbeUTPtr>(CLSID_ProbeUT, u"ProbeUT_Container_GROUP");
  // Both characterisations are rebuilt from the groups in the file; nothing here adds them to the
  // opened probe.
  ASSERT_EQ(Characterisations(opened), 2u);
  // A memory probe starts with one characterisation: the copy adds the second.
  IProbeUTPtr copy = NewProbe();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectDoubles<IProbeUT>(copy, kProbeDoubles, false);
  EXPECT_EQ(copy->GetElementQtyValue(), 64);
  EXPECT_EQ(copy->GetElementConnectionOffsetValue(), 32u);
  EXPECT_EQ(copy->GetTypeValue(), -3);
  EXPECT_EQ(copy->GetSerialNumberValue(), _bstr_t(u"SN-99"));
  ASSERT_EQ(Characterisations(copy), 2u);
  IProbeUTCharacterisation* copied = nullptr;
  ASSERT_EQ(copy->GetProbeUTCharacterisation(1, &copied), S_OK);
  EXPECT_EQ(IProbeUTCharacterisationPtr(copied, false)->GetReferenceGainValue(), 42.5);
}

}  // namespace
