/*
 * Brings up the acquisition hardware for one of three hardware kinds and turns the outcome into a
 * result code and a text. Each kind's method programs a board FPGA, loads the acquisition FPGA,
 * picks a driver by the board type in the module record and ends in CheckDriverAndFpgaVersion. The
 * steps build on one another, and a code other than eDone is returned to the caller in place of
 * the version check. The versions found are kept in members, so GetErrorMessage must be asked of
 * the same object that ran the check.
 */
#include "Application/Bootpanel/CApplicationHardwareInit.h"

#include <cstring>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Mfc.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CSlaveSerial.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Boardservices/DriverVersionBlock.h"

namespace {

constexpr const char16_t* kFpgaFolder = u"\\Hardware\\FPGA";
constexpr WORD kLoadMode = 0x300, kLoadModeArray32 = 0x302;
constexpr uint32_t kExpectedDriver = 0x81020000;
constexpr BYTE kPlatformZP = 0, kPlatformWQ = 3, kPlatformDravolt = 4;
constexpr int kConnectorFlags = 6;
constexpr int kMaxBoards = 4;

struct SBoard {
  BYTE type;
  WORD variant;
  bool connector;
};

// The boards of module 0's record, as many as it holds room for.
bool ReadBoards(std::vector<SBoard>& boards) {
  SModuleInformations record{};
  if (moduleID_ReadModuleInfo(&record) != 0) return false;
  // The count comes from the record itself and is capped before it is used as an index: a record
  // that claims 6 boards yields 4.
  const int count = std::min<int>(record.boardCount, kMaxBoards);
  for (int i = 0; i < count; ++i) {
    const SBoardDescriptor& d = record.boards[i];
    bool connector = false;
    for (int c = 0; c < kConnectorFlags; ++c) connector |= d.boardOptions[c] == 1;
    boards.push_back({d.boardType, d.boardRevision, connector});
  }
  return true;
}

}  // namespace

// Works in two stages: the file is programmed over the slave serial port, then the FPGA is
// allocated through CSystemUtil. Each failure of the first stage returns before anything is
// allocated.
int CApplicationHardwareInit::ProgramBoardFpga(int slaveSerialId, const CString& file) {
  CSlaveSerial serial;
  bool programmed = false;
  const auto id = static_cast<eFPGA_ID>(slaveSerialId);
  switch (serial.ProgramFPGA(id, file, false, &programmed)) {
    case CSlaveSerial::eSuccess: break;
    case CSlaveSerial::eUnsupportedFpga: return eFpgaNotSupported;
    // Both INIT line failures, not going low and not going high, are told as one timeout.
    case CSlaveSerial::eInitNotLow:
    case CSlaveSerial::eInitNotHigh: return eFpgaTimeout;
    case CSlaveSerial::eCannotOpenFile: return eFpgaFileNotOpened;
    case CSlaveSerial::eNoGpioBase: return eNoGpioBase;
    default: return eFpgaNotSupported;
  }
  CSystemUtil util;
  tPlatformIdInformation2 platform{};
  // A ReadInfo result of 2 brings in GFRN352, which must be allocated before the FPGA asked for.
  // Its clock is switched only when ProgramFPGA reported through the flag that it programmed
  // something.
  if (ReadInfo(&platform) == 2) {
    if (programmed) {
      serial.ClockFPGA(eFPGA_Clocked);
      serial.ClockFPGA(eFPGA_GFRN352);
    }
    if (util.Allocate(eFPGA_GFRN352) != CSystemUtil::eSuccess) return eAllocateGFRN352;
  }
  if (util.Allocate(id) != CSystemUtil::eSuccess) {
    // GFRW652 takes the board FPGA's place on one board type and shares the code of GFRN419. With
    // GFRL283 these are the ids that the kind methods pass in.
    if (slaveSerialId == eFPGA_GFRN419 || slaveSerialId == eFPGA_GFRW652) return eAllocateGFRN419;
    if (slaveSerialId == eFPGA_GFRL283) return eAllocateGFRL283;
  }
  return eDone;
}

// Looking for the file first keeps a missing file (1) apart from a load that failed (2), which
// have different texts.
int CApplicationHardwareInit::LoadAcquisitionFpga(const CString& file, WORD mode) {
  if (GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES) return eFpgaFileMissing;
  CVirtex virtex;
  CString path = file;
  return virtex.LoadVirtexCodeDMA(path, mode, 0) == CVirtex::eSuccess ? eDone : eFpgaLoadFailed;
}

