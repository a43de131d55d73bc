// A stand-in for the ultrasound application's automation server, served by a program of the test
// image (SonoTestServer.exe): ControlUltrasound hands out an inspection control and a storage
// control that behave just enough to show their calls and events across programs.
#pragma once

#include "UltrasoundLib.h"

// The class the stand-in registers in place of the application's.
inline constexpr CLSID CLSID_ControlUltrasoundStandIn = InstrumentUltrasound::CLSID_ControlUltrasound;
