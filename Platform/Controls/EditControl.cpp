// The "EDIT" class: single- and multi-line text entry with a caret, a selection by keys and by
// mouse, one level of undo, the clipboard, a text limit, password display and read-only mode.
// A multi-line edit keeps its line breaks as CR LF in the text; without ES_AUTOHSCROLL it wraps
// lines at word boundaries to the width of the control.
#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Controls/ControlSupport.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Controls/SystemClasses.h"
#include "Platform/Kernel/Memory.h"

namespace {

using namespace platform::controls;

constexpr size_t kDefaultLimit = 32767;
// EM_LIMITTEXT stores this when it is given 0, so a zero request raises the limit as far as it
// goes instead of blocking input.
constexpr size_t kLargestLimit = 0x7FFFFFFE;
// Also subtracted when scrolling and clamping, so that a caret after the last character still lies
// inside the format rectangle.
constexpr int kCaretWidth = 2;
constexpr int kDefaultMargin = 1;

// One displayed row, as offsets into the text. A paragraph that wraps gives several rows whose
// ranges follow each other without a gap; after a hard break the next row starts breakLength
// further on.
struct Line {
  size_t start;
  size_t length;  // without the line break
  size_t breakLength;  // 2 after CR LF, 0 after a wrap or at the end
};

// Everything an edit remembers between messages, allocated in WM_NCCREATE and deleted in
// WM_NCDESTROY. Positions count UTF-16 units of `text`, and a line break takes two. Whoever
// changes the text, font, margins, style or size must clear `layoutValid`, or the rows in `lines`
// will describe the old state.
struct EditState {
  std::u16string text;
  // Equal to `caret` when nothing is selected. It may lie on either side of the caret, so code
  // that needs a range goes through SelMin and SelMax.
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret stands
  // Checked only when text is inserted through ReplaceSelection. Lowering it, or setting longer
  // text with WM_SETTEXT, cuts nothing off.
  size_t limit = kDefaultLimit;
  bool modified = false;
  char16_t passwordChar = 0;
  int leftMargin = kDefaultMargin;
  int rightMargin = kDefaultMargin;
  // The handle from WM_SETFONT. It is used but not deleted here, so its sender has to keep it
  // alive.
  HFONT font = nullptr;
  bool focus = false;
  bool dragging = false;
  // A client x coordinate, or -1 when no vertical move is under way. Without it, going down
  // through a short line would lose the original column.
  int goalX = -1;  // the column kept by up and down
  // One level of undo; typing in a row is one step.
  std::u16string undoText;
  size_t undoAnchor = 0;
  size_t undoCaret = 0;
  bool canUndo = false;
  // True while the last change was a typed character and the caret has not moved since; the next
  // character then keeps the existing undo snapshot.
  bool typing = false;
  // Scrolling: pixels to the left of the format rectangle, and the top line shown.
  int xOffset = 0;
  size_t firstLine = 0;
  // Cache filled by Edit::Lines and meaningful only while `layoutValid` is true. LayOut yields at
  // least one row even for empty text, which is why callers can use size() - 1.
  std::vector<Line> lines;
  bool layoutValid = false;
};

bool Multi(DWORD style) { return style & ES_MULTILINE; }
// A horizontal scroll bar turns wrapping off just as ES_AUTOHSCROLL does, since a wrapped edit has
// nothing to scroll sideways.
bool Wraps(DWORD style) { return Multi(style) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL); }

