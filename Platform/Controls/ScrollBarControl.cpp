// Scroll bars: the "SCROLLBAR" control (SB_CTL) and the bars of windows with WS_HSCROLL or
// WS_VSCROLL. A window's bars lie in its frame, which the window manager leaves free for them;
// their state is kept here by window, and they are drawn each time the window paints. A press
// on either kind is followed by a hidden tracking child that holds the capture until the
// button comes up, sending WM_HSCROLL/WM_VSCROLL with the SB_* codes as it goes.
#include <algorithm>
#include <map>
#include <mutex>

#include "Platform/Controls/ListControlSupport.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

// Turns a bar's range, page and position into pixels, and presses on it back into scroll codes.
// The public functions at the end reach SetInfo and GetInfo, directly for a window's bars and by
// SBM_ messages for a control; both kinds then share one layout, drawing and press code, told
// apart by the SB_ bar value. Press starts a tracker, whose moves, timer and release lead to Drag,
// StepPart and EndTracking. No press changes the position itself: the receiver of the scroll
// message must set it. g_lock guards the state and must be free before a message is sent or a bar
// redrawn.
constexpr LPCWSTR kTrackerClass = u"ScrollBarTracker";
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds from the press to the first repeat; later ones follow every kRepeat, so a short
// click steps once.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 80;
// Pixels. The thumb is never made smaller, and a track shorter than this shows none.
constexpr int kMinThumb = 8;

// The range includes both ends, and a page of 0 means no page size was given. trackPos counts only
// while tracking is set; it stays apart from pos until the receiver takes the dragged position
// over.
struct ScrollState {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  UINT disabled = 0;  // ESB_DISABLE_LTUP | ESB_DISABLE_RTDN
};

// The bars of windows, by window. Entries of windows that went are dropped as new ones come.
struct WindowBars {
  // A window's bar starts with the range 0 to 100, so it can scroll before any range is set.
  ScrollState horz{0, 100};
  ScrollState vert{0, 100};
};
// Not recursive: Snapshot, SetInfo and GetInfo take it themselves, so calling them with it held
// would deadlock. The same goes for a message whose handler asks for the bar's state.
std::mutex g_lock;
// Built on the first call, so it is ready even when a global constructor elsewhere gets here
// first.
std::map<HWND, WindowBars>& Bars() {
  static std::map<HWND, WindowBars> bars;
  return bars;
}

struct ControlState {
  // Starts with the empty range 0 to 0, so a new control ignores presses until it is given a
  // range.
  ScrollState bar;
};

