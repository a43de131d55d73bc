/*
 * Runs a platform update from the checks to the restart, driving the hardware through the board
 * interface and the user's dialogs through the display interface. Run wraps RunSteps, which
 * validates the components, asks the user, and then writes partitions, boot loader, BIOS, power-up
 * logic, keyboard, startup files and service folder in that order. When formatting calls for a
 * restart, a bit in a SuperIO register splits the work into two runs: the first backs up the
 * user's files and writes the firmware, the second restores the files and finishes. Most steps
 * report their own failure and return false, which ends the run with the incomplete-update
 * message.
 */
#include "Package/Update/CPlatformUpdate.h"

#include <functional>
#include <vector>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Mfc/StringTable.h"

namespace {

constexpr WCHAR kSourceFile[] = u"Package\\Update\\CPlatformUpdate.cpp";

// The inserts in these texts must agree in number, order and type with the arguments given to Show
// or Format, since variable arguments are not checked. Text 76, for example, takes a string
// pointer and then a 64-bit number.
const platform::StringTableEntry kStrings[] = {
    {2, u"You are about to update the platform with package %s available on the %s.\n\nThe update process must not be "
        u"interrupted and could take a while.\n\nThe platform has to be connected to the A/C outlet in order to be "
        u"updated.\n\nThe update software must have the write permission in its folder to backup files during the "
        u"update.\n\nWhen the update is completed, the platform will restart automatically.\n\nAre you sure you want "
        u"to continue the update process?"},
    {3, u"Network"},
    {4, u"Storage Card"},
    {5, u"Cannot launch the update if the platform is battery powered.\n\nConnect the platform to the A/C outlet now "
        u"and press OK."},
    {6, u"The update cannot be achieved if the platform is battery powered. Update has been aborted."},
    {7, u"Unable to read the source path. Update has been aborted."},
    {16, u"Unable to communicate with the DiskOnChip device."},
    {17, u"Unable to read a source file required for DiskOnChip update."},
    {18, u"The DiskOnChip driver was unable to perform a required task. "},
    {19, u"An error occurred while updating the IPL (%d)."},
    {20, u"The platform update is incomplete.\n\nPlease solve the problem you encountered and restart the Tessivor. "
         u"The update must be successful to launch application."},
    {21, u"An unsupported operation on the DiskOnChip was requested."},
    {22, u"Error encountered while writing on a binary partition of the DiskOnchip (%d)."},
    {23, u"The IPL update failed. The platform might not start up properly with a faulty IPL."},
    {24, u"The BIOS update failed. The platform might not start up properly with a faulty BIOS."},
    {25, u"Error encountered while getting information on DiskOnChip volume (%d)."},
    {26, u"Error encountered on a mount/dismount operation of the DiskOnChip (%d)."},
    {27, u"Error encountered while getting information on a DiskOnChip binary partition (%d)."},
    {28, u"Error encountered while reading on a binary partition of the DiskOnchip (%d)."},
    {29, u"Error encountered while erasing a binary partition (%d)."},
    {30, u"Updating IPL code..."},
    {31, u"Updating BIOS..."},
    {36, u"Updating service file %s..."},
    {49, u"Writing \"%s\" onto the DiskOnChip..."},
    {50, u"Comparing \"%s\" with the DiskOnChip content..."},
    {51, u"Preparing files copy...\n "},
    {52, u"Error reading files of \"%s.\""},
    {55, u"Error encountered while formating DiskOnChip (%d)."},
    {56, u"Error encountered while obtaining information from the DiskOnChip partitions (%d)."},
    {57, u"Updating DiskOnChip partitions..."},
    {60, u"Updating powerup management..."},
    {61, u"The powerup-management update failed (%d). The platform might not start up with faulty powerup "
         u"management."},
    {62, u"Updating platform keyboard..."},
    {63, u"The platform keyboard update failed. The keyboard might not work."},
    {64, u"Error encountered while opening required file for keyboard update."},
    {65, u"The platform keyboard update file is invalid."},
    {66, u"Error encountered while updating the platform keyboard."},
    {67, u"Error encountered while reading required file for keyboard update."},
    {68, u"Error encountered while updating the platform keyboard."},
    {69, u"The IPL update file is invalid and cannot be used to update the DiskOnChip IPL."},
    {70, u"Updating startup files..."},
    {71, u"The startup-files update failed.\n\nIt will not be possible to start without a valid storage card."},
    {72, u"Unable to locate the %s device driver handle."},
    {73, u"Error encountered while activating the %s device driver."},
    {74, u"The platform has been successfully updated."},
    {75, u"Error encountered while doing a backup of the DiskOnChip content to \"%s.\"\n\nThe target could be "
         u"read-only."},
    {76, u"Insufficient space to back up the DiskOnChip content on \"%s.\"\n\n%I64u bytes are necessary to back up "
         u"the DiskOnChip content to procede to the partition update."},
    {77, u"Error encountered while analyzing the backup source and destination folder.\n\nUnable to back up the "
         u"DiskOnChip content."},
    {79, u"Insufficient space on the DiskOnChip to restore the files from \"%s.\" The DiskOnChip available space has "
         u"probably been reduced.\n\nThe backup folder will not be removed and you will have to restore your data "
         u"manually."},
    {81, u"%s\n\nThe platform will start again in %d seconds..."},
    {82, u"The platform must be restarted to continue the update process."},
    {83, u"Unable to set the required state in order to restart the platform and continue the update process.\n\nThe "
         u"platform might be unstable and should not be used without a successful update.\n\nUpdate has been "
         u"aborted."},
    {84, u"Unable to read the update state.\n\nIf an update was in progress it cannot be continued, however, a new "
         u"update can be started."},
    {85, u"Unable to remove the state that continues an update after a platform restart.\n\nThe update can be "
         u"launched on the next startup and may be ignored.\n\nIf the current update has been completed successfully, "
         u"the platform may be used normally."},
    {86, u"Restoring DiskOnChip backup..."},
    {87, u"Not enough memory"},
    {88, u"Backing up user file %s..."},
    {89, u"Restoring user file %s..."},
    {93, u"Unable to allocate the FPGA."},
    {94, u"The specified FPGA ID is not supported or does not exist."},
    {95, u"Forcing a complete update was requested.\n\nWARNING: Do not interrupt the update because it could damage "
         u"the internal storage device.\n\nDo you want to perform a complete update?"},
    {96, u"Timeout reached while initializing the FPGA programmation."},
    {97, u"Unable to open the specified FPGA bit file."},
    {98, u"Unable to find GPIO base address."},
    {99, u"Unable to get the version of the current update."},
    {100, u"Unable to write the version of the current update."},
    {101, u"Unable to open the %s store."},
    {102, u"Unable to dismount the %s store."},
    {103, u"Unable to mount the %s partition."},
    {104, u"Updating service folder..."},
    {105, u"The service folder update failed.\n\nThe platform will work properly without this folder but some "
          u"functionalities might not be available."},
    {106, u"USB Storage"},
    {107, u"This system version cannot be updated from an external USB storage device."},
    {108, u"unknown"},
    {109, u"Application \"%s\" is not found and is required in order to restart the platform automatically.\n\n"
          u"Restart the platform."},
    {CPlatformUpdate::IDS_PLAIN_TEXT, u"%s"},
    {117, u"This System can not be installed because a hardware component is incompatible with this System "
          u"(0x%08x)."},
};
const platform::ModuleStringTable g_strings(kStrings);

// Names for ids in kStrings; the values must match the table. Ids without a name here, such as 16
// to 19 or 94, are reached as plain numbers through the result tables below.
enum eText : UINT {
  IDS_OFFER = 2,
  IDS_NETWORK = 3,
  IDS_STORAGE_CARD = 4,
  IDS_ON_BATTERY = 5,
  IDS_BATTERY_ABORT = 6,
  IDS_NO_SOURCE = 7,
  IDS_INCOMPLETE = 20,
  IDS_IPL_FAILED = 23,
  IDS_BIOS_FAILED = 24,
  IDS_WAIT_IPL = 30,
  IDS_WAIT_BIOS = 31,
  IDS_SERVICE_FILE = 36,
  IDS_WRITING = 49,
  IDS_COMPARING = 50,
  IDS_PREPARING_COPY = 51,
  IDS_FIND_ERROR = 52,
  IDS_WAIT_PARTITIONS = 57,
  IDS_WAIT_POWERUP = 60,
  IDS_POWERUP_FAILED = 61,
  IDS_WAIT_KEYBOARD = 62,
  IDS_KEYBOARD_FAILED = 63,
  IDS_WAIT_STARTUP = 70,
  IDS_STARTUP_FAILED = 71,
  IDS_UPDATED = 74,
  IDS_BACKUP_FAILED = 75,
  IDS_BACKUP_SPACE = 76,
  IDS_BACKUP_ANALYSIS = 77,
  IDS_RESTORE_SPACE = 79,
  IDS_COUNTDOWN = 81,
  IDS_RESTART_TO_CONTINUE = 82,
  IDS_STATE_NOT_SET = 83,
  IDS_STATE_NOT_READ = 84,
  IDS_STATE_NOT_CLEARED = 85,
  IDS_WAIT_RESTORE = 86,
  IDS_NOT_ENOUGH_MEMORY = 87,
  IDS_BACKING_UP = 88,
  IDS_RESTORING = 89,
  IDS_FPGA_NOT_ALLOCATED = 93,
  IDS_COMPLETE_UPDATE = 95,
  IDS_VERSION_NOT_READ = 99,
  IDS_VERSION_NOT_WRITTEN = 100,
  IDS_WAIT_SERVICE = 104,
  IDS_SERVICE_FAILED = 105,
  IDS_USB_STORAGE = 106,
  IDS_NOT_FROM_USB = 107,
  IDS_UNKNOWN = 108,
  IDS_RESTART_MISSING = 109,
  IDS_INCOMPATIBLE = 117,
};

// The version record the launcher compares with the update program's own.
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr const char16_t* kProductKey = u"SOFTWARE\\KestrixNDT\\Tessivor";
constexpr const char16_t* kProgramKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Program";
// The values by which the application decides that its COM classes must be registered again.
constexpr const char16_t* kRegistrationValues[] = {u"COMRegistered", u"COMRegistrationAppName", u"RegistrationPath"};
constexpr const char16_t* kUpdateMarker = u"\\Update.sys";
constexpr const char16_t* kRestartProgram = u"\\Startup\\Poweroff.exe";
constexpr const char16_t* kRestartSwitch = u"/R";
// The value of ReadPlatformRecord that marks the older record layout. Such a platform skips the
// platform version check and the power-up logic and keyboard updates.
constexpr WORD kOlderRecord = 2;
// The platform versions this package's system runs on.
constexpr TPackedVersion kOldestPlatform = 0xC1000000, kNewestPlatform = 0xC1020000;
constexpr size_t kPlatformVersionOffset = 281;
constexpr size_t kRecordSize = 304;
// A mask of two bits: either one set, 0x20 or 0x40, counts as running on battery.
constexpr DWORD kOnBattery = 0x60;
constexpr int kBiosPartition = 0;
constexpr int kStartupPartition = 1;
// Bounds the search for backup names, so that the loops end even if every name tried exists.
constexpr int kMaxBackupNames = 64;
// Matched anywhere in a source path, so a folder with this sequence in its path is left out of a
// copy at whatever depth it lies.
constexpr const char16_t* kSkippedFolder = u"\\System\\Registry";

// The second mode replaces an existing file if it is read-only and adds a missing one, but leaves
// a writable file as it is. Copies are normally marked read-only here, so the attribute tells an
// installed file from one that was made writable.
enum eCopyMode { eOverwriteAlways = 1, eOverwriteReadOnly = 2 };

// The DiskOnChip result codes and the messages that report them: with the result's value (1),
// its name (2) or neither (0).
struct SResultMessage {
  // ShowDiskOnChipResult takes a code without a row for success, so a new failure code needs a row
  // here or the update goes on after it.
  DWORD code;
  UINT text;
  int insert;
};
constexpr SResultMessage kDiskOnChipMessages[] = {
    {1, 16, 0},  {2, 17, 0},  {3, 18, 1},  {4, 69, 0},  {5, 19, 1},   {6, 21, 0},   {7, 22, 1},
    {8, 28, 1},  {9, 21, 0},  {10, 25, 1}, {11, 26, 1}, {12, 27, 1},  {13, 29, 1},  {14, 55, 1},
    {15, 56, 1}, {16, 72, 2}, {17, 73, 2}, {18, 87, 0}, {19, 101, 2}, {20, 102, 2}, {21, 103, 2},
};

// The messages of the slave-serial programming of the FPGA the power-up logic is reached through.
UINT FpgaMessage(int result) {
  // A result that gives 0 here is still a failure to the caller, which then shows just its general
  // message with the number.
  switch (result) {
    case 1: return 94;
    case 2:
    case 3: return 96;
    case 4: return 97;
    case 5: return 98;
    default: return 0;
  }
}

// The keyboard programming's failures and their messages; 0 for a failure without one.
bool KeyboardFailure(DWORD result, UINT& text) {
  // The return value, not the text, decides failure: 7 fails with text 0, so the user sees the
  // general keyboard message alone. Results without a case are treated as success.
  switch (result) {
    case 1: text = 64; return true;
    case 2: text = 65; return true;
    case 3: text = 66; return true;
    case 5: text = 68; return true;
    case 6: text = 87; return true;
    case 8: text = 67; return true;
    case 7: text = 0; return true;
    default: return false;
  }
}

// True for folders as well as files. A path whose attributes cannot be read for another reason
// also counts as absent.
bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole string is the name.
CString FileName(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// Gives "\Network" for "\Network\Package", but an empty string for "\Network" or a name without a
// backslash. Callers take the empty result as having no parent.
CString ParentOf(const CString& path) {
  const int cut = path.ReverseFind(u'\\');
  return cut <= 0 ? CString() : path.Left(cut);
}

// These errors mean that a search ended normally or that there was nothing to search; anything
// else is a real read failure.
bool IsHarmlessFindError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES || error == ERROR_PATH_NOT_FOUND;
}

// Reports the space available to the caller, not the volume's whole free space, which may be
// larger under quotas. The outputs stay untouched on failure.
bool VolumeSpace(const CString& folder, ULONGLONG& total, ULONGLONG& available) {
  ULARGE_INTEGER free{}, all{}, totalFree{};
  if (!GetDiskFreeSpaceEx(folder, &free, &all, &totalFree)) return false;
  total = all.QuadPart;
  available = free.QuadPart;
  return true;
}

}  // namespace

