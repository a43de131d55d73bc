/*
 * Turns keys, wheel steps and timer ticks into changes of m_editor and decides when the text
 * counts as accepted. Keys enter through OnKeyDown, OnKeyUp and OnChar; HandleKey sorts them into
 * cursor moves, Increment, MultiTap or a way out of the edit: Accept, AcceptByHome or Cancel.
 * m_editStep follows the edit: 0 is none, 1 is open but untouched, 2 is changed. Results leave
 * through Raise, to subscribers or else to the parent window. A restore started while an event
 * runs keeps the edit open, so the accepting methods look at m_restoreStarted after raising.
 */
#include "Application/Control/Paramcontrol/CVQDControlEdit.h"

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"
#include "Application/Control/Paramcontrol/VQDStrings.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

// A held special arrow key deletes at its first repeat, then again only once this time has passed
// since that repeat.
constexpr DWORD kHeldDeletePause = 1000;
// Both the period of the delay timer and the quiet time it waits for, so the delay event comes 400
// ms after the last step at the earliest and usually before 800 ms.
constexpr DWORD kDelayEventMs = 400;
constexpr UINT kCommitTimerMs = 1000;
constexpr UINT kClockTimerMs = 1000;

// Shared by every edit box of the process: a change or delay handler that accepts another box.
bool g_changeRunning = false;
// Set when an accept is raised while a change or delay handler runs, in whichever box; the Raise
// that called the handler reads it afterwards.
bool g_acceptSeen = false;

// Gives the index into m_timers. Slot 3 is the delay timer's, and an unknown id lands there too.
int TimerSlot(UINT_PTR id) {
  switch (id) {
    case VQD_TIMER_COMMIT: return 0;
    case VQD_TIMER_TIME: return 1;
    case VQD_TIMER_DATE: return 2;
    default: return 3;
  }
}

// Hour 0 becomes 12 with pm 0, hour 12 stays 12 with pm 1, and hour 13 becomes 1 with pm 1.
void To12Hour(unsigned hour24, unsigned char* hour, int* pm) {
  *pm = hour24 >= 12 ? 1 : 0;
  unsigned h = hour24 % 12;
  *hour = static_cast<unsigned char>(h == 0 ? 12 : h);
}

// The remainder turns 12 into 0 first, so 12 with pm 0 gives 0 and 12 with pm 1 gives 12.
unsigned To24Hour(unsigned char hour, int pm) { return (hour % 12) + (pm ? 12 : 0); }

}  // namespace

CVQDControlEdit::CVQDControlEdit(CVQDControl* owner) : CVQDControlBase(owner, 5) {}

CVQDControlEdit::~CVQDControlEdit() {
  CGdiObjectUtil::DeleteCFont(m_incrementFont);
  CGdiObjectUtil::DeleteCPen(m_borderPen);
}

// These types are edited part by part: the own key moves between fields instead of steps, and the
// first key typed does not clear the whole text.
bool CVQDControlEdit::IsFieldType() const {
  const unsigned char type = m_editor.GetValueType();
  return type == VQD_CHARMODE_IP || type == VQD_CHARMODE_TIME || type == VQD_CHARMODE_DATE;
}

// m_valueText does not follow the editor by itself. A change to m_editor needs this call
// afterwards, directly or through TextChanged, or GetValueText returns the old text.
void CVQDControlEdit::SyncValueText() { m_valueText = m_editor.GetText(); }

// Keeps only a pointer to the caller's font, which must outlive its use here. The smaller font for
// the step label is a separate one that the box owns and builds anew on each call.
void CVQDControlEdit::SetControlFont(CFont* font) {
  m_controlFont = font;
  CGdiObjectUtil::DeleteCFont(m_incrementFont);
  LOGFONT record{};
  if (font && font->GetSafeHandle() && font->GetLogFont(&record)) {
    // A negative lfHeight is a character height and a positive one a cell height, so both are
    // moved towards zero: -20 becomes -18 and 20 becomes 18.
    record.lfHeight = record.lfHeight < 0 ? record.lfHeight + 2 : record.lfHeight - 2;
    m_incrementFont.CreateFontIndirect(&record);
  }
}

void CVQDControlEdit::SetCharMode(unsigned char mode) {
  if (!m_editor.SetValueType(mode)) return;
  if (mode == VQD_CHARMODE_TIME && !m_timers[1]) StartTimer(VQD_TIMER_TIME, kClockTimerMs);
  if (mode == VQD_CHARMODE_DATE && !m_timers[2]) StartTimer(VQD_TIMER_DATE, kClockTimerMs);
  // Text and field types have no numeric step to show beside the unit.
  if (mode == 0 || mode == VQD_CHARMODE_TEXT || mode >= VQD_CHARMODE_IP) m_showIncrement = 0;
}

void CVQDControlEdit::SetSteps(unsigned long count, const double* steps) { SetStepTable(count, steps); }

void CVQDControlEdit::SetMaxCharQty(unsigned char count) {
  if (m_editor.SetMaxLength(count)) {
    SyncValueText();
    Repaint();
  }
}

// The old pen goes first because CreatePen needs a CPen without a handle. m_borderSet makes
// DrawBox use the pen until Reset.
void CVQDControlEdit::SetBorderColor(COLORREF colour) {
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  m_borderPen.CreatePen(PS_SOLID, 1, colour);
  m_borderSet = 1;
}

// Takes the snapshot that ApplyRestore goes back to, so it has to run before the change that may
// be undone. ClearRestore empties the texts, and a later restore then needs a new snapshot.
void CVQDControlEdit::InitRestoreValues() {
  m_restoreValueText = m_editor.GetText();
  m_restoreStartText = m_startText;
  m_restoreReferenceText = m_referenceText;
  m_savedAutoAccept = m_autoAccept;
}

// Leaves m_autoRestore, m_savedAutoAccept and m_restoreStarted alone; the last is reset by the
// callers that test it.
void CVQDControlEdit::ClearRestore() {
  m_restoreValueText.Empty();
  m_restoreStartText.Empty();
  m_restoreReferenceText.Empty();
  m_restored = 0;
  m_restoring = 0;
}

