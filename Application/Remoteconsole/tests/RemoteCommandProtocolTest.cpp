// The command protocol against a view window: the check of every row of the command table, the
// splitting of a line, the macros, remote and local mode, forwarding with its refresh, and the
// manager's own commands with their gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

using remoteconsole::CRemoteCommandInterpreter;
using remoteconsole_test::Narrow;
using remoteconsole_test::Row;
using remoteconsole_test::TestView;
using remoteconsole_test::Wide;

constexpr bool kTcp = false;
constexpr bool kAutomation = true;

class RemoteCommandProtocolTest : public ::testing::Test {
 protected:
  std::string Run(const std::string& line, bool fromAutomation = kAutomation) {
    return Narrow(interpreter.RunCommand(Wide(line), fromAutomation));
  }
  void SetServiceMode(DWORD on) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, u"SERVICE_MODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
  }

  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  TestView view;
  CRemoteCommandInterpreter interpreter;
};

// Arguments that fit a signature, and for each letter one that does not.
std::string Arguments(const std::string& signature, size_t wrong = std::string::npos) {
  std::string text;
  for (size_t i = 0; i < signature.size(); ++i) {
    if (i) text += ", ";
    const char letter = signature[i];
    if (i == wrong) {
      text += letter == 'N' ? "12g" : "unquoted";
    } else {
      text += letter == 'N' ? "0x1F" : letter == 'S' ? "\"a b\"" : "any text";
    }
  }
  return text;
}

TEST_F(RemoteCommandProtocolTest, EveryRowIsCheckedAgainstItsSignature) {
  const std::vector<Row> rows = remoteconsole_test::AllRows();
  ASSERT_EQ(rows.size(), 262u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + row.signature);
    const std::string name = row.name;
    // One argument too many, and (for a command with arguments) one too few.
    EXPECT_EQ(Run(name + " " + Arguments(row.signature + "M")), "2154037253");
    if (!row.signature.empty()) {
      EXPECT_EQ(Run(name + " " + Arguments(row.signature.substr(1))), "2154037253");
    }
    for (size_t i = 0; i < row.signature.size(); ++i) {
      if (row.signature[i] == 'M') continue;  // any text fits
      EXPECT_EQ(Run(name + " " + Arguments(row.signature, i)), "2154037250") << "argument " << i;
    }
    // A well-formed command passes the check: over TCP in local mode it is refused, and no view
    // hears of it.
    view.received.clear();
    EXPECT_EQ(Run(name + " " + Arguments(row.signature), kTcp),
              row.name == "Remote" ? "Not supported" : "2147549183");
    if (row.name == "Remote") {
      // It turned remote mode on; back to local.
      interpreter.SetViewWindow(view.Window());
      Run("Local");
      interpreter.SetViewWindow(nullptr);
    }
  }
}

TEST_F(RemoteCommandProtocolTest, EveryForwardedRowReachesTheViewWithItsMessage) {
  interpreter.SetViewWindow(view.Window());
  for (const Row& row : remoteconsole_test::AllRows()) {
    if (row.manager) continue;
    SCOPED_TRACE(row.name);
    view.received.clear();
    const std::string line = row.name + " " + Arguments(row.signature);
    EXPECT_EQ(Run(line), "view " + std::to_string(row.message));
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_EQ(view.received[0].message, row.message);
    EXPECT_EQ(view.received[0].line, line);
    // Then the refresh of the parameter controls, not a full one.
    EXPECT_EQ(view.received[1].message, 3519u);
    EXPECT_EQ(view.received[1].line, "false");
  }
}

TEST_F(RemoteCommandProtocolTest, LinesAreSplitAndCheckedAsTheClientWroteThem) {
  const struct {
    const char* line;
    const char* reply;
  } cases[] = {
      {"SetUTRange 1, 2", "view 2684"},
      {"setutrange 1,2", "view 2684"},
      {"SETUTRANGE\t1,,2", "view 2684"},  // empty arguments are skipped
      {"  SetUTRange 1\r\n2\r\n", "view 2684"},
      {"SetUTRange 1", "2154037253"},
      {"SetUTRange 1, hello", "2154037250"},
      {"SetUTRange 1, abc", "view 2684"},  // hexadecimal digits all
      {"SetUTRange 1, 1e3", "view 2684"},
      {"SetUTRange 1, 2, 3", "2154037253"},
      {"SetUTRange 1 2", "2154037253"},  // a blank is no separator
      {"SetUTRange -1.5, 0xFF", "view 2684"},
      {"NoSuchCommand", "2154037249"},
      {"", "2154037249"},
      {"   ", "2154037249"},
      {"LoadSetup MySetup", "2154037250"},
      {"LoadSetup \"MySetup\"", "view 2134"},
      {"LoadSetup \"", "2154037250"},    // a lone quote opens a string it never ends
      {"GetVersion\r\n", "2154037249"},  // the line end becomes part of the name
      {"GetVersion", "view 2344"},
      // One row each for a name that two rows carry and for two names of one message.
      {"GetMidInfo", "view 2995"},
      {"GetPAFilter 1", "view 2754"},
      {"GetUTBandwidth 1", "view 2754"},
  };
  interpreter.SetViewWindow(view.Window());
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
}