size_t SelMin(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelMax(const EditState& s) { return std::max(s.anchor, s.caret); }

// The first comparison also covers a CR as the last character, which is not a break because no LF
// follows.
bool IsBreakAt(const std::u16string& text, size_t pos) {
  return pos + 1 < text.size() && text[pos] == u'\r' && text[pos + 1] == u'\n';
}

// A position never falls between the CR and the LF of a line break.
size_t Snap(const EditState& s, size_t pos) {
  // Clamping comes first so that the break test works on a valid position. In "a\r\nb", position 2
  // lies between CR and LF and becomes 1, while 9 becomes 4, the end.
  pos = std::min(pos, s.text.size());
  if (pos > 0 && IsBreakAt(s.text, pos - 1)) --pos;
  return pos;
}

// A memory DC with the control's font, for measuring.
class Measure {
 public:
  // The DC must exist before the font can be selected into it, so m_old is assigned in the body,
  // after m_dc is initialised.
  explicit Measure(HFONT font) : m_dc(CreateCompatibleDC(nullptr)) { m_old = SelectControlFont(m_dc, font); }
  ~Measure() {
    // Putting the old font back first leaves the control's font selected in no DC, so its owner
    // can delete it afterwards.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  // A copy would restore and delete the same DC a second time.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  HDC dc() const { return m_dc; }
  int Width(const char16_t* text, size_t count) const {
    if (count == 0) return 0;
    SIZE size{};
    GetTextExtentPoint32(m_dc, text, static_cast<int>(count), &size);
    return size.cx;
  }
  int Height() const { return LineHeight(m_dc); }
  int AverageWidth() const {
    TEXTMETRIC metrics{};
    GetTextMetrics(m_dc, &metrics);
    return std::max<int>(1, metrics.tmAveCharWidth);
  }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// What the control shows of its text: the password character in place of every character.
std::u16string Shown(const EditState& s, DWORD style) {
  // The masked string has the same length as the text, so an offset into one is valid in the
  // other. Layout, hit testing and painting rely on this when they apply Line offsets to the shown
  // string.
  if (s.passwordChar && !Multi(style)) return std::u16string(s.text.size(), s.passwordChar);
  return s.text;
}

RECT FormatRect(HWND hwnd, const EditState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  client.left += s.leftMargin;
  // Margins wider than the control give an empty rectangle rather than one with a negative width.
  client.right = std::max(client.left, client.right - s.rightMargin);
  return client;
}

// Splits the shown text at CR LF, then cuts each paragraph into rows no wider than `width`. With
// characters one unit wide and a width of 7, "hello world" has room for "hello w"; the search back
// finds the space at 5, so the rows are "hello " and "world". A single-line edit is one row
// whatever it contains.
std::vector<Line> LayOut(const std::u16string& shown, DWORD style, int width, const Measure& measure) {
  std::vector<Line> lines;
  if (!Multi(style)) {
    lines.push_back(Line{0, shown.size(), 0});
    return lines;
  }
  bool wrap = Wraps(style);
  size_t pos = 0;
  std::vector<int> dx;
  while (true) {
    size_t brk = shown.find(u"\r\n", pos);
    size_t end = brk == std::u16string::npos ? shown.size() : brk;
    size_t start = pos;
    // A single remaining character is accepted even when it is too wide, so a very narrow control
    // still ends the loop.
    while (wrap && end - start > 1 && measure.Width(shown.data() + start, end - start) > width) {
      int fit = 0;
      GetTextExtentExPoint(measure.dc(), shown.data() + start, static_cast<int>(end - start), width, &fit, nullptr,
                           nullptr);
      // Taking at least one character guarantees progress when nothing fits, for instance at width
      // 0.
      size_t cut = start + std::max(1, fit);
      // Break after the last space that fits, or after a space just past the edge; a word
      // longer than the line breaks where the line is full.
      for (size_t i = std::min(cut, end - 1) + 1; i-- > start;) {
        if (shown[i] == u' ') {
          cut = i + 1;
          break;
        }
      }
      lines.push_back(Line{start, cut - start, 0});
      start = cut;
    }
    // The rest of the paragraph, possibly empty. Text ending in CR LF therefore gets a last empty
    // row where the caret can stand.
    lines.push_back(Line{start, end - start, brk == std::u16string::npos ? size_t{0} : size_t{2}});
    if (brk == std::u16string::npos) break;
    pos = brk + 2;
  }
  return lines;
}

// The operations on one edit, built afresh for a message around the lasting EditState. `style` is
// read once in the constructor, so after a style change a new Edit is needed to see it.
class Edit {
 public:
  Edit(HWND hwnd, EditState& s) : hwnd(hwnd), s(s), style(StyleOf(hwnd)) {}

  // Lays the text out again only when something has cleared `layoutValid`. The reference points
  // into the state and its rows are replaced by the next rebuild, so don't hold it across a change
  // of text.
  const std::vector<Line>& Lines() {
    if (!s.layoutValid) {
      Measure measure(s.font);
      RECT format = FormatRect(hwnd, s);
      s.lines = LayOut(Shown(s, style), style, format.right - format.left, measure);
      s.layoutValid = true;
    }
    return s.lines;
  }

  // Finds the last row starting at or before `pos`. A position on a wrap boundary thus belongs to
  // the lower row: with rows starting at 0 and 6, position 6 is on row 1.
  size_t LineOf(size_t pos) {
    const auto& lines = Lines();
    size_t line = 0;
    for (size_t i = 1; i < lines.size() && lines[i].start <= pos; ++i) line = i;
    return line;
  }

  int LineHeightPx() {
    Measure measure(s.font);
    return measure.Height();
  }

  int VisibleLines() {
    RECT client;
    GetClientRect(hwnd, &client);
    // Counts whole rows only: a height of 50 with 16-pixel lines gives 3. The minimum of 1 keeps
    // paging and scrolling moving in a control lower than one line.
    return std::max(1, static_cast<int>(client.bottom - client.top) / LineHeightPx());
  }

  // Where a line's first character stands, before horizontal scrolling.
  int AlignOffset(const Line& line, const Measure& measure, const std::u16string& shown) {
    DWORD align = style & (ES_CENTER | ES_RIGHT);
    if (!align) return 0;
    RECT format = FormatRect(hwnd, s);
    int room = (format.right - format.left) - measure.Width(shown.data() + line.start, line.length);
    // A row that fills or exceeds the room starts at the left edge, so its beginning stays
    // reachable.
    if (room <= 0) return 0;
    return (align & ES_CENTER) ? room / 2 : room;
  }

  // Gives client coordinates with scrolling applied, so the result may lie outside the control,
  // with a negative y for rows above the first one shown.
  POINT PosFromChar(size_t pos) {
    pos = std::min(pos, s.text.size());
    size_t index = LineOf(pos);
    const Line& line = Lines()[index];
    Measure measure(s.font);
    std::u16string shown = Shown(s, style);
    RECT format = FormatRect(hwnd, s);
    int x = format.left + AlignOffset(line, measure, shown) - s.xOffset +
            measure.Width(shown.data() + line.start, std::min(pos, line.start + line.length) - line.start);
    int y = (static_cast<int>(index) - static_cast<int>(s.firstLine)) * measure.Height();
    return POINT{x, y};
  }

  // The character nearest to a point of the client area, and its line.
  size_t CharFromPoint(int x, int y, size_t* lineOut = nullptr) {
    const auto& lines = Lines();
    Measure measure(s.font);
    int height = measure.Height();
    // Rounds down for negative y too, where plain division would round towards zero. With 16-pixel
    // lines, y = -1 and y = -16 both give row -1, and y = -17 gives -2.
    int row = y >= 0 ? y / height : -((-y + height - 1) / height);
    long long index = static_cast<long long>(s.firstLine) + row;
    // Points above the first or below the last row count as lying on that row, which lets a drag
    // continue outside the control.
    index = std::clamp<long long>(index, 0, static_cast<long long>(lines.size()) - 1);
    const Line& line = lines[static_cast<size_t>(index)];
    std::u16string shown = Shown(s, style);
    RECT format = FormatRect(hwnd, s);
    int local = x - format.left - AlignOffset(line, measure, shown) + s.xOffset;
    size_t pos = line.start;
    if (line.length > 0 && local > 0) {
      std::vector<int> dx(line.length);
      GetTextExtentExPoint(measure.dc(), shown.data() + line.start, static_cast<int>(line.length), 0, nullptr,
                           dx.data(), nullptr);
      size_t k = 0;
      int previous = 0;
      // Each dx is the width up to and including that character, so the comparison is with the
      // character's middle. With dx of 8 and 16, x = 7 is past 4 but not past 12, and the position
      // is 1.
      while (k < line.length && local > (previous + dx[k]) / 2) {
        previous = dx[k];
        ++k;
      }
      pos = line.start + k;
    }
    // A wrapped line ends before its first character on the next line.
    if (pos == line.start + line.length && line.breakLength == 0 && static_cast<size_t>(index) + 1 < lines.size() &&
        pos > line.start && shown[pos - 1] == u' ') {
      // LineOf would put the position after the trailing space on the next row, so the caret would
      // jump down. Stepping back before the space keeps it on the row that was pointed at.
      --pos;
    }
    if (lineOut) *lineOut = static_cast<size_t>(index);
    return pos;
  }

  void UpdateCaret() {
    if (!s.focus) return;
    POINT point = PosFromChar(s.caret);
    RECT format = FormatRect(hwnd, s);
    // At the end of a full line the caret would fall just outside the format rectangle; it is
    // pulled back by its own width.
    point.x = std::min<int>(point.x, std::max<int>(format.left, format.right - kCaretWidth));
    SetCaretPos(point.x, point.y);
  }

  // Changes firstLine and xOffset by as much as it takes to show the caret. It only updates the
  // state; the caret's position on screen and the repaint are left to the caller.
  void ScrollCaret() {
    RECT format = FormatRect(hwnd, s);
    int width = format.right - format.left;
    size_t index = LineOf(s.caret);
    if (Multi(style)) {
      int visible = VisibleLines();
      if (index < s.firstLine) s.firstLine = index;
      // Puts the caret's row at the bottom. With 4 visible rows and the caret on row 9, the first
      // row becomes 6 and rows 6 to 9 show.
      if (index >= s.firstLine + static_cast<size_t>(visible)) s.firstLine = index - static_cast<size_t>(visible) + 1;
      // After a deletion the old first row may no longer exist.
      s.firstLine = std::min(s.firstLine, Lines().size() - 1);
    }
    bool scrollsSideways = Multi(style) ? !Wraps(style) : (style & ES_AUTOHSCROLL) != 0;
    if (!scrollsSideways) {
      s.xOffset = 0;
      return;
    }
    const Line& line = Lines()[index];
    Measure measure(s.font);
    std::u16string shown = Shown(s, style);
    int x = AlignOffset(line, measure, shown) + measure.Width(shown.data() + line.start, s.caret - line.start);
    int lineWidth = measure.Width(shown.data() + line.start, line.length);
    // Scrolling goes a quarter of the width beyond the caret, so that typing at the edge does not
    // scroll at every character.
    int step = std::max(1, width / 4);
    if (x < s.xOffset) s.xOffset = std::max(0, x - step);
    if (x + kCaretWidth > s.xOffset + width) s.xOffset = x + kCaretWidth - width + step;
    // Never leave blank room on the right when the text would fill it.
    int widest = std::max(lineWidth + kCaretWidth - width, 0);
    // For width 100, a line of 120 and the caret at its end, the step above gives 120 + 2 - 100 +
    // 25 = 47. The line needs only 22, which leaves the caret exactly at the right edge.
    if (!Multi(style)) s.xOffset = std::min(s.xOffset, widest);
    s.xOffset = std::max(0, s.xOffset);
  }

  void Changed(bool repaintAll = true) {
    // Scrolling must come before the caret is placed, because PosFromChar works from the scroll
    // offsets.
    ScrollCaret();
    UpdateCaret();
    if (repaintAll) InvalidateRect(hwnd, nullptr, FALSE);
  }

  // Passes the text straight to the default procedure to keep the window's own text in step.
  // Sending WM_SETTEXT to the window instead would come back through EditProc into SetText and
  // reset the selection and undo.
  void SyncWindowText() { DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str())); }

  void SetSelection(size_t anchor, size_t caret) {
    s.anchor = Snap(s, anchor);
    s.caret = Snap(s, caret);
    // Typing after a move of the selection starts a new undo step.
    s.typing = false;
  }

  // Whether `text` would still fit where the control cannot scroll.
  bool Fits(const std::u16string& text) {
    RECT format = FormatRect(hwnd, s);
    Measure measure(s.font);
    // A throwaway state holding just what Shown needs, so the trial text touches neither the real
    // text nor its cached layout.
    EditState probe;
    probe.text = text;
    probe.passwordChar = s.passwordChar;
    std::u16string shown = Shown(probe, style);
    if (!Multi(style)) {
      if (style & ES_AUTOHSCROLL) return true;
      return measure.Width(shown.data(), shown.size()) <= format.right - format.left;
    }
    if (style & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
    return LayOut(shown, style, format.right - format.left, measure).size() <= static_cast<size_t>(VisibleLines());
  }

  // Replaces the selection with `insert`, within the limit and the room there is. False when
  // nothing changed.
  bool ReplaceSelection(std::u16string insert, bool canUndo, bool typed = false) {
    size_t from = SelMin(s), to = SelMax(s);
    size_t kept = s.text.size() - (to - from);
    bool overflow = false;
    // Only the text outside the selection counts against the limit. With a limit of 10, 8
    // characters and 3 of them selected, 5 are kept and 5 may go in. The comparison avoids
    // unsigned wraparound when the text already exceeds the limit.
    size_t room = s.limit > kept ? s.limit - kept : 0;
    if (insert.size() > room) {
      insert.resize(room);
      overflow = true;
    }
    // `insert` is captured by reference, so each call builds the text from what is left after the
    // trimming below.
    auto candidate = [&] {
      std::u16string next = s.text;
      next.replace(from, to - from, insert);
      return next;
    };
    // Drops characters from the end until the result fits. The loop also ends when nothing is left
    // to insert, in which case a selection is still deleted.
    while (!insert.empty() && !Fits(candidate())) {
      insert.pop_back();
      overflow = true;
    }
    // Trimming may have cut a CR LF in half. Enter with room for one character leaves just the CR,
    // which is removed too.
    if (!insert.empty() && insert.back() == u'\r' && overflow) insert.pop_back();
    if (insert.empty() && from == to) {
      if (overflow) NotifyParent(hwnd, EN_MAXTEXT);
      return false;
    }
    // Typing "abc" takes a snapshot at "a" only, so a single undo removes all three. Typing over a
    // selection starts a new step, because the replaced text has to be recoverable.
    bool continuesTyping = typed && s.typing && s.caret == from && from == to;
    if (canUndo && !continuesTyping) {
      s.undoText = s.text;
      s.undoAnchor = s.anchor;
      s.undoCaret = s.caret;
      s.canUndo = true;
    } else if (!canUndo) {
      // A change that is not undoable makes the older snapshot useless: restoring it would also
      // throw this change away.
      s.canUndo = false;
    }
    s.text.replace(from, to - from, insert);
    s.anchor = s.caret = from + insert.size();
    s.typing = typed;
    s.modified = true;
    s.layoutValid = false;
    s.goalX = -1;
    // State and window text are complete before the parent is notified, so a handler that reads
    // the edit back finds the new text.
    SyncWindowText();
    Changed();
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    if (overflow) NotifyParent(hwnd, EN_MAXTEXT);
    return true;
  }

  // Replaces everything and starts over with the caret at 0, no undo and the modified flag
  // cleared. Null means empty text. The limit and the read-only style are not consulted, as these
  // restrict the user and not the program.
  void SetText(LPCWSTR text) {
    s.text = text ? std::u16string(text) : std::u16string();
    s.anchor = s.caret = 0;
    s.xOffset = 0;
    s.firstLine = 0;
    s.modified = false;
    s.canUndo = false;
    s.typing = false;
    s.goalX = -1;
    s.layoutValid = false;
    SyncWindowText();
    Changed();
    // A multi-line edit does not report text set from outside.
    if (!Multi(style)) {
      NotifyParent(hwnd, EN_UPDATE);
      NotifyParent(hwnd, EN_CHANGE);
    }
  }

  bool Undo() {
    if (!s.canUndo) return false;
    // Swapping rather than copying makes the undone text the new snapshot, so a second undo brings
    // the change back.
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.anchor = Snap(s, s.anchor);
    s.caret = Snap(s, s.caret);
    s.typing = false;
    s.modified = true;
    s.layoutValid = false;
    SyncWindowText();
    Changed();
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    return true;
  }

  // Previous and Next step over CR LF as one character. In "a\r\nb", Previous(3) is 1 and Next(1)
  // is 3.
  size_t Previous(size_t pos) {
    if (pos == 0) return 0;
    return pos >= 2 && IsBreakAt(s.text, pos - 2) ? pos - 2 : pos - 1;
  }
  size_t Next(size_t pos) {
    if (pos >= s.text.size()) return s.text.size();
    return IsBreakAt(s.text, pos) ? pos + 2 : pos + 1;
  }
  static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
  // Skips white space to the left, then the word before it. In "one two" this goes from 7 to 4,
  // and from 4 to 0.
  size_t PreviousWord(size_t pos) {
    while (pos > 0 && IsSpace(s.text[pos - 1])) --pos;
    while (pos > 0 && !IsSpace(s.text[pos - 1])) --pos;
    return pos;
  }
  // Skips the rest of the word, then the space after it, so it stops at the start of the next
  // word: 0 goes to 4 in "one two". Line breaks count as space and are crossed too.
  size_t NextWord(size_t pos) {
    while (pos < s.text.size() && !IsSpace(s.text[pos])) ++pos;
    while (pos < s.text.size() && IsSpace(s.text[pos])) ++pos;
    return pos;
  }

  // The common path for caret moves by key and mouse. Without `extend` the anchor follows and the
  // selection collapses; with it the anchor stays.
  void MoveTo(size_t pos, bool extend, bool keepGoal = false) {
    pos = Snap(s, pos);
    if (!keepGoal) s.goalX = -1;
    s.caret = pos;
    if (!extend) s.anchor = pos;
    s.typing = false;
    Changed();
  }

  void MoveLines(int delta, bool extend) {
    size_t index = LineOf(s.caret);
    POINT point = PosFromChar(s.caret);
    // Set on the first vertical move only; the following ones reuse it until some other action
    // resets it to -1.
    if (s.goalX < 0) s.goalX = point.x;
    long long target = static_cast<long long>(index) + delta;
    target = std::clamp<long long>(target, 0, static_cast<long long>(Lines().size()) - 1);
    // Relative to the first row shown, so a target above it gives a negative y: first row 5,
    // target 4 and 16-pixel lines give -16, which CharFromPoint turns back into row 4.
    int y = (static_cast<int>(target) - static_cast<int>(s.firstLine)) * LineHeightPx();
    MoveTo(CharFromPoint(s.goalX, y), extend, true);
  }

  void KeyDown(WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool multi = Multi(style);
    bool hasSelection = s.anchor != s.caret;
    switch (vk) {
      case VK_LEFT:
        // Without Shift, Left and Right with a selection go to its near end and no further, even
        // with Ctrl held.
        if (!shift && hasSelection) return MoveTo(SelMin(s), false);
        return MoveTo(control ? PreviousWord(s.caret) : Previous(s.caret), shift);
      case VK_RIGHT:
        if (!shift && hasSelection) return MoveTo(SelMax(s), false);
        return MoveTo(control ? NextWord(s.caret) : Next(s.caret), shift);
      case VK_UP:
        if (!multi) return MoveTo(Previous(s.caret), shift);
        return MoveLines(-1, shift);
      case VK_DOWN:
        if (!multi) return MoveTo(Next(s.caret), shift);
        return MoveLines(1, shift);
      case VK_PRIOR:
        if (multi) MoveLines(-VisibleLines(), shift);
        return;
      case VK_NEXT:
        if (multi) MoveLines(VisibleLines(), shift);
        return;
      case VK_HOME:
        if (control || !multi) return MoveTo(0, shift);
        return MoveTo(Lines()[LineOf(s.caret)].start, shift);
      case VK_END: {
        if (control || !multi) return MoveTo(s.text.size(), shift);
        const Line& line = Lines()[LineOf(s.caret)];
        return MoveTo(line.start + line.length, shift);
      }
      case VK_DELETE:
        if (shift) return Cut();
        if (ReadOnly()) return;
        if (!hasSelection) {
          if (s.caret >= s.text.size()) return;
          // Selecting the next character first lets ReplaceSelection do the deletion, and removes
          // a CR LF whole.
          s.anchor = Next(s.caret);
        }
        ReplaceSelection(u"", true);
        return;
      case VK_INSERT:
        if (control) Copy();
        if (shift) Paste();
        return;
      default:
        return;
    }
  }

  bool ReadOnly() const { return style & ES_READONLY; }

  // Handles characters after keyboard translation. The control codes for the clipboard come before
  // the read-only test because copying is allowed in a read-only edit; Cut and Paste test for it
  // themselves.
  void Char(char16_t c) {
    switch (c) {
      case 0x03:  // Ctrl+C
        return Copy();
      case 0x16:  // Ctrl+V
        return Paste();
      case 0x18:  // Ctrl+X
        return Cut();
      case 0x1A:  // Ctrl+Z
        if (!ReadOnly()) Undo();
        return;
      default:
        break;
    }
    if (ReadOnly()) return;
    if (c == u'\b') {
      if (s.anchor == s.caret) {
        if (s.caret == 0) return;
        s.anchor = Previous(s.caret);
      }
      ReplaceSelection(u"", true);
      return;
    }
    std::u16string insert;
    if (c == u'\r' || c == u'\n') {
      if (!Multi(style)) return;
      // Enter is stored as two characters and uses up two of the limit.
      insert = u"\r\n";
    } else if (c == u'\t') {
      if (!Multi(style)) return;
      insert = u"\t";
    } else if (c < 0x20 || c == 0x7F) {
      return;
    } else {
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
      if (style & ES_UPPERCASE) c = static_cast<char16_t>(std::towupper(c));
      if (style & ES_LOWERCASE) c = static_cast<char16_t>(std::towlower(c));
      insert.assign(1, c);
    }
    ReplaceSelection(insert, true, true);
  }

  void Copy() {
    // A password edit gives nothing to the clipboard.
    if (s.anchor == s.caret || s.passwordChar) return;
    std::u16string selected = s.text.substr(SelMin(s), SelMax(s) - SelMin(s));
    // The clipboard requires movable global memory. The size is in bytes, with one more unit for
    // the terminator.
    HANDLE memory = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(char16_t));
    if (!memory) return;
    auto* bytes = static_cast<char16_t*>(GlobalLock(memory));
    if (!bytes) {
      GlobalFree(memory);
      return;
    }
    std::copy(selected.begin(), selected.end(), bytes);
    bytes[selected.size()] = 0;
    GlobalUnlock(memory);
    if (!OpenClipboard(hwnd)) {
      GlobalFree(memory);
      return;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here; on
    // failure it is still ours.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
  }

  void Cut() {
    // Copy refuses password edits silently, so without the same test here the text would be
    // deleted without having been copied.
    if (ReadOnly() || s.passwordChar || s.anchor == s.caret) return;
    Copy();
    ReplaceSelection(u"", true);
  }

  void Clear() {
    if (ReadOnly() || s.anchor == s.caret) return;
    ReplaceSelection(u"", true);
  }

  void Paste() {
    if (ReadOnly()) return;
    if (!OpenClipboard(hwnd)) return;
    std::u16string pasted;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* bytes = static_cast<const char16_t*>(GlobalLock(memory))) {
        // The block's size bounds the search for the terminator, in case the data has none.
        size_t most = GlobalSize(memory) / sizeof(char16_t);
        size_t length = 0;
        while (length < most && bytes[length]) ++length;
        pasted.assign(bytes, length);
        GlobalUnlock(memory);
      }
    }
    // Closed before the text is replaced, so that a parent reacting to the change notifications
    // can open the clipboard itself.
    CloseClipboard();
    // A single line takes the clipboard's first line only.
    if (!Multi(style)) {
      size_t end = pasted.find_first_of(u"\r\n");
      if (end != std::u16string::npos) pasted.resize(end);
    }
    // One character that is not a digit rejects the whole paste. The cut to the first line has
    // already happened, so "12" followed by a line of letters is accepted in a single-line edit.
    if (style & ES_NUMBER) {
      for (char16_t c : pasted) {
        if (c < u'0' || c > u'9') return;
      }
    }
    if (!pasted.empty()) ReplaceSelection(pasted, true);
  }

  // Widens from `pos` to white space on both sides. In "one two", position 5 selects 4 to 7, and
  // position 3, on the space, selects the word before it, 0 to 3.
  void SelectWordAt(size_t pos) {
    size_t start = pos, end = pos;
    while (start > 0 && !IsSpace(s.text[start - 1])) --start;
    while (end < s.text.size() && !IsSpace(s.text[end])) ++end;
    SetSelection(start, end);
    Changed();
  }

  void Paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    SelectControlFont(dc, s.font);
    bool enabled = IsWindowEnabled(hwnd);
    HBRUSH brush = (ReadOnly() || !enabled)
                       ? ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_WINDOWTEXT)
                       : ParentBrush(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOWTEXT);
    // Applied after the parent has had its chance to set colours, so a disabled edit is grey
    // whatever the parent chose.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    FillRect(dc, &client, brush);
    RECT format = FormatRect(hwnd, s);
    const auto& lines = Lines();
    std::u16string shown = Shown(s, style);
    Measure measure(s.font);
    int height = measure.Height();
    // The selection is hidden while another control has the focus, unless the style asks to keep
    // it. This is why both focus messages repaint.
    bool showSelection = s.anchor != s.caret && (s.focus || (style & ES_NOHIDESEL));
    size_t selFrom = SelMin(s), selTo = SelMax(s);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, format.left, client.top, format.right, client.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Kept so that each highlighted row can put the normal or disabled colour back for the next
    // one.
    COLORREF ink = GetTextColor(dc);
    for (size_t i = s.firstLine; i < lines.size(); ++i) {
      int y = static_cast<int>(i - s.firstLine) * height;
      if (y >= client.bottom) break;
      const Line& line = lines[i];
      int x0 = format.left + AlignOffset(line, measure, shown) - s.xOffset;
      const char16_t* p = shown.data() + line.start;
      TextOut(dc, x0, y, p, static_cast<int>(line.length));
      if (!showSelection) continue;
      // The part of the selection on this row. For a row of 5 characters from 10 and a selection
      // from 12 to 30, it is 12 to 15. Line breaks are left out, so an empty row shows no
      // highlight.
      size_t from = std::max(selFrom, line.start), to = std::min(selTo, line.start + line.length);
      if (from >= to) continue;
      int left = x0 + measure.Width(p, from - line.start);
      int right = x0 + measure.Width(p, to - line.start);
      // The row is already drawn in full; the selected part is filled and drawn again on top.
      FillSolid(dc, RECT{left, y, right, y + height}, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOut(dc, left, y, shown.data() + from, static_cast<int>(to - from));
      SetTextColor(dc, ink);
    }
    // Ends the clipping to the format rectangle before the caret is drawn.
    RestoreDC(dc, saved);
    RECT caret;
    // Inverted last, so the caret appears over both text and selection.
    if (platform::VisibleCaret(hwnd, &caret)) InvertRect(dc, &caret);
  }

  LRESULT DialogCode(const MSG* msg) {
    // Tells the dialog's key handling to leave characters and arrows to the edit, and that its
    // text can be selected on tabbing in.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!Multi(style)) return code;
    code |= DLGC_WANTALLKEYS;
    // Escape and Tab stay the dialog's; Enter too unless the edit wants it.
    if (msg && msg->message == WM_KEYDOWN) {
      if (msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB ||
          (msg->wParam == VK_RETURN && !(style & ES_WANTRETURN))) {
        // With this bit cleared, IsDialogMessage goes on to treat the key as navigation. Without a
        // message to look at, the general answer stands.
        code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      }
    }
    return code;
  }

  HWND hwnd;
  EditState& s;
  DWORD style;
};

