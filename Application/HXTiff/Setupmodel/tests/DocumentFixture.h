// Whole documents as the programs handle them: a root made in memory with its default tree,
// saved through the safe sequence, opened again and copied back into memory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Hxtiff.h"
#include "Platform/Com/ComPtr.h"
#include "Platform/Kernel/Clock.h"

_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));

namespace document_test {

inline constexpr char16_t kFirst[] = u"\\User\\First.hxt";
inline constexpr char16_t kSecond[] = u"\\User\\Second.hxt";

inline std::u16string Described() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::u16string description = text ? text : u"";
  SysFreeString(text);
  info->Release();
  return description;
}

// The identity of a COM object, to tell whether two calls gave the same one.
inline IUnknownPtr Identity(IUnknown* object) {
  IUnknownPtr identity;
  if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  return identity;
}

// Makes documents with HXTIFF50 from whatever serves the class: the test's own class table or
// the registered server.
class Documents {
 public:
  IHXTIFF50Ptr Root(E_HXTIFF_MODE mode, E_HXTIFF_FILE_TYPE type, LONG previewOnly = 0) {
    IHXTIFF50Ptr root;
    EXPECT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
    if (!root) return root;
    EXPECT_EQ(root->InitHXTIFF(vectors::kVersion, mode, type, E_DONT_NOTIFY_ON_MODIFICATION, previewOnly, 0), S_OK);
    return root;
  }
  // A new document in memory with every default group.
  IHXTIFF50Ptr Memory(E_HXTIFF_FILE_TYPE type) {
    IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_MEMORY, type);
    if (root) {
      EXPECT_EQ(root->CreateStandardTree(), S_OK) << platform::ToUtf8(Described());
    }
    return root;
  }
  HRESULT Save(IHXTIFF50* document, const char16_t* path, E_HXTIFF_FILE_TYPE type, ULONG dataSize = 0) {
    hxtiff::SaveRequest request;
    request.fileName = path;
    request.version = vectors::kVersion;
    request.fileType = type;
    request.dataSize = dataSize;
    return hxtiff::SaveDocument(document, request);
  }
  IHXTIFF50Ptr Reopen(const char16_t* path, E_HXTIFF_FILE_TYPE type, LONG previewOnly = 0) {
    IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_FILE_OPEN, type, previewOnly);
    if (root) {
      EXPECT_EQ(root->OpenFile(_bstr_t(path)), S_OK) << platform::ToUtf8(Described());
    }
    return root;
  }
  // An opened document made editable: copied into a new memory document.
  IHXTIFF50Ptr Copy(IHXTIFF50* opened, E_HXTIFF_FILE_TYPE type) {
    IHXTIFF50Ptr copy = Memory(type);
    EXPECT_EQ(opened->Transfert(copy, 0), S_OK) << platform::ToUtf8(Described());
    return copy;
  }

  // The save time stamped into every preview stays put.
  platform::ManualClock clock;
};

class Document : public setupfile_test::SetupFile, public Documents {
 protected:
  std::string Host(const char16_t* path) const {
    std::string relative;
    for (const char16_t* c = path + 1; *c; ++c) relative.push_back(*c == u'\\' ? '/' : static_cast<char>(*c));
    return HostContent(relative);
  }
};

}  // namespace document_test
