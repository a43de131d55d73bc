// Whatever a check file holds, reading it ends; every listed name stays inside its folder, every
// list within its bound, and what was read of the compatibility lines writes back and reads
// again the same.
#include <cstdint>
#include <string>

#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// A trap ends the process at once, so the fuzzer keeps the input that caused it, and unlike assert
// it stays active when NDEBUG is defined.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created on the first call and shared by all later inputs, so files of earlier runs are still
  // there; CREATE_ALWAYS below empties the old one.
  static platform::TemporaryRoot root;
  HANDLE h = CreateFile(u"\\Temp\\FUZZ.CHK", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Check(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  if (size) WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);

  CCheckFile check;
  // Malformed content must not make Open fail: from here on any bytes count as a readable check
  // file, if perhaps one with no entries.
  Check(check.Open(u"\\Temp", u"FUZZ.CHK", CCheckFile::eRead) == CCheckFile::kOk);
  int count = -1;
  Check(check.GetFileCount(count) == CCheckFile::kOk);
  Check(count >= 0 && static_cast<size_t>(count) <= CCheckFile::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    CString name;
    DWORD crc = 0;
    Check(check.GetFile(i, name, crc) == CCheckFile::kOk);
    Check(CCheckFile::IsAcceptableName(name));
    Check(name.GetLength() <= static_cast<int>(CCheckFile::kMaxLineBytes));
    // FindFile gives the first match, so a name listed at 0 and again at 3 is found at 0 when i is
    // 3; a later index would be wrong.
    const int found = check.FindFile(name);
    Check(found >= 0 && found <= i);
  }
  int format = 0;
  bool any = false;
  CString package;
  check.GetFileFormatVersion(format);
  check.GetAnyModule(any);
  check.GetPackageVersion(package);
  const CSupportList& modules = check.GetCompatibleModules();
  Check(static_cast<size_t>(modules.GetCount()) <= CCheckFile::kMaxEntries);
  // The count itself is the first index past the end, which must answer -1.
  Check(check.GetDependencyTargetId(check.GetDependencyCount()) == -1);

  // The module list written again (without the lines that carry names) reads back the same.
  if (package.Find(u'\r') >= 0 || package.Find(u'\n') >= 0) return 0;
  // A package text with a line break was turned away above, since written out it would become
  // several lines.
  CCheckFile out;
  Check(out.Open(u"\\Temp", u"OUT.CHK", CCheckFile::eWrite) == CCheckFile::kOk);
  out.SetFileFormatVersion(4);
  out.SetPackageVersion(package);
  // Set to a fixed false, not to the value read, so the comparison below depends on the listed
  // modules.
  out.SetAnyModule(false);
  for (int i = 0; i < modules.GetCount(); ++i) {
    const SSupportEntry* e = modules.Entry(i);
    out.AddCompatibleModule(*e);
  }
  Check(out.Close() == CCheckFile::kOk);
  CCheckFile again;
  Check(again.Open(u"\\Temp", u"OUT.CHK", CCheckFile::eRead) == CCheckFile::kOk);
  CString packageAgain;
  again.GetPackageVersion(packageAgain);
  // Beyond 1000 characters the text need not come back unchanged, and such inputs also skip the
  // module comparison.
  Check(packageAgain == package || package.GetLength() > 1000);
  if (package.GetLength() > 1000) return 0;
  const CSupportList& read = again.GetCompatibleModules();
  Check(read.GetCount() == modules.GetCount());
  for (int i = 0; i < read.GetCount(); ++i) {
    // Compared position by position, so the order of the modules must survive as well as their
    // ids.
    Check(read.GetId(i) == modules.GetId(i));
    Check(read.IsSupported(i) == modules.IsSupported(i));
  }
  return 0;
}
