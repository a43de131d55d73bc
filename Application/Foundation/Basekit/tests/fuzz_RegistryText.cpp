// Any file given to the registry text reader is read line by line to its end: whatever the
// lines hold, it never crashes, and what it asks of the registry stays within the format's
// bounds. The actions are recorded instead of applied.
#include <cstdint>
#include <memory>

#include "Application/Foundation/Basekit/CRegistryTextReader.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

class RecordingReader : public CRegistryTextReader {
 public:
  using CRegistryTextReader::CRegistryTextReader;

 protected:
  void CloseKey() override { m_open = false; }
  bool OpenKey(HKEY root, const CString& path) override { return m_open = root != nullptr; }
  bool DeleteKey(HKEY root, const CString& path) override {
    if (path.IsEmpty()) __builtin_trap();  // a root is never deleted
    return true;
  }
  bool DeleteValue(const CString&) override { return m_open; }
  bool WriteTextValue(const CString&, const CString&) override { return m_open; }
  bool WriteMultiTextValue(const CString&, const WCHAR* units, DWORD count) override {
    if (count > 0 && !units) __builtin_trap();
    return m_open;
  }
  bool WriteNumberValue(const CString&, DWORD) override { return m_open; }
  bool WriteByteValue(const CString&, const BYTE* bytes, DWORD size) override {
    if (size > platform::kMaxRegistryValueData || (size > 0 && !bytes)) __builtin_trap();
    return m_open;
  }

 private:
  bool m_open = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  const char16_t* path = u"\\Temp\\fuzz.reg";
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) __builtin_trap();
  DWORD written = 0;
  if (size > 0 && (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written != size)) {
    __builtin_trap();
  }
  CloseHandle(file);
  file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) __builtin_trap();
  {
    RecordingReader reader(file);
    if (!reader.ReadFile()) __builtin_trap();
  }
  CloseHandle(file);
  return 0;
}
