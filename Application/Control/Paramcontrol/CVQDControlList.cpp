#include "Application/Control/Paramcontrol/CVQDControlList.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Application/Control/Paramcontrol/CValueEditor.h"
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Control/Paramcontrol/VQDStrings.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

namespace {

float ReadFloat(const CString& text) {
  std::string narrow;
  for (int i = 0; i < text.GetLength(); ++i) narrow.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '?');
  return std::strtof(narrow.c_str(), nullptr);
}

// The value type of an editable item's text, and the decimals of a real.
unsigned char Classify(const CString& text, unsigned char* decimals) {
  *decimals = 2;
  if (text.GetLength() <= 1) return VQD_CHARMODE_SIGNED;
  int dots = 0;
  int point = -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (i == 0 && (ch == u'+' || ch == u'-')) continue;
    if (ch >= u'0' && ch <= u'9') continue;
    if (ch == u'.') {
      ++dots;
      point = i;
      continue;
    }
    if (ch == u':') return VQD_CHARMODE_TIME;
    if (ch == u'/') return VQD_CHARMODE_DATE;
    return VQD_CHARMODE_TEXT;
  }
  if (dots > 1) return VQD_CHARMODE_IP;
  if (dots == 1) {
    *decimals = static_cast<unsigned char>(text.GetLength() - point - 1);
    return VQD_CHARMODE_REAL;
  }
  return VQD_CHARMODE_SIGNED;
}

}  // namespace

RECT VQDPlaceDropDown(CWnd* box, CWnd* parent, int width, int height, unsigned char position, unsigned char offset,
                      unsigned char* arrow) {
  RECT c{}, p{}, q{};
  box->GetWindowRect(&c);
  parent->GetWindowRect(&p);
  parent->GetClientRect(&q);
  const int d = ((c.right - c.left) - width) / 2;
  const int g = offset;
  RECT r{};
  switch (position) {
    case 1:
      r.right = c.left - g; r.left = r.right - width; r.bottom = c.bottom; r.top = r.bottom - height; *arrow = 2;
      break;
    case 2:
      r.right = c.left - g; r.left = r.right - width; r.top = c.top; r.bottom = r.top + height; *arrow = 2;
      break;
    case 3:
      r.left = c.left + d; r.right = c.right - d; r.top = c.bottom + g; r.bottom = r.top + height; *arrow = 1;
      break;
    case 4:
      r.left = c.right + g; r.right = r.left + width; r.top = c.top; r.bottom = r.top + height; *arrow = 3;
      break;
    case 5:
      r.left = c.right + g; r.right = r.left + width; r.bottom = c.bottom; r.top = r.bottom - height; *arrow = 3;
      break;
    default:
      r.left = c.left + d; r.right = c.right - d; r.bottom = c.top - g; r.top = r.bottom - height; *arrow = 0;
      break;
  }
  ::OffsetRect(&r, -p.left, (q.bottom - q.top) - p.bottom);
  if (r.right - r.left > q.right - q.left - 20) r.right = r.left + (q.right - q.left - 20);
  if (r.bottom - r.top > q.bottom - q.top - 10) r.bottom = r.top + (q.bottom - q.top - 10);
  if (r.right > q.right) ::OffsetRect(&r, -(r.right - q.right + 10), 0);
  if (r.left < q.left) ::OffsetRect(&r, q.left - r.left + 10, 0);
  if (r.bottom > q.bottom) ::OffsetRect(&r, 0, -(r.bottom - q.bottom + 5));
  if (r.top < q.top) ::OffsetRect(&r, 0, q.top - r.top + 5);
  return r;
}

int VQDWidestText(CWnd* box, const LOGFONT& font, const std::vector<CString>& texts, unsigned char count) {
  int widest = 0;
  CDC* dc = box->GetDC();
  if (!dc) return 20;
  CFont measure;
  measure.CreateFontIndirect(&font);
  CFont* old = dc->SelectObject(&measure);
  for (size_t i = 0; i < texts.size() && i < count; ++i) {
    if (texts[i].IsEmpty()) continue;
    const CSize size = dc->GetTextExtent(texts[i]);
    if (size.cx > widest) widest = size.cx;
  }
  dc->SelectObject(old);
  box->ReleaseDC(dc);
  CGdiObjectUtil::DeleteCFont(measure);
  return widest + 20;
}

