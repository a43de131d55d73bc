// The keyboard layout: virtual keys, scan codes and characters of a US keyboard, and
// TranslateMessage, which turns key presses into WM_CHAR and WM_SYSCHAR.
#include <array>

#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

struct KeyInfo {
  BYTE scan = 0;
  char16_t normal = 0;
  char16_t shifted = 0;
};

const std::array<KeyInfo, 256>& Layout() {
  static const std::array<KeyInfo, 256> layout = [] {
    std::array<KeyInfo, 256> k{};
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const BYTE rowScan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; rows[r][i]; ++i) {
        auto c = static_cast<unsigned char>(rows[r][i]);
        k[c] = KeyInfo{static_cast<BYTE>(rowScan[r] + i), static_cast<char16_t>(c + 32), static_cast<char16_t>(c)};
      }
    }
    const char16_t shiftedDigits[] = u")!@#$%^&*(";
    for (int d = 0; d <= 9; ++d) {
      k['0' + d] = KeyInfo{static_cast<BYTE>(d == 0 ? 0x0B : 0x01 + d), static_cast<char16_t>(u'0' + d),
                           shiftedDigits[d]};
      k[VK_NUMPAD0 + d].normal = static_cast<char16_t>(u'0' + d);
    }
    const BYTE numpadScan[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    for (int d = 0; d <= 9; ++d) k[VK_NUMPAD0 + d].scan = numpadScan[d];
    struct Punctuation {
      BYTE vk, scan;
      char16_t normal, shifted;
    } punctuation[] = {
        {VK_OEM_1, 0x27, u';', u':'},      {VK_OEM_PLUS, 0x0D, u'=', u'+'},  {VK_OEM_COMMA, 0x33, u',', u'<'},
        {VK_OEM_MINUS, 0x0C, u'-', u'_'},  {VK_OEM_PERIOD, 0x34, u'.', u'>'}, {VK_OEM_2, 0x35, u'/', u'?'},
        {VK_OEM_3, 0x29, u'`', u'~'},      {VK_OEM_4, 0x1A, u'[', u'{'},     {VK_OEM_5, 0x2B, u'\\', u'|'},
        {VK_OEM_6, 0x1B, u']', u'}'},      {VK_OEM_7, 0x28, u'\'', u'"'},    {VK_SPACE, 0x39, u' ', u' '},
        {VK_RETURN, 0x1C, u'\r', u'\r'},   {VK_BACK, 0x0E, 0x08, 0x08},      {VK_TAB, 0x0F, u'\t', u'\t'},
        {VK_ESCAPE, 0x01, 0x1B, 0x1B},     {VK_MULTIPLY, 0x37, u'*', u'*'},  {VK_ADD, 0x4E, u'+', u'+'},
        {VK_SUBTRACT, 0x4A, u'-', u'-'},   {VK_DECIMAL, 0x53, u'.', u'.'},   {VK_DIVIDE, 0x35, u'/', u'/'},
    };
    for (const auto& p : punctuation) k[p.vk] = KeyInfo{p.scan, p.normal, p.shifted};
    struct Plain {
      BYTE vk, scan;
    } plain[] = {
        {VK_SHIFT, 0x2A},  {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36},  {VK_CONTROL, 0x1D}, {VK_LCONTROL, 0x1D},
        {VK_RCONTROL, 0x1D}, {VK_MENU, 0x38}, {VK_LMENU, 0x38},   {VK_RMENU, 0x38},   {VK_CAPITAL, 0x3A},
        {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_HOME, 0x47},   {VK_UP, 0x48},      {VK_PRIOR, 0x49},
        {VK_LEFT, 0x4B},   {VK_RIGHT, 0x4D},  {VK_END, 0x4F},     {VK_DOWN, 0x50},    {VK_NEXT, 0x51},
        {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F11, 0x57},     {VK_F12, 0x58},     {VK_PAUSE, 0x45},
    };
    for (const auto& p : plain) k[p.vk].scan = p.scan;
    for (int f = 0; f < 10; ++f) k[VK_F1 + f].scan = static_cast<BYTE>(0x3B + f);
    return k;
  }();
  return layout;
}

