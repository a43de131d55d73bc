/*
 * Runs the report template engine from template text to the bytes of the finished page, and the
 * HTML writer below it on its own. A page test puts template files under a temporary root and lets
 * TestBuilder generate the page. For each tag the builder turns the section name into an id, then
 * passes the keyword to an EchoSection, which writes back what it received. The expected strings
 * therefore show how a tag was split, escaped and routed. The writer sends its text to one shared
 * output file, so a stream has to be set before writing and detached afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CHtmlReportBuilder.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Com/ComError.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// GetSectionId hands these ids out, and OutputSection and OutputKeyword test for them before
// asking the base class. A base section with the same number would never be reached.
constexpr int kEchoSection = 100;
constexpr int kNestedSection = 101;

// A section that writes what it was asked, and fails on request as a setup call can.
class EchoSection : public CReportSection {
 public:
  // The resource id supplies the template name used in this section's messages, which is why the
  // tests of NESTED expect the words HTML Head.
  EchoSection() : CReportSection(IDS_REPORT_HTML_HEAD) {}
  void GetTitle(const CString& keyword, const CString& parameters) override {
    WriteText(u"[title " + keyword + u"|" + parameters + u"]");
  }
  void GetValue(const CString& keyword, const CString& parameters) override {
    // Throws a _com_error carrying E_FAIL, so the failure starts in the middle of a page, while a
    // section is writing.
    if (keyword == u"FAIL") _com_issue_error(E_FAIL);
    if (keyword == u"FOLDERS") {
      WriteText(m_absoluteFilesFolder + u" " + m_relativeFilesFolder);
      return;
    }
    if (keyword == u"DECIMALS") {
      CString text;
      text.Format(u"%d", m_decimals);
      WriteText(text);
      return;
    }
    WriteText(u"[value " + keyword + u"|" + parameters + u"]");
  }
};

class TestBuilder : public CHtmlReportBuilder {
 public:
  // The document pointer is empty, since the echo sections need no data. The last argument selects
  // three decimals instead of two.
  TestBuilder(const CString& folder1, const CString& folder2, bool threeDecimals = false)
      : CHtmlReportBuilder(nullptr, folder1, folder2, IHXTIFF50Ptr(), threeDecimals) {}
  // Only m_echo is switched on here, so its keywords answer straight from the main template.
  // m_nested stays off, and its keywords give a message unless its own template is being
  // processed.
  bool Build(const CString& outputPath) override {
    m_echo.SetActive(1);
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD);
    m_echo.SetActive(0);
    return built;
  }
  // The keywords FOLDERS and DECIMALS print exactly what is handed over here, which lets a test
  // see the context a section receives.
  void PrepareSections() override {
    CHtmlReportBuilder::PrepareSections();
    m_echo.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
    m_nested.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
  // Names are compared with their case, so ECHO is found and echo goes on to the base class, which
  // ends in the "not supported" message.
  void GetSectionId(const CString& name, int& id) override {
    if (name == u"ECHO") {
      id = kEchoSection;
      return;
    }
    if (name == u"NESTED") {
      id = kNestedSection;
      return;
    }
    CHtmlReportBuilder::GetSectionId(name, id);
  }
  // Processing the template comes back into OutputKeyword for the tags inside it, with m_nested
  // active for that time. ECHO has no template of its own, so a SECTION tag for it would go to the
  // base class.
  void OutputSection(const int& id, const CString& parameters) override {
    if (id == kNestedSection) {
      ProcessSectionTemplate(m_nested, u"Template_Nested.htm");
      return;
    }
    CHtmlReportBuilder::OutputSection(id, parameters);
  }
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override {
    if (id == kEchoSection) {
      m_echo.HandleKeyword(keyword, parameters);
      return;
    }
    if (id == kNestedSection) {
      m_nested.HandleKeyword(keyword, parameters);
      return;
    }
    CHtmlReportBuilder::OutputKeyword(id, keyword, parameters);
  }

  EchoSection m_echo;    // enabled for the main template
  EchoSection m_nested;  // answers inside its own template only
};

// Each test gets its own root before SetUp runs, so the folders do not exist yet and
// CreateDirectory can be required to succeed. Templates is the first folder searched and Provided
// the second.
class ReportEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\Templates", nullptr));
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\Provided", nullptr));
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\Out", nullptr));
  }
  void Put(const char16_t* path, const std::string& bytes) { reporttest::Put(path, bytes); }
  std::string Get(const char16_t* path) { return reporttest::Get(path); }
  // The page a main template gives.
  std::string Page(const std::string& main) {
    // Main.htm is overwritten and a new builder made on each call, so one test can check many
    // pages. Files put into either template folder stay for the later calls of the same test.
    Put(u"\\Temp\\Templates\\Main.htm", main);
    TestBuilder builder(u"\\Temp\\Templates\\", u"\\Temp\\Provided\\");
    EXPECT_TRUE(builder.Build(u"\\Temp\\Out\\Weld12.htm"));
    return Get(u"\\Temp\\Out\\Weld12.htm");
  }

  platform::TemporaryRoot m_root;
};

TEST_F(ReportEngineTest, TextOutsideTagsIsCopiedAndTheBodyEndGetsItsAnchor) {
  const std::string html = "<HTML>\r\n<BODY bgcolor=\"#FFFFFF\">a < b <<c> &amp;</P>\r\n</BODY></HTML>";
  // The anchor goes directly before the closing BODY tag, after the line break that precedes it.
  // Stray '<' characters and an existing entity pass through unchanged, because template text is
  // not escaped.
  EXPECT_EQ(Page(html),
            "<HTML>\r\n<BODY bgcolor=\"#FFFFFF\">a < b <<c> &amp;</P>\r\n<A HREF=\"\">&nbsp;</A></BODY></HTML>");
  // The closing tag is recognised in capitals only, so this page gets no anchor.
  EXPECT_EQ(Page("x</body>"), "x</body>");
  // Cut off by the end of the file: what was read is copied and copying stops.
  EXPECT_EQ(Page("a</BOD"), "a</BOD");
  EXPECT_EQ(Page("a<"), "a<");
  // Two '<' before '&': the second is taken as ordinary text with the first.
  EXPECT_EQ(Page("<<&ECHO/X>"), "<<&ECHO/X>");
}

TEST_F(ReportEngineTest, TagsGoToTheirSectionsWithTheirKeywordsAndParameters) {
  // The parameters begin at the first '?', so the second one belongs to the value: A=1&B=two?x
  // arrives whole. Its '&' appears escaped because EchoSection writes with WriteText. TITLE_NAME
  // reaches GetTitle and VALUE reaches GetValue.
  EXPECT_EQ(Page("1<&ECHO/VALUE?A=1&B=two?x>2<&ECHO/TITLE_NAME>3"),
            "1[value VALUE|A=1&amp;B=two?x]2[title TITLE_NAME|]3");
  // Split at the last '/'; blanks and '<' are part of the name.
  EXPECT_EQ(Page("<&X/ECHO/K>"), "Tag &lt;&amp;X/ECHO/K&gt; is not supported.");
  EXPECT_EQ(Page("<&ECHO/ K<>"), "[value  K&lt;|]");
  EXPECT_EQ(Page("<&echo/VALUE>"), "Tag &lt;&amp;echo/VALUE&gt; is not supported.");
  EXPECT_EQ(Page("<&NOSLASH>"), "Tag &lt;&amp;NOSLASH&gt; is not supported.");
  EXPECT_EQ(Page("<&UNKNOWN/SECTION>"), "Tag &lt;&amp;UNKNOWN/SECTION&gt; is not supported.");
  // An unterminated tag is still processed; "<&" at the very end is a tag without a name.
  EXPECT_EQ(Page("a<&ECHO/V?P=1"), "a[value V|P=1]");
  EXPECT_EQ(Page("a<&"), "aTag &lt;&amp;&gt; is not supported.");
}

TEST_F(ReportEngineTest, TheHeadSectionAnswersOnlyInsideItsTemplate) {
  Put(u"\\Temp\\Provided\\Template_HTMLHead.htm",
      "<META charset=\"<&HTML_HEAD/ENCODING>\"><&HTML_HEAD/FONT_SIZE>|<&HTML_HEAD/SECTION>|"
      "<&HTML_HEAD/TITLE_X>|<&HTML_HEAD/COLOR>.");
  // The doubled full stop before the closing HEAD tag is one from the message and one from the
  // template. A message takes the place of its tag and the rest of the template goes on.
  EXPECT_EQ(Page("<HEAD><&HTML_HEAD/SECTION></HEAD>"),
            "<HEAD><META charset=\"UTF-8\">9|"
            "Recursive error. Tag HTML_HEAD/SECTION cannot be used in the HTML Head template file.|"
            "Tag &lt;&amp;HTML_HEAD/TITLE_X&gt; is not supported.|"
            "Tag &lt;&amp;HTML_HEAD/COLOR&gt; is not supported..</HEAD>");
  EXPECT_EQ(Page("<&HTML_HEAD/ENCODING>"),
            "The TAG HTML_HEAD/ENCODING cannot be used outside the HTML Head template file.");
}

TEST_F(ReportEngineTest, TemplatesAreLookedForInTheFirstFolderThenTheSecond) {
  Put(u"\\Temp\\Provided\\Template_Nested.htm", "provided <&NESTED/V>");
  // The second tag has the same section and keyword as the one in the template, but by then the
  // template has ended and m_nested is inactive again.
  EXPECT_EQ(Page("(<&NESTED/SECTION>)<&NESTED/V>"),
            "(provided [value V|])The TAG NESTED/V cannot be used outside the HTML Head template file.");
  // The file in Provided is still there, so the changed text shows that the first folder wins.
  Put(u"\\Temp\\Templates\\Template_Nested.htm", "user<&NESTED/SECTION>.");
  EXPECT_EQ(Page("(<&NESTED/SECTION>)"),
            "(userRecursive error. Tag NESTED/SECTION cannot be used in the HTML Head template file..)");
}

TEST_F(ReportEngineTest, AMissingTemplateIsSaidInThePage) {
  // The brackets around the message show that the main template continues after a section template
  // could not be opened.
  EXPECT_EQ(Page("(<&NESTED/SECTION>)"), "(Unable to open the HTML Head template file.)");
  DeleteFile(u"\\Temp\\Templates\\Main.htm");
  TestBuilder builder(u"\\Temp\\Templates\\", u"\\Temp\\Provided\\");
  // A missing main template still counts as a built page: Build answers true and the message is
  // the whole content. Only an output file that cannot be created gives false, as below.
  EXPECT_TRUE(builder.Build(u"\\Temp\\Out\\Empty.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out\\Empty.htm"), "Unable to open the HTML Head template file.");
  // No page can be made in a folder that does not exist.
  EXPECT_FALSE(builder.Build(u"\\Temp\\Nowhere\\Page.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Nowhere\\Page.htm"), "<absent>");
}

TEST_F(ReportEngineTest, ThePageHasAFilesFolderBesideIt) {
  // The folder's name is the page's name without its extension plus _files, so Weld12.htm gives
  // Weld12_files. The absolute form is for writing files, the relative one for links in the page.
  EXPECT_EQ(Page("<&ECHO/FOLDERS>"), "\\Temp\\Out\\Weld12_files\\ .\\Weld12_files\\");
  // The folder exists although this page stored nothing in it.
  EXPECT_NE(GetFileAttributes(u"\\Temp\\Out\\Weld12_files"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Page("<&ECHO/DECIMALS>"), "2");
  Put(u"\\Temp\\Templates\\Main.htm", "<&ECHO/DECIMALS>");
  TestBuilder threeDecimals(u"\\Temp\\Templates\\", u"", true);
  ASSERT_TRUE(threeDecimals.Build(u"\\Temp\\Out\\Three.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out\\Three.htm"), "3");
}

TEST_F(ReportEngineTest, AFailureOfTheDataEndsThePageAndKeepsWhatWasWritten) {
  // The main template writes "before", the nested one "in", and then FAIL throws. Neither "never"
  // nor "after" may appear, so the page ends as "beforein".
  Put(u"\\Temp\\Provided\\Template_Nested.htm", "in<&NESTED/FAIL>never");
  Put(u"\\Temp\\Templates\\Main.htm", "before<&NESTED/SECTION>after");
  TestBuilder builder(u"\\Temp\\Templates\\", u"\\Temp\\Provided\\");
  try {
    builder.Build(u"\\Temp\\Out\\Failed.htm");
    ADD_FAILURE() << "the failure must reach the caller";
  } catch (const _com_error& e) {
    // The section raised E_FAIL, but the caller receives E_UNEXPECTED: the error is replaced on
    // its way out of the engine.
    EXPECT_EQ(e.Error(), E_UNEXPECTED);
  }
  EXPECT_EQ(Get(u"\\Temp\\Out\\Failed.htm"), "beforein");
  // The section must be switched off on the failing path too, or its keywords would answer outside
  // their template on the next page.
  EXPECT_FALSE(builder.m_nested.IsActive());
  // The page is closed: nothing more reaches it.
  WriteHtml(u"late");
  EXPECT_EQ(Get(u"\\Temp\\Out\\Failed.htm"), "beforein");
}

TEST(HtmlWriterTest, TextIsWrittenAsContentInTheOutputCodePage) {
  platform::TemporaryRoot root;
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  // WriteText and WriteHtml take no stream argument and write to whatever was set here last.
  // Setting null detaches the stream, so the later "no output" leaves no bytes in it.
  SetOutputFile(&stream);
  // Only the pair CR LF becomes a BR tag; the single CR and the single LF stay as they are. The
  // accented letter becomes two bytes, C3 A9.
  WriteText(u"Notes: \"a\" < b & c > d\r\nline 2\rx\n\u00e9");
  // Markup passes unescaped here, yet a CR LF inside it is still turned into a BR tag.
  WriteHtml(u"<B>\r\n</B>");
  SetOutputFile(nullptr);
  WriteHtml(u"no output");
  std::rewind(stream);
  char bytes[256] = {};
  const size_t read = std::fread(bytes, 1, sizeof bytes, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(bytes, read),
            "Notes: &quot;a&quot; &lt; b &amp; c &gt; d<BR>line 2\rx\n\xC3\xA9<B><BR></B>");
}

TEST(HtmlWriterTest, TagParametersAreFoundByNameAndEquals) {
  // The fields found and value belong to GetTagParameter, integer and number to
  // GetIntegerTagParameter. They can differ: for USER_FIELD=0 the text "0" is found, but the
  // integer form answers false, as it does for abc. A name with nothing after its '=' counts as
  // absent.
  struct Case {
    const char16_t* parameters;
    const char16_t* name;
    bool found;
    const char16_t* value;
    bool integer;
    int number;
  } cases[] = {
      {u"USER_FIELD=3", u"USER_FIELD=", true, u"3", true, 3},
      {u"A=1&USER_FIELD=-12x&B=2", u"USER_FIELD=", true, u"-12x", true, -12},
      {u"USER_FIELD=&B=2", u"USER_FIELD=", false, u"", false, 0},
      {u"USER_FIELD=0", u"USER_FIELD=", true, u"0", false, 0},
      {u"USER_FIELD=abc", u"USER_FIELD=", true, u"abc", false, 0},
      {u"user_field=3", u"USER_FIELD=", false, u"", false, 0},
      {u"", u"USER_FIELD=", false, u"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.parameters).GetString());
    // The two functions treat a miss differently, and the starting values show it: "old" must be
    // cleared to an empty string, while the 77 below must be left untouched.
    CString value = u"old";
    EXPECT_EQ(GetTagParameter(c.parameters, c.name, value), c.found);
    EXPECT_EQ(value, CString(c.value));
    int number = 77;
    EXPECT_EQ(GetIntegerTagParameter(c.parameters, c.name, number), c.integer);
    EXPECT_EQ(number, c.integer ? c.number : 77);
  }
}

}  // namespace
