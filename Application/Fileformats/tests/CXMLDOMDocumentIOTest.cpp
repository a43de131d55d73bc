// The XML document reader: path selection relative to nodes, child lists, attributes by index
// and by name, markup and text, every outcome as its code, and files it must not follow.
#include "Application/Fileformats/CXMLDOMDocumentIO.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Com/ComRuntime.h"
#include "Application/Fileformats/tests/FileformatsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using fileformats_test::WriteText;

// Blanks and line ends stand between the elements on purpose, so that the child list test can show
// they are not counted. Color in MainColors carries R, G, B, F as 1 to 4, so a wrong index or a
// wrong name gives a visibly wrong value. Other mixes text with a child element.
const char kPalette[] =
    "<?xml version='1.0'?>\r\n"
    "<Palette>\r\n"
    "  <Version>2.0</Version>\r\n"
    "  <SpecialColors>\r\n"
    "    <Color R=\"255\" G=\"0\" B=\"0\" F=\"0\"/>\r\n"
    "  </SpecialColors>\r\n"
    "  <MainColors>\r\n"
    "    <Color R=\"1\" G=\"2\" B=\"3\" F=\"4\"/>\r\n"
    "    <Other R=\"5\" G=\"6\" B=\"7\" F=\"8\">tail<b>bold</b></Other>\r\n"
    "  </MainColors>\r\n"
    "</Palette>\r\n";

// Members are destroyed in reverse order, so the reader lets go of its document before the
// temporary root goes away. Keep root declared first.
class XMLDOMDocumentIOTest : public ::testing::Test {
 protected:
  // The file must exist before it is opened, and the document must be initialised before OpenFile,
  // which otherwise answers 4. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    WriteText(u"\\Temp\\palette.xml", kPalette);
    ASSERT_EQ(reader.InitialiseDOMDocument(), 0);
    ASSERT_EQ(reader.OpenFile(CString(u"\\Temp\\palette.xml")), 0);
  }
  platform::TemporaryRoot root;
  CXMLDOMDocumentIO reader;
};

// Two codes are kept apart here: 4 means there is no document, while the attribute query answers 9
// because no attributes are loaded.
TEST(XMLDOMDocumentIOLifecycle, WithoutADocumentEveryQueryAnswersNoDocument) {
  platform::TemporaryRoot root;
  CXMLDOMDocumentIO reader;
  EXPECT_FALSE(reader.IsInitialised());
  EXPECT_EQ(reader.OpenFile(CString(u"\\Temp\\x.xml")), 4);
  XMLDOMNodePtr node;
  EXPECT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), node), 4);
  // A marked value shows that a refused query leaves the caller's variable alone; the 77 below
  // does the same for the count.
  CString text(u"kept");
  EXPECT_EQ(reader.GetFileXMLText(text), 4);
  EXPECT_EQ(text, CString(u"kept"));
  DWORD count = 77;
  EXPECT_EQ(reader.GetAttributesQuantity(count), 9);
  EXPECT_EQ(count, 77u);
}

