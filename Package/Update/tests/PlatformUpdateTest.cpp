// The platform update on a package laid by hand at "\Storage Card\System", with the platform's
// parts scripted: every call on them is noted in turn, with the bytes of the image handed over,
// and the Super I/O state register keeps its bit from one run to the next as the chip does over a
// restart. The message boxes answer from a script and note what they showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Package/Update/CPlatformUpdate.h"
#include "Package/Update/tests/PackageComponents.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Win32.h"

namespace {

using file_trees::Contents;
using file_trees::Narrow;
using file_trees::Tree;

// Run has to work this folder out from the program's path, two levels above Update.exe, as the
// expected backup and hardware paths all lie below it.
constexpr const char16_t* kSource = u"\\Storage Card\\System";
constexpr const char16_t* kProgram = u"\\Storage Card\\System\\Startup\\Update.exe";
// LayComponent gives this version to the components and ScriptedBoard reports it for the power-up
// logic, so the two agree and the expected call lists hold no "power-up logic" entry. Change one
// without the other and that match is gone.
constexpr TPackedVersion kPowerUpVersion = 0xC1030000;

// Returns a marker rather than an empty string when the file cannot be opened, so a missing image
// and an empty one look different in the call log.
std::string FileBytes(const CString& path) {
  HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  // The loop ends on a read of zero bytes, which is the end of the file, or on a failed read,
  // which leaves the bytes gathered so far.
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

// Methods that change something push a line to calls, so one vector gives the order of steps
// across all the parts. Plain queries such as the battery, the Shift key, the platform record and
// register reads leave no line, so the expected lists do not fix how often they are asked.
class ScriptedBoard : public IUpdateBoard {
 public:
  std::vector<std::string> calls;
  // A bit other than the continuation bit is set from the start, so the lists also show that the
  // update keeps it: 0x01 becomes 17 (0x11) before the restart and 1 again after it.
  BYTE stateRegister = 0x01;
  bool formatNeeded = true;
  bool restartAfterFormat = true;
  // One word is used up per query. An empty queue answers 0, which the update takes as mains
  // power, while 0x20 and 0x40 both count as running on battery.
  std::deque<DWORD> batteryWords;
  bool shift = false;
  // With 0 returned, the update takes the FPGA images from Rev-C, the one revision folder that
  // SetUp lays.
  WORD recordRead = 0;
  // The record keeps its versions as floats.
  float platformVersion = 1.1f;
  DWORD cpldVersion = kPowerUpVersion;
  DWORD keyboardResult = 0;
  // What the flash disk's format does to the internal store: the user's files are gone.
  bool formatErasesUser = true;

  CString InitKeyboard(const CString& folder) override {
    calls.push_back("keyboard open " + Narrow(folder.GetString()));
    return {};
  }
  void ReleaseKeyboard() override { calls.push_back("keyboard closed"); }
  bool SetAutomaticShutdown(bool enable) override {
    calls.push_back(enable ? "automatic shutdown on" : "automatic shutdown off");
    return true;
  }
  // Popping the front lets a case change the power source between two queries: {0x40, 0} is on
  // battery at the first and plugged in at the second.
  bool GetBatteryState(DWORD& word) override {
    word = batteryWords.empty() ? 0 : batteryWords.front();
    if (!batteryWords.empty()) batteryWords.pop_front();
    return true;
  }
  bool IsShiftHeld() override { return shift; }
  // Without a controller report the keyboard component falls back on the platform record, which
  // leads to HMDQ417.a90 with id 12 as laid in SetUp.
  bool GetKeyboardBoard(stMCUBoardInfo&) override { return false; }
  // Writes just the version floats and leaves the other bytes as the caller passed them. The last
  // float ends at byte 301, so the buffer must be at least that long. memcpy is used because the
  // offsets are odd and a float pointer there would be misaligned.
  WORD ReadPlatformRecord(BYTE* record) override {
    std::memcpy(record + 281, &platformVersion, 4);
    const float parts = 1.2f;
    for (size_t offset : {285u, 289u, 293u, 297u}) std::memcpy(record + offset, &parts, 4);
    return recordRead;
  }
  // Any other index fails, so an update that asked for the wrong register would see an error
  // instead of a plausible value.
  bool ReadSuperIORegister(BYTE index, BYTE& value) override {
    if (index != CPlatformUpdate::kStateRegister) return false;
    value = stateRegister;
    return true;
  }
  // The value is logged in decimal, so 0x11 appears as "state 17". It is kept for the next read,
  // which is how a second run on the same board finds the continuation bit.
  bool WriteSuperIORegister(BYTE index, BYTE value) override {
    if (index != CPlatformUpdate::kStateRegister) return false;
    calls.push_back("state " + std::to_string(value));
    stateRegister = value;
    return true;
  }
  CDiskOnChip::CResult IsFormatNeeded(bool& needed) override {
    calls.push_back("format needed?");
    needed = formatNeeded;
    return {};
  }
  // Touches no files. A test that needs the effect of the format on \User has to erase that folder
  // itself between the runs.
  CDiskOnChip::CResult Format(bool& restart) override {
    calls.push_back("format");
    restart = restartAfterFormat;
    return {};
  }
  // The file is read during the call, while it is sure to be there. The expected "ipl" also shows
  // that the path leads to the plain image, since a wrapped file would add its descriptor's bytes.
  CDiskOnChip::CResult WriteIPL(const CString& path, bool onlyIfDifferent) override {
    calls.push_back(std::string("IPL ") + (onlyIfDifferent ? "if different " : "always ") + FileBytes(path));
    return {};
  }
  // The paths arrive in one call and are joined in their order, so "bin 1 always fpga one fpga two
  // alternate boot" checks both the grouping and the sequence. Each file reports 0 and 100 percent
  // to drive the progress display; the second callback is not used.
  CDiskOnChip::CResult WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent,
                                const FileProgress& writing, const FileProgress&) override {
    std::string call = "bin " + std::to_string(partition) + (onlyIfDifferent ? " if different" : " always");
    for (int i = 0; i < paths.GetSize(); ++i) {
      call += " " + FileBytes(paths[i]);
      writing(paths[i], 0);
      writing(paths[i], 100);
    }
    calls.push_back(call);
    return {};
  }
  void ResetCmos() override { calls.push_back("CMOS reset"); }
  DWORD GetCpldVersion() override { return cpldVersion; }
  int ProgramFirstFpga(const CString& path) override {
    calls.push_back("FPGA " + FileBytes(path));
    return 0;
  }
  bool AllocateFirstFpga() override { return true; }
  int LoadCpldProgram(const CString& path, const PartProgress& progress) override {
    calls.push_back("power-up logic " + FileBytes(path));
    progress(100);
    return 0;
  }
  DWORD ProgramKeyboard(const CString& path, const PartProgress& progress) override {
    calls.push_back("keyboard program " + FileBytes(path));
    progress(100);
    return keyboardResult;
  }
  // Nothing is started, so when the update launches Poweroff.exe the test process carries on and
  // Run can return its exit code.
  bool StartProgram(const CString& path, const CString& commandLine) override {
    calls.push_back("start " + Narrow(path.GetString()) + " " + Narrow(commandLine.GetString()));
    return true;
  }
};

// Answers are button positions: 0 is the first button (Yes or OK) and 1 the second (No or Cancel).
// The box style is ignored, so a wrong set of buttons would go unnoticed here.
class ScriptedDisplay : public IUpdateDisplay {
 public:
  std::deque<int> answers;
  std::vector<std::string> messages;
  std::vector<std::string> waits;
  std::vector<std::string> progressTexts;