CString CPlatformUpdate::Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CPlatformUpdate::CPlatformUpdate(IUpdateBoard& board, IUpdateDisplay& display, const CString& programPath)
    : m_board(board), m_display(display), m_programPath(programPath) {}

// Covers every way out of the update, early returns and exceptions included, so the keyboard
// driver is not left held.
CPlatformUpdate::~CPlatformUpdate() { m_board.ReleaseKeyboard(); }

// Returns the number of the button pressed; the callers take 0 as the affirmative one, Yes or OK.
// Strings must be passed as GetString() pointers, because a CString object does not belong in a
// variable argument list.
int CPlatformUpdate::Show(UINT type, UINT id, ...) {
  CString format = Text(id), text;
  va_list args;
  va_start(args, id);
  text.FormatV(format, args);
  va_end(args);
  return m_display.Message(type, text);
}

void CPlatformUpdate::Wait(UINT textId) { m_display.OpenWait(Text(textId)); }

void CPlatformUpdate::WaitDone() { m_display.CloseWait(); }

void CPlatformUpdate::Pause(DWORD milliseconds) { Sleep(milliseconds); }

// The first report opens the box and 100 percent marks it finished, so the next report opens a new
// one. With reports of 0, 50 and 100 for one file and then 0 for another, the second file gets a
// box with its own name.
void CPlatformUpdate::Progress(UINT textId, const CString& name, DWORD percent) {
  if (!m_progressOpen) {
    CString text;
    if (name.IsEmpty()) {
      text = Text(textId);
    } else {
      text.Format(Text(textId), name.GetString());
    }
    m_display.OpenProgress(text, 0, 100);
    m_progressOpen = true;
  }
  m_display.SetProgress(static_cast<int>(percent));
  if (percent >= 100) {
    m_progressOpen = false;
  }
}