// With g_lock held for window bars. Null for a bad window or bar.
ScrollState* StateLocked(HWND hwnd, int bar, bool create) {
  // A control's state lives from WM_NCCREATE to WM_NCDESTROY, so `create` has no bearing on it.
  // The returned pointer may be used only while the lock is held, since WM_NCDESTROY deletes the
  // state under that same lock.
  if (bar == SB_CTL) {
    auto* control = StateOf<ControlState>(hwnd);
    return control ? &control->bar : nullptr;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto& bars = Bars();
  auto it = bars.find(hwnd);
  if (it == bars.end()) {
    if (!create || !IsWindow(hwnd)) return nullptr;
    // Dead windows are swept only when an entry is about to be added, which keeps plain lookups
    // cheap. erase returns the next iterator, so the walk goes on past a removed entry.
    for (auto each = bars.begin(); each != bars.end();)
      each = IsWindow(each->first) ? std::next(each) : bars.erase(each);
    it = bars.emplace(hwnd, WindowBars{}).first;
  }
  return bar == SB_HORZ ? &it->second.horz : &it->second.vert;
}

// Compares without regard to case, as class names do. A name too long for the buffer is cut to 15
// characters and still cannot equal the 9 of SCROLLBAR. Characters from 0x80 up are left alone, as
// toupper is not defined for all of them.
bool IsControl(HWND hwnd) {
  WCHAR name[16] = {};
  GetClassName(hwnd, name, 16);
  std::u16string n(name);
  for (auto& c : n) c = static_cast<char16_t>(c < 0x80 ? std::toupper(c) : c);
  return n == u"SCROLLBAR";
}

// A control's direction is in its style, and SBS_VERT means nothing for a window's bar, where the
// bar value itself decides.
bool Vertical(HWND hwnd, int bar) {
  if (bar == SB_CTL) return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
  return bar == SB_VERT;
}

// Where a bar lies on the screen.
RECT BarRect(HWND hwnd, int bar) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT r{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  // A window's bars lie just outside its client area, to the right and below. With a client area
  // of 300 by 200 at (50, 80), the vertical bar starts at x = 350 and runs from y = 80 to 280.
  if (bar == SB_VERT) return RECT{r.right, r.top, r.right + GetSystemMetrics(SM_CXVSCROLL), r.bottom};
  if (bar == SB_HORZ) return RECT{r.left, r.bottom, r.right, r.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return r;
}

// The parts along a bar of `length` and `thickness`: arrows at both ends, the thumb between.
struct Layout {
  int arrow = 0;
  int trackStart = 0;
  int trackEnd = 0;
  int thumbStart = 0;
  int thumbEnd = 0;
  bool thumb = false;
};

// The last position that still shows a full page: range 0 to 99 with page 25 gives 99 - 24 = 75.
// Never below min, so it can serve as the upper bound of a clamp.
int MaxPos(const ScrollState& s) { return std::max(s.min, s.max - std::max(s.page - 1, 0)); }
// False once the page covers the whole range: for 0 to 99, page 99 still scrolls by one, page 100
// does not.
bool Scrollable(const ScrollState& s) { return s.max > s.min && (s.page == 0 || s.page <= s.max - s.min); }

// Example: length 200, thickness 16, range 0 to 99, page 25, pos 30. The arrows take 16 each and
// leave a track of 168; the thumb is 168 * 25 / 100 = 42 long; its offset is (168 - 42) * 30 / 75
// = 50, so it lies from 66 to 108.
Layout ComputeLayout(const ScrollState& s, int length, int thickness) {
  Layout l;
  // On a bar too short for two full arrows they share the length, and the track shrinks to nothing
  // or one pixel.
  l.arrow = std::min(thickness, length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = length - l.arrow;
  int track = l.trackEnd - l.trackStart;
  if (!Scrollable(s) || track < kMinThumb) return l;
  int range = s.max - s.min + 1;
  // The product is taken in 64 bits, as a large range or page would overflow an int. Without a
  // page size the thumb is as long as the bar is thick.
  int size =
      s.page > 0 ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * s.page / range)) : thickness;
  size = std::min(size, track);
  int span = MaxPos(s) - s.min;
  // During a drag the thumb follows the mouse even if the receiver leaves pos alone. The clamp
  // below covers a trackPos left outside the range by a change made during the drag.
  int pos = (s.tracking ? s.trackPos : s.pos) - s.min;
  int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - size) * std::clamp(pos, 0, span) / span) : 0;
  l.thumb = true;
  l.thumbStart = l.trackStart + offset;
  l.thumbEnd = l.thumbStart + size;
  return l;
}

