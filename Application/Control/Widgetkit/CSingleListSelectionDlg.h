// A modal dialog that shows a list of texts, each with a description shown under the list while
// it is selected, and answers the index of the row chosen. Derived dialogs may fill the list and
// take the choice themselves.
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Control/Widgetkit/CSelectionList.h"
#include "Application/Control/Widgetkit/SelectionDialogSupport.h"
#include "Platform/Mfc.h"

class CSingleListSelectionDlg : public CDialog {
 public:
  explicit CSingleListSelectionDlg(CWnd* parent = nullptr);
  ~CSingleListSelectionDlg() override;

  // Appends an item (description null: the library's "no description" text); answers its index.
  virtual int AddItem(LPCTSTR text, LPCTSTR description = nullptr);
  virtual bool DeleteAllItems();
  // The row chosen by the last OK, or -1.
  virtual int GetSelection();
  virtual void PopulateItemList();
  virtual void UpdateFinalSelection();

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  struct SItem {
    CString text;
    CString description;
  };

  void DoDataExchange(CDataExchange* pDX) override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnDblClk(NMHDR* header, LRESULT* result);

  CColorButton m_AcceptButton;
  CColorButton m_CloseButton;
  CSelectionList m_List;
  CString m_Description;
  CArray<SItem*, SItem*> m_Items;
  int m_Selection = -1;

  DECLARE_MESSAGE_MAP()

 private:
  SelectionKeyState m_Keys;
};
