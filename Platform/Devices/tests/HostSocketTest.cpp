// Starting the device host for a root that cannot have one says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/Devices/HostSocket.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

class HostStartRefusals : public testing::Test {
 protected:
  ~HostStartRefusals() override { platform::SetSystemRoot(m_previous); }

  std::string m_previous = platform::SystemRoot();
};

TEST_F(HostStartRefusals, SayWhyTheRootCannotHaveAHost) {
  platform::TemporaryRoot existing;
  const std::string missing = existing.path() + "/no such root";
  const std::string file = existing.path() + "/.platform/a file";
  ASSERT_TRUE(platform::SystemRoot() == existing.path());
  {
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  struct Case {
    std::string root;
    std::string message;
  } cases[] = {
      {"", "no system root is set"},
      {missing, "the system root " + missing + " does not exist"},
      {file, "the system root " + file + " is not a folder"},
  };
  for (const Case& c : cases) {
    platform::SetSystemRoot(c.root);
    std::string error;
    EXPECT_FALSE(sim::host::StartHost("/bin/false", {}, &error)) << c.root;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