// Which SB_* code a point along the bar stands for; SB_THUMBTRACK for the thumb, -1 for none.
int PartAt(const Layout& l, int along) {
  // The arrows are tested first, so they answer even when there is no thumb; the track then gives
  // -1. Ends are exclusive: in the example of ComputeLayout, 107 is on the thumb and 108 pages
  // down.
  if (along < l.arrow) return SB_LINEUP;
  if (along >= l.trackEnd) return SB_LINEDOWN;
  if (!l.thumb) return -1;
  if (along < l.thumbStart) return SB_PAGEUP;
  if (along >= l.thumbEnd) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

void DrawArrow(HDC dc, RECT box, bool vertical, bool up, bool enabled) {
  FillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
  FrameSolid(dc, box, GetSysColor(COLOR_BTNSHADOW));
  int cx = (box.left + box.right) / 2;
  int cy = (box.top + box.bottom) / 2;
  int size = std::max(1, std::min(box.right - box.left, box.bottom - box.top) / 4);
  COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // A triangle of lines, pointing away from the track.
  for (int i = 0; i < size; ++i) {
    int reach = size - 1 - i;
    int at = (up ? -size / 2 + i : size / 2 - i);
    RECT line = vertical ? RECT{cx - reach, cy + at, cx + reach + 1, cy + at + 1}
                         : RECT{cx + at, cy - reach, cx + at + 1, cy + reach + 1};
    FillSolid(dc, line, color);
  }
}

// Draws a bar into `box` of `dc`.
void DrawBar(HDC dc, RECT box, const ScrollState& s, bool vertical, bool enabled, HBRUSH track) {
  int length = vertical ? box.bottom - box.top : box.right - box.left;
  int thickness = vertical ? box.right - box.left : box.bottom - box.top;
  Layout l = ComputeLayout(s, length, thickness);
  // Turns a stretch along the bar into a rectangle across its full thickness, so the rest of the
  // drawing need not care about direction.
  auto span = [&](int from, int to) {
    return vertical ? RECT{box.left, box.top + from, box.right, box.top + to}
                    : RECT{box.left + from, box.top, box.left + to, box.bottom};
  };
  RECT trackRect = span(l.trackStart, l.trackEnd);
  if (track) {
    FillRect(dc, &trackRect, track);
  } else {
    FillSolid(dc, trackRect, GetSysColor(COLOR_SCROLLBAR));
  }
  bool scrollable = enabled && Scrollable(s);
  // Bit 1 of `disabled` greys the left or top arrow, bit 2 the right or bottom one; a bar that is
  // disabled or has nothing to scroll greys both.
  DrawArrow(dc, span(0, l.arrow), vertical, true, scrollable && !(s.disabled & 1));
  DrawArrow(dc, span(l.trackEnd, length), vertical, false, scrollable && !(s.disabled & 2));
  if (l.thumb && enabled) {
    RECT thumb = span(l.thumbStart, l.thumbEnd);
    FillSolid(dc, thumb, GetSysColor(COLOR_BTNFACE));
    FrameSolid(dc, thumb, GetSysColor(COLOR_BTNSHADOW));
  }
}

// Copies the state under the lock, so callers can draw or send messages without holding it. A
// window's bar that was never set up gets the default range, and no entry is made for it.
ScrollState Snapshot(HWND hwnd, int bar) {
  std::lock_guard guard(g_lock);
  ScrollState* s = StateLocked(hwnd, bar, false);
  return s ? *s : ScrollState{0, 100};
}

// The bars of a window, into its frame.
void PaintFrameBars(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  if (!(style & (WS_HSCROLL | WS_VSCROLL))) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT window;
  GetWindowRect(hwnd, &window);
  bool enabled = !(style & WS_DISABLED);
  // BarRect gives screen coordinates, while a window DC starts at the window's top left corner,
  // frame included.
  auto local = [&](RECT r) {
    return RECT{r.left - window.left, r.top - window.top, r.right - window.left, r.bottom - window.top};
  };
  RECT vert = local(BarRect(hwnd, SB_VERT));
  RECT horz = local(BarRect(hwnd, SB_HORZ));
  if (style & WS_VSCROLL) DrawBar(dc, vert, Snapshot(hwnd, SB_VERT), true, enabled, nullptr);
  if (style & WS_HSCROLL) DrawBar(dc, horz, Snapshot(hwnd, SB_HORZ), false, enabled, nullptr);
  // With both bars shown, the square where they meet belongs to neither and is filled here.
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    FillSolid(dc, RECT{vert.left, horz.top, vert.right, horz.bottom}, GetSysColor(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

// A control is repainted later through WM_PAINT; a window's bars are outside the client area that
// InvalidateRect covers, so they are drawn at once.
void Redraw(HWND hwnd, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, FALSE);
  } else if (IsWindowVisible(hwnd)) {
    PaintFrameBars(hwnd);
  }
}

// WM_HSCROLL/WM_VSCROLL: to the control's parent, or to the window that owns the bar.
void SendScroll(HWND hwnd, int bar, int code, int pos) {
  UINT message = Vertical(hwnd, bar) ? WM_VSCROLL : WM_HSCROLL;
  // Only the low 16 bits of the position fit: 70000 arrives as 4464. A receiver with a larger
  // range reads nTrackPos through GetScrollInfo during the drag.
  WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(pos));
  if (bar == SB_CTL) {
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, message, wParam, reinterpret_cast<LPARAM>(hwnd));
  } else {
    SendMessage(hwnd, message, wParam, 0);
  }
}

// Shows or hides a window's bar by its style; the client area changes with it.
void ShowFrameBar(HWND hwnd, DWORD bits, bool show) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD next = show ? style | bits : style & ~bits;
  // Leaves early when nothing changes, so setting the same range again does not lay the frame out
  // anew and repaint the whole window.
  if (next == style) return;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(next));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Applies range, then page, then position, as each is limited by the ones before it. Returns the
