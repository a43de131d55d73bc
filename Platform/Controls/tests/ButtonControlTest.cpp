// The button control: clicks by mouse and by the space bar, check boxes and radio groups, the
// dialog codes the dialog manager relies on, owner drawing and the look of each kind.
#include "Platform/Controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlTest;
using controltest::Notification;


// Exercises BUTTON windows with simulated mouse and keyboard input and judges them by their
// answers to messages, by the notifications the parent records and by their pixels. A typical test
// makes its buttons through Button, sends input through m_driver and pumps until idle before it
// looks, because input and painting wait in the queue. Records pile up within a test, so tests
// that count again clear them first. Rectangles are left, top, right, bottom in the parent: {10,
// 10, 110, 40} is a button of 100 by 30, whose own pixels count from 0.
class ButtonControlTest : public ControlTest {
 protected:
  HWND Button(DWORD style, RECT rect = {10, 10, 110, 40}, int id = 100, LPCWSTR text = u"Start") {
    return Make(u"BUTTON", text, style, rect, id);
  }
  // The pump must come before the clock moves on, so that the button handles press and release at
  // the time of the click.
  void ClickAt(HWND hwnd) {
    m_driver.Click(ScreenPoint(hwnd, 5, 5));
    m_driver.PumpUntilIdle();
    m_driver.Clock().Advance(1000);  // so that the next click is not a double click
  }
  UINT Check(HWND hwnd) { return static_cast<UINT>(SendMessage(hwnd, BM_GETCHECK, 0, 0)); }
};

// A dialog manager finds the default button and the radio buttons by these codes. A group box
// answers as a static, since it takes no input.
TEST_F(ButtonControlTest, EachKindAnswersItsDialogCode) {
  struct Case {
    DWORD style;
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_3STATE, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
      {BS_OWNERDRAW, DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    HWND hwnd = Button(c.style);
    EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
    DestroyWindow(hwnd);
  }
}

TEST_F(ButtonControlTest, SetStyleMakesAndUnmakesTheDefaultButton) {
  HWND hwnd = Button(BS_PUSHBUTTON | WS_TABSTOP);
  m_driver.PumpUntilIdle();
  // Row 0 is the outer frame of either kind. Row 1 tells them apart: black on a default button,
  // part of the raised edge on a plain one.
  COLORREF inner = Pixel(hwnd, 10, 1);
  SendMessage(hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) << "only the button style changes";
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 10, 0), kBlack);
  EXPECT_EQ(Pixel(hwnd, 10, 1), kBlack) << "the default button's frame is thicker";
  EXPECT_NE(inner, kBlack);
  // The way back must restore both the dialog code and the thin frame.
  SendMessage(hwnd, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 10, 1), inner);
}

// The press alone gives the focus and the pushed look; BN_CLICKED is due only after the release.
TEST_F(ButtonControlTest, AClickIsAPressAndAReleaseInside) {
  HWND hwnd = Button(BS_PUSHBUTTON, {10, 10, 110, 40}, 5);
  m_driver.ButtonDown(ScreenPoint(hwnd, 20, 10));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(GetFocus(), hwnd);
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  EXPECT_TRUE(Commands().empty());
  m_driver.ButtonUp(ScreenPoint(hwnd, 20, 10));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0), BST_FOCUS);
  EXPECT_EQ(Commands(), (std::vector<Notification>{{5, BN_CLICKED}}));
}