  // When set, each message also goes here, between the calls on the board.
  std::vector<std::string>* log = nullptr;

  int Message(UINT, const CString& text) override {
    messages.push_back(Narrow(text.GetString()));
    if (log) log->push_back("message " + Narrow(text.GetString()));
    // An exhausted script accepts whatever is asked, so a test without answers goes through the
    // offer and the other questions.
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void OpenWait(const CString& text) override { waits.push_back(Narrow(text.GetString())); }
  void CloseWait() override {}
  // The opening text and later changes share one vector, so its back() is the last text the user
  // saw.
  void OpenProgress(const CString& text, int, int) override { progressTexts.push_back(Narrow(text.GetString())); }
  void SetProgressText(const CString& text) override { progressTexts.push_back(Narrow(text.GetString())); }
  // The percentage is dropped. The throw gives a test an MFC exception that starts deep inside a
  // copy.
  void SetProgress(int) override {
    if (throwOnProgress) AfxThrowMemoryException();
  }
  bool throwOnProgress = false;
};

// Replaces the real wait with a sum of the milliseconds asked for, so a restart countdown takes no
// time and its length can still be checked.
class CountedUpdate : public CPlatformUpdate {
 public:
  using CPlatformUpdate::CPlatformUpdate;
  DWORD waited = 0;