// The returned function holds this object's pointer, so it must not be called after the object is
// gone.
IUpdateBoard::FileProgress CPlatformUpdate::Writing() {
  return [this](const CString& path, DWORD percent) { Progress(IDS_WRITING, FileName(path), percent); };
}

IUpdateBoard::FileProgress CPlatformUpdate::Comparing() {
  return [this](const CString& path, DWORD percent) { Progress(IDS_COMPARING, FileName(path), percent); };
}

// Turns a DiskOnChip result into a go-ahead: false after showing the message for a listed code,
// true and silent for any other. That lets callers chain board calls with && and stop at the first
// failure.
bool CPlatformUpdate::ShowDiskOnChipResult(const CDiskOnChip::CResult& result) {
  for (const SResultMessage& entry : kDiskOnChipMessages) {
    if (entry.code != result.m_code) continue;
    if (entry.insert == 1) {
      Show(IUpdateDisplay::eOk, entry.text, static_cast<int>(result.m_status));
    } else if (entry.insert == 2) {
      Show(IUpdateDisplay::eOk, entry.text, result.m_text.GetString());
    } else {
      Show(IUpdateDisplay::eOk, entry.text);
    }
    return false;
  }
  return true;
}

// MFC exceptions are thrown as pointers and must be deleted by whoever ends them. An exception and
// a false result both lead to the incomplete-update message. The exit code stays 0 unless Restart
// was reached.
int CPlatformUpdate::Run() {
  m_exitCode = 0;
  bool updated = false;
  try {
    updated = RunSteps();
  } catch (CException* e) {
    e->Delete();
    updated = false;
  }
  if (!updated) Show(IUpdateDisplay::eNoButton, IDS_INCOMPLETE);
  return m_exitCode;
}

