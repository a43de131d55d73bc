// A modal dialog that picks one entry of a two-level catalogue with the keypad: the entries of the
// first level on the left, the members of the group selected there on the right, and the
// description of the entry with the focus below both. The caller owns the entries: it fills the
// catalogue, may preselect an entry, runs the dialog and reads the chosen entry.
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Control/Widgetkit/CSelectionList.h"
#include "Application/Control/Widgetkit/SelectionDialogSupport.h"
#include "Platform/Mfc.h"

class CDualListSelection : public CDialog {
 public:
  // An entry of the catalogue; choosing a final selection ends the dialog.
  class CItem {
   public:
    CItem() = default;
    CItem(const CItem& other) { Copy(other); }
    CItem& operator=(const CItem& other) {
      Copy(other);
      return *this;
    }
    virtual ~CItem() = default;

    virtual CString GetDescription() const { return m_Description; }
    virtual void SetDescription(const CString& description) { m_Description = description; }
    const CString& GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    bool IsAFinalSelection() const { return m_FinalSelection; }
    bool CanContainSubItems() const { return m_CanContainSubItems; }
    void Copy(const CItem& other);

   protected:
    CString m_Name;
    CString m_Description;
    bool m_FinalSelection = true;
    bool m_CanContainSubItems = false;
  };

  // An entry whose members are listed on the right; the members belong to the caller.
  class CGroup : public CItem {
   public:
    CGroup();
    CGroup(const CGroup& other);
    CGroup& operator=(const CGroup& other);

    CArray<CItem*, CItem*>& GetItems() { return m_Items; }

   protected:
    CArray<CItem*, CItem*> m_Items;
  };

  // A group that is chosen itself; its members are shown for information only.
  class CSelectableGroup : public CGroup {
   public:
    CSelectableGroup();
  };

  explicit CDualListSelection(CWnd* parent = nullptr);
  ~CDualListSelection() override;

  CArray<CItem*, CItem*>& GetMainItems() { return m_MainItems; }

  virtual void SetDefaultSelectedItem(int mainRow, int memberRow);
  // The chosen entry, or null after Cancel or an OK without a valid choice.
  virtual CItem* GetSelectedItem();
  virtual void UpdateFinalSelection();

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  void OnMainItemChanged(NMHDR* header, LRESULT* result);
  void OnMemberItemChanged(NMHDR* header, LRESULT* result);
  void OnMainDblClk(NMHDR* header, LRESULT* result);
  void OnMemberDblClk(NMHDR* header, LRESULT* result);
  void OnMainSetFocus(NMHDR* header, LRESULT* result);
  void OnMemberSetFocus(NMHDR* header, LRESULT* result);
  void OnMemberKillFocus(NMHDR* header, LRESULT* result);
  void OnTimer(UINT_PTR timerId);
  void OnMainChangeDelayed();
  void OnMemberChangeDelayed();

  CColorButton m_AcceptButton;
  CColorButton m_CloseButton;
  CSelectionList m_MemberList;
  CSelectionList m_MainList;
  CString m_Description;
  CArray<CItem*, CItem*> m_MainItems;
  CItem* m_pSelectedItem = nullptr;
  UINT_PTR m_MainChangeTimer = 0;
  UINT_PTR m_MemberChangeTimer = 0;
  UINT m_MainChangeDelay = 50;
  UINT m_MemberChangeDelay = 50;
  int m_DefaultMainRow = -1;
  int m_DefaultMemberRow = -1;
  bool m_StartFlag = false;

  DECLARE_MESSAGE_MAP()

 private:
  // The main entry at `row`, or null.
  CItem* MainEntry(int row) const;
  // Member `row` of the group at main row `mainRow`, or null.
  CItem* MemberEntry(int mainRow, int row) const;
  // The members of a main entry, or null when it has none.
  const CArray<CItem*, CItem*>* MembersOf(const CItem* entry) const;
  void SetCloseCaption(UINT textId);

  SelectionKeyState m_Keys;
};
