// What the ultrasound engine takes from a live setup document: its groups and contexts, the
// A-scans a cycle stores, the beams on the patch, the patch, its axes and the encoders. Read and
// checked in one go when a setup is given to the engine, so that the acquisition never divides
// by a setup value of 0.
#pragma once

#include "Application/Acqengine/UTAcquisitionSettings.h"

struct IHXTIFF50;

namespace acq {

// Fills `out` from the document, beam positions already turned from probe to patch coordinates
// by each group's skew; null when the engine can acquire the setup, else the reason it cannot,
// with `out` left as it was.
const char16_t* ReadUTSetupFigures(IHXTIFF50* document, UTSettings& out);
// Gives the document the patch as the engine fitted it: scan end and increment, index end and
// increment, the tolerated index encoder error. False when the document refuses any of them.
bool WriteUTPatch(IHXTIFF50* document, const PatchSettings& patch);

}  // namespace acq
