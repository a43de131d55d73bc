// The save-as dialog through its entry: the name proposed from the list, the extension completed
// and bad names refused as they are typed, the replacement question for an existing file, and
// the outputs the caller gets back.
#include "Application/Filedesk/CSaveAsDlg.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace saveastest {

using namespace filedesk_test;

// Drives a modal dialog from a list of steps handed over before it opens. Run queues the steps and
// calls the entry. The steps press keys, set the name edit or answer message boxes while the
// dialog is up, and the test then checks the return code, the path and the texts collected in
// asked. One fixture serves all the runs of a test, so asked and path carry over from one pass of
// a loop to the next. The dialog creates no file, so the files in the folder are those a test has
// put there.
constexpr char16_t kFolder[] = u"\\Storage Card\\User\\Setup\\";
// The question mark stands inside the quotes, straight after the file name. The text is compared
// whole.
constexpr char16_t kReplaceWeld[] = u"Would you like to replace the existing file \"\\Storage Card\\User\\Setup\\Weld.tps?\"";

class SaveAsDlgTest : public FiledeskTest {
 protected:
  SaveAsDlgTest() {
    // CreateDirectory makes only the last folder of a path, so User has to exist before Setup.
    CreateDirectory(u"\\Storage Card\\User", nullptr);
    CreateDirectory(kFolder, nullptr);
    filters[0] = Filter(u".tps", kFolder);
  }
  // Script comes first because the entry returns only when the dialog is done. The result is IDOK
  // or IDCANCEL when the dialog ends itself, and -2 in the case whose steps run out with the
  // dialog still open.
  int Run(Steps steps, const CString& initial = u"New.tps") {
    Script(std::move(steps));
    return filedesk_DisplaySaveAsDlg(&m_owner, filters, count, temp, initial, false, scheme, schemeIndex, keys,
                                     toggle1, toggle2, &path, &mouse, keypad, version, templates);
  }
  CVQDControl& NameEdit(CFiledeskBase& d) { return *d.Control(CSaveAsDlg::kNameEditId); }
  // Puts the name straight into the control, without the keyboard and the checks made on typing.
  // The step keeps the bare pointer, so the text must live until Run returns.
  Step SetName(const char16_t* name) {
    return Look([this, name](CFiledeskBase& d) { NameEdit(d).SetValue(CString(name)); });
  }
  // Focus on the name edit (F8), a name typed on the keyboard and Enter.
  Steps TypeName(const char16_t* name) {
    return {Opened(), Key(VK_F8), [this, name](HWND) { m_driver.TypeText(name); }, Key(VK_RETURN)};
  }

  stFilterInfo filters[1];
  // Has to match the number of entries in filters, as the entry gets the array as a bare pointer.
  unsigned long count = 1;
  // Starts with a text no run produces, so a path emptied by the entry can be told from one never
  // written.
  CString path = u"left by the caller";
};

TEST_F(SaveAsDlgTest, SaveUnderANewNameEndsAtOnceWithTheFullPath) {
  EXPECT_EQ(Run({Opened(), SetName(u"Plate.tps"), Key(VK_F7)}), IDOK);
  EXPECT_EQ(path, CString(u"\\Storage Card\\User\\Setup\\Plate.tps"));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(Exists(path)) << "the dialog only chooses; the caller writes";
}

TEST_F(SaveAsDlgTest, ClosingLeavesTheOutPathEmpty) {
  EXPECT_EQ(Run({Opened(), Key(VK_APPS)}), IDCANCEL);
  EXPECT_EQ(path, CString());
}

// With two rows, one of the two Down keys has to go past the end of the list, so the list wraps:
// Beta, Alpha, Beta again. The first reading, before any key, shows that the initial name picks
// the focused row.
TEST_F(SaveAsDlgTest, TheFocusedFileIsProposedAsTheName) {
  Put(CString(kFolder) + u"Alpha.tps");
  Put(CString(kFolder) + u"Beta.tps");
  std::vector<CString> proposed;
  // One step used three times in the script; each run appends what the edit holds at that moment.
  auto note = Look([&](CFiledeskBase& d) { proposed.push_back(NameEdit(d).GetStringValue()); });
  EXPECT_EQ(Run({Opened(), note, Key(VK_DOWN), note, Key(VK_DOWN), note, Key(VK_APPS)}, u"Beta.tps"), IDCANCEL);
  EXPECT_EQ(proposed, (std::vector<CString>{u"Beta.tps", u"Alpha.tps", u"Beta.tps"}));
}

