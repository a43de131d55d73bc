// The system copy on two small trees laid by hand: the installed card and the staged update. The
// volume fails after every possible number of file changes in turn, and the card must still hold
// a system that boots: a whole boot image, whole system files, and a check file that names the new
// system only once all of it is in place.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/FileFaults.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Thread.h"
#include "System/Startup/Syscopier/CSystemCopyOperation.h"

namespace {

using file_trees::Contents;
using file_trees::Narrow;
using file_trees::Tree;

bool EndsWith(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Boot images of three and four copy chunks, so that a failure can land inside one.
const std::string kOldBoot(150 * 1024, 'o'), kNewBoot(200 * 1024, 'n');

const Tree kInstalled = {
    {u"\\NK.BIN", kOldBoot},
    {u"\\SYSTEM.CHK", "old check"},
    {u"\\SYSTEM\\BOOTPANEL.EXE", "old launcher"},
    {u"\\SYSTEM\\GONE.DLL", "gone"},
    {u"\\SYSTEM\\OLDFOLDER\\X.TXT", "x"},
    {u"\\SYSTEM\\STARTUP\\POWEROFF.EXE", "old off"},
    {u"\\OTHER.TXT", "kept"},
    {u"\\APP\\ZPQ\\A.TXT", "application"},
};
const Tree kStaged = {
    {u"\\NK.BIN", kNewBoot},
    {u"\\SYSTEM.CHK", "new check"},
    {u"\\SYSTEM\\BOOTPANEL.EXE", "new launcher"},
    {u"\\SYSTEM\\ADDED.DLL", "added"},
    {u"\\SYSTEM\\STARTUP\\POWEROFF.EXE", "new off"},
    {u"\\SYSTEM\\STARTUP\\SYSCOPIER.EXE", "copier"},
};
// The staged system in place, the old one's extra files gone, the rest of the card untouched.
const Tree kUpdated = [] {
  Tree tree = kStaged;
  tree[u"\\OTHER.TXT"] = kInstalled.at(u"\\OTHER.TXT");
  tree[u"\\APP\\ZPQ\\A.TXT"] = kInstalled.at(u"\\APP\\ZPQ\\A.TXT");
  return tree;
}();

const std::string kNotUpdated =
    "Unable to update the System which is required in order to start the platform properly (%).\n\nRestart the "
    "platform and launch the update again.";
const std::string kNotRemoved =
    "Unable to remove the previous System version (%).\n\nRestart the platform and launch the update again.";

std::string WithCode(std::string text, DWORD code) { return text.replace(text.find('%'), 1, std::to_string(code)); }

// Every file of the card whole, of one system or the other; the new boot image only with the
// whole new system folder beside it, the new check file only with the new boot image. True when
// the check file names the new system.
bool ExpectBootable(const Tree& card) {
  for (const auto& [path, bytes] : card) {
    const auto old = kInstalled.find(path), now = kStaged.find(path);
    const bool isOld = old != kInstalled.end() && old->second == bytes;
    const bool isNew = now != kStaged.end() && now->second == bytes;
    // A temporary copy may stay behind where the volume failed; nothing starts it.
    if (EndsWith(path, u".NEW")) continue;
    EXPECT_TRUE(isOld || isNew) << Narrow(path) << " holds " << bytes.size() << " bytes of neither system";
  }
  for (const char16_t* needed : {u"\\NK.BIN", u"\\SYSTEM.CHK", u"\\SYSTEM\\BOOTPANEL.EXE", u"\\SYSTEM\\STARTUP\\POWEROFF.EXE",
                                 u"\\OTHER.TXT", u"\\APP\\ZPQ\\A.TXT"}) {
    EXPECT_EQ(card.count(needed), 1u) << Narrow(needed) << " is gone";
  }
  const bool newBoot = card.count(u"\\NK.BIN") && card.at(u"\\NK.BIN") == kNewBoot;
  const bool newCheck = card.count(u"\\SYSTEM.CHK") && card.at(u"\\SYSTEM.CHK") == "new check";
  if (newBoot) {
    for (const auto& [path, bytes] : kStaged) {
      if (path.rfind(u"\\SYSTEM\\", 0) == 0) {
        EXPECT_EQ(card.count(path) ? card.at(path) : "<missing>", bytes) << Narrow(path);
      }
    }
  }
  if (newCheck) {
    EXPECT_TRUE(newBoot) << "the check file names a system that is not all there";
  }
  return newCheck;
}

class Recorder : public ISystemCopyDisplay {
 public:
  struct Box {
    std::string title;
    std::vector<long> positions;
  };
  std::vector<Box> boxes;
  std::vector<std::string> notices;

  void OpenProgress(UINT titleFormatId, const CString& what) override {
    CString title;
    title.Format(titleFormatId, what.GetString());
    boxes.push_back({Narrow(title.GetString()), {}});
  }
  void SetProgress(long percent) override {
    if (!boxes.empty()) boxes.back().positions.push_back(percent);
  }
  void ShowNotice(const CString& text) override { notices.push_back(Narrow(text.GetString())); }
};

class SystemCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { Lay(); }
  void TearDown() override {
    platform::FailFileChangesAfter(-1);
    platform::ResetVolumeSizes();
  }

  void Lay() {
    CDiskOperation cleaner;
    ASSERT_TRUE(cleaner.EraseFolder(u"\\Storage Card\\SYSTEM", true));
    ASSERT_TRUE(cleaner.EraseFolder(u"\\Storage Card\\APP", true));
    ASSERT_TRUE(cleaner.EraseFolder(u"\\Temp\\UPDATE", true));
    for (const char16_t* file : {u"\\Storage Card\\NK.BIN", u"\\Storage Card\\NK.BIN.new", u"\\Storage Card\\SYSTEM.CHK",
                                 u"\\Storage Card\\SYSTEM.CHK.new", u"\\Storage Card\\OTHER.TXT"}) {
      DeleteFile(file);
    }
    file_trees::Lay(u"\\Storage Card", kInstalled);
    file_trees::Lay(u"\\Temp\\UPDATE", kStaged);
  }

  // The copy and the removal, as the program runs them between the wait and the restart.
  static bool Replace(Recorder& display) {
    CSystemCopyOperation operation(display);
    if (!operation.ReplaceSystem()) return false;
    operation.RemoveWhatTheNewSystemLacks();
    return true;
  }

  platform::TemporaryRoot m_root;
};

}  // namespace