TEST_F(ButtonControlTest, ReleasingOutsideIsNoClick) {
  HWND hwnd = Button(BS_PUSHBUTTON, {10, 10, 110, 40}, 5);
  m_driver.ButtonDown(ScreenPoint(hwnd, 20, 10));
  m_driver.PumpUntilIdle();
  // The button is 100 wide, so x = 200 is well outside. The button learns of this move only
  // because it captured the mouse on the press.
  m_driver.MoveTo(ScreenPoint(hwnd, 200, 10));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the look follows the mouse";
  m_driver.MoveTo(ScreenPoint(hwnd, 20, 10));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  m_driver.MoveTo(ScreenPoint(hwnd, 200, 10));
  m_driver.ButtonUp(ScreenPoint(hwnd, 200, 10));
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
  // A release outside must still give up the capture, or the button would go on taking the mouse
  // input of other windows.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonControlTest, TheSpaceBarClicksOnRelease) {
  HWND hwnd = Button(BS_PUSHBUTTON, {10, 10, 110, 40}, 5);
  SetFocus(hwnd);
  m_driver.KeyDown(VK_SPACE);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_TRUE(Commands().empty());
  m_driver.KeyUp(VK_SPACE);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Commands(), (std::vector<Notification>{{5, BN_CLICKED}}));

  // Held down with auto-repeat it is still one click.
  ClearRecord();
  // Repeated key-down messages must not add clicks, as only the release counts.
  m_driver.HoldKey(VK_SPACE, 800);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Commands(), (std::vector<Notification>{{5, BN_CLICKED}}));

  // Losing the focus while held cancels the click.
  ClearRecord();
  m_driver.KeyDown(VK_SPACE);
  m_driver.PumpUntilIdle();
  // The focus moves while the key is down, so the release goes to the parent. The button has to
  // drop its pushed state on losing the focus, for it will not see the key come up; the final
  // state of 0 has neither BST_PUSHED nor BST_FOCUS.
  SetFocus(m_parent);
  m_driver.KeyUp(VK_SPACE);
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0), 0);
}

// Only the automatic kinds change their own check. BS_CHECKBOX and BS_3STATE report each click and
// leave the state to the owner, so they stay unchecked here.
TEST_F(ButtonControlTest, CheckBoxesStepThroughTheirStates) {
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;
  } cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  for (const Case& c : cases) {
    HWND hwnd = Button(c.style, {10, 10, 110, 40}, 9);
    // The commands are counted per case, so those of the case before must go.
    ClearRecord();
    std::vector<UINT> seen;
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
      ClickAt(hwnd);
      seen.push_back(Check(hwnd));
    }
    EXPECT_EQ(seen, c.afterClicks) << "style " << c.style;
    EXPECT_EQ(Commands().size(), c.afterClicks.size()) << "every click is reported, style " << c.style;
    DestroyWindow(hwnd);
  }
}

// A two-state box turns BST_INDETERMINATE (2) into BST_CHECKED (1), a three-state box keeps it,
// and kinds without a check ignore the message.
TEST_F(ButtonControlTest, SetCheckKeepsToWhatTheKindCanShow) {
  struct Case {
    DWORD style;
    WPARAM set;
    UINT expected;
  } cases[] = {
      {BS_CHECKBOX, BST_CHECKED, BST_CHECKED},      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE}, {BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},   {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
      {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HWND hwnd = Button(c.style);
    SendMessage(hwnd, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(Check(hwnd), c.expected) << "style " << c.style << " set " << c.set;
    // The low two bits of BM_GETSTATE hold the check; the mask drops the pushed and focus bits.
    EXPECT_EQ(SendMessage(hwnd, BM_GETSTATE, 0, 0) & 3, static_cast<LRESULT>(c.expected));
    DestroyWindow(hwnd);
  }
}

// A group runs from one WS_GROUP control up to the next, in the order of creation: the first four
// buttons form one group and the fifth starts another.
TEST_F(ButtonControlTest, AnAutoRadioButtonClearsTheOthersOfItsGroupOnly) {
  HWND a = Button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, 1, u"A");
  HWND b = Button(BS_AUTORADIOBUTTON, {10, 40, 110, 60}, 2, u"B");
  HWND plain = Button(BS_RADIOBUTTON, {10, 70, 110, 90}, 3, u"Plain");
  HWND c = Button(BS_AUTORADIOBUTTON, {10, 100, 110, 120}, 4, u"C");
  HWND other = Button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 130, 110, 150}, 5, u"Other group");
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  // The checked button lies before the clicked one with a plain radio button in between, so the
  // search must go backwards and pass over the plain one without clearing it.
  ClickAt(c);
  EXPECT_EQ(Check(a), BST_UNCHECKED);
  EXPECT_EQ(Check(b), BST_UNCHECKED);
  EXPECT_EQ(Check(plain), BST_CHECKED) << "a radio button that is not automatic is the owner's";
  EXPECT_EQ(Check(c), BST_CHECKED);
  EXPECT_EQ(Check(other), BST_CHECKED) << "another group";
  ClickAt(b);
  EXPECT_EQ(Check(b), BST_CHECKED);
  EXPECT_EQ(Check(c), BST_UNCHECKED);
  EXPECT_EQ(Commands(), (std::vector<Notification>{{4, BN_CLICKED}, {2, BN_CLICKED}}));
  // A plain radio button reports the click and leaves the check to its owner.
  ClickAt(plain);
  // The click on the plain button must not clear the automatic one in the same group.
  EXPECT_EQ(Check(b), BST_CHECKED);
}

