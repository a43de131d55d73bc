#include <gtest/gtest.h>

#include <functional>

#include "Application/Foundation/Drawlayer/CCompatibleHBRUSH.h"
#include "Application/Foundation/Drawlayer/CCompatibleHFONT.h"
#include "Application/Foundation/Drawlayer/CCompatibleHPEN.h"
#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"
#include "Platform/Gdi/tests/Canvas.h"

namespace {

using Pen = CCompatiblePen;
using Brush = CCompatibleBrush;
using Font = CCompatibleFont;

auto PenStyle(DWORD style) { return static_cast<Pen::eCompatiblePenStyle>(style); }
auto BrushStyle(DWORD style) { return static_cast<Brush::eCompatibleBrushStyle>(style); }
auto Weight(DWORD weight) { return static_cast<Font::eCompatibleFontWeight>(weight); }
auto Orientation(DWORD orientation) { return static_cast<Font::eCompatibleFontOrientation>(orientation); }

LOGPEN PenRecord(HPEN pen) {
  LOGPEN record{};
  GetObject(pen, sizeof record, &record);
  return record;
}

LOGBRUSH BrushRecord(HBRUSH brush) {
  LOGBRUSH record{};
  GetObject(brush, sizeof record, &record);
  return record;
}

LOGFONT FontRecord(HFONT font) {
  LOGFONT record{};
  GetObject(font, sizeof record, &record);
  return record;
}

}  // namespace

TEST(CompatibleObjectTest, SettersAnswerTrueOnlyWhenSomethingChanged) {
  struct PenCase {
    const char* name;
    std::function<bool(Pen&)> set;
    bool changed;
    SCompatiblePenSettings after;
  } pens[] = {
      {"same colour", [](Pen& p) { return p.SetColor(0); }, false, {0, Pen::eSolid, 1}},
      {"new colour", [](Pen& p) { return p.SetColor(5); }, true, {5, Pen::eSolid, 1}},
      {"dashed", [](Pen& p) { return p.SetStyle(Pen::eDashed); }, true, {0, Pen::eDashed, 1}},
      {"style out of range", [](Pen& p) { return p.SetStyle(PenStyle(3)); }, false, {0, Pen::eSolid, 1}},
      {"width 0", [](Pen& p) { return p.SetWidth(0); }, false, {0, Pen::eSolid, 1}},
      {"same width", [](Pen& p) { return p.SetWidth(1); }, false, {0, Pen::eSolid, 1}},
      {"width 4", [](Pen& p) { return p.SetWidth(4); }, true, {0, Pen::eSolid, 4}},
      {"same settings", [](Pen& p) { return p.SetSettings({0, Pen::eSolid, 1}); }, false, {0, Pen::eSolid, 1}},
      {"settings of width 0", [](Pen& p) { return p.SetSettings({0, Pen::eSolid, 0}); }, true, {0, Pen::eSolid, 0}},
      {"bad style and width 0", [](Pen& p) { return p.SetSettings({7, PenStyle(3), 0}); }, false,
       {0, Pen::eSolid, 1}},
      {"bad style is stored solid", [](Pen& p) { return p.SetSettings({7, PenStyle(3), 2}); }, true,
       {7, Pen::eSolid, 2}},
  };
  for (const PenCase& c : pens) {
    Pen pen;
    EXPECT_EQ(c.set(pen), c.changed) << c.name;
    EXPECT_EQ(pen.GetSettings(), c.after) << c.name;
  }

  struct BrushCase {
    const char* name;
    std::function<bool(Brush&)> set;
    bool changed;
    SCompatibleBrushSettings after;
  } brushes[] = {
      {"same colour", [](Brush& b) { return b.SetColor(0xFFFFFFFF); }, false, {0xFFFFFFFF, Brush::eSolid}},
      {"new colour", [](Brush& b) { return b.SetColor(3); }, true, {3, Brush::eSolid}},
      {"hollow", [](Brush& b) { return b.SetStyle(Brush::eHollow); }, true, {0xFFFFFFFF, Brush::eHollow}},
      {"style 3", [](Brush& b) { return b.SetStyle(BrushStyle(3)); }, false, {0xFFFFFFFF, Brush::eSolid}},
      {"same settings", [](Brush& b) { return b.SetSettings({0xFFFFFFFF, Brush::eSolid}); }, false,
       {0xFFFFFFFF, Brush::eSolid}},
      {"settings of style 3", [](Brush& b) { return b.SetSettings({3, BrushStyle(3)}); }, false,
       {0xFFFFFFFF, Brush::eSolid}},
      {"settings", [](Brush& b) { return b.SetSettings({3, Brush::eHollow}); }, true, {3, Brush::eHollow}},
  };
  for (const BrushCase& c : brushes) {
    Brush brush;
    EXPECT_EQ(c.set(brush), c.changed) << c.name;
    EXPECT_EQ(brush.GetSettings(), c.after) << c.name;
  }

  struct FontCase {
    const char* name;
    std::function<bool(Font&)> set;
    bool changed;
    SCompatibleFontSettings after;
  } fonts[] = {
      {"same height", [](Font& f) { return f.SetHeight(8); }, false, {8, 0, Font::eNormal, Font::eHorizontal}},
      {"height", [](Font& f) { return f.SetHeight(15); }, true, {15, 0, Font::eNormal, Font::eHorizontal}},
      {"width", [](Font& f) { return f.SetWidth(4); }, true, {8, 4, Font::eNormal, Font::eHorizontal}},
      {"bold", [](Font& f) { return f.SetWeight(Font::eBold); }, true, {8, 0, Font::eBold, Font::eHorizontal}},
      {"weight 2", [](Font& f) { return f.SetWeight(Weight(2)); }, false, {8, 0, Font::eNormal, Font::eHorizontal}},
      {"270 degrees", [](Font& f) { return f.SetOrientation(Font::eRotated270); }, true,
       {8, 0, Font::eNormal, Font::eRotated270}},
      {"orientation 3", [](Font& f) { return f.SetOrientation(Orientation(3)); }, false,
       {8, 0, Font::eNormal, Font::eHorizontal}},
      {"settings with weight 2", [](Font& f) { return f.SetSettings({9, 0, Weight(2), Font::eHorizontal}); }, false,
       {8, 0, Font::eNormal, Font::eHorizontal}},
      {"settings with orientation 3", [](Font& f) { return f.SetSettings({9, 0, Font::eBold, Orientation(3)}); },
       false, {8, 0, Font::eNormal, Font::eHorizontal}},
      {"settings", [](Font& f) { return f.SetSettings({9, 3, Font::eBold, Font::eRotated90}); }, true,
       {9, 3, Font::eBold, Font::eRotated90}},
  };
  for (const FontCase& c : fonts) {
    Font font;
    EXPECT_EQ(c.set(font), c.changed) << c.name;
    EXPECT_EQ(font.GetSettings(), c.after) << c.name;
  }
}

