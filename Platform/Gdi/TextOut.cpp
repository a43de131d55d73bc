// Fonts, text output and text measurement.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Gdi/Rgb565.h"
#include "Platform/Gdi/TextRender.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Glyph coverage over the pixel under it, channel by channel.
struct Blender {
  int r, g, b;

  explicit Blender(COLORREF color) : r(GetRValue(color)), g(GetGValue(color)), b(GetBValue(color)) {}
  static int Mix(int over, int back, int coverage) { return (over * coverage + back * (255 - coverage) + 127) / 255; }

  // The direct formats decode and encode their channels here, exactly as the surface's colour
  // conversions do.
  void Pixel(BYTE* row, int x, PixelFormat format, int coverage) const {
    switch (format) {
      case PixelFormat::Rgb565: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        int ur = ((v >> 11) & 31) << 3, ug = ((v >> 5) & 63) << 2, ub = (v & 31) << 3;
        v = Rgb565(Mix(r, ur, coverage), Mix(g, ug, coverage), Mix(b, ub, coverage));
        std::memcpy(row + 2 * x, &v, 2);
        return;
      }
      case PixelFormat::Rgb555: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        int ur = ((v >> 10) & 31) << 3, ug = ((v >> 5) & 31) << 3, ub = (v & 31) << 3;
        v = static_cast<uint16_t>(((Mix(r, ur, coverage) >> 3) << 10) | ((Mix(g, ug, coverage) >> 3) << 5) |
                                  (Mix(b, ub, coverage) >> 3));
        std::memcpy(row + 2 * x, &v, 2);
        return;
      }
      case PixelFormat::Rgb888: {
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(Mix(b, p[0], coverage));
        p[1] = static_cast<BYTE>(Mix(g, p[1], coverage));
        p[2] = static_cast<BYTE>(Mix(r, p[2], coverage));
        return;
      }
      default: {
        BYTE* p = row + 4 * x;
        p[0] = static_cast<BYTE>(Mix(b, p[0], coverage));
        p[1] = static_cast<BYTE>(Mix(g, p[1], coverage));
        p[2] = static_cast<BYTE>(Mix(r, p[2], coverage));
        p[3] = 0;
        return;
      }
    }
  }
};

#if defined(__SSE2__)
// Blender's 5:6:5 formula on eight pixels at once, exactly: every product and sum fits a 16-bit
// lane, and (x + 1 + (x >> 8)) >> 8 is x / 255 for every sum the formula forms. Lanes whose
// coverage is zero come back unchanged.
class Blend565x8 {
 public:
  explicit Blend565x8(const Blender& color)
      : m_r(_mm_set1_epi16(static_cast<short>(color.r))),
        m_g(_mm_set1_epi16(static_cast<short>(color.g))),
        m_b(_mm_set1_epi16(static_cast<short>(color.b))) {}

  // Pixels at p under coverage c, the lanes from n on left alone.
  void Over(BYTE* p, const BYTE* c, int n) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0);
    __m128i coverage = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), zero);
    coverage = _mm_and_si128(coverage, _mm_cmplt_epi16(lanes, _mm_set1_epi16(static_cast<short>(n))));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), coverage);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i r = Mix(m_r, _mm_slli_epi16(_mm_srli_epi16(v, 11), 3), coverage, rest);
    const __m128i g = Mix(m_g, _mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi16(0xFC)), coverage, rest);
    const __m128i b = Mix(m_b, _mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8)), coverage, rest);
    const __m128i red = _mm_and_si128(_mm_slli_epi16(r, 8), _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i green = _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_or_si128(red, green), _mm_srli_epi16(b, 3)));
  }

 private:
  static __m128i Mix(__m128i over, __m128i back, __m128i coverage, __m128i rest) {
    const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(over, coverage), _mm_mullo_epi16(back, rest)),
                                    _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
  }

  __m128i m_r, m_g, m_b;
};
#endif

}  // namespace

char32_t CodeAt(std::u16string_view text, size_t i) {
  char16_t c = text[i];
  if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  if (IsLow(c) && i > 0 && IsHigh(text[i - 1])) return kTrail;
  return c;
}

long long Measure(const FontInstance& font, std::u16string_view text, std::vector<int>& advances) {
  advances.resize(text.size());
  long long total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = CodeAt(text, i);
    advances[i] = code == kTrail ? 0 : font.Advance(code);
    total += advances[i];
  }
  return total;
}

void TextDirection(const LOGFONTW& font, bool turned, DPoint& dir, DPoint& down) {
  dir = DPoint{1, 0};
  down = DPoint{0, 1};
  if (!turned || font.lfEscapement % 3600 == 0) return;
  double radians = font.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
  double c = std::cos(radians), s = std::sin(radians);
  if (font.lfEscapement % 900 == 0) {
    int q = static_cast<int>(((font.lfEscapement / 900) % 4 + 4) % 4);
    c = q == 0 ? 1 : q == 2 ? -1 : 0;
    s = q == 1 ? 1 : q == 3 ? -1 : 0;
  }
  dir = DPoint{c, -s};
  down = DPoint{s, c};
}