// Without a window the slot stays 0, which means not running, so a later call can try again.
void CVQDControlEdit::StartTimer(UINT_PTR id, UINT elapse) {
  if (!m_owner || !m_owner->GetSafeHwnd()) return;
  m_timers[TimerSlot(id)] = m_owner->SetTimer(id, elapse);
}

// The slot is cleared even when the window is gone, since a window's timers end with it.
void CVQDControlEdit::StopTimer(UINT_PTR id) {
  UINT_PTR& slot = m_timers[TimerSlot(id)];
  if (slot && m_owner && m_owner->GetSafeHwnd()) m_owner->KillTimer(id);
  slot = 0;
}

// Can be called repeatedly: a clock whose slot is not 0 is already running and is left alone.
void CVQDControlEdit::StartClock() {
  if (m_editor.GetValueType() == VQD_CHARMODE_TIME && !m_timers[1]) StartTimer(VQD_TIMER_TIME, kClockTimerMs);
  if (m_editor.GetValueType() == VQD_CHARMODE_DATE && !m_timers[2]) StartTimer(VQD_TIMER_DATE, kClockTimerMs);
}

void CVQDControlEdit::StopClocks() {
  StopTimer(VQD_TIMER_TIME);
  StopTimer(VQD_TIMER_DATE);
}

void CVQDControlEdit::ShowCaptionInEasyView() {
  if (!m_easyView) return;
  m_easyView->SetEditMode(0, 0, 0);
  m_easyView->SetText(&m_caption);
}

// Destroys the caret as well as hiding it, and clears m_caretShown so that the next DrawEditing
// makes a new one.
void CVQDControlEdit::HideCaret() {
  if (!m_caretShown || !m_owner->GetSafeHwnd()) return;
  ::HideCaret(m_owner->GetSafeHwnd());
  ::DestroyCaret();
  m_caretShown = 0;
}

// Events.

LRESULT CVQDControlEdit::Raise(long kind) {
  const CEditTextEventArg argument(kind, m_editor.GetText(), m_editor.GetDoubleValue(), m_editor.GetLongValue(),
                                   m_editor.GetULongValue());
  // Change and delay events open a period in which an accept, from this box or another, is also
  // noted in g_acceptSeen.
  const bool changeKind = kind == VQD_EVENT_CHANGE || kind == VQD_EVENT_DELAY;
  if (changeKind) {
    g_changeRunning = true;
  } else if (g_changeRunning) {
    g_acceptSeen = true;
  }
  LRESULT answer = 0;
  // Subscribers replace the parent message altogether. With just one of the three set, events of
  // the other kinds are not sent on, and the answer stays 0, which AcceptByHome reads as staying
  // in the edit.
  if (m_acceptSubscriber || m_changeSubscriber || m_delaySubscriber) {
    if (kind == VQD_EVENT_ACCEPT && m_acceptSubscriber) (*m_acceptSubscriber)(argument);
    if (kind == VQD_EVENT_CHANGE && m_changeSubscriber) (*m_changeSubscriber)(argument);
    if (kind == VQD_EVENT_DELAY && m_delaySubscriber) (*m_delaySubscriber)(argument);
  } else {
    answer = Notify(WM_VQD_TEXT_EVENT, static_cast<WPARAM>(kind));
  }
  if (changeKind) {
    // The released Return accepts an edit that is still open. It runs while g_changeRunning is
    // set, so its own accept sets g_acceptSeen again; the flag is therefore cleared afterwards, or
    // it would end the edit of the next change event too.
    if (g_acceptSeen || m_state != eState_Editing) {
      HandleKey(VK_RETURN, false, 1);
      g_acceptSeen = false;
    }
    g_changeRunning = false;
  }
  return answer;
}

// Editing.

void CVQDControlEdit::StartEdit() {
  // The parent is asked before anything changes; an answer other than 0 refuses the edit.
  if (Notify(WM_VQD_ASK_EDIT, 0) != 0) return;
  SetState(eState_Editing);
  // m_startText is what Cancel goes back to and m_referenceText is what Accept compares with. They
  // part when a delay event moves the reference to the value it has reported.
  m_startText = m_referenceText = m_editor.GetText();
  if (IsFieldType()) {
    // Each edit starts on the first field, and the own key moves on from there.
    m_editor.SetField(0);
    m_incrementIndex = 0;
    // A tick during the edit would write the system time or date over the entry. Accept, Cancel
    // and OnKillFocus start the clock again.
    StopClocks();
  }
  // The first digit typed into a fresh address number replaces it instead of extending it.
  m_freshField = m_editor.GetValueType() == VQD_CHARMODE_IP;
  m_editor.CursorToFieldEnd();
  // Read before the type may change below, because the parent is told 1 for a text edit and 2 for
  // the others.
  const bool wasText = m_editor.GetValueType() == VQD_CHARMODE_TEXT;
  // A text box allowed to change its mode is edited as a real number starting at 0. Its old text
  // is already in m_startText for Cancel.
  if (wasText && m_canChangeCharMode) {
    m_editor.SetValueType(VQD_CHARMODE_REAL);
    m_editor.SetValue(0.0, true);
    m_editor.CursorToEnd();
  }
  SyncValueText();
  Notify(WM_VQD_EDITING, wasText ? 1 : 2);
  m_editStep = 1;
  if (m_easyView) {
    m_easyView->SetText(&m_valueText);
    m_easyView->SetEditMode(1, 1, static_cast<unsigned long>(m_editor.GetCursor()));
  }
  if (!m_timers[0]) StartTimer(VQD_TIMER_COMMIT, kCommitTimerMs);
  // Accept and OnKillFocus leave this timer running; its ticks do nothing unless m_changePending
  // is set.
  if (!m_timers[3]) StartTimer(VQD_TIMER_DELAY, kDelayEventMs);
}

