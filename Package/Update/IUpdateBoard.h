// What the platform update needs of the platform's parts: the keyboard controller, the
// identification record, the Super I/O chip's state register, the flash disk, the CMOS settings,
// the power-up logic and the FPGA it is programmed through, and the restart program. The program
// works on the board's own parts; the tests script them.
#pragma once

#include <functional>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardservices/CDiskOnChip.h"

struct stMCUBoardInfo;
class CStringArray;

class IUpdateBoard {
 public:
  // The name of the file moved and its percentage; a percentage alone for the programming of a
  // part.
  using FileProgress = std::function<void(const CString& name, DWORD percent)>;
  using PartProgress = std::function<void(DWORD percent)>;

  virtual ~IUpdateBoard() = default;

  // Opens the keyboard controller's driver of `folder`; the error's text, empty on success.
  virtual CString InitKeyboard(const CString& folder) = 0;
  virtual void ReleaseKeyboard() = 0;
  virtual bool SetAutomaticShutdown(bool enable) = 0;
  // The first word of the battery record.
  virtual bool GetBatteryState(DWORD& firstWord) = 0;
  virtual bool IsShiftHeld() = 0;
  virtual bool GetKeyboardBoard(stMCUBoardInfo& info) = 0;

  // 0 when read, 2 when converted from the older layout; `record` has 304 bytes.
  virtual WORD ReadPlatformRecord(BYTE* record) = 0;
  virtual bool ReadSuperIORegister(BYTE index, BYTE& value) = 0;
  virtual bool WriteSuperIORegister(BYTE index, BYTE value) = 0;

  virtual CDiskOnChip::CResult IsFormatNeeded(bool& needed) = 0;
  virtual CDiskOnChip::CResult Format(bool& restartNeeded) = 0;
  virtual CDiskOnChip::CResult WriteIPL(const CString& path, bool onlyIfDifferent) = 0;
  // The images go into the partition in their order; with `onlyIfDifferent` each is compared
  // first and written only when it differs.
  virtual CDiskOnChip::CResult WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent,
                                        const FileProgress& writing, const FileProgress& comparing) = 0;
  virtual void ResetCmos() = 0;

  virtual DWORD GetCpldVersion() = 0;
  // A slave-serial result code.
  virtual int ProgramFirstFpga(const CString& path) = 0;
  virtual bool AllocateFirstFpga() = 0;
  // 0 on success.
  virtual int LoadCpldProgram(const CString& path, const PartProgress& progress) = 0;
  // A keyboard programming result code.
  virtual DWORD ProgramKeyboard(const CString& path, const PartProgress& progress) = 0;

  virtual bool StartProgram(const CString& path, const CString& commandLine) = 0;
};
