// The instrument's power-on as its user waits for it: the image staged into a fresh root (not
// timed, as run.sh stages before it powers), then the device host powers the board, the platform's
// start-up starts the launcher, the launcher installs (on the card's first power-on only) and
// starts the ultrasound application, and the phased-array view shows its first live picture (the
// S-scan's sector drawn by the DSP). Timed are the card's first power-on and the next one, of the
// instrument installed (its first power-on not timed). The start-up reports of the programs the
// card lacks are answered with OK as soon as they are up (a user would take longer), and so is the
// application's report of the extension manager the card lacks, shown in the platform's own
// message box.
//
// Counters: wall_s, power-on to the first live picture on the wall clock; board_s, the same on the
// board's clock from the moment the host answers (the kernel clock, real time on the host); then,
// with the live view left running for five seconds and looked at every 30 ms as a window refreshes,
// ui_share (the application's UI thread) and host_share (the device host, all its threads, with
// the overlay reads of this process's looks) as fractions of one core.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/StageRoot.h"
#include "Platform/Win32.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The composed screen as 5:6:5 pixels.
std::vector<uint16_t> Screen(const platform::Display& display) {
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  display.Compose(frame.data());
  return frame;
}

uint16_t At(const std::vector<uint16_t>& frame, int x, int y) { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; }

uint16_t To565(COLORREF c) {
  return static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
}

// The colours that tell the screens apart, taken from the tests' pictures: a message box's face,
// and the S-scan's sector where the DSP drew it.
struct Marks {
  uint16_t box = 0;
  uint16_t sector = 0;
  std::vector<uint16_t> noExtensions;
  bool loaded = false;
};

