/*
 * Draws 16-bit pixels into the current video buffer inside one rectangle, the layout, and reads
 * pixels back from it. SetPosition has to succeed first: it stores the rectangle and the byte
 * offset of its first pixel, and sets the flag that the drawing methods test. Pixel-indexed
 * methods add m_rect to layout coordinates, while byte-wise ones start at the pointer from
 * GetCurrentBuffer and compare each offset with the bytes left. Position, colour, palette and
 * calibration flag share one lock. Several drawing methods end with DrawCalibrationLines, which
 * replaces the picture while calibration is on.
 */
#include "System/Videochip/CGxLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "System/Boardaccess/CSystemUtil.h"
#include "System/Videochip/LineWalk.h"
#include "System/Videochip/VideoState.h"
#include "System/Videochip/Videochip.h"

using videochip::CurrentBuffer;
using videochip::State;

// Holds the layout's critical section for a scope, so every early return leaves it. The owning
// thread may enter a critical section again, which lets Rectangle call Line and DuplicateLine call
// ClipLineToViewport while they hold it. A copy would leave the section twice, hence the deleted
// copies.
class CGxLayout::Lock {
 public:
  explicit Lock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
  ~Lock() { LeaveCriticalSection(&m_section); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION& m_section;
};

namespace {

constexpr WORD kWhite = 0xFFFF;
constexpr DWORD kCaptureOffset = 0x4920;
constexpr WORD kCompanionDevice = 0x0500;

// 16-bit pixels at byte offsets of the buffer, which need not be aligned for a pixel.
void Store(BYTE* at, WORD pixel) { std::memcpy(at, &pixel, 2); }
WORD Load(const BYTE* at) {
  WORD pixel;
  std::memcpy(&pixel, at, 2);
  return pixel;
}

// Toward zero, as the clipping always truncated; far-off points stay at the ends of int.
int Truncate(double value) {
  // The negated comparisons also catch a NaN, which ends up as INT_MIN; casting such a value, or
  // one beyond the range of int, would be undefined.
  if (!(value > -2147483648.0)) return INT_MIN;
  if (!(value < 2147483647.0)) return INT_MAX;
  return static_cast<int>(value);
}

BYTE Clamp(double value) {
  // The cast comes before the clamp, so the value has to fit an int; the colour sums of
  // GetVideoPixels stay within a few hundred of zero.
  int v = static_cast<int>(value);  // toward zero, as the conversion always did
  return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Clips a line of layout coordinates to the layout `rect`; false when nothing of it is left.
BOOL ClipToLayout(const RECT& rect, int& x0, int& y0, int& x1, int& y1) {
  // Both limits count as inside here: a point at xmax or ymax is kept.
  const int xmax = rect.right - rect.left;
  const int ymax = rect.bottom - rect.top;
  // Two ends beyond the same side cannot cross the layout. This also ensures that the vertical and
  // horizontal cases below only need to clamp the coordinate that varies.
  if ((x0 < 0 && x1 < 0) || (x0 > xmax && x1 > xmax) || (y0 < 0 && y1 < 0) || (y0 > ymax && y1 > ymax))
    return FALSE;
  auto inside = [&](int x, int y) { return x >= 0 && x <= xmax && y >= 0 && y <= ymax; };
  if (inside(x0, y0) && inside(x1, y1)) return TRUE;
  // The difference of two far-off ends can exceed an int, so it is taken in long long.
  const long long dx = static_cast<long long>(x0) - x1;
  const long long dy = static_cast<long long>(y0) - y1;
  if (dx == 0) {
    y0 = std::clamp(y0, 0, ymax);
    y1 = std::clamp(y1, 0, ymax);
  } else if (dy == 0) {
    x0 = std::clamp(x0, 0, xmax);
    x1 = std::clamp(x1, 0, xmax);
  } else {
    const double m = double(dy) / double(dx);
    // Moves one end along the line: first to the nearest column, then to the nearest row, with x
    // recomputed for that row. With xmax 100, ymax 50 and the line (-10,0)-(90,100), m is 1: the
    // first end becomes (0,10), and the second gets yPrime 100, yc 50 and x = 90 + 50 - 100 = 40,
    // so (40,50).
    auto clip = [&](int& x, int& y) {
      int xc = std::clamp(x, 0, xmax);
      int yPrime = Truncate(xc * m + (y - double(x) * m));
      int yc = std::clamp(yPrime, 0, ymax);
      x = Truncate((xc * m + yc - yPrime) / m);
      y = yc;
    };
    clip(x0, y0);
    clip(x1, y1);
  }
  // A slanted line that passes outside a corner collapses to one point off the layout. For
  // (-10,5)-(5,-10) both ends become (-5,0), and nothing is drawn.
  if (x0 == x1 && y0 == y1 && !inside(x0, y0)) return FALSE;
  return TRUE;
}

// Whether every pixel of the line (a, b)-(c, d) of layout coordinates lies inside the layout and
// the buffer: a walk stays in the box of its two ends, so the box decides.
bool WhollyInside(const RECT& rect, size_t lineSize, size_t pixels, int a, int b, int c, int d) {
  const int left = std::min(a, c), right = std::max(a, c), top = std::min(b, d), bottom = std::max(b, d);
  // The bottom right corner of the box has the highest index, so testing that one pixel against
  // the buffer covers the whole line. The tests for negative values come first because the index
  // is unsigned.
  return left >= 0 && top >= 0 && long{right} + rect.left <= rect.right && long{bottom} + rect.top <= rect.bottom &&
         size_t(long{bottom} + rect.top) * lineSize + size_t(long{right} + rect.left) < pixels;
}

// A line wholly inside: its walk, and how a step of each axis moves through the layout's pixels.
struct InsideLine {
  InsideLine(int a, int b, int c, int d, size_t lineSize)
      : steps(a, b, c, d), majorStride(steps.xMajor ? 1 : lineSize), minorStride(steps.xMajor ? lineSize : 1) {}
  // An index relative to the layout's first pixel. With 640 pixels a line, a mostly horizontal
  // line at (5,3) gives 5 * 1 + 3 * 640 = 1925; for a mostly vertical one the strides change
  // places.
  size_t Index() const { return size_t(steps.Major()) * majorStride + size_t(steps.Minor()) * minorStride; }

  // Has to stay declared before the strides: members are initialised in declaration order, and
  // both strides read steps.xMajor.
  videochip::LineSteps steps;
  size_t majorStride;
  size_t minorStride;
};

// `origin` is the layout's first pixel. Every pixel is written without a check.
void DrawInside(WORD* origin, WORD color, InsideLine& line) {
  // The run counts steps, not pixels, so both ends are drawn and a run of 0 still writes one
  // pixel.
  for (long i = 0; i <= line.steps.run; ++i, line.steps.Advance()) origin[line.Index()] = color;
}

// Two lines side by side: each line's double steps wait only on its own previous step, so the
// two walks overlap where one alone would wait. Each line plots the pixels it plots alone.
void DrawInside(WORD* origin, WORD color, InsideLine& first, InsideLine& second) {
  const long both = std::min(first.steps.run, second.steps.run);
  for (long i = 0; i <= both; ++i) {
    origin[first.Index()] = color;
    origin[second.Index()] = color;
    first.steps.Advance();
    second.steps.Advance();
  }
  // Both walks have advanced both + 1 times by now, so the longer one stands on its next undrawn
  // pixel. With runs of 3 and 7, four pixels of each are drawn in pairs and pixels 4 to 7 of the
  // second follow here; with equal runs the loop below does nothing.
  InsideLine& longer = first.steps.run > both ? first : second;
  for (long i = both + 1; i <= longer.steps.run; ++i, longer.steps.Advance()) origin[longer.Index()] = color;
}

// A line of layout coordinates clipped to the layout, each pixel written as SetPixel would,
// with the buffer and its state read once: callers hold the layout's lock.
void ClippedLine(WORD* buffer, const videochip::VideoState& s, const RECT& rect, WORD color, int a, int b, int c,
                 int d) {
  // The ends are parameters by value, so clipping them here leaves the caller's points as they
  // were.
  if (!ClipToLayout(rect, a, b, c, d)) return;
  const size_t lineSize = s.lineSize, pixels = s.bufferSize / 2;
  if (WhollyInside(rect, lineSize, pixels, a, b, c, d)) {
    InsideLine line(a, b, c, d, lineSize);
    DrawInside(buffer + size_t(rect.top) * lineSize + size_t(rect.left), color, line);
    return;
  }
  // The slow road, for a line whose clipped box still reaches past the layout or the end of the
  // buffer: rounding in the clip can leave an end slightly outside, so each pixel is tested on its
  // own.
  videochip::WalkLine(a, b, c, d, [&](int x, int y) {
    if (x < 0 || y < 0) return;
    const long X = long{x} + rect.left, Y = long{y} + rect.top;
    if (X > rect.right || Y > rect.bottom) return;
    const size_t index = size_t(Y) * lineSize + size_t(X);
    if (index < pixels) buffer[index] = color;
  });
}

}  // namespace

CGxLayout::CGxLayout() { InitializeCriticalSection(&m_lock); }

// A CLentPixels has to be gone before its layout, because its destructor leaves the critical
// section deleted here.
CGxLayout::~CGxLayout() {
  delete[] m_palette;
  DeleteCriticalSection(&m_lock);
}

// Takes buffer coordinates, not layout ones, and no lock: SetPixel and DrawCalibrationLines reach
// it with the lock held.
void CGxLayout::PutPixel(int x, int y, WORD color) {
  WORD* buffer = CurrentBuffer();
  if (!buffer || x < 0 || y < 0) return;
  const videochip::VideoState& s = State();
  size_t index = size_t(y) * s.lineSize + size_t(x);
  // Tests the end of the pixel, not its start, as bufferSize is in bytes: with 10 bytes, index 4
  // just fits and index 5 is refused.
  if ((index + 1) * 2 > s.bufferSize) return;
  buffer[index] = color;
}

// Gives the address of the layout's first pixel and the bytes from there to the buffer's end;
// callers compare offset plus length with that count before they touch memory. lineSize is in
// pixels, so they double it for a byte pitch. It takes no lock, though m_origin changes in
// SetPosition, so callers hold it.
BYTE* CGxLayout::GetCurrentBuffer(WORD& lineSize, size_t& bytesFromOrigin) {
  const videochip::VideoState& s = State();
  WORD* buffer = CurrentBuffer();
  lineSize = s.lineSize;
  if (!buffer || m_origin >= s.bufferSize) {
    bytesFromOrigin = 0;
    return nullptr;
  }
  bytesFromOrigin = s.bufferSize - m_origin;
  return reinterpret_cast<BYTE*>(buffer) + m_origin;
}

// Every refusal comes before the first assignment, so a rejected rectangle leaves the earlier
// position in force.
BOOL CGxLayout::SetPosition(const RECT& rect) {
  const videochip::VideoState& s = State();
  if (s.users <= 0) return FALSE;
  const RECT& video = s.videoRect;
  if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top) return FALSE;
  if (Width(rect) > Width(video) || Height(rect) > Height(video)) return FALSE;
  // The layout lies in the buffer's lines and columns, which the video rectangle spans.
  if (rect.right >= Width(video) || rect.bottom >= Height(video)) return FALSE;
  Lock lock(m_lock);
  m_created = 1;
  m_rect = rect;
  // Has to change together with m_rect under the lock, since some methods locate pixels by the
  // rectangle and others by this offset. With a pitch of 1280 bytes, top 10 and left 20 give
  // 12840.
  m_origin = DWORD{s.linePitch} * static_cast<DWORD>(rect.top) + 2 * static_cast<DWORD>(rect.left);
  DrawCalibrationLines();
  return TRUE;
}

// Waits for the lock so that a polyline or rectangle being drawn by another thread keeps one
// colour to its end.
void CGxLayout::SetColor(const WORD& color) {
  Lock lock(m_lock);
  m_color = color;
}

void CGxLayout::SetPixel(const int& x, const int& y) {
  if (!m_created || x < 0 || y < 0) return;
  Lock lock(m_lock);
  long X = long{x} + m_rect.left, Y = long{y} + m_rect.top;
  if (X <= m_rect.right && Y <= m_rect.bottom) PutPixel(int(X), int(Y), m_color);
}

// Finds the part of a horizontal run that lies in the layout and the buffer; the caller holds the
// lock for as long as it uses the pointer. `skipped` is how many pixels were cut off at the left,
// so that a colour array stays aligned with its columns. Both outputs are set only when the result
// is not null.
WORD* CGxLayout::ClippedRun(int x, DWORD count, int y, size_t& length, size_t& skipped) {
  if (count == 0 || !m_created || y < 0) return nullptr;
  const long row = long{y} + m_rect.top;
  if (row > m_rect.bottom) return nullptr;
  // With left 10, x -3 and count 8, first is 10 and last is 14: length becomes 5 and skipped 3, so
  // the colour of index 3 lands on the layout's first column.
  const long first = std::max<long>(x, 0) + m_rect.left;
  const long last = std::min<long>(long{x} + static_cast<long>(count) - 1 + m_rect.left, m_rect.right);
  WORD* buffer = CurrentBuffer();
  if (!buffer || last < first) return nullptr;
  const videochip::VideoState& s = State();
  const size_t start = size_t(row) * s.lineSize + size_t(first);
  const size_t words = s.bufferSize / 2;
  if (start >= words) return nullptr;
  // Shortens a run that would pass the end of the buffer.
  length = std::min(size_t(last - first + 1), words - start);
  skipped = size_t(first - (long{x} + m_rect.left));
  return buffer + start;
}

void CGxLayout::SetPixels(const int& x, DWORD count, const int& y, WORD color) {
  // One hold and one clip for the run: frozen scans paint a run per data value.
  Lock lock(m_lock);
  size_t length = 0, skipped = 0;
  if (WORD* run = ClippedRun(x, count, y, length, skipped)) std::fill_n(run, length, color);
}

void CGxLayout::SetPixelRow(const int& x, DWORD count, const int& y, const WORD* colors) {
  if (!colors) return;
  // One hold for a whole line of cells, each a run of its own colour.
  Lock lock(m_lock);
  size_t length = 0, skipped = 0;
  if (WORD* run = ClippedRun(x, count, y, length, skipped)) std::copy_n(colors + skipped, length, run);
}

void CGxLayout::SetPixelRows(const int& x, DWORD count, const int& y, DWORD lines, const WORD* colors,
                             size_t stride) {
  if (!colors) return;
  // A frozen picture's block of lines goes out under one hold, not a hold a line.
  Lock lock(m_lock);
  for (DWORD i = 0; i < lines; ++i) {
    size_t length = 0, skipped = 0;
    if (WORD* run = ClippedRun(x, count, y + static_cast<int>(i), length, skipped)) {
      // The source line follows `i` even when a line above the layout was clipped away, so the
      // remaining lines keep their own colours. `stride` counts pixels, not bytes.
      std::copy_n(colors + size_t{i} * stride + skipped, length, run);
    }
  }
}

// Lends a block of pixels for direct access and holds the layout's lock for the object's whole
// life, so it should be short-lived and end on the thread that made it. Nothing is clipped: a
// block that does not fit entirely is not lent at all.
CGxLayout::CLentPixels::CLentPixels(CGxLayout& layout, int x, DWORD count, int y, DWORD lines) : m_layout(layout) {
  if (count == 0 || lines == 0 || x < 0 || y < 0) return;
  EnterCriticalSection(&m_layout.m_lock);
  const RECT& rect = m_layout.m_rect;
  const long left = long{x} + rect.left, top = long{y} + rect.top;
  const long right = left + static_cast<long>(count) - 1, bottom = top + static_cast<long>(lines) - 1;
  WORD* buffer = CurrentBuffer();
  const videochip::VideoState& s = State();
  if (m_layout.m_created && buffer && right <= rect.right && bottom <= rect.bottom &&
      size_t(bottom) * s.lineSize + size_t(right) < s.bufferSize / 2) {
    // m_first is set only on the path that keeps the lock, and the destructor goes by it to decide
    // whether there is a lock to leave.
    m_first = buffer + size_t(top) * s.lineSize + size_t(left);
    m_pitch = s.lineSize;
    return;
  }
  LeaveCriticalSection(&m_layout.m_lock);
}

CGxLayout::CLentPixels::~CLentPixels() {
  if (m_first) LeaveCriticalSection(&m_layout.m_lock);
}

void CGxLayout::Line(const int& x0, const int& y0, const int& x1, const int& y1) {
  if (!m_created) return;
  Lock lock(m_lock);
  WORD* buffer = CurrentBuffer();
  if (buffer) ClippedLine(buffer, State(), m_rect, m_color, x0, y0, x1, y1);
}

// Works in layout coordinates and changes the ends in place. They may have been moved even when
// the result is FALSE.
BOOL CGxLayout::ClipLineToViewport(int& x0, int& y0, int& x1, int& y1) {
  if (!m_created) return FALSE;
  Lock lock(m_lock);
  return ClipToLayout(m_rect, x0, y0, x1, y1);
}

void CGxLayout::Polyline(const POINT* points, WORD count) {
  if (!m_created || !points) return;
  Lock lock(m_lock);
  WORD* buffer = CurrentBuffer();
  if (buffer) {
    const videochip::VideoState& s = State();
    const size_t lineSize = s.lineSize, pixels = s.bufferSize / 2;
    WORD* const origin = buffer + size_t(m_rect.top) * lineSize + size_t(m_rect.left);
    // Segments wholly inside are drawn in pairs; the others are clipped one by one. All have one
    // colour, so the order in which they are drawn does not show.
    std::optional<InsideLine> waiting;
    // Fewer than two points make no segment. `count` is widened to int in the comparison, so i + 1
    // cannot wrap.
    for (int i = 0; i + 1 < count; ++i) {
      const int a = points[i].x, b = points[i].y, c = points[i + 1].x, d = points[i + 1].y;
      if (!WhollyInside(m_rect, lineSize, pixels, a, b, c, d)) {
        ClippedLine(buffer, s, m_rect, m_color, a, b, c, d);
        continue;
      }
      if (!waiting) {
        waiting.emplace(a, b, c, d, lineSize);
        continue;
      }
      InsideLine line(a, b, c, d, lineSize);
      DrawInside(origin, m_color, *waiting, line);
      waiting.reset();
    }
    // An odd number of inside segments leaves one without a partner: five give two pairs and this
    // single line.
    if (waiting) DrawInside(origin, m_color, *waiting);
  }
  DrawCalibrationLines();
}

void CGxLayout::Rectangle(const RECT& rect) {
  // One hold over the four sides keeps another thread's SetColor or SetPosition from falling
  // between them.
  Lock lock(m_lock);
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  Line(l, t, r, t);
  Line(l, b, r, b);
  Line(l, t, l, b);
  Line(r, t, r, b);
  DrawCalibrationLines();
}

void CGxLayout::Fill() {
  if (!m_created) return;
  // Every pixel of the layout, as SetPixel would set each one, a row at a time under one hold.
  Lock lock(m_lock);
  WORD* buffer = CurrentBuffer();
  const videochip::VideoState& s = State();
  if (buffer) {
    const size_t pixels = s.bufferSize / 2;
    for (long y = m_rect.top; y <= m_rect.bottom; ++y) {
      size_t start = size_t(y) * s.lineSize + size_t(m_rect.left);
      // Later rows start further on, so once one starts past the buffer no other can fit.
      if (start >= pixels) break;
      size_t count = std::min<size_t>(size_t(Width(m_rect)), pixels - start);
      std::fill_n(buffer + start, count, m_color);
    }
  }
  DrawCalibrationLines();
}

bool CGxLayout::ValidAndAdjustLineAndColumn(int& a, int& b, int& u, int& v) {
  if ((a == -1) != (b == -1) || (u == -1) != (v == -1)) return false;
  if (b < a) std::swap(a, b);
  if (v < u) std::swap(u, v);
  const int lastLine = m_rect.bottom - m_rect.top - 1;
  const int lastColumn = m_rect.right - m_rect.left - 1;
  if (a == -1) {
    a = 0;
    b = lastLine;
  }
  if (u == -1) {
    u = 0;
    v = lastColumn;
  }
  if (!(b >= 0 && a <= lastLine && v >= 0 && u <= lastColumn)) return false;
  // std::clamp needs an upper limit not below the lower one, so the limit is kept at 0 for a
  // layout without extent.
  a = std::clamp(a, 0, std::max(lastLine, 0));
  b = std::clamp(b, 0, std::max(lastLine, 0));
  u = std::clamp(u, 0, std::max(lastColumn, 0));
  v = std::clamp(v, 0, std::max(lastColumn, 0));
  return true;
}

bool CGxLayout::ValidAndAdjustLineAndColumn(int& a, int& b, int& u, int& v, int lineShift,
                                            int columnShift) {
  if (!ValidAndAdjustLineAndColumn(a, b, u, v)) return false;
  const int lastLine = m_rect.bottom - m_rect.top - 1;
  const int lastColumn = m_rect.right - m_rect.left - 1;
  auto within = [](long value, int last) { return value >= 0 && value <= last; };
  return lineShift < m_rect.bottom - m_rect.top && columnShift < m_rect.right - m_rect.left &&
         within(long{a} + lineShift, lastLine) && within(long{b} + lineShift, lastLine) &&
         within(long{u} + columnShift, lastColumn) && within(long{v} + columnShift, lastColumn);
}

void CGxLayout::Clear(DWORD color) {
  if (m_created) Clear(-1, -1, -1, -1, color);
}

void CGxLayout::Clear(int a, int b, int u, int v, DWORD color) {
  if (!m_created) return;
  Lock lock(m_lock);
  if (!ValidAndAdjustLineAndColumn(a, b, u, v)) return;
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (origin) {
    const WORD pixel = ColorToPixel(color);
    const size_t pitch = size_t{lineSize} * 2;
    const size_t run = size_t(v - u + 1) * 2;
    BYTE* first = origin + pitch * a + 2 * size_t(u);
    // A pixel whose two bytes are equal, such as 0xFFFF, can be filled by memset. Otherwise the
    // first line is stored pixel by pixel and the later ones are copied from it, which is why line
    // `a` has to be written first.
    const bool byteFill = (pixel >> 8) == (pixel & 0xFF);
    for (int line = a; line <= b; ++line) {
      size_t offset = pitch * line + 2 * size_t(u);
      if (offset + run > available) break;
      BYTE* at = origin + offset;
      if (byteFill) {
        std::memset(at, pixel & 0xFF, run);
      } else if (line == a) {
        for (size_t i = 0; i < run; i += 2) Store(at + i, pixel);
      } else {
        std::memcpy(at, first, run);
      }
    }
  }
  DrawCalibrationLines();
}

void CGxLayout::ClearLines(int first, int last, DWORD color) { Clear(first, last, -1, -1, color); }

void CGxLayout::ClearColumns(int first, int last, DWORD color) { Clear(-1, -1, first, last, color); }

void CGxLayout::ScrollLines(int a, int b, int shift) { ScrollLines(a, b, -1, -1, shift); }

// Copies the lines to their new place; the lines left behind keep their old pixels until something
// is drawn there.
void CGxLayout::ScrollLines(int a, int b, int u, int v, int shift) {
  Lock lock(m_lock);
  if (!ValidAndAdjustLineAndColumn(a, b, u, v, shift, 0)) return;
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin) return;
  const size_t pitch = size_t{lineSize} * 2;
  const size_t run = size_t(v - u + 1) * 2;
  auto move = [&](int line) {
    size_t from = pitch * line + 2 * size_t(u);
    size_t to = pitch * (line + shift) + 2 * size_t(u);
    if (std::max(from, to) + run <= available) std::memmove(origin + to, origin + from, run);
  };
  if (shift < 0) {
    for (int line = a; line <= b; ++line) move(line);
  } else {
    for (int line = b; line >= a; --line) move(line);
  }
}

void CGxLayout::ScrollColumns(int u, int v, int shift) { ScrollColumns(u, v, -1, -1, shift); }

// Takes columns before lines, the reverse of ScrollLines, so the arguments change places in the
// call to the check.
void CGxLayout::ScrollColumns(int u, int v, int a, int b, int shift) {
  Lock lock(m_lock);
  if (!ValidAndAdjustLineAndColumn(a, b, u, v, 0, shift)) return;
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin) return;
  const size_t pitch = size_t{lineSize} * 2;
  const size_t run = size_t(v - u + 1) * 2;
  const size_t k = size_t(std::abs(shift)) * 2;
  for (int line = a; line <= b; ++line) {
    size_t start = pitch * line;
    if (start + k + run > available) break;
    BYTE* s = origin + start;
    if (shift < 0) {
      std::memmove(s, s + k, run);
    } else {
      std::memmove(s + k, s, run);
    }
  }
}

// Here -1 does not stand for the whole range, and reversed ends are refused, not swapped.
void CGxLayout::ReplaceColor(int a, int b, int u, int v, const SReplaceColor* table, DWORD count) {
  if (a > b || u > v || !table || count == 0) return;
  Lock lock(m_lock);
  std::vector<WORD> pairs;
  try {
    pairs.resize(size_t{count} * 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The table is converted once, so the comparison is between 16-bit pixels: colours that convert
  // to the same pixel cannot be told apart, and the earlier entry wins.
  for (DWORD i = 0; i < count; ++i) {
    pairs[2 * i] = ColorToPixel(table[i].find);
    pairs[2 * i + 1] = ColorToPixel(table[i].replace);
  }
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin) return;
  // The area is kept inside the layout.
  a = std::max(a, 0);
  u = std::max(u, 0);
  b = std::min(b, Height(m_rect) - 1);
  v = std::min(v, Width(m_rect) - 1);
  const size_t pitch = size_t{lineSize} * 2;
  for (int line = a; line <= b; ++line) {
    for (int column = u; column <= v; ++column) {
      size_t offset = pitch * line + 2 * size_t(column);
      if (offset + 2 > available) break;
      BYTE* at = origin + offset;
      WORD pixel = Load(at);
      for (DWORD i = 0; i < count; ++i) {
        if (pairs[2 * i] == pixel) {
          Store(at, pairs[2 * i + 1]);
          // Stopping at the first match also keeps a replaced pixel from being replaced again, so
          // a table can swap two colours.
          break;
        }
      }
    }
  }
}

// FALSE means that no position was set or that a palette was asked for and there is none; a null
// image draws nothing yet gives TRUE. The source holds one byte a pixel with the palette and two
// without, in rows of `width` pixels with no padding.
BOOL CGxLayout::BitBlt(const void* image, short x, short y, WORD width, WORD height, BOOL usePalette) {
  if (!m_created) return FALSE;
  Lock lock(m_lock);
  if (usePalette && !m_palette) return FALSE;
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (origin && image) {
    const size_t pitch = size_t{lineSize} * 2;
    const int columns = Width(m_rect), rows = Height(m_rect);
    // Only the visible part of the image is walked. With x -4 and width 10 in a wide enough
    // layout, source columns 4 to 9 land on layout columns 0 to 5.
    const int firstRow = std::max(0, -int{y}), lastRow = std::min<int>(height, rows - y);
    const int firstColumn = std::max(0, -int{x}), lastColumn = std::min<int>(width, columns - x);
    for (int j = firstRow; j < lastRow; ++j) {
      size_t rowOffset = pitch * size_t(y + j);
      for (int i = firstColumn; i < lastColumn; ++i) {
        size_t offset = rowOffset + 2 * size_t(x + i);
        if (offset + 2 > available) break;
        size_t source = size_t(j) * width + size_t(i);
        WORD pixel;
        if (usePalette) {
          BYTE index = static_cast<const BYTE*>(image)[source];
          if (index >= m_paletteSize) continue;  // an index past the palette draws nothing
          pixel = m_palette[index];
        } else {
          pixel = Load(static_cast<const BYTE*>(image) + 2 * source);
        }
        Store(origin + offset, pixel);
      }
    }
  }
  DrawCalibrationLines();
  return TRUE;
}

// Changes the image, not the screen: each pixel of the area `r` that holds the key colour F8 00 F8
// is replaced by the layout's pixel at that place. The area's corner always pairs with the
// layout's first pixel, wherever `r` lies in the image.
BOOL CGxLayout::VIPBlt(BYTE* image, const SIZE& size, const RECT& r, BOOL bottomUp) {
  if (!image || size.cx < 1 || size.cy < 1 || r.left < 0 || r.top < 0 || r.right < 1 || r.bottom < 1 ||
      r.right > size.cx || r.bottom > size.cy || r.top > r.bottom || r.left > r.right)
    return FALSE;
  if (!m_created || r.right - r.left > Width(m_rect) || r.bottom - r.top > Height(m_rect)) return FALSE;
  Lock lock(m_lock);
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin) return FALSE;
  const size_t pitch = size_t{lineSize} * 2;
  // Rows of three-byte pixels are padded to a multiple of four: five pixels take 15 bytes, rounded
  // up to 16.
  const size_t rowBytes = (size_t(size.cx) * 3 + 3) & ~size_t{3};
  const int rows = r.bottom - r.top;
  const int columns = r.right - r.left;
  for (int k = 0; k < rows; ++k) {
    BYTE* row = image + rowBytes * size_t(r.top + k);
    int line = bottomUp ? rows - 1 - k : k;
    for (int i = 0; i < columns; ++i) {
      BYTE* bgr = row + 3 * size_t(r.left + i);
      if (bgr[0] != 0xF8 || bgr[1] != 0x00 || bgr[2] != 0xF8) continue;
      size_t offset = pitch * size_t(line) + 2 * size_t(i);
      // Goes on instead of stopping, because in bottom-up order the later rows have smaller
      // offsets and may still fit.
      if (offset + 2 > available) continue;
      WORD p = Load(origin + offset);
      bgr[0] = static_cast<BYTE>((p & 0x1F) << 3);
      bgr[1] = static_cast<BYTE>(p >> 3);
      bgr[2] = static_cast<BYTE>(p >> 8);
    }
  }
  return TRUE;
}

