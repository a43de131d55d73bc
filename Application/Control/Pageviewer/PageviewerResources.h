// Resource ids of the viewer library: its dialog template and texts.
#pragma once

#include "Platform/Kernel/CString.h"

#define IDD_PAGEVIEWER 20024

#define IDS_PRINT_BUTTON 32810
#define IDS_SAVE_CLOSE_BUTTON 32811
#define IDS_CLOSE_BUTTON 32812
#define IDS_NO_PRINTER 32923
#define IDS_PRINT_FOOTER 32924

namespace pageviewer {

// Text of string `id` of the library's own table, whatever module state is current.
CString LoadLibraryString(UINT id);

}  // namespace pageviewer