TEST(CompatibleObjectTest, ConstructionAndCopiesBringEnumerationsBackIntoRange) {
  Pen pen({1, PenStyle(3), 2});
  EXPECT_EQ(pen.GetStyle(), Pen::eSolid);
  Brush brush({1, BrushStyle(3)});
  EXPECT_EQ(brush.GetStyle(), Brush::eSolid);
  Font font({10, 0, Weight(2), Orientation(3)});
  EXPECT_EQ(font.GetWeight(), Font::eNormal);
  EXPECT_EQ(font.GetOrientation(), Font::eHorizontal);

  Pen dashed({9, Pen::eDashed, 3});
  Pen copy(dashed);
  EXPECT_EQ(copy.GetSettings(), dashed.GetSettings());
  pen = dashed;
  EXPECT_EQ(pen.GetSettings(), (SCompatiblePenSettings{9, Pen::eDashed, 3}));
}

TEST(CompatibleObjectTest, APenIsCreatedAgainWhenItsSettingsChange) {
  CCompatibleHPEN pen({RGB(255, 0, 0), Pen::eDashed, 3});
  HPEN first = pen.GetHandle();
  ASSERT_NE(first, nullptr);
  LOGPEN record = PenRecord(first);
  EXPECT_EQ(record.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(record.lopnWidth.x, 3);
  EXPECT_EQ(record.lopnColor, RGB(255, 0, 0));

  EXPECT_TRUE(pen.SetColor(RGB(0, 0, 255)));
  HPEN second = pen.GetHandle();
  EXPECT_EQ(GetObjectType(first), 0u) << "the old pen is deleted";
  EXPECT_EQ(PenRecord(second).lopnColor, RGB(0, 0, 255));
  EXPECT_FALSE(pen.SetColor(RGB(0, 0, 255)));
  EXPECT_FALSE(pen.SetWidth(0));
  EXPECT_EQ(pen.GetHandle(), second) << "nothing changed, GDI untouched";
  EXPECT_FALSE(pen.SetSettings(pen.GetSettings()));
  EXPECT_EQ(pen.GetHandle(), second);

  EXPECT_TRUE(pen.SetStyle(Pen::eSolid));
  EXPECT_EQ(PenRecord(pen.GetHandle()).lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_TRUE(pen.SetWidth(2));
  EXPECT_EQ(PenRecord(pen.GetHandle()).lopnWidth.x, 2);

  // A pen made without settings has no object until its settings are applied.
  CCompatibleHPEN later;
  EXPECT_EQ(later.GetHandle(), nullptr);
  EXPECT_FALSE(later.SetColor(0)) << "single-value setters create nothing when the value stays";
  EXPECT_EQ(later.GetHandle(), nullptr);
  EXPECT_TRUE(later.SetSettings(later.GetSettings()));
  EXPECT_NE(later.GetHandle(), nullptr);
  EXPECT_FALSE(later.SetSettings({0, PenStyle(3), 0}));
}

TEST(CompatibleObjectTest, ABrushIsSolidOrHollow) {
  CCompatibleHBRUSH brush({RGB(1, 2, 3), Brush::eSolid});
  HBRUSH solid = brush.GetHandle();
  EXPECT_EQ(BrushRecord(solid).lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(BrushRecord(solid).lbColor, RGB(1, 2, 3));

  EXPECT_TRUE(brush.SetStyle(Brush::eHollow));
  EXPECT_EQ(GetObjectType(solid), 0u);
  EXPECT_EQ(BrushRecord(brush.GetHandle()).lbStyle, static_cast<UINT>(BS_HOLLOW));
  EXPECT_FALSE(brush.SetStyle(BrushStyle(3)));

  EXPECT_TRUE(brush.SetSettings({RGB(4, 5, 6), Brush::eSolid}));
  EXPECT_EQ(BrushRecord(brush.GetHandle()).lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(BrushRecord(brush.GetHandle()).lbColor, RGB(4, 5, 6));
  EXPECT_TRUE(brush.SetColor(RGB(7, 8, 9)));
  EXPECT_EQ(BrushRecord(brush.GetHandle()).lbColor, RGB(7, 8, 9));
}

TEST(CompatibleObjectTest, AFontIsTheSwissFaceTurnedAndWeighted) {
  struct Case {
    SCompatibleFontSettings settings;
    LONG escapement;
    LONG weight;
  } cases[] = {
      {{12, 0, Font::eNormal, Font::eHorizontal}, 0, FW_NORMAL},
      {{12, 5, Font::eBold, Font::eRotated90}, 900, FW_BOLD},
      {{15, 4, Font::eNormal, Font::eRotated270}, 2700, FW_NORMAL},
  };
  for (const Case& c : cases) {
    CCompatibleHFONT font(c.settings);
    LOGFONT record = FontRecord(font.GetHandle());
    EXPECT_EQ(record.lfHeight, static_cast<LONG>(c.settings.height));
    EXPECT_EQ(record.lfWidth, static_cast<LONG>(c.settings.width));
    EXPECT_EQ(record.lfEscapement, c.escapement);
    EXPECT_EQ(record.lfOrientation, 0);
    EXPECT_EQ(record.lfWeight, c.weight);
    EXPECT_EQ(record.lfItalic | record.lfUnderline | record.lfStrikeOut | record.lfCharSet | record.lfQuality, 0);
    EXPECT_EQ(record.lfPitchAndFamily, FF_SWISS | DEFAULT_PITCH);
    EXPECT_EQ(std::u16string(record.lfFaceName), u"Arial");
  }

  // Every font setter also creates a font that does not exist yet.
  CCompatibleHFONT later;
  EXPECT_TRUE(later.SetHeight(8));
  ASSERT_NE(later.GetHandle(), nullptr);
  HFONT first = later.GetHandle();
  EXPECT_FALSE(later.SetHeight(8));
  EXPECT_EQ(later.GetHandle(), first);
  EXPECT_FALSE(later.SetWeight(Weight(2)));
  EXPECT_TRUE(later.SetWeight(Font::eBold));
  EXPECT_EQ(FontRecord(later.GetHandle()).lfWeight, FW_BOLD);
  EXPECT_EQ(GetObjectType(first), 0u);
}

TEST(CompatibleObjectTest, AnObjectStillSelectedIsKeptUntilItCanBeDeleted) {
  gditest::Canvas canvas(4, 4);
  CCompatibleHPEN pen({RGB(1, 1, 1), Pen::eSolid, 1});
  HPEN held = pen.GetHandle();
  HGDIOBJ old = SelectObject(canvas.dc, held);

  EXPECT_FALSE(pen.SetColor(RGB(2, 2, 2)));
  EXPECT_EQ(pen.GetHandle(), held);
  EXPECT_FALSE(pen.Liberate());
  EXPECT_EQ(pen.GetHandle(), held);

  SelectObject(canvas.dc, old);
  EXPECT_TRUE(pen.Liberate());
  EXPECT_EQ(pen.GetHandle(), nullptr);
  EXPECT_EQ(GetObjectType(held), 0u);
}

TEST(CompatibleObjectTest, DestructionDeletesTheObjects) {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  {
    CCompatibleHPEN p(SCompatiblePenSettings{});
    CCompatibleHBRUSH b(SCompatibleBrushSettings{});
    CCompatibleHFONT f(SCompatibleFontSettings{});
    pen = p.GetHandle();
    brush = b.GetHandle();
    font = f.GetHandle();
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  }
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_EQ(CCompatibleHPEN::GetLOGObjectSize(), 16);
  EXPECT_EQ(CCompatibleHFONT::GetLOGObjectSize(), 92);
  EXPECT_EQ(CCompatibleHBRUSH::GetLOGObjectSize(), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(CCompatibleSystemBrush::GetLOGObjectSize(), static_cast<int>(sizeof(LOGBRUSH)));
}

TEST(CompatibleObjectTest, ASystemBrushTakesOnlyTheIndexesOfTheTable) {
  struct Case {
    int index;
    int stored;
  } cases[] = {
      {SYS_COLOR_INDEX_FLAG | 0, SYS_COLOR_INDEX_FLAG | 0},
      {SYS_COLOR_INDEX_FLAG | 7, SYS_COLOR_INDEX_FLAG | 7},
      {SYS_COLOR_INDEX_FLAG | 8, SYS_COLOR_INDEX_FLAG | 5},
      {SYS_COLOR_INDEX_FLAG | 9, SYS_COLOR_INDEX_FLAG | 9},
      {SYS_COLOR_INDEX_FLAG | 26, SYS_COLOR_INDEX_FLAG | 26},
      {SYS_COLOR_INDEX_FLAG | 27, SYS_COLOR_INDEX_FLAG | 5},
      {15, SYS_COLOR_INDEX_FLAG | 5},  // without the flag
      {SYS_COLOR_INDEX_FLAG | 0x100 | 15, SYS_COLOR_INDEX_FLAG | 5},
      {-1, SYS_COLOR_INDEX_FLAG | 5},
  };
  for (const Case& c : cases) {
    CCompatibleSystemBrush brush({c.index});
    EXPECT_EQ(brush.GetSettings().index, c.stored) << std::hex << c.index;
    EXPECT_EQ(brush.GetHandle(), GetSysColorBrush(c.stored)) << std::hex << c.index;
  }

  CCompatibleSystemBrush brush;
  EXPECT_EQ(brush.GetHandle(), nullptr) << "never taken";
  EXPECT_TRUE(brush.SetSettings({SYS_COLOR_INDEX_FLAG | COLOR_WINDOW}));
  EXPECT_NE(brush.GetHandle(), nullptr);
  EXPECT_FALSE(brush.SetSettings({SYS_COLOR_INDEX_FLAG | COLOR_WINDOWTEXT})) << "index 8 is the window colour";
  EXPECT_TRUE(brush.SetSettings({SYS_COLOR_INDEX_FLAG | COLOR_BTNFACE}));
  EXPECT_EQ(brush.GetHandle(), GetSysColorBrush(COLOR_BTNFACE));
}

TEST(CompatibleObjectTest, ASystemBrushPaintsTheNewColourAfterAChange) {
  const INT index = COLOR_BTNFACE;
  const COLORREF before = GetSysColor(index);
  CCompatibleSystemBrush brush({SYS_COLOR_INDEX_FLAG | index});
  gditest::Canvas canvas(2, 2);
  RECT all{0, 0, 2, 2};
  FillRect(canvas.dc, &all, brush.GetHandle());
  EXPECT_EQ(canvas.At(0, 0), before);

  const COLORREF changed = RGB(10, 200, 30);
  ASSERT_TRUE(SetSysColors(1, &index, &changed));
  EXPECT_TRUE(brush.OnSysColorChange());
  FillRect(canvas.dc, &all, brush.GetHandle());
  EXPECT_EQ(canvas.At(1, 1), changed);
  SetSysColors(1, &index, &before);
}
