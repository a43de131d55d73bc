// Host keys become the virtual keys a desktop keyboard would give.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "Platform/Devices/KeypadLayout.h"
#include "Platform/Display/Display.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

// Checks the two translations of a host key code with tables: to a virtual key, where 0 means
// none, and to the name of a front panel key, where an empty name means none. The two are
// independent, so one host key can have an answer in both: Page Up is VK_PRIOR in the first and
// "caret-left" in the second.
TEST(HostKeysTest, MapsTheKeysOfADesktopKeyboard) {
  struct Case {
    int32_t host;
    uint8_t vk;
  };
  // Several host keys may share a virtual key: left and right Shift both give VK_SHIFT, and Return
  // and the keypad's Enter both give VK_RETURN. Letters come as lower-case codes and give the
  // upper-case letter, as virtual keys do.
  const Case cases[] = {
      {SDLK_a, 'A'},          {SDLK_m, 'M'},           {SDLK_z, 'Z'},
      {SDLK_0, '0'},          {SDLK_9, '9'},           {SDLK_F1, VK_F1},
      {SDLK_F10, VK_F10},     {SDLK_F12, VK_F12},      {SDLK_LEFT, VK_LEFT},
      {SDLK_RIGHT, VK_RIGHT}, {SDLK_UP, VK_UP},        {SDLK_DOWN, VK_DOWN},
      {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_TAB, VK_TAB},     {SDLK_BACKSPACE, VK_BACK}, {SDLK_SPACE, VK_SPACE},
      {SDLK_DELETE, VK_DELETE}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},   {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD9}, {SDLK_PERIOD, VK_PERIOD},
      {SDLK_MINUS, VK_HYPHEN}, {SDLK_QUOTE, VK_APOSTROPHE},
      // Keys the system has no use for.
      {SDLK_F13, 0},          {SDLK_PRINTSCREEN, 0},   {SDLK_UNKNOWN, 0},
      {-1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::VirtualKeyOfHostKey(c.host), c.vk) << "host key " << c.host;
  }
}

// The front panel at a PC: every key the panel has, from the keys a person finds first.
TEST(HostKeysTest, MapsTheFrontPanelsKeys) {
  struct Case {
    int32_t host;
    const char* key;
  };
  // Digits, minus, point and enter are reachable from the main keys and from the numeric keypad
  // alike. Tab and Backspace have virtual keys above but no panel key.
  const Case cases[] = {
      {SDLK_0, "0"},           {SDLK_5, "5"},             {SDLK_9, "9"},          {SDLK_KP_0, "0"},
      {SDLK_KP_1, "1"},        {SDLK_KP_9, "9"},          {SDLK_MINUS, "minus"},  {SDLK_KP_MINUS, "minus"},
      {SDLK_PERIOD, "point"},  {SDLK_KP_PERIOD, "point"}, {SDLK_UP, "up"},        {SDLK_DOWN, "down"},
      {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},     {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"},
      {SDLK_ESCAPE, "escape"}, {SDLK_HOME, "home"},       {SDLK_DELETE, "delete"}, {SDLK_APPLICATION, "apps"},
      {SDLK_PAGEUP, "caret-left"}, {SDLK_PAGEDOWN, "caret-right"}, {SDLK_INSERT, "command"},
      {SDLK_F1, "f1"},         {SDLK_F12, "f12"},         {SDLK_PAUSE, "power"},
      // Keys the panel does not have stay desktop keys.
      {SDLK_a, ""},            {SDLK_TAB, ""},            {SDLK_BACKSPACE, ""},   {SDLK_LSHIFT, ""},
      {SDLK_F13, ""},          {-1, ""},
  };
  for (const Case& c : cases) {
    std::string_view key = platform::KeypadKeyOfHostKey(c.host);
    // Compares the characters, since one side is a string_view.
    EXPECT_EQ(key, c.key) << "host key " << c.host;
    if (!key.empty()) {
      // Ties the mapping to the panel's layout: a name that the layout does not know fails here,
      // even if it matches the table.
      EXPECT_NE(sim::FindKeypadKey(key), nullptr) << key;
    }
  }
}

}  // namespace
