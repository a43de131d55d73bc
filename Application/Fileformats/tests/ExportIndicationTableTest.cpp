// The indication table's text export: the bytes of a small table against a file written by hand,
// the field rules one by one, and the file's life (created, emptied, released, refused).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Application/Fileformats/CExportIndicationTableAscii.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// Opened as binary so that the CR LF pairs are compared as they stand in the file.
std::string Golden(const char* name) {
  std::ifstream file(std::string(FILEFORMATS_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The file as another program sees it while the export still writes it.
std::string Contents(const char16_t* path) {
  // The export still holds the file open for writing, so this open has to share writing; without
  // FILE_SHARE_WRITE it would fail and the answer would be the absent text.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<absent>";
  // Reads 64 KB at most in one call. The largest file here, from the thread test, has 7600 bytes;
  // a bigger one would be cut off without notice.
  std::string bytes(65536, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

TEST(ExportIndicationTableTest, ATableIsWrittenAsTheGoldenFile) {
  platform::TemporaryRoot root;
  CExportIndicationTableAscii file;
  ASSERT_NE(file.SetPathAndFilename(u"\\Temp\\Table.txt"), 0);
  for (const char16_t* heading : {u"Entry", u"Scan (mm)", u"A%", u"Comments"}) EXPECT_EQ(file.AddField(heading), 1);
  EXPECT_EQ(file.ChangeLine(), 1);
  EXPECT_EQ(file.AddField(1L), 1);
  // The second argument is the number of decimals, so this gives 12.3, and -3.96 in the next row
  // rounds to -4.0.
  EXPECT_EQ(file.AddField(12.345, 1), 1);
  EXPECT_EQ(file.AddField(80.0, 2), 1);
  EXPECT_EQ(file.AddField(CString(u"crack \"toe\" side")), 1);
  EXPECT_EQ(file.ChangeLine(), 1);
  EXPECT_EQ(file.AddField(2L), 1);
  EXPECT_EQ(file.AddField(-3.96, 1), 1);
  // An empty field still writes its tab, so the comment after it stays in the fourth column.
  EXPECT_EQ(file.AddEmptyField(), 1);
  EXPECT_EQ(file.AddField(CString(u"two\r\n lines")), 1);
  EXPECT_EQ(file.ChangeLine(), 1);
  // Every field is in the file as soon as it was added.
  EXPECT_EQ(Contents(u"\\Temp\\Table.txt"), Golden("IndicationTable.txt"));
}

TEST(ExportIndicationTableTest, EachFieldByItself) {
  platform::TemporaryRoot root;
  // The two ties, 2.5 and 0.125, are exact in binary, so they really test the rule: rounding half
  // to even would give 2 and 0.12 instead of 3 and 0.13.
  struct Case {
    const char* name;
    std::function<int(CExportIndicationTableAscii&)> add;
    std::string bytes;
  } cases[] = {
      {"text", [](auto& f) { return f.AddField(CString(u"Weld")); }, "\"Weld\"\t"},
      {"empty text", [](auto& f) { return f.AddField(CString()); }, "\"\"\t"},
      {"quote doubled", [](auto& f) { return f.AddField(CString(u"6\" pipe")); }, "\"6\"\" pipe\"\t"},
      {"CR and LF left out", [](auto& f) { return f.AddField(CString(u"a\rb\nc")); }, "\"abc\"\t"},
      {"Latin-1 in one byte", [](auto& f) { return f.AddField(CString(u"45\u00B0")); }, "\"45\xB0\"\t"},
      {"no decimals, half away from zero", [](auto& f) { return f.AddField(2.5, 0); }, "3\t"},
      {"rounded", [](auto& f) { return f.AddField(0.125, 2); }, "0.13\t"},
      {"negative integer", [](auto& f) { return f.AddField(-7L); }, "-7\t"},
      {"empty field", [](auto& f) { return f.AddEmptyField(); }, "\t"},
      {"line end", [](auto& f) { return f.ChangeLine(); }, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The object of the row before is gone by now and has closed its file. Setting the same path
    // again empties it, so the contents are those of one field.
    CExportIndicationTableAscii file;
    ASSERT_NE(file.SetPathAndFilename(u"\\Temp\\Field.txt"), 0);
    EXPECT_EQ(c.add(file), 1);
    EXPECT_EQ(Contents(u"\\Temp\\Field.txt"), c.bytes);
  }
}

TEST(ExportIndicationTableTest, TheFileIsEmptiedReleasedAndRefused) {
  platform::TemporaryRoot root;
  // A hundred old bytes against the two written below: if the file were not emptied, the rest of
  // them would follow the new field.
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\Old.txt", std::vector<uint8_t>(100, 'x')));
  CExportIndicationTableAscii file;
  // Nothing is written before a file is set.
  EXPECT_EQ(file.AddField(CString(u"lost")), 0);
  EXPECT_EQ(file.ChangeLine(), 0);
  // An older export leaves nothing behind the new one.
  ASSERT_NE(file.SetPathAndFilename(u"\\Temp\\Old.txt"), 0);
  EXPECT_EQ(file.AddField(1L), 1);
  EXPECT_EQ(Contents(u"\\Temp\\Old.txt"), "1\t");
  // Others may read the export while it is written, not write it.
  HANDLE reader = CreateFileW(u"\\Temp\\Old.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // This open shares everything itself, so its failure can only come from the export's own handle,
  // which does not let others write.
  HANDLE writer = CreateFileW(u"\\Temp\\Old.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  // An empty path releases the file.
  EXPECT_EQ(file.SetPathAndFilename(CString()), 1);
  EXPECT_EQ(file.AddField(2L), 0);
  // Share mode 0 asks for the file alone, so the open succeeds only if the export has really
  // closed its handle.
  writer = CreateFileW(u"\\Temp\\Old.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  // A file that cannot be made leaves the object without one.
  EXPECT_EQ(file.SetPathAndFilename(u"\\No Such Folder\\Table.txt"), 0);
  // The failed path does not bring back an earlier file: adding answers 0 until a path is set
  // successfully.
  EXPECT_EQ(file.AddField(3L), 0);
}

TEST(ExportIndicationTableTest, FieldsFromSeveralThreadsStayWhole) {
  platform::TemporaryRoot root;
  CExportIndicationTableAscii file;
  ASSERT_NE(file.SetPathAndFilename(u"\\Temp\\Threads.txt"), 0);
  constexpr int kFields = 200;
  std::vector<std::thread> threads;
  for (const char16_t* text : {u"aaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbb"}) {
    threads.emplace_back([&file, text] {
      // The answers are not checked in the threads; a field that was refused or lost shows in the
      // size below.
      for (int i = 0; i < kFields; ++i) file.AddField(CString(text));
    });
  }
  for (std::thread& t : threads) t.join();
  const std::string contents = Contents(u"\\Temp\\Threads.txt");
  // A field takes 16 letters, two quotes and a tab, 19 bytes, so two threads of 200 fields make
  // 7600.
  ASSERT_EQ(contents.size(), 2u * kFields * 19);
  for (size_t at = 0; at < contents.size(); at += 19) {
    const std::string field = contents.substr(at, 19);
    // The order of the two texts is left open. What counts is that each stretch of 19 bytes is one
    // whole field, so quotes, text and tab must go out as one step.
    EXPECT_TRUE(field == "\"aaaaaaaaaaaaaaaa\"\t" || field == "\"bbbbbbbbbbbbbbbb\"\t") << at;
  }
}

}  // namespace