// The character a key press gives with the thread's key state, or 0.
char16_t CharacterFor(BYTE vk, const BYTE* keys, bool system) {
  bool shift = keys[VK_SHIFT] & 0x80;
  bool control = keys[VK_CONTROL] & 0x80;
  bool alt = keys[VK_MENU] & 0x80;
  bool caps = keys[VK_CAPITAL] & 0x01;
  if (control && alt) return 0;  // the US layout has no AltGr characters
  if (vk >= 'A' && vk <= 'Z') {
    if (control && !system) return static_cast<char16_t>(vk - 'A' + 1);
    return (shift != caps) ? static_cast<char16_t>(vk) : static_cast<char16_t>(vk + 32);
  }
  if (control) {
    switch (vk) {
      case VK_OEM_4:
        return 0x1B;
      case VK_OEM_5:
        return 0x1C;
      case VK_OEM_6:
        return 0x1D;
      case VK_RETURN:
        return 0x0A;
      case VK_BACK:
        return 0x7F;
      case VK_SPACE:
        return u' ';
      case VK_ESCAPE:
        return 0x1B;
      case VK_CANCEL:
        return 0x03;
      case '6':
        return shift ? 0x1E : 0;
      case VK_OEM_MINUS:
        return shift ? 0x1F : 0;
      default:
        return 0;
    }
  }
  if (vk == VK_CANCEL) return 0x03;
  const KeyInfo& key = Layout()[vk];
  return shift ? key.shifted : key.normal;
}

}  // namespace
}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

UINT MapVirtualKey(UINT code, UINT mapType) {
  const auto& layout = Layout();
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      return code < 256 ? layout[code].scan : 0;
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      if (code == 0 || code > 0xFF) return 0;
      // Left keys and the navigation block win over their duplicates.
      static const BYTE preferred[] = {VK_LSHIFT, VK_LCONTROL, VK_LMENU, VK_HOME, VK_UP,    VK_PRIOR,
                                       VK_LEFT,   VK_RIGHT,    VK_END,   VK_DOWN, VK_NEXT,  VK_INSERT,
                                       VK_DELETE, VK_OEM_2,    VK_OEM_PLUS, VK_OEM_MINUS, VK_ESCAPE, VK_NUMLOCK};
      for (BYTE vk : preferred) {
        if (layout[vk].scan == code) {
          if (mapType == MAPVK_VSC_TO_VK && (vk == VK_LSHIFT || vk == VK_LCONTROL || vk == VK_LMENU)) {
            return vk == VK_LSHIFT ? VK_SHIFT : vk == VK_LCONTROL ? VK_CONTROL : VK_MENU;
          }
          return vk;
        }
      }
      if (code == 0x36) return mapType == MAPVK_VSC_TO_VK ? VK_SHIFT : VK_RSHIFT;
      for (UINT vk = 1; vk < 256; ++vk) {
        if (layout[vk].scan == code) return vk;
      }
      return 0;
    }
    case MAPVK_VK_TO_CHAR: {
      if (code >= 256) return 0;
      if (code >= 'A' && code <= 'Z') return code;
      return layout[code].normal;
    }
    default:
      return 0;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  bool system;
  switch (msg->message) {
    case WM_KEYDOWN:
      system = false;
      break;
    case WM_SYSKEYDOWN:
      system = true;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
  char16_t c = CharacterFor(static_cast<BYTE>(msg->wParam), ThreadKeyState(), system);
  if (!c) return TRUE;
  auto queue = CurrentQueue();
  QueuedMessage character{MSG{msg->hwnd, system ? UINT{WM_SYSCHAR} : UINT{WM_CHAR}, c, msg->lParam, msg->time, msg->pt},
                          0, 0};
  // The character is the very next message the thread reads.
  WaitLock lock;
  queue->posted.push_front(character);
  queue->WakeLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return TRUE;
}
