/*
 * Holds texts of the report library in a table and loads a string by its id.
 */
#include "Application/Report/ReportResources.h"

#include "Platform/Mfc.h"

namespace {

// Code page 65001 is the Windows number for UTF-8, so it has to change together with the encoding
// entry.
const platform::StringTableEntry kStrings[] = {
    {IDS_REPORT_ENCODING, u"UTF-8"},
    {IDS_REPORT_FONT_SIZE, u"9"},
    {IDS_REPORT_TAG_OUTSIDE_TEMPLATE, u"The TAG %s cannot be used outside the %s template file."},
    {IDS_REPORT_RECURSION, u"Recursive error. Tag %s cannot be used in the %s template file."},
    {IDS_REPORT_TEMPLATE_NOT_FOUND, u"Unable to open the %s template file."},
    {IDS_REPORT_NOT_AVAILABLE, u"N/A"},
    {IDS_REPORT_UNSUPPORTED_TAG, u"Tag <&%s> is not supported."},
    {IDS_REPORT_INVALID_PARAMETER, u"Parameter of tag <&%s> is invalid."},
    {IDS_REPORT_CODE_PAGE, u"65001"},
    {IDS_REPORT_HTML_HEAD, u"HTML Head"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace report {

CString LoadReportString(UINT id) {
  // Makes this module's resources current until the function returns. An id that is not found
  // leaves the text empty.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace report
