/*
 * Keeps the texts in a table inside the program and chooses among them. A repair result is used as
 * an index into a second table that gives the number of its message, into which the error detail
 * is then formatted. The step states are plain strings held by the caller, and ShowStep rewrites
 * only the ones that change.
 */
#include "System/Startup/Cardmender/CardmenderTexts.h"

#include "Platform/Mfc/StringTable.h"

namespace cardmender {
namespace {

// The numbers must agree with eText. Texts 14, 16 to 31 and 34 to 36 have no name there and are
// reached through kMessages or kGeneralMessage. A text with %d or %s is a format string, so its
// placeholders must fit the arguments given: an int in ResultMessage, the program's path for text
// 15.
const platform::StringTableEntry kStrings[] = {
    {1, u"Warning: All data on the CompactFlash(tm) will be lost."},
    {2, u"Repair"},
    {3, u"Looking for a CompactFlash(tm) :"},
    {4, u"Clearing the CompactFlash(tm) content :"},
    {5, u"Creating the CompactFlash(tm) structure :"},
    {6, u"Formatting the CompactFlash(tm) :"},
    {7, u"Confirm the repair operation."},
    {8, u"Pending"},
    {9, u"Error"},
    {10, u"Success"},
    {11, u"Confirm the repair operation.\n\nYou will need to use an external USB mouse or keyboard."},
    {12, u"In Process"},
    {13, u"The CompactFlash(tm) has been successfully repaired.\n\nPlease restart the Tessivor before using the "
         u"repaired CompactFlash(tm)."},
    {14, u"An error has been encountered (%d).\nRestart the platform and try to repair it again and if it's still "
         u"not working the CompactFlash(tm) is possibly defect."},
    {15, u"The application \"%s\" is not found and is required in order to restart the platform automatically.\n\n"
         u"Please restart the platform."},
    {16, u"No CompactFlash(tm) has been found.\nThe CompactFlash(tm) may not be compatible or the connector might "
         u"be defect."},
    {17, u"Unable to access the CompactFlash(tm) (%d).\nRestart the platform and retry a repair. The "
         u"CompactFlash(tm) might not be repairable."},
    {18, u"Unable to disable the CompactFlash(tm) for the clear operation (%d).\nRestart the platform and retry a "
         u"repair."},
    {19, u"Unable to clear the CompactFlash(tm) content (%d).\nRestart the platform and retry a repair. The "
         u"CompactFlash(tm) might not be repairable."},
    {20, u"Unable to communicate with the CompactFlash(tm) (%d).\nRestart the platform and retry a repair."},
    {21, u"Not enough memory to complete the CompactFlash(tm) repair.\nRestart the platform and retry the repair."},
    {22, u"Unable to get required information on CompactFlash(tm) (%d).\nRestart the platform and retry the "
         u"repair."},
    {23, u"Unable to create the CompactFlash(tm) structure (%d).\nRestart the platform and retry the repair. The "
         u"CompactFlash(tm) might be defect."},
    {24, u"Restart the platform and launch the CompactFlash(tm) repair a second time to complete the repair."},
    {25, u"Unable to access to the new CompactFlash(tm) structure (%d).\nRestart the platform and retry the "
         u"repair."},
    {26, u"Unable to get information on the new structure (%d).\nRestart the platform and retry the repair."},
    {27, u"Unable to close the CompactFlash(tm) structure (%d).\nRestart the platform and retry the repair."},
    {28, u"The file system of the CompactFlash is unsupported (%d).\nTry to format it on a standard computer."},
    {29, u"Unable to get extended information on the CompactFlash(tm) structure (%d).\nTry to format it on a "
         u"standard computer."},
    {30, u"Unable to format the CompactFlash(tm) (%d).\nTry to format it on a standard computer."},
    {31, u"Unable to reactivate the CompactFlash(tm) (%d).\nRestart the platform to be able to access the "
         u"CompactFlash(tm)."},
    {32, u"Repairing the CF...\n\nPlease wait, it may takes a few minutes."},
    {33, u"The easiest way to repair a CompactFlash(tm) is to format it on your PC.\n\nThe file systems FAT and "
         u"FAT32 are both supported by the Tessivor but the FAT32 supports bigger storage capacity so it is the "
         u"prefered format.\n\nIf the CompactFlash(tm) master boot record is damaged, the formated CompactFlash(tm) "
         u"might not be compatible with version of Tessivor System previous to 2.5."},
    {34, u"Unable to read the CompactFlash(tm) main structure(%d).\nTry to format it on a standard computer."},
    {35, u"Unable to read the CompactFlash(tm) extended structure(%d).\nTry to format it on a standard computer."},
    {36, u"Unable to correct the CompactFlash(tm) structure(%d).\nTry to format it on a standard computer."},
    {37, u"Restart"},
    {38, u"Quit"},
    {39, u"\n\nThe platform keyboard initialization failed, use an external USB mouse or keyboard."},
};
const platform::ModuleStringTable g_strings(kStrings);

// The message of each result; any other result has the general one.
constexpr UINT kGeneralMessage = 14;
// The position is the result's value, so the order must follow the results and not the text
// numbers: result 6 gives text 21 and result 7 gives text 20. A new result needs its entry at the
// same position; with none at the end, it falls back to the general message.
constexpr UINT kMessages[] = {13, 16, kGeneralMessage, 17, 18, 19, 21, 20, 22, 23, 24,
                              25, 26, 27, 28, 29, 30, 31, 34, 35, 36};

}  // namespace

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString ResultMessage(int result, int lastError) {
  // The table has 21 entries, so 0 to 20 are known; -1 or 21 gets the general message and never
  // reads outside the table.
  const bool known = result >= 0 && static_cast<size_t>(result) < std::size(kMessages);
  CString message;
  // The error is passed for every result; a message without %d, such as text 16, simply does not
  // show it.
  message.Format(Text(known ? kMessages[result] : kGeneralMessage), lastError);
  return message;
}

// The step counts from 1 and the array from 0. Step 3 sets states[1] to success and states[2] to
// in process, and leaves the others alone. Step 1 has no step before it, step 5 only marks
// states[3] as a success, and step 0 changes nothing. The two range checks also keep the indexes
// within 0 to 3.
void ShowStep(int step, CString (&states)[kSteps]) {
  if (step >= 2 && step <= kSteps + 1) states[step - 2] = Text(IDS_SUCCESS);
  if (step >= 1 && step <= kSteps) states[step - 1] = Text(IDS_IN_PROCESS);
}

}  // namespace cardmender
