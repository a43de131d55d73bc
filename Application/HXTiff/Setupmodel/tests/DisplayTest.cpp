// The display branch: its palettes with the built-in colour tables and the shared default cycle,
// and the old ultrasound display group kept for converting old files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

using Table = std::array<ULONG, 256>;

// Prefills the table with 0xDEADBEEF, whose top byte no built-in colour has. An entry that the
// getter leaves out then fails the comparison instead of passing as zero.
Table TableOf(IPalette* palette) {
  Table table;
  table.fill(0xDEADBEEF);
  EXPECT_EQ(palette->GetPaletteColorArray(table.data()), S_OK);
  return table;
}

// Replaces the palette's table and returns a copy of it, so one palette object can serve a whole
// series of built-in tables.
Table BuiltIn(IPalette* palette, Display_enumPaletteColor which) {
  EXPECT_EQ(palette->InitPaletteColorArray(which), S_OK);
  return TableOf(palette);
}

// A table that no built-in palette has: entry i is i * 0x10203.
Table Sample(ULONG seed = 0) {
  // The seed shifts the pattern, which gives several palettes tables of their own: entry 0 is 0
  // for seed 0 and 0x04080C for seed 4.
  Table table;
  for (ULONG i = 0; i < 256; ++i) table[i] = (i + seed) * 0x10203;
  return table;
}

// Climbs over the odd numbers to 255 in the middle and comes down again: 1 gives 1, 128 and 129
// both give 255, and 255 gives 3. Entry 0 is set apart because 2 * 0 - 1 would wrap around in
// unsigned arithmetic.
ULONG Symmetric(ULONG i) { return i == 0 ? 0 : i <= 128 ? 2 * i - 1 : 513 - 2 * i; }
// Falls as s rises: 1 gives 253 and 3 gives 251. From 254 on the result is held at 0, since 254 -
// 255 would wrap to a huge unsigned number.
ULONG Complement(ULONG s) { return s < 254 ? 254 - s : 0; }

// A colour covers eight entries, taken as kLevels[i / 8]: entries 0 to 7 share the first one and
// 248 to 255 the last, 0xFE0012.
constexpr ULONG kLevels[32] = {
    0x0000FE, 0x0095FE, 0x00ADFE, 0x00C5FE, 0x00DEFE, 0x00F6FE, 0x00FEED, 0x00FED4, 0x00FEBC, 0x00FEA4, 0x00FE8C,
    0x00FE73, 0x00FE5B, 0x59FE00, 0x71FE00, 0x8AFE00, 0xA2FE00, 0xBAFE00, 0xD3FE00, 0xEBFE00, 0xFEF800, 0xFEE000,
    0xFEC700, 0xFEAF00, 0xFE9700, 0xFE7E00, 0xFE6600, 0xFE4E00, 0xFE3600, 0xFE1D00, 0xFE0500, 0xFE0012,
};

// A fixed point of a rainbow. ExpectRamp walks from one anchor to the next, so a list of anchors
// has to be in rising order of entry.
struct Anchor {
  ULONG entry;
  ULONG color;
};
// The four white entries at the start are pinned one by one, which leaves nothing between them to
// the ramp check. From 16 to 240 the anchors stand 16 entries apart.
const Anchor kRainbow[] = {
    {0, 0xFFFFFF},   {1, 0xFFFFFF},   {2, 0xFFFFFF},   {3, 0xFFFFFF},   {16, 0xF6DEC8},
    {32, 0xECB786},  {48, 0xCF814F},  {64, 0xA24122},  {80, 0x83280C},  {96, 0x80682A},
    {112, 0x7BA64C}, {128, 0x4DC79C}, {144, 0x1FE9EC}, {160, 0x33C6ED}, {176, 0x5792DA},
    {192, 0x5379D0}, {208, 0x2F73CC}, {224, 0x1762C2}, {240, 0x1A35A8}, {255, 0x1D0C91},
};
// The extra anchors at 88 and 168 mark the turns where one channel has reached 0xFF and another
// begins to fall. From 248 on the colour stays the same, and those eight entries are pinned
// singly.
const Anchor kEddyCurrentRainbow[] = {
    {0, 0xFF0000},   {16, 0xFF3200},  {32, 0xFF5A00},  {48, 0xFF9100},  {64, 0xFFC300},  {80, 0xFFF000},
    {88, 0xFFFF00},  {96, 0xE6FF00},  {112, 0x96FF00}, {128, 0x00FF00}, {144, 0x00FF96}, {160, 0x00FFE6},
    {168, 0x00FFFF}, {176, 0x00F0FF}, {192, 0x00C3FF}, {208, 0x0091FF}, {224, 0x005AFF}, {240, 0x0032FF},
    {248, 0x0000FF}, {249, 0x0000FF}, {250, 0x0000FF}, {251, 0x0000FF}, {252, 0x0000FF}, {253, 0x0000FF},
    {254, 0x0000FF}, {255, 0x0000FF},
};

