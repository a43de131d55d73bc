/*
 * Holds the English texts of the ultrasound check and turns an identifier into a finished message.
 * The texts are gathered in a table wrapped by a module string table object, and the lookup loads
 * one under this module's own state before filling in its arguments. An identifier without a text
 * gives an empty message instead of an error.
 */
#include "Application/Setupcheck/Sonosetupcheck/SonosetupcheckResources.h"

#include <cstdarg>

#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

namespace {

using namespace sonosetupcheck;

// Each text is used as a format string, so a literal percent sign would have to be doubled. Only
// the text about a different module has a placeholder, and its caller must pass one string pointer
// for it.
const platform::StringTableEntry kStrings[] = {
    {IDS_VALIDATION_ERROR,
     u"An error occurred during validation of this setup/data file.\r\nCannot validate this file.\r\nCannot load this "
     u"file."},
    {IDS_GROUP_QUANTITY,
     u"This file contains an unsupported quantity of groups to be loaded with the current module."},
    {IDS_ELEMENT_QUANTITY,
     u"This file contains an unsupported quantity of elements to be loaded with the current module."},
    {IDS_OTHER_MODULE, u"This file was generated with a different acquisition module (%s) and cannot be loaded."},
    {IDS_MODULE_ADJUSTED,
     u"This file was produced with a different module. It will be loaded with the current module, but "
     u"pulser/receiver settings might be modified. Verify your settings."},
    {IDS_VOLTAGE,
     u"This file contains an unsupported voltage value. It will be loaded with current module, but the voltage value "
     u"has been modified. Verify your settings."},
    {IDS_TCG_POINT,
     u"This file contains an unsupported TCG point position. It will be loaded with current module, but the TCG "
     u"point position has been modified. Verify your settings."},
    {IDS_SMOOTHING,
     u"This file contains an unsupported smoothing activation state. It will be loaded with current module, but the "
     u"smoothing activation has been disabled. Verify your settings."},
    {IDS_UNKNOWN_MODULE,
     u"This file contains an unknown module name. It will be loaded with the current module name."},
    {IDS_COLOR_SCHEME,
     u"Color of some objects has been changed to match with the background color defined by the color scheme of "
     u"this platform."},
    {IDS_PROBE_FREQUENCY,
     u"This file contains an unsupported probe frequency value.  It will be loaded with the default probe settings.  "
     u"Please check your settings."},
    {IDS_PULSE_WIDTH,
     u"This file contains an unsupported pulse width value.  It will be loaded with an adjusted pulse width value.  "
     u"Please check your settings."},
    {IDS_MATERIAL_VELOCITY,
     u"The default velocity of the material used in this file has changed in this software version. The velocity "
     u"won't be affected, but the selected wave type will be considered as a user value."},
    {IDS_LINEAR_SKEW,
     u"This file uses an unsupported skew value for the linear at 0\u00B0 configuration.  It will be loaded, but the "
     u"skew will be set to 90 degrees.  Please check your settings."},
    {IDS_GATE_RANGE,
     u"At least 1 gate has an unsupported range.  Gates with an invalid range will be adjusted according to the "
     u"limits."},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace sonosetupcheck {

// The arguments after the identifier are not checked against the text, so their number and types
// must match its placeholders. A string goes in as a character pointer, as GetString returns it,
// and not as a CString object.
CString GetSonosetupcheckString(UINT id, ...) {
  CString format;
  {
    // Makes the load search this module's resources instead of those of the calling application.
    // The inner block restores the previous state before the formatting starts.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Emptying the format after a failed load makes the formatting below yield an empty text.
    if (!format.LoadString(id)) format.Empty();
  }
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace sonosetupcheck
