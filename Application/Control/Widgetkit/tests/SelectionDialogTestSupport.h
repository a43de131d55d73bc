// Drives the modal selection dialogs: a dialog runs one step of its script each time its modal
// loop goes idle, and ends itself when the script runs out so that no test is left waiting.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Application/Control/Widgetkit/SelectionDialogResources.h"
#include "Application/Control/Widgetkit/tests/ListTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace listtest {

constexpr INT_PTR kScriptRanOut = -2;

template <class Dialog>
class Scripted : public Dialog {
 public:
  using Step = std::function<void(Scripted&)>;
  explicit Scripted(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_KICKIDLE) return Dialog::WindowProc(message, wParam, lParam);
    if (lParam != 0) return FALSE;
    if (m_next < m_steps.size()) {
      m_steps[m_next++](*this);
      // A step that only looks leaves the loop nothing to do: wake it for the next one.
      this->PostMessage(WM_NULL);
    } else {
      this->EndDialog(static_cast<int>(kScriptRanOut));
    }
    return FALSE;
  }

  CListCtrl& List(int id) { return *static_cast<CListCtrl*>(this->GetDlgItem(id)); }
  int SelectedRow(int id) { return List(id).GetNextItem(-1, LVNI_SELECTED); }
  int FocusId() { return ::GetDlgCtrlID(::GetFocus()); }
  CString Text(int id) {
    CString text;
    this->GetDlgItemText(id, text);
    return text;
  }
  // The centre of a row, in screen coordinates.
  CPoint RowCentre(int id, int row) {
    CRect rect;
    List(id).GetItemRect(row, &rect, LVIR_BOUNDS);
    List(id).ClientToScreen(&rect);
    return rect.CenterPoint();
  }

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

inline void PressKey(BYTE vk) {
  platform::InjectKey(vk, true);
  platform::InjectKey(vk, false);
}

// A step that presses a key.
template <class Dialog>
typename Scripted<Dialog>::Step Key(BYTE vk) {
  return [vk](Scripted<Dialog>&) { PressKey(vk); };
}

// A step that lets `milliseconds` of the manual clock pass; the loop then runs what fell due.
template <class Dialog>
typename Scripted<Dialog>::Step Wait(platform::ManualClock& clock, uint64_t milliseconds) {
  return [&clock, milliseconds](Scripted<Dialog>&) { clock.Advance(milliseconds); };
}

}  // namespace listtest
