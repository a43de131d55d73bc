// The launcher's panel, keys and texts.
#include "Application/Bootpanel/BootpanelResources.h"

#include <iterator>

#include "Platform/Controls/Resources.h"
#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {IDS_UNKNOWN_ERROR, u"Unknown error"},
    {IDS_NO_INIT_THREAD,
     u"Unable to initialise hardware.\n\nThe application might not start. Attempt to restart the platform."},
    {IDS_MODULE_NOT_IDENTIFIED, u"The acquisition module cannot be identified."},
    {IDS_START_FAILED, u"Failed to start \"%s\" (%d)"},
    {IDS_AUTOSTART_OFF, u"Auto Startup OFF"},
    {IDS_AUTOSTART_ON, u"Auto Startup ON"},
    {IDS_FPGA_DOWNLOAD_FAILED, u"Failed to download acquisition module FPGA code."},
    {IDS_DRIVER_INIT_FAILED, u"Error initializing the phased array driver."},
    {IDS_FPGA_FILE_MISSING, u"Acquisition module FPGA file not found."},
    {IDS_EMERGENCY_INTERNAL_HEAT,
     u"During last usage the internal temperature was too high and the system shut down to avoid hardware "
     u"damage."},
    {IDS_EMERGENCY_BATTERY_HEAT,
     u"During last usage the battery temperature was too high to be used and the system shut down to avoid "
     u"hardware damages."},
    {IDS_EMERGENCY_OTHER,
     u"During last usage a problem was encountered and the system shut down to avoid hardware damage."},
    {IDS_EMERGENCY_WITH_SETUP,
     u"%s\n\nThe modified setup that was used when the platform shut down has been saved in file \"%s.\""},
    {IDS_NO_MODULE, u"Failed to detect an acquisition module."},
    {IDS_MODULE_READ_ERROR,
     u"An error has been encountered while reading the module information.\n\nThe module cannot be properly "
     u"identified."},
    {IDS_UPDATE_MISSING, u"The update application is missing. Please create a new storage card and restart."},
    {IDS_ALLOCATE_GFRN419, u"Unable to allocate GFRN419."},
    {IDS_ALLOCATE_GFRN352, u"Unable to allocate GFRN352."},
    {IDS_FPGA_NOT_SUPPORTED, u"The specified FPGA ID is not supported or does not exist."},
    {IDS_FPGA_TIMEOUT, u"Timeout reached while initializing the FPGA programmation."},
    {IDS_FPGA_FILE_NOT_OPENED, u"Unable to open the specified FPGA bit file."},
    {IDS_NO_GPIO_BASE, u"Unable to find GPIO base address."},
    {IDS_COPYING_SYSTEM, u"Copying system files..."},
    {IDS_COPYING_MODELS, u"Copying probe and wedge model files..."},
    {IDS_COPYING_TEMPLATES, u"Copying report template files..."},
    {IDS_FOLDER_UNREADABLE, u"Error reading files of \"%s.\""},
    {IDS_PREPARING_LAUNCH, u"Preparing application launch..."},
    {IDS_COPYING_CUSTOM, u"Copying custom files..."},
    {IDS_PREPARING_CUSTOM, u"Preparing custom folder update..."},
    {IDS_CUSTOM_TOO_LARGE,
     u"The size of the Custom folder content on the storage card is to large to be copied on the System "
     u"DiskOnChip.These files will not be available if the storage card is removed.\n\nTo correct the problem, "
     u"delete some files in the storage card Custom folder and restart the Tessivor."},
    {IDS_CUSTOM_FREE_SPACE,
     u"Unable to get free space on destination for the Custom folder. The folder will not be copied onto the "
     u"System DiskOnChip. These files will not be available if the storage card is removed."},
    {IDS_CUSTOM_SIZE,
     u"Unable to get the Custom folder content size.The folder will not be copied on the System DiskOnChip. "
     u"These files will not be available if the storage card is removed."},
    {IDS_FOLDER_NOT_REMOVED,
     u"Error while deleting a folder on the System DiskOnChip. System DiskOnChip must be cleaned in order to "
     u"start the chosen application. Restart the Tessivor."},
    {IDS_FILE_NOT_DELETED,
     u"Error while deleting a file on the System DiskOnChip. System DiskOnChip must be cleaned in order to start "
     u"the chosen application. Restart the Tessivor."},
    {IDS_COPYING_MATERIALS, u"Copying material files..."},
    {IDS_NO_SYSTEM_SOURCE,
     u"Unable to read the system source.\n\nEnsure that the system is available. The storage device cannot be "
     u"removed as long as the application is not completely started."},
    {IDS_DRIVER_VERSION_MATCH, u"Driver version match"},
    {IDS_DRIVER_VERSION_MISMATCH, u"Driver version mismatch;\n\nCurrent version: %s\nExpected version: %s"},
    {IDS_FPGA_VERSION_MATCH, u"FPGA version match"},
    {IDS_FPGA_VERSION_MISMATCH,
     u"FPGA version mismatch;\n\nFPGA Name: %s\nCurrent version: %s\nExpected version: %s"},
    {IDS_UPDATE_COUNTDOWN, u"Press the '1' (dB) button to update from USB: %d"},
    {IDS_UPDATE_FAILED,
     u"An error occurred during the application update (%d).\n\nRestart the platform and launch the update again."},
    {IDS_UPDATE_CHECK_ERROR,
     u"An error occurred while checking file integrity (%d, %d).\n\nRestart the platform and launch the update again."},
    {IDS_UPDATE_SYSTEM_FILE_MISSING,
     u"The update of the system application cannot be completed because a required file is missing. The current "
     u"system application has been left unchanged. (%d).\n\nVerify that the system on the USB update source is "
     u"supported on the current platform."},
    {IDS_UPDATE_FOUND,
     u"A update has been found in the following path: \"%s.\"\n\nWould you like launch the update?"},
    {IDS_STAGE_VERIFYING, u"Checking file integrity..."},
    {IDS_STAGE_COPYING, u"Copying files..."},
    {IDS_STAGE_UPDATING, u"Updating files..."},
    {IDS_STAGE_TITLE, u"%s - %s"},
    {IDS_STAGE_REMOVING, u"Removing files..."},
    {IDS_UPDATING, u"Updating the application version..."},
    {IDS_UPDATE_SOURCE_GONE,
     u"The update source is no longer accessible (%d,).\n\nRestart the platform and launch the update again. Ensure "
     u"that the update source is not removed during the update."},
    {IDS_UPDATE_COMPARE_ERROR,
     u"An error occurred while comparing files (%d).\n\nRestart the platform and launch the update again."},
    {IDS_UPDATE_REMOVE_ERROR,
     u"An error occurred while removing a previous version(%d).\n\nRestart the platform and launch the update again."},
    {IDS_UPDATE_COPY_ERROR,
     u"An error occurred during an application update (%d).\n\nRestart the platform and launch the update again."},
    {IDS_UPDATE_NOT_FOUND, u"No update source has been found.\n\nDo you want to keep waiting for an update?"},
    {IDS_UPDATE_SEARCHING,
     u"Looking for an update on external drives...\n\nUSB devices could take a few moments to be detected."},
    {IDS_UPDATE_SYSTEM_CORRUPTED,
     u"The \"System\" found on the update source is not valid; at least one file has been modified or is "
     u"corrupted.\n\nRebuild the update source with a distribution disk and launch the update again to complete it."},
    {IDS_UPDATE_SYSTEM_INCOMPATIBLE,
     u"The system version found on the update source is not compatible with the current hardware.\n\nNo update will "
     u"be performed."},
    {IDS_UPDATE_PLATFORM_UNREAD,
     u"Unable to read the platform identification. This is required to perform a compatibility check with the "
     u"versions being installed.\n\nThe update has been aborted (%d)."},
    {IDS_UPDATE_MODULE_UNREAD,
     u"Unable to read the module identification.This is required to perform a compatibility check with the versions "
     u"being installed.\n\nThe update has aborted (%d)."},
    {IDS_APPLICATION_INCOMPATIBLE,
     u"Application \"%s\" is not compatible with the platform hardware and will be skipped."},
    {IDS_APPLICATION_CHECK_FILE_ERROR,
     u"An error occurred during the reading of the check file of application \"%s.\"\n\nThe update of the "
     u"application will be skipped (%d)."},
    {IDS_APPLICATION_PLATFORM_UNREAD,
     u"Unable to read the platform identification. This is required to perform a compatibility check with "
     u"application \"%s.\"\n\nThe update of this application has been skipped (%d)."},
    {IDS_APPLICATION_MODULE_UNREAD,
     u"Unable to read the module identification. This is required to perform a compatibility check with  "
     u"application \"%s.\"\n\nThe update of this application has been skipped (%d)."},
    {IDS_APPLICATION_CHECK_UNEXPECTED,
     u"An unexpected error occurred during the compatibility check of application \"%s.\"\n\nThe update of this "
     u"application has been skipped (%d)."},
    {IDS_APPLICATION_CORRUPTED,
     u"Application \"%s\" found on the update source is not valid; at least one file has been modified or is "
     u"corrupted.\n\nThis application will not be updated. Rebuild the update source with a distribution disk and "
     u"launch the update again to update this application."},
    {IDS_UPDATE_CHECK_FAILED,
     u"Unable to perform a compatibility check of the versions being installed with the hardware. Can not update a "
     u"version without a successfull compatibility check.\n\nThe update has aborted (0x%08X)."},
    {IDS_EMERGENCY_BATTERIES_EMPTY, u"During last platform use the system was shut down because the batteries were empty."},
    {IDS_SCAN_NO_PARTITION, u"The internal memory partition cannot be opened. The scan has been aborted."},
    {IDS_SCAN_NOT_DISABLED,
     u"Unable to disable the internal memory for the scan operation; there might be files open. The scan has "
     u"been aborted."},
    {IDS_SCAN_NO_INFORMATION, u"Unable to get the internal memory extended information. The scan has been aborted."},
    {IDS_SCAN_FAILED, u"Unable to scan the internal memory; an error occurred during the operation."},
    {IDS_SCAN_NOT_REACTIVATED,
     u"Unable to reactivate the internal memory; it will be activated during next startup. Restart the platform."},
    {IDS_SCAN_UNKNOWN,
     u"An unknown error occurred during the scan process. The platform should be restarted because it currently "
     u"is in an unknown state."},
    {IDS_SCAN_DONE, u"Internal memory successfully scanned.\n\nThe platform will be restarted after the application "
                    u"update."},
    {IDS_SCANNING, u"Scanning internal memory..."},
    {IDS_INTERRUPTED_INSTALLATION,
     u"The last application installation on the internal memory was interrupted.\n\nDo you want to scan the "
     u"internal memory before the application is installed again?"},
    {IDS_POWEROFF_MISSING,
     u"The application \"%s\" is not found and is required in order to shutdown the platform properly.\n\n"
     u"Please ensure that the version in use is complete."},
    {IDS_PLATFORM_UNKNOWN_ERROR,
     u"Unable to identify the platform.\n\nAn unknown error occurred during the platform identification so a "
     u"default startup path will be used."},
    {IDS_PLATFORM_INVALID,
     u"Unable to properly identify the current platform.\n\nThe information read is invalid so a default startup "
     u"path will be used."},
    {IDS_SYSTEM_CHECK_UNREAD,
     u"Unable to read  file \"%s.\"\n\nThis file is required to check if the system software is compatible with "
     u"the hardware.\n\nThe platform will shut down."},
    {IDS_SYSTEM_INCOMPATIBLE,
     u"The system software is not compatible with the current platform.\n\nA compatible system software is "
     u"required in order to work with the platform."},
    {IDS_CHECK_NO_MEMORY,
     u"Unable to validate if the System is supported on the current hardware because there is not enough "
     u"available memory.\n\nThe System can not be used without validating if it is supported."},
    {IDS_CHECK_UNEXPECTED,
     u"Unable to validate if the System is supported on the current hardware because of an unexpected error "
     u"(%d).\n\nThe System can not be used without validating if it is supported."},
    {IDS_CHECK_FILE_ERROR,
     u"Unable to validate if the System is supported on the current hardware because of a .chk file error "
     u"(%d).\n\nThe System can not be used without validating if it is supported."},
    {IDS_CHECK_PLATFORM_ERROR,
     u"Unable to validate if the System is supported on the current hardware because an error occured during the "
     u"read of the platform identification (%d).\n\nThe System can not be used without validating if it is "
     u"supported."},
    {IDS_CHECK_MODULE_ERROR,
     u"Unable to validate if the System is supported on the current hardware because an error occured during the "
     u"read of the module identification (%d).\n\nThe System can not be used without validating if it is "
     u"supported."},
    {IDS_CHECK_UNKNOWN,
     u"Unable to validate if the System is supported on the current hardware because an unknown error occured "
     u"during the validation operation (%d, 0x%08X).\n\nThe System can not be used without validating if it is "
     u"supported."},
    {IDS_WRONG_MODULE, u"Wrong module for the software or module not found."},
    {IDS_STARTING, u"Starting %s ..."},
    {IDS_SHOW_LOGO, u"Show Kestrix Logo"},
    {IDS_HIDE_LOGO, u"Hide Kestrix Logo"},
};
const platform::ModuleStringTable g_strings(kStrings);

