#include "Platform/Registry/RegistrySeed.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryDatabase.h"

namespace platform {
namespace {

constexpr size_t kMaxSeedFile = 16 * 1024 * 1024;

struct BadLine {
  size_t line;
  std::string message;
};

struct RootName {
  std::string_view name;
  HKEY key;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of 1 to maxDigits hexadecimal digits and nothing else.
bool ParseHex(std::string_view digits, size_t maxDigits, DWORD& value) {
  if (digits.empty() || digits.size() > maxDigits) return false;
  value = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Messages are joined by appending: GCC's -O3 takes "literal" + std::string for an overlapping
// copy and warns.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// A short, quoted excerpt of a bad line for a message, never cut inside a UTF-8 sequence.
std::string Excerpt(std::string_view s) {
  constexpr size_t kMax = 24;
  if (s.size() <= kMax) return Join({"\"", s, "\""});
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return Join({"\"", s.substr(0, cut), "...\""});
}

void AppendUtf16(std::vector<BYTE>& data, std::u16string_view text) {
  for (char16_t c : text) {
    data.push_back(static_cast<BYTE>(c & 0xFF));
    data.push_back(static_cast<BYTE>(c >> 8));
  }
}

class SeedParser {
 public:
  SeedParser(std::string_view text, std::vector<RegistrySeedEntry>& entries)
      : m_text(text), m_entries(entries) {}

  void Run() {
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
    bool first = true;
    std::string_view raw;
    while (NextLine(raw)) {
      std::string_view line = Trim(raw);
      if (line.empty() || line[0] == ';') continue;
      bool header = first && (line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4");
      first = false;
      if (header) continue;
      if (line[0] == '[') {
        KeyLine(line);
      } else if (line[0] == '"' || line[0] == '@') {
        ValueLine(line);
      } else {
        Fail(Join({"unrecognised line ", Excerpt(line)}));
      }
    }
  }

 private:
  [[noreturn]] void Fail(std::string message) const { throw BadLine{m_line, std::move(message)}; }

  bool NextLine(std::string_view& line) {
    if (m_pos >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    m_pos = end + 1;
    ++m_line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) Fail("NUL character in the line");
    if (ToUtf8(FromUtf8(line)) != line) Fail("the line is not valid UTF-8");
    return true;
  }

  void KeyLine(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') Fail("key line without a closing ']'");
    std::string_view inner = line.substr(1, line.size() - 2);
    bool remove = !inner.empty() && inner[0] == '-';
    if (remove) inner.remove_prefix(1);
    size_t slash = inner.find('\\');
    std::string_view rootName = inner.substr(0, slash);
    HKEY root = nullptr;
    for (const RootName& r : kRoots) {
      if (r.name == rootName) root = r.key;
    }
    if (!root) Fail(Join({"unknown root key ", Excerpt(rootName)}));

    RegistrySeedEntry entry;
    entry.action =
        remove ? RegistrySeedEntry::Action::DeleteKey : RegistrySeedEntry::Action::CreateKey;
    entry.line = m_line;
    entry.root = root;
    if (slash != std::string_view::npos) {
      entry.path = FromUtf8(inner.substr(slash + 1));
      size_t start = 0;
      for (;;) {
        size_t end = entry.path.find(u'\\', start);
        size_t length = (end == std::u16string::npos ? entry.path.size() : end) - start;
        if (length == 0) Fail("empty key name in the path");
        if (length > kMaxRegistryKeyName) Fail("key name longer than 255 characters");
        if (end == std::u16string::npos) break;
        start = end + 1;
      }
    }
    if (remove && entry.path.empty()) Fail("a root key cannot be deleted");
    m_inKey = !remove;
    m_entries.push_back(std::move(entry));
  }

  void ValueLine(std::string_view line) {
    if (!m_inKey) Fail("value outside a key");
    RegistrySeedEntry entry;
    entry.action = RegistrySeedEntry::Action::SetValue;
    entry.line = m_line;
    std::string_view rest = line;
    if (rest[0] == '@') {
      rest.remove_prefix(1);
    } else {
      entry.name = FromUtf8(QuotedText(rest, "value name"));
      if (entry.name.size() > kMaxRegistryValueName)
        Fail("value name longer than 16383 characters");
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest[0] != '=') Fail("missing '=' after the value name");
    rest = Trim(rest.substr(1));

    if (rest == "-") {
      entry.action = RegistrySeedEntry::Action::DeleteValue;
    } else if (!rest.empty() && rest[0] == '"') {
      std::u16string text = FromUtf8(QuotedText(rest, "text"));
      if (!Trim(rest).empty()) Fail(Join({"unexpected ", Excerpt(Trim(rest)), " after the text"}));
      if ((text.size() + 1) * 2 > kMaxRegistryValueData) Fail("value data larger than 1 MiB");
      entry.type = REG_SZ;
      AppendUtf16(entry.data, text);
      AppendUtf16(entry.data, std::u16string_view(u"", 1));
    } else if (StartsWithNoCase(rest, "dword:")) {
      DWORD value;
      if (!ParseHex(rest.substr(6), 8, value)) Fail(Join({"bad dword value ", Excerpt(rest)}));
      entry.type = REG_DWORD;
      for (int shift = 0; shift < 32; shift += 8)
        entry.data.push_back(static_cast<BYTE>(value >> shift));
    } else if (StartsWithNoCase(rest, "hex")) {
      std::string_view after = rest.substr(3);
      entry.type = REG_BINARY;
      if (!after.empty() && after[0] == '(') {
        size_t close = after.find(')');
        if (close == std::string_view::npos ||
            !ParseHex(after.substr(1, close - 1), 8, entry.type)) {
          Fail(Join({"bad value kind ", Excerpt(rest)}));
        }
        after.remove_prefix(close + 1);
      }
      if (after.empty() || after[0] != ':') Fail(Join({"unknown value type ", Excerpt(rest)}));
      HexBytes(after.substr(1), entry.data);
    } else {
      Fail(Join({"unknown value type ", Excerpt(rest)}));
    }
    m_entries.push_back(std::move(entry));
  }

  // A quoted text with \\ and \" escapes at the start of rest, which moves past it.
  std::string QuotedText(std::string_view& rest, std::string_view what) {
    std::string text;
    for (size_t i = 1; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') {
        rest.remove_prefix(i + 1);
        return text;
      }
      if (c == '\\') {
        if (++i == rest.size()) break;
        if (rest[i] != '\\' && rest[i] != '"') {
          Fail(Join({"unknown escape ", Excerpt(rest.substr(i - 1, 2)), " in the ", what}));
        }
        c = rest[i];
      }
      text.push_back(c);
    }
    Fail(Join({"unterminated ", what}));
  }

  // Comma-separated bytes of two hexadecimal digits; a backslash at the end of a line carries
  // the list on to the next line.
  void HexBytes(std::string_view segment, std::vector<BYTE>& data) {
    for (;;) {
      segment = Trim(segment);
      bool more = !segment.empty() && segment.back() == '\\';
      if (more) segment = Trim(segment.substr(0, segment.size() - 1));
      for (size_t start = 0; !segment.empty();) {
        size_t comma = segment.find(',', start);
        bool last = comma == std::string_view::npos;
        std::string_view token =
            Trim(segment.substr(start, last ? segment.size() - start : comma - start));
        if (token.empty() && last && more && start > 0) break;  // "01,02,\" before a continuation
        DWORD value;
        if (token.empty()) Fail("missing hex byte");
        if (!ParseHex(token, 2, value)) Fail(Join({"bad hex byte ", Excerpt(token)}));
        if (data.size() >= kMaxRegistryValueData) Fail("value data larger than 1 MiB");
        data.push_back(static_cast<BYTE>(value));
        if (last) break;
        start = comma + 1;
      }
      if (!more) return;
      if (!NextLine(segment)) Fail("the value continues past the end of the file");
    }
  }

  std::string_view m_text;
  std::vector<RegistrySeedEntry>& m_entries;
  size_t m_pos = 0;
  size_t m_line = 0;
  bool m_inKey = false;
};

std::string LineMessage(size_t line, const std::string& message) {
  return Join({"line ", std::to_string(line), ": ", message});
}

// Applies parsed entries inside the caller's transaction.
RegistrySeedResult Apply(RegistryDatabase& db, const std::vector<RegistrySeedEntry>& entries) {
  RegistryKeyId current = 0;
  for (const RegistrySeedEntry& entry : entries) {
    LONG error = ERROR_SUCCESS;
    RegistryKeyId id = 0;
    if (entry.action == RegistrySeedEntry::Action::CreateKey ||
        entry.action == RegistrySeedEntry::Action::DeleteKey) {
      if (!PredefinedKeyId(entry.root, id)) error = ERROR_INVALID_HANDLE;
      bool create = entry.action == RegistrySeedEntry::Action::CreateKey;
      std::u16string_view path = entry.path;
      while (error == ERROR_SUCCESS && !path.empty()) {
        size_t end = path.find(u'\\');
        std::u16string_view name = path.substr(0, end);
        path = end == std::u16string_view::npos ? std::u16string_view() : path.substr(end + 1);
        error = db.FindSubKey(id, name, id);
        if (error == ERROR_FILE_NOT_FOUND && create) error = db.AddSubKey(id, name, id);
      }
      if (create) {
        current = error == ERROR_SUCCESS ? id : 0;
      } else {
        current = 0;
        if (error == ERROR_SUCCESS) error = db.DeleteTree(id);
        if (error == ERROR_FILE_NOT_FOUND) error = ERROR_SUCCESS;  // nothing to delete
      }
    } else if (current == 0) {
      error = ERROR_INVALID_DATA;
    } else if (entry.action == RegistrySeedEntry::Action::SetValue) {
      error = db.WriteValue(current, entry.name, entry.type, entry.data.data(),
                            static_cast<DWORD>(entry.data.size()));
    } else {
      error = db.DeleteValue(current, entry.name);
      if (error == ERROR_FILE_NOT_FOUND) error = ERROR_SUCCESS;
    }
    if (error != ERROR_SUCCESS) {
      return {error, entry.line,
              LineMessage(entry.line, Join({"the registry refused the entry (error ",
                                            std::to_string(error), ")"}))};
    }
  }
  return {};
}

}  // namespace

RegistrySeedResult ParseRegistrySeed(std::string_view text,
                                     std::vector<RegistrySeedEntry>& entries) {
  entries.clear();
  try {
    SeedParser(text, entries).Run();
  } catch (const BadLine& bad) {
    entries.clear();
    return {ERROR_INVALID_DATA, bad.line, LineMessage(bad.line, bad.message)};
  }
  return {};
}

namespace {

// Reads and checks one seed file.
RegistrySeedResult ReadSeed(const std::string& hostPath, std::vector<RegistrySeedEntry>& entries) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "rb"), std::fclose);
  if (!file) {
    LONG error = errno == ENOENT   ? ERROR_FILE_NOT_FOUND
                 : errno == EACCES ? ERROR_ACCESS_DENIED
                                   : ERROR_OPEN_FAILED;
    return {error, 0, Join({"cannot open ", hostPath})};
  }
  std::string text;
  char chunk[65536];
  while (size_t got = std::fread(chunk, 1, sizeof chunk, file.get())) {
    if (text.size() + got > kMaxSeedFile)
      return {ERROR_INVALID_DATA, 0, Join({hostPath, " is larger than 16 MiB"})};
    text.append(chunk, got);
  }
  if (std::ferror(file.get())) return {ERROR_READ_FAULT, 0, Join({"cannot read ", hostPath})};
  return ParseRegistrySeed(text, entries);
}

}  // namespace

