// The remote application server program: it takes the acquisition hardware up, shows its window
// while it serves the PC, and ends with that window.
#include "Application/Hostserver/CHostserverDlg.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Application/Hostserver/ServerDevices.h"
#include "Application/Hostserver/SystemRootSwitch.h"
#include "Platform/Display/Display.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Mfc.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Videochip/Videochip.h"

namespace {

using namespace hostserver;

class CHostserverApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // Without the DSP link there is nothing to serve: the program ends before any window.
    if (DspmailboxInit(nullptr) != 1) return FALSE;
    GXVideoInit();
    {
      std::unique_ptr<platform::Display> screen = platform::Display::Open(platform::DisplayMode::Headless);
      CServerApplication server(SystemRootFromCommandLine(CString(platform::CommandLine().c_str())));
      if (server.Start()) {
        CBoardFans fans;
        CString folder = server.Hardware().GetProgramFolder();
        if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
        CFrontalKeyboardLink keyboard(folder, server.Messages());
        CHostserverDlg window(server, keyboard.IsOpen() ? &keyboard : nullptr, fans);
        m_pMainWnd = &window;
        server.SetWindow(&window);
        window.DoModal();
        m_pMainWnd = nullptr;
      }
      server.Shutdown();
    }
    DspmailboxDeInit();
    GXVideoRelease();
    return FALSE;
  }
};

CHostserverApp g_app;

}  // namespace
