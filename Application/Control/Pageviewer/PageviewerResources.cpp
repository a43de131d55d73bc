/*
 * Registers the library's strings and its one dialog template in file-level tables under their
 * resource ids, and reads a string back by id for callers elsewhere.
 */
#include "Application/Control/Pageviewer/PageviewerResources.h"

#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {IDS_PRINT_BUTTON, u"Print,3"},
    {IDS_SAVE_CLOSE_BUTTON, u"Save and Close,3"},
    {IDS_CLOSE_BUTTON, u"Close,3"},
    {IDS_NO_PRINTER, u"Unable to print: No printer found."},
    {IDS_PRINT_FOOTER, u"Printed on the instrument.  Name:______________________"},
};
const platform::ModuleStringTable g_strings(kStrings);

const platform::DialogTemplate kDialogs[] = {
    {IDD_PAGEVIEWER, WS_POPUP | DS_SETFONT, 0, 0, 0, 200, 150, u"", u"Tahoma", 8, nullptr, 0, nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

}  // namespace

namespace pageviewer {

CString LoadLibraryString(UINT id) {
  // Switches to this library's module state until the function returns; LoadString would otherwise
  // search the caller's module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace pageviewer
