// The file manager: copy and move with the questions and the error table on a small tree (a
// read-only file, a full volume, a folder into itself), folders replaced whole, deletion, new
// folders, renames and the selection texts.
#include <filesystem>

#include "Application/Filedesk/CManageFileDlg.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace managefiletest {

using namespace filedesk_test;

constexpr char16_t kSource[] = u"\\Storage Card\\Src\\";
constexpr char16_t kDestination[] = u"\\Storage Card\\Dst\\";


// The file manager with its destination list moved where a test wants it.
class CTestManager : public CManageFileDlg {
 public:
  using CManageFileDlg::CManageFileDlg;
  void GoToDestination(const CString& folder) { ChangeFolder(DestinationList(), m_strDestinationFolder, folder, 1); }
  void GoToSource(const CString& folder) { ChangeFolder(m_FileList, m_strCurrentFolder, folder, 0); }
  void FocusSource(const CString& name) {
    SelectItemByName(&name);
    SendMessage(kListFocus, m_nCurrentItem, kFileListId);
  }
};

class ManageFileDlgTest : public FiledeskTest {
 protected:
  ManageFileDlgTest() {
    CreateDirectory(kSource, nullptr);
    CreateDirectory(kDestination, nullptr);
    Put(CString(kSource) + u"a.tps", "new a");
    Put(CString(kSource) + u"b.tps", "new b");
    CreateDirectory(u"\\Storage Card\\Src\\Sub", nullptr);
    Put(u"\\Storage Card\\Src\\Sub\\c.tps", "new c");
    filters[0] = Filter(u".tps", kSource);
  }
  ~ManageFileDlgTest() override { platform::ResetVolumeSizes(); }

  // The manager on the source and destination folders; `steps` run with the list active.
  void Run(Steps steps, const CString& destination = kDestination, const CString& source = CString()) {
    CTestManager dialog(&m_owner, filters, 1, temp, scheme, schemeIndex, keys, toggle1, toggle2, &mouse, keypad,
                        version, templates);
    Steps all{Look([&](CFiledeskBase& d) {
      auto& manager = static_cast<CTestManager&>(d);
      if (!source.IsEmpty()) manager.GoToSource(source);
      manager.GoToDestination(destination);
    })};
    all = all + Steps{Opened()} + steps + Steps{Key(VK_APPS)};
    Script(all);
    dialog.DoModal();
  }
  Step Focus(const char16_t* name) {
    return Look([name](CFiledeskBase& d) { static_cast<CTestManager&>(d).FocusSource(name); });
  }
  Step Note() {
    return Look([this](CFiledeskBase& d) {
      auto& manager = static_cast<CManageFileDlg&>(d);
      texts.push_back(manager.SelectionText());
      texts.push_back(manager.SizeText());
    });
  }

  stFilterInfo filters[1];
  std::vector<CString> texts;
};

TEST_F(ManageFileDlgTest, CopyAndMoveOneFile) {
  struct Case {
    const char* what;
    BYTE key;
    bool sourceStays;
  } cases[] = {{"copy", VK_F9, true}, {"move", VK_F10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(CString(kSource) + u"a.tps", "new a");
    DeleteFile(CString(kDestination) + u"a.tps");
    asked.clear();
    Run({Focus(u"a.tps"), Key(c.key)});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Read(CString(kDestination) + u"a.tps"), "new a");
    EXPECT_EQ(Exists(CString(kSource) + u"a.tps"), c.sourceStays);
  }
}

