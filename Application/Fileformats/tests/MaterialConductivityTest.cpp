// Conductivity tables: values kept in %IACS from either unit with the table's own factors, the
// exact-match lookup by value, and the lines a table may hold that are no entry.
#include <gtest/gtest.h>

#include <string>

#include "Application/Fileformats/CMaterialConductivityTextParser.h"
#include "Application/Fileformats/tests/FileformatsTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using fileformats_test::WriteText;

TEST(MaterialConductivityTest, ValuesAreKeptInIACSAndGivenInEitherUnit) {
  platform::TemporaryRoot root;
  WriteText(u"\\Temp\\cond.txt", "MS/m,Copper,58\r\n%IACS,Aluminium alloy,43\nms/M,Brass ,1.5e1 (typ.)\n");
  CMaterialConductivityTextParser table;
  table.Contruct(u"\\Temp\\cond.txt");
  ASSERT_EQ(table.GetNumberEntries(), 3);
  // 58 MS/m x 1.7241 = 99.9978 %IACS, and back x 0.58 = 57.998724 MS/m.
  EXPECT_NEAR(table.GetMaterialValue(0, 0), 99.9978, 1e-12);
  EXPECT_NEAR(table.GetMaterialValue(0, 1), 57.998724, 1e-12);
  EXPECT_EQ(table.GetMaterialDescription(0), CString(u"Copper"));
  EXPECT_NEAR(table.GetMaterialValue(1, 0), 43.0, 1e-12);
  EXPECT_NEAR(table.GetMaterialValue(1, 1), 24.94, 1e-12);
  // The unit is compared without case; spaces and text after the number stay where they are.
  EXPECT_EQ(table.GetMaterialDescription(2), CString(u"Brass "));
  EXPECT_NEAR(table.GetMaterialValue(2, 0), 25.8615, 1e-12);
  // Any unit other than 1 is %IACS.
  EXPECT_NEAR(table.GetMaterialValue(1, 7), 43.0, 1e-12);

  EXPECT_EQ(table.GetMaterialDescriptionbyValue(58.0, 1), CString());
  EXPECT_EQ(table.GetMaterialDescriptionbyValue(99.9978, 0), CString(u"Copper"));
  EXPECT_EQ(table.GetMaterialDescriptionbyValue(43.0, 0), CString(u"Aluminium alloy"));
  // Outside the table there is nothing.
  EXPECT_EQ(table.GetMaterialValue(3, 0), 0.0);
  EXPECT_EQ(table.GetMaterialDescription(-1), CString());
}

TEST(MaterialConductivityTest, ASecondReadReplacesTheTable) {
  platform::TemporaryRoot root;
  WriteText(u"\\Temp\\a.txt", "%IACS,Gold,70\n%IACS,Silver,105\n");
  WriteText(u"\\Temp\\b.txt", "%IACS,Lead,8\n");
  CMaterialConductivityTextParser table;
  table.Contruct(u"\\Temp\\a.txt");
  ASSERT_EQ(table.GetNumberEntries(), 2);
  table.Contruct(u"\\Temp\\b.txt");
  ASSERT_EQ(table.GetNumberEntries(), 1);
  EXPECT_EQ(table.GetMaterialDescription(0), CString(u"Lead"));
  // A missing file leaves the table empty.
  table.Contruct(u"\\Temp\\absent.txt");
  EXPECT_EQ(table.GetNumberEntries(), 0);
}

TEST(MaterialConductivityTest, LinesThatAreNoEntryAreSkipped) {
  platform::TemporaryRoot root;
  // Two fields, no number, an empty line, and a line longer than 1023 characters, whose 1024th
  // character starts a line of its own.
  const std::string description(1023 - 9, 'L');
  const std::string longLine = "%IACS," + description + ",42";
  WriteText(u"\\Temp\\odd.txt",
            "%IACS,Tin\n%IACS,Zinc,about\n\n" + longLine + "%IACS,Tail,2\n%IACS,Last,1");
  CMaterialConductivityTextParser table;
  table.Contruct(u"\\Temp\\odd.txt");
  ASSERT_EQ(table.GetNumberEntries(), 3);
  EXPECT_EQ(table.GetMaterialDescription(0).GetLength(), 1014);
  EXPECT_EQ(table.GetMaterialValue(0, 0), 42.0);
  EXPECT_EQ(table.GetMaterialDescription(1), CString(u"Tail"));
  EXPECT_EQ(table.GetMaterialDescription(2), CString(u"Last"));
  // A file past the size a table may have is none.
  WriteText(u"\\Temp\\big.txt", std::string(CMaterialConductivityTextParser::kMaxFileSize + 1, '\n'));
  table.Contruct(u"\\Temp\\big.txt");
  EXPECT_EQ(table.GetNumberEntries(), 0);
}

TEST(MaterialConductivityTest, TheTwoFactorsAsWritten) {
  // %IACS = MS/m x 1.7241 and MS/m = %IACS x 0.58, each factor by itself, worked by hand.
  struct Case {
    const char* line;
    double iacs;
    double msPerMetre;
  } cases[] = {
      {"MS/m,Copper,58", 99.9978, 57.998724},
      {"MS/m,Half,29", 49.9989, 28.999362},
      {"MS/m,Unit,1", 1.7241, 0.999978},
      {"MS/m,None,0", 0.0, 0.0},
      {"%IACS,Annealed copper,100", 100.0, 58.0},
      {"%IACS,Aluminium alloy,43", 43.0, 24.94},
      {"IACS,Other unit text,1.7241", 1.7241, 0.999978},
      {"%IACS,Negative,-10", -10.0, -5.8},
  };
  platform::TemporaryRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteText(u"\\Temp\\one.txt", std::string(c.line) + "\r\n");
    CMaterialConductivityTextParser table;
    table.Contruct(u"\\Temp\\one.txt");
    ASSERT_EQ(table.GetNumberEntries(), 1);
    EXPECT_NEAR(table.GetMaterialValue(0, 0), c.iacs, 1e-12);
    EXPECT_NEAR(table.GetMaterialValue(0, 1), c.msPerMetre, 1e-12);
  }
}

}  // namespace