TEST_F(RemoteCommandProtocolTest, MacrosAreReplacedBeforeTheCheckAndTheViewGetsTheExpandedLine) {
  interpreter.SetViewWindow(view.Window());
  EXPECT_EQ(Run("DefineMacro \"G\", \"20\""), "0");
  EXPECT_EQ(Run("SetGeneralGain G"), "view 2624");
  ASSERT_FALSE(view.received.empty());
  EXPECT_EQ(view.received.front().line, "SetGeneralGain 20");
  // Case is respected in the line, not in the definition: "g" is replaced by nothing and the
  // redefinition of "g" replaces "G".
  EXPECT_EQ(Run("SetGeneralGain g"), "2154037250");
  EXPECT_EQ(Run("DefineMacro \"g\", \"30\""), "0");
  view.received.clear();
  EXPECT_EQ(Run("SetGeneralGain g"), "view 2624");
  EXPECT_EQ(view.received.front().line, "SetGeneralGain 30");
  EXPECT_EQ(Run("SetGeneralGain G"), "2154037250");
  // In the order of the list: a later macro sees what an earlier one wrote.
  EXPECT_EQ(Run("DefineMacro \"A\", \"B\""), "0");
  EXPECT_EQ(Run("DefineMacro \"B\", \"7\""), "0");
  view.received.clear();
  EXPECT_EQ(Run("SetGeneralGain A"), "view 2624");
  EXPECT_EQ(view.received.front().line, "SetGeneralGain 7");
  // Only whole words are replaced.
  view.received.clear();
  EXPECT_EQ(Run("SetGeneralGain B"), "view 2624");
  EXPECT_EQ(view.received.front().line, "SetGeneralGain 7");
  EXPECT_EQ(Run("SetGeneralGain Az"), "2154037250");
  // A whole command name can be a macro.
  EXPECT_EQ(Run("DefineMacro \"Gain\", \"SetGeneralGain 5\""), "0");
  EXPECT_EQ(Run("Gain"), "view 2624");
  EXPECT_EQ(Run("ClearMacro"), "0");
  EXPECT_EQ(Run("SetGeneralGain g"), "2154037250");
  EXPECT_EQ(Run("DefineMacro G, \"20\""), "2154037250");
}

TEST_F(RemoteCommandProtocolTest, AMacroCannotGrowALineBeyondOneCommand) {
  interpreter.SetViewWindow(view.Window());
  const std::string text(1000, '1');
  EXPECT_EQ(Run("DefineMacro \"z\", \"" + text + "\""), "0");
  const auto words = [](int count) {
    std::string line = "z";
    for (int i = 1; i < count; ++i) line += " z";
    return line;
  };
  // 66 times 1,000 characters: refused as a failed step, the view never asked.
  view.received.clear();
  EXPECT_EQ(Run("SetGeneralGain " + words(66)), "2147549183");
  EXPECT_TRUE(view.received.empty());
  EXPECT_EQ(Run("SetGeneralGain " + words(64)), "view 2624");
}

TEST_F(RemoteCommandProtocolTest, TheClientIsServedOnlyInRemoteModeWhichOutlivesItsCommands) {
  interpreter.SetViewWindow(view.Window());
  EXPECT_EQ(Run("GetGeneralGain", kTcp), "2147549183");
  EXPECT_TRUE(view.received.empty());
  EXPECT_EQ(Run("GetGeneralGain", kAutomation), "view 2634");
  EXPECT_EQ(Run("EndListenThread", kTcp), "2147549183");
  EXPECT_EQ(Run("EndListenThread", kAutomation), "-1, LISTEN_THREAD_MUST_BE_KILLED");

  EXPECT_EQ(Run("remote", kTcp), "view 2104");  // turned on, then forwarded
  EXPECT_TRUE(interpreter.IsRemote());
  EXPECT_EQ(Run("GetGeneralGain", kTcp), "view 2634");
  EXPECT_EQ(Run("EndListenThread", kTcp), "-1, LISTEN_THREAD_MUST_BE_KILLED");
  EXPECT_EQ(Run("GetLastError", kTcp), "2147549183");
  EXPECT_EQ(Run("Local", kTcp), "view 2114");  // turned off, then forwarded
  EXPECT_FALSE(interpreter.IsRemote());
  EXPECT_EQ(Run("GetGeneralGain", kTcp), "2147549183");
  // The check comes first, in either mode.
  EXPECT_EQ(Run("GetGeneralGain 1", kTcp), "2154037253");
}

TEST_F(RemoteCommandProtocolTest, WithoutAViewAForwardedCommandIsNotSupported) {
  EXPECT_EQ(Run("GetGeneralGain"), "Not supported");
  interpreter.SetViewWindow(view.Window());
  EXPECT_EQ(Run("GetGeneralGain"), "view 2634");
  CWnd gone;  // a window object without a window
  interpreter.SetViewWindow(&gone);
  EXPECT_EQ(Run("GetGeneralGain"), "Not supported");
}

TEST_F(RemoteCommandProtocolTest, TheManagersServiceCommandsNeedServiceModeOverTcp) {
  Run("Remote", kTcp);
  const struct {
    const char* line;
    const char* reply;
  } cases[] = {
      {"GetSystemInfo", "0"},
      {"GetWindowsVersion", "0,5.0.1400"},
      {"Execute \"NoSuchProgram.exe\"", ""},
      {"SetIoRegister 0x80, 1, 3", "2147549183"},  // no such size: nothing written
      {"GetIoRegister 0x80, 3", ""},
      {"GetBaseAddress 32", "0, 0, 0, 0"},
      {"InitVIP", "0"},
      // No eddy-current driver was given, and no host serves the root to restart its board: they
      // fail rather than pretend.
      {"GetECTFilSel", "2147549183"},
      {"Reset", "2147549183"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line, kTcp), "2147549183") << "service mode is off";
    EXPECT_EQ(Run(c.line, kAutomation), c.reply);
  }
  SetServiceMode(1);
  for (const auto& c : cases) EXPECT_EQ(Run(c.line, kTcp), c.reply) << c.line;
  SetServiceMode(0);
  EXPECT_EQ(Run("GetSystemInfo", kTcp), "2147549183");
  // The protocol's own commands are no service.
  EXPECT_EQ(Run("ClearMacro", kTcp), "0");
}

}  // namespace
