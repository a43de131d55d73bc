/*
 * Each Execute lists the folder layouts in which one product may have left its user files, adds
 * the extra subfolders with their file kind and text ID, and returns the answer of CopyLayouts
 * unchanged.
 */
#include "Application/Filedesk/ImportExportOperations.h"

bool CImportStorageDeviceUserFileFromTessivorPA::Execute() {
  const Extra extras[] = {{u"\\Wedge", eWedge, IDS_FILEDESK_IE_20089},
                          {u"\\Law", eLaw, IDS_FILEDESK_IE_20095},
                          {u"\\Entry", eIndication, IDS_FILEDESK_IE_20101},
                          {u"\\Table", eIndicationTable, IDS_FILEDESK_IE_20102}};
  const char16_t* layouts[] = {u"\\App\\PA\\User", u"\\PA"};
  return CopyLayouts(layouts, std::size(layouts), extras, std::size(extras));
}

bool CImportStorageDeviceUserFileFromTessivorUT::Execute() {
  // Unlike the PA import, this table has no "\\Law" row.
  const Extra extras[] = {{u"\\Wedge", eWedge, IDS_FILEDESK_IE_20089},
                          {u"\\Entry", eIndication, IDS_FILEDESK_IE_20101},
                          {u"\\Table", eIndicationTable, IDS_FILEDESK_IE_20102}};
  const char16_t* layouts[] = {u"\\App\\UT\\User", u"\\User\\UT", u"\\UT"};
  return CopyLayouts(layouts, std::size(layouts), extras, std::size(extras));
}

bool CImportStorageDeviceUserFileFromTessivorECA::Execute() {
  // Without extra subfolders, the null table goes with a count of 0.
  const char16_t* layouts[] = {u"\\App\\ECA\\User", u"\\ECA"};
  return CopyLayouts(layouts, std::size(layouts), nullptr, 0);
}
