#include "Package/Update/CUpdateBoard.h"

#include <set>
#include <string>
#include <vector>

#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CCmos.h"
#include "System/Boardservices/CPLDDrv.h"
#include "System/Boardservices/CSPI.h"
#include "System/Boardservices/CSlaveSerial.h"

namespace {

// The platform services report progress through plain functions; the one update that runs at a
// time is reached through these.
IUpdateBoard::FileProgress* g_writing = nullptr;
IUpdateBoard::FileProgress* g_comparing = nullptr;
IUpdateBoard::PartProgress* g_part = nullptr;
// The images compared so far in the running write: with a compare first, an image's first run
// from 0 to 100 is its compare and the second its write.
std::set<std::u16string>* g_compared = nullptr;
bool g_comparesFirst = false;

void ReportBin(const CString& path, DWORD percent) {
  const bool comparing = g_comparesFirst && g_compared && g_compared->count(path.GetString()) == 0;
  if (comparing && percent >= 100) g_compared->insert(path.GetString());
  IUpdateBoard::FileProgress* report = comparing ? g_comparing : g_writing;
  if (report && *report) (*report)(path, percent);
}

void ReportPart(DWORD percent) {
  if (g_part && *g_part) (*g_part)(percent);
}

}  // namespace

CUpdateBoard::CUpdateBoard() = default;

CUpdateBoard::~CUpdateBoard() { ReleaseKeyboard(); }

CString CUpdateBoard::InitKeyboard(const CString& folder) {
  const CDriverInitialisationResult result = m_driverInitialisation.InitKeyboardDriver(folder);
  if (!result) return m_driverInitialisation.GetKeyboardDriverErrorMessage(result.GetManagerError());
  m_keyboard.SetKeyboardHandle(m_driverInitialisation.GetKeyboardDriverIOControlHandle());
  m_keyboardHeld = true;
  return {};
}

void CUpdateBoard::ReleaseKeyboard() {
  if (!m_keyboardHeld) return;
  m_driverInitialisation.UnInitKeyboardDriver(false);
  m_keyboard.SetKeyboardHandle(nullptr);
  m_keyboardHeld = false;
}

bool CUpdateBoard::SetAutomaticShutdown(bool enable) { return m_keyboardHeld && m_keyboard.SetAutomaticShutdown(enable); }

bool CUpdateBoard::GetBatteryState(DWORD& firstWord) {
  stBatteryInfo2 info{};
  if (!m_keyboardHeld || !m_keyboard.GetBatteryState(true, &info)) return false;
  firstWord = info.status;
  return true;
}

bool CUpdateBoard::IsShiftHeld() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool CUpdateBoard::GetKeyboardBoard(stMCUBoardInfo& info) { return m_keyboardHeld && m_keyboard.GetMCUBoardInfo(&info); }

WORD CUpdateBoard::ReadPlatformRecord(BYTE* record) {
  return ReadInfo(reinterpret_cast<tPlatformIdInformation2*>(record));
}

bool CUpdateBoard::ReadSuperIORegister(BYTE index, BYTE& value) { return CSystemUtil().ReadSuperIORegister(index, value); }

bool CUpdateBoard::WriteSuperIORegister(BYTE index, BYTE value) { return CSystemUtil().WriteSuperIORegister(index, value); }

int CUpdateBoard::PlatformType() {
  tPlatformIdInformation2 record{};
  ReadInfo(&record);
  return record.platformType;
}

CDiskOnChip::CResult CUpdateBoard::IsFormatNeeded(bool& needed) { return CDiskOnChip().IsFormatNeeded(needed, PlatformType()); }

CDiskOnChip::CResult CUpdateBoard::Format(bool& restartNeeded) {
  restartNeeded = false;
  return CDiskOnChip().Format(false, nullptr, &restartNeeded, PlatformType());
}

CDiskOnChip::CResult CUpdateBoard::WriteIPL(const CString& path, bool onlyIfDifferent) {
  bool written = false;
  return CDiskOnChip().WriteIPL(path, onlyIfDifferent, &written);
}

CDiskOnChip::CResult CUpdateBoard::WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent,
                                            const FileProgress& writing, const FileProgress& comparing) {
  FileProgress write = writing, compare = comparing;
  std::set<std::u16string> compared;
  g_writing = &write;
  g_comparing = &compare;
  g_compared = &compared;
  g_comparesFirst = onlyIfDifferent;
  bool written = false;
  const CDiskOnChip::CResult result = CDiskOnChip().WriteBin(paths, partition, onlyIfDifferent, &written, &ReportBin);
  g_writing = g_comparing = nullptr;
  g_compared = nullptr;
  return result;
}

void CUpdateBoard::ResetCmos() { CCmos().ResetCMOS(); }

DWORD CUpdateBoard::GetCpldVersion() { return CPLDDrv().GetCpldVersion(); }

int CUpdateBoard::ProgramFirstFpga(const CString& path) {
  bool attempted = false;
  const bool force = true;
  return CSlaveSerial().ProgramFPGA(eFPGA_GFRN352, path, force, &attempted);
}

bool CUpdateBoard::AllocateFirstFpga() { return CSystemUtil().Allocate(eFPGA_GFRN352) == CSystemUtil::eSuccess; }

int CUpdateBoard::LoadCpldProgram(const CString& path, const PartProgress& progress) {
  PartProgress report = progress;
  g_part = &report;
  const int result = CPLDDrv().LoadProgram(path, &ReportPart);
  g_part = nullptr;
  return result;
}

DWORD CUpdateBoard::ProgramKeyboard(const CString& path, const PartProgress& progress) {
  PartProgress report = progress;
  g_part = &report;
  const DWORD result = CSPI().ProgramMemory(CSPI::eProgramMemory, path, &ReportPart);
  g_part = nullptr;
  return result;
}

bool CUpdateBoard::StartProgram(const CString& path, const CString& commandLine) { return ::StartProgram(path, commandLine); }
