// Templates and texts of the file dialogs, in this library's own resources.
#include "Application/Filedesk/FiledeskResources.h"

#include <iterator>

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"
#include "Platform/Mfc/StringTable.h"

namespace {

// LVS_OWNERDRAWFIXED hands the painting of each row to the list's parent through WM_DRAWITEM, and
// Windows honours it in report view, so it has to stay together with LVS_REPORT. LVS_SHOWSELALWAYS
// keeps the selection visible while the focus is on another control.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS |
                        LVS_NOCOLUMNHEADER;
// The same flags as kList except WS_VISIBLE: the second list gets its window and control ID when
// the dialog is created, but stays out of sight until code shows it. A change to the drawing or
// selection flags of kList belongs here too, or the two lists will look or behave differently side
// by side.
constexpr DWORD kHiddenList = WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
// SS_LEFT has the value zero, so this style sets no bits. In particular WS_VISIBLE is absent,
// which means the four labels start hidden like the second list and have to be shown together with
// it. SS_LEFT also wraps a text that is wider than the label onto a next line, where a label 12
// units high has little room for it.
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

// Sizes and positions are dialog units, which Windows scales by the dialog font, so changing the
// font or its size of 8 also changes the pixel size of the dialog and its controls. The two
// columns share the width: the first runs from 66 to 66 + 140 = 206, the second from 208 to 348,
// which leaves a gap of 2 units between them. std::size keeps the item count right when a control
// is added to kItems.
const platform::DialogTemplate kDialogs[] = {
    {IDD_FILEDESK, WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 0, 400, 300, u"", u"Tahoma", 8, kItems,
     std::size(kItems), nullptr},
};
// Nothing in this file refers to the object again: its constructor is what hands the table over,
// so the definition must stay even though the name looks idle. It follows kDialogs because objects
// of one source file are initialized in the order of their definition. The arrays have static
// storage and therefore last as long as the object.
const platform::ModuleDialogTable g_dialogs(kDialogs);

// Many texts are printf formats, and their conversions must agree in number, order and type with
// the arguments of the code that formats them. IDS_FILEDESK_PA_PROBE_DESCRIPTION, for instance,
// takes seven: string, double, int, double, string, double, string. A rewording that swaps two of
// them makes the formatting read the wrong argument. Fields after a comma, as in "Close,3", are
// part of the stored text. Literals split over two lines are joined without a separator, hence the
// blank before the break. The dialog tests compare the file kind names and both screenshot
// messages word for word.
const platform::StringTableEntry kStrings[] = {
    {IDS_FILEDESK_CLOSE, u"Close,3"},
    {IDS_FILEDESK_COPY, u"Copy,3"},
    {IDS_FILEDESK_CREATE_FOLDER, u"Create Folder,3"},
    {IDS_FILEDESK_DELETE, u"Delete,3"},
    {IDS_FILEDESK_MOVE, u"Move,3"},
    {IDS_FILEDESK_RENAME, u"Rename,3"},
    {IDS_FILEDESK_SELECT_BUTTON, u"Select,3"},
    {IDS_FILEDESK_SELECT_ALL_BUTTON, u"Select All,3"},
    {IDS_FILEDESK_SCAN_CARD, u"Scan S.Card,3"},
    {IDS_FILEDESK_SCANNING, u"Scanning partition \"%s\"..."},
    {IDS_FILEDESK_SCAN_DONE, u"Scan completed."},
    {IDS_FILEDESK_SCAN_NOT_UNTIL_RESTART, u"The Storage Card will not be accessible until the next restart."},
    {IDS_FILEDESK_SCAN_FAILED, u"Unable to scan the Storage Card."},
    {IDS_FILEDESK_SCAN_NO_DISK_INFO, u"Unable to access the disk extended  information."},
    {IDS_FILEDESK_SCAN_CANNOT_STOP, u"Unable to stop the Storage Card for the scan operation."},
    {IDS_FILEDESK_SCAN_NO_PARTITION,
     u"The Storage Card partition cannot be opened; ensure that a properly formatted Storage Card is inserted in the "
     u"platform."},
    {IDS_FILEDESK_SCAN_UNKNOWN, u"An unknown error has been encountered during the scan process of the Storage Card."},
    {IDS_FILEDESK_COPYING, u"Copying..."},
    {IDS_FILEDESK_COPYING_NAME, u"Copying %s..."},
    {IDS_FILEDESK_DELETING, u"Deleting..."},
    {IDS_FILEDESK_DELETING_NAME, u"Deleting %s..."},
    {IDS_FILEDESK_INTO_ITSELF, u"Destination folder is the same folder or a subfolder of the source folder."},
    {IDS_FILEDESK_CANNOT_COPY_FILE, u"Cannot copy file \"%s.\""},
    {IDS_FILEDESK_CANNOT_COPY_FOLDER, u"Cannot copy folder \"%s.\""},
    {IDS_FILEDESK_CANNOT_COPY_CONTENT, u"Cannot copy folder \"%s\" content."},
    {IDS_FILEDESK_CANNOT_CREATE_DESTINATION, u"Cannot create destination folder \"%s.\""},
    {IDS_FILEDESK_CANNOT_CREATE_FOLDER, u"Cannot create folder."},
    {IDS_FILEDESK_CANNOT_DELETE_DESTINATION_FILE, u"Cannot delete destination file \"%s.\""},
    {IDS_FILEDESK_CANNOT_DELETE_DESTINATION_FOLDER, u"Cannot delete destination folder \"%s.\""},
    {IDS_FILEDESK_CANNOT_DELETE_CONTENT, u"Cannot delete folder \"%s\" content."},
    {IDS_FILEDESK_CANNOT_DELETE_SOURCE_FILE, u"Cannot delete source file \"%s.\""},
    {IDS_FILEDESK_CANNOT_DELETE_SOURCE_FOLDER, u"Cannot delete source folder \"%s.\""},
    {IDS_FILEDESK_CANNOT_MOVE_FILE, u"Cannot move file \"%s.\""},
    {IDS_FILEDESK_CANNOT_MOVE_FOLDER, u"Cannot move folder \"%s.\""},
    {IDS_FILEDESK_CANNOT_MOVE_CONTENT, u"Cannot move folder \"%s\" content."},
    {IDS_FILEDESK_CANNOT_RENAME_FILE, u"Cannot rename file \"%s.\""},
    {IDS_FILEDESK_CANNOT_RENAME_FOLDER, u"Cannot rename folder \"%s.\""},
    {IDS_FILEDESK_TOO_MANY_NEW_FOLDERS,
     u"The maximum number of new folders has been reached. Rename one and try again."},
    {IDS_FILEDESK_MOVING, u"Moving..."},
    {IDS_FILEDESK_MOVING_NAME, u"Moving %s..."},
    {IDS_FILEDESK_SELECT, u"Select"},
    {IDS_FILEDESK_SELECT_ALL, u"Select All"},
    {IDS_FILEDESK_UNSELECT, u"Unselect"},
    {IDS_FILEDESK_UNSELECT_ALL, u"Unselect All"},
    {IDS_FILEDESK_ITEMS_SELECTED, u"%d item(s) selected."},
    {IDS_FILEDESK_ONE_SELECTED, u"%s is selected."},
    {IDS_FILEDESK_REPLACE_FOLDER, u"Would you like to replace the existing folder \"%s?\""},
    {IDS_FILEDESK_SELECTED_ITEMS, u"selected items"},
    {IDS_FILEDESK_ASK_DELETE, u"Do you want to delete %s?"},
    {IDS_FILEDESK_SIZE_KB, u"%.1f Kb"},
    {IDS_FILEDESK_NO_SPACE, u"Not enough space on the destination disk to copy \"%s.\""},
    {IDS_FILEDESK_CANNOT_DELETE_FILE, u"Cannot delete file \"%s.\""},
    {IDS_FILEDESK_ACCESS_DENIED, u"Access is denied."},
    {IDS_FILEDESK_MOVING_QUOTED, u"Moving \"%s\"..."},
    {IDS_FILEDESK_COPYING_QUOTED, u"Copying \"%s\"..."},
    {IDS_FILEDESK_ASK_SCAN,
     u"The data-integrity validation of partition \"%s\" will begin.  This validation might take several minutes.  "
     u"Do you want to continue?"},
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
    {IDS_FILEDESK_SELECTION_USER, u"User"},
    {IDS_FILEDESK_NO_PROBE, u"Selecting the \"%s\" probe will require you to manually configure additional settings."},
    {IDS_FILEDESK_NO_WEDGE, u"Selecting the \"%s\" wedge will require you to manually configure additional settings."},
    {IDS_FILEDESK_PA_PROBE_USERS, u"This group contains all user-defined ultrasonic phased array probes."},
    {IDS_FILEDESK_UT_PROBE_USERS,
     u"This group contains all user-defined conventional ultrasonic probes (transducers)."},
    {IDS_FILEDESK_PA_WEDGE_USERS, u"This group contains all user-defined ultrasonic phased array wedges."},
    {IDS_FILEDESK_UT_WEDGE_USERS, u"This group contains all user-defined conventional ultrasonic wedges."},
    {IDS_FILEDESK_PA_PROBE_FAMILY, u"Ultrasonic phased array probe family."},
    {IDS_FILEDESK_UT_PROBE_FAMILY, u"Conventional ultrasonic probe (transducer) family."},
    {IDS_FILEDESK_PA_WEDGE_FAMILY, u"Ultrasonic phased array wedge family."},
    {IDS_FILEDESK_UT_WEDGE_FAMILY, u"Conventional ultrasonic wedge family."},
    {IDS_FILEDESK_PA_PROBE_DESCRIPTION,
     u"Model: %s\t\tFrequency: %.1f MHz\nElement Quantity: %d\t\tElement Pitch: %.3f %s\nReference Point: %.3f %s"},
    {IDS_FILEDESK_UT_PROBE_DESCRIPTION, u"Model: %s\t\tFrequency: %.1f MHz\nElement Size: %.3f %s"},
    {IDS_FILEDESK_PA_WEDGE_DESCRIPTION,
     u"Model: %s\t\tAngle: %.1f \u00b0\t\tOrientation: %s\nHeight: %.3f %s\t\tVelocity: %.4f %s\nPrimary Offset: %.3f "
     u"%s\t\tSecondary Offset: %.3f %s"},
    {IDS_FILEDESK_UT_WEDGE_DESCRIPTION,
     u"Model: %s\t\tAngle: %.1f \u00b0\nWave Type: %s\t\tProbe Delay: %.2f %s\nReference Point: %.3f %s"},
    {IDS_FILEDESK_PA_PROBE_UNREADABLE,
     u"Unable to read the detailed information on this ultrasonic phased array probe (\"%s\")."},
    {IDS_FILEDESK_UT_PROBE_UNREADABLE,
     u"Unable to read the detailed information on this conventional ultrasonic probe (transducer) (\"%s\")."},
    {IDS_FILEDESK_PA_WEDGE_UNREADABLE,
     u"Unable to read the detailed information on this ultrasonic phased array wedge (\"%s\")."},
    {IDS_FILEDESK_UT_WEDGE_UNREADABLE,
     u"Unable to read the detailed information on this conventional ultrasonic wedge (\"%s\")."},
    {IDS_FILEDESK_ORIENTATION_NORMAL, u"Normal"},
    {IDS_FILEDESK_ORIENTATION_REVERSE, u"Reverse"},
    {IDS_FILEDESK_NOT_AVAILABLE, u"N/A"},
    {IDS_FILEDESK_WAVE_LONGITUDINAL, u"Longitudinal"},
    {IDS_FILEDESK_WAVE_SHEAR, u"Shear"},
    {IDS_FILEDESK_NO_CARD_FOR_SCREENSHOT, u"No storage card: the screenshot cannot be saved."},
    {IDS_FILEDESK_SCREENSHOT_NAMES_TAKEN, u"Every screenshot name is taken: delete screenshots first."},
    {IDS_FILEDESK_CODE_WAIT, u"Too many wrong passwords. Try again in %d seconds."},
};
// Works as g_dialogs does, by being constructed, and has to follow kStrings for the same reason.
// The order of initialization between source files is not fixed, so a static object in another
// file should not count on LoadLibraryString finding these texts in its own constructor.
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace filedesk {

// Loads one of this library's texts by its ID, whichever module the caller belongs to. The text is
// returned exactly as stored: IDS_FILEDESK_COPY gives "Copy,3", and a format comes back with its
// conversions still in place for the caller to fill.
CString LoadLibraryString(UINT id) {
  // MFC looks up string resources through the current module state. This makes the library's own
  // state current first; without it, a call from the executable would search the caller's
  // resources, where the same ID may be absent or stand for another text. The macro declares a
  // local object that restores the previous state when the function is left, so the line must come
  // before LoadString and in the same scope.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  // The answer of LoadString is not passed on. The string starts out empty, so a caller that must
  // notice an ID without a text can do no more than test the result for emptiness.
  text.LoadString(id);
  return text;
}

}  // namespace filedesk
