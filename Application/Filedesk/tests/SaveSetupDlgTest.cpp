// The save-setup dialogs through their entries: the questions asked before a setup is replaced
// (its lock and the setup code, another file version), the lock state the caller gets back, and
// the setup code kept only as a hash.
#include "Application/Filedesk/CSaveSetupAsBase.h"
#include "Application/Filedesk/CSetupCode.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"

namespace savesetuptest {

using namespace filedesk_test;

// Runs the save-setup dialogs from scripted steps and checks which questions come up, in which
// order, and what the caller gets back. Three stores matter: the setup file, which holds a lock
// and a version; the code in the registry; and the count of wrong codes inside CSetupCode. The
// last two outlive a run of the dialog, so tests set the code they need, and the fixture resets
// the count before and after each test. The later tests call CSetupCode directly and read the
// registry value to see how the code is kept.
constexpr char16_t kFolder[] = u"\\Storage Card\\User\\Setup\\";
constexpr char16_t kWeld[] = u"\\Storage Card\\User\\Setup\\Weld.tus";
// Has to stay above kOtherVersion, which is built from it: such objects in one source file are
// initialised in the order of their definitions.
const std::u16string kReplace = u"Would you like to replace the existing file \"\\Storage Card\\User\\Setup\\Weld.tus?\"";
const std::u16string kLocked = u"This setup is locked. Enter the password to overwrite it.";
const std::u16string kInvalid = u"Invalid password.";
const std::u16string kOtherVersion =
    u"Warning: The version of the selected file is different. You might lose settings.\n\n" + kReplace;

class SaveSetupDlgTest : public FiledeskTest {
 protected:
  SaveSetupDlgTest() {
    CreateDirectory(u"\\Storage Card\\User", nullptr);
    CreateDirectory(kFolder, nullptr);
    filters[0] = Filter(u".tus", kFolder, eFileKind_Setup, ePreviewKind_Setup);
    // The count is static and is shared by all tests in the process. A wait left by an earlier
    // test would turn the first right code here into eWaitFirst.
    CSetupCode::ResetAttempts();
  }
  // Several tests end on a wrong code, which leaves a wait running; this clears it for whatever
  // runs next.
  ~SaveSetupDlgTest() override { CSetupCode::ResetAttempts(); }
  // The initial name is Weld.tus, so pressing Save without touching the name aims at kWeld. Both
  // entries have the same signature, which lets one call serve either.
  int Run(Steps steps, bool lockOffered = true, bool eddyCurrent = false) {
    Script(std::move(steps));
    auto entry = eddyCurrent ? filedesk_DisplaySaveSetupAsECT_Dlg : filedesk_DisplaySaveSetupAsUT_Dlg;
    return entry(&m_owner, filters, 1, temp, u"Weld.tus", 1000.0, u"mm", false, scheme, schemeIndex, keys, toggle1,
                 toggle2, &path, &lock, &mouse, keypad, version, templates, lockOffered);
  }
  static Step SetName(const char16_t* name) {
    // FromHandlePermanent finds only windows that already have a C++ object and gives null for
    // others, which the assertion catches. A failed ASSERT leaves just this step, not the test.
    return [name](HWND hwnd) {
      auto* dialog = dynamic_cast<CFiledeskBase*>(CWnd::FromHandlePermanent(hwnd));
      ASSERT_NE(dialog, nullptr);
      dialog->Control(CSaveAsDlg::kNameEditId)->SetValue(CString(name));
    };
  }

  // A touch on the list gives it the focus and makes it active.
  static Step ClickFirstRow() {
    return [](HWND hwnd) {
      auto* dialog = dynamic_cast<CFiledeskBase*>(CWnd::FromHandlePermanent(hwnd));
      ASSERT_NE(dialog, nullptr);
      CRect row;
      // The rectangle comes in client coordinates of the list and is turned into screen
      // coordinates before the mouse is injected at its centre. Row 0 must exist, so a file has to
      // be in the folder.
      dialog->FileList().GetItemRect(0, &row, LVIR_BOUNDS);
      dialog->FileList().ClientToScreen(&row);
      platform::InjectMouseButton(platform::MouseButton::Left, true, row.CenterPoint());
      platform::InjectMouseButton(platform::MouseButton::Left, false, row.CenterPoint());
    };
  }

