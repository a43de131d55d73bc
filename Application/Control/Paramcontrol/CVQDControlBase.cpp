#include "Application/Control/Paramcontrol/CVQDControlBase.h"

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"

CVQDControlBase::CVQDControlBase(CVQDControl* owner, int layoutRects)
    : m_owner(owner), m_parent(owner ? owner->ParentWindow() : nullptr), m_rects(static_cast<size_t>(layoutRects)) {}

CVQDControlBase::~CVQDControlBase() = default;

void CVQDControlBase::Draw(CDC* dc) {
  dc->SetBkMode(TRANSPARENT);
  switch (m_state) {
    case eState_Inactive: DrawInactive(dc); break;
    case eState_Normal: DrawNormal(dc); break;
    case eState_Focused: DrawFocused(dc); break;
    case eState_Editing: DrawEditing(dc); break;
    default: break;
  }
}

void CVQDControlBase::OnSetFocus(CWnd*) {
  Notify(WM_VQD_FOCUSED, 0);
  m_state = eState_Focused;
  Repaint();
}

void CVQDControlBase::OnKillFocus(CWnd*) {
  m_state = eState_Normal;
  Repaint();
}

void CVQDControlBase::OnKeyDown(UINT, UINT) { ++m_keyRepeat; }

void CVQDControlBase::OnKeyUp(UINT, UINT, UINT) { m_keyRepeat = 0; }

void CVQDControlBase::OnChar(UINT key) {
  const UINT command = VQDCommandOfKey(key);
  if (command == 0) return;
  PostCommand(command);
  SetState(eState_Normal);
}

void CVQDControlBase::OnLongPress(UINT key) {
  UINT command = 0;
  switch (key) {
    case VK_HOME: command = VQDCMD_LONG_HOME; break;
    case VQDKEY_9: command = VQDCMD_LONG_9; break;
    case VQDKEY_MINUS: command = VQDCMD_LONG_MINUS; break;
    default: OnChar(key); return;
  }
  PostCommand(command);
  SetState(eState_Normal);
}

void CVQDControlBase::OnTimer(UINT_PTR) {}

void CVQDControlBase::InvalidateLayout() { m_layoutValid = 0; }

int CVQDControlBase::IsLayoutValid() const { return m_layoutValid; }

void CVQDControlBase::Reset() {
  m_caption.Empty();
  m_valueText.Empty();
  m_unitText.Empty();
  m_readOnly = false;
  m_readOnlyReason = eReadOnlyReason_None;
  TellEasyViewReadOnly();
}

void CVQDControlBase::SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason) {
  if (readOnly == m_readOnly && reason == m_readOnlyReason) return;
  m_readOnly = readOnly;
  m_readOnlyReason = reason;
  TellEasyViewReadOnly();
  Repaint();
}

int CVQDControlBase::IsListVisible() const { return 0; }

int CVQDControlBase::IsOwnKey(UINT key) const {
  for (unsigned long i = 0; m_ownKeys && i < m_ownKeyCount; ++i) {
    if (m_ownKeys[i] == key) return 1;
  }
  return 0;
}

void CVQDControlBase::DrawText(CDC* dc, CString text, RECT* rect, UINT format) {
  text.Replace(u"&", u"&&");
  dc->DrawText(text, rect, format);
}

int CVQDControlBase::SetState(int state) {
  if (state < eState_Inactive || state > eState_Editing) return 0;
  m_state = static_cast<eState>(state);
  Repaint();
  return 1;
}

void CVQDControlBase::SetCaption(const CString& caption) {
  m_caption = caption;
  m_readOnly = false;
  m_readOnlyReason = eReadOnlyReason_None;
  TellEasyViewReadOnly();
}

void CVQDControlBase::SetDrawingResources(CPen* pens, CBrush* brushes, COLORREF* inactiveText,
                                          unsigned char* schemeIndex, ePackageSchemeSet* schemeSet) {
  if (!pens || !brushes || !inactiveText || !schemeIndex || !schemeSet) return;
  m_pens = pens;
  m_brushes = brushes;
  m_inactiveText = inactiveText;
  m_schemeIndex = schemeIndex;
  m_schemeSet = schemeSet;
}

void CVQDControlBase::SetEasyView(CVQDEasyViewWnd* window, int* state) {
  m_easyView = window;
  m_easyViewState = state;
}

void CVQDControlBase::SetOwnKeys(const unsigned int* keys, unsigned long count) {
  m_ownKeys = keys;
  m_ownKeyCount = keys ? count : 0;
}

void CVQDControlBase::SetIncrementIndex(unsigned char index) {
  const unsigned long count = HasStepTable() ? static_cast<unsigned long>(m_steps.size()) : 3;
  m_incrementIndex = index >= count ? count - 1 : index;
}

