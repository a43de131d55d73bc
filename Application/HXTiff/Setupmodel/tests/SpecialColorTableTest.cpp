// The special colour table of a palette: a block of any length beside the 256 colour entries,
// with its size in an item of its own: when it marks the document, what it adds to a file's size,
// its exact place in a saved palette, and files whose size item lies about the block.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// Reads the table the way a caller must: first the size, then the bytes into a buffer of that
// size. The 0x55 filling makes bytes that the getter leaves unwritten differ from the expected
// table. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::string Special(IPalette* palette) {
  const ULONG size = palette->GetSpecialColorTableSizeValue();
  std::string bytes(size, '\x55');
  EXPECT_EQ(palette->GetSpecialColorTable(reinterpret_cast<BYTE*>(bytes.data())), S_OK);
  return bytes;
}

// The string is taken by value, so the extra byte goes into a copy, and the length passed on
// leaves that byte out. The length is explicit, which lets a table contain zero bytes.
HRESULT SetSpecial(IPalette* palette, std::string bytes) {
  bytes.push_back('\0');  // a buffer even for an empty table
  return palette->SetSpecialColorTable(reinterpret_cast<BYTE*>(bytes.data()), static_cast<ULONG>(bytes.size() - 1));
}

// Palettes made here report to the fixture's parent, whose notices the tests count.
class SpecialColorTables : public objecttree_test::ObjectTree {
 protected:
  IPalettePtr NewPalette() { return Make<IPalettePtr>(CLSID_Palette, u"Palette_GROUP"); }
};

// The three methods of the special table are neighbours at 10 to 12, so a method inserted among
// them would shift InitPaletteColorArray and GetSize as well.
TEST_F(SpecialColorTables, TheInterfaceKeepsItsSlots) {
  EXPECT_EQ(SlotOf(&IPalette::SetSpecialColorTable), 10u);
  EXPECT_EQ(SlotOf(&IPalette::GetSpecialColorTable), 11u);
  EXPECT_EQ(SlotOf(&IPalette::GetSpecialColorTableSize), 12u);
  EXPECT_EQ(SlotOf(&IPalette::InitPaletteColorArray), 13u);
  EXPECT_EQ(SlotOf(&IPalette::GetSize), 18u);
}