CVQDControlList::CVQDControlList(CVQDControl* owner, const EMouseMode* mouseMode)
    : CVQDControlBase(owner, 7),
      m_dropDown(std::make_unique<CVQDListWnd>(mouseMode)),
      m_mouseMode(mouseMode),
      m_selectionCallback(this, &CVQDControlList::OnOwnerSelect) {
  m_stepCount = 0;
}

CVQDControlList::~CVQDControlList() {
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  if (m_dropDown && m_dropDown->GetSafeHwnd()) m_dropDown->DestroyWindow();
}

void CVQDControlList::OnOwnerSelect(CListSelectionEventArg argument) {
  SelectItem(static_cast<unsigned char>(argument.m_index), false);
}

// Items.

bool CVQDControlList::ParseItems(const CString* items, unsigned char count) {
  std::vector<CString> parsed;
  int editable = -1;
  for (int i = 0; i < count && parsed.size() < VQD_MAX_ITEMS; ++i) {
    const CString& text = items[i];
    if (!text.IsEmpty() && text[0] == u'*') {
      if (!m_editor) m_editor = std::make_unique<CValueEditor>();
      m_editor->Reset();
      editable = static_cast<int>(parsed.size());
      const CString body = text.Mid(1);
      unsigned char decimals = 2;
      m_editor->SetValueType(Classify(body, &decimals));
      if (m_editor->GetValueType() == VQD_CHARMODE_REAL) m_editor->SetDecimalQty(decimals);
      if (i + 1 < count) m_editor->SetMinFromText(items[i + 1]);
      if (i + 2 < count) m_editor->SetMaxFromText(items[i + 2]);
      m_editor->SetPrefixMode(true);
      // An empty value item stays empty until the user types a value.
      if (!body.IsEmpty()) m_editor->SetText(body, true);
      parsed.push_back(body);
      break;
    }
    parsed.push_back(text);
  }
  if (editable < 0) m_editor.reset();
  if (parsed.empty()) return false;
  m_items.editor = m_editor.get();
  m_items.editable = editable < 0 ? 0 : static_cast<unsigned char>(editable);
  m_items.count = static_cast<unsigned char>(parsed.size());
  m_items.texts = parsed;
  m_copy = parsed;
  m_items.data.assign(parsed.size(), VQD_NO_ITEM_DATA);
  return true;
}

void CVQDControlList::SetListItems(CString* items, unsigned char count, unsigned char selection, unsigned char* rows,
                                   unsigned char position, const LOGFONT* font, unsigned long controlId) {
  if (!items || count == 0 || !rows) return;
  if (!ParseItems(items, count)) return;
  if (!font && !m_hasFont) font = m_owner->GetControlLogFont();
  CWnd* parent = m_owner->ParentWindow();
  if (!m_dropDown->GetSafeHwnd() && parent && parent->GetSafeHwnd()) {
    m_dropDown->Create(nullptr, u"", WS_CHILD, CRect(0, 0, 1, 1), parent, VQD_DROPDOWN_ID);
    m_dropDown->SetCreator(m_owner);
  }
  m_controlIdValue = controlId;
  m_dropDown->SetControlId(controlId);
  m_offset = 0;
  m_items.selection = selection < m_items.count ? selection : 0;
  m_items.rows = rows;
  m_position = position;
  m_items.locks.assign(m_items.count, 0);
  m_items.reasons.assign(m_items.count, eReadOnlyReason_None);
  m_items.colours.assign(m_items.count, DefaultItemColour());
  m_valueText = m_items.TextOf(m_items.selection);
  m_items.shownRows = m_items.count < *rows ? m_items.count : *rows;
  m_items.rowRects.assign(m_items.shownRows, RECT{0, 0, 0, 0});
  if (font) {
    m_font = *font;
    m_hasFont = true;
  }
  SizeDropDown();
  InitDropDown();
  m_valueText = m_items.TextOf(m_items.selection);
}