TextPlacement::TextPlacement(DeviceContext& dc, const Font& font, DPoint origin, bool turned)
    : m_dc(dc), m_font(font), m_origin(origin) {
  TextDirection(font.logical, turned, m_dir, m_down);
  if (turned && font.logical.lfEscapement % 3600 != 0) m_degrees = font.logical.lfEscapement / 10.0;
}

void TextPlacement::FillBox(const Region& clip, double a0, double a1, double b0, double b1, DWORD value) const {
  if (a0 >= a1 || b0 >= b1) return;
  SpanSet spans(clip.Box());
  AddPolygon(spans, {{At(a0, b0), At(a1, b0), At(a1, b1), At(a0, b1)}}, false);
  Paint paint;
  paint.solid = value;
  spans.Paint(*m_dc.surface, clip, paint);
}

void TextPlacement::DrawGlyphs(const Region& clip, std::u16string_view text, const int* advances) const {
  Surface& s = *m_dc.surface;
  ClipTester inside(clip);
  COLORREF color = m_dc.Resolve(m_dc.state.textColor);
  DWORD value = s.ValueOf(color);
  bool antialiased = s.Bpp() >= 16 && m_font.logical.lfQuality != NONANTIALIASED_QUALITY;
  const Blender blender(color);
  const PixelFormat format = s.Format();
  const bool simple = inside.Simple();
  const FontInstance& font = *m_font.instance;
#if defined(__SSE2__)
  const bool vector565 = antialiased && format == PixelFormat::Rgb565 && simple;
  const Blend565x8 blend565(blender);
#endif
  const long long originX = std::llround(m_origin.x), originY = std::llround(m_origin.y);
  long long pen = 0;
  for (size_t i = 0; i < text.size(); pen += advances[i], ++i) {
    char32_t code = CodeAt(text, i);
    if (code == kTrail) continue;
    GlyphPtr held;
    const Glyph* glyph;
    long long gx, gy;
    if (m_degrees == 0) {
      glyph = font.Cached(code, antialiased);
      if (!glyph) {
        held = font.Render(code, antialiased);
        glyph = held.get();
      }
      gx = originX + pen + glyph->left;
      gy = originY - glyph->top;
    } else {
      DPoint p = At(static_cast<double>(pen), 0);
      double ix = std::floor(p.x), iy = std::floor(p.y);
      held = font.RenderTurned(code, antialiased, m_degrees, p.x - ix, p.y - iy);
      glyph = held.get();
      gx = static_cast<long long>(ix) + glyph->left;
      gy = static_cast<long long>(iy) - glyph->top;
    }
    // Skip glyphs wholly outside the clip box.
    const RECT& box = inside.Box();
    if (gx >= box.right || gy >= box.bottom || gx + glyph->width <= box.left || gy + glyph->rows <= box.top) continue;
    // With one clip rectangle each glyph row is cut to the box once, not tested per pixel.
    int from = 0, to = glyph->width;
    if (simple) {
      from = static_cast<int>(std::max<long long>(0, box.left - gx));
      to = static_cast<int>(std::min<long long>(glyph->width, box.right - gx));
    }
    for (const GlyphExtent& extent : glyph->extents) {
      const int y = extent.y;
      const long long py = gy + y;
      if (simple && (py < box.top || py >= box.bottom)) continue;
      const int x0 = std::max(extent.x0, from), x1 = std::min(extent.x1, to);
      const BYTE* row = glyph->coverage.data() + static_cast<size_t>(y) * glyph->width;
      BYTE* pixels = s.Row(static_cast<int>(std::clamp<long long>(py, 0, s.Height() - 1)));
      int x = x0;
#if defined(__SSE2__)
      // The screen's own format eight pixels at a time, while eight fit inside the clip box. Pixels
      // past the ink go back as they were: the box is this call's alone to draw into (the DC is
      // locked, and the screen's frame lock is held).
      if (vector565) {
        for (; x < x1 && gx + x + 8 <= box.right; x += 8) {
          blend565.Over(pixels + 2 * (gx + x), row + x, std::min(8, x1 - x));
        }
      }
#endif
      for (; x < x1; ++x) {
        if (!row[x] || (!simple && !inside(gx + x, py))) continue;
        if (antialiased && row[x] < 255) {
          blender.Pixel(pixels, static_cast<int>(gx + x), format, row[x]);
        } else {
          s.SetValue(static_cast<int>(gx + x), static_cast<int>(py), value);
        }
      }
    }
  }
}

