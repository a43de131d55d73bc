// What the ultrasound engine takes from a live setup document: its groups and contexts, the bytes
// a cycle stores, the patch and its axes, the encoders, and the linear layout of the beams. Read
// and checked in one go when a setup is given to the engine, so that the acquisition never
// divides by a setup value of 0.
#pragma once

#include <vector>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Acqengine/UTAcquisitionSettings.h"

struct IHXTIFF50;

struct UTGroupSetup {
  unsigned long firstContext = 0;  // hardware context of the group's context 0
  unsigned long contexts = 0;
  unsigned long scanMode = acq::eUTScanModeSectorial;
  // Per context of the group: A-scan points and bytes (points x 2 for 16-bit samples).
  std::vector<unsigned long> aScanPoints;
  std::vector<unsigned long> aScanBytes;
  double indexStep = 0;  // beam spacing along the index axis
};

struct UTSetupFigures {
  SetupFigures figures;  // increments, encoder resolutions, ratio, group and context counts
  AxisSynchroInput axes;
  PatchSettings patch;
  std::vector<UTGroupSetup> groups;
  unsigned long aScanCycleBytes = 0;
  unsigned long cScanCycleBytes = 0;
  unsigned long widestLinearGroup = 0;
  // Per hardware context, in cells: where a beam of a one-group linear 0-degree setup lies from
  // the probe's origin; empty otherwise.
  std::vector<double> contextScanOffsets;
  std::vector<double> contextIndexOffsets;
};

namespace acq {

// Fills `out` from the document; null when the engine can acquire the setup, else the reason it
// cannot, with `out` left as it was.
const char16_t* ReadUTSetupFigures(IHXTIFF50* document, UTSetupFigures& out);

}  // namespace acq
