// The device manager for the system's stream drivers: whether a driver is active (and its device
// handle), activation and deactivation from driver keys, opening and closing devices by name,
// and the texts of its errors. Nothing is ever created in the registry.
#pragma once

#include "Platform/Kernel/CString.h"

class CDriverManager {
 public:
  enum EError : int {
    eSuccess = 0,
    eDriverNotActive = 1,
    eCannotActivate = 2,
    eCannotDeactivate = 3,
    eCannotOpenDevice = 4,
    eCannotCloseHandle = 5,
  };

  CDriverManager();
  virtual ~CDriverManager();

  // Finds the active device named by the driver key's "Prefix" and "Index". A device of that
  // name activated from another driver key is deactivated on the way.
  EError IsDriverActived(const CString& driverKey, HANDLE* deviceHandle);
  EError ActivateDeviceWrapper(const CString& driverKey, HANDLE* deviceHandle);
  // Clears the handle when the device was deactivated.
  EError DeactivateDeviceWrapper(HANDLE* deviceHandle);
  // Read and write access, not shared.
  EError CreateFileWrapper(const CString& deviceName, HANDLE* file);
  // A cleared handle is left alone and succeeds; a closed one is cleared.
  EError CloseHandleWrapper(HANDLE* handle);

  // The texts to show; empty for the failures that callers do not show.
  CString GetErrorMessage(const EError& error);
  CString GetKeyboardDriverErrorMessage(const EError& error);
};
