// The group display base with its rulers and palette ranges: defaults, exact files, reopening in
// file order, copying and sizes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

// The members stand in the order the tests write them in braces, so {9, 0.25, 0.75, 3} reads as
// index 9, range 0.25 to 0.75 and compression 3. Inserting a member in the middle would silently
// shift the meaning of those literals.
struct Palette {
  BYTE index;
  double start, end;
  LONG compression;
};

// What a palette holds before anything is set: index 0, a range of 0.0 to 1.0 and compression 1.
// End and compression are not zero, so a palette whose memory was merely cleared does not pass for
// one with its defaults.
constexpr Palette kDefaultPalette{0, 0.0, 1.0, 1};

// A failed ASSERT returns from this helper but not from the test that called it, so the setters
// after the failing one are skipped while the test itself goes on with a partly filled palette.
void Fill(IInfoPalette* palette, const Palette& v) {
  ASSERT_EQ(palette->SetPaletteIndex(v.index), S_OK);
  ASSERT_EQ(palette->SetPaletteStart(v.start), S_OK);
  ASSERT_EQ(palette->SetPaletteEnd(v.end), S_OK);
  ASSERT_EQ(palette->SetPaletteCompression_UseOnlyToConvert(v.compression), S_OK);
}

// The doubles are compared exactly, with no tolerance: the values are stored and read back without
// arithmetic, so any difference at all means that a value was changed on the way.
void ExpectPalette(IInfoPalette* palette, const Palette& v) {
  EXPECT_EQ(palette->GetPaletteIndexValue(), v.index);
  EXPECT_EQ(palette->GetPaletteStartValue(), v.start);
  EXPECT_EQ(palette->GetPaletteEndValue(), v.end);
  EXPECT_EQ(palette->GetPaletteCompression_UseOnlyToConvertValue(), v.compression);
}

class GroupBases : public objecttree_test::ObjectTree {
 protected:
  IGroupBasePtr NewGroupBase() { return Make<IGroupBasePtr>(CLSID_GroupBase, u"GroupBase_GROUP"); }
  IInfoPalettePtr NewPalette() { return Make<IInfoPalettePtr>(CLSID_InfoPalette, u"InfoPalette_GROUP"); }

  // Rulers whose axis type is 10 + n, palettes whose index is 20 + n and start n / 2.
  IGroupBasePtr Sample(ULONG rulers, ULONG palettes) {
    // The three values of the group itself all differ from their defaults of 0, so a value lost
    // while saving, opening or copying shows up in ExpectSample. The rulers get an axis type and
    // nothing else, which leaves their zoom range at its default.
    IGroupBasePtr base = NewGroupBase();
    base->SetCurrentPalette(3);
    base->SetCurrentIndexPosition(-12.5);
    base->SetCurrentScanPosition(700.25);
    for (ULONG n = 0; n < rulers; ++n) base->AddRulerInfoValue()->SetAxisType(10 + n);
    // For n = 1 the palette gets index 21, the range 0.5 to 50.0 and compression 1. ExpectSample
    // rebuilds the same literal from n, so the two lines have to change together.
    for (ULONG n = 0; n < palettes; ++n) Fill(base->AddInfoPaletteValue(), {BYTE(20 + n), n / 2.0, 50.0, LONG(n)});
    return base;
  }
  static void ExpectSample(IGroupBase* base, ULONG rulers, ULONG palettes) {
    EXPECT_EQ(base->GetCurrentPaletteValue(), 3);
    EXPECT_EQ(base->GetCurrentIndexPositionValue(), -12.5);
    EXPECT_EQ(base->GetCurrentScanPositionValue(), 700.25);
    // The counts are asserted before the loops, so that no element is asked for at a position the
    // list does not have. A mismatch ends this helper and leaves the elements unchecked.
    ASSERT_EQ(base->GetRulerInfoQtyValue(), rulers);
    ASSERT_EQ(base->GetInfoPaletteQtyValue(), palettes);
    for (ULONG n = 0; n < rulers; ++n) {
      IRulerInfoPtr ruler = base->GetRulerInfoValue(n);
      EXPECT_EQ(ruler->GetAxisTypeValue(), 10 + n);
      // Sample never sets the zoom range, so the 100.0 shows that the default survives the trip as
      // well as the axis type does.
      EXPECT_EQ(ruler->GetZoomRangeValue(), 100.0);
    }
    for (ULONG n = 0; n < palettes; ++n) ExpectPalette(base->GetInfoPaletteValue(n), {BYTE(20 + n), n / 2.0, 50.0, LONG(n)});
  }
};