void CVQDControlList::InitDropDown() {
  CVQDListBinding binding;
  binding.items = &m_items;
  binding.pens = m_pens;
  binding.brushes = m_brushes;
  binding.font = m_hasFont ? &m_font : nullptr;
  binding.schemeSet = m_schemeSet;
  binding.schemeIndex = m_schemeIndex;
  binding.steps = this;
  binding.keyboardStrings = m_keyboardStrings;
  m_dropDown->Init(binding);
}

void CVQDControlList::SizeDropDown() {
  if (!m_hasFont || !m_owner->GetSafeHwnd()) return;
  const int itemWidth = VQDWidestText(m_owner, m_font, m_items.texts, m_items.count);
  const int detailWidth = m_items.details.empty() ? 20 : VQDWidestText(m_owner, m_font, m_items.details, m_items.count);
  const SIZE column{itemWidth, static_cast<LONG>(std::abs(m_font.lfHeight))};
  m_dropDown->SetColumnWidth(&column);
  const int rows = m_items.rows ? (m_items.count < *m_items.rows ? m_items.count : *m_items.rows) : m_items.count;
  m_dropDownRect = RECT{0, 0, itemWidth + detailWidth + 20,
                        static_cast<int>((std::abs(m_font.lfHeight) + 10) * rows * 1.8)};
  PlaceDropDown();
}

void CVQDControlList::PlaceDropDown() {
  CWnd* parent = m_owner->ParentWindow();
  if (!parent || !parent->GetSafeHwnd() || !m_owner->GetSafeHwnd()) return;
  const int width = m_dropDownRect.right - m_dropDownRect.left;
  const int height = m_dropDownRect.bottom - m_dropDownRect.top;
  if (width <= 0 || height <= 0) return;
  const RECT placed = VQDPlaceDropDown(m_owner, parent, width, height, m_position, m_offset, &m_arrow);
  if (m_dropDown->GetSafeHwnd()) m_dropDown->MoveWindow(&placed, TRUE);
}

void CVQDControlList::SetListItems(CString* items, unsigned char count) {
  if (m_items.selection >= count) m_items.selection = 0;
  SetListItems(items, count, m_items.selection, m_items.rows, m_position, nullptr, m_controlIdValue);
}

bool CVQDControlList::SetListItems(CArray<CString, CString>& items, const unsigned char& count) {
  if (count > items.GetSize()) return false;
  std::vector<CString> texts;
  for (unsigned char i = 0; i < count; ++i) texts.push_back(items[i]);
  if (!texts.empty()) SetListItems(texts.data(), count);
  return true;
}

void CVQDControlList::SetListItems(void* values, unsigned char count, unsigned char elementSize, int isUnsigned) {
  if (!values || count == 0) return;
  std::vector<CString> texts(count);
  for (unsigned char i = 0; i < count; ++i) {
    const unsigned char* at = static_cast<const unsigned char*>(values) + static_cast<size_t>(i) * elementSize;
    switch (elementSize) {
      case 1: texts[i].Format(isUnsigned ? u"%u" : u"%d", static_cast<unsigned>(*at)); break;
      case 2: {
        unsigned short value;
        std::memcpy(&value, at, sizeof value);
        texts[i].Format(isUnsigned ? u"%u" : u"%d", static_cast<unsigned>(value));
        break;
      }
      case 4: {
        unsigned int value;
        std::memcpy(&value, at, sizeof value);
        if (isUnsigned) {
          texts[i].Format(u"%u", value);
        } else {
          texts[i].Format(u"%d", static_cast<int>(value));
        }
        break;
      }
      case 8: {
        double value;
        std::memcpy(&value, at, sizeof value);
        texts[i].Format(u"%.3f", value);
        break;
      }
      default: break;
    }
  }
  SetListItems(texts.data(), count);
}

void CVQDControlList::AddListItem(const CString& text) {
  if (m_copy.size() >= VQD_MAX_ITEMS) return;
  std::vector<CString> texts = m_copy;
  // A list described without items shows the placeholder until its code gives it the first one:
  // the placeholder is no item to keep.
  if (texts.size() == 1 && texts[0] == VQDPlaceholderItem()) texts.clear();
  texts.push_back(text);
  SetListItems(texts.data(), static_cast<unsigned char>(texts.size()));
}