// position actually kept, which may differ from the one asked for.
int SetInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  bool frame = bar != SB_CTL;
  bool scrollable;
  int pos;
  {
    std::lock_guard guard(g_lock);
    ScrollState* s = StateLocked(hwnd, bar, true);
    if (!s) return 0;
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
    // Limits the page to the number of positions: 0 to 9 with page 50 keeps 10, and the bar then
    // has nothing to scroll.
    if (s->max >= s->min) s->page = std::min(s->page, s->max - s->min + 1);
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Done even without SIF_POS, as a smaller range or larger page can leave the old position
    // outside. For 0 to 100 with page 20, 95 becomes 81.
    s->pos = std::clamp(s->pos, s->min, MaxPos(*s));
    scrollable = Scrollable(*s);
    pos = s->pos;
  }
  // Only a change of range or page shows or hides the bar; setting the position alone leaves the
  // style as it is. The lock is free by now, as the frame change sends messages.
  if (frame && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    DWORD bits = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // With SIF_DISABLENOSCROLL a bar with nothing to scroll stays, greyed.
    ShowFrameBar(hwnd, bits, scrollable || (info->fMask & SIF_DISABLENOSCROLL));
  }
  if (redraw) Redraw(hwnd, bar);
  return pos;
}

bool GetInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return false;
  std::lock_guard guard(g_lock);
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  // A window with the bar's style gets an entry with the defaults. Without the style only an
  // existing entry answers, so a bar that was hidden still reports its values.
  bool has = bar == SB_CTL || (bar == SB_VERT && (style & WS_VSCROLL)) || (bar == SB_HORZ && (style & WS_HSCROLL));
  ScrollState* s = StateLocked(hwnd, bar, has);
  if (!s) return false;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->tracking ? s->trackPos : s->pos;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tracking a press: a hidden child of the bar's window holds the capture.

struct Tracker {
  // Null means no press is being followed, either not yet or no longer; the mouse, timer and
  // capture messages check it first.
  HWND owner = nullptr;
  int bar = SB_CTL;
  int part = -1;
  int grab = 0;  // where in the thumb it was taken
  bool over = true;
};

int Along(HWND owner, int bar, POINT screen) {
  RECT r = BarRect(owner, bar);
  return Vertical(owner, bar) ? screen.y - r.top : screen.x - r.left;
}

// Takes g_lock through Snapshot, so it must not be called with the lock held; Drag therefore
// computes its layout itself.
Layout LayoutOf(HWND owner, int bar) {
  RECT r = BarRect(owner, bar);
  bool vertical = Vertical(owner, bar);
  return ComputeLayout(Snapshot(owner, bar), vertical ? r.bottom - r.top : r.right - r.left,
                       vertical ? r.right - r.left : r.bottom - r.top);
}

// Sends one step, or nothing for a disabled arrow. The position goes out as 0, as it has no
// meaning for line and page codes.
void StepPart(const Tracker& t) {
  ScrollState s = Snapshot(t.owner, t.bar);
  if ((t.part == SB_LINEUP && (s.disabled & 1)) || (t.part == SB_LINEDOWN && (s.disabled & 2))) return;
  SendScroll(t.owner, t.bar, t.part, 0);
}

void Drag(const Tracker& t, POINT screen) {
  RECT r = BarRect(t.owner, t.bar);
  int length = Vertical(t.owner, t.bar) ? r.bottom - r.top : r.right - r.left;
  int pos;
  {
    std::lock_guard guard(g_lock);
    ScrollState* s = StateLocked(t.owner, t.bar, false);
    if (!s) return;
    s->tracking = false;
    Layout l = ComputeLayout(*s, length, Vertical(t.owner, t.bar) ? r.right - r.left : r.bottom - r.top);
    // The pixels the thumb can travel. Taking off `grab` keeps the point where the thumb was taken
    // under the mouse.
    int room = (l.trackEnd - l.trackStart) - (l.thumbEnd - l.thumbStart);
    int offset = Along(t.owner, t.bar, screen) - t.grab - l.trackStart;
    int span = MaxPos(*s) - s->min;
    // The reverse of the offset in ComputeLayout, rounded to the nearest. With room 126 and span
    // 75, offset 50 gives (50 * 75 + 63) / 126 = 30, the position that offset was drawn for;
    // without the added half it would be 29.
    pos =
        room > 0
            ? s->min + static_cast<int>((static_cast<long long>(std::clamp(offset, 0, room)) * span + room / 2) / room)
            : s->min;
    s->trackPos = pos;
    s->tracking = true;
  }
  Redraw(t.owner, t.bar);
  SendScroll(t.owner, t.bar, SB_THUMBTRACK, pos);
}