// A rainbow passes through its anchors, and between two of them each channel moves steadily from
// one anchor's value to the other's.
template <size_t N>
void ExpectRamp(const Table& table, const Anchor (&anchors)[N]) {
  for (size_t a = 0; a < N; ++a) EXPECT_EQ(table[anchors[a].entry], anchors[a].color) << "entry " << anchors[a].entry;
  for (size_t a = 0; a + 1 < N; ++a) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int from = (anchors[a].color >> shift) & 0xFF;
      const int to = (anchors[a + 1].color >> shift) & 0xFF;
      int previous = from;
      // Visits only the entries between two anchors; neighbours such as 0 and 1 leave none.
      for (ULONG i = anchors[a].entry + 1; i < anchors[a + 1].entry; ++i) {
        const int channel = (table[i] >> shift) & 0xFF;
        EXPECT_GE(channel, std::min(from, to)) << "entry " << i;
        EXPECT_LE(channel, std::max(from, to)) << "entry " << i;
        // The two range checks alone would let a channel swing back and forth, so it is also
        // compared with the entry before. In kRainbow the lowest byte may only fall or stay on its
        // way from 0xC8 at entry 16 to 0x86 at entry 32.
        EXPECT_TRUE(to >= from ? channel >= previous : channel <= previous) << "entry " << i;
        EXPECT_EQ(table[i] >> 24, 0u) << "entry " << i;
        previous = channel;
      }
    }
  }
}

class Palettes : public objecttree_test::ObjectTree {
 protected:
  IPalettePtr NewPalette() { return Make<IPalettePtr>(CLSID_Palette, u"Palette_GROUP"); }
  IDisplayPtr NewDisplay() { return Make<IDisplayPtr>(CLSID_Display, u"Display_GROUP"); }
  ULONG SaveDisplay(IDisplay* display) {
    return Save(IDisplayPtr(display), CLSID_Display, Display_GROUP, u"Display_GROUP");
  }
  IDisplayPtr ReopenDisplay() { return Reopen<IDisplayPtr>(CLSID_Display, u"Display_GROUP"); }
};

// The palette list of IDisplay starts at 7 and the later members checked here at 13, 15, 17 and
// 21. A method inserted into the list would shift them all and break clients that call by slot.
TEST_F(Palettes, TheInterfacesKeepTheirSlots) {
  EXPECT_EQ(SlotOf(&IPalette::GetMaxEntriesQuantity), 7u);
  EXPECT_EQ(SlotOf(&IPalette::GetPaletteColorArray), 9u);
  EXPECT_EQ(SlotOf(&IDisplay::AddPalette), 7u);
  EXPECT_EQ(SlotOf(&IDisplay::CreateUTDisplay_UseOnlyToConvertGroup), 13u);
  EXPECT_EQ(SlotOf(&IDisplay::SetAmplDataType), 15u);
  EXPECT_EQ(SlotOf(&IDisplay::CreateDefaultTree), 17u);
  EXPECT_EQ(SlotOf(&IDisplay::GetSize), 21u);
  EXPECT_EQ(SlotOf(&IUTDisplay::RemoveAxisInfo_UseOnlyToConvert), 12u);
  EXPECT_EQ(SlotOf(&IUTDisplay::GetSize), 17u);
}

