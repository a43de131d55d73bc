// The base of the manage dialogs (the file manager and the probe and wedge managers): a Delete
// button, the deletion of the selected entries with folders, and the copy and move of files and
// folder trees with progress boxes, the questions before anything is replaced and one set of
// error messages. A replaced file or folder is written anew first and takes the old one's place
// only once it is complete.
#pragma once

#include "Application/Filedesk/CFiledeskBase.h"

class CManageBase : public CFiledeskBase {
 public:
  static constexpr UINT kDeleteId = 30005;

  using CFiledeskBase::CFiledeskBase;
  ~CManageBase() override;

  BOOL OnInitDialog() override;

  BOOL DeleteItem(const CString& path, bool folder);
  BOOL DeleteFolderContent(const CString& folder);
  BOOL CopyFolderContent(const CString& source, const CString& destination, bool move);
  BOOL CopyOrMoveItem(const CString& name, const CString& source, const CString& destination, bool move);
  void CopyOrMoveItems(const CStringArray& names, const CString& sourceFolder, const CString& destinationFolder,
                       CArray<int, int>& results, bool move);
  static BOOL ClearReadOnly(const CString& path);

 protected:
  virtual void CreateDeleteButton() = 0;
  virtual void DeleteSelection();
  virtual void OnItemDeleted(const CString& path);
  virtual bool MayDeleteReadOnly() { return false; }

  LRESULT ParamClickEvent(WPARAM wParam, UINT id) override;

  CVQDControl* m_pDeleteButton = nullptr;

 private:
  // One file copied with the top progress box following it; the error of a failure is kept.
  BOOL CopyWithProgress(const CString& source, const CString& destination, bool overwrite, DWORD* error);
  // The file replaced by a copy of the source made beside it first.
  BOOL ReplaceFileWith(const CString& source, const CString& destination, DWORD* error);
  // The folder replaced by a copy of the source tree made beside it first.
  BOOL ReplaceFolderWith(const CString& name, const CString& source, const CString& destination, bool move);
  BOOL FinishFolderCopy(const CString& name, const CString& source, BOOL copied, bool move);
  void Message(UINT id, const CString& name);
};
