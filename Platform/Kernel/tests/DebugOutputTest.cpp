#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32.h"

namespace {

// Collects what OutputDebugString says while it lives.
class DebugCapture {
 public:
  DebugCapture() { platform::SetDebugOutputSink(&Collect, this); }
  ~DebugCapture() { platform::SetDebugOutputSink(nullptr, nullptr); }
  std::vector<std::u16string> lines;

 private:
  static void Collect(LPCWSTR text, void* self) { static_cast<DebugCapture*>(self)->lines.emplace_back(text); }
};

}  // namespace

TEST(DebugOutputTest, SinkReceivesEachTextAsWritten) {
  DebugCapture capture;
  OutputDebugString(u"Pulser: gain 45 dB\r\n");
  OutputDebugString(u"");
  OutputDebugString(nullptr);  // ignored
  OutputDebugString(u"Prüfkopf \U0001F600");
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_EQ(capture.lines[0], u"Pulser: gain 45 dB\r\n");
  EXPECT_EQ(capture.lines[1], u"");
  EXPECT_EQ(capture.lines[2], u"Prüfkopf \U0001F600");
}

TEST(DebugOutputTest, RemovedSinkHearsNothingMore) {
  std::vector<std::u16string> lines;
  {
    DebugCapture capture;
    OutputDebugString(u"one");
    lines = capture.lines;
  }
  DebugCapture later;
  OutputDebugString(u"two");
  EXPECT_EQ(lines, std::vector<std::u16string>{u"one"});
  EXPECT_EQ(later.lines, std::vector<std::u16string>{u"two"});
}
