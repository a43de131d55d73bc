#include "Platform/Com/Guid.h"

#include "Platform/Com/ComRuntime.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr int kGuidTextChars = 38;  // without the terminator

int HexDigit(OLECHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool ReadHex(const OLECHAR* text, int digits, unsigned long long& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return true;
}

void WriteHex(OLECHAR*& out, unsigned long long value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) *out++ = static_cast<OLECHAR>(kDigits[(value >> (4 * i)) & 0xF]);
}

}  // namespace

namespace platform {

bool TryParseBracedGuid(LPCOLESTR text, GUID& guid) {
  if (!text || wcsnlen(text, kGuidTextChars + 1) != kGuidTextChars) return false;
  if (text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' || text[19] != u'-' ||
      text[24] != u'-')
    return false;
  unsigned long long v = 0;
  GUID g{};
  if (!ReadHex(text + 1, 8, v)) return false;
  g.Data1 = static_cast<DWORD>(v);
  if (!ReadHex(text + 10, 4, v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!ReadHex(text + 15, 4, v)) return false;
  g.Data3 = static_cast<WORD>(v);
  for (int i = 0; i < 2; ++i) {
    if (!ReadHex(text + 20 + 2 * i, 2, v)) return false;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  for (int i = 0; i < 6; ++i) {
    if (!ReadHex(text + 25 + 2 * i, 2, v)) return false;
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  guid = g;
  return true;
}

}  // namespace platform

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
  if (!buffer || cchMax < kGuidTextChars + 1) return 0;
  OLECHAR* out = buffer;
  *out++ = u'{';
  WriteHex(out, guid.Data1, 8);
  *out++ = u'-';
  WriteHex(out, guid.Data2, 4);
  *out++ = u'-';
  WriteHex(out, guid.Data3, 4);
  *out++ = u'-';
  WriteHex(out, guid.Data4[0], 2);
  WriteHex(out, guid.Data4[1], 2);
  *out++ = u'-';
  for (int i = 2; i < 8; ++i) WriteHex(out, guid.Data4[i], 2);
  *out++ = u'}';
  *out = 0;
  return kGuidTextChars + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextChars + 1) * sizeof(OLECHAR)));
  if (!*text) return E_OUTOFMEMORY;
  StringFromGUID2(clsid, *text, kGuidTextChars + 1);
  return S_OK;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!clsid) return E_INVALIDARG;
  if (!text) {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  if (text[0] == u'{') return platform::TryParseBracedGuid(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
  return CLSIDFromProgID(text, clsid);
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  if (!iid) return E_INVALIDARG;
  if (!text) {
    *iid = IID_NULL;
    return S_OK;
  }
  return platform::TryParseBracedGuid(text, *iid) ? S_OK : E_INVALIDARG;
}
