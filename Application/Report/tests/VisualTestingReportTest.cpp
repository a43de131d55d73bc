// The visual-testing report through its entry point: header, picture and footer without any
// setup document, from templates of a set in two folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Application/Report/ReportEntryVT.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

using reporttest::Get;
using reporttest::Put;

// Each test gets a fresh fixture, and the root member is constructed before SetUp makes folders
// below it.
class VisualTestingReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents come before their children, because CreateDirectory makes only the last folder of a
    // path.
    for (const char16_t* folder : {u"\\Temp\\T", u"\\Temp\\T\\VT", u"\\Temp\\U", u"\\Temp\\U\\VT"}) {
      ASSERT_TRUE(CreateDirectory(folder, nullptr));
    }
    // The header test compares a literal inspection date, so the clock must not follow the day of
    // the run.
    reporttest::SetReportClock();
  }
  // Writes the main template, builds the page with a null document and returns its bytes. Section
  // templates must be Put before this call.
  std::string Page(const std::string& main) {
    Put(u"\\Temp\\T\\VT\\TemplateVT.htm", main);
    EXPECT_TRUE(report_BuildReportVisualTesting(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"VT", u"VT camera", false,
                                                u"Weld7.tpd", u"\\Temp\\Visual.htm"));
    return Get(u"\\Temp\\Visual.htm");
  }

  platform::TemporaryRoot root;
};

TEST_F(VisualTestingReportTest, HeaderPictureAndFooterWithoutADocument) {
  // The header template goes in the second folder and the others in the first, so the expected
  // page needs both folders searched.
  Put(u"\\Temp\\U\\VT\\Template_ReportHeader.htm",
      "[<&REPORT_HEADER/SETUP_FILENAME>|<&REPORT_HEADER/DATE_OF_INSPECTION>|<&REPORT_HEADER/HEADER>|"
      "<&REPORT_HEADER/MODULE_TYPE>|<&REPORT_HEADER/TITLE_SETUP_FILENAME>]");
  Put(u"\\Temp\\T\\VT\\Template_Layout_VT.htm",
      "[<&LAYOUT/TITLE_READING_1>|<&LAYOUT/READING_1>|<&LAYOUT/READING_4>|<&LAYOUT/CURRENT_LAYOUT>]");
  Put(u"\\Temp\\T\\VT\\Template_ReportFooter.htm", "[<&REPORT_FOOTER/TITLE_NOTES>|<&REPORT_FOOTER/NOTES>]");
  // Tags without a value leave nothing between their bars. The picture's folder follows the page's
  // name: Visual.htm gives Visual_files.
  EXPECT_EQ(Page("<&REPORT_HEADER/SECTION><&LAYOUT/SECTION><&REPORT_FOOTER/SECTION>"),
            "[Default.jpg|2026 / 03 / 14|||Setup File Name]"
            "[|||<IMG SRC=\".\\Visual_files\\CurrentLayout.jpg\">][|]");
}

TEST_F(VisualTestingReportTest, TheEnginesMessages) {
  // The layout template asks for its own section, which must end in a message, not in endless
  // expansion.
  Put(u"\\Temp\\T\\VT\\Template_Layout_VT.htm", "(<&LAYOUT/SECTION>)");
  // Four cases in order: recursion, a footer template that was never Put, an unknown section,
  // whose tag is escaped to stay visible, and a layout field in the main template.
  EXPECT_EQ(Page("<&LAYOUT/SECTION>|<&REPORT_FOOTER/SECTION>|<&SETUP/SECTION>|<&LAYOUT/READING_1>"),
            "(Recursive error. Tag LAYOUT/SECTION cannot be used in the Layout template file.)|"
            "Unable to open the Report Footer template file.|"
            "Tag &lt;&amp;SETUP/SECTION&gt; is not supported.|"
            "The TAG LAYOUT/READING_1 cannot be used outside the Layout template file.");
  // Without its main template the page names the report.
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\VT\\TemplateVT.htm"));
  // Still true: a missing template is told in the page's text, not by the return value.
  EXPECT_TRUE(report_BuildReportVisualTesting(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"VT", u"", false, u"",
                                              u"\\Temp\\Visual.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Visual.htm"), "Unable to open the Tessivor Report template file.");
  // A page that cannot be made is no report.
  EXPECT_FALSE(report_BuildReportVisualTesting(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"VT", u"", false, u"",
                                               u"\\Temp\\none\\Visual.htm"));
}

}  // namespace
