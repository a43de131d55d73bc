// The eddy-current probe with its characterisations and sectors: defaults and default trees, the
// exact bytes of saves, reopening, copies between trees of different shapes and the sizes they
// announce.
#include <gtest/gtest.h>

#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Hxtiff.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// The 30 characters and their terminator are 31 units of two bytes, the 62 that opens the sizes
// expected of a characterisation below. Another name would change those sizes and move the offsets
// in the byte vectors.
constexpr char16_t kCharacterisationName[] = u"ProbeECTCharacterisation_GROUP";

// An empty _bstr_t can hold a null pointer, and a std::u16string must not be built from one.
// Testing the length first makes null and empty text both compare equal to u"".
std::u16string TextOf(const _bstr_t& text) { return text.length() ? std::u16string(text) : std::u16string(); }

using setup_test::Sizes;
using setup_test::SizeOf;

class ECTCharacterisations : public objecttree_test::ObjectTree {
 protected:
  IProbeECTCharacterisationPtr MakeCharacterisation(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
                                                    HXTIFF_NODE_PTR node = nullptr) {
    return Make<IProbeECTCharacterisationPtr>(CLSID_ProbeECTCharacterisation, kCharacterisationName, mode, node);
  }
  // Replacing the File object first makes the read start from a fresh one and not from the one
  // that wrote. The group is child 1 of the section because the section's name comes before it, as
  // in the section tables built below.
  IProbeECTCharacterisationPtr Opened() {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    return Bare<IProbeECTCharacterisationPtr>(CLSID_ProbeECTCharacterisation, kCharacterisationName,
                                              E_HXTIFF_MODE_FILE_OPEN, ChildAt(SectionOf(Open(kPath)), 1));
  }
};

TEST_F(ECTCharacterisations, ANewOneHoldsNoGainAndNoNames) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  EXPECT_EQ(characterisation->GetReferenceGainValue(), 0.0);
  EXPECT_EQ(TextOf(characterisation->GetBlockNameValue()), u"");
  EXPECT_EQ(TextOf(characterisation->GetProcedureNameValue()), u"");
  // The 62 bytes are the group's name, the 8 are the gain, a double too wide for its item, and the
  // 64 are four items of 16 bytes: the group's name, the gain and the two texts. Empty texts keep
  // their items but add no values.
  EXPECT_EQ(SizeOf(characterisation), (Sizes{62, 8, 64}));
}

TEST_F(ECTCharacterisations, ANameChangeMarksTheDocumentOnce) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"Block")), S_OK);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"Block")), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"BLOCK")), S_OK);
  EXPECT_EQ(parent.notices.size(), 2u) << "names compare with their case";
}

// A one-character name stays inside its item; a longer one takes its characters and terminator
// beside the table.
TEST_F(ECTCharacterisations, ASaveIsTheGainAndBothNamesExactly) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  ASSERT_EQ(characterisation->SetReferenceGain(1.5), S_OK);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"B")), S_OK);
  ASSERT_EQ(characterisation->SetProcedureName(_bstr_t(u"Pro")), S_OK);
  // The values grow from 8 to 16: "Pro" and its terminator are 4 units, 8 bytes, while "B" adds
  // none.
  EXPECT_EQ(SizeOf(characterisation), (Sizes{62, 16, 64}));
  const ULONG announced = Save(characterisation, CLSID_ProbeECTCharacterisation, 15859, kCharacterisationName);

  Bytes expected;
  // The header gives two section items, their table at 218 and the end of the file at 250. The
  // offsets follow from the lengths: 40 + 36 = 76 for the second name, + 62 = 138 for the gain, +
  // 8 = 146 for "Pro", + 8 = 154 for the group's table, + 4 * 16 = 218.
  expected.Header(vectors::kVersion, 2, 218, 250);
  expected.Text(u"FileContent_GROUP").Text(kCharacterisationName);  // 40, 76
  expected.F64(1.5).Text(u"Pro");                                  // 138, 146
  expected.Item(vectors::kName, hxt_TYPE_STRING, 62, 76)           // the group's table, 154
      .Item(0x42F3, hxt_TYPE_DOUBLE, 1, 138)
      .Item(0x43F3, hxt_TYPE_STRING, 2, u'B')
      .Item(0x44F3, hxt_TYPE_STRING, 4, 146);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(15859, hxt_TYPE_GROUP, 4, 154);
  const std::string written = HostContent(kHostPath);
  EXPECT_EQ(written, expected.str());
  // The announced sizes are 62 + 16 + 64 = 142, so the frame accounts for the other 108 of the 250
  // bytes: 40 of header, 36 of section name and 32 for the two section items.
  EXPECT_EQ(written.size(), kFileFrame + announced);

  IProbeECTCharacterisationPtr opened = Opened();
  EXPECT_EQ(opened->GetReferenceGainValue(), 1.5);
  EXPECT_EQ(TextOf(opened->GetBlockNameValue()), u"B");
  EXPECT_EQ(TextOf(opened->GetProcedureNameValue()), u"Pro");
  EXPECT_EQ(SizeOf(opened), (Sizes{62, 16, 64}));
}