// The buttons appear once the applications are listed.
constexpr DWORD kButton = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kApplicationButton = kButton | BS_MULTILINE;
const platform::DialogItemTemplate kPanelItems[] = {
    {u"BUTTON", u"Application 6\n(version)", 1006, kApplicationButton, 0, 11, 13, 92, 33},
    {u"BUTTON", u"Application 1\n(version)", 1001, kApplicationButton, 0, 11, 51, 92, 33},
    {u"BUTTON", u"Application 2\n(version)", 1002, kApplicationButton, 0, 11, 89, 92, 33},
    {u"BUTTON", u"Application 3\n(version)", 1003, kApplicationButton, 0, 11, 129, 92, 33},
    {u"BUTTON", u"Application 4\n(version)", 1004, kApplicationButton, 0, 11, 169, 92, 33},
    {u"BUTTON", u"Application 5\n(version)", 1005, kApplicationButton, 0, 11, 210, 92, 33},
    {u"BUTTON", u"Auto Startup Off", IDC_AUTOSTART, kButton, 0, 383, 210, 70, 33},
    {u"BUTTON", u"Hide Kestrix Logo", IDC_LOGO, kButton, 0, 309, 210, 70, 33},
};
const platform::DialogTemplate kDialogs[] = {
    {IDD_BOOTPANEL, WS_POPUP | DS_SETFONT, 0, 0, 0, 460, 250, u"", u"System", 8, kPanelItems, std::size(kPanelItems),
     nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

const ACCEL kKeys[] = {
    {FVIRTKEY, VK_F2, ID_START_APPLICATION1},  {FVIRTKEY, VK_F3, ID_START_APPLICATION2},
    {FVIRTKEY, VK_F4, ID_START_APPLICATION3},  {FVIRTKEY, VK_F5, ID_START_APPLICATION4},
    {FVIRTKEY, VK_F6, ID_START_APPLICATION5},  {FVIRTKEY, VK_F12, ID_TOGGLE_AUTOSTART},
    {FVIRTKEY, 0x0E, ID_UPDATE_FROM_USB},      {FVIRTKEY, '1', ID_UPDATE_FROM_USB_KEY},
};
const platform::AcceleratorTemplate kAccelerators[] = {{IDR_BOOTPANEL_KEYS, kKeys, std::size(kKeys)}};
const platform::ModuleAcceleratorTable g_accelerators(kAccelerators);

}  // namespace
