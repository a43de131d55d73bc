// The acquisition engines of the other two board families. Both run the phased-array engine's
// sequences; the conventional family adds its pulser and receiver settings at that engine's steps.
#pragma once

#include "Application/Hostserver/CPaEngine.h"

namespace hostserver {

// The conventional family. Where its settings travel in the records:
// - the general set-up's second value is the pulser voltage code (0, 1, 3 or 7);
// - a context's channel words: the first one's value holds the pulser connector (low byte) and the
//   receiver connector (high byte), the second one's value the pulse width in nanoseconds, the
//   third and fourth ones' values the filter kind and the filter type, and the byte pairs of all
//   four the eight receiver-mode bytes.
class CUtEngine : public CPaEngine {
 public:
  using CPaEngine::CPaEngine;

 protected:
  int AfterAveraging(uint16_t context, const ContextBody& body) override;
  int BeforeSmoothing(uint16_t context, const ContextBody& body) override;
  int AfterSmoothing(uint16_t context, const ContextBody& body) override;
  int ReadHooks(uint16_t context, ContextBody& body) override;
  bool WriteGeneralValue(uint16_t& value) override;
  uint16_t GeneralHookValue(uint16_t value) override;
  uint8_t BoardKind() const override { return 1; }
  // Its board kind and the tag "UT".
  void VersionDetails(VersionInfo& version) override;
};

// The 32-channel phased-array family: its module's driver keeps its own defaults for the settings
// the other phased-array family leaves alone too, so the sequences are that family's.
class CPa32Engine : public CPaEngine {
 public:
  using CPaEngine::CPaEngine;
};

}  // namespace hostserver
