// Loading setup files into the phased-array view on the device host: files written here in the
// versions and shapes a user may bring, each loaded through the view, with what the view answers,
// says and keeps. A refused file leaves the open setup as it was, byte for byte when saved again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Instrument/tests/TestStorageControl.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/ProbeRecords.h"
#include "Platform/Devices/Control.h"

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
  // The board element mode a module of another kind would give; none: the instrument's own.
  int elementMode = -1;
  unsigned long GetBoardElementMode() override {
    return elementMode < 0 ? CPAMainView::GetBoardElementMode() : static_cast<unsigned long>(elementMode);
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

// A setup says whether the probes are looked for: the detection starts or stops with it; a
// refused file leaves it as it was.
TEST_F(SetupLoadingOnHost, TheLoadedSetupStartsOrStopsTheProbeDetection) {
  ASSERT_TRUE(view->IsProbeDetectionAvailable());
  ASSERT_FALSE(view->IsProbeDetectionRunning());
  const struct {
    const char* what;
    long autoDetect;
    ULONG version;  // 0: the instrument's own
    bool runningAfter;
  } loads[] = {
      {"asks for it", 1, 0, true},
      {"asks again", 1, 0, true},
      {"refused, asking not", 0, 9, true},
      {"asks not", 0, 0, false},
      {"refused, asking", 1, 9, false},
  };
  for (const auto& l : loads) {
    SCOPED_TRACE(l.what);
    IHXTIFF50Ptr file = SetupOf(1, 0);
    ASSERT_EQ(file->GetTessivorPointerValue()->SetAutoDetectProbe(l.autoDetect), S_OK);
    ASSERT_NO_FATAL_FAILURE(Write(file, l.version ? l.version : instrument->GetAppFileVersion(), u"\\Temp\\Detect.pas"));
    view->OpenFile(u"\\Temp\\Detect.pas", false, false);
    EXPECT_EQ(view->IsProbeDetectionRunning(), l.runningAfter);
  }
  view->EnableProbeDetection(false);
}

// The storage control's clients hear of every load, with the file's name, before anything is
// read; a notice the storage control fails stops the load, and the open setup stays.
TEST_F(SetupLoadingOnHost, TheStorageControlHearsOfALoadBeforeItStarts) {
  ASSERT_NO_FATAL_FAILURE(Write(SetupOf(1, 0), instrument->GetAppFileVersion(), u"\\Temp\\Told.pas"));
  instrument_test::TestStorageControl storageControl;
  instrument->SetStorageControl(&storageControl);
  const struct {
    const char* what;
    const char16_t* name;
    HRESULT answer;
    int result;
    EStatus status;
    const char16_t* nameAfter;
  } loads[] = {
      {"taken", u"\\Temp\\Told.pas", S_OK, 1, EStatus::eLoaded, u"\\Temp\\Told.pas"},
      {"an empty name, told too", u"", S_OK, 0, EStatus::eEmptyName, u"\\Temp\\Before.pas"},
      {"the notice fails", u"\\Temp\\Told.pas", E_FAIL, 0, EStatus::eError, u"\\Temp\\Before.pas"},
  };
  for (const auto& l : loads) {
    SCOPED_TRACE(l.what);
    instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Before.pas");
    storageControl.loadsStarted.clear();
    storageControl.loadStartedAnswer = l.answer;
    view->reports.clear();
    EXPECT_EQ(view->OpenFile(l.name, false, false), l.result);
    EXPECT_EQ(storageControl.loadsStarted, std::vector<std::u16string>{l.name});
    EXPECT_EQ(view->GetLastOpenFileStatus(), l.status) << Reports();
    EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), l.nameAfter);
    EXPECT_EQ(view->reports.empty(), SUCCEEDED(l.answer)) << Reports();
    EXPECT_FALSE(view->IsUpdateParamSuspended());
    EXPECT_TRUE(run->engine.IsRunning());
  }
  instrument->SetStorageControl(nullptr);
  fatal.clear();
}

// A file that keeps fewer alarms, outputs or rulers than the instrument has loads with the
// instrument's: the alarms the open setup had, the module's 4 alarm and 2 analog outputs, and one
// ruler for each of the 18 ultrasound axes, the added ones of their axis' type.
TEST_F(SetupLoadingOnHost, AFileOfFewerAlarmsOutputsOrRulersLoadsWithTheInstrumentsOwn) {
  const ULONG alarms = Live()->GetSetupGroupValue()->GetAlarmQtyValue();
  ASSERT_GT(alarms, 0u);
  const long instrumentsGroupA = Live()->GetSetupGroupValue()->GetAlarmValue(0)->GetGroupA_IDValue();
  IHXTIFF50Ptr file = SetupOf(2, 0);
  // The open setup's alarms as a user left them: none of them may stay in place of the
  // instrument's for a file that brings no alarm.
  {
    ISetupPtr open = Live()->GetSetupGroupValue();
    ASSERT_EQ(open->GetAlarmValue(0)->SetGroupA_ID(instrumentsGroupA + 7), S_OK);
    open->AddAlarmValue()->SetGroupA_ID(instrumentsGroupA + 8);
    ASSERT_EQ(open->GetAlarmQtyValue(), alarms + 1);
  }
  ISetupPtr setup = file->GetSetupGroupValue();
  while (setup->GetAlarmQtyValue() > 0) ASSERT_EQ(setup->RemoveAlarm(setup->GetAlarmQtyValue() - 1), S_OK);
  while (setup->GetAlarmOutputQtyValue() > 1) ASSERT_EQ(setup->RemoveAlarmOutput(setup->GetAlarmOutputQtyValue() - 1), S_OK);
  while (setup->GetAnalogOutputQtyValue() > 0) ASSERT_EQ(setup->RemoveAnalogOutput(setup->GetAnalogOutputQtyValue() - 1), S_OK);
  // Group 0 keeps its first 5 rulers, group 1 none.
  const ULONG kept[] = {5, 0};
  for (ULONG g = 0; g < 2; ++g) {
    IGroupBasePtr base = file->GetGroupBasePointerValue(g);
    while (base->GetRulerInfoQtyValue() > kept[g]) ASSERT_EQ(base->RemoveRulerInfo(base->GetRulerInfoQtyValue() - 1), S_OK);
  }
  ASSERT_NO_FATAL_FAILURE(Write(file, instrument->GetAppFileVersion(), u"\\Temp\\Fewer.pas"));
  ASSERT_EQ(view->OpenFile(u"\\Temp\\Fewer.pas", false, false), 1) << Reports();
  ISetupPtr loaded = Live()->GetSetupGroupValue();
  EXPECT_EQ(loaded->GetAlarmQtyValue(), alarms);
  EXPECT_EQ(loaded->GetAlarmValue(0)->GetGroupA_IDValue(), instrumentsGroupA) << "the instrument's alarm, not the user's";
  EXPECT_EQ(loaded->GetAlarmOutputQtyValue(), 4u);
  EXPECT_EQ(loaded->GetAnalogOutputQtyValue(), 2u);
  for (ULONG g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    IGroupBasePtr base = Live()->GetGroupBasePointerValue(g);
    ASSERT_EQ(base->GetRulerInfoQtyValue(), 18u);
    for (ULONG r = kept[g]; r < 18; ++r) EXPECT_EQ(base->GetRulerInfoValue(r)->GetAxisTypeValue(), r);
  }
  fatal.clear();
}

