// String ids of the report library.
#pragma once

#include "Platform/Kernel/CString.h"

// These ids are the keys of the string table, which has one entry for each; a new id needs its
// text there before LoadReportString can find it.
#define IDS_REPORT_ENCODING 1
#define IDS_REPORT_FONT_SIZE 2
#define IDS_REPORT_TAG_OUTSIDE_TEMPLATE 20157
#define IDS_REPORT_RECURSION 20158
#define IDS_REPORT_TEMPLATE_NOT_FOUND 20159
#define IDS_REPORT_NOT_AVAILABLE 20207
#define IDS_REPORT_UNSUPPORTED_TAG 20375
#define IDS_REPORT_INVALID_PARAMETER 20376
#define IDS_REPORT_CODE_PAGE 33243
#define IDS_REPORT_HTML_HEAD 33272

namespace report {

CString LoadReportString(UINT id);

}  // namespace report
