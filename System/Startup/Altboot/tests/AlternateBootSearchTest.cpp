// The alternate start-up's search on the manual clock: the USB drives are mount points that a
// case lays or leaves out, the search's pauses pass as a helper thread moves the clock on, and
// programs are noted instead of started (a program "starts" when its file is there).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "System/Startup/Altboot/CAlternateBootSearch.h"

namespace {

using file_trees::Narrow;
using Search = CAlternateBootSearch;

class RecordingPanel : public IAltbootPanel {
 public:
  std::vector<std::string> statuses;
  std::vector<int> positions;
  void ShowStatus(const CString& text) override { statuses.push_back(Narrow(text.GetString())); }
  void ShowProgress(int position) override { positions.push_back(position); }
  void Repaint() override {}
};

class ScriptedSearch : public CAlternateBootSearch {
 public:
  using CAlternateBootSearch::CAlternateBootSearch;
  bool shift = false;
  std::vector<std::string> started;

 protected:
  bool IsShiftHeld() override { return shift; }
  bool StartProgram(const CString& path, const CString& commandLine) override {
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return false;
    started.push_back(Narrow(path.GetString()) + "|" + Narrow(commandLine.GetString()));
    return true;
  }
};

// Moves the manual clock on whenever the search sleeps, by the step given.
class ClockDriver {
 public:
  ClockDriver(platform::ManualClock& clock, DWORD step) : m_clock(clock) {
    m_thread = std::thread([this, step] {
      while (!m_stop) {
        if (!m_clock.WaitForSleepers(1, 20)) continue;
        m_clock.Advance(step);
        // Once for each sleep: the sleeper wakes before the clock moves again (or, should it
        // already sleep anew, after a while).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_stop && m_clock.Sleepers() > 0 && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
    });
  }
  ~ClockDriver() {
    m_stop = true;
    m_thread.join();
  }

 private:
  platform::ManualClock& m_clock;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

void Reg(const std::u16string& path, const std::string& body) {
  file_trees::Put(path, "header\r\n" + body);
}

DWORD ReadDword(const char16_t* key, const char16_t* name) {
  HKEY handle = nullptr;
  DWORD value = 0, size = sizeof value;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return 0;
  RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(handle);
  return value;
}

constexpr const char16_t* kIdentityKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\AlternateBoot";
const std::string kIdentitySection = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\AlternateBoot]\r\n";

class AlternateBootSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No USB drive is plugged in until a case plugs one.
    std::filesystem::remove_all(m_root.path() + "/Hard Disk");
    std::filesystem::remove_all(m_root.path() + "/Hard Disk2");
  }
  // A drive comes as its mount point does.
  void Plug(const std::u16string& volume) { std::filesystem::create_directory(m_root.path() + "/" + Narrow(volume.substr(1))); }
  void LaySystem(const std::u16string& volume) {
    Plug(volume);
    file_trees::Put(volume + u"\\System\\Startup\\Bootinit.exe", "program");
  }
  platform::TemporaryRoot m_root;
  platform::ManualClock m_clock{1000};
  RecordingPanel m_panel;
  ScriptedSearch m_search{m_panel, u"\\Windows\\", u"AltbootClass"};
};

}  // namespace

TEST_F(AlternateBootSearchTest, WithoutADriveTheSearchAlternatesForeverAndTheBarWraps) {
  ClockDriver driver(m_clock, 1000);
  std::vector<std::string> asked;
  std::vector<uint64_t> times;
  for (int tick = 0; tick < 102; ++tick) {
    asked.push_back(Narrow(m_search.SearchPath().GetString()));
    times.push_back(m_clock.Now());
    ASSERT_EQ(m_search.OnSearchTimer(), Search::eSearching);
  }
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i], i % 2 == 0 ? "\\Hard Disk" : "\\Hard Disk2") << i;
  }
  // Each switch back to the first drive waits a second; the switch to the second does not.
  EXPECT_EQ(times[1] - times[0], 0u);
  EXPECT_EQ(times[2] - times[1], 1000u);
  EXPECT_EQ(times[3] - times[2], 0u);
  ASSERT_EQ(m_panel.positions.size(), 102u);
  EXPECT_EQ(m_panel.positions[0], 1);
  EXPECT_EQ(m_panel.positions[99], 100);
  EXPECT_EQ(m_panel.positions[100], 0);
  EXPECT_EQ(m_panel.positions[101], 1);
  EXPECT_TRUE(m_search.started.empty());
  EXPECT_TRUE(m_panel.statuses.empty());
}