TEST_F(Palettes, EveryEntryOfTheBuiltInPalettes) {
  IPalettePtr palette = NewPalette();
  EXPECT_EQ(palette->GetMaxEntriesQuantityValue(), 256);

  // Kept as a base for later checks: the locked rainbow takes its colours from it, and the
  // user-defined choice has to give the same table.
  const Table rainbow = BuiltIn(palette, Display_PALETTE_RAINBOW_UNLOCKED);
  ExpectRamp(rainbow, kRainbow);
  ExpectRamp(BuiltIn(palette, Display_PALETTE_RAINBOW_ECT), kEddyCurrentRainbow);
  EXPECT_EQ(BuiltIn(palette, Display_PALETTE_USER_DEF), rainbow);

  // The palettes given entry by entry.
  struct Case {
    Display_enumPaletteColor palette;
    // A plain function pointer accepts only lambdas without captures, so the rainbow is handed in
    // as an argument.
    ULONG (*entry)(ULONG i, const Table& rainbow);
  };
  const Case cases[] = {
      {Display_PALETTE_RAINBOW_LOCKED,
       [](ULONG i, const Table& r) {
         // Three fixed entries push the rainbow back: entry 3 is rainbow entry 0 and entry 255 is
         // rainbow entry 252, so its last three colours drop out.
         return i == 0 ? 0u : i == 1 ? 0xFFFFFFu : i == 2 ? 0x646464u : r[i - 3];
       }},
      {Display_PALETTE_GREY_LOCKED,
       [](ULONG i, const Table&) {
         // The same three fixed entries, but here they cover the grey scale instead of shifting
         // it: entry 3 is 0x030303.
         return i == 0 ? 0u : i == 1 ? 0xFFFFFFu : i == 2 ? 0x646464u : i * 0x010101;
       }},
      {Display_PALETTE_GREY_UNLOCKED, [](ULONG i, const Table&) { return i * 0x010101; }},
      {Display_PALETTE_LEVEL_LOCKED, [](ULONG i, const Table&) { return i == 0 ? 0u : kLevels[i / 8]; }},
      {Display_PALETTE_LEVEL_UNLOCKED, [](ULONG i, const Table&) { return kLevels[i / 8]; }},
      {Display_PALETTE_TRESHOLD_ECT,
       [](ULONG i, const Table&) { return i == 0 || i == 255 ? 0x0000FFu : Symmetric(i) * 0x010101; }},
      {Display_PALETTE_GREY_SYM_ECT, [](ULONG i, const Table&) { return Symmetric(i) * 0x010101; }},
      {Display_PALETTE_RAINBOW_SYM_ECT,
       [](ULONG i, const Table&) { return i == 0 ? 0u : Symmetric(i) * 0x10000 + Complement(Symmetric(i)); }},
      {Display_PALETTE_RAINBOW_INV_ECT,
       [](ULONG i, const Table&) {
         // The two halves use different channels beside the middle one: entry 1 has s = 1 and
         // gives 0xFD0100, while entry 255 has s = 3 and gives 0x0003FB. They meet at s = 255,
         // where entries 128 and 129 are both 0x00FF00.
         const ULONG s = Symmetric(i);
         return i == 0 ? 0u : i <= 128 ? Complement(s) * 0x10000 + s * 0x100 : s * 0x100 + Complement(s);
       }},
      {Display_PALETTE_GREY_ECT, [](ULONG i, const Table&) { return i == 0 ? 0u : (255 - i) * 0x010101; }},
  };
  for (const Case& c : cases) {
    const Table table = BuiltIn(palette, c.palette);
    for (ULONG i = 0; i < 256; ++i)
      EXPECT_EQ(table[i], c.entry(i, rainbow)) << "palette " << c.palette << " entry " << i;
  }
  // Spot checks that do not go through the formulas above.
  EXPECT_EQ(BuiltIn(palette, Display_PALETTE_GREY_SYM_ECT)[128], 0xFFFFFFu);
  EXPECT_EQ(BuiltIn(palette, Display_PALETTE_RAINBOW_SYM_ECT)[1], 0x0100FDu);
  EXPECT_EQ(BuiltIn(palette, Display_PALETTE_RAINBOW_INV_ECT)[255], 0x0003FBu);
  EXPECT_EQ(BuiltIn(palette, Display_PALETTE_LEVEL_UNLOCKED)[255], 0xFE0012u);
}

