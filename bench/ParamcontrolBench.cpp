// Where a setting box meets the user: a value change of an edit box up to its repainted pixels,
// and the application pre-filter's cost per message (it runs for every message of the program).
#include <benchmark/benchmark.h>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/WindowManager.h"

namespace {

void BM_EditValueChangeToPixels(benchmark::State& state) {
  platform::TemporaryRoot root;
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  const int helpMode = 0;
  const EMouseMode mouseMode = eMouseMode_Normal;
  CVQDControl box(&helpMode, &mouseMode);
  box.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{20, 20, 120, 70}, &parent, 7);
  box.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
  box.SetControl(u"Gain,1", 1);
  box.SetUnitString(u"dB");
  double value = 0.0;
  for (auto _ : state) {
    value += 0.5;
    box.SetValue(value);
    box.UpdateWindow();
  }
  box.DestroyWindow();
  parent.DestroyWindow();
}
BENCHMARK(BM_EditValueChangeToPixels)->Unit(benchmark::kMicrosecond);

class CBenchApp : public CVQDUTAppClass {};

class CBenchView : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 210) *reinterpret_cast<int*>(wParam) = 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

void BM_PreFilterPerMessage(benchmark::State& state) {
  platform::TemporaryRoot root;
  CBenchView view;
  view.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  CBenchApp app;
  app.UpdateViewPointer(&view);
  // A mouse move: the path of most messages, with the view's help question.
  MSG msg{view.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  for (auto _ : state) benchmark::DoNotOptimize(app.PreTranslateMessage(&msg));
  view.DestroyWindow();
}
BENCHMARK(BM_PreFilterPerMessage)->Unit(benchmark::kNanosecond);

}  // namespace
