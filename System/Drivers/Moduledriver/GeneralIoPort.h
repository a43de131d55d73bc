// What a module driver asks of the board I/O library and of the module's identification memory.
// The driver reaches both through these ports, so that the board object stays the same whether
// it runs over the instrument's libraries or over a test's stand-in.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace acqdriver {

class GeneralIoPort {
 public:
  virtual ~GeneralIoPort() = default;

  // DrvGeneralIoInit: true when the library opened.
  virtual bool Open() = 0;
  virtual DWORD SetReferenceClock(BYTE kind) = 0;
  virtual DWORD EnablePace(BYTE on) = 0;
  virtual bool GetEnablePace() = 0;
  virtual DWORD SelectPaceMode(BYTE mode, BYTE source) = 0;
  virtual BYTE GetPaceMode() = 0;
  virtual DWORD SetPaceFrequency(double hz, double* applied) = 0;
  virtual DWORD GetPaceFrequency(double* hz) = 0;
  virtual void SetPaceLimiter(double hz) = 0;
  virtual DWORD GetPaceLimiter(double* hz) = 0;
  virtual DWORD EnableSlowMode(BYTE on) = 0;
  virtual void SetSlowPace(BYTE on) = 0;
  virtual void GeneratePace() = 0;
  virtual void PurgeEncoderFifo() = 0;
  virtual BYTE GetDataProducers() = 0;
  // Records of the library, passed through unchanged (140, 104 and 72 bytes).
  virtual DWORD GetGeneralIoStatus(BYTE* status) = 0;
  virtual DWORD GetGeneralIoControl(BYTE* control) = 0;
  virtual DWORD SetGeneralIoControl(const BYTE* control, BYTE* applied) = 0;
  virtual DWORD GetGeneralIoConfig(BYTE* config) = 0;
  virtual DWORD SetGeneralIoConfig(const BYTE* config, BYTE* applied) = 0;
};

class ModuleIdentityPort {
 public:
  virtual ~ModuleIdentityPort() = default;
  // The 336-byte module information record; 0 when it was read and checked.
  virtual DWORD ReadModuleInfo(BYTE* record) = 0;
  // The 280-byte board-information record of a board of the module; 0 when read.
  virtual DWORD ReadBoardInfo(unsigned board, BYTE* record) = 0;
  // The platform type of the platform record (byte 57); 0 when it cannot be read.
  virtual BYTE ReadPlatformType() { return 0; }
};

// The board I/O library and the identification memory of the platform the driver runs on.
std::shared_ptr<GeneralIoPort> MakeGeneralIoPort();
std::shared_ptr<ModuleIdentityPort> MakeModuleIdentityPort();

}  // namespace acqdriver