void CVQDControlEdit::ApplyRestore() {
  // SetFocus sends its messages before it returns, so it comes before the texts and the state are
  // put back, which focus handling could otherwise alter.
  if (m_owner->GetSafeHwnd() && ::GetFocus() != m_owner->GetSafeHwnd()) m_owner->SetFocus();
  m_editor.SetText(m_restoreValueText, false);
  m_startText = m_restoreStartText;
  m_referenceText = m_restoreReferenceText;
  // Cleared so that one request leads to one restore.
  m_autoRestore = 0;
  m_autoAccept = m_savedAutoAccept;
  m_restoring = 1;
  m_restored = 1;
  m_acceptGuard = 1;
  m_state = eState_Editing;
  m_editStep = 1;
  m_editor.CursorToFieldEnd();
  SyncValueText();
  // Tells Accept, AcceptByHome and OnKillFocus that the edit goes on and must not be closed.
  m_restoreStarted = true;
  Repaint();
}

void CVQDControlEdit::Accept() {
  // While this is 0, OnKillFocus returns at once. A handler that takes the focus away, for example
  // with a message box, would otherwise accept the same edit again. Each way out has to set it
  // back to 1.
  m_acceptGuard = 0;
  m_restoreStarted = false;
  SetState(eState_Focused);
  m_editor.Validate(true);
  if (IsFieldType()) {
    m_editor.Validate(true);
    SyncValueText();
    // Paints the validated value now, so that it is visible while the accept handler runs.
    if (m_owner->GetSafeHwnd()) m_owner->UpdateWindow();
  }
  SyncValueText();
  // Compared after validation and with m_referenceText, so a value that a delay event has already
  // reported gives WM_VQD_UNCHANGED and not a second accept.
  if (m_editor.GetText() != m_referenceText) {
    Raise(VQD_EVENT_ACCEPT);
  } else {
    Notify(WM_VQD_UNCHANGED, 0);
  }
  if (m_autoRestore) ApplyRestore();
  // A restore, done here or by the handler itself, has reopened the edit; the closing steps below
  // would end it.
  if (m_restoreStarted) {
    m_acceptGuard = 1;
    return;
  }
  ClearRestore();
  StartClock();
  // The accepted text becomes the new base for both comparisons.
  m_startText = m_referenceText = m_editor.GetText();
  Notify(WM_VQD_EDITING, 0);
  m_editStep = 0;
  ShowCaptionInEasyView();
  Notify(WM_VQD_ACCEPTED, 0);
  m_acceptGuard = 1;
}

// Unlike Accept, raises the event without comparing texts and before validating, and lets the
// answer decide: other than 0 closes the edit and passes Home to the parent, 0 keeps the box in
// editing with the cursor at the field's end.
void CVQDControlEdit::AcceptByHome() {
  m_acceptGuard = 0;
  m_restoreStarted = false;
  const LRESULT answer = Raise(VQD_EVENT_ACCEPT);
  if (m_autoRestore) ApplyRestore();
  if (m_restoreStarted) {
    m_acceptGuard = 1;
    return;
  }
  if (answer != 0) {
    SetState(eState_Focused);
    m_editStep = 0;
    m_editor.Validate(true);
    SyncValueText();
    Notify(WM_VQD_EDITING, 0);
    Notify(WM_VQD_HOME, VK_HOME);
  } else {
    m_editor.CursorToFieldEnd();
  }
  m_acceptGuard = 1;
}

void CVQDControlEdit::Cancel() {
  const CString before = m_editor.GetText();
  SetState(eState_Focused);
  m_editor.SetText(m_startText, true);
  m_editor.CursorToEnd();
  SyncValueText();
  m_editStep = 0;
  ShowCaptionInEasyView();
  Notify(WM_VQD_EDITING, 0);
  // Going back is reported as an accept, since change and delay events may have told others the
  // newer value. With a start of 10 changed to 12, Cancel puts 10 back and raises an accept with
  // 10.
  if (before != m_startText) {
    Raise(VQD_EVENT_ACCEPT);
  } else {
    Notify(WM_VQD_UNCHANGED, 0);
  }
  StartClock();
}

// Moves the edit from untouched to changed. Code that clears an untouched text has to test
// m_editStep before calling this.
void CVQDControlEdit::TextChanged() {
  m_freshField = false;
  if (m_editStep == 1) {
    m_editStep = 2;
    if (m_easyView) m_easyView->SetAlternateBackground(0);
  }
  SyncValueText();
  if (m_easyView) m_easyView->SetCursor(static_cast<unsigned long>(m_editor.GetCursor()));
}