// Reads captured video from physical memory and converts it to three-byte pixels in blue, green,
// red order. x and y count from the start of the capture area; the layout's position plays no
// part. The failures all come before the first write, so they leave the image untouched.
BOOL CGxLayout::GetVideoPixels(BYTE* image, WORD x, WORD y, WORD width, WORD height) {
  if (!image) return FALSE;
  Lock lock(m_lock);
  const videochip::VideoState& s = State();
  const size_t lineSize = s.lineSize;
  const size_t pitch = s.linePitch;
  if (lineSize == 0 || width == 0 || height == 0) return FALSE;
  CSystemUtil util;
  DWORD port = 0, mask = 0xFFF;
  WORD device = kCompanionDevice;
  BYTE function = 4, reg = 0x18;
  if (!util.FindPCIBaseAddress(port, device, function, reg, mask) || port == 0) return FALSE;
  DWORD storage = 0;
  if (!CSystemUtil::ReadPhysicalMemory(port + 0x20, &storage)) return FALSE;
  const DWORD area = storage + kCaptureOffset;
  // One source row serves two output rows, rounded up: a height of 5 needs 3.
  const size_t sourceRows = (size_t{height} + 1) / 2;
  const size_t start = (size_t{y} * lineSize + x) * 2;
  const size_t pairs = (size_t{width} + 1) / 2;
  // The end of the last four-byte group that is read; the mapping has to cover it even where it
  // goes past the plain size of the picture.
  const size_t reach = start + (sourceRows - 1) * pitch + pairs * 4;
  const size_t bytes = std::max(lineSize * height * 2, reach);
  if (bytes > 0xFFFFFFFFu) return FALSE;
  void* mapped = nullptr;
  if (!CSystemUtil::AllocatePhysicalMemory(&mapped, area, static_cast<DWORD>(bytes))) return FALSE;
  const BYTE* source = static_cast<const BYTE*>(mapped) + start;
  // The remainder pads each row to a multiple of four: width 5 gives 15 + 1 = 16.
  const size_t rowBytes = size_t{width} * 3 + width % 4;
  for (size_t row = 0; row < height; row += 2, source += pitch) {
    BYTE* out = image + row * rowBytes;
    for (size_t column = 0; column < width; column += 2) {
      DWORD word;
      std::memcpy(&word, source + column * 2, 4);
      // Four bytes describe two neighbouring pixels: bytes 0 and 2 are the colour values they
      // share, bytes 1 and 3 their separate brightness. The bytes are first scaled to 16-240 and
      // 16-235, the ranges the factors below expect. Colour bytes of 128 with brightness 255 give
      // 255, 254, 255 after truncation.
      const double u = (word & 0xFF) / 255.0 * 224 + 16;
      const double v = ((word >> 16) & 0xFF) / 255.0 * 224 + 16;
      const double luma[2] = {((word >> 8) & 0xFF) / 255.0 * 219 + 16, (word >> 24) / 255.0 * 219 + 16};
      // An odd width ends in the middle of a group, and its second pixel must not be written.
      for (size_t half = 0; half < 2 && column + half < width; ++half) {
        const double yy = (luma[half] - 16) * 1.1640625;
        BYTE* pixel = out + 3 * (column + half);
        pixel[0] = Clamp((u - 128) * 2.015625 + yy);
        pixel[1] = Clamp(yy - (v - 128) * 0.8125 - (u - 128) * 0.390625);
        pixel[2] = Clamp((v - 128) * 1.59375 + yy);
      }
    }
    // Fills the odd row from the one just converted; with an odd height the last row has no
    // partner.
    if (row + 1 < height) std::memcpy(out + rowBytes, out, rowBytes);
  }
  CSystemUtil::FreePhysicalMemory(mapped, area);
  return TRUE;
}

