#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Application/Foundation/Basekit/CRegistryTextReader.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Basekit/CWindowsRegistryFile.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Mfc/StringArray.h"

using namespace basekit_test;

namespace {

constexpr const char16_t* kBase = u"SOFTWARE\\KestrixNDT\\Tessivor";
constexpr const char16_t* kBasePath = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor";
constexpr const char16_t* kFile = u"\\Temp\\settings.reg";

// Every key below a path with its values, in enumeration order: "path|name|type|bytes".
void Dump(const std::u16string& path, std::vector<std::string>& out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  out.push_back(platform::ToUtf8(path));
  for (DWORD i = 0;; ++i) {
    WCHAR name[300];
    DWORD nameLength = 300, type = 0, size = 0;
    if (RegEnumValue(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(size);
    nameLength = 300;
    RegEnumValue(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
    std::string line = platform::ToUtf8(path) + "|" + platform::ToUtf8(std::u16string(name, nameLength)) + "|" +
                       std::to_string(type) + "|";
    if (data.size() > 4096) {
      // Large values by size and a checksum, which is enough to tell any change.
      uint64_t hash = 1469598103934665603ull;
      for (BYTE b : data) hash = (hash ^ b) * 1099511628211ull;
      line += std::to_string(data.size()) + " bytes, hash " + std::to_string(hash);
    } else {
      for (BYTE b : data) line += std::to_string(b) + ",";
    }
    out.push_back(line);
  }
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    WCHAR name[300];
    DWORD length = 300;
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  RegCloseKey(key);
  for (const auto& child : children) Dump(path + u"\\" + child, out);
}

std::vector<std::string> Dump(const std::u16string& path) {
  std::vector<std::string> out;
  Dump(path, out);
  return out;
}

std::u16string Utf16Text(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
  }
  return text;
}

std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class CWindowsRegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override { allowed.Add(kBasePath); }

  bool MergeText(const std::string& content) {
    if (!WriteWholeFile(kFile, content)) return false;
    return file.Merge(kFile, allowed);
  }

  platform::TemporaryRoot root;
  CWindowsRegistryFile file;
  CStringArray allowed;
};

}  // namespace

TEST_F(CWindowsRegistryFileTest, ExportThenMergeRestoresTheTreeExactly) {
  const std::u16string tree = std::u16string(kBase) + u"\\Export";
  const std::u16string sub = tree + u"\\Probe \"A\"";
  const std::u16string multi = std::u16string(u"Ω-probe") + u'\0' + u"Käse\\\"x\"" + u'\0' + u'\0';
  std::vector<BYTE> large(1 << 20);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<BYTE>(i * 7);
  ASSERT_TRUE(PokeText(tree.c_str(), u"", u"default text"));
  ASSERT_TRUE(PokeText(tree.c_str(), u"Path", u"\\Storage Card\\App\\"));
  ASSERT_TRUE(PokeText(tree.c_str(), u"Quoted \"name\" = x", u"say \"hi\"\r\n\tand \\n stays"));
  ASSERT_TRUE(PokeText(tree.c_str(), u"Escapes", u"\a\b\f\v ? ' \\? \\0 end"));
  ASSERT_TRUE(PokeText(tree.c_str(), u"Greek", u"Ωμέγα ≥ 255 — ✓"));
  ASSERT_TRUE(Poke(tree.c_str(), u"Number", REG_DWORD, "\xEF\xBE\xAD\xDE", 4));
  ASSERT_TRUE(Poke(tree.c_str(), u"Empty", REG_BINARY, nullptr, 0));
  ASSERT_TRUE(Poke(tree.c_str(), u"Large", REG_BINARY, large.data(), static_cast<DWORD>(large.size())));
  ASSERT_TRUE(Poke(sub.c_str(), u"Multi", REG_MULTI_SZ, multi.data(), static_cast<DWORD>(multi.size() * 2)));
  ASSERT_TRUE(Poke((sub + u"\\Deeper\\Deepest").c_str(), u"n", REG_DWORD, "\1\0\0\0", 4));
  ASSERT_TRUE(Poke((tree + u"\\Second").c_str(), u"n", REG_DWORD, "\2\0\0\0", 4));
  const std::vector<std::string> before = Dump(tree);
  ASSERT_EQ(before.size(), 16u);

  ASSERT_TRUE(file.Export(kFile, CString(u"\\") + kBasePath + u"\\Export\\", true));
  CWindowsRegistry().DeleteKey(HKEY_LOCAL_MACHINE, tree.c_str());
  ASSERT_TRUE(Dump(tree).empty());
  ASSERT_TRUE(file.Merge(kFile, allowed));
  EXPECT_EQ(Dump(tree), before);
}

TEST_F(CWindowsRegistryFileTest, ExportWritesTheHeaderKeysAndValuesLineByLine) {
  const std::u16string tree = std::u16string(kBase) + u"\\Small";
  ASSERT_TRUE(Poke(tree.c_str(), u"Index", REG_DWORD, "\x2A\0\0\0", 4));
  ASSERT_TRUE(PokeText(tree.c_str(), u"Prefix", u"U\"T\""));
  ASSERT_TRUE(Poke(tree.c_str(), u"Bytes", REG_BINARY, "\x00\xAB\x10", 3));
  ASSERT_TRUE(Poke(tree.c_str(), u"Kind2", REG_EXPAND_SZ, "a\0\0\0", 4));
  ASSERT_TRUE(Poke((tree + u"\\Child").c_str(), u"", REG_DWORD, "\0\0\0\0", 4));

  ASSERT_TRUE(file.Export(kFile, CString(kBasePath) + u"\\Small", true));
  const std::string bytes = ReadWholeFile(kFile);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Utf16Text(bytes.substr(2)),
            u"Halvex inc. Windows CE Registry Editor\r\n"
            u"\r\n"
            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Small]\r\n"
            u"\"Index\"=dword:0000002a\r\n"
            u"\"Prefix\"=\"U\\\"T\\\"\"\r\n"
            u"\"Bytes\"=hex:00,ab,10\r\n"
            u"\r\n"
            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Small\\Child]\r\n"
            u"\"\"=dword:00000000\r\n"
            u"\r\n");

  ASSERT_TRUE(file.Export(kFile, CString(kBasePath) + u"\\Small", false));
  EXPECT_EQ(Utf16Text(ReadWholeFile(kFile).substr(2)).find(u"Child"), std::u16string::npos);

  ASSERT_TRUE(file.Export(kFile, CString(kBasePath) + u"\\Nowhere", true)) << "a missing key still exports";
  EXPECT_EQ(Utf16Text(ReadWholeFile(kFile).substr(2)),
            u"Halvex inc. Windows CE Registry Editor\r\n\r\n"
            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Nowhere]\r\n\r\n");
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\KestrixNDT\\Tessivor\\Nowhere"));
}

TEST_F(CWindowsRegistryFileTest, AFailedExportKeepsTheOldFile) {
  ASSERT_TRUE(WriteWholeFile(kFile, "old content"));
  ASSERT_TRUE(SetFileAttributes(kFile, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(file.Export(kFile, kBasePath, true));
  EXPECT_EQ(ReadWholeFile(kFile), "old content");
  EXPECT_FALSE(FileExists(u"\\Temp\\settings.reg.partial"));
  EXPECT_FALSE(file.Export(u"\\Temp\\No Folder\\settings.reg", kBasePath, true));
  EXPECT_FALSE(file.Merge(u"\\Temp\\absent.reg", allowed));
}

// Files of the older form: UTF-8, texts written as they stand, one byte per character of a
// multi-text value, and the lines a person may have added by hand.
TEST_F(CWindowsRegistryFileTest, MergeHandlesEachLineOnItsOwn) {
  const std::string header = "Halvex inc. Windows CE Registry Editor\r\n\r\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Merge]\r\n";
  const std::u16string path = std::u16string(kBase) + u"\\Merge";
  struct Case {
    const char* what;
    std::string body;  // after the header
    std::vector<std::string> expected;
  } cases[] = {
      {"only the header", "", {}},
      {"a short number is skipped, the next line is not",
       key + "\"a\"=dword:123\r\n\"b\"=dword:0000000F\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge", "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|b|4|15,0,0,0,"}},
      {"a number that is not hexadecimal is skipped", key + "\"a\"=dword:0000000g\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge"}},
      {"type names in any case, a comment, a default value",
       key + "; a comment\r\n@=DWORD:00000001\r\n\"t\"=\"x\" ; trailing\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge", "SOFTWARE\\KestrixNDT\\Tessivor\\Merge||4|1,0,0,0,",
        "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|t|1|120,0,0,0,"}},
      {"continued byte lists and a comment inside one",
       key + "\"h\"=hex:01,02,\\\r\n    03 ; three bytes\r\n\"e\"=hex:\r\n\"bad\"=hex:1,zz\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge", "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|h|3|1,2,3,",
        "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|e|3|"}},
      {"a byte of more than two digits is skipped, however many digits follow",
       key + "\"B\"=hex:123456789\r\n\"C\"=hex:ffffffffffffffffffff\r\n\"d\"=hex:ff\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge", "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|d|3|255,"}},
      {"a UTF-8 multi-text list carries one byte per character",
       key + "\"m\"=hex(7):41,00,e9,00,00\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge",
        "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|m|7|65,0,0,0,233,0,0,0,0,0,"}},
      {"escapes of the older form",
       key + "\"p\"=\"C:\\Temp\\new \\\"q\\\" \\\\ \\0end\"\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge",
        "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|p|1|67,0,58,0,92,0,84,0,101,0,109,0,112,0,10,0,101,0,119,0,32,0,34,0,"
        "113,0,34,0,32,0,92,0,32,0,101,0,110,0,100,0,0,0,"}},
      {"a text without its closing quote is skipped", key + "\"p\"=\"open\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge"}},
      {"a root alone is no key, and values after it go nowhere",
       "[HKEY_LOCAL_MACHINE]\r\n\"a\"=dword:00000001\r\n", {}},
      {"a rejected key line ends the key before it",
       key + "[HKEY_NOWHERE\\X]\r\n\"a\"=dword:00000001\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge"}},
      {"white space before the minus of a deletion is allowed",
       key + "\"a\"=dword:00000001\r\n[ -HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Merge]\r\n"
             "\"b\"=dword:00000002\r\n",
       {}},
      {"white space after the minus rejects the line",
       key + "[- HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Merge]\r\n",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge"}},
      {"a value deleted", key + "\"a\"=dword:00000001\r\n\"a\"=-\r\n", {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge"}},
      {"a last line without its line end", key + "\"a\"=dword:00000003",
       {"SOFTWARE\\KestrixNDT\\Tessivor\\Merge", "SOFTWARE\\KestrixNDT\\Tessivor\\Merge|a|4|3,0,0,0,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWindowsRegistry().DeleteKey(HKEY_LOCAL_MACHINE, path.c_str());
    EXPECT_TRUE(MergeText(header + c.body));
    EXPECT_EQ(Dump(path), c.expected);
  }
}

TEST_F(CWindowsRegistryFileTest, Utf16FilesCarryTwoBytesPerCharacter) {
  const std::u16string path = std::u16string(kBase) + u"\\Wide";
  std::u16string text = u"header\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Wide]\r\n"
                        u"\"m\"=hex(7):a9,03,00,00,00,00\r\n"
                        u"\"odd\"=hex(7):41,00,00\r\n"
                        u"\"Ω\"=\"ω\"\r\n";
  ASSERT_TRUE(MergeText(Utf16File(text)));
  EXPECT_EQ(Dump(path), (std::vector<std::string>{"SOFTWARE\\KestrixNDT\\Tessivor\\Wide",
                                                  "SOFTWARE\\KestrixNDT\\Tessivor\\Wide|m|7|169,3,0,0,0,0,",
                                                  "SOFTWARE\\KestrixNDT\\Tessivor\\Wide|Ω|1|201,3,0,0,"}));
}

TEST_F(CWindowsRegistryFileTest, MergeChangesOnlyTheKeysItIsAllowedTo) {
  ASSERT_TRUE(Poke(u"SOFTWARE\\Other", u"keep", REG_DWORD, "\1\0\0\0", 4));
  ASSERT_TRUE(MergeText("header\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"planted\"=dword:00000001\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor2]\r\n\"near\"=dword:00000001\r\n"
                        "[HKEY_LOCAL_MACHINE\\Drivers\\Evil]\r\n\"Dll\"=\"evil.dll\"\r\n"
                        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
                        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT]\r\n"
                        "[HKEY_LOCAL_MACHINE\\software\\kestrixndt\\TESSIVOR\\\\In]\r\n\"ok\"=dword:00000001\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Fine]\r\n\"ok\"=dword:00000002\r\n"));
  std::vector<BYTE> data;
  EXPECT_TRUE(Peek(u"SOFTWARE\\Other", u"keep", data)) << "a key outside was neither deleted";
  EXPECT_FALSE(Peek(u"SOFTWARE\\Other", u"planted", data)) << "nor written";
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\KestrixNDT\\Tessivor2")) << "a longer name is not below the allowed key";
  EXPECT_FALSE(KeyExists(u"Drivers\\Evil"));
  EXPECT_TRUE(Peek(u"SOFTWARE\\KestrixNDT\\Tessivor\\Fine", u"ok", data));
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\KestrixNDT\\Tessivor\\In")) << "a doubled separator is no key";

  CStringArray none;
  ASSERT_TRUE(WriteWholeFile(kFile, "header\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Again]\r\n"));
  EXPECT_TRUE(file.Merge(kFile, none));
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\KestrixNDT\\Tessivor\\Again")) << "nothing is allowed without a list";
}

TEST_F(CWindowsRegistryFileTest, OverlongLinesAreSkippedWhole) {
  std::string content = "header\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KestrixNDT\\Tessivor\\Long]\r\n\"big\"=hex:";
  content.append(CRegistryTextReader::kMaxLineBytes, '0');
  content += "\r\n\"after\"=dword:00000001\r\n";
  ASSERT_TRUE(MergeText(content));
  std::vector<BYTE> data;
  EXPECT_FALSE(Peek(u"SOFTWARE\\KestrixNDT\\Tessivor\\Long", u"big", data));
  EXPECT_TRUE(Peek(u"SOFTWARE\\KestrixNDT\\Tessivor\\Long", u"after", data));
}
