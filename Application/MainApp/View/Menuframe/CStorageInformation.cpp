#include "Application/MainApp/View/Menuframe/CStorageInformation.h"

#include "Application/MainApp/View/Menuframe/MenuframeResources.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr char16_t kStorageCardRoot[] = u"\\Storage Card\\";

// In the order of the device values.
constexpr const char16_t* kDeviceRoots[] = {kStorageCardRoot, u"\\User\\", u"\\Network\\Tessivor\\",
                                            u"\\Hard Disk\\", u"\\Hard Disk2\\"};

// The names of the devices follow this id in the library's table, in the order of the values.
constexpr UINT kStorageDeviceNameFirstId = 523;

constexpr char16_t kFileSystemRoot[] = u"\\";
constexpr char16_t kDiskOnChipPath[] = u"\\System\\";
constexpr char16_t kTempPath[] = u"\\Temp\\";

// One trailing backslash off, if there is one.
CString WithoutTrailingBackslash(const CString& path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') return path.Left(path.GetLength() - 1);
  return path;
}

// Made when missing; a failure is left to the caller's later open or save, which reports it.
void CreateLevel(const CString& folder) { CreateDirectoryW(WithoutTrailingBackslash(folder), nullptr); }

}  // namespace

CStorageInformation::CStorageInformation(const CString& systemRoot)
    : m_startupRoot(WithoutTrailingBackslash(systemRoot) + u"\\") {
  ULARGE_INTEGER available{}, total{}, free{};
  m_storageDevice =
      GetDiskFreeSpaceExW(kStorageCardRoot, &available, &total, &free) ? eStorageCard : eInternalMemory;
}

CStorageInformation::~CStorageInformation() = default;

CString CStorageInformation::CreatedFolder(const CString& parent, const char16_t* folder) {
  CString path = Folder(parent, folder);
  CreateLevel(path);
  return path;
}

CString CStorageInformation::Folder(const CString& parent, const char16_t* folder) {
  return parent + folder + u"\\";
}

CString CStorageInformation::GetStorageDevicePath(const TStorageDevice& device) const {
  const TStorageDevice resolved = Resolve(device);
  if (resolved >= eStorageCard && resolved <= eUSBStorage2) return CString(kDeviceRoots[resolved]);
  return CString(kFileSystemRoot);
}

CString CStorageInformation::GetStorageDeviceName(const TStorageDevice& device) const {
  const TStorageDevice resolved = Resolve(device);
  if (resolved < eStorageCard || resolved > eUSBStorage2) return CString();
  return menuframe::LoadMenuframeString(kStorageDeviceNameFirstId + static_cast<UINT>(resolved));
}

bool CStorageInformation::IsStorageDeviceAvailable(const TStorageDevice& device) const {
  const TStorageDevice resolved = Resolve(device);
  if (resolved < eStorageCard || resolved > eUSBStorage2) return false;
  ULARGE_INTEGER available{}, total{}, free{};
  return GetDiskFreeSpaceExW(kDeviceRoots[resolved], &available, &total, &free) != FALSE;
}

bool CStorageInformation::SelectStorageDevice(const TStorageDevice& device) {
  const TStorageDevice resolved = Resolve(device);
  if (!IsStorageDeviceAvailable(resolved)) return false;
  m_storageDevice = resolved;
  return true;
}

// ---- Application and factory folders --------------------------------------------------------

CString CStorageInformation::GetAppPath() const { return CreatedFolder(m_startupRoot, u"App"); }
CString CStorageInformation::GetApplicationFolder() const { return GetApplicationFolderName() + u"\\"; }
CString CStorageInformation::GetApplicationPath() const {
  CString path = GetAppPath() + GetApplicationFolder();
  CreateLevel(path);
  return path;
}
CString CStorageInformation::GetSamplePath() const { return CreatedFolder(GetApplicationPath(), u"Sample"); }
CString CStorageInformation::GetModelPath() const { return CreatedFolder(GetApplicationPath(), u"Model"); }
CString CStorageInformation::GetExtensionPath() const { return Folder(GetApplicationPath(), u"Extension"); }
CString CStorageInformation::GetHelpPath() const { return CreatedFolder(GetApplicationPath(), u"Help"); }
CString CStorageInformation::GetWizardHelpPath() const { return CreatedFolder(GetHelpPath(), u"Wizard"); }
CString CStorageInformation::GetContextualHelpPath() const {
  return CreatedFolder(GetHelpPath(), u"Contextual");
}
CString CStorageInformation::GetContextualHelpPathAndFilenameTemplate() const {
  return GetContextualHelpPath() + u"Help_%s.html#HelpID_%d";
}
CString CStorageInformation::GetDemoPath() const { return Folder(m_startupRoot, u"Demo"); }
CString CStorageInformation::GetDemoPath(const CString& folder) {
  return Folder(WithoutTrailingBackslash(folder) + u"\\", u"Demo");
}

