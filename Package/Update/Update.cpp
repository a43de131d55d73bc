// The platform update program of an update package. The launcher starts it from the package's
// "Startup" folder and waits for its exit code: 100 once it has started the platform's restart.
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/CTimedNotice.h"
#include "Package/Update/CPlatformUpdate.h"
#include "Package/Update/CUpdateBoard.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Win32.h"

namespace {

// The boxes of the message library; a box without buttons is a notice that stays up a while.
class CBoxDisplay : public IUpdateDisplay {
 public:
  int Message(UINT type, const CString& text) override {
    if (type == eNoButton) {
      CTimedNotice::Show(text);
      return 0;
    }
    return static_cast<int>(Wrapper()->Dialogkit(text, static_cast<eMessageType>(type)));
  }
  void OpenWait(const CString& text) override {
    Wrapper()->WaitFormatDlg(AfxGetModuleState(), eWT_WAIT, CPlatformUpdate::IDS_PLAIN_TEXT, text.GetString());
  }
  void CloseWait() override { Wrapper()->WaitDone(); }
  void OpenProgress(const CString& text, int minimum, int maximum) override {
    Wrapper()->ProgressFormatDlg(AfxGetModuleState(), minimum, maximum, CPlatformUpdate::IDS_PLAIN_TEXT, text.GetString());
  }
  void SetProgressText(const CString& text) override {
    Wrapper()->ChangeProgressFormatMsg(AfxGetModuleState(), CPlatformUpdate::IDS_PLAIN_TEXT, text.GetString());
  }
  void SetProgress(int position) override { Wrapper()->SetProgressPos(position); }
};

CPlatformUpdate* g_update = nullptr;

CString ProgramPath() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  return CString(path, static_cast<int>(length));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  AfxGetModuleState()->m_hCurrentInstanceHandle = instance;
  CBoxDisplay display;
  CUpdateBoard board;
  g_update = new CPlatformUpdate(board, display, ProgramPath());
  const int code = g_update->Run();
  delete g_update;
  g_update = nullptr;
  return code;
}
