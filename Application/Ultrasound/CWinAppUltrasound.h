// The application object of the ultrasound program: the mode it runs in, the mode it records for
// the next start, and the programs it starts beside itself (the extension manager, and the
// shutdown program when the hardware cannot be programmed).
#pragma once

#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/Ultrasound/UltrasoundModeChoice.h"

inline constexpr const char16_t* kAddonhostRelativePath = u"\\Addonhost\\Addonhost.exe";
inline constexpr DWORD kAddonhostWaitMs = 6000;

class CWinAppUltrasound : public CVQDUTAppClass {
 public:
  CWinAppUltrasound();
  ~CWinAppUltrasound() override;

  CString GetInterfaceModeName() override;
  // The proxy/stub libraries of the program's interfaces, then the system's own components.
  bool InitCOMComponent(CStringArray* list) override;

  // Sets the mode, when none is set yet, from the command line or else the mode used last.
  void FindApplicationModeToStart();
  eUltrasoundApplicationMode GetApplicationFromCommandLine() const;
  // Swaps to the other mode when the module lacks the chosen one.
  void ValidateApplicationModeSupport();
  static ePackageSchemeSet ConvertApplicationModeToPackageSet(const eUltrasoundApplicationMode& mode);
  void UpdateLastUsedApplicationMode();
  // Starts the extension manager and waits a while for it to finish; its absence or a slow end is
  // said and start-up goes on.
  void StartAddonhost();
  // Starts the shutdown program of the program's own folder with this process's id.
  void ShutdownPlatform();

  eUltrasoundApplicationMode GetApplicationMode() const { return m_applicationMode; }

 protected:
  eUltrasoundApplicationMode m_applicationMode = eUltrasoundApplicationMode_None;
};
