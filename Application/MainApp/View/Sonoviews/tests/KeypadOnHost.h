// The front-panel keys of a view on the device host: a key goes through the keyboard driver of the
// simulated board, whose host posts it from its own thread, so each press is waited for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/KeypadLayout.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace sonoviewstest {

// One front-panel key by its name: sent through the keyboard driver, then waited for, bounded in
// real time, until the release of that very key reached a window of this thread; then the long-press
// time passes on the manual clock, so that the control has decided what the press was.
inline void PressKey(platform::WindowTestDriver& driver, sim::Control& control, const std::string& name) {
  const sim::KeypadKey* key = sim::FindKeypadKey(name);
  ASSERT_NE(key, nullptr) << "no key is named " << name;
  ASSERT_NE(key->virtualKey, 0) << name << " gives no key message";
  auto logs = driver.RecordThreadWindows();
  std::vector<size_t> seen;
  for (const auto& one : logs) seen.push_back(one->Entries().size());
  auto released = [&] {
    for (size_t i = 0; i < logs.size(); ++i) {
      const std::vector<platform::RecordedMessage> entries = logs[i]->Entries();
      for (size_t e = seen[i]; e < entries.size(); ++e)
        if (entries[e].message == WM_KEYUP && entries[e].wParam == key->virtualKey) return true;
    }
    return false;
  };
  ASSERT_TRUE(control.Set("keyboard.key", name)) << control.Error();
  for (int i = 0; i < 2000 && !released(); ++i) {
    driver.PumpUntilIdle();
    if (!released()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(released()) << "the key " << name << " did not arrive";
  driver.Advance(400);
  driver.PumpUntilIdle();
}

class Keypad {
 public:
  Keypad(platform::WindowTestDriver& driver, CVQDViewClass& view) : m_driver(driver), m_view(view) {}

  bool Connected() {
    if (!m_control) m_control = std::make_unique<sim::Control>();
    return m_control->Connected();
  }
  std::string Error() const { return m_control ? m_control->Error() : std::string(); }

  void Key(const std::string& name) {
    ASSERT_TRUE(Connected()) << Error();
    ASSERT_NO_FATAL_FAILURE(PressKey(m_driver, *m_control, name));
  }
  // The submenu `n` (1 to 5) by its function key, F2 to F6. The keys reach the view through a
  // focused control.
  void SubMenu(int n) {
    if (!HasFocus()) m_view.GetParamControl(0)->SetFocus();
    ASSERT_NO_FATAL_FAILURE(Key("f" + std::to_string(n + 1)));
  }
  // The parameter at `position` (0 to 5) pressed by its function key, F7 to F12.
  void Param(int position) {
    if (!HasFocus()) m_view.GetParamControl(0)->SetFocus();
    ASSERT_NO_FATAL_FAILURE(Key("f" + std::to_string(7 + position)));
  }
  // The digits and the point of a number, each a key, then Enter, into the control being edited.
  void TypeNumber(const std::string& number) {
    for (char c : number) ASSERT_NO_FATAL_FAILURE(Key(c == '.' ? std::string("point") : std::string(1, c)));
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }
  void TypeInto(int position, const std::string& number) {
    ASSERT_NO_FATAL_FAILURE(Param(position));
    ASSERT_NO_FATAL_FAILURE(TypeNumber(number));
  }
  // The list of parameter `position` opened by its function key, moved with the arrows onto the
  // item at `index`, and accepted with Enter.
  void ChooseIndex(int position, int index) {
    CVQDControl* list = m_view.GetParamControl(position);
    ASSERT_NO_FATAL_FAILURE(Param(position));
    // The open list moves its highlight; the control takes the item when it is accepted.
    auto highlight = [list] {
      auto* open = dynamic_cast<CVQDListWnd*>(CWnd::FromHandle(::GetFocus()));
      return open ? static_cast<int>(open->GetHighlight()) : static_cast<int>(list->GetListSelection());
    };
    const int items = list->GetListItemQuantity();
    const bool down = index > highlight();
    for (int step = 0; step < items && highlight() != index; ++step) ASSERT_NO_FATAL_FAILURE(Key(down ? "down" : "up"));
    ASSERT_EQ(highlight(), index);
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
    ASSERT_EQ(m_view.GetParamControl(position)->GetListSelection(), index);
  }
  // The same onto the item whose data is `data`.
  void ChooseInList(int position, unsigned long data) {
    CVQDControl* list = m_view.GetParamControl(position);
    int index = -1;
    for (int i = 0; i < list->GetListItemQuantity() && index < 0; ++i)
      if (list->GetListItemData(static_cast<unsigned char>(i)) == data) index = i;
    ASSERT_GE(index, 0) << "no item holds " << data;
    ASSERT_NO_FATAL_FAILURE(ChooseIndex(position, index));
  }

 private:
  bool HasFocus() {
    HWND focus = ::GetFocus();
    return focus && focus != m_view.m_hWnd;
  }
  platform::WindowTestDriver& m_driver;
  CVQDViewClass& m_view;
  std::unique_ptr<sim::Control> m_control;
};

}  // namespace sonoviewstest
