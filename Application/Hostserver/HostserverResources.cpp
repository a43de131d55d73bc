// The server's texts: start-up steps, version checks and driver call failures.
#include "Application/Hostserver/CServerHardware.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Application/Hostserver/ServerWindow.h"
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
    {kTextCountdown, u"The screen will close in : %d s"},
    {kTextCountdownPaused, u"The screen will close in : Paused"},
    {kTextErrorOccurred, u"An error occurred"},
    {kTextPauseTimer, u"Pause timer"},
    {kTextRestartTimer, u"Restart timer"},
    {kTextAutoStartupOff, u"Auto Startup OFF"},
    {kTextAutoStartupOn, u"Auto Startup ON"},
    {kTextTemperature, u"Internal temperature (C): %d.%d"},
    {kTextTemperatureHigh, u"WARNING: The internal temperature is very high (%02.1lf\u00B0c)."},
    {kTextDecreaseRate, u"Decrease the acquisition rate to avoid an automatic shutdown on maximum temperature (%02.1lf\u00B0c)"},
    {kTextPortMapperFailed, u"F-> Unable to start portmap error %d"},
    {kTextVersions, u"Current Version: %s   , Expected Version: %s"},
    {kTextWrongDriverFile, u"Wrong Driver File Version: %s"},
    {kTextWrongFpgaFile, u"Wrong FPGA File Version: %s"},
    {kTextWrongDspFile, u"Wrong DSP File Version: %s"},
    {kTextWrongComponent, u"%s component %s wong version"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace
