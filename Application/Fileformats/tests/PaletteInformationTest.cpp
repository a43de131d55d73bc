// Palette files: the text list and the XML document, read into colour arrays, with the codes of
// every refusal and the colours checked against files written by hand.
#include "Application/Fileformats/CPaletteInformation.h"

#include <gtest/gtest.h>

#include <string>

#include "Application/Fileformats/tests/FileformatsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using fileformats_test::WriteText;

// Each test writes palette files by hand below a temporary root, has them read by a reader that
// lives only for the call, and checks the result code, the colours and the counts. The arrays come
// back through an SLoaded, which owns them and frees them when it goes out of scope, so a test
// that stops at a failed ASSERT frees them too. A result of 0 means that both outputs were set;
// any other value is a refusal code, and the arrays are then not released.
struct SLoaded {
  long result = -1;
  PALETTEENTRY* main = reinterpret_cast<PALETTEENTRY*>(1);  // must be replaced
  // The counts start at 999, a number no case expects, so a count of 0 afterwards shows that the
  // reader wrote it.
  DWORD mainCount = 999;
  PALETTEENTRY* special = reinterpret_cast<PALETTEENTRY*>(1);
  DWORD specialCount = 999;
  ~SLoaded() {
    // After a refusal a pointer may still hold the marker 1, which is no allocation, so the
    // release hangs on the result. After a text palette `special` is null and is passed to
    // ReleaseColors all the same.
    if (result == 0) {
      CPaletteInformation::ReleaseColors(main);
      CPaletteInformation::ReleaseColors(special);
    }
  }
};

// The reader is destroyed on return, before the arrays are looked at, so they must outlive it. The
// result goes into the caller's object by reference; a copied SLoaded would free the same arrays
// twice.
void Load(const char16_t* path, SLoaded& loaded) {
  CPaletteInformation reader;
  loaded.result = reader.GetColorFromFile(CString(path), &loaded.main, loaded.mainCount, &loaded.special, loaded.specialCount);
}

// `special` and `main` are put in as raw XML, so a case can pass broken elements or stray text. An
// empty `special` still leaves the SpecialColors element in place. The default declaration uses
// single quotes because the double-quoted form is refused with 5.
std::string XmlPalette(const std::string& version, const std::string& special, const std::string& main,
                       const std::string& declaration = "<?xml version='1.0'?>") {
  return declaration + "\r\n<Palette>\r\n  <Version>" + version + "</Version>\r\n  <SpecialColors>" + special +
         "</SpecialColors>\r\n  <MainColors>" + main + "</MainColors>\r\n</Palette>\r\n";
}

bool Same(const PALETTEENTRY& entry, BYTE r, BYTE g, BYTE b, BYTE f) {
  return entry.peRed == r && entry.peGreen == g && entry.peBlue == b && entry.peFlags == f;
}

// gtest builds a new fixture for every test, so the root is in place before the body writes its
// first file and goes away after the body's own SLoaded objects.
class PaletteInformationTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
};

// A line counts as a colour only with its line break, so "5,6,7,8" at the end of the file is
// dropped. A line that does not give its four numbers ends the list without an error: after "9,9"
// the complete third line is not read and the result is still 0. Numbers keep their low eight
// bits, 300 - 256 = 44 and 256 - 256 = 0.
TEST_F(PaletteInformationTest, TextPalettesGiveTheirLinesAsMainColours) {
  struct Case {
    const char* name;
    std::string text;
    DWORD count;
    PALETTEENTRY first, last;
  } cases[] = {
      {"two lines", "0,0,0,0\r\n255,255,255,0\r\n", 2, {0, 0, 0, 0}, {255, 255, 255, 0}},
      {"last line unended", "1,2,3,4\r\n5,6,7,8", 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"two numbers stop", "1,2,3,4\r\n9,9\r\n5,6,7,8\r\n", 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"low eight bits", "300, 7,  12,256\r\n", 1, {44, 7, 12, 0}, {44, 7, 12, 0}},
      {"digits up to a letter", "12a,3,4,5\r\n", 1, {12, 3, 4, 5}, {12, 3, 4, 5}},
      {"empty field stops", ",1,2,3\r\n", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(u"\\Temp\\colours.pal", c.text);
    // Declared inside the loop, so that each case starts with fresh markers and frees its arrays
    // before the next one.
    SLoaded loaded;
    Load(u"\\Temp\\colours.pal", loaded);
    ASSERT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.mainCount, c.count);
    EXPECT_EQ(loaded.special, nullptr);
    EXPECT_EQ(loaded.specialCount, 0u);
    ASSERT_NE(loaded.main, nullptr);  // the text array stays with the caller even when empty
    // With no colours there is no element 0, and `count - 1` would wrap round.
    if (c.count == 0) continue;
    const PALETTEENTRY& f = c.first;
    const PALETTEENTRY& l = c.last;
    EXPECT_TRUE(Same(loaded.main[0], f.peRed, f.peGreen, f.peBlue, f.peFlags));
    EXPECT_TRUE(Same(loaded.main[c.count - 1], l.peRed, l.peGreen, l.peBlue, l.peFlags));
  }
}

// Red is the line number, so entry 255 shows which line came last: 256 of the 300 lines are taken,
// and the other 44 are left out without an error.
TEST_F(PaletteInformationTest, TextPalettesStopAfterTwoHundredFiftySixColours) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + ",1,2,3\r\n";
  WriteText(u"\\Temp\\long.pal", text);
  SLoaded loaded;
  Load(u"\\Temp\\long.pal", loaded);
  ASSERT_EQ(loaded.result, 0);
  ASSERT_EQ(loaded.mainCount, 256u);
  EXPECT_TRUE(Same(loaded.main[255], 255, 1, 2, 3));
}

// Red rises while green falls, so swapped channels would show: entry 200 has green 255 - 200 = 55.
// The colour elements are called C here, NoData in the special list and A in other tests; they are
// told by their attributes, not by their names.
TEST_F(PaletteInformationTest, XmlPalettesGiveMainAndSpecialColours) {
  std::string main;
  for (int i = 0; i < 256; ++i) {
    main += "<C R=\"" + std::to_string(i) + "\" G=\"" + std::to_string(255 - i) + "\" B=\"7\" F=\"0\"/>\r\n";
  }
  WriteText(u"\\Temp\\amplitude.pal", XmlPalette("2.0", "<NoData R=\"255\" G=\"0\" B=\"0\" F=\"0\"/>", main));
  SLoaded loaded;
  Load(u"\\Temp\\amplitude.pal", loaded);
  ASSERT_EQ(loaded.result, 0);
  ASSERT_EQ(loaded.specialCount, 1u);
  EXPECT_TRUE(Same(loaded.special[0], 255, 0, 0, 0));
  ASSERT_EQ(loaded.mainCount, 256u);
  EXPECT_TRUE(Same(loaded.main[0], 0, 255, 7, 0));
  EXPECT_TRUE(Same(loaded.main[200], 200, 55, 7, 0));
}

// The extension is matched without case, as .PAL shows. Unlike the main array of an empty text
// palette, an empty special list gives a null pointer.
TEST_F(PaletteInformationTest, AnEmptySpecialListGivesNoArray) {
  WriteText(u"\\Temp\\depth.PAL", XmlPalette("2.0", "", "<A R=\"1\" G=\"2\" B=\"3\" F=\"4\"/>"));
  SLoaded loaded;
  Load(u"\\Temp\\depth.PAL", loaded);
  ASSERT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.special, nullptr);
  EXPECT_EQ(loaded.specialCount, 0u);
  ASSERT_EQ(loaded.mainCount, 1u);
  EXPECT_TRUE(Same(loaded.main[0], 1, 2, 3, 4));
}

