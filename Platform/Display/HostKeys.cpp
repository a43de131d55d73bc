// Host keys as the virtual keys of a desktop keyboard, for running the system at a PC, and as the
// keys of the instrument's front panel, which the keyboard controller model turns into the
// keypad's own codes.
#include <SDL_keycode.h>

#include "Platform/Display/Display.h"
#include "Platform/Window/VirtualKeys.h"

namespace platform {

// Contiguous runs of keycodes are mapped by their offset from the first, the rest one by one in
// the switch. SDL keycodes name the key and not the character typed, so Shift changes nothing
// here: the A key arrives as SDLK_a with or without it. A letter's virtual key is its ASCII
// capital, so SDLK_c gives 'A' + 2 = 'C'.
uint8_t VirtualKeyOfHostKey(int32_t hostKey) {
  if (hostKey >= SDLK_a && hostKey <= SDLK_z) return static_cast<uint8_t>('A' + (hostKey - SDLK_a));
  if (hostKey >= SDLK_0 && hostKey <= SDLK_9) return static_cast<uint8_t>('0' + (hostKey - SDLK_0));
  if (hostKey >= SDLK_F1 && hostKey <= SDLK_F12) return static_cast<uint8_t>(VK_F1 + (hostKey - SDLK_F1));
  // The run starts at 1 because SDL numbers the keypad 1 to 9 and then 0; SDLK_KP_0 falls outside
  // it and has its own case below.
  if (hostKey >= SDLK_KP_1 && hostKey <= SDLK_KP_9) {
    return static_cast<uint8_t>(VK_NUMPAD1 + (hostKey - SDLK_KP_1));
  }
  switch (hostKey) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    // The system reads the generic modifiers; left and right are the same key to it.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_SEMICOLON;
    case SDLK_EQUALS: return VK_EQUAL;
    case SDLK_COMMA: return VK_COMMA;
    case SDLK_MINUS: return VK_HYPHEN;
    case SDLK_PERIOD: return VK_PERIOD;
    case SDLK_SLASH: return VK_SLASH;
    case SDLK_BACKQUOTE: return VK_BACKQUOTE;
    case SDLK_LEFTBRACKET: return VK_LBRACKET;
    case SDLK_BACKSLASH: return VK_BACKSLASH;
    case SDLK_RIGHTBRACKET: return VK_RBRACKET;
    case SDLK_QUOTE: return VK_APOSTROPHE;
    // InjectMappedKey in HostWindow.cpp takes 0 as no key and injects nothing.
    default: return 0;
  }
}

// The names are literals, so the returned view stays valid after the call. InjectMappedKey appends
// ":down" or ":up" to the name for the board control, and turns to VirtualKeyOfHostKey when the
// name is empty or the control does not take it.
std::string_view KeypadKeyOfHostKey(int32_t hostKey) {
  static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static constexpr std::string_view kFunctions[] = {"f1", "f2", "f3", "f4", "f5", "f6",
                                                    "f7", "f8", "f9", "f10", "f11", "f12"};
  if (hostKey >= SDLK_0 && hostKey <= SDLK_9) return kDigits[hostKey - SDLK_0];
  // The 1 skips "0" at the head of the table: SDLK_KP_7 gives index 1 + 6 = 7.
  if (hostKey >= SDLK_KP_1 && hostKey <= SDLK_KP_9) return kDigits[1 + hostKey - SDLK_KP_1];
  if (hostKey >= SDLK_F1 && hostKey <= SDLK_F12) return kFunctions[hostKey - SDLK_F1];
  switch (hostKey) {
    case SDLK_KP_0: return "0";
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return "minus";
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: return "point";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "escape";
    case SDLK_HOME: return "home";
    case SDLK_DELETE: return "delete";
    // This key and SDLK_PAUSE have no case in VirtualKeyOfHostKey, so a press that the board does
    // not take is dropped.
    case SDLK_APPLICATION: return "apps";
    case SDLK_PAGEUP: return "caret-left";
    case SDLK_PAGEDOWN: return "caret-right";
    case SDLK_INSERT: return "command";
    case SDLK_PAUSE: return "power";
    default: return {};
  }
}

}  // namespace platform
