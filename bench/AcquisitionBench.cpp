// The acquisition engine's storage paths next to the plain memory and file operations they
// stand beside: laying out the primary storage again for a new acquisition (goal: at most twice
// the time to zero the bytes used), exporting a storage array into a data file (goal: at
// least half the speed of writing the same bytes), both the block writer alone beside a plain
// write, and the whole data section saved into a data file of the setup document beside a plain
// file written and flushed to the disk as durably, and processing one full DMA half of cycles
// (goal: at least half the speed of a memcpy of the same bytes into a ring as large as the
// storage, and no heap allocation).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/ServedRoot.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Hxtiff.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

constexpr unsigned long kMB = 0x100000;

// The engine without threads that the engine's tests use, over 512 MB of RAM (300 MB storage).
class StorageEngine : public acq_test::StillEngine {
 public:
  StorageEngine() {
    SetAvailable(0x12C00000, 512ULL * kMB);
    SetPatch(1000, 1);
  }
};

void BM_PrepareAgain(benchmark::State& state) {
  StorageEngine engine;
  const unsigned long used = static_cast<unsigned long>(state.range(0)) * kMB;
  engine.CreatePrimaryStorage(used);
  std::memset(engine.PrimaryStorage(), 1, used);  // as the previous acquisition left it
  for (auto _ : state) benchmark::DoNotOptimize(engine.CreatePrimaryStorage(used));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_PrepareAgain)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ZeroUsedBytes(benchmark::State& state) {
  const size_t used = static_cast<size_t>(state.range(0)) * kMB;
  std::vector<char> bytes(used, 1);
  for (auto _ : state) {
    std::memset(bytes.data(), 0, used);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_ZeroUsedBytes)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ExportDataSection(benchmark::State& state) {
  StorageEngine engine;
  const unsigned long used = static_cast<unsigned long>(state.range(0)) * kMB;
  engine.CreatePrimaryStorage(used);
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.WritePrimaryBuffer(engine.PrimaryStorage(), 0, file, nullptr, used, 36, 8, nullptr));
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_ExportDataSection)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

// The whole section of a 1024 by 1024 patch of C-scans and A-scans (its size in MB the argument),
// saved with the document into a data file as the instrument saves one.
void BM_ExportDataSectionIntoDataFile(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  acq_test::RecordingLink link;
  acq_test::SectionEngine engine(&link);
  engine.GetAxisSynchro(acq_test::Axes(acq::eEncoder1, acq::eEncoder2));
  const unsigned long cycleBytes = static_cast<unsigned long>(state.range(0)) - 2 * 36 - 2 * 2;  // bytes per cell
  if (!engine.Layout(1024, 1024, 2, cycleBytes, CAcquisition::eAScanAndCScan, true, 512ULL * kMB)) {
    state.SkipWithError("the storage cannot hold the section");
    return;
  }
  std::memset(engine.PrimaryStorage(), 1, engine.PartSize());
  IHXTIFF50Ptr document;
  if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) {
    state.SkipWithError("no setup document");
    return;
  }
  document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  document->CreateStandardTree();
  hxtiff::SaveRequest request;
  request.fileName = u"\\User\\Data.hxt";
  request.version = 0x01080004;
  request.dataSize = engine.PartSize();
  request.context = &engine;
  request.writeData = [](IHXTIFF50* saved, void* raw) { return static_cast<acq_test::SectionEngine*>(raw)->Export(saved, 0); };
  for (auto _ : state) {
    if (FAILED(hxtiff::SaveDocument(document, request))) {
      state.SkipWithError("the export failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * engine.PartSize());
}
BENCHMARK(BM_ExportDataSectionIntoDataFile)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the saved data file stands beside: the same bytes written into a new file of the same
// volume and flushed to the disk, as a save must leave them.
void BM_PlainFileSave(benchmark::State& state) {
  platform::TemporaryRoot root;
  const size_t used = static_cast<size_t>(state.range(0)) * kMB;
  std::vector<char> bytes(used, 1);
  const std::string path = root.path() + "/plain.bin";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, used, file) != used || std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
      state.SkipWithError("the plain file could not be written");
      if (file) std::fclose(file);
      return;
    }
    std::fclose(file);
    std::remove(path.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_PlainFileSave)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainFileWrite(benchmark::State& state) {
  const size_t used = static_cast<size_t>(state.range(0)) * kMB;
  std::vector<char> bytes(used, 1);
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, used, file));
    std::fflush(file);
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_PlainFileWrite)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

