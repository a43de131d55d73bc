// CString (UTF-16) and CStringA (8-bit, Latin-1), the string classes the system code is
// written with. One class template, instantiated once in CString.cpp for both: this header only
// declares, so that including it everywhere costs little.
//
// A CString is one pointer to its characters, NUL-terminated, with its length and capacity in
// a header just before them; (LPCTSTR)str is a plain read of that pointer. Copies are deep (no
// shared buffers), so LockBuffer/UnlockBuffer have nothing to lock. Positions and counts that
// fall outside the string are clamped as MFC clamps them; a search from beyond the end finds
// nothing. Format uses the rules of Printf.h (wide context for CString, narrow for CStringA),
// FormatMessage those of FormatMessage.h.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// The block behind a string: this header, then `capacity` characters and one more for the
// terminator. Empty strings share one static block that is never written.
struct StringHeader {
  int length;
  int capacity;
};

template <typename Ch>
struct OtherChar;
template <>
struct OtherChar<char16_t> {
  using type = char;
};
template <>
struct OtherChar<char> {
  using type = char16_t;
};

// String resources. The part that owns resources sets the loader (text of string `id` of
// `module`) and the provider of the current resource module, which AfxSetResourceHandle
// switches. Without a loader, LoadString fails.
using StringResourceLoader = bool (*)(HINSTANCE module, UINT id, std::u16string& text);
void SetStringResourceLoader(StringResourceLoader loader);
using ResourceModuleProvider = HINSTANCE (*)();
void SetResourceModuleProvider(ResourceModuleProvider provider);
HINSTANCE CurrentResourceModule();  // null without a provider
bool LoadStringResource(HINSTANCE module, UINT id, std::u16string& text);

}  // namespace platform

template <typename Ch>
class CStringT {
 public:
  using XCHAR = Ch;
  using YCHAR = typename platform::OtherChar<Ch>::type;
  using PXSTR = Ch*;
  using PCXSTR = const Ch*;
  using PCYSTR = const YCHAR*;

  CStringT() noexcept;
  CStringT(const CStringT& other);
  CStringT(CStringT&& other) noexcept;
  // A pointer value below 0x10000 is a string resource id (MAKEINTRESOURCE), loaded from the
  // current resource module, as MFC does. Texts of the other width are converted (Latin-1).
  CStringT(const Ch* text);
  CStringT(const YCHAR* text);
  CStringT(const unsigned char* text);
  CStringT(const Ch* text, int length);
  CStringT(const YCHAR* text, int length);
  explicit CStringT(Ch c, int repeat = 1);
  explicit CStringT(YCHAR c, int repeat = 1);
  ~CStringT();

  CStringT& operator=(const CStringT& other);
  CStringT& operator=(CStringT&& other) noexcept;
  CStringT& operator=(const Ch* text);
  CStringT& operator=(const YCHAR* text);
  CStringT& operator=(const unsigned char* text);
  CStringT& operator=(Ch c);
  CStringT& operator=(YCHAR c);

  operator const Ch*() const noexcept { return m_pszData; }
  const Ch* GetString() const noexcept { return m_pszData; }
  int GetLength() const noexcept { return Header()->length; }
  int GetAllocLength() const noexcept { return Header()->capacity; }
  bool IsEmpty() const noexcept { return GetLength() == 0; }
  void Empty();

  // Index GetLength() reads the terminator; any other index outside the string reads 0.
  Ch GetAt(int index) const noexcept {
    return static_cast<unsigned>(index) <= static_cast<unsigned>(GetLength()) ? m_pszData[index]
                                                                              : Ch(0);
  }
  Ch operator[](int index) const noexcept { return GetAt(index); }
  void SetAt(int index, Ch c);  // ignored outside the string

  // Ordinal comparisons by code unit; the NoCase ones fold ASCII and Latin-1.
  int Compare(const Ch* text) const;
  int CompareNoCase(const Ch* text) const;
  int Collate(const Ch* text) const;
  int CollateNoCase(const Ch* text) const;

  CStringT Mid(int first) const;
  CStringT Mid(int first, int count) const;
  CStringT Left(int count) const;
  CStringT Right(int count) const;
  CStringT SpanIncluding(const Ch* set) const;
  CStringT SpanExcluding(const Ch* set) const;
  // The next token after `start` (delimiters skipped) and `start` moved past it; an empty
  // string and start = -1 when there is none.
  CStringT Tokenize(const Ch* delimiters, int& start) const;

  int Find(Ch c, int start = 0) const;
  int Find(const Ch* text, int start = 0) const;
  int ReverseFind(Ch c) const;
  int FindOneOf(const Ch* set) const;

  // Return the number of replacements (left to right, never overlapping) or removals.
  int Replace(Ch oldChar, Ch newChar);
  int Replace(const Ch* oldText, const Ch* newText);
  int Remove(Ch c);
  // Return the new length.
  int Insert(int index, Ch c);
  int Insert(int index, const Ch* text);
  int Delete(int index, int count = 1);
  void Truncate(int length);

