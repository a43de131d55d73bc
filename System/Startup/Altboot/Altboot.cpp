// The alternate start-up program: the platform runs it when the storage card holds no system.
#include <memory>

#include "Platform/Display/Display.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Mfc.h"
#include "Platform/Window/ApiSets.h"
#include "System/Startup/Altboot/CAltbootDlg.h"

namespace {

class CAltbootApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    OutputDebugString(u"Altboot Message: Starting application...\n");
    // Both waits poll every 10 ms without a time limit; no window is created before both
    // interfaces are ready.
    while (!IsAPIReady(SH_GDI)) {
      OutputDebugString(u"Altboot Message: Waiting for GDI API to be ready...\n");
      Sleep(10);
    }
    while (!IsAPIReady(SH_WMGR)) {
      OutputDebugString(u"Altboot Message: Waiting for WMGR API to be ready...\n");
      Sleep(10);
    }
    // Declared before the panel, so the display outlives it.
    std::unique_ptr<platform::Display> screen = platform::Display::Open(platform::DisplayMode::Headless);
    CAltbootDlg panel;
    m_pMainWnd = &panel;
    panel.DoModal();
    m_pMainWnd = nullptr;
    // FALSE ends the program without entering the main message loop; the modal dialog has already
    // run its own.
    return FALSE;
  }
};

CAltbootApp g_app;

}  // namespace
