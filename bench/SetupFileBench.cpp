// A setup file of 100,000 items written and read through IFile, beside the same number of
// bytes written and read with plain file calls; a whole document of eight channel groups of
// 256 contexts each created, saved and reopened, beside copying the bytes of its file; and the
// default and the large setup saved and opened as a user does, beside a safe replace and a read
// of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/File.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"
#include "bench/Resident.h"

namespace {

constexpr int kGroups = 100;
constexpr int kItemsPerGroup = 1000;  // with the name items: 100,101 items in all
constexpr char16_t kPath[] = u"\\User\\Bench.hxt";
constexpr char16_t kPlainPath[] = u"\\User\\Bench.bin";

// One COM object of class File for the whole run.
IFile* NewFile() {
  platform::ComObject<CoFile>* object = nullptr;
  if (FAILED(platform::CreateComObject(&object))) return nullptr;
  return object;
}

// Longs (inline), doubles (out of line) and short texts, in turn.
void WriteItems(IFile* file) {
  HXTIFF_NODE_PTR main = nullptr, section = nullptr;
  std::u16string path(kPath);
  file->Create(path.data(), 0, &main);
  std::u16string sectionName(u"FileContent_GROUP"), groupName(u"Channel_GROUP");
  file->CreateGroup(FileContent_GROUP, sectionName.data(), main, &section);
  char16_t text[] = u"gate A";
  for (int g = 0; g < kGroups; ++g) {
    HXTIFF_NODE_PTR group = nullptr;
    file->CreateGroup(static_cast<USHORT>(0x3D00 + g), groupName.data(), section, &group);
    for (int i = 0; i < kItemsPerGroup; ++i) {
      const auto tag = static_cast<USHORT>(0x3E00 + i);
      LONG number = i;
      double value = i * 0.25;
      switch (i % 3) {
        case 0:
          file->ReplaceItemValue(group, tag, hxt_TYPE_LONG, 4, 1, reinterpret_cast<BYTE*>(&number));
          break;
        case 1:
          file->ReplaceItemValue(group, tag, hxt_TYPE_DOUBLE, 8, 1, reinterpret_cast<BYTE*>(&value));
          break;
        default:
          file->ReplaceItemValue(group, tag, hxt_TYPE_STRING, 2, 7, reinterpret_cast<BYTE*>(text));
      }
    }
  }
  file->Close(1);
}

DWORD FileSize(const char16_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesEx(path, GetFileExInfoStandard, &data);
  return data.nFileSizeLow;
}

void BM_WriteThroughIFile(benchmark::State& state) {
  platform::TemporaryRoot root;
  IFile* file = NewFile();
  for (auto _ : state) WriteItems(file);
  state.SetItemsProcessed(state.iterations() * kGroups * (kItemsPerGroup + 1));
  state.SetBytesProcessed(state.iterations() * int64_t{FileSize(kPath)});
  file->Release();
}
BENCHMARK(BM_WriteThroughIFile)->Unit(benchmark::kMillisecond);

void BM_ReadThroughIFile(benchmark::State& state) {
  platform::TemporaryRoot root;
  IFile* file = NewFile();
  WriteItems(file);
  for (auto _ : state) {
    HXTIFF_NODE_PTR main = nullptr, section = nullptr;
    std::u16string path(kPath);
    file->Open(path.data(), &main);
    file->GetItemInfo(main, 0, nullptr, nullptr, nullptr, nullptr, &section, nullptr);
    for (int g = 0; g < kGroups; ++g) {
      HXTIFF_NODE_PTR group = nullptr;
      file->GetItemInfo(section, g + 1, nullptr, nullptr, nullptr, nullptr, &group, nullptr);
      for (int i = 0; i < kItemsPerGroup; ++i) {
        const auto tag = static_cast<USHORT>(0x3E00 + i);
        LONG found = 0;
        ULONG count = 0;
        if (i % 3 == 2) {
          BSTR text = nullptr;
          file->ReadTagStringValue(group, &found, tag, 2, &text, &count);
          SysFreeString(text);
        } else {
          double value = 0;
          file->ReadTagValue(group, &found, tag, i % 3 ? 8 : 4, reinterpret_cast<BYTE*>(&value), &count);
          benchmark::DoNotOptimize(value);
        }
      }
    }
    file->Close(0);
  }
  state.SetItemsProcessed(state.iterations() * kGroups * (kItemsPerGroup + 1));
  state.SetBytesProcessed(state.iterations() * int64_t{FileSize(kPath)});
  file->Release();
}
BENCHMARK(BM_ReadThroughIFile)->Unit(benchmark::kMillisecond);

// The same number of bytes, one item's worth (16 bytes) per call and in 64 KiB blocks.
std::vector<BYTE> PlainBytes() {
  platform::TemporaryRoot root;
  IFile* file = NewFile();
  WriteItems(file);
  file->Release();
  return std::vector<BYTE>(FileSize(kPath), 0x5A);
}

void BM_WritePlainFile(benchmark::State& state) {
  const std::vector<BYTE> bytes = PlainBytes();
  platform::TemporaryRoot root;
  const DWORD step = static_cast<DWORD>(state.range(0));
  for (auto _ : state) {
    HANDLE h = CreateFile(kPlainPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (size_t at = 0; at < bytes.size(); at += step) {
      DWORD written = 0;
      WriteFile(h, bytes.data() + at, static_cast<DWORD>(std::min<size_t>(step, bytes.size() - at)), &written, nullptr);
    }
    CloseHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WritePlainFile)->Arg(16)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void BM_ReadPlainFile(benchmark::State& state) {
  const std::vector<BYTE> bytes = PlainBytes();
  platform::TemporaryRoot root;
  HANDLE h = CreateFile(kPlainPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  const DWORD step = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> buffer(step);
  for (auto _ : state) {
    h = CreateFile(kPlainPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    while (ReadFile(h, buffer.data(), step, &got, nullptr) && got > 0) benchmark::DoNotOptimize(buffer.data());
    CloseHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadPlainFile)->Arg(16)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// ---- Whole documents ---------------------------------------------------------------------------

constexpr ULONG kChannelGroups = 8;
constexpr ULONG kContextsPerGroup = 256;
constexpr char16_t kDocumentPath[] = u"\\User\\Large.hxt";
constexpr char16_t kCopyPath[] = u"\\User\\Large.copy";

// A system root with the image's servers registered, as the instrument has it.
class ServedRoot {
 public:
  ServedRoot() {
    std::string error;
    m_ready = platform::StageImage(TESSIVOR_IMAGE_MANIFEST, &error);
    for (const char16_t* name : {u"Objident.dll", u"Objlist.dll", u"Setupmodel.dll"}) {
      HMODULE module = m_ready ? LoadLibrary(name) : nullptr;
      auto registerServer = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
      m_ready = registerServer && SUCCEEDED(registerServer());
      if (module) FreeLibrary(module);
    }
  }
  bool Ready() const { return m_ready; }
  const std::string& HostPath() const { return m_root.path(); }

 private:
  platform::TemporaryRoot m_root;
  bool m_ready = false;
};

IHXTIFF50Ptr LargeDocument() {
  IHXTIFF50Ptr root;
  if (FAILED(root.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  root->CreateStandardTree();
  ISetupPtr setup;
  root->GetSetupGroup(&setup);
  while (setup->GetGroupUTQtyValue() < kChannelGroups) setup->AddGroupUTValue();
  for (ULONG g = 0; g < kChannelGroups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() < kContextsPerGroup) group->AddContextValue();
  }
  return root;
}

HRESULT SaveLarge(IHXTIFF50* document) {
  hxtiff::SaveRequest request;
  request.fileName = kDocumentPath;
  request.version = 0x01080004;
  return hxtiff::SaveDocument(document, request);
}

void BM_CreateLargeDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  for (auto _ : state) benchmark::DoNotOptimize(LargeDocument().GetInterfacePtr());
  state.SetItemsProcessed(state.iterations() * kChannelGroups * kContextsPerGroup);
}
BENCHMARK(BM_CreateLargeDocument)->Unit(benchmark::kMillisecond);

void BM_SaveLargeDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  IHXTIFF50Ptr document = LargeDocument();
  for (auto _ : state) {
    if (FAILED(SaveLarge(document))) return state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{FileSize(kDocumentPath)});
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ReopenLargeDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveLarge(LargeDocument()))) return state.SkipWithError("no document to open");
  for (auto _ : state) {
    IHXTIFF50Ptr opened;
    opened.CreateInstance(CLSID_HXTIFF50);
    opened->InitHXTIFF(0x01080004, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
    if (opened->OpenFile(_bstr_t(kDocumentPath)) != S_OK) return state.SkipWithError("the open failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{FileSize(kDocumentPath)});
}
BENCHMARK(BM_ReopenLargeDocument)->Unit(benchmark::kMillisecond);

// ---- Documents of two sizes as a user saves and opens them ------------------------------------
//
// The instrument's default ultrasound setup and the large one above. A save is timed as the
// repeated save of a document (the first one of the document is a counter beside it); an open
// is the whole one a user does: the file opened, then copied into the memory document that the
// views edit. Beside them, in the same run, the disk's own part: the same bytes replaced safely
// (a new file written, flushed to the disk, renamed over the old one, the folder flushed) and
// read back. Save and open report their peak heap beside the file's size, the open what the read
// document and its memory copy hold per group of the file.

constexpr char16_t kShapedPath[] = u"\\User\\Shaped.hxt";

// range(0): 0 for the default setup (the standard tree alone), else 8 groups of 256 contexts.
IHXTIFF50Ptr ShapedDocument(int64_t shape) {
  if (shape != 0) return LargeDocument();
  IHXTIFF50Ptr root;
  if (FAILED(root.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  root->CreateStandardTree();
  return root;
}

HRESULT SaveShaped(IHXTIFF50* document) {
  hxtiff::SaveRequest request;
  request.fileName = kShapedPath;
  request.version = 0x01080004;
  return hxtiff::SaveDocument(document, request);
}

IHXTIFF50Ptr OpenShaped() {
  IHXTIFF50Ptr opened;
  if (FAILED(opened.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  opened->InitHXTIFF(0x01080004, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  return opened->OpenFile(_bstr_t(kShapedPath)) == S_OK ? opened : nullptr;
}

// The opened file's whole content copied into a new memory document.
IHXTIFF50Ptr CopyIntoMemory(IHXTIFF50* opened) {
  IHXTIFF50Ptr copy;
  if (!opened || FAILED(copy.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  copy->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  return opened->Transfert(copy, 0x01080004) == S_OK ? copy : nullptr;
}

// The groups of the saved file, its main group and every group below it.
int64_t CountGroups(IFile* file, HXTIFF_NODE_PTR group) {
  ULONG items = 0;
  if (FAILED(file->GetItemQty(group, &items))) return 0;
  int64_t groups = 1;
  for (ULONG i = 0; i < items; ++i) {
    HXTIFF_NODE_PTR child = nullptr;
    if (SUCCEEDED(file->GetItemInfo(group, i, nullptr, nullptr, nullptr, nullptr, &child, nullptr)) && child) {
      groups += CountGroups(file, child);
    }
  }
  return groups;
}

int64_t GroupsOfShapedFile() {
  IFile* file = NewFile();
  if (!file) return 0;
  HXTIFF_NODE_PTR main = nullptr;
  std::u16string path(kShapedPath);
  int64_t groups = SUCCEEDED(file->Open(path.data(), &main)) ? CountGroups(file, main) : 0;
  file->Close(0);
  file->Release();
  return groups;
}

// Heap bytes in use through operator new, and the most since the last reset: every library of
// the process allocates its objects, tables and buffers through here. Counted only while a call
// is measured: the timed loops run with the plain allocator, as the raw file I/O beside them does.
// What a measured call gives back of what was allocated before it counts as it would with
// counting always on: the change over the call is the same.
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_heapInUse{0};
std::atomic<int64_t> g_heapPeak{0};

void CountBytes(int64_t size) {
  const int64_t now = g_heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
  int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
void CountAllocation(void* block) { CountBytes(static_cast<int64_t>(malloc_usable_size(block))); }

// Heap in use, counted while `call` runs: its peak and what it still holds, above the start.
struct HeapUse {
  int64_t peak;
  int64_t held;
};
template <typename Call>
HeapUse Measure(Call call) {
  const int64_t before = g_heapInUse.load();
  g_heapPeak.store(before);
  g_counting.store(true);
  call();
  g_counting.store(false);
  return HeapUse{g_heapPeak.load() - before, g_heapInUse.load() - before};
}

void ReportSize(benchmark::State& state, int64_t peak) {
  const int64_t size = FileSize(kShapedPath);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_bytes"] = static_cast<double>(size);
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_file"] = size ? static_cast<double>(peak) / static_cast<double>(size) : 0;
}

// A document root's end gives back the blocks that saves keep for the next: the peak measured after
// is what a save holds, wherever its blocks come from.
void LetGoKeptBlocks() {
  IHXTIFF50Ptr root;
  root.CreateInstance(CLSID_HXTIFF50);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SaveDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  IHXTIFF50Ptr document = ShapedDocument(state.range(0));
  const auto start = std::chrono::steady_clock::now();
  if (!document || FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  const double first = Milliseconds(std::chrono::steady_clock::now() - start);
  for (auto _ : state) {
    if (FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  }
  LetGoKeptBlocks();
  ReportSize(state, Measure([&] { SaveShaped(document); }).peak);
  state.counters["first_save_ms"] = first;
}
BENCHMARK(BM_SaveDocument)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole open: the file opened and copied into a memory document.
void BM_FullOpenDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to open");
  }
  for (auto _ : state) {
    IHXTIFF50Ptr opened = OpenShaped();
    if (!opened || !CopyIntoMemory(opened)) return state.SkipWithError("the open failed");
  }
  ReportSize(state, Measure([] {
                      IHXTIFF50Ptr opened = OpenShaped();
                      CopyIntoMemory(opened);
                    }).peak);
  // What the read document and its memory copy hold while they live, per group of the file.
  IHXTIFF50Ptr opened, copy;
  const int64_t both = Measure([&] {
                         opened = OpenShaped();
                         copy = CopyIntoMemory(opened);
                       }).held;
  const int64_t ofCopy = -Measure([&] { copy = nullptr; }).held;
  const auto groups = static_cast<double>(GroupsOfShapedFile());
  state.counters["groups"] = groups;
  state.counters["read_bytes_per_group"] = groups ? static_cast<double>(both - ofCopy) / groups : 0;
  state.counters["copy_bytes_per_group"] = groups ? static_cast<double>(ofCopy) / groups : 0;
}
BENCHMARK(BM_FullOpenDocument)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The repeated save of a document as a user has it after opening a file: the copy in memory the
// views edit, saved back over the file it was read from.
void BM_SaveOpenedDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to open");
  }
  IHXTIFF50Ptr document = CopyIntoMemory(OpenShaped());
  if (!document || FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  for (auto _ : state) {
    if (FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  }
  LetGoKeptBlocks();
  ReportSize(state, Measure([&] { SaveShaped(document); }).peak);
}
BENCHMARK(BM_SaveOpenedDocument)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The disk's part of a save and an open: the same bytes as the saved document replaced safely,
// then read back whole.
void BM_SafeReplaceAndRead(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to measure");
  }
  const std::vector<BYTE> bytes(FileSize(kShapedPath), 0x5A);
  std::vector<BYTE> back(bytes.size());
  const std::string folder = served.HostPath() + "/User";
  const std::string target = folder + "/Shaped.raw", temporary = folder + "/Shaped.raw.new";
  for (auto _ : state) {
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ok = ok && fd >= 0 && ::read(fd, back.data(), back.size()) == static_cast<ssize_t>(back.size());
    if (fd >= 0) ::close(fd);
    if (!ok) return state.SkipWithError("the raw replace failed");
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SafeReplaceAndRead)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Resident memory given back: the large document saved, opened whole and released; the
// counter is how much more the process holds after than before (a steady state after a first
// round, as on the instrument after its first save).
using bench_memory::ResidentBytes;

void SaveOpenRelease() {
  {
    IHXTIFF50Ptr document = LargeDocument();
    SaveShaped(document);
  }
  IHXTIFF50Ptr opened = OpenShaped();
  CopyIntoMemory(opened);
}

void BM_ResidentAfterLargeCycle(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  const int64_t before = ResidentBytes();
  int64_t after = before;
  for (auto _ : state) {
    SaveOpenRelease();
    after = ResidentBytes();
  }
  state.counters["resident_growth_mb"] = static_cast<double>(after - before) / (1 << 20);
}
BENCHMARK(BM_ResidentAfterLargeCycle)->Iterations(3)->Unit(benchmark::kMillisecond);

// What the disk alone costs: the saved file's bytes copied to another file.
void BM_CopyLargeDocumentBytes(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveLarge(LargeDocument()))) return state.SkipWithError("no document to copy");
  for (auto _ : state) CopyFile(kDocumentPath, kCopyPath, FALSE);
  state.SetBytesProcessed(state.iterations() * int64_t{FileSize(kDocumentPath)});
}
BENCHMARK(BM_CopyLargeDocumentBytes)->Unit(benchmark::kMillisecond);

}  // namespace

// The counting allocator, for the whole process. These are the allocation functions themselves:
// free() pairs with the malloc() behind them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  if (g_counting.load(std::memory_order_relaxed)) CountAllocation(block);
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  void* block = std::malloc(size ? size : 1);
  if (block && g_counting.load(std::memory_order_relaxed)) CountAllocation(block);
  return block;
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Aligned blocks (the slabs of large pages) count as the bytes asked for, rounded to their
// alignment: the allocator may set more address space aside to align them, which is never touched.
// The few alive are recorded with their bytes, for the deletes that do not say their size.
struct AlignedBlock {
  void* at;
  int64_t bytes;
};
std::mutex g_alignedLock;
AlignedBlock g_aligned[256];

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  const auto align = static_cast<size_t>(alignment);
  const size_t bytes = (std::max<size_t>(size, 1) + align - 1) / align * align;
  void* block = std::aligned_alloc(align, bytes);
  if (!block) return nullptr;
  std::lock_guard<std::mutex> hold(g_alignedLock);
  for (AlignedBlock& record : g_aligned) {
    if (record.at) continue;
    record = {block, static_cast<int64_t>(bytes)};
    if (g_counting.load(std::memory_order_relaxed)) CountBytes(record.bytes);
    break;
  }
  return block;
}
void* operator new(size_t size, std::align_val_t alignment) {
  void* block = operator new(size, alignment, std::nothrow);
  if (!block) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
static void FreeCounted(void* block) noexcept {
  if (block && g_counting.load(std::memory_order_relaxed))
    g_heapInUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  std::free(block);
}
void operator delete(void* block) noexcept { FreeCounted(block); }
void operator delete[](void* block) noexcept { FreeCounted(block); }
void operator delete(void* block, size_t) noexcept { FreeCounted(block); }
void operator delete[](void* block, size_t) noexcept { FreeCounted(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FreeCounted(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeCounted(block); }
void operator delete(void* block, std::align_val_t) noexcept {
  if (!block) return;
  {
    std::lock_guard<std::mutex> hold(g_alignedLock);
    for (AlignedBlock& record : g_aligned) {
      if (record.at != block) continue;
      if (g_counting.load(std::memory_order_relaxed)) CountBytes(-record.bytes);
      record = {};
      break;
    }
  }
  std::free(block);
}
void operator delete[](void* block, std::align_val_t alignment) noexcept { operator delete(block, alignment); }
void operator delete(void* block, size_t, std::align_val_t alignment) noexcept { operator delete(block, alignment); }
void operator delete[](void* block, size_t, std::align_val_t alignment) noexcept { operator delete(block, alignment); }
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  operator delete(block, alignment);
}
