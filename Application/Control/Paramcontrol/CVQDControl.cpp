/*
 * Implements a window that owns six kind objects (parameter, edit, list, menu, toggle, blank) and
 * forwards its work to the one m_current points at. Create builds all six, SetControl parses a
 * comma-separated control string and picks the active one, and WindowProc turns Windows messages
 * into calls on it. List items are parsed late: SetControl keeps the string, and FillList or
 * FilledList consumes it when the items are first needed. The kinds share this object's pens,
 * brushes, colours, row count and id by address, so changes made here reach them without another
 * call.
 */
#include "Application/Control/Paramcontrol/CVQDControl.h"

#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlEdit.h"
#include "Application/Control/Paramcontrol/CVQDControlKinds.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Control/Paramcontrol/VQDStrings.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Clock.h"

namespace {

// Colours of the boxes, 0x00BBGGRR, by row and column set * 2 + index.
constexpr COLORREF kSchemeColours[25][4] = {
    {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3}, {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75},
    {0x88B55B, 0x88B55B, 0xB5885B, 0xB5885B}, {0x60853A, 0xDAFAC3, 0x85603A, 0xFADAC3},
    {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}, {0x4B4B4B, 0x4B4B4B, 0x4B4B4B, 0x4B4B4B},
    {0xA4C781, 0xA4C781, 0xC7A481, 0xC7A481}, {0xBCD6A3, 0xBCD6A3, 0xD6BCA3, 0xD6BCA3},
    {0x80AF4F, 0x80B04F, 0xB0804F, 0xB0804F}, {0x60853A, 0x92B76C, 0x85603A, 0xB7926C},
    {0x80B04F, 0x80B04F, 0xB0804F, 0xB0804F}, {0x527133, 0x527133, 0x715233, 0x715233},
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}, {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}, {0x323232, 0xCDCDCD, 0x323232, 0xCDCDCD},
    {0x283818, 0x86EE39, 0x382818, 0xEE8639}, {0x516F33, 0x517032, 0x6F5133, 0x705132},
    {0x3E5526, 0x3E5526, 0x553E26, 0x553E26}, {0x151E0D, 0x86EE39, 0x1E150D, 0xEE8639},
    {0x597B37, 0x597B37, 0x7B5937, 0x7B5937}, {0x729D46, 0x729D46, 0x9D7246, 0x9D7246},
    {0x354921, 0x354921, 0x493521, 0x493521}, {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
    {0x000000, 0xCDCDCD, 0x000000, 0xCDCDCD},
};
// The table row of each pen and of the scheme-dependent brushes.
constexpr int kPenRows[VQD_PEN_COUNT] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Rows count from 1, because SchemeColour subtracts 1. These seven entries serve the first seven
// brushes; brush 7 and up read kFixedBrushes, so the two arrays together cover 13 brushes.
constexpr int kBrushRows[7] = {1, 7, 10, 13, 17, 21, 24};
// Read-only brushes do not follow the scheme.
constexpr COLORREF kFixedBrushes[6] = {0x6A6A6A, 0x9F9F9F, 0x5F5F5F, 0x00FFFF, 0x00E3E3, 0x00C8C8};
// Items beyond this number in a control string are dropped by FillList.
constexpr int kMaxControlStringItems = 65;
// SetControl puts m_listRows back to this value whenever it replaces a kind other than a menu.
constexpr int kDefaultListRows = 13;

// Splits at commas and drops empty fields, so a missing field moves the later ones forward:
// "Name,2,,7" gives Name, 2 and 7, and the 7 lands in field 2. An empty text gives no fields.
std::vector<CString> SplitFields(const CString& text) {
  std::vector<CString> fields;
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(u',', start);
    // Without a further comma the last field runs to the end of the text; start then becomes
    // length + 1, which ends the loop.
    if (comma < 0) comma = text.GetLength();
    // Two commas in a row count as one separator.
    if (comma > start) fields.push_back(text.Mid(start, comma - start));
    start = comma + 1;
  }
  return fields;
}

