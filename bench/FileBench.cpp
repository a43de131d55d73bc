// Path resolution of the instrument's file system: every file call pays it once. A name that
// does not exist yet is looked for in every case in its folder, here also in one of 10,000 files
// beside a plain stat, within the cycle of repeated saves into that folder, 0.3 s and 2 s after a
// save there, and as the first look-up of that folder in a process beside a plain read of the folder
// and the kernel's records of it alone.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// A user saving into a folder of range(0) files again and again, as a save does it: a new
// temporary name is resolved, created and written, then renamed over the setup with replace and
// write-through. Every save changes the folder, so each look-up finds it changed just before.
// "lookup" is the resolve of the temporary name alone, within the cycle.
constexpr char kSetupBytes[] = "gain=12.5\nrange=50\n";

void BM_SaveCycleInFolder(benchmark::State& state) {
  platform::TemporaryRoot root;
  SettledFolder(root, state.range(0));
  platform::ResolvedPath resolved;
  double lookupSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DWORD error = platform::ResolvePath(u"\\User\\Many\\Setup 1.cfg.tmp", resolved);
    lookupSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (error != ERROR_SUCCESS || resolved.exists) return state.SkipWithError("temporary name");
    HANDLE file = CreateFile(u"\\User\\Many\\Setup 1.cfg.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return state.SkipWithError("no file");
    DWORD written = 0;
    const bool wrote = WriteFile(file, kSetupBytes, sizeof kSetupBytes - 1, &written, nullptr);
    CloseHandle(file);
    if (!wrote || !MoveFileEx(u"\\User\\Many\\Setup 1.cfg.tmp", u"\\User\\Many\\Setup 1.cfg",
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return state.SkipWithError("no save");
    }
  }
  state.counters["lookup_us"] = benchmark::Counter(lookupSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SaveCycleInFolder)->ArgName("files")->Arg(10)->Arg(10000);

// The same cycle with plain host calls (open, write, fsync, rename): the yardstick.
void BM_PosixSaveCycleInFolder(benchmark::State& state) {
  platform::TemporaryRoot root;
  const std::string folder = SettledFolder(root, state.range(0));
  const std::string temporary = folder + "/Setup 1.cfg.tmp", setup = folder + "/Setup 1.cfg";
  double statSeconds = 0;
  for (auto _ : state) {
    // A stat of the name at the same point of the cycle: the yardstick of the look-up.
    struct stat st;
    const auto start = std::chrono::steady_clock::now();
    const int absent = ::stat(temporary.c_str(), &st);
    statSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (absent == 0) return state.SkipWithError("temporary name");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return state.SkipWithError("no file");
    const bool wrote = ::write(fd, kSetupBytes, sizeof kSetupBytes - 1) == sizeof kSetupBytes - 1 && ::fsync(fd) == 0;
    ::close(fd);
    if (!wrote || ::rename(temporary.c_str(), setup.c_str()) != 0) return state.SkipWithError("no save");
  }
  state.counters["stat_us"] = benchmark::Counter(statSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PosixSaveCycleInFolder)->ArgName("files")->Arg(10)->Arg(10000);

// Each look-up of a new name ("Setup.tmp", whose host path it is given) right after another
// program's kind of change of the folder (a name made and renamed over another), outside the
// timing.
template <typename LookUp>
void AfterEachChange(benchmark::State& state, LookUp lookUp,
                     std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  platform::TemporaryRoot root;
  const std::string folder = SettledFolder(root, state.range(0));
  const std::string temporary = folder + "/Setup 2.cfg.tmp", setup = folder + "/Setup 2.cfg";
  const std::string absent = folder + "/Setup.tmp";
  // The save before these: a program saving again has looked in the folder already. The first
  // look-up of a folder in a process is timed on its own (BM_FirstResolveInFolder).
  lookUp(absent);
  for (auto _ : state) {
    state.PauseTiming();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), setup.c_str()) != 0) {
      state.ResumeTiming();
      return state.SkipWithError("no change");
    }
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    state.ResumeTiming();
    lookUp(absent);
  }
}

void BM_ResolveNewNameAfterChange(benchmark::State& state) {
  platform::ResolvedPath resolved;
  AfterEachChange(state, [&](const std::string&) {
    DWORD error = platform::ResolvePath(u"\\User\\Many\\Setup.tmp", resolved);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(resolved.host.data());
  });
}
BENCHMARK(BM_ResolveNewNameAfterChange)->ArgName("files")->Arg(10)->Arg(10000);

// A stat of the same absent name after the same change, paused alike: the yardstick.
void BM_StatAfterChange(benchmark::State& state) {
  struct stat st;
  AfterEachChange(state, [&](const std::string& absent) { benchmark::DoNotOptimize(::stat(absent.c_str(), &st)); });
}
BENCHMARK(BM_StatAfterChange)->ArgName("files")->Arg(10)->Arg(10000);