  CStringT& Trim();
  CStringT& Trim(Ch c);
  CStringT& Trim(const Ch* set);
  CStringT& TrimLeft();
  CStringT& TrimLeft(Ch c);
  CStringT& TrimLeft(const Ch* set);
  CStringT& TrimRight();
  CStringT& TrimRight(Ch c);
  CStringT& TrimRight(const Ch* set);
  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();

  // A writable buffer of at least `minLength` characters plus a terminator, holding the text;
  // valid until ReleaseBuffer. ReleaseBuffer(-1) takes the length from the terminator (at
  // most the buffer's size), any other length is clamped to the buffer.
  Ch* GetBuffer();
  Ch* GetBuffer(int minLength);
  Ch* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength);
  Ch* LockBuffer();
  void UnlockBuffer();
  void FreeExtra();
  void Preallocate(int length);

  void SetString(const Ch* text);
  void SetString(const Ch* text, int length);
  void Append(const Ch* text);
  void Append(const Ch* text, int length);
  void Append(const CStringT& text);
  void AppendChar(Ch c);

  CStringT& operator+=(const CStringT& text);
  CStringT& operator+=(const Ch* text);
  CStringT& operator+=(const YCHAR* text);
  CStringT& operator+=(Ch c);
  CStringT& operator+=(YCHAR c);

  // A field wider than the engine writes ends the text there (see Printf.h).
  void Format(const Ch* format, ...);
  void Format(UINT formatId, ...);
  void FormatV(const Ch* format, va_list args);
  void AppendFormat(const Ch* format, ...);
  void AppendFormat(UINT formatId, ...);
  void AppendFormatV(const Ch* format, va_list args);

  // Inserts %1..%99 (FormatMessage.h). MFC throws on failure; here the string is left as it
  // was and FALSE returned (ERROR_INVALID_PARAMETER, or the resource was not found).
  BOOL FormatMessage(const Ch* format, ...) requires(sizeof(Ch) == 2);
  BOOL FormatMessage(UINT formatId, ...) requires(sizeof(Ch) == 2);
  BOOL FormatMessageV(const Ch* format, va_list* args) requires(sizeof(Ch) == 2);

  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);

  friend bool operator==(const CStringT& a, const CStringT& b) noexcept { return a.Equals(b); }
  friend bool operator==(const CStringT& a, const Ch* b) { return a.Compare(b) == 0; }
  friend bool operator==(const CStringT& a, const YCHAR* b) { return a.Equals(CStringT(b)); }
  friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) {
    return a.Compare(b.m_pszData) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CStringT& a, const Ch* b) {
    return a.Compare(b) <=> 0;
  }

  friend CStringT operator+(const CStringT& a, const CStringT& b) {
    return Concat(a.m_pszData, a.GetLength(), b.m_pszData, b.GetLength());
  }
  friend CStringT operator+(const CStringT& a, const Ch* b) {
    return Concat(a.m_pszData, a.GetLength(), b, Length(b));
  }
  friend CStringT operator+(const Ch* a, const CStringT& b) {
    return Concat(a, Length(a), b.m_pszData, b.GetLength());
  }
  friend CStringT operator+(const CStringT& a, Ch b) {
    return Concat(a.m_pszData, a.GetLength(), &b, 1);
  }
  friend CStringT operator+(Ch a, const CStringT& b) {
    return Concat(&a, 1, b.m_pszData, b.GetLength());
  }
  friend CStringT operator+(const CStringT& a, const YCHAR* b) { return a + CStringT(b); }
  friend CStringT operator+(const YCHAR* a, const CStringT& b) { return CStringT(a) + b; }
  friend CStringT operator+(const CStringT& a, YCHAR b) { return a + CStringT(b); }
  friend CStringT operator+(YCHAR a, const CStringT& b) { return CStringT(a) + b; }
  // A chain of + grows the first temporary instead of copying it at each step.
  friend CStringT operator+(CStringT&& a, const CStringT& b) { return Moved(a += b); }
  friend CStringT operator+(CStringT&& a, const Ch* b) { return Moved(a += b); }
  friend CStringT operator+(CStringT&& a, const YCHAR* b) { return Moved(a += b); }
  friend CStringT operator+(CStringT&& a, Ch b) { return Moved(a += b); }
  friend CStringT operator+(CStringT&& a, YCHAR b) { return Moved(a += b); }

 private:
  platform::StringHeader* Header() const noexcept {
    return reinterpret_cast<platform::StringHeader*>(reinterpret_cast<char*>(m_pszData) -
                                                     sizeof(platform::StringHeader));
  }
  bool Equals(const CStringT& other) const noexcept;
  static int Length(const Ch* text) noexcept;
  static CStringT&& Moved(CStringT& text) noexcept { return static_cast<CStringT&&>(text); }
  static CStringT Concat(const Ch* a, int aLength, const Ch* b, int bLength);
  void SetOther(const YCHAR* text, int length);
  bool LoadImplicit(const void* text);
  void Reserve(int capacity);
  void SetLength(int length) noexcept;

  Ch* m_pszData;
};

typedef CStringT<char16_t> CString;
typedef CStringT<char16_t> CStringW;
typedef CStringT<char> CStringA;

extern template class CStringT<char16_t>;
extern template class CStringT<char>;