TEST_F(ManageFileDlgTest, TheCopyAndMoveErrorTable) {
  const std::u16string replaceA = u"Would you like to replace the existing file \"a.tps?\"";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    CString source;       // folder listed in the source list (empty: the filter's)
    CString destination;  // folder of the destination list
    const char16_t* focus;
    BYTE key;
    std::vector<BYTE> answers;
    std::vector<std::u16string> asked;
    std::function<void()> check;
  } cases[] = {
      {"an existing file, Yes: replaced",
       [] { Put(CString(kDestination) + u"a.tps", "old a"); }, CString(), kDestination, u"a.tps", VK_F9,
       {VK_RETURN}, {replaceA}, [] { EXPECT_EQ(Read(CString(kDestination) + u"a.tps"), "new a"); }},
      {"an existing file, No: kept",
       [] { Put(CString(kDestination) + u"a.tps", "old a"); }, CString(), kDestination, u"a.tps", VK_F9,
       {VK_ESCAPE}, {replaceA}, [] { EXPECT_EQ(Read(CString(kDestination) + u"a.tps"), "old a"); }},
      {"a read-only file in the way, Yes: kept",
       [] {
         Put(CString(kDestination) + u"a.tps", "old a");
         SetFileAttributes(CString(kDestination) + u"a.tps", FILE_ATTRIBUTE_READONLY);
       },
       CString(), kDestination, u"a.tps", VK_F9, {VK_RETURN, VK_RETURN},
       {replaceA, u"Cannot delete destination file \"a.tps.\""},
       [] { EXPECT_EQ(Read(CString(kDestination) + u"a.tps"), "old a"); }},
      {"a file onto itself", [] {}, CString(), kSource, u"a.tps", VK_F9, {VK_RETURN},
       {u"Cannot copy file \"a.tps.\""}, [] { EXPECT_EQ(Read(CString(kSource) + u"a.tps"), "new a"); }},
      {"a file moved onto itself", [] {}, CString(), kSource, u"a.tps", VK_F10, {VK_RETURN},
       {u"Cannot move file \"a.tps.\""}, [] { EXPECT_EQ(Read(CString(kSource) + u"a.tps"), "new a"); }},
      {"a folder into its own subfolder", [] {}, CString(), u"\\Storage Card\\Src\\Sub", u"Sub", VK_F9, {VK_RETURN},
       {u"Destination folder is the same folder or a subfolder of the source folder."},
       [] { EXPECT_FALSE(Exists(u"\\Storage Card\\Src\\Sub\\Sub")); }},
      {"a full volume",
       [] {
         CreateDirectory(u"\\User\\Big", nullptr);
         Put(u"\\User\\Big\\large.tps", std::string(8192, 'x'));
         platform::SetVolumeSize(u"Storage Card", 1 << 20, 1024);
       },
       u"\\User\\Big\\", kDestination, u"large.tps", VK_F9, {VK_RETURN},
       {u"Not enough space on the destination disk to copy \"large.tps.\""},
       [] { EXPECT_FALSE(Exists(CString(kDestination) + u"large.tps")); }},
      {"a folder replaced whole, not merged",
       [] {
         CreateDirectory(u"\\Storage Card\\Dst\\Sub", nullptr);
         Put(u"\\Storage Card\\Dst\\Sub\\old.tps", "old");
         Put(u"\\Storage Card\\Dst\\Sub\\c.tps", "old c");
       },
       CString(), kDestination, u"Sub", VK_F9, {VK_RETURN},
       {u"Would you like to replace the existing folder \"Sub?\""},
       [] {
         EXPECT_FALSE(Exists(u"\\Storage Card\\Dst\\Sub\\old.tps"));
         EXPECT_EQ(Read(u"\\Storage Card\\Dst\\Sub\\c.tps"), "new c");
         EXPECT_TRUE(Exists(u"\\Storage Card\\Src\\Sub\\c.tps"));
       }},
      {"a folder not replaced on No",
       [] {
         CreateDirectory(u"\\Storage Card\\Dst\\Sub", nullptr);
         Put(u"\\Storage Card\\Dst\\Sub\\old.tps", "old");
       },
       CString(), kDestination, u"Sub", VK_F9, {VK_ESCAPE}, {u"Would you like to replace the existing folder \"Sub?\""},
       [] { EXPECT_TRUE(Exists(u"\\Storage Card\\Dst\\Sub\\old.tps")); }},
      {"a folder moved whose content does not fit stays",
       [] {
         CreateDirectory(u"\\User\\Tree", nullptr);
         Put(u"\\User\\Tree\\small.tps", "s");
         Put(u"\\User\\Tree\\large.tps", std::string(8192, 'x'));
         platform::SetVolumeSize(u"Storage Card", 1 << 20, 1024);
       },
       u"\\User\\", kDestination, u"Tree", VK_F10, {VK_RETURN}, {u"Cannot move folder \"Tree\" content."},
       [] {
         EXPECT_TRUE(Exists(u"\\User\\Tree\\large.tps"));
         EXPECT_TRUE(Exists(u"\\User\\Tree\\small.tps"));
         EXPECT_EQ(Read(u"\\Storage Card\\Dst\\Tree\\small.tps"), "s") << "the other files are copied";
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResetVolumeSizes();
    asked.clear();
    c.prepare();
    Steps steps{Focus(c.focus), Key(c.key)};
    for (BYTE answer : c.answers) steps.push_back(Answer(answer));
    Run(steps, c.destination, c.source);
    platform::ResetVolumeSizes();
    EXPECT_EQ(asked, c.asked);
    c.check();
    // The next case starts from the same tree.
    for (const char16_t* file : {u"\\Storage Card\\Dst\\a.tps", u"\\Storage Card\\Dst\\large.tps"}) {
      SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL);
      DeleteFile(file);
    }
    std::filesystem::remove_all(m_root.path() + "/Storage Card/Dst/Sub");
    std::filesystem::remove_all(m_root.path() + "/Storage Card/Dst/Tree");
  }
}

