/*
 * Runs a table of command lines through the parser and compares the restart flag and the list of
 * window classes for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/Startup/Poweroff/PoweroffCommandLine.h"

namespace {

TEST(PoweroffCommandLineTest, OptionsAskForARestartAndOtherTokensNameWindowClasses) {
  struct Case {
    const char16_t* line;
    bool restart;
    std::vector<std::u16string> classes;
  } cases[] = {
      {u"", false, {}},
      {u"/R ", true, {}},
      {u"/r", true, {}},
      {u"/Rx", true, {}},
      {u"-r", true, {}},
      {u"/", false, {}},
      {u"-", false, {}},
      {u"/P=4242", false, {}},
      {u"/Q", false, {}},
      {u"/P=4242 CPAMainView,TessivorApplication", false, {u"CPAMainView", u"TessivorApplication"}},
      {u"/R CBootpanelDlg", true, {u"CBootpanelDlg"}},
      {u"  One,,Two  Three ", false, {u"One", u"Two", u"Three"}},
      {u"R", false, {u"R"}},  // not an option: a class named R
  };
  for (const Case& c : cases) {
    // Each character is narrowed to one char, which keeps the text readable because the lines in
    // the table are plain ASCII.
    SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
    const SPoweroffRequest request = ParsePoweroffCommandLine(c.line);
    EXPECT_EQ(request.restart, c.restart);
    std::vector<std::u16string> classes;
    for (const CString& name : request.windowClasses) classes.emplace_back(name.GetString());
    // Comparing whole vectors checks order and count too: "One,,Two" must give two names, with no
    // empty one between them.
    EXPECT_EQ(classes, c.classes);
  }
}

}  // namespace