 protected:
  void Pause(DWORD milliseconds) override { waited += milliseconds; }
};

// A component file with a descriptor that accepts any hardware.
void LayComponent(const std::u16string& path, uint32_t id, const std::string& image) {
  package_components::Lay(path, id, kPowerUpVersion, image);
}

// The names are in upper case so that this tree, once laid, can be compared directly with what
// Contents reads back.
const Tree kUserFiles = {
    {u"\\SETUPS\\WELD.SET", "weld setup"},
    {u"\\DATA\\SCAN1.DAT", "scan"},
};

// Without a newline, find returns npos and substr then gives the whole text, so one-line messages
// pass through unchanged.
std::string Starting(const std::string& text) { return text.substr(0, text.find('\n')); }

class PlatformUpdateTest : public ::testing::Test {
 protected:
  // Builds the state of a card inserted before any update. An ASSERT that fails here makes
  // GoogleTest skip the test body, so no test runs on a half-laid package.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_NE(GetFileAttributes(kProgram), INVALID_FILE_ATTRIBUTES) << "the card's update program";
    // The image's platform was installed by this very program; here it has not run yet.
    ASSERT_TRUE(DeleteFile(u"\\System\\System\\Update.sys")) << "the image's update marker";
    // The ids must be the ones the update expects for each file, since a descriptor with a foreign
    // id is refused with code 7. The image texts are short words that can be recognised in the
    // call log.
    const std::u16string hardware = std::u16string(kSource) + u"\\Hardware";
    LayComponent(hardware + u"\\bios.bin", 2, "bios");
    LayComponent(hardware + u"\\start16.com", 3, "ipl");
    LayComponent(hardware + u"\\GFRN425.xsvf", 9, "logic");
    LayComponent(hardware + u"\\FPGA\\Rev-C\\GFRN352.bit", 5, "fpga one");
    LayComponent(hardware + u"\\FPGA\\Rev-C\\GFRN426.bit", 7, "fpga two");
    LayComponent(hardware + u"\\HMDQ417.a90", 12, "keys");
    // These three files go different ways: nk.bin is written to partition 1, the contents of Bin
    // are copied to the AlternateBoot folder of the internal store, and Service is copied as it
    // is.
    file_trees::Lay(kSource, {{u"\\AlternateBoot\\nk.bin", "alternate boot"},
                              {u"\\AlternateBoot\\Bin\\ALTBOOT.REG", "alternate registry"},
                              {u"\\Service\\TOOL.TXT", "service tool"}});
    file_trees::Lay(u"\\User", kUserFiles);
    // Room enough on both volumes for the backup, whatever the host's disk holds.
    platform::SetVolumeSize(u"User", 4u << 20, (4u << 20) - 4096);
    // The last number is the free space. \User has 4 MiB less 4096 bytes free, so 4096 bytes are
    // in use there, and the 32 MiB free on the card take them easily.
    platform::SetVolumeSize(u"Storage Card", 64u << 20, 32u << 20);
    // The registration values are planted so that a finished update can be seen to remove them.
    // Their presence counts, not the number stored in them.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Program", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    for (const char16_t* value : {u"COMRegistered", u"COMRegistrationAppName", u"RegistrationPath"}) {
      RegSetValueEx(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    }
    RegCloseKey(key);
  }
  // The sizes are set outside the fixture object, so without this reset they would carry over into
  // later tests of the same process.
  void TearDown() override { platform::ResetVolumeSizes(); }