// Clamps instead of wrapping: -3 becomes 0 and 300 becomes 255, where a plain cast would turn 300
// into 44.
unsigned char ToByte(long value) { return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

IMPLEMENT_DYNAMIC(CVQDControl, CWnd)

CVQDControl::CVQDControl(const int* helpMode, const EMouseMode* mouseMode) : m_mouseMode(mouseMode), m_helpMode(helpMode) {}

// Clears m_current before the kinds are deleted, so a handler reached during teardown finds no
// active kind. The key array goes after the kinds, since they were given its address. The strings
// passed to SetToggleStrings and SetKeyboardStrings belong to the caller and are not freed.
CVQDControl::~CVQDControl() {
  for (CPen& pen : m_pens) CGdiObjectUtil::DeleteCPen(pen);
  for (CBrush& brush : m_brushes) CGdiObjectUtil::DeleteCBrush(brush);
  CGdiObjectUtil::DeleteCFont(m_font);
  m_current = nullptr;
  delete m_param;
  delete m_edit;
  delete m_list;
  delete m_menu;
  delete m_toggle;
  delete m_blank;
  if (m_easyView) {
    // The window has to be destroyed while its C++ object still exists to receive the closing
    // messages.
    if (m_easyView->GetSafeHwnd()) m_easyView->DestroyWindow();
    delete m_easyView;
  }
  delete[] m_ownKeys;
  m_longPressed.RemoveAll();
}

// FromHandlePermanent finds just those windows that have a lasting MFC object in this thread, and
// makes no temporary wrapper. A foreign window therefore gives null, the cast of null stays null,
// and the answer is false.
bool CVQDControl::IsSmartControl(HWND hwnd) {
  return hwnd && dynamic_cast<CVQDControl*>(CWnd::FromHandlePermanent(hwnd)) != nullptr;
}

// Takes a row from 1 to 25. The column is set * 2 + index, so set 1 with index 0 reads column 2,
// and row 1 then gives 0x9E7347. A column outside 0 to 3 falls back to column 0; the row is not
// checked.
COLORREF CVQDControl::SchemeColour(int row) const {
  const int column = static_cast<int>(m_schemeSet) * 2 + m_schemeIndex;
  return kSchemeColours[row - 1][column < 0 || column > 3 ? 0 : column];
}

COLORREF CVQDControl::SchemeTextColour() const { return m_schemeIndex == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

// Recreates the pens and brushes in place. The kinds hold the addresses of these arrays, so they
// draw with the new colours without being told. Each old object is deleted first, because a CPen
// or CBrush can hold one handle at a time.
void CVQDControl::BuildDrawingResources() {
  for (int i = 0; i < VQD_PEN_COUNT; ++i) {
    CGdiObjectUtil::DeleteCPen(m_pens[i]);
    m_pens[i].CreatePen(PS_SOLID, 1, SchemeColour(kPenRows[i]));
  }
  for (int i = 0; i < VQD_BRUSH_COUNT; ++i) {
    CGdiObjectUtil::DeleteCBrush(m_brushes[i]);
    // Brush 2 reads row kBrushRows[2] = 10 of the scheme, while brush 8 reads kFixedBrushes[1].
    m_brushes[i].CreateSolidBrush(i < 7 ? SchemeColour(kBrushRows[i]) : kFixedBrushes[i - 7]);
  }
  ReloadInactiveColour();
}

// Row 6 holds 0x4B4B4B in all four columns, so the result does not depend on the scheme. The kinds
// read m_inactiveText through the pointer passed in Create.
void CVQDControl::ReloadInactiveColour() { m_inactiveText = SchemeColour(6); }

BOOL CVQDControl::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         void* context) {
  // Messages sent while the window is being created arrive before any kind exists, which is why
  // the handlers test m_current and the kind pointers. The set-up below runs whatever the result;
  // the return value alone reports it.
  const BOOL created = CWnd::Create(className, windowName, style, rect, parent, id, context);
  m_parentWnd = parent;
  m_id = id;
  BuildDrawingResources();
  m_easyView = new CVQDEasyViewWnd();
  // The view is a child of the parent, not of this box, so it can extend beyond the box. It starts
  // hidden at 1 by 1 and gets its place from PlaceEasyView. Without a parent the object exists but
  // has no window, hence the GetSafeHwnd tests elsewhere.
  if (parent) m_easyView->Create(nullptr, u"", WS_CHILD, CRect(0, 0, 1, 1), parent, VQD_EASYVIEW_ID);
  // Passes addresses of the scheme fields, so a later SetSchemeIndex needs no second Init.
  m_easyView->Init(m_pens, m_brushes, &m_schemeIndex, &m_schemeSet);
  m_param = new CVQDControlParam(this);
  m_edit = new CVQDControlEdit(this);
  m_list = new CVQDControlList(this, m_mouseMode);
  m_menu = new CVQDControlMenu(this, m_mouseMode);
  m_toggle = new CVQDControlToggle(this);
  m_blank = new CVQDControlBlank(this);
  CVQDControlBase* kinds[6] = {m_param, m_edit, m_list, m_menu, m_toggle, m_blank};
  for (CVQDControlBase* kind : kinds) {
    kind->SetDrawingResources(m_pens, m_brushes, &m_inactiveText, &m_schemeIndex, &m_schemeSet);
    kind->SetControlId(&m_id);
    kind->SetEasyView(m_easyView, &m_easyViewState);
  }
  m_list->SetRows(&m_listRows);
  // Strings given before Create were just stored as pointers; here they reach the kinds. A later
  // SetKeyboardStrings passes them on directly.
  m_edit->SetKeyboardStrings(m_keyboardStrings);
  m_list->SetKeyboardStrings(m_keyboardStrings);
  m_menu->SetKeyboardStrings(m_keyboardStrings);
  m_toggle->SetToggleStrings(m_toggleOn, m_toggleOff);
  return created;
}

// Does nothing before the window exists, so setters may call it at any time.
void CVQDControl::Repaint() {
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// Control string.

void CVQDControl::BlankBox() {
  m_type = eType_Blank;
  m_current = m_blank;
  m_blank->SetState(eState_Inactive);
  // Marks the items as done, so FillList does not parse a control string left from an earlier
  // kind.
  m_listFilled = 1;
  Repaint();
}

// Field 0 is the caption, field 1 the kind number and field 2 the default index. After that come
// the items, or for a generated list its start, count and step. With a default index of 1, items
// "Low,High" show "High". It needs Create to have run; anything that does not name a known kind
// turns the box blank.
void CVQDControl::SetControl(CString text, const unsigned long& helpId) {
  if (m_current) {
    // A row count set through SetListMaxItem is lost here unless the outgoing kind is a menu, so
    // set it after SetControl.
    if (m_type != eType_Menu) m_listRows = kDefaultListRows;
    ReloadInactiveColour();
    m_current->Reset();
  }
  // Cleared before the early exits, so a box that ends up blank does not keep the help id of its
  // former content.
  m_helpId = VQD_NO_HELP_ID;
  // The kinds are missing until Create has run, so there is nothing to select.
  if (!m_blank) return;
  const std::vector<CString> fields = SplitFields(text);
  const long kind = fields.size() >= 2 ? VQDTextToInt(fields[1]) : 0;
  if (fields.size() < 2 || fields[0].IsEmpty() || fields[0] == u" " || kind < eType_Edit || kind > eType_IntList) {
    BlankBox();
    return;
  }
  // Read before SetType replaces m_current, so this is the state of the outgoing kind.
  const eState before = m_current ? m_current->GetState() : eState_None;
  const bool generated = kind == eType_IntList;
  // A generated list is stored as eType_List, so the later tests of m_type treat it like any other
  // list.
  SetType(generated ? eType_List : static_cast<eType>(kind));
  m_helpId = helpId;
  m_current->SetCaption(fields[0]);
  m_current->Enable(1);
  m_current->SetState(eState_Normal);
  const HWND focus = ::GetFocus();
  // Carries the focus over to the new kind. The second case covers a moment when GetFocus reports
  // no window but the outgoing kind was still in the focused state.
  if ((GetSafeHwnd() && focus == GetSafeHwnd()) || (!focus && before == eState_Focused)) {
    m_current->SetState(eState_Focused);
  }
  switch (m_type) {
    case eType_Edit:
      m_edit->DisplayIncrement(1);
      m_listFilled = 1;
      break;
    case eType_List:
    case eType_Menu: {
      // Undoes an earlier DontSelectOnEscape, which therefore has to be called again after
      // SetControl.
      m_listNotifiesSelection = 1;
      m_controlString = text;
      m_listFilled = 0;
      const long defaultIndex = fields.size() >= 3 ? VQDTextToInt(fields[2]) : 0;
      if (generated) {
        const long start = fields.size() >= 4 ? VQDTextToInt(fields[3]) : 0;
        // Without the fields, the count is 2 and the step 1. The count is clamped to a byte, so
        // 300 becomes 255.
        const unsigned char count = fields.size() >= 5 ? ToByte(VQDTextToInt(fields[4])) : 2;
        const long step = fields.size() >= 6 ? VQDTextToInt(fields[5]) : 1;
        // On success the items exist already, so the string is dropped and the code below is
        // skipped. On failure the string stays pending and is handled as an ordinary list of
        // texts.
        if (m_list->SetIncList(start, count, step)) {
          m_listFilled = 1;
          m_controlString.Empty();
          m_list->SelectItem(ToByte(defaultIndex), false);
          break;
        }
      }
      {
        // Items begin at field 3, so default index 2 reads field 5. A negative index reads the
        // first item, and an index past the end shows an empty text.
        const size_t item = 3 + static_cast<size_t>(defaultIndex < 0 ? 0 : defaultIndex);
        CString shown = item < fields.size() ? fields[item] : CString();
        // A leading '*' is removed from the shown text, so "*Auto" appears as "Auto". FillList
        // hands the items on with the star in place.
        if (!shown.IsEmpty() && shown[0] == u'*') shown = shown.Mid(1);
        m_current->SetValueText(shown);
      }
      break;
    }
    case eType_Param: m_listFilled = 1; break;
    case eType_Toggle:
      // Returns to the pair from SetToggleStrings, replacing one given through
      // SetSpecialToggleStringValues. Special texts must therefore be set after SetControl.
      m_toggle->SetToggleStrings(m_toggleOn, m_toggleOff);
      m_listFilled = 1;
      break;
    default: break;
  }
  if (m_easyView && m_easyView->GetSafeHwnd()) {
    if (!m_easyViewPlaced) PlaceEasyView();
    // Hands over the address of the caption held by the active kind.
    m_easyView->SetText(const_cast<CString*>(&m_current->GetCaption()));
  }
  // A menu is filled at once, while a list waits for the first access, click or focus. This has to
  // follow the switch, which stores the string and clears m_listFilled.
  if (m_type == eType_Menu) FillList();
  m_current->Enable(1);
  m_current->SetValueColor(SchemeTextColour());
  Repaint();
}

// Turns the pending control string into items, once per string: m_listFilled makes later calls
// return at once. Callers may use it for any kind, since the kinds without items have the flag
// set.
void CVQDControl::FillList() {
  if (m_listFilled) return;
  if (m_controlString.IsEmpty()) {
    m_listFilled = 1;
    return;
  }
  const std::vector<CString> fields = SplitFields(m_controlString);
  const long defaultField = fields.size() >= 3 ? VQDTextToInt(fields[2]) : 0;
  std::vector<CString> items;
  for (size_t i = 3; i < fields.size() && items.size() < kMaxControlStringItems; ++i) items.push_back(fields[i]);
  // Guarantees at least one item, so items.data() and the selection 0 are valid even when the
  // string has no item fields.
  if (items.empty()) items.push_back(VQDPlaceholderItem());
  unsigned char selection = ToByte(defaultField);
  // A default past the end selects the first item: with three items, 9 becomes 0. Negative numbers
  // were already raised to 0 by ToByte.
  if (selection >= items.size()) selection = 0;
  const LOGFONT* font = GetControlLogFont();
  LOGFONT fallback{};
  if (!font) {
    // Used until WM_SETFONT has supplied a font. A negative lfHeight asks for a character height,
    // here 12 units, rather than a cell height.
    fallback.lfHeight = -12;
    font = &fallback;
  }
  // Set before the items are handed over, so a call back into FillList during SetListItems returns
  // at once. The items are copies in the vector, so the string can be emptied.
  m_listFilled = 1;
  m_controlString.Empty();
  if (m_type == eType_Menu) {
    m_menu->SetListItems(items.data(), static_cast<unsigned char>(items.size()), selection, &m_listRows, font);
  } else if (m_type == eType_List) {
    m_list->SetListItems(items.data(), static_cast<unsigned char>(items.size()), selection, &m_listRows,
                         m_list->GetListPosition(), font, m_id);
  }
}

// m_logFont has a meaning only while m_font holds a handle, so null tells the caller to use its
// own fallback.
const LOGFONT* CVQDControl::GetControlLogFont() const { return m_font.GetSafeHandle() ? &m_logFont : nullptr; }

int CVQDControl::SetType(eType kind) {
  if (kind < eType_Edit || kind > eType_IntList) return 0;
  m_type = kind;
  switch (kind) {
    case eType_Edit: m_current = m_edit; break;
    case eType_List: m_current = m_list; break;
    case eType_Param: m_current = m_param; break;
    case eType_Menu:
      m_current = m_menu;
      // Choosing a menu switches the easy view off. A later SetType does not switch it on again;
      // that takes a call to SetEasyViewState.
      m_easyViewState = 0;
      break;
    case eType_Toggle: m_current = m_toggle; break;
    case eType_Blank: m_current = m_blank; break;
    default: break;
  }
  return 1;
}

void CVQDControl::SetCaption(CString text) {
  if (!m_current) return;
  m_current->SetCaption(text);
  // An empty text or a single space makes the box inactive, in which state it takes neither focus
  // nor keys. Any other text wakes it up.
  if (text.IsEmpty() || text == u" ") {
    m_current->SetState(eState_Inactive);
  } else {
    // A state above eState_Inactive is left alone, so changing the caption does not disturb a box
    // that is in use.
    if (m_current->GetState() <= eState_Inactive) m_current->SetState(eState_Normal);
    m_current->Enable(1);
  }
  Repaint();
}

void CVQDControl::SetSubMenu(const CString& text, const unsigned long& helpId) {
  SetCaption(text);
  m_helpId = helpId;
}

void CVQDControl::SetUnitString(const CString& unit) {
  if (!IsEdit()) return;
  // Adds parentheses here, so "mm" is shown as "(mm)". InitControl passes its unit on unchanged.
  m_edit->SetUnitText(u"(" + unit + u")");
  Repaint();
}

// Sets up the active kind, so it must follow SetControl. The limits go to the editor of an edit
// box or to the one inside a list; for a list the increment index is not used here and has its own
// setter.
void CVQDControl::InitControl(double min, double max, unsigned long stepCount, double* steps,
                              unsigned char incrementIndex, unsigned char decimals, CString unit) {
  if (IsEdit()) {
    m_edit->Editor().SetMinValue(min);
    m_edit->Editor().SetMaxValue(max);
    m_edit->SetSteps(stepCount, steps);
    m_edit->SetIncrementIndex(incrementIndex);
    m_edit->Editor().SetDecimalQty(decimals);
  } else if (CVQDControlList* list = FilledList()) {
    // The pointer can be null, in which case the limits are skipped and just the steps are set.
    if (CValueEditor* editor = list->Editor()) {
      editor->SetMinValue(min);
      editor->SetMaxValue(max);
      editor->SetDecimalQty(decimals);
    }
    list->SetSteps(steps, stepCount);
  }
  if (m_current) m_current->SetUnitText(unit);
}

// State.

eState CVQDControl::GetState() const { return m_current ? m_current->GetState() : eState_None; }

// Returns 0 without a kind or for a value above eState_Editing. A value below eState_Inactive
// returns 1 but changes nothing.
int CVQDControl::SetState(eState state) {
  if (!m_current || state > eState_Editing) return 0;
  if (state >= eState_Inactive) m_current->SetState(state);
  return 1;
}

// Tests more than SetFocus does: the window must exist and be enabled, and the state must be
// normal or focused. A box being edited therefore answers 0.
int CVQDControl::CanReceiveFocus() const {
  if (!GetSafeHwnd() || !IsWindowEnabled() || !m_current) return 0;
  const eState state = m_current->GetState();
  if (state != eState_Normal && state != eState_Focused) return 0;
  if (m_current == m_blank && m_blank->IsReadOnly()) return 0;
  return 1;
}

int CVQDControl::IsControlEnable() const { return m_current ? m_current->IsEnabled() : 0; }

void CVQDControl::EnableControl(int enable) {
  if (!m_current) return;
  // A menu or blank box cannot be disabled: a request for 0 is turned into 1.
  if (m_current == m_menu || m_current == m_blank) enable = 1;
  m_current->Enable(enable);
  Repaint();
}

void CVQDControl::SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason) {
  if (m_current) m_current->SetReadOnly(readOnly, reason);
}

int CVQDControl::IsReadOnly() const { return m_current ? m_current->IsReadOnly() : 0; }

// Changes just the state of the kind; the Windows focus stays where it is.
void CVQDControl::KillFocus() {
  if (m_current) m_current->SetState(eState_Normal);
}

// Refuses an inactive box and a read-only menu or blank box by returning null. CWnd::SetFocus
// returns the previous focus window, which may be null too, so null alone does not prove a
// refusal. Handlers that must take the focus back call CWnd::SetFocus directly and skip these
// tests.
CWnd* CVQDControl::SetFocus() {
  if (!m_current || m_current->GetState() == eState_Inactive) return nullptr;
  if ((m_current == m_menu || m_current == m_blank) && m_current->IsReadOnly()) return nullptr;
  return CWnd::SetFocus();
}

int CVQDControl::IsListVisible() const { return m_current ? m_current->IsListVisible() : 0; }

// The common entry for list calls: null when the box is not a list, otherwise the list with its
// pending items parsed. Going past it could let a later FillList overwrite what was just set.
CVQDControlList* CVQDControl::FilledList() {
  if (!IsList()) return nullptr;
  FillList();
  return m_list;
}

// Values.

CString CVQDControl::GetStringValue(unsigned char item) {
  // An edit box has one value, so item is ignored for it.
  if (IsEdit()) return m_edit->Editor().GetText();
  if (CVQDControlList* list = FilledList()) return list->GetStringValue(item);
  return CString();
}

void CVQDControl::GetValue(CString* value, unsigned char item) {
  if (value) *value = GetStringValue(item);
}

void CVQDControl::SetValue(CString value, unsigned char item) {
  if (IsEdit()) {
    m_edit->SetValueText(value);
    m_edit->Editor().SetText(value, true);
    // Each value setter that writes to the editor calls SyncValueText next; keep the two together
    // when adding another.
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    list->SetValue(value, item);
  }
  Repaint();
}

float CVQDControl::GetFloatValue(unsigned char item) {
  if (IsEdit()) return m_edit->Editor().GetFloatValue();
  if (CVQDControlList* list = FilledList()) return list->GetFloatValue(item);
  return 0.0f;
}

void CVQDControl::GetValue(float* value, unsigned char item) {
  if (value) *value = GetFloatValue(item);
}

void CVQDControl::SetValue(float value, unsigned char item) {
  if (IsEdit()) {
    m_edit->Editor().SetValue(value, true);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    // Without an editor the number is formatted with 2 decimals.
    list->SetValue(static_cast<double>(value), item, list->Editor() ? list->Editor()->GetDecimalQty() : 2);
  }
  Repaint();
}

double CVQDControl::GetDoubleValue(unsigned char item) {
  if (IsEdit()) return m_edit->Editor().GetDoubleValue();
  // The list delivers a float, so the double has about seven reliable digits: 0.1 comes back as
  // roughly 0.1000000015.
  if (CVQDControlList* list = FilledList()) return static_cast<double>(list->GetFloatValue(item));
  return 0.0;
}

void CVQDControl::GetValue(double* value, unsigned char item) {
  if (value) *value = GetDoubleValue(item);
}

void CVQDControl::SetValue(double value, unsigned char item) {
  if (IsEdit()) {
    m_edit->Editor().SetValue(value, true);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    list->SetValue(value, item, list->Editor() ? list->Editor()->GetDecimalQty() : 2);
  }
  Repaint();
}

long CVQDControl::GetLongValue(unsigned char item) {
  if (IsEdit()) return m_edit->Editor().GetLongValue();
  if (CVQDControlList* list = FilledList()) return list->GetLongValue(item);
  return 0;
}

void CVQDControl::GetValue(long* value, unsigned char item) {
  if (value) *value = GetLongValue(item);
}

void CVQDControl::SetValue(long value, unsigned char item) {
  if (IsEdit()) {
    m_edit->Editor().SetValue(value, true);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    list->SetValue(value, item);
  }
  Repaint();
}

unsigned long CVQDControl::GetULongValue(unsigned char item) {
  if (IsEdit()) return m_edit->Editor().GetULongValue();
  if (CVQDControlList* list = FilledList()) return list->GetULongValue(item);
  return 0;
}

void CVQDControl::GetValue(unsigned long* value, unsigned char item) {
  if (value) *value = GetULongValue(item);
}

void CVQDControl::SetValue(unsigned long value, unsigned char item) {
  if (IsEdit()) {
    m_edit->Editor().SetValue(value, true);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    list->SetValue(value, item);
  }
  Repaint();
}

// The buffer stays untouched for the other kinds and for a list without an editor, so the caller
// should fill it beforehand. The date and time getters behave the same way.
void CVQDControl::GetIPValue(unsigned char* octets) {
  if (!octets) return;
  if (IsEdit()) {
    m_edit->Editor().GetIPValue(octets);
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->GetIPValue(octets);
  }
}

void CVQDControl::SetIPValue(unsigned char* octets) {
  if (!octets) return;
  if (IsEdit()) {
    m_edit->Editor().SetIPValue(octets);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->SetIPValue(octets);
    // The list's shown text is refreshed separately, because the write went to its editor and not
    // through list->SetValue.
    list->RefreshValueText();
  }
  Repaint();
}

void CVQDControl::GetDateValue(unsigned long* dmy) {
  if (!dmy) return;
  if (IsEdit()) {
    m_edit->Editor().GetDateValue(dmy);
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->GetDateValue(dmy);
  }
}

void CVQDControl::SetDateValue(unsigned long* dmy) {
  if (!dmy) return;
  if (IsEdit()) {
    m_edit->Editor().SetDateValue(dmy);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->SetDateValue(dmy);
    list->RefreshValueText();
  }
  Repaint();
}

void CVQDControl::GetTimeValue(unsigned char* hms, int* pm) {
  if (!hms) return;
  if (IsEdit()) {
    m_edit->Editor().GetTimeValue(hms, pm);
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->GetTimeValue(hms, pm);
  }
}

// Reads three bytes from hms, passed on in the order 0, 1, 2.
void CVQDControl::SetTimeValue(unsigned char* hms, int pm) {
  if (!hms) return;
  if (IsEdit()) {
    m_edit->Editor().SetTimeValue(hms[0], hms[1], hms[2], pm);
    m_edit->SyncValueText();
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->SetTimeValue(hms[0], hms[1], hms[2], pm);
    list->RefreshValueText();
  }
  Repaint();
}

// Limits and format: the edit box's editor or the list's typed-in value.

#define VQD_EDITOR_OF_BOX()                                                        \
  CValueEditor* editor = nullptr;                                                  \
  if (IsEdit()) {                                                                  \
    editor = &m_edit->Editor();                                                    \
  } else if (CVQDControlList* list = FilledList()) {                               \
    editor = list->Editor();                                                       \
  }

// The macro declares editor and leaves it null for kinds without one, so these calls then do
// nothing. For a list it goes through FilledList, so even reading a limit can trigger the parsing
// of pending items.
void CVQDControl::SetMinValue(float value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMinValue(value); }
void CVQDControl::SetMinValue(double value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMinValue(value); }
void CVQDControl::SetMinValue(long value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMinValue(value); }
void CVQDControl::SetMinValue(unsigned long value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMinValue(value); }
void CVQDControl::SetMaxValue(float value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMaxValue(value); }
void CVQDControl::SetMaxValue(double value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMaxValue(value); }
void CVQDControl::SetMaxValue(long value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMaxValue(value); }
void CVQDControl::SetMaxValue(unsigned long value) { VQD_EDITOR_OF_BOX() if (editor) editor->SetMaxValue(value); }
// When there is no editor, *value is not written.
void CVQDControl::GetMinValue(float* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMinValue(value); }
void CVQDControl::GetMinValue(double* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMinValue(value); }
void CVQDControl::GetMinValue(long* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMinValue(value); }
void CVQDControl::GetMinValue(unsigned long* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMinValue(value); }
void CVQDControl::GetMaxValue(float* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMaxValue(value); }
void CVQDControl::GetMaxValue(double* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMaxValue(value); }
void CVQDControl::GetMaxValue(long* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMaxValue(value); }
void CVQDControl::GetMaxValue(unsigned long* value) { VQD_EDITOR_OF_BOX() if (editor && value) editor->GetMaxValue(value); }

// The variable starts at 0 because GetMinValue may leave it unwritten. A result of 0 can thus mean
// a limit of 0 or no editor.
float CVQDControl::GetFloatMinValue() { float v = 0; GetMinValue(&v); return v; }
double CVQDControl::GetDoubleMinValue() { double v = 0; GetMinValue(&v); return v; }
long CVQDControl::GetLongMinValue() { long v = 0; GetMinValue(&v); return v; }
unsigned long CVQDControl::GetULongMinValue() { unsigned long v = 0; GetMinValue(&v); return v; }
float CVQDControl::GetFloatMaxValue() { float v = 0; GetMaxValue(&v); return v; }
double CVQDControl::GetDoubleMaxValue() { double v = 0; GetMaxValue(&v); return v; }
long CVQDControl::GetLongMaxValue() { long v = 0; GetMaxValue(&v); return v; }
unsigned long CVQDControl::GetULongMaxValue() { unsigned long v = 0; GetMaxValue(&v); return v; }

void CVQDControl::SetSteps(unsigned long count, const double* steps) {
  if (IsEdit()) {
    m_edit->SetSteps(count, steps);
  } else if (CVQDControlList* list = FilledList()) {
    // The list takes the array first and the count second, the reverse of the edit box.
    list->SetSteps(steps, count);
  }
}

void CVQDControl::SetIncrementIndex(unsigned char index) {
  if (IsEdit()) {
    m_edit->SetIncrementIndex(index);
  } else if (CVQDControlList* list = FilledList()) {
    list->SetIncrementIndex(index);
  }
}

unsigned char CVQDControl::GetDecimalQty() {
  if (IsEdit()) return m_edit->GetDecimalQty();
  if (CVQDControlList* list = FilledList()) return list->GetDecimalQty();
  return 0;
}

void CVQDControl::SetDecimalQty(unsigned char decimals) {
  VQD_EDITOR_OF_BOX()
  if (editor) editor->SetDecimalQty(decimals);
}

void CVQDControl::SetCharMode(unsigned char mode) {
  if (IsEdit()) {
    m_edit->SetCharMode(mode);
  } else if (CVQDControlList* list = FilledList()) {
    if (list->Editor()) list->Editor()->SetValueType(mode);
  }
}

void CVQDControl::SetMaxCharQty(unsigned char count) {
  if (IsEdit()) m_edit->SetMaxCharQty(count);
}

#undef VQD_EDITOR_OF_BOX

// Lists and menus.

unsigned char CVQDControl::GetListSelection() {
  FillList();
  if (IsList()) return m_list->GetListSelection();
  if (m_type == eType_Menu && m_current) return m_menu->GetListSelection();
  // Also the answer for kinds without items, so 0 does not prove that a first item is selected.
  return 0;
}

void CVQDControl::SetListSelection(unsigned char index) {
  FillList();
  // Selections made by the program pass true, while the selections reported back in
  // OnPrivateMessage pass false.
  if (IsList()) m_list->SelectItem(index, true);
  if (m_type == eType_Menu && m_current) m_menu->SelectItem(index, true);
  Repaint();
}

int CVQDControl::SetListSelection(CString text) {
  CVQDControlList* list = FilledList();
  const int found = list ? list->SetListSelection(text) : 0;
  Repaint();
  return found;
}

void CVQDControl::SetListSelectionFromValue(double value) {
  if (CVQDControlList* list = FilledList()) list->SetListSelectionFromValue(value);
  Repaint();
}

void CVQDControl::SetListSelectionFromValue(long value) {
  if (CVQDControlList* list = FilledList()) list->SetListSelectionFromValue(value);
  Repaint();
}

unsigned char CVQDControl::GetListItemQuantity() {
  if (IsList()) return m_list->GetListItemQuantity();
  if (m_type == eType_Menu && m_current) return m_menu->GetListItemQuantity();
  return 0;
}

void CVQDControl::SetListItems(CString* items, unsigned char count) {
  if (!items || count == 0) return;
  // Uses up a pending control string first. Otherwise the next FillList would replace the items
  // set here.
  FillList();
  if (IsList()) m_list->SetListItems(items, count);
  if (m_type == eType_Menu && m_current) {
    const LOGFONT* font = GetControlLogFont();
    LOGFONT fallback{};
    fallback.lfHeight = -12;
    m_menu->SetListItems(items, &count, font ? font : &fallback);
  }
  Repaint();
}

bool CVQDControl::SetListItems(CArray<CString, CString>& items, const unsigned char& selection) {
  // Every text of the array becomes an item; the second argument is the item to select.
  CVQDControlList* list = FilledList();
  // Checked at full width before the cast to a byte, where 256 items would become 0. The selection
  // must lie inside the array: with 3 items, 3 is refused.
  const INT_PTR count = items.GetSize();
  if (!list || count == 0 || count > 0xFF || selection >= count) return false;
  if (!list->SetListItems(items, static_cast<unsigned char>(count))) return false;
  list->SelectItem(selection, true);
  Repaint();
  return true;
}

void CVQDControl::SetListItems(void* values, unsigned char count, unsigned char elementSize, int isUnsigned) {
  if (CVQDControlList* list = FilledList()) list->SetListItems(values, count, elementSize, isUnsigned);
  Repaint();
}

void CVQDControl::AddListItem(const CString& text) {
  if (CVQDControlList* list = FilledList()) list->AddListItem(text);
}

void CVQDControl::SetIncList(long start, unsigned char count, long step) {
  if (CVQDControlList* list = FilledList()) list->SetIncList(start, count, step);
}

void CVQDControl::SetListItemData(const unsigned char& index, const unsigned long& data) {
  // The pending items must exist before data can be attached to one of them by index.
  FillList();
  if (IsList()) m_list->SetListItemData(index, data);
  if (m_type == eType_Menu && m_current) m_menu->SetListItemData(index, data);
}

unsigned long CVQDControl::GetListItemData(const unsigned char& index) {
  FillList();
  if (IsList()) return m_list->GetListItemData(index);
  if (m_type == eType_Menu && m_current) return m_menu->GetListItemData(index);
  return VQD_NO_ITEM_DATA;
}

void CVQDControl::SelectListItemData(const unsigned long& data) {
  FillList();
  if (IsList()) m_list->SelectListItemData(data);
  if (m_type == eType_Menu && m_current) m_menu->SelectListItemData(data);
  Repaint();
}

void CVQDControl::SetListItemColor(unsigned char index, COLORREF colour) {
  if (CVQDControlList* list = FilledList()) list->SetListItemColor(index, colour);
}

void CVQDControl::SetListItemDataColor(const unsigned long& data, const unsigned long& colour) {
  if (CVQDControlList* list = FilledList()) list->SetListItemDataColor(data, colour);
}

void CVQDControl::SetListDetail(const CString* details, const unsigned char& count) {
  if (CVQDControlList* list = FilledList()) list->SetListDetail(details, count);
}

void CVQDControl::LockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  FillList();
  if (IsList()) m_list->LockListItem(index, reason);
  if (m_type == eType_Menu && m_current) m_menu->LockListItem(index, reason);
  Repaint();
}

