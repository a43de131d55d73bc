// The colour edit and the colour progress bar used the way the message dialogs use them.
#include <memory>
#include <string>

#include "Platform/Gdi/SurfacePng.h"

#include "Application/Control/Widgetkit/CColorEdit.h"
#include "Application/Control/Widgetkit/CColorProgress.h"
#include "Application/Control/Widgetkit/tests/WidgetkitTestSupport.h"

namespace {

using widgettest::KeypadDigit;

class ColorControlsTest : public widgettest::WidgetTest {};

TEST_F(ColorControlsTest, TheInputBoxTakesKeypadEntryOverItsSelectedText) {
  struct Case {
    const char* what;
    DWORD style;
    TCHAR password;
    std::u16string typed;
  };
  const Case cases[] = {
      {"text", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, u"A"},
      {"password", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER, u'*', u"2"},
      {"memo", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 0,
       u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto edit = std::make_unique<CColorEdit>();
    edit->SetKeyboardStrings(widgettest::StandardKeyboardStrings());
    ASSERT_TRUE(edit->Create(c.style, CRect(0, 0, 10, 10), &m_parent, 50200));
    edit->SendMessage(EM_SETPASSWORDCHAR, c.password);
    edit->SetWindowPos(nullptr, 20, 20, 200, 60, SWP_NOZORDER);
    edit->SetWindowText(u"initial");
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
    m_driver.Press(KeypadDigit(2));
    m_driver.Advance(1000, 100);
    EXPECT_EQ(TextOf(*edit), c.typed);
    EXPECT_EQ(edit->GetPasswordChar(), c.password);
    EXPECT_EQ(m_driver.FindByControlId(m_parent.m_hWnd, 50200), edit->m_hWnd);
  }
}

TEST_F(ColorControlsTest, TheInputBoxPaintsItsOwnColours) {
  CColorEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 20, 220, 50), &m_parent, 50200));
  m_parent.UpdateWindow();
  edit.UpdateWindow();
  EXPECT_EQ(ScreenPixel(200, 45), CColorEdit::kBackground);
}

// The multi-tap edit on the screen while a character is pending: the snapshot stays in the test
// output folder to be looked at.
TEST_F(ColorControlsTest, TheSnapshotShowsThePendingCharacterInTheInputBox) {
  CColorEdit edit;
  edit.SetKeyboardStrings(widgettest::StandardKeyboardStrings());
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 20, 220, 44), &m_parent,
                          50200));
  edit.SetFocus();
  for (BYTE key : {KeypadDigit(7), KeypadDigit(7), KeypadDigit(7)}) m_driver.Press(key);
  m_driver.Advance(1000, 100);
  for (BYTE key : {KeypadDigit(8), KeypadDigit(3), KeypadDigit(3)}) m_driver.Press(key);
  m_parent.UpdateWindow();
  edit.UpdateWindow();
  ASSERT_EQ(TextOf(edit), u"RTE");
  const std::string path = ::testing::TempDir() + "multitap-edit.png";
  ASSERT_TRUE(platform::SavePng(*m_screen, path));
  platform::SurfacePtr image = platform::LoadPng(path);
  ASSERT_TRUE(image);
  // The parent is black, the box white with black letters from its left edge on.
  auto colour = [&](int x, int y) { return image->ColorOf(image->Value(x, y)); };
  EXPECT_EQ(colour(10, 10), ScreenPixel(10, 10));
  EXPECT_EQ(colour(210, 32), CColorEdit::kBackground);
  int dark = 0;
  for (int x = 22; x < 60; ++x)
    for (int y = 22; y < 42; ++y)
      if (colour(x, y) == CColorEdit::kText) ++dark;
  EXPECT_GT(dark, 20) << "the three letters show";
}

TEST_F(ColorControlsTest, TheBarShowsThePositionWithinTheRange) {
  auto bar = std::make_unique<CColorProgress>();
  ASSERT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, CRect(0, 0, 10, 10), &m_parent, 50100));
  bar->SetRange32(0, 100);
  bar->SetPos(0);
  bar->SetWindowPos(nullptr, 10, 100, 202, 22, SWP_NOZORDER);
  struct Case {
    int lower, upper, pos;
    int filledTo;  // screen x up to which the bar is drawn
  };
  // The client area runs from x 11 to 210 (200 pixels inside the border).
  const Case cases[] = {{0, 100, 50, 111}, {0, 200, 50, 61}, {-100, 100, 0, 111}, {0, 100, 100, 211}, {0, 100, 0, 11}};
  for (const Case& c : cases) {
    bar->SetRange32(c.lower, c.upper);
    bar->SetPos(c.pos);
    m_parent.UpdateWindow();
    bar->UpdateWindow();
    int lower = 0, upper = 0;
    bar->GetRange(lower, upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(bar->GetPos(), c.pos);
    if (c.filledTo > 11) {
      EXPECT_EQ(ScreenPixel(c.filledTo - 1, 110), CColorProgress::kBar) << c.pos << "/" << c.upper;
    }
    if (c.filledTo < 211) {
      EXPECT_EQ(ScreenPixel(c.filledTo, 110), CColorProgress::kBackground) << c.pos << "/" << c.upper;
    }
  }
}

}  // namespace