  // Each call builds a new update object, as a new start of the program would. What passes from
  // one run to the next is held by the board, the files and the registry. m_waited adds up, so a
  // test with two runs clears it in between.
  int Run() {
    CountedUpdate update(m_board, m_display, kProgram);
    const int code = update.Run();
    m_waited += update.waited;
    return code;
  }
  static bool Exists(const char16_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }
  // A missing key also counts as a missing value. The null buffers ask RegQueryValueEx for
  // existence alone, whatever the type or size.
  static bool HasRegistrationValue(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Program", 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    const bool found = RegQueryValueEx(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  platform::TemporaryRoot m_root;
  ScriptedBoard m_board;
  ScriptedDisplay m_display;
  DWORD m_waited = 0;
};

// The last box of a run that was declined, refused or failed. Starting(kIncomplete) gives its
// first sentence for tests that compare first lines.
const std::string kIncomplete =
    "The platform update is incomplete.\n\nPlease solve the problem you encountered and restart the Tessivor. The "
    "update must be successful to launch application.";

}  // namespace

// The first run formats the flash disk, which asks for a restart: the user's files go to the
// package first, next to two earlier backups; the second run, with the state bit set, asks
// nothing, brings the newest backup back, writes the start-up partition and folders and ends.
TEST_F(PlatformUpdateTest, ARepartitionRestartsInTheMiddleAndTheNextRunFinishes) {
  file_trees::Lay(std::u16string(kSource) + u"\\User Backup", {{u"\\OLD.TXT", "oldest"}});
  file_trees::Lay(std::u16string(kSource) + u"\\User Backup1", {{u"\\OLD.TXT", "older"}});

  EXPECT_EQ(Run(), CPlatformUpdate::kExitRestarting);
  // The driver is closed while the keyboard's controller is programmed and opened again
  // afterwards. The state bit is written last before the restart, once the firmware writes are
  // done. Partition 1 is absent because it waits for the next run.
  const std::vector<std::string> first = {
      "keyboard open \\Storage Card\\System\\Startup",
      "automatic shutdown off",
      "format needed?",
      "format",
      "IPL if different ipl",
      "bin 0 if different bios",
      "CMOS reset",
      "keyboard closed",
      "keyboard program keys",
      "keyboard open \\Storage Card\\System\\Startup",
      "state 17",
      "start \\Storage Card\\System\\Startup\\Poweroff.exe /R",
      "keyboard closed",
  };
  EXPECT_EQ(m_board.calls, first);
  ASSERT_EQ(m_display.messages.size(), 1u);
  // The version comes from the program file itself, so the expected line follows the staged image
  // and needs no edit when its version changes.
  EXPECT_EQ(Starting(m_display.messages[0]), "You are about to update the platform with package " +
                                                 [] {
                                                   WCHAR text[64] = {};
                                                   CFileVersionReader(kProgram).GetString(u"ProductVersion", text, 64);
                                                   return Narrow(text);
                                                 }() +
                                                 " available on the Storage Card.");
  // With "User Backup" and "User Backup1" taken, the next name is "User Backup12". Equal trees
  // show that the files were saved whole.
  EXPECT_EQ(Contents(std::u16string(kSource) + u"\\User Backup12"), kUserFiles);
  // The countdown before the restart adds up to five seconds, and its last text shows 0.
  EXPECT_EQ(m_waited, 5000u);
  EXPECT_EQ(m_display.progressTexts.back(),
            "The platform must be restarted to continue the update process.\n\nThe platform will start again in 0 "
            "seconds...");
  // The marker stands for a finished update, so it must still be missing while the second half is
  // outstanding.
  EXPECT_FALSE(Exists(u"\\System\\System\\Update.sys"));

  // The restart: the formatted store has none of the user's files, the state bit stays.
  CDiskOperation().EraseFolder(u"\\User", true);
  // Only the log is cleared. Assigning a new ScriptedBoard would put the register back to 1, and
  // the second run would start from the beginning instead of continuing.
  m_board.calls.clear();
  m_display.messages.clear();
  m_waited = 0;
  EXPECT_EQ(Run(), 0);
  // The continuation bit is cleared (17 becomes 1) before the partition is written. The format
  // question and the writes of the first run are not repeated.
  const std::vector<std::string> second = {
      "keyboard open \\Storage Card\\System\\Startup",
      "automatic shutdown off",
      "state 1",
      "bin 1 always fpga one fpga two alternate boot",
      "keyboard closed",
  };
  EXPECT_EQ(m_board.calls, second);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(m_display.messages.empty()) << m_display.messages.front();
  EXPECT_EQ(m_waited, 0u);
  EXPECT_EQ(Contents(u"\\User"), kUserFiles);
  // The restored backup is removed, while the older "User Backup1" stays, so the run deletes no
  // more than the folder it brought back.
  EXPECT_FALSE(Exists(u"\\Storage Card\\System\\User Backup12"));
  EXPECT_TRUE(Exists(u"\\Storage Card\\System\\User Backup1"));
  // The files of Bin arrive without the Bin level, and nk.bin is not among them.
  EXPECT_EQ(Contents(u"\\System\\System\\AlternateBoot"), (Tree{{u"\\ALTBOOT.REG", "alternate registry"}}));
  EXPECT_EQ(Contents(u"\\System\\System\\Service"), (Tree{{u"\\TOOL.TXT", "service tool"}}));
  VS_FIXEDFILEINFO record{};
  ASSERT_TRUE(CFileVersionReader(kProgram).GetFixedFileInfo(record));
  // The marker is the program's fixed version record byte for byte: thirteen DWORDs, 52 bytes.
  EXPECT_EQ(FileBytes(u"\\System\\System\\Update.sys"), std::string(reinterpret_cast<const char*>(&record), 52));
  for (const char16_t* value : {u"COMRegistered", u"COMRegistrationAppName", u"RegistrationPath"}) {
    EXPECT_FALSE(HasRegistrationValue(value)) << Narrow(value);
  }
  // The restored files are the user's to change again.
  EXPECT_EQ(GetFileAttributes(u"\\User\\SETUPS\\WELD.SET") & FILE_ATTRIBUTE_READONLY, 0u);
}

// No format means no backup, no state bit and no second run: partition 1 is written in the same
// pass and the marker is there at the end. The restart that follows has its own text, saying the
// update succeeded.
TEST_F(PlatformUpdateTest, WithoutARepartitionOneRunDoesItAllAndRestarts) {
  m_board.formatNeeded = false;
  EXPECT_EQ(Run(), CPlatformUpdate::kExitRestarting);
  const std::vector<std::string> calls = {
      "keyboard open \\Storage Card\\System\\Startup",
      "automatic shutdown off",
      "format needed?",
      "IPL if different ipl",
      "bin 0 if different bios",
      "CMOS reset",
      "keyboard closed",
      "keyboard program keys",
      "keyboard open \\Storage Card\\System\\Startup",
      "bin 1 always fpga one fpga two alternate boot",
      "start \\Storage Card\\System\\Startup\\Poweroff.exe /R",
      "keyboard closed",
  };
  EXPECT_EQ(m_board.calls, calls);
  EXPECT_EQ(m_display.progressTexts.back(),
            "The platform has been successfully updated.\n\nThe platform will start again in 0 seconds...");
  EXPECT_TRUE(Exists(u"\\System\\System\\Update.sys"));
  // The installed start-up and service files are protected.
  EXPECT_NE(GetFileAttributes(u"\\System\\System\\Service\\TOOL.TXT") & FILE_ATTRIBUTE_READONLY, 0u);
}

// formatNeeded is false on purpose, so a format in the log can come only from the forcing. The
// answers are empty, which says Yes to the second box. The firmware writes then change from "if
// different" to "always".
TEST_F(PlatformUpdateTest, ShiftAndYesForceACompleteUpdate) {
  m_board.shift = true;
  m_board.formatNeeded = false;
  m_board.restartAfterFormat = false;
  EXPECT_EQ(Run(), CPlatformUpdate::kExitRestarting);
  ASSERT_GE(m_display.messages.size(), 2u);
  EXPECT_EQ(Starting(m_display.messages[1]), "Forcing a complete update was requested.");
  const std::vector<std::string> expected = {"format", "IPL always ipl", "bin 0 always bios"};
  std::vector<std::string> writes;
  for (const std::string& call : m_board.calls) {
    // "format needed?" is let through the filter although it is not expected, so the comparison
    // also proves that a forced update does not ask.
    if (call == "format" || call.rfind("IPL", 0) == 0 || call.rfind("bin 0", 0) == 0 || call == "format needed?") {
      writes.push_back(call);
    }
  }
  EXPECT_EQ(writes, expected);
}

TEST_F(PlatformUpdateTest, DecliningTheOfferOrLackingMainsPowerEndsWithoutAWrite) {
  struct Case {
    const char* what;
    std::deque<int> answers;
    std::deque<DWORD> battery;
    std::vector<std::string> firstLines;
    bool updated;
  };
  const std::string offer = "You are about to update the platform with package ";
  const std::string onBattery = "Cannot launch the update if the platform is battery powered.";
  const std::string aborted = "The update cannot be achieved if the platform is battery powered. Update has been aborted.";
  // The power is queried after the offer is accepted and again after OK. In the third case 0x40
  // comes back twice and the update aborts; in the last the second word is 0 and it goes on. The
  // case that updates stands last, so the others run before anything is installed.
  const Case cases[] = {
      {"No to the offer", {1}, {}, {offer, Starting(kIncomplete)}, false},
      {"on battery, Cancel", {0, 1}, {0x20}, {offer, onBattery, Starting(kIncomplete)}, false},
      {"on battery, still on battery after OK", {0, 0}, {0x40, 0x40}, {offer, onBattery, aborted, Starting(kIncomplete)}, false},
      {"on battery, plugged in before OK", {0, 0}, {0x40, 0}, {offer, onBattery}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New objects drop the calls, messages and unused answers of the previous case. The files on
    // disk are not laid again.
    m_board = ScriptedBoard();
    m_board.formatNeeded = false;
    m_board.batteryWords = c.battery;
    m_display = ScriptedDisplay();
    m_display.answers = c.answers;
    const int code = Run();
    std::vector<std::string> firstLines;
    for (const std::string& message : m_display.messages) {
      // The offer goes on with a version number, so it is cut back to its fixed beginning; rfind
      // with position 0 tests for a prefix.
      firstLines.push_back(message.rfind(offer, 0) == 0 ? offer : Starting(message));
    }
    EXPECT_EQ(firstLines, c.firstLines);
    bool wrote = false;
    for (const std::string& call : m_board.calls) wrote = wrote || call.rfind("IPL", 0) == 0;
    EXPECT_EQ(wrote, c.updated);
    EXPECT_EQ(code, c.updated ? CPlatformUpdate::kExitRestarting : 0);
  }
}

TEST_F(PlatformUpdateTest, AnIncompatibleComponentOrPlatformStopsBeforeAnyWrite) {
  // The BIOS for platforms of 2.0R0 only.
  const std::u16string bios = std::u16string(kSource) + u"\\Hardware\\bios.bin";
  file_trees::Put(bios + u".wrp", "bios");
  // The fake record gives the parts version 1.2, packed as 0xC1020000, which is below the entry's
  // minimum of 0xC2000000. The status 0x020a0009 reads as component 2, dependency 10, code 9.
  CWrapperDescriptor descriptor;
  descriptor.SetDependencyCount(1);
  descriptor.SetDependency(0, SDependencyEntry{10, 0xC2000000, 0xC2000000});
  SWrapperTrailer trailer{};
  trailer.componentId = 2;
  descriptor.SetTrailer(trailer);
  descriptor.Write((bios + u".wrp").c_str());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_display.messages,
            (std::vector<std::string>{
                "This System can not be installed because a hardware component is incompatible with this System "
                "(0x020a0009).",
                kIncomplete}));

  // A platform of a version this system does not run on.
  LayComponent(bios, 2, "bios");
  // The BIOS accepts any hardware again by now, so the refusal can come only from the platform
  // version. No component is at fault, hence the status of zero in the message.
  m_board = ScriptedBoard();
  m_board.platformVersion = 1.3f;
  m_display = ScriptedDisplay();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_display.messages,
            (std::vector<std::string>{
                "This System can not be installed because a hardware component is incompatible with this System "
                "(0x00000000).",
                kIncomplete}));
  for (const std::string& call : m_board.calls) EXPECT_EQ(call.find("IPL"), std::string::npos) << call;
}

