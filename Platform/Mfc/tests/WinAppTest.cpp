// CWinApp: registration as the program's application, the message pump with its idle calls and
// clean-up of temporary objects, the exit code from WM_QUIT, and AfxWinMain's order of
// InitInstance, Run and ExitInstance.
#include <spawn.h>
#include <sys/wait.h>

#include "Platform/Mfc/tests/WndTestSupport.h"

extern char** environ;

namespace {

using WinAppTest = mfctest::WndTest;

// Keeps a log of its idle calls and ends the loop from them: the first idle round posts a
// message, the second quits with 7.
class CIdleApp : public CWinApp {
 public:
  std::vector<LONG> idleCalls;
  std::vector<size_t> temporariesAtIdle;
  int rounds = 0;
  HWND foreign = nullptr;

  BOOL OnIdle(LONG count) override {
    idleCalls.push_back(count);
    temporariesAtIdle.push_back(platform::TemporaryObjectCount());
    BOOL more = CWinApp::OnIdle(count);
    if (!more) {
      if (++rounds == 1) {
        CWnd::FromHandle(foreign);  // a new temporary for the next round to clean up
        ::PostThreadMessage(::GetCurrentThreadId(), WM_APP, 0, 0);
      } else {
        ::PostQuitMessage(7);
      }
    }
    return more;
  }
};

TEST_F(WinAppTest, RunCallsIdleWhileTheQueueIsEmptyAndEndsWithTheQuitCode) {
  CIdleApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetThread(), &app);
  app.foreign = ::CreateWindowEx(0, mfctest::PlainClass(), u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  CWnd::FromHandle(app.foreign);
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(app.idleCalls, (std::vector<LONG>{0, 1, 0, 1}));
  EXPECT_EQ(app.temporariesAtIdle, (std::vector<size_t>{1, 1, 1, 1})) << "counted before each call";
  EXPECT_EQ(platform::TemporaryObjectCount(), 0u) << "the last idle round cleaned up";
  ::DestroyWindow(app.foreign);
}

TEST_F(WinAppTest, TheApplicationObjectIsTheProgramsWhileItLives) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app(u"Probe");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetModuleState()->m_pCurrentWinApp, &app);
    EXPECT_EQ(std::u16string(AfxGetAppName()), u"Probe");
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxGetThread(), nullptr);
}

// A program's application: its main window closes itself, which ends the loop.
class CProgramApp : public CWinApp {
 public:
  BOOL initResult = TRUE;
  int exitCode = 0;
  std::vector<std::string> calls;

  BOOL InitInstance() override {
    calls.push_back("init");
    auto* main = new CMainWnd;
    if (!mfctest::CreateTopLevel(*main)) return FALSE;
    m_pMainWnd = main;
    if (initResult) main->PostMessage(WM_CLOSE);
    return initResult;
  }
  int Run() override {
    calls.push_back("run");
    return CWinApp::Run();
  }
  int ExitInstance() override {
    calls.push_back("exit");
    exitCode = CWinApp::ExitInstance();
    return exitCode + 40;
  }

  class CMainWnd : public CWnd {
    void PostNcDestroy() override { delete this; }
  };
};

TEST_F(WinAppTest, WinMainRunsTheApplicationUntilItsMainWindowCloses) {
  CProgramApp app;
  int code = AfxWinMain(AfxGetInstanceHandle(), nullptr, const_cast<LPTSTR>(u"-x"), SW_SHOW);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"init", "run", "exit"}));
  EXPECT_EQ(app.exitCode, 0) << "closing the main window posts a quit of 0";
  EXPECT_EQ(code, 40);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(std::u16string(app.m_lpCmdLine), u"-x");
  EXPECT_EQ(app.m_nCmdShow, SW_SHOW);
}

TEST_F(WinAppTest, AFailedInitInstanceSkipsTheLoop) {
  CProgramApp app;
  app.initResult = FALSE;
  int code = AfxWinMain(AfxGetInstanceHandle(), nullptr, nullptr, SW_SHOW);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"init", "exit"}));
  EXPECT_EQ(code, 40);
  EXPECT_EQ(app.m_pMainWnd, nullptr) << "its main window was destroyed";
  MSG msg;
  EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the main window's end posted a quit";
}

// A program gets WinMain from the framework: its global application object runs, and the program
// ends with what ExitInstance returned.
TEST_F(WinAppTest, AProgramRunsItsGlobalApplicationThroughTheFrameworksWinMain) {
  for (const char* argument : {"23", "0"}) {
    std::string program = MFC_TEST_APP;
    std::string code = argument;
    char* argv[] = {program.data(), code.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), std::atoi(argument));
  }
}

}  // namespace
