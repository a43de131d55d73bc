#include "Platform/Kernel/FormatMessage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "Platform/Kernel/FormatSpec.h"
#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/MessageTable.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

std::atomic<MessageTableResolver> g_resolver{nullptr};

constexpr int kMaxInsert = 99;
// An insert's '*' width and precision come from the two inserts after it.
constexpr size_t kArgSlots = kMaxInsert + 2;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

struct Insert {
  int number = 0;
  FormatSpec spec;
  size_t length = 0;  // pattern characters after the '%'

  int StarCount() const { return int(spec.widthFromArgument) + int(spec.precisionFromArgument); }
};

// Parses the insert whose first digit `p` points at: one or two digits, then an optional
// conversion between exclamation marks. False when the conversion is malformed or unclosed.
bool ParseInsert(const char16_t* p, Insert& insert) {
  int number = p[0] - u'0';
  size_t used = 1;
  if (IsDigit(p[1])) {
    number = number * 10 + (p[1] - u'0');
    used = 2;
  }
  insert.number = number;
  if (p[used] == u'!') {
    const char16_t* first = p + used + 1;
    const char16_t* close = first;
    while (*close && *close != u'!') ++close;
    if (*close != u'!') return false;
    size_t consumed = ParseFormatSpec(first, close, insert.spec);
    if (consumed == 0 || first + consumed != close) return false;
    used = static_cast<size_t>(close + 1 - p);
  } else {
    insert.spec = FormatSpec{};
    insert.spec.conversion = u's';
  }
  insert.length = used;
  return true;
}

// Whether the insert can be printed at all; floating point never could.
bool Printable(const Insert& insert, FormatArgKind& kind) {
  if (!FormatValueKind(insert.spec, kind)) kind = FormatArgKind::Pointer;
  return kind != FormatArgKind::Double;
}

// Serves one insert's arguments from the values: its '*' arguments first, then its value.
class InsertSource final : public FormatArgSource {
 public:
  InsertSource(const DWORD_PTR* values, const Insert& insert)
      : m_values(values), m_number(insert.number), m_stars(insert.StarCount()) {}

  bool Fetch(FormatArgKind kind, FormatArgValue& value) override {
    int number = m_next < m_stars ? m_number + 1 + m_next : m_number;
    ++m_next;
    DWORD_PTR raw = m_values[number - 1];
    switch (kind) {
      case FormatArgKind::Int32:
        value.int32 = static_cast<int32_t>(static_cast<uint32_t>(raw));
        return true;
      case FormatArgKind::Int64:
        value.int64 = static_cast<int64_t>(raw);
        return true;
      case FormatArgKind::Pointer:
        value.pointer = reinterpret_cast<const void*>(raw);
        return true;
      case FormatArgKind::Double:
        break;
    }
    return false;
  }

 private:
  const DWORD_PTR* m_values;
  int m_number;
  int m_stars;
  int m_next = 0;
};

enum class Slot : uint8_t { Unused, Narrow, Wide };

