// An automation client in another program of the root against the running application on the
// board in the device host: the client creates ControlUltrasound through the class the application
// offers, reaches the view gateway's objects through the registered proxy libraries, pauses and
// resumes the live inspection, reads the encoder positions, saves and loads through the main view,
// hears the events, and is told when the application exits.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/Ultrasound/tests/UltrasoundAppOnHost.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Process.h"

namespace {

constexpr UINT kSaveData = 3624;
constexpr UINT kLoadSetup = 3625;

// What the main view's window answers besides its own work: the boxes it shows are noted and
// closed, and once a setup load it was asked for is over the container says so, as the view's
// load does at its end.
struct ViewWatch {
  WNDPROC previous = nullptr;
  std::vector<std::u16string> boxes;
  CInstrumentContainerUltrasound* container = nullptr;
  int saves = 0;
  int loads = 0;
};
ViewWatch* g_watch = nullptr;

LRESULT CALLBACK WatchedView(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ViewWatch& w = *g_watch;
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
    if (auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)))) {
      w.boxes.push_back(static_cast<LPCTSTR>(box->GetMessage()));
      box->EndModalLoop(IDOK);
      return 0;
    }
  }
  if (message == kSaveData) ++w.saves;
  const LRESULT result = CallWindowProc(w.previous, hwnd, message, wParam, lParam);
  if (message == kLoadSetup) {
    ++w.loads;
    w.container->FireLoadSetupCompletedEvent();
  }
  return result;
}

HRESULT RegisterLibrary(LPCWSTR path) {
  HMODULE module = LoadLibrary(path);
  if (!module) return E_FAIL;
  auto call = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
  const HRESULT hr = call ? call() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

class AutomationClientOnHost : public ultrasound_test::UltrasoundAppOnHost {
 protected:
  AutomationClientOnHost() : UltrasoundAppOnHost("", Module::PhasedArray16x128) {}
  void TearDown() override {
    app.UninitATL();
    UltrasoundAppOnHost::TearDown();
  }
};

TEST_F(AutomationClientOnHost, AClientOfAnotherProgramDrivesTheRunningApplication) {
  ASSERT_EQ(RegisterLibrary(u"\\Windows\\Sonoproxy.dll"), S_OK);
  ASSERT_EQ(RegisterLibrary(u"\\Windows\\Instproxy.dll"), S_OK);
  app.Start(eUltrasoundApplicationMode_PA, driver);
  // As after the system's components were registered: the program registers itself as well.
  ASSERT_TRUE(app.InitATL(true));
  app.CreateComponentsUltrasound();
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  app.CreateApplication();
  app.InitCurrentApplication();
  ASSERT_NE(app.GetMainView(), nullptr);
  boxes.clear();  // the absent extension manager

  ViewWatch watch;
  watch.container = app.GetInstrumentContainerUltrasound();
  g_watch = &watch;
  const HWND view = app.GetMainView()->GetSafeHwnd();
  watch.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedView)));

  std::u16string line = u"\\client.txt";
  PROCESS_INFORMATION client{};
  ASSERT_TRUE(CreateProcess(u"\\Windows\\UltrasoundClient.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, nullptr, &client))
      << GetLastError();
  const std::string transcript = root.path() + "/client.txt";
  // The program's loop, until the client waits for the end; then the exit; then the client ends.
  bool exited = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (WaitForSingleObject(client.hProcess, 0) == WAIT_TIMEOUT && std::chrono::steady_clock::now() < until) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      if (!app.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    if (!exited) {
      const std::vector<std::string> so_far = Lines(transcript);
      if (!so_far.empty() && so_far.back() == "waiting") {
        exited = true;
        SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.previous));
        app.Forget();  // the driver is the fixture's
        app.ExitInstance();
      }
    }
    // The windows run on the manual clock: the loop waits in real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const bool ended = WaitForSingleObject(client.hProcess, 0) == WAIT_OBJECT_0;
  DWORD code = 1;
  GetExitCodeProcess(client.hProcess, &code);
  if (!ended) TerminateProcess(client.hProcess, 2);
  CloseHandle(client.hThread);
  CloseHandle(client.hProcess);
  if (!exited) {
    SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.previous));
    app.Forget();
  }
  g_watch = nullptr;

  // The client's calls and what it heard, each in its own order (an event may come before or
  // after the answer of the call that caused it).
  std::vector<std::string> calls, events;
  for (const std::string& l : Lines(transcript)) (l.rfind("event ", 0) == 0 ? events : calls).push_back(l);
  std::ostringstream all;
  for (const std::string& l : Lines(transcript)) all << l << "\n";
  SCOPED_TRACE(all.str());
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "create 00000000",
                       "error information IControl 00000000 IUnknown 00000001",
                       "alarms without out-argument 80004003 Invalid pointer | Ultrasound.ControlUltrasound.1",
                       "advise control yes",
                       "inspection control 00000000",
                       "advise inspection yes",
                       "pause 00000000",
                       "resume 00000000",
                       "positions 00000000 0 0",
                       "storage control 00000000",
                       "advise storage yes",
                       "load started 00000000",
                       "load setup 00000000",
                       "extension ready 00000000",
                       "save data 00000000",
                       "waiting",
                       "done",
                   }));
  // The view's load tells the storage control's clients that it starts, with the file's name, and
  // holds the acquisition while it reads the file; the load's own events and the acquisition's
  // come from two sources, so only their order within each source is fixed.
  const std::vector<std::string> before{"event AcquisitionPaused", "event AcquisitionStarted",
                                        "event LoadSetupStarted \\Storage Card\\Setup\\Weld.ini"};
  const std::vector<std::string> load{"event AcquisitionPaused", "event LoadSetupStarted \\Storage Card\\Setup\\Weld.ini",
                                      "event LoadSetupReady", "event AcquisitionStarted", "event LoadSetupCompleted"};
  // The view's save holds the acquisition while it writes the file.
  const std::vector<std::string> after{"event AcquisitionPaused", "event AcquisitionStarted",
                                       "event TessivorClosing"};
  ASSERT_EQ(events.size(), before.size() + load.size() + after.size()) << ::testing::PrintToString(events);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), events.begin())) << ::testing::PrintToString(events);
  const auto loadBegin = events.begin() + static_cast<std::ptrdiff_t>(before.size());
  const auto loadEnd = loadBegin + static_cast<std::ptrdiff_t>(load.size());
  EXPECT_TRUE(std::is_permutation(loadBegin, loadEnd, load.begin())) << ::testing::PrintToString(events);
  EXPECT_LT(std::find(loadBegin, loadEnd, load[0]), std::find(loadBegin, loadEnd, load[3]));
  EXPECT_LT(std::find(loadBegin, loadEnd, load[1]), std::find(loadBegin, loadEnd, load[2]));
  EXPECT_LT(std::find(loadBegin, loadEnd, load[2]), std::find(loadBegin, loadEnd, load[4]));
  EXPECT_TRUE(std::equal(after.begin(), after.end(), loadEnd)) << ::testing::PrintToString(events);
  // The storage control's calls reached the main view, which saves the data; its setup load
  // reaches the view's loader, which finds no setup in the file.
  EXPECT_EQ(watch.saves, 1);
  EXPECT_EQ(watch.loads, 1);
  EXPECT_EQ(watch.boxes, (std::vector<std::u16string>{
                             u"Unable to open file. Not a valid Tessivor file.",
                         }));
  EXPECT_EQ(app.GetMainView(), nullptr) << "the exit took the application down";
  EXPECT_FALSE(app.IsCOMInitialised());
}

}  // namespace
