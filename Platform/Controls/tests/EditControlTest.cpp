// The edit control: keys and what they do to the text and the selection, the line messages of
// a multi-line edit, notifications and their order, limit, undo, password display, read-only
// mode, scrolling that keeps the caret in sight, the mouse, and the clipboard.
#include <algorithm>
#include <functional>

#include "Platform/Controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlTest;
using controltest::Notification;
using controltest::TextOf;


using Selection = std::pair<DWORD, DWORD>;

// Turns edit messages into plain values for the tests below. Character positions are offsets into
// the whole text, and a line break counts as two of them (\r and \n), so in "abc\r\ndef" the
// second line starts at 5.
class EditControlTest : public ControlTest {
 protected:
  // The rectangle holds edges in the parent, not a size: the default is 200 wide and 30 high. A
  // test that needs a second edit passes its own rectangle and id, so that the two do not overlap
  // and their notifications can be told apart.
  HWND Edit(DWORD style, LPCWSTR text = u"", RECT rect = {10, 10, 210, 40}, int id = 100) {
    return Make(u"EDIT", text, style, rect, id);
  }
  // Reads the selection through the two pointers, which carry full 32-bit positions; the message's
  // return value packs both into 16 bits apiece. An empty selection gives the caret position
  // twice.
  Selection Sel(HWND hwnd) {
    DWORD start = 0, end = 0;
    SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // The answer packs x and y into 16 bits apiece. The casts to short restore the sign: a character
  // scrolled out to the left has a negative x, and without the cast -5 would read as 65531.
  POINT PosFromChar(HWND hwnd, size_t index) {
    LRESULT packed = SendMessage(hwnd, EM_POSFROMCHAR, index, 0);
    return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
  }
  // Fetches one line without its line break. EM_GETLINE writes no terminating null, so the length
  // comes from the returned count. A line longer than 63 characters would be cut.
  std::u16string Line(HWND hwnd, int line) {
    char16_t buffer[64] = {};
    // EM_GETLINE expects the buffer's capacity in its first element, which the text then
    // overwrites. With 63 of the 64 elements offered, the last one stays null.
    buffer[0] = 63;
    LRESULT count = SendMessage(hwnd, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    return std::u16string(buffer, static_cast<size_t>(count));
  }
  // Drops the control ids from the recorded notifications, which suits tests where a single edit
  // reports. A test that is after the codes of one action calls ClearRecord first, or the earlier
  // ones are listed too.
  std::vector<UINT> EditCodes() {
    std::vector<UINT> out;
    for (const Notification& n : Commands()) out.push_back(n.code);
    return out;
  }
};

// One step of typing: text, or a key with the modifiers held around it.
struct Step {
  // Decides what kind of step this is: if it is not empty it is typed, and vk and modifiers are
  // ignored.
  std::u16string text;
  BYTE vk = 0;
  std::vector<BYTE> modifiers;
};
Step Type(std::u16string text) { return Step{std::move(text)}; }
Step Key(BYTE vk) { return Step{u"", vk, {}}; }
Step Shift(BYTE vk) { return Step{u"", vk, {VK_SHIFT}}; }
Step Ctrl(BYTE vk) { return Step{u"", vk, {VK_CONTROL}}; }

// One row of the key table: the edit starts with the text and selection given, takes the steps in
// order, and must end with the expected text and selection. Selections are (start, end) with the
// smaller position first, so they do not tell at which end the caret stands.
struct KeyCase {
  const char* name;
  DWORD style;
  std::u16string text;
  Selection start;
  std::vector<Step> steps;
  std::u16string expectedText;
  Selection expectedSel;
};

// Runs each row on an edit of its own. Two rows worth tracing: in "abc\r\ndef" down from 1 gives
// 6, because the second line starts at 5 and the column is 1; in "abcdef\r\nx" down from 5 gives
// 9, because the second line starts at 8 and is only one character long.
TEST_F(EditControlTest, KeysChangeTextAndSelection) {
  // With ES_AUTOHSCROLL the width of the edit does not limit the text, so these rows do not depend
  // on the font.
  const DWORD single = ES_AUTOHSCROLL;
  // Without ES_WANTRETURN the edit leaves Enter to a dialog, as the dialog code test below shows;
  // the rows that break a line need it.
  const DWORD multi = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  const KeyCase cases[] = {
      {"typing", single, u"", {0, 0}, {Type(u"Gain")}, u"Gain", {4, 4}},
      {"typing replaces the selection", single, u"Gain", {0, 4}, {Type(u"X")}, u"X", {1, 1}},
      {"backspace", single, u"Gain", {4, 4}, {Key(VK_BACK)}, u"Gai", {3, 3}},
      {"backspace at the start", single, u"Gain", {0, 0}, {Key(VK_BACK)}, u"Gain", {0, 0}},
      {"backspace takes the selection", single, u"Gain", {1, 3}, {Key(VK_BACK)}, u"Gn", {1, 1}},
      {"delete", single, u"Gain", {0, 0}, {Key(VK_DELETE)}, u"ain", {0, 0}},
      {"delete at the end", single, u"Gain", {4, 4}, {Key(VK_DELETE)}, u"Gain", {4, 4}},
      {"shift left twice", single, u"Gain", {4, 4}, {Shift(VK_LEFT), Shift(VK_LEFT)}, u"Gain", {2, 4}},
      {"shift home then type", single, u"Gain", {4, 4}, {Shift(VK_HOME), Type(u"R")}, u"R", {1, 1}},
      {"shift end", single, u"Gain", {1, 1}, {Shift(VK_END)}, u"Gain", {1, 4}},
      {"end", single, u"Gain", {0, 0}, {Key(VK_END)}, u"Gain", {4, 4}},
      {"home", single, u"Gain", {3, 3}, {Key(VK_HOME)}, u"Gain", {0, 0}},
      {"left collapses to the start", single, u"Gain", {1, 3}, {Key(VK_LEFT)}, u"Gain", {1, 1}},
      {"right collapses to the end", single, u"Gain", {1, 3}, {Key(VK_RIGHT)}, u"Gain", {3, 3}},
      {"ctrl right to the next word", single, u"Gain dB", {0, 0}, {Ctrl(VK_RIGHT)}, u"Gain dB", {5, 5}},
      {"ctrl left to the word start", single, u"Gain dB", {7, 7}, {Ctrl(VK_LEFT)}, u"Gain dB", {5, 5}},
      {"up and down move sideways in one line", single, u"Gain", {2, 2}, {Key(VK_UP), Key(VK_UP), Key(VK_DOWN)},
       u"Gain", {1, 1}},
      {"insert in the middle", single, u"Gin", {1, 1}, {Type(u"a")}, u"Gain", {2, 2}},
      {"digits only", single | ES_NUMBER, u"", {0, 0}, {Type(u"1a2.3 -")}, u"123", {3, 3}},
      {"upper case", single | ES_UPPERCASE, u"", {0, 0}, {Type(u"gain")}, u"GAIN", {4, 4}},
      {"lower case", single | ES_LOWERCASE, u"", {0, 0}, {Type(u"GaIN")}, u"gain", {4, 4}},
      {"read-only takes no text", single | ES_READONLY, u"Gain", {4, 4},
       {Type(u"x"), Key(VK_BACK), Key(VK_HOME), Key(VK_DELETE)}, u"Gain", {0, 0}},
      {"enter is no text in one line", single, u"Gain", {4, 4}, {Key(VK_RETURN)}, u"Gain", {4, 4}},
      {"enter breaks the line", multi, u"Gain", {2, 2}, {Key(VK_RETURN)}, u"Ga\r\nin", {4, 4}},
      {"backspace joins lines", multi, u"Ga\r\nin", {4, 4}, {Key(VK_BACK)}, u"Gain", {2, 2}},
      {"delete joins lines", multi, u"Ga\r\nin", {2, 2}, {Key(VK_DELETE)}, u"Gain", {2, 2}},
      {"left steps over a line break", multi, u"Ga\r\nin", {4, 4}, {Key(VK_LEFT)}, u"Ga\r\nin", {2, 2}},
      {"right steps over a line break", multi, u"Ga\r\nin", {2, 2}, {Key(VK_RIGHT)}, u"Ga\r\nin", {4, 4}},
      {"down keeps the column", multi, u"abc\r\ndef", {1, 1}, {Key(VK_DOWN)}, u"abc\r\ndef", {6, 6}},
      {"up keeps the column", multi, u"abc\r\ndef", {7, 7}, {Key(VK_UP)}, u"abc\r\ndef", {2, 2}},
      {"down to a shorter line", multi, u"abcdef\r\nx", {5, 5}, {Key(VK_DOWN)}, u"abcdef\r\nx", {9, 9}},
      {"home and end of a line", multi, u"abc\r\ndef", {6, 6}, {Key(VK_HOME), Shift(VK_END)}, u"abc\r\ndef",
       {5, 8}},
      {"ctrl home and ctrl end", multi, u"abc\r\ndef", {6, 6}, {Ctrl(VK_HOME), Ctrl(VK_END)}, u"abc\r\ndef", {8, 8}},
      {"shift down selects to the next line", multi, u"abc\r\ndef", {0, 0}, {Shift(VK_DOWN)}, u"abc\r\ndef",
       {0, 5}},
  };
  for (const KeyCase& c : cases) {
    HWND hwnd = Edit(c.style, c.text.c_str());
    SetFocus(hwnd);
    // Set after the focus, so that the row starts from this selection whatever gaining the focus
    // does to it.
    SendMessage(hwnd, EM_SETSEL, c.start.first, static_cast<LPARAM>(c.start.second));
    for (const Step& step : c.steps) {
      if (!step.text.empty()) {
        m_driver.TypeText(step.text);
      } else {
        // The modifiers are down before the key and released after it, since the edit has to find
        // them held when it handles the key. Releasing them also keeps them out of the next step.
        for (BYTE modifier : step.modifiers) m_driver.KeyDown(modifier);
        m_driver.Press(step.vk);
        for (BYTE modifier : step.modifiers) m_driver.KeyUp(modifier);
      }
      // Lets the queues run dry after a step, so that the next step and the checks see its result.
      m_driver.PumpUntilIdle();
    }
    // The row's name is printed on failure, because the line number is the same for the whole
    // table.
    EXPECT_EQ(TextOf(hwnd), c.expectedText) << c.name;
    EXPECT_EQ(Sel(hwnd), c.expectedSel) << c.name;
    DestroyWindow(hwnd);
  }
}

// A dialog asks with the key in wParam and the pending message in lParam. A multi-line edit claims
// all keys, except that Escape and Tab are left to the dialog, and Enter as well unless
// ES_WANTRETURN is set. A single-line edit gives the same answer with and without a key.
TEST_F(EditControlTest, TheDialogCodeTellsWhichKeysTheEditWants) {
  const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  struct Case {
    DWORD style;
    UINT key;  // 0: asked without a message
    LRESULT code;
  } cases[] = {
      {ES_AUTOHSCROLL, 0, base},
      {ES_AUTOHSCROLL, VK_RETURN, base},
      {ES_MULTILINE, 0, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE, 'A', base | DLGC_WANTALLKEYS},
      {ES_MULTILINE, VK_RETURN, base},
      {ES_MULTILINE | ES_WANTRETURN, VK_RETURN, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE | ES_WANTRETURN, VK_ESCAPE, base},
      {ES_MULTILINE | ES_WANTRETURN, VK_TAB, base},
  };
  for (const Case& c : cases) {
    HWND hwnd = Edit(c.style);
    MSG msg{hwnd, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    // Key 0 sends a null pointer, the general question that does not concern a particular key.
    LPARAM lParam = c.key ? reinterpret_cast<LPARAM>(&msg) : 0;
    EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, c.key, lParam), c.code) << "style " << c.style << " key " << c.key;
    DestroyWindow(hwnd);
  }
}

// Three changes come from three sources: a typed character, EM_REPLACESEL and SetWindowText. Each
// gives EN_UPDATE before EN_CHANGE, and the focus notifications enclose them. The id 31 differs
// from the helper's default, so the test also shows that the edit's own id is reported.
TEST_F(EditControlTest, NotificationsComeInOrder) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"", {10, 10, 210, 40}, 31);
  SetFocus(hwnd);
  m_driver.TypeText(u"a");
  m_driver.PumpUntilIdle();
  SendMessage(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"b"));
  SetWindowText(hwnd, u"c");
  SetFocus(m_parent);
  EXPECT_EQ(Commands(), (std::vector<Notification>{{31, EN_SETFOCUS},
                                                   {31, EN_UPDATE},
                                                   {31, EN_CHANGE},
                                                   {31, EN_UPDATE},
                                                   {31, EN_CHANGE},
                                                   {31, EN_UPDATE},
                                                   {31, EN_CHANGE},
                                                   {31, EN_KILLFOCUS}}));
}

