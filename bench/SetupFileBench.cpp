// A setup file of 100,000 items written and read through IFile, beside the same number of
// bytes written and read with plain file calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/File.h"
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

}  // namespace
