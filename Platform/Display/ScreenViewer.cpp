/*
 * Shows the frames of a caller's source either in a host window or as numbered PNG files in a
 * folder, and can compose such a frame straight from a board's graphics memory. ScreenViewer::Open
 * tries the window when asked for one and falls back to snapshots. In snapshot mode a thread calls
 * Capture at each interval, and a file is written only when the frame differs from the last one
 * saved. The source runs on the window's thread or the snapshot thread as well as the caller's, so
 * it must stay callable until the viewer is destroyed.
 */
#include "Platform/Display/ScreenViewer.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "Platform/Devices/Board.h"
#include "Platform/Devices/RamRegion.h"
#include "Platform/Display/Composition.h"
#include "Platform/Display/Display.h"
#include "Platform/Display/HostWindow.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/SystemRoot.h"

namespace platform {

namespace {

constexpr int kWidth = Display::kWidth;
constexpr int kHeight = Display::kHeight;
constexpr size_t kPixels = size_t{kWidth} * kHeight;

bool IsSet(const char* name) {
  // A variable set to an empty string counts as unset.
  const char* value = std::getenv(name);
  return value && *value;
}

bool HasHostDesktop() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

// A snapshot's name: six digits and ".png".
bool IsNumberedSnapshot(const std::string& name) {
  // The length test comes first: it keeps the suffix comparison and the six digit reads inside the
  // string.
  if (name.size() != 10 || name.compare(6, 4, ".png") != 0) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

std::string NumberedName(unsigned long number) {
  // The modulus holds the name to six digits, so IsNumberedSnapshot still recognises it: 1000001
  // gives "000001.png".
  char name[32];
  std::snprintf(name, sizeof name, "%06lu.png", number % 1000000);
  return name;
}

}  // namespace

ScreenShow ChooseScreenShow(std::string_view setting, bool hostDesktop) {
  if (setting == "window") return hostDesktop ? ScreenShow::Window : ScreenShow::Snapshots;
  if (setting == "snapshots" || setting == "headless") return ScreenShow::Snapshots;
  return ScreenShow::Nothing;
}

ScreenShow ScreenShowFromEnvironment() {
  const char* setting = std::getenv("TESSIVOR_DISPLAY");
  return ChooseScreenShow(setting ? setting : "", HasHostDesktop());
}

std::string ScreenSnapshotFolder() {
  std::string state = PlatformStateDir();
  // An empty state folder is passed on as empty; appending to it would name "/screen" at the root
  // of the host.
  return state.empty() ? state : state + "/screen";
}

bool ComposeBoardScreen(sim::Board& board, uint16_t* out) {
  std::shared_ptr<sim::RamRegion> memory = FindGraphicsMemory(board);
  // ComposeFrame reads 600 rows 2048 bytes apart, so the memory must hold 1228800 bytes. On false
  // `out` is untouched, which lets a window repeat its previous frame.
  if (!memory || memory->Size() < size_t{Display::kPitch} * kHeight) return false;
  OverlayState overlay;
  bool composed = ReadOverlay(board, memory, overlay);
  ComposeFrame(memory->Data(), Display::kPitch, composed ? &overlay : nullptr, out, kWidth);
  return true;
}

class ScreenViewer::Impl {
 public:
  Impl(FrameSource frames, std::string folder, unsigned interval)
      : m_frames(std::move(frames)), m_folder(std::move(folder)), m_interval(interval) {}

  ~Impl() {
    {
      // Set under the lock so that Run cannot miss the change between testing m_stop and going to
      // sleep.
      std::lock_guard guard(m_stopLock);
      m_stop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_window.reset();
    // With the thread joined, one last capture saves a frame that changed after its final round.
    if (m_show == ScreenShow::Snapshots) Capture();
  }

  bool OpenWindow(std::string& why) {
    m_window = Display::HostWindow::Open(
        [this](uint16_t* out) {
          // Without a screen the window keeps the last frame it had.
          m_frames(out);
        },
        why);
    if (!m_window) return false;
    m_show = ScreenShow::Window;
    return true;
  }

  bool OpenSnapshots(std::string& why) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(m_folder, error);
    if (!fs::is_directory(m_folder, error)) {
      why = "cannot make " + m_folder;
      return false;
    }
    // An earlier run's snapshots would read as this run's.
    for (const auto& entry : fs::directory_iterator(m_folder, error)) {
      std::string name = entry.path().filename().string();
      if (name == kLatest || IsNumberedSnapshot(name)) fs::remove(entry.path(), error);
    }
    // Capture refuses to work until m_show says Snapshots, so this comes first. It also comes
    // before the thread starts, which reads m_show without a lock.
    m_show = ScreenShow::Snapshots;
    Capture();
    m_thread = std::thread([this] { Run(); });
    return true;
  }