// The index is a character position, not a line number; the answer is the length of the row
// holding it.
LRESULT LineLength(Edit& edit, EditState& s, LPARAM index) {
  if (index < 0) {
    // The characters left unselected on the lines the selection touches.
    const auto& lines = edit.Lines();
    const Line& first = lines[edit.LineOf(SelMin(s))];
    const Line& last = lines[edit.LineOf(SelMax(s))];
    // With 2 to 5 selected in the 11 characters of "hello world", this is 2 + 6 = 8.
    return static_cast<LRESULT>((SelMin(s) - first.start) + (last.start + last.length - SelMax(s)));
  }
  if (static_cast<size_t>(index) > s.text.size()) return 0;
  return static_cast<LRESULT>(edit.Lines()[edit.LineOf(static_cast<size_t>(index))].length);
}

LRESULT EditMessage(HWND hwnd, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  Edit edit(hwnd, s);
  switch (message) {
    case EM_GETSEL: {
      auto start = static_cast<DWORD>(SelMin(s)), end = static_cast<DWORD>(SelMax(s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The packed result saturates, so a position of 70000 reads as 65535; the pointers receive
      // the full values.
      return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      // Narrowing to int first makes a 32-bit -1 negative whatever the width of WPARAM.
      auto start = static_cast<long long>(static_cast<int>(wParam));
      auto end = static_cast<long long>(static_cast<int>(lParam));
      size_t size = s.text.size();
      // A start of -1 drops the selection and leaves the caret where it is. An end of -1 means the
      // end of the text, so 0 and -1 select everything. A start after the end is kept in that
      // order, with the caret at the lower position.
      if (start == -1) {
        edit.SetSelection(s.caret, s.caret);
      } else {
        size_t from = start < 0 ? size : std::min<size_t>(static_cast<size_t>(start), size);
        size_t to = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
        edit.SetSelection(from, to);
      }
      s.goalX = -1;
      // A multi-line edit stays where it is scrolled; the sender uses EM_SCROLLCARET to bring the
      // caret into view.
      if (!Multi(edit.style)) edit.ScrollCaret();
      edit.UpdateCaret();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      // wParam says whether the change can be undone. Read-only is not tested here, so a program
      // can still write to a read-only edit.
      edit.ReplaceSelection(lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string(), wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      s.limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.limit);
    case EM_GETMODIFY:
      return s.modified;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      style = wParam ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (Multi(edit.style)) return 0;
      s.passwordChar = static_cast<char16_t>(wParam);
      DWORD style = StyleOf(hwnd);
      style = wParam ? style | ES_PASSWORD : style & ~static_cast<DWORD>(ES_PASSWORD);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      s.layoutValid = false;
      // A new Edit, because `edit` still holds the style from before SetWindowLong.
      Edit(hwnd, s).Changed();
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return s.passwordChar;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(edit.Lines().size());
    case EM_LINEINDEX: {
      auto line = static_cast<long long>(static_cast<int>(wParam));
      // A negative line means the one with the caret; a line past the end gives -1.
      if (line < 0) line = static_cast<long long>(edit.LineOf(s.caret));
      const auto& lines = edit.Lines();
      return static_cast<size_t>(line) < lines.size() ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINELENGTH:
      return LineLength(edit, s, static_cast<int>(wParam));
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<long long>(static_cast<int>(wParam));
      return static_cast<LRESULT>(edit.LineOf(pos < 0 ? SelMin(s) : std::min<size_t>(static_cast<size_t>(pos), s.text.size())));
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer) return 0;
      // The caller passes the buffer's capacity in its first WORD. It has to be read before the
      // copy overwrites it.
      size_t room = *reinterpret_cast<const WORD*>(buffer);
      const auto& lines = edit.Lines();
      size_t index = Multi(edit.style) ? static_cast<size_t>(wParam) : 0;
      if (index >= lines.size()) return 0;
      const Line& line = lines[index];
      size_t count = std::min(room, line.length);
      std::copy_n(s.text.data() + line.start, count, buffer);
      // Terminated only when there is room: a line that fills the buffer has no null, and the
      // caller must use the returned count.
      if (count < room) buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case EM_GETFIRSTVISIBLELINE:
      if (Multi(edit.style)) return static_cast<LRESULT>(s.firstLine);
      // For a single line the answer is the first visible character instead of a row.
      return static_cast<LRESULT>(edit.CharFromPoint(FormatRect(hwnd, s).left, 0));
    case EM_LINESCROLL: {
      if (!Multi(edit.style)) return FALSE;
      // lParam is a signed number of rows and wParam a signed number of average character widths.
      // The caret keeps its place in the text and may scroll out of view.
      long long first = static_cast<long long>(s.firstLine) + static_cast<int>(lParam);
      s.firstLine = static_cast<size_t>(std::clamp<long long>(first, 0, static_cast<long long>(edit.Lines().size()) - 1));
      if (!Wraps(edit.style)) {
        Measure measure(s.font);
        s.xOffset = std::max(0, s.xOffset + static_cast<int>(wParam) * measure.AverageWidth());
      }
      edit.UpdateCaret();
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_SCROLLCARET:
      edit.Changed();
      return TRUE;
    case EM_UNDO:
    case WM_UNDO:
      return edit.Undo();
    case EM_CANUNDO:
      return s.canUndo;
    case EM_EMPTYUNDOBUFFER:
      s.canUndo = false;
      s.typing = false;
      return 0;
    case EM_SETMARGINS: {
      int left = LOWORD(lParam), right = HIWORD(lParam);
      if (left == EC_USEFONTINFO || right == EC_USEFONTINFO) {
        Measure measure(s.font);
        // Half an average character, at least one pixel: an average of 7 gives 3.
        int fromFont = std::max(1, measure.AverageWidth() / 2);
        if (left == EC_USEFONTINFO) left = fromFont;
        if (right == EC_USEFONTINFO) right = fromFont;
      }
      // wParam selects which margins are set; the other half of lParam is ignored.
      if (wParam & EC_LEFTMARGIN) s.leftMargin = left;
      if (wParam & EC_RIGHTMARGIN) s.rightMargin = right;
      s.layoutValid = false;
      edit.Changed();
      return 0;
    }
    case EM_GETMARGINS:
      return MAKELRESULT(s.leftMargin, s.rightMargin);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
      return 0;
    case EM_POSFROMCHAR: {
      // The position just past the last character is valid and gives the end of the text.
      if (wParam > s.text.size()) return -1;
      POINT point = edit.PosFromChar(wParam);
      return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    }
    case EM_CHARFROMPOS: {
      size_t line = 0;
      size_t pos = edit.CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &line);
      return MAKELRESULT(static_cast<WORD>(pos), static_cast<WORD>(line));
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<EditState>(hwnd);
  // Messages can arrive before WM_NCCREATE has made the state and after WM_NCDESTROY has removed
  // it; these get default handling.
  if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto* s = new EditState;
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs) {
        // A resource id in place of a name is not a readable string and must not be copied as one.
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = cs->lpszName;
        if ((cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE)) s->passwordChar = u'*';
      }
      SetStateOf(hwnd, s);
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      // Detached before it is deleted, so that a later message finds no state rather than a
      // dangling pointer.
      SetStateOf(hwnd, nullptr);
      delete state;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      if (state->focus) DestroyCaret();
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      ControlPaint paint(hwnd, message, wParam);
      if (paint.dc()) Edit(hwnd, *state).Paint(paint.dc());
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing beforehand would only add flicker.
      return 1;
    case WM_SETTEXT:
      Edit(hwnd, *state).SetText(reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminator: with 4, "hello" gives "hel" and returns 3.
      size_t count = std::min<size_t>(state->text.size(), wParam - 1);
      std::copy_n(state->text.data(), count, buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_SETFONT: {
      state->font = reinterpret_cast<HFONT>(wParam);
      state->layoutValid = false;
      Edit edit(hwnd, *state);
      if (state->focus) {
        // The caret's height comes from the font, so a focused edit needs a new caret. The font is
        // already stored above, which LineHeightPx depends on.
        CreateCaret(hwnd, nullptr, kCaretWidth, edit.LineHeightPx());
        ShowCaret(hwnd);
      }
      edit.ScrollCaret();
      edit.UpdateCaret();
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SIZE:
    case WM_STYLECHANGED:
      // A new width moves the wraps, and a new style can turn wrapping on or off.
      state->layoutValid = false;
      Edit(hwnd, *state).Changed();
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return Edit(hwnd, *state).DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS: {
      // Set first, because UpdateCaret does nothing without the focus. The caret is then created,
      // placed and only afterwards shown, as a new caret starts hidden.
      state->focus = true;
      Edit edit(hwnd, *state);
      CreateCaret(hwnd, nullptr, kCaretWidth, edit.LineHeightPx());
      edit.UpdateCaret();
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      state->focus = false;
      state->dragging = false;
      HideCaret(hwnd);
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      Edit(hwnd, *state).KeyDown(wParam);
      return 0;
    case WM_CHAR:
      Edit(hwnd, *state).Char(static_cast<char16_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      // Taking the focus first lets WM_SETFOCUS create the caret before MoveTo positions it.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      Edit edit(hwnd, *state);
      size_t pos = edit.CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      edit.MoveTo(pos, (wParam & MK_SHIFT) != 0);
      state->dragging = true;
      // Capture keeps mouse moves coming when the pointer leaves the control, so a drag can scroll
      // the text.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->dragging && GetCapture() == hwnd) {
        Edit edit(hwnd, *state);
        edit.MoveTo(edit.CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->dragging) {
        // Cleared before ReleaseCapture, which itself causes WM_CAPTURECHANGED.
        state->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the button release may not arrive here and the drag
      // ends now.
      if (reinterpret_cast<HWND>(lParam) != hwnd) state->dragging = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      Edit edit(hwnd, *state);
      edit.SelectWordAt(edit.CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    }
    case WM_COPY:
      Edit(hwnd, *state).Copy();
      return 0;
    case WM_CUT:
      Edit(hwnd, *state).Cut();
      return 0;
    case WM_PASTE:
      Edit(hwnd, *state).Paste();
      return 0;
    case WM_CLEAR:
      Edit(hwnd, *state).Clear();
      return 0;
    default:
      return EditMessage(hwnd, *state, message, wParam, lParam);
  }
}

void RegisterEdit() {
  WNDCLASS wc{};
  // Without this style Windows sends no WM_LBUTTONDBLCLK, and a double click would not select a
  // word.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &EditProc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = u"EDIT";
  RegisterClass(&wc);
}

// Constructed during static initialisation, which hands RegisterEdit over without any call from
// other code.
const platform::SystemClassRegistrar g_edit(&RegisterEdit);

}  // namespace