CString CStorageInformation::GetProvidedDataPath() const { return CreatedFolder(GetSamplePath(), u"Data"); }
CString CStorageInformation::GetProvidedSetupPath() const { return CreatedFolder(GetSamplePath(), u"Setup"); }
CString CStorageInformation::GetProvidedPalettePath() const {
  return CreatedFolder(GetSamplePath(), u"Palette");
}
CString CStorageInformation::GetProvidedProbePath() const { return CreatedFolder(GetModelPath(), u"Probe"); }
CString CStorageInformation::GetProvidedTemplatePath() const {
  return CreatedFolder(GetApplicationPath(), u"Template");
}
CString CStorageInformation::GetProvidedPreviewTemplatePath() const {
  return CreatedFolder(GetProvidedTemplatePath(), u"Preview");
}
CString CStorageInformation::GetProvidedReportTemplatePath() const {
  return CreatedFolder(GetProvidedTemplatePath(), u"Report");
}
CString CStorageInformation::GetProvidedSystemInfoTemplatePath() const {
  return CreatedFolder(GetProvidedTemplatePath(), u"SystemInfo");
}

// ---- System, update and temporary folders ---------------------------------------------------

CString CStorageInformation::GetSystemPath() const { return CreatedFolder(m_startupRoot, u"System"); }
CString CStorageInformation::GetSystemStartupPath() const {
  return CreatedFolder(GetSystemPath(), u"Startup");
}
CString CStorageInformation::GetSystemDiskOnChipPath() const {
  CreateLevel(kDiskOnChipPath);
  return CString(kDiskOnChipPath);
}
CString CStorageInformation::GetSystemDiskOnChipSystemPath() const {
  return CreatedFolder(GetSystemDiskOnChipPath(), u"System");
}
CString CStorageInformation::GetServicePath() const {
  return CreatedFolder(GetSystemDiskOnChipSystemPath(), u"Service");
}
CString CStorageInformation::GetStartedSystemUpdateExePathAndFilename() const {
  return GetSystemStartupPath() + u"Update.exe";
}
CString CStorageInformation::GetUpdatedSystemUpdateSysPathAndFilename() const {
  return GetSystemDiskOnChipSystemPath() + u"Update.sys";
}
CString CStorageInformation::GetTempPathW() const {
  CreateLevel(kTempPath);
  return CString(kTempPath);
}
CString CStorageInformation::GetTempSetupPathAndFilename() const {
  return GetTempPathW() + u"TempSetup" + GetSetupFileExtension();
}

// ---- User folders ---------------------------------------------------------------------------

CString CStorageInformation::GetUserPath(const TStorageDevice& device) const {
  const TStorageDevice resolved = Resolve(device);
  const CString root = GetStorageDevicePath(resolved);
  // The internal memory and the share hold the user's files at their root.
  if (resolved == eInternalMemory || resolved == eNetwork) return root;
  return CreatedFolder(root, u"User");
}
CString CStorageInformation::GetUserDataPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Data");
}
CString CStorageInformation::GetUserSetupPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Setup");
}
CString CStorageInformation::GetUserPalettePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Palette");
}
CString CStorageInformation::GetUserProbePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Probe");
}
CString CStorageInformation::GetUserProbeCharacterisationPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserProbePath(device), u"CRS");
}
CString CStorageInformation::GetUserReportPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Report");
}
CString CStorageInformation::GetUserScreenPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Screen");
}
CString CStorageInformation::GetUserIndicationPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Indication");
}
CString CStorageInformation::GetUserIndicationTablePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"IndicationTable");
}
CString CStorageInformation::GetUserMacroPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Macro");
}
CString CStorageInformation::GetUserMultimediaPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Multimedia");
}
CString CStorageInformation::GetUserTemplatePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Template");
}
CString CStorageInformation::GetUserReportTemplatePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserTemplatePath(device), u"Report");
}

// ---- File kinds -----------------------------------------------------------------------------

CString CStorageInformation::GetPaletteFileExtension() const { return CString(u".pal"); }
CString CStorageInformation::GetReportFileExtension() const { return CString(u".htm"); }
CString CStorageInformation::GetScreenFileExtension() const { return CString(u".jpg"); }
CString CStorageInformation::GetIndicationFileExtension() const { return CString(u".jpg"); }
CString CStorageInformation::GetIndicationTableFileExtension() const { return CString(u".txt"); }
CString CStorageInformation::GetMacroFileExtension() const { return CString(u".mac"); }
CString CStorageInformation::GetMultimediaFileExtension() const { return CString(u".mpg .mp3 .wav "); }

CString CStorageInformation::GetSetupDefaultFilename() const { return u"Setup" + GetSetupFileExtension(); }
CString CStorageInformation::GetPaletteDefaultFilename() const {
  return u"Palette" + GetPaletteFileExtension();
}
CString CStorageInformation::GetDefaultIndicationTableFilename() const {
  return u"IndicationTable" + GetIndicationTableFileExtension();
}
