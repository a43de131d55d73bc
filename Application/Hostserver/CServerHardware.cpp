/*
 * Brings the board up in stages: StartHardware programs the FPGAs, chooses a kBoards row by the
 * main board type, then opens the acquisition driver, loads the DSP program and adjusts the
 * display controller. A failed FPGA stage ends the start with 0, while later failures only queue
 * texts for the user. StartDriver opens m_driver, which SendIoControl and the DSP calls use, so it
 * has to run before them. It also fills m_versionBlock, from which CheckAcquisitionFpga works out
 * a firmware mismatch.
 */
#include "Application/Hostserver/CServerHardware.h"

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DriverStatus.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CSlaveSerial.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace hostserver {
namespace {

constexpr DWORD kExpectedDspVersion = 0xC1020A00;
constexpr DWORD kExpectedGeneralIo = 0xC1000000;
constexpr WORD kLoadMode = 0x300, kLoadModeArray32 = 0x302;
constexpr WORD kDebounce = 11;
constexpr int kLedTestMs = 1000;

// What the module's board type chooses.
struct SBoardKind {
  int type;
  const char16_t* frontEnd;
  eFPGA_ID frontEndId;
  const char16_t* acquisition;
  int family;
  const char16_t* key;
  const char16_t* dll;
  const char16_t* prefix;
  const char16_t* dsp;
  const char16_t* dspCq;
};
// Types 1 and 12 take identical files and keys. For a type without a row KindOf returns null, and
// StartHardware then gives up before programming a front-end FPGA.
constexpr SBoardKind kBoards[] = {
    {1, u"GFRN419.bit", eFPGA_GFRN419, u"GFRW419.bit", kFamilyPa, u"Drivers\\KestrixNDT\\PADriver",
     u"Arraycard.dll", u"PHA", u"PxApp464.rec", u"PxAppCQ464.rec"},
    {12, u"GFRN419.bit", eFPGA_GFRN419, u"GFRW419.bit", kFamilyPa, u"Drivers\\KestrixNDT\\PADriver",
     u"Arraycard.dll", u"PHA", u"PxApp464.rec", u"PxAppCQ464.rec"},
    {4, u"GFRN419.bit", eFPGA_GFRN419, u"GFRW538.bit", kFamilyUt, u"Drivers\\KestrixNDT\\UTDriver",
     u"Pulsecard.dll", u"UTS", u"PxApp463.rec", u"PxAppCQ463.rec"},
    {10, u"GFRW652.bit", eFPGA_GFRW652, u"GFRW651.bit", kFamilyPa32, u"Drivers\\KestrixNDT\\PA32Driver",
     u"Array32card.dll", u"P32", u"PxApp591.rec", u"PxAppCQ591.rec"},
};

const SBoardKind* KindOf(int type) {
  for (const SBoardKind& kind : kBoards) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

CString VersionText(DWORD version) {
  CString text;
  CFirmwareInfo::VersionDwordToString(version, text);
  return text;
}

// Reads four bytes, lowest first, at any alignment: 00 0A 02 C1 gives 0xC1020A00.
DWORD Word(const BYTE* block, size_t offset) {
  DWORD value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<DWORD>(block[offset + i]) << (8 * i);
  return value;
}

bool SetText(HKEY key, const char16_t* name, const char16_t* text) {
  // The registry wants the size in bytes with the terminator: "PHA" is (3 + 1) * 2 = 8.
  const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

CString GetText(HKEY key, const char16_t* name) {
  WCHAR text[MAX_PATH] = {};
  // One character of the zeroed buffer is held back, so the text stays terminated even if the
  // stored value has no terminator. A longer value makes the query fail and gives an empty string,
  // as does a type other than REG_SZ.
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return CString();
  }
  return CString(text);
}

}  // namespace

CServerHardware::CServerHardware(CServerMessages& messages, const CString& root) : m_messages(messages), m_root(root) {
  while (!m_root.IsEmpty() && m_root.Right(1) == u"\\") m_root = m_root.Left(m_root.GetLength() - 1);
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileName(nullptr, path, MAX_PATH) != 0) {
    CString module = path;
    const int slash = module.ReverseFind(u'\\');
    if (slash >= 0) m_programFolder = module.Left(slash) + u"\\";
  }
}

// m_activation is set only if StartDriver activated the driver itself, so a driver that was
// already active is left active. The file handle is closed before the device is deactivated.
CServerHardware::~CServerHardware() {
  CDriverManager manager;
  if (m_driver) manager.CloseHandleWrapper(&m_driver);
  if (m_activation) manager.DeactivateDeviceWrapper(&m_activation);
  if (m_dspLinkOpen) DspmailboxDeInit();
  if (m_generalIoOpen) DrvGeneralIoDeInit();
}

void CServerHardware::QueueTextId(UINT id, int kind) {
  CString text;
  text.LoadString(id);
  QueueText(text, kind);
}

// Tells two failures apart: a call that fails raises error level 1, and a non-zero driver status
// in the first four output bytes raises level 2. The quiet flag silences only the second and then
// returns true, leaving the status for the caller to read. Outputs under four bytes, such as the
// one-byte interrupt line, carry no status and count as success.
bool CServerHardware::SendIoControl(DWORD code, const void* input, DWORD inputSize, void* output, DWORD outputSize,
                                    bool quiet) {
  DWORD returned = 0;
  CString line, detail;
  line.LoadString(kTextCallDriverError);
  if (!DeviceIoControl(m_driver, code, const_cast<void*>(input), inputSize, output, outputSize, &returned, nullptr)) {
    detail.Format(u"%x", code);
    QueueText(line + detail, static_cast<int>(MessageKind::Error));
    m_messages.RaiseErrorLevel(1);
    return false;
  }
  const DWORD status = output && outputSize >= 4 ? Word(static_cast<const BYTE*>(output), 0) : 0;
  if (quiet || status == 0) return true;
  detail.Format(u"%x (drv err:%x)", code, status);
  QueueText(line + detail, static_cast<int>(MessageKind::Error));
  m_messages.RaiseErrorLevel(2);
  return false;
}

// A file below the program's own root wins over one of the same name in \System\Hardware. An empty
// result means that neither exists, and callers test for that.
CString CServerHardware::LocateFile(const char16_t* kind, const char16_t* name) const {
  CString own = m_root + u"\\APP\\LMCTRL\\Hardware\\" + kind + u"\\" + name;
  if (Exists(own)) return own;
  CString system = CString(u"\\System\\Hardware\\") + kind + u"\\" + name;
  if (Exists(system)) return system;
  return CString();
}

bool CServerHardware::ProgramBoardFpga(const char16_t* name, int fpgaId) {
  const CString path = LocateFile(u"FPGA", name);
  if (path.IsEmpty()) {
    QueueTextId(kTextFpgaFileMissing, 2);
    return false;
  }
  CSlaveSerial serial;
  const auto id = static_cast<eFPGA_ID>(fpgaId);
  serial.ProgramFPGA(id, path, false, nullptr);
  CSystemUtil util;
  return util.Allocate(id) == CSystemUtil::eSuccess;
}

int CServerHardware::StartHardware() {
  if (!ProgramBoardFpga(u"GFRN352.bit", eFPGA_GFRN352)) return 0;

  CModuleIDHelper helper;
  m_boardType = helper.GetMainBoardType();
  tPlatformIdInformation2 platform{};
  // A failed ReadInfo counts as platform type 0, which needs no second FPGA here and gets the
  // plain DSP file later.
  m_platformType = ReadInfo(&platform) == 0 ? platform.platformType : 0;
  if ((m_platformType == 2 || m_platformType == 3) && !ProgramBoardFpga(u"GFRL283.bit", eFPGA_GFRL283)) return 0;

  const SBoardKind* kind = KindOf(m_boardType);
  if (!kind || !ProgramBoardFpga(kind->frontEnd, kind->frontEndId)) return 0;
  if (kind->family == kFamilyPa) helper.GetInfoOnPA16_128(nullptr, nullptr, nullptr, nullptr);
  m_boardFamily = kind->family;

  CString acquisition = LocateFile(u"FPGA", kind->acquisition);
  if (acquisition.IsEmpty()) {
    QueueTextId(kTextFpgaFileMissing, 2);
    return 0;
  }
  CVirtex virtex;
  // An FPGA that is already programmed is not loaded again, and the loaded text is queued all the
  // same. Board type 10 is loaded with mode 0x302, the other types with 0x300.
  if (!virtex.IsVirtexProgrammed() &&
      virtex.LoadVirtexCodeDMA(acquisition, m_boardType == 10 ? kLoadModeArray32 : kLoadMode, 1) !=
          CVirtex::eSuccess) {
    QueueTextId(kTextFpgaLoadFailed, 2);
    return 0;
  }
  QueueTextId(kTextFpgaLoaded, 1);

  m_generalIoOpen = DrvGeneralIoInit(nullptr) == 1;
  // The results of these steps do not change the return value: from here on the start counts as
  // done. StartDspProgram passes m_driver on, so StartDriver comes first.
  StartDriver();
  StartDspProgram();
  AdjustDisplayController();
  WORD debounce = kDebounce, applied = 0;
  SetDinDebounceValue(&debounce, &applied);
  return 1;
}

bool CServerHardware::StartDriver() {
  const SBoardKind* kind = KindOf(m_boardType);
  if (!kind) {
    QueueTextId(kTextDriverFailed, 2);
    return false;
  }
  HKEY key = nullptr;
  CString prefix, dll;
  DWORD index = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kind->key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    // The values are written and then read back, and only what was read back is used. A key that
    // cannot be opened leaves prefix and dll empty and index 0, so it ends in the same check
    // below.
    const DWORD one = 1;
    RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    SetText(key, u"Prefix", kind->prefix);
    SetText(key, u"Dll", kind->dll);
    prefix = GetText(key, u"Prefix");
    dll = GetText(key, u"Dll");
    DWORD size = sizeof index, type = 0;
    if (RegQueryValueEx(key, u"Index", nullptr, &type, reinterpret_cast<BYTE*>(&index), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
      index = 0;
    }
    RegCloseKey(key);
  }
  if (prefix.IsEmpty() || dll.IsEmpty() || index == 0) {
    QueueTextId(kTextDriverKeysMissing, 2);
    return false;
  }
  CString device;
  // Prefix, index and colon form the device name: "PHA" and 1 give "PHA1:".
  device.Format(u"%s%u:", prefix.GetString(), static_cast<unsigned>(index));
  CDriverManager manager;
  HANDLE active = nullptr;
  if (manager.IsDriverActived(kind->key, &active) != CDriverManager::eSuccess) {
    manager.ActivateDeviceWrapper(kind->key, &m_activation);
  }
  if (manager.CreateFileWrapper(device, &m_driver) != CDriverManager::eSuccess) m_driver = nullptr;
  if (m_driver == nullptr || m_driver == INVALID_HANDLE_VALUE) {
    // The error code is fetched before any other call can overwrite it. Clearing m_driver keeps
    // the destructor from closing an invalid handle.
    const DWORD error = GetLastError();
    m_driver = nullptr;
    CString text;
    text.Format(u"Driver Open error: %d Device: %s", static_cast<int>(error), device.GetString());
    MessageBox(nullptr, text, nullptr, MB_OK);
    QueueTextId(kTextDriverFailed, 2);
    m_messages.RaiseErrorLevel(1);
    return false;
  }
  // Asked quietly because a firmware mismatch comes back as a status in the block, which
  // CheckAcquisitionFpga turns into a precise message. If the call itself fails, the text is
  // queued but the method still goes on and returns true, since the device is open.
  if (!SendIoControl(kAcqIoVersionCheck, nullptr, 0, m_versionBlock.data(), static_cast<DWORD>(m_versionBlock.size()),
                     true)) {
    QueueTextId(kTextDriverFailed, 2);
  } else {
    QueueTextId(kTextDriverSuccess, 1);
    CheckAcquisitionFpga();
  }
  CheckGeneralIo();
  TestLeds(kLedTestMs);
  return true;
}

void CServerHardware::StartDspProgram() {
  const SBoardKind* kind = KindOf(m_boardType);
  const bool cq = m_platformType == 2 || m_platformType == 3;
  const char16_t* name = kind ? (cq ? kind->dspCq : kind->dsp) : nullptr;
  const CString path = name ? LocateFile(u"DSP", name) : CString();
  if (path.IsEmpty()) {
    QueueTextId(kTextDspFailed, 2);
    return;
  }
  // The link is initialised once and stays open for the destructor to close, so calling this
  // method again only loads the program anew.
  if (!m_dspLinkOpen) m_dspLinkOpen = DspmailboxInit(nullptr) == 1;
  const WORD version = InitDSP(path);
  if (version == 0) {
    QueueTextId(kTextDspFailed, 2);
  } else {
    CString format, text;
    format.LoadString(kTextDspSuccess);
    text.Format(format, static_cast<int>(version));
    QueueText(text, 1);
    DWORD program = 0;
    DspGetDspVersion(&program);
    if (program != kExpectedDspVersion) QueueWrong(kTextWrongDspFile, name, program, kExpectedDspVersion);
  }
  TDspLinkVersion link{};
  DspLinkCheckVersion(m_driver, eDspApplicationOther, &link);
  static const char16_t* const kParts[] = {u"DSP", u"ACQ Driver", u"IO Driver"};
  // Part numbers count from 1, so 2 names "ACQ Driver". Any number outside 1 to 3 queues nothing.
  if (link.failedPart >= 1 && link.failedPart <= 3) {
    CString format, text;
    format.LoadString(kTextWrongComponent);
    text.Format(format, u"DspLink", kParts[link.failedPart - 1]);
    QueueText(text, 2);
    QueueVersions(link.actual, link.expected);
  }
}

void CServerHardware::StartDsp() { DspUtInit(m_driver); }

// Acts only on the mismatch status in word 0. The FPGA id at offset 8 selects the file name, so
// kNames must stay in id order: 1002 gives kNames[2], "GFRW652.bit". An id outside 1000 to 1004
// still gets the two versions, read from offsets 12 and 16.
void CServerHardware::CheckAcquisitionFpga() {
  const BYTE* block = m_versionBlock.data();
  if (Word(block, 0) != kDriverFirmwareMismatch) return;
  const DWORD id = Word(block, 8);
  static const char16_t* const kNames[] = {u"GFRW419.bit", u"GFRW651.bit", u"GFRW652.bit", u"GFRW538.bit",
                                           u"GFRN419.bit"};
  if (id >= 1000 && id <= 1004) {
    CString format, text;
    format.LoadString(kTextWrongFpgaFile);
    text.Format(format, kNames[id - 1000]);
    QueueText(text, 2);
  }
  QueueVersions(Word(block, 12), Word(block, 16));
}

void CServerHardware::CheckGeneralIo() {
  TGeneralIoVersion version{};
  const DWORD status = GeneralIoGetVersion(&version);
  // The library version is compared whatever the status says, so one call can report both a wrong
  // library and a wrong FPGA file.
  if (version.libraryVersion != kExpectedGeneralIo) {
    QueueWrong(kTextWrongDriverFile, u"Boardio.dll", version.libraryVersion, kExpectedGeneralIo);
  }
  if (status != kDriverLibraryVersionMismatch) return;
  if (version.boardId == 2000 || version.boardId == 2001) {
    CString format, text;
    format.LoadString(kTextWrongFpgaFile);
    text.Format(format, version.boardId == 2000 ? u"GFRN352.bit" : u"GFRL283.bit");
    QueueText(text, 2);
  }
  QueueVersions(version.fpgaVersionRead, version.fpgaVersionExpected);
}

void CServerHardware::QueueVersions(DWORD current, DWORD expected) {
  CString format, text;
  format.LoadString(kTextVersions);
  text.Format(format, VersionText(current).GetString(), VersionText(expected).GetString());
  QueueText(text, 2);
}

void CServerHardware::QueueWrong(UINT id, const CString& name, DWORD current, DWORD expected) {
  CString format, text;
  format.LoadString(id);
  text.Format(format, name.GetString());
  QueueText(text, 2);
  QueueVersions(current, expected);
}

void CServerHardware::AdjustDisplayController() {
  CSystemUtil util;
  const DWORD base = util.GetGX1BaseAddress();
  DWORD value = 0;
  // Clears bits 0x28 and sets 0x10, keeping the rest: 0x2C becomes 0x14. If the read fails, the
  // register is left untouched.
  if (CSystemUtil::ReadPhysicalMemory(base + 0x8404, &value)) {
    CSystemUtil::WritePhysicalMemory(base + 0x8404, static_cast<DWORD>((value & ~0x28u) | 0x10u));
  }
  // Bit 0x20000 is written as 0 and then as 1, so it ends up set whatever it was before: 0x30001
  // is written as 0x10001, then as 0x30001. Merging the two writes would lose the low phase.
  if (CSystemUtil::ReadPhysicalMemory(base + 0x8400, &value)) {
    value &= ~0x20000u;
    CSystemUtil::WritePhysicalMemory(base + 0x8400, value);
    CSystemUtil::WritePhysicalMemory(base + 0x8400, static_cast<DWORD>(value | 0x20000u));
  }
}

}  // namespace hostserver