// The counterpart to the single-line edit above, which does report SetWindowText. The edit is not
// given the focus here, so that EN_SETFOCUS does not land in the record.
TEST_F(EditControlTest, AMultiLineEditDoesNotReportTextSetFromOutside) {
  HWND hwnd = Edit(ES_MULTILINE);
  SetWindowText(hwnd, u"one\r\ntwo");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(TextOf(hwnd), u"one\r\ntwo");
}

TEST_F(EditControlTest, TheLimitStopsTypingAndSaysSo) {
  HWND hwnd = Edit(ES_AUTOHSCROLL);
  EXPECT_EQ(SendMessage(hwnd, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessage(hwnd, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessage(hwnd, EM_GETLIMITTEXT, 0, 0), 3);
  SetFocus(hwnd);
  // Removes the EN_SETFOCUS that the line above caused, so that the list below starts with the
  // first typed character.
  ClearRecord();
  m_driver.TypeText(u"abcd");
  m_driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(hwnd), u"abc");
  // The three accepted characters give a pair of codes apiece. The fourth changes nothing and
  // therefore gives EN_MAXTEXT without EN_UPDATE or EN_CHANGE.
  EXPECT_EQ(EditCodes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                            EN_MAXTEXT}));
  // A replacement is cut to what still fits.
  SendMessage(hwnd, EM_SETSEL, 1, 2);
  ClearRecord();
  // Replacing the "b" of "abc" leaves two characters, and the limit is 3, so one character of
  // "xyz" goes in: "axc". The partial insertion is reported as a change and then as EN_MAXTEXT.
  SendMessage(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"xyz"));
  EXPECT_EQ(TextOf(hwnd), u"axc");
  EXPECT_EQ(EditCodes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  SendMessage(hwnd, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(hwnd, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "0 lifts the limit";
}

// The edit is 50 pixels wide and has no ES_AUTOHSCROLL, so characters are refused once the text
// fills it. How many fit depends on the font, so the test asks only for more than none and fewer
// than the 20 typed.
TEST_F(EditControlTest, WithoutScrollingTheTextMustFitTheWidth) {
  HWND hwnd = Edit(0, u"", {10, 10, 60, 40});
  SetFocus(hwnd);
  m_driver.TypeText(u"WWWWWWWWWWWWWWWWWWWW");
  m_driver.PumpUntilIdle();
  std::u16string text = TextOf(hwnd);
  EXPECT_GT(text.size(), 0u);
  EXPECT_LT(text.size(), 20u);
  EXPECT_EQ(Commands().back(), (Notification{100, EN_MAXTEXT}));
}

// The line height depends on the font, so a probe edit measures it first: in "x\r\ny" position 3
// is the "y", one line below position 0.
TEST_F(EditControlTest, WithoutVerticalScrollingTheLinesMustFitTheHeight) {
  HWND probe = Edit(ES_MULTILINE | ES_AUTOVSCROLL, u"x\r\ny", {10, 10, 110, 200});
  int lineHeight = PosFromChar(probe, 3).y - PosFromChar(probe, 0).y;
  ASSERT_GT(lineHeight, 0);
  DestroyWindow(probe);
  // Two and a half lines high, so that two lines fit and a third does not, with half a line to
  // spare for rounding.
  HWND hwnd = Edit(ES_MULTILINE | ES_WANTRETURN, u"", {10, 10, 110, 10 + 2 * lineHeight + lineHeight / 2});
  SetFocus(hwnd);
  m_driver.TypeText(u"a\rb\rc\rd");
  m_driver.PumpUntilIdle();
  // The first Enter makes the second line; the other two are refused while the letters after them
  // are still accepted, so "b", "c" and "d" end up side by side.
  EXPECT_EQ(TextOf(hwnd), u"a\r\nbcd");
  EXPECT_EQ(SendMessage(hwnd, EM_GETLINECOUNT, 0, 0), 2);
  std::vector<UINT> codes = EditCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), 2) << "each refused line break";
}

