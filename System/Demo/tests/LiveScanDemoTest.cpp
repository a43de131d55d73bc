// The first live picture as run.sh shows it: the live-scan program on a device host's board, its
// screen taken as the host would show it, with an A-scan trace and an S-scan sector in the view
// ports the test asks for, the default scene's holes where the rays put them, and echoes that
// follow the probe when the board's controls move it; and the same scans brought up in the
// test's own process, pixel for pixel as on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Livescan/LiveScan.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Videochip/Videochip.h"
#include "System/tests/Eventually.h"

namespace {

struct Box {
  int left, top, right, bottom;  // DSP pixels, right and bottom excluded
};

// The two view ports, apart, with a gap between them that the DSP leaves alone.
constexpr Box kAScan{20, 10, 420, 110};
constexpr Box kSScan{60, 160, 360, 390};
// The DSP's pixel (x, y) is pixel (x, 4 + y) of its frame, which the capture writes from the first
// line of the video buffer shown from the screen's top-left, where the desktop is black.
constexpr int kFrameLeft = 0, kFrameTop = 4;

// The colour most pixels of a box show: a view port's background.
COLORREF Commonest(const platform::Surface& screen, const Box& box) {
  std::map<COLORREF, int> seen;
  for (int x = box.left; x < box.right; ++x)
    for (int y = box.top; y < box.bottom; ++y) ++seen[screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y))];
  return std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// What the screen shows in a box of the DSP: per column, how many pixels are neither black (the
// desktop, the DSP's unused frame) nor `background`.
std::vector<int> DrawnPerColumn(const platform::Surface& screen, const Box& box, COLORREF background) {
  std::vector<int> columns(static_cast<size_t>(box.right - box.left), 0);
  for (int x = box.left; x < box.right; ++x)
    for (int y = box.top; y < box.bottom; ++y) {
      COLORREF colour = screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y));
      if (colour != RGB(0, 0, 0) && colour != background) ++columns[static_cast<size_t>(x - box.left)];
    }
  return columns;
}

// The topmost drawn pixel of each column of a box, as a height above its bottom (0: none).
std::vector<int> TraceHeights(const platform::Surface& screen, const Box& box, COLORREF background) {
  std::vector<int> heights(static_cast<size_t>(box.right - box.left), 0);
  for (int x = box.left; x < box.right; ++x)
    for (int y = box.top; y < box.bottom; ++y) {
      COLORREF colour = screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y));
      if (colour != RGB(0, 0, 0) && colour != background) {
        heights[static_cast<size_t>(x - box.left)] = box.bottom - y;
        break;
      }
    }
  return heights;
}

// The program's S-scan palette turns red from an eighth of full screen height and is full red from
// a quarter: a spot of an echo is where the red is bright.
bool Bright(COLORREF colour) { return GetRValue(colour) >= 128 && GetBValue(colour) < 64; }

// The centre of the bright pixels within `reach` of a point (DSP pixels), weighed by their
// redness; nullopt without any.
std::optional<std::pair<double, double>> BrightCentre(const platform::Surface& screen, double x, double y, int reach) {
  double sum = 0, sx = 0, sy = 0;
  for (int py = static_cast<int>(y) - reach; py <= static_cast<int>(y) + reach; ++py)
    for (int px = static_cast<int>(x) - reach; px <= static_cast<int>(x) + reach; ++px) {
      COLORREF colour = screen.ColorOf(screen.Value(kFrameLeft + px, kFrameTop + py));
      if (!Bright(colour)) continue;
      double weight = GetRValue(colour);
      sum += weight, sx += weight * (px + 0.5), sy += weight * (py + 0.5);
    }
  if (sum == 0) return std::nullopt;
  return std::pair{sx / sum, sy / sum};
}

