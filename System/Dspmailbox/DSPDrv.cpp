/*
 * Drives the DSP through three mapped windows of its PCI bridge: the bridge's registers, a space 0
 * shared by the control register and the boot port, and a space 1 onto DSP RAM. A write to the
 * space's base register selects what it shows, so methods that use space 0 select first. The
 * constructor leaves the DSP in reset; Reset releases it, and LoadProgram then feeds it words. RAM
 * copies go through Access, which takes turns with the DSP by a pair of flags.
 */
#include "System/Dspmailbox/DSPDrv.h"

#include <cstring>
#include <utility>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Dspmailbox/DspImage.h"

namespace {

constexpr DWORD kBridgeDevice = 15;

constexpr DWORD kLocal0Range = 0x00;
constexpr DWORD kLocal0Base = 0x04;
constexpr DWORD kHostAccess = 0x48;
constexpr DWORD kDspAccess = 0x4C;
constexpr DWORD kLocal1Range = 0xF0;
constexpr DWORD kLocal1Base = 0xF4;
// Two's complement of 0x400000, so the range matches kLocalWindowSize.
constexpr DWORD kWindowRange = 0xFFC00000;
constexpr DWORD kSelectControl = 0xE0000001;
constexpr DWORD kSelectBootPort = 0xC0000001;
constexpr DWORD kSelectDspRam = 0x80000001;
// Bit 3, kResetBit, is clear in this value, which is what holds the DSP in reset.
constexpr DWORD kHoldInReset = 0x8C06;
constexpr DWORD kResetBit = 1u << 3;
constexpr DWORD kBootBusyBits = 0xF0000000;
constexpr int kResetPulse = 75;

// The hardware waits poll without pause at first, as the board's code does, then sleep between
// polls so that a wait that does not end is bounded on the kernel clock.
constexpr int kFastPolls = 1000;
constexpr DWORD kHardwareWaitMs = 1000;

template <typename Done>
bool WaitFor(Done done, bool yield) {
  for (int i = 0; i < kFastPolls; ++i) {
    if (done()) return true;
    if (yield) Sleep(0);
  }
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // The unsigned difference survives a wrap of the tick count: 0x100 - 0xFFFFFF00 is 0x200, or
    // 512 ms.
    if (GetTickCount() - start >= kHardwareWaitMs) return false;
    Sleep(1);
  }
}

// Through the one configuration reader, which holds the bus lock: the address and data ports are
// shared by every program, and a read between another's two accesses gets that one's register.
DWORD ReadBar(unsigned index) {
  DWORD value = 0;
  if (!ReadPCIConfigDWord(kBridgeDevice, 0, 0x10 + 4 * index, &value)) value = 0;
  return value;
}

}  // namespace

// Hands one record's words to the boot port, until the port fails once.
void DSPDrv::SendRecord(const uint16_t* words, size_t count, void* context) {
  // The parser takes no answer from here, so after a failure the flag in the pair turns the
  // remaining records into no-ops.
  auto* load = static_cast<std::pair<DSPDrv*, bool>*>(context);
  if (load->second) load->second = load->first->PutBinaryToSerial(words, static_cast<DWORD>(count)) != FALSE;
}

DSPDrv::DSPDrv() {
  DWORD bars[6];
  for (unsigned i = 0; i < 6; ++i) bars[i] = ReadBar(i);
  m_registers = platform::MapPhysicalWindow(bars[0] & ~0xFFu, kRegisterWindowSize);
  if (m_registers) m_local0 = platform::MapPhysicalWindow(bars[2] & ~0xFFu, kLocalWindowSize);
  if (m_local0) m_local1 = platform::MapPhysicalWindow(bars[3] & ~0xFFu, kLocalWindowSize);
  // With any window missing, nothing is written to the bridge.
  if (!IsMapped()) return;
  m_registers->Write32(kLocal0Range, kWindowRange);
  m_registers->Write32(kLocal1Range, kWindowRange);
  m_registers->Write32(kLocal0Base, kSelectControl);
  m_local0->Write32(0, kHoldInReset);
}

DSPDrv::~DSPDrv() {
  // Released in reverse order of mapping.
  m_local1.reset();
  m_local0.reset();
  m_registers.reset();
}