void CVQDControlEdit::Increment(int direction, UINT count) {
  const unsigned char type = m_editor.GetValueType();
  if (type == VQD_CHARMODE_TEXT) {
    // Text has no step, so the wheel walks through a row of characters; a count of 0 is taken as
    // 1.
    for (UINT i = 0; i < (count ? count : 1); ++i) MultiTap(direction > 0 ? VQDKEY_WHEEL_UP : VQDKEY_WHEEL_DOWN);
  } else {
    const double step = ActiveStep();
    // The product is cut to a whole number: a step of 0.5 gives 0 for one notch and 1 for three.
    const long whole = static_cast<long>(static_cast<float>(count) * static_cast<float>(step));
    const int n = static_cast<int>(count);
    switch (type) {
      case VQD_CHARMODE_REAL: {
        float value = m_editor.GetFloatValue();
        const float delta = static_cast<float>(count) * static_cast<float>(step);
        value = direction > 0 ? value + delta : value - delta;
        if (value < m_editor.GetRealMin()) value = m_editor.GetRealMin();
        m_editor.SetValue(value, false);
        break;
      }
      case VQD_CHARMODE_SIGNED: {
        const long value = m_editor.GetLongValue();
        m_editor.SetValue(direction > 0 ? value + whole : value - whole, false);
        break;
      }
      case VQD_CHARMODE_UNSIGNED: {
        const unsigned long value = m_editor.GetULongValue();
        const unsigned long delta = static_cast<unsigned long>(whole < 0 ? 0 : whole);
        // Stops at 0 instead of wrapping: 3 less 10 gives 0.
        m_editor.SetValue(direction > 0 ? value + delta : (delta > value ? 0UL : value - delta), false);
        break;
      }
      case VQD_CHARMODE_IP: {
        unsigned char octets[4];
        m_editor.GetIPValue(octets);
        const unsigned char field = m_editor.GetAddressField();
        // Worked out as an int so that it can pass the ends of a byte before it is limited: 250
        // plus 10 gives 255, and 3 less 10 gives 0.
        int octet = octets[field] + (direction > 0 ? n : -n);
        octets[field] = static_cast<unsigned char>(octet > 255 ? 255 : (octet < 0 ? 0 : octet));
        m_editor.SetIPValue(octets);
        break;
      }
      case VQD_CHARMODE_TIME: {
        unsigned char hms[3];
        int pm = 0;
        m_editor.GetTimeValue(hms, &pm);
        const unsigned char field = m_editor.GetTimeField();
        // The half of the day flips on every step, whatever the direction or count.
        if (field == 3) {
          pm = pm ? 0 : 1;
        } else {
          // Hours run from 1 to 12, minutes and seconds from 0 to 59. A value stops at its end and
          // carries nothing into the next field: 58 plus 5 gives 59.
          const int top = field == 0 ? 12 : 59;
          const int bottom = field == 0 ? 1 : 0;
          int value = hms[field] + (direction > 0 ? n : -n);
          hms[field] = static_cast<unsigned char>(value > top ? top : (value < bottom ? bottom : value));
        }
        m_editor.SetTimeValue(hms[0], hms[1], hms[2], pm);
        break;
      }
      case VQD_CHARMODE_DATE: {
        unsigned long dmy[3];
        m_editor.GetDateValue(dmy);
        const unsigned char field = m_editor.GetDateField();
        const CDate calendar;
        // The array holds day, month, year, while the fields count the other way: field 0 is the
        // year in dmy[2].
        if (field == 0) {
          long year = static_cast<long>(dmy[2]) + (direction > 0 ? n : -n);
          dmy[2] = static_cast<unsigned long>(year < 0 ? 0 : year);
        } else if (field == 1) {
          long month = static_cast<long>(dmy[1]) + (direction > 0 ? n : -n);
          dmy[1] = static_cast<unsigned long>(month > 12 ? 12 : (month < 1 ? 1 : month));
        } else {
          // The last day depends on the year and month in the box: in April, 28 plus 5 stops at
          // 30.
          const long days = calendar.GetDayInMonth(dmy[2], static_cast<unsigned char>(dmy[1]));
          long day = static_cast<long>(dmy[0]) + (direction > 0 ? n : -n);
          dmy[0] = static_cast<unsigned long>(day > days ? days : (day < 1 ? 1 : day));
        }
        m_editor.SetDateValue(dmy);
        break;
      }
      default: break;
    }
    m_editor.Validate(true);
    m_editor.CursorToFieldEnd();
    TextChanged();
  }
  Raise(VQD_EVENT_CHANGE);
  if (!m_timers[3]) StartTimer(VQD_TIMER_DELAY, kDelayEventMs);
  // Each further step renews the time, so a steadily turned wheel leads to one delay event after
  // it comes to rest.
  m_changePending = 1;
  m_lastChangeTime = GetTickCount();
  if (type != VQD_CHARMODE_TEXT) Repaint(false);
}

// While a character is open the cursor stands before it, so that ReplaceChar can exchange it.
// Closing it steps past it; a time of 0 means none is open, and a second call does nothing.
void CVQDControlEdit::CommitTap() {
  if (m_lastTapTime == 0) return;
  m_editor.MoveCursor(1);
  m_lastTapTime = 0;
}

void CVQDControlEdit::MultiTap(UINT key) {
  const CString* table = m_keyboardStrings ? m_keyboardStrings : VQDStandardKeyboardStrings();
  const bool wheel = key == VQDKEY_WHEEL_UP || key == VQDKEY_WHEEL_DOWN;
  const CString& row = table[wheel ? VQD_WHEEL_ROW : VQDKeyToDigit(key)];
  if (row.IsEmpty()) return;
  // The first character of an untouched edit replaces the old text.
  if (m_editStep == 1) m_editor.Clear();
  const DWORD now = GetTickCount();
  // Both wheel directions count as one key, so turning back steps back through the row instead of
  // adding a character.
  const bool lastWasWheel = m_lastTapKey == VQDKEY_WHEEL_UP || m_lastTapKey == VQDKEY_WHEEL_DOWN;
  const bool sameKey = wheel ? lastWasWheel : key == m_lastTapKey;
  const bool backward = key == VQDKEY_WHEEL_DOWN;
  // A new character starts when none is open, the pause was too long or another key came;
  // otherwise the open one is exchanged. With a row "ABC", two quick taps give B, and two slow
  // ones give AA.
  if (m_lastTapTime == 0 || now - m_lastTapTime > VQD_MULTITAP_MS || !sameKey) {
    CommitTap();
    // A key starts at the front of its row, while the wheel goes on from the last position if the
    // row is long enough.
    if (!wheel) m_tapPosition = 0;
    if (m_tapPosition >= row.GetLength()) m_tapPosition = 0;
    if (m_editor.AddChar(row[m_tapPosition])) m_editor.SetCursor(m_editor.GetCursor() - 1);
  } else {
    const int length = row.GetLength();
    // Adding the length keeps the remainder from going negative: at position 0 of 5, backward
    // gives 4.
    m_tapPosition = static_cast<unsigned char>(backward ? (m_tapPosition + length - 1) % length
                                                        : (m_tapPosition + 1) % length);
    m_editor.ReplaceChar(row[m_tapPosition]);
  }
  // 0 is kept for no open character, so a tick count of 0 is stored as 1.
  m_lastTapTime = now == 0 ? 1 : now;
  m_lastTapKey = key;
  TextChanged();
  m_changePending = 0;
  Repaint();
}