// The first press and release give BN_CLICKED, and the second press is reported as
// BN_DOUBLECLICKED.
TEST_F(ButtonControlTest, ARadioButtonReportsADoubleClick) {
  HWND hwnd = Button(BS_AUTORADIOBUTTON, {10, 10, 110, 40}, 6);
  m_driver.DoubleClick(ScreenPoint(hwnd, 5, 5));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Commands(), (std::vector<Notification>{{6, BN_CLICKED}, {6, BN_DOUBLECLICKED}}));
}

TEST_F(ButtonControlTest, BmClickClicksWithoutTheMouse) {
  HWND hwnd = Button(BS_AUTOCHECKBOX, {10, 10, 110, 40}, 8);
  // BM_CLICK does its work within SendMessage, so the results can be read without pumping.
  SendMessage(hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(Check(hwnd), BST_CHECKED);
  EXPECT_EQ(Commands(), (std::vector<Notification>{{8, BN_CLICKED}}));
  EnableWindow(hwnd, FALSE);
  SendMessage(hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(Commands().size(), 1u) << "a disabled button is not clicked";
}

TEST_F(ButtonControlTest, NotifyReportsTheFocus) {
  HWND notifying = Button(BS_PUSHBUTTON | BS_NOTIFY, {10, 10, 110, 40}, 1);
  HWND silent = Button(BS_PUSHBUTTON, {10, 50, 110, 80}, 2);
  SetFocus(notifying);
  SetFocus(silent);
  SetFocus(notifying);
  // The button without BS_NOTIFY takes the focus and loses it in silence; its turn shows only as
  // the BN_KILLFOCUS of its neighbour.
  EXPECT_EQ(Commands(), (std::vector<Notification>{{1, BN_SETFOCUS}, {1, BN_KILLFOCUS}, {1, BN_SETFOCUS}}));
}

TEST_F(ButtonControlTest, OwnerDrawnButtonsGetTheirStatesAsTheyChange) {
  HWND hwnd = Button(BS_OWNERDRAW, {10, 10, 110, 40}, 12);
  m_driver.PumpUntilIdle();
  ASSERT_FALSE(m_record.draws.empty());
  DRAWITEMSTRUCT first = m_record.draws.back();
  EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(first.CtlID, 12u);
  EXPECT_EQ(first.hwndItem, hwnd);
  EXPECT_EQ(first.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(first.itemState, 0u);
  // The item rectangle is in the button's own client coordinates: 110 - 10 gives 100 and 40 - 10
  // gives 30.
  EXPECT_EQ(first.rcItem.right, 100);
  EXPECT_EQ(first.rcItem.bottom, 30);

  // Returns the draws since the last call as pairs of action and state, and empties the record, so
  // each expectation covers one stage only.
  auto steps = [&] {
    std::vector<std::pair<UINT, UINT>> out;
    for (const DRAWITEMSTRUCT& d : m_record.draws) out.emplace_back(d.itemAction, d.itemState);
    m_record.draws.clear();
    return out;
  };
  using Steps = std::vector<std::pair<UINT, UINT>>;
  m_record.draws.clear();
  m_driver.ButtonDown(ScreenPoint(hwnd, 5, 5));
  m_driver.PumpUntilIdle();
  // The order matters: the press first brings the focus, then the pushed look, whose state still
  // carries ODS_FOCUS.
  EXPECT_EQ(steps(), (Steps{{ODA_FOCUS, ODS_FOCUS}, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}));
  m_driver.ButtonUp(ScreenPoint(hwnd, 5, 5));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(steps(), (Steps{{ODA_SELECT, ODS_FOCUS}}));
  EXPECT_EQ(Commands(), (std::vector<Notification>{{12, BN_CLICKED}}));

  // The look of a press shown by the owner (Enter held in a dialog).
  SendMessage(hwnd, BM_SETSTATE, TRUE, 0);
  SendMessage(hwnd, BM_SETSTATE, FALSE, 0);
  // No pump comes before this check, so the owner must be asked to draw during BM_SETSTATE itself.
  EXPECT_EQ(steps(), (Steps{{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, {ODA_SELECT, ODS_FOCUS}}));

  SetFocus(m_parent);
  EnableWindow(hwnd, FALSE);
  m_driver.PumpUntilIdle();
  InvalidateRect(hwnd, nullptr, TRUE);
  m_driver.PumpUntilIdle();
  Steps seen = steps();
  ASSERT_FALSE(seen.empty());
  // Only the first and last draws are fixed: the loss of the focus, while the button is still
  // enabled, and the full repaint of the disabled button.
  EXPECT_EQ(seen.front(), std::make_pair(static_cast<UINT>(ODA_FOCUS), 0u));
  EXPECT_EQ(seen.back(), std::make_pair(static_cast<UINT>(ODA_DRAWENTIRE), static_cast<UINT>(ODS_DISABLED)));
}

// The button is 30 high, so rows 1 and 28 lie just inside the outer frame at top and bottom.
// Pressing turns the light top edge into shadow.
TEST_F(ButtonControlTest, APressedButtonLooksSunken) {
  HWND hwnd = Button(BS_PUSHBUTTON);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 10, 1), kWhite) << "raised: light at the top";
  EXPECT_EQ(Pixel(hwnd, 10, 28), RGB(128, 128, 128)) << "raised: shadow at the bottom";
  SendMessage(hwnd, BM_SETSTATE, TRUE, 0);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 10, 1), RGB(128, 128, 128));
}

