/*
 * Setup files are read here through COM documents. A file is opened and checked, its content is
 * transferred into a memory document with a preview tree, and the file is closed again before
 * anyone looks at the content. BuildSetupPreview and IsLockedSetup both work on that copy and
 * close it when done. Failures end as null or false rather than as an HRESULT, so callers cannot
 * tell a missing file from an invalid one.
 */
#include "Application/Filedesk/SetupDocuments.h"

#include "Platform/Com.h"

namespace filedesk {

namespace {

constexpr DWORD kEveryContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                CLSCTX_REMOTE_SERVER;

IHXTIFF50Ptr MakeDocument(unsigned long version, E_HXTIFF_MODE mode, E_HXTIFF_FILE_TYPE kind) {
  IHXTIFF50Ptr document;
  if (FAILED(document.CreateInstance(CLSID_HXTIFF50, nullptr, kEveryContext))) return nullptr;
  if (FAILED(document->InitHXTIFF(version, mode, kind, E_DONT_NOTIFY_ON_MODIFICATION, 1, 0))) return nullptr;
  return document;
}

}  // namespace

IHXTIFF50Ptr MakePreviewDocument(unsigned long version, E_HXTIFF_FILE_TYPE kind) {
  IHXTIFF50Ptr document = MakeDocument(version, E_HXTIFF_MODE_MEMORY, kind);
  if (document && FAILED(document->CreateDefaultTreePreview())) return nullptr;
  return document;
}

IHXTIFF50Ptr OpenValidFile(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind) {
  try {
    IHXTIFF50Ptr file = MakeDocument(version, E_HXTIFF_MODE_FILE_OPEN, kind);
    // Other success codes, such as S_FALSE, count as not opened.
    if (!file || file->OpenFile(_bstr_t(path.GetString())) != S_OK) return nullptr;
    // Assigning between COM pointer types queries for the interface; the result is null if the
    // document does not offer it.
    IHXTGroupPtr group = file;
    IFilePtr object;
    if (!group || FAILED(group->GetIFile(&object)) || !object) {
      file->CloseFile(0);
      return nullptr;
    }
    LONG valid = 0;
    if (FAILED(object->IsValidFile(&valid)) || !valid) {
      file->CloseFile(0);
      return nullptr;
    }
    return file;
  } catch (const _com_error&) {
    return nullptr;
  }
}

IHXTIFF50Ptr OpenPreviewCopy(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind) {
  try {
    IHXTIFF50Ptr preview = MakePreviewDocument(version, kind);
    if (!preview) return nullptr;
    IHXTIFF50Ptr file = OpenValidFile(path, version, kind);
    if (!file) return nullptr;
    const HRESULT copied = file->Transfert(preview, 0);
    // Closed before the result is examined, so a failed transfer closes the file too.
    file->CloseFile(0);
    if (FAILED(copied)) {
      preview->CloseFile(0);
      return nullptr;
    }
    return preview;
  } catch (const _com_error&) {
    return nullptr;
  }
}

bool BuildSetupPreview(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind,
                       const PreviewBuilder& build, CString* page) {
  IHXTIFF50Ptr preview = OpenPreviewCopy(path, version, kind);
  if (!preview) return false;
  try {
    // The builder's answer is not what decides: a page it made is shown.
    build(preview, page);
  } catch (const _com_error&) {
    preview->CloseFile(0);
    return false;
  }
  preview->CloseFile(0);
  return !page->IsEmpty();
}

bool IsLockedSetup(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind) {
  IHXTIFF50Ptr preview = OpenPreviewCopy(path, version, kind);
  if (!preview) return false;
  LONG locked = 0;
  try {
    IPreviewPtr group;
    // Without a preview group, locked keeps its 0 and the setup counts as not locked.
    if (SUCCEEDED(preview->GetPreviewGroup(&group)) && group) group->GetIsSetupLock(&locked);
  } catch (const _com_error&) {
    locked = 0;
  }
  preview->CloseFile(0);
  return locked != 0;
}

}  // namespace filedesk
