#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CNullSeparatedStringList.h"
#include "Application/Foundation/Basekit/CTextFile.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"

using namespace basekit_test;

namespace {

class CTextFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> ReadAll(const std::string& content) {
    EXPECT_TRUE(WriteWholeFile(u"\\Temp\\lines.txt", content));
    CTextFile file;
    CString path = u"\\Temp\\lines.txt";
    EXPECT_EQ(file.Initialize(path, CTextFile::eRead), CTextFile::eDone);
    std::vector<std::string> lines;
    CString line = u"untouched";
    while (file.ReadLine(line)) lines.push_back(Narrow(line));
    EXPECT_EQ(Narrow(line), lines.empty() ? "untouched" : lines.back()) << "the end leaves the line alone";
    return lines;
  }

  platform::TemporaryRoot root;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(CTextFileTest, LinesAreReadWhateverTheirEnds) {
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  } cases[] = {
      {"empty", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"a last line without its end", "one\r\nlast", {"one", "last"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"CR alone", "a\rb", {"a", "b"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"Latin-1", "caf\xE9\r\n", {"café"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.content), c.lines);
  }
}

TEST_F(CTextFileTest, LongLinesComeInPiecesWithoutLoss) {
  std::string longLine(CTextFile::kMaxLineBytes + 10, 'x');
  Lines lines = ReadAll(longLine + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), CTextFile::kMaxLineBytes);
  EXPECT_EQ(lines[1], std::string(10, 'x'));
  EXPECT_EQ(lines[2], "next");
}

TEST_F(CTextFileTest, WrittenLinesEndWithCrLf) {
  CTextFile file;
  CString path = u"\\Temp\\out.txt";
  EXPECT_FALSE(file.IsInitialised());
  ASSERT_EQ(file.Initialize(path, CTextFile::eWrite), CTextFile::eDone);
  EXPECT_TRUE(file.IsInitialised());
  CString line = u"Gain 12.5 dB ☺";
  EXPECT_TRUE(file.WriteLine(line));
  EXPECT_EQ(Narrow(line), "Gain 12.5 dB ☺\r\n") << "the caller's string keeps the line end";
  CString empty;
  EXPECT_TRUE(file.WriteLine(empty));
  EXPECT_EQ(file.Uninitialize(), CTextFile::eDone);
  EXPECT_FALSE(file.IsInitialised());
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\out.txt"), "Gain 12.5 dB ?\r\n\r\n");

  CString missing = u"\\Temp\\absent.txt";
  EXPECT_EQ(file.Initialize(missing, CTextFile::eRead), CTextFile::eCannotOpen);
  EXPECT_FALSE(file.IsInitialised());
  CString noFolder = u"\\Temp\\No Folder\\x.txt";
  EXPECT_EQ(file.Initialize(noFolder, CTextFile::eWrite), CTextFile::eCannotCreate);
  EXPECT_EQ(file.Initialize(path, static_cast<CTextFile::eAccessMode>(7)), CTextFile::eCannotOpen);
  CString line2;
  EXPECT_FALSE(file.ReadLine(line2));
  EXPECT_FALSE(file.WriteLine(line2));
}

TEST(CNullSeparatedStringListTest, StringsAreHandedOutOneByOne) {
  CNullSeparatedStringList list(6);
  EXPECT_EQ(list.GetSize(), 6);
  CString text = u"x";
  EXPECT_FALSE(list.FindFirstString(&text)) << "a fresh buffer holds no string";
  EXPECT_TRUE(text.IsEmpty());
  WCHAR* buffer = list;
  const WCHAR filled[] = {u'a', 0, u'b', u'c', 0, 0};
  std::copy(filled, filled + 6, buffer);
  EXPECT_TRUE(list.FindFirstString(&text));
  EXPECT_EQ(text, u"a");
  EXPECT_TRUE(list.FindNextString(&text));
  EXPECT_EQ(text, u"bc");
  EXPECT_FALSE(list.FindNextString(&text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(list.FindFirstString(&text)) << "and again from the start";
  EXPECT_EQ(text, u"a");

  const WCHAR cut[] = {u'x', 0, u'y', u'z', u'w', u'v'};
  std::copy(cut, cut + 6, static_cast<WCHAR*>(list));
  EXPECT_TRUE(list.FindFirstString(&text));
  EXPECT_FALSE(list.FindNextString(&text)) << "the buffer ends inside a string";
  EXPECT_EQ(text, u"yzwv");
  EXPECT_FALSE(list.FindNextString(&text));

  list.Clear();
  EXPECT_FALSE(list.FindFirstString(&text));
  list.ResizeList(0);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_FALSE(list.FindFirstString(&text));
}
