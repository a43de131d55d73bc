// A test executable whose end the shard runner's test chooses through the environment: a case
// that fails, a crash inside a case, or a process that fails after every case passed (as a leak
// found at exit does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

int ExitStatus() {
  const char* status = std::getenv("PROBE_EXIT_STATUS");
  return status ? std::atoi(status) : 0;
}

struct FailAtExit {
  ~FailAtExit() {
    if (const int status = ExitStatus()) _exit(status);
  }
} failAtExit;

TEST(Probe, Passes) { SUCCEED(); }

TEST(Probe, FailsWhenAsked) {
  if (std::getenv("PROBE_CRASH")) std::abort();
  EXPECT_EQ(std::getenv("PROBE_FAIL"), nullptr);
}

}  // namespace
