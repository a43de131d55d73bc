// The board's memories as files of the root's state.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/PersistentFile.h"

namespace {

// An EEPROM's bytes carry serial numbers and calibration: their file and its new folders are the
// owner's alone, whatever the umask, and a write replaces the file whole.
TEST(PersistentFileTest, AMemoryIsWrittenWholeAndPrivately) {
  platform::TemporaryRoot root;
  const mode_t previous = ::umask(022);
  const std::string folder = platform::PlatformStateDir() + "/board/new-profile";
  const std::string file = folder + "/eeprom-a0.bin";
  const std::vector<uint8_t> first{1, 2, 3}, second{9, 8};
  ASSERT_TRUE(sim::ReplaceFile(file, first.data(), first.size()));
  ASSERT_TRUE(sim::ReplaceFile(file, second.data(), second.size()));
  ::umask(previous);
  EXPECT_EQ(sim::ReadWholeFile(file), second);
  for (const auto& [path, mode] : {std::pair{platform::PlatformStateDir() + "/board", 0700},
                                   std::pair{folder, 0700}, std::pair{file, 0600}}) {
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_mode & 0777, static_cast<mode_t>(mode)) << path;
  }
}

}  // namespace