// A loaded setup's probe and wedge follow their files in the user folders: one whose file says
// otherwise is loaded from it again, with the calibrations lost and the groups named; one without
// a file gets a file written from the setup; a data file keeps the probe it was acquired with.
TEST_F(SetupLoadingOnHost, ALoadedSetupsProbeAndWedgeFollowTheirFiles) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(view->GetStorageInformation());
  ASSERT_NE(storage, nullptr);
  const CString probes = storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice);
  const CString wedges = storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice);
  // The files a user keeps: a 32-element probe at 5 MHz, and a 36 degree wedge at 2330 m/s.
  EStructError error{};
  CUT_PAProbeInformation probeFile;
  probeFile.SetAll(1, u"5L32", u"P32A", 32, 0.6e-3, 5e6, 0.012, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(probeFile.Write(probes + u"P32A.tpp"), 1);
  CUT_PAWedgeInformation wedgeFile;
  wedgeFile.SetAll(u"SA32", u"W36", 36.0, eWedgeOrientationNormal, 0.020, 0.0, 0.008, 2330.0, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedgeFile.Write(wedges + u"W36.tpw"), 1);
  // The open setup takes them, as the selection does.
  view->OnTxProbeSelectionChange(probes + u"P32A.tpp");
  view->OnTxWedgeSelectionChange(wedges + u"W36.tpw");
  ASSERT_EQ(std::u16string(static_cast<const char16_t*>(Live()->GetGroupUTPointerValue(0)->GetWedgeValue(0)->GetSerialNumberValue())),
            u"W36");

  const char16_t* const probeSynchronized =
      u"Probe synchronization completed:\n\n\nProbe synchronization done on group(s):\n1";
  const char16_t* const probeSynchronizedCalibrationLost =
      u"Probe synchronization completed:\n\n\nProbe synchronization done on group(s):\n1\n\nAll calibrations lost on "
      u"group(s):\n1";
  const char16_t* const wedgeSynchronized =
      u"Wedge synchronization completed:\n\n\nWedge synchronization done on group(s):\n1";
  struct SyncCase {
    const char* what;
    const char16_t* file;
    bool data;
    double probeFrequency;  // the setup's, both slots
    double wedgeVelocity;
    bool calibrated;
    std::vector<std::u16string> said;
    double frequencyAfter, velocityAfter;
    bool calibratedAfter;
  };
  const std::vector<SyncCase> cases = {
      {"as its files say", u"\\Temp\\Same.pas", false, 5e6, 2330.0, true, {}, 5e6, 2330.0, true},
      {"the probe's file says 5 MHz", u"\\Temp\\Probe.pas", false, 2.25e6, 2330.0, false, {probeSynchronized}, 5e6,
       2330.0, false},
      {"the same, calibrated", u"\\Temp\\Probe.pas", false, 2.25e6, 2330.0, true, {probeSynchronizedCalibrationLost},
       5e6, 2330.0, false},
      {"the wedge's file says 2330 m/s", u"\\Temp\\Wedge.pas", false, 5e6, 2000.0, false, {wedgeSynchronized}, 5e6,
       2330.0, false},
      {"a data file", u"\\Temp\\Data.tpd", true, 2.25e6, 2000.0, false, {}, 2.25e6, 2000.0, false},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    IHXTIFF50Ptr file = SetupOf(1, 0);
    IGroupUTPtr group = file->GetGroupUTPointerValue(0);
    for (ULONG i = 0; i < 2; ++i) {
      ASSERT_EQ(group->GetProbeValue(i)->SetFrequency(c.probeFrequency), S_OK);
      ASSERT_EQ(group->GetWedgeValue(i)->SetVelocity(c.wedgeVelocity), S_OK);
    }
    ASSERT_EQ(group->SetIsVelocityCalibrated(c.calibrated ? 1 : 0), S_OK);
    if (c.data) {
      ASSERT_EQ(file->GetDataGroupValue()->SetCScanPrimaryData(1), S_OK);
    }
    ASSERT_NO_FATAL_FAILURE(Write(file, instrument->GetAppFileVersion(), c.file));
    view->messages.clear();
    view->OpenFile(c.file, false, false);
    EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), c.file) << Reports();
    std::vector<std::u16string> said;
    for (const CString& m : view->messages) said.emplace_back(static_cast<LPCTSTR>(m));
    EXPECT_EQ(said, c.said);
    IGroupUTPtr after = Live()->GetGroupUTPointerValue(0);
    for (ULONG i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(after->GetProbeValue(i)->GetFrequencyValue(), c.frequencyAfter) << "probe " << i;
      EXPECT_DOUBLE_EQ(after->GetWedgeValue(i)->GetVelocityValue(), c.velocityAfter) << "wedge " << i;
    }
    EXPECT_EQ(after->GetIsVelocityCalibratedValue() != 0, c.calibratedAfter);
    // The files themselves are never written over.
    CUT_PAProbeInformation probeNow;
    ASSERT_EQ(probeNow.Read(probes + u"P32A.tpp"), 1);
    EXPECT_DOUBLE_EQ(probeNow.GetProbeFrequency(), 5e6);
    CUT_PAWedgeInformation wedgeNow;
    ASSERT_EQ(wedgeNow.Read(wedges + u"W36.tpw"), 1);
    EXPECT_DOUBLE_EQ(wedgeNow.GetVelocity(), 2330.0);
    fatal.clear();
  }

  // A probe and a wedge without files: files of their names are written from the setup, and the
  // load says nothing.
  IHXTIFF50Ptr file = SetupOf(1, 0);
  IGroupUTPtr group = file->GetGroupUTPointerValue(0);
  for (ULONG i = 0; i < 2; ++i) {
    IProbeUTPtr probe = group->GetProbeValue(i);
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"S16")), S_OK);
    ASSERT_EQ(probe->SetModelNumber(_bstr_t(u"5L16")), S_OK);
    ASSERT_EQ(probe->SetElementQty(16), S_OK);
    ASSERT_EQ(probe->SetElementPitch(0.5e-3), S_OK);
    ASSERT_EQ(probe->SetFrequency(2.25e6), S_OK);
    ASSERT_EQ(probe->SetReferencePoint(-0.010), S_OK);
    IWedgeUTPtr wedge = group->GetWedgeValue(i);
    ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"W40")), S_OK);
    ASSERT_EQ(wedge->SetModelNumber(_bstr_t(u"SA16")), S_OK);
    ASSERT_EQ(wedge->SetIncidentAngle(40.0), S_OK);
    ASSERT_EQ(wedge->SetVelocity(2680.0), S_OK);
  }
  ASSERT_NO_FATAL_FAILURE(Write(file, instrument->GetAppFileVersion(), u"\\Temp\\New.pas"));
  view->messages.clear();
  view->OpenFile(u"\\Temp\\New.pas", false, false);
  EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\New.pas") << Reports();
  EXPECT_TRUE(view->messages.empty()) << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(view->messages[0])));
  CUT_PAProbeInformation written;
  ASSERT_EQ(written.Read(probes + u"S16.tpp"), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(written.GetProbeModel())), u"5L16");
  EXPECT_EQ(written.GetElementQty(), 16u);
  EXPECT_DOUBLE_EQ(written.GetProbeFrequency(), 2.25e6);
  EXPECT_NEAR(written.GetReferencePoint(), 0.010, 1e-12);
  CUT_PAWedgeInformation writtenWedge;
  ASSERT_EQ(writtenWedge.Read(wedges + u"W40.tpw"), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(writtenWedge.GetModel())), u"SA16");
  EXPECT_DOUBLE_EQ(writtenWedge.GetAngle(), 40.0);
  EXPECT_DOUBLE_EQ(writtenWedge.GetVelocity(), 2680.0);
  IGroupUTPtr after = Live()->GetGroupUTPointerValue(0);
  EXPECT_DOUBLE_EQ(after->GetProbeValue(0)->GetFrequencyValue(), 2.25e6);
  EXPECT_DOUBLE_EQ(after->GetWedgeValue(0)->GetVelocityValue(), 2680.0);
  fatal.clear();
}

