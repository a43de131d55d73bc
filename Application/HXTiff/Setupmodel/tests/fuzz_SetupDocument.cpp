// Any bytes opened as a setup document (an ultrasound or an eddy-current one, whole or its
// preview only) are either refused or opened and copied into a new document, which runs the
// conversions from the file's level and version and the import of a data file's groups: never
// a crash. It replays the setup-file target's corpus too, whose files are mutated documents.
#include <cstdint>

#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Application/HXTiff/Setupmodel/tests/FuzzInputFile.h"
#include "Application/HXTiff/Setupmodel/tests/FuzzSetupClasses.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Win32.h"

namespace {

IHXTIFF50Ptr Root(E_HXTIFF_MODE mode, E_HXTIFF_FILE_TYPE type, LONG previewOnly) {
  IHXTIFF50Ptr root;
  if (FAILED(root.CreateInstance(CLSID_HXTIFF50))) __builtin_trap();
  if (root->InitHXTIFF(vectors::kVersion, mode, type, E_DONT_NOTIFY_ON_MODIFICATION, previewOnly, 0) != S_OK) __builtin_trap();
  return root;
}

void OpenAndCopy(E_HXTIFF_FILE_TYPE type, LONG previewOnly, ULONG versionLimit) {
  IHXTIFF50Ptr opened = Root(E_HXTIFF_MODE_FILE_OPEN, type, previewOnly);
  if (opened->OpenFile(_bstr_t(setup_fuzz::kInputFile)) != S_OK) return;
  IHXTIFF50Ptr copy = Root(E_HXTIFF_MODE_MEMORY, type, 0);
  if (copy->CreateStandardTree() != S_OK) __builtin_trap();
  opened->Transfert(copy, versionLimit);
  opened->CloseFile(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const setup_fuzz::SetupClasses classes;
  setup_fuzz::WriteInputFile(data, size);
  const LONG previewOnly = size & 1;
  OpenAndCopy(E_HXTIFF_FILE_TYPE_UT, previewOnly, 0);
  OpenAndCopy(E_HXTIFF_FILE_TYPE_ECT, 0, 0);
  return 0;
}