TEST_F(Palettes, AnUnknownPaletteLeavesZerosAndIsRefused) {
  IPalettePtr palette = NewPalette();
  // A new palette already has a default table, and the refused choice replaces it with zeros. The
  // old colours are therefore gone after E_INVALIDARG.
  EXPECT_EQ(palette->InitPaletteColorArray(Display_PALETTE_QTY), E_INVALIDARG);
  const Table zeros{};
  EXPECT_EQ(TableOf(palette), zeros);
}

TEST_F(Palettes, NewPalettesCycleThroughRainbowLevelAndGrey) {
  IPalettePtr probe = NewPalette();  // where the process-wide cycle stands
  IPalettePtr scratch = NewPalette();
  // Choosing a table by name takes no turn in the cycle; only creating the scratch palette did.
  const Table rainbow = BuiltIn(scratch, Display_PALETTE_RAINBOW_UNLOCKED);
  const Table level = BuiltIn(scratch, Display_PALETTE_LEVEL_UNLOCKED);
  const Table grey = BuiltIn(scratch, Display_PALETTE_GREY_UNLOCKED);
  const Table cycle[] = {rainbow, level, grey};
  const Table first = TableOf(probe);
  // Palettes made earlier in the process may have moved the cycle, so its position has to be found
  // out. If the probe has the level table, at is 1, the scratch palette took grey at 2, and the
  // display gets rainbow, level and grey. For a table outside the cycle std::find returns the end,
  // position 3, and the assertion stops the test.
  size_t at = std::find(std::begin(cycle), std::end(cycle), first) - std::begin(cycle);
  ASSERT_LT(at, 3u);
  at = (at + 1) % 3;  // the scratch palette took the next one
  // The choices by name above may have reported changes. From here on only defaults are made, and
  // they must report none.
  parent.notices.clear();

  IDisplayPtr display = NewDisplay();
  ASSERT_EQ(display->GetPaletteQtyValue(), 3u);
  for (ULONG n = 0; n < 3; ++n) {
    at = (at + 1) % 3;
    EXPECT_EQ(TableOf(display->GetPaletteValue(n)), cycle[at]) << "palette " << n;
  }
  // A palette initialised in a file mode takes its turn as well.
  Bare<IPalettePtr>(CLSID_Palette, u"Palette_GROUP", E_HXTIFF_MODE_FILE_SAVE,
                    Group(CreateWithSection(objecttree_test::kPath), Palette_GROUP, u"Palette_GROUP"))
      ->InitWithFileOrDefault();
  // The position still stands at the display's last palette. The file-mode palette took the turn
  // after it, so this one gets the second.
  EXPECT_EQ(TableOf(NewPalette()), cycle[(at + 2) % 3]);
  EXPECT_TRUE(parent.notices.empty()) << "defaults are no change";
}

