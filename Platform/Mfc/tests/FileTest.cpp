#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::Catch;

namespace {

class FileTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::ResetVolumeSizes(); }

  std::string Host(const std::string& relative) const { return root.path() + "/" + relative; }
  void MakeHostFile(const std::string& relative, const std::string& content) const {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  platform::TemporaryRoot root;
};

std::string Utf16(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace

TEST_F(FileTest, WritesReadsSeeksAndCuts) {
  CFile file;
  CFileException error;
  ASSERT_TRUE(file.Open(u"\\Temp\\scan.dat", CFile::modeCreate | CFile::modeReadWrite, &error)) << error.m_lOsError;
  EXPECT_EQ(file.GetFilePath(), u"\\Temp\\scan.dat");
  EXPECT_EQ(file.GetFileName(), u"scan.dat");
  EXPECT_EQ(file.GetFileTitle(), u"scan");
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(file.GetLength(), 10u);

  char buffer[16] = {};
  file.SeekToBegin();
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file.Seek(2, CFile::current), 6u);
  EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
  EXPECT_EQ(file.Read(buffer, 16), 3u) << "a short read at the end";
  EXPECT_EQ(file.Read(buffer, 16), 0u);
  EXPECT_EQ(file.SeekToEnd(), 10u);

  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.GetPosition(), 4u) << "the position moves to the new end";
  file.SetLength(6);
  file.SeekToBegin();
  EXPECT_EQ(file.Read(buffer, 16), 6u);
  EXPECT_EQ(std::string(buffer, 6), std::string("0123\0\0", 6));
  file.Flush();
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
  file.Close();  // closing twice is harmless
  EXPECT_EQ(HostContent("Temp/scan.dat"), std::string("0123\0\0", 6));
}

