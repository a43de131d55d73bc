// The typed edit with the free-text and the masked behaviours: typing, pasting, cutting and
// setting text all leave valid text behind.
#include "Application/Control/Widgetkit/AlphaNumericalBehavior.h"
#include "Application/Control/Widgetkit/MaskedBehavior.h"
#include "Application/Control/Widgetkit/tests/WidgetkitTestSupport.h"

namespace {

// The concrete edits a program would write: the edit bound to one behaviour.
class CAlphaEdit : public CExtendedDataTypeEdit, public AlphaNumericalBehavior {
 public:
  CAlphaEdit(int maxCharacters, LPCTSTR invalid) : CExtendedDataTypeEdit::Behavior(this), AlphaNumericalBehavior(this, maxCharacters, invalid) {}
  CString GetValidText() override { return _GetValidText(); }

 protected:
  void OnMouseWheel(short&, short&) override {}
  void OnChar(UINT c, UINT repeat, UINT flags) { _OnChar(c, repeat, flags); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) { _OnKeyDown(key, repeat, flags); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAlphaEdit, CExtendedDataTypeEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CMaskedEdit : public CExtendedDataTypeEdit, public MaskedBehavior {
 public:
  explicit CMaskedEdit(LPCTSTR mask) : CExtendedDataTypeEdit::Behavior(this), MaskedBehavior(this, mask) {}
  CString GetValidText() override { return _GetValidText(); }

 protected:
  void OnMouseWheel(short&, short&) override {}
  void OnChar(UINT c, UINT repeat, UINT flags) { _OnChar(c, repeat, flags); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) { _OnKeyDown(key, repeat, flags); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMaskedEdit, CExtendedDataTypeEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class ExtendedDataTypeEditTest : public widgettest::WidgetTest {
 protected:
  void Place(CEdit& edit, int id) {
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10 + id * 30, 300, 34 + id * 30),
                            &m_parent, id));
    edit.SetFocus();
  }
  // Puts `text` on the clipboard through an ordinary edit.
  void Clip(LPCTSTR text) {
    CEdit source;
    ASSERT_TRUE(source.Create(WS_VISIBLE, CRect(300, 250, 390, 270), &m_parent, 99));
    source.SetWindowText(text);
    source.SetSel(0, -1);
    source.Copy();
  }
};

TEST_F(ExtendedDataTypeEditTest, PastedTextLosesItsInvalidCharactersAndKeepsTheCaret) {
  CAlphaEdit edit(0, u"a");
  Place(edit, 1);
  Clip(u"12a34");
  edit.SetFocus();
  edit.Paste();
  EXPECT_EQ(TextOf(edit), u"1234");
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
}

TEST_F(ExtendedDataTypeEditTest, AFullEditOverwritesAtTheCaretAndRefusesAtTheEnd) {
  CAlphaEdit edit(4, u"a");
  Place(edit, 1);
  edit.SetWindowText(u"ABCDEF");
  EXPECT_EQ(TextOf(edit), u"ABCD") << "set text is cut to the maximum";
  struct Case {
    int caret;
    char16_t typed;
    std::u16string text;
  };
  const Case cases[] = {{1, u'X', u"AXCD"}, {3, u'Y', u"AXCY"}, {4, u'Z', u"AXCY"}};
  for (const Case& c : cases) {
    edit.SetSel(c.caret, c.caret);
    m_driver.TypeText(std::u16string(1, c.typed));
    EXPECT_EQ(TextOf(edit), c.text) << c.caret;
  }
  const size_t beeps = platform::MessageBeepCount();
  edit.SetSel(0, 0);
  m_driver.TypeText(u"a");
  EXPECT_EQ(TextOf(edit), u"AXCY");
  EXPECT_EQ(platform::MessageBeepCount(), beeps + 1) << "an invalid character beeps";
}

TEST_F(ExtendedDataTypeEditTest, TheMaskFillsInItsLiteralsAndRefusesWhatDoesNotFit) {
  struct Case {
    LPCTSTR mask;
    std::u16string typed;
    std::u16string text;
  };
  const Case cases[] = {
      {u"##-##", u"123", u"12-3"},   {u"##-##", u"12-34", u"12-34"}, {u"##-##", u"1x2", u"12"},
      {u"##-##", u"123456", u"12-34"}, {u"(###)", u"5", u"(5"},      {u"", u"ab1", u"ab1"},
  };
  for (const Case& c : cases) {
    CMaskedEdit edit(c.mask);
    Place(edit, 2);
    m_driver.TypeText(c.typed);
    EXPECT_EQ(TextOf(edit), c.text) << "typed " << std::string(c.typed.begin(), c.typed.end());
    edit.DestroyWindow();
  }
}

TEST_F(ExtendedDataTypeEditTest, SetTextKeepsTheValidStartOnly) {
  CMaskedEdit edit(u"####");
  Place(edit, 1);
  edit.SetWindowText(u"12x34");
  EXPECT_EQ(TextOf(edit), u"12");
  edit.SetWindowText(u"5678");
  edit.SetMask(u"##");
  EXPECT_EQ(TextOf(edit), u"56") << "a new mask redraws";
  EXPECT_EQ(edit.GetNumericText(), CString(u"56"));
}

TEST_F(ExtendedDataTypeEditTest, EditingAMaskedEditNeverShiftsTheText) {
  CMaskedEdit edit(u"##-##");
  Place(edit, 1);
  edit.SetWindowText(u"12-34");
  edit.SetSel(2, 2);
  m_driver.Press(VK_DELETE);
  EXPECT_EQ(TextOf(edit), u"12-34") << "delete in the middle is ignored";
  edit.SetSel(4, 4);
  m_driver.Press(VK_DELETE);
  EXPECT_EQ(TextOf(edit), u"12-3") << "the last character may go";
  edit.SetSel(2, 2);
  m_driver.Press(VK_BACK);
  EXPECT_EQ(TextOf(edit), u"12-3");
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 1)) << "backspace inside moves left";
  edit.SetSel(4, 4);
  m_driver.Press(VK_BACK);
  EXPECT_EQ(TextOf(edit), u"12-") << "at the end it deletes";
}