// A first run goes through offer, partitions and firmware, and then either restarts or goes
// straight on to the files. A continuing run skips the offer and the firmware, restores the user's
// files and does the remaining file steps.
bool CPlatformUpdate::RunSteps() {
  CWindowsRegistry registry;
  // A missing value reads as 0 and means an ordinary start; just the value 1 selects the alternate
  // boot.
  m_alternateBoot = registry.Read(HKEY_LOCAL_MACHINE, kProductKey, u"AlternateBoot", DWORD{0}) == 1;

  // 1. The keyboard controller, and no automatic shutdown in the middle of the update.
  const CString programFolder = m_programPath.Left(m_programPath.ReverseFind(u'\\'));
  // A keyboard error is shown but does not stop the update.
  const CString keyboardError = m_board.InitKeyboard(programFolder);
  if (!keyboardError.IsEmpty()) m_display.Message(IUpdateDisplay::eOk, keyboardError);
  m_board.SetAutomaticShutdown(false);

  // 2. A flash disk that must be formatted cannot be while the system runs from a USB drive.
  if (m_alternateBoot) {
    bool needed = false;
    // A failed query refuses the update just as a needed format does, because without an answer
    // the format cannot be ruled out.
    if (!ShowDiskOnChipResult(m_board.IsFormatNeeded(needed)) || needed) {
      Show(IUpdateDisplay::eOk, IDS_NOT_FROM_USB);
      return false;
    }
  }

  // 3. The package's folder: the one above the program's own.
  m_source = ParentOf(programFolder);
  // With the program at "\Network\Package\Startup\Update.exe", its folder is
  // "\Network\Package\Startup" and the source "\Network\Package". A path without a folder, or with
  // a single one, leaves no source and ends here.
  if (m_programPath.ReverseFind(u'\\') < 0 || m_source.IsEmpty()) {
    Show(IUpdateDisplay::eOk, IDS_NO_SOURCE);
    return false;
  }

  // This stands before the first write, so an incompatible package leaves the platform's firmware
  // and files as they were.
  if (!ValidateComponents()) return false;

  BYTE state = 0;
  if (!m_board.ReadSuperIORegister(kStateRegister, state)) {
    Show(IUpdateDisplay::eOk, IDS_STATE_NOT_READ);
    return false;
  }
  // The bit was set by an earlier run just before its restart and is the one thing that tells the
  // two kinds of run apart.
  const bool continuation = (state & kContinueAfterRestart) != 0;
  if (!continuation && !Offer()) return false;
  // Checked in both kinds of run, since a continuing one also writes to the flash disk.
  if (!HasMainsPower()) return false;

  if (continuation) {
    // A failed restore is reported but does not stop the update. Restoring precedes clearing the
    // bit, so if the run is cut short in between, the bit is still set and the next run can
    // restore again.
    RestoreUserFiles();
    BYTE now = 0;
    // The register is read afresh and one bit changed, so that its other bits keep their present
    // values.
    if (!m_board.ReadSuperIORegister(kStateRegister, now) ||
        !m_board.WriteSuperIORegister(kStateRegister, static_cast<BYTE>(now & ~kContinueAfterRestart))) {
      Show(IUpdateDisplay::eOk, IDS_STATE_NOT_CLEARED);
    }
  } else {
    bool restartNeeded = false;
    if (!UpdatePartitions(restartNeeded)) return false;
    // The chain stops at the first failure, so nothing later in it is written after one fails. All
    // four finish before a possible restart, which is why a continuing run does not repeat them.
    if (!UpdateBootLoader() || !UpdateBios() || !UpdatePowerUpLogic() || !UpdateKeyboard()) return false;
    // The bit must be set before the restart. Without it the next run would start as a new update
    // and would not restore the backup, so failing to set it ends the update instead.
    if (restartNeeded) {
      BYTE now = 0;
      if (!m_board.ReadSuperIORegister(kStateRegister, now) ||
          !m_board.WriteSuperIORegister(kStateRegister, static_cast<BYTE>(now | kContinueAfterRestart))) {
        Show(IUpdateDisplay::eOk, IDS_STATE_NOT_SET);
        return false;
      }
      Restart(IDS_RESTART_TO_CONTINUE);
      // Counts as success although files are still to be written, because false would make Run
      // show the incomplete-update message during a planned restart.
      return true;
    }
  }
  if (!UpdateStartupFiles()) return false;
  // The result is ignored on purpose of the flow: a missing service folder is reported but does
  // not make the update fail.
  UpdateServiceFolder();
  return Finish(continuation);
}

