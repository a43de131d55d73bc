// Whatever lines a client sends, each gets one reply and the interpreter stays within its bounds:
// the lines are split, checked and expanded, the macros stay under their limit, and no line
// grows beyond one command. No view is set, so forwarded commands answer "Not supported".
#include <cstdint>
#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/CRemoteCommandParser.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  // Lines are cut at zero bytes as on the wire; the first byte says who sends them.
  if (size == 0) return 0;
  const bool fromAutomation = data[0] & 1;
  remoteconsole::CRemoteCommandInterpreter interpreter;
  remoteconsole::CRemoteCommandParser parser;
  std::u16string line;
  for (size_t i = 1; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      line.push_back(static_cast<char16_t>(data[i]));
      continue;
    }
    const CString text(line.c_str());
    interpreter.RunCommand(text, fromAutomation);
    parser.SetLine(text);
    const SRemoteCommand* command = nullptr;
    const ULONG status = parser.Check(command);
    Check(status == remoteconsole::kStatusSuccess ? command != nullptr : true);
    CString expanded = text;
    if (parser.ExpandMacros(expanded))
      Check(expanded.GetLength() <= remoteconsole::CRemoteCommandParser::kMaxLineLength);
    parser.DefineMacro(parser.GetArgument(0), parser.GetArgument(1));
    Check(parser.GetMacroCount() <= remoteconsole::CRemoteCommandParser::kMaxMacros);
    line.clear();
  }
  return 0;
}