// What the program sets up, and where the rays of the default scene meet its holes. The probe's
// sixteen elements (0.6 mm apart) stand on 25 mm of steel (5.92 mm/us), side-drilled holes of
// 1.5 mm at (8, 10) and (12, 18) mm; thirteen beams from -30 to 30 degrees, each focused 14 mm
// from the aperture's centre along its ray; 320 points over 12.8 us from the pulse.
struct Setup {
  static constexpr double kPitch = 0.6, kVelocity = 5.92, kFocus = 14, kRadius = 0.75;
  static constexpr int kElements = 16, kBeams = 13, kAScanBeam = 10, kPoints = 320;
  static constexpr double kRangeNs = 12800, kPointNs = 40;
  static constexpr double kHoles[2][2] = {{8, 10}, {12, 18}};
  static constexpr double kPi = 3.14159265358979323846;

  static double Angle(int beam) { return (-30.0 + 5.0 * beam) * kPi / 180; }
  static double Centre(double probeX) { return probeX + (kElements - 1) / 2.0 * kPitch; }
  // What a beam's law adds to the round trip of an echo from its focus, beyond the focus's path
  // from the aperture's centre: the farthest element's extra path both ways (in whole ns, as the
  // program gives it to the DSP).
  static double LawDelayNs(int beam) {
    double a = Angle(beam), farthest = 0;
    for (int e = 0; e < kElements; ++e)
      farthest = std::max(farthest, std::hypot(kFocus * std::sin(a) - (e - (kElements - 1) / 2.0) * kPitch,
                                               kFocus * std::cos(a)));
    return std::trunc(2 * (farthest - kFocus) / kVelocity * 1000);
  }
  // The echo of a hole comes from its near surface, a radius short of its centre on the ray from
  // the aperture's centre: that point in mm (x along the plate, depth).
  static std::pair<double, double> Surface(int hole, double probeX) {
    double dx = kHoles[hole][0] - Centre(probeX), dz = kHoles[hole][1], r = std::hypot(dx, dz);
    return {kHoles[hole][0] - kRadius * dx / r, dz - kRadius * dz / r};
  }
  static double SoundPath(int hole, double probeX) {
    return std::hypot(kHoles[hole][0] - Centre(probeX), kHoles[hole][1]) - kRadius;
  }
  // Where a point of the plate (mm, along the plate and in depth) shows in a sector that fills
  // a view port: the box of every beam, from the aperture's centre, from its first point to its
  // last, each point at its time less the law's delay, half the way at the steel's speed, in the
  // view port at one scale, centred across and from its top down.
  static std::pair<double, double> InSector(const Box& port, double probeX, double x, double z) {
    const int width = port.right - port.left, height = port.bottom - port.top;
    double xmin = 1e9, xmax = -1e9, zmin = 1e9, zmax = -1e9;
    for (int b = 0; b < kBeams; ++b) {
      double a = std::atan(std::trunc(std::tan(Angle(b)) * 2048) / 2048);
      for (double t : {(kPointNs - 10) / 2, (kPointNs - 10) / 2 + (kPoints - 1) * kPointNs}) {
        double r = (t - LawDelayNs(b)) * kVelocity / 2000;
        double bx = r * std::sin(a), bz = r * std::cos(a);
        xmin = std::min(xmin, bx), xmax = std::max(xmax, bx), zmin = std::min(zmin, bz), zmax = std::max(zmax, bz);
      }
    }
    double scale = std::max((xmax - xmin) / width, (zmax - zmin) / height);
    double left = xmin - (width * scale - (xmax - xmin)) / 2;
    return {port.left + (x - Centre(probeX) - left) / scale, port.top + (z - zmin) / scale};
  }
};

// Starts the live-scan program with the test's view ports, to show its scans for `seconds` from
// when it has defined them and then end by itself; its process, or null.
HANDLE StartLiveScanDemo(unsigned seconds) {
  auto number = [](unsigned v) { return std::u16string(platform::FromUtf8(std::to_string(v))); };
  std::u16string command = u"LiveScanDemo.exe " + number(seconds);
  for (const Box& box : {kAScan, kSScan})
    for (int v : {box.left, box.top, box.right, box.bottom}) command += u" " + number(static_cast<unsigned>(v));
  std::vector<WCHAR> line(command.begin(), command.end());
  line.push_back(0);
  PROCESS_INFORMATION program{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &program))
    return nullptr;
  CloseHandle(program.hThread);
  return program.hProcess;
}

