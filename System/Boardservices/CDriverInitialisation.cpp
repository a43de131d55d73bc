#include "System/Boardservices/CDriverInitialisation.h"

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Registry/Registry.h"

namespace {

const char16_t kMakerKey[] = u"Drivers\\KestrixNDT";

}  // namespace

struct CDriverInitialisation::DriverRow {
  const char16_t* subKey;
  const char16_t* prefix;
  const char16_t* dll;
};

CDriverInitialisation::CDriverInitialisation() = default;
CDriverInitialisation::CDriverInitialisation(const CDriverInitialisation& other) = default;
CDriverInitialisation& CDriverInitialisation::operator=(const CDriverInitialisation& other) = default;
CDriverInitialisation::~CDriverInitialisation() = default;

CDriverInitialisationResult CDriverInitialisation::CreateDriverRegistry(const CString& subKey, const DWORD& index,
                                                                       const CString& prefix,
                                                                       const CString& driverFolder,
                                                                       const CString& dllName) {
  CString key = CString(kMakerKey) + subKey;
  CString dll = driverFolder;
  CFilenameUtil::RemoveBackSlashToFirstCar(dll);
  CFilenameUtil::RemoveBackSlashToLastCar(dll);
  dll += dllName;
  CWindowsRegistry registry;
  registry.EnableEntryCreation(TRUE);
  bool written = registry.Write(HKEY_LOCAL_MACHINE, key, u"Dll", dll) &&
                 registry.Write(HKEY_LOCAL_MACHINE, key, u"Prefix", prefix) &&
                 registry.Write(HKEY_LOCAL_MACHINE, key, u"Index", index);
  return written ? CDriverInitialisationResult()
                 : CDriverInitialisationResult(CDriverInitialisationResult::eRegistryFailed,
                                               CDriverManager::eSuccess);
}

CDriverInitialisationResult CDriverInitialisation::InitDriver(const CString& subKey, const CString& prefix,
                                                             DWORD index, HANDLE* activation,
                                                             HANDLE* ioControl) {
  CString key = CString(kMakerKey) + subKey;
  CDriverManager::EError error = m_driverManager.IsDriverActived(key, activation);
  if (error == CDriverManager::eDriverNotActive) error = m_driverManager.ActivateDeviceWrapper(key, activation);
  if (error == CDriverManager::eSuccess) {
    CString device;
    device.Format(u"%s%d:", prefix.GetString(), static_cast<int>(index));
    error = m_driverManager.CreateFileWrapper(device, ioControl);
  }
  return error == CDriverManager::eSuccess
             ? CDriverInitialisationResult()
             : CDriverInitialisationResult(CDriverInitialisationResult::eDriverFailed, error);
}

CDriverInitialisationResult CDriverInitialisation::InitAcquisitionDriver(const DriverRow& row,
                                                                        const CString& folder) {
  CDriverInitialisationResult result = CreateDriverRegistry(row.subKey, 1, row.prefix, folder, row.dll);
  if (!result) return result;
  return InitDriver(row.subKey, row.prefix, 1, &m_acquisitionActivation, &m_acquisitionIoControl);
}

CDriverInitialisationResult CDriverInitialisation::InitKBRW464Driver(const CString& driverFolder) {
  return InitAcquisitionDriver({u"\\KBRW464", u"PHA", u"\\Arraycard.dll"}, driverFolder);
}

CDriverInitialisationResult CDriverInitialisation::InitKBRW463Driver(const CString& driverFolder) {
  return InitAcquisitionDriver({u"\\KBRW463", u"UTS", u"\\Pulsecard.dll"}, driverFolder);
}

CDriverInitialisationResult CDriverInitialisation::InitKBRN826Driver(const CString& driverFolder) {
  return InitAcquisitionDriver({u"\\KBRN826", u"ECT", u"\\Eddycard.dll"}, driverFolder);
}

CDriverInitialisationResult CDriverInitialisation::InitKBRW591Driver(const CString& driverFolder) {
  return InitAcquisitionDriver({u"\\KBRW591", u"P32", u"\\Array32card.dll"}, driverFolder);
}

CDriverInitialisationResult CDriverInitialisation::InitKeyboardDriver(CString driverFolder) {
  CDriverInitialisationResult result =
      CreateDriverRegistry(u"\\Keyboard", 1, u"TKB", driverFolder, u"\\Keyboard.dll");
  if (!result) return result;
  return InitDriver(u"\\Keyboard", u"TKB", 1, &m_keyboardActivation, &m_keyboardIoControl);
}

CDriverInitialisationResult CDriverInitialisation::UnInitKeyboardDriver(bool closeOnly) {
  CDriverManager::EError error = m_driverManager.CloseHandleWrapper(&m_keyboardIoControl);
  if (!closeOnly && error == CDriverManager::eSuccess)
    error = m_driverManager.DeactivateDeviceWrapper(&m_keyboardActivation);
  return error == CDriverManager::eSuccess
             ? CDriverInitialisationResult()
             : CDriverInitialisationResult(CDriverInitialisationResult::eDriverFailed, error);
}

CString CDriverInitialisation::GetKeyboardDriverErrorMessage(CDriverManager::EError error) {
  return m_driverManager.GetKeyboardDriverErrorMessage(error);
}