TEST_F(ExtendedDataTypeEditTest, CutCopiesTheSelectionAndRemovesItUnchecked) {
  CMaskedEdit edit(u"##-##");
  Place(edit, 1);
  edit.SetWindowText(u"12-34");
  edit.SetSel(1, 3);
  edit.Cut();
  EXPECT_EQ(TextOf(edit), u"134");
  CEdit target;
  ASSERT_TRUE(target.Create(WS_VISIBLE, CRect(10, 200, 200, 220), &m_parent, 5));
  target.Paste();
  EXPECT_EQ(TextOf(target), u"2-");
}

TEST_F(ExtendedDataTypeEditTest, FlagsChangeOnlyWhenTheyDiffer) {
  CAlphaEdit edit(0, u"");
  EXPECT_TRUE(edit.ModifyFlags(BEHAVIOR_BEEP_INVALID | BEHAVIOR_FOCUS_EMPTY, 0));
  EXPECT_FALSE(edit.ModifyFlags(BEHAVIOR_BEEP_INVALID, 0));
  EXPECT_TRUE(edit.ModifyFlags(BEHAVIOR_FILL_EMPTY, BEHAVIOR_BEEP_INVALID));
  EXPECT_EQ(edit.GetFlags(), static_cast<UINT>(BEHAVIOR_FILL_EMPTY | BEHAVIOR_FOCUS_EMPTY));
}

TEST_F(ExtendedDataTypeEditTest, TheEditPaintsTheColoursItIsGiven) {
  CAlphaEdit edit(0, u"");
  Place(edit, 1);
  m_parent.UpdateWindow();
  edit.UpdateWindow();
  EXPECT_EQ(ScreenPixel(290, 58), RGB(255, 255, 255)) << "without colours the control's own";
  edit.SetBackgroundColor(RGB(0, 128, 0));
  edit.SetTextColor(RGB(255, 255, 0));
  EXPECT_EQ(edit.GetBackgroundColor(), RGB(0, 128, 0));
  EXPECT_EQ(edit.GetTextColor(), RGB(255, 255, 0));
  m_parent.UpdateWindow();
  edit.UpdateWindow();
  EXPECT_EQ(ScreenPixel(290, 58), RGB(0, 128, 0));
}

TEST_F(ExtendedDataTypeEditTest, ASelectionSaverPutsTheSelectionBack) {
  CAlphaEdit edit(0, u"");
  Place(edit, 1);
  edit.SetWindowText(u"ABCDEF");
  edit.SetSel(1, 2);
  {
    CExtendedDataTypeEdit::SelectionSaver saver(&edit);
    edit.SetSel(0, -1);
    saver += 2;
  }
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 4));
  {
    CExtendedDataTypeEdit::SelectionSaver saver(&edit, 5, 6);
    saver.Disable();
  }
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 4));
}

}  // namespace