bool CVQDControlList::SetIncList(long start, unsigned char count, long step) {
  if (count <= 1 || step == 0) return false;
  std::vector<CString> texts(count);
  for (unsigned char i = 0; i < count; ++i) texts[i].Format(u"%d", static_cast<int>(start + step * i));
  if (m_items.selection >= count) m_items.selection = 0;
  SetListItems(texts.data(), count, m_items.selection, m_items.rows, m_position, nullptr, m_controlIdValue);
  return true;
}

void CVQDControlList::SetListDetail(const CString* details, const unsigned char& count) {
  if (!details) return;
  m_items.details.assign(details, details + count);
  SizeDropDown();
  InitDropDown();
  const unsigned char shown = count < m_items.count ? count : m_items.count;
  m_dropDown->SetDetails(m_items.details.data(), &shown);
}

void CVQDControlList::SetListItemColor(unsigned char index, COLORREF colour) {
  if (index < m_items.colours.size() && index < m_items.count) m_items.colours[index] = colour;
}

// Selection.

void CVQDControlList::SelectItem(unsigned char index, bool refreshDropDown) {
  if (index >= m_items.count || m_items.IsLocked(index)) return;
  m_items.selection = index;
  m_valueText = m_items.TextOf(index);
  if (refreshDropDown && m_dropDown->GetSafeHwnd() && m_dropDown->IsWindowVisible()) {
    m_dropDown->SetCurSel(index);
    m_dropDown->Invalidate();
  }
}

int CVQDControlList::SetListSelection(CString text) {
  for (unsigned char i = 0; i < m_items.count; ++i) {
    if (m_items.TextOf(i).CompareNoCase(text) == 0) {
      SelectItem(i, true);
      return 1;
    }
  }
  if (m_items.count) SelectItem(static_cast<unsigned char>(m_items.count - 1), true);
  return 0;
}

void CVQDControlList::SetListSelectionFromValue(double value) {
  for (unsigned char i = 0; i < m_items.count; ++i) {
    if (static_cast<double>(ReadFloat(m_items.TextOf(i))) == value) {
      SelectItem(i, true);
      return;
    }
  }
  if (!m_items.count) return;
  const unsigned char last = static_cast<unsigned char>(m_items.count - 1);
  SetValue(value, last, 2);
  SelectItem(last, true);
}

void CVQDControlList::SetListSelectionFromValue(long value) {
  for (unsigned char i = 0; i < m_items.count; ++i) {
    const CString text = m_items.TextOf(i);
    if (!text.IsEmpty() && VQDTextToInt(text) == value) {
      SelectItem(i, true);
      return;
    }
  }
  if (!m_items.count) return;
  const unsigned char last = static_cast<unsigned char>(m_items.count - 1);
  SetValue(value, last);
  SelectItem(last, true);
}

// Data and locks.

void CVQDControlList::SetListItemData(const unsigned char& index, const unsigned long& data) {
  if (index < m_items.count && index < m_items.data.size()) m_items.data[index] = data;
}

unsigned long CVQDControlList::GetListItemData(const unsigned char& index) const {
  const unsigned char item = index == VQD_SELECTED_ITEM ? m_items.selection : index;
  if (item >= m_items.count) return VQD_NO_ITEM_DATA;
  return m_items.DataOf(item);
}

void CVQDControlList::SelectListItemData(const unsigned long& data) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) SelectItem(index, true);
}

void CVQDControlList::LockListItemData(const unsigned long& data, const EReadOnlyReason& reason) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) LockListItem(index, reason);
}

void CVQDControlList::UnLockListItemData(const unsigned long& data, const EReadOnlyReason& reason) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) UnLockListItem(index, reason);
}

void CVQDControlList::SetListItemDataColor(const unsigned long& data, const unsigned long& colour) {
  const unsigned char index = m_items.FindData(data);
  if (index < m_items.count) SetListItemColor(index, static_cast<COLORREF>(colour));
}