// The keyboard's driver is open again before the box that says why its programming failed: the
// front panel's keys reach a box only through it.
TEST_F(PlatformUpdateTest, AKeyboardProgramTheControllerRefusesIsSaidOnABoxTheKeysReach) {
  m_board.formatNeeded = false;
  m_board.keyboardResult = 2;
  // Boxes and board calls now go into one sequence, which is what lets the test see that the
  // driver is opened before the first box.
  m_display.log = &m_board.calls;
  EXPECT_EQ(Run(), 0);
  const auto programmed = std::find(m_board.calls.begin(), m_board.calls.end(), "keyboard program keys");
  ASSERT_NE(programmed, m_board.calls.end());
  // The ASSERT above is needed for this line, since stepping past end() would be undefined. The
  // list that follows holds no partition write and no restart, so the failure ends the run.
  const std::vector<std::string> after(programmed + 1, m_board.calls.end());
  EXPECT_EQ(after, (std::vector<std::string>{
                       "keyboard open \\Storage Card\\System\\Startup",
                       "message The platform keyboard update file is invalid.",
                       "message The platform keyboard update failed. The keyboard might not work.",
                       "message " + kIncomplete,
                       "keyboard closed",
                   }));
  EXPECT_FALSE(Exists(u"\\System\\System\\Update.sys"));
}

