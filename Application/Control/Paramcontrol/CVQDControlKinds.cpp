/*
 * Implements four kinds of box, the menu, the parameter button, the toggle and the blank box, as
 * subclasses of CVQDControlBase that act through their owner window. Key releases pass through
 * shared helpers, which turn navigation keys into notifications and leave a click to the kind
 * itself. The menu keeps its entries in one item list that its drop-down window works on by
 * pointer, and the focus moving between box and drop-down decides when that list opens and closes.
 * Button and toggle redraw as pressed, report the click, then let a timer end the pressed look.
 * Drawing uses the rectangles that Layout fills, so Layout has to run first.
 */
#include "Application/Control/Paramcontrol/CVQDControlKinds.h"

#include <cstdlib>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Clock.h"

namespace {

// A click keeps its pressed look at least this long.
constexpr DWORD kPressedLookMs = 150;
// Lower limit for the drop-down width in SizeAndPlace, so a list of short texts still opens 200
// units wide.
constexpr int kMenuMinimumWidth = 200;

}  // namespace

// The pressed look outlasts a quick report by a timer rather than by stalling the thread.
void VQDHoldPressedLook(CVQDControlBase* kind, DWORD started, int* pressed) {
  // The unsigned subtraction stays right when the tick counter wraps: started at 0xFFFFFFF0 and
  // read at 0x10 gives 32 ms.
  const DWORD spent = GetTickCount() - started;
  CWnd* owner = kind->GetOwner();
  // Without a window no timer could run, so the flag is cleared here, as nothing else would end
  // the pressed look. It is also cleared when the report itself took 150 ms or more.
  if (spent >= kPressedLookMs || !owner || !owner->GetSafeHwnd()) {
    *pressed = 0;
    return;
  }
  *pressed = 1;
  // Only the remainder is waited for: a report that took 40 ms leaves a timer of 110 ms. The
  // kind's OnTimer must clear the flag and kill the timer.
  owner->SetTimer(VQD_TIMER_PRESSED, kPressedLookMs - spent);
}

namespace {

}  // namespace

// Key-down handling that kinds can share: it may start editing, then passes the navigation keys on
// as notifications. It returns false only when a read-only box refuses a key that would have
// started editing; callers then skip their remaining handling. A key it does not know still
// returns true.
bool VQDCommonKeyDown(CVQDControlBase* kind, UINT key, bool ownKeyEdits) {
  // Editing starts only from the focused state of an enabled box. Enter always qualifies, the
  // box's own key only when the caller passes ownKeyEdits.
  if (kind->GetState() == eState_Focused && kind->IsEnabled() &&
      (key == VK_RETURN || (ownKeyEdits && kind->IsOwnKey(key)))) {
    if (kind->IsReadOnly()) return false;
    kind->SetState(eState_Editing);
  }
  // GetKeyState sets the high bit of a signed short while the key is held, so a negative value
  // means Shift is down. Tab then goes left instead of right.
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_TAB: kind->Notify(shift ? WM_VQD_LEFT : WM_VQD_RIGHT, shift ? VK_LEFT : VK_RIGHT); break;
    case VK_LEFT: kind->Notify(WM_VQD_LEFT, VK_LEFT); break;
    case VK_UP: kind->Notify(WM_VQD_UP, VK_UP); break;
    case VK_RIGHT: kind->Notify(WM_VQD_RIGHT, VK_RIGHT); break;
    case VK_DOWN: kind->Notify(WM_VQD_DOWN, VK_DOWN); break;
    case VK_DELETE:
      // Posted rather than sent, so this key handler returns before the parent acts on the delete.
      if (kind->GetParentWindow() && kind->GetParentWindow()->GetSafeHwnd()) {
        kind->GetParentWindow()->PostMessage(WM_VQD_DELETE, 0, 0);
      }
      break;
    default: break;
  }
  return true;
}

