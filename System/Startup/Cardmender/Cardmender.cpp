// The storage card repair program: the alternate start-up runs it when the user asks for the
// card's repair. Only the platform model that can repair its card offers the repair.
#include <memory>

#include "Platform/Display/Display.h"
#include "Platform/Mfc.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Startup/Cardmender/CCardmenderDlg.h"

namespace {

constexpr uint8_t kRepairingPlatformModel = 0;

class CCardmenderApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    std::unique_ptr<platform::Display> screen = platform::Display::Open(platform::DisplayMode::Headless);
    tPlatformIdInformation2 record{};
    if (ReadInfo(&record) == ePlatformID_Success && record.platformType == kRepairingPlatformModel) {
      CCardmenderDlg panel;
      m_pMainWnd = &panel;
      panel.DoModal();
    } else {
      CCardmenderHelpDlg panel;
      m_pMainWnd = &panel;
      panel.DoModal();
    }
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

CCardmenderApp g_app;

}  // namespace