TEST(XMLDOMDocumentIOLifecycle, ComUseIsEndedOnceForEachBeginning) {
  platform::TemporaryRoot root;
  // The thread is outside COM: a first begin answers S_OK.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // Gives back the probing begin, so the reader below makes the first one on this thread.
  CoUninitialize();
  {
    CXMLDOMDocumentIO reader;
    ASSERT_EQ(reader.InitialiseDOMDocument(), 0);
    EXPECT_TRUE(reader.IsInitialised());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);  // the reader's use is open
    // S_FALSE also counts as a begin, so it needs its own end. Without this line the S_OK expected
    // after the block would come back as S_FALSE.
    CoUninitialize();
    EXPECT_EQ(reader.UnInitialiseDOMDocument(), 0);
    // A repeated end is accepted and answers 0 like the first, so callers need not track whether
    // it was already done.
    EXPECT_EQ(reader.UnInitialiseDOMDocument(), 0);
    EXPECT_FALSE(reader.IsInitialised());
  }
  // Ended exactly once: an outer use begun now is again the first.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  {
    CXMLDOMDocumentIO reader;
    ASSERT_EQ(reader.InitialiseDOMDocument(), 0);
  }  // the destructor ends the nested use only
  // The outer begin makes the count 1, the reader 2, and its destructor brings it back to 1, hence
  // S_FALSE here. That begin raises it to 2 again, and the two ends below bring it to 0, so the
  // last begin answers S_OK.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST_F(XMLDOMDocumentIOTest, SelectsTheRootByNameAndCountsMatchesFromZero) {
  XMLDOMNodePtr palette;
  ASSERT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), palette), 0);
  CString name;
  ASSERT_EQ(reader.GetName(name, palette), 0);
  EXPECT_EQ(name, CString(u"Palette"));
  XMLDOMNodePtr other;
  EXPECT_EQ(reader.GetNodeFromRoot(CString(u"Colors"), other), 8);
  // After code 8 the caller's pointer is null, so no stale node can be taken for a match.
  EXPECT_EQ(other, nullptr);

  XMLDOMNodePtr version;
  ASSERT_EQ(reader.GetNode(CString(u"Version"), 0, palette, version), 0);
  CString text;
  ASSERT_EQ(reader.GetText(text, version), 0);
  EXPECT_EQ(text, CString(u"2.0"));
  // The palette has one Version, so index 1 lies past the matches. That answers 8, the same code
  // as a name with no match at all.
  EXPECT_EQ(reader.GetNode(CString(u"Version"), 1, palette, version), 8);
  EXPECT_EQ(reader.GetNode(CString(u"Version"), 0, nullptr, version), 7);
  // A path that cannot be parsed is not told apart from one that matches nothing: both answer 8. A
  // null starting node is a different case and answers 7.
  EXPECT_EQ(reader.GetNode(CString(u"((("), 0, palette, version), 8);
}

TEST_F(XMLDOMDocumentIOTest, ParentsStopAtTheRootElement) {
  XMLDOMNodePtr palette, version, up;
  ASSERT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), palette), 0);
  ASSERT_EQ(reader.GetNode(CString(u"Version"), 0, palette, version), 0);
  ASSERT_EQ(reader.GetParentNode(version, up), 0);
  EXPECT_EQ(up->Raw(), palette->Raw());
  ASSERT_EQ(reader.GetParentNode(palette, up), 0);
  // The root element's parent is reported as success with a null node, so a caller climbing the
  // tree must test the pointer and not only the code.
  EXPECT_EQ(up, nullptr);
  EXPECT_EQ(reader.GetParentNode(nullptr, up), 7);
}

TEST_F(XMLDOMDocumentIOTest, ChildListsSkipTheBlanksBetweenElements) {
  XMLDOMNodePtr palette, main;
  ASSERT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), palette), 0);
  ASSERT_EQ(reader.GetNode(CString(u"MainColors"), 0, palette, main), 0);
  XMLDOMNodeListPtr children;
  ASSERT_EQ(reader.GetChildNodes(main, children), 0);
  DWORD count = 0;
  ASSERT_EQ(reader.GetNodeListQuantity(children, count), 0);
  // MainColors holds two elements with white space before, between and after them; the count of 2
  // shows that the white space makes no nodes in the list.
  EXPECT_EQ(count, 2u);
  XMLDOMNodePtr second;
  ASSERT_EQ(reader.GetNodeFromNodeList(children, 1, second), 0);
  CString name, text, value, markup;
  ASSERT_EQ(reader.GetName(name, second), 0);
  EXPECT_EQ(name, CString(u"Other"));
  ASSERT_EQ(reader.GetText(text, second), 0);
  // The text of an element joins the text of its descendants in document order: "tail" and then
  // "bold" from the nested element.
  EXPECT_EQ(text, CString(u"tailbold"));
  // In the DOM an element has no node value of its own, so the call succeeds with an empty string
  // although the element contains text.
  ASSERT_EQ(reader.GetValue(value, second), 0);
  EXPECT_EQ(value, CString());
  ASSERT_EQ(reader.GetXMLText(markup, second), 0);
  EXPECT_EQ(markup, CString(u"<Other R=\"5\" G=\"6\" B=\"7\" F=\"8\">tail<b>bold</b></Other>"));
  // Indexes run from 0, so 2 is one past the end of a list of two. The list answers 7 here, not
  // the 8 of a selection without a match.
  EXPECT_EQ(reader.GetNodeFromNodeList(children, 2, second), 7);
  EXPECT_EQ(reader.GetNodeListQuantity(nullptr, count), 7);
  EXPECT_EQ(reader.GetChildNodes(nullptr, children), 7);
}

