#include "Application/Foundation/Basekit/BasekitResources.h"

#include <string>

#include "Platform/Com/ComError.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/MessageTable.h"

namespace basekit {
namespace {

struct StringEntry {
  UINT id;
  const char16_t* text;
};

const StringEntry kStrings[] = {
    {1,
     u"The Tessivor keyboard cannot be initialized.\nInformation regarding batteries cannot be displayed.\nUse "
     u"external keyboard or mouse."},
    {2, u"Unknown error"},
    {5, u"Unable to use the device driver."},
};

const platform::MessageTableEntry kMessages[] = {
    {static_cast<DWORD>(kNoAvailablePathAndFilename), u"Unable to find an available path and filename.%0"},
};
const platform::ModuleMessageTable s_messages(kMessages);

}  // namespace

CString LoadLibraryString(UINT id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return CString(entry.text);
  }
  return CString();
}

void RaiseLibraryError(HRESULT hr) {
  std::u16string text;
  for (const platform::MessageTableEntry& entry : kMessages) {
    if (entry.id == static_cast<DWORD>(hr)) platform::FormatInserts(text, entry.text, platform::InsertArgs::None());
  }
  IErrorInfo* info = nullptr;
  if (!text.empty()) {
    platform::ReportError(u"Basekit", text.c_str(), GUID_NULL, hr);
    if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  }
  throw _com_error(hr, info);
}

}  // namespace basekit
