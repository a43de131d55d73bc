#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"

#include <random>
#include <utility>

#include "Platform/Devices/PortIo.h"
#include "Platform/Devices/SystemPower.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/SystemMemory.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardaccess/AccessBus.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Memport/Memport.h"
#include "System/Videochip/Videochip.h"

namespace remoteconsole {
namespace {

// PCI configuration mechanism 1.
constexpr ULONG kPciAddressPort = 0xCF8;
constexpr ULONG kPciDataPort = 0xCFC;
constexpr ULONG kPciEnable = 0x80000000;
constexpr ULONG kPciFirstBaseAddress = 0x10;
constexpr ULONG kPciDevices = 32;

// The register of the analog filter in the mapped range, and its switch.
constexpr DWORD kAnalogFilterRegister = 0x404;
constexpr DWORD kAnalogFilterBit = 1u << 1;
// The acquisition module's slot and the device of its interface FPGA.
constexpr ULONG kModuleSlot = 12;
constexpr WORD kModuleInterfaceDevice = 0x300;
// The TCG memory test: the module's registers, the switch between writing and reading the TCG
// memory (bit 8 of 0x202C) and its enable (bit 31 of 0x2018), and the memory's window.
constexpr DWORD kModuleRegisters = 0xD1000000;
constexpr DWORD kModuleRegistersSize = 0x10000;
constexpr DWORD kTcgReadSwitch = 0x202C;
constexpr DWORD kTcgEnable = 0x2018;
constexpr DWORD kTcgWindow = 0xD2080000;
constexpr DWORD kTcgWindowSize = 0x80000;
// Dumps beyond these would make replies of megabytes out of one command.
constexpr ULONG kMaxMemoryDump = 16384;
constexpr ULONG kMaxFifoReads = 8192;

CString Unsigned(ULONG value) {
  CString text;
  text.Format(u"%u", value);
  return text;
}

bool IsCommand(const CString& name, const char16_t* command) { return name.CompareNoCase(command) == 0; }

// The text between the first and the last character (the quotes the check found).
CString Unquoted(const CString& argument) { return argument.Mid(1, argument.GetLength() - 2); }

ULONG ReadPort(ULONG port, ULONG size, bool& read) {
  read = true;
  switch (size) {
    case 1:
      return READ_PORT_UCHAR(reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(port)));
    case 2:
      return READ_PORT_USHORT(reinterpret_cast<PUSHORT>(static_cast<ULONG_PTR>(port)));
    case 4:
      return READ_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<ULONG_PTR>(port)));
    default:
      read = false;
      return 0;
  }
}

bool WritePort(ULONG port, ULONG value, ULONG size) {
  switch (size) {
    case 1:
      WRITE_PORT_UCHAR(reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(port)), static_cast<UCHAR>(value));
      return true;
    case 2:
      WRITE_PORT_USHORT(reinterpret_cast<PUSHORT>(static_cast<ULONG_PTR>(port)), static_cast<USHORT>(value));
      return true;
    case 4:
      WRITE_PORT_ULONG(reinterpret_cast<PULONG>(static_cast<ULONG_PTR>(port)), value);
      return true;
    default:
      return false;
  }
}

// 1, 2 or 4 bytes at `offset` of the mapped range.
bool ReadMapped(DWORD offset, ULONG size, DWORD& value) {
  value = 0;
  switch (size) {
    case 1: {
      BYTE b = 0;
      if (!ReadMem(offset, &b)) return false;
      value = b;
      return true;
    }
    case 2: {
      WORD w = 0;
      if (!ReadMem(offset, &w)) return false;
      value = w;
      return true;
    }
    case 4:
      return ReadMem(offset, &value) != 0;
    default:
      return false;
  }
}

bool WriteMapped(DWORD offset, ULONG size, DWORD value) {
  switch (size) {
    case 1:
      return WriteMem(offset, static_cast<BYTE>(value)) != 0;
    case 2:
      return WriteMem(offset, static_cast<WORD>(value)) != 0;
    case 4:
      return WriteMem(offset, value) != 0;
    default:
      return false;
  }
}

// The reply of MapMemory and UnmapMemory: the library's refusal (nothing mapped included) is the
// failed step, anything else a system error code.
CString MappingReply(DWORD result) {
  if (result == 0xFFFF || result == 0xFFFFFFFF) return Unsigned(kStatusFailed);
  return Unsigned(result);
}

ULONG ReadPciConfiguration(ULONG device, ULONG offset) {
  WritePort(kPciAddressPort, kPciEnable | (device << 11) | offset, 4);
  bool read = false;
  return ReadPort(kPciDataPort, 4, read);
}

