#include "Platform/Com/Bstr.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Kernel/Text.h"

namespace {

constexpr size_t kPrefix = sizeof(UINT);
// The byte count must fit the 32-bit prefix with room to spare; larger requests are refused.
constexpr UINT kMaxBytes = 0x7FFFFFF0u;

// A new string of `bytes` bytes (uninitialised content), terminated by a full zero character
// even when the count is odd.
BSTR Allocate(UINT bytes) {
  if (bytes > kMaxBytes) return nullptr;
  const size_t padded = (static_cast<size_t>(bytes) + 1) & ~static_cast<size_t>(1);
  char* block = static_cast<char*>(std::malloc(kPrefix + padded + sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memcpy(block, &bytes, kPrefix);
  std::memset(block + kPrefix + bytes, 0, padded - bytes + sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(block + kPrefix);
}

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kPrefix; }

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  size_t length = wcslen(text);
  if (length > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  const UINT bytes = length * static_cast<UINT>(sizeof(OLECHAR));
  BSTR result = Allocate(bytes);
  if (!result) return nullptr;
  if (text)
    std::memcpy(result, text, bytes);
  else
    std::memset(result, 0, bytes);
  return result;
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) {
  BSTR result = Allocate(length);
  if (!result) return nullptr;
  if (bytes)
    std::memcpy(result, bytes, length);
  else
    std::memset(result, 0, length);
  return result;
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  size_t length = text ? wcslen(text) : 0;
  if (length > kMaxBytes / sizeof(OLECHAR)) return FALSE;
  if (!text) text = u"";
  return SysReAllocStringLen(target, text, static_cast<UINT>(length));
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
  if (!target) return FALSE;
  BSTR result = SysAllocStringLen(nullptr, length);
  if (!result) return FALSE;
  if (text) {
    std::memcpy(result, text, static_cast<size_t>(length) * sizeof(OLECHAR));
  } else if (*target) {
    UINT keep = SysStringLen(*target);
    if (keep > length) keep = length;
    std::memcpy(result, *target, static_cast<size_t>(keep) * sizeof(OLECHAR));
  }
  SysFreeString(*target);
  *target = result;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  UINT bytes = 0;
  std::memcpy(&bytes, BlockOf(text), kPrefix);
  return bytes;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }
