// Path resolution of the instrument's file system: every file call pays it once. A name that
// does not exist yet is looked for in every case in its folder, here also in one of 10,000 files
// beside a plain stat.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// A name to be created in a folder of range(0) files, once the folder has settled (every save's
// temporary name), beside a plain stat of one of its files: the yardstick.
std::string SettledFolder(const platform::TemporaryRoot& root, int64_t files) {
  const std::string folder = root.path() + "/User/Many";
  std::filesystem::create_directories(folder);
  for (int64_t i = 0; i < files; ++i) std::ofstream(folder + "/Setup " + std::to_string(i) + ".cfg");
  // A folder changed within the last second is read again at each look-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  return folder;
}

void BM_ResolveNewNameInFolder(benchmark::State& state) {
  platform::TemporaryRoot root;
  SettledFolder(root, state.range(0));
  platform::ResolvedPath resolved;
  for (auto _ : state) {
    DWORD error = platform::ResolvePath(u"\\User\\Many\\Setup.tmp", resolved);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(resolved.host.data());
  }
}
BENCHMARK(BM_ResolveNewNameInFolder)->ArgName("files")->Arg(10)->Arg(10000);

void BM_StatInFolder(benchmark::State& state) {
  platform::TemporaryRoot root;
  const std::string file = SettledFolder(root, state.range(0)) + "/Setup 1.cfg";
  struct stat st;
  for (auto _ : state) benchmark::DoNotOptimize(::stat(file.c_str(), &st));
}
BENCHMARK(BM_StatInFolder)->ArgName("files")->Arg(10)->Arg(10000);

// 16 bytes per call into a file of \User, through WriteFile and through write(2) on the same
// file system: the file goes back to its start every megabyte.
void BM_WriteFile16(benchmark::State& state) {
  platform::TemporaryRoot root;
  HANDLE file = CreateFile(u"\\User\\Items.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return state.SkipWithError("no file");
  const char item[16] = "sixteen bytes..";
  int64_t count = 0;
  for (auto _ : state) {
    DWORD written = 0;
    WriteFile(file, item, sizeof item, &written, nullptr);
    if (++count % 65536 == 0) SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  }
  CloseHandle(file);
  state.SetBytesProcessed(state.iterations() * 16);
}
BENCHMARK(BM_WriteFile16);

void BM_PosixWrite16(benchmark::State& state) {
  platform::TemporaryRoot root;
  const int fd = ::open((root.path() + "/User/Items.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return state.SkipWithError("no file");
  const char item[16] = "sixteen bytes..";
  int64_t count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::write(fd, item, sizeof item));
    if (++count % 65536 == 0) ::lseek(fd, 0, SEEK_SET);
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * 16);
}
BENCHMARK(BM_PosixWrite16);

}  // namespace
