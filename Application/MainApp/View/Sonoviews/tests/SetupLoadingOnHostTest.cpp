// Loading setup files into the phased-array view on the device host: files written here in the
// versions and shapes a user may bring, each loaded through the view, with what the view answers,
// says and keeps. A refused file leaves the open setup as it was, byte for byte when saved again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

using EStatus = CVQDUTViewClass::EOpenFileStatus;

// The phased-array view, noting the group changes a load makes.
class CLoadingView : public CPAMainView {
 public:
  std::vector<std::pair<unsigned, bool>> changes;
  void OnChangeGroup(const unsigned char& group, const bool& added, const bool& force = false) override {
    changes.push_back({group, force});
    CPAMainView::OnChangeGroup(group, added, force);
  }
};

using PAViewOnHost = MainViewOnHost<CLoadingView, Module::PhasedArray>;

class SetupLoadingOnHost : public PAViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PAViewOnHost::SetUp());
    // What the instrument sets when it starts: the version its documents are made in.
    instrument->SetHxtiffFileVersion();
  }
  IHXTIFF50Ptr Live() { return instrument->GetInspectionFile(); }

  // `source` written as a file of `version` at the platform path.
  static void Write(IHXTIFF50Ptr source, ULONG version, const char16_t* path) {
    IHXTIFF50Ptr saved;
    ASSERT_EQ(saved.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(saved->InitHXTIFF(version, E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(source->GetSize(&names, &values, &tables, 1), S_OK);
    IHXTGroupPtr group(saved);
    ASSERT_TRUE(group);
    IFilePtr file;
    ASSERT_EQ(group->GetIFile(&file), S_OK);
    ASSERT_EQ(file->SetCalculedSize(names, values, tables), S_OK);
    ASSERT_EQ(saved->CreateFile(_bstr_t(path), 0), S_OK);
    ASSERT_EQ(saved->CreateStandardTree(), S_OK);
    ASSERT_EQ(source->Transfert(saved, 0), S_OK);
    ASSERT_EQ(saved->CloseFile(1), S_OK);
  }

  // A copy of the open setup with `groups` groups, the current one `current`.
  IHXTIFF50Ptr SetupOf(ULONG groups, BYTE current) {
    IHXTIFF50Ptr copy;
    EXPECT_EQ(copy.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(copy->InitHXTIFF(instrument->GetAppFileVersion(), E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                               E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    EXPECT_EQ(copy->CreateStandardTree(), S_OK);
    EXPECT_EQ(Live()->Transfert(copy, 0), S_OK);
    ISetupPtr setup = copy->GetSetupGroupValue();
    // Every group as a user leaves it: in steel.
    while (setup->GetGroupUTQtyValue() < groups) {
      setup->AddGroupUTValue();
      EXPECT_EQ(copy->GetGroupUTPointerValue(setup->GetGroupUTQtyValue() - 1)->SetMaterialVelocity(5890.0), S_OK);
    }
    EXPECT_EQ(setup->SetCurrentGroup(current), S_OK);
    return copy;
  }

  // What the view reported, for a failure's message.
  std::string Reports() {
    std::string all;
    for (const CString& r : view->reports) all += platform::ToUtf8(static_cast<LPCTSTR>(r)) + "\n";
    return all;
  }
  std::string Bytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Host(const char16_t* platformPath) {
    std::string path = platform::ToUtf8(platformPath);
    for (char& c : path)
      if (c == '\\') c = '/';
    return root.path() + path;
  }
};

struct Case {
  const char* what;
  ULONG version;  // 0: the instrument's own
  ULONG groups;
  BYTE current;
  bool remote;
  int result;
  EStatus status;
  std::vector<UINT> messages;
  unsigned char groupsAfter;
  bool named;  // the open setup took the file's name
};

TEST_F(SetupLoadingOnHost, FilesAreAnsweredAndTheOpenSetupKeptUnlessAccepted) {
  const ULONG own = instrument->GetAppFileVersion();
  const std::vector<Case> cases = {
      {"two groups", 0, 2, 1, false, 1, EStatus::eLoaded, {}, 2, true},
      // Taken with its first eight groups and group 1 current; eight groups of 61 laws are more
      // than the 16x128 module takes, so the load says it is not shown.
      {"nine groups, the ninth current", 0, 9, 8, false, 0, EStatus::eNotShown, {}, 8, true},
      {"a newer version", own + 1, 1, 0, false, 0, EStatus::eUnsupportedVersion, {5474}, 1, false},
      {"version 9, whose upgrade exists", 9, 1, 0, false, 0, EStatus::eUnsupportedVersion, {5474}, 1, false},
      {"version 8", 8, 1, 0, false, 0, EStatus::eUnsupportedVersion, {5474}, 1, false},
      // Under remote control too.
      {"version 10", 10, 1, 0, true, 0, EStatus::eUnsupportedVersion, {5474}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the one-group default.
    ISetupPtr live = Live()->GetSetupGroupValue();
    while (live->GetGroupUTQtyValue() > 1) ASSERT_EQ(live->RemoveGroupUT(live->GetGroupUTQtyValue() - 1), S_OK);
    instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Before.pas");
    ASSERT_NO_FATAL_FAILURE(Write(SetupOf(c.groups, c.current), c.version ? c.version : own, u"\\Temp\\Load.pas"));
    view->ChangeRemoteControlState(c.remote);
    view->messages.clear();
    EXPECT_EQ(view->OpenFile(u"\\Temp\\Load.pas", false, false), c.result);
    view->ChangeRemoteControlState(false);
    EXPECT_EQ(view->GetLastOpenFileStatus(), c.status) << Reports();
    EXPECT_EQ(view->GetLastOpenFileMessages(), c.messages);
    EXPECT_EQ(view->GetGroupQty(), c.groupsAfter);
    EXPECT_EQ(Live()->GetSetupGroupValue()->GetGroupUTQtyValue(), c.groupsAfter);
    EXPECT_EQ(Live()->GetSetupGroupValue()->GetCurrentGroupValue(), c.current < c.groupsAfter ? c.current : 0);
    EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()),
              c.named ? u"\\Temp\\Load.pas" : u"\\Temp\\Before.pas");
    // The load always gives back parameters, timers and the acquisition.
    EXPECT_FALSE(view->IsUpdateParamSuspended());
    EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
    EXPECT_TRUE(run->engine.IsRunning());
    // A refused file touches no display. (A shown setup of several groups meets the display
    // updates' missing angle-corrected factors, which is not the load's.)
    if (!c.named) {
      EXPECT_TRUE(fatal.empty());
    }
    fatal.clear();
  }
}

TEST_F(SetupLoadingOnHost, TheVersionMessageNamesBothVersionsInHex) {
  ASSERT_NO_FATAL_FAILURE(Write(SetupOf(1, 0), 9, u"\\Temp\\Nine.pas"));
  EXPECT_EQ(view->OpenFile(u"\\Temp\\Nine.pas", false, false), 0);
  ASSERT_EQ(view->messages.size(), 1u);
  const std::u16string text(static_cast<LPCTSTR>(view->messages[0]));
  EXPECT_NE(text.find(u"You cannot load this file version (9) on this application (1080004)."), std::u16string::npos)
      << platform::ToUtf8(text);
}

TEST_F(SetupLoadingOnHost, NoFileOrNotAFileIsRefusedAndSaidUnlessRemote) {
  {
    std::ofstream(Host(u"\\Temp\\Garbage.pas"), std::ios::binary) << "this is not a setup";
  }
  struct Refusal {
    const char16_t* name;
    bool remote;
    EStatus status;
    std::vector<UINT> messages;
  };
  const std::vector<Refusal> refusals = {
      {u"", false, EStatus::eEmptyName, {5365}},
      // An empty name is said even under remote control.
      {u"", true, EStatus::eEmptyName, {5365}},
      {u"\\Temp\\Missing.pas", false, EStatus::eCannotOpen, {5365}},
      {u"\\Temp\\Missing.pas", true, EStatus::eCannotOpen, {}},
      {u"\\Temp\\Garbage.pas", false, EStatus::eCannotOpen, {5365}},
  };
  instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Kept.pas");
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(platform::ToUtf8(r.name) + (r.remote ? " remote" : ""));
    view->ChangeRemoteControlState(r.remote);
    EXPECT_EQ(view->OpenFile(r.name, false, false), 0);
    view->ChangeRemoteControlState(false);
    EXPECT_EQ(view->GetLastOpenFileStatus(), r.status) << Reports();
    EXPECT_EQ(view->GetLastOpenFileMessages(), r.messages);
    EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Kept.pas");
    EXPECT_FALSE(view->IsUpdateParamSuspended());
    EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
    EXPECT_TRUE(run->engine.IsRunning());
  }
}

TEST_F(SetupLoadingOnHost, ARefusedFileLeavesTheOpenSetupByteIdentical) {
  // The open setup made distinct from the default: two groups, the second current.
  ISetupPtr live = Live()->GetSetupGroupValue();
  live->AddGroupUTValue();
  ASSERT_EQ(live->SetCurrentGroup(1), S_OK);
  ASSERT_NO_FATAL_FAILURE(Write(Live(), instrument->GetAppFileVersion(), u"\\Temp\\Before.pas"));
  ASSERT_NO_FATAL_FAILURE(Write(SetupOf(3, 0), instrument->GetAppFileVersion() + 1, u"\\Temp\\Newer.pas"));
  EXPECT_EQ(view->OpenFile(u"\\Temp\\Newer.pas", false, false), 0);
  ASSERT_NO_FATAL_FAILURE(Write(Live(), instrument->GetAppFileVersion(), u"\\Temp\\After.pas"));
  const std::string before = Bytes(Host(u"\\Temp\\Before.pas"));
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(before == Bytes(Host(u"\\Temp\\After.pas")));
}

TEST_F(SetupLoadingOnHost, ATOFDSkewLoadsAsOneOfTheTwoTOFDSkews) {
  const struct {
    double saved, loaded;
  } skews[] = {{90.0, 270.0}, {45.0, 180.0}, {270.0, 270.0}, {180.0, 180.0}, {0.0, 180.0}, {90.1, 180.0}};
  for (const auto& s : skews) {
    SCOPED_TRACE(s.saved);
    EXPECT_DOUBLE_EQ(CVQDUTViewClass::TOFDInterfaceSkewOnLoad(s.saved), s.loaded);
  }
}

// A data file's stored data name every group: one of nine groups is refused whole, not trimmed,
// and the open setup stays.
TEST_F(SetupLoadingOnHost, ADataFileOfMoreGroupsThanTheInstrumentTakesIsRefused) {
  IHXTIFF50Ptr nine = SetupOf(9, 0);
  ASSERT_EQ(nine->GetDataGroupValue()->SetCScanPrimaryData(1), S_OK);
  ASSERT_NE(nine->IsADataFileValue(), 0);
  ASSERT_NO_FATAL_FAILURE(Write(nine, instrument->GetAppFileVersion(), u"\\Temp\\Nine.tpd"));
  instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Before.pas");
  EXPECT_EQ(view->OpenFile(u"\\Temp\\Nine.tpd", false, false), 0);
  EXPECT_EQ(view->GetLastOpenFileStatus(), EStatus::eTooManyGroups) << Reports();
  EXPECT_EQ(view->GetLastOpenFileMessages(), std::vector<UINT>{5365});
  EXPECT_EQ(Live()->GetSetupGroupValue()->GetGroupUTQtyValue(), 1u);
  EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Before.pas");
  EXPECT_FALSE(view->IsUpdateParamSuspended());
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
  EXPECT_TRUE(run->engine.IsRunning());
}

// The loaded file's current group is shown in full even when the group of that number was
// already current: the group change is asked with its force.
TEST_F(SetupLoadingOnHost, TheLoadedCurrentGroupIsShownEvenUnderTheSameNumber) {
  ASSERT_NO_FATAL_FAILURE(Write(SetupOf(1, 0), instrument->GetAppFileVersion(), u"\\Temp\\One.pas"));
  ASSERT_EQ(Live()->GetSetupGroupValue()->GetCurrentGroupValue(), 0u);
  view->changes.clear();
  EXPECT_EQ(view->OpenFile(u"\\Temp\\One.pas", false, false), 1) << Reports();
  EXPECT_EQ(view->changes, (std::vector<std::pair<unsigned, bool>>{{0u, true}}));
  // A refused file changes no group.
  view->changes.clear();
  ASSERT_NO_FATAL_FAILURE(Write(SetupOf(1, 0), instrument->GetAppFileVersion() + 1, u"\\Temp\\Newer.pas"));
  EXPECT_EQ(view->OpenFile(u"\\Temp\\Newer.pas", false, false), 0);
  EXPECT_TRUE(view->changes.empty());
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