// The open setup reset to the instrument's defaults, in the document every holder has: one group,
// the module's 4 alarm and 2 analog outputs, a ruler for each of the 18 axes, the velocity of the
// default material, the device model of the module.
TEST_F(SetupLoadingOnHost, TheOpenSetupIsResetToTheInstrumentsDefaultsInPlace) {
  const IHXTIFF50Ptr before = Live();
  ISetupPtr setup = before->GetSetupGroupValue();
  setup->AddGroupUTValue();
  setup->AddGroupUTValue();
  ASSERT_EQ(setup->SetCurrentGroup(2), S_OK);
  ASSERT_EQ(before->GetGroupUTPointerValue(0)->SetMaterialVelocity(1234.0), S_OK);
  while (setup->GetAlarmOutputQtyValue() > 1) ASSERT_EQ(setup->RemoveAlarmOutput(setup->GetAlarmOutputQtyValue() - 1), S_OK);
  IGroupBasePtr base = before->GetGroupBasePointerValue(0);
  while (base->GetRulerInfoQtyValue() > 3) ASSERT_EQ(base->RemoveRulerInfo(base->GetRulerInfoQtyValue() - 1), S_OK);
  ASSERT_EQ(before->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(u"")), S_OK);
  // The engine acquires with 640 points; the reset changes the document alone.
  view->UTSetPointsQty(ePointQtyMode640, 640, 0, 0, false);
  IVqdUT_AscanPtr ascan = before->GetGroupUTPointerValue(0)->GetContextValue(0)->GetAscanGroupValue();
  ASSERT_EQ(ascan->GetPointQtyValue(), 640u);
  const unsigned long engineBytes = run->engine.GetAScanCycleByteQty();

  view->ResetHXTIFFToDefault(false);
  ASSERT_TRUE(Live() == before) << "the holders keep their document";
  EXPECT_EQ(setup->GetGroupUTQtyValue(), 1u);
  EXPECT_EQ(setup->GetCurrentGroupValue(), 0u);
  EXPECT_EQ(setup->GetAlarmOutputQtyValue(), 4u);
  EXPECT_EQ(setup->GetAnalogOutputQtyValue(), 2u);
  EXPECT_EQ(before->GetGroupBasePointerValue(0)->GetRulerInfoQtyValue(), 18u);
  // Steel, the default part's material: 5890 m/s for longitudinal waves.
  EXPECT_DOUBLE_EQ(before->GetGroupUTPointerValue(0)->GetMaterialVelocityValue(), 5890.0);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(before->GetGeneralInformationGroupValue()->GetDeviceModelNameValue())),
            u"TSVR-M-PA16128");
  IVqdUT_AscanPtr reset = before->GetGroupUTPointerValue(0)->GetContextValue(0)->GetAscanGroupValue();
  EXPECT_EQ(reset->GetPointQtyValue(), 320u);
  EXPECT_EQ(reset->GetPointQtyModeValue(), ePointQtyMode320);
  EXPECT_EQ(run->engine.GetAScanCycleByteQty(), engineBytes) << "the engine keeps the points it acquires with";
  EXPECT_TRUE(view->reports.empty()) << Reports();
  fatal.clear();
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

