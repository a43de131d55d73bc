// Accelerator tables of a module: found by number, and keys turned into commands only when the
// entry's kind of key and its modifiers match.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Win32.h"

namespace {

// Publishes a small accelerator table for the module, loads it by number and feeds hand-made
// messages to TranslateAccelerator. The window procedure Recorder gathers the WM_COMMAND messages
// that result, and the test compares both the return value and the recorded command for each case.
constexpr UINT kTable = 131;
const ACCEL kEntries[] = {
    {FVIRTKEY, VK_F2, 32779},
    {FVIRTKEY | FCONTROL, VK_F3, 32780},
    {FVIRTKEY, '1', 32786},
    {0, 'x', 40000},
};
const platform::AcceleratorTemplate kTables[] = {{kTable, kEntries, std::size(kEntries)}};
const platform::ModuleAcceleratorTable g_accelerators(kTables);

// Global because a window procedure has no access to the test's locals; emptied before each case.
std::vector<WPARAM> g_commands;

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(AcceleratorTest, KeysBecomeCommandsOfTheTable) {
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  WNDCLASS wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = u"AcceleratorRecorder";
  RegisterClass(&wc);
  HWND window = CreateWindow(u"AcceleratorRecorder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(kTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  struct Case {
    const char* name;
    UINT message;
    WPARAM key;
    bool control;
    int translated;
    // The whole wParam is compared: the entry's command in the low word and 1 in the high word,
    // which marks an accelerator as the source.
    WPARAM command;
  };
  // The same number can be a character and a virtual key: 'x' is 0x78, which as a virtual key is
  // VK_F9. Only the message and the entry's FVIRTKEY flag tell them apart.
  const Case cases[] = {
      {"F2 down", WM_KEYDOWN, VK_F2, false, 1, MAKEWPARAM(32779, 1)},
      {"F2 up is no command", WM_KEYUP, VK_F2, false, 0, 0},
      {"F2 with Control is another key", WM_KEYDOWN, VK_F2, true, 0, 0},
      {"Control F3", WM_KEYDOWN, VK_F3, true, 1, MAKEWPARAM(32780, 1)},
      {"F3 alone", WM_KEYDOWN, VK_F3, false, 0, 0},
      {"the virtual key 1", WM_KEYDOWN, '1', false, 1, MAKEWPARAM(32786, 1)},
      {"the character 1 is not the virtual key", WM_CHAR, '1', false, 0, 0},
      {"a character entry", WM_CHAR, 'x', false, 1, MAKEWPARAM(40000, 1)},
      {"a character entry is no key", WM_KEYDOWN, 'x', false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_commands.clear();
    // MSG has no field for modifiers, so Control must really be down in the driver, and the pump
    // lets it take effect before the translation.
    if (c.control) driver.KeyDown(VK_CONTROL);
    driver.PumpUntilIdle();
    MSG msg{window, c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(window, table, &msg), c.translated);
    if (c.control) driver.KeyUp(VK_CONTROL);
    driver.PumpUntilIdle();
    // An ASSERT, since g_commands[0] below needs an element.
    ASSERT_EQ(g_commands.size(), c.translated ? 1u : 0u);
    if (c.translated) {
      EXPECT_EQ(g_commands[0], c.command);
    }
  }
  DestroyWindow(window);
}

}  // namespace
