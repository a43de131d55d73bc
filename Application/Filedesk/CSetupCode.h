// The setup code that unlocks a locked setup: kept in the registry only as a salted PBKDF2-SHA-256
// hash ("SetupPassword" under the instrument's key), compared as a hash, in either letter case.
// No value means no code is set, and a locked setup then opens without one. Wrong codes are
// slowed down: after each one the next attempt waits twice as long as the last. There is no
// code built into the program: a forgotten code is cleared by the service, which removes the
// value.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"

class CSetupCode {
 public:
  enum ECheck { eAccepted = 0, eRefused = 1, eWaitFirst = 2 };

  static constexpr uint32_t kIterations = 60000;
  static constexpr uint32_t kFirstDelayMs = 1000;
  static constexpr uint32_t kLongestDelayMs = 5 * 60 * 1000;

  static bool IsCodeSet();
  // eWaitFirst while the delay after the last wrong code runs; `waitMs` then holds what is left.
  static ECheck Check(const CString& code, uint32_t* waitMs = nullptr);
  // An empty code clears it. A value stored in the clear by an older version is read once as a
  // code and replaced by its hash.
  static bool SetCode(const CString& code);
  static bool ClearCode();
  // Forgets the wrong attempts (a new session of the instrument).
  static void ResetAttempts();

  static const char16_t* Key() { return u"SOFTWARE\\KestrixNDT\\Tessivor"; }
  static const char16_t* ValueName() { return u"SetupPassword"; }
};
