// A view whose dialogs are worked by a script: each time a dialog's loop goes idle, the next step
// runs on it; when the script runs out, the dialog is ended so that no test waits for ever.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Mfc/Wnd.h"

namespace sonoviewstest {

template <class View>
class CScriptedView : public View {
 public:
  using Step = std::function<void(HWND dialog)>;
  std::vector<Step> script;
  size_t step = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_ENTERIDLE) return View::WindowProc(message, wParam, lParam);
    HWND dialog = reinterpret_cast<HWND>(lParam);
    if (step < script.size()) {
      script[step++](dialog);
      ::PostMessage(dialog, WM_NULL, 0, 0);
    } else if (CWnd* wnd = CWnd::FromHandlePermanent(dialog)) {
      wnd->EndModalLoop(-2);
    }
    return 0;
  }
};

}  // namespace sonoviewstest