// Pitch-and-catch beams against the module: every context of group 0 fires and listens on the
// elements given, its probes of 16 elements (16 pulsers, elements 0 to 15).
struct SElement {
  bool emits, receives;
  TElement emitter, receiver;
};
std::vector<SElement> Elements(int emitters, int receivers, int firstReceiver, bool both) {
  std::vector<SElement> elements;
  if (both) {
    for (int e = 0; e < 16; ++e) elements.push_back({true, true, TElement(e), TElement(e)});
    return elements;
  }
  for (int e = 0; e < emitters; ++e) elements.push_back({true, false, TElement(e), 0});
  for (int r = 0; r < receivers; ++r) elements.push_back({false, true, 0, TElement(firstReceiver + r)});
  return elements;
}

TEST_F(SetupLoadingOnHost, APitchAndCatchFileIsTakenAsTheModuleFiresAndListens) {
  struct PitchCase {
    const char* what;
    int mode;
    long receiverMode;  // of element 0: 0 pitch-and-catch
    std::vector<SElement> elements;
    bool loaded;
  };
  const std::vector<PitchCase> cases = {
      {"mode 0, 8 emitters and 8 other receivers", 0, 0, Elements(8, 8, 8, false), true},
      {"mode 0, element 7 both fires and listens", 0, 0, Elements(8, 8, 7, false), false},
      {"mode 1, the shared element", 1, 0, Elements(8, 8, 7, false), true},
      {"mode 1, 16 emitters and 16 receivers on 16 pulsers", 1, 0, Elements(0, 0, 0, true), true},
      {"another mode, 16 + 16 on 16 pulsers", 4, 0, Elements(0, 0, 0, true), false},
      {"another mode, the shared element, 8 + 8", 4, 0, Elements(8, 8, 7, false), true},
      {"mode 0, 16 + 16 in pulse-echo: not asked", 0, 1, Elements(0, 0, 0, true), true},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    IHXTIFF50Ptr file = SetupOf(1, 0);
    IGroupUTPtr group = file->GetGroupUTPointerValue(0);
    for (ULONG p = 0; p < 2; ++p) ASSERT_EQ(group->GetProbeValue(p)->SetElementQty(16), S_OK);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG k = 0; k < contexts; ++k) {
      IVqdUT_BeamPtr beam = group->GetContextValue(k)->GetBeamGroupValue();
      // S_FALSE: the beam had that many already.
      ASSERT_TRUE(SUCCEEDED(beam->SetElementQuantity(static_cast<BYTE>(c.elements.size()))));
      ASSERT_EQ(beam->GetElementQuantityValue(), c.elements.size());
      for (BYTE e = 0; e < c.elements.size(); ++e) {
        ASSERT_EQ(beam->SetEmitterState(e, c.elements[e].emits ? 1 : 0), S_OK);
        ASSERT_EQ(beam->SetReceiverState(e, c.elements[e].receives ? 1 : 0), S_OK);
        ASSERT_EQ(beam->SetEmitterElement(e, c.elements[e].emitter), S_OK);
        ASSERT_EQ(beam->SetReceiverElement(e, c.elements[e].receiver), S_OK);
        ASSERT_EQ(beam->SetReceiverMode(e, c.receiverMode), S_OK);
      }
    }
    ASSERT_NO_FATAL_FAILURE(Write(file, instrument->GetAppFileVersion(), u"\\Temp\\Pitch.pas"));
    instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Before.pas");
    view->elementMode = c.mode;
    view->messages.clear();
    const int result = view->OpenFile(u"\\Temp\\Pitch.pas", false, false);
    if (c.loaded) {
      EXPECT_NE(view->GetLastOpenFileStatus(), EStatus::ePitchAndCatchRefused) << Reports();
      EXPECT_TRUE(view->GetLastOpenFileMessages().empty());
      EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Pitch.pas");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(view->GetLastOpenFileStatus(), EStatus::ePitchAndCatchRefused);
      EXPECT_EQ(view->GetLastOpenFileMessages(), std::vector<UINT>{5393});
      ASSERT_EQ(view->messages.size(), 1u);
      EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->messages[0])),
                u"Cannot load this file. The current acquisition module does not support this pitch-and-catch "
                u"configuration.");
      EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Before.pas");
      EXPECT_TRUE(run->engine.IsRunning());
    }
    fatal.clear();
  }
}