TEST_F(Palettes, OnlyADifferentTableMarksTheDocument) {
  IPalettePtr palette = NewPalette();
  Table table = TableOf(palette);
  ASSERT_EQ(palette->SetPaletteColorArray(table.data()), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  // One bit in one of 256 entries is the smallest possible change, and it has to count as a
  // different table.
  table[200] ^= 1;
  ASSERT_EQ(palette->SetPaletteColorArray(table.data()), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(TableOf(palette), table);
  EXPECT_EQ(palette->SetPaletteColorArray(nullptr), E_POINTER);
}

TEST_F(Palettes, ASavedPaletteIsItsColourTableAsLittleEndianWords) {
  IPalettePtr palette = NewPalette();
  Table table = Sample();
  ASSERT_EQ(palette->SetPaletteColorArray(table.data()), S_OK);
  const ULONG announced = Save(palette, CLSID_Palette, Palette_GROUP, u"Palette_GROUP");

  Bytes expected;
  // The header's 40 bytes, names of 36 and 28 and 1024 bytes of colours lead to 1128. There the
  // palette's table of two items starts, followed by the section's at 1160, which ends the file at
  // 1192.
  expected.Header(vectors::kVersion, 2, 1160, 1192);
  expected.Text(u"FileContent_GROUP").Text(u"Palette_GROUP");  // 40, 76
  for (ULONG entry : table) expected.U32(entry);               // 104
  // The binary item has the count 1 although 1024 bytes belong to it, so the count does not tell
  // the size of the table.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 28, 76).Item(Palette_COLORTABLE, hxt_TYPE_BINARY, 1, 104);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Palette_GROUP, hxt_TYPE_GROUP, 2, 1128);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IPalettePtr opened = Reopen<IPalettePtr>(CLSID_Palette, u"Palette_GROUP");
  EXPECT_EQ(TableOf(opened), table);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 28u);
  EXPECT_EQ(values, 1024u);
  EXPECT_EQ(tables, 32u);
  IPalettePtr copy = NewPalette();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(TableOf(copy), table);
}

TEST_F(Palettes, AColourTableRunningPastTheFileIsRefused) {
  // Palette_GROUP whose colour table starts 8 bytes before the group's table: its 1024 bytes would
  // run past the end of the file. Names at 40 and 76, 8 bytes at 104, the tables at 112 and 144.
  Bytes b;
  b.Header(vectors::kVersion, 2, 144, 176);
  b.Text(u"FileContent_GROUP").Text(u"Palette_GROUP");
  b.U32(1).U32(2);
  b.Item(vectors::kName, hxt_TYPE_STRING, 28, 76).Item(Palette_COLORTABLE, hxt_TYPE_BINARY, 1, 104);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Palette_GROUP, hxt_TYPE_GROUP, 2, 112);
  WriteHost(kHostPath, b.str());
  // Opening still succeeds; the error comes when the colours are asked for, since 104 + 1024 =
  // 1128 lies beyond the file's 176 bytes.
  IPalettePtr opened = Reopen<IPalettePtr>(CLSID_Palette, u"Palette_GROUP");
  Table table{};
  EXPECT_EQ(opened->GetPaletteColorArray(table.data()), hxtiff::kCorruptFile);
  IPalettePtr copy = NewPalette();
  // Kept to show that a failed Transfert leaves the destination's colours as they were, not partly
  // replaced.
  const Table before = TableOf(copy);
  EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
  ExpectFailureText(_bstr_t(objecttree_test::LastDescription().c_str()),
                    "Application\\HXTiff\\Setupmodel\\Palette");
  EXPECT_EQ(TableOf(copy), before);
}