bool CPlatformUpdate::ValidateComponents() {
  std::vector<BYTE> record(kRecordSize, 0);
  // The buffer starts as zeros and must hold kRecordSize bytes; the last version read from it ends
  // at byte 300, within the 304.
  const WORD read = m_board.ReadPlatformRecord(record.data());
  m_olderRecord = read == kOlderRecord;
  stMCUBoardInfo keyboard{};
  const bool reported = m_board.GetKeyboardBoard(keyboard);
  // A null board pointer tells SetUp that the controller did not report, so that it falls back on
  // the platform model instead of an empty structure.
  m_components.SetUp(m_source, {record.data(), m_olderRecord, reported ? &keyboard : nullptr});
  if (!m_olderRecord) {
    const TPackedVersion platform = CPlatformComponents::RecordVersion(record.data(), kPlatformVersionOffset);
    if (!IsVersionInRange(platform, kOldestPlatform, kNewestPlatform)) {
      // This refusal shows 0x00000000, as no component was judged yet; a refusal further down
      // shows the failing component's status.
      Show(IUpdateDisplay::eOk, IDS_INCOMPATIBLE, 0u);
      return false;
    }
  }
  DWORD status = 0;
  if (!m_components.Validate(&status)) {
    Show(IUpdateDisplay::eOk, IDS_INCOMPATIBLE, static_cast<unsigned>(status));
    return false;
  }
  return true;
}

bool CPlatformUpdate::Offer() {
  CString version;
  CFileVersionReader reader(m_programPath);
  WCHAR text[128] = {};
  if (reader.GetString(u"ProductVersion", text, 128) && text[0] != 0) {
    version = text;
  } else {
    version = Text(IDS_UNKNOWN);
  }
  // The source path itself is shown when none of the known folder names occurs in it. The names
  // are tried in order, so a path with both "Network" and "Hard Disk" counts as network.
  CString kind = m_source;
  if (m_source.Find(u"Network") >= 0) {
    kind = Text(IDS_NETWORK);
  } else if (m_source.Find(u"Storage Card") >= 0) {
    kind = Text(IDS_STORAGE_CARD);
  } else if (m_source.Find(u"Hard Disk") >= 0) {
    kind = Text(IDS_USB_STORAGE);
  }
  if (Show(IUpdateDisplay::eYesNo, IDS_OFFER, version.GetString(), kind.GetString()) != 0) return false;
  // Holding Shift brings up the second question. Declining it still lets the ordinary update go
  // on; accepting makes UpdatePartitions format without asking whether that is needed.
  if (m_board.IsShiftHeld() && Show(IUpdateDisplay::eYesNo, IDS_COMPLETE_UPDATE) == 0) m_completeUpdate = true;
  return true;
}

// A battery state that cannot be read counts as not being on mains power, so the update is held
// back in doubt.
bool CPlatformUpdate::OnMains() {
  DWORD word = 0;
  return m_board.GetBatteryState(word) && (word & kOnBattery) == 0;
}

// Gives the user one chance to plug in. Cancelling returns without the abort text, and a second
// failed check shows it.
bool CPlatformUpdate::HasMainsPower() {
  if (OnMains()) return true;
  if (Show(IUpdateDisplay::eOkCancel, IDS_ON_BATTERY) != 0) return false;
  if (OnMains()) return true;
  Show(IUpdateDisplay::eOk, IDS_BATTERY_ABORT);
  return false;
}

bool CPlatformUpdate::UpdatePartitions(bool& restartNeeded) {
  Wait(IDS_WAIT_PARTITIONS);
  bool ok = true;
  // Starts as true so that a complete update, which skips the query, still formats. In an ordinary
  // update the board's answer replaces it.
  bool needed = true;
  if (!m_completeUpdate) ok = ShowDiskOnChipResult(m_board.IsFormatNeeded(needed));
  if (ok && needed) {
    // The order matters: formatting is reached after a successful backup, and a failed backup
    // leaves the partitions alone. Format also reports through restartNeeded whether the platform
    // has to start again.
    ok = BackUpUserFiles() && ShowDiskOnChipResult(m_board.Format(restartNeeded));
  }
  WaitDone();
  return ok;
}

bool CPlatformUpdate::UpdateBootLoader() {
  Wait(IDS_WAIT_IPL);
  CUpdateComponent& loader = m_components[CPlatformComponents::eBootLoader];
  // The staged file is needed just for this call and is deleted afterwards whether the write
  // worked or not. A complete update passes false for the last argument, an ordinary one true.
  const bool ok = ShowDiskOnChipResult(m_board.WriteIPL(loader.Stage(), !m_completeUpdate));
  loader.DeleteStaged();
  WaitDone();
  if (!ok) Show(IUpdateDisplay::eOk, IDS_IPL_FAILED);
  return ok;
}

bool CPlatformUpdate::UpdateBios() {
  Wait(IDS_WAIT_BIOS);
  CUpdateComponent& bios = m_components[CPlatformComponents::eBios];
  CStringArray paths;
  paths.Add(bios.Stage());
  const bool ok =
      ShowDiskOnChipResult(m_board.WriteBin(paths, kBiosPartition, !m_completeUpdate, Writing(), Comparing()));
  bios.DeleteStaged();
  // Done after a successful write alone; after a failed one the CMOS settings stay as they are.
  if (ok) m_board.ResetCmos();
  WaitDone();
  if (!ok) Show(IUpdateDisplay::eOk, IDS_BIOS_FAILED);
  return ok;
}

// The logic is programmed when its version differs from the package's; with equal versions the
// result stays 0 and nothing is written, even in a complete update. Otherwise the first FPGA has
// to be programmed and allocated before the logic's program is loaded.
bool CPlatformUpdate::UpdatePowerUpLogic() {
  if (m_olderRecord) return true;
  Wait(IDS_WAIT_POWERUP);
  CUpdateComponent& logic = m_components[CPlatformComponents::ePowerUpLogic];
  int result = 0;
  if (m_board.GetCpldVersion() != logic.GetComponentVersion()) {
    result = m_board.ProgramFirstFpga(m_components[CPlatformComponents::eFirstFpga].GetPath());
    if (result != 0) {
      if (const UINT text = FpgaMessage(result)) Show(IUpdateDisplay::eOk, text);
    } else if (!m_board.AllocateFirstFpga()) {
      Show(IUpdateDisplay::eOk, IDS_FPGA_NOT_ALLOCATED);
      // Allocation has no result code of its own, so -1 makes the common check below fail and
      // appears as the number in its message.
      result = -1;
    } else {
      result = m_board.LoadCpldProgram(logic.Stage(), [this](DWORD percent) { Progress(IDS_WAIT_POWERUP, {}, percent); });
      logic.DeleteStaged();
    }
  }
  WaitDone();
  if (result != 0) Show(IUpdateDisplay::eOk, IDS_POWERUP_FAILED, result);
  return result == 0;
}