// The connected probe on the board's 1-Wire memory, known to the view through its detection.
class ProbeModelLoadingOnHost : public SetupLoadingOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SetupLoadingOnHost::SetUp());
    std::ofstream(root.path() + "/Windows/ProbeId.prov") << probeidtest::kKeyLine;
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    app.m_pMainWnd = view;
    ASSERT_EQ(Live()->GetGroupUTPointerValue(0)->SetGroupMode(eGroupMode_PhasedArray), S_OK);
    ASSERT_TRUE(view->EnableProbeDetection(true));
    const std::vector<uint8_t> memory = probeidtest::Memory(probeidtest::Record());
    ASSERT_TRUE(control->Set("onewire.memory", probeidtest::Hex(memory.data(), memory.size()))) << control->Error();
    ASSERT_TRUE(control->Set("onewire.probe", "1")) << control->Error();
    bool identified = false;
    for (int i = 0; i < 4000 && !identified; ++i) {
      driver->Advance(10);
      driver->PumpUntilIdle();
      identified = view->GetProbeIdentity().m_byProbeIdentified == 1;
      if (!identified) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(identified) << "status " << view->GetLastProbeIDStatus();
  }
  void TearDown() override {
    if (view && initialised) {
      view->Uninit();
      initialised = false;
    }
    app.m_pMainWnd = nullptr;
    control.reset();
    SetupLoadingOnHost::TearDown();
  }
  static std::string Model(IGroupUTPtr group) {
    const _bstr_t model = group->GetProbeValue(0)->GetModelNumberValue();
    return model.length() ? platform::ToUtf8(static_cast<const char16_t*>(model)) : std::string();
  }
  static std::string WedgeModel(IGroupUTPtr group) {
    const _bstr_t model = group->GetWedgeValue(0)->GetModelNumberValue();
    return model.length() ? platform::ToUtf8(static_cast<const char16_t*>(model)) : std::string();
  }
  std::unique_ptr<sim::Control> control;
};

