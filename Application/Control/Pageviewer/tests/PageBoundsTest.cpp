// Pages that would overflow the HTML library's stack or take it minutes to lay out are replaced
// by a short page that says why, before the library sees them; pages within the limits reach it
// unchanged, and the replaced ones lay out at once.
#include <gtest/gtest.h>

#include <string>

#include "Application/Control/Pageviewer/PageBounds.h"
#include "Application/Control/Pageviewer/PageDocument.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const char kTooDeep[] = "nested too deeply";
const char kTablesTooDeep[] = "tables are nested too deeply";
const char kTooMany[] = "too many elements";

TEST(PageBounds, APageIsShownOrReplacedBySayingWhichLimitItPassed) {
  struct Case {
    const char* what;
    std::string page;
    const char* refusal;  // null: shown as it is
  };
  // html and body hold what the page nests: 126 divisions make 128 elements inside one another.
  const Case cases[] = {
      {"a report's table", "<table><tr><th>Gain</th></tr><tr><td>42 dB</td></tr></table>", nullptr},
      {"126 nested divisions", Repeat("<div>", 126) + "x", nullptr},
      {"127 nested divisions", Repeat("<div>", 127) + "x", kTooDeep},
      {"10,000 unclosed divisions", Repeat("<div>", 10000), kTooDeep},
      {"closed divisions nest nothing", Repeat("<div>x</div>", 2000), nullptr},
      {"unclosed paragraphs close each other", Repeat("<p>x", 2000), nullptr},
      // Each misnested end tag leaves a copy of the bold element inside the division.
      {"misnested bold and divisions", Repeat("<b><div>x</b>", 2000), kTooDeep},
      {"8 tables inside cells", Repeat("<table><tr><td>", 8) + "x", nullptr},
      {"9 tables inside cells", Repeat("<table><tr><td>", 9) + "x", kTablesTooDeep},
      {"16 tables inside cells", Repeat("<table><tr><td>", 16) + "x", kTablesTooDeep},
      {"10,000 tables inside cells", Repeat("<table><tr><td>", 10000) + "x", kTooMany},
      // The parser adds html, head and body.
      {"9,997 paragraphs", Repeat("<p>x</p>", 9997), nullptr},
      {"9,998 paragraphs", Repeat("<p>x</p>", 9998), kTooMany},
      {"20,000 paragraphs", Repeat("<p>x</p>", 20000), kTooMany},
  };
  for (const Case& c : cases) {
    const std::string shown = pageviewer::BoundedPage(c.page);
    if (!c.refusal) {
      EXPECT_TRUE(shown == c.page) << c.what;
    } else {
      EXPECT_NE(shown.find("This page is not shown"), std::string::npos) << c.what;
      EXPECT_NE(shown.find(c.refusal), std::string::npos) << c.what << ": " << shown;
    }
  }
}

// The pages that once overflowed the library's stack or laid out for minutes lay out as the
// page that says why: no taller than a line or two.
TEST(PageBounds, HostilePagesLayOutAsTheShortPage) {
  platform::TemporaryRoot root;
  for (const std::string& page : {Repeat("<table><tr><td>", 10000), Repeat("<table><tr><td>", 16) + "x",
                                  Repeat("<div>", 10000) + "x"}) {
    pageviewer::PageDocument document(page, u"\\Temp\\");
    const int height = document.Layout(320);
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 80);
  }
}

}  // namespace
