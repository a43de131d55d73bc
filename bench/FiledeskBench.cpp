// A folder of 2,000 setup files listed into the file dialog's list, sorted, beside walking the
// same folder with FindFirstFile and FindNextFile alone (goal: at most three times as long), and
// the preview of a setup as the dialog builds it once the focus has settled (goal: 20 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Application/Filedesk/CFiledeskBase.h"
#include "Application/Filedesk/SetupDocuments.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Application/Report/ReportEntryPreviews.h"
#include "Platform/Com.h"
#include "Platform/Gdi.h"
#include "Platform/Win32.h"
#include "bench/ServedRoot.h"

namespace {

// The listing benchmark checks its result against this count, and MakeFolder's numbering relies on
// it sharing no factor with 7919.
constexpr int kFiles = 2000;
// The trailing backslash matters: file names are appended to this and to kTemplates without a
// separator.
constexpr char16_t kFolder[] = u"\\Storage Card\\Setups\\";
constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
constexpr unsigned long kVersion = 0x01080004;

// The dialog's listing without its window: the list is a window of its own.
class CListingDialog : public CFiledeskBase {
 public:
  CListingDialog(stFilterInfo* filter, const EMouseMode* mouse)
      : CFiledeskBase(nullptr, filter, 1, u"\\Temp", 0, u"", false, m_set, m_index, nullptr, nullptr, nullptr, mouse,
                      m_keypad, m_version, kTemplates) {}
  // Calls the inherited FillList on a list the caller owns, so the fill can be timed without
  // creating the dialog's window.
  BOOL List(CColorListCtrl& list, CString& folder) { return FillList(list, folder); }

 protected:
  int OnMainButton() override { return 0; }
  void OnFileActivated(const CString&, int) override {}
  void OnEmptyItemActivated() override {}
  // Left empty so that no preview is built within the listing time; BM_SetupPreview times that
  // work by itself.
  void ShowSetupPreview(const CString&) override {}

 private:
  ePackageSchemeSet m_set = ePackageSchemeSet_Blue;
  unsigned char m_index = 0;
  void* m_keypad = nullptr;
  unsigned long m_version = kVersion;
};

// Fills kFolder with empty files, so only their names cost time. CreateDirectory makes one level,
// so the parent folder must exist already.
void MakeFolder() {
  CreateDirectory(kFolder, nullptr);
  // 7919 shares no factor with 2000, so the remainders give each number from 0 to 1999 once: i = 1
  // gives 1919, i = 2 gives 1838. With a shared factor, names would repeat and CREATE_ALWAYS would
  // leave fewer files.
  for (int i = 0; i < kFiles; ++i) {
    CString name;
    // Written in no order the list keeps.
    name.Format(u"%sSetup_%04d.tps", kFolder, (i * 7919) % kFiles);
    HANDLE file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
  }
}

void BM_ListFolderIntoTheDialog(benchmark::State& state) {
  // Declared first and so destroyed last, after everything that uses files below it.
  platform::TemporaryRoot root;
  MakeFolder();
  platform::SurfacePtr screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
  platform::SetScreenSurface(screen);
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  CColorListCtrl list;
  list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, CRect(109, 27, 339, 521),
              &parent, 20506);
  // CRect takes edges, so the list is 339 - 109 = 230 pixels wide and this column leaves 16 of
  // them free.
  list.InsertColumn(0, u"", LVCFMT_LEFT, 214);
  stFilterInfo filter;
  // Must match the extension MakeFolder writes, or the count check after the loop fails.
  filter.strExtensions = u".tps";
  filter.strUserFolder = kFolder;
  EMouseMode mouse = eMouseMode_Normal;
  CListingDialog dialog(&filter, &mouse);
  for (auto _ : state) {
    // List takes the folder by non-const reference, so each round starts from a fresh copy.
    CString folder = kFolder;
    dialog.List(list, folder);
    benchmark::DoNotOptimize(list.GetItemCount());
  }
  // The same list is filled in every round, so this also shows that a fill replaces the earlier
  // items: two rounds must leave 2000, not 4000.
  if (list.GetItemCount() != kFiles) state.SkipWithError("not every file was listed");
  list.DestroyWindow();
  parent.DestroyWindow();
}
BENCHMARK(BM_ListFolderIntoTheDialog)->Unit(benchmark::kMillisecond);

void BM_WalkFolderWithFindFiles(benchmark::State& state) {
  platform::TemporaryRoot root;
  MakeFolder();
  for (auto _ : state) {
    WIN32_FIND_DATA found{};
    int count = 0;
    HANDLE search = FindFirstFile(CString(kFolder) + u"*", &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // FindFirstFile has already delivered the first entry, so it is counted before
        // FindNextFile is asked for another.
        ++count;
      } while (FindNextFile(search, &found));
      FindClose(search);
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_WalkFolderWithFindFiles)->Unit(benchmark::kMillisecond);

void BM_SetupPreview(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers could not be staged");
    return;
  }
  // The image's preview templates, as the instrument has them on its card.
  for (const char16_t* folder : {u"\\Storage Card\\App", u"\\Storage Card\\App\\ZPQ",
                                 u"\\Storage Card\\App\\ZPQ\\Template", kTemplates}) {
    // Parents come first in the list because each call creates a single level.
    CreateDirectory(folder, nullptr);
  }
  // The templates are read through the host's file system but written with CreateFile, which
  // places them under the served root.
  for (const auto& entry : std::filesystem::directory_iterator(FILEDESK_BENCH_TEMPLATES)) {
    std::ifstream source(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    const CString name(CString(kTemplates) + CString(entry.path().filename().u16string().c_str()));
    HANDLE file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  CreateDirectory(kFolder, nullptr);
  const CString path = CString(kFolder) + u"Weld.tus";
  {
    // The inner scope releases this document before the timing starts, so the loop works from the
    // saved file.
    IHXTIFF50Ptr document;
    document.CreateInstance(CLSID_HXTIFF50);
    document->InitHXTIFF(kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
    document->CreateStandardTree();
    hxtiff::SaveRequest request;
    request.fileName = path.GetString();
    request.version = kVersion;
    hxtiff::SaveDocument(document, request);
  }
  for (auto _ : state) {
    CString page;
    const bool built = filedesk::BuildSetupPreview(
        path, kVersion, E_HXTIFF_FILE_TYPE_UT,
        [&](IHXTIFF50Ptr document, CString* out) {
          return report_BuildPreviewSetupUT(nullptr, kTemplates, document, false, path, u"\\Temp\\", out);
        },
        &page);
    if (!built) state.SkipWithError("no preview was built");
  }
}
BENCHMARK(BM_SetupPreview)->Unit(benchmark::kMillisecond);

}  // namespace
