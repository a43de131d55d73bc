// The base of every file dialog of the library: a full-screen modal dialog with the file list of
// one folder filtered by the chosen file type, the preview pane, "Close", the "File Type" list and
// one main button. It keeps the listing, the filters, the preview dispatch, the focused entry, the
// rename prompt and the shared message boxes; what the main button and an activated entry do is
// the derived dialog's. The dialogs are driven from the keypad: the list, the smart controls and
// the viewer report to the dialog through private messages.
#pragma once

#include <memory>

#include "Application/Control/Paramcontrol/ControlMessages.h"
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Widgetkit/CColorListCtrl.h"
#include "Application/Filedesk/FilterInfo.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "Platform/Mfc.h"

class CPageviewerControl;

class CFiledeskBase : public CDialog {
 public:
  // Control ids.
  static constexpr UINT kFileListId = 30000;
  static constexpr UINT kPreviewId = 30001;
  static constexpr UINT kCloseId = 30002;
  static constexpr UINT kFileTypeId = 30003;
  static constexpr UINT kMainButtonId = 30004;
  // Private messages of the list, the viewer and the smart controls.
  static constexpr UINT kHomeKey = WM_VQD_HOME;
  static constexpr UINT kFunctionKey = WM_VQD_FKEY;
  static constexpr UINT kParamClick = WM_VQD_CLICK;
  static constexpr UINT kTextEvent = WM_VQD_TEXT_EVENT;
  static constexpr UINT kSelectionEvent = WM_VQD_SELECTION_EVENT;
  static constexpr UINT kToggleEvent = WM_VQD_TOGGLE_CHANGED;
  static constexpr UINT kCharMode = WM_VQD_EDITING;
  static constexpr UINT kRefuseFocus = WM_VQD_FOCUS_REFUSED;
  static constexpr UINT kControlFocused = WM_VQD_FOCUSED;
  static constexpr UINT kEditEnd = WM_VQD_ACCEPTED;
  static constexpr UINT kEditAccept = WM_VQD_UNCHANGED;
  static constexpr UINT kListActivate = WM_USER + 212;
  static constexpr UINT kListFocus = WM_USER + 220;
  static constexpr UINT kListSettled = WM_USER + 221;
  static constexpr UINT kPreviewActive = WM_USER + 222;
  static constexpr UINT kListFocusTaken = WM_USER + 223;
  static constexpr UINT_PTR kActivationTimer = 1;
  static constexpr UINT kActivationDelay = 500;
  // Screenshot names run from Screenshot0000.bmp to Screenshot9999.bmp.
  static constexpr int kScreenshotNames = 10000;

  CFiledeskBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                const unsigned long& allowFolders, const CString& initialName, const bool& inch,
                const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex, CString* keyboardStrings,
                CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                void* const& keyboard, const unsigned long& fileVersion, const CString& previewTemplatePath);
  ~CFiledeskBase() override;

  // Runs with the library's resources current, whichever module builds the dialog.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Results and shared operations.
  void GetCurrentName(CString* name) const { *name = m_strCurrentName; }
  CString GetSelectedPath() const { return m_strSelectedPath; }
  static CString GetFilterName(int kind);
  static void EnsureTrailingBackslash(CString* text);
  void ShowMessage(UINT id);
  long ShowMessageFormat(int kind, UINT id, const CString& text);
  void ShowFilenameError(int code);
  void GetSelectedNames(CStringArray& names);
  BOOL AskNewName(CString* name);
  void SelectItemByIndex(const int* item);
  void SelectItemByName(const CString* name);
  void RefreshPreview();
  void StartActivationTimer();
  void ActivateList();
  void FillFileTypeList();
  void ApplyFilter();
  void ShowPreview(const CString& path);
  void ShowNotAvailable();
  // The built page in the preview pane, else the preview-not-available page.
  void ShowBuiltPage(bool built, const CString& page);
  void ActivateEntry(int listNumber);
  void TakeScreenshot();

  // What a test or a derived dialog reads.
  CColorListCtrl& FileList() { return m_FileList; }
  CPageviewerControl* Preview() const { return m_pPreview; }
  CVQDControl* Control(UINT id) const;
  const CString& CurrentFolder() const { return m_strCurrentFolder; }
  int FilterIndex() const { return m_nFilterIndex; }
  bool IsPreviewActive() const { return m_bPreviewActive != 0; }

 protected:
  // Slots of the derived dialogs.
  virtual LRESULT OnListItemFocus(int item, UINT id);
  virtual LRESULT OnListItemActivate(int item, UINT id);
  virtual LRESULT OnListItemSettled(int item, UINT id);
  virtual LRESULT SelectionEvent(int kind, UINT id);
  virtual LRESULT TextEvent(int kind, UINT id);
  virtual LRESULT ToggleEvent(int kind, UINT id);
  virtual LRESULT EditAcceptEvent(WPARAM wParam, UINT id);
  virtual LRESULT ParamClickEvent(WPARAM wParam, UINT id);
  virtual LRESULT OnVirtualKeyForControl(UINT key, UINT id);
  virtual LRESULT EditEndEvent(WPARAM wParam, UINT id);
  virtual LRESULT OnPreviewActivate(WPARAM wParam, LPARAM lParam);
  virtual LRESULT NavigationEvent(UINT key, UINT id);
  virtual void OnTimer(UINT_PTR id);
  virtual int OnMainButton() = 0;
  virtual void ShowProbePreview(const CString& path, bool* shown);
  virtual void ShowWedgePreview(const CString& path, bool* shown);
  virtual void OnFileTypeEvent(int kind);
  virtual BOOL AskReplaceFile(const CString& name);
  virtual void RefreshList();
  virtual BOOL FillList(CColorListCtrl& list, CString& folder);
  virtual void ChangeFolder(CColorListCtrl& list, CString& folderMember, const CString& newFolder, int listNumber);
  virtual void RefreshAndSelect(const BOOL* refill, const CString* name);
  virtual BOOL UseFilterFolder();
  virtual void OnFileActivated(const CString& path, int listNumber) = 0;
  virtual void FocusPreview();
  virtual void CreateMainButton();
  virtual void GetListContext(const int* listNumber, CColorListCtrl** list, CString** folderMember, int** current);
  virtual void InsertListColumn(const LVCOLUMN& column, const IMAGEINFO& image);
  virtual void OnEmptyItemActivated() = 0;
  virtual void GetItemPrefix(const CString& path, CString* prefix);
  virtual void GetItemName(const int* item, CString* name);
  virtual void ShowSetupPreview(const CString& path) = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override { CDialog::OnCancel(); }

  // Creates a smart control of the dialog with its description from the string table.
  void CreateControl(CVQDControl** control, const RECT& rect, UINT id, eEasyViewPos easyView, const UINT* keys,
                     unsigned long keyCount, UINT stringId, unsigned char decimals, const CString& unit);
  // Focus to the control, then the release of Enter, which presses it or opens its list.
  void PressControl(CVQDControl* control);
  bool IsProbeOrWedgeKind() const;
  const stFilterInfo& CurrentFilter() const { return m_pFilters[m_nFilterIndex]; }
  // A path whose attributes cannot be read counts as a folder.
  static bool IsFolder(const CString& path);
  static void SynthesiseEnterRelease();

  CVQDControl* m_pCloseButton = nullptr;
  CColorListCtrl m_FileList;
  CPageviewerControl* m_pPreview = nullptr;
  CVQDControl* m_pFileTypeList = nullptr;
  CVQDControl* m_pMainButton = nullptr;
  CString m_strCurrentName;
  CString m_strSelectedPath;
  CImageList m_ImageList;
  ePackageSchemeSet m_eSchemeSet;
  unsigned char m_bySchemeIndex;
  int m_nHelpMode = 0;
  CString m_strCurrentFolder;
  int m_nCurrentItem = 0;
  int m_nPreviewedItem = -1;
  int m_bNotAvailableShown = 0;
  int m_bPreviewActive = 0;
  CString m_strTempFolder;
  UINT_PTR m_nActivationTimer = 0;
  int m_bFirstFocus = 1;
  CFont* m_pFont = nullptr;
  unsigned long m_bAllowFolders;
  unsigned long m_dwFileVersion;
  int m_nFilterIndex = 0;
  stFilterInfo* m_pFilters;
  unsigned long m_dwFilterCount;
  bool m_bInch;
  CString* m_pKeyboardStrings;
  CString* m_pToggleStrings1;
  CString* m_pToggleStrings2;
  const EMouseMode* m_pMouseMode;
  CFrontalKeyboard m_Keyboard;
  CString m_strPreviewTemplatePath;

 private:
  void CharModeEvent(int mode);
  void RefuseFocus(HWND window);
  void OnCloseKey();
  void OnControlCommand();
  void SetIndicator(uint32_t number, uint32_t on, bool* refused);
  void PaintBackground();
  CString ItemText(const CString& name) const;
};