TEST_F(ManageFileDlgTest, DeletingAskesOnceAndAReadOnlyFileStays) {
  Put(CString(kSource) + u"locked.tps");
  SetFileAttributes(CString(kSource) + u"locked.tps", FILE_ATTRIBUTE_READONLY);
  Run({Focus(u"b.tps"), Key(VK_F11), Answer(VK_RETURN), Focus(u"locked.tps"), Key(VK_F11), Answer(VK_RETURN),
       Answer(VK_RETURN), Focus(u"Sub"), Key(VK_F11), Answer(VK_RETURN)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Do you want to delete b.tps?", u"Do you want to delete locked.tps?",
                                                u"Cannot delete file \"locked.tps.\"", u"Do you want to delete Sub?"}));
  EXPECT_FALSE(Exists(CString(kSource) + u"b.tps"));
  EXPECT_TRUE(Exists(CString(kSource) + u"locked.tps"));
  EXPECT_NE(GetFileAttributes(CString(kSource) + u"locked.tps") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(Exists(u"\\Storage Card\\Src\\Sub"));
}

TEST_F(ManageFileDlgTest, DeletingWithTheParentFocusedAsksNothing) {
  Run({Focus(u".."), Key(VK_F11), Answer(VK_RETURN)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"No item selected."}));
}

TEST_F(ManageFileDlgTest, ANewFolderTakesTheFirstFreeNumber) {
  for (const char16_t* folder :
       {u"\\Storage Card\\Dst\\NewFolder0001", u"\\Storage Card\\Dst\\NewFolder0002", u"\\Storage Card\\Dst\\NewFolder0003"}) {
    CreateDirectory(folder, nullptr);
  }
  Run({Key(VK_F6)});
  EXPECT_TRUE(Exists(u"\\Storage Card\\Dst\\NewFolder0004"));
  EXPECT_FALSE(Exists(u"\\Storage Card\\Dst\\NewFolder0005"));
  EXPECT_TRUE(asked.empty());
}

TEST_F(ManageFileDlgTest, RenamesTakeTheFilterExtensionAndRefuseBadNames) {
  struct Case {
    const char16_t* filter;
    std::vector<const char16_t*> typed;
    const char16_t* result;
    std::vector<std::u16string> asked;
  } cases[] = {
      {u".tps", {u"abc"}, u"\\Storage Card\\Src\\abc.tps", {u"Enter a new name for \"a.tps.\""}},
      {u".mpg .mp3 .tps ", {u"abc"}, u"\\Storage Card\\Src\\abc", {u"Enter a new name for \"a.tps.\""}},
      {u".tps",
       {u"..\\..\\Windows\\x", u"fine"},
       u"\\Storage Card\\Src\\fine.tps",
       {u"Enter a new name for \"a.tps.\"",
        u"File name cannot contain any of the following characters: \\ / : * ? \" < > |",
        u"Enter a new name for \"a.tps.\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.result).GetString());
    asked.clear();
    Put(CString(kSource) + u"a.tps", "new a");
    filters[0] = Filter(c.filter, kSource);
    Steps steps{Focus(u"a.tps"), Key(VK_F12), EnterCode(c.typed[0])};
    for (size_t i = 1; i < c.typed.size(); ++i) steps = steps + Steps{Answer(VK_RETURN), EnterCode(c.typed[i])};
    Run(steps);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(Exists(c.result));
    EXPECT_FALSE(Exists(CString(kSource) + u"a.tps"));
    DeleteFile(c.result);
  }
}

TEST_F(ManageFileDlgTest, TheSelectionTextsFollowTheFocusAndTheSelection) {
  Run({Focus(u".."), Note(), Focus(u"a.tps"), Note(), Key(VK_F7), Note(), Key(VK_F8), Note(), Key(VK_F8), Note()});
  EXPECT_EQ(texts, (std::vector<CString>{u"No item selected.", u"", u"a.tps is selected.", u"0.0 Kb",
                                         u"1 item(s) selected.", u"0.0 Kb", u"3 item(s) selected.", u"0.0 Kb",
                                         u"a.tps is selected.", u"0.0 Kb"}));
}

TEST_F(ManageFileDlgTest, TheScanAsksFirstAndNoScansNothing) {
  Run({Key(VK_F3), Answer(VK_ESCAPE)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{
                       u"The data-integrity validation of partition \"\\Storage Card\" will begin.  This validation "
                       u"might take several minutes.  Do you want to continue?"}));
}

}  // namespace managefiletest
