/*
 * Keeps the compatibility check's user messages and looks them up by id. The texts sit in a
 * constant table wrapped by g_strings, and LoadSetupcheckString reads them as string resources
 * with this library's module state current.
 */
#include "Application/Setupcheck/SetupcheckResources.h"

#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

namespace {

// Only the report template text takes arguments: first the missing template's name, then its
// replacement. Both are %s, so swapping them in the call would go unnoticed by the compiler.
const platform::StringTableEntry kStrings[] = {
    {setupcheck::IDS_VALIDATION_ERROR,
     u"An error occurred during validation of this setup/date file. Cannot validate this file."},
    {setupcheck::IDS_REPORT_TEMPLATE,
     u"The \"%s\" report template is not available. The report template has been changed to \"%s.\""},
    {setupcheck::IDS_DATA_QUANTITY,
     u"This file contains an unsupported quantity of data to be loaded with the current platform."},
    {setupcheck::IDS_ALARM_QUANTITY,
     u"This file contains an unsupported quantity of alarms. It will be loaded with current platform, but alarm "
     u"quantity has been modified. Verify your settings."},
    {setupcheck::IDS_ANALOG_OUTPUT_QUANTITY,
     u"This file contains an unsupported quantity of analog outputs. It will be loaded with current platform, but "
     u"analog output quantity has been modified. Verify your settings."},
    {setupcheck::IDS_ALARM_OUTPUT_QUANTITY,
     u"This file contains an unsupported quantity of alarm outputs. It will be loaded with current platform, but "
     u"alarm output quantity has been modified. Verify your settings."},
    {setupcheck::IDS_AUDIO_OUTPUT,
     u"This file contains an unsupported audio output. It will be loaded with current platform, but the audio "
     u"output has been turned off. Verify your settings."},
    {setupcheck::IDS_AUDIO_FREQUENCY,
     u"This file contains an unsupported audio output frequency. It will be loaded with current platform, but the "
     u"audio frequency has been modified. Verify your settings."},
    {setupcheck::IDS_BUZZER_OUTPUT,
     u"This file contains an unsupported buzzer output. It will be loaded with current platform, but the buzzer "
     u"output has been turned off. Verify your settings."},
    {setupcheck::IDS_FULLY_COMPATIBLE, u"Setup is fully compatible."},
};
// Refers to kStrings, which therefore stands above it in the same file.
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace setupcheck {

CString LoadSetupcheckString(UINT id) {
  // Makes this library's module current until the function returns, so that LoadString looks here
  // and not in the calling program's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  // An unknown id yields an empty text instead of an error.
  if (!text.LoadString(id)) text.Empty();
  return text;
}

}  // namespace setupcheck
