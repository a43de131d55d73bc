/*
 * Shows a list of preference pages and opens the chosen one, relying on item i of the list and
 * entry i of the page vector being the same page.
 */
#include "Application/MainApp/View/Sonoviews/CPreferencesListDlg.h"

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Sonoviews/SonoviewsResources.h"

CPreferencesListDlg::CPreferencesListDlg(CWnd* parent) : CSingleListSelectionDlg(parent), m_parent(parent) {}
CPreferencesListDlg::~CPreferencesListDlg() = default;

// Item and pointer are added together to keep the indices equal; a null page adds neither. The
// pointer is kept, so the page must outlive the dialog's use of it.
void CPreferencesListDlg::AddPage(CPreferencePage* page) {
  if (!page) return;
  const CString name = page->GetName(), description = page->GetDescription();
  AddItem(name, description);
  m_pages.push_back(page);
}

INT_PTR CPreferencesListDlg::Run() {
  if (DoModal() != IDOK) return IDCANCEL;
  return OpenPage(GetSelection());
}

INT_PTR CPreferencesListDlg::OpenPage(int index) {
  // Also catches a negative selection, before the cast to size_t would make it huge.
  if (index < 0 || static_cast<size_t>(index) >= m_pages.size()) return IDCANCEL;
  return m_pages[static_cast<size_t>(index)]->Open(m_parent);
}

CString CNetworkPreferenceDlg::GetName() const { return sonoviews::LoadSonoviewsString(15280); }
CString CNetworkPreferenceDlg::GetDescription() const { return sonoviews::LoadSonoviewsString(15281); }

INT_PTR CNetworkPreferenceDlg::Open(CWnd*) {
  Wrapper()->Dialogkit(u"The network preferences are not available on this instrument.", eMT_OK);
  return IDCANCEL;
}
