/*
 * Loads registry text files into a temporary system root and reads the result back through the
 * ordinary registry calls. One seed text that mixes the accepted forms is loaded with different
 * line ends and with a byte order mark, and a shared check compares the keys, values and their
 * order. Malformed texts go behind two good lines, which shows that a load applies either the
 * whole file or nothing. The parser is also called on its own, to check the entries and line
 * numbers it hands on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Kernel/Text.h"
#include "Platform/Registry/RegistrySeed.h"
#include "Platform/Registry/tests/RegistryTestSupport.h"

using namespace registry_test;
using Bytes = std::vector<BYTE>;
using Names = std::vector<std::u16string>;

namespace {

// googletest builds a new fixture for each test, so a test starts with a root of its own and sees
// nothing another test loaded.
class RegistrySeedTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;

  // Replaces the one seed file of the fixture's root, so a path from an earlier call then names
  // the new text. Binary mode keeps line ends and NUL bytes as given. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before the path is returned.
  std::string Write(const std::string& text) {
    std::string path = root.path() + "/seed.reg";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
};

// Gives the bytes the loader must store for a quoted text: each UTF-16 unit low byte first, then a
// two-byte terminator. "yes" becomes 79 00 65 00 73 00 00 00.
Bytes SeedUtf16(std::u16string_view text) {
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// The input must hold bare line feeds: "a\nb" becomes "a\r\nb", while text that already has CR LF
// would get a second CR.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// The order of the lines matters. "Bytes" is set and then deleted when the same key is named a
// second time, and Gone\Deeper is made before Gone is deleted. Deleting "Missing" and the key
// Never, which do not exist, must not fail the load. The literal ends at the first closing
// parenthesis followed by a quote, so no seed line may contain that pair.
const char* const kGoodSeed = R"(Windows Registry Editor Version 5.00

; Probe settings
[HKEY_LOCAL_MACHINE\SOFTWARE\Test\Probe]
"Name"="C:\\Storage Card \"A\""
@="default"
"Count"=dword:0000000a
"Max"=DWORD:FFFFFFFF
"Short"=dword:1
"Bytes"=hex:01,ff,00
"Long"=hex:00,01,02,\
  03,04,\
  05
"Expand"=hex(2):25,00,41,00,25,00,00,00
"Multi"=hex(7):61,00,00,00,62,00,00,00,00,00
"None"=hex(0):
"Quad"=hex(b):01,00,00,00,00,00,00,00
"Empty"=""
"Prüfkopf"="5 MHz µs"
  "Spaced" = dword:00000002

[HKEY_CURRENT_USER\Gone\Deeper]
"x"=dword:00000001

[-HKEY_CURRENT_USER\Gone]

[HKEY_LOCAL_MACHINE\SOFTWARE\Test\Probe]
"Bytes"=-
"Missing"=-

[-HKEY_LOCAL_MACHINE\SOFTWARE\Never]
[HKEY_USERS]
"AtTheRoot"="yes"
)";

// Reads from whichever root is current, so the caller must have loaded the seed there. A failed
// ASSERT leaves only this function; the calling test runs on.
void ExpectGoodSeedApplied() {
  Key probe;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Probe", probe), ERROR_SUCCESS);
  // The table holds the state after the last line of the seed, so "Bytes" is absent. Numbers
  // appear as stored, low byte first: dword:0000000a is 0A 00 00 00. The rows must stay in the
  // seed's order, because their names also form the expected enumeration.
  struct Case {
    const char16_t* name;
    DWORD type;
    Bytes data;
  } cases[] = {
      {u"Name", REG_SZ, SeedUtf16(u"C:\\Storage Card \"A\"")},
      {u"", REG_SZ, SeedUtf16(u"default")},
      {u"Count", REG_DWORD, {0x0A, 0, 0, 0}},
      {u"Max", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
      {u"Short", REG_DWORD, {1, 0, 0, 0}},
      {u"Long", REG_BINARY, {0, 1, 2, 3, 4, 5}},
      {u"Expand", REG_EXPAND_SZ, {0x25, 0, 0x41, 0, 0x25, 0, 0, 0}},
      {u"Multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {u"None", REG_NONE, {}},
      {u"Quad", 11, {1, 0, 0, 0, 0, 0, 0, 0}},
      {u"Empty", REG_SZ, {0, 0}},
      {u"Prüfkopf", REG_SZ, SeedUtf16(u"5 MHz µs")},
      {u"Spaced", REG_DWORD, {2, 0, 0, 0}},
  };
  Names order;
  for (const Case& c : cases) {
    Bytes read;
    // No case expects this type, so a query that succeeded without setting it would fail the
    // comparison.
    DWORD type = 0xFFFF;
    ASSERT_EQ(Query(probe, c.name, read, &type), ERROR_SUCCESS) << platform::ToUtf8(c.name);
    EXPECT_EQ(type, c.type) << platform::ToUtf8(c.name);
    EXPECT_EQ(read, c.data) << platform::ToUtf8(c.name);
    order.push_back(c.name);
  }
  EXPECT_EQ(ValueNames(probe), order) << "values keep the file's order; deleted ones are gone";

  Key gone, users;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Gone", gone), ERROR_FILE_NOT_FOUND);
  Bytes read;
  // This value sits directly in a root: its section header names HKEY_USERS with no path behind
  // it.
  EXPECT_EQ(Query(HKEY_USERS, u"AtTheRoot", read), ERROR_SUCCESS);
  EXPECT_EQ(read, SeedUtf16(u"yes"));
}

}  // namespace

TEST_F(RegistrySeedTest, LoadsEveryFormOfAGoodFile) {
  // The same text with LF, with CR LF and with a UTF-8 byte order mark. The std::string is needed
  // there because two character pointers cannot be added.
  const std::string forms[] = {kGoodSeed, WithCrLf(kGoodSeed),
                               "\xEF\xBB\xBF" + std::string(kGoodSeed)};
  for (const std::string& text : forms) {
    // A new root for each form; otherwise the second form could pass on the keys the first one
    // left.
    platform::TemporaryRoot fresh;
    std::string path = fresh.path() + "/seed.reg";
    std::ofstream(path, std::ios::binary) << text;
    platform::RegistrySeedResult result = platform::LoadRegistrySeed(path);
    ASSERT_TRUE(result.ok()) << result.message;
    ExpectGoodSeedApplied();
    // Loading it again changes nothing.
    ASSERT_TRUE(platform::LoadRegistrySeed(path).ok());
    // The order check holds a second time only if setting an existing value leaves it in its
    // place.
    ExpectGoodSeedApplied();
  }
}

TEST_F(RegistrySeedTest, ParserGivesTheEntriesWithTheirLines) {
  std::vector<platform::RegistrySeedEntry> entries;
  ASSERT_TRUE(platform::ParseRegistrySeed("[HKEY_CLASSES_ROOT\\A\\B]\n"
                                          "\"v\"=hex:01,\\\n"
                                          " 02\n"
                                          "\"w\"=-\n"
                                          "[-HKEY_CLASSES_ROOT\\A]\n",
                                          entries)
                  .ok());
  using Action = platform::RegistrySeedEntry::Action;
  // Fatal on purpose, since the checks below index the entries and would read past the end of a
  // shorter vector.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].action, Action::CreateKey);
  EXPECT_EQ(entries[0].root, HKEY_CLASSES_ROOT);
  // The root key is split off, so the path starts below it and has no leading backslash.
  EXPECT_EQ(entries[0].path, u"A\\B");
  EXPECT_EQ(entries[1].action, Action::SetValue);
  EXPECT_EQ(entries[1].line, 2u);
  EXPECT_EQ(entries[1].data, (Bytes{1, 2}));
  EXPECT_EQ(entries[2].action, Action::DeleteValue);
  EXPECT_EQ(entries[2].line, 4u) << "lines count the continuation";
  EXPECT_EQ(entries[3].action, Action::DeleteKey);
  EXPECT_EQ(entries[3].path, u"A");
}

TEST_F(RegistrySeedTest, BadLinesAreReportedAndNothingIsApplied) {
  // Two good lines come first: they must never reach the registry.
  const std::string good = "[HKEY_LOCAL_MACHINE\\Applied]\n\"v\"=dword:00000001\n";
  // One character over the 255 that the expected message names.
  const std::string longKey(256, 'k');
  const std::string longName(16384, 'n');
  // Every "00," adds a byte and the last "00" one more, which makes the limit plus one. Ending
  // without a comma keeps the "missing hex byte" error out of the way.
  std::string hugeHex = "\"A\"=hex:";
  for (size_t i = 0; i < platform::kMaxRegistryValueData; ++i) hugeHex += "00,";
  hugeHex += "00";
  struct Case {
    std::string text;
    size_t line;
    std::string message;
  } cases[] = {
      {"[HKEY_LOCAL_MACHINE\\A", 3, "without a closing ']'"},
      {"[HKEY_NOWHERE\\A]", 3, "unknown root key \"HKEY_NOWHERE\""},
      {"[hkey_local_machine\\A]", 3, "unknown root key"},
      {"[HKEY_LOCAL_MACHINE\\A\\\\B]", 3, "empty key name"},
      {"[HKEY_LOCAL_MACHINE\\A\\]", 3, "empty key name"},
      {"[HKEY_LOCAL_MACHINE\\" + longKey + "]", 3, "longer than 255"},
      {"[-HKEY_LOCAL_MACHINE]", 3, "root key cannot be deleted"},
      {"[-HKEY_LOCAL_MACHINE\\A]\n\"v\"=dword:00000001", 4, "value outside a key"},
      {"\"Name", 3, "unterminated value name"},
      {"\"A\"=\"x", 3, "unterminated text"},
      {"\"A\"=\"x\\ny\"", 3, "unknown escape \"\\n\" in the text"},
      {"\"A\\t\"=\"x\"", 3, "unknown escape \"\\t\" in the value name"},
      {"\"A\" \"x\"", 3, "missing '='"},
      {"\"" + longName + "\"=dword:00000001", 3, "value name longer"},
      {"\"A\"=dword:xyz", 3, "bad dword value"},
      {"\"A\"=dword:123456789", 3, "bad dword value"},
      {"\"A\"=dword:", 3, "bad dword value"},
      {"\"A\"=hex:01,zz", 3, "bad hex byte \"zz\""},
      {"\"A\"=hex:100", 3, "bad hex byte"},
      {"\"A\"=hex:01,,02", 3, "missing hex byte"},
      {"\"A\"=hex:01,02,", 3, "missing hex byte"},
      {"\"A\"=hex:01,\\\n  02,\\\n  0x", 5, "bad hex byte \"0x\""},
      {"\"A\"=hex:01,\\", 3, "continues past the end of the file"},
      {"\"A\"=hex(zz):01", 3, "bad value kind"},
      {"\"A\"=hex(7:01", 3, "bad value kind"},
      {"\"A\"=hex;01", 3, "unknown value type"},
      {"\"A\"=qword:0000000000000001", 3, "unknown value type"},
      {"\"A\"=42", 3, "unknown value type"},
      {"\"A\"=", 3, "unknown value type"},
      {"\"A\"=\"x\" trailing", 3, "unexpected \"trailing\" after the text"},
      {"garbage", 3, "unrecognised line \"garbage\""},
      {"REGEDIT4", 3, "unrecognised line"},
      {"\"A\"=\"\xC3\x28\"", 3, "not valid UTF-8"},
      {std::string("\"A\"=\"x\0y\"", 9), 3, "NUL character"},
      {"\n\n; fine\n\"A\"=hex:01,\\\n02\n[HKEY_USERS\\x]\nbroken", 9, "unrecognised line"},
      {hugeHex, 3, "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    std::string path = Write(good + c.text + "\n");
    platform::RegistrySeedResult result = platform::LoadRegistrySeed(path);
    // Keeps failure output readable: the oversized hex case is millions of characters long.
    std::string label = c.text.substr(0, 60);
    EXPECT_EQ(result.error, ERROR_INVALID_DATA) << label;
    EXPECT_EQ(result.line, c.line) << label << ": " << result.message;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the line number.
    EXPECT_EQ(result.message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
        << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << label << ": " << result.message;
    Key applied;
    // All cases share one root, so a key that slipped through would show up in the later cases
    // too.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Applied", applied), ERROR_FILE_NOT_FOUND) << label;
  }
}

TEST_F(RegistrySeedTest, FilesThatCannotBeReadAreReported) {
  platform::RegistrySeedResult missing = platform::LoadRegistrySeed(root.path() + "/nowhere.reg");
  EXPECT_EQ(missing.error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.line, 0u);
  EXPECT_FALSE(missing.message.empty());

  // A directory in place of a file has to fail, but the test leaves open with which error.
  platform::RegistrySeedResult folder = platform::LoadRegistrySeed(root.path());
  EXPECT_FALSE(folder.ok());

  // One byte over the limit. The text is a single comment line, so its size is the only reason to
  // refuse it.
  platform::RegistrySeedResult huge =
      platform::LoadRegistrySeed(Write(std::string(16 * 1024 * 1024 + 1, ';')));
  EXPECT_EQ(huge.error, ERROR_INVALID_DATA);
  EXPECT_NE(huge.message.find("larger than 16 MiB"), std::string::npos) << huge.message;
}

TEST_F(RegistrySeedTest, TheImageSeedLoads) {
  // The build puts the image's seed beside the test program, where the test runs.
  platform::RegistrySeedResult result = platform::LoadRegistrySeed("seed.reg");
  ASSERT_TRUE(result.ok()) << result.message;
  for (const char16_t* path : {u"SOFTWARE\\KestrixNDT\\Tessivor", u"Drivers\\Active"}) {
    Key key;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, path, key), ERROR_SUCCESS) << platform::ToUtf8(path);
  }
}
