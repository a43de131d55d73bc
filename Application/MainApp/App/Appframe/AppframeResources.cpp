#include "Application/MainApp/App/Appframe/AppframeResources.h"

namespace appframe {
namespace {

struct StringEntry {
  UINT id;
  const char16_t* text;
};

const StringEntry kStrings[] = {
    {104, u"Registering components..."},
    {105, u"Scanning virtual memory..."},
    {107, u"Driver version mismatch.\n\nCurrent version: %s\nExpected version: %s"},
    {108, u"Unable to register the components.\nThey will be registered again at the next start."},
    {40023, u"Acquisition module FPGA file not found."},
    {40024, u"The source file required to program the DSP is missing."},
    {59138, u"Error initializing the acquisition driver."},
    {60008, u"Warning: DSP firmware (%s) is not fully compatible with the application DSP interface (%s)."},
    {60009, u"Failed to download acquisition FPGA code."},
    {60010, u"Unable to read platform information."},
    {60011, u"Unable to read module information."},
    {60104, u"Unable to allocate GFRN352."},
    {60105, u"Unable to allocate GFRN419."},
    {60106, u"The specified FPGA ID is not supported or does not exist."},
    {60107, u"Timeout reached while initializing the FPGA programming."},
    {60108, u"Unable to open the specified FPGA bit file."},
    {60109, u"Unable to find the GPIO base address."},
    {60110, u"Unknown error"},
    {60111, u"Unable to allocate GFRW652."},
    {60112, u"Unable to allocate GFRL283."},
    {60113, u"Unable to allocate GFRW657."},
    {60114, u"Unable to create the required driver registry keys."},
    {60115, u"Invalid driver handle.\nThe DSP cannot access the driver."},
    {60116, u"Unknown platform."},
    {60117, u"Unknown module."},
    {60128, u"FPGA version mismatch.\n\nFPGA Name: %s\nCurrent version: %s\nExpected version: %s"},
    {60135, u"Warning: DSPLink mismatch: current version (%s) is not fully compatible with the presupposed version (%s)."},
    {60136, u"Warning: DSPLink component mismatch: current DSP version (%s) is not fully compatible with the DSP version (%s)."},
    {60137, u"Warning: DSPLink component mismatch: current acquisition driver version (%s) is not fully compatible with the presupposed acquisition driver version (%s)."},
    {60138, u"Warning: DSPLink component mismatch: current I/O driver version (%s) is not fully compatible with the expected I/O driver version (%s)."},
    {60139, u"Unknown error during general I/O initialization."},
};

}  // namespace

CString LoadLibraryString(UINT id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return CString(entry.text);
  }
  return CString();
}

UINT BoardErrorString(unsigned long code) {
  switch (code) {
    case 1: return 60116;
    case 2: return 60117;
    case 3: return 60106;
    case 4: return 60107;
    case 5: return 60108;
    case 6: return 60109;
    case 7: return 60105;
    case 8: return 60104;
    case 9: return 60111;
    case 10: return 60112;
    case 11: return 60113;
    case 12: return 40023;
    case 13: return 60009;
    case 15: return 60114;
    case 17: return 59138;
    case 18: return 60115;
    case 19: return 40024;
    case 25: return 60139;
    default: return IDS_UNKNOWN_ERROR;
  }
}

UINT WarningString(unsigned long code) {
  switch (code) {
    case 14: return 60128;
    case 16: return 107;
    case 20: return 60008;
    case 21: return 60135;
    case 22: return 60136;
    case 23: return 60137;
    case 24: return 60138;
    default: return 0;
  }
}

}  // namespace appframe
