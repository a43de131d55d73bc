// The file dialog base: which files a filter lists, the order of the list, the folder walk-up,
// the keys every dialog shares, the keypad indicators of the character modes and the
// screenshot of Alt+P.
#include <filesystem>
#include <map>
#include <memory>

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"
#include "Platform/Kernel/DeviceIo.h"

namespace filedeskbasetest {

using namespace filedesk_test;

// Both folders end in a backslash, so the tests can append a bare file name to them.
constexpr char16_t kCard[] = u"\\Storage Card\\";
constexpr char16_t kMedia[] = u"\\Storage Card\\Media\\";

// A dialog of the base alone, with folders to walk through: what it is asked to do is noted.
class CProbeDialog : public CFiledeskBase {
 public:
  CProbeDialog(stFilterInfo* filters, unsigned long count, unsigned long folders, const CString& initial, CWnd* parent,
               void* keypad = nullptr)
      : CFiledeskBase(parent, filters, count, u"\\Temp", folders, initial, false, m_set, m_index, nullptr, nullptr,
                      nullptr, &m_mouse, keypad, m_version, kTemplates) {}
  std::vector<CString> activated;
  int mainButton = 0;
  int emptyActivated = 0;

 protected:
  int OnMainButton() override { return ++mainButton; }
  void OnFileActivated(const CString& path, int) override { activated.push_back(path); }
  void OnEmptyItemActivated() override { ++emptyActivated; }
  void ShowSetupPreview(const CString&) override {}
  // As the file management dialog does: the list moves to the folder.
  void ChangeFolder(CColorListCtrl& list, CString& folder, const CString& next, int) override {
    // The folder is stored first because FillList reads it. Selecting index 0 afterwards puts the
    // focus on "..", if the folder has a parent, and that is what lets a test climb one level with
    // each Enter.
    folder = next;
    FillList(list, folder);
    const int first = 0;
    SelectItemByIndex(&first);
  }

 private:
  EMouseMode m_mouse = eMouseMode_Normal;
  ePackageSchemeSet m_set = ePackageSchemeSet_Blue;
  unsigned char m_index = 0;
  unsigned long m_version = kVersion;
};

class FiledeskBaseTest : public FiledeskTest {
 protected:
  // Alt+P as the keyboard gives it, through the dialog's own loop.
  static Step AltP() {
    // Alt goes down before P and comes up after it, so the P is seen while Alt is held. Releasing
    // Alt at the end keeps the keys that follow in a script from being read as Alt combinations.
    return [](HWND) {
      platform::InjectKey(VK_MENU, true);
      platform::InjectKey('P', true);
      platform::InjectKey('P', false);
      platform::InjectKey(VK_MENU, false);
    };
  }
  // Runs before the body of each test, so the tests can put files into the media folder without
  // creating it.
  FiledeskBaseTest() { CreateDirectory(kMedia, nullptr); }
  // The listing of `folder` through a save-as dialog with one filter.
  std::vector<std::u16string> ListThroughSaveAs(const CString& extensions, const CString& folder) {
    // The listing is taken by a script step while the dialog is open, since the list no longer
    // exists once the call returns. The lambda may capture texts by reference because the modal
    // call comes back before this function does.
    stFilterInfo filters[1] = {Filter(extensions, folder)};
    std::vector<std::u16string> texts;
    Script({Look([&](CFiledeskBase& d) { texts = Listed(d); })});
    CString path;
    filedesk_DisplaySaveAsDlg(&m_owner, filters, 1, temp, u"", false, scheme, schemeIndex, keys, toggle1, toggle2,
                              &path, &mouse, keypad, version, templates);
    return texts;
  }
};

TEST_F(FiledeskBaseTest, OnlyExtensionsThatABlankEndsCountInAListOfSeveral) {
  // The names cover the edges of the match: E.TPS differs from the filter in case, f.tpsx merely
  // begins with the extension, and g has none, so it shows up under "*.*" alone.
  for (const char16_t* name : {u"a.mpg", u"b.mp3", u"c.wav", u"d.tps", u"E.TPS", u"f.tpsx", u"g"}) {
    Put(CString(kMedia) + name);
  }
  struct Case {
    const char16_t* filter;
    std::vector<std::u16string> listed;
  } cases[] = {
      {u".mpg .mp3 .wav ", {u"a.mpg", u"b.mp3", u"c.wav"}},
      {u".mpg .mp3", {}},
      {u".mp3 ", {u"b.mp3"}},
      {u".tps", {u"d.tps", u"E.TPS"}},
      {u".TPS", {u"d.tps", u"E.TPS"}},
      {u"*.*", {u"a.mpg", u"b.mp3", u"c.wav", u"d.tps", u"E.TPS", u"f.tpsx", u"g"}},
  };
  // The row ".mpg .mp3" lists nothing at all, not even a.mpg: with a blank inside but none at the
  // end, neither extension counts. ".mp3 " shows that a single extension may carry the blank, and
  // ".tps" that it need not.
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.filter).GetString());
    EXPECT_EQ(ListThroughSaveAs(c.filter, kMedia), c.listed);
  }
}

// The filter "*.*" is the widest one, so the absence of "Sub" and ".." cannot be put down to the
// extension.
TEST_F(FiledeskBaseTest, WithoutFolderNavigationNeitherParentNorFoldersAreListed) {
  CreateDirectory(u"\\Storage Card\\Media\\Sub", nullptr);
  Put(u"\\Storage Card\\Media\\x.tps");
  EXPECT_EQ(ListThroughSaveAs(u"*.*", kMedia), (std::vector<std::u16string>{u"x.tps"}));
}

// Two levels are missing, so the walk has to go up twice, from Deeper past Gone to Media, before
// it finds a folder that exists.
TEST_F(FiledeskBaseTest, AMissingFolderIsReplacedByItsNearestParent) {
  Put(u"\\Storage Card\\Media\\here.tps");
  EXPECT_EQ(ListThroughSaveAs(u".tps", u"\\Storage Card\\Media\\Gone\\Deeper"),
            (std::vector<std::u16string>{u"here.tps"}));
}

TEST_F(FiledeskBaseTest, TheParentComesFirstThenFoldersThenFilesAndTheRootHasNoParent) {
  for (const char16_t* folder : {u"\\Storage Card\\Media\\zeta", u"\\Storage Card\\Media\\Alpha"}) {
    CreateDirectory(folder, nullptr);
  }
  // Created out of order, like the two folders above, so the expected order has to come from the
  // dialog's sorting and not from the order of creation.
  for (const char16_t* file : {u"b.tps", u"A.tps", u"c.tps"}) Put(CString(kMedia) + file);
  stFilterInfo filters[1] = {Filter(u".tps", kMedia)};
  std::vector<std::u16string> inMedia, inCard, atRoot;
  // The third argument is 1 here and 0 in the other tests of this file: it switches on folder
  // navigation, without which neither ".." nor folders would be listed.
  CProbeDialog dialog(filters, 1, 1, u"", &m_owner);
  // Down to "..": entering it twice climbs to the card and then to the root.
  Script({Opened(), Look([&](CFiledeskBase& d) { inMedia = Listed(d); }), Key(VK_RETURN),
          Look([&](CFiledeskBase& d) { inCard = Listed(d); }), Key(VK_RETURN),
          Look([&](CFiledeskBase& d) { atRoot = Listed(d); }), Key(VK_APPS)});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(inMedia, (std::vector<std::u16string>{u"..", u"Alpha", u"zeta", u"A.tps", u"b.tps", u"c.tps"}));
  // front() on an empty vector is undefined, so an empty listing must stop the test here.
  ASSERT_FALSE(inCard.empty());
  EXPECT_EQ(inCard.front(), u"..");
  // Searched for rather than compared as a whole list, because the card and the root may hold
  // other entries besides the one of interest.
  EXPECT_NE(std::find(inCard.begin(), inCard.end(), u"Media"), inCard.end());
  ASSERT_FALSE(atRoot.empty());
  EXPECT_EQ(std::find(atRoot.begin(), atRoot.end(), u".."), atRoot.end());
  EXPECT_NE(std::find(atRoot.begin(), atRoot.end(), u"Storage Card"), atRoot.end());
}

