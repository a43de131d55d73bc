#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "Application/Foundation/Basekit/CLog.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"

using namespace basekit_test;

namespace {

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CLogTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
  platform::ManualClock clock;  // 2020-01-01 00:00:00 UTC; local time is UTC here
  CLog log;
};

}  // namespace

TEST_F(CLogTest, EntriesAreTimeStampedLines) {
  EXPECT_FALSE(log.Log(u"before any file")) << "nothing is open yet";
  EXPECT_FALSE(log.InsertSeparator(LogSeparator));
  ASSERT_TRUE(log.SetLogFile(u"\\Temp\\Logs\\Deep\\app.log", 4096)) << "missing folders are made";
  EXPECT_FALSE(FileExists(u"\\Temp\\before any file"));
  clock.Advance((9 * 3600 + 5 * 60 + 7) * 1000);
  EXPECT_TRUE(log.Log(u"Gain %d dB on %s", 42, u"channel ☺"));
  EXPECT_TRUE(log.Log(u""));
  EXPECT_TRUE(log.InsertSeparator(LogSeparator + u"\r\n"));
  EXPECT_TRUE(log.InsertSeparator(CString()));
  log.CloseLogFile();
  EXPECT_FALSE(log.Log(u"after closing"));
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\Logs\\Deep\\app.log"),
            "2020/01/01   09h05:07   Gain 42 dB on channel ?\r\n"
            "2020/01/01   09h05:07   \r\n" +
                std::string(81, '*') + "\r\n");

  ASSERT_TRUE(log.SetLogFile(u"\\Temp\\Logs\\Deep\\app.log", 4096));
  EXPECT_TRUE(log.Log(u"appended"));
  EXPECT_EQ(Lines(ReadWholeFile(u"\\Temp\\Logs\\Deep\\app.log")).size(), 4u) << "an open keeps what was there";
}

TEST_F(CLogTest, RollsOverOnlyBeyondTheLimit) {
  const std::string entry = "2020/01/01   00h00:00   x\r\n";  // 27 bytes
  struct Case {
    const char16_t* path;
    const char16_t* old;
  } cases[] = {
      {u"\\Temp\\trace.log", u"\\Temp\\trace old.log"},
      {u"\\Temp\\trace", u"\\Temp\\trace old"},
      {u"\\Temp\\v1.2\\trace", u"\\Temp\\v1.2\\trace old"},  // the dot of a folder is no extension
  };
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\v1.2", nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    ASSERT_TRUE(WriteWholeFile(c.old, "an older rollover"));
    CLog sized;
    ASSERT_TRUE(sized.SetLogFile(c.path, 54));
    ASSERT_TRUE(sized.Log(u"x"));
    ASSERT_TRUE(sized.Log(u"x"));
    EXPECT_EQ(ReadWholeFile(c.path), entry + entry) << "exactly the limit stays";
    ASSERT_TRUE(sized.Log(u"x"));
    EXPECT_EQ(ReadWholeFile(c.path), entry + entry + entry) << "the test comes before the write";
    ASSERT_TRUE(sized.Log(u"x"));
    EXPECT_EQ(ReadWholeFile(c.path), entry);
    EXPECT_EQ(ReadWholeFile(c.old), entry + entry + entry) << "the older rollover is replaced";
    sized.CloseLogFile();
    ASSERT_TRUE(WriteWholeFile(c.path, std::string(55, 'y')));
    ASSERT_TRUE(sized.SetLogFile(c.path, 54));
    EXPECT_EQ(ReadWholeFile(c.path), "") << "opening rolls a long file over too";
    EXPECT_EQ(ReadWholeFile(c.old), std::string(55, 'y'));
  }
}

TEST_F(CLogTest, ThreadsNeverInterleaveNorOvershootTheLimit) {
  constexpr long kLimit = 2000;
  ASSERT_TRUE(log.SetLogFile(u"\\Temp\\busy.log", kLimit));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 150; ++i) {
        log.Log(u"thread %d entry %04d", t, i);
        if (i % 50 == 0) log.InsertSeparator(u"-- separator --\r\n");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  log.CloseLogFile();
  const std::regex entry(R"(2020/01/01   00h00:00   thread \d entry \d{4}\r|-- separator --\r)");
  for (const char16_t* file : {u"\\Temp\\busy.log", u"\\Temp\\busy old.log"}) {
    std::string content = ReadWholeFile(file);
    // One entry passes the test and is written; separators are never tested, one per thread.
    EXPECT_LE(content.size(), static_cast<size_t>(kLimit) + 43 + 4 * 17) << "at most one entry beyond the limit";
    for (const std::string& line : Lines(content)) EXPECT_TRUE(std::regex_match(line, entry)) << line;
  }
}