// A setup made for another probe model than the connected 5L64-A12: refused when locked, else
// asked about, and loaded with the probe in use (its definitions, its wedge, no calibration).
TEST_F(ProbeModelLoadingOnHost, ASetupOfAnotherProbeModelIsAskedAboutOrRefused) {
  // The probe in use, as the detection applied it, with a wedge and a characterisation of its own.
  IGroupUTPtr live = Live()->GetGroupUTPointerValue(0);
  ASSERT_EQ(Model(live), "5L64-A12");
  // Each wedge under a name of its own: the load writes a wedge without a file into one of that
  // name, and a wedge that no longer matches its file is loaded from it again.
  ASSERT_EQ(live->GetWedgeValue(0)->SetSerialNumber(_bstr_t(u"W55")), S_OK);
  ASSERT_EQ(live->GetWedgeValue(0)->SetModelNumber(_bstr_t(u"SA12-N55S")), S_OK);
  ASSERT_EQ(live->GetWedgeValue(0)->SetVelocity(2330.0), S_OK);
  IProbeUTPtr liveProbe = live->GetProbeValue(0);
  while (liveProbe->GetProbeUTCharacterisationQtyValue() == 0) liveProbe->AddProbeUTCharacterisationValue();
  ASSERT_EQ(liveProbe->GetProbeUTCharacterisationValue(0)->SetBlockName(_bstr_t(u"IIW-1")), S_OK);
  ASSERT_EQ(liveProbe->GetProbeUTCharacterisationValue(0)->SetMinus6dbCenterFrequency(4.8e6), S_OK);

  struct ModelCase {
    const char* what;
    const char16_t* model;  // the file's probe
    bool locked, remote, answer, check;
    int result;
    EStatus status;
    std::vector<UINT> messages;
    const char* probeAfter;  // the open setup's, "" when the file was refused
    const char* wedgeAfter;
  };
  const std::vector<ModelCase> cases = {
      {"the same model", u"5L64-A12", false, false, true, true, 1, EStatus::eLoaded, {}, "5L64-A12", "W-FILE"},
      {"another model, kept", u"10L32-X", false, false, true, true, 1, EStatus::eLoaded, {5395}, "5L64-A12",
       "SA12-N55S"},
      {"another model, not wanted", u"10L32-X", false, false, false, true, 0, EStatus::eProbeModelRefused, {5395}, "",
       ""},
      {"another model, locked", u"10L32-X", true, false, true, true, 0, EStatus::eProbeModelRefused, {5855}, "", ""},
      {"another model, locked, remote", u"10L32-X", true, true, true, true, 0, EStatus::eProbeModelRefused, {}, "", ""},
      {"another model, remote: kept unasked", u"10L32-X", false, true, false, true, 1, EStatus::eLoaded, {}, "5L64-A12",
       "SA12-N55S"},
      {"another model, the probe not compared", u"10L32-X", false, false, false, false, 1, EStatus::eLoaded, {},
       "10L32-X", "W-FILE"},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.what);
    IHXTIFF50Ptr file = SetupOf(1, 0);
    IGroupUTPtr group = file->GetGroupUTPointerValue(0);
    ASSERT_EQ(group->GetProbeValue(0)->SetModelNumber(_bstr_t(c.model)), S_OK);
    ASSERT_EQ(group->GetProbeValue(0)->SetFrequency(2.25e6), S_OK);
    ASSERT_EQ(group->GetWedgeValue(0)->SetSerialNumber(_bstr_t(u"WF1")), S_OK);
    ASSERT_EQ(group->GetWedgeValue(0)->SetModelNumber(_bstr_t(u"W-FILE")), S_OK);
    ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
    ASSERT_EQ(group->SetIsSensitivityCalibrated(1), S_OK);
    ITessivorPtr node = file->GetTessivorPointerValue();
    ASSERT_EQ(node->SetAutoDetectProbe(1), S_OK);
    ASSERT_EQ(node->SetIsSetupLock(c.locked ? 1 : 0), S_OK);
    ASSERT_NO_FATAL_FAILURE(Write(file, instrument->GetAppFileVersion(), u"\\Temp\\Probe.pas"));
    instrument->SetInspectionFilePathAndFilename(u"\\Temp\\Before.pas");
    const std::string before = Model(Live()->GetGroupUTPointerValue(0));
    view->answer = c.answer;
    view->asked.clear();
    view->messages.clear();
    view->ChangeRemoteControlState(c.remote);
    EXPECT_EQ(view->OpenFile(u"\\Temp\\Probe.pas", false, c.check), c.result);
    view->ChangeRemoteControlState(false);
    EXPECT_EQ(view->GetLastOpenFileStatus(), c.status) << Reports();
    EXPECT_EQ(view->GetLastOpenFileMessages(), c.messages);
    IGroupUTPtr after = Live()->GetGroupUTPointerValue(0);
    if (c.result == 1) {
      EXPECT_EQ(Model(after), c.probeAfter);
      EXPECT_EQ(WedgeModel(after), c.wedgeAfter);
      const bool kept = std::string(c.probeAfter) != platform::ToUtf8(c.model);
      // The kept probe's calibrations are not the file's.
      EXPECT_EQ(after->GetIsVelocityCalibratedValue(), kept ? 0 : 1);
      EXPECT_EQ(after->GetIsSensitivityCalibratedValue(), kept ? 0 : 1);
      if (kept) {
        IProbeUTPtr probe = after->GetProbeValue(0);
        EXPECT_EQ(probe->GetElementQtyValue(), 64);
        EXPECT_DOUBLE_EQ(probe->GetFrequencyValue(), 5e6);
        ASSERT_GT(probe->GetProbeUTCharacterisationQtyValue(), 0u);
        EXPECT_EQ(platform::ToUtf8(static_cast<const char16_t*>(
                      probe->GetProbeUTCharacterisationValue(0)->GetBlockNameValue())),
                  "IIW-1");
        EXPECT_DOUBLE_EQ(probe->GetProbeUTCharacterisationValue(0)->GetMinus6dbCenterFrequencyValue(), 4.8e6);
        EXPECT_DOUBLE_EQ(after->GetWedgeValue(0)->GetVelocityValue(), 2330.0);
      }
      EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Probe.pas");
    } else {
      EXPECT_EQ(Model(after), before) << "the open setup stays";
      EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename()), u"\\Temp\\Before.pas");
    }
    if (c.messages == std::vector<UINT>{5395}) {
      ASSERT_EQ(view->asked.size(), 1u);
      EXPECT_EQ(view->asked[0],
                u"The probe (\"10L32-X\") from the group 1 in the setup you want to load and the current connected "
                u"probe are not the same model. Focal laws will be recalculated and calibration will be lost if setup "
                u"is calibrated.\n\nDo you still want to load this file?");
    } else if (c.messages == std::vector<UINT>{5855}) {
      ASSERT_EQ(view->messages.size(), 1u);
      EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->messages[0])),
                u"The setup probe you want to load and the current connected probe are not the same model.\n\nThe "
                u"expected probe model is: \"10L32-X\".\n\nChange the connected probe and load the setup again.");
    } else {
      EXPECT_TRUE(view->asked.empty());
      EXPECT_TRUE(view->messages.empty());
    }
    // The open setup back to the connected probe for the next case.
    IGroupUTPtr now = Live()->GetGroupUTPointerValue(0);
    ASSERT_EQ(now->GetProbeValue(0)->SetModelNumber(_bstr_t(u"5L64-A12")), S_OK);
    ASSERT_EQ(now->GetProbeValue(0)->SetFrequency(5e6), S_OK);
    ASSERT_EQ(now->GetWedgeValue(0)->SetSerialNumber(_bstr_t(u"W55")), S_OK);
    ASSERT_EQ(now->GetWedgeValue(0)->SetModelNumber(_bstr_t(u"SA12-N55S")), S_OK);
    fatal.clear();
  }
}

