// Templates and texts of the file dialogs, in this library's own resources.
#include "Application/Filedesk/FiledeskResources.h"

#include <iterator>

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"
#include "Platform/Mfc/StringTable.h"

namespace {

constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS |
                        LVS_NOCOLUMNHEADER;
constexpr DWORD kHiddenList = WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
constexpr DWORD kLabel = SS_LEFT;

// Only the file management dialog shows the second list and the labels.
const platform::DialogItemTemplate kItems[] = {
    {WC_LISTVIEW, u"", IDC_FILEDESK_FILE_LIST, kList, 0, 66, 17, 140, 300},
    {WC_LISTVIEW, u"Destination list", IDC_FILEDESK_DESTINATION_LIST, kHiddenList, 0, 208, 17, 140, 300},
    {u"STATIC", u"", IDC_FILEDESK_LABEL_SOURCE, kLabel, 0, 66, 2, 140, 12},
    {u"STATIC", u"", IDC_FILEDESK_LABEL_DESTINATION, kLabel, 0, 208, 2, 140, 12},
    {u"STATIC", u"", IDC_FILEDESK_LABEL_SOURCE_PATH, kLabel, 0, 66, 320, 140, 12},
    {u"STATIC", u"", IDC_FILEDESK_LABEL_DESTINATION_PATH, kLabel, 0, 208, 320, 140, 12},
};

const platform::DialogTemplate kDialogs[] = {
    {IDD_FILEDESK, WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 0, 400, 300, u"", u"Tahoma", 8, kItems,
     std::size(kItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

const platform::StringTableEntry kStrings[] = {
    {IDS_FILEDESK_CLOSE, u"Close,3"},
    {IDS_FILEDESK_OPEN, u"Open,3"},
    {IDS_FILEDESK_SAVE, u"Save,3"},
    {IDS_FILEDESK_LISTED_FILES, u"Listed Files,5,0,Provided,User"},
    {IDS_FILEDESK_USER, u"User"},
    {IDS_FILEDESK_FILE_NAME, u"File name,1"},
    {IDS_FILEDESK_KIND_ALL, u"All"},
    {IDS_FILEDESK_KIND_DATA, u"Data"},
    {IDS_FILEDESK_KIND_LAW, u"Law"},
    {IDS_FILEDESK_KIND_PALETTE, u"Palette"},
    {IDS_FILEDESK_KIND_REPORT, u"Report"},
    {IDS_FILEDESK_KIND_SETUP, u"Setup"},
    {IDS_FILEDESK_FILE_TYPE, u"File Type,2,0,All"},
    {IDS_FILEDESK_NEW_NAME, u"Enter a new name for \"%s.\""},
    {IDS_FILEDESK_NO_ITEM_SELECTED, u"No item selected."},
    {IDS_FILEDESK_REPLACE, u"Would you like to replace the existing file \"%s?\""},
    {IDS_FILEDESK_KIND_PROBE, u"Probe"},
    {IDS_FILEDESK_KIND_MULTIMEDIA, u"Multimedia"},
    {IDS_FILEDESK_KIND_TABLE, u"Table"},
    {IDS_FILEDESK_SETUP_LOCK, u"Setup Lock,5"},
    {IDS_FILEDESK_LOCKED_SETUP, u"This setup is locked. Enter the password to overwrite it."},
    {IDS_FILEDESK_INVALID_CODE, u"Invalid password."},
    {IDS_FILEDESK_KIND_IMAGE, u"Image"},
    {IDS_FILEDESK_ENTER_NAME, u"Enter a file name."},
    {IDS_FILEDESK_NO_FILE_TO_OPEN, u"No file to open."},
    {IDS_FILEDESK_KIND_WEDGE, u"Wedge"},
    {IDS_FILEDESK_OTHER_VERSION,
     u"Warning: The version of the selected file is different. You might lose settings.\n\n"
     u"Would you like to replace the existing file \"%s?\""},
    {IDS_FILEDESK_BAD_TEMPLATE,
     u"The file name template is not valid. You cannot include more than 1 group of \"#.\""},
    {IDS_FILEDESK_BAD_CHARACTER, u"File name cannot contain any of the following characters: \\ / : * ? \" < > |"},
    {IDS_FILEDESK_BAD_PALETTE, u"Invalid palette file. No preview can be displayed."},
    {IDS_FILEDESK_SAMPLE, u"Sample"},
    {IDS_FILEDESK_NO_CARD_FOR_SCREENSHOT, u"No storage card: the screenshot cannot be saved."},
    {IDS_FILEDESK_SCREENSHOT_NAMES_TAKEN, u"Every screenshot name is taken: delete screenshots first."},
    {IDS_FILEDESK_CODE_WAIT, u"Too many wrong passwords. Try again in %d seconds."},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace filedesk {

CString LoadLibraryString(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace filedesk