TEST_F(ECTCharacterisations, ANameAbsentFromAFileLeavesTheCopysName) {
  Bytes b;
  // "Proc" takes 10 bytes, so the group's table starts at 156. Its three items, without the block
  // name's 0x43F3, take 48 bytes and end at 204, and the section's two end the file at 236.
  b.Header(vectors::kVersion, 2, 204, 236);
  b.Text(u"FileContent_GROUP").Text(kCharacterisationName);
  b.F64(-3.0).Text(u"Proc");  // 138, 146
  b.Item(vectors::kName, hxt_TYPE_STRING, 62, 76)  // the group's table, 156
      .Item(0x42F3, hxt_TYPE_DOUBLE, 1, 138)
      .Item(0x44F3, hxt_TYPE_STRING, 5, 146);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(15859, hxt_TYPE_GROUP, 3, 156);
  WriteHost(kHostPath, b.str());

  IProbeECTCharacterisationPtr opened = Opened();
  // The raw method is called because it shows the status and the pointer apart: an absent name is
  // S_OK with a null BSTR, not a failure and not an allocated empty string.
  BSTR missing = nullptr;
  EXPECT_EQ(opened->GetBlockName(&missing), S_OK);
  EXPECT_EQ(missing, nullptr);

  IProbeECTCharacterisationPtr copy = MakeCharacterisation();
  // This text differs from the empty default, so a copy that cleared the name would show.
  ASSERT_EQ(copy->SetBlockName(_bstr_t(u"Kept")), S_OK);
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  EXPECT_EQ(copy->GetReferenceGainValue(), -3.0);
  EXPECT_EQ(TextOf(copy->GetBlockNameValue()), u"Kept");
  EXPECT_EQ(TextOf(copy->GetProcedureNameValue()), u"Proc");
}

}  // namespace

namespace {

constexpr char16_t kProbeName[] = u"ProbeECT_GROUP";
constexpr USHORT kProbeTag = 15795;

class ECTProbes : public objecttree_test::ObjectTree {
 protected:
  IProbeECTPtr MakeProbe() { return Make<IProbeECTPtr>(CLSID_ProbeECT, kProbeName); }
  // InitWithFileOrDefault gives the probe its own values but no characterisation and no sector.
  // Tests use it where children would disturb the sizes or where a source with empty lists is
  // needed; MakeProbe gives one child of each kind.
  IProbeECTPtr BareProbe() {
    IProbeECTPtr probe = Bare<IProbeECTPtr>(CLSID_ProbeECT, kProbeName);
    EXPECT_EQ(probe->InitWithFileOrDefault(), S_OK);
    return probe;
  }
  static ULONG Sectors(IProbeECT* probe) { return probe->GetProbeECTSectorQtyValue(); }
};

TEST_F(ECTProbes, ADefaultProbeHasOneCharacterisationAndOneSector) {
  IProbeECTPtr probe = MakeProbe();
  EXPECT_EQ(TextOf(probe->GetSerialNumberValue()), u"");
  EXPECT_EQ(TextOf(probe->GetModelNumberValue()), u"");
  EXPECT_EQ(probe->GetActiveGroupQty_OBSOLETEValue(), 1u);
  EXPECT_EQ(probe->GetReverseValue(), 0);
  EXPECT_EQ(probe->GetProbeTypeValue(), eECTBncProbeType);
  EXPECT_EQ(probe->GetProbeECTCharacterisationQtyValue(), 1u);
  // An assertion, not an expectation, because the next lines reach into sector 0.
  ASSERT_EQ(Sectors(probe), 1u);
  EXPECT_EQ(probe->GetProbeECTSectorValue(0)->GetFrequencyValue(), 800000.0);
  EXPECT_EQ(probe->GetProbeECTCharacterisationValue(0)->GetReferenceGainValue(), 0.0);
}

TEST_F(ECTProbes, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  IProbeECTPtr probe = MakeProbe();
  // Building the default tree may itself have sent notices, so they are dropped before the setters
  // are counted.
  parent.notices.clear();
  ASSERT_EQ(probe->SetProbeType(eECTBncProbeType), S_OK);
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t()), S_OK);
  EXPECT_TRUE(parent.notices.empty()) << "the held values again are no change";
  // The cast passes a value as a plain number, to show that the setter does not check it against
  // the enumeration. The negative reverse flag and the zero group quantity below serve the same
  // end.
  ASSERT_EQ(probe->SetProbeType(static_cast<eMCTProbeType>(17)), S_OK);
  ASSERT_EQ(probe->SetReverse(-5), S_OK);
  ASSERT_EQ(probe->SetActiveGroupQty_OBSOLETE(0), S_OK);
  ASSERT_EQ(probe->SetModelNumber(_bstr_t(u"M-1")), S_OK);
  // One notice for each of the four setters that changed something: type, reverse, quantity and
  // model number.
  EXPECT_EQ(parent.notices.size(), 4u);
  EXPECT_EQ(probe->GetProbeTypeValue(), 17);
  EXPECT_EQ(probe->GetReverseValue(), -5);
  EXPECT_EQ(probe->GetActiveGroupQty_OBSOLETEValue(), 0u);
}

TEST_F(ECTProbes, FindIsNotOffered) {
  IProbeECTPtr probe = MakeProbe();
  LONG found = 7;
  // The first call passes a child the probe holds and the next one null; both get E_NOTIMPL, so
  // the answer does not depend on the argument.
  EXPECT_EQ(probe->FindProbeECTCharacterisation(probe->GetProbeECTCharacterisationValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(probe->FindProbeECTSector(nullptr, &found), E_NOTIMPL);
}

TEST_F(ECTProbes, GetSizeCountsTheIdentificationAndEveryChild) {
  struct Case {
    const char16_t* serial;
    Sizes expected;
  };
  // A one-character serial stays inside its item; two characters take 6 bytes beside the table.
  const Case cases[] = {{u"", {30, 0, 96}}, {u"S", {30, 0, 96}}, {u"SN", {30, 6, 96}}};
  for (const Case& k : cases) {
    // A probe without children leaves just its own table: six items of 16 bytes, the group's name
    // and five values, make the 96. "SN" with its terminator is 3 units, 6 bytes.
    IProbeECTPtr probe = BareProbe();
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(k.serial)), S_OK);
    EXPECT_EQ(SizeOf(probe), k.expected) << platform::ToUtf8(k.serial);
  }
  // A characterisation, and a sector with its element, filters, alarm zones, rulers and palette.
  IProbeECTPtr probe = MakeProbe();
  const Sizes characterisation{62, 8, 64};
  // The terms keep one order in all three sums: sector, element, two filters, three alarm zones,
  // group base, seven rulers, palette. The tables have one more term, 7 * 16, for the items by
  // which the sector refers to its direct children: 1 element + 2 filters + 3 zones + 1 group
  // base. The sums are 556, 784 and 2832.
  const Sizes sector{42 + 44 + 2 * 32 + 3 * 38 + 32 + 7 * 32 + 36, 120 + 64 + 2 * 64 + 3 * 72 + 16 + 7 * 32 + 16,
                     480 + 7 * 16 + 304 + 2 * 176 + 3 * 176 + 192 + 7 * 112 + 80};
  // The 2 * 16 are the probe's items for its characterisation and its sector. The totals come to
  // 648 bytes of names, 792 of values and 3024 of tables.
  EXPECT_EQ(SizeOf(probe), (Sizes{30 + characterisation.names + sector.names,
                                  characterisation.values + sector.values,
                                  96 + 2 * 16 + characterisation.tables + sector.tables}));
}