  stFilterInfo filters[1];
  CString path = u"left by the caller";
  // Neither 0 nor 1, so a run that leaves the lock unwritten shows up.
  int lock = -1;
};

// The order under test is the replacement question, then the code if the setup is locked and a
// code is set, then the version warning. A No or a cancel at any of them returns to the dialog
// with the path empty.
TEST_F(SaveSetupDlgTest, TheQuestionsBeforeASetupIsReplaced) {
  struct Case {
    const char* what;
    unsigned long fileVersion;
    bool locked;
    const char16_t* code;  // null: no code set
    // A function of the fixture, because Answer, EnterCode and Wait are called on the test object,
    // which the table of cases cannot name by itself.
    std::function<Steps(SaveSetupDlgTest&)> answers;
    int result;
    // The complete sequence of texts; a question too many or out of order fails the case.
    std::vector<std::u16string> asked;
  } cases[] = {
      {"unlocked, same version: the question alone", kVersion, false, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN)}; }, IDOK, {kReplace}},
      {"No keeps the file", kVersion, false, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_ESCAPE), t.Opened()}; }, -2, {kReplace}},
      {"another version: the warning, and No keeps the file", kOlderVersion, false, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN), t.Answer(VK_ESCAPE), t.Opened()}; }, -2,
       {kReplace, kOtherVersion}},
      {"another version, Yes", kOlderVersion, false, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN), t.Answer(VK_RETURN)}; }, IDOK,
       {kReplace, kOtherVersion}},
      {"locked: the code", kVersion, true, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN), t.EnterCode(u"2468")}; }, IDOK,
       {kReplace, kLocked}},
      {"locked: cancelling the prompt keeps the file", kVersion, true, u"2468",
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN), t.Answer(VK_ESCAPE), t.Opened()}; }, -2,
       {kReplace, kLocked}},
      {"locked: a wrong code, then the right one after the wait", kVersion, true, u"2468",
       [](SaveSetupDlgTest& t) {
         // The wrong code brings the invalid message, which Return closes, and the prompt comes
         // back. The wait has to pass before the right code is entered, or it would be turned down
         // unchecked.
         return Steps{t.Answer(VK_RETURN), t.EnterCode(u"1111"), t.Answer(VK_RETURN), t.Wait(CSetupCode::kFirstDelayMs),
                      t.EnterCode(u"2468")};
       },
       IDOK, {kReplace, kLocked, kInvalid, kLocked}},
      {"locked: no wait, no check", kVersion, true, u"2468",
       [](SaveSetupDlgTest& t) {
         // The right code is entered at once after a wrong one and is turned down with the seconds
         // left. The same code is accepted after the wait, so the early try has done no harm.
         return Steps{t.Answer(VK_RETURN), t.EnterCode(u"1111"), t.Answer(VK_RETURN), t.EnterCode(u"2468"),
                      t.Answer(VK_RETURN), t.Wait(CSetupCode::kFirstDelayMs), t.EnterCode(u"2468")};
       },
       IDOK, {kReplace, kLocked, kInvalid, kLocked, u"Too many wrong passwords. Try again in 1 seconds.", kLocked}},
      {"locked without a code set: no prompt", kVersion, true, nullptr,
       [](SaveSetupDlgTest& t) { return Steps{t.Answer(VK_RETURN)}; }, IDOK, {kReplace}},
      {"locked and of another version: the code, then the warning", kOlderVersion, true, u"2468",
       [](SaveSetupDlgTest& t) {
         // Three answers for three boxes: Yes to replace, the code, Yes to the warning. Swapping
         // the last two checks would put the code into the wrong box.
         return Steps{t.Answer(VK_RETURN), t.EnterCode(u"2468"), t.Answer(VK_RETURN)};
       },
       IDOK, {kReplace, kLocked, kOtherVersion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    // Each case starts without a wait, even if the case before failed halfway through its codes.
    CSetupCode::ResetAttempts();
    // Written anew for each case, as version and lock are properties of the file.
    MakeSetup(kWeld, E_HXTIFF_FILE_TYPE_UT, c.fileVersion, c.locked);
    if (c.code) {
      ASSERT_TRUE(CSetupCode::SetCode(c.code));
    } else {
      // The code stays in the registry from the case before, so having none takes an explicit
      // clearing.
      ASSERT_TRUE(CSetupCode::ClearCode());
    }
    EXPECT_EQ(Run(Steps{Opened(), Key(VK_F7)} + c.answers(*this)), c.result);
    EXPECT_EQ(asked, c.asked);
    // The path is filled in only with IDOK; after -2 it is empty, although an earlier case has
    // left kWeld in it.
    EXPECT_EQ(path, CString(c.result == IDOK ? kWeld : u""));
  }
}

