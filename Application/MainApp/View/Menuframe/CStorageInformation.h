// Every file-system location of the instrument: the storage devices user files go to, the
// folders shipped with the application, the system, update, help, demo and temporary folders,
// and the extensions and default names of the file kinds. Folder getters marked "created" make
// their last level when it is missing, so that a whole chain comes into being on first use.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"

class CStorageInformation {
 public:
  enum TStorageDevice : int32_t {
    eStorageCard = 0,
    eInternalMemory = 1,
    eNetwork = 2,
    eUSBStorage = 3,
    eUSBStorage2 = 4,
    // A request value: the current device, resolved before use.
    eCurrentStorageDevice = 5,
  };

  // The root is normalised to end with exactly one backslash. The current device is the storage
  // card when its volume answers, else the internal memory.
  explicit CStorageInformation(const CString& systemRoot);
  CStorageInformation(const CStorageInformation&) = default;
  CStorageInformation& operator=(const CStorageInformation&) = default;
  virtual ~CStorageInformation();

  virtual CString GetDataFileExtension() const = 0;
  virtual CString GetProvidedProbePath() const;
  virtual CString GetSetupFileExtension() const = 0;
  virtual CString GetApplicationFolderName() const = 0;

  TStorageDevice GetStorageDevice() const { return m_storageDevice; }
  void SetStorageDevice(const TStorageDevice& device) { m_storageDevice = device; }
  // The device's root folder; any value outside the devices gives "\".
  CString GetStorageDevicePath(const TStorageDevice& device) const;
  // The name the device selection shows, from the library's table; empty outside the devices.
  CString GetStorageDeviceName(const TStorageDevice& device) const;
  // A device whose volume answers now (the card or a drive plugged, the share mapped); the view
  // offers these. eCurrentStorageDevice asks about the current one.
  bool IsStorageDeviceAvailable(const TStorageDevice& device) const;
  // Makes an available device the current one, so that every user folder asked of the current
  // device lies on it from now on; false (nothing changed) for one that is not available.
  bool SelectStorageDevice(const TStorageDevice& device);

  CString GetApplicationFolder() const;
  CString GetSamplePath() const;
  CString GetExtensionPath() const;
  CString GetContextualHelpPathAndFilenameTemplate() const;
  CString GetDemoPath() const;
  static CString GetDemoPath(const CString& folder);
  CString GetServicePath() const;
  CString GetStartedSystemUpdateExePathAndFilename() const;
  CString GetUpdatedSystemUpdateSysPathAndFilename() const;
  CString GetTempPathW() const;
  CString GetTempSetupPathAndFilename() const;
  CString GetProvidedDataPath() const;
  CString GetProvidedSetupPath() const;
  CString GetProvidedPalettePath() const;
  CString GetProvidedTemplatePath() const;
  CString GetProvidedPreviewTemplatePath() const;
  CString GetProvidedReportTemplatePath() const;
  CString GetProvidedSystemInfoTemplatePath() const;

  // User folders of a device; eCurrentStorageDevice means the current one. The internal memory
  // and the network share are user folders themselves.
  CString GetUserPath(const TStorageDevice& device) const;
  CString GetUserDataPath(const TStorageDevice& device) const;
  CString GetUserSetupPath(const TStorageDevice& device) const;
  CString GetUserPalettePath(const TStorageDevice& device) const;
  CString GetUserProbePath(const TStorageDevice& device) const;
  CString GetUserProbeCharacterisationPath(const TStorageDevice& device) const;
  CString GetUserReportPath(const TStorageDevice& device) const;
  CString GetUserScreenPath(const TStorageDevice& device) const;
  CString GetUserIndicationPath(const TStorageDevice& device) const;
  CString GetUserIndicationTablePath(const TStorageDevice& device) const;
  CString GetUserMacroPath(const TStorageDevice& device) const;
  CString GetUserMultimediaPath(const TStorageDevice& device) const;
  CString GetUserTemplatePath(const TStorageDevice& device) const;
  CString GetUserReportTemplatePath(const TStorageDevice& device) const;

  CString GetPaletteFileExtension() const;
  CString GetReportFileExtension() const;
  CString GetScreenFileExtension() const;
  CString GetIndicationFileExtension() const;
  CString GetIndicationTableFileExtension() const;
  CString GetMacroFileExtension() const;
  // Three extensions separated by blanks, with a trailing blank.
  CString GetMultimediaFileExtension() const;

  CString GetSetupDefaultFilename() const;
  CString GetPaletteDefaultFilename() const;
  CString GetDefaultIndicationTableFilename() const;

 protected:
  CString GetStartupRootPath() const { return m_startupRoot; }
  CString GetAppPath() const;
  CString GetApplicationPath() const;
  CString GetModelPath() const;
  CString GetHelpPath() const;
  CString GetWizardHelpPath() const;
  CString GetContextualHelpPath() const;
  CString GetSystemPath() const;
  CString GetSystemStartupPath() const;
  CString GetSystemDiskOnChipPath() const;
  CString GetSystemDiskOnChipSystemPath() const;

  // parent + folder + "\", the new level made when it is missing.
  static CString CreatedFolder(const CString& parent, const char16_t* folder);
  static CString Folder(const CString& parent, const char16_t* folder);

 private:
  TStorageDevice Resolve(const TStorageDevice& device) const {
    return device == eCurrentStorageDevice ? m_storageDevice : device;
  }

  CString m_startupRoot;
  TStorageDevice m_storageDevice = eStorageCard;
};