TEST_F(FileTest, OpenFlagsChooseCreationTruncationAndAccess) {
  struct Case {
    const char* what;
    UINT flags;
    bool exists;
    bool opens;
    const char* contentAfter;  // after writing "new" when opened for writing
    int cause;
    LONG osError;
  } cases[] = {
      {"create truncates", CFile::modeCreate | CFile::modeWrite, true, true, "new", 0, 0},
      {"create makes the file", CFile::modeCreate | CFile::modeWrite, false, true, "new", 0, 0},
      {"no-truncate keeps the content", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, true,
       "newfile", 0, 0},
      {"no-truncate makes a missing file", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false, true,
       "new", 0, 0},
      {"write without create opens", CFile::modeWrite, true, true, "newfile", 0, 0},
      {"write needs the file", CFile::modeWrite, false, false, nullptr, CFileException::fileNotFound,
       ERROR_FILE_NOT_FOUND},
      {"read needs the file", CFile::modeRead | CFile::typeBinary, false, false, nullptr,
       CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {"both read and write bits", CFile::modeWrite | CFile::modeReadWrite, true, false, nullptr,
       CFileException::genericException, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    DeleteFile(u"\\Temp\\x.txt");
    if (c.exists) MakeHostFile("Temp/x.txt", "oldfile");
    CFile file;
    CFileException error;
    BOOL opened = file.Open(u"\\Temp\\x.txt", c.flags, &error);
    ASSERT_EQ(opened != FALSE, c.opens) << c.what;
    if (!opened) {
      EXPECT_EQ(error.m_cause, c.cause) << c.what;
      EXPECT_EQ(error.m_lOsError, c.osError) << c.what;
      EXPECT_EQ(error.m_strFileName, u"\\Temp\\x.txt") << c.what;
      EXPECT_EQ(file.m_hFile, CFile::hFileNull) << c.what;
      continue;
    }
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(HostContent("Temp/x.txt"), c.contentAfter) << c.what;
  }
}

TEST_F(FileTest, FailuresRaiseTheCauseOfTheirError) {
  MakeHostFile("Temp/locked.txt", "data");
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\locked.txt", FILE_ATTRIBUTE_READONLY));
  CFile writeOnly(u"\\Temp\\w.txt", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  CFile readShared(u"\\Temp\\locked.txt", CFile::modeRead | CFile::shareDenyWrite);
  char byte;
  struct Case {
    const char* what;
    std::function<void()> action;
    int cause;
    LONG osError;
  } cases[] = {
      {"missing file", [] { CFile(u"\\Temp\\none.txt", CFile::modeRead); }, CFileException::fileNotFound,
       ERROR_FILE_NOT_FOUND},
      {"missing folder", [] { CFile(u"\\Nowhere\\x.txt", CFile::modeRead); }, CFileException::badPath,
       ERROR_PATH_NOT_FOUND},
      {"read-only file for writing", [] { CFile(u"\\Temp\\locked.txt", CFile::modeWrite); },
       CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {"an exclusive file", [] { CFile(u"\\Temp\\w.txt", CFile::modeRead | CFile::shareDenyNone); },
       CFileException::sharingViolation, ERROR_SHARING_VIOLATION},
      {"writing where others may only read",
       [] { CFile(u"\\Temp\\locked.txt", CFile::modeRead | CFile::shareDenyNone).Write("x", 1); },
       CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {"reading a file opened for writing", [&] { writeOnly.Read(&byte, 1); }, CFileException::accessDenied,
       ERROR_ACCESS_DENIED},
      {"seeking before the start", [&] { readShared.Seek(-1, CFile::begin); }, CFileException::badSeek,
       ERROR_NEGATIVE_SEEK},
      {"removing a missing file", [] { CFile::Remove(u"\\Temp\\none.txt"); }, CFileException::fileNotFound,
       ERROR_FILE_NOT_FOUND},
      {"renaming onto a file", [] { CFile::Rename(u"\\Temp\\w.txt", u"\\Temp\\locked.txt"); },
       CFileException::accessDenied, ERROR_ALREADY_EXISTS},
      {"reading a closed file", [&] { CFile().Read(&byte, 1); }, CFileException::fileNotFound, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    auto e = Catch<CFileException>(c.action);
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(e->m_cause, c.cause) << c.what;
    EXPECT_EQ(e->m_lOsError, c.osError) << c.what;
  }
  auto named = Catch<CFileException>([] { CFile::Remove(u"\\Temp\\none.txt"); });
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->m_strFileName, u"\\Temp\\none.txt");
  EXPECT_TRUE(mfctest::RaisesInvalidArg([&] { readShared.Seek(0, 7); }));
}

TEST_F(FileTest, AFullVolumeRaisesDiskFull) {
  platform::SetVolumeSize(u"Storage Card", 1 << 20, 16);
  CFile file(u"\\Storage Card\\big.bin", CFile::modeCreate | CFile::modeWrite);
  char block[64] = {};
  auto e = Catch<CFileException>([&] { file.Write(block, sizeof block); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_cause, CFileException::diskFull);
  EXPECT_EQ(e->m_lOsError, ERROR_DISK_FULL);
  EXPECT_EQ(e->m_strFileName, u"\\Storage Card\\big.bin");
}

TEST_F(FileTest, RenameRemoveAndStatus) {
  {
    CFile file(u"\\Temp\\a.txt", CFile::modeCreate | CFile::modeWrite);
    file.Write("hello", 5);
    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(std::u16string(status.m_szFullName), u"\\Temp\\a.txt");
  }  // closed by the destructor, so that it can be renamed
  CFile::Rename(u"\\Temp\\a.txt", u"\\Temp\\b.txt");
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus(u"\\Temp\\a.txt", status));
  ASSERT_TRUE(CFile::GetStatus(u"\\Temp\\b.txt", status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
  CTimeSpan age = CTime::GetCurrentTime() - status.m_mtime;
  EXPECT_LT(std::llabs(age.GetTotalSeconds()), 60) << "written just now";
  EXPECT_NE(status.m_ctime.GetTime(), 0);
  EXPECT_NE(status.m_atime.GetTime(), 0);

  SetFileAttributes(u"\\Temp\\b.txt", FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CFile::GetStatus(u"\\Temp\\b.txt", status));
  EXPECT_EQ(status.m_attribute & CFile::readOnly, CFile::readOnly);
  ASSERT_TRUE(CFile::GetStatus(u"\\Temp", status));
  EXPECT_EQ(status.m_attribute & CFile::directory, CFile::directory);

  SetFileAttributes(u"\\Temp\\b.txt", FILE_ATTRIBUTE_NORMAL);
  CFile::Remove(u"\\Temp\\b.txt");
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\b.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, WrappedHandlesStayTheCallers) {
  HANDLE handle = CreateFile(u"\\Temp\\h.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  {
    CFile wrapped(handle);
    wrapped.Write("abc", 3);
    EXPECT_EQ(static_cast<HANDLE>(wrapped), handle);
  }
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handle, "d", 1, &written, nullptr)) << "still open after the wrapper went";
  CloseHandle(handle);
  EXPECT_EQ(HostContent("Temp/h.txt"), "abcd");
}

TEST_F(FileTest, TextLinesAreUtf16WithLineFeeds) {
  {
    CStdioFile file(u"\\Temp\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(u"Gain 45 dB\n");
    file.WriteString(u"Prüfkopf \u2206 \U0001F600\n");
    file.WriteString(u"no end");
  }
  EXPECT_EQ(HostContent("Temp/lines.txt"), Utf16(u"Gain 45 dB\nPrüfkopf \u2206 \U0001F600\nno end"));

  CStdioFile file(u"\\Temp\\lines.txt", CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"Gain 45 dB");
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"Prüfkopf \u2206 \U0001F600");
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"no end");
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST_F(FileTest, ReadingToleratesWhatOtherWritersLeave) {
  // A byte-order mark, CR LF ends, a CR inside a line, an empty line and a stray last byte.
  MakeHostFile("Temp/pc.txt", Utf16(u"\uFEFFfirst\r\nin\rside\n\r\n\nlast") + "\x41");
  CStdioFile file(u"\\Temp\\pc.txt", CFile::modeRead);
  std::vector<std::u16string> lines;
  CString line;
  while (file.ReadString(line)) lines.emplace_back(line.GetString());
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"in\rside", u"", u"", u"last"}));

  file.SeekToBegin();
  TCHAR buffer[6];
  std::vector<std::u16string> pieces;
  while (file.ReadString(buffer, 6)) pieces.emplace_back(buffer);
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"first", u"\n", u"in\rsi", u"de\n", u"\n", u"\n", u"last"}))
      << "the buffer form keeps the line feed and cuts at its size";
}