TEST_F(SaveAsDlgTest, ReplacingAnExistingFileIsAskedAndNoKeepsTheDialogOpen) {
  // Put once for both cases: a Yes only returns the path, so the file is still there for the
  // second run.
  Put(CString(kFolder) + u"Weld.tps");
  struct Case {
    const char* what;
    BYTE answer;
    int result;
    const char16_t* path;
  } cases[] = {
      {"Yes replaces", VK_RETURN, IDOK, u"\\Storage Card\\User\\Setup\\Weld.tps"},
      {"No keeps the dialog", VK_ESCAPE, -2, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    // After No the last Opened finds the dialog up again, and the script ends there with -2. After
    // Yes the dialog has already ended with IDOK.
    EXPECT_EQ(Run({Opened(), SetName(u"Weld.tps"), Key(VK_F7), Answer(c.answer), Opened()}), c.result);
    EXPECT_EQ(asked, (std::vector<std::u16string>{kReplaceWeld}));
    // The Yes case has left the full path in this variable, so the empty text after No shows that
    // the entry clears it.
    EXPECT_EQ(path, CString(c.path));
  }
}

// Enter in the list takes the same way as Save: the row focused through the initial name is the
// target, and the replacement question still comes first.
TEST_F(SaveAsDlgTest, EnterOnAFileAsksToReplaceThatFile) {
  Put(CString(kFolder) + u"Weld.tps");
  EXPECT_EQ(Run({Opened(), Key(VK_RETURN), Answer(VK_RETURN)}, u"Weld.tps"), IDOK);
  EXPECT_EQ(asked, (std::vector<std::u16string>{kReplaceWeld}));
  EXPECT_EQ(path, CString(u"\\Storage Card\\User\\Setup\\Weld.tps"));
}

TEST_F(SaveAsDlgTest, AFileThatCannotBeReadCountsAsAbsent) {
  const CString locked = CString(kFolder) + u"Busy.tps";
  Put(locked);
  // Share mode 0 makes every other attempt to open the file fail. The handle has to stay open for
  // the whole of Run, or the dialog could read the file and would ask.
  HANDLE holder = CreateFile(locked, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Run({Opened(), SetName(u"Busy.tps"), Key(VK_F7)}), IDOK);
  CloseHandle(holder);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(path, locked);
}

TEST_F(SaveAsDlgTest, EmptyNamesAndEmptyListsAskForAName) {
  const std::u16string enter = u"Enter a file name.";
  // The first message comes from Save with the edit emptied, the second from Enter in a list
  // without rows. Neither ends the dialog, so it takes the last key to close it.
  EXPECT_EQ(Run({Opened(), SetName(u""), Key(VK_F7), Answer(VK_RETURN), Opened(), Key(VK_RETURN),
                 Answer(VK_RETURN), Key(VK_APPS)}),
            IDCANCEL);
  EXPECT_EQ(asked, (std::vector<std::u16string>{enter, enter}));
}

TEST_F(SaveAsDlgTest, TypedNamesGetTheFilterExtensionAndBadCharactersAreRefused) {
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
    // The message boxes expected; an empty list also means that the name is accepted.
    std::vector<std::u16string> asked;
  } cases[] = {
      {u"Plate", u"Plate.tps", {}},
      {u"Plate.TPS", u"Plate.TPS", {}},
      {u"Plate.txt", u"Plate.txt.tps", {}},
      // Refused, and back to editing with the text as typed, to be mended.
      {u"a*b", u"a*b", {u"File name cannot contain any of the following characters: \\ / : * ? \" < > |"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.typed).GetString());
    asked.clear();
    CString shown;
    eState state = eState_None;
    auto note = Look([&](CFiledeskBase& d) {
      shown = NameEdit(d).GetStringValue();
      state = NameEdit(d).GetState();
    });
    // An answer is scripted only where a box is expected, since an accepted name opens none.
    Steps answer = c.asked.empty() ? Steps{} : Steps{Answer(VK_RETURN)};
    // The reading comes before the closing key because the control can be looked at only while the
    // dialog is up. The return code is of no interest here.
    Run(TypeName(c.typed) + answer + Steps{note, Key(VK_APPS)}, u"Good.tps");
    EXPECT_EQ(shown, CString(c.shown));
    EXPECT_EQ(state, c.asked.empty() ? eState_Normal : eState_Editing);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(SaveAsDlgTest, ANameOfAHundredAndOneCharactersCannotBeTyped) {
  CString shown;
  auto note = Look([&](CFiledeskBase& d) { shown = NameEdit(d).GetStringValue(); });
  // The temporary string lives until the end of the full expression, so the pointer kept by the
  // typing step stays valid while Run is at work.
  Run(TypeName(std::u16string(101, u'n').c_str()) + Steps{note, Key(VK_APPS)}, u"Good.tps");
  // The limit is 100 characters. Only the first 100 are compared, so an extension added after them
  // does not matter.
  EXPECT_EQ(shown.Left(100), CString(std::u16string(100, u'n').c_str()));
  // Find gives -1 when the text is absent, so this says that no run of 101 letters got in.
  EXPECT_LT(shown.Find(CString(std::u16string(101, u'n').c_str())), 0);
}

TEST_F(SaveAsDlgTest, SaveRefusesANameThatWouldLeaveTheFolder) {
  // SetName goes round the check on typing, so Save itself has to refuse the backslashes. Joined
  // to the folder, this name would mean \Storage Card\Windows\x.tps.
  EXPECT_EQ(Run({Opened(), SetName(u"..\\..\\Windows\\x.tps"), Key(VK_F7), Answer(VK_RETURN), Key(VK_APPS)}),
            IDCANCEL);
  EXPECT_EQ(asked, (std::vector<std::u16string>{
                       u"File name cannot contain any of the following characters: \\ / : * ? \" < > |"}));
  EXPECT_EQ(path, CString());
}

}  // namespace saveastest
