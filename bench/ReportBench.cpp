// The phased-array report of the default setup with 100 indications, from the image's templates
// to the written page, beside reading those templates and writing the page's bytes alone; and
// that page in the viewer, shown the first time and shown again as the Back key does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Control/Pageviewer/CPageBrowser.h"
#include "Application/Report/ReportEntryUT.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Mfc.h"
#include "Platform/Window/WindowManager.h"
#include "bench/ServedRoot.h"

namespace {

constexpr int kIndications = 100;
constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Report\\";
constexpr char16_t kSet[] = u"Complete";
constexpr char16_t kPage[] = u"\\Temp\\Bench.htm";

// The default setup, its print setup showing the indication table, and the indications: each
// with a comment, so that each has its block, and readings of two kinds in runs.
IHXTIFF50Ptr DefaultSetupWithIndications() {
  IHXTIFF50Ptr document;
  if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) return document;
  document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  document->CreateStandardTree();
  ITessivorPtr instrument = document->GetApplicationGroupValue()->GetTessivorGroupValue();
  IReportPrintSetupPtr print = instrument->GetReportPrintSetupGroupValue();
  print->SetIncludeSetup(1);
  print->SetIncludeProbe(1);
  print->SetIncludeNote(1);
  print->SetIncludeView(E_INCLUDE_VIEW_TABLE);
  IDefectTableUTPtr table = instrument->GetUTPackageGroupValue()->GetDefectTableUTGroupValue();
  for (int n = 0; n < kIndications; ++n) {
    IDefectUTPtr entry = table->AddDefectUTValue();
    entry->SetImage(_bstr_t(u"&#&NO_DEFECT_IMAGE&#&"));
    CString comment;
    comment.Format(u"Indication %d", n + 1);
    entry->SetComments(_bstr_t(static_cast<LPCWSTR>(comment)));
    entry->SetScan(0.001 * n);
    while (entry->GetReadingQtyValue() < 8) entry->AddReadingValue();
    for (ULONG r = 0; r < 8; ++r) {
      IReadingPtr reading = entry->GetReadingValue(r);
      reading->SetID((n / 10) % 2 == 0 ? eReading_APercent : eReading_BPercent);
      reading->SetValue(40.0 + n % 50);
    }
  }
  return document;
}

bool BuildReport(IHXTIFF50Ptr document) {
  const double factors[1] = {1000000.0};
  const CString units[1] = {u"us"};
  const CUTReadingUtil util;
  const CUTReadingUtil::SReadingInfo readings[8] = {};
  return report_BuildReportUT_PA(nullptr, kTemplates, kTemplates, kSet, std::move(document), u"PA 16:128", 1000.0,
                                 u"mm", factors, factors, units, false, u"Bench.tpd", 1, 1, 1, kPage,
                                 eProbeFrequency{}, 0, util, readings, factors);
}

