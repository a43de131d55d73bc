// The failures of the update road and of the compatibility judgement: a code, the system's last
// error when it was raised and a value whose meaning the code gives.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CCompatibilityCheckException {
 public:
  enum {
    eCheckFileNotOpen = 1,   // value -1
    eAnyModuleUnread = 2,    // value: the check file's result
    ePlatformUnread = 3,     // raised by no check of ours; callers still tell it apart
    eModuleCountUnread = 4,  // value: the board services' result
    eModuleUnread = 5,       // value: the board services' result
  };
  CCompatibilityCheckException(int code, DWORD lastError, int value)
      : m_code(code), m_lastError(lastError), m_value(value) {}
  int GetCode() const { return m_code; }
  DWORD GetLastSystemError() const { return m_lastError; }
  int GetValue() const { return m_value; }

 private:
  int m_code;
  DWORD m_lastError;
  int m_value;
};

class CUpdateStorageCardException {
 public:
  enum {
    eCheckFile = 1,            // value: the open result or the checker's value
    eSystemCopyStart = 2,
    eSourceSystemMissing = 3,  // the source has no readable system check file
    eCompareRead = 4,
    eErase = 5,
    eCopy = 6,
    eStagedMismatch = 7,
    eSystemIncompatible = 8,
    ePlatformIdentification = 9,
    eModuleIdentification = 10,
    eCompatibilityCheck = 11,
  };
  CUpdateStorageCardException(int code, DWORD lastError, int value)
      : m_code(code), m_lastError(lastError), m_value(value) {}
  int GetCode() const { return m_code; }
  DWORD GetLastSystemError() const { return m_lastError; }
  int GetValue() const { return m_value; }

 private:
  int m_code;
  DWORD m_lastError;
  int m_value;
};

// What a check raises when it cannot go on at all (the platform identification answered what it
// never answers, or memory ran out: then the last error is ERROR_NOT_ENOUGH_MEMORY).
class CCompatibilityGeneralFailure {};
