// The base message box: its layout by kind and message, the keys and buttons that end it, the
// colours of its schemes and its place on the screen.
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/CTimedNotice.h"

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"

namespace {

using dialogkit_test::CScriptOwner;
using dialogkit_test::ScreenPixel;
using dialogkit_test::UiTest;

// Exposes the zones for the layout checks.
class CProbeDialog : public CDialogkit {
 public:
  using CDialogkit::CDialogkit;
  // 0 is the message zone, 1 the extra-content zone, and any other number the buttons zone. The
  // rectangles are in client coordinates.
  CRect Zone(int which) { return ChildRect(which == 0 ? &m_MessageZone : which == 1 ? &m_ExtraContentZone : &m_ButtonsZone); }
};

// The window rectangle is in screen coordinates, all the others in client coordinates.
struct Layout {
  CRect window;
  CRect message, extra, buttons;
  std::vector<CRect> buttonRects;
};

// Works only while the box is up, since the windows it measures exist no longer than that; the
// tests therefore call it from a script step.
Layout Measure(CProbeDialog& dialog) {
  Layout layout;
  dialog.GetWindowRect(&layout.window);
  layout.message = dialog.Zone(0);
  layout.extra = dialog.Zone(1);
  layout.buttons = dialog.Zone(2);
  for (INT_PTR i = 0; i < dialog.GetButtonCount(); ++i) {
    CRect rect;
    dialog.GetButton(i)->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    layout.buttonRects.push_back(rect);
  }
  return layout;
}

class DialogkitTest : public UiTest {
 protected:
  // Runs one box from start to end and returns its layout. The script measures it from inside the
  // modal loop; when the script has run out, the driver ends the box and DoModal returns.
  Layout Show(const CString& text, eMessageType kind, long offset = 0) {
    CProbeDialog dialog(&m_owner);
    dialog.SetMessage(text, kind);
    // Only the height of this rectangle matters to the test: the box is expected lower by that
    // many pixels.
    if (offset) dialog.AlignBottom(CRect(0, 0, 10, offset));
    Layout layout;
    m_owner.script = {[&](HWND) { layout = Measure(dialog); }};
    // The owner is shared by all the boxes of a test, so its script has to start from the first
    // step again.
    m_owner.step = 0;
    dialog.DoModal();
    return layout;
  }
};

// The template in pixels: the box 303 x 158 with its border, the message zone 277 x 67 at 12,11,
// the extra-content zone 28 high, the buttons zone 29 high. The message is measured with the
// device context's own font, 16 pixels a line. A box without text, extra content and buttons is
// thus 158 - 66 - 27 - 28 = 37 high; a button row adds 33.
constexpr const char16_t* kShort = u"Saved.";
// Wraps to three lines of 16 pixels in the zone's width, hence the height of 48 in the table.
constexpr const char16_t* kThreeLines =
    u"A rather long message that certainly needs more than one line of the box to be shown in full.";
// It cannot be wrapped, so 403 - 277 = 126 pixels are added to the box.
constexpr const char16_t* kLongWord = u"Averyveryveryveryveryveryveryveryveryveryverylongword";  // 403 pixels

TEST_F(DialogkitTest, TheLayoutFollowsTheKindAndTheMessage) {
  struct Case {
    // Kinds with the same number of buttons share a row, because the layout depends on that number
    // and not on the captions.
    std::vector<int> kinds;
    const char16_t* text;
    // The height is 37, plus 33 for a button row, plus the message beyond its first pixel: one
    // line with buttons gives 37 + 33 + 15 = 85, from 257 to 342. The box is centred on a screen
    // of 800 by 600.
    CRect window;               // on the screen
    int messageHeight;
    // Two buttons leave 277 - 245 = 32 pixels, half on each side. With the zone at 12 and a margin
    // of 15, the first starts at 12 + 16 + 15 = 43 and the next 115 further, at 158.
    std::vector<int> buttonLefts;  // client coordinates
  } cases[] = {
      // One button of 100 needs 130 pixels: centred in the 277 of the zone, from 12 + 73.
      {{0, 3, 5}, u"", CRect(248, 265, 551, 335), 1, {100}},
      {{0, 3, 5}, kShort, CRect(248, 257, 551, 342), 16, {100}},
      {{0, 3, 5}, kThreeLines, CRect(248, 241, 551, 358), 48, {100}},
      // A word wider than the zone widens the box by the difference (126).
      {{0, 3, 5}, kLongWord, CRect(185, 257, 614, 342), 16, {163}},
      // Two buttons need 245 pixels.
      {{1, 2}, u"", CRect(248, 265, 551, 335), 1, {43, 158}},
      {{1, 2}, kShort, CRect(248, 257, 551, 342), 16, {43, 158}},
      {{1, 2}, kThreeLines, CRect(248, 241, 551, 358), 48, {43, 158}},
      {{1, 2}, kLongWord, CRect(185, 257, 614, 342), 16, {106, 221}},
      // No button row: the zone keeps 1 pixel.
      {{4}, u"", CRect(248, 281, 551, 318), 1, {}},
      {{4}, kShort, CRect(248, 274, 551, 326), 16, {}},
      {{4}, kThreeLines, CRect(248, 258, 551, 342), 48, {}},
      {{4}, kLongWord, CRect(185, 274, 614, 326), 16, {}},
  };
  for (const Case& c : cases) {
    for (int kind : c.kinds) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", text of " << std::u16string(c.text).size());
      Layout layout = Show(c.text, static_cast<eMessageType>(kind));
      EXPECT_EQ(layout.window, c.window);
      EXPECT_EQ(layout.message.Height(), c.messageHeight);
      // The 26 pixels are the margins of 12 on both sides and the border of 1 on each.
      EXPECT_EQ(layout.message.Width(), c.window.Width() - 26);
      // The base box has no extra content, so this zone shrinks to a single pixel but keeps its
      // place between the other two.
      EXPECT_EQ(layout.extra.Height(), 1);
      EXPECT_EQ(layout.extra.top, layout.message.bottom + 5);
      EXPECT_EQ(layout.buttons.top, layout.extra.bottom + 4);
      // A row takes 34 pixels and an absent one 1, which is the difference of 33 in the box's
      // height.
      EXPECT_EQ(layout.buttons.Height(), c.buttonLefts.empty() ? 1 : 34);
      ASSERT_EQ(layout.buttonRects.size(), c.buttonLefts.size());
      for (size_t i = 0; i < c.buttonLefts.size(); ++i) {
        EXPECT_EQ(layout.buttonRects[i], CRect(c.buttonLefts[i], layout.buttons.top, c.buttonLefts[i] + 100,
                                               layout.buttons.bottom))
            << "button " << i;
      }
    }
  }
}

