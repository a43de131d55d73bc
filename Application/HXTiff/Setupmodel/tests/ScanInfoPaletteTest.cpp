// The scan information palette of old files with its palette ranges: defaults, the exact file of
// a save (the ranges copied before the palette's own values), reopening, copying and size.
#include <gtest/gtest.h>

#include <vector>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/TreeFile.h"
#include "CoInfoPalette.h"
#include "CoScanInfoPalette.h"

namespace {

using objecttree_test::kHostPath;
using treefile_test::GroupImage;
using SP = IScanInfoPalette;

// The 62 characters and their terminator take 126 bytes of UTF-16, the figure the size test counts
// for the palette's name.
constexpr char16_t kName[] = u"ScanInfoPalette_GROUP_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY";
constexpr USHORT kTag = 0x3DE9;

// The palette's own five values, without its ranges, so that one set can be written, compared and
// turned into a file image.
struct Own {
  BYTE index;
  EThicknessMode_UseOnlyToConvert thickness;
  double depthMin, depthMax;
  ULONG echoes;
};

constexpr Own kDefaults{0, eThicknessMode_A_Peak_UseOnlyToConvert, 0.00005, 0.025, 1};
// Each value differs from its default, so one that a save or a copy drops shows up as the default.
constexpr Own kSample{2, eThicknessMode_B_Edge_Minus_I_Peak_UseOnlyToConvert, 0.001, 0.05, 3};

// A failed assertion returns from this helper alone: the setters after it are skipped and the
// calling test goes on.
void Fill(IScanInfoPalette* p, const Own& v) {
  ASSERT_EQ(p->SetInfoPaletteIndex_UseOnlyToConvert(v.index), S_OK);
  ASSERT_EQ(p->SetThicknessIndex_UseOnlyToConvert(v.thickness), S_OK);
  ASSERT_EQ(p->SetDepthMinThickness_UseOnlyToConvert(v.depthMin), S_OK);
  ASSERT_EQ(p->SetDepthMaxThickness_UseOnlyToConvert(v.depthMax), S_OK);
  ASSERT_EQ(p->SetEchoQty_UseOnlyToConvert(v.echoes), S_OK);
}

// The doubles are compared exactly, since a value set, saved or copied must come back without
// rounding.
void ExpectOwn(IScanInfoPalette* p, const Own& v) {
  EXPECT_EQ(p->GetInfoPaletteIndex_UseOnlyToConvertValue(), v.index);
  EXPECT_EQ(p->GetThicknessIndex_UseOnlyToConvertValue(), v.thickness);
  EXPECT_EQ(p->GetDepthMinThickness_UseOnlyToConvertValue(), v.depthMin);
  EXPECT_EQ(p->GetDepthMaxThickness_UseOnlyToConvertValue(), v.depthMax);
  EXPECT_EQ(p->GetEchoQty_UseOnlyToConvertValue(), v.echoes);
}

// Range k of a sample: palette 30 + k from k to k + 0.5 (a start past the end is kept as given
// when k is 1).
void FillRange(IInfoPalette* range, ULONG k) {
  // Results are not asserted here; a value that did not take fails in ExpectRange. Range 1 runs
  // from 9.0 to 1.5, range 2 from 2 to 2.5.
  range->SetPaletteIndex(BYTE(30 + k));
  range->SetPaletteStart(k == 1 ? 9.0 : k);
  range->SetPaletteEnd(k + 0.5);
}

// FillRange never sets the compression, so the 1 expected here is the default, which must come
// through saves and copies as well.
void ExpectRange(IInfoPalette* range, ULONG k) {
  EXPECT_EQ(range->GetPaletteIndexValue(), 30 + k);
  EXPECT_EQ(range->GetPaletteStartValue(), k == 1 ? 9.0 : k);
  EXPECT_EQ(range->GetPaletteEndValue(), k + 0.5);
  EXPECT_EQ(range->GetPaletteCompression_UseOnlyToConvertValue(), 1);
}

// Numbers travel as doubles, and the type beside each gives its form in the file. The
// corrupt-range test reaches the start as values[1], so it must stay second.
GroupImage RangeImage(BYTE index, double start, double end) {
  return {InfoPalette_GROUP,
          u"InfoPalette_GROUP",
          {{InfoPalette_PALETTE_INDEX, hxt_TYPE_UCHAR, double(index)},
           {InfoPalette_PALETTE_START, hxt_TYPE_DOUBLE, start},
           {InfoPalette_PALETTE_END, hxt_TYPE_DOUBLE, end},
           {InfoPalette_PALETTE_COMPRESSION_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY, hxt_TYPE_ULONG, 1}}};
}

// The values are not sorted by tag: the thickness mode stands second although its tag is the
// highest of the five.
GroupImage OwnImage(const Own& v) {
  return {kTag,
          kName,
          {{0x3EE9, hxt_TYPE_UCHAR, double(v.index)},
           {0x43E9, hxt_TYPE_ULONG, double(v.thickness)},
           {0x3FE9, hxt_TYPE_DOUBLE, v.depthMin},
           {0x40E9, hxt_TYPE_DOUBLE, v.depthMax},
           {0x42E9, hxt_TYPE_ULONG, double(v.echoes)}}};
}

class ScanInfoPalettes : public objecttree_test::ObjectTree {
 protected:
  IScanInfoPalettePtr NewPalette() { return Make<IScanInfoPalettePtr>(CLSID_ScanInfoPalette, kName); }