void CVQDControlList::TellUnlockedBounds() {
  unsigned char first = m_items.count;
  unsigned char last = 0;
  for (unsigned char i = 0; i < m_items.count; ++i) {
    if (m_items.IsLocked(i)) continue;
    if (first == m_items.count) first = i;
    last = i;
  }
  m_dropDown->SetUnlockedBounds(first, last);
}

void CVQDControlList::LockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  if (index >= m_items.count || index >= m_items.locks.size()) return;
  m_items.locks[index] = 1;
  m_items.reasons[index] = reason;
  if (index == m_items.selection) {
    const unsigned char next = m_items.NextUnlocked(index);
    if (next != index) SelectItem(next, true);
  }
  TellUnlockedBounds();
}

void CVQDControlList::UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason) {
  if (index >= m_items.count || index >= m_items.locks.size()) return;
  m_items.locks[index] = 0;
  m_items.reasons[index] = reason;
  TellUnlockedBounds();
}

// Values.

CString CVQDControlList::GetStringValue(unsigned char item) const {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return CString();
  return m_items.TextOf(index);
}

void CVQDControlList::RefreshValueText() {
  if (m_items.count) m_valueText = m_items.TextOf(m_items.selection);
}

void CVQDControlList::SetValue(const CString& value, unsigned char item) {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return;
  if (m_items.IsEditable(index)) {
    m_items.editor->SetText(value, true);
  } else {
    m_items.texts[index] = value;
    m_copy[index] = value;
  }
  RefreshValueText();
}

float CVQDControlList::GetFloatValue(unsigned char item) const {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return 0.0f;
  if (m_items.IsEditable(index)) return m_items.editor->GetFloatValue();
  return ReadFloat(m_items.texts[index]);
}

void CVQDControlList::SetValue(double value, unsigned char item, unsigned char decimals) {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return;
  if (m_items.IsEditable(index)) {
    m_items.editor->SetValue(value, true);
  } else {
    m_items.texts[index] = CValueEditor::FormatReal(value, decimals);
    m_copy[index] = m_items.texts[index];
  }
  RefreshValueText();
}

long CVQDControlList::GetLongValue(unsigned char item) const {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return 0;
  if (m_items.IsEditable(index)) return m_items.editor->GetLongValue();
  return VQDTextToInt(m_items.texts[index]);
}

void CVQDControlList::SetValue(long value, unsigned char item) {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return;
  if (m_items.IsEditable(index)) {
    m_items.editor->SetValue(value, true);
  } else {
    m_items.texts[index].Format(u"%d", static_cast<int>(value));
    m_copy[index] = m_items.texts[index];
  }
  RefreshValueText();
}

unsigned long CVQDControlList::GetULongValue(unsigned char item) const {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return 0;
  if (m_items.IsEditable(index)) return m_items.editor->GetULongValue();
  const long value = VQDTextToInt(m_items.texts[index]);
  return static_cast<unsigned long>(value < 0 ? -static_cast<long long>(value) : value);
}

void CVQDControlList::SetValue(unsigned long value, unsigned char item) {
  const unsigned char index = item == VQD_SELECTED_ITEM ? m_items.selection : item;
  if (index >= m_items.count) return;
  if (m_items.IsEditable(index)) {
    m_items.editor->SetValue(value, true);
  } else {
    m_items.texts[index].Format(u"%u", static_cast<unsigned>(value));
    m_copy[index] = m_items.texts[index];
    if (IsListVisible()) m_dropDown->Invalidate();
  }
  RefreshValueText();
}

unsigned char CVQDControlList::GetDecimalQty() const { return m_items.editor ? m_items.editor->GetDecimalQty() : 0; }

void CVQDControlList::SetSteps(const double* steps, unsigned long count) {
  // No steps leave an empty table: the drop-down then steps by the default steps.
  SetStepTable(count, steps);
  m_stepCount = static_cast<unsigned long>(m_steps.size());
}

// Appearance and switches.

void CVQDControlList::SetBorderColor(COLORREF colour) {
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  m_borderPen.CreatePen(PS_SOLID, 1, colour);
  m_borderSet = 1;
}

void CVQDControlList::SetListOffset(unsigned char pixels) {
  m_offset = pixels;
  PlaceDropDown();
}