void TextPlacement::DrawDecorations(const Region& clip, double a0, double a1) const {
  const FontMetrics& m = Metrics();
  DWORD value = m_dc.ValueOf(m_dc.state.textColor);
  if (m_font.logical.lfUnderline) {
    FillBox(clip, a0, a1, m.underlineTop, m.underlineTop + m.underlineThickness, value);
  }
  if (m_font.logical.lfStrikeOut) {
    FillBox(clip, a0, a1, -m.strikeoutTop, -m.strikeoutTop + m.strikeoutThickness, value);
  }
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* logical) {
  if (!logical) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HFONT>(InsertObject(MakeFont(*logical)));
}

namespace {

// The DC's font, or null (ERROR_FILE_NOT_FOUND) when its face file is missing.
const Font* DcFont(DeviceContext& dc) {
  const Font* font = dc.state.font.get();
  if (!font || !font->instance) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return font;
}

}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx) {
  if (!text && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  const Region& dcClip = dc->Clip();
  if ((options & ETO_OPAQUE) && rect) {
    Paint paint;
    paint.solid = dc->ValueOf(dc->state.bkColor);
    FillClippedRect(*dc->surface, dcClip,
                    RECT{dc->SurfaceX(rect->left), dc->SurfaceY(rect->top), dc->SurfaceX(rect->right),
                         dc->SurfaceY(rect->bottom)},
                    paint);
  }
  if (count == 0) return TRUE;
  const Font* font = DcFont(*dc);
  if (!font) return FALSE;
  std::u16string_view run(text, count);
  std::vector<int> advances;
  long long width;
  if (dx) {
    advances.assign(dx, dx + count);
    width = 0;
    for (int a : advances) width += a;
  } else {
    width = Measure(*font->instance, run, advances);
  }

  UINT align = dc->state.textAlign;
  bool updateCp = (align & TA_UPDATECP) != 0;
  POINT reference = updateCp ? dc->state.position : POINT{x, y};
  const FontMetrics& m = font->instance->Metrics();
  double along = (align & TA_CENTER) == TA_CENTER ? static_cast<double>(width / 2) : (align & TA_RIGHT) ? width : 0;
  double below = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -m.descent : m.ascent;
  // The left end of the baseline, from the reference point along the (turned) text.
  DPoint dir, down;
  TextDirection(font->logical, true, dir, down);
  DPoint origin{dc->SurfaceX(reference.x) - along * dir.x + below * down.x,
                dc->SurfaceY(reference.y) - along * dir.y + below * down.y};
  TextPlacement placement(*dc, *font, origin, true);

  Region clipped;
  const Region* clip = &dcClip;
  if ((options & ETO_CLIPPED) && rect) {
    RECT r{dc->SurfaceX(rect->left), dc->SurfaceY(rect->top), dc->SurfaceX(rect->right), dc->SurfaceY(rect->bottom)};
    Region::Combine(dcClip, Region(r), RGN_AND, clipped);
    clip = &clipped;
  }
  if (dc->state.bkMode == OPAQUE) {
    placement.FillBox(*clip, 0, static_cast<double>(width), -m.ascent, m.descent, dc->ValueOf(dc->state.bkColor));
  }
  placement.DrawGlyphs(*clip, run, advances.data());
  placement.DrawDecorations(*clip, 0, static_cast<double>(width));

  if (updateCp) {
    long long moved = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
    dc->state.position.x = ClampCoordinate(dc->state.position.x + moved);
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  if (count < 0 || (!text && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  const Font* font = DcFont(*dc);
  if (!font) return FALSE;
  std::u16string_view run(text ? text : u"", static_cast<size_t>(count));
  std::vector<int> advances;
  long long total = Measure(*font->instance, run, advances);
  long long sum = 0;
  int fits = 0;
  for (int i = 0; i < count; ++i) {
    sum += advances[static_cast<size_t>(i)];
    if (dx) dx[i] = static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
    if (sum <= maxExtent && fits == i) fits = i + 1;
  }
  if (fit) *fit = fits;
  if (size) *size = SIZE{static_cast<LONG>(std::min<long long>(total, 0x7FFFFFFF)), font->instance->Metrics().height};
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return GetTextExtentExPoint(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32(hdc, text, count, size);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics) {
  if (!metrics) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  const Font* font = DcFont(*dc);
  if (!font) return FALSE;
  const FontMetrics& m = font->instance->Metrics();
  const LOGFONTW& lf = font->logical;
  TEXTMETRICW tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = m.externalLeading;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = lf.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 255 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  // The pitch bit is set for variable pitch fonts, as the original platform has it.
  tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                          (m.fixedPitch ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = lf.lfCharSet;
  *metrics = tm;
  return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths) {
  if (!widths || last < first || last > 0x10FFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  const Font* font = DcFont(*dc);
  if (!font) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = font->instance->Advance(c);
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(hdc, first, last, widths); }

int GetTextFace(HDC hdc, int count, LPWSTR face) {
  DcLock dc(hdc);
  if (!dc) return 0;
  std::u16string name = FaceName(dc->state.font->logical);
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = std::min(name.size(), static_cast<size_t>(count - 1));
  std::copy_n(name.begin(), n, face);
  face[n] = 0;
  return static_cast<int>(n);
}
