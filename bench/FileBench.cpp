// Path resolution of the instrument's file system: every file call pays it once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "Platform/Win32.h"

namespace {

void ResolveFourLevels(benchmark::State& state, const char16_t* path) {
  platform::TemporaryRoot root;
  std::filesystem::create_directories(root.path() + "/Storage Card/App/UT/Setups");
  std::ofstream(root.path() + "/Storage Card/App/UT/Setups/Weld.cfg") << "setup";
  for (int i = 0; i < 50; ++i) {
    std::ofstream(root.path() + "/Storage Card/App/UT/Setups/Other " + std::to_string(i) + ".cfg");
  }
  platform::ResolvedPath resolved;
  for (auto _ : state) {
    DWORD error = platform::ResolvePath(path, resolved);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(resolved.host.data());
  }
}

// Names spelled as stored: one host look-up per level.
void BM_ResolveStoredCase(benchmark::State& state) {
  ResolveFourLevels(state, u"\\Storage Card\\App\\UT\\Setups\\Weld.cfg");
}
BENCHMARK(BM_ResolveStoredCase);

// Names in another case: each level reads its folder to fold the case.
void BM_ResolveFoldedCase(benchmark::State& state) {
  ResolveFourLevels(state, u"\\STORAGE CARD\\app\\ut\\SETUPS\\weld.CFG");
}
BENCHMARK(BM_ResolveFoldedCase);

// A name to be created: the last folder is read to rule out another case of it.
void BM_ResolveNewName(benchmark::State& state) {
  ResolveFourLevels(state, u"\\Storage Card\\App\\UT\\Setups\\New.cfg");
}
BENCHMARK(BM_ResolveNewName);

}  // namespace
