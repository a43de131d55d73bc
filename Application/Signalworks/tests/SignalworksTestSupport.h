// Expectations on the errors the library raises.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Platform/Com/ComError.h"
#include "Platform/Mfc/Array.h"

namespace signalworks_test {

// One value per group, written in place: Values{3, 2}.
struct Values : CDWordArray {
  Values(std::initializer_list<DWORD> values) {
    for (DWORD v : values) Add(v);
  }
};

// Runs `action` and expects it to raise `code` with `text` as description.
template <class Action>
void ExpectRaises(Action action, HRESULT code, const char16_t* text) {
  try {
    action();
    ADD_FAILURE() << "nothing raised, expected 0x" << std::hex << static_cast<unsigned>(code);
  } catch (const _com_error& e) {
    EXPECT_EQ(static_cast<unsigned>(e.Error()), static_cast<unsigned>(code));
    const _bstr_t description = e.Description();
    const WCHAR* raw = description;
    EXPECT_EQ(std::u16string(raw ? raw : u""), std::u16string(text));
  }
}

}  // namespace signalworks_test
