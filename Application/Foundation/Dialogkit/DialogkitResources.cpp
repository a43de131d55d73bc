/*
 * Holds the texts and the one dialog template of the message library as constant arrays, each
 * handed to a static object built before any function here can be useful. LoadLibraryString is the
 * way in for callers: it reads a text by id from this module, whatever module called it.
 */
#include "Application/Foundation/Dialogkit/DialogkitResources.h"

#include "Platform/Mfc.h"

namespace {

// The placeholders of the two fatal error texts must keep the order and types in which
// ShowFatalError passes its values: file, line, last error, and for the longer text the
// exception's message.
const platform::StringTableEntry kStrings[] = {
    {IDS_CANCEL, u"Cancel"},
    {IDS_NO, u"No"},
    {IDS_OK, u"OK"},
    {IDS_YES, u"Yes"},
    {IDS_CLOSE, u"Close"},
    {IDS_WAIT, u"Wait..."},
    {IDS_LOADING, u"Loading..."},
    {IDS_SAVING, u"Saving..."},
    {IDS_GENERATING, u"Generating..."},
    {IDS_PRINTING, u"Printing..."},
    {IDS_PLAYING, u"Playing..."},
    {IDS_CALIBRATING, u"Calibrating..."},
    {IDS_SHUTTING_DOWN, u"Shutting Down..."},
    {IDS_RESTARTING, u"Restarting..."},
    {IDS_PROCESSING, u"Processing..."},
    {IDS_SAVE_MEMO_CHANGES, u"Do you want to save changes?"},
    {IDS_FATAL_ERROR_WITH_EXCEPTION,
     u"The software encountered an unexpected condition from which it cannot recover.\n\nA reboot will be "
     u"necessary.\n\n\nFILE: %s\n\nLINE: %d\nSYSTEM LAST ERROR: %d\n\nEXCEPTION INFORMATION:\n\n%s\n"},
    {IDS_FATAL_ERROR,
     u"The software encountered an unexpected condition from which it cannot recover.\n\nA reboot will be "
     u"necessary.\n\n\nFILE: %s\n\nLINE: %d\nSYSTEM LAST ERROR: %d\n"},
};
const platform::ModuleStringTable g_strings(kStrings);

// The zones only mark where the message, the extra content and the buttons go: hidden statics.
const platform::DialogItemTemplate kZones[] = {
    {u"STATIC", u"", IDC_BUTTONS_ZONE, SS_LEFT, 0, 7, 71, 158, 18},
    {u"STATIC", u"", IDC_EXTRA_CONTENT_ZONE, SS_LEFT, 0, 17, 51, 135, 17},
    {u"STATIC", u"", IDC_MESSAGE_ZONE, SS_LEFT, 0, 7, 7, 158, 41},
};

// Sizes are in dialog units, so the pixels follow from the font named here: the message zone's 158
// by 41 units come out as 277 by 67 pixels in the tests.
const platform::DialogTemplate kDialogs[] = {
    {IDD_DIALOGKIT, WS_POPUP | WS_BORDER | DS_CENTER | DS_SETFONT, 0, 0, 0, 172, 96, u"", u"System", 8, kZones,
     std::size(kZones), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

}  // namespace

namespace dialogkit {

CString LoadLibraryString(UINT id) {
  // Makes this module's state current until the function returns; LoadString would otherwise
  // search the resources of the caller's module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  // The result is not checked: an id that is not found gives the caller an empty string.
  text.LoadString(id);
  return text;
}

}  // namespace dialogkit