// Saved, opened and rebuilt, then saved again from the opened tree: the same bytes both times.
TEST_F(ECTProbes, ADefaultProbeComesBackWholeFromItsFile) {
  IProbeECTPtr probe = MakeProbe();
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"SN-0042")), S_OK);
  // One value deep in the tree is moved off its default, so that a reopened zone holding mere
  // defaults would be noticed.
  ASSERT_EQ(probe->GetProbeECTSectorValue(0)->GetECTAlarmZoneValue(2)->SetShape(eECTAlarmShape_Circle_Inv), S_OK);
  const ULONG announced = Save(probe, CLSID_ProbeECT, kProbeTag, kProbeName);
  const std::string first = HostContent(kHostPath);
  EXPECT_EQ(first.size(), kFileFrame + announced);

  IProbeECTPtr opened = Reopen<IProbeECTPtr>(CLSID_ProbeECT, kProbeName);
  EXPECT_EQ(TextOf(opened->GetSerialNumberValue()), u"SN-0042");
  ASSERT_EQ(Sectors(opened), 1u);
  IProbeECTSectorPtr sector = opened->GetProbeECTSectorValue(0);
  EXPECT_EQ(sector->GetECTAlarmZoneQtyValue(), 3u);
  EXPECT_EQ(sector->GetECTAlarmZoneValue(2)->GetShapeValue(), eECTAlarmShape_Circle_Inv);
  EXPECT_EQ(sector->GetGroupBaseGroupValue()->GetRulerInfoValue(5)->GetAxisTypeValue(), 5u);
  EXPECT_EQ(SizeOf(opened), SizeOf(probe));

  // The copy starts with a default tree of the same shape, so the transfer must replace its values
  // without adding to its lists; a second sector or zone would change the bytes compared at the
  // end.
  IProbeECTPtr copy = MakeProbe();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  // The objects that read from the file are released before it is closed, and the same path is
  // then written again from the copy, which lives in memory.
  opened = nullptr;
  sector = nullptr;
  EXPECT_EQ(file->Close(0), S_OK);
  Save(copy, CLSID_ProbeECT, kProbeTag, kProbeName);
  EXPECT_EQ(HostContent(kHostPath), first);
}

TEST_F(ECTProbes, ACopyBringsTheDestinationsListsToTheSourcesLength) {
  IProbeECTPtr source = MakeProbe();
  source->AddProbeECTSectorValue();
  ASSERT_EQ(source->GetProbeECTSectorValue(0)->SetSectorID(10), S_OK);
  ASSERT_EQ(source->GetProbeECTSectorValue(1)->SetSectorID(11), S_OK);
  IProbeECTPtr destination = MakeProbe();
  // Four more sectors make five, so the copy has to drop three to reach the source's two.
  for (int i = 0; i < 4; ++i) destination->AddProbeECTSectorValue();
  IProbeECTSectorPtr first = destination->GetProbeECTSectorValue(0);
  ASSERT_EQ(Sectors(destination), 5u);

  ASSERT_EQ(source->Transfert(destination), S_OK);
  ASSERT_EQ(Sectors(destination), 2u);
  // The pointer taken before the copy must still be the destination's sector 0, since a caller may
  // hold one across a transfer.
  EXPECT_EQ(destination->GetProbeECTSectorValue(0), first) << "the first sectors are kept and copied into";
  EXPECT_EQ(first->GetSectorIDValue(), 10u);
  EXPECT_EQ(destination->GetProbeECTSectorValue(1)->GetSectorIDValue(), 11u);

  // Without sectors of its own a probe leaves the destination's.
  IProbeECTPtr empty = BareProbe();
  ASSERT_EQ(empty->Transfert(destination), S_OK);
  EXPECT_EQ(Sectors(destination), 2u);
  EXPECT_EQ(destination->GetProbeECTCharacterisationQtyValue(), 1u);
}