void CVQDControlList::SetListPosition(unsigned char position) {
  m_position = position >= 6 ? 0 : position;
  PlaceDropDown();
}

void CVQDControlList::SetKeyboardStrings(CString* table) {
  m_keyboardStrings = table;
  m_dropDown->SetKeyboardStrings(table);
}

void CVQDControlList::SetFont(CFont* font) {
  if (m_dropDown->GetSafeHwnd() && font) m_dropDown->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
}

void CVQDControlList::ShowIncrement(const bool* show) {
  m_showIncrement = show && *show && HasStepTable();
  m_layoutValid = 0;
  Layout();
}

void CVQDControlList::EnableAutoAccept() { m_dropDown->EnableDelayEvents(); }

void CVQDControlList::DontSelectOnEscape() { m_dropDown->DontAcceptOnEscape(); }

void CVQDControlList::SubscribeSelectionAccept(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  m_dropDown->SubscribeSelectionAccept(functor, &m_selectionCallback);
}
void CVQDControlList::SubscribeSelectionChange(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  m_dropDown->SubscribeSelectionChange(functor);
}
void CVQDControlList::SubscribeSelectionDelay(TCallbackFunction1P<CListSelectionEventArg>* functor) {
  m_dropDown->SubscribeSelectionDelay(functor);
}
void CVQDControlList::SubscribeTextAccept(TCallbackFunction1P<CListTextEventArg>* functor) {
  m_dropDown->SubscribeTextAccept(functor);
}
void CVQDControlList::SubscribeTextChange(TCallbackFunction1P<CListTextEventArg>* functor) {
  m_dropDown->SubscribeTextChange(functor);
}
void CVQDControlList::SubscribeTextDelay(TCallbackFunction1P<CListTextEventArg>* functor) {
  m_dropDown->SubscribeTextDelay(functor);
}

// Focus and keys.

int CVQDControlList::IsListVisible() const { return m_dropDown->GetSafeHwnd() && m_dropDown->IsWindowVisible() ? 1 : 0; }

void CVQDControlList::OpenDropDown() {
  if (!m_dropDown->GetSafeHwnd()) return;
  if (m_easyView && m_easyView->GetSafeHwnd()) m_easyView->ShowWindow(SW_HIDE);
  PlaceDropDown();
  m_dropDown->SetCurSel(m_items.selection);
  m_dropDown->ShowWindow(SW_SHOW);
  ::SetWindowPos(m_dropDown->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_dropDown->SetFocus();
}

void CVQDControlList::OnSetFocus(CWnd* previous) {
  CVQDControlBase::OnSetFocus(previous);
  CVQDListWnd* list = previous ? dynamic_cast<CVQDListWnd*>(CWnd::FromHandlePermanent(previous->GetSafeHwnd())) : nullptr;
  if (!list) return;
  const unsigned int key = list->GetLastKeyPressed();
  if (key == VK_HOME || key == VK_APPS) {
    Notify(WM_VQD_HOME, VK_HOME);
  } else if (VQDIsCommandKey(key)) {
    OnChar(key);
  }
}

void CVQDControlList::OnKillFocus(CWnd* next) {
  CVQDListWnd* list = next ? dynamic_cast<CVQDListWnd*>(CWnd::FromHandlePermanent(next->GetSafeHwnd())) : nullptr;
  if (list) {
    m_state = eState_Editing;
  } else {
    if (IsListVisible()) m_dropDown->ShowWindow(SW_HIDE);
    m_state = eState_Normal;
  }
  Repaint();
}

void CVQDControlList::OnKeyDown(UINT key, UINT repeat) {
  if (IsEnabled() && (key == VK_RETURN || IsOwnKey(key)) && m_state == eState_Focused) {
    if (IsReadOnly()) return;
    SetState(eState_Editing);
  }
  switch (key) {
    case VK_TAB:
      if (m_state == eState_Editing && IsListVisible()) m_dropDown->SendMessage(WM_KEYUP, VK_RETURN, 1);
      Notify(::GetKeyState(VK_SHIFT) < 0 ? WM_VQD_LEFT : WM_VQD_RIGHT, ::GetKeyState(VK_SHIFT) < 0 ? VK_LEFT : VK_RIGHT);
      break;
    case VK_LEFT: Notify(WM_VQD_LEFT, VK_LEFT); break;
    case VK_UP: Notify(WM_VQD_UP, VK_UP); break;
    case VK_RIGHT: Notify(WM_VQD_RIGHT, VK_RIGHT); break;
    case VK_DOWN: Notify(WM_VQD_DOWN, VK_DOWN); break;
    default: break;
  }
  if (IsEnabled()) CVQDControlBase::OnKeyDown(key, repeat);
}

void CVQDControlList::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (IsOwnKey(key)) key = VK_RETURN;
  if (key == VK_RETURN && !IsEnabled()) return;
  switch (key) {
    case VQDKEY_WHEEL_UP: Notify(WM_VQD_WHEEL_UP, VQDKEY_WHEEL_UP); break;
    case VQDKEY_WHEEL_DOWN: Notify(WM_VQD_WHEEL_DOWN, VQDKEY_WHEEL_DOWN); break;
    case VQDKEY_LEFT_SPECIAL:
    case VQDKEY_RIGHT_SPECIAL: m_owner->SendMessage(WM_CHAR, key, 0); break;
    case VK_RETURN:
    case VK_SPACE:
      if (IsReadOnly()) return;
      SetState(eState_Editing);
      OpenDropDown();
      break;
    case VK_ESCAPE: Notify(WM_VQD_ESCAPE, 0); break;
    case VK_HOME:
    case VK_APPS: Notify(WM_VQD_HOME, VK_HOME); break;
    default:
      if (VQDIsCommandKey(key)) OnChar(key);
      break;
  }
  CVQDControlBase::OnKeyUp(key, repeat, flags);
}

