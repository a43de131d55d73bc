#include "Platform/Kernel/CString.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/Printf.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using platform::StringHeader;

namespace platform {
namespace {

std::atomic<StringResourceLoader> g_loader{nullptr};
std::atomic<ResourceModuleProvider> g_moduleProvider{nullptr};

}  // namespace

void SetStringResourceLoader(StringResourceLoader loader) { g_loader.store(loader); }

void SetResourceModuleProvider(ResourceModuleProvider provider) {
  g_moduleProvider.store(provider);
}

HINSTANCE CurrentResourceModule() {
  ResourceModuleProvider provider = g_moduleProvider.load();
  return provider ? provider() : nullptr;
}

bool LoadStringResource(HINSTANCE module, UINT id, std::u16string& text) {
  StringResourceLoader loader = g_loader.load();
  if (!loader) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  return loader(module, id, text);
}

}  // namespace platform

namespace {

template <typename Ch>
struct EmptyBlock {
  StringHeader header;
  Ch text[2];
};

// Never written: every change first gives the string a block of its own.
constinit EmptyBlock<char16_t> g_emptyWide = {{0, 0}, {0, 0}};
constinit EmptyBlock<char> g_emptyNarrow = {{0, 0}, {0, 0}};
static_assert(offsetof(EmptyBlock<char16_t>, text) == sizeof(StringHeader));
static_assert(offsetof(EmptyBlock<char>, text) == sizeof(StringHeader));

// Leaves room for the header and the terminator within an int-sized byte count per char.
constexpr int kMaxLength = INT_MAX / 4;

template <typename Ch>
Ch* EmptyText() {
  if constexpr (sizeof(Ch) == 2) {
    return g_emptyWide.text;
  } else {
    return g_emptyNarrow.text;
  }
}

template <typename Ch>
StringHeader* HeaderOf(Ch* text) {
  return reinterpret_cast<StringHeader*>(reinterpret_cast<char*>(text) - sizeof(StringHeader));
}

template <typename Ch>
Ch* Allocate(int capacity) {
  if (capacity < 0 || capacity > kMaxLength) throw std::bad_alloc();
  void* raw =
      ::operator new(sizeof(StringHeader) + (static_cast<size_t>(capacity) + 1) * sizeof(Ch));
  new (raw) StringHeader{0, capacity};
  Ch* text = reinterpret_cast<Ch*>(static_cast<char*>(raw) + sizeof(StringHeader));
  text[0] = 0;
  text[capacity] = 0;  // a guard for a buffer handed out and filled to the brim
  return text;
}

template <typename Ch>
void Free(Ch* text) {
  if (text != EmptyText<Ch>()) ::operator delete(HeaderOf(text));
}

int CheckedSum(int a, int b) {
  if (b > kMaxLength - a) throw std::bad_alloc();
  return a + b;
}

template <typename Ch>
std::basic_string_view<Ch> View(const Ch* text, int length) {
  return std::basic_string_view<Ch>(text, static_cast<size_t>(length));
}

template <typename Ch>
std::basic_string_view<Ch> View(const Ch* text) {
  return text ? std::basic_string_view<Ch>(text) : std::basic_string_view<Ch>();
}

template <typename Ch>
int OtherLength(const Ch* text) {
  return static_cast<int>(std::min<size_t>(View(text).size(), kMaxLength));
}

int ToIndex(size_t position) {
  return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

// Case and blanks: the wide rules of Text.h, applied to 8-bit texts as Latin-1.
template <typename Ch>
Ch Upper(Ch c) {
  if constexpr (sizeof(Ch) == 2) {
    return towupper(c);
  } else {
    WCHAR u = towupper(static_cast<WCHAR>(static_cast<unsigned char>(c)));
    return u < 0x100 ? static_cast<char>(u) : c;
  }
}

template <typename Ch>
Ch Lower(Ch c) {
  if constexpr (sizeof(Ch) == 2) {
    return towlower(c);
  } else {
    return static_cast<char>(towlower(static_cast<WCHAR>(static_cast<unsigned char>(c))));
  }
}

template <typename Ch>
bool IsSpace(Ch c) {
  if constexpr (sizeof(Ch) == 2) {
    return iswspace(c);
  } else {
    return iswspace(static_cast<WCHAR>(static_cast<unsigned char>(c)));
  }
}

template <typename Ch>
int CompareTexts(const Ch* a, const Ch* b, bool foldCase) {
  if (!b) b = EmptyText<Ch>();
  for (;; ++a, ++b) {
    auto ca = static_cast<std::make_unsigned_t<Ch>>(foldCase ? Lower(*a) : *a);
    auto cb = static_cast<std::make_unsigned_t<Ch>>(foldCase ? Lower(*b) : *b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Formatting goes through a scratch string of the thread, so that the arguments may point
// into the string being formatted and the common case allocates nothing.
template <typename Ch>
std::basic_string<Ch>& Scratch() {
  thread_local std::basic_string<Ch> text;
  text.clear();
  return text;
}

}  // namespace

// --- storage -------------------------------------------------------------------------------

template <typename Ch>
CStringT<Ch>::CStringT() noexcept : m_pszData(EmptyText<Ch>()) {}

template <typename Ch>
CStringT<Ch>::CStringT(const CStringT& other) : m_pszData(EmptyText<Ch>()) {
  SetString(other.m_pszData, other.GetLength());
}

template <typename Ch>
CStringT<Ch>::CStringT(CStringT&& other) noexcept : m_pszData(other.m_pszData) {
  other.m_pszData = EmptyText<Ch>();
}

template <typename Ch>
CStringT<Ch>::CStringT(const Ch* text) : m_pszData(EmptyText<Ch>()) {
  if (!LoadImplicit(text)) SetString(text);
}

template <typename Ch>
CStringT<Ch>::CStringT(const YCHAR* text) : m_pszData(EmptyText<Ch>()) {
  if (!LoadImplicit(text)) SetOther(text, OtherLength(text));
}

template <typename Ch>
CStringT<Ch>::CStringT(const unsigned char* text) : m_pszData(EmptyText<Ch>()) {
  *this = text;
}

template <typename Ch>
CStringT<Ch>::CStringT(const Ch* text, int length) : m_pszData(EmptyText<Ch>()) {
  SetString(text, length);
}

template <typename Ch>
CStringT<Ch>::CStringT(const YCHAR* text, int length) : m_pszData(EmptyText<Ch>()) {
  SetOther(text, text ? length : 0);
}

template <typename Ch>
CStringT<Ch>::CStringT(Ch c, int repeat) : m_pszData(EmptyText<Ch>()) {
  if (repeat <= 0) return;
  Reserve(repeat);
  std::fill(m_pszData, m_pszData + repeat, c);
  SetLength(repeat);
}

template <typename Ch>
CStringT<Ch>::CStringT(YCHAR c, int repeat) : m_pszData(EmptyText<Ch>()) {
  if (repeat <= 0) return;
  CStringT one(&c, 1);
  Reserve(repeat);
  std::fill(m_pszData, m_pszData + repeat, one.m_pszData[0]);
  SetLength(repeat);
}

template <typename Ch>
CStringT<Ch>::~CStringT() {
  Free(m_pszData);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const CStringT& other) {
  if (this != &other) SetString(other.m_pszData, other.GetLength());
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(CStringT&& other) noexcept {
  if (this != &other) {
    Free(m_pszData);
    m_pszData = other.m_pszData;
    other.m_pszData = EmptyText<Ch>();
  }
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const Ch* text) {
  SetString(text);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const YCHAR* text) {
  SetOther(text, OtherLength(text));
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const unsigned char* text) {
  auto* narrow = reinterpret_cast<const char*>(text);
  if constexpr (sizeof(Ch) == 1) {
    SetString(narrow);
  } else {
    SetOther(narrow, OtherLength(narrow));
  }
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(Ch c) {
  SetString(&c, 1);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(YCHAR c) {
  SetOther(&c, 1);
  return *this;
}

template <typename Ch>
void CStringT<Ch>::Empty() {
  Free(m_pszData);
  m_pszData = EmptyText<Ch>();
}

// Makes sure the string owns a block of at least `capacity` characters, keeping its text.
template <typename Ch>
void CStringT<Ch>::Reserve(int capacity) {
  int length = GetLength();
  if (m_pszData != EmptyText<Ch>() && Header()->capacity >= capacity) return;
  Ch* fresh = Allocate<Ch>(std::max(capacity, length));
  std::memcpy(fresh, m_pszData, (static_cast<size_t>(length) + 1) * sizeof(Ch));
  HeaderOf(fresh)->length = length;
  Free(m_pszData);
  m_pszData = fresh;
}

template <typename Ch>
void CStringT<Ch>::SetLength(int length) noexcept {
  if (m_pszData == EmptyText<Ch>()) return;  // only ever asked for 0 here
  Header()->length = length;
  m_pszData[length] = 0;
}

template <typename Ch>
int CStringT<Ch>::Length(const Ch* text) noexcept {
  return static_cast<int>(std::min<size_t>(View(text).size(), kMaxLength));
}

template <typename Ch>
void CStringT<Ch>::SetString(const Ch* text) {
  SetString(text, Length(text));
}

template <typename Ch>
void CStringT<Ch>::SetString(const Ch* text, int length) {
  if (!text || length < 0) length = 0;
  if (length == 0) {
    SetLength(0);
    return;
  }
  if (m_pszData != EmptyText<Ch>() && length <= Header()->capacity) {
    std::memmove(m_pszData, text, static_cast<size_t>(length) * sizeof(Ch));  // may be our own
    SetLength(length);
    return;
  }
  Ch* fresh = Allocate<Ch>(length);
  std::memcpy(fresh, text, static_cast<size_t>(length) * sizeof(Ch));  // before the old goes
  Free(m_pszData);
  m_pszData = fresh;
  SetLength(length);
}

template <typename Ch>
void CStringT<Ch>::SetOther(const YCHAR* text, int length) {
  if (length <= 0) {
    SetLength(0);
    return;
  }
  std::basic_string<Ch> converted;
  if constexpr (sizeof(Ch) == 2) {
    converted = platform::FromAnsi(View(text, length));
  } else {
    converted = platform::ToAnsi(View(text, length));
  }
  SetString(converted.data(), static_cast<int>(converted.size()));
}

template <typename Ch>
bool CStringT<Ch>::LoadImplicit(const void* text) {
  uintptr_t value = reinterpret_cast<uintptr_t>(text);
  if (value == 0 || value >= 0x10000) return false;
  LoadString(static_cast<UINT>(value));
  return true;
}

template <typename Ch>
void CStringT<Ch>::Append(const Ch* text, int length) {
  if (!text || length <= 0) return;
  int old = GetLength();
  int needed = CheckedSum(old, length);
  if (m_pszData != EmptyText<Ch>() && needed <= Header()->capacity) {
    std::memmove(m_pszData + old, text, static_cast<size_t>(length) * sizeof(Ch));
    SetLength(needed);
    return;
  }
  int capacity = std::max(needed, std::min(kMaxLength, GetAllocLength() + GetAllocLength() / 2));
  Ch* fresh = Allocate<Ch>(capacity);
  std::memcpy(fresh, m_pszData, static_cast<size_t>(old) * sizeof(Ch));
  std::memcpy(fresh + old, text, static_cast<size_t>(length) * sizeof(Ch));  // may be our own
  Free(m_pszData);
  m_pszData = fresh;
  SetLength(needed);
}

template <typename Ch>
void CStringT<Ch>::Append(const Ch* text) {
  Append(text, Length(text));
}

template <typename Ch>
void CStringT<Ch>::Append(const CStringT& text) {
  Append(text.m_pszData, text.GetLength());
}

template <typename Ch>
void CStringT<Ch>::AppendChar(Ch c) {
  Append(&c, 1);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const CStringT& text) {
  Append(text);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const Ch* text) {
  Append(text);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const YCHAR* text) {
  Append(CStringT(text));
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(Ch c) {
  Append(&c, 1);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(YCHAR c) {
  Append(CStringT(c));
  return *this;
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Concat(const Ch* a, int aLength, const Ch* b, int bLength) {
  CStringT result;
  int total = CheckedSum(aLength, bLength);
  if (total == 0) return result;
  result.Reserve(total);
  std::memcpy(result.m_pszData, a, static_cast<size_t>(aLength) * sizeof(Ch));
  std::memcpy(result.m_pszData + aLength, b, static_cast<size_t>(bLength) * sizeof(Ch));
  result.SetLength(total);
  return result;
}

// --- buffers -------------------------------------------------------------------------------

template <typename Ch>
Ch* CStringT<Ch>::GetBuffer() {
  return GetBuffer(0);
}

template <typename Ch>
Ch* CStringT<Ch>::GetBuffer(int minLength) {
  int length = GetLength();
  Reserve(std::max(minLength, 0));
  // The part past the text reads as zeros, so that a caller that writes less than it asked
  // for and releases with -1 gets a defined length.
  int capacity = Header()->capacity;
  std::fill(m_pszData + length, m_pszData + capacity + 1, Ch(0));
  return m_pszData;
}

template <typename Ch>
Ch* CStringT<Ch>::GetBufferSetLength(int length) {
  length = std::max(length, 0);
  GetBuffer(length);
  SetLength(length);
  return m_pszData;
}

template <typename Ch>
void CStringT<Ch>::ReleaseBuffer(int newLength) {
  if (m_pszData == EmptyText<Ch>()) return;
  int capacity = Header()->capacity;
  if (newLength < 0) {
    newLength = static_cast<int>(std::find(m_pszData, m_pszData + capacity, Ch(0)) - m_pszData);
  }
  SetLength(std::min(newLength, capacity));
}

template <typename Ch>
void CStringT<Ch>::ReleaseBufferSetLength(int newLength) {
  ReleaseBuffer(std::max(newLength, 0));
}

template <typename Ch>
Ch* CStringT<Ch>::LockBuffer() {
  return GetBuffer();
}

template <typename Ch>
void CStringT<Ch>::UnlockBuffer() {}

template <typename Ch>
void CStringT<Ch>::FreeExtra() {
  int length = GetLength();
  if (m_pszData == EmptyText<Ch>() || Header()->capacity == length) return;
  if (length == 0) {
    Empty();
    return;
  }
  Ch* fresh = Allocate<Ch>(length);
  std::memcpy(fresh, m_pszData, static_cast<size_t>(length) * sizeof(Ch));
  Free(m_pszData);
  m_pszData = fresh;
  SetLength(length);
}

template <typename Ch>
void CStringT<Ch>::Preallocate(int length) {
  if (length > 0) Reserve(length);
}

// --- access and comparison -----------------------------------------------------------------

template <typename Ch>
void CStringT<Ch>::SetAt(int index, Ch c) {
  if (index < 0 || index >= GetLength()) return;
  m_pszData[index] = c;
}

template <typename Ch>
bool CStringT<Ch>::Equals(const CStringT& other) const noexcept {
  int length = GetLength();
  return length == other.GetLength() &&
         std::memcmp(m_pszData, other.m_pszData, static_cast<size_t>(length) * sizeof(Ch)) == 0;
}

template <typename Ch>
int CStringT<Ch>::Compare(const Ch* text) const {
  return CompareTexts(m_pszData, text, false);
}

template <typename Ch>
int CStringT<Ch>::CompareNoCase(const Ch* text) const {
  return CompareTexts(m_pszData, text, true);
}

// The board collated by code unit; there is no locale to consult.
template <typename Ch>
int CStringT<Ch>::Collate(const Ch* text) const {
  return Compare(text);
}

template <typename Ch>
int CStringT<Ch>::CollateNoCase(const Ch* text) const {
  return CompareNoCase(text);
}

// --- extraction ----------------------------------------------------------------------------

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first) const {
  return Mid(first, GetLength());
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first, int count) const {
  int length = GetLength();
  first = std::clamp(first, 0, length);
  count = std::clamp(count, 0, length - first);
  if (first == 0 && count == length) return *this;
  return CStringT(m_pszData + first, count);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Left(int count) const {
  return Mid(0, count);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Right(int count) const {
  int length = GetLength();
  count = std::clamp(count, 0, length);
  return Mid(length - count, count);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanIncluding(const Ch* set) const {
  size_t end = View(m_pszData, GetLength()).find_first_not_of(View(set));
  return Left(end == std::string_view::npos ? GetLength() : static_cast<int>(end));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanExcluding(const Ch* set) const {
  size_t end = View(m_pszData, GetLength()).find_first_of(View(set));
  return Left(end == std::string_view::npos ? GetLength() : static_cast<int>(end));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Tokenize(const Ch* delimiters, int& start) const {
  int length = GetLength();
  if (start >= 0 && start < length) {
    auto text = View(m_pszData, length);
    auto set = View(delimiters);
    if (set.empty()) return Mid(start);  // as MFC: the rest, and start stays where it was
    size_t first = text.find_first_not_of(set, static_cast<size_t>(start));
    if (first != std::string_view::npos) {
      size_t end = text.find_first_of(set, first);
      if (end == std::string_view::npos) end = text.size();
      start = static_cast<int>(end) + 1;
      return CStringT(m_pszData + first, static_cast<int>(end - first));
    }
  }
  start = -1;
  return CStringT();
}

// --- search --------------------------------------------------------------------------------

template <typename Ch>
int CStringT<Ch>::Find(Ch c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  return ToIndex(View(m_pszData, GetLength()).find(c, static_cast<size_t>(start)));
}

template <typename Ch>
int CStringT<Ch>::Find(const Ch* text, int start) const {
  if (!text || start < 0 || start > GetLength()) return -1;
  return ToIndex(View(m_pszData, GetLength()).find(View(text), static_cast<size_t>(start)));
}

template <typename Ch>
int CStringT<Ch>::ReverseFind(Ch c) const {
  return ToIndex(View(m_pszData, GetLength()).rfind(c));
}

template <typename Ch>
int CStringT<Ch>::FindOneOf(const Ch* set) const {
  return ToIndex(View(m_pszData, GetLength()).find_first_of(View(set)));
}

// --- editing -------------------------------------------------------------------------------

template <typename Ch>
int CStringT<Ch>::Replace(Ch oldChar, Ch newChar) {
  int count = 0;
  int length = GetLength();
  for (int i = 0; i < length; ++i) {
    if (m_pszData[i] == oldChar) {
      m_pszData[i] = newChar;  // found something, so the block is our own
      ++count;
    }
  }
  return count;
}

template <typename Ch>
int CStringT<Ch>::Replace(const Ch* oldText, const Ch* newText) {
  auto from = View(oldText);
  auto to = View(newText);
  if (from.empty()) return 0;
  auto text = View(m_pszData, GetLength());
  std::basic_string<Ch> result;
  int count = 0;
  size_t done = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, done)) {
    result.append(text.substr(done, at - done));
    result.append(to);
    done = at + from.size();
    ++count;
  }
  if (count == 0) return 0;
  result.append(text.substr(done));
  if (result.size() > static_cast<size_t>(kMaxLength)) throw std::bad_alloc();
  SetString(result.data(), static_cast<int>(result.size()));
  return count;
}

template <typename Ch>
int CStringT<Ch>::Remove(Ch c) {
  int length = GetLength();
  Ch* end = std::remove(m_pszData, m_pszData + length, c);
  int removed = length - static_cast<int>(end - m_pszData);
  if (removed) SetLength(length - removed);
  return removed;
}

template <typename Ch>
int CStringT<Ch>::Insert(int index, Ch c) {
  return Insert(index, CStringT(&c, 1));
}

template <typename Ch>
int CStringT<Ch>::Insert(int index, const Ch* text) {
  int length = GetLength();
  int added = Length(text);
  if (added == 0) return length;
  index = std::clamp(index, 0, length);
  int total = CheckedSum(length, added);
  Ch* fresh = Allocate<Ch>(total);
  std::memcpy(fresh, m_pszData, static_cast<size_t>(index) * sizeof(Ch));
  std::memcpy(fresh + index, text, static_cast<size_t>(added) * sizeof(Ch));  // may be our own
  std::memcpy(fresh + index + added, m_pszData + index,
              static_cast<size_t>(length - index) * sizeof(Ch));
  Free(m_pszData);
  m_pszData = fresh;
  SetLength(total);
  return total;
}

template <typename Ch>
int CStringT<Ch>::Delete(int index, int count) {
  int length = GetLength();
  index = std::max(index, 0);
  count = std::max(count, 0);
  if (index >= length || count == 0) return length;
  count = std::min(count, length - index);
  std::memmove(m_pszData + index, m_pszData + index + count,
               static_cast<size_t>(length - index - count) * sizeof(Ch));
  SetLength(length - count);
  return length - count;
}

template <typename Ch>
void CStringT<Ch>::Truncate(int length) {
  if (length >= 0 && length < GetLength()) SetLength(length);
}

namespace {

template <typename Ch, typename Match>
void TrimEnds(Ch* text, int length, bool left, bool right, Match match, int& first, int& last) {
  first = 0;
  last = length;
  if (right) {
    while (last > 0 && match(text[last - 1])) --last;
  }
  if (left) {
    while (first < last && match(text[first])) ++first;
  }
}

}  // namespace

#define TESSIVOR_TRIM(name, left, right)                                                           \
  template <typename Ch>                                                                           \
  CStringT<Ch>& CStringT<Ch>::name() {                                                             \
    int first, last;                                                                               \
    TrimEnds(                                                                                      \
        m_pszData, GetLength(), left, right, [](Ch c) { return IsSpace(c); }, first, last);        \
    if (first != 0 || last != GetLength()) SetString(m_pszData + first, last - first);             \
    return *this;                                                                                  \
  }                                                                                                \
  template <typename Ch>                                                                           \
  CStringT<Ch>& CStringT<Ch>::name(Ch target) {                                                    \
    int first, last;                                                                               \
    TrimEnds(                                                                                      \
        m_pszData, GetLength(), left, right, [target](Ch c) { return c == target; }, first, last); \
    if (first != 0 || last != GetLength()) SetString(m_pszData + first, last - first);             \
    return *this;                                                                                  \
  }                                                                                                \
  template <typename Ch>                                                                           \
  CStringT<Ch>& CStringT<Ch>::name(const Ch* set) {                                                \
    auto chars = View(set);                                                                        \
    int first, last;                                                                               \
    TrimEnds(                                                                                      \
        m_pszData, GetLength(), left, right,                                                       \
        [chars](Ch c) { return chars.find(c) != chars.npos; }, first, last);                       \
    if (first != 0 || last != GetLength()) SetString(m_pszData + first, last - first);             \
    return *this;                                                                                  \
  }

TESSIVOR_TRIM(Trim, true, true)
TESSIVOR_TRIM(TrimLeft, true, false)
TESSIVOR_TRIM(TrimRight, false, true)
#undef TESSIVOR_TRIM

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeUpper() {
  std::transform(m_pszData, m_pszData + GetLength(), m_pszData, Upper<Ch>);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeLower() {
  std::transform(m_pszData, m_pszData + GetLength(), m_pszData, Lower<Ch>);
  return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeReverse() {
  std::reverse(m_pszData, m_pszData + GetLength());
  return *this;
}

// --- formatting ----------------------------------------------------------------------------

template <typename Ch>
void CStringT<Ch>::FormatV(const Ch* format, va_list args) {
  auto& text = Scratch<Ch>();
  platform::FormatV(text, format, args);
  if (text.size() > static_cast<size_t>(kMaxLength)) throw std::bad_alloc();
  SetString(text.data(), static_cast<int>(text.size()));
}

template <typename Ch>
void CStringT<Ch>::AppendFormatV(const Ch* format, va_list args) {
  auto& text = Scratch<Ch>();
  platform::FormatV(text, format, args);
  if (text.size() > static_cast<size_t>(kMaxLength)) throw std::bad_alloc();
  Append(text.data(), static_cast<int>(text.size()));
}

template <typename Ch>
void CStringT<Ch>::Format(const Ch* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

template <typename Ch>
void CStringT<Ch>::Format(UINT formatId, ...) {
  CStringT format;
  if (!format.LoadString(formatId)) return;
  va_list args;
  va_start(args, formatId);
  FormatV(format, args);
  va_end(args);
}

template <typename Ch>
void CStringT<Ch>::AppendFormat(const Ch* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

template <typename Ch>
void CStringT<Ch>::AppendFormat(UINT formatId, ...) {
  CStringT format;
  if (!format.LoadString(formatId)) return;
  va_list args;
  va_start(args, formatId);
  AppendFormatV(format, args);
  va_end(args);
}

template <typename Ch>
BOOL CStringT<Ch>::FormatMessageV(const Ch* format, va_list* args) requires(sizeof(Ch) == 2) {
  std::u16string text;
  if (!platform::FormatInserts(text, format, platform::InsertArgs::FromList(args))) return FALSE;
  if (text.size() > static_cast<size_t>(kMaxLength)) throw std::bad_alloc();
  SetString(text.data(), static_cast<int>(text.size()));
  return TRUE;
}

template <typename Ch>
BOOL CStringT<Ch>::FormatMessage(const Ch* format, ...) requires(sizeof(Ch) == 2) {
  va_list args;
  va_start(args, format);
  BOOL done = FormatMessageV(format, &args);
  va_end(args);
  return done;
}

template <typename Ch>
BOOL CStringT<Ch>::FormatMessage(UINT formatId, ...) requires(sizeof(Ch) == 2) {
  CStringT format;
  if (!format.LoadString(formatId)) return FALSE;
  va_list args;
  va_start(args, formatId);
  BOOL done = FormatMessageV(format, &args);
  va_end(args);
  return done;
}

template <typename Ch>
BOOL CStringT<Ch>::LoadString(UINT id) {
  return LoadString(platform::CurrentResourceModule(), id);
}

template <typename Ch>
BOOL CStringT<Ch>::LoadString(HINSTANCE module, UINT id) {
  std::u16string text;
  if (!platform::LoadStringResource(module, id, text)) return FALSE;
  if (text.size() > static_cast<size_t>(kMaxLength)) return FALSE;
  if constexpr (sizeof(Ch) == 2) {
    SetString(text.data(), static_cast<int>(text.size()));
  } else {
    SetOther(text.data(), static_cast<int>(text.size()));
  }
  return TRUE;
}

template class CStringT<char16_t>;
template class CStringT<char>;