// Waits for a program to end (bounded, for one that hangs) and lets go of it: its exit code.
DWORD EndOf(HANDLE process) {
  DWORD code = 0xE0000000;
  if (WaitForSingleObject(process, 180000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

class LiveScanOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The image's own board: blank FPGAs that the hardware initialisation programs.
    std::ifstream staged(root.path() + "/.platform/board/profile.txt");
    std::stringstream profile;
    profile << staged.rdbuf();
    ASSERT_FALSE(profile.str().empty());
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), profile.str(), DEVICE_HOST, &error)) << error;
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }

  platform::TemporaryRoot root;
};

TEST_F(LiveScanOnHost, TheScreenShowsAnAScanTraceAndAnSScanSector) {
  // The program's own end comes later than the wait for it could last: it ends here on the power
  // button, once the checks are done.
  HANDLE process = StartLiveScanDemo(300);
  ASSERT_TRUE(process);
  // Whatever the checks find, the power button is pressed and the program waited for.
  struct EndOfProgram {
    HANDLE process;
    ~EndOfProgram() {
      sim::Control control;
      EXPECT_TRUE(control.Connected() && control.Set("keyboard.key", "power")) << control.Error();
      EXPECT_EQ(EndOf(process), 0u) << "the program did not end on the power button";
    }
  } end{process};

  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  const std::string path = root.path() + "/live.png";
  platform::SurfacePtr screen;
  std::vector<int> ascan, sscan;
  COLORREF ascanBackground = 0;
  auto columnsWith = [](const std::vector<int>& columns) {
    int n = 0;
    for (int c : columns) n += c > 0;
    return n;
  };
  auto drawn = [&] {
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return true;  // ended: judged below
    if (!display->Snapshot(path) || !(screen = platform::LoadPng(path))) return false;
    ascanBackground = Commonest(*screen, kAScan);
    ascan = DrawnPerColumn(*screen, kAScan, ascanBackground);
    sscan = DrawnPerColumn(*screen, kSScan, Commonest(*screen, kSScan));
    return columnsWith(ascan) > (kAScan.right - kAScan.left) / 2 && columnsWith(sscan) > 20;
  };
  // A sanitised start of the board and the engine takes a while on a busy machine.
  const bool shown = Eventually(drawn, 600);
  ASSERT_FALSE(WaitForSingleObject(process, 0) == WAIT_OBJECT_0) << "the program ended before the scans were drawn";
  ASSERT_TRUE(shown && screen);

  // The trace runs across the A-scan: most columns hold one of its pixels, few of them a full column.
  EXPECT_GT(columnsWith(ascan), (kAScan.right - kAScan.left) * 9 / 10);
  // The sector fills a good part of its view port, in more than a thin strip.
  int sectorPixels = 0;
  for (int c : sscan) sectorPixels += c;
  EXPECT_GT(columnsWith(sscan), (kSScan.right - kSScan.left) / 4);
  EXPECT_GT(sectorPixels, (kSScan.right - kSScan.left) * (kSScan.bottom - kSScan.top) / 10);
  // Between the two view ports the DSP draws nothing.
  const Box gap{kAScan.left, kAScan.bottom + 5, kAScan.right, kSScan.top - 5};
  EXPECT_EQ(columnsWith(DrawnPerColumn(*screen, gap, RGB(0, 0, 0))), 0);
  // The view port's background is the DSP's, not the black desktop's: the video shows there.
  EXPECT_NE(ascanBackground, RGB(0, 0, 0));

  // The beam at 20 degrees passes both holes: the trace peaks where the law's delay and the sound
  // path to each hole's surface and back put it, far above the noise between the echoes.
  const std::vector<int> heights = TraceHeights(*screen, kAScan, ascanBackground);
  const int width = kAScan.right - kAScan.left, height = kAScan.bottom - kAScan.top;
  int firstColumn = width;
  for (int h = 0; h < 2; ++h) {
    double ns = Setup::LawDelayNs(Setup::kAScanBeam) + 2 * Setup::SoundPath(h, 0) / Setup::kVelocity * 1000;
    double column = ns / Setup::kRangeNs * width;
    firstColumn = std::min(firstColumn, static_cast<int>(column) - 10);
    // The echo's centre: the trace's columns weighed by their height (the rectified carrier
    // leaves crests 100 ns, three columns, apart under its envelope).
    double weighed = 0, sum = 0;
    int highest = 0;
    for (int x = static_cast<int>(column) - 10; x <= static_cast<int>(column) + 10; ++x) {
      int lift = heights[static_cast<size_t>(x)];
      highest = std::max(highest, lift);
      weighed += lift * (x + 0.5), sum += lift;
    }
    ASSERT_GT(sum, 0) << "hole " << h;
    EXPECT_NEAR(weighed / sum, column, 1.0) << "hole " << h;
    EXPECT_GT(highest, height / 3) << "hole " << h << ": an echo, not noise";
  }
  // Before the first echo only noise: at most a pixel above the baseline (at 40 dB the receiver's
  // noise is a thousandth of the screen's height).
  EXPECT_LE(*std::max_element(heights.begin(), heights.begin() + firstColumn), 2);

  // The sector shows the two holes where the rays put them; with the probe coupled to encoder 0
  // at 10 counts a millimetre and moved 20 counts, they show 2 mm nearer its left, at the same
  // depth, for the sector is drawn from the probe.
  auto holeCentres = [&](double probeX, std::pair<double, double>* centres) {
    for (int h = 0; h < 2; ++h) {
      auto [x, z] = Setup::Surface(h, probeX);
      auto [ex, ey] = Setup::InSector(kSScan, probeX, x, z);
      auto found = BrightCentre(*screen, ex, ey, 7);
      if (!found) return false;
      centres[h] = *found;
    }
    return true;
  };
  std::pair<double, double> before[2];
  ASSERT_TRUE(holeCentres(0, before)) << "the holes show as echoes, not noise";
  for (int h = 0; h < 2; ++h) {
    auto [x, z] = Setup::Surface(h, 0);
    auto [ex, ey] = Setup::InSector(kSScan, 0, x, z);
    EXPECT_NEAR(before[h].first, ex, 1.5) << "hole " << h;
    EXPECT_NEAR(before[h].second, ey, 1.5) << "hole " << h;
  }
  {
    std::ofstream(root.path() + "/Flash Disk/coupled.txt")
        << "specimen thickness=25 longitudinal=5.92 shear=3.23 attenuation=0.002\ncontact\n"
           "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n"
           "position x=0 encoder=1 resolution=10\n"
           "sdh x=8 depth=10 diameter=1.5\nsdh x=12 depth=18 diameter=1.5\nbackwall\n";
    sim::Control control;
    ASSERT_TRUE(control.Connected()) << control.Error();
    ASSERT_TRUE(control.Set("scene.file", "\\Flash Disk\\coupled.txt")) << control.Error();
    ASSERT_TRUE(control.Set("io.encoder0", "20")) << control.Error();
  }
  const double moved = 2.0;
  std::pair<double, double> after[2];
  auto shifted = [&] {
    // The spot where the first hole was has gone dark before the new ones are measured.
    return display->Snapshot(path) && (screen = platform::LoadPng(path)) &&
           !BrightCentre(*screen, before[0].first, before[0].second, 2) && holeCentres(moved, after);
  };
  ASSERT_TRUE(Eventually(shifted, 150)) << "the echoes did not follow the probe";
  for (int h = 0; h < 2; ++h) {
    auto [x0, z0] = Setup::Surface(h, 0);
    auto [x1, z1] = Setup::Surface(h, moved);
    auto [bx, by] = Setup::InSector(kSScan, 0, x0, z0);
    auto [ax, ay] = Setup::InSector(kSScan, moved, x1, z1);
    EXPECT_NEAR(after[h].first - before[h].first, ax - bx, 1.0) << "hole " << h;
    EXPECT_NEAR(after[h].second - before[h].second, ay - by, 1.0) << "hole " << h;
  }
}

