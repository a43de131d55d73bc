#include "System/Boardservices/CBoardInitialisation.h"

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Devices/EddyCurrentIoControl.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Boardservices/DriverVersionBlock.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace {

using Result = CBoardInitialisationResult;

constexpr DWORD kDriverVersion = 0xC1020400;
constexpr DWORD kEddyBoardInformation = IOCTL_ECT_BOARD_INFORMATION;
constexpr DWORD kUtProgramVersion = 0xC1030700;
constexpr DWORD kEddyProgramVersion = 0xA1010007;

bool IsPhasedArray(BYTE type) { return type == 1 || type == 12 || type == 126 || type == 127; }
bool IsMainBoardOnly(BYTE platform) { return platform == 0 || platform == 4; }

}  // namespace

CBoardInitialisation::CBoardInitialisation(const tPlatformIdInformation2* platform, const SModuleInformations* module,
                                           const CString& imageFolder)
    : m_platform(platform), m_module(module), m_folder(imageFolder) {
  CFilenameUtil::RemoveBackSlashToLastCar(m_folder);
}

BYTE CBoardInitialisation::PlatformType() const { return m_platform ? m_platform->platformType : 0xFF; }
BYTE CBoardInitialisation::ModuleType() const { return m_module ? m_module->boards[0].boardType : 0; }

bool CBoardInitialisation::FileExists(const CString& path) {
  return GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES;
}

Result CBoardInitialisation::ProgramFpga(CSlaveSerial::eFPGA_ID id, const CString& path) {
  Result result;
  CSlaveSerial programmer;
  bool attempted = false;
  switch (programmer.ProgramFPGA(id, path.GetString(), true, &attempted)) {
    case CSlaveSerial::eSuccess:
      break;
    case CSlaveSerial::eUnsupportedFpga:
      return result = Result::eUnsupportedFpga;
    case CSlaveSerial::eInitNotLow:
    case CSlaveSerial::eInitNotHigh:
      return result = Result::eFpgaDownloadTimeout;
    case CSlaveSerial::eNoGpioBase:
      return result = Result::eNoGpioBase;
    default:  // cannot be opened, or not a bit file
      return result = Result::eBitFileNotOpened;
  }
  CSystemUtil util;
  static const Result::TResultCode kWindows[] = {Result::eSuccess,       Result::eWindowGFRN419, Result::eWindowGFRN352,
                                                 Result::eWindowGFRW652, Result::eWindowGFRL283, Result::eWindowGFRW657,
                                                 Result::eUnsupportedFpga};
  CSystemUtil::EResult placed = util.Allocate(id);
  return result = kWindows[placed <= CSystemUtil::eUnknownFPGA ? placed : CSystemUtil::eUnknownFPGA];
}

CPlatformInitialisation::CPlatformInitialisation(const tPlatformIdInformation2* platform, const CString& imageFolder)
    : CBoardInitialisation(platform, nullptr, imageFolder) {}

Result CPlatformInitialisation::MainBoard() {
  CSlaveSerial programmer;
  CSlaveSerial::eFPGA_ID clocked = CSlaveSerial::eFPGA_Clocked;
  programmer.ClockFPGA(clocked);
  WORD revision = 0;
  GetPlatformRevision(&revision);
  CString path = GetKBRW614Folder() + (revision == 1 ? u"\\GFRN352b.bit" : u"\\GFRN352c.bit");
  return ProgramFpga(CSlaveSerial::eFPGA_GFRN352, path);
}

Result CPlatformInitialisation::Initialise() {
  Result result;
  BYTE type = PlatformType();
  if (IsMainBoardOnly(type)) {
    result = MainBoard();
  } else if (type == 3) {
    result = MainBoard();
    if (result) result = ProgramFpga(CSlaveSerial::eFPGA_GFRL283, GetKBRL738Folder() + u"\\GFRL283.bit");
  } else {
    result = Result::eUnsupportedPlatform;
  }
  // The board library opens whatever happened before; its failure is what the step reports.
  if (DrvGeneralIoInit(nullptr) == 0) result = Result::eBoardIoFailed;
  return result;
}

void CPlatformInitialisation::Release() { DrvGeneralIoDeInit(); }

CModuleInitialisation::CModuleInitialisation(const SModuleInformations* module, const CString& imageFolder)
    : CBoardInitialisation(nullptr, module, imageFolder) {}

Result CModuleInitialisation::CheckDriverVersion(DWORD expected) {
  Result result;
  DriverVersionBlock block;
  if (!ReadDriverVersionBlock(GetAcquisitionDriverIOControlHandle(), block)) return result = Result::eDriverFailed;
  DWORD driver = block.driverVersion;
  if (driver != expected) {
    result = Result::eDriverVersionWarning;
    result.SetValues(expected, driver);
    return result;
  }
  if (block.FpgaMismatch() && block.fpgaVersion != block.fpgaExpectedVersion) {
    result = Result::eFpgaVersionWarning;
    result.SetValues(block.fpgaExpectedVersion, block.fpgaVersion);
    const char16_t* name = FpgaNameOf(block.fpgaIdentifier);
    result.SetText(name ? name : u"");
  }
  return result;
}

Result CModuleInitialisation::SendEddyBoardInformation() {
  Result result;
  BYTE board[280] = {};
  if (moduleID_ReadBoardInfo(0, board) != eModuleID_Success) return result = Result::eEddyBoardInfoFailed;
  BYTE answer = 0;
  DWORD returned = 0;
  if (!DeviceIoControl(GetAcquisitionDriverIOControlHandle(), kEddyBoardInformation, board + 8, 164, &answer, 1,
                       &returned, nullptr)) {
    result = Result::eDriverFailed;
  }
  return result;
}

