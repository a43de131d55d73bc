// A setup file of 100,000 items written and read through IFile, beside the same number of
// bytes written and read with plain file calls; and a whole document of eight channel groups of
// 256 contexts each created, saved and reopened, beside copying the bytes of its file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/File.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"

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

// ---- Documents of two sizes beside raw file I/O of the same bytes ---------------------------
//
// The instrument's default ultrasound setup and the large one above, each saved and opened, next
// to writing the same bytes with one write and a flush to the disk, and reading them back. Save
// and open report their peak memory (resident set above what it was before) beside the file's
// size; the open one reports what the live document holds per context.

constexpr char16_t kShapedPath[] = u"\\User\\Shaped.hxt";
constexpr char16_t kRawPath[] = u"\\User\\Shaped.raw";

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

// Heap bytes in use through operator new, and the most since the last reset: every library of
// the process allocates its objects, tables and buffers through here. Counted only while a call
// is measured: the timed loops run with the plain allocator, as the raw file I/O beside them does.
// What a measured call gives back of what was allocated before it counts as it would with
// counting always on: the change over the call is the same.
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_heapInUse{0};
std::atomic<int64_t> g_heapPeak{0};

void CountAllocation(void* block) {
  const auto size = static_cast<int64_t>(malloc_usable_size(block));
  const int64_t now = g_heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
  int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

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

void BM_SaveDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  IHXTIFF50Ptr document = ShapedDocument(state.range(0));
  if (!document || FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  for (auto _ : state) {
    if (FAILED(SaveShaped(document))) return state.SkipWithError("the save failed");
  }
  ReportSize(state, Measure([&] { SaveShaped(document); }).peak);
}
BENCHMARK(BM_SaveDocument)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to open");
  }
  for (auto _ : state) {
    if (!OpenShaped()) return state.SkipWithError("the open failed");
  }
  ReportSize(state, Measure([] { OpenShaped(); }).peak);
  // What an opened document holds while it lives, per context of the large one.
  IHXTIFF50Ptr live;
  const int64_t held = Measure([&] { live = OpenShaped(); }).held;
  const double contexts = state.range(0) ? double{kChannelGroups} * kContextsPerGroup : 1.0;
  state.counters["live_bytes_per_context"] = static_cast<double>(held) / contexts;
}
BENCHMARK(BM_OpenDocument)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same bytes as the saved document: one write and a flush to the disk, as a save must end.
void BM_WriteAndFlushBytes(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to measure");
  }
  const std::vector<BYTE> bytes(FileSize(kShapedPath), 0x5A);
  for (auto _ : state) {
    HANDLE h = CreateFile(kRawPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(h);
    CloseHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteAndFlushBytes)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadBytes(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready() || FAILED(SaveShaped(ShapedDocument(state.range(0))))) {
    return state.SkipWithError("no document to measure");
  }
  std::vector<BYTE> bytes(FileSize(kShapedPath));
  for (auto _ : state) {
    HANDLE h = CreateFile(kShapedPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBytes)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
