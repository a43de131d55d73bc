// Host keys become the virtual keys a desktop keyboard would give.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "Platform/Display/Display.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

TEST(HostKeysTest, MapsTheKeysOfADesktopKeyboard) {
  struct Case {
    int32_t host;
    uint8_t vk;
  };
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

}  // namespace