TEST_F(ButtonControlTest, APushLikeCheckBoxLooksPushedWhileChecked) {
  HWND hwnd = Button(BS_AUTOCHECKBOX | BS_PUSHLIKE);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 10, 1), kWhite);
  ClickAt(hwnd);
  EXPECT_EQ(Check(hwnd), BST_CHECKED);
  // The mouse button is up again by now, so the sunken edge comes from the check and not from the
  // press.
  EXPECT_EQ(Pixel(hwnd, 10, 1), RGB(128, 128, 128));
}

TEST_F(ButtonControlTest, ACheckBoxShowsItsMarkAndTheParentsBackground) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  m_record.brush = red;
  HWND hwnd = Button(BS_AUTOCHECKBOX, {10, 10, 110, 33});
  m_driver.PumpUntilIdle();
  // The box is 13 pixels square at the left, centred vertically: rows 5 to 17.
  EXPECT_EQ(Pixel(hwnd, 99, 1), RGB(255, 0, 0));
  // The height is 23, and (23 - 13) / 2 puts the box at row 5. Its middle is therefore column 6,
  // row 11, the pixel read next.
  EXPECT_EQ(Pixel(hwnd, 0, 5), kBlack) << "box frame";
  EXPECT_EQ(Pixel(hwnd, 6, 11), kWhite) << "empty box";
  ASSERT_FALSE(m_record.colorMessages.empty());
  EXPECT_EQ(m_record.colorMessages.back(), static_cast<UINT>(WM_CTLCOLORBTN));
  SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  m_driver.PumpUntilIdle();
  int marked = 0;
  // Counts black pixels in columns 1 to 11 and rows 6 to 16 only, which leaves out the black frame
  // of the box.
  for (int y = 6; y < 17; ++y) {
    for (int x = 1; x < 12; ++x) marked += Pixel(hwnd, x, y) == kBlack;
  }
  EXPECT_GT(marked, 10) << "a check mark inside the box";
  // The window goes first, as its painting uses the brush.
  DestroyWindow(hwnd);
  DeleteObject(red);
}

