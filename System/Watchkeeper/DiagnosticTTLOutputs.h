// The TTL outputs as the diagnostic service exports them: every operation returns without effect
// (the board's TTL outputs are driven through the board input/output library).
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDiagnosticTTLOutputs {
 public:
  CDiagnosticTTLOutputs() = default;
  virtual ~CDiagnosticTTLOutputs() = default;
  CDiagnosticTTLOutputs(const CDiagnosticTTLOutputs&) = default;
  CDiagnosticTTLOutputs& operator=(const CDiagnosticTTLOutputs&) = default;

  void Initialize() {}
  void Uninitialize() {}
  void SetTTL(DWORD output) { ProgramTTL(output); }
  void ResetTTL(DWORD output) { ProgramTTL(output); }
  void SetTTLAutoResetState(DWORD output, bool state) {
    (void)state;
    ProgramTTL(output);
  }

 private:
  void ProgramTTL(DWORD output) { (void)output; }
};