TEST_F(SaveSetupDlgTest, AFileTheServerDoesNotTakeForASetupIsReplacedAfterTheQuestionAlone) {
  Put(kWeld, "no setup in here");
  // A code is set on purpose: the missing prompt then comes from the file, which has no lock to
  // read, and not from the lack of a code.
  ASSERT_TRUE(CSetupCode::SetCode(u"2468"));
  EXPECT_EQ(Run({Opened(), Key(VK_F7), Answer(VK_RETURN)}), IDOK);
  EXPECT_EQ(asked, (std::vector<std::u16string>{kReplace}));
}

TEST_F(SaveSetupDlgTest, TheLockStateIsTheTogglesAtEveryOkEnding) {
  // Gives the list its single row, which the second case clicks. The names set by the other cases
  // do not exist, so no question comes up there.
  MakeSetup(kWeld);
  struct Case {
    const char* what;
    bool offered;
    Steps steps;
    int result;
    // 1 only when the dialog ends with IDOK and the toggle is on. Closing gives 0 even with the
    // toggle on.
    int lock;
  } cases[] = {
      {"toggle on, Save under a new name", true, {Opened(), Key(VK_F11), SetName(u"New.tus"), Key(VK_F7)}, IDOK, 1},
      {"toggle on, Enter on an existing setup", true,
       {Opened(), Key(VK_F11), ClickFirstRow(), Key(VK_RETURN), Answer(VK_RETURN)}, IDOK, 1},
      {"toggle left off", true, {Opened(), SetName(u"New.tus"), Key(VK_F7)}, IDOK, 0},
      {"not offered: F11 does nothing", false, {Opened(), Key(VK_F11), SetName(u"New.tus"), Key(VK_F7)}, IDOK, 0},
      {"closed with the toggle on", true, {Opened(), Key(VK_F11), Key(VK_APPS)}, IDCANCEL, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so that the 0 expected after closing must have been written by that
    // run.
    lock = -1;
    EXPECT_EQ(Run(c.steps, c.offered), c.result);
    EXPECT_EQ(lock, c.lock);
  }
}

TEST_F(SaveSetupDlgTest, WithoutTheLockOfferedThereIsNoToggle) {
  // A non-null marker that is never dereferenced. Only the step can turn it into null, so the test
  // cannot pass without the step having run.
  CVQDControl* toggle = reinterpret_cast<CVQDControl*>(1);
  Run({Opened(), [&](HWND hwnd) {
         toggle = dynamic_cast<CFiledeskBase*>(CWnd::FromHandlePermanent(hwnd))->Control(CSaveSetupAsBase::kLockToggleId);
       }},
      false);
  EXPECT_EQ(toggle, nullptr);
}

// ---- The setup code ------------------------------------------------------------------------

CString StoredCode() {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, CSetupCode::Key(), CSetupCode::ValueName(), CString());
}

TEST_F(SaveSetupDlgTest, TheCodeIsStoredAsASaltedHashAndComparedInEitherLetterCase) {
  ASSERT_TRUE(CSetupCode::SetCode(u"Ab12"));
  const CString stored = StoredCode();
  // The prefix with its closing dollar sign is 14 characters long.
  EXPECT_EQ(stored.Left(14), CString(u"PBKDF2-SHA256$"));
  EXPECT_LT(stored.Find(u"Ab12"), 0);
  // Letter case does not count in the comparison, so the upper-case form must not be readable in
  // the value either.
  EXPECT_LT(stored.Find(u"AB12"), 0);
  ASSERT_TRUE(CSetupCode::SetCode(u"Ab12"));
  EXPECT_NE(StoredCode(), stored) << "a new salt each time";
  EXPECT_EQ(CSetupCode::Check(u"aB12"), CSetupCode::eAccepted);
  // The accepted code just before has left no wait, so this one is really compared and refused.
  EXPECT_EQ(CSetupCode::Check(u"Ab13"), CSetupCode::eRefused);
}