bool CPlatformUpdate::UpdateKeyboard() {
  if (m_olderRecord) return true;
  Wait(IDS_WAIT_KEYBOARD);
  // The driver is let go before programming and is opened again below, whatever the result was.
  m_board.ReleaseKeyboard();
  CUpdateComponent& keyboard = m_components[CPlatformComponents::eKeyboard];
  const DWORD result =
      m_board.ProgramKeyboard(keyboard.Stage(), [this](DWORD percent) { Progress(IDS_WAIT_KEYBOARD, {}, percent); });
  keyboard.DeleteStaged();
  // The driver is taken back before any box: the front panel's keys reach a box only through it.
  const CString keyboardError = m_board.InitKeyboard(m_programPath.Left(m_programPath.ReverseFind(u'\\')));
  if (!keyboardError.IsEmpty()) m_display.Message(IUpdateDisplay::eOk, keyboardError);
  UINT text = 0;
  // Judged after the driver is back, so that the specific and the general failure message can both
  // be answered from the front panel.
  const bool failed = KeyboardFailure(result, text);
  if (failed && text != 0) Show(IUpdateDisplay::eOk, text);
  WaitDone();
  if (failed) Show(IUpdateDisplay::eOk, IDS_KEYBOARD_FAILED);
  return !failed;
}

bool CPlatformUpdate::UpdateStartupFiles() {
  Wait(IDS_WAIT_STARTUP);
  CStringArray images;
  images.Add(m_components[CPlatformComponents::eFirstFpga].GetPath());
  images.Add(m_components[CPlatformComponents::eSecondFpga].GetPath());
  const CString alternate = m_source + u"\\AlternateBoot";
  CString bootImage = alternate + u"\\nk.bin";
  // The package's own boot image has priority; without it, the one in the folder above the package
  // is used.
  if (!Exists(bootImage)) bootImage = ParentOf(m_source) + u"\\nk.bin";
  images.Add(bootImage);
  // The three images go to the startup partition in one call, in the order they were added: first
  // FPGA, second FPGA, boot image.
  bool ok = ShowDiskOnChipResult(m_board.WriteBin(images, kStartupPartition, false, Writing(), Comparing()));
  if (ok) {
    const CString installed = CString(kSystemSystem) + u"\\AlternateBoot";
    // The old folder is erased first so that files dropped from the new package do not linger. The
    // text given for the copy has no insert, so it stays the same for every file.
    ok = EraseTree(installed, true) &&
         CopyTreeWithProgress(alternate + u"\\Bin", installed, eOverwriteAlways, true, IDS_WAIT_STARTUP);
  }
  WaitDone();
  if (!ok) Show(IUpdateDisplay::eOk, IDS_STARTUP_FAILED);
  return ok;
}

bool CPlatformUpdate::UpdateServiceFolder() {
  Wait(IDS_WAIT_SERVICE);
  const CString installed = CString(kSystemSystem) + u"\\Service";
  // Erasing a folder that does not exist succeeds, so this also works for a first installation. If
  // erasing fails, nothing is copied.
  const bool ok = EraseTree(installed, true) &&
                  CopyTreeWithProgress(m_source + u"\\Service", installed, eOverwriteAlways, true, IDS_SERVICE_FILE);
  WaitDone();
  if (!ok) Show(IUpdateDisplay::eOk, IDS_SERVICE_FAILED);
  return ok;
}

bool CPlatformUpdate::Finish(bool continuation) {
  CWindowsRegistry registry;
  // Deleted before the version record is written, and with the result ignored, so a value that was
  // not there does no harm.
  for (const char16_t* value : kRegistrationValues) registry.DeleteEntry(HKEY_LOCAL_MACHINE, kProgramKey, value);

  VS_FIXEDFILEINFO record{};
  CFileVersionReader reader(m_source + u"\\Startup\\Update.exe");
  // The package's own program supplies the version to record. If it cannot be read, the old marker
  // stays and the step is reported, but the update still counts as finished.
  if (!reader.GetFixedFileInfo(record)) {
    Show(IUpdateDisplay::eNoButton, IDS_VERSION_NOT_READ);
  } else {
    CreateFolders(kSystemSystem);
    const CString marker = CString(kSystemSystem) + kUpdateMarker;
    // The marker is written whole under another name first: the launcher reads it at every start.
    const CString temporary = marker + u".new";
    // CREATE_ALWAYS replaces a temporary file left by an interrupted run.
    HANDLE file = CreateFile(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // A short write is a failure too: the marker must hold the whole 52-byte structure.
    bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, &record, sizeof record, &written, nullptr) &&
              written == sizeof record;
    // Closed before the move, because the file was opened without sharing and could not be renamed
    // while the handle is open.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // Replacing in one move keeps the old marker in place until the new one is complete; on
    // failure the temporary file is removed and the old marker remains.
    ok = ok && MoveFileEx(temporary, marker, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
      DeleteFile(temporary);
      Show(IUpdateDisplay::eNoButton, IDS_VERSION_NOT_WRITTEN);
    }
  }
  // A continuing run ends without a countdown or a success message, and its exit code stays 0.
  if (!continuation) Restart(IDS_UPDATED);
  return true;
}