// The release of the keys a parameter button, toggle and blank box share; true for a click
// (Enter or space on a box that is not read-only), which the kind then acts on.
bool VQDButtonKeyUp(CVQDControlBase* kind, UINT key) {
  switch (key) {
    case VQDKEY_WHEEL_UP: kind->Notify(WM_VQD_WHEEL_UP, VQDKEY_WHEEL_UP); break;
    case VQDKEY_WHEEL_DOWN: kind->Notify(WM_VQD_WHEEL_DOWN, VQDKEY_WHEEL_DOWN); break;
    // These two keys go back to the owner window as characters, so they take the same route as
    // typed input instead of being handled here.
    case VQDKEY_LEFT_SPECIAL:
    case VQDKEY_RIGHT_SPECIAL: kind->GetOwner()->SendMessage(WM_CHAR, key, 0); break;
    case VK_RETURN:
    case VK_SPACE: return !kind->IsReadOnly();
    case VK_ESCAPE: kind->Notify(WM_VQD_ESCAPE, 0); break;
    case VK_HOME:
    case VK_APPS: kind->Notify(WM_VQD_HOME, VK_HOME); break;
    default:
      if (VQDIsCommandKey(key)) kind->OnChar(key);
      break;
  }
  return false;
}

// The framed and bevelled box of a parameter button or blank box in a state.
void CVQDControlBase::DrawStateBox(CDC* dc, const RECT& box, eState state) {
  // The defaults are the look of the normal state, which any state other than focused or editing
  // also gets. The numbers index the pens and brushes of the base class.
  int pen = 0, brush = ReadOnlyBrush(0, 7, 10), outer = 1, inner = 2, shadow = 3;
  if (state == eState_Focused) {
    pen = 4;
    brush = ReadOnlyBrush(1, 8, 11);
    outer = inner = 5;
    shadow = 6;
  } else if (state == eState_Editing) {
    pen = 7;
    brush = ReadOnlyBrush(2, 9, 12);
    outer = inner = 9;
    shadow = 8;
  }
  CPen* oldPen = dc->SelectObject(Pen(pen));
  CBrush* oldBrush = dc->SelectObject(Brush(brush));
  dc->Rectangle(&box);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  // GDI's Rectangle leaves out the right and bottom edge of the box, so its last drawn pixel is at
  // right - 1 and bottom - 1. The bevel draws lines at given points and needs those reduced
  // coordinates.
  DrawBevel(dc, box.left, box.top, box.right - 1, box.bottom - 1, outer, inner, shadow);
}

// Menu.

CVQDControlMenu::CVQDControlMenu(CVQDControl* owner, const EMouseMode* mouseMode)
    : CVQDControlBase(owner, 4), m_dropDown(std::make_unique<CVQDListWnd>(mouseMode)), m_mouseMode(mouseMode) {}

CVQDControlMenu::~CVQDControlMenu() {
  // The window is destroyed while the CVQDListWnd object is still complete, so its own handlers
  // can still receive the messages of the destruction; the unique_ptr frees the object afterwards.
  if (m_dropDown && m_dropDown->GetSafeHwnd()) m_dropDown->DestroyWindow();
}

// Fills the list, sizes the drop-down and binds it to the list. The texts and the font are copied,
// but the row count is kept as a pointer and read again by SizeAndPlace, so the caller's variable
// must outlive its use here. Null arguments or a count of zero leave the present list untouched.
void CVQDControlMenu::SetListItems(CString* entries, unsigned char count, unsigned char selection, unsigned char* rows,
                                   const LOGFONT* font) {
  if (!entries || count == 0 || !rows || !font) return;
  CWnd* parent = m_owner->ParentWindow();
  // The window is created once, hidden and one pixel in size, as soon as a parent window exists.
  // Later calls reuse it with new contents, and SizeAndPlace gives it its real size.
  if (!m_dropDown->GetSafeHwnd() && parent && parent->GetSafeHwnd()) {
    m_dropDown->Create(nullptr, u"", WS_CHILD, CRect(0, 0, 1, 1), parent, VQD_DROPDOWN_ID);
    m_dropDown->SetCreator(m_owner);
  }
  const int limited = count > VQD_MAX_ITEMS ? VQD_MAX_ITEMS : count;
  // The parallel arrays for colours, data, locks and reasons are all resized to the same limited
  // count, so one index below count is valid in each of them.
  m_items.texts.assign(entries, entries + limited);
  m_items.count = static_cast<unsigned char>(limited);
  m_items.colours.assign(m_items.count, DefaultTextColour());
  m_items.data.assign(m_items.count, VQD_NO_ITEM_DATA);
  m_items.locks.assign(m_items.count, 0);
  m_items.reasons.assign(m_items.count, eReadOnlyReason_None);
  // A selection outside the list falls back to the first entry: 5 in a list of 3 becomes 0.
  m_items.selection = selection < m_items.count ? selection : 0;
  m_items.rows = rows;
  m_items.editor = nullptr;
  m_valueText = m_items.TextOf(m_items.selection);
  m_items.shownRows = m_items.count < *rows ? m_items.count : *rows;
  m_items.rowRects.assign(m_items.shownRows, RECT{0, 0, 0, 0});
  m_font = *font;
  m_hasFont = true;
  SizeAndPlace();
  // The binding holds the addresses of this object's list and font, not copies. Both must stay in
  // place while the drop-down uses them, which is why Reset assigns into m_items rather than
  // replacing the object.
  CVQDListBinding binding;
  binding.items = &m_items;
  binding.pens = m_pens;
  binding.brushes = m_brushes;
  binding.font = &m_font;
  binding.schemeSet = m_schemeSet;
  binding.schemeIndex = m_schemeIndex;
  binding.steps = this;
  m_dropDown->Init(binding);
  m_dropDown->SetAcceptOnFocusLoss(0);
  m_dropDown->EnableDelayEvents();
  m_valueText = m_items.TextOf(m_items.selection);
}

