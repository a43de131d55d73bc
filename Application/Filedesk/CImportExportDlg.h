// The list of ready-made copy operations between the selected storage device and the internal
// memory, and the imports of files left by previous software versions. The caller builds the
// operations with the folders of its storage locations and deletes them after the dialog; the
// dialog lists their names and descriptions and runs the one chosen, as often as asked, until
// Close.
#pragma once

#include "Application/Control/Widgetkit/CSingleListSelectionDlg.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"

class CImportExportDlg : public CSingleListSelectionDlg {
 public:
  class CImportExportItem : public CDiskOperation {
   public:
    enum EOverwriteAnswer { eAskWithShortcuts = 0, eAskEach = 1, eReplaceAll = 2, eSkipAll = 3 };

    explicit CImportExportItem(const CString& deviceName = CString());
    virtual UINT GetItemName() const = 0;
    virtual CString GetItemDescription() const = 0;
    virtual bool Execute() = 0;
    virtual bool CopyFolderWithProgress(const CString& source, const CString& destination, UINT text);

   protected:
    void UpdateCopyFolderProgress(long handled) override;
    bool OverwriteRequest(const CString& destinationPath) override;
    void CopyErrorEncountered(const CString& sourcePath, const CString& destinationPath, DWORD error) override;
    // The description string `id` with the device name.
    CString Describe(UINT id) const;
    static void Succeeded();

    int m_nOverwrite = eAskWithShortcuts;
    CString m_strDeviceName;
  };

  // One folder copied to another, as probe or wedge files.
  class CImportExportFolder : public CImportExportItem {
   public:
    CImportExportFolder(const CString& deviceFolder, const CString& memoryFolder, const CString& deviceName);
    virtual bool Execute(const CString& source, const CString& destination, UINT text);
    using CImportExportItem::Execute;

   protected:
    CString m_strDeviceFolder;
    CString m_strMemoryFolder;
  };
  using CImportExportProbe = CImportExportFolder;
  using CImportExportWedge = CImportExportFolder;

  // The probe, wedge, setup, palette and law folders, each on the device then in the memory.
  class CImportExportUserFile : public CImportExportItem {
   public:
    CImportExportUserFile(const CString& deviceProbe, const CString& memoryProbe, const CString& deviceWedge,
                          const CString& memoryWedge, const CString& deviceSetup, const CString& memorySetup,
                          const CString& devicePalette, const CString& memoryPalette, const CString& deviceLaw,
                          const CString& memoryLaw, const CString& deviceName);

   protected:
    bool CopyAll(bool toMemory);
    CString m_strFolders[10];
  };

  // The user files of a previous version's layouts on the device, into this version's folders.
  class CImportExportPreviousVersionUserFile : public CImportExportItem {
   public:
    enum EDestination {
      eProbe, eWedge, eSetup, eData, ePalette, eLaw, eScreen, eReport, eMacro, eMultimedia, eIndication,
      eIndicationTable, eDestinationCount
    };
    CImportExportPreviousVersionUserFile(const CString& deviceRoot, const CString (&destinations)[eDestinationCount],
                                         const CString& probeExtension, const CString& wedgeExtension,
                                         const CString& deviceName);

   protected:
    // A folder a previous version kept beside the eight kinds of its layouts, with its text.
    struct Extra {
      const char16_t* folder;
      EDestination destination;
      UINT text;
    };
    CString DetermineDestinationFilename(const CString& fileName) override;
    // Every layout's eight kinds, then each extra folder of every layout, then the success.
    bool CopyLayouts(const char16_t* const* layouts, size_t layoutCount, const Extra* extras, size_t extraCount);
    // The eight kinds of one layout ("\App\PA\User", "\PA" ...).
    bool CopyLayout(const CString& layout);
    bool CopyTo(const CString& source, EDestination destination, UINT text, bool* flag = nullptr);

    CString m_strRoot;
    CString m_strDestinations[eDestinationCount];
    CString m_strProbeExtension;
    CString m_strWedgeExtension;
    bool m_bCopyingProbes = false;
    bool m_bCopyingWedges = false;
  };

  // Probe or wedge files of a previous version in a fixed sub-folder, their extension completed.
  class CImportExportPreviousVersionFolder : public CImportExportItem {
   public:
    CImportExportPreviousVersionFolder(const CString& sourceRoot, const CString& destination,
                                       const CString& extension, const char16_t* subFolder, UINT text);
    bool Execute() override;

   protected:
    CString DetermineDestinationFilename(const CString& fileName) override;
    CString m_strRoot;
    CString m_strDestination;
    CString m_strExtension;
    CString m_strSubFolder;
    UINT m_nText;
  };
  using CImportExportPreviousVersionProbe = CImportExportPreviousVersionFolder;
  using CImportExportPreviousVersionWedge = CImportExportPreviousVersionFolder;

  CImportExportDlg();
  ~CImportExportDlg() override;

  using CSingleListSelectionDlg::AddItem;
  void AddItem(CImportExportItem* item);
  void OnOK() override;

 private:
  CArray<CImportExportItem*, CImportExportItem*> m_Operations;
};