TEST_F(EditControlTest, ModifyFlagFollowsTheUser) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"Gain");
  EXPECT_EQ(SendMessage(hwnd, EM_GETMODIFY, 0, 0), FALSE);
  SetFocus(hwnd);
  m_driver.TypeText(u"x");
  m_driver.PumpUntilIdle();
  EXPECT_EQ(SendMessage(hwnd, EM_GETMODIFY, 0, 0), TRUE);
  SendMessage(hwnd, EM_SETMODIFY, FALSE, 0);
  EXPECT_EQ(SendMessage(hwnd, EM_GETMODIFY, 0, 0), FALSE);
  // The flag was just cleared, so it is set again here; otherwise the last check would hold even
  // if SetWindowText left the flag alone.
  SendMessage(hwnd, EM_SETMODIFY, TRUE, 0);
  SetWindowText(hwnd, u"Range");
  EXPECT_EQ(SendMessage(hwnd, EM_GETMODIFY, 0, 0), FALSE) << "new text is unmodified";
}

// The edit keeps one undo step, and undoing swaps it for its opposite, so repeated undos alternate
// between "dB" and "12 dB". EM_UNDO, WM_UNDO and Ctrl+Z all work on that same step.
TEST_F(EditControlTest, UndoTakesBackTheLastEditAndUndoesItself) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"dB");
  EXPECT_EQ(SendMessage(hwnd, EM_CANUNDO, 0, 0), FALSE);
  SetFocus(hwnd);
  // Puts the caret in front of "dB", so that the typed "12 " becomes a prefix.
  SendMessage(hwnd, EM_SETSEL, 0, 0);
  m_driver.TypeText(u"12 ");
  m_driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(hwnd), u"12 dB");
  EXPECT_EQ(SendMessage(hwnd, EM_CANUNDO, 0, 0), TRUE);
  m_driver.PressWith({VK_CONTROL}, 'Z');
  m_driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(hwnd), u"dB") << "typing in a row is one step";
  EXPECT_EQ(SendMessage(hwnd, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(TextOf(hwnd), u"12 dB") << "undo of the undo";
  SendMessage(hwnd, WM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(hwnd), u"dB");
  SendMessage(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(SendMessage(hwnd, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(hwnd, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(TextOf(hwnd), u"dB");
  // wParam says whether the replacement can be undone. The buffer was emptied above, so FALSE must
  // leave it empty, and TRUE below must fill it.
  SendMessage(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"x"));
  EXPECT_EQ(SendMessage(hwnd, EM_CANUNDO, 0, 0), FALSE) << "a replacement that cannot be undone";
  SendMessage(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"y"));
  EXPECT_EQ(SendMessage(hwnd, EM_CANUNDO, 0, 0), TRUE);
}

// The text has 8 characters, so larger positions are cut to 8 and a reversed pair is put in order:
// (100, 2) becomes (8, 2) and then (2, 8). An end of -1 means the end of the text.
TEST_F(EditControlTest, SetSelCoversTheWholeTextOrNothing) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"Velocity");
  struct Case {
    WPARAM start;
    LPARAM end;
    Selection expected;
  } cases[] = {
      {0, -1, {0, 8}},          {2, 5, {2, 5}},   {5, 2, {2, 5}},
      {3, 100, {3, 8}},         {100, 2, {2, 8}}, {static_cast<WPARAM>(-1), 0, {2, 2}},
  };
  // The cases share one edit and their order matters: the last one, with start -1, removes the
  // selection (2, 8) left by the case before and keeps position 2, not the 0 it passes as end.
  for (const Case& c : cases) {
    SendMessage(hwnd, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(Sel(hwnd), c.expected) << c.start << "," << c.end;
  }
  // Null pointers are allowed; the selection then comes packed in the return value. It is still
  // the (2, 2) of the last case.
  DWORD packed = static_cast<DWORD>(SendMessage(hwnd, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(packed), 2);
  EXPECT_EQ(HIWORD(packed), 2);
}

// The line starts follow from counting two characters per break: "one" takes 0 to 2 and its break
// 3 and 4, so "two" starts at 5, the empty line at 10 and "four" at 12.
TEST_F(EditControlTest, MultiLineLineMessages) {
  HWND hwnd = Edit(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, u"one\r\ntwo\r\n\r\nfour", {10, 10, 210, 110});
  EXPECT_EQ(SendMessage(hwnd, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    LRESULT index;
    std::u16string text;
  } lines[] = {{0, 0, u"one"}, {1, 5, u"two"}, {2, 10, u""}, {3, 12, u"four"}};
  for (const Case& c : lines) {
    EXPECT_EQ(SendMessage(hwnd, EM_LINEINDEX, c.line, 0), c.index) << c.line;
    // EM_LINELENGTH takes a character position, not a line number, which is why the line's start
    // index is passed.
    EXPECT_EQ(SendMessage(hwnd, EM_LINELENGTH, static_cast<WPARAM>(c.index), 0), static_cast<LRESULT>(c.text.size()));
    EXPECT_EQ(SendMessage(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(c.index), 0), c.line);
    EXPECT_EQ(Line(hwnd, c.line), c.text);
  }
  // The lines are numbered 0 to 3, so 4 is past the end and gives -1.
  EXPECT_EQ(SendMessage(hwnd, EM_LINEINDEX, 4, 0), -1);
  EXPECT_EQ(SendMessage(hwnd, EM_LINEFROMCHAR, 7, 0), 1);
  SendMessage(hwnd, EM_SETSEL, 6, 6);
  EXPECT_EQ(SendMessage(hwnd, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 5) << "the caret's line";
  EXPECT_EQ(SendMessage(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
  SendMessage(hwnd, EM_SETSEL, 1, 7);
  // The selection 1 to 7 touches the first two lines. Outside it are the "o" at 0 and the "o" at
  // 7, which makes 2; line breaks do not count.
  EXPECT_EQ(SendMessage(hwnd, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2) << "unselected on the selection's lines";
  // A single line has one line, whatever it holds.
  HWND single = Edit(ES_AUTOHSCROLL, u"a\r\nb", {10, 120, 210, 150}, 101);
  EXPECT_EQ(SendMessage(single, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(Line(single, 5), u"a\r\nb");
}

// Both edits are 80 pixels wide and differ in ES_AUTOHSCROLL: without it the text wraps, with it
// the text stays on one line. Where the breaks fall depends on the font, so the test checks rules
// that hold for any break position.
TEST_F(EditControlTest, WithoutSidewaysScrollingLinesWrapAtSpaces) {
  const char16_t* text = u"alpha beta gamma delta epsilon";
  HWND wrapped = Edit(ES_MULTILINE | ES_AUTOVSCROLL, text, {10, 10, 90, 200});
  HWND scrolling = Edit(ES_MULTILINE | ES_AUTOHSCROLL, text, {100, 10, 180, 200}, 101);
  LRESULT count = SendMessage(wrapped, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(count, 1);
  std::u16string joined;
  for (int i = 0; i < count; ++i) {
    // The space at which a line wraps stays at its end, so joining the lines gives back the text
    // without any separator.
    std::u16string line = Line(wrapped, i);
    if (i + 1 < count) {
      EXPECT_EQ(line.back(), u' ') << "line " << i << " ends after a space";
    }
    joined += line;
  }
  EXPECT_EQ(joined, text) << "wrapping adds and loses nothing";
  EXPECT_EQ(TextOf(wrapped), text);
  EXPECT_EQ(SendMessage(scrolling, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditControlTest, PositionsAndCharactersMapBothWays) {
  HWND hwnd = Edit(ES_MULTILINE | ES_AUTOHSCROLL, u"Gain\r\nRange", {10, 10, 210, 110});
  // Position 4 is the end of the first line, just before its break, and 6 is the "R" that starts
  // the second. Position 5, between \r and \n, is left out because it has no place of its own.
  for (size_t index : {0u, 2u, 4u, 6u, 9u}) {
    POINT point = PosFromChar(hwnd, index);
    // One pixel right and down of the character's corner, so that the point lies inside it and not
    // on the border to its neighbour. The answer holds the character in the low word and its line
    // in the high word.
    LRESULT packed = SendMessage(hwnd, EM_CHARFROMPOS, 0, MAKELPARAM(point.x + 1, point.y + 1));
    EXPECT_EQ(LOWORD(packed), index) << index;
    EXPECT_EQ(HIWORD(packed), index < 6 ? 0 : 1) << index;
  }
  EXPECT_EQ(PosFromChar(hwnd, 0).x, 1) << "the default margin";
  EXPECT_GT(PosFromChar(hwnd, 6).y, PosFromChar(hwnd, 0).y);
  SendMessage(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(10, 4));
  EXPECT_EQ(PosFromChar(hwnd, 0).x, 10);
  EXPECT_EQ(SendMessage(hwnd, EM_GETMARGINS, 0, 0), MAKELRESULT(10, 4));
  RECT format{};
  SendMessage(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(format.left, 10);
  // The edit is 200 wide without a frame, so a right margin of 4 puts the edge at 196.
  EXPECT_EQ(format.right, 196);
}

// The edit is 60 pixels wide and gets 40 digits, far more than fit, so it must scroll. Position 40
// is the one after the last character, where the caret stands after typing.
TEST_F(EditControlTest, TheCaretFollowsTheTypingAndStaysInSight) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"", {10, 10, 70, 40});
  SetFocus(hwnd);
  m_driver.PumpUntilIdle();
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, PosFromChar(hwnd, 0).x);
  m_driver.TypeText(u"0123456789012345678901234567890123456789");
  m_driver.PumpUntilIdle();
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, PosFromChar(hwnd, 40).x);
  EXPECT_GE(caret.x, 0);
  EXPECT_LE(caret.x, 60);
  EXPECT_LT(PosFromChar(hwnd, 0).x, 0) << "scrolled to the left";
  LRESULT first = SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 0) << "a single line tells its first visible character";
  m_driver.Press(VK_HOME);
  m_driver.PumpUntilIdle();
  // Home scrolls the text fully back, so the first character is at the default margin of 1 again.
  EXPECT_EQ(PosFromChar(hwnd, 0).x, 1);
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, 1);
  SetFocus(m_parent);
  EXPECT_FALSE(GetCaretPos(&caret)) << "the caret goes with the focus";
}

// The caret is two pixels wide and starts at the left margin of 1, so columns 1 and 2 turn from
// white to black and column 3 stays white. Losing the focus must restore the pixels under it.
TEST_F(EditControlTest, TheCaretIsAnInvertedBar) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"", {10, 10, 110, 40});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 1, 5), kWhite);
  SetFocus(hwnd);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 1, 5), kBlack);
  EXPECT_EQ(Pixel(hwnd, 2, 5), kBlack);
  EXPECT_EQ(Pixel(hwnd, 3, 5), kWhite);
  SetFocus(m_parent);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(hwnd, 1, 5), kWhite);
}

TEST_F(EditControlTest, MultiLineScrollingMessages) {
  HWND hwnd = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9",
                   {10, 10, 110, 50});
  EXPECT_EQ(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(SendMessage(hwnd, EM_LINESCROLL, 0, 3), TRUE);
  EXPECT_EQ(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  SendMessage(hwnd, EM_LINESCROLL, 0, 100);
  // The 9 lines are numbered from 0, and the last one may become the topmost, so scrolling by 100
  // stops at 8; scrolling back by 100 stops at 0.
  EXPECT_EQ(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0), 8);
  SendMessage(hwnd, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Each line before the last takes 3 characters, a digit and its break, so 24 is the start of the
  // ninth line. Setting the selection does not scroll by itself; EM_SCROLLCARET below does.
  SendMessage(hwnd, EM_SETSEL, 24, 24);
  SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
  LRESULT first = SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 0);
  EXPECT_LE(first, 8);
  POINT caretLine = PosFromChar(hwnd, 24);
  EXPECT_GE(caretLine.y, 0);
  EXPECT_LT(caretLine.y, 40) << "the caret's line is in sight";
  // Typing at the bottom scrolls down by itself.
  SendMessage(hwnd, EM_SETSEL, 0, 0);
  SendMessage(hwnd, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  HWND single = Edit(ES_AUTOHSCROLL, u"x", {10, 60, 110, 90}, 101);
  EXPECT_EQ(SendMessage(single, EM_LINESCROLL, 0, 1), FALSE);
}

// The edits have the same size, so equal pixels mean the password is drawn exactly as its
// replacement characters would be, and gives no hint of the text.
TEST_F(EditControlTest, APasswordShowsItsCharacterOnly) {
  HWND secret = Edit(ES_AUTOHSCROLL | ES_PASSWORD, u"abc", {10, 10, 110, 40});
  HWND stars = Edit(ES_AUTOHSCROLL, u"***", {10, 50, 110, 80}, 101);
  HWND plain = Edit(ES_AUTOHSCROLL, u"abc", {10, 90, 110, 120}, 102);
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(SendMessage(plain, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(TextOf(secret), u"abc") << "the text itself is kept";
  EXPECT_EQ(Pixels(secret), Pixels(stars));
  EXPECT_NE(Pixels(secret), Pixels(plain));

  SendMessage(secret, EM_SETPASSWORDCHAR, u'#', 0);
  SetWindowText(stars, u"###");
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), u'#');
  EXPECT_EQ(Pixels(secret), Pixels(stars));

  // A password character of 0 turns the masking off and takes the ES_PASSWORD style away with it.
  SendMessage(secret, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_FALSE(GetWindowLong(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Pixels(secret), Pixels(plain));

  // What is typed shows as the character too.
  SendMessage(secret, EM_SETPASSWORDCHAR, u'*', 0);
  SetWindowText(secret, u"");
  SetFocus(secret);
  m_driver.TypeText(u"xyz");
  // Moves the focus away before the comparison: the caret would otherwise be in the picture of
  // this edit and not in that of the other.
  SetFocus(m_parent);
  EXPECT_EQ(TextOf(secret), u"xyz");
  SetWindowText(stars, u"***");
  EXPECT_EQ(Pixels(secret), Pixels(stars));
}

TEST_F(EditControlTest, ReadOnlyAndDisabledEditsAskForStaticColours) {
  HWND normal = Edit(ES_AUTOHSCROLL, u"MMM", {10, 10, 110, 40});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_record.colorMessages.back(), static_cast<UINT>(WM_CTLCOLOREDIT));
  // The point (95, 25) lies to the right of the text, so it shows the background brush alone.
  EXPECT_EQ(Pixel(normal, 95, 25), kWhite);
  SendMessage(normal, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLong(normal, GWL_STYLE) & ES_READONLY);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_record.colorMessages.back(), static_cast<UINT>(WM_CTLCOLORSTATIC));
  EXPECT_EQ(Pixel(normal, 95, 25), kFace);
  SendMessage(normal, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLong(normal, GWL_STYLE) & ES_READONLY);

  HWND disabled = Edit(ES_AUTOHSCROLL | WS_DISABLED, u"MMM", {10, 50, 110, 80}, 101);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_record.colorMessages.back(), static_cast<UINT>(WM_CTLCOLORSTATIC));
  EXPECT_TRUE(Shows(disabled, GetSysColor(COLOR_GRAYTEXT)));
  EXPECT_FALSE(Shows(disabled, kBlack));

  // The parent's brush and text colour win.
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  m_record.brush = yellow;
  m_record.textColor = RGB(0, 0, 255);
  InvalidateRect(normal, nullptr, TRUE);
  // The invalidated edit still shows its old background, since nothing has run its painting. The
  // Shows call that follows brings the repaint about, and the same point is then yellow.
  EXPECT_EQ(Pixel(normal, 95, 25), kWhite) << "not painted yet";
  EXPECT_TRUE(Shows(normal, RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(normal, 95, 25), RGB(255, 255, 0));
  DestroyWindow(normal);
  DestroyWindow(disabled);
  // The brush goes last, because the parent hands it to the edits for as long as they paint.
  DeleteObject(yellow);
}

// Neither edit has the focus at first, so the highlight colour appears only in the one with
// ES_NOHIDESEL. The other must remember its selection and show it once focused.
TEST_F(EditControlTest, TheSelectionShowsOnlyWithTheFocusUnlessKept) {
  HWND hiding = Edit(ES_AUTOHSCROLL, u"MMMM", {10, 10, 110, 40});
  HWND keeping = Edit(ES_AUTOHSCROLL | ES_NOHIDESEL, u"MMMM", {10, 50, 110, 80}, 101);
  SendMessage(hiding, EM_SETSEL, 0, -1);
  SendMessage(keeping, EM_SETSEL, 0, -1);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_FALSE(Shows(hiding, highlight));
  EXPECT_TRUE(Shows(keeping, highlight));
  SetFocus(hiding);
  EXPECT_TRUE(Shows(hiding, highlight));
  EXPECT_TRUE(Shows(hiding, GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

TEST_F(EditControlTest, TheMouseSetsAndDragsTheSelection) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"Gain Range", {10, 10, 210, 40});
  // Gives a screen point just inside the character, near its left edge, so that a click there puts
  // the caret in front of it and not behind.
  auto at = [&](size_t index) {
    POINT point = PosFromChar(hwnd, index);
    return ScreenPoint(hwnd, point.x + 1, point.y + 3);
  };
  m_driver.Click(at(2));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(GetFocus(), hwnd);
  EXPECT_EQ(Sel(hwnd), Selection(2, 2));
  // Lets time pass on the driver's clock, so that the next press is not taken together with the
  // last one as a double click.
  m_driver.Clock().Advance(1000);
  m_driver.Drag(at(1), at(4));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Sel(hwnd), Selection(1, 4));
  // The edit captures the mouse for the drag and must give it back when the button is released.
  EXPECT_EQ(GetCapture(), nullptr);
  m_driver.Clock().Advance(1000);
  m_driver.KeyDown(VK_SHIFT);
  m_driver.Click(at(8));
  m_driver.KeyUp(VK_SHIFT);
  m_driver.PumpUntilIdle();
  // The end that stays is 1, where the drag began, so the click at 8 stretches (1, 4) to (1, 8).
  EXPECT_EQ(Sel(hwnd), Selection(1, 8)) << "shift extends";
  m_driver.Clock().Advance(1000);
  m_driver.DoubleClick(at(7));
  m_driver.PumpUntilIdle();
  // Position 7 lies in "Range", which takes positions 5 to 9, so the selection ends at 10.
  EXPECT_EQ(Sel(hwnd), Selection(5, 10)) << "a double click takes the word";
}

TEST_F(EditControlTest, ClearDeletesTheSelectionUnlessReadOnly) {
  HWND hwnd = Edit(ES_AUTOHSCROLL, u"Gain Range");
  SendMessage(hwnd, EM_SETSEL, 0, 5);
  SendMessage(hwnd, EM_SETREADONLY, TRUE, 0);
  SendMessage(hwnd, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(hwnd), u"Gain Range");
  SendMessage(hwnd, EM_SETREADONLY, FALSE, 0);
  // The selection has outlasted both changes of the read-only state, so this clears the same "Gain
  // " that the attempt above left alone. The caret is then at 0, where the text is put back below.
  SendMessage(hwnd, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(hwnd), u"Range");
  // EM_REPLACESEL is the program's and works on a read-only edit too.
  SendMessage(hwnd, EM_SETREADONLY, TRUE, 0);
  SendMessage(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"Gain "));
  EXPECT_EQ(TextOf(hwnd), u"Gain Range");
}

class EditClipboardTest : public EditControlTest {
 protected:
  void SetUp() override {
  }
};

// Takes the clipboard once by keys and once by messages. Pasting at an empty selection inserts
// between the brackets; pasting over a full selection replaces the text.
TEST_F(EditClipboardTest, CopyCutAndPasteRoundTrip) {
  HWND source = Edit(ES_AUTOHSCROLL, u"Gain Range");
  HWND target = Edit(ES_AUTOHSCROLL, u"[]", {10, 50, 210, 80}, 101);
  SetFocus(source);
  SendMessage(source, EM_SETSEL, 0, 4);
  m_driver.PressWith({VK_CONTROL}, 'C');
  m_driver.PumpUntilIdle();
  SetFocus(target);
  SendMessage(target, EM_SETSEL, 1, 1);
  m_driver.PressWith({VK_CONTROL}, 'V');
  m_driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(target), u"[Gain]");
  // Selects " Range" with its leading space, which must come through the cut and the paste
  // unchanged.
  SendMessage(source, EM_SETSEL, 4, 10);
  SendMessage(source, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(source), u"Gain");
  SendMessage(target, EM_SETSEL, 0, -1);
  SendMessage(target, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(target), u" Range");
}

