#include "Application/Foundation/Basekit/CRegistryTextWriter.h"

#include <cstring>
#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr size_t kWriteChunk = 64 * 1024;

void AppendHexList(CString& line, const BYTE* bytes, size_t count) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  if (count == 0) return;
  std::u16string list(count * 3 - 1, u',');
  for (size_t i = 0; i < count; ++i) {
    list[3 * i] = kDigits[bytes[i] >> 4];
    list[3 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  line.Append(list.c_str(), static_cast<int>(list.size()));
}

}  // namespace

CRegistryTextWriter::CRegistryTextWriter(HANDLE file, bool utf16) : m_file(file), m_utf16(utf16) {}

CRegistryTextWriter::~CRegistryTextWriter() = default;

const char16_t* CRegistryTextWriter::RootName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return u"HKEY_CLASSES_ROOT";
  if (root == HKEY_CURRENT_USER) return u"HKEY_CURRENT_USER";
  if (root == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
  if (root == HKEY_USERS) return u"HKEY_USERS";
  return u"";
}

CString CRegistryTextWriter::Escape(const CString& text) {
  CString out;
  out.Preallocate(text.GetLength() + 8);
  for (int i = 0; i < text.GetLength(); ++i) {
    WCHAR c = text[i];
    const char16_t* escape = nullptr;
    switch (c) {
      case u'\\': escape = u"\\\\"; break;
      case u'"': escape = u"\\\""; break;
      case u'\n': escape = u"\\n"; break;
      case u'\r': escape = u"\\r"; break;
      case u'\t': escape = u"\\t"; break;
      case u'\v': escape = u"\\v"; break;
      case u'\b': escape = u"\\b"; break;
      case u'\f': escape = u"\\f"; break;
      case u'\a': escape = u"\\a"; break;
      default: break;
    }
    if (escape) {
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

CString CRegistryTextWriter::ValueLine(const SValue& value) const {
  CString line = u"\"" + Escape(value.name) + u"\"=";
  const std::vector<BYTE>& data = value.data;
  switch (value.type) {
    case REG_SZ: {
      std::u16string text;
      for (size_t i = 0; i + 1 < data.size(); i += 2) {
        auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
      }
      line += u"\"" + Escape(CString(text.c_str(), static_cast<int>(text.size()))) + u"\"";
      return line;
    }
    case REG_DWORD: {
      DWORD number = 0;
      std::memcpy(&number, data.data(), data.size() < sizeof number ? data.size() : sizeof number);
      line.AppendFormat(u"dword:%08x", number);
      return line;
    }
    case REG_BINARY:
      line += u"hex:";
      AppendHexList(line, data.data(), data.size());
      return line;
    case REG_MULTI_SZ:
      line += u"hex(7):";
      if (m_utf16) {
        AppendHexList(line, data.data(), data.size());
      } else {
        // A UTF-8 file carries one byte per character, as files of the older form did.
        std::vector<BYTE> low;
        for (size_t i = 0; i + 1 < data.size(); i += 2) low.push_back(data[i]);
        AppendHexList(line, low.data(), low.size());
      }
      return line;
    default:
      return CString();
  }
}

bool CRegistryTextWriter::WriteByteOrderMark() {
  if (m_utf16) m_pending.append("\xFF\xFE");
  return Flush();
}

bool CRegistryTextWriter::Flush() {
  if (m_failed) return false;
  size_t done = 0;
  while (done < m_pending.size()) {
    DWORD chunk = static_cast<DWORD>(std::min(m_pending.size() - done, kWriteChunk));
    DWORD written = 0;
    if (!::WriteFile(m_file, m_pending.data() + done, chunk, &written, nullptr) || written != chunk) {
      m_failed = true;
      return false;
    }
    done += chunk;
  }
  m_pending.clear();
  return true;
}

bool CRegistryTextWriter::WriteLine(const CString& line) {
  if (m_utf16) {
    size_t at = m_pending.size();
    m_pending.resize(at + 2 * static_cast<size_t>(line.GetLength()));
    const WCHAR* text = line.GetString();
    for (int i = 0; i < line.GetLength(); ++i) {
      m_pending[at++] = static_cast<char>(text[i] & 0xFF);
      m_pending[at++] = static_cast<char>(text[i] >> 8);
    }
    m_pending.append("\r\0\n\0", 4);
  } else {
    m_pending.append(platform::ToUtf8(std::u16string_view(line.GetString(), static_cast<size_t>(line.GetLength()))));
    m_pending.append("\r\n");
  }
  return m_pending.size() < kWriteChunk ? !m_failed : Flush();
}

bool CRegistryTextWriter::WriteKey(const CString& keyPath, bool withSubKeys) {
  WriteLine(u"[" + keyPath + u"]");
  SValue value;
  if (FirstValue(keyPath, value)) {
    do {
      CString line = ValueLine(value);
      if (!line.IsEmpty()) WriteLine(line);
    } while (NextValue(value));
  }
  EndValues();
  WriteLine(CString());
  if (withSubKeys) {
    CString name;
    if (FirstSubKey(keyPath, name)) {
      do {
        if (!WriteKey(keyPath + u"\\" + name, true)) break;
      } while (NextSubKey(name));
    }
    EndSubKeys();
  }
  return !m_failed;
}

bool CRegistryTextWriter::WriteFile(const CString& keyPath, bool withSubKeys) {
  CString path = keyPath;
  path.Trim(u'\\');
  WriteByteOrderMark();
  WriteLine(kHeader);
  WriteLine(CString());
  WriteKey(path, withSubKeys);
  return Flush();
}