RegistrySeedResult LoadRegistrySeed(const std::string& hostPath) { return LoadRegistrySeeds({hostPath}); }

RegistrySeedResult LoadRegistrySeeds(const std::vector<std::string>& hostPaths) {
  std::vector<std::vector<RegistrySeedEntry>> seeds(hostPaths.size());
  for (size_t i = 0; i < hostPaths.size(); ++i) {
    RegistrySeedResult result = ReadSeed(hostPaths[i], seeds[i]);
    if (!result.ok()) {
      result.file = hostPaths[i];
      return result;
    }
  }

  RegistryDatabase::Access access;
  RegistryDatabase* db = access.database();
  if (!db) {
    return {access.error(), 0,
            Join({"cannot open the registry (error ", std::to_string(access.error()), ")"})};
  }
  // One transaction: seeds that fail part way leave the registry as it was, and a fresh root
  // waits for one commit instead of one for each file.
  RegistrySeedResult failed;
  LONG error = db->Transaction([&] {
    for (size_t i = 0; i < seeds.size(); ++i) {
      failed = Apply(*db, seeds[i]);
      if (!failed.ok()) {
        failed.file = hostPaths[i];
        return failed.error;
      }
    }
    return LONG{ERROR_SUCCESS};
  });
  if (!failed.ok()) return failed;
  if (error != ERROR_SUCCESS) {
    return {error, 0, Join({"cannot write the registry (error ", std::to_string(error), ")"})};
  }
  return {};
}

}  // namespace platform
