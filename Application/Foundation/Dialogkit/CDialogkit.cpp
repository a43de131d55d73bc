#include "Application/Foundation/Dialogkit/CDialogkit.h"

#include <algorithm>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Basekit/CDisplayUtil.h"
#include "Application/Foundation/Dialogkit/DialogkitResources.h"

namespace {

constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kButtonWidth = 100;
constexpr int kButtonRowHeight = 34;
constexpr int kButtonSpacing = 15;

struct ButtonSet {
  long count;
  UINT captions[2];
  UINT bitmaps[2];
};

// The buttons of kinds 0 to 5.
const ButtonSet kButtonSets[] = {
    {1, {IDS_OK, 0}, {IDB_ACCEPT_UP, 0}},
    {2, {IDS_OK, IDS_CANCEL}, {IDB_ACCEPT_UP, IDB_CANCEL_UP}},
    {2, {IDS_YES, IDS_NO}, {IDB_ACCEPT_UP, IDB_CANCEL_UP}},
    {1, {IDS_CLOSE, 0}, {IDB_CLOSE_UP, 0}},
    {0, {0, 0}, {0, 0}},
    {1, {IDS_CANCEL, 0}, {IDB_CANCEL_UP, 0}},
};

}  // namespace

namespace dialogkit {

SchemeColors ColorsOfScheme(long scheme) {
  if (scheme == 1) {
    return {RGB(195, 218, 250), RGB(129, 164, 199), RGB(71, 115, 158), RGB(0, 0, 0), RGB(0, 0, 0)};
  }
  return {RGB(76, 153, 212), RGB(71, 115, 158), RGB(117, 155, 193), RGB(0, 0, 0), RGB(0, 0, 0)};
}

}  // namespace dialogkit

IMPLEMENT_DYNAMIC(CDialogkit, CDialog)

BEGIN_MESSAGE_MAP(CDialogkit, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialogkit::CDialogkit(CWnd* pOwner)
    : CDialog(IDD_DIALOGKIT, pOwner),
      m_pOwner(pOwner),
      m_eMessageType(eMT_UNDEFINED),
      m_lColorScheme(0),
      m_lVerticalOffset(0) {
  MakeBrushes();
}

CDialogkit::~CDialogkit() {
  if (m_hWnd) DestroyWindow();
  DeleteButtons();
}

void CDialogkit::PostNcDestroy() {
  DeleteButtons();
  CDialog::PostNcDestroy();
}

void CDialogkit::DeleteButtons() {
  for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) delete m_Buttons[i];
  m_Buttons.RemoveAll();
}

void CDialogkit::MakeBrushes() {
  dialogkit::SchemeColors colors = dialogkit::ColorsOfScheme(m_lColorScheme);
  m_ButtonBrush.DeleteObject();
  m_DialogBrush.DeleteObject();
  m_EditBrush.DeleteObject();
  m_StaticBrush.DeleteObject();
  m_ButtonBrush.CreateSolidBrush(colors.button);
  m_DialogBrush.CreateSolidBrush(colors.dialog);
  m_EditBrush.CreateSolidBrush(colors.editBackground);
  m_StaticBrush.CreateSolidBrush(colors.dialog);
}

void CDialogkit::SetMessage(const CString& strMessage, eMessageType eType) {
  m_strMessage = strMessage;
  m_eMessageType = eType;
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CDialogkit::SetColorScheme(long lScheme) {
  m_lColorScheme = lScheme;
  MakeBrushes();
  for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) m_Buttons[i]->SetColorScheme(lScheme);
  if (m_hWnd) Invalidate(TRUE);
}

void CDialogkit::ResetDisplay() { m_strMessage.Empty(); }

void CDialogkit::AlignBottom(const CRect& rect) { m_lVerticalOffset = rect.Height(); }

INT_PTR CDialogkit::DoModal() {
  // The template, texts and pictures are the library's own.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

void CDialogkit::InitDialog() {}

void CDialogkit::Paint(CPaintDC*) {}

void CDialogkit::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXTRA_CONTENT_ZONE, m_ExtraContentZone);
  DDX_Control(pDX, IDC_BUTTONS_ZONE, m_ButtonsZone);
  DDX_Control(pDX, IDC_MESSAGE_ZONE, m_MessageZone);
}