// Counts down one second at a time, with the bar rising as the number in the text falls, and then
// starts the restart program. If that cannot be started the user is told to restart, and the exit
// code still says that a restart is under way.
void CPlatformUpdate::Restart(UINT textId) {
  const CString why = Text(textId);
  CString text;
  text.Format(Text(IDS_COUNTDOWN), why.GetString(), kRestartSeconds);
  m_display.OpenProgress(text, 0, kRestartSeconds);
  for (int second = 1; second <= kRestartSeconds; ++second) {
    Pause(1000);
    text.Format(Text(IDS_COUNTDOWN), why.GetString(), kRestartSeconds - second);
    m_display.SetProgressText(text);
    m_display.SetProgress(second);
  }
  const CString program = m_source + kRestartProgram;
  if (!m_board.StartProgram(program, kRestartSwitch)) Show(IUpdateDisplay::eNoButton, IDS_RESTART_MISSING, program.GetString());
  m_exitCode = kExitRestarting;
}

// The user's files.

CString CPlatformUpdate::NextBackupFolder() const {
  // Each number is added to the previous name, not to the base, so the names tried end in nothing,
  // "1", "12", "123" and so on. The first one not in use is returned.
  CString name = m_source + kBackupName;
  for (int next = 1; next <= kMaxBackupNames && Exists(name); ++next) {
    CString number;
    number.Format(u"%d", next);
    name += number;
  }
  return name;
}

CString CPlatformUpdate::LastBackupFolder() const {
  // Must go through the same names as NextBackupFolder and stops at the first gap, so the result
  // is the end of the unbroken row of backups. It is empty when there is none.
  CString name = m_source + kBackupName, last;
  for (int next = 1; next <= kMaxBackupNames && Exists(name); ++next) {
    last = name;
    CString number;
    number.Format(u"%d", next);
    name += number;
  }
  return last;
}

bool CPlatformUpdate::BackUpUserFiles() {
  const bool layout = Exists(kUserFolder);
  ULONGLONG total = 0, free = 0, sourceTotal = 0, sourceFree = 0;
  if (!VolumeSpace(layout ? CString(kUserFolder) : CString(u"\\System"), total, free) ||
      !VolumeSpace(m_source, sourceTotal, sourceFree)) {
    Show(IUpdateDisplay::eOk, IDS_BACKUP_ANALYSIS);
    return false;
  }
  // Takes everything used on the volume as the space needed, which is at least as much as the
  // user's files take up. With 64 MB in total and 40 MB available, the source must have 24 MB
  // available.
  const ULONGLONG needed = total - free;
  if (needed > sourceFree) {
    Show(IUpdateDisplay::eOk, IDS_BACKUP_SPACE, m_source.GetString(), needed);
    return false;
  }
  const CString backup = NextBackupFolder();
  // The user's files keep what they were: they are the user's to change after the update.
  m_markCopiesReadOnly = false;
  bool ok = true;
  if (layout) {
    ok = CopyTreeWithProgress(kUserFolder, backup, eOverwriteAlways, true, IDS_BACKING_UP);
  } else {
    // Without the user folder, three separate folders are gathered under the names they get below
    // it. Restoring such a backup into the user folder therefore moves the files to the newer
    // arrangement. Folders that do not exist are skipped.
    const std::pair<const char16_t*, const char16_t*> folders[] = {
        {u"\\System\\MCT", u"\\EddyCurrent"}, {u"\\System\\PA", u"\\PA"}, {u"\\System\\UT", u"\\UT"}};
    for (const auto& [from, to] : folders) {
      if (ok && Exists(from)) ok = CopyTreeWithProgress(from, backup + to, eOverwriteAlways, true, IDS_BACKING_UP);
    }
  }
  // Set back on success and failure alike, because the startup and service files copied later must
  // be marked read-only.
  m_markCopiesReadOnly = true;
  if (!ok) Show(IUpdateDisplay::eOk, IDS_BACKUP_FAILED, backup.GetString());
  return ok;
}

bool CPlatformUpdate::RestoreUserFiles() {
  Wait(IDS_WAIT_RESTORE);
  const CString backup = LastBackupFolder();
  bool ok = true;
  // Having no backup is not an error: nothing is restored and the result stays true.
  if (!backup.IsEmpty()) {
    DWORD files = 0;
    ULONGLONG bytes = 0, total = 0, free = 0;
    // The folder has to exist before the space of its volume can be asked for.
    CreateFolders(kUserFolder);
    // Adds up the real file sizes, unlike the estimate made for the backup. Too little space keeps
    // the backup, and the message tells the user where it is.
    ok = CountFiles(backup, true, files, &bytes) && VolumeSpace(kUserFolder, total, free) && bytes <= free;
    if (!ok) {
      Show(IUpdateDisplay::eOk, IDS_RESTORE_SPACE, backup.GetString());
    } else {
      m_markCopiesReadOnly = false;
      ok = CopyTreeWithProgress(backup, kUserFolder, eOverwriteAlways, true, IDS_RESTORING);
      m_markCopiesReadOnly = true;
      // The backup is erased after a complete copy alone, so a failed restore leaves the files
      // available.
      if (ok) ok = EraseTree(backup, true);
    }
  }
  WaitDone();
  return ok;
}

// File trees.