// Goes round in a circle: four places for an address or a time, three for a date, and for numbers
// the step table or the three default steps. With those, index 2 is followed by 0.
void CVQDControlEdit::OwnKeyWhileEditing() {
  const unsigned char type = m_editor.GetValueType();
  unsigned long index = m_incrementIndex + 1;
  switch (type) {
    case VQD_CHARMODE_TEXT: index = 0; break;
    case VQD_CHARMODE_IP:
    case VQD_CHARMODE_TIME: index %= 4; break;
    case VQD_CHARMODE_DATE: index %= 3; break;
    default: index %= (HasStepTable() ? m_steps.size() : 3); break;
  }
  if (IsFieldType()) {
    MoveToField(index);
    return;
  }
  m_incrementIndex = index;
  Notify(WM_VQD_INDEX_CHANGED, index);
}

// Sets m_incrementIndex and the editor's field together, for the own key and for the point typed
// in an address. It does not call TextChanged, so moving alone leaves m_editStep as it is.
void CVQDControlEdit::MoveToField(unsigned long index) {
  m_incrementIndex = index;
  m_editor.SetField(static_cast<unsigned char>(index));
  m_editor.Validate(true);
  m_editor.CursorToFieldEnd();
  SyncValueText();
  m_freshField = m_editor.GetValueType() == VQD_CHARMODE_IP;
  Notify(WM_VQD_INDEX_CHANGED, index);
}

void CVQDControlEdit::ReplaceFreshAddressField() {
  if (!m_freshField || m_editor.GetValueType() != VQD_CHARMODE_IP) return;
  int start = 0, end = 0;
  m_editor.FieldBounds(m_editor.GetField(), &start, &end);
  m_editor.SetCursor(start);
  for (int i = start; i < end; ++i) m_editor.DeleteChar();
  m_freshField = false;
}

// Keys.

void CVQDControlEdit::TrackRepeat(UINT key, bool down) {
  // The same key in the same direction is a repeat. Three presses and a release leave 2 in
  // m_previousRepeatCount, while a short tap leaves 0, which is how HandleKey tells a tap from a
  // hold on release.
  if (key == m_lastKey && down == m_lastKeyDown) {
    ++m_repeatCount;
    if (m_repeatCount == 1) m_firstRepeatTime = GetTickCount();
    return;
  }
  // A second key pressed while the first is still down does not disturb the first one's count.
  if (!down || !m_lastKeyDown) {
    m_previousRepeatCount = m_repeatCount;
    m_repeatCount = 0;
    m_firstRepeatTime = 0;
    m_lastKey = key;
    m_lastKeyDown = down;
  }
}

void CVQDControlEdit::HandleKey(UINT key, bool down, UINT repeat) {
  TrackRepeat(key, down);
  const bool editing = m_state == eState_Editing;
  // Blocks every path that opens or accepts an edit, since they all come through Return.
  if (key == VK_RETURN && (!IsEnabled() || IsReadOnly())) return;
  if (key == VK_RETURN || key == VK_ESCAPE) m_acceptOnKillFocus = 1;
  if (key == VK_RETURN || (!down && (key == VK_ESCAPE || key == VK_HOME || key == VK_APPS)) ||
      (down && !editing &&
       (key == VK_LEFT || key == VK_RIGHT || key == VQDKEY_LEFT_SPECIAL || key == VQDKEY_RIGHT_SPECIAL))) {
    // These keys end or leave the edit, and a delay event still pending would come after that.
    m_changePending = 0;
  }
  // Return acts on release, which is why calls from within this class pass false for down.
  if (key == VK_RETURN && down) {
    Repaint();
    return;
  }
  const bool heldAction = m_repeatCount == 1 || (m_repeatCount > 1 && GetTickCount() - m_firstRepeatTime >= kHeldDeletePause);
  switch (key) {
    case VK_RETURN:
      if (editing) {
        Accept();
      } else if (m_state == eState_Focused) {
        StartEdit();
      }
      break;
    case VK_SPACE:
      if (!editing) HandleKey(VK_RETURN, false, 1);
      break;
    case VK_ESCAPE:
      if (down) break;
      if (editing) {
        Cancel();
      } else {
        Notify(WM_VQD_ESCAPE, 0);
      }
      break;
    case VK_HOME:
    case VK_APPS:
      if (down) break;
      if (editing) {
        AcceptByHome();
      } else {
        Notify(WM_VQD_HOME, VK_HOME);
      }
      break;
    case VK_UP:
      if (down) editing ? Increment(1, 1) : (void)Notify(WM_VQD_UP, VK_UP);
      break;
    case VQDKEY_WHEEL_UP:
      // The wheel acts on the release, with the number of notches in repeat; the arrow keys act on
      // each press, one step at a time.
      if (!down) editing ? Increment(1, repeat) : (void)Notify(WM_VQD_WHEEL_UP, VQDKEY_WHEEL_UP);
      break;
    case VK_DOWN:
      if (down) editing ? Increment(-1, 1) : (void)Notify(WM_VQD_DOWN, VK_DOWN);
      break;
    case VQDKEY_WHEEL_DOWN:
      if (!down) editing ? Increment(-1, repeat) : (void)Notify(WM_VQD_WHEEL_DOWN, VQDKEY_WHEEL_DOWN);
      break;
    case VK_RIGHT:
    case VQDKEY_RIGHT_SPECIAL:
    case VK_LEFT:
    case VQDKEY_LEFT_SPECIAL: {
      const bool right = key == VK_RIGHT || key == VQDKEY_RIGHT_SPECIAL;
      const bool special = key == VQDKEY_LEFT_SPECIAL || key == VQDKEY_RIGHT_SPECIAL;
      if (!editing) {
        if (!down) break;
        if (special) {
          m_owner->SendMessage(WM_CHAR, key, 0);
        } else {
          Notify(right ? WM_VQD_RIGHT : WM_VQD_LEFT, right ? VK_RIGHT : VK_LEFT);
        }
        break;
      }
      if (down) {
        // Held, the right key deletes at the cursor and the left key deletes before it. In a field
        // type the left key only moves.
        if (special && heldAction) {
          bool changed = false;
          if (right) {
            changed = m_editor.DeleteChar();
          } else if (IsFieldType()) {
            changed = m_editor.MoveCursor(-1);
          } else if (m_editor.MoveCursor(-1)) {
            changed = m_editor.DeleteChar();
          }
          if (changed) TextChanged();
          Repaint();
        }
      } else if (m_previousRepeatCount == 0) {
        // Reached after a short tap only, since a hold has already deleted. An open character is
        // closed first, so that the move starts after it.
        CommitTap();
        m_editor.MoveCursor(right ? 1 : -1);
        TextChanged();
        Repaint();
      }
      break;
    }
    case VK_TAB:
      if (!down) break;
      // The edit is accepted before the parent is told to move on.
      if (editing) HandleKey(VK_RETURN, false, 1);
      if (::GetKeyState(VK_SHIFT) < 0) {
        Notify(WM_VQD_LEFT, VK_LEFT);
      } else {
        Notify(WM_VQD_RIGHT, VK_RIGHT);
      }
      break;
    case VK_BACK:
    case VK_DELETE:
      if (!down || !editing) break;
      // An untouched text goes as a whole; field types lose one character at a time.
      if (m_editStep == 1 && !IsFieldType()) {
        m_editor.Clear();
      } else if (key == VK_BACK) {
        if (m_editor.MoveCursor(-1)) m_editor.DeleteChar();
      } else {
        m_editor.DeleteChar();
      }
      TextChanged();
      Repaint();
      break;
    case VQDKEY_0:
      if (down) {
        // Holding the key clears the text once, at the first repeat; a short tap types the
        // character on release.
        if (editing && m_repeatCount == 1) {
          m_editor.Clear();
          TextChanged();
          Repaint();
        }
      } else if (m_previousRepeatCount == 0) {
        OnChar(key);
      }
      break;
    default:
      if (!down && VQDIsCommandKey(key)) OnChar(key);
      break;
  }
}