void CVQDControl::UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  FillList();
  if (IsList()) m_list->UnLockListItem(index, reason);
  if (m_type == eType_Menu && m_current) m_menu->UnLockListItem(index, reason);
  Repaint();
}

void CVQDControl::LockListItemData(const unsigned long& data, const EReadOnlyReason& reason) {
  FillList();
  if (IsList()) m_list->LockListItemData(data, reason);
  if (m_type == eType_Menu && m_current) m_menu->LockListItemData(data, reason);
}

void CVQDControl::UnLockListItemData(const unsigned char& data, const EReadOnlyReason& reason) {
  FillList();
  if (IsList()) m_list->UnLockListItemData(data, reason);
  if (m_type == eType_Menu && m_current) m_menu->UnLockListItemData(data, reason);
  Repaint();
}

int CVQDControl::IsItemLocked(const unsigned char& index) {
  if (m_type == eType_Menu && m_current) return m_menu->IsItemLocked(index);
  return 1;
}

int CVQDControl::IsOwnerValuePos(unsigned char index) { return IsList() ? m_list->IsOwnerValuePos(index) : 0; }

void CVQDControl::SetListMaxItem(unsigned char rows) {
  // Values 0 and 1 are ignored. The list and FillList use the address of m_listRows, so the new
  // number needs no further call.
  if (rows > 1) m_listRows = rows;
}

