// One entry of the hardware initialisation's result array: the stage that failed or warned, the
// step's own code (the board code) and the step's expected value, current value and text.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardservices/CBoardInitialisationResult.h"

class CHardwareInitialisationResult {
 public:
  enum TResultCode : DWORD {
    eSuccess = 0,
    ePlatformInfoFailed = 1,
    eModuleInfoFailed = 2,
    ePlatformFailed = 3,
    eModuleWarning = 4,
    eModuleFailed = 5,
    eDspWarning = 6,
    eDspFailed = 7,
    eOutOfMemory = 8,
  };

  CHardwareInitialisationResult() = default;
  CHardwareInitialisationResult(const CHardwareInitialisationResult&) = default;
  CHardwareInitialisationResult& operator=(const CHardwareInitialisationResult&) = default;
  // Takes the step's code as the board code, and its values and text; leaves the code.
  CHardwareInitialisationResult& operator=(const CBoardInitialisationResult& board);
  // Sets the code only.
  CHardwareInitialisationResult& operator=(TResultCode code);
  virtual ~CHardwareInitialisationResult() = default;

  virtual operator bool() const { return m_code == eSuccess; }
  TResultCode GetCode() const { return m_code; }
  DWORD GetBoardCode() const { return m_boardCode; }
  DWORD GetExpected() const { return m_expected; }
  DWORD GetCurrent() const { return m_current; }
  const CString& GetText() const { return m_text; }
  // For a failed record read, whose error code stands in the board code.
  void SetBoardCode(DWORD code) { m_boardCode = code; }

 private:
  TResultCode m_code = eSuccess;
  DWORD m_boardCode = 0;
  DWORD m_expected = 0xFFFFFFFF;
  DWORD m_current = 0xFFFFFFFF;
  CString m_text;
};
