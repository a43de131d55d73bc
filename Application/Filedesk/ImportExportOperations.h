// The operations that the import/export dialog offers, built by the caller with the folders of
// its storage locations.
#pragma once

#include "Application/Filedesk/CImportExportDlg.h"
#include "Application/Filedesk/FiledeskResources.h"

using CImportExportItem = CImportExportDlg::CImportExportItem;

// Probe and wedge folders between the device and the internal memory.
template <UINT Name, UINT Description, UINT Text, bool ToMemory>
class CImportExportFolderOperation : public CImportExportDlg::CImportExportFolder {
 public:
  using CImportExportFolder::CImportExportFolder;
  using CImportExportFolder::Execute;
  // Answers with a resource ID, not a text; the ID is a template argument, so each alias below is
  // a type of its own with its name, description and direction fixed at compile time.
  UINT GetItemName() const override { return Name; }
  CString GetItemDescription() const override { return Describe(Description); }
  // Declaring Execute here hides the base's overloads of that name, which is why the class brings
  // them back with a using declaration. This version takes no arguments and supplies the folders
  // itself.
  bool Execute() override {
    // ToMemory decides the order of the two folders. The probe import has true and passes the
    // device folder, the memory folder and IDS_FILEDESK_IE_20087; the probe export has false and
    // passes the memory folder first, with IDS_FILEDESK_IE_20088. The qualified call names the
    // base's version explicitly.
    return CImportExportFolder::Execute(ToMemory ? m_strDeviceFolder : m_strMemoryFolder,
                                        ToMemory ? m_strMemoryFolder : m_strDeviceFolder, Text);
  }
};
using CImportProbeFromStorageDeviceToInternalMemory =
    CImportExportFolderOperation<IDS_FILEDESK_IE_20054, IDS_FILEDESK_IE_20055, IDS_FILEDESK_IE_20087, true>;
using CExportProbeFromInternalMemoryToStorageDevice =
    CImportExportFolderOperation<IDS_FILEDESK_IE_20056, IDS_FILEDESK_IE_20057, IDS_FILEDESK_IE_20088, false>;
using CImportWedgeFromStorageDeviceToInternalMemory =
    CImportExportFolderOperation<IDS_FILEDESK_IE_20058, IDS_FILEDESK_IE_20059, IDS_FILEDESK_IE_20089, true>;
using CExportWedgeFromInternalMemoryToStorageDevice =
    CImportExportFolderOperation<IDS_FILEDESK_IE_20060, IDS_FILEDESK_IE_20061, IDS_FILEDESK_IE_20090, false>;

// The five kinds of user files between the device and the internal memory.
template <UINT Name, UINT Description, bool ToMemory>
class CUserFileOperation : public CImportExportDlg::CImportExportUserFile {
 public:
  using CImportExportUserFile::CImportExportUserFile;
  UINT GetItemName() const override { return Name; }
  CString GetItemDescription() const override { return Describe(Description); }
  // Import and export share this one call and differ in the flag alone, so a change to CopyAll
  // affects both directions.
  bool Execute() override { return CopyAll(ToMemory); }
};
using CImportUserFileFromStorageDeviceToInternalMemory =
    CUserFileOperation<IDS_FILEDESK_IE_20062, IDS_FILEDESK_IE_20063, true>;
using CExportUserFileFromInternalMemoryToStorageDevice =
    CUserFileOperation<IDS_FILEDESK_IE_20064, IDS_FILEDESK_IE_20065, false>;

// The user files of the previous phased-array, UT and eddy-current versions on the device.
class CImportStorageDeviceUserFileFromTessivorPA : public CImportExportDlg::CImportExportPreviousVersionUserFile {
 public:
  using CImportExportPreviousVersionUserFile::CImportExportPreviousVersionUserFile;
  UINT GetItemName() const override { return IDS_FILEDESK_IE_20066; }
  CString GetItemDescription() const override { return Describe(IDS_FILEDESK_IE_20067); }
  // Defined in the .cpp file, next to the tables of layouts and extra subfolders it needs.
  bool Execute() override;
};