TEST_F(GroupBases, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  // A slot is a method's place in the interface's function table, which compiled callers depend
  // on. Counting starts at 0, and the three methods of IUnknown and four of IDispatch come first,
  // so an interface's own methods start at 7. The six ruler list operations then fill 7 to 12, the
  // six for palettes 13 to 18.
  const Case cases[] = {
      {SlotOf(&IGroupBase::AddRulerInfo), 7},
      {SlotOf(&IGroupBase::RemoveRulerInfo), 12},
      {SlotOf(&IGroupBase::AddInfoPalette), 13},
      {SlotOf(&IGroupBase::RemoveInfoPalette), 18},
      {SlotOf(&IGroupBase::SetCurrentPalette), 19},
      {SlotOf(&IGroupBase::GetCurrentScanPosition), 24},
      {SlotOf(&IGroupBase::CreateDefaultTree), 25},
      {SlotOf(&IGroupBase::GetSize), 29},
      {SlotOf(&IInfoPalette::SetPaletteCompression_UseOnlyToConvert), 7},
      {SlotOf(&IInfoPalette::SetPaletteIndex), 9},
      {SlotOf(&IInfoPalette::SetPaletteEnd), 11},
      {SlotOf(&IInfoPalette::GetPaletteStart), 14},
      {SlotOf(&IInfoPalette::CreateDefaultTree), 15},
      {SlotOf(&IInfoPalette::GetSize), 19},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(GroupBases, NewGroupsHoldTheirDefaults) {
  IGroupBasePtr base = NewGroupBase();
  EXPECT_EQ(base->GetRulerInfoQtyValue(), 0u);
  EXPECT_EQ(base->GetInfoPaletteQtyValue(), 0u);
  EXPECT_EQ(base->GetCurrentPaletteValue(), 0);
  EXPECT_EQ(base->GetCurrentIndexPositionValue(), 0.0);
  EXPECT_EQ(base->GetCurrentScanPositionValue(), 0.0);
  // The same defaults are expected by both routes: a palette made on its own and one that the
  // group makes in its list.
  ExpectPalette(NewPalette(), kDefaultPalette);
  ExpectPalette(base->AddInfoPaletteValue(), kDefaultPalette);
  EXPECT_EQ(base->AddRulerInfoValue()->GetZoomRangeValue(), 100.0) << "a new ruler takes its defaults";
}

// Going back to the defaults touches the group's own values alone. The children stay in the lists
// and keep their values: the second palette still has the index 20 + 1 = 21 that Sample gave it.
TEST_F(GroupBases, DefaultsLeaveTheChildren) {
  IGroupBasePtr base = Sample(1, 2);
  ASSERT_EQ(base->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(base->GetCurrentPaletteValue(), 0);
  EXPECT_EQ(base->GetCurrentScanPositionValue(), 0.0);
  EXPECT_EQ(base->GetRulerInfoQtyValue(), 1u);
  EXPECT_EQ(base->GetInfoPaletteValue(1)->GetPaletteIndexValue(), 21);
}

TEST_F(GroupBases, ListOperations) {
  IGroupBasePtr base = Sample(2, 2);
  LONG found = 1;
  EXPECT_EQ(base->FindRulerInfo(base->GetRulerInfoValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(base->FindInfoPalette(base->GetInfoPaletteValue(0), &found), E_NOTIMPL);
  // Inserting at 0 puts a new palette with default values in front, and the former first one,
  // index 20, moves to position 1. The list now holds three palettes.
  ASSERT_EQ(base->InsertInfoPalette(0), S_OK);
  ExpectPalette(base->GetInfoPaletteValue(0), kDefaultPalette);
  EXPECT_EQ(base->GetInfoPaletteValue(1)->GetPaletteIndexValue(), 20);
  // With the ruler of axis type 10 gone, the one of axis type 11 takes over position 0.
  ASSERT_EQ(base->RemoveRulerInfo(0), S_OK);
  EXPECT_EQ(base->GetRulerInfoValue(0)->GetAxisTypeValue(), 11u);
  IInfoPalette* none = nullptr;
  // Position 3 is one past the end, since the insertion above brought the palettes to three. The
  // call has to fail and leave the output pointer null.
  EXPECT_TRUE(FAILED(base->GetInfoPalette(3, &none)));
  EXPECT_EQ(none, nullptr);
}

TEST_F(GroupBases, ASavedPaletteIsItsGroupTableAndItsValues) {
  IInfoPalettePtr palette = NewPalette();
  Fill(palette, {9, 0.25, 0.75, 3});
  const ULONG announced = Save(palette, CLSID_InfoPalette, InfoPalette_GROUP, u"InfoPalette_GROUP");

  // Header 0-39, section name 40-75, group name 76-111, start and end 112-127, the group's
  // table 128-207, the section's table 208-239.
  Bytes expected;
  // The section's table of 2 items begins at 208 and the file ends at 240, which makes 16 bytes an
  // item. The tags below are written as numbers, so changing a tag constant makes this comparison
  // fail.
  expected.Header(vectors::kVersion, 2, 208, 240);
  expected.Text(u"FileContent_GROUP").Text(u"InfoPalette_GROUP");
  expected.F64(0.25).F64(0.75);
  // A double does not fit in an item, so its item holds an offset: 112 for the start and 120 for
  // the end. The index 9 and the compression 3 are small enough to stand in the item itself. A
  // string's count is its length in bytes with the closing zero: 18 characters make 36.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 76)
      .Item(0x40E5, hxt_TYPE_UCHAR, 1, 9)
      .Item(0x3EE5, hxt_TYPE_DOUBLE, 1, 112)
      .Item(0x3FE5, hxt_TYPE_DOUBLE, 1, 120)
      .Item(0x41E5, hxt_TYPE_ULONG, 1, 3);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DE5, hxt_TYPE_GROUP, 5, 128);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The name takes 36 bytes, the two doubles 16, and the five items of the group's table 5 * 16 =
  // 80. The section around the group is not part of what it announces.
  EXPECT_EQ(announced, 36u + 16u + 80u);
}

TEST_F(GroupBases, AGroupBaseOpensWithItsChildrenInFileOrder) {
  // GroupBase_GROUP holding a palette, a ruler and a palette, each with one value: the names at
  // 76, 108, 144 and 176, the children's tables at 212, 244 and 276, the group's at 308, the
  // section's at 388.
  Bytes b;
  b.Header(vectors::kVersion, 2, 388, 420);
  b.Text(u"FileContent_GROUP").Text(u"GroupBase_GROUP").Text(u"InfoPalette_GROUP").Text(u"RulerInfo_GROUP");
  b.Text(u"InfoPalette_GROUP");
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 108).Item(InfoPalette_PALETTE_INDEX, hxt_TYPE_UCHAR, 1, 4);
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 144).Item(RulerInfo_AXIS_TYPE, hxt_TYPE_ULONG, 1, 9);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 176).Item(InfoPalette_PALETTE_INDEX, hxt_TYPE_UCHAR, 1, 7);
  // The two palettes are separated by a plain value and a ruler, so the children must be sorted
  // into their lists by tag and not by neighbourhood in the table.
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76)
      .Item(InfoPalette_GROUP, hxt_TYPE_GROUP, 2, 212)
      .Item(GroupBase_CURRENT_PALETTE, hxt_TYPE_UCHAR, 1, 2)
      .Item(RulerInfo_GROUP, hxt_TYPE_GROUP, 2, 244)
      .Item(InfoPalette_GROUP, hxt_TYPE_GROUP, 2, 276);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(GroupBase_GROUP, hxt_TYPE_GROUP, 5, 308);
  WriteHost(kHostPath, b.str());

  IGroupBasePtr opened = Reopen<IGroupBasePtr>(CLSID_GroupBase, u"GroupBase_GROUP");
  EXPECT_EQ(opened->GetCurrentPaletteValue(), 2);
  ASSERT_EQ(opened->GetRulerInfoQtyValue(), 1u);
  EXPECT_EQ(opened->GetRulerInfoValue(0)->GetAxisTypeValue(), 9u);
  ASSERT_EQ(opened->GetInfoPaletteQtyValue(), 2u);
  EXPECT_EQ(opened->GetInfoPaletteValue(0)->GetPaletteIndexValue(), 4);
  EXPECT_EQ(opened->GetInfoPaletteValue(1)->GetPaletteIndexValue(), 7);
  // A child's index counts its place among the children of its own kind. The second palette is the
  // last item of the table and still has index 1.
  EXPECT_EQ(IHXTGroupPtr(opened->GetInfoPaletteValue(1))->GetIndexValue(), 1);

  // What the file does not hold keeps the destination's defaults.
  IGroupBasePtr copy = NewGroupBase();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetCurrentPaletteValue(), 2);
  ASSERT_EQ(copy->GetInfoPaletteQtyValue(), 2u);
  ExpectPalette(copy->GetInfoPaletteValue(1), {7, 0.0, 1.0, 1});
  EXPECT_EQ(copy->GetRulerInfoValue(0)->GetZoomRangeValue(), 100.0);
}

