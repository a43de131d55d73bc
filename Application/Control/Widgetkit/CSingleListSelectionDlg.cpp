#include "Application/Control/Widgetkit/CSingleListSelectionDlg.h"

#include "Application/Control/Widgetkit/SelectionDialogResources.h"
#include "Application/Control/Widgetkit/SelectionDialogSupport.h"

BEGIN_MESSAGE_MAP(CSingleListSelectionDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SELECTION_LIST, OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_SELECTION_LIST, OnDblClk)
END_MESSAGE_MAP()

CSingleListSelectionDlg::CSingleListSelectionDlg(CWnd* parent) : CDialog(IDD_SINGLE_LIST_SELECTION, parent) {}

CSingleListSelectionDlg::~CSingleListSelectionDlg() { DeleteAllItems(); }

int CSingleListSelectionDlg::AddItem(LPCTSTR text, LPCTSTR description) {
  auto* item = new SItem;
  item->text = text ? text : u"";
  if (description) {
    item->description = description;
  } else {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    item->description.LoadString(IDS_SELECTION_NO_DESCRIPTION);
  }
  m_Items.Add(item);
  return static_cast<int>(m_Items.GetSize()) - 1;
}

bool CSingleListSelectionDlg::DeleteAllItems() {
  for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) delete m_Items[i];
  m_Items.RemoveAll();
  return true;
}

int CSingleListSelectionDlg::GetSelection() { return m_Selection; }

INT_PTR CSingleListSelectionDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

void CSingleListSelectionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_AcceptButton);
  DDX_Control(pDX, IDCANCEL, m_CloseButton);
  DDX_Control(pDX, IDC_SELECTION_LIST, m_List);
  DDX_Text(pDX, IDC_SELECTION_DESCRIPTION, m_Description);
}

BOOL CSingleListSelectionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PrepareSelectionButtons(m_AcceptButton, m_CloseButton);
  m_List.InsertColumn(0, u"Item Name", LVCFMT_LEFT);
  PopulateItemList();
  FitColumn(m_List);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_List.SetFocus();
  return FALSE;
}

void CSingleListSelectionDlg::PopulateItemList() {
  for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) m_List.InsertItem(static_cast<int>(i), m_Items[i]->text);
  if (m_List.GetItemCount() > 0) SelectRow(m_List, 0);
}

void CSingleListSelectionDlg::OnItemChanged(NMHDR*, LRESULT* result) {
  int row = SelectedRow(m_List);
  if (row < 0) {
    *result = 1;
    return;
  }
  // A derived dialog may fill rows of its own beyond the items.
  if (row < m_Items.GetSize()) {
    m_Description = m_Items[row]->description;
    UpdateData(FALSE);
  }
  *result = 0;
}

void CSingleListSelectionDlg::OnDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  DWORD position = ::GetMessagePos();
  CPoint at(GET_X_LPARAM(position), GET_Y_LPARAM(position));
  m_List.ScreenToClient(&at);
  if (m_List.HitTest(at) >= 0) OnOK();
}

BOOL CSingleListSelectionDlg::PreTranslateMessage(MSG* pMsg) {
  switch (TranslateSelectionKey(pMsg, m_AcceptButton, m_CloseButton, m_Keys)) {
    case SelectionKey::Consumed:
      return TRUE;
    case SelectionKey::Accept:
      OnOK();
      return TRUE;
    case SelectionKey::Close:
      OnCancel();
      return TRUE;
    case SelectionKey::None:
      break;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CSingleListSelectionDlg::UpdateFinalSelection() { m_Selection = SelectedRow(m_List); }

void CSingleListSelectionDlg::OnOK() {
  UpdateFinalSelection();
  EndDialog(IDOK);
}

void CSingleListSelectionDlg::OnCancel() { EndDialog(IDCANCEL); }
