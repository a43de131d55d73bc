// A concrete typed edit for each behaviour, as a program writes one: the edit bound to the
// behaviour, its character, key and focus messages given to the behaviour.
#pragma once

#include <string>
#include <vector>

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"
#include "Platform/Mfc.h"

namespace widgettest {

template <class B>
class CTypedEdit : public CExtendedDataTypeEdit, public B {
 public:
  CTypedEdit() : CExtendedDataTypeEdit::Behavior(this), B(this) {}
  CString GetValidText() override { return this->_GetValidText(); }

 protected:
  void OnMouseWheel(short&, short&) override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CHAR:
        this->_OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
      case WM_KEYDOWN:
        this->_OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
      case WM_KILLFOCUS:
        this->_OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
      default:
        return CExtendedDataTypeEdit::WindowProc(message, wParam, lParam);
    }
  }
};

// Collects the message boxes shown while it lives and answers them with OK.
class BoxCatcher {
 public:
  BoxCatcher() { platform::SetMessageBoxAnswerer(&Answer, this); }
  ~BoxCatcher() { platform::SetMessageBoxAnswerer(nullptr, nullptr); }
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;
  std::vector<std::u16string> texts;
  std::vector<UINT> types;

 private:
  static int Answer(LPCWSTR text, LPCWSTR, UINT type, void* self) {
    static_cast<BoxCatcher*>(self)->texts.emplace_back(text);
    static_cast<BoxCatcher*>(self)->types.push_back(type);
    return IDOK;
  }
};

}  // namespace widgettest