void CVQDControlList::SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason) {
  if (IsListVisible()) m_dropDown->SendMessage(WM_KEYUP, VK_ESCAPE, 1);
  CVQDControlBase::SetReadOnly(readOnly, reason);
}

void CVQDControlList::Reset() {
  CVQDControlBase::Reset();
  unsigned char* rows = m_items.rows;
  m_items = CVQDListItems();
  m_items.rows = rows;
  m_copy.clear();
  m_editor.reset();
  m_position = 0;
  m_offset = 0;
  m_borderSet = 0;
  CGdiObjectUtil::DeleteCPen(m_borderPen);
  m_alignment = 1;
  m_showIncrement = false;
  m_dropDown->ResetSubscriptions();
  m_dropDown->SetControlId(m_controlIdValue);
  if (m_dropDown->GetSafeHwnd() && m_dropDown->IsWindowVisible()) m_dropDown->ShowWindow(SW_HIDE);
}

// Layout and drawing.

void CVQDControlList::Layout() {
  m_owner->GetClientRect(&m_client);
  const int h = m_client.bottom - m_client.top;
  RECT& r0 = m_rects[0];
  r0 = m_client;
  r0.bottom = static_cast<int>(0.35 * h);
  m_rects[1] = r0;
  ::InflateRect(&m_rects[1], -2, -2);
  RECT& r2 = m_rects[2];
  r2 = m_client;
  r2.top = static_cast<int>(r2.bottom - 0.65 * h);
  RECT r3 = r2;
  r3.right = static_cast<int>(r3.right - 0.2 * (r2.right - r2.left));
  ::InflateRect(&r3, -2, -2);
  m_rects[3] = r3;
  const int h3 = r3.bottom - r3.top;
  RECT arrow{};
  arrow.left = r0.right - 25;
  arrow.top = r3.top + (h3 - static_cast<int>(0.5 * h3)) / 2;
  arrow.right = arrow.left + 20;
  arrow.bottom = arrow.top + 20;
  m_rects[4] = m_rects[5] = arrow;
  if (m_showIncrement) {
    RECT lower = m_rects[3];
    lower.top = m_rects[3].top + h3 / 2;
    m_rects[3].bottom = lower.top;
    m_rects[6] = lower;
  }
  PlaceDropDown();
  m_layoutValid = 1;
}