void CVQDControl::SetListOffset(unsigned char pixels) {
  if (IsList()) m_list->SetListOffset(pixels);
  if (m_type == eType_Menu && m_current) m_menu->SetListOffset(pixels);
}

void CVQDControl::SetListPosition(unsigned char position) {
  if (IsList()) m_list->SetListPosition(position);
  if (m_type == eType_Menu && m_current) m_menu->SetListPosition(position);
}

// Toggle.

void CVQDControl::SetToggleStrings(CString* onText, CString* offText) {
  // Keeps the pointers, not copies, so the strings must outlive their use here. They reach the
  // toggle in Create or at the next SetControl that selects a toggle.
  m_toggleOn = onText;
  m_toggleOff = offText;
}

bool CVQDControl::GetToggleValue() const { return m_type == eType_Toggle && m_current && m_toggle->GetToggleValue() == 1; }

void CVQDControl::SetToggleValue(int on) {
  if (m_type == eType_Toggle && m_current) m_toggle->SetToggleValue(on);
}

void CVQDControl::SetSpecialToggleStringValues(CString onText, CString offText) {
  // Copied into members, because the toggle is given addresses and the parameters end with this
  // call.
  m_specialOn = onText;
  m_specialOff = offText;
  if (m_toggle) m_toggle->SetToggleStrings(&m_specialOn, &m_specialOff);
}