// Replaces the entries but keeps the current selection and row pointer. It has an effect only once
// a row pointer has been set by the longer overload, because that one returns early on null rows.
void CVQDControlMenu::SetListItems(CString* entries, const unsigned char* count, const LOGFONT* font) {
  if (!count) return;
  SetListItems(entries, *count, m_items.selection, m_items.rows, font);
}

void CVQDControlMenu::SizeAndPlace() {
  if (!m_hasFont || !m_owner->GetSafeHwnd()) return;
  int width = VQDWidestText(m_owner, m_font, m_items.texts, m_items.count);
  if (width < kMenuMinimumWidth) width = kMenuMinimumWidth;
  const int rows = m_items.rows ? (m_items.count < *m_items.rows ? m_items.count : *m_items.rows) : m_items.count;
  // Height grows with the font and the rows shown. With lfHeight -20 and 5 rows it is (20 + 10) *
  // 5 * 1.8 = 270; abs is needed because a negative lfHeight is a valid way to give a character
  // height.
  m_dropDownRect = RECT{0, 0, width, static_cast<int>((std::abs(m_font.lfHeight) + 10) * rows * 1.8)};
  CWnd* parent = m_owner->ParentWindow();
  if (!parent || !parent->GetSafeHwnd()) return;
  const RECT placed = VQDPlaceDropDown(m_owner, parent, width, m_dropDownRect.bottom, m_position, m_offset, &m_arrow);
  if (m_dropDown->GetSafeHwnd()) m_dropDown->MoveWindow(&placed, TRUE);
}

// Every selection by index goes through this check, so a locked or out-of-range entry is refused
// silently and the old selection stays. The value text is updated together with the index to keep
// the two in step.
void CVQDControlMenu::SelectItem(unsigned char index, bool refreshDropDown) {
  if (index >= m_items.count || m_items.IsLocked(index)) return;
  m_items.selection = index;
  m_valueText = m_items.TextOf(index);
  if (refreshDropDown && IsListVisible()) {
    m_dropDown->SetCurSel(index);
    m_dropDown->Invalidate();
  }
}

void CVQDControlMenu::SetListItemData(const unsigned char& index, const unsigned long& data) {
  if (index < m_items.count) m_items.data[index] = data;
}

unsigned long CVQDControlMenu::GetListItemData(const unsigned char& index) const {
  // The substitution comes before the range check, so an empty list, where the selection is 0 and
  // the count is 0, also gives VQD_NO_ITEM_DATA.
  const unsigned char item = index == VQD_SELECTED_ITEM ? m_items.selection : index;
  return item < m_items.count ? m_items.DataOf(item) : VQD_NO_ITEM_DATA;
}

void CVQDControlMenu::SelectListItemData(const unsigned long& data) {
  // An index at or beyond the count is taken as not found, and the selection is then left alone.
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) SelectItem(index, true);
}

void CVQDControlMenu::LockListItemData(const unsigned long& data, const EReadOnlyReason& reason) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) LockListItem(index, reason);
}