TEST_F(EditClipboardTest, APasswordIsNeverCopiedAndOneLineTakesOneLine) {
  HWND multi = Edit(ES_MULTILINE | ES_AUTOVSCROLL, u"one\r\ntwo", {10, 10, 210, 80});
  HWND secret = Edit(ES_AUTOHSCROLL | ES_PASSWORD, u"hidden", {10, 90, 210, 120}, 101);
  HWND single = Edit(ES_AUTOHSCROLL, u"", {10, 130, 210, 160}, 102);
  SendMessage(multi, EM_SETSEL, 0, -1);
  // Fills the clipboard before the password edit is tried. If its copy or cut got through, the
  // paste at the end would give "hidden"; as it is, the paste gives the text from here, cut at the
  // first line break.
  SendMessage(multi, WM_COPY, 0, 0);
  SendMessage(secret, EM_SETSEL, 0, -1);
  SendMessage(secret, WM_COPY, 0, 0);
  SendMessage(secret, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(secret), u"hidden");
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(single), u"one");
}

TEST_F(EditControlTest, CentredAndRightAlignedText) {
  HWND left = Edit(ES_MULTILINE, u"ab", {10, 10, 210, 40});
  HWND centre = Edit(ES_MULTILINE | ES_CENTER, u"ab", {10, 50, 210, 80}, 101);
  HWND right = Edit(ES_MULTILINE | ES_RIGHT, u"ab", {10, 90, 210, 120}, 102);
  int width = PosFromChar(left, 2).x - PosFromChar(left, 0).x;
  ASSERT_GT(width, 0);
  EXPECT_EQ(PosFromChar(left, 0).x, 1);
  // The default margins of 1 on both sides leave 198 of the 200 pixels. For a text 16 wide that
  // gives 1 + 182 / 2 = 92; one pixel either way is allowed for rounding.
  EXPECT_NEAR(PosFromChar(centre, 0).x, 1 + (198 - width) / 2, 1);
  // Position 2 is the end of the text, which touches the right margin: 200 - 1 = 199.
  EXPECT_EQ(PosFromChar(right, 2).x, 199);
}

TEST_F(EditControlTest, TheControlDrawsItsOwnFrame) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    // The last colour in a row is the white of the inside, which fixes the frame's width: one
    // pixel for WS_BORDER, two for the client edge. With a static edge as well, the border is the
    // outer of the two.
    std::vector<COLORREF> fromTheEdge;  // the pixels from the left edge inwards, mid-height
  } cases[] = {
      {WS_BORDER, 0, {kBlack, kWhite}},
      {0, WS_EX_CLIENTEDGE, {RGB(128, 128, 128), kBlack, kWhite}},
      {WS_BORDER, WS_EX_STATICEDGE, {kBlack, RGB(128, 128, 128), kWhite}},
      {0, 0, {kWhite}},
  };
  for (const Case& c : cases) {
    // Created directly, because the row needs an extended style, which the Edit helper does not
    // take. The numbers here are position and size, not edges.
    HWND hwnd = CreateWindowEx(c.exStyle, u"EDIT", u"", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 100, 30, m_parent,
                               nullptr, nullptr, nullptr);
    m_driver.PumpUntilIdle();
    RECT window;
    GetWindowRect(hwnd, &window);
    std::vector<COLORREF> seen;
    for (size_t i = 0; i < c.fromTheEdge.size(); ++i) {
      // Counts from the window's outer edge in screen coordinates, because the frame lies outside
      // the client area. The height of 30 makes 15 the middle, away from the upper and lower
      // frame.
      int x = window.left + static_cast<int>(i), y = window.top + 15;
      seen.push_back(m_screen->ColorOf(m_screen->Value(x, y)));
    }
    EXPECT_EQ(seen, c.fromTheEdge) << "style " << c.style << " ex " << c.exStyle;
    DestroyWindow(hwnd);
  }
}

}  // namespace
