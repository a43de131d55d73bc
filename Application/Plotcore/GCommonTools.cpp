#include "Application/Plotcore/GCommonTools.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Kernel/Clock.h"

namespace {

constexpr DWORD kSiteQuietMilliseconds = 1000;

using Site = std::pair<std::u16string, unsigned long>;

// The library runs on the user-interface thread; each thread keeps its own books.
struct ReportBooks {
  std::map<Site, DWORD> lastReport;
  std::vector<Site> waiting;
  int paintDepth = 0;
};

ReportBooks& Books() {
  thread_local ReportBooks books;
  return books;
}

void Send(ReportBooks& books, const Site& site) {
  const DWORD now = GetTickCount();
  auto found = books.lastReport.find(site);
  if (found != books.lastReport.end() && now - found->second < kSiteQuietMilliseconds) return;
  books.lastReport[site] = now;
  ShowFatalError(site.first.c_str(), site.second, nullptr);
}

}  // namespace

void PlotcoreReport(const WCHAR* sourcePath, unsigned long line) {
  ReportBooks& books = Books();
  Site site{sourcePath ? sourcePath : u"", line};
  if (books.paintDepth > 0) {
    for (const Site& queued : books.waiting) {
      if (queued == site) return;
    }
    books.waiting.push_back(std::move(site));
    return;
  }
  Send(books, site);
}

void PlotcoreForgetReportedSites() { Books().lastReport.clear(); }

CPlotcorePaintScope::CPlotcorePaintScope() { ++Books().paintDepth; }
CPlotcorePaintScope::~CPlotcorePaintScope() { --Books().paintDepth; }

bool PlotcoreReportsWaiting() { return !Books().waiting.empty(); }

void PlotcoreFlushReports() {
  ReportBooks& books = Books();
  if (books.paintDepth > 0) return;
  std::vector<Site> waiting;
  waiting.swap(books.waiting);
  for (const Site& site : waiting) Send(books, site);
}