void EndTracking(HWND tracker, Tracker& t, bool released) {
  if (!t.owner) return;
  HWND owner = t.owner;
  int bar = t.bar;
  int part = t.part;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED back to
  // the tracker, which would otherwise end the press a second time.
  t.owner = nullptr;
  KillTimer(tracker, kRepeatTimer);
  int pos = 0;
  bool thumb = false;
  {
    std::lock_guard guard(g_lock);
    if (ScrollState* s = StateLocked(owner, bar, false)) {
      thumb = s->tracking;
      pos = s->trackPos;
      s->tracking = false;
    }
  }
  if (GetCapture() == tracker) ReleaseCapture();
  if (IsWindow(owner)) {
    // Only a real release of a dragged thumb reports a final position; a lost capture sends
    // SB_ENDSCROLL alone. Tracking is already off, so if the receiver did not set the position,
    // the redraw puts the thumb back.
    if (released && part == SB_THUMBTRACK && thumb) SendScroll(owner, bar, SB_THUMBPOSITION, pos);
    SendScroll(owner, bar, SB_ENDSCROLL, 0);
    Redraw(owner, bar);
  }
  // Must come last: WM_NCDESTROY deletes the Tracker that `t` refers to.
  DestroyWindow(tracker);
}

LRESULT CALLBACK TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* t = StateOf<Tracker>(hwnd);
  switch (message) {
    case WM_NCCREATE: SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new Tracker)); return TRUE;
    case WM_NCDESTROY:
      SetWindowLongPtr(hwnd, 0, 0);
      delete t;
      return 0;
    case WM_MOUSEMOVE:
      if (t && t->owner) {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The mouse position is relative to the tracker and can be negative while it holds the
        // capture, hence the signed macros and the change to screen coordinates.
        ClientToScreen(hwnd, &screen);
        if (t->part == SB_THUMBTRACK) {
          Drag(*t, screen);
        } else {
          RECT r = BarRect(t->owner, t->bar);
          // Repeats pause while the pointer is off the pressed part and go on once it is back.
          t->over = screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom &&
                    PartAt(LayoutOf(t->owner, t->bar), Along(t->owner, t->bar, screen)) == t->part;
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (t) EndTracking(hwnd, *t, true);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. Losing it to another one ends the press as if
      // cancelled.
      if (t && t->owner && reinterpret_cast<HWND>(lParam) != hwnd) EndTracking(hwnd, *t, false);
      return 0;
    case WM_TIMER:
      if (t && t->owner && wParam == kRepeatTimer) {
        // Setting the same timer id replaces the first, longer delay. It comes before the step,
        // since the receiver may end the press during the step and the tracker is then gone.
        SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
        if (t->over) StepPart(*t);
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// A press on a bar at `screen`: steps at once for arrows and the track, then follows the mouse.
void Press(HWND owner, int bar, POINT screen) {
  ScrollState s = Snapshot(owner, bar);
  if (!Scrollable(s) || !IsWindowEnabled(owner)) return;
  Layout l = LayoutOf(owner, bar);
  int along = Along(owner, bar, screen);
  int part = PartAt(l, along);
  if (part < 0) return;
  // The tracker is a child without size or WS_VISIBLE, so it never shows, and it goes when its
  // owner is destroyed. WS_EX_NOPARENTNOTIFY spares the owner a WM_PARENTNOTIFY for it.
  HWND tracker = CreateWindowEx(WS_EX_NOPARENTNOTIFY, kTrackerClass, nullptr, WS_CHILD, 0, 0, 0, 0, owner, nullptr,
                                nullptr, nullptr);
  auto* t = tracker ? StateOf<Tracker>(tracker) : nullptr;
  if (!t) return;
  t->owner = owner;
  t->bar = bar;
  t->part = part;
  SetCapture(tracker);
  if (part == SB_THUMBTRACK) {
    t->grab = along - l.thumbStart;
    Drag(*t, screen);
  } else {
    StepPart(*t);
    if (t->owner) SetTimer(tracker, kRepeatTimer, kFirstRepeat, nullptr);
  }
}

// Called for presses on the frame; a hit other than HTVSCROLL is taken as the horizontal bar.
void PressFrame(HWND hwnd, int hit, POINT screen) { Press(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen); }

const platform::FrameScrollBars kFrameBars{&PaintFrameBars, &PressFrame};

// ---------------------------------------------------------------------------------------------
// The control.

void PaintControl(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH track = ParentColors(hwnd, WM_CTLCOLORSCROLLBAR, dc, nullptr);
  DrawBar(dc, client, Snapshot(hwnd, SB_CTL), Vertical(hwnd, SB_CTL), IsWindowEnabled(hwnd) != FALSE, track);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* c = StateOf<ControlState>(hwnd);
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ControlState));
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY: {
      // The lock keeps the state from being deleted while StateLocked's pointer to it is in use on
      // another thread.
      std::lock_guard guard(g_lock);
      SetWindowLongPtr(hwnd, 0, 0);
      delete c;
      return 0;
    }
  }
  // Messages outside the time between WM_NCCREATE and WM_NCDESTROY find no state and get the
  // default handling.
  if (!c) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: PaintWith(hwnd, message, wParam, &PaintControl); return 0;
    // Claims the background as erased: the arrows and track together cover the whole control, so
    // erasing would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click and
    // must step like any other press.
    case WM_LBUTTONDBLCLK: {
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &screen);
      Press(hwnd, SB_CTL, screen);
      return 0;
    }
    case WM_KEYDOWN: {
      bool vertical = Vertical(hwnd, SB_CTL);
      // -1 stands for no code, as SB_LINEUP is 0. Arrow keys across the bar's direction keep it
      // and send nothing.
      int code = -1;
      switch (wParam) {
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINELEFT; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code >= 0 && IsWindowEnabled(hwnd)) {
        SendScroll(hwnd, SB_CTL, code, 0);
        SendScroll(hwnd, SB_CTL, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case SBM_SETPOS: {
      // Read before SetInfo changes it, as the caller gets the previous position back.
      int old = c->bar.pos;
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      SetInfo(hwnd, SB_CTL, &info, static_cast<BOOL>(lParam));
      return old;
    }
    case SBM_GETPOS: return c->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = c->bar.pos;
      SCROLLINFO info{sizeof info, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      SetInfo(hwnd, SB_CTL, &info, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (auto* low = reinterpret_cast<LPINT>(wParam)) *low = c->bar.min;
      if (auto* high = reinterpret_cast<LPINT>(lParam)) *high = c->bar.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      c->bar.disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case SBM_SETSCROLLINFO:
      return SetInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO: return GetInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterScrollBars() {
  RegisterControlClass(u"SCROLLBAR", &ScrollBarProc, CS_DBLCLKS);
  RegisterControlClass(kTrackerClass, &TrackerProc, 0);
  platform::SetFrameScrollBars(&kFrameBars);
}

const platform::SystemClassRegistrar g_scrollBar(&RegisterScrollBars);
// Window bars work without any control having been asked for.
const bool g_frameInstalled = (platform::SetFrameScrollBars(&kFrameBars), true);

bool ValidBar(int bar) { return bar == SB_CTL || bar == SB_HORZ || bar == SB_VERT; }

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!ValidBar(bar) || !IsWindow(hwnd)) return 0;
  // Other window classes have no ControlState behind them, so SB_CTL is passed on only to a real
  // scroll bar, as a message its own procedure answers.
  if (bar == SB_CTL && IsControl(hwnd)) {
    return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  }
  return bar == SB_CTL ? 0 : SetInfo(hwnd, bar, info, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!ValidBar(bar) || !IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    return IsControl(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)))
                           : FALSE;
  }
  return GetInfo(hwnd, bar, info) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  // A bar that cannot be read reports 0 as its old position.
  if (!GetScrollInfo(hwnd, bar, &old)) old.nPos = 0;
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!ValidBar(bar) || !IsWindow(hwnd)) return FALSE;
  SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  // The page is kept and the position is clamped to the new range. An empty range such as 0 to 0
  // hides a window's bar.
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  // Both pointers are required, and neither is written unless the range could be read.
  if (!minPos || !maxPos || !GetScrollInfo(hwnd, bar, &info)) return FALSE;
  *minPos = info.nMin;
  *maxPos = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // SB_BOTH changes both styles in one go, so the frame is laid out once. The values of a hidden
  // bar are kept.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (!bits) return FALSE;
  ShowFrameBar(hwnd, bits, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    // The control is disabled as a whole only when both arrows are; with one of them off it stays
    // usable.
    EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
    return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  }
  for (int each : {SB_HORZ, SB_VERT}) {
    if (bar != static_cast<UINT>(each) && bar != SB_BOTH) continue;
    {
      std::lock_guard guard(g_lock);
      if (ScrollState* s = StateLocked(hwnd, each, true)) s->disabled = arrows & ESB_DISABLE_BOTH;
    }
    // Outside the lock's scope, because painting the bars takes g_lock again.
    Redraw(hwnd, each);
  }
  return TRUE;
}