TEST_F(SpecialColorTables, OnlyADifferentTableMarksTheDocument) {
  struct Step {
    std::string table;
    // The notices this step alone must cause, not a running total.
    size_t notices;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The steps of a case run on one palette, each on top of what the step before left. The
  // eight-byte table is a prefix of this one, so comparing just the bytes both have would miss the
  // change; the length has to count too. The changed last byte covers the opposite case, equal
  // length and different content.
  const std::string twelve = "0123456789AB";
  const Case cases[] = {
      {"nothing onto nothing", {{"", 0}}},
      {"a first table, then the same", {{twelve, 1}, {twelve, 0}}},
      {"the first eight bytes of it", {{twelve, 1}, {twelve.substr(0, 8), 1}}},
      {"one byte changed", {{twelve, 1}, {"0123456789AC", 1}}},
      {"nothing onto a table", {{twelve, 1}, {"", 1}, {"", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IPalettePtr palette = NewPalette();
    for (const Step& step : c.steps) {
      // Clearing here is what makes the count belong to this step.
      parent.notices.clear();
      ASSERT_EQ(SetSpecial(palette, step.table), S_OK);
      EXPECT_EQ(parent.notices.size(), step.notices) << step.table;
      // Size and content are checked even after a step without a notice, so a skipped notice
      // cannot hide a lost table.
      EXPECT_EQ(palette->GetSpecialColorTableSizeValue(), step.table.size());
      EXPECT_EQ(Special(palette), step.table);
    }
  }
  // Outside a file the defaults remove the table altogether, size included. A null pointer with a
  // non-zero length is refused with E_POINTER.
  IPalettePtr palette = NewPalette();
  ASSERT_EQ(SetSpecial(palette, twelve), S_OK);
  ASSERT_EQ(palette->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(palette->GetSpecialColorTableSizeValue(), 0u) << "the defaults clear it";
  EXPECT_EQ(palette->SetSpecialColorTable(nullptr, 4), E_POINTER);
}

TEST_F(SpecialColorTables, GetSizeAddsTheTableAndItsSizeWhenThereIsOne) {
  struct Case {
    ULONG bytes, tables, values;
  };
  // Without a table there are two items, name and colours, and 256 × 4 = 1024 bytes of values. A
  // table brings two more items, its block and its size, hence 64. Twelve bytes add 12 to the
  // values and five add 5, with no rounding up; four fit in the block's own item and add nothing.
  const Case cases[] = {{0, 32, 1024}, {12, 64, 1036}, {4, 64, 1024}, {5, 64, 1029}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    IPalettePtr palette = NewPalette();
    ASSERT_EQ(SetSpecial(palette, std::string(c.bytes, '\x11')), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(palette->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 28u);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(tables, c.tables);
  }
}

TEST_F(SpecialColorTables, ASavedPaletteHoldsTheTableThenItsSize) {
  IPalettePtr palette = NewPalette();
  std::array<ULONG, 256> colors;
  // The entries all differ, for example 0x010203 for 1 and 0x020406 for 2, so an entry out of
  // place shows in the comparison.
  for (ULONG i = 0; i < 256; ++i) colors[i] = i * 0x10203;
  ASSERT_EQ(palette->SetPaletteColorArray(colors.data()), S_OK);
  // The length is given because the bytes contain zeros; without it the string would end after the
  // first three.
  const std::string special("\x01\x02\x03\x00\x04\x05\x06\x00\x07\x08\x09\x00", 12);
  ASSERT_EQ(SetSpecial(palette, special), S_OK);
  const ULONG announced = Save(palette, CLSID_Palette, Palette_GROUP, u"Palette_GROUP");

  // Names at 40 and 76, the colours at 104, the special table at 1128, the palette's four items at
  // 1140, the section's at 1204.
  Bytes expected;
  // Offsets add up from the name at 76: + 28 = 104, + 1024 = 1128, + 12 = 1140, + 64 = 1204 and +
  // 32 = 1236, the end of the file.
  expected.Header(vectors::kVersion, 2, 1204, 1236);
  expected.Text(u"FileContent_GROUP").Text(u"Palette_GROUP");
  for (ULONG entry : colors) expected.U32(entry);
  // The same twelve bytes as three little-endian numbers: 01 02 03 00 reads as 0x030201.
  expected.U32(0x030201).U32(0x060504).U32(0x090807);
  // Both blocks have a count of 1 whatever their length. The colours need no more, being 1024
  // bytes, but the length of the special table is found solely in the item after it, here 12.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 76)
      .Item(Palette_COLORTABLE, hxt_TYPE_BINARY, 1, 104)
      .Item(Palette_SPECIAL_COLOR_TABLE, hxt_TYPE_BINARY, 1, 1128)
      .Item(Palette_SPECIAL_COLOR_TABLE_SIZE, hxt_TYPE_ULONG, 1, 12);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Palette_GROUP, hxt_TYPE_GROUP, 4, 1140);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IPalettePtr opened = Reopen<IPalettePtr>(CLSID_Palette, u"Palette_GROUP");
  EXPECT_EQ(Special(opened), special);
  // The size of a reopened palette is worked out from the file and has to match what the palette
  // in memory announced: 108 + 28 + 1036 + 64 = 1236.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(kFileFrame + names + values + tables, expected.size());
  IPalettePtr copy = NewPalette();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(Special(copy), special);
}

// In the save mode the setter writes straight into the group's node, without a later Save. The
// colours were not set, so the block and its size are the items at 1 and 2. The size item holds 6,
// which leaves out the byte SetSpecial appends, and the parent receives no notice.
TEST_F(SpecialColorTables, InAFileModeTheTableIsWrittenBeforeItsSize) {
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Palette_GROUP, u"Palette_GROUP");
  IPalettePtr saving = Bare<IPalettePtr>(CLSID_Palette, u"Palette_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
  ASSERT_EQ(SetSpecial(saving, "abcdef"), S_OK);
  const typeItem block = ItemAt(group, 1), size = ItemAt(group, 2);
  EXPECT_EQ(block.wItemTag, Palette_SPECIAL_COLOR_TABLE);
  EXPECT_EQ(block.wItemType, hxt_TYPE_BINARY);
  EXPECT_EQ(block.dwItemCount, 1u);
  EXPECT_EQ(size.wItemTag, Palette_SPECIAL_COLOR_TABLE_SIZE);
  EXPECT_EQ(size.dwItemValue, 6u);
  EXPECT_EQ(Special(saving), "abcdef");
  EXPECT_TRUE(parent.notices.empty());
}

// Transfert skips a table the source does not have instead of clearing the destination's, so it
// cannot be used to remove one.
TEST_F(SpecialColorTables, APaletteWithoutATableLeavesTheCopysOwn) {
  IPalettePtr destination = NewPalette();
  ASSERT_EQ(SetSpecial(destination, "keep"), S_OK);
  ASSERT_EQ(NewPalette()->Transfert(destination), S_OK);
  EXPECT_EQ(Special(destination), "keep");
}

TEST_F(SpecialColorTables, ATableThatCannotBeWhatItsSizeSaysIsRefused) {
  struct Case {
    const char* what;
    ULONG size;
  };
  // The file is 190 bytes long and its block really holds six, so 400 runs past the end of the
  // file. The other size is one byte over 1 MiB.
  const Case cases[] = {{"a size past the file", 400}, {"a size past 1 MiB", (1u << 20) + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes b = vectors::SizedBlockFile(u"Palette_GROUP", Palette_GROUP, Palette_SPECIAL_COLOR_TABLE,
                                            Palette_SPECIAL_COLOR_TABLE_SIZE, "abcdef", c.size);
    // 40 before the names, 36 and 28 for the names, 6 for the block, three items of 16 and the
    // section's 32 make 190. If this changes, check that 400 is still past the end.
    ASSERT_EQ(b.size(), 190u);
    WriteHost(kHostPath, b.str());
    IPalettePtr opened = Reopen<IPalettePtr>(CLSID_Palette, u"Palette_GROUP");
    // For the larger size the buffer has just 16 bytes, so the refusal must come before anything
    // is copied. The filling shows whether it did.
    std::string buffer(c.size > 400 ? 16 : 400, '\x55');
    EXPECT_EQ(opened->GetSpecialColorTable(reinterpret_cast<BYTE*>(buffer.data())), hxtiff::kCorruptFile);
    EXPECT_EQ(buffer, std::string(buffer.size(), '\x55')) << "nothing is copied out";
    // The copy and the size calculation meet the same block and must give the same error as the
    // getter, and the destination must be left without a table.
    IPalettePtr copy = NewPalette();
    EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
    EXPECT_EQ(copy->GetSpecialColorTableSizeValue(), 0u);
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(opened->GetSize(&names, &values, &tables), hxtiff::kCorruptFile);
    // The next case writes and opens the same path, so the file is closed first.
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