  // A palette with the sample values and exactly the given number of ranges. A new one holds
  // three, so 5 adds two, 2 removes one and 0 removes them all.
  IScanInfoPalettePtr Sample(ULONG ranges) {
    IScanInfoPalettePtr palette = NewPalette();
    Fill(palette, kSample);
    // Removing from the end leaves the places of the remaining ranges as they are.
    while (palette->GetInfoPalette_UseOnlyToConvertQtyValue() > ranges)
      palette->RemoveInfoPalette_UseOnlyToConvert(palette->GetInfoPalette_UseOnlyToConvertQtyValue() - 1);
    while (palette->GetInfoPalette_UseOnlyToConvertQtyValue() < ranges) palette->AddInfoPalette_UseOnlyToConvertValue();
    // Filled once the count is right, so that the ranges the palette was made with get sample
    // values too.
    for (ULONG k = 0; k < ranges; ++k) FillRange(palette->GetInfoPalette_UseOnlyToConvertValue(k), k);
    return palette;
  }
  // The counterpart of Sample. The count is asserted before the loop, so a short list ends the
  // check instead of being read past its end.
  static void ExpectSample(IScanInfoPalette* palette, ULONG ranges) {
    ExpectOwn(palette, kSample);
    ASSERT_EQ(palette->GetInfoPalette_UseOnlyToConvertQtyValue(), ranges);
    for (ULONG k = 0; k < ranges; ++k) ExpectRange(palette->GetInfoPalette_UseOnlyToConvertValue(k), k);
  }
};

// COM callers reach a method by its slot number, so one moved or inserted among the others would
// make programs already built call the wrong method. The first seven slots, 0 to 6, belong to
// IUnknown and IDispatch.
TEST_F(ScanInfoPalettes, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&SP::AddInfoPalette_UseOnlyToConvert), 7},
      {SlotOf(&SP::GetInfoPalette_UseOnlyToConvertQty), 10},
      {SlotOf(&SP::RemoveInfoPalette_UseOnlyToConvert), 12},
      {SlotOf(&SP::SetInfoPaletteIndex_UseOnlyToConvert), 13},
      {SlotOf(&SP::SetDepthMinThickness_UseOnlyToConvert), 15},
      {SlotOf(&SP::SetThicknessIndex_UseOnlyToConvert), 19},
      {SlotOf(&SP::GetEchoQty_UseOnlyToConvert), 22},
      {SlotOf(&SP::CreateDefaultTree), 23},
      {SlotOf(&SP::Transfert), 26},
      {SlotOf(&SP::GetSize), 27},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(ScanInfoPalettes, ANewOneHoldsThreeDefaultRanges) {
  IScanInfoPalettePtr palette = NewPalette();
  ExpectOwn(palette, kDefaults);
  ASSERT_EQ(palette->GetInfoPalette_UseOnlyToConvertQtyValue(), 3u);
  // The three ranges are alike but for their index as groups, which must follow their place in the
  // list.
  for (ULONG k = 0; k < 3; ++k) {
    IInfoPalettePtr range = palette->GetInfoPalette_UseOnlyToConvertValue(k);
    EXPECT_EQ(range->GetPaletteIndexValue(), 0);
    EXPECT_EQ(range->GetPaletteStartValue(), 0.0);
    EXPECT_EQ(range->GetPaletteEndValue(), 1.0);
    EXPECT_EQ(IHXTGroupPtr(range)->GetIndexValue(), k);
  }
  // Finding a range is not implemented; the test holds the call to that answer and does not look
  // at what it leaves in the variable.
  LONG found = 1;
  EXPECT_EQ(palette->FindInfoPalette_UseOnlyToConvert(palette->GetInfoPalette_UseOnlyToConvertValue(0), &found),
            E_NOTIMPL);
  // Making a palette with its default ranges and reading it must not report a change to the
  // parent.
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(ScanInfoPalettes, ValuesAreStoredUnchecked) {
  IScanInfoPalettePtr palette = NewPalette();
  // The mode is stored as 18 without a range check, and the minimum of 1.0 below is accepted
  // although the maximum is still 0.025.
  ASSERT_EQ(palette->SetThicknessIndex_UseOnlyToConvert(eThicknessMode_Qty_UseOnlyToConvert), S_OK);
  EXPECT_EQ(palette->GetThicknessIndex_UseOnlyToConvertValue(), 18);
  ASSERT_EQ(palette->SetDepthMinThickness_UseOnlyToConvert(1.0), S_OK);
  EXPECT_EQ(palette->GetDepthMinThickness_UseOnlyToConvertValue(), 1.0) << "a minimum past the maximum";
  // One notice for each of the two setters: odd values mark the document like others.
  EXPECT_EQ(parent.notices.size(), 2u);
}

TEST_F(ScanInfoPalettes, ASaveCopiesTheRangesBeforeThePalettesOwnValues) {
  struct Case {
    const char* what;
    bool sample;
  };
  for (const Case& c : {Case{"defaults", false}, Case{"a sample", true}}) {
    SCOPED_TRACE(c.what);
    IScanInfoPalettePtr palette = c.sample ? Sample(3) : NewPalette();
    // For three ranges the announced size is 234 bytes of names, 64 of values and 384 of tables,
    // 682 in all, with defaults and sample alike because no size depends on a value.
    const ULONG announced = Save(palette, CLSID_ScanInfoPalette, kTag, kName);
    std::vector<GroupImage> ranges;
    for (ULONG k = 0; k < 3; ++k)
      ranges.push_back(c.sample ? RangeImage(BYTE(30 + k), k == 1 ? 9.0 : k, k + 0.5) : RangeImage(0, 0.0, 1.0));
    const std::string written = HostContent(kHostPath);
    // The whole file is compared byte for byte, so a change in the order in which the save places
    // groups and values fails here even if the file would still read back correctly.
    EXPECT_EQ(written, treefile_test::FileOfTree(OwnImage(c.sample ? kSample : kDefaults), ranges, true).str());
    EXPECT_EQ(written.size(), kFileFrame + announced) << "GetSize is what the save writes";
  }
}

TEST_F(ScanInfoPalettes, APaletteComesBackFromItsFileAndCopiesBothWays) {
  // Five ranges show that opening and copying go by the count in the file and not by the three a
  // new palette has.
  for (ULONG ranges : {3u, 5u}) {
    SCOPED_TRACE(ranges);
    IScanInfoPalettePtr source = Sample(ranges);
    const ULONG announced = Save(source, CLSID_ScanInfoPalette, kTag, kName);
    IScanInfoPalettePtr opened = Reopen<IScanInfoPalettePtr>(CLSID_ScanInfoPalette, kName);
    ExpectSample(opened, ranges);
    // These must start at zero because GetSize adds to what it is given.
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names + values + tables, announced);
    IScanInfoPalettePtr copy = NewPalette();
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    ExpectSample(copy, ranges);
    // Closed after the copy, because the opened palette's ranges are read from the file while they
    // are copied. The next round then saves with the same file object.
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(ScanInfoPalettes, CopyingFitsTheRangesToTheSourceUnlessItHasNone) {
  struct Case {
    ULONG source, destination, result;
  };
  // From 2 into 5, three ranges go; from 4 into 3, one is added, and its index of 33 shows it was
  // filled from the source. A source without ranges leaves the destination's three alone.
  for (const Case& c : {Case{2, 5, 2}, Case{4, 3, 4}, Case{0, 3, 3}}) {
    SCOPED_TRACE(c.source);
    IScanInfoPalettePtr destination = Sample(c.destination);
    ASSERT_EQ(Sample(c.source)->Transfert(destination), S_OK);
    EXPECT_EQ(destination->GetInfoPalette_UseOnlyToConvertQtyValue(), c.result);
    for (ULONG k = 0; k < c.result; ++k) ExpectRange(destination->GetInfoPalette_UseOnlyToConvertValue(k), k);
  }
}

// Opening succeeds and the palette's own values read well; the wrong type is met when the copy
// reads the range.
TEST_F(ScanInfoPalettes, ACorruptRangeStopsTheCopyBeforeThePalettesOwnValues) {
  GroupImage range = RangeImage(4, 0.0, 1.0);
  range.values[1].type = hxt_TYPE_ULONG;  // the start, as a whole number
  WriteHost(kHostPath, treefile_test::FileOfTree(OwnImage(kSample), {range}, true).str());
  IScanInfoPalettePtr opened = Reopen<IScanInfoPalettePtr>(CLSID_ScanInfoPalette, kName);
  ExpectOwn(opened, kSample);
  IScanInfoPalettePtr copy = NewPalette();
  EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
  // The new palette's three ranges were cut to the source's one before any value was read, and
  // that cut is not undone.
  EXPECT_EQ(copy->GetInfoPalette_UseOnlyToConvertQtyValue(), 1u) << "the list was fitted before the failure";
  // Still the defaults: the own values are copied after the ranges, and the failure ended the copy
  // first.
  ExpectOwn(copy, kDefaults);
}

TEST_F(ScanInfoPalettes, GetSizeAddsTheRangesToTheCallersTotals) {
  for (ULONG ranges : {0u, 3u, 4u}) {
    SCOPED_TRACE(ranges);
    IScanInfoPalettePtr palette = Sample(ranges);
    // Totals other than zero tell adding from overwriting.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(palette->GetSize(&names, &values, &tables), S_OK);
    // Each range adds its 17-character name with terminator, 36 bytes.
    EXPECT_EQ(names, 1000 + 126 + 36 * ranges);
    // Just the doubles count here, two in the palette and two in each range, 8 bytes apiece;
    // smaller values fit in their table records.
    EXPECT_EQ(values, 2000 + 16 + 16 * ranges);
    // Records take 16 bytes. The palette has six, its name and five values, hence 96; a range has
    // five, hence 80, plus the 16 of its entry in the palette's table. Four ranges give 96 + 384 =
    // 480.
    EXPECT_EQ(tables, 3000 + 96 + (16 + 80) * ranges) << "384 for a new one";
  }
}

}  // namespace
