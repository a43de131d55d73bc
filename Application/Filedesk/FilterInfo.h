// One file filter of a file dialog: which files it lists, from which folders, what the list calls
// it, how the focused file is previewed and what activating one does.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"

// Names of the file kinds in the "File Type" list; probes and wedges are listed without extension.
enum eFileKind : int32_t {
  eFileKind_Setup = 0,
  eFileKind_Data = 1,
  eFileKind_Report = 2,
  eFileKind_Multimedia = 3,
  eFileKind_Image = 4,
  eFileKind_Probe = 5,
  eFileKind_Wedge = 6,
  eFileKind_Table = 7,
  eFileKind_Palette = 8,
  eFileKind_Law = 9,
  eFileKind_All = 10,
};

enum ePreviewKind : int32_t {
  ePreviewKind_Setup = 0,
  ePreviewKind_Page = 1,
  ePreviewKind_NotAvailable = 2,
  ePreviewKind_NotAvailableNetwork = 3,
  ePreviewKind_Probe = 4,
  ePreviewKind_Wedge = 5,
  ePreviewKind_PaletteECT = 6,
  ePreviewKind_PaletteUT = 7,
};

// What activating a file does in an open dialog.
enum eActivation : int32_t {
  eActivation_Open = 0,
  eActivation_ShowPage = 1,
  eActivation_Play = 2,
  eActivation_None = 3,
};

struct stFilterInfo {
  // ".tps"; or several, each followed by one blank (".mpg .mp3 .wav "); or any text ending in ".*".
  CString strExtensions;
  CString strUserFolder;
  // The factory-provided files of the kind; may be empty.
  CString strProvidedFolder;
  int32_t eFileKind = eFileKind_All;
  int32_t ePreviewKind = ePreviewKind_NotAvailable;
  int32_t eActivation = eActivation_Open;
  // Non-zero: choosing the filter makes its user folder the current folder.
  int32_t bSwitchFolder = 0;
};
