// The main of every test executable. Besides running the cases, it leaves one empty file per
// finished case in the folder named by TESSIVOR_TEST_RESULTS ("<Suite>.<Case>.passed", ".failed"
// or ".skipped", then ".complete" at the end), so that a run of many cases in one process can
// still be reported case by case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class ResultFiles final : public testing::EmptyTestEventListener {
public:
  explicit ResultFiles(std::string folder) : folder_(std::move(folder)) {}

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    const char* outcome = result.Skipped() ? "skipped" : result.Passed() ? "passed" : "failed";
    Mark(FileName(std::string(info.test_suite_name()) + "." + info.name()) + "." + outcome);
  }

  void OnTestProgramEnd(const testing::UnitTest&) override { Mark(".complete"); }

private:
  // A parameterised case's name holds "/", which a file name cannot: TestShard.sh encodes the
  // same way ("%" as "%25", "/" as "%2F").
  static std::string FileName(const std::string& name) {
    std::string encoded;
    for (char c : name) {
      if (c == '%') encoded += "%25";
      else if (c == '/') encoded += "%2F";
      else encoded += c;
    }
    return encoded;
  }

  void Mark(const std::string& name) const {
    if (FILE* file = std::fopen((folder_ + "/" + name).c_str(), "w")) {
      std::fclose(file);
    }
  }

  std::string folder_;
};

bool IsDeathTestChild(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A death test's child runs one statement of its parent's case; only the parent reports.
  const bool report = !IsDeathTestChild(argc, argv);
  testing::InitGoogleMock(&argc, argv);
  const char* folder = std::getenv("TESSIVOR_TEST_RESULTS");
  if (report && folder != nullptr && *folder != '\0') {
    testing::UnitTest::GetInstance()->listeners().Append(new ResultFiles(folder));
  }
  return RUN_ALL_TESTS();
}