TEST_F(PlatformUpdateTest, TheBackupNamesGrowByTheNextNumber) {
  // Built here and not through the fixture's Run, because the same object must be asked for its
  // folder names after its run.
  CPlatformUpdate update(m_board, m_display, kProgram);
  // The source is known once the run has found it; a declined offer is enough.
  m_display.answers = {1};
  update.Run();
  const std::string base = "\\Storage Card\\System\\User Backup";
  EXPECT_EQ(Narrow(update.NextBackupFolder().GetString()), base);
  EXPECT_EQ(Narrow(update.LastBackupFolder().GetString()), "");
  file_trees::Lay(std::u16string(kSource) + u"\\User Backup", {{u"\\A", "a"}});
  file_trees::Lay(std::u16string(kSource) + u"\\User Backup1", {{u"\\A", "a"}});
  // The suffix gains the next digit each time: none, 1, 12, 123. The newest backup is thus the one
  // with the longest suffix, and the last name stays one step behind the next.
  EXPECT_EQ(Narrow(update.NextBackupFolder().GetString()), base + "12");
  EXPECT_EQ(Narrow(update.LastBackupFolder().GetString()), base + "1");
  file_trees::Lay(std::u16string(kSource) + u"\\User Backup12", {{u"\\A", "a"}});
  EXPECT_EQ(Narrow(update.NextBackupFolder().GetString()), base + "123");
  EXPECT_EQ(Narrow(update.LastBackupFolder().GetString()), base + "12");
}

