// The open dialogs through their entries: the file chosen by Enter or "Open", the setup preview
// of the focused file, the sample files when the user has none, and what closing leaves.
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Filedesk/COpenFileBase.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace openfiletest {

using namespace filedesk_test;

// The folder constants end in a backslash because the tests append a bare file name to them, as in
// kUser + "Plate.tus".
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Setup\\";
constexpr char16_t kSamples[] = u"\\Storage Card\\App\\ZPQ\\Setup\\";
// The page expected in the preview pane when the focused file cannot be read as a setup.
constexpr char16_t kNotAvailable[] = u"\\Temp\\ReportPreviewNotAvailable.htm";

class OpenFileDlgTest : public FiledeskTest {
 protected:
  // CreateDirectory makes only the last level of a path, so "User" has to exist before "Setup" can
  // be made inside it.
  OpenFileDlgTest() {
    CreateDirectory(u"\\Storage Card\\User", nullptr);
    CreateDirectory(kUser, nullptr);
    CreateDirectory(kSamples, nullptr);
    filters[0] = Filter(u".tus", kUser, eFileKind_Setup, ePreviewKind_Setup, kSamples);
  }
  // The script has to be in place before the entry is called, because the call returns only when
  // the dialog closes. The steps must therefore end with a key that closes it.
  int RunUT(Steps steps, const CString& initial = u"") {
    Script(std::move(steps));
    return filedesk_DisplayOpenFileUT_Dlg(&m_owner, filters, count, temp, initial, 1000.0, u"mm", 1.0, u"us", false,
                                          scheme, schemeIndex, keys, toggle1, toggle2, &path, &mouse, keypad,
                                          version, templates);
  }
  // Unlike the other entry, this one takes no time unit and has a second output for the bare file
  // name.
  int RunECT(Steps steps, const CString& initial = u"") {
    Script(std::move(steps));
    return filedesk_DisplayOpenFileECT_Dlg(&m_owner, filters, count, temp, initial, 1000.0, u"mm", false, scheme,
                                           schemeIndex, keys, toggle1, toggle2, &path, &name, &mouse, keypad,
                                           version, templates);
  }
  // The page is read when the script reaches this step, not when the step is built. After a change
  // of focus it needs a Wait before it, or it would note the page of the file before.
  Step NotePreview() {
    return Look([this](CFiledeskBase& d) { previews.push_back(d.Preview()->GetLastNavigated()); });
  }

  stFilterInfo filters[2];
  // Only the first filter is handed to the dialogs.
  unsigned long count = 1;
  // The outputs start with text so that a dialog that empties them can be told from one that never
  // touches them.
  CString path = u"left by the caller";
  CString name = u"left by the caller";
  std::vector<CString> previews;
};

TEST_F(OpenFileDlgTest, EnterOrOpenOnAFileEndsWithItsPath) {
  MakeSetup(CString(kUser) + u"Plate.tus");
  MakeSetup(CString(kUser) + u"Weld.tus");
  // Both runs start on Plate.tus, and Down moves to Weld.tus, so the path shows the focused file
  // and not the initial one.
  for (BYTE key : {BYTE(VK_RETURN), BYTE(VK_F7)}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(RunUT({Opened(), Key(VK_DOWN), Key(key)}, u"Plate.tus"), IDOK);
    EXPECT_EQ(path, CString(u"\\Storage Card\\User\\Setup\\Weld.tus"));
  }
}

TEST_F(OpenFileDlgTest, ClosingLeavesEveryOutputEmpty) {
  MakeSetup(CString(kUser) + u"Plate.tus");
  EXPECT_EQ(RunUT({Opened(), Key(VK_APPS)}), IDCANCEL);
  EXPECT_EQ(path, CString());
  // The first run has emptied the path, so it is filled again. Otherwise the check after the
  // second run would pass even if that entry left it alone.
  path = u"again";
  EXPECT_EQ(RunECT({Opened(), Key(VK_APPS)}), IDCANCEL);
  EXPECT_EQ(path, CString());
  EXPECT_EQ(name, CString());
}

TEST_F(OpenFileDlgTest, TheEddyCurrentEntryAlsoGivesTheName) {
  MakeSetup(CString(kUser) + u"Tube.tus", E_HXTIFF_FILE_TYPE_ECT);
  // Tube.tus is the only file, so it has the focus without an initial name or an arrow key.
  EXPECT_EQ(RunECT({Opened(), Key(VK_RETURN)}), IDOK);
  EXPECT_EQ(path, CString(u"\\Storage Card\\User\\Setup\\Tube.tus"));
  // The name keeps its extension but has no folder.
  EXPECT_EQ(name, CString(u"Tube.tus"));
}

TEST_F(OpenFileDlgTest, TheFocusedSetupIsPreviewedAndABadOneIsNotAvailable) {
  MakeSetup(CString(kUser) + u"A.tus");
  // An empty file and one with the wrong content are two different ways to be unreadable. Only the
  // page for B.tus is noted; C.tus is the stop at which the old preview page is deleted.
  Put(CString(kUser) + u"B.tus", "");
  Put(CString(kUser) + u"C.tus", "not a setup at all");
  // Back on the first file its preview is built again.
  EXPECT_EQ(RunUT({Opened(), NotePreview(), Key(VK_DOWN), Wait(500), NotePreview(), Key(VK_DOWN), Wait(500),
                   Look([](CFiledeskBase& d) { ::DeleteFile(u"\\Temp\\ReportPreviewUT.htm"); }), Key(VK_DOWN),
                   Wait(500), NotePreview(), Key(VK_APPS)},
                  u"A.tus"),
            IDCANCEL);
  // The three notes are A, B and A again: with three files the third Down wraps from C to the
  // start of the list.
  EXPECT_EQ(previews, (std::vector<CString>{u"\\Temp\\ReportPreviewUT.htm", kNotAvailable,
                                             u"\\Temp\\ReportPreviewUT.htm"}));
  // The page was deleted while C.tus had the focus, so it can exist now only because returning to
  // A.tus wrote it anew.
  EXPECT_TRUE(Exists(u"\\Temp\\ReportPreviewUT.htm"));
}

TEST_F(OpenFileDlgTest, TheEddyCurrentPreviewIsItsOwnPage) {
  MakeSetup(CString(kUser) + u"Tube.tus", E_HXTIFF_FILE_TYPE_ECT);
  RunECT({Opened(), NotePreview(), Key(VK_APPS)});
  // A single entry also shows that the note was taken exactly once, with the eddy-current page
  // already loaded.
  EXPECT_EQ(previews, (std::vector<CString>{u"\\Temp\\ReportPreviewECT.htm"}));
}

TEST_F(OpenFileDlgTest, WithoutUserFilesTheSamplesAreListed) {
  MakeSetup(CString(kSamples) + u"Demo.tus");
  // Starts as true, so the false expected below has to come from the dialog.
  bool listedFiles = true;
  EXPECT_EQ(RunUT({Opened(),
                   Look([&](CFiledeskBase& d) {
                     listedFiles = d.Control(COpenFileBase::kListedFilesId)->GetToggleValue();
                   }),
                   Key(VK_RETURN)}),
            IDOK);
  EXPECT_FALSE(listedFiles) << "the toggle shows the samples";
  EXPECT_EQ(path, CString(u"\\Storage Card\\App\\ZPQ\\Setup\\Demo.tus"));
}

TEST_F(OpenFileDlgTest, TheListedFilesToggleSwitchesBetweenUserAndSampleFiles) {
  MakeSetup(CString(kUser) + u"Mine.tus");
  MakeSetup(CString(kSamples) + u"Demo.tus");
  std::vector<std::vector<std::u16string>> listed;
  auto note = Look([&](CFiledeskBase& d) { listed.push_back(Listed(d)); });
  // The same note step is used three times and adds one list each time. F3 goes to the samples and
  // F3 again comes back, so the user's files are both the starting view and the last one.
  RunUT({Opened(), note, Key(VK_F3), note, Key(VK_F3), note, Key(VK_APPS)});
  EXPECT_EQ(listed, (std::vector<std::vector<std::u16string>>{{u"Mine.tus"}, {u"Demo.tus"}, {u"Mine.tus"}}));
}

TEST_F(OpenFileDlgTest, AFilterWithoutSamplesMakesTheToggleReadOnly) {
  // The filter is changed before the run, since the dialog receives it when it is opened.
  filters[0].strProvidedFolder.Empty();
  int readOnly = 0;
  RunUT({Opened(), Look([&](CFiledeskBase& d) { readOnly = d.Control(COpenFileBase::kListedFilesId)->IsReadOnly(); }),
         Key(VK_APPS)});
  EXPECT_NE(readOnly, 0);
}

TEST_F(OpenFileDlgTest, ActivatingAnEmptyListSaysThereIsNoFile) {
  filters[0].strProvidedFolder.Empty();
  // Enter brings up the message and the answer closes only that. The dialog stays open, so it
  // still needs its own closing key, which gives IDCANCEL.
  EXPECT_EQ(RunUT({Opened(), Key(VK_RETURN), Answer(VK_RETURN), Key(VK_APPS)}), IDCANCEL);
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"No file to open."}));
}

}  // namespace openfiletest