// The set-up of the TCG memory for writing (or reading): its switch and enable in the module's
// registers, then, when asked, its window mapped.
bool SetUpTcgMemory(bool reading, bool mapMemory) {
  if (MapRegisters(kModuleRegisters, kModuleRegistersSize) != 0) return false;
  DWORD value = 0;
  if (!ReadMem(kTcgReadSwitch, &value) ||
      !WriteMem(kTcgReadSwitch, reading ? value | (1u << 8) : value & ~(1u << 8)))
    return false;
  if (!ReadMem(kTcgEnable, &value) || !WriteMem(kTcgEnable, value | (1u << 31))) return false;
  return !mapMemory || MapRegisters(kTcgWindow, kTcgWindowSize) == 0;
}

// The number of errors: failed writes (more than 10 end the test) and, for the full test,
// values read back that differ from their index (more than 100 end it).
ULONG TestTcgMemory(ULONG level, ULONG passes) {
  if (!SetUpTcgMemory(false, true)) return 1;
  ULONG errors = 0;
  if (level >= 1 && level <= 3) {
    static constexpr ULONG kOffsetSteps[] = {0, 20, 50};
    std::minstd_rand random(185);
    std::uniform_int_distribution<ULONG> half(0, 0x7FFF);
    for (ULONG pass = 0, offset = 0; pass < passes && errors <= 10; ++pass, offset += kOffsetSteps[level - 1]) {
      for (int i = 0; i < 512 && errors <= 10; ++i) {
        const ULONG low = (half(random) + 185 + offset) & 0xFFFF;
        const ULONG high = (half(random) + 185 + offset) & 0xFFFF;
        if (!WriteMem(0, static_cast<DWORD>(high << 16 | low))) ++errors;
      }
    }
  } else {
    for (DWORD i = 0; i < 0x20000 && errors <= 10; ++i)
      if (!WriteMem(0, i)) ++errors;
    if (!SetUpTcgMemory(true, true)) {
      ++errors;
    } else {
      Sleep(1000);
      ULONG differences = 0;
      for (DWORD i = 0; i < 0x1FFFF && differences <= 100; ++i) {
        DWORD value = 0;
        if (!ReadMem(0, &value) || value != i) ++differences;
      }
      errors += differences;
    }
  }
  SetUpTcgMemory(false, false);
  return errors;
}

}  // namespace

void CRemoteCommandInterpreter::SetEddyCurrentDriver(HANDLE driver) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_eddyCurrent.Attach(driver, ReadPciConfiguration(kModuleSlot, kPciFirstBaseAddress + 4));
}

void CRemoteCommandInterpreter::SetViewWindow(CWnd* window) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_view = window;
}

bool CRemoteCommandInterpreter::IsRemote() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_remote;
}

CString CRemoteCommandInterpreter::Status() const { return Unsigned(m_lastStatus); }

CString CRemoteCommandInterpreter::RunCommand(const CString& line, bool fromAutomation, bool deferRefresh) {
  HWND view = nullptr;
  UINT message = 0;
  CString forwarded;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_lastStatus = kStatusSuccess;
    // The macro commands see their own text as it came; every other line is expanded first.
    m_parser.SetLine(line);
    const CString& name = m_parser.GetName();
    if (!IsCommand(name, u"DefineMacro") && !IsCommand(name, u"ClearMacro")) {
      CString expanded = line;
      if (!m_parser.ExpandMacros(expanded)) {
        m_lastStatus = kStatusFailed;
        return Status();
      }
      m_parser.SetLine(expanded);
    }
    const SRemoteCommand* command = nullptr;
    m_lastStatus = m_parser.Check(command);
    if (m_lastStatus != kStatusSuccess) return Status();

    m_lastStatus = kStatusFailed;
    if (command->message == kMessageRemote) m_remote = true;
    if (!m_remote && !fromAutomation) return Status();
    if (IsManagerCommand(*command)) {
      // The hardware and program commands are a service tool, not a client's.
      if (!fromAutomation && IsServiceCommand(*command) && !IsServiceModeOn()) return Status();
      return RunManagerCommand(*command);
    }
    if (command->message == kMessageLocal) m_remote = false;
    view = m_view ? m_view->GetSafeHwnd() : nullptr;
    message = command->message;
    forwarded = m_parser.GetLine();
  }
  // Outside the lock: the view's thread may take its time, and a program of the instrument may
  // run a command of its own meanwhile.
  if (!view || !IsWindow(view)) return CString(kNotSupportedReply);
  const LRESULT result = SendMessage(view, message, reinterpret_cast<WPARAM>(&forwarded), 0);
  const CString* replyText = reinterpret_cast<const CString*>(result);
  CString reply = replyText ? *replyText : CString(kNotSupportedReply);
  if (deferRefresh) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pendingRefresh = view;
    return reply;
  }
  bool full = false;
  SendMessage(view, kMessageRefreshParameters, reinterpret_cast<WPARAM>(&full), 0);
  return reply;
}