  ScreenShow Showing() const { return m_show; }
  bool WindowClosed() const { return m_window && !m_window->Presenting(); }

  std::vector<uint32_t> ReadPresented() { return m_window ? m_window->ReadPresented() : std::vector<uint32_t>{}; }

  // False means that no new snapshot was made, be it for window mode, no frame from the source, an
  // unchanged picture or a failed write. After a failed write m_written and m_count stay as they
  // were, so the next call tries again under the same number.
  bool Capture() {
    if (m_show != ScreenShow::Snapshots) return false;
    std::lock_guard guard(m_captureLock);
    m_frame.resize(kPixels);
    if (!m_frames(m_frame.data())) return false;
    if (m_frame == m_written) return false;
    SurfacePtr image = Surface::Create(kWidth, kHeight, PixelFormat::Rgb565);
    if (!image) return false;
    for (int y = 0; y < kHeight; ++y) std::memcpy(image->Row(y), &m_frame[size_t{kWidth} * y], kWidth * 2);
    namespace fs = std::filesystem;
    std::error_code error;
    // Written aside and renamed: a reader never meets half a file.
    fs::path folder(m_folder);
    fs::path numbered = folder / NumberedName(m_count + 1);
    fs::path part = folder / ".snapshot.part";
    if (!SavePng(*image, part.string())) return false;
    fs::rename(part, numbered, error);
    if (error) return false;
    // The first rename used up the part file, so it is made again as a copy and renamed over
    // kLatest. A failure here does not fail the capture, since the numbered file is already in
    // place.
    fs::copy_file(numbered, part, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(part, folder / kLatest, error);
    ++m_count;
    // Drops the one file that has left the window of kept snapshots: if kKeptSnapshots were 50,
    // writing number 51 would remove "000001.png".
    if (m_count > kKeptSnapshots) fs::remove(folder / NumberedName(m_count - kKeptSnapshots), error);
    m_written = m_frame;
    return true;
  }

 private:
  void Run() {
    std::unique_lock lock(m_stopLock);
    // wait_for gives false on a timeout, which means capture, and true once m_stop is set, which
    // ends the loop. The lock is released around Capture so that the destructor can set m_stop
    // while a file is being written.
    while (!m_stopped.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return m_stop; })) {
      lock.unlock();
      Capture();
      lock.lock();
    }
  }

  FrameSource m_frames;
  std::string m_folder;
  unsigned m_interval;
  ScreenShow m_show = ScreenShow::Nothing;
  std::unique_ptr<Display::HostWindow> m_window;

  std::mutex m_captureLock;
  std::vector<uint16_t> m_frame;
  std::vector<uint16_t> m_written;  // the last snapshot's frame
  unsigned long m_count = 0;

  std::mutex m_stopLock;
  std::condition_variable m_stopped;
  bool m_stop = false;
  std::thread m_thread;
};

// Null when there is nothing to show, no source, or no usable folder. `note` can also be filled on
// success, when snapshots replace the window that was asked for.
std::unique_ptr<ScreenViewer> ScreenViewer::Open(ScreenShow show, FrameSource frames, const std::string& folder,
                                                 std::string* note, unsigned intervalMilliseconds) {
  if (show == ScreenShow::Nothing || !frames) return nullptr;
  auto impl = std::make_unique<Impl>(std::move(frames), folder, intervalMilliseconds);
  std::string why;
  if (show == ScreenShow::Window) {
    // Without a desktop SDL may still find a driver that draws where nobody looks.
    if (!HasHostDesktop()) {
      if (note) *note = "no desktop (neither DISPLAY nor WAYLAND_DISPLAY): snapshots instead";
    } else if (impl->OpenWindow(why)) {
      return std::unique_ptr<ScreenViewer>(new ScreenViewer(std::move(impl)));
    } else {
      if (note) *note = "no window (" + why + "): snapshots instead";
      why.clear();
    }
  }
  if (!impl->OpenSnapshots(why)) {
    if (note) *note = why;
    return nullptr;
  }
  return std::unique_ptr<ScreenViewer>(new ScreenViewer(std::move(impl)));
}

ScreenViewer::ScreenViewer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ScreenViewer::~ScreenViewer() = default;

ScreenShow ScreenViewer::Showing() const { return m_impl->Showing(); }

bool ScreenViewer::WindowClosed() const { return m_impl->WindowClosed(); }

bool ScreenViewer::Capture() { return m_impl->Capture(); }

std::vector<uint32_t> ScreenViewer::ReadPresented() { return m_impl->ReadPresented(); }

}  // namespace platform