TEST_F(PlatformUpdateTest, ABackupThatDoesNotFitStopsBeforeTheFormat) {
  // 100 bytes are free, but the 4096 bytes in use on \User are needed. The amount asked for is the
  // volume's used space, not the 14 bytes that the two files hold.
  platform::SetVolumeSize(u"Storage Card", 64u << 20, 100);
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(m_display.messages.empty());
  EXPECT_EQ(Starting(m_display.messages[1]), "Insufficient space to back up the DiskOnChip content on \"\\Storage "
                                             "Card\\System.\"");
  EXPECT_NE(m_display.messages[1].find("4096 bytes are necessary"), std::string::npos) << m_display.messages[1];
  for (const std::string& call : m_board.calls) EXPECT_NE(call, "format");
  EXPECT_EQ(Contents(u"\\User"), kUserFiles);
}

TEST_F(PlatformUpdateTest, CopyingOverAFolderKeepsWhatTheUserChangedInTheSecondMode) {
  CPlatformUpdate update(m_board, m_display, kProgram);
  file_trees::Lay(u"\\Temp\\From", {{u"\\CHANGED.TXT", "package"}, {u"\\LOCKED.TXT", "package"}, {u"\\NEW.TXT", "package"},
                                    {u"\\System\\Registry\\SKIP.REG", "package"}});
  file_trees::Lay(u"\\Temp\\To", {{u"\\CHANGED.TXT", "the user's"}, {u"\\LOCKED.TXT", "installed"}});
  // The read-only attribute tells the files apart: LOCKED.TXT counts as installed by an update and
  // is replaced, while the writable CHANGED.TXT counts as the user's and is kept.
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\To\\LOCKED.TXT", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(update.CopyTree(u"\\Temp\\From", u"\\Temp\\To", 2, true, 0));
  // SKIP.REG under \System\Registry is left out of the copy, although CountFiles below includes
  // it.
  EXPECT_EQ(Contents(u"\\Temp\\To"), (Tree{{u"\\CHANGED.TXT", "the user's"},
                                           {u"\\LOCKED.TXT", "package"},
                                           {u"\\NEW.TXT", "package"}}));
  EXPECT_NE(GetFileAttributes(u"\\Temp\\To\\NEW.TXT") & FILE_ATTRIBUTE_READONLY, 0u);

  DWORD count = 0;
  ULONGLONG bytes = 0;
  EXPECT_TRUE(update.CountFiles(u"\\Temp\\From", true, count, &bytes));
  // Four files of "package", 7 bytes each, make 28 bytes.
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(bytes, 28u);
  // The tree holds read-only files, so erasing must cope with them, and the top folder goes too.
  // Erasing a folder that does not exist counts as success.
  EXPECT_TRUE(update.EraseTree(u"\\Temp\\To", true));
  EXPECT_FALSE(Exists(u"\\Temp\\To"));
  EXPECT_TRUE(update.EraseTree(u"\\Temp\\Nothing", true));
}

