// The system copy program: the launcher starts it from the staged system with its own process id
// and ends; it replaces the installed system with the staged one and restarts the platform.
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/CTimedNotice.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Win32.h"
#include "System/Startup/Syscopier/CSystemCopyOperation.h"

namespace {

// The boxes of the message library; a notice stays up a while and the program goes on.
class CBoxDisplay : public ISystemCopyDisplay {
 public:
  void OpenProgress(UINT titleFormatId, const CString& what) override {
    Wrapper()->ProgressFormatDlg(AfxGetModuleState(), 0, 100, titleFormatId, what.GetString());
  }
  void SetProgress(long percent) override { Wrapper()->SetProgressPos(percent); }
  void ShowNotice(const CString& text) override { CTimedNotice::Show(text); }
};

// The module path up to and including its last backslash.
CString ProgramFolder() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  CString folder(path, static_cast<int>(length));
  return folder.Left(folder.ReverseFind(u'\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  AfxGetModuleState()->m_hCurrentInstanceHandle = instance;
  CBoxDisplay display;
  auto* operation = new CSystemCopyOperation(display);
  operation->Run(CString(commandLine ? commandLine : u""), ProgramFolder());
  delete operation;
  return 0;
}