TEST_F(SystemCopyTest, TheStagedSystemReplacesTheInstalledOneAndNothingElseOnTheCard) {
  Recorder display;
  ASSERT_TRUE(Replace(display));
  EXPECT_EQ(Contents(u"\\Storage Card"), kUpdated);
  EXPECT_TRUE(display.notices.empty());
  // Six staged files, counted each time a copy goes over the staged folder (truncated percents);
  // the boot image and the check file pass over its two top files; two stale files are removed.
  const std::string updating = "SYSTEM - Updating files...", removing = "SYSTEM - Removing files...";
  ASSERT_EQ(display.boxes.size(), 4u);
  EXPECT_EQ(display.boxes[0].title, updating);
  EXPECT_EQ(display.boxes[0].positions, (std::vector<long>{0, 16, 33, 50, 66, 83, 100}));
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(display.boxes[i].title, updating);
    EXPECT_EQ(display.boxes[i].positions, (std::vector<long>{0, 50, 100}));
  }
  EXPECT_EQ(display.boxes[3].title, removing);
  EXPECT_EQ(display.boxes[3].positions, (std::vector<long>{0, 50, 100}));
}

TEST_F(SystemCopyTest, AStagedCopyWithoutItsBootImageLeavesTheInstalledSystemAsItWas) {
  for (const char16_t* missing : {u"\\Temp\\UPDATE\\NK.BIN", u"\\Temp\\UPDATE\\SYSTEM.CHK"}) {
    SCOPED_TRACE(Narrow(missing));
    Lay();
    ASSERT_TRUE(DeleteFile(missing));
    const Tree before = Contents(u"\\Storage Card");
    Recorder display;
    EXPECT_FALSE(Replace(display));
    EXPECT_EQ(Contents(u"\\Storage Card"), before);
    EXPECT_EQ(display.notices, std::vector<std::string>{WithCode(kNotUpdated, ERROR_FILE_NOT_FOUND)});
  }
}

// The volume fails (ERROR_NOT_READY) after 0, 1, 2 ... changes until a run gets through. Each
// time the card holds a system that boots, the failure is shown, and a second run, as the
// launcher starts when it finds the system still different, completes the update.
TEST_F(SystemCopyTest, AFailureAtAnyStepLeavesABootableCardAndTheNextRunCompletes) {
  bool completed = false;
  int failedCopies = 0, failedRemovals = 0;
  for (long budget = 0; budget < 400 && !completed; ++budget) {
    SCOPED_TRACE("volume failed after " + std::to_string(budget) + " changes");
    Lay();
    Recorder display;
    platform::FailFileChangesAfter(budget);
    const bool copied = Replace(display);
    platform::FailFileChangesAfter(-1);

    const Tree card = Contents(u"\\Storage Card");
    const bool newCheck = ExpectBootable(card);
    if (!copied) {
      EXPECT_FALSE(newCheck);
      EXPECT_EQ(display.notices, std::vector<std::string>{WithCode(kNotUpdated, ERROR_NOT_READY)});
      ++failedCopies;
    } else if (!display.notices.empty()) {
      EXPECT_TRUE(newCheck);
      EXPECT_EQ(display.notices, std::vector<std::string>{WithCode(kNotRemoved, ERROR_NOT_READY)});
      ++failedRemovals;
    } else {
      completed = true;
      EXPECT_EQ(card, kUpdated);
    }

    Recorder again;
    EXPECT_TRUE(Replace(again));
    EXPECT_TRUE(again.notices.empty());
    EXPECT_EQ(Contents(u"\\Storage Card"), kUpdated) << "the second run did not complete the update";
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failedCopies, 10);
  EXPECT_GT(failedRemovals, 0);
}