TEST_F(AlternateBootSearchTest, ADriveWithoutASystemIsPassedAndOneThatComesLaterIsStarted) {
  ClockDriver driver(m_clock, 1000);
  // The first drive answers but holds no system.
  Plug(u"\\Hard Disk");
  for (int tick = 0; tick < 4; ++tick) EXPECT_EQ(m_search.OnSearchTimer(), Search::eSearching);
  EXPECT_FALSE(m_search.Found());
  // The second drive is plugged in with a system.
  LaySystem(u"\\Hard Disk2");
  EXPECT_EQ(m_search.OnSearchTimer(), Search::eSearching);  // the first drive's turn
  EXPECT_EQ(m_search.OnSearchTimer(), Search::eFound);
  EXPECT_TRUE(m_search.Found());
  EXPECT_EQ(m_search.started, std::vector<std::string>{"\\Hard Disk2\\System\\Startup\\Bootinit.exe|"});
  EXPECT_EQ(m_panel.statuses, std::vector<std::string>{"System found on : \\Hard Disk2"});
}

TEST_F(AlternateBootSearchTest, AFirstBootMergesTheDrivesRegistryFilesOfItsOwnRoot) {
  const std::u16string registry = u"\\Hard Disk2\\System\\AlternateBoot\\Registry";
  LaySystem(u"\\Hard Disk2");
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Merged]\r\n";
  Reg(registry + u"\\ID.reg", kIdentitySection + "\"LanguageID\"=dword:00000409\r\n\"Version\"=dword:00000002\r\n");
  Reg(registry + u"\\Base.reg", key + "\"Base\"=dword:00000001\r\n");
  Reg(registry + u"\\SystemRoot1\\Root.reg", key + "\"Root1\"=dword:00000001\r\n");
  Reg(registry + u"\\SystemRoot2\\Root.reg", key + "\"Root2\"=dword:00000001\r\n");
  EXPECT_TRUE(m_search.StartPlatformInit(u"\\Hard Disk2"));
  const char16_t* merged = u"SOFTWARE\\KestrixNDT\\Tessivor\\Merged";
  EXPECT_EQ(ReadDword(merged, u"Base"), 1u);
  EXPECT_EQ(ReadDword(merged, u"Root1"), 0u);
  EXPECT_EQ(ReadDword(merged, u"Root2"), 1u);
  EXPECT_EQ(ReadDword(kIdentityKey, u"LanguageID"), 0x409u);
  EXPECT_FALSE(m_search.FontRestart());
  EXPECT_EQ(m_search.started, std::vector<std::string>{"\\Hard Disk2\\System\\Startup\\Bootinit.exe|"});

  // The same merge on the first drive takes its own root's files, and a font folder asks for a
  // restart before the program starts.
  const std::u16string first = u"\\Hard Disk\\System\\AlternateBoot\\Registry";
  LaySystem(u"\\Hard Disk");
  Reg(first + u"\\Fonts.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\FontPath]\r\n\"FontPath\"=\"\\\\Hard Disk\\\\Fonts\"\r\n");
  Reg(first + u"\\SystemRoot1\\Root.reg", key + "\"Root1\"=dword:00000001\r\n");
  file_trees::Put(u"\\Windows\\Poweroff.exe", "program");
  CWindowsRegistry().DeleteKey(HKEY_LOCAL_MACHINE, kIdentityKey);
  ScriptedSearch again(m_panel, u"\\Windows\\", u"AltbootClass");
  ClockDriver driver(m_clock, 3000);
  EXPECT_FALSE(again.StartPlatformInit(u"\\Hard Disk"));
  EXPECT_EQ(ReadDword(merged, u"Root1"), 1u);
  EXPECT_TRUE(again.FontRestart());
  EXPECT_EQ(again.started, std::vector<std::string>{"\\Windows\\Poweroff.exe|/R AltbootClass"});
  EXPECT_EQ(m_panel.statuses.back(), "Restarting the system to load external fonts...");
}