// Without a display there is no device context to measure the message with: the box still comes
// up, its message zone as the template made it, the other zones laid out as usual.
TEST_F(DialogkitTest, WithoutADisplayTheMessageZoneKeepsTheTemplateSize) {
  // Takes the display away before the box is made, so no text can be measured.
  platform::SetScreenSurface(nullptr);
  for (const char16_t* text : {kShort, kThreeLines}) {
    Layout layout = Show(text, eMT_OK);
    // Both texts give the same 277 by 67 pixels, although one would need a single line and the
    // other three.
    EXPECT_EQ(layout.message, CRect(12, 11, 289, 78));
    EXPECT_EQ(layout.extra.top, layout.message.bottom + 5);
    EXPECT_EQ(layout.buttons.Height(), 34);
  }
}

// Three buttons of its own (kind 7 makes none) need 360 pixels, 83 more than the zone.
class CThreeButtons : public CProbeDialog {
 public:
  using CProbeDialog::CProbeDialog;

 protected:
  // Runs within DoModal, before the box is measured, so these buttons take part in the layout like
  // those of a built-in kind.
  void InitDialog() override {
    const CString captions[] = {u"One", u"Two", u"Three"};
    CreateButtons(3, captions);
  }
};

TEST_F(DialogkitTest, ButtonsWiderThanTheZoneWidenTheBox) {
  CThreeButtons dialog(&m_owner);
  // This kind adds no buttons of its own, which leaves exactly the three made in InitDialog.
  dialog.SetMessage(kShort, eMT_UNDEFINED);
  Layout layout;
  m_owner.script = {[&](HWND) { layout = Measure(dialog); }};
  dialog.DoModal();
  // The box grows by 83 pixels, from 303 to 386, and stays centred, so its left edge moves from
  // 248 to 207.
  EXPECT_EQ(layout.window, CRect(207, 257, 593, 342));
  EXPECT_EQ(layout.message.Width(), 277 + 83);
  EXPECT_EQ(layout.buttons.Width(), 277 + 83);
  // Half of 83 is rounded down to 41. The zone is also widened by the full 83 below.
  EXPECT_EQ(layout.extra.left, 30 + 41) << "the extra content moves right by half";
  EXPECT_EQ(layout.extra.Width(), 236 + 83);
  ASSERT_EQ(layout.buttonRects.size(), 3u);
  EXPECT_EQ(layout.buttonRects[0].left, 12 + 15);
  EXPECT_EQ(layout.buttonRects[1].left, 12 + 15 + 115);
  EXPECT_EQ(layout.buttonRects[2].left, 12 + 15 + 230);
}

TEST_F(DialogkitTest, AlignBottomShowsTheBoxThatMuchBelowTheCentre) {
  // Compared with the same box in the layout table, only the vertical position changes.
  Layout layout = Show(kShort, eMT_OK_CANCEL, 82);
  EXPECT_EQ(layout.window, CRect(248, 257 + 82, 551, 342 + 82));
}

// Return presses the first button and Escape the second. A box with one button ignores Escape,
// Close and Cancel included, so in the pairs Escape comes first to show that the box is still
// there for Return.
TEST_F(DialogkitTest, EnterAndEscapeAnswerWithTheButtonsTheKindHas) {
  // -2: the keys were swallowed and the program ended the box.
  struct Case {
    int kind;
    std::vector<BYTE> keys;
    INT_PTR result;
  } cases[] = {
      {0, {VK_ESCAPE, VK_RETURN}, 0}, {0, {VK_ESCAPE}, -2},
      {1, {VK_RETURN}, 0},            {1, {VK_ESCAPE}, 1},
      {2, {VK_RETURN}, 0},            {2, {VK_ESCAPE}, 1},
      {3, {VK_ESCAPE, VK_RETURN}, 0}, {3, {VK_ESCAPE}, -2},
      {4, {VK_RETURN, VK_ESCAPE}, -2},
      {5, {VK_ESCAPE, VK_RETURN}, 0}, {5, {VK_ESCAPE}, -2},
      {7, {VK_RETURN, VK_ESCAPE}, -2},
  };
  for (const Case& c : cases) {
    // A new box for each case, while the owner and its script are reused and must be reset.
    CDialogkit dialog(&m_owner);
    dialog.SetMessage(kShort, static_cast<eMessageType>(c.kind));
    m_owner.script.clear();
    m_owner.step = 0;
    for (BYTE key : c.keys) m_owner.script.push_back(Key(key));
    // The count is taken before the box opens, since the owner's repaints add up over all the
    // cases.
    int repaintsBefore = m_owner.repaints;
    EXPECT_EQ(dialog.DoModal(), c.result) << "kind " << c.kind << ", " << c.keys.size() << " keys";
    // Only a box that was answered by key is held to this; the -2 cases are ended from outside.
    if (c.result >= 0) {
      EXPECT_GT(m_owner.repaints, repaintsBefore) << "the owner is repainted";
    }
  }
}

TEST_F(DialogkitTest, AKeyShowsItsButtonPressedUntilItIsReleased) {
  CDialogkit dialog(&m_owner);
  dialog.SetMessage(kShort, eMT_YES_NO);
  UINT pressed = 0, other = 0;
  // Press and release are separate steps, with the look at the buttons between them. The box must
  // not end on the press, or there would be no pushed state to see.
  m_owner.script = {KeyDown(VK_ESCAPE),
                    [&](HWND) {
                      pressed = dialog.GetButton(1)->GetState() & BST_PUSHED;
                      other = dialog.GetButton(0)->GetState() & BST_PUSHED;
                    },
                    KeyUp(VK_ESCAPE)};
  // Index 1 is No, the button that Escape stands for in this kind.
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_NE(pressed, 0u);
  EXPECT_EQ(other, 0u);
}

TEST_F(DialogkitTest, AClickOnAButtonAnswersItsIndex) {
  for (int index : {0, 1}) {
    CDialogkit dialog(&m_owner);
    dialog.SetMessage(kShort, eMT_OK_CANCEL);
    // Lives outside the steps, because the release must come at the point that the press worked
    // out.
    POINT centre{};
    m_owner.script = {[&](HWND) {
                        CRect rect;
                        dialog.GetButton(index)->GetWindowRect(&rect);
                        centre = rect.CenterPoint();
                        // The mouse is injected in screen coordinates, which is what GetWindowRect
                        // delivers. The release follows in a step of its own, so the box can
                        // handle the press first.
                        platform::InjectMouseButton(platform::MouseButton::Left, true, centre);
                      },
                      [&](HWND) { platform::InjectMouseButton(platform::MouseButton::Left, false, centre); }};
    m_owner.step = 0;
    EXPECT_EQ(dialog.DoModal(), index);
  }
}

// Neither the dialog's usual cancel command nor the id of a first button may close a box that has
// no buttons; otherwise a wait or fatal error box could be dismissed.
TEST_F(DialogkitTest, OtherCommandsDoNotEndTheBox) {
  CDialogkit dialog(&m_owner);
  dialog.SetMessage(kShort, eMT_NONE);
  m_owner.script = {[](HWND box) { ::SendMessage(box, WM_COMMAND, IDCANCEL, 0); },
                    [](HWND box) { ::SendMessage(box, WM_COMMAND, CDialogkit::kFirstButtonId, 0); }};
  EXPECT_EQ(dialog.DoModal(), -2);
}