void CVQDControlMenu::UnLockListItemData(const unsigned long& data, const EReadOnlyReason& reason) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) UnLockListItem(index, reason);
}

void CVQDControlMenu::LockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  if (index >= m_items.count || m_items.locks.empty()) return;
  // The lock is set before the search for another entry, so the search already sees this one as
  // locked. If the search gives the same index back, the selection stays on the locked entry.
  m_items.locks[index] = 1;
  m_items.reasons[index] = reason;
  if (index == m_items.selection) {
    const unsigned char next = m_items.NextUnlocked(index);
    if (next != index) SelectItem(next, true);
  }
}

void CVQDControlMenu::UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  if (index >= m_items.count) return;
  // Unlocking does not bring back a selection that moved away when the entry was locked.
  m_items.locks[index] = 0;
  m_items.reasons[index] = reason;
}

int CVQDControlMenu::IsItemLocked(const unsigned char& index) const {
  // An index outside the list counts as locked, so a caller that tests first will not try to
  // select it.
  return index < m_items.count ? (m_items.locks[index] ? 1 : 0) : 1;
}

void CVQDControlMenu::SetMenuTextColor() {
  for (COLORREF& colour : m_items.colours) colour = DefaultTextColour();
}

void CVQDControlMenu::SetListOffset(unsigned char pixels) {
  m_offset = pixels;
  SizeAndPlace();
}

void CVQDControlMenu::SetListPosition(unsigned char position) {
  // Positions 0 to 5 are accepted; 6 and above fall back to 0. The drop-down is placed again at
  // once, even if it is open.
  m_position = position >= 6 ? 0 : position;
  SizeAndPlace();
}

int CVQDControlMenu::IsListVisible() const {
  // IsWindowVisible also looks at the parent windows, so the list counts as not visible while its
  // parent is hidden.
  return m_dropDown->GetSafeHwnd() && m_dropDown->IsWindowVisible() ? 1 : 0;
}