// Code 3 is XML that does not parse, 4 a fault in the colour lists, 5 a wrong declaration or root
// element, and 6 a version that is not accepted. Each case has one fault and `good` in the lists
// that are not its subject. "missing blue" still has four attributes, so it is the name Q that
// fails, not their number.
TEST_F(PaletteInformationTest, InvalidXmlPalettesAnswerTheirCodes) {
  const std::string good = "<A R=\"1\" G=\"2\" B=\"3\" F=\"4\"/>";
  struct Case {
    const char* name;
    std::string text;
    long result;
  } cases[] = {
      {"double-quoted declaration", XmlPalette("2.0", good, good, "<?xml version=\"1.0\"?>"), 5},
      {"version 2.1", XmlPalette("2.1", good, good), 6},
      {"version without a dot", XmlPalette("2", good, good), 6},
      {"version without a minor", XmlPalette("2.", good, good), 6},
      {"fifth attribute", XmlPalette("2.0", good, "<A R=\"1\" G=\"2\" B=\"3\" F=\"4\" X=\"5\"/>"), 4},
      {"green of 256", XmlPalette("2.0", "<A R=\"1\" G=\"256\" B=\"3\" F=\"4\"/>", good), 4},
      {"not a number", XmlPalette("2.0", good, "<A R=\"1\" G=\"x\" B=\"3\" F=\"4\"/>"), 4},
      {"missing blue", XmlPalette("2.0", good, "<A R=\"1\" G=\"2\" Q=\"3\" F=\"4\"/>"), 4},
      {"text among colours", XmlPalette("2.0", good, good + "stray"), 4},
      {"another root", "<?xml version='1.0'?>\r\n<Colors><Version>2.0</Version></Colors>\r\n", 5},
      {"not well formed", "<?xml version='1.0'?>\r\n<Palette><Version>2.0</Version>\r\n", 3},
      {"no main colours", "<?xml version='1.0'?>\r\n<Palette><Version>2.0</Version><SpecialColors/></Palette>\r\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(u"\\Temp\\bad.pal", c.text);
    SLoaded loaded;
    Load(u"\\Temp\\bad.pal", loaded);
    EXPECT_EQ(loaded.result, c.result);
    // When the main part fails, the special colours read before it are freed and set to none.
    if (c.result == 4 && c.text.find("G=\"256\"") == std::string::npos) {
      // The case with green 256 fails in the special list itself, so it is left out of this check.
      EXPECT_EQ(loaded.special, nullptr);
    }
  }
}

// A wrong extension and a missing file both answer 5, so the code alone does not tell them apart.
// The attribute check after the missing file shows that trying to open it did not create it.
TEST_F(PaletteInformationTest, OnlyPalPathsAreOpenedAndAMissingOneIsNotMade) {
  WriteText(u"\\Temp\\a.pal.bak", "1,2,3,4\r\n");
  WriteText(u"\\Temp\\.pal", "1,2,3,4\r\n");
  SLoaded bak, bare, missing;
  Load(u"\\Temp\\a.pal.bak", bak);
  EXPECT_EQ(bak.result, 5);
  Load(u".pal", bare);
  EXPECT_EQ(bare.result, 5);
  Load(u"\\Temp\\missing.pal", missing);
  EXPECT_EQ(missing.result, 5);
  EXPECT_EQ(GetFileAttributesW(u"\\Temp\\missing.pal"), INVALID_FILE_ATTRIBUTES);
  // A palette the user may not change is read all the same.
  WriteText(u"\\Temp\\fixed.pal", "1,2,3,4\r\n");
  // Asking for write access to a read-only file fails, so the result 0 below needs an open for
  // reading only.
  ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\fixed.pal", FILE_ATTRIBUTE_READONLY));
  SLoaded fixed;
  Load(u"\\Temp\\fixed.pal", fixed);
  EXPECT_EQ(fixed.result, 0);
  EXPECT_EQ(fixed.mainCount, 1u);

  CPaletteInformation reader;
  DWORD count = 0;
  PALETTEENTRY* colours = nullptr;
  // \Temp\a.pal was never written, and a missing file answers 5. The 1 therefore shows that null
  // outputs are refused before the file is looked for.
  EXPECT_EQ(reader.GetColorFromFile(CString(u"\\Temp\\a.pal"), nullptr, count, &colours, count), 1);
  EXPECT_EQ(reader.GetColorFromFile(CString(u"\\Temp\\a.pal"), &colours, count, nullptr, count), 1);
}

// The type is told from the first line; a "<" line without the declaration is refused.
class PaletteTypeProbe : public CPaletteInformation {
 public:
  using CPaletteInformation::GetFileType;
};

// GetFileType has codes of its own: here the wrong extension is 3, while GetColorFromFile answers
// 5 for one. Only the first line decides, so an XML file without a version passes, and a single
// text line needs no line break, although it would give no colour. An empty file has no first line
// and answers 4.
TEST_F(PaletteInformationTest, TheFirstLineTellsTheType) {
  PaletteTypeProbe probe;
  CPaletteInformation::eFileType type = CPaletteInformation::eUndetermined;
  WriteText(u"\\Temp\\t.pal", "<Palette/>\r\n");
  EXPECT_EQ(probe.GetFileType(CString(u"\\Temp\\t.pal"), type), 10);
  WriteText(u"\\Temp\\t.pal", "<?xml version='1.0'?>\r\n<Palette/>");
  ASSERT_EQ(probe.GetFileType(CString(u"\\Temp\\t.pal"), type), 0);
  EXPECT_EQ(type, CPaletteInformation::eXMLFile);
  WriteText(u"\\Temp\\t.pal", "1,2,3,4");
  ASSERT_EQ(probe.GetFileType(CString(u"\\Temp\\t.pal"), type), 0);
  EXPECT_EQ(type, CPaletteInformation::eTextFile);
  WriteText(u"\\Temp\\t.pal", "");
  EXPECT_EQ(probe.GetFileType(CString(u"\\Temp\\t.pal"), type), 4);
  EXPECT_EQ(probe.GetFileType(CString(u"\\Temp\\t.txt"), type), 3);
}

}  // namespace
