#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

namespace {

// Records failed assertions instead of ending the test program.
struct Failure {
  std::string file;
  int line;
};
std::vector<Failure> g_failures;

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_failures.clear();
    platform::SetAssertionHandler([](LPCSTR file, int line) { g_failures.push_back({file, line}); });
  }
  void TearDown() override { platform::SetAssertionHandler(nullptr); }
  mfctest::DebugCapture capture;
};

int Counted(int& calls, int value) {
  ++calls;
  return value;
}

}  // namespace

#ifndef NDEBUG

TEST_F(DiagnosticsTest, FailedAssertionsNameTheirPlaceAndGoOnUnderAHandler) {
  int line = __LINE__ + 1;
  ASSERT(1 + 1 == 3);
  ASSERT(2 + 2 == 4);
  const CObject* nothing = nullptr;
  ASSERT_VALID(nothing);
  ASSERT_EQ(g_failures.size(), 2u);
  EXPECT_EQ(g_failures[0].line, line);
  EXPECT_NE(g_failures[0].file.find("DiagnosticsTest.cpp"), std::string::npos);
  ASSERT_FALSE(capture.lines.empty());
  EXPECT_EQ(capture.lines[0].rfind(u"Assertion failed: ", 0), 0u);
  EXPECT_NE(capture.lines[0].find(u"DiagnosticsTest.cpp(" + std::u16string(platform::FromAnsi(std::to_string(line))) + u")"),
            std::u16string::npos);
}

TEST_F(DiagnosticsTest, TraceFormatsAsCStringDoes) {
  TRACE(u"Gain %d dB on %s\n", 45, u"PA1");
  TRACE("Probe %S, %.1f mm\n", u"5L64", 0.6);
  TRACE0(u"plain\n");
  EXPECT_EQ(capture.lines, (std::vector<std::u16string>{u"Gain 45 dB on PA1\n", u"Probe 5L64, 0.6 mm\n", u"plain\n"}));
}

#endif

TEST_F(DiagnosticsTest, VerifyEvaluatesItsExpressionOnce) {
  int calls = 0;
  VERIFY(Counted(calls, 1) == 1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(g_failures.empty());
}

TEST_F(DiagnosticsTest, AddressesAndStringsAreValidWhenNotNull) {
  int value = 0;
  EXPECT_TRUE(AfxIsValidAddress(&value, sizeof value));
  EXPECT_FALSE(AfxIsValidAddress(nullptr, 1, FALSE));
  EXPECT_TRUE(AfxIsValidString(u"text"));
  EXPECT_TRUE(AfxIsValidString("text"));
  EXPECT_FALSE(AfxIsValidString(static_cast<LPCWSTR>(nullptr)));
}