std::vector<char> ReadWhole(const CString& path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<char> bytes(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void BM_PhasedArrayReport(benchmark::State& state) {
  ServedRoot served(true);
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  {
    IHXTIFF50Ptr document = DefaultSetupWithIndications();
    if (!document) {
      state.SkipWithError("no setup document");
      return;
    }
    for (auto _ : state) {
      if (!BuildReport(document)) state.SkipWithError("the report was not written");
    }
    state.counters["page_bytes"] = static_cast<double>(ReadWhole(kPage).size());
  }
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(BM_PhasedArrayReport)->Unit(benchmark::kMillisecond);

// The floor: each template read as often as the report opens it, and the page's bytes written
// in one piece, with the same file calls.
void BM_CopyTemplatesAndWritePage(benchmark::State& state) {
  ServedRoot served(true);
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  std::vector<char> page;
  {
    IHXTIFF50Ptr document = DefaultSetupWithIndications();
    if (!document || !BuildReport(document)) {
      state.SkipWithError("the report was not written");
      return;
    }
    page = ReadWhole(kPage);
  }
  platform::ThisModule().RevokeClassObjects();
  const CString folder = CString(kTemplates) + kSet + u"\\";
  // One open per block: the main and the section templates, the table and overview blocks once
  // per indication.
  struct Use {
    const char16_t* name;
    int times;
  } uses[] = {{u"TemplatePA.htm", 1},
              {u"Template_HTMLHead.htm", 1},
              {u"Template_ReportHeader_UT.htm", 1},
              {u"Template_ReportFooter.htm", 1},
              {u"Template_Part.htm", 1},
              {u"Template_ScanArea.htm", 1},
              {u"TemplateUT_GroupUT_PA.htm", 1},
              {u"TemplateUT_ProbeUT.htm", 1},
              {u"TemplateUT_Setup.htm", 1},
              {u"TemplateUT_Calculator.htm", 1},
              {u"TemplateUT_TableOverview.htm", 1},
              {u"TemplateUT_TableOverviewGroup.htm", 10},
              {u"TemplateUT_TableOverviewGroupDetail.htm", kIndications},
              {u"TemplateUT_Table.htm", kIndications}};
  size_t read = 0;
  for (auto _ : state) {
    for (const Use& use : uses) {
      for (int n = 0; n < use.times; ++n) read += ReadWhole(folder + use.name).size();
    }
    HANDLE file = CreateFileW(kPage, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr);
    CloseHandle(file);
  }
  benchmark::DoNotOptimize(read);
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_CopyTemplatesAndWritePage)->Unit(benchmark::kMillisecond);

// Navigation tells of its completion through the message loop.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The report page on the viewer's 800 x 520 browser up to its painted pixels: the first time in a
// new browser (read, made, laid out, painted), or again after the user went on to another page.
void ShowReportPage(benchmark::State& state, bool again) {
  ServedRoot served(true);
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  bool built = false;
  {
    IHXTIFF50Ptr document = DefaultSetupWithIndications();
    built = document && BuildReport(document);
  }
  platform::ThisModule().RevokeClassObjects();
  const CString other = u"\\Temp\\Other.htm";
  HANDLE file = CreateFileW(other, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const char otherPage[] = "<html><body><p>Another page</p></body></html>";
  DWORD written = 0;
  WriteFile(file, otherPage, sizeof(otherPage) - 1, &written, nullptr);
  CloseHandle(file);
  if (!built) {
    state.SkipWithError("the report was not written");
    return;
  }
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  std::unique_ptr<CPageBrowser> browser;
  auto Open = [&] {
    browser = std::make_unique<CPageBrowser>();
    browser->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 520), &parent, 1);
  };
  Open();
  if (again && !(browser->Navigate(kPage) && browser->Navigate(other))) state.SkipWithError("the pages were not shown");
  Pump();
  for (auto _ : state) {
    if (again) {
      if (!browser->GoBack()) state.SkipWithError("no page to go back to");
      browser->UpdateWindow();
      state.PauseTiming();
      browser->GoForward();
      browser->UpdateWindow();
      Pump();
      state.ResumeTiming();
    } else {
      state.PauseTiming();
      Open();
      Pump();
      state.ResumeTiming();
      if (!browser->Navigate(kPage)) state.SkipWithError("the report was not shown");
      browser->UpdateWindow();
    }
  }
  state.counters["page_height"] = browser->GetPageHeight();
  browser.reset();
  parent.DestroyWindow();
  Pump();
}

void BM_ReportPageShownFirst(benchmark::State& state) { ShowReportPage(state, false); }
BENCHMARK(BM_ReportPageShownFirst)->Unit(benchmark::kMillisecond);

void BM_ReportPageShownAgain(benchmark::State& state) { ShowReportPage(state, true); }
BENCHMARK(BM_ReportPageShownAgain)->Unit(benchmark::kMillisecond);

}  // namespace
