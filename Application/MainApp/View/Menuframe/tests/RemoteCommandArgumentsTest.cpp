// The arguments of a remote command's text by position, in the four forms the command handlers
// read them, and the recognition of a hexadecimal argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/Text.h"

namespace {

std::string Narrow(const char16_t* text) { return platform::ToUtf8(text); }

TEST(RemoteCommandArgumentsTest, NumbersByPosition) {
  const struct {
    const char16_t* command;
    unsigned short position;
    double asDouble;
    long asLong;
  } cases[] = {
      {u"SetScan 1, 2, 3", 0, 1, 1},
      {u"SetScan 1, 2, 3", 1, 2, 2},  // the number readers skip the blank after ", "
      {u"SetScan 1, 2, 3", 2, 3, 3},
      {u"Cmd 0x1A", 0, 26, 26},
      {u"Cmd 0X1a", 0, 26, 26},
      // Hexadecimal only when "0x" is the argument's very first text.
      {u"Cmd 5, 0x1A", 1, 0, 0},
      {u"Cmd 0x", 0, 0, 0},
      {u"Cmd 0x0x10", 0, 16, 16},  // the base-16 readers take a prefix of their own
      {u"SetGain -12.5dB", 0, -12.5, -12},
      {u"SetGain 2.5e1", 0, 25, 2},
      {u"Cmd 1,,,2", 1, 2, 2},  // empty arguments do not count
      {u"Cmd\t7\r\n8", 0, 7, 7},
      {u"Cmd\t7\r\n8", 1, 8, 8},
      {u"  Cmd 4", 0, 4, 4},     // blanks before the name
      {u"Cmd  4, 5", 0, 4, 4},   // the name ends at one blank, the next is the argument's
      {u"Cmd 1 2, 3", 0, 1, 1},  // blanks do not separate arguments
      {u"Cmd 1 2, 3", 1, 3, 3},
      // The board's 32-bit readers: a hexadecimal long saturates, the double takes all 32 bits.
      {u"Cmd 0xFFFFFFFF", 0, 4294967295.0, 2147483647},
      {u"Cmd 0x1FFFFFFFF", 0, 4294967295.0, 2147483647},
      {u"Cmd 99999999999", 0, 99999999999.0, 2147483647},
      {u"Cmd -99999999999", 0, -99999999999.0, -2147483647L - 1},
      // Not a number to the board's readers.
      {u"Cmd inf, nan, 0x", 0, 0, 0},
      {u"Cmd inf, nan, 0x", 1, 0, 0},
      {u"Cmd abc", 0, 0, 0},
      // Positions the text does not hold read as 0.
      {u"Cmd", 0, 0, 0},
      {u"Cmd 1, 2", 2, 0, 0},
      {u"Cmd 1, 2", 65535, 0, 0},
      {u"", 0, 0, 0},
      {u"   ", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.command) + " at " + std::to_string(c.position));
    double asDouble = -1;
    long asLong = -1;
    CVQDViewClass::GetParam(c.position, &asDouble, CString(c.command));
    CVQDViewClass::GetParam(c.position, &asLong, CString(c.command));
    EXPECT_DOUBLE_EQ(asDouble, c.asDouble);
    EXPECT_EQ(asLong, c.asLong);
  }
}

TEST(RemoteCommandArgumentsTest, TextsByPosition) {
  const struct {
    const char16_t* command;
    unsigned short position;
    const char16_t* expected;
  } cases[] = {
      {u"LoadSetup MySetup", 0, u"MySetup"},
      {u"LoadSetup  My Setup.tps ", 0, u"My Setup.tps "},  // leading blanks go, trailing stay
      {u"SetName 1, \"Weld 7\"", 1, u"Weld 7"},
      {u"SetName \"a\"b\"", 0, u"ab"},
      // Quotes do not protect a comma.
      {u"SetName \"a,b\"", 0, u"a"},
      {u"SetName \"a,b\"", 1, u"b"},
      {u"SetName x\r\n", 0, u"x"},
      {u"SetName", 0, u""},
      {u"SetName a", 1, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.command) + " at " + std::to_string(c.position));
    CString value(u"unchanged");
    CString command(c.command);
    CVQDViewClass::GetParam(c.position, &value, command);
    EXPECT_EQ(std::u16string(value.GetString()), c.expected);
    EXPECT_EQ(std::u16string(command.GetString()), c.command) << "the caller's text was cut";
  }
}

TEST(RemoteCommandArgumentsTest, BytesFromHexadecimalPairs) {
  const struct {
    const char16_t* command;
    unsigned short position;
    std::vector<unsigned char> expected;  // its size is the count asked for
  } cases[] = {
      {u"Cmd 0a0B1", 0, {0x0A, 0x0B, 0x01}},
      {u"Cmd 0a0B1", 0, {0x0A, 0x0B, 0x01, 0x00}},
      {u"Cmd 1, ffFF", 1, {0xFF, 0xFF}},  // after the leading blank
      {u"Cmd zz12 g", 0, {0x00, 0x12, 0x00}},
      {u"Cmd -1+1", 0, {0x00, 0x00}},  // a pair must begin with a digit
      {u"Cmd 1g", 0, {0x01}},
      {u"Cmd", 0, {0x00, 0x00}},  // no argument, no bytes
      {u"Cmd 12", 3, {0x00}},
      {u"Cmd 12", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.command) + " at " + std::to_string(c.position) + ", " +
                 std::to_string(c.expected.size()) + " bytes");
    // One guard byte past the count must stay as it was.
    std::vector<unsigned char> bytes(c.expected.size() + 1, 0xA5);
    CVQDViewClass::GetParam(c.position, bytes.data(), c.expected.size(), CString(c.command));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end() - 1), c.expected);
    EXPECT_EQ(bytes.back(), 0xA5);
  }
}

TEST(RemoteCommandArgumentsTest, IsHex) {
  const struct {
    const char16_t* text;
    bool hex;
  } cases[] = {
      {u"0", false},  {u"0x", true},  {u"0X1F", true}, {u"0x1F", true}, {u" 0x1F", false},
      {u"1x", false}, {u"x0", false}, {u"", false},    {u"00x", false},
  };
  for (const auto& c : cases) {
    CString text(c.text);
    EXPECT_EQ(CVQDViewClass::IsHex(text), c.hex) << Narrow(c.text);
  }
}

TEST(RemoteCommandArgumentsTest, NoPlaceForTheValueIsNoFault) {
  CVQDViewClass::GetParam(0, static_cast<double*>(nullptr), CString(u"Cmd 1"));
  CVQDViewClass::GetParam(0, static_cast<long*>(nullptr), CString(u"Cmd 1"));
  CVQDViewClass::GetParam(0, static_cast<unsigned char*>(nullptr), 4, CString(u"Cmd 1"));
  CVQDViewClass::GetParam(0, static_cast<CString*>(nullptr), CString(u"Cmd 1"));
}

}  // namespace