void CVQDControlMenu::OpenDropDown() {
  if (IsReadOnly() || !m_dropDown->GetSafeHwnd()) return;
  if (m_easyView && m_easyView->GetSafeHwnd()) m_easyView->ShowWindow(SW_HIDE);
  SizeAndPlace();
  m_dropDown->SetCurSel(m_items.selection);
  m_dropDown->ShowWindow(SW_SHOW);
  ::SetWindowPos(m_dropDown->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Taking the focus comes last, once the list is placed, selected and shown. It makes the box
  // lose the focus, and OnKillFocus recognises the drop-down and keeps the editing state.
  m_dropDown->SetFocus();
}

void CVQDControlMenu::OnSetFocus(CWnd* previous) {
  // The drop-down hides itself as it loses the focus, so the focus coming from it also means
  // that it was just closed.
  const bool fromDropDown = previous && m_dropDown->GetSafeHwnd() && previous->GetSafeHwnd() == m_dropDown->GetSafeHwnd();
  if (IsListVisible() || fromDropDown) {
    m_dropDown->ShowWindow(SW_HIDE);
    SetState(eState_Focused);
    return;
  }
  // Only a box that was neither focused nor editing opens its list on gaining the focus; without
  // this test a box already in use would open it again.
  if (m_state == eState_Focused || m_state == eState_Editing) return;
  SetState(eState_Editing);
  OpenDropDown();
}

void CVQDControlMenu::OnKillFocus(CWnd* next) {
  // The focus going to the box's own drop-down is part of editing, so the list must not be hidden
  // nor the state reset here.
  if (next && m_dropDown->GetSafeHwnd() && next->GetSafeHwnd() == m_dropDown->GetSafeHwnd()) return;
  if (IsListVisible()) m_dropDown->ShowWindow(SW_HIDE);
  SetState(eState_Normal);
}

void CVQDControlMenu::OnKeyDown(UINT key, UINT repeat) {
  // Tab acts like a released Enter and opens the list. It is caught before VQDCommonKeyDown, which
  // would turn it into a move to the left or right.
  if (key == VK_TAB) {
    OnKeyUp(VK_RETURN, 1, 0);
    return;
  }
  if (VQDCommonKeyDown(this, key, false) && IsEnabled()) CVQDControlBase::OnKeyDown(key, repeat);
}

void CVQDControlMenu::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN && !IsEnabled()) return;
  switch (key) {
    case VQDKEY_WHEEL_UP: Notify(WM_VQD_WHEEL_UP, VQDKEY_WHEEL_UP); break;
    case VQDKEY_WHEEL_DOWN: Notify(WM_VQD_WHEEL_DOWN, VQDKEY_WHEEL_DOWN); break;
    case VQDKEY_LEFT_SPECIAL:
    case VQDKEY_RIGHT_SPECIAL: m_owner->SendMessage(WM_CHAR, key, 0); break;
    case VK_RETURN:
      if (IsReadOnly()) break;
      // The state changes before the list opens, because opening moves the focus away and
      // OnKillFocus then leaves the state as it is. The box thus keeps its editing look while the
      // list is open.
      SetState(eState_Editing);
      Notify(WM_VQD_CLICK, 0);
      OpenDropDown();
      Repaint();
      break;
    case VK_ESCAPE:
    case VK_SPACE: Notify(WM_VQD_ESCAPE, 0); break;
    case VK_HOME:
    case VK_APPS:
      // The key is passed to the drop-down as a released Down arrow. Only its window has to exist;
      // it need not be visible.
      if (!IsReadOnly() && m_dropDown->GetSafeHwnd()) m_dropDown->SendMessage(WM_KEYUP, VK_DOWN, 1);
      break;
    default:
      // F2 to F12 go to the owner as WM_VQD_FKEY. F1 is outside the range and gets only the
      // command key test below.
      if (key >= VK_F2 && key <= VK_F12) {
        m_owner->SendMessage(WM_VQD_FKEY, key, 0);
      } else if (VQDIsCommandKey(key)) {
        OnChar(key);
      }
      break;
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlMenu::Layout() {
  m_owner->GetClientRect(&m_client);
  m_rects[0] = m_client;
  m_rects[1] = m_client;
  ::InflateRect(&m_rects[1], -2, -2);
  m_layoutValid = 1;
}

void CVQDControlMenu::Reset() {
  CVQDControlBase::Reset();
  // The row pointer is carried over the reset, so the short SetListItems overload still works
  // afterwards.
  unsigned char* rows = m_items.rows;
  m_items = CVQDListItems();
  m_items.rows = rows;
  m_position = 0;
  if (IsListVisible()) m_dropDown->ShowWindow(SW_HIDE);
}

void CVQDControlMenu::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 21, 6);
}

