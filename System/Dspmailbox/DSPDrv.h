// Access to the acquisition module's PCI bridge (bus 0, device 15): the register window (BAR0),
// local space 0 with the DSP control register and serial boot port (BAR2) and local space 1
// with the DSP's RAM (BAR3). Constructing it holds the DSP in reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace platform {
class PhysicalWindow;
}

class DSPDrv {
 public:
  static constexpr DWORD kRegisterWindowSize = 0x100;
  static constexpr DWORD kLocalWindowSize = 0x400000;

  DSPDrv();
  virtual ~DSPDrv();
  DSPDrv(const DSPDrv&) = delete;
  DSPDrv& operator=(const DSPDrv&) = delete;

  // Whether all three windows were mapped; every operation fails on a bridge that was not.
  bool IsMapped() const;

  // Pulses the DSP's reset: it then waits for its program on the boot port.
  void Reset();
  // Streams the image's words into the boot port, one batch per record. A malformed image sends
  // nothing. The result is the image's status (DspImage.h), or kBootPortBusy when the port's
  // busy bits did not clear in time.
  DWORD LoadProgram(const char* image, DWORD length);
  // Copies between DSP RAM (an offset into local space 1) and the caller's buffer, in one
  // handshake with the DSP. FALSE for a range outside the window, or when the DSP kept its
  // access flag set for longer than the wait allows.
  BOOL WriteToDspRam(DWORD offset, const void* source, DWORD length);
  BOOL ReadFromDspRam(DWORD offset, void* destination, DWORD length);

  // LoadProgram's result when the boot port's busy bits never cleared.
  static constexpr DWORD kBootPortBusy = 0x100;

 private:
  static void SendRecord(const uint16_t* words, size_t count, void* context);
  BOOL PutBinaryToSerial(const WORD* words, DWORD count);
  bool WaitDspAccessFree();
  BOOL Access(DWORD offset, void* buffer, DWORD length, bool write);

  std::shared_ptr<platform::PhysicalWindow> m_registers;
  std::shared_ptr<platform::PhysicalWindow> m_local0;
  std::shared_ptr<platform::PhysicalWindow> m_local1;
};