// Accepts three platform types. The WQ platform needs GFRL283 programmed before the board FPGA,
// and a failure there ends the start before the module is read.
int CApplicationHardwareInit::InitialiseKind26(const CString& folder, HANDLE* driver, HANDLE* activation) {
  const CString fpgas = folder + kFpgaFolder;
  tPlatformIdInformation2 platform{};
  const WORD read = ReadInfo(&platform);
  if (read != 0 || (platform.platformType != kPlatformZP && platform.platformType != kPlatformWQ &&
                    platform.platformType != kPlatformDravolt)) {
    return m_Result = eUnknownPlatform;
  }
  if (platform.platformType == kPlatformWQ) m_Result = ProgramBoardFpga(eFPGA_GFRL283, fpgas + u"\\GFRL283.bit");
  if (m_Result != eDone) return m_Result;
  std::vector<SBoard> boards;
  int type = 4;
  if (!ReadBoards(boards)) return m_Result = eWrongModule;
  bool found = false;
  for (const SBoard& board : boards) {
    // The first board of type 4 or 2 decides, in the order of the record: with types 7, 2, 4 the
    // result is 2.
    if (board.type == 4 || board.type == 2) {
      type = board.type;
      found = true;
      break;
    }
  }
  if (!found) return m_Result = eWrongModule;
  m_Result = ProgramBoardFpga(eFPGA_GFRN419, fpgas + u"\\GFRN419.bit");
  if (m_Result != eDone) return m_Result;
  // The type picks a matching set. Type 4 gives GFRW538.bit, device UTS1: and key UTDriver; type 2
  // gives GFRW419.bit, PHA1: and PADriver.
  m_Result = LoadAcquisitionFpga(fpgas + (type == 4 ? u"\\GFRW538.bit" : u"\\GFRW419.bit"), kLoadMode);
  if (m_Result != eDone) return m_Result;
  const CString device = CString(type == 2 ? u"PHA" : u"UTS") + u"1:";
  const CString key = type == 4 ? u"UTDriver" : u"PADriver";
  return m_Result = CheckDriverAndFpgaVersion(device, key, driver, activation, type);
}

// Decides by the module's boards alone, without asking for the platform. The first board of type
// 12, 1 or 10 wins, and type 0 stands for none found.
int CApplicationHardwareInit::InitialiseKind25(const CString& folder, HANDLE* driver, HANDLE* activation) {
  const CString fpgas = folder + kFpgaFolder;
  std::vector<SBoard> boards;
  if (!ReadBoards(boards)) return m_Result = eWrongModule;
  int type = 0;
  for (const SBoard& board : boards) {
    if (board.type == 12 || board.type == 1 || board.type == 10) {
      type = board.type;
      break;
    }
  }
  if (type == 0) return m_Result = eWrongModule;
  // Type 10 differs at every step: GFRW652.bit for the board, GFRW651.bit loaded in mode 0x302,
  // then P321: with PA32Driver. Types 1 and 12 share GFRN419.bit, GFRW419.bit in mode 0x300, PHA1:
  // and PADriver.
  const bool array32 = type == 10;
  m_Result = array32 ? ProgramBoardFpga(eFPGA_GFRW652, fpgas + u"\\GFRW652.bit")
                     : ProgramBoardFpga(eFPGA_GFRN419, fpgas + u"\\GFRN419.bit");
  if (m_Result != eDone) return m_Result;
  m_Result = LoadAcquisitionFpga(fpgas + (array32 ? u"\\GFRW651.bit" : u"\\GFRW419.bit"),
                                 array32 ? kLoadModeArray32 : kLoadMode);
  if (m_Result != eDone) return m_Result;
  const CString device = CString(type == 12 || type == 1 ? u"PHA" : u"P32") + u"1:";
  CString key;
  if (type == 1 || type == 12) key = u"PADriver";
  else if (type == 10) key = u"PA32Driver";
  else return m_Result = eUnusableBoard;
  return m_Result = CheckDriverAndFpgaVersion(device, key, driver, activation, type);
}

int CApplicationHardwareInit::InitialiseKind28(const CString& folder, HANDLE* driver, HANDLE* activation) {
  const CString fpgas = folder + kFpgaFolder;
  ProgramBoardFpga(eFPGA_GFRN419, fpgas + u"\\GFRN419.bit");
  m_Result = LoadAcquisitionFpga(fpgas + u"\\GFRN347.bit", kLoadMode);
  if (m_Result != eDone) return m_Result;
  // The boards are read only after the load, as nothing but the version check needs the type here.
  // The empty test guards front(), since a record with a count of 0 reads without error.
  std::vector<SBoard> boards;
  if (!ReadBoards(boards) || boards.empty()) return m_Result = eWrongModule;
  return m_Result = CheckDriverAndFpgaVersion(u"ECT1:", u"ECADriver", driver, activation, boards.front().type);
}