// Scheme 5 has no colours of its own and is drawn like scheme 0, but the button still reports 5:
// the number is passed on unchanged.
TEST_F(DialogkitTest, TheSchemeColoursTheBoxAndItsButtons) {
  struct Case {
    long scheme;
    COLORREF background, buttonFace;
  } cases[] = {
      {0, RGB(76, 153, 212), RGB(71, 115, 158)},
      {1, RGB(195, 218, 250), RGB(129, 164, 199)},
      {5, RGB(76, 153, 212), RGB(71, 115, 158)},
  };
  for (const Case& c : cases) {
    CProbeDialog dialog(&m_owner);
    // Ten wide letters put enough black pixels into the strip that is searched below.
    dialog.SetMessage(u"MMMMMMMMMM", eMT_OK);
    dialog.SetColorScheme(c.scheme);
    COLORREF background = 0, face = 0;
    long buttonScheme = -1;
    int textPixels = 0;
    // Settle lets the painting finish before any pixel is read.
    m_owner.script = {Settle(), [&](HWND box) {
      CRect client;
      ::GetClientRect(box, &client);
      // Lies left of and above all zones, which start at 12, 11, so it shows the plain background.
      CPoint corner(3, 3);
      ::ClientToScreen(box, &corner);
      background = ScreenPixel(corner);
      CRect button;
      dialog.GetButton(0)->GetWindowRect(&button);
      // A point near the button's upper right corner, inside its frame and away from the centred
      // caption.
      face = ScreenPixel(CPoint(button.right - 5, button.top + 5));
      buttonScheme = dialog.GetButton(0)->GetColorScheme();
      CRect message = dialog.Zone(0);
      dialog.ClientToScreen(&message);
      for (int y = message.top; y < message.bottom; ++y)
        for (int x = message.left; x < message.left + 100; ++x) textPixels += ScreenPixel(CPoint(x, y)) == RGB(0, 0, 0);
    }};
    m_owner.step = 0;
    dialog.DoModal();
    EXPECT_EQ(background, c.background) << c.scheme;
    EXPECT_EQ(face, c.buttonFace) << c.scheme;
    EXPECT_EQ(buttonScheme, c.scheme);
    EXPECT_GT(textPixels, 0) << "the message is drawn in black";
  }
}

TEST_F(DialogkitTest, SettingTheMessageOnAShownBoxRepaintsIt) {
  CProbeDialog dialog(&m_owner);
  // The zone keeps the height of the first text: a line.
  dialog.SetMessage(u"i", eMT_NONE);
  int before = -1, after = -1;
  auto blackPixels = [&] {
    CRect zone = dialog.Zone(0);
    // Both counts cover the same 60 by 16 pixels, which makes them comparable.
    zone.bottom = zone.top + 16;
    dialog.ClientToScreen(&zone);
    int count = 0;
    for (int y = zone.top; y < zone.bottom; ++y)
      for (int x = zone.left; x < zone.left + 60; ++x) count += ScreenPixel(CPoint(x, y)) == RGB(0, 0, 0);
    return count;
  };
  m_owner.script = {Settle(), [&](HWND) {
    before = blackPixels();
    dialog.SetMessage(u"MMMMMMMM", eMT_NONE);
    // Counted at once, with no Settle in between: SetMessage has to have repainted the box by the
    // time it returns.
    after = blackPixels();
  }};
  dialog.DoModal();
  EXPECT_GT(after, before);
  // Called after the box has closed; it clears the message so that the object can be used again.
  dialog.ResetDisplay();
  EXPECT_TRUE(dialog.GetMessage().IsEmpty());
}

}  // namespace

// The clock belongs to the driver, so the 5000 milliseconds pass without waiting. After 4999 the
// box must still be visible, which also proves that neither key ended it, and the last one closes
// it.
TEST_F(DialogkitTest, ATimedNoticeIgnoresKeysAndEndsItselfOnceItsTimeIsUp) {
  CTimedNotice notice(&m_owner, 5000);
  notice.SetMessage(kShort, eMT_NONE);
  bool upBeforeTime = false;
  // -2 would say that the script ran out while the box was still up.
  m_owner.script = {Key(VK_RETURN), Key(VK_ESCAPE), [&](HWND) { m_driver.Clock().Advance(4999); },
                    [&](HWND box) {
                      upBeforeTime = ::IsWindowVisible(box) != FALSE;
                      m_driver.Clock().Advance(1);
                    },
                    Settle()};
  // The notice ends with IDOK although it has no button to press, so a caller cannot read the
  // result as a user's answer.
  EXPECT_EQ(notice.DoModal(), IDOK);
  EXPECT_TRUE(upBeforeTime);
  EXPECT_EQ(notice.GetButtonCount(), 0);
}
