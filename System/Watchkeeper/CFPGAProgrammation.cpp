/*
 * Brings up the platform FPGAs, then the FPGAs of the acquisition module, and last the module's
 * driver. ProgramFPGAs sets the order: the platform record decides which platform images are
 * loaded, and the BoardSearch filled by SearchBoard then selects the interface image, the
 * acquisition image and the driver key. A step that fails ends the sequence with its own code, so
 * a later step runs only on top of completed ones. StartDriver leaves the version numbers it read
 * in members, which lets the getters explain a mismatch after the call has returned.
 */
#include "System/Watchkeeper/CFPGAProgrammation.h"

#include <algorithm>

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Boardservices/DriverVersionBlock.h"

namespace {

constexpr DWORD kExpectedDriverVersion = 0xE1010407;

// Type 10 is left out on purpose of this test: the phased-array search accepts it too, but it
// takes other images and another driver key.
bool IsPhasedArrayBoard(BYTE type) { return type == 1 || type == 12; }

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// With the root "\Disk" and phasedArray true the result is "\Disk\App\PA\Hardware".
CString CFPGAProgrammation::HardwareFolder(const CString& root, bool phasedArray) {
  return root + u"\\App" + (phasedArray ? u"\\PA" : u"\\UT") + u"\\Hardware";
}

// The type is written before it is checked, so after false it may hold a rejected value such as 7;
// look at the result first.
bool CFPGAProgrammation::PlatformType(BYTE& type) {
  tPlatformIdInformation2 record{};
  if (ReadInfo(&record) != ePlatformID_Success) return false;
  type = record.platformType;
  return type == 0 || type == 3 || type == 4;
}

// Walks the boards in index order and stops at the first that fits. For UT, phased-array boards
// passed on the way only contribute their flags: types 12, 2 give board type 2 with the flags of
// the type 12 board.
CFPGAProgrammation::EError CFPGAProgrammation::SearchBoard(bool phasedArray, BoardSearch& found) {
  found = BoardSearch{};
  // This default type stays in place when no board fits, so a caller that goes on after the error
  // still holds 1 or 4.
  found.boardType = phasedArray ? 1 : 4;
  SModuleInformations module{};
  if (moduleID_ReadModuleInfo(&module) != eModuleID_Success) return eNoMatchingBoard;
  // The count comes from the record; the cap keeps the loop at indexes 0 to 3 whatever number is
  // stored there.
  int count = std::min<int>(module.boardCount, 4);
  auto flags = [&found](const SBoardDescriptor& board) {
    if (board.boardRevision == 0x42) found.revisionB = true;
    for (BYTE option : board.boardOptions) {
      if (option == 1) found.option = true;
    }
  };
  for (int i = 0; i < count; ++i) {
    const SBoardDescriptor& board = module.boards[i];
    if (phasedArray) {
      if (IsPhasedArrayBoard(board.boardType) || board.boardType == 10) {
        found.boardType = board.boardType;
        // A type 10 board has a single acquisition image, so its revision and options are not read
        // and both flags stay false.
        if (board.boardType != 10) flags(board);
        return eSuccess;
      }
    } else if (board.boardType == 4 || board.boardType == 2) {
      found.boardType = board.boardType;
      return eSuccess;
    } else if (IsPhasedArrayBoard(board.boardType)) {
      // A phased-array board beside the UT board says which acquisition image the UT board takes.
      flags(board);
    }
  }
  return eNoMatchingBoard;
}

// Loads the bit file first and calls Allocate for the same FPGA only once the load succeeded. A
// load error and an allocation error therefore give different codes, the latter one of the eWindow
// values.
CFPGAProgrammation::EError CFPGAProgrammation::ProgramFpga(CSlaveSerial::eFPGA_ID id, const CString& path) {
  CSlaveSerial programmer;
  switch (programmer.ProgramFPGA(id, path.GetString(), true, nullptr)) {
    case CSlaveSerial::eSuccess:
      break;
    case CSlaveSerial::eUnsupportedFpga:
      return eUnsupportedFpga;
    case CSlaveSerial::eInitNotLow:
    case CSlaveSerial::eInitNotHigh:
      return eInitTimeout;
    case CSlaveSerial::eNoGpioBase:
      return eNoGpioBase;
    default:  // cannot be opened, or not a bit file
      return eBitFileNotOpened;
  }
  CSystemUtil util;
  switch (id) {
    case CSlaveSerial::eFPGA_GFRN352: {
      // This FPGA alone needs clocking between its load and the allocation: first eFPGA_Clocked,
      // then the FPGA itself.
      CSlaveSerial::eFPGA_ID clocked = CSlaveSerial::eFPGA_Clocked;
      programmer.ClockFPGA(clocked);
      programmer.ClockFPGA(id);
      return util.Allocate(id) == CSystemUtil::eSuccess ? eSuccess : eWindowGFRN352;
    }
    case CSlaveSerial::eFPGA_GFRN419:
    case CSlaveSerial::eFPGA_GFRW652:
      return util.Allocate(id) == CSystemUtil::eSuccess ? eSuccess : eWindowInterface;
    case CSlaveSerial::eFPGA_GFRL283:
      return util.Allocate(id) == CSystemUtil::eSuccess ? eSuccess : eWindowGFRL283;
    default:
      return eUnsupportedFpga;
  }
}

// Picks the registry key and the device name by board, gets the driver active, opens it and checks
// versions. Board type 10 gives the key "Drivers\Halvex\PA32Driver" and the device "P321:"; a UT
// search that found type 2 uses the phased-array driver, "PHA1:".
CFPGAProgrammation::EError CFPGAProgrammation::StartDriver(const BoardSearch& board, bool phasedArray,
                                                           HANDLE& activation, HANDLE& ioControl) {
  const char16_t* prefix = nullptr;
  const char16_t* keyName = nullptr;
  if (!phasedArray) {
    prefix = board.boardType == 4 ? u"UTS" : u"PHA";
    keyName = board.boardType == 4 ? u"UTDriver" : u"PADriver";
  } else if (IsPhasedArrayBoard(board.boardType)) {
    prefix = u"PHA";
    keyName = u"PADriver";
  } else if (board.boardType == 10) {
    prefix = u"P32";
    keyName = u"PA32Driver";
  } else {
    return eNoDriverKey;
  }
  CString key = CString(u"Drivers\\Halvex\\") + keyName;
  CDriverManager drivers;
  CDriverManager::EError active = drivers.IsDriverActived(key, &activation);
  // Only the answer "not active" leads to an activation, so a running driver is not activated
  // twice; other errors fall through to the check below.
  if (active == CDriverManager::eDriverNotActive) active = drivers.ActivateDeviceWrapper(key, &activation);
  if (active != CDriverManager::eSuccess) return eDriverFailed;
  if (drivers.CreateFileWrapper(CString(prefix) + u"1:", &ioControl) != CDriverManager::eSuccess) return eDriverFailed;
  DriverVersionBlock block;
  if (!ReadDriverVersionBlock(ioControl, block)) return eDriverFailed;
  m_driverVersion = block.driverVersion;
  BYTE type = board.boardType;
  m_expectedDriverVersion =
      type == 1 || type == 2 || type == 4 || type == 10 || type == 12 ? kExpectedDriverVersion : 0;
  // Both numbers are already stored here, so they can be reported after this error. The FPGA
  // versions are not yet taken over and keep their former values.
  if (m_driverVersion != m_expectedDriverVersion) return eDriverVersion;
  m_fpgaVersion = block.fpgaVersion;
  m_fpgaExpectedVersion = block.fpgaExpectedVersion;
  if (!block.FpgaMismatch()) return eSuccess;
  // An identifier without a name leaves m_fpgaName as it was. The driver is open by now, and the
  // caller holds both handles despite the error code.
  if (const char16_t* name = FpgaNameOf(block.fpgaIdentifier)) m_fpgaName = name;
  return eFpgaVersionMismatch;
}

CFPGAProgrammation::EError CFPGAProgrammation::ProgramFPGAs(const CString& root, bool phasedArray, HANDLE& activation,
                                                            HANDLE& ioControl) {
  CString trimmed = root;
  CFilenameUtil::RemoveBackSlashToLastCar(trimmed);
  CString fpgaFolder = HardwareFolder(trimmed, phasedArray) + u"\\FPGA";

  BYTE platformType = 0;
  if (!PlatformType(platformType)) return ePlatformRecord;
  EError result = ProgramFpga(CSlaveSerial::eFPGA_GFRN352, fpgaFolder + u"\\GFRN352.bit");
  // The second platform FPGA is loaded on platform type 3 alone.
  if (result == eSuccess && platformType == 3) {
    result = ProgramFpga(CSlaveSerial::eFPGA_GFRL283, fpgaFolder + u"\\GFRL283.bit");
  }
  if (result != eSuccess) return result;

  BoardSearch board;
  result = SearchBoard(phasedArray, board);
  if (result != eSuccess) return result;

  bool thirtyTwo = phasedArray && board.boardType == 10;
  result = thirtyTwo ? ProgramFpga(CSlaveSerial::eFPGA_GFRW652, fpgaFolder + u"\\GFRW652.bit")
                     : ProgramFpga(CSlaveSerial::eFPGA_GFRN419, fpgaFolder + u"\\GFRN419.bit");
  if (result != eSuccess) return result;

  const char16_t* image = nullptr;
  // The order of these tests is the priority. A UT board of type 4 ignores the flags, and revision
  // B wins over the option: type 2 with both flags set takes GFRW419_OCG.bit, with the option
  // alone GFRW419_16PR.bit.
  if (!phasedArray && board.boardType == 4) {
    image = u"\\GFRW538.bit";
  } else if (thirtyTwo) {
    image = u"\\GFRW651.bit";
  } else if (board.revisionB) {
    image = u"\\GFRW419_OCG.bit";
  } else if (board.option) {
    image = u"\\GFRW419_16PR.bit";
  } else {
    image = u"\\GFRW419.bit";
  }
  CString acquisition = fpgaFolder + image;
  // Checked ahead of the loader so that a missing file gets its own code instead of
  // eAcquisitionLoadFailed.
  if (!Exists(acquisition)) return eAcquisitionImageMissing;
  CVirtex virtex;
  if (virtex.LoadVirtexCodeDMA(acquisition, thirtyTwo ? 0x0302 : 0x0300, 0) != CVirtex::eSuccess) {
    return eAcquisitionLoadFailed;
  }
  return StartDriver(board, phasedArray, activation, ioControl);
}
