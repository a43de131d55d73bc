// GUIDs: constants, comparison, text forms, hashing, and the identifier a type carries
// (`__uuidof`). GCC cannot attach a uuid to a type, so each interface names its identifier once
// with DECLARE_UUIDOF and `__uuidof(IFoo)` reads it back through a trait.
#pragma once

#include <cstring>
#include <string_view>

#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WinTypes.h"

// A GUID constant with a single definition across every binary that includes the header.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
#define DEFINE_OLEGUID(name, l, w1, w2) DEFINE_GUID(name, l, w1, w2, 0xC0, 0, 0, 0, 0, 0, 0, 0x46)

DEFINE_GUID(GUID_NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#define InlineIsEqualGUID(a, b) IsEqualGUID(a, b)

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into a buffer of cchMax characters; returns the
// characters written including the terminator (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// The same text in a CoTaskMemAlloc'd string that the caller frees with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Braced text; any other text is taken for a ProgID. A null text gives CLSID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// Braced text only; E_INVALIDARG otherwise. A null text gives IID_NULL.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

namespace platform {

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces, at compile time: a
// malformed text does not compile. Text from outside goes through TryParseBracedGuid.
template <typename Char>
consteval GUID GuidFromText(std::basic_string_view<Char> text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) throw "malformed GUID text";
  auto hex = [&](size_t at, int digits) -> unsigned long long {
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i) {
      Char c = text[at + i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) throw "malformed GUID text";
      value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
  };
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "malformed GUID text";
  GUID g{};
  g.Data1 = static_cast<DWORD>(hex(0, 8));
  g.Data2 = static_cast<WORD>(hex(9, 4));
  g.Data3 = static_cast<WORD>(hex(14, 4));
  g.Data4[0] = static_cast<BYTE>(hex(19, 2));
  g.Data4[1] = static_cast<BYTE>(hex(21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(hex(24 + 2 * i, 2));
  return g;
}
consteval GUID GuidFromText(const char* text) { return GuidFromText(std::string_view(text)); }

// Runtime parse of the braced form that never throws.
bool TryParseBracedGuid(LPCOLESTR text, GUID& guid);

// The identifier of an interface or class type; specialised through DECLARE_UUIDOF.
template <typename T>
struct uuid_of;

template <typename T>
constexpr const GUID& UuidOf() {
  return uuid_of<T>::value;
}

struct GuidHash {
  size_t operator()(const GUID& guid) const noexcept {
    unsigned long long a, b;
    std::memcpy(&a, &guid, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&guid) + 8, 8);
    return static_cast<size_t>(a * 0x9E3779B97F4A7C15ull ^ (b + (a << 6) + (a >> 2)));
  }
};

template <typename T>
struct PointeeOf;
template <typename T>
struct PointeeOf<T**> {
  using type = T;
};

}  // namespace platform

template <>
struct std::hash<GUID> : platform::GuidHash {};

// Names the identifier of a type. Write it at namespace scope, before the first use of
// `__uuidof(type)` (for an interface whose own inline members use it: after a forward
// declaration, before the body).
#define DECLARE_UUIDOF(type, guid)      \
  template <>                           \
  struct platform::uuid_of<type> {      \
    static constexpr GUID value = guid; \
  }

#define __uuidof(type) (::platform::uuid_of<type>::value)

// `IID_PPV_ARGS(&p)`: the identifier of *p's interface and p as the void** a query fills.
#define IID_PPV_ARGS(pp) \
  ::platform::uuid_of<typename ::platform::PointeeOf<decltype(pp)>::type>::value, reinterpret_cast<void**>(pp)