void CVQDControlList::DrawInactive(CDC* dc) {
  DrawInactiveBox(dc, 10, 3);
}

void CVQDControlList::DrawBox(CDC* dc, eState state) {
  int framePen = 0, boxBrush = 0, bandBrush = 2, first = 1, second = 2, last = 3;
  if (state == eState_Normal) {
    boxBrush = ReadOnlyBrush(0, 7, 10);
    bandBrush = ReadOnlyBrush(2, 9, 12);
  } else if (state == eState_Focused) {
    framePen = 4;
    boxBrush = ReadOnlyBrush(1, 8, 11);
    bandBrush = ReadOnlyBrush(0, 7, 10);
    first = second = 5;
    last = 6;
  } else {
    framePen = 7;
    boxBrush = ReadOnlyBrush(2, 9, 12);
    bandBrush = ReadOnlyBrush(0, 7, 10);
    first = second = 8;
    last = 9;
  }
  const int L = m_rects[0].left, T = m_rects[0].top, R = m_rects[2].right - 1, B = m_rects[2].bottom - 1;
  const RECT& band = m_rects[1];
  CPen* oldPen = dc->SelectObject(Pen(framePen));
  CBrush* oldBrush = dc->SelectObject(Brush(boxBrush));
  dc->Rectangle(L, T, R + 1, B + 1);
  dc->SelectObject(Brush(bandBrush));
  dc->Rectangle(&band);
  dc->SelectObject(Pen(first));
  const POINT outer[3] = {{R, T}, {L, T}, {L, B}};
  const POINT bandLine[3] = {{band.left + 2, band.bottom}, {band.right - 2, band.bottom}, {band.right - 2, band.top + 2}};
  dc->Polyline(outer, 3);
  dc->Polyline(bandLine, 3);
  dc->SelectObject(Pen(second));
  const POINT inner1[3] = {{R - 2, T + 1}, {L + 1, T + 1}, {L + 1, B - 1}};
  const POINT inner2[3] = {{R - 3, T + 2}, {L + 2, T + 2}, {L + 2, B - 2}};
  dc->Polyline(inner1, 3);
  dc->Polyline(inner2, 3);
  dc->SelectObject(Pen(last));
  const POINT shadow1[3] = {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}};
  const POINT shadow2[3] = {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 2}};
  dc->Polyline(shadow1, 3);
  dc->Polyline(shadow2, 3);
  if (m_borderSet && m_borderPen.GetSafeHandle()) {
    dc->SelectObject(&m_borderPen);
    const POINT border[5] = {{band.left, band.bottom + 1}, {R - 4, band.bottom + 1}, {R - 4, B - 3}, {L + 3, B - 3}, {L + 3, band.bottom}};
    dc->Polyline(border, 5);
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);

  const bool active = IsEnabled() && !IsReadOnly();
  const COLORREF itemColour =
      m_items.selection < m_items.colours.size() ? m_items.colours[m_items.selection] : DefaultItemColour();
  COLORREF valueColour = itemColour;
  COLORREF captionColour = DefaultItemColour();
  if (state != eState_Editing && !active) {
    valueColour = InactiveTextColour();
    captionColour = valueColour;
  }
  const UINT align = m_alignment == 0 ? DT_LEFT : (m_alignment == 2 ? DT_RIGHT : DT_CENTER);
  dc->SetTextColor(valueColour);
  RECT valueRect = m_rects[1];
  DrawText(dc, m_valueText, &valueRect, DT_SINGLELINE | DT_VCENTER | align);
  dc->SetTextColor(captionColour);
  RECT captionRect = m_rects[3];
  DrawText(dc, m_caption, &captionRect, DT_SINGLELINE | DT_VCENTER | align);
  if (state == eState_Editing && m_showIncrement && HasStepTable()) {
    CString format;
    GetIncrementFormatString(format);
    CString increment;
    increment.Format(format, static_cast<LPCTSTR>(VQDIncrementSign()), ActiveStep());
    RECT incrementRect = m_rects[6];
    DrawText(dc, increment, &incrementRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  DrawArrow(dc, m_rects[4], m_arrow, IsEnabled() != 0);
}
