#include "Application/Foundation/Basekit/CRegistryTextReader.h"

#include <initializer_list>
#include <algorithm>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr DWORD kChunk = 64 * 1024;

struct Root {
  const char16_t* name;
  HKEY key;
};
const Root kRoots[] = {{u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                       {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                       {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                       {u"HKEY_USERS", HKEY_USERS}};

bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n'; }

int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

WCHAR Unescaped(WCHAR c) {
  switch (c) {
    case u'n': return u'\n';
    case u't': return u'\t';
    case u'v': return u'\v';
    case u'b': return u'\b';
    case u'r': return u'\r';
    case u'f': return u'\f';
    case u'a': return u'\a';
    case u'\\':
    case u'?':
    case u'\'':
    case u'"': return c;
    default: return 0;
  }
}

}  // namespace

CRegistryTextReader::CRegistryTextReader(HANDLE file) : m_file(file) {}

CRegistryTextReader::~CRegistryTextReader() = default;

bool CRegistryTextReader::Fill() {
  if (m_endOfFile) return false;
  // Read data is dropped from the front only now and then, so that a long line is not moved
  // once for every chunk.
  if (m_position >= kChunk) {
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position));
    m_position = 0;
  }
  size_t old = m_buffer.size();
  m_buffer.resize(old + kChunk);
  DWORD got = 0;
  if (!::ReadFile(m_file, m_buffer.data() + old, kChunk, &got, nullptr)) {
    m_readError = true;
    got = 0;
  }
  m_buffer.resize(old + got);
  if (got == 0) m_endOfFile = true;
  return got > 0;
}

void CRegistryTextReader::Decode(size_t from, size_t to, std::u16string& line) const {
  if (m_utf16) {
    line.assign((to - from) / 2, u'\0');
    for (size_t i = 0; i < line.size(); ++i) {
      line[i] = static_cast<char16_t>(m_buffer[from + 2 * i] | (m_buffer[from + 2 * i + 1] << 8));
    }
  } else {
    line = platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(m_buffer.data() + from), to - from));
  }
  while (!line.empty() && (line.back() == u'\r' || line.back() == u'\n')) line.pop_back();
}

// One line up to its line feed or the end of the file, without CR and LF at its end.
CRegistryTextReader::Line CRegistryTextReader::ReadPhysicalLine(std::u16string& line) {
  const size_t unit = m_utf16 ? 2 : 1;
  size_t scanned = 0;  // bytes after m_position known to hold no line feed
  bool tooLong = false;
  line.clear();
  for (;;) {
    size_t end = m_position + scanned;
    while (end + unit <= m_buffer.size() && !(m_buffer[end] == '\n' && (unit == 1 || m_buffer[end + 1] == 0))) {
      end += unit;
    }
    if (end + unit <= m_buffer.size()) {
      if (!tooLong) Decode(m_position, end, line);
      m_position = end + unit;
      return tooLong ? Line::TooLong : Line::Read;
    }
    if (end - m_position > kMaxLineBytes) {
      tooLong = true;  // what was gathered is dropped; the rest of the line is skipped as it comes
      m_position = end;
    }
    scanned = end - m_position;
    if (!Fill()) {
      size_t stop = m_position + (m_buffer.size() - m_position) / unit * unit;
      if (tooLong) {
        m_position = m_buffer.size();
        return Line::TooLong;
      }
      if (stop == m_position) {
        m_position = m_buffer.size();
        return Line::End;
      }
      Decode(m_position, stop, line);
      m_position = m_buffer.size();
      return Line::Read;
    }
  }
}