BOOL CGxLayout::SetPalette(const DWORD* table, WORD count) {
  if (count == 0 || !table) return FALSE;
  Lock lock(m_lock);
  delete[] m_palette;
  // The size stays 0 until all entries are in place. If the allocation fails, the old palette is
  // already gone and BitBlt refuses palette images until a later call succeeds.
  m_paletteSize = 0;
  m_palette = new (std::nothrow) WORD[count];
  if (!m_palette) return FALSE;
  for (WORD k = 0; k < count; ++k) m_palette[k] = ColorToPixel(table[k]);
  m_paletteSize = count;
  return TRUE;
}

BOOL CGxLayout::DuplicateLine(const int& x, DWORD length, const int& y, const int& count) {
  if (length == 0 || count == 0) return TRUE;
  Lock lock(m_lock);
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin || lineSize == 0) return TRUE;
  int x0 = x, y0 = y;
  int x1 = static_cast<int>(x + length - 1);
  int y1 = count > 0 ? y + count - 1 : y + count + 1;
  if (!ClipLineToViewport(x0, y0, x1, y1)) return TRUE;
  const int w = x1 - x0 + 1;
  if (w <= 0) return TRUE;
  const int k = count > 0 ? y1 - y0 + 1 : y1 - y0 - 1;
  const size_t pitch = size_t{lineSize} * 2;
  const size_t run = size_t(w) * 2;
  const size_t from = pitch * size_t(y0) + 2 * size_t(x0);
  if (from + run > available) return TRUE;
  const int step = k > 0 ? 1 : -1;
  const int lastLine = Height(m_rect) - 1;
  for (int i = 1; i <= std::abs(k); ++i) {
    int line = y0 + step * i;
    if (line < 0 || line > lastLine) break;
    size_t to = pitch * size_t(line) + 2 * size_t(x0);
    if (to + run > available) break;
    std::memcpy(origin + to, origin + from, run);
  }
  return TRUE;
}

