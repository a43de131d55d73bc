// A temporary root's end: what its daemons' sanitizers reported reaches its owner's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/Kernel/SystemRoot.h"

TEST(TemporaryRoot, ReportsOfItsProgramsReachTheOwnersOutputWhenItGoes) {
  auto root = std::make_unique<platform::TemporaryRoot>();
  const std::string path = root->path();
  const std::string folder = platform::SanitizerReportFolder();
  ASSERT_EQ(folder, path + "/.platform/sanitizer");
  std::ofstream(folder + "/devicehost.4242") << "WARNING: ThreadSanitizer: data race (pid=4242)\n";

  testing::internal::CaptureStderr();
  root.reset();
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("== a program of the root " + path + " wrote devicehost.4242:"), std::string::npos) << output;
  EXPECT_NE(output.find("WARNING: ThreadSanitizer: data race (pid=4242)\n"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(path));

  // Nothing to tell, nothing told.
  root = std::make_unique<platform::TemporaryRoot>();
  testing::internal::CaptureStderr();
  root.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