TEST_F(AlternateBootSearchTest, AChangedIdentityRestartsBeforeTheProgramStarts) {
  const std::u16string registry = u"\\Hard Disk\\System\\AlternateBoot\\Registry";
  LaySystem(u"\\Hard Disk");
  file_trees::Put(u"\\Windows\\Poweroff.exe", "program");
  Reg(registry + u"\\ID.reg", kIdentitySection + "\"LanguageID\"=dword:0000040c\r\n\"Version\"=dword:00000002\r\n");
  // The platform ran this drive's configuration in English before.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kIdentityKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD english = 0x409, version = 2;
  RegSetValueEx(key, u"LanguageID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&english), 4);
  RegSetValueEx(key, u"Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), 4);
  RegCloseKey(key);

  ClockDriver driver(m_clock, 3000);
  const uint64_t before = m_clock.Now();
  EXPECT_EQ(m_search.OnSearchTimer(), Search::eRestarting);
  EXPECT_GE(m_clock.Now() - before, 3000u);
  EXPECT_EQ(m_panel.statuses, std::vector<std::string>{"Restarting the system to load new configuration..."});
  EXPECT_EQ(m_search.started, std::vector<std::string>{"\\Windows\\Poweroff.exe|/R AltbootClass"});
  EXPECT_EQ(ReadDword(kIdentityKey, u"LanguageID"), 0x40Cu);

  // The same identity again: nothing merged, the program starts.
  ScriptedSearch same(m_panel, u"\\Windows\\", u"AltbootClass");
  EXPECT_EQ(same.OnSearchTimer(), Search::eFound);
  EXPECT_EQ(same.started, std::vector<std::string>{"\\Hard Disk\\System\\Startup\\Bootinit.exe|"});
}

TEST_F(AlternateBootSearchTest, ShiftHeldForTwoAndAHalfSecondsStartsTheShell) {
  file_trees::Put(u"\\Windows\\Explorer.exe", "shell");
  ClockDriver driver(m_clock, 1000);
  m_search.shift = true;
  uint64_t firstHeld = 0;
  for (int tick = 0; tick < 40; ++tick) {
    const Search::eOutcome outcome = m_search.OnSearchTimer();
    const uint64_t now = m_clock.Now();
    if (tick == 0) firstHeld = now;
    if (outcome == Search::eShellStarted) {
      EXPECT_GE(now - firstHeld, 2500u);
      EXPECT_EQ(m_search.started, std::vector<std::string>{"\\Windows\\Explorer.exe|"});
      return;
    }
    EXPECT_LT(now - firstHeld, 2500u) << "tick " << tick;
    // The timer's next tick.
    m_clock.Advance(Search::kTickMs);
  }
  FAIL() << "the shell did not start";
}

TEST_F(AlternateBootSearchTest, ReleasingShiftStartsTheCountAgain) {
  ClockDriver driver(m_clock, 1000);
  m_search.shift = true;
  m_search.OnSearchTimer();
  m_clock.Advance(2000);
  m_search.shift = false;
  m_search.OnSearchTimer();
  m_search.shift = true;
  m_search.OnSearchTimer();
  // Four seconds after the first press, one after the second.
  EXPECT_EQ(m_search.OnSearchTimer(), Search::eSearching);
}