// Activates the driver only if it is not active yet, so activation is left as the caller set it
// when the driver was already running. An opened driver handle stays open on a version mismatch
// too, and closing it is up to the caller.
int CApplicationHardwareInit::CheckDriverAndFpgaVersion(const CString& deviceName, const CString& keyName,
                                                        HANDLE* driver, HANDLE* activation, int boardType) {
  CDriverManager manager;
  const CString key = CString(u"Drivers\\Halvex\\") + keyName;
  HANDLE active = nullptr;
  if (manager.IsDriverActived(key, &active) != CDriverManager::eSuccess &&
      manager.ActivateDeviceWrapper(key, activation) != CDriverManager::eSuccess) {
    return eDriverFailed;
  }
  if (manager.CreateFileWrapper(deviceName, driver) != CDriverManager::eSuccess) return eDriverFailed;
  DriverVersionBlock block;
  if (!ReadDriverVersionBlock(*driver, block)) return eDriverFailed;
  m_DriverVersion = block.driverVersion;
  // Board types 8 and 9 expect version 0, the others kExpectedDriver. The test is for equality, so
  // a newer driver is refused just as an older one is.
  m_ExpectedDriverVersion = boardType == 8 || boardType == 9 ? 0 : kExpectedDriver;
  if (m_DriverVersion != m_ExpectedDriverVersion) return eDriverVersion;
  // Set only once the driver's version has matched; after eDriverVersion these two still hold
  // their earlier values.
  m_FpgaVersion = block.fpgaVersion;
  m_ExpectedFpgaVersion = block.fpgaExpectedVersion;
  if (block.FpgaMismatch()) {
    // FpgaNameOf may give null for an identifier, and the message then carries an empty name.
    const char16_t* name = FpgaNameOf(block.fpgaIdentifier);
    m_FpgaName = name ? name : u"";
    return eFpgaVersion;
  }
  return eDone;
}

CString CApplicationHardwareInit::GetErrorMessage(int result) const {
  // Indexed by the result code, so the order must follow eResult from 0 to 10. Code 0 has no text
  // and gives an empty string. Codes 11 and 12 are built below from the stored versions; 13 to 15
  // and negative codes end in the unknown error text.
  static const UINT kTexts[] = {0,
                                IDS_FPGA_FILE_MISSING,
                                IDS_FPGA_DOWNLOAD_FAILED,
                                IDS_ALLOCATE_GFRN352,
                                IDS_ALLOCATE_GFRN419,
                                IDS_FPGA_NOT_SUPPORTED,
                                IDS_FPGA_TIMEOUT,
                                IDS_FPGA_FILE_NOT_OPENED,
                                IDS_NO_GPIO_BASE,
                                IDS_WRONG_MODULE,
                                IDS_DRIVER_INIT_FAILED};
  CString text, format, current, expected;
  if (result >= 0 && result < static_cast<int>(std::size(kTexts))) {
    if (kTexts[result]) text.LoadString(kTexts[result]);
    return text;
  }
  if (result == eDriverVersion) {
    // On an object that has run no check both versions are 0, so the text is the one for a match.
    if (m_DriverVersion == m_ExpectedDriverVersion) {
      text.LoadString(IDS_DRIVER_VERSION_MATCH);
      return text;
    }
    format.LoadString(IDS_DRIVER_VERSION_MISMATCH);
    CFirmwareInfo::VersionDwordToString(m_DriverVersion, current);
    CFirmwareInfo::VersionDwordToString(m_ExpectedDriverVersion, expected);
    text.Format(format, current.GetString(), expected.GetString());
    return text;
  }
  if (result == eFpgaVersion) {
    if (m_FpgaVersion == m_ExpectedFpgaVersion) {
      text.LoadString(IDS_FPGA_VERSION_MATCH);
      return text;
    }
    format.LoadString(IDS_FPGA_VERSION_MISMATCH);
    CFirmwareInfo::VersionDwordToString(m_FpgaVersion, current);
    CFirmwareInfo::VersionDwordToString(m_ExpectedFpgaVersion, expected);
    // The arguments pass through a variable argument list, so they go in as plain string pointers,
    // and the resource text must take name, current and expected in this order.
    text.Format(format, m_FpgaName.GetString(), current.GetString(), expected.GetString());
    return text;
  }
  text.LoadString(IDS_UNKNOWN_ERROR);
  return text;
}