void CVQDControlMenu::DrawTab(CDC* dc, bool focused) {
  const int l = m_client.left, t = m_client.top, r = m_client.right - 1, b = m_client.bottom - 1;
  // The tab is a five-sided shape with a point on the right, so the corners beside the point lie
  // outside it and need a background of their own.
  dc->FillSolidRect(&m_client, SchemeIndex() == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  // For a client area of 100 by 20 the corners are (0,0), (89,0), (99,9), (89,19) and (0,19): the
  // last 10 pixels form the point.
  const POINT tab[5] = {{l, t}, {r - 10, t}, {r, t + (b - t) / 2}, {r - 10, b}, {l, b}};
  CPen* oldPen = dc->SelectObject(Pen(focused ? 18 : 14));
  CBrush* oldBrush = dc->SelectObject(Brush(focused ? 5 : 4));
  dc->Polygon(tab, 5);
  dc->SelectObject(Pen(focused ? 19 : 15));
  const POINT outer[3] = {{r - 10, t}, {l, t}, {l, b}};
  dc->Polyline(outer, 3);
  dc->SelectObject(Pen(focused ? 19 : 16));
  const POINT inner1[3] = {{r - 10, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}};
  const POINT inner2[3] = {{r - 10, t + 2}, {l + 2, t + 2}, {l + 2, b - 2}};
  dc->Polyline(inner1, 3);
  dc->Polyline(inner2, 3);
  dc->SelectObject(Pen(focused ? 20 : 17));
  const POINT shadow1[2] = {{l + 1, b - 1}, {r - 8, b - 1}};
  const POINT shadow2[2] = {{l + 2, b - 2}, {r - 8, b - 2}};
  dc->Polyline(shadow1, 2);
  dc->Polyline(shadow2, 2);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  const bool active = IsEnabled() && !IsReadOnly();
  dc->SetTextColor(active ? (SchemeIndex() == 0 ? RGB(255, 255, 0) : RGB(0, 0, 255)) : InactiveTextColour());
  RECT text = m_rects[1];
  DrawText(dc, m_valueText, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Parameter button.

CVQDControlParam::CVQDControlParam(CVQDControl* owner) : CVQDControlBase(owner, 9) {}

void CVQDControlParam::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  // The box's own key is treated as Enter from here on, including in the base class call at the
  // end.
  if (IsOwnKey(key)) key = VK_RETURN;
  if (key == VK_RETURN && !IsEnabled()) return;
  if (VQDButtonKeyUp(this, key)) {
    const DWORD started = GetTickCount();
    // The pressed look is painted before the report: RDW_UPDATENOW handles the paint within this
    // call, while an ordinary invalidation would wait until the subscriber returns.
    if (m_state == eState_Focused) {
      m_state = eState_Editing;
      if (m_owner->GetSafeHwnd()) m_owner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The state is back to focused before the report, so the subscriber does not find the box in
    // the editing state. The m_pressed flag alone carries the pressed look on.
    m_state = eState_Focused;
    // A subscriber takes the place of the click notification; the two are never both raised for
    // one click.
    if (m_subscriber) {
      (*m_subscriber)();
    } else {
      Notify(WM_VQD_CLICK, 0);
    }
    VQDHoldPressedLook(this, started, &m_pressed);
    Repaint();
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlParam::Layout() {
  m_owner->GetClientRect(&m_client);
  for (RECT& rect : m_rects) rect = m_client;
  m_layoutValid = 1;
}

void CVQDControlParam::Reset() {
  CVQDControlBase::Reset();
  m_subscriber = nullptr;
  m_alignment = 1;
}

void CVQDControlParam::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 10, 3);
}

void CVQDControlParam::OnTimer(UINT_PTR id) {
  if (id != VQD_TIMER_PRESSED) return;
  // A window timer repeats until it is killed, so this makes it fire once per click.
  m_owner->KillTimer(VQD_TIMER_PRESSED);
  m_pressed = 0;
  Repaint();
}

void CVQDControlParam::DrawButton(CDC* dc, eState state) {
  // The flag overrides the real state, which is already focused again while the pressed look
  // lasts.
  if (m_pressed) state = eState_Editing;
  const RECT& box = m_rects[3];
  DrawStateBox(dc, box, state);
  COLORREF colour = m_menuTextColour ? (SchemeIndex() == 0 ? RGB(255, 255, 0) : RGB(0, 0, 255)) : DefaultTextColour();
  if (state != eState_Editing && (!IsEnabled() || IsReadOnly())) colour = InactiveTextColour();
  dc->SetTextColor(colour);
  RECT text = box;
  // 0 aligns left and 2 right; any other value centres, including the 1 that Reset sets.
  const UINT align = m_alignment == 0 ? DT_LEFT : (m_alignment == 2 ? DT_RIGHT : DT_CENTER);
  DrawText(dc, m_caption, &text, DT_SINGLELINE | DT_VCENTER | align);
}

// Toggle.

CVQDControlToggle::CVQDControlToggle(CVQDControl* owner) : CVQDControlBase(owner, 7) {}

CVQDControlToggle::~CVQDControlToggle() { CGdiObjectUtil::DeleteCPen(m_borderPen); }

// The two texts are held as pointers to the caller's strings, so they must outlive their use. A
// changed string shows only after the next call of this method, which copies it into the value
// text; a null pointer gives an empty text.
void CVQDControlToggle::ShowCurrentText() {
  CString* text = m_on ? m_onText : m_offText;
  m_valueText = text ? *text : CString();
}

void CVQDControlToggle::SetToggleStrings(CString* onText, CString* offText) {
  m_onText = onText;
  m_offText = offText;
  ShowCurrentText();
}

void CVQDControlToggle::SetToggleValue(int on) {
  m_on = on;
  ShowCurrentText();
  Repaint();
}

void CVQDControlToggle::SetBorderColor(COLORREF colour) {
  // The old pen has to go first, because CreatePen expects a CPen without a handle attached.
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  m_borderPen.CreatePen(PS_SOLID, 1, colour);
  m_borderSet = 1;
}

void CVQDControlToggle::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsOwnKey(key)) key = VK_RETURN;
  if (key == VK_RETURN && !IsEnabled()) return;
  if (VQDButtonKeyUp(this, key)) {
    const DWORD started = GetTickCount();
    if (m_state == eState_Focused) {
      m_state = eState_Editing;
      if (m_owner->GetSafeHwnd()) m_owner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    m_state = eState_Focused;
    // The value flips before the report, so the subscriber receives the new one: a toggle that was
    // on reports false. The flip also turns any other non-zero value into 0, so the comparison
    // with 1 below is exact.
    m_on = m_on ? 0 : 1;
    ShowCurrentText();
    if (m_subscriber) {
      (*m_subscriber)(CToggleEventArg(m_on == 1));
    } else {
      Notify(WM_VQD_TOGGLE_CHANGED, 0);
    }
    VQDHoldPressedLook(this, started, &m_pressed);
    Repaint();
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlToggle::Layout() {
  m_owner->GetClientRect(&m_client);
  const int h = m_client.bottom - m_client.top;
  m_rects[0] = m_client;
  // The upper 35 percent is the value band and the lower 65 percent holds the caption. At a height
  // of 50 both the band's bottom and the caption's top truncate to 17, so the parts meet without a
  // gap.
  m_rects[0].bottom = static_cast<int>(0.35 * h);
  m_rects[1] = m_rects[0];
  ::InflateRect(&m_rects[1], -2, -2);
  m_rects[2] = m_client;
  m_rects[2].top = static_cast<int>(m_client.bottom - 0.65 * h);
  // Rectangles 3 and 5 are the caption area shifted against each other by two pixels in each
  // direction. The caption is drawn in rectangle 6, which is rectangle 5 inset by two.
  m_rects[3] = RECT{m_rects[2].left + 1, m_rects[2].top + 3, m_rects[2].right - 3, m_rects[2].bottom - 1};
  m_rects[4] = m_rects[3];
  ::InflateRect(&m_rects[4], -2, -2);
  m_rects[5] = RECT{m_rects[2].left + 3, m_rects[2].top + 1, m_rects[2].right - 1, m_rects[2].bottom - 3};
  m_rects[6] = m_rects[5];
  ::InflateRect(&m_rects[6], -2, -2);
  m_layoutValid = 1;
}

void CVQDControlToggle::Reset() {
  CVQDControlBase::Reset();
  m_borderSet = 0;
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  m_subscriber = nullptr;
  m_on = 1;
}

void CVQDControlToggle::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 10, 3);
}

void CVQDControlToggle::OnTimer(UINT_PTR id) {
  if (id != VQD_TIMER_PRESSED) return;
  m_owner->KillTimer(VQD_TIMER_PRESSED);
  m_pressed = 0;
  Repaint();
}

void CVQDControlToggle::DrawToggle(CDC* dc, eState state) {
  if (m_pressed) state = eState_Editing;
  int frame = 7, box = ReadOnlyBrush(0, 7, 10), band = ReadOnlyBrush(2, 9, 12), line = 1, inner = 2, shadow = 3;
  bool border = m_borderSet != 0;
  if (state == eState_Focused) {
    frame = 4;
    box = ReadOnlyBrush(1, 8, 11);
    band = ReadOnlyBrush(0, 7, 10);
    line = inner = 5;
    shadow = 6;
  } else if (state == eState_Editing) {
    frame = 0;
    box = ReadOnlyBrush(2, 9, 12);
    band = ReadOnlyBrush(0, 7, 10);
    line = inner = 9;
    shadow = 8;
    border = false;
  }
  // Left and top come from the value band, right and bottom from the caption part, so one frame
  // surrounds both. R and B are the last pixels inside, hence the + 1 for Rectangle below.
  const int L = m_rects[0].left, T = m_rects[0].top, R = m_rects[2].right - 1, B = m_rects[2].bottom - 1;
  const RECT& bandRect = m_rects[1];
  CPen* oldPen = dc->SelectObject(Pen(frame));
  CBrush* oldBrush = dc->SelectObject(Brush(box));
  dc->Rectangle(L, T, R + 1, B + 1);
  dc->SelectObject(Brush(band));
  dc->Rectangle(&bandRect);
  dc->SelectObject(Pen(line));
  const POINT outer[3] = {{R, T}, {L, T}, {L, B}};
  const POINT bandLine[3] = {{bandRect.left + 2, bandRect.bottom}, {bandRect.right - 2, bandRect.bottom}, {bandRect.right - 2, bandRect.top + 2}};
  dc->Polyline(outer, 3);
  dc->Polyline(bandLine, 3);
  // The coloured outline runs around the caption area below the band. It is left out in the
  // editing look, and the handle test covers a pen that could not be created.
  if (border && m_borderPen.GetSafeHandle()) {
    dc->SelectObject(&m_borderPen);
    const POINT outline[5] = {{bandRect.left, bandRect.bottom + 1}, {R - 4, bandRect.bottom + 1}, {R - 4, B - 3}, {L + 3, B - 3}, {L + 3, bandRect.bottom}};
    dc->Polyline(outline, 5);
  }
  dc->SelectObject(Pen(inner));
  const POINT inner1[3] = {{R - 2, T + 1}, {L + 1, T + 1}, {L + 1, B - 1}};
  const POINT inner2[3] = {{R - 3, T + 2}, {L + 2, T + 2}, {L + 2, B - 2}};
  dc->Polyline(inner1, 3);
  dc->Polyline(inner2, 3);
  dc->SelectObject(Pen(shadow));
  const POINT shadow1[3] = {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}};
  const POINT shadow2[3] = {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 2}};
  dc->Polyline(shadow1, 3);
  dc->Polyline(shadow2, 3);
  // The old objects go back in before returning, so none of the pens used here stays selected in
  // the device context; GDI cannot properly delete a pen that is still selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  COLORREF colour = DefaultTextColour();
  if (state != eState_Editing && (!IsEnabled() || IsReadOnly())) colour = InactiveTextColour();
  dc->SetTextColor(colour);
  RECT value = m_rects[1];
  DrawText(dc, m_valueText, &value, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT caption = m_rects[6];
  DrawText(dc, m_caption, &caption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Blank.

CVQDControlBlank::CVQDControlBlank(CVQDControl* owner) : CVQDControlBase(owner, 2) {}

void CVQDControlBlank::OnKillFocus(CWnd* next) {
  // FromHandlePermanent returns only objects already attached to a window, never a temporary
  // wrapper, so the cast tests the real class of the window that gets the focus.
  CVQDControl* control = next ? dynamic_cast<CVQDControl*>(CWnd::FromHandlePermanent(next->GetSafeHwnd())) : nullptr;
  // The box keeps its editing look when the focus goes nowhere or to a control of another type. It
  // returns to normal when another blank box or a window that is not a CVQDControl takes over.
  if (!next) {
    m_state = eState_Editing;
  } else if (!control || control->GetType() == eType_Blank) {
    m_state = eState_Normal;
  } else {
    m_state = eState_Editing;
  }
  Repaint();
}

void CVQDControlBlank::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsOwnKey(key)) key = VK_RETURN;
  if (key == VK_RETURN && !IsEnabled()) return;
  if (VQDButtonKeyUp(this, key)) {
    Notify(WM_VQD_SELECTION_EVENT, 0);
    Notify(WM_VQD_CLICK, 0);
    // The easy view enters edit mode only if its state flag exists and is set and its window is
    // there.
    if (m_easyViewState && *m_easyViewState && m_easyView && m_easyView->GetSafeHwnd()) m_easyView->SetEditMode(1, 0, 0);
    SetState(eState_Editing);
  } else if (key == VK_ESCAPE) {
    // Escape was already reported by VQDButtonKeyUp, which returns false for it; the box still
    // takes the editing state, as after a click.
    SetState(eState_Editing);
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlBlank::Layout() {
  m_owner->GetClientRect(&m_client);
  m_rects[0] = m_client;
  m_rects[1] = m_client;
  ::InflateRect(&m_rects[1], -2, -2);
  m_layoutValid = 1;
}

void CVQDControlBlank::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 10, 3);
}

void CVQDControlBlank::DrawBlank(CDC* dc, eState state) {
  DrawStateBox(dc, m_client, state);
  dc->SetTextColor(IsEnabled() && !IsReadOnly() ? DefaultTextColour() : InactiveTextColour());
  RECT text = m_rects[1];
  DrawText(dc, m_caption, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
