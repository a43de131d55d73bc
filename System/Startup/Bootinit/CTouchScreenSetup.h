// The touch-screen drivers' registry on the platforms that carry a touch screen: the driver the
// controller needs, its parameters and its calibration tool. When the driver entry had to change,
// the running touch drivers are unloaded and the configured one loaded again.
#pragma once

#include "Platform/Kernel/CString.h"

class CTouchScreenSetup {
 public:
  // Controller types: 1 the "TCH" driver, 2 the "TKT" driver.
  enum eController : int { eNoController = 0, eTchController = 1, eTktController = 2 };

  explicit CTouchScreenSetup(int controllerType);
  virtual ~CTouchScreenSetup();

  // True when the driver entry changed (and the drivers were reloaded).
  bool Configure();

 protected:
  // Unloads every active device whose name starts with the prefix.
  virtual void UnloadTouchDrivers(const CString& namePrefix);
  // Loads the device of the touch-screen driver key again.
  virtual void LoadTouchDriver();

 private:
  bool ConfigureTch();
  bool ConfigureTkt();

  int m_ControllerType;
  CString m_DriverFolder;
};
