// The server's texts: start-up steps, version checks and driver call failures.
#include "Application/Hostserver/CHostserverDlg.h"
#include "Application/Hostserver/CServerHardware.h"
#include "Application/Hostserver/RemoteManagerLink.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Application/Hostserver/ServerWindow.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"
#include "Platform/Mfc/StringTable.h"

#include <iterator>

namespace {

using namespace hostserver;

// The ids come from several headers, kTextManagerFailed (2508) from RemoteManagerLink.h for one,
// and LoadString gets nothing but the id, so no two texts may share a number. A text with % fields
// is a format: its fields must keep the number, order and type of the values its caller passes.
// CRemoteManagerLink::Check gives kTextManagerFailed one unsigned value, so 0x80004005 ends the
// line as "error 0x80004005".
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
    {kTextManagerFailed, u"F-> Remote control manager error 0x%08X"},
    {kTextVersions, u"Current Version: %s   , Expected Version: %s"},
    {kTextWrongDriverFile, u"Wrong Driver File Version: %s"},
    {kTextWrongFpgaFile, u"Wrong FPGA File Version: %s"},
    {kTextWrongDspFile, u"Wrong DSP File Version: %s"},
    {kTextWrongComponent, u"%s component %s wong version"},
};
// Nothing below uses this object by name: constructing it at program start is what hands the table
// over. It must stay after kStrings, which lives as long as the program.
const platform::ModuleStringTable g_strings(kStrings);

// Without WS_VISIBLE a text starts hidden, as the countdown and version lines do; the temperature
// line adds the flag back.
constexpr DWORD kHiddenText = WS_CHILD | SS_LEFT;
// Positions and sizes are dialog units, not pixels. The list ends at 8 + 446 = 454, which leaves
// the same margin of 8 in the 462 wide window. The buttons and list rows are owner-drawn, so a
// change of their look belongs in the drawing code, not in these styles.
const platform::DialogItemTemplate kWindowItems[] = {
    {WC_LISTVIEW, u"List1", IDC_MESSAGES, WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED, 0, 8, 8, 446, 200},
    {u"BUTTON", u"Pause", IDC_PAUSE, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 127, 262, 66, 35},
    {u"BUTTON", u"Auto Startup Off", IDC_AUTOSTART, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 326, 262, 66, 35},
    {u"STATIC", u"The screen will close in : %d s", IDC_COUNTDOWN, kHiddenText, 0, 8, 214, 220, 12},
    {u"STATIC", u"Version", IDC_VERSION, kHiddenText, 0, 8, 228, 220, 12},
    {u"STATIC", u"Temperature : ", IDC_TEMPERATURE, kHiddenText | WS_VISIBLE, 0, 234, 214, 220, 12},
};
// DS_SETFONT makes the font name and size count, and the dialog units scale with that font:
// another font resizes the whole window. There is no caption or frame style.
const platform::DialogTemplate kDialogs[] = {
    {IDD_HOSTSERVER, WS_POPUP | DS_SETFONT, 0, 0, 0, 462, 300, u"", u"System", 8, kWindowItems, std::size(kWindowItems),
     nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

// FVIRTKEY alone matches the key itself with no Shift, Ctrl or Alt held. F9 and F12 have commands
// of their own; F2 to F8, F10 and F11 share ID_SCREEN_KEY, so its handler cannot tell from the
// command which one was pressed.
const ACCEL kKeys[] = {
    {FVIRTKEY, VK_F9, ID_PAUSE_KEY},   {FVIRTKEY, VK_F12, ID_AUTOSTART_KEY}, {FVIRTKEY, VK_F2, ID_SCREEN_KEY},
    {FVIRTKEY, VK_F3, ID_SCREEN_KEY},  {FVIRTKEY, VK_F4, ID_SCREEN_KEY},     {FVIRTKEY, VK_F5, ID_SCREEN_KEY},
    {FVIRTKEY, VK_F6, ID_SCREEN_KEY},  {FVIRTKEY, VK_F7, ID_SCREEN_KEY},     {FVIRTKEY, VK_F8, ID_SCREEN_KEY},
    {FVIRTKEY, VK_F10, ID_SCREEN_KEY}, {FVIRTKEY, VK_F11, ID_SCREEN_KEY},
};
const platform::AcceleratorTemplate kAccelerators[] = {{IDR_HOSTSERVER_KEYS, kKeys, std::size(kKeys)}};
const platform::ModuleAcceleratorTable g_accelerators(kAccelerators);

}  // namespace
