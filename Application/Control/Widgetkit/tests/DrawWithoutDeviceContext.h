// What a button tells when it is asked to draw without its draw structure and then without a
// device context: the texts, captions and types of the message boxes it shows, answered OK.
#pragma once

#include <string>
#include <vector>

#include "Application/Control/Widgetkit/CColorButton.h"

namespace button_test {

struct Told {
  std::vector<std::u16string> texts, captions;
  std::vector<UINT> types;
};

inline int Record(LPCWSTR text, LPCWSTR caption, UINT type, void* context) {
  auto* told = static_cast<Told*>(context);
  told->texts.push_back(text);
  told->captions.push_back(caption ? caption : u"");
  told->types.push_back(type);
  return IDOK;
}

inline Told DrawWithoutDeviceContext(CColorButton& button) {
  Told told;
  platform::SetMessageBoxAnswerer(&Record, &told);
  button.DrawItem(nullptr);
  DRAWITEMSTRUCT noDC{};
  noDC.hwndItem = button.m_hWnd;
  button.DrawItem(&noDC);
  platform::SetMessageBoxAnswerer(nullptr, nullptr);
  return told;
}

}  // namespace button_test