void CRemoteCommandInterpreter::RefreshView() {
  HWND view = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    std::swap(view, m_pendingRefresh);
  }
  if (!view || !IsWindow(view)) return;
  // Handed over without waiting: the view's thread takes sent messages in order, so the refresh
  // still runs before the next forwarded command, while the listener goes back to its client.
  static const bool kNotFull = false;
  SendNotifyMessage(view, kMessageRefreshParameters, reinterpret_cast<WPARAM>(&kNotFull), 0);
}

CString CRemoteCommandInterpreter::RunManagerCommand(const SRemoteCommand& command) {
  const CString& name = m_parser.GetName();
  const CRemoteCommandParser& p = m_parser;
  switch (command.message) {
    case kMessageEndListenThread:
      return CString(kEndListenReply);
    case kMessageClearMacro:
      m_parser.ClearMacros();
      return CString(u"0");
    case kMessageDefineMacro:
      if (!m_parser.DefineMacro(Unquoted(p.GetArgument(0)), Unquoted(p.GetArgument(1)))) return Status();
      return CString(u"0");
    case kMessageGetLastError:
      return Status();
    default:
      break;
  }
  if (IsCommand(name, u"GetSystemInfo")) return CString(u"0");
  if (IsCommand(name, u"GetWindowsVersion")) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version)) return Unsigned(GetLastError());
    CString text;
    text.Format(u"%u,%d.%d.%d", 0u, static_cast<int>(version.dwMajorVersion),
                static_cast<int>(version.dwMinorVersion), static_cast<int>(version.dwBuildNumber));
    return text;
  }
  if (IsCommand(name, u"Execute")) {
    // The reply says nothing of the start either way.
    PROCESS_INFORMATION process{};
    const CString program = p.GetString(0);
    if (CreateProcess(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    return CString();
  }
  if (IsCommand(name, u"GetIoRegister")) {
    bool read = false;
    const ULONG value = ReadPort(p.GetUnsigned(0), p.GetUnsigned(1), read);
    if (!read) return CString();
    CString text;
    text.Format(u"%u,%X", 0u, value);
    return text;
  }
  if (IsCommand(name, u"SetIoRegister")) {
    if (WritePort(p.GetUnsigned(0), p.GetUnsigned(1), p.GetUnsigned(2))) m_lastStatus = kStatusSuccess;
    return Status();
  }
  if (IsCommand(name, u"GetBaseAddress")) {
    ULONG bases[6] = {};
    const ULONG device = p.GetUnsigned(0);
    if (device < kPciDevices) {
      for (ULONG i = 0; i < 6; ++i) bases[i] = ReadPciConfiguration(device, kPciFirstBaseAddress + 4 * i);
    }
    CString text;
    text.Format(u"0, %X, %X, %X", bases[0], bases[1], bases[2]);
    return text;
  }
  if (IsCommand(name, u"MapMemory")) return MappingReply(MapRegisters(p.GetUnsigned(0), p.GetUnsigned(1)));
  if (IsCommand(name, u"UnmapMemory")) return MappingReply(UnmapRegisters());
  if (IsCommand(name, u"SetRegister")) {
    if (WriteMapped(p.GetUnsigned(0), p.GetUnsigned(2), p.GetUnsigned(1))) m_lastStatus = kStatusSuccess;
    return Status();
  }
  if (IsCommand(name, u"GetRegister")) {
    const ULONG size = p.GetUnsigned(1);
    if (size != 1 && size != 2 && size != 4) return Status();
    DWORD value = 0;
    if (ReadMapped(p.GetUnsigned(0), size, value)) m_lastStatus = kStatusSuccess;
    CString text;
    text.Format(u"%u,%X", m_lastStatus, m_lastStatus == kStatusSuccess ? value : 0u);
    return text;
  }
  if (IsCommand(name, u"SetRegisterMask")) {
    const DWORD offset = p.GetUnsigned(0);
    const ULONG size = p.GetUnsigned(3);
    DWORD value = 0;
    if (ReadMapped(offset, size, value) &&
        WriteMapped(offset, size, (value & ~p.GetUnsigned(1)) | p.GetUnsigned(2))) {
      m_lastStatus = kStatusSuccess;
    }
    return Status();
  }
  if (IsCommand(name, u"GetMemory")) {
    const ULONG count = p.GetUnsigned(1);
    BYTE* bytes = nullptr;
    if (count > kMaxMemoryDump || !DumpMem(nullptr, 0, p.GetUnsigned(0), count, &bytes) ||
        (count && !bytes)) {
      return Status();
    }
    CString text(u"0");
    for (ULONG i = 0; i < count; ++i) text.AppendFormat(u",%X", static_cast<unsigned>(bytes[i]));
    return text;
  }
  if (IsCommand(name, u"GetData")) {
    const DWORD offset = p.GetUnsigned(0);
    const ULONG size = p.GetUnsigned(1);
    const ULONG count = p.GetUnsigned(2);
    if (count > kMaxFifoReads) return Status();
    CString text(u"0");
    for (ULONG i = 0; i < count; ++i) {
      DWORD value = 0;
      if (!ReadMapped(offset, size, value)) return Status();
      text.AppendFormat(u",0x%x", value);
    }
    if (count == 0 && size != 1 && size != 2 && size != 4) return Status();
    return text;
  }
  if (IsCommand(name, u"GetAnalogFilter")) {
    DWORD value = 0;
    if (!ReadMem(kAnalogFilterRegister, &value)) return Status();
    return CString((value & kAnalogFilterBit) ? u"0, 1" : u"0, 0");
  }
  if (IsCommand(name, u"SetAnalogFilter")) {
    DWORD value = 0;
    if (!ReadMem(kAnalogFilterRegister, &value)) return CString(u"1");
    value = p.GetUnsigned(0) ? (value | kAnalogFilterBit) : (value & ~kAnalogFilterBit);
    return CString(WriteMem(kAnalogFilterRegister, value) ? u"0" : u"1");
  }
  if (IsCommand(name, u"SetAccessBus")) {
    const BYTE device = static_cast<BYTE>(p.GetUnsigned(0));
    const DWORD value = static_cast<BYTE>(p.GetUnsigned(2));
    // Width 1 sends a one-byte register address, any other width two bytes, high byte first.
    const bool written =
        InitAccessBus() &&
        (p.GetUnsigned(3) == 1 ? WriteByteAddress(device, static_cast<BYTE>(p.GetUnsigned(1)), value)
                               : WriteWordAddress(device, static_cast<WORD>(p.GetUnsigned(1)), value));
    return CString(written ? u"0" : u"1");
  }
  if (IsCommand(name, u"GetAccessBus")) {
    const BYTE device = static_cast<BYTE>(p.GetUnsigned(0));
    BYTE byte = 0;
    const bool read =
        InitAccessBus() &&
        (p.GetUnsigned(2) == 1 ? ReadByteAddress(device, static_cast<BYTE>(p.GetUnsigned(1)), &byte, 1)
                               : ReadWordAddress(device, static_cast<WORD>(p.GetUnsigned(1)), &byte, 1));
    if (!read) return CString(u"1, 0");
    CString text;
    text.Format(u"0, %d", static_cast<int>(byte));
    return text;
  }
  if (IsCommand(name, u"InitVIP")) {
    InitVideo();
    InitVIP();
    SetVideoWindowPos(0, 0, 512, 500);
    SetVideoColorKey(0, 0xF8FCF8);
    SetComparedData(2);
    SetVideoInputFormat(1);
    SetRGBConversion(0);
    return CString(u"0");
  }
  if (IsCommand(name, u"LoadFPGACode")) {
    CString path = p.GetString(0);
    return Unsigned(static_cast<ULONG>(CVirtex().LoadVirtexCodeDMA(path, kModuleInterfaceDevice, 1)));
  }
  if (IsCommand(name, u"LoadDSPCode")) return CString(InitDSP(p.GetString(0)) == 0 ? u"1" : u"0");
  if (IsCommand(name, u"TestRamTCG")) return Unsigned(TestTcgMemory(p.GetUnsigned(0), p.GetUnsigned(1)));
  if (CEddyCurrentBoard::IsCommand(name)) return m_eddyCurrent.Run(name, p);
  // Reset: the kernel's restart returns once the board has booted again; a refused one is no
  // success.
  if (IsCommand(name, u"Reset") && KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr))
    return CString(u"0");
  return Status();
}

}  // namespace remoteconsole
