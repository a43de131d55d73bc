// Measuring and drawing runs of text, for TextOut, ExtTextOut and DrawText. Internal to the
// library.
#pragma once

#include <string_view>
#include <vector>

#include "Platform/Gdi/Font.h"
#include "Platform/Gdi/Raster.h"

namespace platform::gdi {

// The code point at text[i]; a surrogate pair is one character on its first unit, and its
// second unit reads as kTrail.
constexpr char32_t kTrail = 0xFFFFFFFF;
char32_t CodeAt(std::u16string_view text, size_t i);

// One advance per UTF-16 unit (0 on the second unit of a pair); returns the sum.
long long Measure(const FontInstance& font, std::u16string_view text, std::vector<int>& advances);

// Unit vectors along the baseline of a font's text and down from it (counter-clockwise by the
// escapement on a surface whose y axis points down; quarter turns exact).
void TextDirection(const LOGFONTW& font, bool turned, DPoint& dir, DPoint& down);

// A run of text placed on a surface: the left end of its baseline at `origin` (surface
// coordinates, pixel edges), going along the font's escapement when `turned`.
class TextPlacement {
 public:
  TextPlacement(DeviceContext& dc, const Font& font, DPoint origin, bool turned);

  // Fills the box [a0, a1) along the baseline by [b0, b1) below it.
  void FillBox(const Region& clip, double a0, double a1, double b0, double b1, DWORD value) const;
  // Draws the glyphs in the text colour, each advances[i] after the one before.
  void DrawGlyphs(const Region& clip, std::u16string_view text, const int* advances) const;
  // Underline and strikeout of the font over [a0, a1).
  void DrawDecorations(const Region& clip, double a0, double a1) const;

  const FontMetrics& Metrics() const { return m_font.instance->Metrics(); }

 private:
  DPoint At(double a, double b) const {
    return DPoint{m_origin.x + a * m_dir.x + b * m_down.x, m_origin.y + a * m_dir.y + b * m_down.y};
  }

  DeviceContext& m_dc;
  const Font& m_font;
  DPoint m_origin;
  double m_degrees = 0;
  DPoint m_dir{1, 0};
  DPoint m_down{0, 1};
};

}  // namespace platform::gdi
