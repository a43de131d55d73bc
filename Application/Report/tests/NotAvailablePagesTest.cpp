/*
 * Checks the three not-available preview pages in two ways: through the builder classes, with
 * small templates written by the test, and through the report entry points, with the templates of
 * the staged image. The fixture puts a head template in a template folder; Page() then adds one
 * body template, runs a builder on it and returns the written page for exact comparison. The
 * entry-point test has no fixture, so it makes its own root and stages the image before it builds
 * a page.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CNotAvailablePreviewBuilder.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using reporttest::Get;
using reporttest::Put;

class NotAvailablePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
    // The head template holds one tag. A body template with <&HTML_HEAD/SECTION> gets this text in
    // its place, with the encoding filled in as UTF-8.
    Put(u"\\Temp\\T\\Template_HTMLHead.htm", "<META charset=\"<&HTML_HEAD/ENCODING>\">");
  }
  // Stores the text under templateName, builds one page and reads it back. The builder is given
  // only the folder, so templateName must be the file name that this Builder looks for; otherwise
  // the page holds its unable-to-open message. EXPECT is used because gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  template <class Builder>
  std::string Page(const char16_t* templateName, const std::string& text) {
    Put((CString(u"\\Temp\\T\\") + templateName).GetString(), text);
    Builder builder(nullptr, u"\\Temp\\T\\", CString());
    EXPECT_TRUE(builder.Build(u"\\Temp\\Page.htm"));
    return Get(u"\\Temp\\Page.htm");
  }
  // Constructed with the fixture, so before SetUp creates its folder, and destroyed after the test
  // body has ended.
  platform::TemporaryRoot root;
};

// Carries the message tags of all three pages, so each builder has one tag to answer and two to
// refuse.
constexpr char kMessageTemplate[] =
    "<HTML><HEAD><&HTML_HEAD/SECTION></HEAD><BODY><P><&PREVIEW_NOT_AVAILABLE/MESSAGE></P>"
    "<P><&PREVIEW_NOT_AVAILABLE_FOR_NETWORK_DATA_FILE/MESSAGE></P>"
    "<P><&PREVIEW_NOT_AVAILABLE_UNSUPPORTED_FILE/MESSAGE></P></BODY></HTML>";

TEST_F(NotAvailablePagesTest, EachPageAnswersOnlyItsOwnMessageTag) {
  // A refused tag is echoed in escaped form, so <&X/Y> comes out as &lt;&amp;X/Y&gt; in the
  // sentence. The empty link before </BODY> is not in the template: the build adds it.
  EXPECT_EQ(Page<CNotAvailablePreviewBuilder>(u"TemplatePreviewNotAvailable.htm", kMessageTemplate),
            "<HTML><HEAD><META charset=\"UTF-8\"></HEAD><BODY><P>Preview is unavailable for this file type.</P>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE_FOR_NETWORK_DATA_FILE/MESSAGE&gt; is not supported.</P>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE_UNSUPPORTED_FILE/MESSAGE&gt; is not supported.</P>"
            "<A HREF=\"\">&nbsp;</A></BODY></HTML>");
  EXPECT_EQ(Page<CNetworkFileNotAvailablePreviewBuilder>(u"TemplatePreviewNotAvailableForNetworkDataFile.htm",
                                                          kMessageTemplate),
            "<HTML><HEAD><META charset=\"UTF-8\"></HEAD><BODY>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE/MESSAGE&gt; is not supported.</P>"
            "<P>Preview is not available for network data file.</P>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE_UNSUPPORTED_FILE/MESSAGE&gt; is not supported.</P>"
            "<A HREF=\"\">&nbsp;</A></BODY></HTML>");
  EXPECT_EQ(Page<CUnsupportedFilePreviewBuilder>(u"TemplatePreviewNotAvailableUnsupportedFile.htm",
                                                 kMessageTemplate),
            "<HTML><HEAD><META charset=\"UTF-8\"></HEAD><BODY>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE/MESSAGE&gt; is not supported.</P>"
            "<P>Tag &lt;&amp;PREVIEW_NOT_AVAILABLE_FOR_NETWORK_DATA_FILE/MESSAGE&gt; is not supported.</P>"
            "<P>Unsupported file version (the file might be corrupted.)</P>"
            "<A HREF=\"\">&nbsp;</A></BODY></HTML>");
}

TEST_F(NotAvailablePagesTest, OtherKeywordsAndTheSectionRequestAreNotSupported) {
  EXPECT_EQ(Page<CNotAvailablePreviewBuilder>(u"TemplatePreviewNotAvailable.htm",
                                              "<&PREVIEW_NOT_AVAILABLE/TITLE_MESSAGE>|<&PREVIEW_NOT_AVAILABLE/SECTION>"),
            "Tag &lt;&amp;PREVIEW_NOT_AVAILABLE/TITLE_MESSAGE&gt; is not supported.|"
            "Tag &lt;&amp;PREVIEW_NOT_AVAILABLE/SECTION&gt; is not supported.");
}

TEST_F(NotAvailablePagesTest, AHeadOnlyTemplateIsCopiedWithItsHead) {
  // This template has no </BODY>, and its page gets no empty link, unlike the pages of the first
  // test.
  EXPECT_EQ(Page<CUnsupportedFilePreviewBuilder>(u"TemplatePreviewNotAvailableUnsupportedFile.htm",
                                                 "<HEAD><&HTML_HEAD/SECTION></HEAD><B>Old file</B>"),
            "<HEAD><META charset=\"UTF-8\"></HEAD><B>Old file</B>");
}

TEST_F(NotAvailablePagesTest, AMissingTemplateNamesThePage) {
  // The lambdas run while the array is initialised, so every page is built and read before the
  // loop compares them. No body template has been stored, yet Build returns true: a missing
  // template gives a page with a message, not a failure.
  struct Case {
    std::string page;
    const char* expected;
  } cases[] = {
      {[] {
         CNotAvailablePreviewBuilder b(nullptr, u"\\Temp\\T\\", CString());
         EXPECT_TRUE(b.Build(u"\\Temp\\A.htm"));
         return Get(u"\\Temp\\A.htm");
       }(),
       "Unable to open the Preview not available template file."},
      {[] {
         CNetworkFileNotAvailablePreviewBuilder b(nullptr, u"\\Temp\\T\\", CString());
         EXPECT_TRUE(b.Build(u"\\Temp\\B.htm"));
         return Get(u"\\Temp\\B.htm");
       }(),
       "Unable to open the Preview Not Available for Network Data File template file."},
      {[] {
         CUnsupportedFilePreviewBuilder b(nullptr, u"\\Temp\\T\\", CString());
         EXPECT_TRUE(b.Build(u"\\Temp\\C.htm"));
         return Get(u"\\Temp\\C.htm");
       }(),
       "Unable to open the Unsupported file version template file."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.page, c.expected);
  // Here the template is missing too, but that alone still gives true, so the false result comes
  // from the output folder, which does not exist.
  CNotAvailablePreviewBuilder unwritable(nullptr, u"\\Temp\\T\\", CString());
  EXPECT_FALSE(unwritable.Build(u"\\Nowhere\\Page.htm"));
}

// The pages from the templates the instrument carries.
TEST(NotAvailableEntryPoints, BuildTheirPagesFromTheProvidedTemplates) {
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  const CString templates = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
  const std::string head =
      "<HTML>\n<HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<STYLE>BODY, TD { font-size: 9pt; }</STYLE>\n\n</HEAD>\n<BODY>\n<P ALIGN=\"CENTER\"><B>";
  const std::string tail = "</B></P>\n<A HREF=\"\">&nbsp;</A></BODY>\n</HTML>\n";
  struct Case {
    // The signature shared by the three entry points: window, template folder, output folder and
    // the string that receives the page path. The caller passes only a folder; the entry point
    // adds the file name.
    bool (*build)(HWND, const CString&, const CString&, CString*);
    const char16_t* page;
    const char* message;
  } cases[] = {
      {report_BuildPreviewNotAvailable, u"\\Temp\\ReportPreviewNotAvailable.htm",
       "Preview is unavailable for this file type."},
      {report_BuildPreviewNotAvailableForNetworkDataFile, u"\\Temp\\ReportPreviewNotAvailableForNetworkDataFile.htm",
       "Preview is not available for network data file."},
      {report_BuildPreviewNotAvailableUnsupportedFile, u"\\Temp\\ReportPreviewNotAvailableUnsupportedFile.htm",
       "Unsupported file version (the file might be corrupted.)"},
  };
  for (const Case& c : cases) {
    CString page;
    EXPECT_TRUE(c.build(nullptr, templates, u"\\Temp\\", &page));
    EXPECT_EQ(std::u16string(page.GetString()), c.page);
    EXPECT_EQ(Get(c.page), head + c.message + tail);
    // The caller has the page path even when the page cannot be written.
    EXPECT_FALSE(c.build(nullptr, templates, u"\\Nowhere\\", &page));
    // "\Nowhere\" has 9 characters, so 10 take in the first letter of the file name. As page still
    // held the \Temp path from the call before, this shows that the failed call set it anew.
    EXPECT_EQ(std::u16string(page.GetString()).substr(0, 10), u"\\Nowhere\\R");
  }
}

}  // namespace
