// The remote-control road as a PC uses it: one command over loopback TCP through the manager to
// the view's window thread and back, against a bare loopback round trip of the same bytes; and
// the sustained rate of commands a client sends without waiting for each reply.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "Application/Remoteconsole/CRemoteCommandListener.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Win32.h"
#include "Platform/Window/WindowManager.h"

namespace {

CString g_reply(u"12.5");

// The view's handler answers at once: what is measured is the road, not a handler.
LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 2104 && message <= 3520) return message == 3519 ? 0 : reinterpret_cast<LRESULT>(&g_reply);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

SOCKET Connect(USHORT port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(s, IPPROTO_TCP, 1 /* TCP_NODELAY */, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return s;
}

// Reads `count` replies (each ended by a zero byte).
bool ReadReplies(SOCKET s, int count) {
  char chunk[65536];
  while (count > 0) {
    const ssize_t n = recv(s, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) count -= chunk[i] == '\0';
  }
  return true;
}

// The manager with a view on a window thread of its own, as the instrument runs it.
struct Manager {
  Manager() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ViewProc;
    wc.lpszClassName = u"BenchView";
    RegisterClass(&wc);
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ui = std::thread([this, ready] {
      uiThread = GetCurrentThreadId();
      view.Attach(CreateWindow(u"BenchView", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
      SetEvent(ready);
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
      DestroyWindow(view.Detach());
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    interpreter->SetViewWindow(&view);
    interpreter->RunCommand(CString(u"Remote"), true);
    remoteconsole::SListenerSettings settings;
    settings.port = 0;
    listener.Start(settings);
  }
  ~Manager() {
    listener.Stop();
    PostThreadMessage(uiThread, WM_QUIT, 0, 0);
    ui.join();
  }
  platform::TemporaryRoot root;
  CWnd view;
  std::thread ui;
  DWORD uiThread = 0;
  std::shared_ptr<remoteconsole::CRemoteCommandInterpreter> interpreter =
      std::make_shared<remoteconsole::CRemoteCommandInterpreter>();
  remoteconsole::CRemoteCommandListener listener{interpreter};
};

const std::string kCommand("SetGeneralGain 12.5", 20);  // with its zero byte

void BM_BareLoopbackRoundTrip(benchmark::State& state) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 1);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::thread echo([listener] {
    SOCKET served = accept(listener, nullptr, nullptr);
    const int on = 1;
    setsockopt(served, IPPROTO_TCP, 1, &on, sizeof on);
    char chunk[65536];
    ssize_t n;
    while ((n = recv(served, chunk, sizeof chunk, 0)) > 0) {
      for (ssize_t i = 0; i < n; ++i)
        if (chunk[i] == '\0') send(served, "view 2624", 10, MSG_NOSIGNAL);
    }
    closesocket(served);
  });
  SOCKET client = Connect(ntohs(address.sin_port));
  for (auto _ : state) {
    send(client, kCommand.data(), kCommand.size(), MSG_NOSIGNAL);
    if (!ReadReplies(client, 1)) state.SkipWithError("no reply");
  }
  closesocket(client);
  echo.join();
  closesocket(listener);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoopbackRoundTrip)->UseRealTime();

void BM_ManagerRoundTripToTheView(benchmark::State& state) {
  Manager manager;
  SOCKET client = Connect(manager.listener.GetPort());
  for (auto _ : state) {
    send(client, kCommand.data(), kCommand.size(), MSG_NOSIGNAL);
    if (!ReadReplies(client, 1)) state.SkipWithError("no reply");
  }
  closesocket(client);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagerRoundTripToTheView)->UseRealTime();

// The window thread's share of the road: one message sent to the view from another thread.
void BM_MessageToTheViewThread(benchmark::State& state) {
  Manager manager;
  CString line(u"SetGeneralGain 12.5");
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(manager.view.GetSafeHwnd(), 2624, reinterpret_cast<WPARAM>(&line), 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageToTheViewThread)->UseRealTime();

// The manager's share without the socket: a command run by the interpreter from the listener's
// side, forwarded to the view's thread, its reply copied and the refresh handed over.
void BM_InterpreterToTheView(benchmark::State& state) {
  Manager manager;
  CString line(u"SetGeneralGain 12.5");
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.interpreter->RunCommand(line, false, true));
    manager.interpreter->RefreshView();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpreterToTheView)->UseRealTime();

// Commands sent in batches of 100 without waiting: the rate the manager sustains.
void BM_ManagerSustainedCommands(benchmark::State& state) {
  Manager manager;
  SOCKET client = Connect(manager.listener.GetPort());
  std::string batch;
  for (int i = 0; i < 100; ++i) batch += kCommand;
  for (auto _ : state) {
    send(client, batch.data(), batch.size(), MSG_NOSIGNAL);
    if (!ReadReplies(client, 100)) state.SkipWithError("no reply");
  }
  closesocket(client);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ManagerSustainedCommands)->UseRealTime();

}  // namespace