CRegistryTextReader::Line CRegistryTextReader::ReadLogicalLine(CString& result) {
  std::u16string line;
  Line state = ReadPhysicalLine(line);
  if (state == Line::End) return state;
  bool tooLong = state == Line::TooLong;
  while (!line.empty() && line.back() == u'\\') {
    line.pop_back();
    std::u16string next;
    Line more = ReadPhysicalLine(next);
    if (more == Line::End) break;
    if (more == Line::TooLong) tooLong = true;
    size_t first = 0;
    while (first < next.size() && IsSpace(next[first])) ++first;
    if (line.size() + next.size() - first > kMaxLineBytes) tooLong = true;
    if (tooLong) {
      line.clear();
      line.append(next.size() > first && next.back() == u'\\' ? u"\\" : u"");
      continue;
    }
    line.append(next, first, std::u16string::npos);
  }
  if (tooLong) return Line::TooLong;
  result = CString(line.c_str(), static_cast<int>(line.size()));
  return Line::Read;
}

bool CRegistryTextReader::ReadFile() {
  m_buffer.clear();
  m_position = 0;
  m_endOfFile = false;
  Fill();
  if (m_readError) return false;
  if (m_buffer.size() >= 2 && m_buffer[0] == 0xFF && m_buffer[1] == 0xFE) {
    m_utf16 = true;
    m_position = 2;
  }
  CString line;
  Line state = ReadLogicalLine(line);
  if (state == Line::End) return !m_readError;
  StoreHeader(state == Line::Read ? line : CString());
  while ((state = ReadLogicalLine(line)) != Line::End) {
    if (state == Line::Read) HandleLine(line);
  }
  return !m_readError;
}

void CRegistryTextReader::StoreHeader(const CString& header) { m_header = header; }

bool CRegistryTextReader::HandleLine(CString line) {
  line.Trim();
  int at = line.FindOneOf(u"\"@[;");
  if (at < 0) return false;
  switch (line[at]) {
    case u'[': return HandleKeyLine(line.Mid(at));
    case u'"': return HandleValueLine(line.Mid(at));
    case u'@': return HandleDefaultValueLine(line.Mid(at));
    default: return false;
  }
}

bool CRegistryTextReader::HandleKeyLine(const CString& line) {
  CloseKey();
  int close = line.Find(u']');
  CString path = close >= 0 ? line.Left(close) : line;
  path.Remove(u'[');
  path.Remove(u']');
  path.Trim();
  if (path.IsEmpty()) return false;
  bool deletion = path[0] == u'-';
  if (deletion) path.Delete(0);
  int slash = path.Find(u'\\');
  if (slash < 0) return false;
  CString rootName = path.Left(slash);
  CString subKey = path.Mid(slash + 1);
  for (const Root& root : kRoots) {
    if (rootName == root.name) {
      if (!deletion) return OpenKey(root.key, subKey);
      // Deleting a root itself is never what a file can ask for.
      CString rest = subKey;
      rest.Trim(u'\\');
      return !rest.IsEmpty() && DeleteKey(root.key, subKey);
    }
  }
  return false;
}

bool CRegistryTextReader::ParseQuoted(const CString& text, int start, CString& result, int& end) {
  result.Empty();
  if (text[start] != u'"') return false;
  std::u16string out;
  int length = text.GetLength();
  for (int i = start + 1; i < length; ++i) {
    WCHAR c = text[i];
    if (c == u'"') {
      end = i + 1;
      result = CString(out.c_str(), static_cast<int>(out.size()));
      return true;
    }
    if (c == u'\\' && i + 1 < length) {
      WCHAR next = text[i + 1];
      WCHAR replaced = Unescaped(next);
      ++i;
      if (replaced) {
        out.push_back(replaced);
      } else if (next != u'0') {
        // Not an escape: kept as written, as files of the older form spell paths.
        out.push_back(c);
        out.push_back(next);
      }
      continue;
    }
    out.push_back(c);
  }
  return false;
}

bool CRegistryTextReader::HandleValueLine(const CString& line) {
  if (line.GetLength() < 5) return false;
  CString name;
  int end = 0;
  int equals = -1;
  if (ParseQuoted(line, 0, name, end)) {
    while (end < line.GetLength() && IsSpace(line[end])) ++end;
    if (line[end] == u'=') equals = end;
  }
  if (equals < 0) {
    // The older form: whatever stands before the first equals sign, without quotes.
    equals = line.Find(u'=');
    if (equals < 0) return false;
    name = line.Left(equals);
    name.TrimRight();
    name.Remove(u'"');
  }
  CString data = line.Mid(equals + 1);
  data.Trim();
  return SetValue(name, data);
}

