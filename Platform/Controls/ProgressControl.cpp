// The progress bar ("msctls_progress32"): a position within a range, drawn as a filled bar from
// the left (from the bottom with PBS_VERTICAL), smooth or in blocks.
#include <algorithm>

#include "Platform/Controls/ListControlSupport.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

struct Progress {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF background = CLR_DEFAULT;
};

LRESULT PackedRange(const Progress& p) { return MAKELRESULT(static_cast<WORD>(p.low), static_cast<WORD>(p.high)); }

// The length of the filled part out of `length` pixels.
int FilledLength(const Progress& p, int length) {
  if (p.high <= p.low || length <= 0) return 0;
  long long done = static_cast<long long>(p.pos) - p.low;
  return static_cast<int>(done * length / (static_cast<long long>(p.high) - p.low));
}

void Paint(HWND hwnd, HDC dc) {
  Progress* p = StateOf<Progress>(hwnd);
  if (!p) return;
  RECT client;
  GetClientRect(hwnd, &client);
  COLORREF background = p->background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : p->background;
  COLORREF bar = p->bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : p->bar;
  FillSolid(dc, client, background);
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  bool vertical = (style & PBS_VERTICAL) != 0;
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  int length = vertical ? height : width;
  int filled = FilledLength(*p, length);
  if (filled <= 0) return;
  if (style & PBS_SMOOTH) {
    RECT fill = vertical ? RECT{0, height - filled, width, height} : RECT{0, 0, filled, height};
    FillSolid(dc, fill, bar);
    return;
  }
  // Blocks of two thirds of the bar's thickness with a gap of two pixels; the last block may be cut.
  int thickness = vertical ? width : height;
  int block = std::max(2, thickness * 2 / 3);
  for (int at = 0; at < filled; at += block + 2) {
    int end = std::min(at + block, filled);
    RECT fill = vertical ? RECT{0, height - end, width, height - at} : RECT{at, 0, end, height};
    FillSolid(dc, fill, bar);
  }
}

// Moves the position (clamped into the range) and repaints when it changed; the old position.
int MoveTo(HWND hwnd, Progress& p, long long pos) {
  int old = p.pos;
  p.pos = static_cast<int>(std::clamp<long long>(pos, p.low, std::max(p.low, p.high)));
  if (p.pos != old) InvalidateRect(hwnd, nullptr, FALSE);
  return old;
}

LRESULT SetRange(HWND hwnd, Progress& p, int low, int high) {
  LRESULT old = PackedRange(p);
  p.low = low;
  p.high = high;
  MoveTo(hwnd, p, p.pos);
  InvalidateRect(hwnd, nullptr, FALSE);
  return old;
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Progress* p = StateOf<Progress>(hwnd);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new Progress));
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      delete p;
      SetWindowLongPtr(hwnd, 0, 0);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: PaintWith(hwnd, message, wParam, &Paint); return 0;
    case WM_ERASEBKGND: return 1;
  }
  if (!p) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case PBM_SETRANGE: return SetRange(hwnd, *p, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return SetRange(hwnd, *p, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{p->low, p->high};
      return wParam ? p->low : p->high;
    }
    case PBM_SETPOS: return MoveTo(hwnd, *p, static_cast<int>(wParam));
    case PBM_DELTAPOS: return MoveTo(hwnd, *p, static_cast<long long>(p->pos) + static_cast<int>(wParam));
    case PBM_GETPOS: return p->pos;
    case PBM_SETSTEP: {
      int old = p->step;
      p->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      long long next = static_cast<long long>(p->pos) + p->step;
      long long span = static_cast<long long>(p->high) - p->low;
      if (span > 0 && (next > p->high || next < p->low)) next = p->low + ((next - p->low) % span + span) % span;
      return MoveTo(hwnd, *p, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& slot = message == PBM_SETBARCOLOR ? p->bar : p->background;
      COLORREF old = slot;
      slot = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterProgress() { RegisterControlClass(PROGRESS_CLASS, &ProgressProc, CS_HREDRAW | CS_VREDRAW); }

const platform::SystemClassRegistrar g_progress(&RegisterProgress);

}  // namespace