TEST_F(Palettes, APaletteWithoutItsTableInTheFileLeavesTheCopysTable) {
  Bytes b;
  b.Header(vectors::kVersion, 2, 120, 152);
  b.Text(u"FileContent_GROUP").Text(u"Palette_GROUP");
  // The name is the group's only item, so its table takes 16 bytes from 104 and the section's
  // table follows at 120.
  b.Item(vectors::kName, hxt_TYPE_STRING, 28, 76);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Palette_GROUP, hxt_TYPE_GROUP, 1, 104);
  WriteHost(kHostPath, b.str());
  IPalettePtr opened = Reopen<IPalettePtr>(CLSID_Palette, u"Palette_GROUP");
  // A missing table reads as zeros with S_OK, unlike one that runs past the end of the file, which
  // is an error.
  const Table zeros{};
  EXPECT_EQ(TableOf(opened), zeros);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(values, 0u) << "nothing to write";
  EXPECT_EQ(tables, 16u);

  IPalettePtr copy = NewPalette();
  // The zeros are only the getter's answer. Transfert finds no table to copy, so the destination
  // must keep its default colours.
  const Table before = TableOf(copy);
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(TableOf(copy), before);
}

// ---- Display -------------------------------------------------------------------------------------

TEST_F(Palettes, ANewDisplayHasThreePalettesAndNoOldDisplay) {
  IDisplayPtr display = NewDisplay();
  EXPECT_EQ(display->GetPaletteQtyValue(), 3u);
  EXPECT_EQ(display->GetAmplDataTypeValue(), 0);
  // A marker that is not null and is not dereferenced here: it shows that the getter sets the
  // output to null even when it fails.
  IUTDisplay* old = reinterpret_cast<IUTDisplay*>(1);
  EXPECT_EQ(display->GetUTDisplay_UseOnlyToConvertGroup(&old), E_FAIL);
  EXPECT_EQ(old, nullptr);
  LONG found = 7;
  EXPECT_EQ(display->FindPalette(display->GetPaletteValue(0), &found), E_NOTIMPL);

  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(display->GetSize(&names, &values, &tables), S_OK);
  // The display's own table has five items, the name, the data type and three palettes, 80 bytes;
  // a palette's table has two, 32 bytes: 80 + 96 = 176. The data type fits into its item, so the
  // values are just 3 * 1024 bytes of colours.
  EXPECT_EQ(tables, 176u);
  EXPECT_EQ(values, 3072u);
  EXPECT_EQ(names, 28u + 3 * 28);
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(Palettes, ADisplayIsSavedReopenedAndCopiedWithItsPalettes) {
  IDisplayPtr display = NewDisplay();
  ASSERT_EQ(display->SetAmplDataType(2), S_OK);
  // Two more than the default three, so reading or copying only the default number would lose
  // palettes.
  for (int i = 0; i < 2; ++i) display->AddPaletteValue();
  for (ULONG n = 0; n < 5; ++n) {
    Table table = Sample(n);
    ASSERT_EQ(display->GetPaletteValue(n)->SetPaletteColorArray(table.data()), S_OK);
  }
  const ULONG announced = SaveDisplay(display);
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);

  IDisplayPtr opened = ReopenDisplay();
  EXPECT_EQ(opened->GetAmplDataTypeValue(), 2);
  ASSERT_EQ(opened->GetPaletteQtyValue(), 5u);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names + values + tables, announced);

  IDisplayPtr copy = NewDisplay();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetAmplDataTypeValue(), 2);
  ASSERT_EQ(copy->GetPaletteQtyValue(), 5u);
  for (ULONG n = 0; n < 5; ++n) {
    EXPECT_EQ(TableOf(opened->GetPaletteValue(n)), Sample(n)) << n;
    EXPECT_EQ(TableOf(copy->GetPaletteValue(n)), Sample(n)) << n;
  }
}

