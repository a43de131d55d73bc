// Files of older versions, written here since none may be brought in: a save-mode root given the
// old version receives a default memory document, the test adds what that version stored (old-only
// members in file mode, or raw groups and items through IFile), and the file is then opened as the
// programs open it: a file-open root copied into a memory root, which comes out converted.
#pragma once

#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace oldfile_test {

inline constexpr char16_t kOldFile[] = u"\\User\\Old.hxt";

class OldFile : public document_test::Document {
 protected:
  // A save-mode root of `version` over a new file at `path`, holding a copy of `document` (by
  // default a new one). The test writes the old members on it, then calls Close.
  IHXTIFF50Ptr Write(ULONG version, E_HXTIFF_FILE_TYPE type, IHXTIFF50Ptr document = nullptr,
                     const char16_t* path = kOldFile) {
    opened = nullptr;  // an earlier open holds the file
    IHXTIFF50Ptr saved;
    EXPECT_EQ(saved.CreateInstance(CLSID_HXTIFF50), S_OK);
    if (!saved) return saved;
    EXPECT_EQ(saved->InitHXTIFF(version, E_HXTIFF_MODE_FILE_SAVE, type, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
    if (!document) document = Memory(type);
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(document->GetSize(&names, &values, &tables, 1), S_OK);
    IFile* file = FileOf(saved);
    // Generous sizes: the old members come on top of the copy.
    if (file) {
      EXPECT_EQ(file->SetCalculedSize(names * 2 + 4096, values * 2 + 4096, tables * 2 + 4096), S_OK);
    }
    EXPECT_EQ(saved->CreateFile(_bstr_t(path), 0), S_OK) << platform::ToUtf8(document_test::Described());
    EXPECT_EQ(saved->CreateStandardTree(), S_OK) << platform::ToUtf8(document_test::Described());
    EXPECT_EQ(document->Transfert(saved, 0), S_OK) << platform::ToUtf8(document_test::Described());
    return saved;
  }
  void Close(IHXTIFF50* saved) {
    EXPECT_EQ(saved->CloseFile(1), S_OK) << platform::ToUtf8(document_test::Described());
  }
  // The file object under a root, for raw groups and items; the root keeps it alive.
  static IFile* FileOf(IHXTIFF50* root) {
    IHXTGroupPtr group(root);
    IFile* file = nullptr;
    if (!group || FAILED(group->GetIFile(&file)) || !file) return nullptr;
    file->Release();
    return file;
  }
  // The file at `path` opened and copied into a new memory document with `limit`.
  IHXTIFF50Ptr OpenConverted(E_HXTIFF_FILE_TYPE type, ULONG limit = 0, const char16_t* path = kOldFile,
                             HRESULT expected = S_OK) {
    opened = Reopen(path, type);
    IHXTIFF50Ptr converted = Memory(type);
    if (!opened || !converted) return nullptr;
    EXPECT_EQ(opened->Transfert(converted, limit), expected) << platform::ToUtf8(document_test::Described());
    return converted;
  }

  IHXTIFF50Ptr opened;  // the file-open root of the last OpenConverted: the source the steps read
};

}  // namespace oldfile_test