TEST_F(GroupBases, AGroupBaseComesBackFromItsFileAndCopiesBothWays) {
  struct Case {
    const char* what;
    ULONG rulers, palettes;
  };
  const Case cases[] = {{"empty", 0, 0}, {"two rulers", 2, 0}, {"two rulers and three palettes", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IGroupBasePtr source = Sample(c.rulers, c.palettes);
    const ULONG announced = Save(source, CLSID_GroupBase, GroupBase_GROUP, u"GroupBase_GROUP");
    // The sizes announced before the save have to account for every byte of the file beyond the
    // fixed frame around the group.
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
    IGroupBasePtr opened = Reopen<IGroupBasePtr>(CLSID_GroupBase, u"GroupBase_GROUP");
    ExpectSample(opened, c.rulers, c.palettes);
    IGroupBasePtr copy = NewGroupBase();
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    ExpectSample(copy, c.rulers, c.palettes);
    // Each round writes to the same path, so the opened file is closed before the next round
    // saves.
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

// A source without palettes leaves the destination's list as it was instead of emptying it, while
// its two rulers are copied. ExpectSample can check the mixed result because both groups were
// filled by the same formula.
TEST_F(GroupBases, CopyingTwoRulersOntoThreePalettesKeepsThePalettes) {
  IGroupBasePtr destination = Sample(0, 3);
  ASSERT_EQ(Sample(2, 0)->Transfert(destination), S_OK);
  ExpectSample(destination, 2, 3);
}

TEST_F(GroupBases, GetSizeAddsToTheCallersTotals) {
  struct Case {
    const char* what;
    ULONG rulers, palettes;
  };
  for (const Case& c : {Case{"empty", 0, 0}, Case{"one of each", 1, 1}, Case{"three rulers, two palettes", 3, 2}}) {
    SCOPED_TRACE(c.what);
    IGroupBasePtr base = Sample(c.rulers, c.palettes);
    // The totals start at different values other than zero, so a GetSize that overwrote them, or
    // mixed two of them up, would be noticed.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(base->GetSize(&names, &values, &tables), S_OK);
    // A ruler: 32, 32 and 112; a palette: 36, 16 and 80.
    EXPECT_EQ(names, 1000 + 32 + 32 * c.rulers + 36 * c.palettes);
    // The group's own 16 bytes are its two positions, both doubles. Its current palette is a byte
    // and is held in the item.
    EXPECT_EQ(values, 2000 + 16 + 32 * c.rulers + 16 * c.palettes);
    // The group's own table has 4 items, the name and three values, so 64 bytes. Each child adds
    // its own table and one more item of 16 in the parent's. With three rulers and two palettes
    // that is 3000 + 64 + 384 + 192 = 3640.
    EXPECT_EQ(tables, 3000 + 64 + (16 + 112) * c.rulers + (16 + 80) * c.palettes);
  }
}

}  // namespace