// Appearance.

unsigned char CVQDControl::SetSchemeIndex(const ePackageSchemeSet& set, unsigned char index) {
  // An index other than 0 or 1 changes nothing; the caller can tell from the returned index, which
  // is still the old one.
  if (index >= 2) return m_schemeIndex;
  m_schemeSet = set;
  m_schemeIndex = index;
  BuildDrawingResources();
  if (GetSafeHwnd()) {
    Invalidate(TRUE);
    // Paints at once instead of waiting for the message queue.
    UpdateWindow();
  }
  return m_schemeIndex;
}

void CVQDControl::SetBorderColor(COLORREF colour) {
  if (IsEdit()) m_edit->SetBorderColor(colour);
  if (IsList()) m_list->SetBorderColor(colour);
  if (m_type == eType_Toggle && m_current) m_toggle->SetBorderColor(colour);
}

void CVQDControl::SetValueColor(COLORREF colour) {
  if (m_current && m_current->IsEnabled()) m_current->SetValueColor(colour);
}

void CVQDControl::SetMenuTextColor() {
  if (m_type == eType_Menu && m_current) m_menu->SetMenuTextColor();
  if (m_type == eType_Param && m_current) m_param->SetMenuTextColor();
}

void CVQDControl::SetHorizontalAlignText(const unsigned long& alignment) {
  if (IsList()) m_list->SetHorizontalAlignText(alignment);
  if (m_type == eType_Param && m_current) m_param->SetHorizontalAlignText(alignment);
}

void CVQDControl::CenterString() {
  if (IsEdit()) m_edit->CenterString();
}

void CVQDControl::DisplayIncrement(int show) {
  if (IsEdit()) m_edit->DisplayIncrement(show);
}

void CVQDControl::SetEasyViewPos(eEasyViewPos position) {
  m_easyViewPos = position;
  // The view moves when it is next shown, since PlaceEasyView runs just when this flag is 0.
  m_easyViewPlaced = 0;
}

void CVQDControl::SetEasyViewState(int state) {
  // Menus ignore the switch, matching SetType, which clears it for them.
  if (m_current == m_menu && m_current) return;
  m_easyViewState = state;
  if (!m_easyView || !m_easyView->GetSafeHwnd()) return;
  if (!state) {
    m_easyView->ShowWindow(SW_HIDE);
  } else if (m_current && m_current->GetState() == eState_Focused) {
    if (!m_easyViewPlaced) PlaceEasyView();
    m_easyView->ShowWindow(SW_SHOWNOACTIVATE);
  }
}

