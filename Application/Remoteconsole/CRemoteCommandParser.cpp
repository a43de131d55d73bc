#include "Application/Remoteconsole/CRemoteCommandParser.h"

#include <algorithm>

#include "Platform/Kernel/Text.h"

namespace remoteconsole {
namespace {

bool EndsName(char16_t c) { return c == u' ' || c == u'\t'; }
bool EndsArgument(char16_t c) { return c == u',' || c == u'\r' || c == u'\n'; }

bool IsHexPrefix(const CString& token) {
  return token.GetLength() >= 2 && token[0] == u'0' && (token[1] == u'x' || token[1] == u'X');
}

bool IsWordCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// The places where `name` stands as a word of its own: a macro "G" must not rewrite the G of
// "SetGeneralGain".
std::vector<int> WordOccurrences(const CString& line, const CString& name) {
  std::vector<int> found;
  const int length = name.GetLength();
  for (int at = line.Find(name); at >= 0; at = line.Find(name, at + 1)) {
    const bool startsWord = at == 0 || !IsWordCharacter(line[at - 1]) || !IsWordCharacter(name[0]);
    const int after = at + length;
    const bool endsWord =
        after >= line.GetLength() || !IsWordCharacter(line[after]) || !IsWordCharacter(name[length - 1]);
    if (startsWord && endsWord && (found.empty() || at >= found.back() + length)) found.push_back(at);
  }
  return found;
}

}  // namespace

bool CRemoteCommandParser::ExpandMacros(CString& line) const {
  for (const Macro& macro : m_macros) {
    if (macro.name.IsEmpty()) continue;
    const std::vector<int> found = WordOccurrences(line, macro.name);
    if (found.empty()) continue;
    // Checked before the text grows: a short line of a long macro could otherwise ask for
    // gigabytes.
    const long long grown =
        static_cast<long long>(line.GetLength()) +
        static_cast<long long>(found.size()) * (macro.text.GetLength() - macro.name.GetLength());
    if (grown > kMaxLineLength) return false;
    CString expanded;
    int from = 0;
    for (int at : found) {
      expanded += line.Mid(from, at - from);
      expanded += macro.text;
      from = at + macro.name.GetLength();
    }
    expanded += line.Mid(from);
    line = expanded;
  }
  return true;
}

bool CRemoteCommandParser::DefineMacro(const CString& name, const CString& text) {
  m_macros.erase(std::remove_if(m_macros.begin(), m_macros.end(),
                                [&](const Macro& macro) { return macro.name.CompareNoCase(name) == 0; }),
                 m_macros.end());
  if (m_macros.size() >= kMaxMacros) return false;
  m_macros.push_back({name, text});
  return true;
}

void CRemoteCommandParser::SetLine(const CString& line) {
  m_line = line;
  m_name.Empty();
  m_arguments.clear();
  const char16_t* p = line.GetString();
  while (*p && EndsName(*p)) ++p;
  const char16_t* start = p;
  while (*p && !EndsName(*p)) ++p;
  m_name = CString(start, static_cast<int>(p - start));
  if (*p) ++p;
  while (*p) {
    while (*p && EndsArgument(*p)) ++p;
    if (!*p) break;
    start = p;
    while (*p && !EndsArgument(*p)) ++p;
    m_arguments.emplace_back(start, static_cast<int>(p - start));
  }
}

ULONG CRemoteCommandParser::Check(const SRemoteCommand*& command) const {
  command = FindRemoteCommand(m_name);
  if (!command) return kStatusUnknownCommand;
  const size_t letters = wcslen(command->signature);
  if (letters != m_arguments.size()) return kStatusArgumentCount;
  for (size_t i = 0; i < letters; ++i) {
    const CString argument = GetArgument(i);
    if (command->signature[i] == u'N' && !IsNumber(argument)) return kStatusBadArgument;
    if (command->signature[i] == u'S' && !IsQuoted(argument)) return kStatusBadArgument;
  }
  return kStatusSuccess;
}

CString CRemoteCommandParser::GetArgument(size_t index) const {
  if (index >= m_arguments.size()) return CString();
  CString argument = m_arguments[index];
  argument.TrimLeft();
  return argument;
}

ULONG CRemoteCommandParser::GetUnsigned(size_t index) const {
  if (index >= m_arguments.size()) return 0;
  const CString& token = m_arguments[index];
  if (IsHexPrefix(token)) return static_cast<ULONG>(wcstoul(token.Mid(2), nullptr, 16));
  return static_cast<ULONG>(wcstoul(GetArgument(index), nullptr, 10));
}

double CRemoteCommandParser::GetDouble(size_t index) const {
  if (index >= m_arguments.size()) return 0.0;
  if (IsHexPrefix(m_arguments[index])) return static_cast<double>(GetUnsigned(index));
  return wcstod(GetArgument(index), nullptr);
}

CString CRemoteCommandParser::GetString(size_t index) const {
  CString argument = GetArgument(index);
  argument.Remove(u'"');
  return argument;
}

bool CRemoteCommandParser::IsNumber(const CString& argument) {
  for (int i = 0; i < argument.GetLength(); ++i) {
    const char16_t c = argument[i];
    const bool allowed = c == u' ' || c == u'\t' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') ||
                         (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'x' || c == u'X';
    if (!allowed) return false;
  }
  return true;
}

// A lone quote is no string: it has no end apart from its beginning.
bool CRemoteCommandParser::IsQuoted(const CString& argument) {
  const int length = argument.GetLength();
  return length >= 2 && argument[0] == u'"' && argument[length - 1] == u'"';
}

}  // namespace remoteconsole