Marks LoadMarks() {
  Marks marks;
  platform::SurfacePtr box = platform::LoadPng(std::string(BOOT_BENCH_GOLDEN_DIR) + "/boot-update-missing.png");
  platform::SurfacePtr view = platform::LoadPng(std::string(BOOT_BENCH_GOLDEN_DIR) + "/boot-phased-array.png");
  platform::SurfacePtr noExtensions =
      platform::LoadPng(std::string(BOOT_BENCH_GOLDEN_DIR) + "/boot-extension-manager-missing.png");
  if (!box || !view || !noExtensions || noExtensions->Width() != kWidth || noExtensions->Height() != kHeight) return marks;
  marks.box = To565(box->ColorOf(box->Value(260, 250)));
  marks.noExtensions.resize(size_t{kWidth} * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      marks.noExtensions[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
          To565(noExtensions->ColorOf(noExtensions->Value(x, y)));
  marks.sector = To565(view->ColorOf(view->Value(500, 400)));
  marks.loaded = true;
  return marks;
}

// The platform's message box with the extension manager's report, inside its frame, whatever
// stands behind it.
bool NoExtensionsUp(const std::vector<uint16_t>& frame, const Marks& marks) {
  for (int y = 245; y < 354; ++y)
    for (int x = 272; x < 528; ++x)
      if (At(frame, x, y) != At(marks.noExtensions, x, y)) return false;
  return true;
}

bool BoxUp(const std::vector<uint16_t>& frame, const Marks& marks) {
  int inBox = 0;
  for (int x = 250; x < 550; ++x) inBox += At(frame, x, 300) == marks.box;
  return inBox > 150;
}

// The sector's colour across its middle, below the gates' lines (the data cursor's line crosses it at
// 540).
bool LiveSector(const std::vector<uint16_t>& frame, const Marks& marks) {
  int drawn = 0;
  for (int x = 480; x < 600; ++x) drawn += At(frame, x, 400) == marks.sector;
  return drawn > 100;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// CPU ticks (user and system) of /proc/<pid>/task/<tid>/stat, or of the whole process for tid 0.
long long CpuTicks(pid_t pid, pid_t tid) {
  const std::string text =
      ReadAll("/proc/" + std::to_string(pid) + (tid ? "/task/" + std::to_string(tid) : std::string()) + "/stat");
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

// The process of this run whose program file ends in `program` and whose program file or command
// line names `root` (other roots' hosts run the same program file), or 0.
pid_t FindProcess(const std::string& program, const std::string& root) {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  pid_t found = 0;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string folder = "/proc/" + std::string(entry->d_name);
    char target[4096];
    const ssize_t n = readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string exe(target, static_cast<size_t>(n));
    if (exe.size() < program.size() || exe.compare(exe.size() - program.size(), program.size(), program) != 0) continue;
    if (exe.find(root) != std::string::npos || ReadAll(folder + "/cmdline").find(root) != std::string::npos) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

// A power-on of the board of the staged root: the device host started, the screen opened and
// watched until the live view shows.
struct PowerOn {
  std::unique_ptr<platform::Display> display;
  std::vector<uint16_t> frame;
  double wall = 0, board = 0;
  bool live = false;
  std::string error;
};

PowerOn PowerOnToTheLiveView(const platform::TemporaryRoot& root, const Marks& marks) {
  PowerOn on;
  const Clock::time_point start = Clock::now();
  if (!platform::StartDeviceHost(DEVICE_HOST, {"--profile", root.path() + "/.platform/board/profile.txt", "--close-wait", "60"},
                                 &on.error) ||
      !platform::UseDeviceHost(DEVICE_HOST, &on.error)) {
    on.error = "the device host: " + on.error;
    return on;
  }
  const DWORD boardStart = GetTickCount();
  on.display = platform::Display::Open(platform::DisplayMode::Headless, &on.error);
  if (!on.display) {
    on.error = "the screen: " + on.error;
    return on;
  }
  // At most two minutes: a road that stops on a box nobody knows ends the run.
  // A box may stand under the application's wait box for a while: OK again every half second
  // while a box is up. The extension manager's report is answered the moment it shows.
  bool reportAnswered = false;
  Clock::time_point answered{};
  while (!on.live && Clock::now() - start < std::chrono::minutes(2)) {
    on.frame = Screen(*on.display);
    const bool report = NoExtensionsUp(on.frame, marks);
    const bool box = report || BoxUp(on.frame, marks);
    if ((report && !reportAnswered) || (box && Clock::now() - answered > std::chrono::milliseconds(500))) {
      reportAnswered = reportAnswered || report;
      sim::Control control;
      if (control.Connected() && control.Set("keyboard.key", "enter")) answered = Clock::now();
    }
    on.live = !box && LiveSector(on.frame, marks);
    if (!on.live) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  on.wall = std::chrono::duration<double>(Clock::now() - start).count();
  on.board = (GetTickCount() - boardStart) / 1000.0;
  if (!on.live) {
    const std::string last = (std::filesystem::temp_directory_path() / "BootBench-last-screen.png").string();
    platform::SurfacePtr shown = platform::Surface::Create(kWidth, kHeight, platform::PixelFormat::Rgb565);
    if (shown && !on.frame.empty()) {
      for (int y = 0; y < kHeight; ++y) std::memcpy(shown->Row(y), &on.frame[static_cast<size_t>(y) * kWidth], kWidth * 2);
      platform::SavePng(*shown, last);
    }
    on.error = "the live view did not come up within two minutes; the last screen: " + last;
  }
  return on;
}

// The board switched off and its host gone (at most a minute), so that the root can be powered
// again.
void PowerOff(PowerOn& on) {
  on.display.reset();
  {
    sim::Control control;
    if (control.Connected()) control.PowerOff();
  }
  const Clock::time_point from = Clock::now();
  while (sim::Control().Connected() && Clock::now() - from < std::chrono::minutes(1))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  platform::StopUsingDeviceHost();
}

// Argument 0: the first power-on of a card just staged, on which the launcher installs the
// application into the internal disk; 1: the next power-on, of the instrument installed.
void BM_PowerOnToTheLivePhasedArrayView(benchmark::State& state) {
  const Marks marks = LoadMarks();
  if (!marks.loaded) {
    state.SkipWithError("the tests' pictures cannot be read");
    return;
  }
  for (auto _ : state) {
    platform::TemporaryRoot root;
    std::string error;
    if (!platform::StageSystemRoot(TESSIVOR_IMAGE_MANIFEST, &error)) {
      state.SkipWithError(("staging: " + error).c_str());
      return;
    }
    if (state.range(0) == 1) {
      PowerOn installing = PowerOnToTheLiveView(root, marks);
      PowerOff(installing);
      if (!installing.live) {
        state.SkipWithError(("installing: " + installing.error).c_str());
        return;
      }
    }
    PowerOn on = PowerOnToTheLiveView(root, marks);
    state.SetIterationTime(on.wall);
    if (!on.live) {
      PowerOff(on);
      state.SkipWithError(on.error.c_str());
      return;
    }
    state.counters["wall_s"] = on.wall;
    state.counters["board_s"] = on.board;
    // The steady state: the live view on its own for five seconds.
    const pid_t host = FindProcess(DEVICE_HOST, root.path() + "/");
    const pid_t program = FindProcess("/Ultrasound.exe", root.path() + "/");
    if (host && program) {
      const long long hz = sysconf(_SC_CLK_TCK);
      const long long ui0 = CpuTicks(program, program), host0 = CpuTicks(host, 0);
      // The screen is looked at as a window refreshes it, which is when the overlay takes the
      // DSP's newest field.
      const Clock::time_point from = Clock::now();
      while (Clock::now() - from < std::chrono::seconds(5)) {
        Screen(*on.display);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
      const long long ui1 = CpuTicks(program, program), host1 = CpuTicks(host, 0);
      state.counters["ui_share"] = static_cast<double>(ui1 - ui0) / hz / seconds;
      state.counters["host_share"] = static_cast<double>(host1 - host0) / hz / seconds;
    }
    PowerOff(on);
  }
}
BENCHMARK(BM_PowerOnToTheLivePhasedArrayView)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