// The two upgrades of old files on a group at (10 mm, 20 mm) of the part whose beams were kept
// at (30 mm, 50 mm) of the part and whose wedge's old secondary offset is 4 mm. To the probe:
// the beam's offset from the probe, turned back by the skew (x' = x cos s + y sin s,
// y' = y cos s - x sin s); the probe's reference: the part's origin seen 4 mm further along the
// probe's secondary axis, -(-d sin s, d cos s). A skew of 90.04 degrees is taken as 90.0.
TEST_F(SetupLoadingOnHost, OldFilesMoveTheirOffsetsToTheProbe) {
  constexpr double kPi = 3.14159265358979323846;
  struct Upgrade {
    ULONG version;
    double skew;
    bool beams, reference;  // which of the two upgrades ran
  };
  const std::vector<Upgrade> upgrades = {
      {7, 0.0, true, true},       {7, 90.04, true, true},  {9, 30.0, true, true},  {0x0A, 90.0, false, true},
      {0x3F, 30.0, false, true},  {0x40, 90.0, false, false}, {0x1080004, 30.0, false, false},
  };
  for (const Upgrade& u : upgrades) {
    SCOPED_TRACE(testing::Message() << "version " << u.version << ", skew " << u.skew);
    IHXTIFF50Ptr file = SetupOf(1, 0);
    IGroupUTPtr group = file->GetGroupUTPointerValue(0);
    ASSERT_EQ(group->SetInterfaceScanOffset(0.010), S_OK);
    ASSERT_EQ(group->SetInterfaceIndexOffset(0.020), S_OK);
    ASSERT_EQ(group->SetInterfaceSkewAngle(u.skew), S_OK);
    ASSERT_EQ(group->SetSoundPath(eHalfPath), S_OK);
    ASSERT_EQ(group->GetWedgeValue(0)->SetProbeSecondaryOffset_UseOnlyToConvert(0.004), S_OK);
    ASSERT_EQ(file->GetUTPackagePointerValue()->SetCurrentPath_UseOnlyToConvert(eTrueDepth), S_OK);
    const ULONG contexts = group->GetContextQtyValue();
    ASSERT_GT(contexts, 0u);
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_BeamPtr beam = group->GetContextValue(c)->GetBeamGroupValue();
      ASSERT_EQ(beam->SetScanOffset_UseOnlyToConvert(0.030), S_OK);
      ASSERT_EQ(beam->SetIndexOffset_UseOnlyToConvert(0.050), S_OK);
      ASSERT_EQ(beam->SetPrimaryOffset(0.0), S_OK);
    }
    CVQDUTViewClass::UpgradeOldSetup(file, u.version);

    const double s = std::trunc(u.skew * 10) / 10 * kPi / 180;
    const double x = 0.030 - 0.010, y = 0.050 - 0.020;
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_BeamPtr beam = group->GetContextValue(c)->GetBeamGroupValue();
      EXPECT_NEAR(beam->GetPrimaryOffsetValue(), u.beams ? x * std::cos(s) + y * std::sin(s) : 0.0, 1e-12);
      if (u.beams) {
        EXPECT_NEAR(beam->GetSecondaryOffset_UseOnlyToConvertValue(), y * std::cos(s) - x * std::sin(s), 1e-12);
      }
    }
    EXPECT_EQ(group->GetSoundPathValue(), u.beams ? eTrueDepth : eHalfPath);
    EXPECT_NEAR(group->GetInterfaceScanOffsetValue(), u.reference ? 0.004 * std::sin(s) : 0.010, 1e-12);
    EXPECT_NEAR(group->GetInterfaceIndexOffsetValue(), u.reference ? -0.004 * std::cos(s) : 0.020, 1e-12);
  }
}

}  // namespace
}  // namespace sonoviewstest
