// The server's texts: start-up steps, version checks and driver call failures.
#include "Application/Hostserver/CServerHardware.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Platform/Mfc/StringTable.h"

namespace {

using namespace hostserver;

const platform::StringTableEntry kStrings[] = {
    {kTextFpgaFileMissing, u"Unable to find FPGA file"},
    {kTextFpgaLoadFailed, u"Unable to load FPGA"},
    {kTextFpgaLoaded, u"FPGA loaded successfully"},
    {kTextSocketFailed, u"Socket initialization failed"},
    {kTextSocketSuccess, u"Socket initialization success"},
    {kTextDriverFailed, u"Driver initialization failed"},
    {kTextDriverSuccess, u"Driver initialization success"},
    {kTextDspFailed, u"DSP initialization failed"},
    {kTextDspSuccess, u"DSP initialization success (%d)"},
    {kTextDriverKeysMissing, u"Driver initialization failed (Registry keys not found)"},
    {kTextCallDriverError, u"Call Driver Error: 0X"},
    {kTextPortMapperFailed, u"F-> Unable to start portmap error %d"},
    {kTextVersions, u"Current Version: %s   , Expected Version: %s"},
    {kTextWrongDriverFile, u"Wrong Driver File Version: %s"},
    {kTextWrongFpgaFile, u"Wrong FPGA File Version: %s"},
    {kTextWrongDspFile, u"Wrong DSP File Version: %s"},
    {kTextWrongComponent, u"%s component %s wong version"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace
