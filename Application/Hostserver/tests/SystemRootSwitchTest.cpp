#include <gtest/gtest.h>

#include "Application/Hostserver/SystemRootSwitch.h"

namespace hostserver {
namespace {

TEST(SystemRootSwitch, TheRootTheLauncherNames) {
  struct Case {
    const char16_t* commandLine;
    const char16_t* root;
  } cases[] = {
      {u"-SYSROOT:\"\\Storage Card\"", u"\\Storage Card"},
      {u"-SYSROOT:\"\\Hard Disk\\My Root\" -other", u"\\Hard Disk\\My Root"},
      {u"-SYSROOT:\\Flash Disk", u"\\Flash"},
      {u"-x -SYSROOT:\\User\\Root -y", u"\\User\\Root"},
      {u"-SYSROOT:\\User", u"\\User"},
      {u"-SYSROOT:\"\\Hard Disk", u"\\Storage Card"},
      {u"-SYSROOT:", u""},
      {u"", u"\\Storage Card"},
      {u"-sysroot:\\User", u"\\Storage Card"},
      {u"-ROOT:\\User", u"\\Storage Card"},
  };
  for (const Case& c : cases) {
    const CString root = SystemRootFromCommandLine(CString(c.commandLine));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(root)), std::u16string(c.root))
        << std::string(c.commandLine, c.commandLine + std::char_traits<char16_t>::length(c.commandLine));
  }
}

}  // namespace
}  // namespace hostserver