namespace {

struct FatalReport {
  std::u16string tag;
  unsigned long line;
  bool withException;
};
// The sink is a plain function, registered here without a context, so its reports have to go into
// a global that the test clears first.
std::vector<FatalReport> g_fatalReports;
void RecordFatal(void*, const WCHAR* tag, unsigned long line, const CException* exception) {
  g_fatalReports.push_back({tag, line, exception != nullptr});
}

}  // namespace

// An exception out of a folder's walk, here from the progress of a copy two folders down, is
// reported once as a fatal error of the walk and the copy fails.
TEST_F(PlatformUpdateTest, AnExceptionInAFolderWalkIsAFatalErrorReportedOnce) {
  CPlatformUpdate update(m_board, m_display, kProgram);
  // The copy descends through Setups and Deep, so the exception passes several levels of the walk
  // on its way out. One report shows that the outer levels do not report it again.
  file_trees::Lay(u"\\Temp\\From", {{u"\\Setups\\Deep\\ONE.TXT", "package"}});
  m_display.throwOnProgress = true;
  g_fatalReports.clear();
  FatalErrorSink previous = SetFatalErrorSink(RecordFatal, nullptr);
  EXPECT_FALSE(update.CopyTree(u"\\Temp\\From", u"\\Temp\\To", 1, true, 0));
  // Restored before the ASSERT below, which can leave the test early and would otherwise leave
  // RecordFatal installed for later tests.
  SetFatalErrorSink(previous, nullptr);
  ASSERT_EQ(g_fatalReports.size(), 1u);
  EXPECT_EQ(g_fatalReports[0].tag, u"CPlatformUpdate.cpp");
  EXPECT_GT(g_fatalReports[0].line, 0u);
  EXPECT_TRUE(g_fatalReports[0].withException);
}
