// Templates and texts of the selection dialogs, in this library's own resources.
#include "Application/Control/Widgetkit/SelectionDialogResources.h"

#include <iterator>

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Mfc/StringTable.h"

namespace {

constexpr DWORD kList = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        LVS_NOCOLUMNHEADER;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kText = WS_VISIBLE | SS_LEFT;
constexpr DWORD kDialog = WS_POPUP | WS_BORDER | WS_VISIBLE | DS_SETFONT;

const platform::DialogItemTemplate kDualListItems[] = {
    {WC_LISTVIEW, u"", IDC_SELECTION_MAIN_LIST, kList, 0, 7, 7, 126, 149},
    {WC_LISTVIEW, u"", IDC_SELECTION_MEMBER_LIST, kList, 0, 138, 7, 125, 149},
    {u"STATIC", u"Description not available.", IDC_SELECTION_DESCRIPTION, kText, 0, 7, 161, 256, 29},
    {u"BUTTON", u"Select", IDOK, kButton, WS_EX_STATICEDGE, 139, 192, 59, 22},
    {u"BUTTON", u"Close", IDCANCEL, kButton, WS_EX_STATICEDGE, 204, 192, 59, 22},
};

const platform::DialogItemTemplate kSingleListItems[] = {
    {WC_LISTVIEW, u"", IDC_SELECTION_LIST, kList, 0, 7, 7, 256, 92},
    {u"BUTTON", u"Select", IDOK, kButton, WS_EX_STATICEDGE, 139, 144, 59, 22},
    {u"BUTTON", u"Close", IDCANCEL, kButton, WS_EX_STATICEDGE, 204, 144, 59, 22},
    {u"STATIC", u"Description not available.", IDC_SELECTION_DESCRIPTION, kText, 0, 7, 103, 256, 40},
};

const platform::DialogTemplate kDialogs[] = {
    {IDD_DUAL_LIST_SELECTION, kDialog, 0, 0, 0, 270, 220, u"", u"System", 8, kDualListItems,
     std::size(kDualListItems), nullptr},
    {IDD_SINGLE_LIST_SELECTION, kDialog, 0, 0, 0, 270, 173, u"", u"System", 8, kSingleListItems,
     std::size(kSingleListItems), nullptr},
};
const platform::ModuleDialogTable g_selectionDialogs(kDialogs);

const platform::StringTableEntry kStrings[] = {
    {IDS_SELECTION_SELECT, u"Select"},
    {IDS_SELECTION_CLOSE, u"Close"},
    {IDS_SELECTION_NO_DESCRIPTION, u"No description available."},
    {IDS_SELECTION_CANCEL, u"Cancel"},
};
const platform::ModuleStringTable g_selectionStrings(kStrings);

}  // namespace
