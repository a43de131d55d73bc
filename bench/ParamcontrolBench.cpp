// Where a setting box meets the user: a value change of an edit box up to its repainted pixels,
// and the application pre-filter's cost per message of each kind (it runs for every message of
// the program).
#include <benchmark/benchmark.h>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/MainApp/App/Appframe/AppframeMessages.h"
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

// The view answers the help question with whether help is shown, and the menu question with no.
class CBenchView : public CWnd {
 public:
  int help = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VQDAPP_IS_HELP_DISPLAYED) *reinterpret_cast<int*>(wParam) = help;
    if (message == WM_VQDAPP_IS_MENU_DISPLAYED) *reinterpret_cast<int*>(wParam) = 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The messages the pre-filter sees, from the cheapest path to the dearest: a mouse move, a key
// pressed, a function key (F2 to F12 take the focus from the page viewer), and a key pressed in
// help mode (the view is asked whether its menu is shown).
enum PreFilterCase { kMouseMove, kKey, kFunctionKey, kKeyInHelpMode };

void BM_PreFilterPerMessage(benchmark::State& state) {
  platform::TemporaryRoot root;
  CBenchView view;
  view.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  CBenchApp app;
  app.UpdateViewPointer(&view);
  MSG msg{view.GetSafeHwnd(), WM_KEYDOWN, '5', 0, 0, {0, 0}};
  switch (state.range(0)) {
    case kMouseMove: msg.message = WM_MOUSEMOVE, msg.wParam = 0; break;
    case kFunctionKey: msg.wParam = VK_F5; break;
    case kKeyInHelpMode: view.help = 1; break;
    default: break;
  }
  for (auto _ : state) benchmark::DoNotOptimize(app.PreTranslateMessage(&msg));
  view.DestroyWindow();
}
BENCHMARK(BM_PreFilterPerMessage)
    ->ArgName("message")
    ->Arg(kMouseMove)
    ->Arg(kKey)
    ->Arg(kFunctionKey)
    ->Arg(kKeyInHelpMode)
    ->Unit(benchmark::kNanosecond);

}  // namespace
