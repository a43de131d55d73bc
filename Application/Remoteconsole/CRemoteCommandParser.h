// One command line of the remote-control protocol: its macros, its name and arguments, the check
// of the arguments against the command's signature and their conversion.
#pragma once

#include <vector>

#include "Application/Remoteconsole/RemoteCommandTable.h"
#include "Platform/Kernel/CString.h"

namespace remoteconsole {

// Check statuses, as the replies print them.
enum : ULONG {
  kStatusSuccess = 0,
  kStatusUnknownCommand = 0x80640001,
  kStatusBadArgument = 0x80640002,
  kStatusArgumentCount = 0x80640005,
  kStatusFailed = 0x8000FFFF,
};

class CRemoteCommandParser {
 public:
  // A command longer than one command of the wire, after its macros are replaced, is refused.
  static constexpr int kMaxLineLength = 65535;
  // The macros a client may keep at once.
  static constexpr size_t kMaxMacros = 1000;

  // Replaces the stored macro names that stand as words of the line by their texts, in the order
  // they were defined, with case respected. False when the result would exceed kMaxLineLength.
  bool ExpandMacros(CString& line) const;
  // A macro of the same name (without regard to case) goes first, so the new one comes last.
  // False when the list is full.
  bool DefineMacro(const CString& name, const CString& text);
  void ClearMacros() { m_macros.clear(); }
  size_t GetMacroCount() const { return m_macros.size(); }

  // Splits the line: the name ends at the first blank or tab, the arguments at commas and line
  // ends, empty arguments are skipped.
  void SetLine(const CString& line);
  const CString& GetLine() const { return m_line; }
  const CString& GetName() const { return m_name; }
  size_t GetArgumentCount() const { return m_arguments.size(); }

  // The row of the name and kStatusSuccess, or a check status (the row may then be null).
  ULONG Check(const SRemoteCommand*& command) const;

  // The argument without its leading white space; empty beyond the last.
  CString GetArgument(size_t index) const;
  // "0x" as the argument's first text (before its blanks) reads the rest as hexadecimal, else it
  // is decimal; 32 bits without sign, a leading '-' wrapping around.
  ULONG GetUnsigned(size_t index) const;
  // As a real number; a hexadecimal argument as its unsigned value.
  double GetDouble(size_t index) const;
  // Without any of its double quotes.
  CString GetString(size_t index) const;

  static bool IsNumber(const CString& argument);
  static bool IsQuoted(const CString& argument);

 private:
  struct Macro {
    CString name;
    CString text;
  };

  CString m_line;
  CString m_name;
  std::vector<CString> m_arguments;  // as they stood between their separators
  std::vector<Macro> m_macros;
};

}  // namespace remoteconsole
