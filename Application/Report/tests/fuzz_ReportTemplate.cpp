// Whatever a storage card's report templates hold, the UT report is built from them and the
// viewer lays the page out and draws it: never a crash, a hang or a page that overflows the
// viewer. The input is the main template, then (after each NUL byte) the setup's, the UT
// group's and the defect table's, which the main one may ask for.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "Application/Control/Pageviewer/PageDocument.h"
#include "Application/HXTiff/Setupmodel/tests/FuzzSetupClasses.h"
#include "Application/Report/ReportEntryUT.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"

namespace {

void Put(const CString& path, std::string_view bytes) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) __builtin_trap();
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

std::string Get(const CString& path) {
  HANDLE h = CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes(1u << 20, '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

// One setup document of the standard tree, made once: building a report only reads it.
IHXTIFF50Ptr Document() {
  static IHXTIFF50Ptr document = [] {
    IHXTIFF50Ptr made;
    if (FAILED(made.CreateInstance(CLSID_HXTIFF50))) __builtin_trap();
    if (made->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0,
                         0) != S_OK ||
        made->CreateStandardTree() != S_OK)
      __builtin_trap();
    IReportPrintSetupPtr print =
        made->GetApplicationGroupValue()->GetTessivorGroupValue()->GetReportPrintSetupGroupValue();
    print->SetIncludeSetup(1);
    print->SetIncludeProbe(1);
    print->SetIncludeView(E_INCLUDE_VIEW_TABLE);
    return made;
  }();
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const setup_fuzz::SetupClasses classes;
  static const bool folders = CreateDirectory(u"\\Temp\\T", nullptr) && CreateDirectory(u"\\Temp\\T\\S", nullptr);
  if (!folders) __builtin_trap();

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char16_t* name : {u"TemplateUT.htm", u"TemplateUT_Setup.htm", u"TemplateUT_GroupUT_UT.htm",
                               u"TemplateUT_Table.htm"}) {
    const size_t end = std::min(input.find('\0'), input.size());
    Put(CString(u"\\Temp\\T\\S\\") + name, input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }

  const double factors[2] = {1000000.0, 1000000.0};
  const double linear[2] = {1000.0, 1000.0};
  const CString units[2] = {u"us", u"us"};
  CUTReadingUtil util;
  CUTReadingUtil::SReadingInfo readings[8] = {};
  report_BuildReportUT_UT(nullptr, u"\\Temp\\T\\", u"", u"S", Document(), u"UT", 1000.0, u"mm", factors, units, false,
                          u"Weld.utdata", 1, 1, 1, u"\\Temp\\Out.htm", eProbeFrequency{}, 0, util, readings, linear);

  pageviewer::PageDocument page(Get(u"\\Temp\\Out.htm"), u"\\Temp\\");
  page.Layout(320);
  return 0;
}