TEST_F(XMLDOMDocumentIOTest, AttributesByIndexAndByName) {
  XMLDOMNodePtr palette, main, color;
  ASSERT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), palette), 0);
  ASSERT_EQ(reader.GetNode(CString(u"MainColors"), 0, palette, main), 0);
  ASSERT_EQ(reader.GetNode(CString(u"Color"), 0, main, color), 0);
  DWORD count = 0;
  // Attributes are state of the reader, not of the node: until LoadAttributes has run, the queries
  // answer 9, and ReleaseTemporaryAttributes brings that state back.
  EXPECT_EQ(reader.GetAttributesQuantity(count), 9);
  ASSERT_EQ(reader.LoadAttributes(color), 0);
  ASSERT_EQ(reader.GetAttributesQuantity(count), 0);
  EXPECT_EQ(count, 4u);
  CString name, value;
  // Indexes follow the order in the markup, R, G, B, F, so 2 is B and 3 below is F with the value
  // 4.
  ASSERT_EQ(reader.GetAttributeName(2, name), 0);
  EXPECT_EQ(name, CString(u"B"));
  ASSERT_EQ(reader.GetAttributeValue(3, value), 0);
  EXPECT_EQ(value, CString(u"4"));
  ASSERT_EQ(reader.GetAttributeValue(CString(u"G"), value), 0);
  EXPECT_EQ(value, CString(u"2"));
  value = u"kept";
  // An unknown name answers 8 and keeps the caller's text, whereas an index past the last
  // attribute, 4 of 4 below, answers 6.
  EXPECT_EQ(reader.GetAttributeValue(CString(u"A"), value), 8);
  EXPECT_EQ(value, CString(u"kept"));
  EXPECT_EQ(reader.GetAttributeName(4, name), 6);
  reader.ReleaseTemporaryAttributes();
  EXPECT_EQ(reader.GetAttributeValue(CString(u"G"), value), 9);
}

TEST(XMLDOMDocumentIOFiles, RefusesWhatCannotBeLoadedAndFollowsNoExternalEntity) {
  platform::TemporaryRoot root;
  WriteText(u"\\Temp\\secret.txt", "SECRET");
  WriteText(u"\\Temp\\broken.xml", "<?xml version='1.0'?><Palette><Version>");
  WriteText(u"\\Temp\\empty.xml", "");
  // The entity names a file lying in the same folder, so a parser that resolved it would find
  // secret.txt and put its text into Version.
  WriteText(u"\\Temp\\entity.xml",
            "<?xml version='1.0'?>\n<!DOCTYPE Palette [<!ENTITY leak SYSTEM \"secret.txt\">]>\n"
            "<Palette><Version>&leak;</Version></Palette>\n");
  CXMLDOMDocumentIO reader;
  ASSERT_EQ(reader.InitialiseDOMDocument(), 0);
  // A missing file, markup that ends too early and an empty file share the code 5; the caller
  // cannot tell them apart by it.
  EXPECT_EQ(reader.OpenFile(CString(u"\\Temp\\missing.xml")), 5);
  EXPECT_EQ(reader.OpenFile(CString(u"\\Temp\\broken.xml")), 5);
  EXPECT_EQ(reader.OpenFile(CString(u"\\Temp\\empty.xml")), 5);
  // The document itself still loads: an external entity is no reason for refusal, its content just
  // does not appear.
  ASSERT_EQ(reader.OpenFile(CString(u"\\Temp\\entity.xml")), 0);
  XMLDOMNodePtr palette, version;
  ASSERT_EQ(reader.GetNodeFromRoot(CString(u"Palette"), palette), 0);
  ASSERT_EQ(reader.GetNode(CString(u"Version"), 0, palette, version), 0);
  CString text;
  ASSERT_EQ(reader.GetText(text, version), 0);
  EXPECT_EQ(text.Find(u"SECRET"), -1);
  CString whole;
  ASSERT_EQ(reader.GetFileXMLText(whole), 0);
  // Find is case-sensitive, so the lower-case file name in the DOCTYPE does not count as a hit;
  // only the content of the file would.
  EXPECT_EQ(whole.Find(u"SECRET"), -1);
}

}  // namespace
