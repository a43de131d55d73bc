// Any bytes opened as a setup file are either refused or loaded and walked to the last value:
// never a crash, never a read outside the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Win32.h"

namespace {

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

void OpenAndWalk(bool network, LONG previewOnly) {
  hxtiff::FileObject file;
  LONG preview = previewOnly;
  file.SetPreviewOnly(&preview);
  file.SetIsANetworkSaving(network);
  HXTIFF_NODE_PTR main = nullptr;
  HRESULT hr;
  try {
    hr = file.Open(u"\\Temp\\Fuzz.hxt", &main);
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
  HANDLE h = CreateFile(u"\\Temp\\Fuzz.hxt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) __builtin_trap();
  DWORD written = 0;
  if (size) WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);
  OpenAndWalk(false, 0);
  OpenAndWalk(true, size & 1);
  return 0;
}
