// Any bytes opened as a setup file are either refused or loaded and walked to the last value:
// never a crash, never a read outside the file. Every group of a loaded file is also read as a
// material, as a ruler and as a specimen's information (texts) through the setup-object engine:
// values, copy, size and refresh.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/FuzzInputFile.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Win32.h"

namespace {

// The parent of the groups read: it accepts the modified notices of the copies.
class Parent final : public platform::DispatchImpl<IHXTGroup> {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** result) override {
    *result = static_cast<IHXTGroup*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetHXTIFFGroupMode(E_HXTIFF_MODE*) override { return E_NOTIMPL; }
  STDMETHODIMP GethGroup(HXTIFF_NODE_PTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetIFile(IFile**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIndex(USHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetParent(IHXTGroup**) override { return E_NOTIMPL; }
  STDMETHODIMP InitGroup(IUnknown*, HXTIFF_NODE_PTR, USHORT, IHXTGroup*, E_HXTIFF_MODE, E_HXTIFF_FILE_TYPE,
                         BSTR) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SetModified(LONG) override { return S_OK; }
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP SetIndex(USHORT) override { return E_NOTIMPL; }
};

template <class Ptr>
void ReadAs(const CLSID& clsid, IFile* file, HXTIFF_NODE_PTR node) {
  static Parent parent;
  Ptr opened, copy;
  if (FAILED(opened.CreateInstance(clsid)) || FAILED(copy.CreateInstance(clsid))) __builtin_trap();
  if (IHXTGroupPtr(opened)->InitGroup(file, node, 0, &parent, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                      nullptr) != S_OK ||
      IHXTGroupPtr(copy)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                    nullptr) != S_OK)
    __builtin_trap();
  opened->Transfert(copy);
  ULONG names = 0, values = 0, tables = 0;
  opened->GetSize(&names, &values, &tables);
  opened->Refresh();
}

void ReadGroups(IFile* file, HXTIFF_NODE_PTR node) {
  ULONG quantity = 0;
  if (file->GetItemQty(node, &quantity) != S_OK) return;
  for (ULONG i = 0; i < quantity; ++i) {
    HXTIFF_NODE_PTR child = nullptr;
    if (file->GetItemInfo(node, i, nullptr, nullptr, nullptr, nullptr, &child, nullptr) != S_OK) __builtin_trap();
    if (!child) continue;
    ReadAs<IMaterialPtr>(CLSID_Material, file, child);
    ReadAs<IRulerInfoPtr>(CLSID_RulerInfo, file, child);
    ReadAs<ISpecimenInformationPtr>(CLSID_SpecimenInformation, file, child);
    ReadGroups(file, child);
  }
}

void OpenAsGroups() {
  IFilePtr file;
  if (FAILED(file.CreateInstance(CLSID_File))) __builtin_trap();
  HXTIFF_NODE_PTR main = nullptr;
  if (file->Open(_bstr_t(setup_fuzz::kInputFile), &main) != S_OK) return;
  HXTIFF_NODE_PTR section = nullptr;
  if (file->GetItemInfo(main, 0, nullptr, nullptr, nullptr, nullptr, &section, nullptr) == S_OK && section)
    ReadGroups(file, section);
  file->Close(0);
}

void Walk(hxtiff::FileObject& file, HXTIFF_NODE_PTR node, int depth) {
  ULONG quantity = 0;
  if (file.GetItemQty(node, &quantity) != S_OK) __builtin_trap();
  for (ULONG i = 0; i < quantity; ++i) {
    USHORT tag = 0, type = 0;
    ULONG count = 0, value = 0;
    HXTIFF_NODE_PTR child = nullptr;
    WCHAR name[hxtiff::kNameBuffer];
    if (file.GetItemInfo(node, i, &tag, &type, &count, &value, &child, name) != S_OK) __builtin_trap();
    if (child) {
      if (depth > static_cast<int>(hxtiff::kMaxGroupDepth) + 1) __builtin_trap();
      Walk(file, child, depth + 1);
      continue;
    }
    // Every read the group framework makes, with the element size of the stored type and a
    // few others; each either answers or fails with a failure, within its buffer.
    const ULONG sizes[] = {hxtiff::ElementSize(type), 1, 4, 8, 64};
    for (ULONG size : sizes) {
      std::vector<BYTE> buffer(size + 8, 0xA5);
      LONG found = 0;
      ULONG got = 0;
      try {
        if (type == hxtiff::kTypeString) {
          BSTR text = nullptr;
          file.ReadTagStringValue(node, &found, tag, 2, &text, &got);
          SysFreeString(text);
        } else {
          file.ReadTagValue(node, &found, tag, size, buffer.data(), &got);
        }
      } catch (const hxtiff::FileFailure&) {
      }
      for (size_t k = size; k < buffer.size(); ++k)
        if (buffer[k] != 0xA5) __builtin_trap();  // written past the reader's buffer
    }
    if (count && count < 4096) {
      std::vector<BYTE> block(size_t{count} * 8);
      try {
        file.Read(node, value, type, count, block.data(), nullptr);
      } catch (const hxtiff::FileFailure&) {
      }
    }
  }
}

// The setup model's classes, offered by this program for as long as it runs.
struct SetupClasses {
  SetupClasses() {
    if (platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE) != S_OK)
      __builtin_trap();
  }
  ~SetupClasses() { platform::ThisModule().RevokeClassObjects(); }
};

void OpenAndWalk(bool network, LONG previewOnly) {
  hxtiff::FileObject file;
  LONG preview = previewOnly;
  file.SetPreviewOnly(&preview);
  file.SetIsANetworkSaving(network);
  HXTIFF_NODE_PTR main = nullptr;
  HRESULT hr;
  try {
    hr = file.Open(setup_fuzz::kInputFile, &main);
  } catch (const hxtiff::FileFailure&) {
    return;
  }
  if (hr != S_OK) {
    LONG valid = 1;
    file.IsValidFile(&valid);
    if (valid) __builtin_trap();  // a refused file leaves nothing open
    return;
  }
  Walk(file, main, 0);
  if (file.Close(0) != S_OK) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const SetupClasses classes;
  setup_fuzz::WriteInputFile(data, size);
  OpenAndWalk(false, 0);
  OpenAndWalk(true, size & 1);
  OpenAsGroups();
  return 0;
}