// Turning calibration on shows the pattern at once; turning it off only stops later redraws, and
// the pattern stays until something is drawn over it.
BOOL CGxLayout::SetCalibrationState(bool flag) {
  if (!m_created) return FALSE;
  Lock lock(m_lock);
  m_calibration = flag;
  DrawCalibrationLines();
  return m_created;
}

// Blanks the layout and marks its four corners. The callers hold the lock and call this after
// their own drawing, so while calibration is on the pattern replaces what they drew.
void CGxLayout::DrawCalibrationLines() {
  if (!m_created || !m_calibration) return;
  WORD lineSize;
  size_t available;
  BYTE* origin = GetCurrentBuffer(lineSize, available);
  if (!origin) return;
  const size_t pitch = size_t{lineSize} * 2;
  const size_t run = 2 * size_t(Width(m_rect) & 0x7FFF);
  for (int line = 0; line < Height(m_rect); ++line) {
    size_t offset = pitch * size_t(line);
    if (offset + run > available) break;
    std::memset(origin + offset, 0, run);
  }
  // PutPixel wants buffer coordinates, so the rectangle's edges are used here, whereas the
  // blanking above counts from the layout's origin.
  const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 10; ++j) {
      // Each arm is 30 pixels long in three steps of ten, each step one pixel further from the
      // edge: i 1 and j 4 give 14 along, so the top left corner gets (L + 14, T + 1) and (L + 1, T
      // + 14).
      const int along = 10 * i + j;
      PutPixel(L + along, T + i, kWhite);
      PutPixel(L + along, B - 1 - i, kWhite);
      PutPixel(R - 1 - along, T + i, kWhite);
      PutPixel(R - 1 - along, B - 1 - i, kWhite);
      PutPixel(L + i, T + along, kWhite);
      PutPixel(L + i, B - 1 - along, kWhite);
      PutPixel(R - 1 - i, T + along, kWhite);
      PutPixel(R - 1 - i, B - 1 - along, kWhite);
    }
  }
}