Result CModuleInitialisation::Initialise() {
  Result result;
  BYTE type = ModuleType();
  CString board;
  CSlaveSerial::eFPGA_ID interfaceId = CSlaveSerial::eFPGA_GFRN419;
  const char16_t* interfaceImage = u"\\GFRN419.bit";
  const char16_t* acquisitionImage = nullptr;
  WORD device = 0x0300;
  CDriverInitialisationResult (CDriverInitialisation::*install)(const CString&) = nullptr;
  if (IsPhasedArray(type)) {
    board = GetKBRW464Folder();
    acquisitionImage = u"\\GFRW419.bit";
    install = &CModuleInitialisation::InitKBRW464Driver;
  } else if (type == eAcqBoard_UT) {
    board = GetKBRW463Folder();
    acquisitionImage = u"\\GFRW538.bit";
    install = &CModuleInitialisation::InitKBRW463Driver;
  } else if (type == eAcqBoard_EC) {
    board = GetKBRN826Folder();
    acquisitionImage = u"\\GFRN347.bit";
    install = &CModuleInitialisation::InitKBRN826Driver;
  } else if (type == eAcqBoard_PA32_1) {
    board = GetKBRW591Folder();
    interfaceId = CSlaveSerial::eFPGA_GFRW652;
    interfaceImage = u"\\GFRW652.bit";
    acquisitionImage = u"\\GFRW651.bit";
    device = 0x0302;
    install = &CModuleInitialisation::InitKBRW591Driver;
  } else {
    return result = Result::eUnsupportedModule;
  }

  result = ProgramFpga(interfaceId, board + interfaceImage);
  if (!result) return result;
  CString acquisition = board + acquisitionImage;
  if (!FileExists(acquisition)) return result = Result::eNoAcquisitionBitFile;
  CVirtex virtex;
  if (virtex.LoadVirtexCodeDMA(acquisition, device, 0) != CVirtex::eSuccess) {
    return result = Result::eAcquisitionLoadFailed;
  }
  result = (this->*install)(board);
  if (!result) return result;
  return type == eAcqBoard_EC ? SendEddyBoardInformation() : CheckDriverVersion(kDriverVersion);
}

CDspInitialisation::CDspInitialisation(const tPlatformIdInformation2* platform, const SModuleInformations* module,
                                       const CString& imageFolder)
    : CBoardInitialisation(platform, module, imageFolder) {}

Result CDspInitialisation::Initialise() {
  Result result;
  if (m_driver == INVALID_HANDLE_VALUE) return result = Result::eNoDriverHandle;
  BYTE platform = PlatformType();
  BYTE module = ModuleType();
  CString image;
  eDspApplicationType application = eDspApplicationPhasedArray;
  DWORD expected = kUtProgramVersion;
  if (IsMainBoardOnly(platform)) {
    if (IsPhasedArray(module)) {
      image = GetKBRW614Folder() + u"\\KBRW464\\DSP_ZP_KBRW464.rec";
    } else if (module == eAcqBoard_UT) {
      image = GetKBRW614Folder() + u"\\KBRW463\\DSP_ZP_KBRW463.rec";
      application = eDspApplicationUt;
    } else if (module == eAcqBoard_EC) {
      image = GetKBRW614Folder() + u"\\KBRN826\\ECTApp.rec";
      application = eDspApplicationEddyCurrent;
      expected = kEddyProgramVersion;
    } else if (module == eAcqBoard_PA32_1) {
      image = GetKBRW614Folder() + u"\\KBRW591\\DSP_ZP_KBRW591.rec";
    } else {
      return result = Result::eUnsupportedModule;
    }
  } else if (platform == 3) {
    if (module != eAcqBoard_UT) return result = Result::eUnsupportedModule;
    image = GetKBRL738Folder() + u"\\KBRW463\\DSP_WQ_KBRW463.rec";
    application = eDspApplicationUtWq;
  } else {
    return result = Result::eUnsupportedPlatform;
  }
  if (!FileExists(image)) return result = Result::eNoDspProgram;

  DspmailboxInit(nullptr);
  // Neither result is tested: a program that did not start reads as version all bits set.
  InitDSP(image.GetString());
  DWORD version = 0xFFFFFFFF;
  CFirmwareInfo().GetDSPVersion(version);
  if (version != expected) {
    result = Result::eDspVersionWarning;
    result.SetValues(expected, version);
    return result;
  }
  TDspLinkVersion link{};
  DWORD status = DspLinkCheckVersion(m_driver, application, &link);
  if (status != 0 && link.failedPart == 0) {
    result = Result::eDspLinkWarning;
    result.SetValues(kDspLinkStamp, 0xFFFFFFFF);
  } else if (link.stamp != kDspLinkStamp) {
    result = Result::eDspLinkWarning;
    result.SetValues(kDspLinkStamp, link.stamp);
  } else if (link.failedPart >= 1 && link.failedPart <= 3) {
    static const Result::TResultCode kParts[] = {Result::eDspProgramIncompatible, Result::eDriverIncompatible,
                                                 Result::eBoardIoIncompatible};
    result = kParts[link.failedPart - 1];
    result.SetValues(link.expected, link.actual);
  }
  return result;
}

void CDspInitialisation::Release() { DspmailboxDeInit(); }