TEST_F(SaveSetupDlgTest, AHashWrittenByHandIsRecognised) {
  // PBKDF2-HMAC-SHA256 of "2468" with the salt 00..0f and 1000 rounds, computed elsewhere.
  CWindowsRegistry registry;
  // Four fields parted by dollar signs: method, rounds, salt and hash, the last two in
  // hexadecimal. Rounds and salt are taken from the value itself, so a change of this layout would
  // lock out codes already stored.
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, CSetupCode::Key(), CSetupCode::ValueName(),
                             CString(u"PBKDF2-SHA256$1000$000102030405060708090a0b0c0d0e0f$"
                                     u"da0af9c4241f45ec5701b0f2e490f9c794db8f2aacca766c6081a721d04be295")));
  // The right code has to come first. A refusal starts a wait, and the next check would then give
  // eWaitFirst.
  EXPECT_EQ(CSetupCode::Check(u"2468"), CSetupCode::eAccepted);
  EXPECT_EQ(CSetupCode::Check(u"2469"), CSetupCode::eRefused);
}

TEST_F(SaveSetupDlgTest, ACodeKeptInTheClearStillUnlocksAndIsHashedFromThenOn) {
  CWindowsRegistry registry;
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, CSetupCode::Key(), CSetupCode::ValueName(), CString(u"1357")));
  EXPECT_EQ(CSetupCode::Check(u"1357"), CSetupCode::eAccepted);
  // The successful check itself has rewritten the registry value. The second check below therefore
  // goes against the hash and shows that the rewriting kept the code.
  EXPECT_EQ(StoredCode().Left(14), CString(u"PBKDF2-SHA256$"));
  EXPECT_EQ(CSetupCode::Check(u"1357"), CSetupCode::eAccepted);
}

TEST_F(SaveSetupDlgTest, EachWrongCodeDoublesTheWaitBeforeTheNext) {
  ASSERT_TRUE(CSetupCode::SetCode(u"2468"));
  uint32_t wait = 0;
  // 1 s, 2 s, 4 s, 8 s ... up to five minutes.
  const uint32_t waits[] = {1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000};
  // First pass: a wrong code sets 1000 ms, the clock moves 999, the right code is still put off
  // with 1 ms left, and one more millisecond opens the next try. That early check does not count
  // as a wrong one, or the second wait would be 4000 and not 2000. After 256000 doubling would
  // give 512000, which is cut to 300000; the value stands twice in the table to show that it stays
  // there.
  for (uint32_t expected : waits) {
    EXPECT_EQ(CSetupCode::Check(u"0000", &wait), CSetupCode::eRefused);
    EXPECT_EQ(wait, expected);
    m_driver.Clock().Advance(expected - 1);
    EXPECT_EQ(CSetupCode::Check(u"2468", &wait), CSetupCode::eWaitFirst) << "even the right code waits";
    EXPECT_EQ(wait, 1u);
    m_driver.Clock().Advance(1);
  }
  // The last pass has let its wait run out, so the code is compared again and accepted.
  EXPECT_EQ(CSetupCode::Check(u"2468"), CSetupCode::eAccepted);
  EXPECT_EQ(CSetupCode::Check(u"0000", &wait), CSetupCode::eRefused);
  EXPECT_EQ(wait, 1000u) << "a right code starts the count again";
}

TEST_F(SaveSetupDlgTest, ClearingTheCodeLeavesNoCodeSet) {
  ASSERT_TRUE(CSetupCode::SetCode(u"2468"));
  EXPECT_TRUE(CSetupCode::IsCodeSet());
  ASSERT_TRUE(CSetupCode::ClearCode());
  EXPECT_FALSE(CSetupCode::IsCodeSet());
  EXPECT_TRUE(CSetupCode::ClearCode()) << "clearing twice is no failure";
}

}  // namespace savesetuptest
