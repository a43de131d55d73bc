// The platform update's access to the board's own parts, through the platform services.
#pragma once

#include <map>

#include "Package/Update/IUpdateBoard.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"

class CUpdateBoard : public IUpdateBoard {
 public:
  CUpdateBoard();
  ~CUpdateBoard() override;

  CString InitKeyboard(const CString& folder) override;
  void ReleaseKeyboard() override;
  bool SetAutomaticShutdown(bool enable) override;
  bool GetBatteryState(DWORD& firstWord) override;
  bool IsShiftHeld() override;
  bool GetKeyboardBoard(stMCUBoardInfo& info) override;
  WORD ReadPlatformRecord(BYTE* record) override;
  bool ReadSuperIORegister(BYTE index, BYTE& value) override;
  bool WriteSuperIORegister(BYTE index, BYTE value) override;
  CDiskOnChip::CResult IsFormatNeeded(bool& needed) override;
  CDiskOnChip::CResult Format(bool& restartNeeded) override;
  CDiskOnChip::CResult WriteIPL(const CString& path, bool onlyIfDifferent) override;
  CDiskOnChip::CResult WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent,
                                const FileProgress& writing, const FileProgress& comparing) override;
  void ResetCmos() override;
  DWORD GetCpldVersion() override;
  int ProgramFirstFpga(const CString& path) override;
  bool AllocateFirstFpga() override;
  int LoadCpldProgram(const CString& path, const PartProgress& progress) override;
  DWORD ProgramKeyboard(const CString& path, const PartProgress& progress) override;
  bool StartProgram(const CString& path, const CString& commandLine) override;

 private:
  int PlatformType();

  CDriverInitialisation m_driverInitialisation;
  CFrontalKeyboard m_keyboard;
  bool m_keyboardHeld = false;
};