bool CRegistryTextReader::HandleDefaultValueLine(const CString& line) {
  CString rest = line.Mid(1);
  if (rest.GetLength() < 5) return false;
  rest.TrimLeft();
  if (rest[0] != u'=') return false;
  CString data = rest.Mid(1);
  data.Trim();
  return SetValue(CString(), data);
}

bool CRegistryTextReader::SetValue(const CString& name, const CString& data) {
  if (data.IsEmpty()) return false;
  if (data[0] == u'-') return DeleteValue(name);
  if (data[0] == u'"') {
    CString text;
    return ParseQuotedText(data, text) && WriteTextValue(name, text);
  }
  int colon = data.Find(u':');
  if (colon < 0) return false;
  CString type = data.Left(colon);
  type.TrimRight();
  type.MakeLower();
  CString payload = data.Mid(colon + 1);
  payload.TrimLeft();
  if (type == u"dword") {
    DWORD value = 0;
    return ParseNumber(payload, value) && WriteNumberValue(name, value);
  }
  if (type == u"hex") {
    std::vector<BYTE> bytes;
    return ParseByteList(payload, bytes) &&
           WriteByteValue(name, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  if (type == u"hex(7)") {
    std::vector<WCHAR> units;
    return ParseMultiTextByteList(payload, units) &&
           WriteMultiTextValue(name, units.data(), static_cast<DWORD>(units.size()));
  }
  return false;
}

bool CRegistryTextReader::ParseQuotedText(const CString& data, CString& text) {
  int end = 0;
  return ParseQuoted(data, 0, text, end);
}

bool CRegistryTextReader::ParseNumber(const CString& payload, DWORD& value) {
  if (payload.GetLength() < 8) return false;
  value = 0;
  for (int i = 0; i < 8; ++i) {
    int digit = HexDigit(payload[i]);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  return true;
}

// Comma-separated hexadecimal bytes up to a semicolon. An empty list is zero bytes; an item that
// is not one or two hexadecimal digits rejects the line.
bool CRegistryTextReader::ParseByteList(const CString& payload, std::vector<BYTE>& bytes) {
  bytes.clear();
  int semicolon = payload.Find(u';');
  const WCHAR* text = payload.GetString();
  int length = semicolon >= 0 ? semicolon : payload.GetLength();
  int first = 0;
  while (first < length && IsSpace(text[first])) ++first;
  while (length > first && IsSpace(text[length - 1])) --length;
  if (first == length) return true;
  if (static_cast<size_t>((length - first) / 3 + 1) > platform::kMaxRegistryValueData) return false;
  bytes.reserve(static_cast<size_t>((length - first) / 3 + 1));
  int i = first;
  for (;;) {
    while (i < length && IsSpace(text[i])) ++i;
    int value = 0, digits = 0;
    for (int digit; i < length && (digit = HexDigit(text[i])) >= 0; ++i, ++digits) {
      if (digits == 2) return false;  // before a third digit could grow the value past a byte
      value = value * 16 + digit;
    }
    while (i < length && IsSpace(text[i])) ++i;
    if (digits == 0) return false;
    bytes.push_back(static_cast<BYTE>(value));
    if (i == length) return true;
    if (text[i] != u',') return false;
    ++i;
  }
}

bool CRegistryTextReader::ParseMultiTextByteList(const CString& payload, std::vector<WCHAR>& units) {
  std::vector<BYTE> bytes;
  if (!ParseByteList(payload, bytes)) return false;
  units.clear();
  if (m_utf16) {
    if (bytes.size() % 2 != 0) return false;
    for (size_t i = 0; i < bytes.size(); i += 2) units.push_back(static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8)));
  } else {
    // Files of the older form carry one byte per character.
    for (BYTE b : bytes) units.push_back(b);
  }
  return true;
}
