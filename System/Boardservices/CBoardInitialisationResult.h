// The result of one step of the hardware initialisation: a code (0 success), the expected and
// current values behind it (all bits set when none) and a text.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CDriverInitialisationResult;

class CBoardInitialisationResult {
 public:
  enum TResultCode : DWORD {
    eSuccess = 0,
    eUnsupportedPlatform = 1,
    eUnsupportedModule = 2,
    eUnsupportedFpga = 3,
    eFpgaDownloadTimeout = 4,
    eBitFileNotOpened = 5,
    eNoGpioBase = 6,
    eWindowGFRN419 = 7,
    eWindowGFRN352 = 8,
    eWindowGFRW652 = 9,
    eWindowGFRL283 = 10,
    eWindowGFRW657 = 11,
    eNoAcquisitionBitFile = 12,
    eAcquisitionLoadFailed = 13,
    eFpgaVersionWarning = 14,
    eDriverRegistryFailed = 15,
    eDriverVersionWarning = 16,
    eDriverFailed = 17,
    eNoDriverHandle = 18,
    eNoDspProgram = 19,
    eDspVersionWarning = 20,
    eDspLinkWarning = 21,
    eDspProgramIncompatible = 22,
    eDriverIncompatible = 23,
    eBoardIoIncompatible = 24,
    eBoardIoFailed = 25,
    eEddyBoardInfoFailed = 26,
  };

  CBoardInitialisationResult() = default;
  CBoardInitialisationResult(const CBoardInitialisationResult&) = default;
  CBoardInitialisationResult& operator=(const CBoardInitialisationResult&) = default;
  // Driver result 0 gives 0, 1 gives 15, 2 gives 17.
  CBoardInitialisationResult& operator=(const CDriverInitialisationResult& driver);
  // Sets the code only.
  CBoardInitialisationResult& operator=(TResultCode code);
  ~CBoardInitialisationResult() = default;

  virtual operator bool() const { return m_code == eSuccess; }
  TResultCode GetCode() const { return m_code; }
  DWORD GetExpected() const { return m_expected; }
  DWORD GetCurrent() const { return m_current; }
  const CString& GetText() const { return m_text; }
  void SetValues(DWORD expected, DWORD current) {
    m_expected = expected;
    m_current = current;
  }
  void SetText(const CString& text) { m_text = text; }

 private:
  TResultCode m_code = eSuccess;
  DWORD m_expected = 0xFFFFFFFF;
  DWORD m_current = 0xFFFFFFFF;
  CString m_text;
};