void CVQDControlBase::SetStepTable(unsigned long count, const double* steps) {
  m_steps.clear();
  if (count != 0 && steps) m_steps.assign(steps, steps + count);
  m_stepCount = m_steps.empty() ? 3 : static_cast<unsigned long>(m_steps.size());
  m_incrementIndex = 0;
}

double CVQDControlBase::ActiveStep() const {
  if (HasStepTable()) return m_steps[m_incrementIndex < m_steps.size() ? m_incrementIndex : m_steps.size() - 1];
  return m_defaultSteps[m_incrementIndex % 3];
}

void CVQDControlBase::GetIncrementFormatString(CString& format) const {
  const unsigned char decimals = GetDecimalQty();
  double step = ActiveStep();
  unsigned i = 0;
  while (i < decimals && step != static_cast<double>(static_cast<long long>(step))) {
    step *= 10.0;
    ++i;
  }
  format.Format(u"%s%d%s", u"%s%.", static_cast<int>(i), u"f");
}

void CVQDControlBase::DrawArrow(CDC* dc, const RECT& r, int direction, bool enabled) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  POINT points[3];
  switch (direction) {
    case 0:
      points[0] = {r.left + w / 2, r.top + h / 4};
      points[1] = {r.left + w / 4, r.bottom - h / 4};
      points[2] = {r.right - w / 4, r.bottom - h / 4};
      break;
    case 1:
      points[0] = {r.left + w / 4, r.top + h / 4};
      points[1] = {r.right - w / 4, r.top + h / 4};
      points[2] = {r.left + w / 2, r.bottom - h / 4};
      break;
    case 2:
      points[0] = {r.left + w / 4, r.top + h / 2};
      points[1] = {r.right - w / 4, r.top + h / 4};
      points[2] = {r.right - w / 4, r.bottom - h / 4};
      break;
    default:
      points[0] = {r.left + w / 4, r.top + h / 4};
      points[1] = {r.right - w / 4, r.top + h / 2};
      points[2] = {r.left + w / 4, r.bottom - h / 4};
      break;
  }
  CBrush* oldBrush = dc->SelectObject(Brush(2));
  dc->Polygon(points, 3);
  CPen* oldPen = dc->SelectObject(Pen(enabled ? 3 : 13));
  dc->MoveTo(points[0]);
  dc->LineTo(points[1]);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CVQDControlBase::DrawBevel(CDC* dc, int l, int t, int r, int b, int outerPen, int innerPen, int shadowPen) {
  CPen* old = dc->SelectObject(Pen(outerPen));
  const POINT outer[3] = {{r, t}, {l, t}, {l, b}};
  dc->Polyline(outer, 3);
  dc->SelectObject(Pen(innerPen));
  const POINT inner1[3] = {{r - 2, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}};
  const POINT inner2[3] = {{r - 3, t + 2}, {l + 2, t + 2}, {l + 2, b - 2}};
  dc->Polyline(inner1, 3);
  dc->Polyline(inner2, 3);
  dc->SelectObject(Pen(shadowPen));
  const POINT shadow1[3] = {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}};
  const POINT shadow2[3] = {{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + 2}};
  dc->Polyline(shadow1, 3);
  dc->Polyline(shadow2, 3);
  dc->SelectObject(old);
}

void CVQDControlBase::DrawInactiveBox(CDC* dc, int pen, int brush) {
  CPen* oldPen = dc->SelectObject(Pen(pen));
  CBrush* oldBrush = dc->SelectObject(Brush(brush));
  dc->Rectangle(&m_client);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CVQDControlBase::Repaint(bool erase) const {
  if (m_owner && m_owner->GetSafeHwnd()) m_owner->Invalidate(erase ? TRUE : FALSE);
}

LRESULT CVQDControlBase::Notify(UINT message, WPARAM wParam) const {
  if (!m_parent || !m_parent->GetSafeHwnd()) return 0;
  return m_parent->SendMessage(message, wParam, static_cast<LPARAM>(ControlId()));
}

void CVQDControlBase::PostCommand(UINT command) const {
  if (m_parent && m_parent->GetSafeHwnd()) m_parent->PostMessage(WM_COMMAND, command, 0);
}

int CVQDControlBase::ReadOnlyBrush(int normal, int reason1, int reason2) const {
  if (!m_readOnly) return normal;
  if (m_readOnlyReason == eReadOnlyReason_Grey) return reason1;
  if (m_readOnlyReason == eReadOnlyReason_Yellow) return reason2;
  return normal;
}

COLORREF CVQDControlBase::DefaultTextColour() const { return SchemeIndex() == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

void CVQDControlBase::TellEasyViewReadOnly() {
  if (!m_easyView) return;
  const char flag = m_readOnly ? 1 : 0;
  m_easyView->SetReadOnlyState(&flag, &m_readOnlyReason);
}