TEST_F(FileTest, OverlongLinesComeBackInPieces) {
  std::u16string longLine(CStdioFile::kMaxLineLength + 10, u'x');
  MakeHostFile("Temp/long.txt", Utf16(longLine + u"\nend\n"));
  CStdioFile file(u"\\Temp\\long.txt", CFile::modeRead);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line.GetLength(), CStdioFile::kMaxLineLength);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, CString(u'x', 10));
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"end");
  EXPECT_FALSE(file.ReadString(line));
}

TEST_F(FileTest, TextWritersAppendUnlessTheyTruncate) {
  MakeHostFile("Temp/log.txt", Utf16(u"old\n"));
  {
    CStdioFile log(u"\\Temp\\log.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    log.SeekToBegin();
    log.WriteString(u"new\n");
  }
  EXPECT_EQ(HostContent("Temp/log.txt"), Utf16(u"old\nnew\n"));
  {
    CStdioFile log(u"\\Temp\\log.txt", CFile::modeReadWrite);
    CString line;
    ASSERT_TRUE(log.ReadString(line));
    log.WriteString(u"more\n");
  }
  EXPECT_EQ(HostContent("Temp/log.txt"), Utf16(u"old\nnew\nmore\n"));
  {
    CStdioFile log(u"\\Temp\\log.txt", CFile::modeCreate | CFile::modeWrite);
    log.WriteString(u"fresh\n");
  }
  EXPECT_EQ(HostContent("Temp/log.txt"), Utf16(u"fresh\n"));
}

TEST_F(FileTest, LineReadingKeepsThePositionOfTheFile) {
  MakeHostFile("Temp/mix.txt", Utf16(u"one\ntwo\nthree\n"));
  CStdioFile file(u"\\Temp\\mix.txt", CFile::modeRead);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(file.GetPosition(), 8u) << "only the line counts, not what was read ahead";
  char16_t unit = 0;
  EXPECT_EQ(file.Read(&unit, 2), 2u);
  EXPECT_EQ(unit, u't');
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"wo");
  file.Seek(-12, CFile::end);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, u"three");
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}