BOOL CDialogkit::OnInitDialog() {
  CDialog::OnInitDialog();
  SetForegroundWindow();
  InitDialog();
  if (m_eMessageType >= eMT_OK && m_eMessageType <= eMT_CANCEL) {
    const ButtonSet& set = kButtonSets[m_eMessageType];
    CString captions[2];
    for (long i = 0; i < set.count; ++i) captions[i].LoadString(set.captions[i]);
    CreateButtons(set.count, captions);
    for (long i = 0; i < set.count && i < m_Buttons.GetSize(); ++i) m_Buttons[i]->LoadBitmaps(set.bitmaps[i]);
  }
  long height = SizeMessageZoneRect(0);
  height = SizeExtraContentZoneRect(height);
  SizeButtonsZoneRect(height);
  return TRUE;
}

void CDialogkit::OnOK() {}

void CDialogkit::OnCancel() {}

CRect CDialogkit::ChildRect(CWnd* pWnd) const {
  CRect rect;
  pWnd->GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

void CDialogkit::CreateButtons(long lCount, const CString* pCaptions) {
  DeleteButtons();
  CRect zone = ChildRect(&m_ButtonsZone);
  CRect rect(zone.left, zone.top + 1, zone.left + kButtonWidth, zone.bottom - 1);
  for (long i = 0; i < lCount; ++i) {
    auto* button = new CColorButton;
    m_Buttons.Add(button);
    button->LoadBitmaps(IDB_ACCEPT_UP);
    button->Create(pCaptions[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this,
                   kFirstButtonId + static_cast<UINT>(i));
    button->SetColorScheme(m_lColorScheme);
    button->EnableBitmap(TRUE);
  }
}

void CDialogkit::SetWindowPosition(CWnd* pWnd, long dx, long dy, long dWidth, long dHeight, BOOL bChild) {
  if (!pWnd || !pWnd->m_hWnd) return;
  if (bChild) {
    CRect rect = ChildRect(pWnd);
    pWnd->SetWindowPos(nullptr, rect.left + dx, rect.top + dy, rect.Width() + dWidth, rect.Height() + dHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  CRect rect;
  pWnd->GetWindowRect(&rect);
  int width = rect.Width() + dWidth;
  int height = rect.Height() + dHeight;
  int x = (kScreenWidth - width - dx) / 2;
  int y = (kScreenHeight - height - dy) / 2 + m_lVerticalOffset;
  ::SetWindowPos(pWnd->m_hWnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

long CDialogkit::SizeMessageZoneRect(long lOffset) {
  if (lOffset != 0) SetWindowPosition(&m_MessageZone, 0, lOffset, 0, 0, TRUE);
  CRect zone;
  m_MessageZone.GetClientRect(&zone);
  CRect needed = zone;
  if (m_strMessage.IsEmpty()) {
    needed.bottom = needed.top + 1;
  } else {
    // Measured, fitted and drawn with the device context's own font, all three alike.
    CDC* dc = m_MessageZone.GetDC();
    // No display, no context to measure with: the zone keeps the template's size.
    if (dc == nullptr) return lOffset;
    dc->DrawText(m_strMessage, &needed, DT_CALCRECT | kTextFormat);
    m_MessageZone.ReleaseDC(dc);
  }
  if (needed.Height() == zone.Height()) return lOffset;
  long dH = needed.Height() - zone.Height();
  long dW = std::max<long>(0, needed.Width() - zone.Width());
  SetWindowPosition(this, 0, 0, dW, dH, FALSE);
  SetWindowPosition(&m_MessageZone, 0, 0, dW, dH, TRUE);
  SetWindowPosition(&m_ExtraContentZone, 0, 0, dW, 0, TRUE);
  SetWindowPosition(&m_ButtonsZone, 0, 0, dW, 0, TRUE);
  return lOffset + dH;
}

long CDialogkit::SizeExtraContentZoneRect(long lOffset) {
  long dH = 1 - ChildRect(&m_ExtraContentZone).Height();
  SetWindowPosition(this, 0, 0, 0, dH, FALSE);
  SetWindowPosition(&m_ExtraContentZone, 0, lOffset, 0, dH, TRUE);
  return lOffset + dH;
}

long CDialogkit::SizeButtonsZoneRect(long lOffset) {
  if (lOffset != 0) {
    SetWindowPosition(&m_ButtonsZone, 0, lOffset, 0, 0, TRUE);
    for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) SetWindowPosition(m_Buttons[i], 0, lOffset, 0, 0, TRUE);
  }
  long zoneHeight = ChildRect(&m_ButtonsZone).Height();
  long needed = 0;
  long dH;
  if (m_Buttons.GetSize() == 0) {
    dH = 1 - zoneHeight;
  } else {
    dH = kButtonRowHeight - zoneHeight;
    needed = kButtonSpacing;
    for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) needed += ChildRect(m_Buttons[i]).Width() + kButtonSpacing;
  }
  SetWindowPosition(this, 0, 0, 0, dH, FALSE);
  SetWindowPosition(&m_ButtonsZone, 0, 0, 0, dH, TRUE);

  CRect zone = ChildRect(&m_ButtonsZone);
  long rowLeft = zone.left;
  if (zone.Width() < needed) {
    long d = needed - zone.Width();
    SetWindowPosition(this, 0, 0, d, 0, FALSE);
    SetWindowPosition(&m_MessageZone, 0, 0, d, 0, TRUE);
    SetWindowPosition(&m_ButtonsZone, 0, 0, d, 0, TRUE);
    SetWindowPosition(&m_ExtraContentZone, d / 2, 0, d, 0, TRUE);
    zone = ChildRect(&m_ButtonsZone);
  } else {
    rowLeft += (zone.Width() - needed) / 2;
  }
  long x = rowLeft + kButtonSpacing;
  for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) {
    CColorButton* button = m_Buttons[i];
    long width = ChildRect(button).Width();
    button->SetWindowPos(nullptr, x, zone.top, width, zone.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    x += width + kButtonSpacing;
  }
  return lOffset;
}

void CDialogkit::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
  CRect zone = ChildRect(&m_MessageZone);
  CString text = m_strMessage;
  // Fitted on the message zone itself: a temporary window laid over the box here would make the
  // box invalid again and paint it for ever.
  CDisplayUtil::AjustTextToWindow(&m_MessageZone, kTextFormat, &text);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  COLORREF oldColor = dc.SetTextColor(dialogkit::ColorsOfScheme(m_lColorScheme).message);
  dc.DrawText(text, &zone, kTextFormat);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
}

HBRUSH CDialogkit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  dialogkit::SchemeColors colors = dialogkit::ColorsOfScheme(m_lColorScheme);
  switch (nCtlColor) {
    case CTLCOLOR_EDIT:
      pDC->SetBkColor(colors.editBackground);
      pDC->SetTextColor(colors.editText);
      return static_cast<HBRUSH>(m_EditBrush.m_hObject);
    case CTLCOLOR_BTN:
      pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_ButtonBrush.m_hObject);
    case CTLCOLOR_DLG:
      pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_DialogBrush.m_hObject);
    case CTLCOLOR_STATIC:
      pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_StaticBrush.m_hObject);
    default:
      return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  }
}

void CDialogkit::RepaintOwner() {
  if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->RedrawWindow();
}

BOOL CDialogkit::PreTranslateMessage(MSG* pMsg) {
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
      (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    INT_PTR index = pMsg->wParam == VK_RETURN ? 0 : 1;
    if (m_Buttons.GetSize() <= index) return TRUE;
    if (pMsg->message == WM_KEYDOWN) {
      m_Buttons[index]->SetState(TRUE);
    } else {
      m_Buttons[index]->SetState(FALSE);
      EndDialog(static_cast<int>(index));
      RepaintOwner();
    }
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CDialogkit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the box's own buttons end it: no other command can close a box the user may not close.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    UINT id = LOWORD(wParam);
    if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<UINT>(m_Buttons.GetSize())) {
      EndDialog(static_cast<int>(id - kFirstButtonId));
      RepaintOwner();
      return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