TEST_F(ButtonControlTest, DisabledTextIsGreyAndTheFocusIsFramed) {
  HWND enabled = Button(BS_PUSHBUTTON, {10, 10, 110, 40}, 1, u"MMMM");
  HWND disabled = Button(BS_PUSHBUTTON | WS_DISABLED, {10, 50, 110, 80}, 2, u"MMMM");
  EXPECT_TRUE(Shows(enabled, kBlack));
  EXPECT_TRUE(Shows(disabled, GetSysColor(COLOR_GRAYTEXT)));
  // The two snapshots differ only in who has the focus, so a difference between them is the focus
  // frame's doing.
  std::vector<COLORREF> unfocused = Pixels(enabled);
  SetFocus(enabled);
  std::vector<COLORREF> focused = Pixels(enabled);
  EXPECT_NE(focused, unfocused);
  // The focus frame is dotted (every other pixel inverted), three pixels in from the edge.
  EXPECT_EQ(Pixel(enabled, 3, 3), RGB(63, 63, 63));
  EXPECT_EQ(Pixel(enabled, 4, 3), kFace);
  EXPECT_EQ(Pixel(enabled, 5, 3), RGB(63, 63, 63));
  // A disabled button is not clicked by the mouse.
  ClickAt(disabled);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonControlTest, ABitmapButtonShowsItsPicture) {
  HDC display = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(display);
  // Made from the display DC, because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  HBITMAP bitmap = CreateCompatibleBitmap(display, 6, 6);
  ReleaseDC(nullptr, display);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 6, 6, BLACKNESS);
  // The bitmap must be out of this DC before the button can select it for drawing.
  SelectObject(memory, old);
  DeleteDC(memory);
  HWND hwnd = Button(BS_PUSHBUTTON | BS_BITMAP, {10, 10, 50, 40});
  // The result is the image before this one, and there was none.
  EXPECT_EQ(SendMessage(hwnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(SendMessage(hwnd, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  m_driver.PumpUntilIdle();
  // Centred in 40 by 30, the 6 by 6 picture covers columns 17 to 22 and rows 12 to 17, so this
  // point is inside it.
  EXPECT_EQ(Pixel(hwnd, 20, 15), kBlack) << "centred";
  EXPECT_FALSE(Shows(hwnd, RGB(1, 1, 1)));
  DestroyWindow(hwnd);
  DeleteObject(bitmap);
}

TEST_F(ButtonControlTest, AGroupBoxIsOnlyAFrameWithACaption) {
  HWND hwnd = Button(BS_GROUPBOX, {10, 10, 210, 110}, 3, u"Gate");
  RECT ink = Inked(hwnd, kFace);
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.right, 200);
  EXPECT_EQ(ink.bottom, 100);
  EXPECT_EQ(Pixel(hwnd, 0, 99), RGB(128, 128, 128));
  EXPECT_EQ(Pixel(hwnd, 100, 50), kFace) << "the inside is left alone";
  ClickAt(hwnd);
  EXPECT_TRUE(Commands().empty());
  // The click passes through the box, so it neither takes the focus nor sends a notification.
  EXPECT_NE(GetFocus(), hwnd);
}

TEST_F(ButtonControlTest, LabelsFollowTheAlignmentStyles) {
  struct Case {
    DWORD style;
    const char* name;
  } cases[] = {{BS_PUSHBUTTON, "centre"}, {BS_PUSHBUTTON | BS_LEFT, "left"}, {BS_PUSHBUTTON | BS_RIGHT, "right"},
               {BS_PUSHBUTTON | BS_TOP, "top"}, {BS_PUSHBUTTON | BS_BOTTOM, "bottom"}};
  RECT centre{};
  // The centred case must stay first in the list, since the others are measured against its label.
  for (const Case& c : cases) {
    HWND hwnd = Button(c.style, {10, 10, 210, 70}, 1, u"Gain");
    // The label's ink, inside the button's frame.
    RECT ink = Inked(hwnd, kFace);
    std::vector<COLORREF> pixels = Pixels(hwnd);
    // Starts inside out, so the first inked pixel sets all four sides; if there is none, left
    // stays above right and the ASSERT below stops the test.
    RECT label{200, 60, 0, 0};
    for (int y = 3; y < 57; ++y) {
      for (int x = 3; x < 197; ++x) {
        if (pixels[static_cast<size_t>(y * 200 + x)] == kFace) continue;
        label.left = std::min<LONG>(label.left, x);
        label.top = std::min<LONG>(label.top, y);
        label.right = std::max<LONG>(label.right, x + 1);
        label.bottom = std::max<LONG>(label.bottom, y + 1);
      }
    }
    ASSERT_LT(label.left, label.right) << c.name;
    EXPECT_EQ(ink.right, 200) << c.name;
    if (c.style == BS_PUSHBUTTON) centre = label;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so each side counts only when the other bit is
    // missing. BS_VCENTER joins BS_TOP and BS_BOTTOM likewise and serves as the mask below.
    if (c.style & BS_LEFT && !(c.style & BS_RIGHT)) {
      EXPECT_LT(label.left, centre.left - 40) << c.name;
    } else if (c.style & BS_RIGHT && !(c.style & BS_LEFT)) {
      EXPECT_GT(label.right, centre.right + 40) << c.name;
    } else if ((c.style & BS_VCENTER) == BS_TOP) {
      EXPECT_LT(label.top, centre.top - 10) << c.name;
    } else if ((c.style & BS_VCENTER) == BS_BOTTOM) {
      EXPECT_GT(label.bottom, centre.bottom + 10) << c.name;
    } else {
      // The button is 200 by 60, so its middle is at 100, 30; the tolerance allows for rounding
      // and the shape of the letters.
      EXPECT_NEAR((label.left + label.right) / 2, 100, 3) << c.name;
      EXPECT_NEAR((label.top + label.bottom) / 2, 30, 3) << c.name;
    }
    DestroyWindow(hwnd);
  }
}

TEST_F(ButtonControlTest, MultiLineLabelsWrap) {
  const char16_t* text = u"Start the acquisition now";
  HWND single = Button(BS_PUSHBUTTON, {10, 10, 90, 90}, 1, text);
  HWND multi = Button(BS_PUSHBUTTON | BS_MULTILINE, {100, 10, 180, 90}, 2, text);
  // Measures the height of the label's ink, skipping the three outer pixels on each side where the
  // button's edges are.
  auto rows = [&](HWND hwnd) {
    std::vector<COLORREF> pixels = Pixels(hwnd);
    int top = 80, bottom = 0;
    for (int y = 3; y < 77; ++y) {
      for (int x = 3; x < 77; ++x) {
        if (pixels[static_cast<size_t>(y * 80 + x)] == kFace) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    return bottom - top;
  };
  EXPECT_GT(rows(multi), 2 * rows(single));
}

TEST_F(ButtonControlTest, LeftTextPutsTheBoxOnTheRight) {
  HWND left = Button(BS_AUTOCHECKBOX, {10, 10, 110, 33});
  HWND right = Button(BS_AUTOCHECKBOX | BS_LEFTTEXT, {10, 40, 110, 63}, 101);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(left, 0, 11), kBlack) << "box frame at the left";
  EXPECT_EQ(Pixel(left, 6, 11), kWhite);
  EXPECT_EQ(Pixel(left, 99, 11), kFace);
  // The 13 pixel box now covers columns 87 to 99, so its right frame is column 99 and its middle
  // column 93, mirroring 0 and 6 on the left.
  EXPECT_EQ(Pixel(right, 99, 11), kBlack) << "box frame at the right";
  EXPECT_EQ(Pixel(right, 93, 11), kWhite);
}

TEST_F(ButtonControlTest, TheMouseReachesTheButtonsInsideAGroupBox) {
  HWND group = Button(BS_GROUPBOX, {10, 10, 210, 110}, 3, u"Gate");
  HWND radio = Button(BS_AUTORADIOBUTTON, {20, 30, 120, 50}, 4, u"A");
  // The group box was made first and lies above the radio button, so it would take the click if it
  // did not answer HTTRANSPARENT.
  ASSERT_EQ(GetWindow(group, GW_HWNDNEXT), radio) << "the group box lies above";
  ClickAt(radio);
  EXPECT_EQ(Check(radio), BST_CHECKED);
  EXPECT_EQ(Commands(), (std::vector<Notification>{{4, BN_CLICKED}}));
  EXPECT_EQ(SendMessage(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

}  // namespace