// A data link that only counts, as cheap as the engine's own bookkeeping allows.
class CountingLink : public CAcquisitionDataLink {
 public:
  void SetNewDataPosition(const POINT&, bool) override { ++positions; }
  bool AddData(unsigned long) override { return false; }
  bool AddDataRun(unsigned long, unsigned long run, unsigned long) override {
    positions += run;
    return false;
  }
  void ResetDataPositions() override {}
  POINT GetPatchLastPointInBuffer() override { return POINT{0, 0}; }
  void SetWrapAroundValidationState(bool, bool) override {}
  unsigned long positions = 0;
};

// Contexts per cycle, bytes per A-scan sample; 256 points per A-scan on a 32 x 8 time patch.
UTSettings HalfSettings(unsigned long contexts, bool sixteenBit) {
  UTSettings settings = acq_test::OneContextGroups(1, 32, 8, 256);
  settings.groups[0].contextCount = contexts;
  settings.contextCount = contexts;
  for (unsigned long c = 0; c < contexts; ++c) {
    settings.contexts[c].pointQty = 256;
    settings.contexts[c].sixteenBit = sixteenBit;
  }
  return settings;
}

// The engine laid out for the benchmark's setting, started and paused so that only the benchmark
// touches the halves.
bool StartPaused(acq_test::FakeDspEngine& engine, benchmark::State& state) {
  if (engine.Setup(HalfSettings(static_cast<unsigned long>(state.range(0)), state.range(1) == 2)) &&
      engine.Start(true) == 1 && engine.Pause() == 1)
    return true;
  state.SkipWithError("the engine did not start");
  return false;
}

// One full half of cycles (the DSP's 262,128 bytes at most) taken into primary storage, the
// engine paused so that only the benchmark touches the halves.
void BM_ProcessFullHalf(benchmark::State& state) {
  CountingLink link;
  acq_test::ScriptedRecords records;
  acq_test::FakeDspEngine engine(&link, &records);
  if (!StartPaused(engine, state)) return;
  const unsigned long capacity = engine.GetTransferCapacity();
  const unsigned long cycleBytes =
      engine.GetPositionBytesPerCycle() + engine.GetCScanCycleByteQty() + engine.GetAScanCycleByteQty();
  std::memset(engine.CommonBuffer() + 2 * CAcquisition::kCountSlotBytes, 0x33,
              2 * static_cast<size_t>(capacity) * cycleBytes);
  const unsigned long long before = HeapAllocations();
  for (auto _ : state) {
    engine.SetCount(engine.DueHalfA(), static_cast<std::uint16_t>(capacity));
    engine.ProcessData();
  }
  state.counters["allocations_per_half"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
  state.counters["cycles_per_half"] = capacity;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * capacity * cycleBytes);
}
BENCHMARK(BM_ProcessFullHalf)
    ->ArgNames({"contexts", "sample_bytes"})
    ->ArgsProduct({{1, 16, 256}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// What processing a half stands beside: the same bytes copied once into a ring as large as the
// storage the engine writes into, each half where the last one ended, as the cells follow each
// other through the storage.
void BM_MemcpyFullHalfIntoRing(benchmark::State& state) {
  CountingLink link;
  acq_test::ScriptedRecords records;
  acq_test::FakeDspEngine engine(&link, &records);
  if (!StartPaused(engine, state)) return;
  const size_t half = static_cast<size_t>(engine.GetTransferCapacity()) *
                      (engine.GetPositionBytesPerCycle() + engine.GetCScanCycleByteQty() + engine.GetAScanCycleByteQty());
  const size_t ringBytes = engine.CalculateSpaceRequired(engine.GetColumnQty(), engine.GetRowQty());
  std::vector<char> source(half, 0x33), ring(std::max(ringBytes, half));
  size_t at = 0;
  for (auto _ : state) {
    if (at + half > ring.size()) at = 0;
    std::memcpy(ring.data() + at, source.data(), half);
    at += half;
    benchmark::ClobberMemory();
  }
  state.counters["ring_bytes"] = static_cast<double>(ring.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * half));
}
BENCHMARK(BM_MemcpyFullHalfIntoRing)
    ->ArgNames({"contexts", "sample_bytes"})
    ->ArgsProduct({{1, 16, 256}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
