// The setup documents a file dialog opens to preview a setup or to look at one it may replace:
// documents of the setup server, read-only and limited to what a preview needs.
#pragma once

#include <functional>

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

namespace filedesk {

// An empty memory document with its default preview tree, ready to receive a file's content.
IHXTIFF50Ptr MakePreviewDocument(unsigned long version, E_HXTIFF_FILE_TYPE kind);
// The file opened as a document; null unless the opening answered S_OK and the file object
// calls the file valid. Never raises: a server that cannot be made gives null.
IHXTIFF50Ptr OpenValidFile(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind);
// The file's content copied into a new preview document (the file document closed); null when
// the file is not valid or anything on the way fails.
IHXTIFF50Ptr OpenPreviewCopy(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind);

// A setup preview page: the file copied into a preview document, which `build` turns into the
// page. False when the file is not valid or an error came on the way; both documents are
// released either way.
using PreviewBuilder = std::function<bool(IHXTIFF50Ptr document, CString* page)>;
bool BuildSetupPreview(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind,
                       const PreviewBuilder& build, CString* page);
// Whether the valid setup at `path` carries the lock flag of its preview group.
bool IsLockedSetup(const CString& path, unsigned long version, E_HXTIFF_FILE_TYPE kind);

}  // namespace filedesk