bool DSPDrv::IsMapped() const { return m_registers && m_local0 && m_local1; }

void DSPDrv::Reset() {
  if (!IsMapped()) return;
  m_registers->Write32(kLocal0Base, kSelectControl);
  // The repeated bus accesses, not a timer, set how long the reset bit stays low.
  for (int i = 0; i < kResetPulse; ++i) m_local0->Write32(0, m_local0->Read32(0) & ~kResetBit);
  m_local0->Write32(0, m_local0->Read32(0) | kResetBit);
}

BOOL DSPDrv::PutBinaryToSerial(const WORD* words, DWORD count) {
  if (!IsMapped()) return FALSE;
  m_registers->Write32(kLocal0Base, kSelectControl);
  for (DWORD i = 0; i < count; ++i) {
    if (!WaitFor([this] { return (m_local0->Read32(0) & kBootBusyBits) == 0; }, true)) return FALSE;
    // The busy bits and the boot port both sit at offset 0 of space 0, so every word needs a
    // switch to the port and back before the next poll.
    m_registers->Write32(kLocal0Base, kSelectBootPort);
    m_local0->Write16(0, words[i]);
    m_registers->Write32(kLocal0Base, kSelectControl);
  }
  return TRUE;
}

DWORD DSPDrv::LoadProgram(const char* image, DWORD length) {
  if (!IsMapped() || !image) return kDspImageUnknownFormat;
  // The whole image is checked before a word goes out: a DSP never gets half a program.
  DspImageResult checked = ParseDspImage(image, length, nullptr, nullptr);
  if (checked.status != kDspImageOk) return checked.status;
  std::pair<DSPDrv*, bool> load{this, true};
  ParseDspImage(image, length, SendRecord, &load);
  return load.second ? kDspImageOk : kBootPortBusy;
}

bool DSPDrv::WaitDspAccessFree() {
  return WaitFor([this] { return m_registers->Read32(kDspAccess) == 0; }, false);
}

BOOL DSPDrv::Access(DWORD offset, void* buffer, DWORD length, bool write) {
  // Testing offset first keeps the subtraction from wrapping. Offset 0x3FFFFC with length 8 has 4
  // bytes left and fails.
  if (!IsMapped() || !buffer || offset > kLocalWindowSize || length > kLocalWindowSize - offset) return FALSE;
  if (!WaitDspAccessFree()) return FALSE;
  m_registers->Write32(kHostAccess, 1);
  // The DSP may have raised its flag between the first wait and the write above, so it is checked
  // again with the host's flag up. A timeout must lower the host's flag again.
  if (!WaitDspAccessFree()) {
    m_registers->Write32(kHostAccess, 0);
    return FALSE;
  }
  m_registers->Write32(kLocal1Base, kSelectDspRam);
  auto* bytes = static_cast<BYTE*>(buffer);
  if (BYTE* ram = m_local1->Pointer()) {
    if (write) {
      std::memcpy(ram + offset, bytes, length);
    } else {
      std::memcpy(bytes, ram + offset, length);
    }
  } else {
    // Without a direct pointer the copy goes by dwords, then single bytes: length 10 moves dwords
    // at 0 and 4, then bytes 8 and 9.
    DWORD words = length / 4;
    for (DWORD i = 0; i < words; ++i) {
      DWORD value;
      if (write) {
        std::memcpy(&value, bytes + 4 * i, 4);
        m_local1->Write32(offset + 4 * i, value);
      } else {
        value = m_local1->Read32(offset + 4 * i);
        std::memcpy(bytes + 4 * i, &value, 4);
      }
    }
    for (DWORD i = 4 * words; i < length; ++i) {
      if (write) {
        m_local1->Write8(offset + i, bytes[i]);
      } else {
        bytes[i] = m_local1->Read8(offset + i);
      }
    }
  }
  m_registers->Write32(kHostAccess, 0);
  return TRUE;
}

BOOL DSPDrv::WriteToDspRam(DWORD offset, const void* source, DWORD length) {
  // The cast is sound because Access only reads the buffer when write is true.
  return Access(offset, const_cast<void*>(source), length, true);
}

BOOL DSPDrv::ReadFromDspRam(DWORD offset, void* destination, DWORD length) {
  return Access(offset, destination, length, false);
}