// Works out the view's rectangle from the box in screen coordinates, then shifts it to the
// parent's client area, which MoveWindow expects for a child. A box 100 wide and 20 high gets a
// view 180 by 24 in each of the four positions.
void CVQDControl::PlaceEasyView() {
  if (!m_easyView || !m_easyView->GetSafeHwnd() || !GetSafeHwnd() || !m_parentWnd) return;
  RECT c{}, p{}, q{};
  GetWindowRect(&c);
  m_parentWnd->GetWindowRect(&p);
  // The client height gives the vertical shift, measured from the bottom with 2 pixels of border,
  // so a title bar above needs no separate measure. With p.bottom at 650 and a client height of
  // 570 the shift is 570 - 650 + 2 = -78.
  m_parentWnd->GetClientRect(&q);
  const int w = c.right - c.left;
  const int h = c.bottom - c.top;
  RECT r = m_easyViewRect;
  switch (m_easyViewPos) {
    case eEasyViewPos_Above:
      // For a box from x 200 to 300 and y 100 to 120 this gives x 160 to 340 and y 76 to 100.
      r = RECT{static_cast<int>(c.left - 0.4 * w), static_cast<int>(c.top - 1.2 * h), static_cast<int>(c.right + 0.4 * w), c.top};
      break;
    case eEasyViewPos_Right:
      r = RECT{c.right, static_cast<int>(c.top - 0.1 * h), static_cast<int>(c.right + 1.8 * w), static_cast<int>(c.bottom + 0.1 * h)};
      break;
    case eEasyViewPos_Below:
      r = RECT{static_cast<int>(c.left - 0.4 * w), c.bottom, static_cast<int>(c.right + 0.4 * w), static_cast<int>(c.bottom + 1.2 * h)};
      break;
    case eEasyViewPos_Left:
      r = RECT{static_cast<int>(c.left - 1.8 * w), static_cast<int>(c.top - 0.1 * h), c.left, static_cast<int>(c.bottom + 0.1 * h)};
      break;
    default: break;
  }
  ::OffsetRect(&r, -p.left - 2, (q.bottom - q.top) - p.bottom + 2);
  // Pulled back inside the parent by half of what it is wider or taller than the box.
  const int halfWider = ((r.right - r.left) - w) / 2;
  const int halfTaller = ((r.bottom - r.top) - h) / 2;
  // In the example of 180 against 100 the view moves by 40, which for the positions above and
  // below lines its edge up with the edge of the box.
  if (r.right > q.right) ::OffsetRect(&r, -halfWider, 0);
  if (r.left < q.left) ::OffsetRect(&r, halfWider, 0);
  if (r.bottom > q.bottom) ::OffsetRect(&r, 0, -halfTaller);
  if (r.top < q.top) ::OffsetRect(&r, 0, halfTaller);
  m_easyViewRect = r;
  m_easyView->MoveWindow(&r, TRUE);
  m_easyView->Layout();
  // Stays valid until OnSize or SetEasyViewPos clears it.
  m_easyViewPlaced = 1;
}

// Keys.

void CVQDControl::InitVirtualKey(const unsigned int* keys, const unsigned long& count) {
  // The keys are copied, so the caller's array is free after the call. The kinds still hold the
  // old address at this point and get the new one in the loop at the end.
  delete[] m_ownKeys;
  m_ownKeys = nullptr;
  m_ownKeyCount = 0;
  if (keys && count) {
    m_ownKeys = new unsigned int[count];
    for (unsigned long i = 0; i < count; ++i) m_ownKeys[i] = keys[i];
    m_ownKeyCount = count;
  }
  CVQDControlBase* kinds[6] = {m_param, m_edit, m_list, m_menu, m_toggle, m_blank};
  for (CVQDControlBase* kind : kinds) {
    // A null array is passed on as well, so no kind keeps the released one. Kinds that Create has
    // not built yet are skipped, so call this after Create.
    if (kind) kind->SetOwnKeys(m_ownKeys, m_ownKeyCount);
  }
}

void CVQDControl::UninitVirtualKey() {
  CVQDControlBase* kinds[6] = {m_param, m_edit, m_list, m_menu, m_toggle, m_blank};
  for (CVQDControlBase* kind : kinds) {
    // The kinds let go of the array before it is freed below.
    if (kind) kind->SetOwnKeys(nullptr, 0);
  }
  delete[] m_ownKeys;
  m_ownKeys = nullptr;
  m_ownKeyCount = 0;
}

int CVQDControl::IsOwnVK(unsigned int key) const {
  for (unsigned long i = 0; i < m_ownKeyCount; ++i) {
    if (m_ownKeys[i] == key) return 1;
  }
  return 0;
}

void CVQDControl::SetKeyboardStrings(CString* table) {
  m_keyboardStrings = table;
  if (m_edit) m_edit->SetKeyboardStrings(table);
  if (m_list) m_list->SetKeyboardStrings(table);
  if (m_menu) m_menu->SetKeyboardStrings(table);
}

void CVQDControl::CanChangeCharMode() {
  if (IsEdit()) m_edit->CanChangeCharMode();
}

// Edit behaviour switches.

void CVQDControl::EnableAutoAccept() {
  if (IsEdit()) m_edit->EnableAutoAccept();
  if (IsList()) m_list->EnableAutoAccept();
}

void CVQDControl::AcceptOnKillFocus(int accept) {
  // Goes to the edit kind whatever kind is active, so it needs Create but not a SetControl for an
  // edit box.
  if (m_edit) m_edit->AcceptOnKillFocus(accept);
}

void CVQDControl::SetIsInvalidValue(const int& invalid) {
  if (m_edit) m_edit->SetIsInvalidValue(invalid);
}

void CVQDControl::InitRestoreValues() {
  if (IsEdit()) m_edit->InitRestoreValues();
}

void CVQDControl::SetAutoRestore() {
  if (IsEdit()) m_edit->SetAutoRestore();
}

void CVQDControl::DontSelectOnEscape() {
  if (!IsList()) return;
  m_list->DontSelectOnEscape();
  // Stops the accept event that WM_VQD_LIST_FOCUS_BACK would send to the parent. SetControl turns
  // it on again for a list or menu.
  m_listNotifiesSelection = 0;
}

// Events: a subscription is kept only by a box of the matching kind.

void CVQDControl::SubscribeEditTextAcceptEvent(TCallbackFunction1P<CEditTextEventArg>* functor) {
  // Nothing reports a dropped subscription, so subscribe after SetControl has chosen the kind.
  if (IsEdit()) m_edit->SubscribeAccept(functor);
}
void CVQDControl::SubscribeEditTextChangeEvent(TCallbackFunction1P<CEditTextEventArg>* functor) {
  if (IsEdit()) m_edit->SubscribeChange(functor);
}
void CVQDControl::SubscribeEditTextDelayEvent(TCallbackFunction1P<CEditTextEventArg>* functor) {
  if (IsEdit()) m_edit->SubscribeDelay(functor);
}
void CVQDControl::SubscribeListSelectionAcceptEvent(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  if (IsList()) m_list->SubscribeSelectionAccept(functor);
}
void CVQDControl::SubscribeListSelectionChangeEvent(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  if (IsList()) m_list->SubscribeSelectionChange(functor);
}
void CVQDControl::SubscribeListSelectionDelayEvent(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  if (IsList()) m_list->SubscribeSelectionDelay(functor);
}
void CVQDControl::SubscribeListTextAcceptEvent(TCallbackFunction1P<CListTextEventArg>* functor) {
  if (IsList()) m_list->SubscribeTextAccept(functor);
}
void CVQDControl::SubscribeListTextChangeEvent(TCallbackFunction1P<CListTextEventArg>* functor) {
  if (IsList()) m_list->SubscribeTextChange(functor);
}
void CVQDControl::SubscribeListTextDelayEvent(TCallbackFunction1P<CListTextEventArg>* functor) {
  if (IsList()) m_list->SubscribeTextDelay(functor);
}
void CVQDControl::SubscribeParamClickEvent(TCallbackFunction* functor) {
  if (m_type == eType_Param && m_current) m_param->SubscribeParamClickEvent(functor);
}
void CVQDControl::SubscribeToggleChangeEvent(TCallbackFunction1P<CToggleEventArg>* functor) {
  if (m_type == eType_Toggle && m_current) m_toggle->SubscribeToggleChangeEvent(functor);
}

// Window behaviour.