TEST_F(FiledeskBaseTest, TheInitialNameIsFocusedElseTheFirstEntryAndEnterActivatesIt) {
  for (const char16_t* file : {u"a.tps", u"b.tps", u"c.tps"}) Put(CString(kMedia) + file);
  struct Case {
    const char16_t* initial;
    const char16_t* activated;
  } cases[] = {{u"B.TPS", u"\\Storage Card\\Media\\b.tps"}, {u"absent.tps", u"\\Storage Card\\Media\\a.tps"}};
  // "B.TPS" finds b.tps, so the initial name is matched without regard to case, and the activated
  // path carries the spelling on the disk. "absent.tps" matches nothing and the focus falls back
  // to the first entry, a.tps.
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.initial).GetString());
    stFilterInfo filters[1] = {Filter(u".tps", kMedia)};
    CProbeDialog dialog(filters, 1, 0, c.initial, &m_owner);
    CString page;
    // The preview page is read before Enter is pressed, so it is the page shown for the focused
    // file and not a result of activating it.
    Script({Opened(), Look([&](CFiledeskBase& d) { page = d.Preview()->GetLastNavigated(); }), Key(VK_RETURN),
            Key(VK_APPS)});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Comparing the whole vector also proves that a single Enter activates the file once.
    EXPECT_EQ(dialog.activated, (std::vector<CString>{c.activated}));
    EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewNotAvailable.htm"));
  }
}

TEST_F(FiledeskBaseTest, KeysThatCloseAndKeysThatDoNot) {
  Put(CString(kMedia) + u"a.tps");
  struct Case {
    const char* what;
    Steps steps;
    INT_PTR result;
  } cases[] = {
      {"the Menu key presses Close", {Opened(), Key(VK_APPS)}, IDCANCEL},
      {"Escape in an active list only leaves its active state", {Opened(), Key(VK_ESCAPE)}, -2},
      {"a second Escape closes", {Opened(), Key(VK_ESCAPE), Key(VK_ESCAPE)}, IDCANCEL},
      {"Enter on the preview ends nothing", {Key(VK_RETURN), Key(VK_RETURN)}, -2},
  };
  // The rows expect -2 where none of the keys ended the dialog. The two Escape rows belong
  // together: the first press takes the list out of its active state, and a second one is needed
  // to reach IDCANCEL.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    stFilterInfo filters[1] = {Filter(u".tps", kMedia)};
    CProbeDialog dialog(filters, 1, 0, u"", &m_owner);
    Script(c.steps);
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
}

TEST_F(FiledeskBaseTest, F7PressesTheMainButtonAndF2OpensTheFileTypeList) {
  stFilterInfo filters[2] = {Filter(u".tps", kMedia), Filter(u".tpd", kMedia, eFileKind_Data)};
  CProbeDialog dialog(filters, 2, 0, u"", &m_owner);
  bool listOpen = false;
  // The Escape is meant for the open drop-down list, so the Menu key is still needed to close the
  // dialog itself.
  Script({Opened(), Key(VK_F7), Opened(), Key(VK_F2),
          Look([&](CFiledeskBase& d) { listOpen = d.Control(CFiledeskBase::kFileTypeId)->IsListVisible() != 0; }),
          Key(VK_ESCAPE), Key(VK_APPS)});
  dialog.DoModal();
  EXPECT_EQ(dialog.mainButton, 1);
  EXPECT_TRUE(listOpen);
}