// Compiled clients call COM methods by their position in the interface's table, so inserting,
// removing or reordering a method breaks them even where the source still builds.
TEST_F(ECTProbes, TheInterfaceKeepsItsSlots) {
  using P = IProbeECT;
  struct Case {
    size_t slot;
    size_t expected;
  };
  // Slots count from 0, and the first own method is at 7, after the three of IUnknown and the four
  // of IDispatch. Both child lists take six slots, 7 to 12 and 13 to 18, and the pairs of setter
  // and getter follow.
  const Case cases[] = {
      {SlotOf(&P::AddProbeECTCharacterisation), 7},
      {SlotOf(&P::RemoveProbeECTCharacterisation), 12},
      {SlotOf(&P::AddProbeECTSector), 13},
      {SlotOf(&P::RemoveProbeECTSector), 18},
      {SlotOf(&P::SetModelNumber), 19},
      {SlotOf(&P::SetSerialNumber), 21},
      {SlotOf(&P::GetProbeType), 28},
      {SlotOf(&P::CreateDefaultTree), 29},
      {SlotOf(&P::GetSize), 33},
      {SlotOf(&IProbeECTCharacterisation::SetBlockName), 9},
      {SlotOf(&IProbeECTCharacterisation::Transfert), 16},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace

namespace {

// Clients create these classes by name, so the strings are part of the contract. For ECTFilter
// they are "Setupmodel.ECTFilter.1" with the version, "Setupmodel.ECTFilter" without it and
// "ECTFilter Class" as description.
TEST(ECTProbeClasses, RegisterUnderTheServersProgIds) {
  struct Case {
    const CLSID* clsid;
    const char16_t* name;
  };
  const Case cases[] = {
      {&CLSID_ECTAlarmZone, u"ECTAlarmZone"},
      {&CLSID_ECTFilter, u"ECTFilter"},
      {&CLSID_ProbeECTElement, u"ProbeECTElement"},
      {&CLSID_ProbeECTCharacterisation, u"ProbeECTCharacterisation"},
      {&CLSID_ProbeECTSector, u"ProbeECTSector"},
      {&CLSID_ProbeECT, u"ProbeECT"},
      {&CLSID_ECTAnalogIO, u"ECTAnalogIO"},
      {&CLSID_ECTConductivity, u"ECTConductivity"},
      {&CLSID_ECTThickness, u"ECTThickness"},
  };
  for (const Case& c : cases) {
    const std::u16string name = c.name;
    const platform::TypeLibraryClass* entry = TYPELIB_Hxtiff.FindClass(*c.clsid);
    // The entry is dereferenced next, so a class absent from the library stops the test, with its
    // name in the message.
    ASSERT_NE(entry, nullptr) << platform::ToUtf8(name);
    EXPECT_EQ(std::u16string(entry->registration.progId), u"Setupmodel." + name + u".1");
    EXPECT_EQ(std::u16string(entry->registration.versionIndependentProgId), u"Setupmodel." + name);
    EXPECT_EQ(std::u16string(entry->registration.description), name + u" Class");
    EXPECT_EQ(std::u16string(entry->registration.threadingModel), u"Free");
  }
}

}  // namespace