bool CVQDControl::IsLongPressed(UINT key) const {
  // The array holds the keys whose long press has been delivered but which have not been released
  // yet.
  for (INT_PTR i = 0; i < m_longPressed.GetSize(); ++i) {
    if (m_longPressed[i] == key) return true;
  }
  return false;
}

void CVQDControl::ForgetLongPressed(UINT key) {
  for (INT_PTR i = 0; i < m_longPressed.GetSize(); ++i) {
    if (m_longPressed[i] == key) {
      m_longPressed.RemoveAt(i);
      return;
    }
  }
}

static bool IsLongPressKey(UINT key) { return key == VK_HOME || key == VQDKEY_9 || key == VQDKEY_MINUS; }

// A long-press key is held back on its first message. Repeats before the time limit go on to the
// kind as ordinary keys, and the first one after the limit becomes OnLongPress.
void CVQDControl::OnKeyDown(UINT key, UINT repeat, UINT) {
  // Further repeats are swallowed until the release, so one hold gives one long press.
  if (IsLongPressed(key)) return;
  if (!m_current) return;
  // These keys do nothing on the way down unless the box is a menu; OnKeyUp reports them to the
  // parent. F1 is outside this range and goes down to the kind, though its release is handled like
  // the others.
  if (key >= VK_F2 && key <= VK_F12 && !IsOwnVK(key)) {
    if (m_current == m_menu && !m_menu->IsReadOnly()) m_menu->OnKeyDown(key, repeat);
    return;
  }
  if (IsLongPressKey(key)) {
    if (m_longPressStart == 0) {
      m_longPressStart = GetTickCount();
      // 0 means that no press is being timed, so a tick count of 0 is stored as 1.
      if (m_longPressStart == 0) m_longPressStart = 1;
      return;
    }
    if (GetTickCount() - m_longPressStart >= VQD_LONG_PRESS_MS) {
      m_longPressStart = 0;
      m_longPressed.Add(key);
      m_current->OnLongPress(key);
      return;
    }
  }
  m_current->OnKeyDown(key, repeat);
}

void CVQDControl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  // Any release ends the timing, so the limit counts one unbroken hold.
  m_longPressStart = 0;
  // The release that follows a long press is dropped, or the kind would see an ordinary key press
  // as well.
  if (IsLongPressed(key)) {
    ForgetLongPressed(key);
    return;
  }
  if (!m_current || m_current->GetState() == eState_Inactive) return;
  if (key >= VK_F1 && key <= VK_F12 && !IsOwnVK(key)) {
    if (m_current == m_menu) {
      m_menu->OnKeyUp(key, repeat, flags);
    } else if (m_parentWnd && m_parentWnd->GetSafeHwnd()) {
      // The parent learns the key and the id of the box, and decides what the function key does.
      m_parentWnd->SendMessage(WM_VQD_FKEY, key, static_cast<LPARAM>(m_id));
    }
    return;
  }
  // In help mode a key does not act on the box: the parent gets the help id instead. Menus and
  // blank boxes still see the key, with 1 in place of the flags.
  if (m_helpMode && *m_helpMode == 1) {
    if (m_current == m_menu || m_current == m_blank) m_current->OnKeyUp(key, repeat, 1);
    if (m_helpId != VQD_NO_HELP_ID && m_parentWnd && m_parentWnd->GetSafeHwnd()) {
      m_parentWnd->SendMessage(WM_VQD_HELP, m_helpId, 0);
    }
    return;
  }
  m_current->OnKeyUp(key, repeat, flags);
}

// Handles Alt combinations. VQDTranslateAltKey gives the box's own code or 0, and two of the codes
// follow the same long-press timing as OnKeyDown.
void CVQDControl::OnSysKeyDownTranslated(UINT key, UINT repeat, UINT, WPARAM wParam, LPARAM lParam) {
  const UINT code = VQDTranslateAltKey(key);
  if (code != 0 && IsLongPressed(code)) return;
  if (code == VQDKEY_9 || code == VQDKEY_MINUS) {
    // Bit 30 of lParam is set when the key was already down, which marks an automatic repeat.
    const bool isRepeat = (lParam & (1 << 30)) != 0;
    if (m_longPressStart == 0) {
      m_longPressStart = GetTickCount();
      if (m_longPressStart == 0) m_longPressStart = 1;
      return;
    }
    if (GetTickCount() - m_longPressStart >= VQD_LONG_PRESS_MS && m_current) {
      m_longPressStart = 0;
      m_longPressed.Add(code);
      m_current->OnLongPress(code);
      return;
    }
    if (isRepeat) CWnd::DefWindowProc(WM_SYSKEYDOWN, wParam, lParam);
    return;
  }
  (void)repeat;
  CWnd::DefWindowProc(WM_SYSKEYDOWN, wParam, lParam);
}

void CVQDControl::OnSysKeyUpTranslated(UINT key, UINT, UINT, WPARAM wParam, LPARAM lParam) {
  const UINT code = VQDTranslateAltKey(key);
  if (code != 0 && IsLongPressed(code)) {
    ForgetLongPressed(code);
    return;
  }
  if (code != 0 && m_current) {
    // An edit in progress gets Enter before the translated code arrives as a character.
    if (m_current->GetState() == eState_Editing) OnKeyUp(VK_RETURN, 1, 0);
    if (m_current->IsEnabled()) m_current->OnChar(code);
    return;
  }
  CWnd::DefWindowProc(WM_SYSKEYUP, wParam, lParam);
}

void CVQDControl::OnChar(UINT ch, UINT, UINT) {
  if (m_current && m_current->IsEnabled()) m_current->OnChar(ch);
}

// Answers WM_GETDLGCODE, by which a dialog learns which keys the control wants for itself instead
// of leaving them to navigation.
UINT CVQDControl::OnGetDlgCode() { return 0x85; }

void CVQDControl::OnLButtonDown(UINT, CPoint) {
  if (m_current && m_current->GetState() != eState_Inactive) SetFocus();
}