// The pixels of a box of the DSP, row by row.
std::vector<COLORREF> PixelsOf(const platform::Surface& screen, const Box& box) {
  std::vector<COLORREF> pixels;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) pixels.push_back(screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y)));
  return pixels;
}

// Snapshots until the sector is drawn and two in a row show the same view ports; their pixels.
bool SteadyPicture(platform::Display& display, const std::string& path, const std::function<void()>& between,
                   std::vector<COLORREF>& pixels) {
  std::vector<COLORREF> last;
  return Eventually(
      [&] {
        if (between) between();
        platform::SurfacePtr screen;
        if (!display.Snapshot(path) || !(screen = platform::LoadPng(path))) return false;
        std::vector<COLORREF> now = PixelsOf(*screen, kAScan), sector = PixelsOf(*screen, kSScan);
        now.insert(now.end(), sector.begin(), sector.end());
        int drawn = 0;
        for (int c : DrawnPerColumn(*screen, kSScan, Commonest(*screen, kSScan))) drawn += c > 0;
        bool steady = drawn > (kSScan.right - kSScan.left) / 4 && now == last;
        last = std::move(now);
        if (steady) pixels = last;
        return steady;
      },
      600);
}

// The scans brought up by the program on the device host's board, then by this process on a
// board of its own: the DSP draws the same pixels into both pairs of view ports.
TEST(LiveScan, TheSamePictureInProcessAndOnTheDeviceHost) {
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  const std::string profilePath = root.path() + "/.platform/board/profile.txt";
  std::stringstream profile;
  profile << std::ifstream(profilePath).rdbuf();
  ASSERT_FALSE(profile.str().empty());
  const std::string path = root.path() + "/live.png";

  std::vector<COLORREF> hosted;
  {
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), profile.str(), DEVICE_HOST, &error)) << error;
    HANDLE process = StartLiveScanDemo(8);
    ASSERT_TRUE(process);
    {
      auto display = platform::Display::Open(platform::DisplayMode::Headless);
      ASSERT_TRUE(display);
      EXPECT_TRUE(SteadyPicture(*display, path, nullptr, hosted)) << "no steady picture on the device host";
    }
    EXPECT_EQ(EndOf(process), 0u);
    host_test::ReleaseHostedBoard();
  }
  ASSERT_FALSE(hosted.empty());

  // The same board, powered in this process; the program's steps run here.
  auto board = std::make_shared<sim::LocalBoard>(profilePath);
  ASSERT_TRUE(board->PowerOn(&error)) << error;
  platform::SetCurrentBoard(board);
  std::vector<COLORREF> local;
  {
    CHardwareInitialisation init;
    CArray<CHardwareInitialisationResult> results;
    ASSERT_TRUE(init.Init(u"\\Storage Card\\App\\UT\\Hardware", &results));
    StartStop(1);
    {
      LiveScan scans;
      auto rect = [](const Box& box) { return RECT{box.left, box.top, box.right, box.bottom}; };
      ASSERT_TRUE(scans.Start(init.GetAcquisitionDriverIOControlHandle(), rect(kAScan), rect(kSScan)));
      auto display = platform::Display::Open(platform::DisplayMode::Headless);
      ASSERT_TRUE(display);
      // The capture writes a field as its port is read, as the program's field timer does.
      EXPECT_TRUE(SteadyPicture(*display, path, [] { WaitForEndOfVideoCapture(); }, local))
          << "no steady picture in process";
    }
    if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
    if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
    init.Uninit();
  }
  platform::SetCurrentBoard(nullptr);
  board->PowerOff();

  ASSERT_EQ(local.size(), hosted.size());
  size_t differing = 0;
  for (size_t i = 0; i < local.size(); ++i) differing += local[i] != hosted[i];
  EXPECT_EQ(differing, 0u) << "of " << local.size() << " pixels";
}

}  // namespace