void CVQDControlEdit::OnKeyDown(UINT key, UINT repeat) {
  HandleKey(key, true, 1);
  CVQDControlBase::OnKeyDown(key, repeat);
}

void CVQDControlEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsOwnKey(key)) {
    if (m_editStep != 0) {
      // HandleKey is passed over here, so the release is recorded by hand; otherwise the next
      // press would count as a repeat.
      TrackRepeat(key, false);
      OwnKeyWhileEditing();
      Repaint();
    } else {
      HandleKey(VK_RETURN, false, repeat);
    }
  } else {
    HandleKey(key, false, repeat);
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlEdit::OnChar(UINT key) {
  // HandleKey has dealt with these already. Backspace, Return and Escape also arrive as characters
  // below 128 and would otherwise be added to the text.
  if (key == VQDKEY_LEFT_SPECIAL || key == VK_BACK || key == VQDKEY_RIGHT_SPECIAL || key == VK_RETURN ||
      key == VK_ESCAPE) {
    CVQDControlBase::OnChar(key);
    return;
  }
  if (m_state != eState_Editing) {
    if (VQDIsCommandKey(key)) CVQDControlBase::OnChar(key);
    return;
  }
  bool changed = false;
  if (m_editor.GetValueType() == VQD_CHARMODE_TEXT) {
    if (VQDIsCommandKey(key) || key == VQDKEY_WHEEL_UP || key == VQDKEY_WHEEL_DOWN) {
      MultiTap(key);
      return;
    }
    if (key < 128) {
      if (m_editStep == 1) m_editor.Clear();
      // Without this the typed character would go in before the one still open.
      CommitTap();
      changed = m_editor.AddChar(static_cast<char16_t>(key));
    }
  } else {
    if (key == VQDKEY_WHEEL_UP || key == VQDKEY_WHEEL_DOWN || key == VK_UP || key == VK_DOWN) return;
    const UINT ch = VQDKeyToChar(key);
    if (ch >= 128) return;
    // The point between the numbers of an address: on to the next number.
    if (ch == '.' && m_editor.GetValueType() == VQD_CHARMODE_IP) {
      // On the last number the point is dropped.
      if (m_editor.GetField() < 3) {
        CommitTap();
        MoveToField(m_editor.GetField() + 1u);
        if (m_easyView) m_easyView->SetCursor(static_cast<unsigned long>(m_editor.GetCursor()));
        Repaint();
      }
      return;
    }
    if (m_editStep == 1 && !IsFieldType()) m_editor.Clear();
    if (ch >= '0' && ch <= '9') ReplaceFreshAddressField();
    changed = m_editor.AddChar(static_cast<char16_t>(ch));
  }
  if (changed) {
    TextChanged();
    // Typed characters do not lead to a delay event; only Increment sets the flag.
    m_changePending = 0;
    Repaint();
    if (m_owner->GetSafeHwnd()) m_owner->UpdateWindow();
  }
}

void CVQDControlEdit::OnTimer(UINT_PTR id) {
  const DWORD now = GetTickCount();
  switch (id) {
    case VQD_TIMER_COMMIT:
      // Closes an open character without a further key, so that the next tap of the same key adds
      // a new one.
      if (m_editor.GetValueType() == VQD_CHARMODE_TEXT && m_lastTapTime != 0 && now - m_lastTapTime > VQD_MULTITAP_MS) {
        CommitTap();
        TextChanged();
        Repaint();
      }
      break;
    case VQD_TIMER_TIME: {
      SYSTEMTIME local{};
      GetLocalTime(&local);
      unsigned char hms[3];
      int pm = 0;
      m_editor.GetTimeValue(hms, &pm);
      hms[2] = static_cast<unsigned char>(local.wSecond);
      if (hms[1] != local.wMinute) {
        hms[1] = static_cast<unsigned char>(local.wMinute);
        // Compared in 24-hour form, so 1 with pm 1 matches hour 13 and 12 with pm 0 matches hour
        // 0.
        if (To24Hour(hms[0], pm) != local.wHour) To12Hour(local.wHour, &hms[0], &pm);
      }
      m_editor.SetTimeValue(hms[0], hms[1], hms[2], pm);
      SyncValueText();
      Repaint();
      break;
    }
    case VQD_TIMER_DATE: {
      SYSTEMTIME local{};
      GetLocalTime(&local);
      unsigned long dmy[3];
      m_editor.GetDateValue(dmy);
      if (dmy[0] != local.wDay) {
        dmy[0] = local.wDay;
        if (dmy[1] != local.wMonth) {
          dmy[1] = local.wMonth;
          if (dmy[2] != local.wYear) dmy[2] = local.wYear;
        }
        m_editor.SetDateValue(dmy);
        SyncValueText();
      }
      Repaint();
      break;
    }
    case VQD_TIMER_DELAY:
      if (m_changePending && now - m_lastChangeTime >= kDelayEventMs && m_autoAccept) {
        // Cleared before raising, so a tick that arrives while the handler runs does not raise the
        // event again.
        m_changePending = 0;
        Raise(VQD_EVENT_DELAY);
        m_referenceText = m_editor.GetText();
      }
      break;
    default: break;
  }
}

void CVQDControlEdit::OnKillFocus(CWnd* next) {
  if (!m_acceptGuard) return;
  // Moving between fields leaves m_editStep at 1, so field types are accepted on leaving without
  // the test for a change.
  if ((m_editStep == 2 || IsFieldType()) && m_acceptOnKillFocus) {
    HandleKey(VK_RETURN, false, 1);
    // A restore has reopened the edit, so the steps that close it are left out.
    if (m_restoreStarted) {
      ClearRestore();
      m_restoreStarted = false;
      return;
    }
  }
  // A 0 here suppresses the accept for one loss of focus only.
  m_acceptOnKillFocus = 1;
  if (m_invalid) {
    HandleKey(VK_ESCAPE, false, 1);
    m_invalid = 0;
  }
  StartClock();
  StopTimer(VQD_TIMER_COMMIT);
  m_editStep = 0;
  Notify(WM_VQD_EDITING, 0);
  HideCaret();
  CVQDControlBase::OnKillFocus(next);
}

void CVQDControlEdit::Reset() {
  // A reset in the middle of a restore would wipe the text and the edit just put back.
  if (m_restoring && m_restoreStarted) return;
  ClearRestore();
  CVQDControlBase::Reset();
  m_editor.Reset();
  m_editStep = 0;
  m_lastTapTime = 0;
  m_lastTapKey = 0;
  m_tapPosition = 0;
  HideCaret();
  StopTimer(VQD_TIMER_COMMIT);
  StopClocks();
  StopTimer(VQD_TIMER_DELAY);
  SetStepTable(0, nullptr);
  m_valueColour = DefaultTextColour();
  m_acceptGuard = 1;
  m_acceptOnKillFocus = 1;
  m_invalid = 0;
  m_borderSet = 0;
  m_autoAccept = 0;
  m_centre = 0;
  m_canChangeCharMode = 0;
  m_changePending = 0;
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  // Only the pointers are dropped; nothing is deleted. Events go to the parent window again.
  m_acceptSubscriber = m_changeSubscriber = m_delaySubscriber = nullptr;
}

// Layout and drawing.

void CVQDControlEdit::Layout() {
  m_owner->GetClientRect(&m_client);
  const int height = m_client.bottom - m_client.top;
  // The width the text before the cursor may take before DrawEditing starts to scroll.
  m_caretLimit = m_client.right - 10;
  RECT& r0 = m_rects[0];
  r0 = m_client;
  // At a height of 100 the value takes 0 to 35, the caption 35 to 67 and the unit 67 to 100,
  // before each is drawn in by 2.
  r0.bottom = static_cast<int>(0.35 * height);
  m_rects[1] = r0;
  ::InflateRect(&m_rects[1], -2, -2);
  RECT& r2 = m_rects[2];
  r2 = m_client;
  r2.top = static_cast<int>(r2.bottom - 0.65 * height);
  RECT r3 = r2;
  r3.bottom = static_cast<int>(r3.top + 0.5 * (r2.bottom - r2.top));
  RECT r4 = r2;
  // Taken before both are shrunk, so that the halves meet whatever the rounding.
  r4.top = r3.bottom;
  ::InflateRect(&r3, -2, -2);
  ::InflateRect(&r4, -2, -2);
  m_rects[3] = r3;
  m_rects[4] = r4;
  m_layoutValid = 1;
}

void CVQDControlEdit::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 10, 3);
  HideCaret();
}