class CImportStorageDeviceUserFileFromTessivorUT : public CImportExportDlg::CImportExportPreviousVersionUserFile {
 public:
  using CImportExportPreviousVersionUserFile::CImportExportPreviousVersionUserFile;
  UINT GetItemName() const override { return IDS_FILEDESK_IE_20068; }
  CString GetItemDescription() const override { return Describe(IDS_FILEDESK_IE_20069); }
  bool Execute() override;
};

class CImportStorageDeviceUserFileFromTessivorECA : public CImportExportDlg::CImportExportPreviousVersionUserFile {
 public:
  using CImportExportPreviousVersionUserFile::CImportExportPreviousVersionUserFile;
  UINT GetItemName() const override { return IDS_FILEDESK_IE_20070; }
  CString GetItemDescription() const override { return Describe(IDS_FILEDESK_IE_20071); }
  bool Execute() override;
};

// Probes and wedges a previous version left in the internal memory.
template <UINT Name, UINT Description, UINT Text>
class CPreviousVersionFolderOperation : public CImportExportDlg::CImportExportPreviousVersionFolder {
 public:
  // The text ID comes from the template argument and is appended as the base's last argument, so
  // callers do not pass it. There is no Execute here: the one inherited from the base runs,
  // working with what this constructor hands over. subFolder is a raw pointer; the classes below
  // pass string literals, which live as long as the program.
  CPreviousVersionFolderOperation(const CString& sourceRoot, const CString& destination, const CString& extension,
                                  const char16_t* subFolder)
      : CImportExportPreviousVersionFolder(sourceRoot, destination, extension, subFolder, Text) {}
  UINT GetItemName() const override { return Name; }
  CString GetItemDescription() const override { return Describe(Description); }
};

// A string literal cannot be a template argument, so a plain alias could not fix the folder; the
// macro generates a small class whose constructor does, leaving three arguments to the caller. The
// expansion ends with its own semicolon, so uses have none. The macro is undefined after the last
// use to keep its name out of the files that include this header.
#define FILEDESK_PREVIOUS_VERSION(NAME, NAME_ID, DESCRIPTION_ID, TEXT_ID, FOLDER)                             \
  class NAME : public CPreviousVersionFolderOperation<NAME_ID, DESCRIPTION_ID, TEXT_ID> {                     \
   public:                                                                                                    \
    NAME(const CString& sourceRoot, const CString& destination, const CString& extension)                     \
        : CPreviousVersionFolderOperation(sourceRoot, destination, extension, FOLDER) {}                      \
  };
// Expands to a class with name ID 20072 and description ID 20073 that passes u"\\PA\\Probe" and
// text ID 20087 to the base. The three probe imports share text 20087 and the two wedge imports
// 20089, the same texts as the imports from the device above.
FILEDESK_PREVIOUS_VERSION(CImportInternalMemoryProbeFromTessivorPA, IDS_FILEDESK_IE_20072, IDS_FILEDESK_IE_20073,
                          IDS_FILEDESK_IE_20087, u"\\PA\\Probe")
FILEDESK_PREVIOUS_VERSION(CImportInternalMemoryProbeFromTessivorUT, IDS_FILEDESK_IE_20074, IDS_FILEDESK_IE_20075,
                          IDS_FILEDESK_IE_20087, u"\\UT\\Probe")
FILEDESK_PREVIOUS_VERSION(CImportInternalMemoryProbeFromTessivorECA, IDS_FILEDESK_IE_20076, IDS_FILEDESK_IE_20077,
                          IDS_FILEDESK_IE_20087, u"\\ECA\\Probe")
FILEDESK_PREVIOUS_VERSION(CImportInternalMemoryWedgeFromTessivorPA, IDS_FILEDESK_IE_20078, IDS_FILEDESK_IE_20079,
                          IDS_FILEDESK_IE_20089, u"\\PA\\Wedge")
FILEDESK_PREVIOUS_VERSION(CImportInternalMemoryWedgeFromTessivorUT, IDS_FILEDESK_IE_20080, IDS_FILEDESK_IE_20081,
                          IDS_FILEDESK_IE_20089, u"\\UT\\Wedge")
#undef FILEDESK_PREVIOUS_VERSION