void CVQDControl::OnRButtonDown(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

// A click acts as Enter on a box that already has the focus. In help mode it goes through OnKeyUp
// to reach the help branch.
void CVQDControl::OnLButtonUp(UINT, CPoint) {
  if (!m_current) return;
  if (m_helpMode && *m_helpMode == 1) {
    OnKeyUp(VK_RETURN, 1, 0);
    return;
  }
  const eState state = m_current->GetState();
  if (state != eState_Focused && state != eState_Editing) return;
  // The click may need the items, so pending ones are parsed first.
  FillList();
  if (!m_current->IsEnabled()) return;
  UINT key = VK_RETURN;
  // While GetEditStep is not 0, the first own key takes the place of Enter.
  if (m_current == m_edit && m_edit->GetEditStep() != 0 && m_ownKeyCount > 0) key = m_ownKeys[0];
  // Calls the kind directly, so the routing of help and function keys in OnKeyUp is skipped.
  m_current->OnKeyUp(key, 1, 0);
}

// The counterpart of OnLButtonUp, with Escape in place of Enter.
void CVQDControl::OnRButtonUp(UINT, CPoint) {
  if (!m_current) return;
  if (m_helpMode && *m_helpMode == 1) {
    OnKeyUp(VK_ESCAPE, 1, 0);
    return;
  }
  const eState state = m_current->GetState();
  if (state != eState_Focused && state != eState_Editing) return;
  FillList();
  if (m_current->IsEnabled()) m_current->OnKeyUp(VK_ESCAPE, 1, 0);
}

void CVQDControl::OnSetFocus(CWnd* previous) {
  const bool enabled = IsWindowEnabled() != FALSE;
  // A menu accepts the focus even when its window is disabled, but the easy view then stays
  // hidden.
  if (m_current && m_current->GetState() != eState_Inactive && (enabled || m_type == eType_Menu)) {
    FillList();
    m_current->OnSetFocus(previous);
    if (m_easyViewState && enabled && m_easyView && m_easyView->GetSafeHwnd()) {
      if (!m_easyViewPlaced) PlaceEasyView();
      m_easyView->ShowWindow(SW_SHOWNOACTIVATE);
    }
    return;
  }
  if (m_parentWnd && m_parentWnd->GetSafeHwnd()) {
    // Tells the parent that the box refused the focus, with the window that had it before and this
    // box's id, so the parent can move it on.
    m_parentWnd->SendMessage(WM_VQD_FOCUS_REFUSED, reinterpret_cast<WPARAM>(previous ? previous->GetSafeHwnd() : nullptr),
                             static_cast<LPARAM>(m_id));
  }
}

void CVQDControl::OnKillFocus(CWnd* next) {
  if (!m_current || m_current->GetState() == eState_Inactive) return;
  m_current->OnKillFocus(next);
  if (m_easyView && m_easyView->GetSafeHwnd()) {
    m_easyView->ShowWindow(SW_HIDE);
    m_easyView->SetEditMode(0, 0, 0);
  }
}

void CVQDControl::OnSize(UINT, int, int) {
  // Only marks both layouts as stale: OnPaint rebuilds the box, and the easy view is placed when
  // it is next shown.
  m_easyViewPlaced = 0;
  if (m_current) m_current->InvalidateLayout();
}

void CVQDControl::OnPaint() {
  // Created before the test of m_current, because CPaintDC validates the update region. Without it
  // Windows would keep sending WM_PAINT to a box without a kind.
  CPaintDC dc(this);
  if (!m_current) return;
  if (!m_current->IsLayoutValid()) m_current->Layout();
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  m_current->Draw(&dc);
  // The font is taken out again, so that it is not selected in a device context when WM_SETFONT
  // deletes it.
  if (old) dc.SelectObject(old);
}

// Returns TRUE in all cases, so Windows does not fill the background itself. Painting is left to
// Draw, apart from the background of a running edit.
BOOL CVQDControl::OnEraseBkgnd(CDC* dc) {
  if (m_current == m_edit && m_current && m_current->GetState() == eState_Editing && dc) {
    CFont* old = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
    m_edit->DrawEditingBackground(dc);
    if (old) dc->SelectObject(old);
  }
  return TRUE;
}

void CVQDControl::OnTimer(UINT_PTR id) {
  if (m_current) m_current->OnTimer(id);
}

LRESULT CVQDControl::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // Null when the parent has no window, so the events below are then not sent.
  CWnd* parent = m_parentWnd && m_parentWnd->GetSafeHwnd() ? m_parentWnd : nullptr;
  switch (message) {
    case WM_VQD_FKEY:
      if (parent) parent->SendMessage(WM_VQD_FKEY, wParam, static_cast<LPARAM>(m_id));
      return 0;
    case WM_VQD_DELETE:
      if (parent) parent->SendMessage(WM_VQD_DELETE, 0, 0);
      return 0;
    case WM_VQD_TEXT_EVENT: return parent ? parent->SendMessage(message, wParam, lParam) : 0;
    case WM_VQD_SELECTION_EVENT: {
      // The item index travels in the low byte of lParam.
      const unsigned char index = static_cast<unsigned char>(lParam);
      // The selection is updated before the parent is told, so the parent can read the new item
      // from its handler.
      if (IsList()) m_list->SelectItem(index, false);
      if (m_type == eType_Menu && m_current) m_menu->SelectItem(index, false);
      if (wParam == VQD_EVENT_ACCEPT && (m_type == eType_List || m_type == eType_Menu) && m_current) CWnd::SetFocus();
      if (parent) parent->SendMessage(WM_VQD_SELECTION_EVENT, wParam, static_cast<LPARAM>(m_id));
      Repaint();
      return 0;
    }
    case WM_VQD_LIST_FOCUS_BACK: {
      const HWND next = reinterpret_cast<HWND>(lParam);
      // Takes the focus back unless it is moving to another box of this class, which keeps it. In
      // that case this box returns to its normal state.
      if (wParam == 1 && !IsSmartControl(next)) {
        CWnd::SetFocus();
      } else if (m_current) {
        m_current->SetState(eState_Normal);
      }
      if (m_listNotifiesSelection && parent) parent->SendMessage(WM_VQD_SELECTION_EVENT, VQD_EVENT_ACCEPT, static_cast<LPARAM>(m_id));
      Repaint();
      return 0;
    }
    case WM_VQD_UNCHANGED:
      // For other kinds the message counts as not handled and goes on to CWnd::WindowProc.
      if (!IsList()) break;
      m_list->SelectItem(static_cast<unsigned char>(lParam), false);
      CWnd::SetFocus();
      Repaint();
      return 0;
    case WM_VQD_LIST_SELECT:
      if (IsList()) m_list->SelectItem(static_cast<unsigned char>(lParam), false);
      if (m_type == eType_Menu && m_current) m_menu->SelectItem(static_cast<unsigned char>(lParam), false);
      if (wParam == 2) CWnd::SetFocus();
      Repaint();
      return 0;
    case WM_VQD_SHOW_INCREMENT:
      if (IsList()) {
        const bool show = wParam != 0;
        m_list->ShowIncrement(&show);
      }
      Repaint();
      return 0;
    default: break;
  }
  *handled = false;
  return 0;
}

LRESULT CVQDControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT key = static_cast<UINT>(wParam);
  // The low 16 bits of lParam hold the repeat count, and the high word goes on as flags.
  const UINT repeat = static_cast<UINT>(lParam & 0xFFFF);
  const UINT flags = static_cast<UINT>(HIWORD(lParam));
  switch (message) {
    case WM_KEYDOWN: OnKeyDown(key, repeat, flags); return 0;
    case WM_KEYUP: OnKeyUp(key, repeat, flags); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDownTranslated(key, repeat, flags, wParam, lParam); return 0;
    case WM_SYSKEYUP: OnSysKeyUpTranslated(key, repeat, flags, wParam, lParam); return 0;
    case WM_CHAR: OnChar(key, repeat, flags); return 0;
    case WM_MOUSEWHEEL: {
      const short delta = static_cast<short>(HIWORD(wParam));
      // The wheel becomes a key whose repeat count is the number of notches: a delta of -240 gives
      // VQDKEY_WHEEL_DOWN with 2. A delta under one notch, such as 60, still sends the key, with
      // 0.
      const int notches = delta / WHEEL_DELTA;
      OnKeyUp(delta >= 0 ? VQDKEY_WHEEL_UP : VQDKEY_WHEEL_DOWN, static_cast<UINT>(notches < 0 ? -notches : notches), 0);
      return 0;
    }
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      // The casts to short keep negative coordinates negative.
      const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (message == WM_LBUTTONDOWN) OnLButtonDown(key, point);
      if (message == WM_LBUTTONUP) OnLButtonUp(key, point);
      if (message == WM_RBUTTONDOWN) OnRButtonDown(key, point);
      if (message == WM_RBUTTONUP) OnRButtonUp(key, point);
      return 0;
    }
    case WM_SETFOCUS: OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(wParam ? CWnd::FromHandle(reinterpret_cast<HWND>(wParam)) : nullptr); return 0;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED: {
      // The base class handles the message first. A plain move also arrives here as
      // WM_WINDOWPOSCHANGED, so the easy view is placed again after it.
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      OnSize(0, 0, 0);
      return result;
    }
    case WM_SETFONT: {
      const HFONT font = reinterpret_cast<HFONT>(wParam);
      if (!font) {
        if (m_easyView) m_easyView->DeleteFont();
        CGdiObjectUtil::DeleteCFont(m_font);
        return 0;
      }
      LOGFONT record{};
      // Read before the old font is deleted, so an unreadable handle leaves the present font in
      // use. The box builds its own font from the record and does not take over the sender's
      // handle.
      if (!CGdiObjectUtil::GetLOGFONT(font, record)) return 0;
      CGdiObjectUtil::DeleteCFont(m_font);
      m_logFont = record;
      m_font.CreateFontIndirect(&m_logFont);
      if (m_easyView) {
        // In spite of its name this is a plain copy; no size is changed here.
        LOGFONT doubled = record;
        m_easyView->SetFont(&doubled);
      }
      // The edit and list get the address of m_font, which stays the same when the font inside is
      // replaced.
      if (m_edit) m_edit->SetControlFont(&m_font);
      if (m_list) m_list->SetFont(&m_font);
      Repaint();
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font.GetSafeHandle());
    case WM_DESTROY: {
      // Messages that still arrive after this find no active kind. The kind objects themselves
      // live until the destructor.
      m_current = nullptr;
      return CWnd::WindowProc(message, wParam, lParam);
    }
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_TIMER: OnTimer(wParam); return 0;
    default: break;
  }
  if (message >= WM_VQD_HOME && message <= WM_VQD_SHOW_INCREMENT) {
    bool handled = false;
    const LRESULT result = OnPrivateMessage(message, wParam, lParam, &handled);
    // A message in the private range that was not handled falls through to the base class.
    if (handled) return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