// A va_list holds no count and no types: the pattern says which arguments there are and
// what each one is, so they are read once, in order, into values.
bool ReadList(const char16_t* pattern, va_list* list, std::array<DWORD_PTR, kArgSlots>& values,
              size_t& count) {
  std::array<Slot, kArgSlots> slots{};
  size_t highest = 0;
  for (const char16_t* p = pattern; *p; ++p) {
    if (*p != u'%') continue;
    ++p;
    if (*p == 0 || *p == u'0') break;
    if (!IsDigit(*p)) continue;
    Insert insert;
    FormatArgKind kind;
    if (!ParseInsert(p, insert) || !Printable(insert, kind)) return false;
    size_t value = static_cast<size_t>(insert.number - 1);
    if (kind != FormatArgKind::Int32)
      slots[value] = Slot::Wide;
    else if (slots[value] == Slot::Unused)
      slots[value] = Slot::Narrow;
    for (int i = 1; i <= insert.StarCount(); ++i) {
      if (slots[value + i] == Slot::Unused) slots[value + i] = Slot::Narrow;
    }
    highest = std::max(highest, value + 1 + static_cast<size_t>(insert.StarCount()));
    p += insert.length - 1;
  }
  va_list ap;
  va_copy(ap, *list);
  for (size_t i = 0; i < highest; ++i) {
    // An argument the pattern never names is skipped as a pointer-sized one.
    if (slots[i] == Slot::Narrow) {
      values[i] = static_cast<DWORD_PTR>(static_cast<intptr_t>(va_arg(ap, int)));
    } else {
      values[i] = reinterpret_cast<DWORD_PTR>(va_arg(ap, const void*));
    }
  }
  va_end(ap);
  count = highest;
  return true;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Breaks one line (no CR LF inside) at blanks so that no line is longer than `width`, unless
// a single word is: words are never split.
void WrapLine(std::u16string& out, std::u16string_view line, size_t width) {
  size_t column = 0;
  size_t i = 0;
  bool lineStarted = false;
  while (i < line.size()) {
    size_t blanksAt = i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::u16string_view blanks = line.substr(blanksAt, i - blanksAt);
    size_t wordAt = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    std::u16string_view word = line.substr(wordAt, i - wordAt);
    if (word.empty()) {
      if (column + blanks.size() <= width) out += blanks;  // trailing blanks, if they fit
      break;
    }
    if (!lineStarted || column + blanks.size() + word.size() <= width) {
      out += blanks;
      out += word;
      column += blanks.size() + word.size();
      lineStarted = true;
    } else {
      out += u"\r\n";
      out += word;
      column = word.size();
    }
  }
}

std::u16string Wrap(const std::u16string& text, size_t width) {
  std::u16string out;
  size_t start = 0;
  for (;;) {
    size_t hardBreak = text.find(u"\r\n", start);
    size_t stop = hardBreak == std::u16string::npos ? text.size() : hardBreak;
    WrapLine(out, std::u16string_view(text).substr(start, stop - start), width);
    if (hardBreak == std::u16string::npos) return out;
    out += u"\r\n";
    start = hardBreak + 2;
  }
}

bool Fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

bool FormatInserts(std::u16string& out, const char16_t* pattern, const InsertArgs& args,
                   DWORD flags) {
  if (!pattern) return Fail();
  bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  DWORD width = flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;

  std::array<DWORD_PTR, kArgSlots> listValues{};
  const DWORD_PTR* values = args.array;
  size_t count = args.array ? args.count : 0;
  if (!ignoreInserts && args.list) {
    if (!ReadList(pattern, args.list, listValues, count)) return Fail();
    values = listValues.data();
  }

  std::u16string text;
  const char16_t* p = pattern;
  while (*p) {
    char16_t c = *p++;
    if (c != u'%') {
      // With a line width, the pattern's own line breaks are only blanks; %n stays a break.
      if (width != 0 && (c == u'\r' || c == u'\n')) {
        if (c == u'\r' && *p == u'\n') ++p;
        text.push_back(u' ');
      } else {
        text.push_back(c);
      }
      continue;
    }
    c = *p;
    if (c == 0) {
      text.push_back(u'%');
      break;
    }
    if (c == u'0') break;
    if (IsDigit(c)) {
      Insert insert;
      if (ignoreInserts) {
        size_t digits = IsDigit(p[1]) ? 2 : 1;
        text.push_back(u'%');
        text.append(p, digits);
        p += digits;
        continue;
      }
      FormatArgKind kind;
      if (!ParseInsert(p, insert) || !Printable(insert, kind)) return Fail();
      // A missing argument fails cleanly instead of reading past the caller's values.
      size_t last = static_cast<size_t>(insert.number + insert.StarCount());
      if (!values || last > count || last > kArgSlots) return Fail();
      InsertSource source(values, insert);
      if (!FormatConversion(text, insert.spec, source)) return Fail();
      p += insert.length;
      continue;
    }
    ++p;
    switch (c) {
      case u'n':
        text += u"\r\n";
        break;
      case u'r':
        text.push_back(u'\r');
        break;
      case u't':
        text.push_back(u'\t');
        break;
      case u'b':
        text.push_back(u' ');
        break;
      default:
        // %% %. %! "% " and any other character: the character itself.
        text.push_back(c);
        break;
    }
  }
  if (width != 0 && width != FORMAT_MESSAGE_MAX_WIDTH_MASK) text = Wrap(text, width);
  out += text;
  return true;
}

void SetMessageTableResolver(MessageTableResolver resolver) { g_resolver.store(resolver); }

namespace {

DWORD FindPattern(DWORD flags, LPCVOID module, DWORD messageId, DWORD languageId,
                  std::u16string& pattern) {
  // The tables hold one language, which answers whatever language is asked for.
  if (MessageTableResolver resolver = g_resolver.load())
    return resolver(flags, module, messageId, languageId, pattern);
  return FindMessage(flags, module, messageId, pattern);
}

}  // namespace

DWORD FormatMessageText(DWORD flags, LPCVOID module, DWORD messageId, const InsertArgs& args,
                        std::u16string& out) {
  if (!(flags & (FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM)) ||
      (flags & FORMAT_MESSAGE_FROM_STRING))
    return ERROR_INVALID_PARAMETER;
  std::u16string pattern;
  DWORD error = FindPattern(flags, module, messageId, 0, pattern);
  if (error != ERROR_SUCCESS) return error;
  DWORD passed = flags & (FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK);
  return FormatInserts(out, pattern.c_str(), args, passed) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

}  // namespace platform

DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                    DWORD size, va_list* args) {
  bool allocate = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
  auto fail = [](DWORD error) -> DWORD {
    SetLastError(error);
    return 0;
  };
  if (!buffer) return fail(ERROR_INVALID_PARAMETER);
  if (allocate) *reinterpret_cast<LPWSTR*>(buffer) = nullptr;

  constexpr DWORD kSources =
      FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
  std::u16string found;
  const char16_t* pattern = nullptr;
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if ((flags & kSources) != FORMAT_MESSAGE_FROM_STRING || !source) {
      return fail(ERROR_INVALID_PARAMETER);
    }
    pattern = static_cast<const char16_t*>(source);
  } else if (flags & kSources) {
    DWORD error = platform::FindPattern(flags, source, messageId, languageId, found);
    if (error != ERROR_SUCCESS) return fail(error);
    pattern = found.c_str();
  } else {
    return fail(ERROR_INVALID_PARAMETER);
  }

  platform::InsertArgs inserts;
  if (args && !(flags & FORMAT_MESSAGE_IGNORE_INSERTS)) {
    inserts = (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY)
                  ? platform::InsertArgs::FromArray(reinterpret_cast<const DWORD_PTR*>(args),
                                                    platform::kArgSlots)
                  : platform::InsertArgs::FromList(args);
  }
  std::u16string text;
  DWORD passed = flags & (FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK);
  if (!platform::FormatInserts(text, pattern, inserts, passed)) return 0;

  if (allocate) {
    size_t chars = std::max<size_t>(text.size() + 1, size);
    auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
    if (!block) return fail(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *reinterpret_cast<LPWSTR*>(buffer) = block;
  } else {
    if (text.size() + 1 > size) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  }
  return static_cast<DWORD>(text.size());
}
