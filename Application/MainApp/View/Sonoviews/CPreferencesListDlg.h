// The preference list: every page added becomes an item with the page's name and description;
// choosing an item opens its page. CNetworkPreferenceDlg is the network page.
#pragma once

#include <vector>

#include "Application/Control/Widgetkit/CSingleListSelectionDlg.h"

class CPreferencePage {
 public:
  virtual ~CPreferencePage() = default;
  virtual CString GetName() const = 0;
  virtual CString GetDescription() const = 0;
  // Shows the page; its dialog result.
  virtual INT_PTR Open(CWnd* parent) = 0;
};

class CPreferencesListDlg : public CSingleListSelectionDlg {
 public:
  explicit CPreferencesListDlg(CWnd* parent = nullptr);
  ~CPreferencesListDlg() override;

  // The page stays the caller's.
  void AddPage(CPreferencePage* page);
  INT_PTR GetPageQty() const { return static_cast<INT_PTR>(m_pages.size()); }
  // Shows the list; when an item is chosen, opens its page and answers the page's result, else
  // IDCANCEL.
  INT_PTR Run();
  // Opens the page of item `index`; IDCANCEL for no such item.
  INT_PTR OpenPage(int index);

 private:
  CWnd* m_parent;
  std::vector<CPreferencePage*> m_pages;
};

class CNetworkPreferenceDlg : public CPreferencePage {
 public:
  CString GetName() const override;
  CString GetDescription() const override;
  // The page's settings (DHCP, addresses, the remote computer, the share's status) belong to the
  // network preferences; until they are built the page says that it is not available.
  INT_PTR Open(CWnd* parent) override;
};