// Saves a few seconds apart: each look-up of the new name comes range(1) ms after a name was made
// and renamed over the setup in the folder (outside the timing), as the next save's temporary
// name does. The stat of the same absent name after the same pause is the yardstick.
template <typename LookUp>
void AfterSaveAndPause(benchmark::State& state, LookUp lookUp) {
  AfterEachChange(state, lookUp, std::chrono::milliseconds(state.range(1)));
}

void BM_ResolveNewNameAfterSaveAndPause(benchmark::State& state) {
  platform::ResolvedPath resolved;
  AfterSaveAndPause(state, [&](const std::string&) {
    DWORD error = platform::ResolvePath(u"\\User\\Many\\Setup.tmp", resolved);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(resolved.host.data());
  });
}
BENCHMARK(BM_ResolveNewNameAfterSaveAndPause)
    ->ArgNames({"files", "pause_ms"})
    ->ArgsProduct({{10, 10000}, {300, 2000}})
    ->Iterations(5);

void BM_StatAfterSaveAndPause(benchmark::State& state) {
  struct stat st;
  AfterSaveAndPause(state, [&](const std::string& absent) { benchmark::DoNotOptimize(::stat(absent.c_str(), &st)); });
}
BENCHMARK(BM_StatAfterSaveAndPause)
    ->ArgNames({"files", "pause_ms"})
    ->ArgsProduct({{10, 10000}, {300, 2000}})
    ->Iterations(5);

// The first look-up of a settled folder of range(0) files in a process: each round the folder
// takes a name this process has never looked at, and settles (outside the timing).
template <typename LookUp>
void FirstLookUpOfFolder(benchmark::State& state, LookUp lookUp) {
  platform::TemporaryRoot root;
  std::string folder = SettledFolder(root, state.range(0));
  // A process new to its folders has no changes of others queued; this one may still hold those
  // of the root of its last repetition, one for each of its 10,000 names removed. A look-up in
  // the new root takes them first, as a program's first file calls would.
  platform::ResolvedPath resolved;
  if (platform::ResolvePath(u"\\User\\First.tmp", resolved) != ERROR_SUCCESS || resolved.exists) {
    return state.SkipWithError("no look-up");
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = "Many " + std::to_string(++round);
    const std::string renamed = root.path() + "/User/" + name;
    if (::rename(folder.c_str(), renamed.c_str()) != 0) {
      state.ResumeTiming();
      return state.SkipWithError("no rename");
    }
    folder = renamed;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    state.ResumeTiming();
    lookUp(name, folder + "/Setup.tmp");
  }
}

void BM_FirstResolveInFolder(benchmark::State& state) {
  platform::ResolvedPath resolved;
  FirstLookUpOfFolder(state, [&](const std::string& name, const std::string&) {
    std::u16string path = u"\\User\\" + std::u16string(name.begin(), name.end()) + u"\\Setup.tmp";
    DWORD error = platform::ResolvePath(path.c_str(), resolved);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(resolved.host.data());
  });
}
BENCHMARK(BM_FirstResolveInFolder)->ArgName("files")->Arg(10000)->Iterations(5);

void BM_FirstStatInFolder(benchmark::State& state) {
  struct stat st;
  FirstLookUpOfFolder(state, [&](const std::string&, const std::string& absent) {
    benchmark::DoNotOptimize(::stat(absent.c_str(), &st));
  });
}
BENCHMARK(BM_FirstStatInFolder)->ArgName("files")->Arg(10000)->Iterations(5);

// Every name of the same folder read once with readdir(3), as the first look-up must to rule out
// another case of a new name: the floor of that look-up.
void BM_FirstReadOfFolder(benchmark::State& state) {
  FirstLookUpOfFolder(state, [&](const std::string&, const std::string& absent) {
    DIR* dir = ::opendir(absent.substr(0, absent.rfind('/')).c_str());
    if (!dir) return state.SkipWithError("no folder");
    size_t names = 0;
    while (::readdir(dir)) ++names;
    ::closedir(dir);
    benchmark::DoNotOptimize(names);
  });
}
BENCHMARK(BM_FirstReadOfFolder)->ArgName("files")->Arg(10000)->Iterations(5);

// The kernel's part of that read alone: the folder's records taken into one buffer that holds
// them all, in the fewest calls, and nothing done with them.
void BM_FirstRecordsOfFolder(benchmark::State& state) {
  std::vector<char> records(size_t{4} << 20);
  FirstLookUpOfFolder(state, [&](const std::string&, const std::string& absent) {
    const int fd = ::open(absent.substr(0, absent.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return state.SkipWithError("no folder");
    ssize_t bytes = 0;
    for (ssize_t got; (got = ::getdents64(fd, records.data(), records.size())) > 0;) bytes += got;
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(BM_FirstRecordsOfFolder)->ArgName("files")->Arg(10000)->Iterations(5);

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