bool CPlatformUpdate::VisitFolder(const CString& folder, const std::function<bool(const WIN32_FIND_DATA&)>& visit,
                                  bool* missing) {
  // Calls the visitor for each entry of one folder and stops as soon as it returns false; going
  // into subfolders is up to the visitor. A missing or empty folder counts as a successful walk,
  // and the optional flag lets a caller learn that nothing was found.
  if (missing) *missing = false;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(folder + u"\\*", &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (IsHarmlessFindError(error)) {
      // ERROR_NO_MORE_FILES means that the folder is there but empty; the other two harmless
      // errors may mean that it is not there.
      if (missing) *missing = error != ERROR_NO_MORE_FILES;
      return true;
    }
    Show(IUpdateDisplay::eOk, IDS_FIND_ERROR, folder.GetString());
    return false;
  }
  bool ok = true;
  try {
    do {
      const CString name = data.cFileName;
      // The entries for the folder itself and its parent must be left out, or the recursive
      // visitors would go round in circles or climb out of the tree.
      if (name != u"." && name != u"..") ok = visit(data);
    } while (ok && FindNextFile(find, &data));
  } catch (CException* e) {
    // Nothing of the walk can be trusted any more: a fatal error, which ends the update.
    FindClose(find);
    ShowFatalError(kSourceFile, __LINE__, e);
    e->Delete();
    return false;
  }
  // Read before FindClose, which may change the last error.
  const DWORD error = GetLastError();
  FindClose(find);
  // The error is meaningful if the loop ended in FindNextFile. When the visitor stopped the walk,
  // the last error belongs to something else and the visitor's false is passed on.
  if (ok && !IsHarmlessFindError(error)) {
    Show(IUpdateDisplay::eOk, IDS_FIND_ERROR, folder.GetString());
    return false;
  }
  return ok;
}

// Adds to the caller's counters without clearing them, which lets the recursion share them, so
// callers must start at 0. Folders themselves are not counted.
bool CPlatformUpdate::CountFiles(const CString& folder, bool recursive, DWORD& count, ULONGLONG* bytes) {
  return VisitFolder(folder, [&](const WIN32_FIND_DATA& data) {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      return !recursive || CountFiles(folder + u"\\" + data.cFileName, true, count, bytes);
    }
    ++count;
    // The size comes in two 32-bit halves, and the high one is widened before the shift so that
    // its bits are kept. High 1 and low 0 give 4294967296 bytes.
    if (bytes) *bytes += (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return true;
  });
}

bool CPlatformUpdate::CreateFolders(const CString& path) {
  // The search starts at index 1 to pass over the leading backslash. For "\A\B\C" the loop creates
  // "\A" and "\A\B", and the last line creates the full path. Folders already there are accepted.
  for (int at = path.Find(u'\\', 1); at >= 0; at = path.Find(u'\\', at + 1)) {
    if (!CreateDirectory(path.Left(at), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return CreateDirectory(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CPlatformUpdate::EraseTree(const CString& folder, bool recursive) {
  // The flag alone does not prove that the folder is gone, since a search may also find no file in
  // an empty one. It is therefore combined with Exists below, and an existing empty folder is
  // still removed.
  bool missing = false;
  const bool emptied = VisitFolder(
      folder,
      [&](const WIN32_FIND_DATA& data) {
        const CString path = folder + u"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return !recursive || EraseTree(path, true);
        // A read-only file cannot be deleted, and the copies made by this class are normally
        // read-only, so the attribute is cleared first.
        return SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL) && DeleteFile(path);
      },
      &missing);
  if (!emptied) return false;
  // A folder that is not there is no failure.
  if (missing && !Exists(folder)) return true;
  return RemoveDirectory(folder) != FALSE;
}

bool CPlatformUpdate::CopyTree(const CString& source, const CString& destination, int mode, bool recursive,
                               UINT textId) {
  // The destination is created even when the source turns out to be empty or missing, which then
  // leaves an empty folder and a true result.
  if (!CreateFolders(destination)) return false;
  return VisitFolder(source, [&](const WIN32_FIND_DATA& data) {
    const CString name = data.cFileName;
    const CString from = source + u"\\" + name, to = destination + u"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      return !recursive || from.Find(kSkippedFolder) >= 0 || CopyTree(from, to, mode, true, textId);
    }
    if (textId != 0) {
      CString text;
      text.Format(Text(textId), name.GetString());
      m_display.SetProgressText(text);
    }
    const DWORD existing = GetFileAttributes(to);
    bool ok = true, copied = false;
    if (mode == eOverwriteAlways) {
      // CopyFile cannot overwrite a read-only file, and an earlier update will have left its
      // copies read-only.
      if (existing != INVALID_FILE_ATTRIBUTES) SetFileAttributes(to, FILE_ATTRIBUTE_NORMAL);
      copied = CopyFile(from, to, FALSE) != FALSE;
      // In this mode a failed copy ends the whole walk. In the other mode the result stays true,
      // so files that could not be copied are passed over.
      ok = copied;
    } else if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributes(to, FILE_ATTRIBUTE_NORMAL);
      copied = CopyFile(from, to, FALSE) != FALSE;
    } else if (existing == INVALID_FILE_ATTRIBUTES) {
      copied = CopyFile(from, to, TRUE) != FALSE;
    }
    // A file that was left alone or failed to copy does not get the attribute.
    if (copied && m_markCopiesReadOnly) SetFileAttributes(to, FILE_ATTRIBUTE_READONLY);
    // Advances for every file looked at, copied or not, because CountFiles counted them all.
    m_display.SetProgress(++m_progressPosition);
    return ok;
  });
}

// Walks the tree twice, first to count the files for the bar's range and then to copy them. The
// count takes in files of the folder that CopyTree skips, so the bar may lag until the end.
bool CPlatformUpdate::CopyTreeWithProgress(const CString& source, const CString& destination, int mode, bool recursive,
                                           UINT textId) {
  DWORD count = 0;
  if (!CountFiles(source, recursive, count, nullptr)) return false;
  // The extra step keeps the range above zero when there are no files, and the last line fills it
  // whatever the result was.
  m_display.OpenProgress(Text(IDS_PREPARING_COPY), 0, static_cast<int>(count) + 1);
  m_progressPosition = 0;
  const bool ok = CopyTree(source, destination, mode, recursive, textId);
  m_display.SetProgress(static_cast<int>(count) + 1);
  return ok;
}