TEST_F(FiledeskBaseTest, AFilterThatDoesNotSwitchFolderKeepsTheFolderAndChangesTheFiles) {
  CreateDirectory(u"\\Storage Card\\Other", nullptr);
  Put(CString(kMedia) + u"a.tps");
  Put(CString(kMedia) + u"a.tpd");
  Put(u"\\Storage Card\\Other\\o.tpd");
  struct Case {
    int switchFolder;
    const char16_t* folder;
    std::vector<std::u16string> listed;
  } cases[] = {
      {0, u"\\Storage Card\\Media\\", {u"a.tpd"}},
      {1, u"\\Storage Card\\Other\\", {u"o.tpd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switchFolder);
    // The two rows differ in the last argument alone. F2, Down and Enter choose the second filter:
    // with 0 the dialog stays in Media and lists a.tpd, with 1 it moves to the filter's own folder
    // and lists o.tpd. The folder is given without a trailing backslash and expected with one.
    stFilterInfo filters[2] = {Filter(u".tps", kMedia),
                               Filter(u".tpd", u"\\Storage Card\\Other", eFileKind_Data, ePreviewKind_NotAvailable,
                                      CString(), eActivation_Open, c.switchFolder)};
    CProbeDialog dialog(filters, 2, 0, u"", &m_owner);
    CString folder;
    std::vector<std::u16string> listed;
    Script({Opened(), Key(VK_F2), Key(VK_DOWN), Key(VK_RETURN), Look([&](CFiledeskBase& d) {
              folder = d.CurrentFolder();
              listed = Listed(d);
            }),
            Key(VK_APPS)});
    dialog.DoModal();
    EXPECT_EQ(folder, CString(c.folder));
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(FiledeskBaseTest, FoldersOfTheCallersFiltersGetTheirTrailingBackslash) {
  stFilterInfo filters[2] = {Filter(u".tps", u""), Filter(u".tpd", u"\\Storage Card", eFileKind_Data,
                                                            ePreviewKind_NotAvailable, u"\\Storage Card\\Samples")};
  // The dialog is never run: constructing it is enough to complete the folders, and it does so in
  // the caller's own array. An empty user folder becomes the root "\", while an empty provided
  // folder stays empty, since that means there is none.
  CProbeDialog dialog(filters, 2, 0, u"x.tps", &m_owner);
  EXPECT_EQ(filters[0].strUserFolder, CString(u"\\"));
  EXPECT_EQ(filters[0].strProvidedFolder, CString());
  EXPECT_EQ(filters[1].strUserFolder, CString(u"\\Storage Card\\"));
  EXPECT_EQ(filters[1].strProvidedFolder, CString(u"\\Storage Card\\Samples\\"));
  // The selected path is the completed folder plus the initial name, so "\" and "x.tps" give
  // "\x.tps" although no such file exists.
  EXPECT_EQ(dialog.GetSelectedPath(), CString(u"\\x.tps"));
}

TEST_F(FiledeskBaseTest, EveryFileKindHasItsNameInTheFileTypeList) {
  // The keys are the values of eFileKind, 0 to 10. The last two, 11 and -1, lie just outside on
  // either side and must give an empty name.
  const std::map<int, const char16_t*> names = {
      {0, u"Setup"}, {1, u"Data"},  {2, u"Report"},  {3, u"Multimedia"}, {4, u"Image"}, {5, u"Probe"},
      {6, u"Wedge"}, {7, u"Table"}, {8, u"Palette"}, {9, u"Law"},        {10, u"All"},  {11, u""}, {-1, u""}};
  for (const auto& [kind, name] : names) EXPECT_EQ(CFiledeskBase::GetFilterName(kind), CString(name)) << kind;
}

// ---- Screenshots ---------------------------------------------------------------------------

TEST_F(FiledeskBaseTest, AltPWritesTheFirstFreeScreenshotNameOnTheCard) {
  // With 0000 and 0001 taken, the first free number is 0002. The check that 0003 is absent shows
  // that one key press writes one file, and the empty list of messages that a success is silent.
  Put(u"\\Storage Card\\Screenshot0000.bmp");
  Put(u"\\Storage Card\\Screenshot0001.bmp");
  stFilterInfo filters[1] = {Filter(u".tps", kMedia)};
  CProbeDialog dialog(filters, 1, 0, u"", &m_owner);
  Script({Opened(), AltP(), Key(VK_APPS)});
  dialog.DoModal();
  EXPECT_TRUE(Exists(u"\\Storage Card\\Screenshot0002.bmp"));
  EXPECT_FALSE(Exists(u"\\Storage Card\\Screenshot0003.bmp"));
  EXPECT_TRUE(asked.empty());
}

TEST_F(FiledeskBaseTest, AScreenshotWithoutACardOrWithEveryNameTakenIsExplained) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::u16string message;
  } cases[] = {
      {"every name taken",
       [] {
         // Fills the whole range of numbers, each padded to four digits as in Screenshot0007.bmp,
         // so that no free name is left. The loop takes its bound from the dialog's own constant
         // and follows it if that changes.
         for (int n = 0; n < CFiledeskBase::kScreenshotNames; ++n) {
           CString name;
           name.Format(u"\\Storage Card\\Screenshot%04d.bmp", n);
           Put(name, "");
         }
       },
       u"Every screenshot name is taken: delete screenshots first."},
      {"no card", [this] { std::filesystem::remove_all(m_root.path() + "/Storage Card"); }, u"No storage card: the screenshot cannot be saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Otherwise the message of the first row would still be in the list when the second is
    // compared.
    asked.clear();
    // Without its mount-point folder the card's volume is absent.
    c.prepare();
    // Lists a folder outside the card, so the dialog's own listing does not depend on the folder
    // the second row removes.
    stFilterInfo filters[1] = {Filter(u".tps", u"\\Temp")};
    CProbeDialog dialog(filters, 1, 0, u"", &m_owner);
    // The Answer step dismisses the message box; without it the box would still be in front when
    // the Menu key arrives.
    Script({Opened(), AltP(), Answer(VK_RETURN), Key(VK_APPS)});
    dialog.DoModal();
    EXPECT_EQ(asked, (std::vector<std::u16string>{c.message}));
  }
}

// ---- Keypad indicators ---------------------------------------------------------------------

struct Led {
  uint32_t number;
  uint32_t state;
  // Lets EXPECT_EQ compare whole vectors, and with them the order of the indicator changes as well
  // as their values.
  bool operator==(const Led&) const = default;
};

// The keypad driver: records the indicators it is asked to set, or refuses them all.
class ScriptedKeypad final : public platform::DeviceFile {
 public:
  std::vector<Led> leds;
  bool refuse = false;
  BOOL Read(LPVOID, DWORD, LPDWORD) override { return FALSE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return FALSE; }
  DWORD Seek(LONG, PLONG, DWORD) override { return INVALID_SET_FILE_POINTER; }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID, DWORD, LPDWORD) override {
    // The size check comes before the cast below, which reads the input as an stLED.
    if (code != IOCTL_KBD_SET_LED || inSize != sizeof(stLED)) return FALSE;
    // Refused calls are not recorded, so the refusing row expects an empty list whatever the
    // dialog tried to set.
    if (refuse) return FALSE;
    const auto* led = static_cast<const stLED*>(in);
    leds.push_back({led->number, led->state});
    return TRUE;
  }
  void Close() override {}
};

// Global because the opener is installed as a plain function and has no other way to reach the
// keypad of the current row.
std::shared_ptr<ScriptedKeypad> g_keypad;

std::shared_ptr<platform::DeviceFile> OpenKeypad(LPCWSTR name, DWORD, DWORD) {
  // Any other device name gets null, so no other device can end up writing into the recorded
  // indicators.
  return std::u16string(name) == u"TKB1:" ? g_keypad : nullptr;
}

TEST_F(FiledeskBaseTest, TheCharacterModeShowsOnTheKeypadIndicators) {
  struct Case {
    int mode;
    bool refuse;
    std::vector<Led> leds;
  } cases[] = {
      {1, false, {{3, 0}, {5, 0}, {3, 1}}},
      {2, false, {{3, 0}, {5, 0}, {2, 1}}},
      {0, false, {{3, 0}}},
      {1, true, {}},
  };
  // The opener applies to the whole process, so the previous one is kept and put back after the
  // loop.
  const platform::DeviceNameOpener previous = platform::SetDeviceNameOpener(OpenKeypad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A fresh keypad for each row, so its record starts empty.
    g_keypad = std::make_shared<ScriptedKeypad>();
    g_keypad->refuse = c.refuse;
    // Goes through OpenKeypad, so the handle the dialog receives leads to the recording object.
    HANDLE handle = CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    stFilterInfo filters[1] = {Filter(u".tps", kMedia)};
    CProbeDialog dialog(filters, 1, 0, u"", &m_owner, handle);
    // SendMessage returns after the dialog has handled the message, so the indicators are recorded
    // before the script moves on.
    Script({Look([&](CFiledeskBase& d) { d.SendMessage(CFiledeskBase::kCharMode, c.mode, 30005); })});
    dialog.DoModal();
    // Closed after DoModal has returned, because the dialog uses the handle while it runs. The
    // record outlives the handle, since g_keypad holds its own reference.
    CloseHandle(handle);
    EXPECT_EQ(g_keypad->leds, c.leds);
  }
  platform::SetDeviceNameOpener(previous);
  g_keypad.reset();
}

}  // namespace filedeskbasetest