// A card too full for the new system: the copy stops with the card's own error and gives back
// the room its temporary copy took, the card still boots the old system, and once there is room
// the next run completes.
TEST_F(SystemCopyTest, ACardTooFullForTheNewSystemStillBootsAndTheNextRunCompletes) {
  // No room; room for a few of the small system files; room for all but the new boot image
  // beside the old one.
  for (const ULONGLONG freeBytes : {0ull, 20ull, 100ull * 1024, ULONGLONG{kNewBoot.size() - 1}}) {
    SCOPED_TRACE(std::to_string(freeBytes) + " bytes free");
    Lay();
    platform::SetVolumeSize(u"Storage Card", 64ull << 20, freeBytes);
    Recorder display;
    EXPECT_FALSE(Replace(display));
    platform::ResetVolumeSizes();

    const Tree card = Contents(u"\\Storage Card");
    EXPECT_FALSE(ExpectBootable(card));
    EXPECT_EQ(card.at(u"\\NK.BIN"), kOldBoot);
    for (const auto& entry : card) {
      EXPECT_FALSE(EndsWith(entry.first, u".NEW")) << Narrow(entry.first) << " was left behind";
    }
    EXPECT_EQ(display.notices, std::vector<std::string>{WithCode(kNotUpdated, ERROR_DISK_FULL)});

    Recorder again;
    EXPECT_TRUE(Replace(again));
    EXPECT_EQ(Contents(u"\\Storage Card"), kUpdated) << "the run with room did not complete the update";
  }
}

class SystemCopyProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  // The child program of the test image, started with the command line; its process id.
  static DWORD Start(const std::u16string& commandLine, HANDLE* process) {
    std::vector<WCHAR> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    PROCESS_INFORMATION info{};
    if (!CreateProcess(kChild, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) return 0;
    CloseHandle(info.hThread);
    *process = info.hProcess;
    return info.dwProcessId;
  }
  static CString Decimal(DWORD id) {
    CString text;
    text.Format(u"%u", static_cast<unsigned>(id));
    return text;
  }
  static constexpr const char16_t* kChild = u"\\Storage Card\\App\\Test\\ProcessChild.exe";

  platform::TemporaryRoot m_root;
  Recorder m_display;
};

TEST_F(SystemCopyProgramsTest, ALauncherStillRunningAfterThreeSecondsIsEnded) {
  HANDLE launcher = nullptr;
  const DWORD id = Start(u"0 hold", &launcher);
  ASSERT_NE(id, 0u);
  CSystemCopyOperation operation(m_display);
  const auto start = std::chrono::steady_clock::now();
  operation.WaitForProgram(Decimal(id));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(2900));
  // Ended then (its parent hears of it a moment later), not by itself: released, it ends with 0.
  ASSERT_EQ(WaitForSingleObject(launcher, 2000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(launcher, &code));
  EXPECT_NE(code, 0u);
  CloseHandle(launcher);
}

TEST_F(SystemCopyProgramsTest, ALauncherThatHasEndedOrCannotBeOpenedIsNotWaitedFor) {
  HANDLE ended = nullptr;
  const DWORD id = Start(u"5", &ended);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(ended, 10000), WAIT_OBJECT_0);
  CloseHandle(ended);
  CSystemCopyOperation operation(m_display);
  for (const CString& line : {Decimal(id), CString(u""), CString(u"launcher"), CString(u"0")}) {
    SCOPED_TRACE(Narrow(line.GetString()));
    const auto start = std::chrono::steady_clock::now();
    operation.WaitForProgram(line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  }
}

TEST_F(SystemCopyProgramsTest, TheRestartProgramOfItsOwnFolderIsStartedWithTheRestartSwitch) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\Copier", nullptr));
  ASSERT_TRUE(CopyFile(kChild, u"\\Temp\\Copier\\Poweroff.exe", FALSE));
  CSystemCopyOperation operation(m_display);
  operation.Restart(u"\\Temp\\Copier\\");
  EXPECT_TRUE(m_display.notices.empty());
  // The child writes its module path and command line once it runs.
  std::string record;
  for (int i = 0; i < 500 && record.empty(); ++i) {
    HANDLE h = CreateFile(u"\\Temp\\child.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      char16_t text[256] = {};
      DWORD got = 0;
      ReadFile(h, text, sizeof text - 2, &got, nullptr);
      CloseHandle(h);
      record = Narrow(std::u16string(text, got / 2));
    }
    if (record.empty()) Sleep(20);
  }
  EXPECT_EQ(record, "\\Temp\\Copier\\Poweroff.exe|/R ");
}

TEST_F(SystemCopyProgramsTest, AMissingRestartProgramIsNamedWithTheWholePathTried) {
  CSystemCopyOperation operation(m_display);
  operation.Restart(u"\\Temp\\UPDATE\\SYSTEM\\STARTUP\\");
  EXPECT_EQ(m_display.notices,
            std::vector<std::string>{"The application \"\\Temp\\UPDATE\\SYSTEM\\STARTUP\\Poweroff.exe\" is not found and "
                                     "is required in order to restart the platform automatically.\n\nPlease restart the "
                                     "platform."});
}
