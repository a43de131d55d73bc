#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"

#include <climits>

#include "Platform/Window/VirtualKeys.h"

unsigned char VQDKeyToDigit(unsigned int key) {
  if (key >= '0' && key <= '9') return static_cast<unsigned char>(key - '0');
  switch (key) {
    case VQDKEY_1: return 1;
    case VQDKEY_2: return 2;
    case VQDKEY_3: return 3;
    case VQDKEY_4: return 4;
    case VQDKEY_5: return 5;
    case VQDKEY_6: return 6;
    case VQDKEY_7: return 7;
    case VQDKEY_8: return 8;
    case VQDKEY_9: return 9;
    case VQDKEY_0: return 0;
    case VQDKEY_MINUS: return 10;
    case VQDKEY_POINT: return 11;
    default: return 0;
  }
}

unsigned int VQDKeyToChar(unsigned int key) {
  if (key == VQDKEY_MINUS) return '-';
  if (key == VQDKEY_POINT) return '.';
  if (VQDIsCommandKey(key) && key != VQDKEY_SPECIAL) return '0' + VQDKeyToDigit(key);
  return key;
}

bool VQDIsCommandKey(unsigned int key) {
  return key == VQDKEY_1 || key == VQDKEY_3 || (key >= VQDKEY_POINT && key <= VQDKEY_9) || key == VQDKEY_MINUS ||
         key == VQDKEY_0 || key == VQDKEY_SPECIAL;
}

unsigned int VQDCommandOfKey(unsigned int key) {
  switch (key) {
    case VQDKEY_LEFT_SPECIAL: return VQDCMD_LEFT_SPECIAL;
    case VQDKEY_RIGHT_SPECIAL: return VQDCMD_RIGHT_SPECIAL;
    case VQDKEY_1: return VQDCMD_KEY_1;
    case VQDKEY_3: return VQDCMD_KEY_3;
    case VQDKEY_POINT: return VQDCMD_KEY_POINT;
    case VQDKEY_2: return VQDCMD_KEY_2;
    case VQDKEY_4: return VQDCMD_KEY_4;
    case VQDKEY_5: return VQDCMD_KEY_5;
    case VQDKEY_6: return VQDCMD_KEY_6;
    case VQDKEY_7: return VQDCMD_KEY_7;
    case VQDKEY_8: return VQDCMD_KEY_8;
    case VQDKEY_9: return VQDCMD_KEY_9;
    case VQDKEY_MINUS: return VQDCMD_KEY_MINUS;
    case VQDKEY_0: return VQDCMD_KEY_0;
    case VQDKEY_SPECIAL: return VQDCMD_SPECIAL;
    default: return 0;
  }
}

unsigned int VQDTranslateAltKey(unsigned int key) {
  switch (key) {
    case 'R': return VQDKEY_LEFT_SPECIAL;
    case 'S': return VQDKEY_RIGHT_SPECIAL;
    case VK_F1: return VQDKEY_1;
    case VK_F2: return VQDKEY_2;
    case VK_F3: return VQDKEY_3;
    case VK_F4: return VQDKEY_4;
    case VK_F5: return VQDKEY_5;
    case VK_F6: return VQDKEY_6;
    case VK_F7: return VQDKEY_7;
    case VK_F8: return VQDKEY_8;
    case VK_F9: return VQDKEY_9;
    case VK_F10: return VQDKEY_MINUS;
    case VK_F11: return VQDKEY_0;
    case VK_F12: return VQDKEY_POINT;
    default: return 0;
  }
}

long VQDTextToInt(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') {
    negative = *text == u'-';
    ++text;
  }
  long long magnitude = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    if (magnitude <= 1LL << 33) magnitude = magnitude * 10 + (*text - u'0');
  }
  long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<long>(value);
}