void CVQDControlEdit::DrawBox(CDC* dc, int framePen, int boxBrush, int valueBrush, int outerPen, int innerPen,
                              int shadowPen) {
  CPen* oldPen = dc->SelectObject(Pen(framePen));
  CBrush* oldBrush = dc->SelectObject(Brush(boxBrush));
  dc->Rectangle(&m_client);
  dc->SelectObject(Brush(valueBrush));
  dc->Rectangle(&m_rects[1]);
  DrawBevel(dc, m_client.left, m_client.top, m_client.right - 1, m_client.bottom - 1, outerPen, innerPen, shadowPen);
  if (m_borderSet && m_borderPen.GetSafeHandle()) {
    dc->SelectObject(&m_borderPen);
    // An empty brush draws the outline alone; a filled one would cover the value.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(m_client.left + 3, m_client.top + 3, m_client.right - 3, m_client.bottom - 3);
  }
  // The first pen and brush go back in, because a pen or brush must not stay selected when it is
  // deleted.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CVQDControlEdit::DrawLabels(CDC* dc) {
  const bool active = IsEnabled() && !IsReadOnly();
  dc->SetTextColor(active ? DefaultTextColour() : InactiveTextColour());
  // Without a unit or a step the caption gets the whole lower part.
  RECT captionRect = m_unitText.IsEmpty() && !m_showIncrement ? m_rects[2] : m_rects[3];
  DrawText(dc, m_caption, &captionRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT unitRect = m_rects[4];
  if (m_showIncrement) {
    CString format;
    CString increment;
    if (HasStepTable()) {
      GetIncrementFormatString(format);
      increment.Format(format, static_cast<LPCTSTR>(VQDIncrementSign()), ActiveStep());
    } else {
      increment.Format(u"%s%.0f", static_cast<LPCTSTR>(VQDIncrementSign()), ActiveStep());
    }
    CFont* old = m_incrementFont.GetSafeHandle() ? dc->SelectObject(&m_incrementFont) : nullptr;
    DrawText(dc, increment, &unitRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The small font is for the step only; the unit is drawn in the normal one.
    if (old) dc->SelectObject(old);
    if (!m_unitText.IsEmpty()) DrawText(dc, m_unitText, &unitRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  } else if (!m_unitText.IsEmpty()) {
    DrawText(dc, m_unitText, &unitRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void CVQDControlEdit::DrawValueAndLabels(CDC* dc) {
  const bool active = IsEnabled() && !IsReadOnly();
  dc->SetTextColor(active ? m_valueColour : InactiveTextColour());
  RECT valueRect = m_rects[1];
  UINT format = DT_SINGLELINE | DT_VCENTER;
  if (m_editor.GetValueType() == VQD_CHARMODE_TEXT) {
    format |= (m_centre ? DT_CENTER : DT_LEFT) | DT_END_ELLIPSIS;
  } else {
    format |= DT_CENTER;
  }
  DrawText(dc, m_editor.GetText(), &valueRect, format);
  DrawLabels(dc);
  HideCaret();
}

void CVQDControlEdit::DrawNormal(CDC* dc) {
  // Each group of three names the brush for a writable box and for the two read-only looks; the
  // sets start at 0, 7 and 10.
  DrawBox(dc, 0, ReadOnlyBrush(0, 7, 10), ReadOnlyBrush(2, 9, 12), 1, 2, 3);
  DrawValueAndLabels(dc);
}

void CVQDControlEdit::DrawFocused(CDC* dc) {
  DrawBox(dc, 4, ReadOnlyBrush(1, 8, 11), ReadOnlyBrush(0, 7, 10), 5, 5, 6);
  DrawValueAndLabels(dc);
}

void CVQDControlEdit::DrawEditingBackground(CDC* dc) {
  if (!m_layoutValid) Layout();
  dc->SetBkMode(TRANSPARENT);
  DrawBox(dc, 7, ReadOnlyBrush(2, 9, 12), ReadOnlyBrush(0, 7, 10), 9, 9, 8);
  DrawLabels(dc);
}

void CVQDControlEdit::DrawEditing(CDC* dc) {
  DrawEditingBackground(dc);
  CPen* oldPen = dc->SelectObject(Pen(8));
  CBrush* oldBrush = dc->SelectObject(Brush(ReadOnlyBrush(0, 7, 10)));
  dc->Rectangle(&m_rects[1]);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  const CString text = m_editor.GetFullText();
  int cursor = m_editor.GetCursor();
  int first = 0;
  // When the text before the cursor is too wide, drawing starts ten characters before it: a cursor
  // at 30 shows the text from 20.
  if (dc->GetTextExtent(text.Left(cursor)).cx > m_caretLimit && cursor > 10) first = cursor - 10;
  const CString shown = text.Mid(first);
  RECT valueRect = m_rects[1];
  valueRect.left += 2;
  dc->SetTextColor(SchemeIndex() == 0 ? RGB(255, 255, 0) : RGB(0, 0, 255));
  // Marks the whole untouched text, or just the current field in a field type.
  if ((m_editStep == 1 || m_freshField) && !shown.IsEmpty()) {
    int start = 0;
    int end = shown.GetLength();
    if (IsFieldType()) {
      m_editor.FieldBounds(m_editor.GetField(), &start, &end);
      // The bounds count from the start of the full text, but shown starts at first; a field cut
      // off at the left is marked from 0.
      start -= first;
      end -= first;
      if (start < 0) start = 0;
    }
    const int x0 = valueRect.left + dc->GetTextExtent(shown.Left(start)).cx;
    const CSize part = dc->GetTextExtent(shown.Mid(start, end - start));
    const int height = part.cy;
    const int top = valueRect.top + ((valueRect.bottom - valueRect.top) - height) / 2;
    RECT highlight{x0, top, x0 + part.cx, top + height};
    dc->FillSolidRect(&highlight, SchemeSet() == ePackageSchemeSet_Green ? RGB(0x75, 0xC1, 0x9B) : RGB(0x75, 0x9B, 0xC1));
    // FillSolidRect leaves its colour as the background colour, which opaque text would paint.
    dc->SetBkMode(TRANSPARENT);
  }
  DrawText(dc, shown, &valueRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The caret sits after the character before the cursor, as tall as the text.
  const CSize before = dc->GetTextExtent(shown.Left(cursor - first));
  // Measured on a fixed letter, so an empty text still gives the caret a height.
  const int caretHeight = dc->GetTextExtent(CString(u"A")).cy;
  const int x = valueRect.left + (cursor - first > 0 ? before.cx : 0);
  const int y = valueRect.top + ((valueRect.bottom - valueRect.top) - caretHeight) / 2;
  if (m_easyView && m_easyViewState && *m_easyViewState && m_easyView->GetSafeHwnd() && m_easyView->IsWindowVisible()) {
    // With the easy view visible, the caret is an inverted line painted into the box, which does
    // not need the focus.
    dc->InvertRect(CRect(x, y, x + 1, y + caretHeight));
    m_easyView->SetCursor(static_cast<unsigned long>(cursor));
  } else if (m_owner->GetSafeHwnd() && ::GetFocus() == m_owner->GetSafeHwnd()) {
    // A caret made once per edit; a new one at every paint would invalidate the box again.
    if (!m_caretShown) {
      ::CreateCaret(m_owner->GetSafeHwnd(), nullptr, 1, caretHeight);
      ::ShowCaret(m_owner->GetSafeHwnd());
      m_caretShown = 1;
    }
    ::SetCaretPos(x, y);
  }
}
