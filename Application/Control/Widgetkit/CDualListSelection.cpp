#include "Application/Control/Widgetkit/CDualListSelection.h"

#include "Application/Control/Widgetkit/SelectionDialogResources.h"
#include "Application/Control/Widgetkit/SelectionDialogSupport.h"

namespace {

constexpr UINT_PTR kMainChangeTimer = 1;
constexpr UINT_PTR kMemberChangeTimer = 2;

}  // namespace

void CDualListSelection::CItem::Copy(const CItem& other) {
  m_Name = other.m_Name;
  m_Description = other.m_Description;
  m_FinalSelection = other.m_FinalSelection;
  m_CanContainSubItems = other.m_CanContainSubItems;
}

CDualListSelection::CGroup::CGroup() {
  m_FinalSelection = false;
  m_CanContainSubItems = true;
}

CDualListSelection::CGroup::CGroup(const CGroup& other) : CItem(other) { m_Items.Copy(other.m_Items); }

CDualListSelection::CGroup& CDualListSelection::CGroup::operator=(const CGroup& other) {
  Copy(other);
  m_Items.Copy(other.m_Items);
  return *this;
}

CDualListSelection::CSelectableGroup::CSelectableGroup() { m_FinalSelection = true; }

BEGIN_MESSAGE_MAP(CDualListSelection, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SELECTION_MAIN_LIST, OnMainItemChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SELECTION_MEMBER_LIST, OnMemberItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_SELECTION_MAIN_LIST, OnMainDblClk)
ON_NOTIFY(NM_DBLCLK, IDC_SELECTION_MEMBER_LIST, OnMemberDblClk)
ON_NOTIFY(NM_SETFOCUS, IDC_SELECTION_MAIN_LIST, OnMainSetFocus)
ON_NOTIFY(NM_SETFOCUS, IDC_SELECTION_MEMBER_LIST, OnMemberSetFocus)
ON_NOTIFY(NM_KILLFOCUS, IDC_SELECTION_MEMBER_LIST, OnMemberKillFocus)
ON_WM_TIMER()
END_MESSAGE_MAP()

CDualListSelection::CDualListSelection(CWnd* parent) : CDialog(IDD_DUAL_LIST_SELECTION, parent) {}

CDualListSelection::~CDualListSelection() = default;

void CDualListSelection::SetDefaultSelectedItem(int mainRow, int memberRow) {
  m_DefaultMainRow = mainRow;
  m_DefaultMemberRow = memberRow;
}

CDualListSelection::CItem* CDualListSelection::GetSelectedItem() { return m_pSelectedItem; }

INT_PTR CDualListSelection::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_StartFlag = true;
  return CDialog::DoModal();
}

void CDualListSelection::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_AcceptButton);
  DDX_Control(pDX, IDCANCEL, m_CloseButton);
  DDX_Control(pDX, IDC_SELECTION_MEMBER_LIST, m_MemberList);
  DDX_Control(pDX, IDC_SELECTION_MAIN_LIST, m_MainList);
  DDX_Text(pDX, IDC_SELECTION_DESCRIPTION, m_Description);
}

BOOL CDualListSelection::OnInitDialog() {
  CDialog::OnInitDialog();
  PrepareSelectionButtons(m_AcceptButton, m_CloseButton);

  m_MainList.InsertColumn(0, u"Group Name", LVCFMT_LEFT);
  m_MemberList.InsertColumn(0, u"Item Name", LVCFMT_LEFT);
  for (INT_PTR i = 0; i < m_MainItems.GetSize(); ++i) {
    m_MainList.InsertItem(static_cast<int>(i), m_MainItems[i] ? m_MainItems[i]->GetName().GetString() : u"");
  }
  FitColumn(m_MainList);
  int count = m_MainList.GetItemCount();
  if (m_DefaultMainRow >= 0 && m_DefaultMainRow < count) {
    SelectRow(m_MainList, m_DefaultMainRow);
  } else if (count > 0) {
    SelectRow(m_MainList, 0);
  }

  m_MainList.SetExtendedStyle(m_MainList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_MemberList.SetExtendedStyle(m_MemberList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_MainList.SetFocus();
  return FALSE;
}

CDualListSelection::CItem* CDualListSelection::MainEntry(int row) const {
  if (row < 0 || row >= m_MainItems.GetSize()) return nullptr;
  return m_MainItems[row];
}

const CArray<CDualListSelection::CItem*, CDualListSelection::CItem*>* CDualListSelection::MembersOf(
    const CItem* entry) const {
  // Only a group holds members, whatever an entry of the caller's own kind may claim.
  auto* group = dynamic_cast<const CGroup*>(entry);
  if (!group || !group->CanContainSubItems()) return nullptr;
  return &const_cast<CGroup*>(group)->GetItems();
}

CDualListSelection::CItem* CDualListSelection::MemberEntry(int mainRow, int row) const {
  const CArray<CItem*, CItem*>* members = MembersOf(MainEntry(mainRow));
  if (!members || row < 0 || row >= members->GetSize()) return nullptr;
  return (*members)[row];
}

void CDualListSelection::OnMainItemChanged(NMHDR*, LRESULT* result) {
  m_MainChangeTimer = SetTimer(kMainChangeTimer, m_MainChangeDelay);
  *result = 0;
}

void CDualListSelection::OnMemberItemChanged(NMHDR*, LRESULT* result) {
  m_MemberChangeTimer = SetTimer(kMemberChangeTimer, m_MemberChangeDelay);
  *result = 0;
}

void CDualListSelection::OnTimer(UINT_PTR timerId) {
  if (timerId == kMainChangeTimer) {
    OnMainChangeDelayed();
  } else if (timerId == kMemberChangeTimer) {
    OnMemberChangeDelayed();
  } else {
    CDialog::OnTimer(timerId);
  }
}

void CDualListSelection::OnMainChangeDelayed() {
  KillTimer(kMainChangeTimer);
  m_MainChangeTimer = 0;
  int mainRow = SelectedRow(m_MainList);
  bool mainFocused = CWnd::GetFocus() == &m_MainList;
  if (CItem* entry = MainEntry(mainRow)) {
    m_MemberList.DeleteAllItems();
    if (entry->CanContainSubItems()) {
      // A selectable group shows its members for information only.
      m_MemberList.EnableWindow(!entry->IsAFinalSelection());
      const CArray<CItem*, CItem*>* members = MembersOf(entry);
      int count = members ? static_cast<int>(members->GetSize()) : 0;
      for (int i = 0; i < count; ++i) {
        CItem* member = (*members)[i];
        m_MemberList.InsertItem(i, member ? member->GetName().GetString() : u"");
      }
      FitColumn(m_MemberList);
      if (!entry->IsAFinalSelection()) {
        if (m_StartFlag && m_DefaultMemberRow >= 0 && m_DefaultMemberRow < count) {
          SelectRow(m_MemberList, m_DefaultMemberRow);
          m_MemberList.SetFocus();
        } else if (count > 0) {
          SelectRow(m_MemberList, 0);
        }
      }
    } else {
      m_MemberList.EnableWindow(FALSE);
    }
    if (mainFocused) m_Description = entry->GetDescription();
  } else if (mainFocused) {
    m_Description.Empty();
  }
  m_StartFlag = false;
  UpdateData(FALSE);
}

void CDualListSelection::OnMemberChangeDelayed() {
  KillTimer(kMemberChangeTimer);
  m_MemberChangeTimer = 0;
  int memberRow = SelectedRow(m_MemberList);
  bool memberFocused = CWnd::GetFocus() == &m_MemberList;
  if (CItem* member = MemberEntry(SelectedRow(m_MainList), memberRow); member && memberFocused) {
    m_Description = member->GetDescription();
  } else if (memberRow < 0 && memberFocused) {
    m_Description.Empty();
  }
  UpdateData(FALSE);
}

void CDualListSelection::OnMainSetFocus(NMHDR*, LRESULT* result) {
  if (CItem* entry = MainEntry(SelectedRow(m_MainList))) {
    m_Description = entry->GetDescription();
    UpdateData(FALSE);
  }
  *result = 0;
}

void CDualListSelection::OnMemberSetFocus(NMHDR*, LRESULT* result) {
  if (CItem* member = MemberEntry(SelectedRow(m_MainList), SelectedRow(m_MemberList))) {
    m_Description = member->GetDescription();
    UpdateData(FALSE);
  }
  SetCloseCaption(IDS_SELECTION_CANCEL);
  *result = 0;
}

void CDualListSelection::OnMemberKillFocus(NMHDR*, LRESULT* result) {
  SetCloseCaption(IDS_SELECTION_CLOSE);
  *result = 0;
}

void CDualListSelection::SetCloseCaption(UINT textId) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString caption;
  caption.LoadString(textId);
  if (m_CloseButton.m_hWnd) m_CloseButton.SetWindowText(caption);
}

BOOL CDualListSelection::PreTranslateMessage(MSG* pMsg) {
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

void CDualListSelection::OnOK() {
  if (CWnd::GetFocus() == &m_MainList) {
    int mainRow = SelectedRow(m_MainList);
    CItem* entry = MainEntry(mainRow);
    if (!entry) return;
    if (!entry->IsAFinalSelection()) {
      const CArray<CItem*, CItem*>* members = MembersOf(entry);
      if (members && members->GetSize() > 0) m_MemberList.SetFocus();
      return;
    }
  }
  UpdateFinalSelection();
  EndDialog(IDOK);
}

void CDualListSelection::UpdateFinalSelection() {
  int mainRow = SelectedRow(m_MainList);
  CItem* candidate = MainEntry(mainRow);
  if (!candidate) return;
  if (!candidate->IsAFinalSelection()) {
    candidate = MemberEntry(mainRow, SelectedRow(m_MemberList));
    if (!candidate || !candidate->IsAFinalSelection()) return;
  }
  m_pSelectedItem = candidate;
}

void CDualListSelection::OnCancel() {
  if (CWnd::GetFocus() == &m_MemberList) {
    m_MainList.SetFocus();
    return;
  }
  m_pSelectedItem = nullptr;
  EndDialog(IDCANCEL);
}

void CDualListSelection::OnMainDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  CItem* entry = MainEntry(SelectedRow(m_MainList));
  if (entry && entry->IsAFinalSelection()) OnOK();
}

void CDualListSelection::OnMemberDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  CItem* member = MemberEntry(SelectedRow(m_MainList), SelectedRow(m_MemberList));
  if (member && member->IsAFinalSelection()) OnOK();
}
