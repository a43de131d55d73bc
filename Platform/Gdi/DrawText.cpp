// DrawText: lines, word breaks, alignment, tabs, mnemonic prefixes and end ellipses.
#include <algorithm>

#include "Platform/Gdi/TextRender.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

// A line as shown: its characters, the ones underlined as mnemonics, and per-character advances
// (tabs expanded from the line's start).
struct Line {
  std::u16string text;
  std::vector<size_t> underlined;
  std::vector<int> advances;
  long long width = 0;
};

class Layout {
 public:
  Layout(const FontInstance& font, UINT format) : m_font(font), m_format(format) {
    m_tab = 8 * std::max(1, font.Metrics().aveCharWidth);
  }

  // The advance of text[i] on a line where `x` pixels come before it.
  int Advance(std::u16string_view text, size_t i, long long x) const {
    if (text[i] == u'\t' && (m_format & DT_EXPANDTABS)) return static_cast<int>(m_tab - x % m_tab);
    char32_t code = CodeAt(text, i);
    return code == kTrail ? 0 : m_font.Advance(code);
  }

  void Measure(Line& line) const {
    line.advances.resize(line.text.size());
    line.width = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
      line.advances[i] = Advance(line.text, i, line.width);
      line.width += line.advances[i];
    }
  }

  // Cuts the line so that it and "..." fit in `room`.
  void EndEllipsis(Line& line, long long room) const {
    if (line.width <= room) return;
    static const std::u16string kDots = u"...";
    long long dots = 3LL * m_font.Advance(u'.');
    size_t keep = 0;
    long long width = 0;
    while (keep < line.text.size() && width + line.advances[keep] + dots <= room) width += line.advances[keep++];
    if (keep < line.text.size() && CodeAt(line.text, keep) == kTrail) --keep;  // never split a pair
    line.text = line.text.substr(0, keep) + kDots;
    line.underlined.erase(std::remove_if(line.underlined.begin(), line.underlined.end(),
                                         [keep](size_t i) { return i >= keep; }),
                          line.underlined.end());
    Measure(line);
  }

  // Breaks a paragraph between words so that lines fit in `room`; a word wider than the room
  // keeps a line of its own.
  void Wrap(const Line& paragraph, long long room, std::vector<Line>& out) const {
    const std::u16string& text = paragraph.text;
    size_t start = 0;
    while (true) {
      size_t i = start, breakAt = 0, textEnd = 0;
      long long width = 0;
      bool broken = false;
      while (i < text.size()) {
        int advance = Advance(text, i, width);
        if (text[i] != u' ' && width + advance > room && breakAt > start) {
          broken = true;
          break;
        }
        if (text[i] == u' ') {
          if (i == start || text[i - 1] != u' ') textEnd = i;
          breakAt = i + 1;
        }
        width += advance;
        ++i;
      }
      size_t end = broken ? textEnd : text.size();
      Line line;
      line.text = text.substr(start, end - start);
      for (size_t u : paragraph.underlined) {
        if (u >= start && u < end) line.underlined.push_back(u - start);
      }
      Measure(line);
      out.push_back(std::move(line));
      if (!broken) return;
      start = breakAt;
      while (start < text.size() && text[start] == u' ') ++start;
    }
  }

 private:
  const FontInstance& m_font;
  UINT m_format;
  long long m_tab;
};

// Removes mnemonic prefixes: "&x" shows x underlined, "&&" shows one &.
Line Unprefix(std::u16string_view text, bool prefixes) {
  Line line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (prefixes && text[i] == u'&') {
      if (++i >= text.size()) break;
      if (text[i] != u'&') line.underlined.push_back(line.text.size());
    }
    line.text.push_back(text[i]);
  }
  return line;
}

std::vector<std::u16string_view> Paragraphs(std::u16string_view text, bool single) {
  std::vector<std::u16string_view> out;
  if (single) {
    out.push_back(text);
    return out;
  }
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    out.push_back(text.substr(start, i - start));
    if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A line break at the very end starts no new line.
  if (out.size() > 1 && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!rect || (!text && count != 0) || count < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view source = !text ? std::u16string_view() : count == -1 ? std::u16string_view(text, wcslen(text))
                                                                           : std::u16string_view(text, static_cast<size_t>(count));
  DcLock dc(hdc);
  if (!dc) return 0;
  const Font* font = dc->state.font.get();
  if (!font || !font->instance) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const FontMetrics& m = font->instance->Metrics();
  Layout layout(*font->instance, format);
  bool single = (format & DT_SINGLELINE) != 0;
  long long room = static_cast<long long>(rect->right) - rect->left;

  std::vector<Line> lines;
  for (std::u16string_view paragraph : Paragraphs(source, single)) {
    Line line = Unprefix(paragraph, !(format & DT_NOPREFIX));
    if ((format & DT_WORDBREAK) && !single) {
      layout.Wrap(line, room, lines);
    } else {
      layout.Measure(line);
      lines.push_back(std::move(line));
    }
  }
  long long lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  long long total = lineHeight * static_cast<long long>(lines.size());
  if (format & DT_CALCRECT) {
    long long widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = ClampCoordinate(rect->left + widest);
    rect->bottom = ClampCoordinate(rect->top + total);
    return static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
  }
  if (format & DT_END_ELLIPSIS) {
    for (Line& line : lines) layout.EndEllipsis(line, room);
  }

  long long top = rect->top;
  // Vertical placement only applies to a single line.
  if (single && (format & DT_VCENTER)) top = rect->top + (static_cast<long long>(rect->bottom) - rect->top - lineHeight) / 2;
  if (single && (format & DT_BOTTOM)) top = static_cast<long long>(rect->bottom) - lineHeight;

  Region clipped;
  const Region* clip = &dc->Clip();
  if (!(format & DT_NOCLIP)) {
    RECT r{dc->SurfaceX(rect->left), dc->SurfaceY(rect->top), dc->SurfaceX(rect->right), dc->SurfaceY(rect->bottom)};
    Region::Combine(*clip, Region(r), RGN_AND, clipped);
    clip = &clipped;
  }
  DWORD textValue = dc->ValueOf(dc->state.textColor);
  DWORD background = dc->ValueOf(dc->state.bkColor);
  long long y = top;
  for (Line& line : lines) {
    long long x = rect->left;
    if (format & DT_CENTER) x = rect->left + (room - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    // Expanded tabs show as blank space.
    if (format & DT_EXPANDTABS) std::replace(line.text.begin(), line.text.end(), u'\t', u' ');
    DPoint origin{static_cast<double>(dc->SurfaceX(x)), static_cast<double>(dc->SurfaceY(y + m.ascent))};
    TextPlacement placement(*dc, *font, origin, false);
    if (dc->state.bkMode == OPAQUE) {
      placement.FillBox(*clip, 0, static_cast<double>(line.width), -m.ascent, m.descent, background);
    }
    placement.DrawGlyphs(*clip, line.text, line.advances.data());
    placement.DrawDecorations(*clip, 0, static_cast<double>(line.width));
    for (size_t index : line.underlined) {
      long long at = 0;
      for (size_t i = 0; i < index; ++i) at += line.advances[i];
      placement.FillBox(*clip, static_cast<double>(at), static_cast<double>(at + line.advances[index]),
                        m.underlineTop, m.underlineTop + m.underlineThickness, textValue);
    }
    y += lineHeight;
  }
  long long result = total + (single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top : 0);
  return static_cast<int>(std::clamp<long long>(result, 0, 0x7FFFFFFF));
}
