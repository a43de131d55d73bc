// Installs a stream driver of the platform at run time: writes its key below the maker's driver
// key, activates it unless it is already active, and opens its device for I/O controls. The
// object keeps the handles but owns none of them: only UnInitKeyboardDriver closes anything.
#pragma once

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CDriverInitialisationResult {
 public:
  enum TResultCode : DWORD { eSuccess = 0, eRegistryFailed = 1, eDriverFailed = 2 };

  CDriverInitialisationResult() = default;
  CDriverInitialisationResult(TResultCode code, CDriverManager::EError error)
      : m_code(code), m_managerError(error) {}
  CDriverInitialisationResult(const CDriverInitialisationResult&) = default;
  CDriverInitialisationResult& operator=(const CDriverInitialisationResult&) = default;
  virtual ~CDriverInitialisationResult() = default;

  virtual operator bool() const { return m_code == eSuccess; }
  TResultCode GetCode() const { return m_code; }
  CDriverManager::EError GetManagerError() const { return m_managerError; }

 private:
  TResultCode m_code = eSuccess;
  CDriverManager::EError m_managerError = CDriverManager::eSuccess;
};

class CDriverInitialisation {
 public:
  CDriverInitialisation();
  CDriverInitialisation(const CDriverInitialisation& other);
  CDriverInitialisation& operator=(const CDriverInitialisation& other);
  virtual ~CDriverInitialisation();

  CDriverInitialisationResult InitKeyboardDriver(CString driverFolder);
  // Closes the keyboard driver's handle and, unless `closeOnly`, deactivates the driver.
  CDriverInitialisationResult UnInitKeyboardDriver(bool closeOnly);
  HANDLE GetKeyboardDriverIOControlHandle() const { return m_keyboardIoControl; }
  CString GetKeyboardDriverErrorMessage(CDriverManager::EError error);

 protected:
  CDriverInitialisationResult InitKBRW464Driver(const CString& driverFolder);
  CDriverInitialisationResult InitKBRW463Driver(const CString& driverFolder);
  CDriverInitialisationResult InitKBRN826Driver(const CString& driverFolder);
  CDriverInitialisationResult InitKBRW591Driver(const CString& driverFolder);

  virtual HANDLE GetAcquisitionDriverActivationHandle() { return m_acquisitionActivation; }
  virtual HANDLE GetAcquisitionDriverIOControlHandle() { return m_acquisitionIoControl; }
  HANDLE GetKeyboardDriverActivationHandle() const { return m_keyboardActivation; }

 private:
  struct DriverRow;
  CDriverInitialisationResult InitAcquisitionDriver(const DriverRow& row, const CString& folder);
  CDriverInitialisationResult CreateDriverRegistry(const CString& subKey, const DWORD& index,
                                                   const CString& prefix, const CString& driverFolder,
                                                   const CString& dllName);
  CDriverInitialisationResult InitDriver(const CString& subKey, const CString& prefix, DWORD index,
                                         HANDLE* activation, HANDLE* ioControl);

  CDriverManager m_driverManager;
  HANDLE m_acquisitionActivation = nullptr;
  HANDLE m_acquisitionIoControl = nullptr;
  HANDLE m_keyboardActivation = nullptr;
  HANDLE m_keyboardIoControl = nullptr;
};
