// The software C-scan: after a gate of an ultrasound group changed, rebuilds that gate's C-scan
// data in every cell from the stored A-scans, with a progress box while it works.
#pragma once

#include <vector>

#include "Application/Cscanbuilder/GateRebuild.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

struct ISetup;
struct IGroupUT;

namespace cscanbuilder {

// The settings of every context of the group for `gate`. A setup read that gives no object
// raises _com_error with E_POINTER.
std::vector<ContextSettings> ReadContextSettings(IGroupUT* group, CCScanDataProcessorUltrasound::eGate gate);

}  // namespace cscanbuilder

// True when the gate was rebuilt; false, with nothing changed, for a gate of 3 or more or when
// the group, the engine or either processor is missing. The engine is reached through what the
// rebuild reads of it (GateRebuild.h).
bool cscanbuilder_GateChanged(CCScanDataProcessorUltrasound::eGate& gate, ISetup* setup, IGroupUT* group,
                              unsigned long& groupIndex, cscanbuilder::StoredAScans* engine,
                              CAScanDataProcessorUltrasound* aScans, CCScanDataProcessorUltrasound* cScans);