TEST_F(Palettes, TheOldDisplayOfAnOpenedFileIsReadButNeverCopiedNorCounted) {
  // A display made while a file is opened: three palettes and the old display with its eighteen
  // axis information groups, all in the file.
  IDisplayPtr display =
      Make<IDisplayPtr>(CLSID_Display, u"Display_GROUP", E_HXTIFF_MODE_FILE_OPEN,
                        Group(CreateWithSection(objecttree_test::kPath), Display_GROUP, u"Display_GROUP"));
  EXPECT_EQ(display->GetPaletteQtyValue(), 3u);
  IUTDisplayPtr old = display->GetUTDisplay_UseOnlyToConvertGroupValue();
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetAxisInfo_UseOnlyToConvertQtyValue(), 18u);
  EXPECT_EQ(display->CreateUTDisplay_UseOnlyToConvertGroupValue(), old) << "the held child is given again";

  ULONG names = 0, values = 0, tables = 0;
  // The old display counts its own name, 32 bytes, and the one item for it. Its eighteen children
  // are left out.
  ASSERT_EQ(old->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 32u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(tables, 16u);
  // The palettes of a file mode have no table yet; the display's value is not in the file either.
  names = values = tables = 0;
  ASSERT_EQ(display->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 28u + 3 * 28);
  EXPECT_EQ(values, 0u);
  // Four items are the display's name and its palettes, and each palette has one name item. The
  // old display adds neither an item here nor its 32 bytes to the names.
  EXPECT_EQ(tables, 4 * 16u + 3 * 16);

  IUTDisplayPtr empty = Make<IUTDisplayPtr>(CLSID_UTDisplay, u"UTDisplay_GROUP");
  ASSERT_EQ(old->Transfert(empty), S_OK);
  EXPECT_EQ(empty->GetAxisInfo_UseOnlyToConvertQtyValue(), 0u);
  // A destination of another kind is no failure: nothing is copied into it anyway.
  IDisplayPtr other = NewDisplay();
  const ULONG palettes = other->GetPaletteQtyValue();
  // The cast passes a display off as an IUTDisplay, whose own methods sit in other slots, so
  // calling one through this pointer would run something else. The palette count is compared to
  // show that the display was left alone.
  EXPECT_EQ(old->Transfert(reinterpret_cast<IUTDisplay*>(other.GetInterfacePtr())), S_OK);
  EXPECT_EQ(other->GetPaletteQtyValue(), palettes);
  IDisplayPtr copy = NewDisplay();
  ASSERT_EQ(display->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetPaletteQtyValue(), 3u);
  IUTDisplay* copied = reinterpret_cast<IUTDisplay*>(1);
  EXPECT_EQ(copy->GetUTDisplay_UseOnlyToConvertGroup(&copied), E_FAIL);
  EXPECT_EQ(copied, nullptr);

  // Read again from the file.
  display = nullptr;
  // Released along with the display before the file is closed, as both work on groups in it.
  old = nullptr;
  EXPECT_EQ(file->Close(1), S_OK);
  IDisplayPtr opened = ReopenDisplay();
  EXPECT_EQ(opened->GetPaletteQtyValue(), 3u);
  IUTDisplayPtr read = opened->GetUTDisplay_UseOnlyToConvertGroupValue();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetAxisInfo_UseOnlyToConvertQtyValue(), 18u);
}

TEST_F(Palettes, AnOpenedFileWithoutTheOldDisplayHasNone) {
  SaveDisplay(NewDisplay());
  IDisplayPtr opened = ReopenDisplay();
  IUTDisplay* none = reinterpret_cast<IUTDisplay*>(1);
  // Success with a null pointer, whereas a display made in memory answers E_FAIL. Callers have to
  // look at the pointer as well as the result.
  EXPECT_EQ(opened->GetUTDisplay_UseOnlyToConvertGroup(&none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Palettes, ACopyIntoALongerPaletteListShortensIt) {
  IDisplayPtr source = NewDisplay();
  IDisplayPtr destination = NewDisplay();
  // The destination now has five palettes against three in the source, so Transfert has to remove
  // the surplus or old palettes would stay behind the copied ones.
  for (int i = 0; i < 2; ++i) destination->AddPaletteValue();
  ASSERT_EQ(source->Transfert(destination), S_OK);
  EXPECT_EQ(destination->GetPaletteQtyValue(), 3u);
  for (ULONG n = 0; n < 3; ++n)
    EXPECT_EQ(TableOf(destination->GetPaletteValue(n)), TableOf(source->GetPaletteValue(n))) << n;
}

}  // namespace
