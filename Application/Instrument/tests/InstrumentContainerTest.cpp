// The instrument container started on the main board as the application runs it: its objects
// made, the diagnostic service connected, a document in memory, the data processors sized from
// the board profile of the image, the acquisition engine wired to its events, then shut down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/Instrument/CUserMenu.h"
#include "Application/Instrument/PlatformLimits.h"
#include "Application/Instrument/tests/DataAccessSink.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/Instrument/tests/TestStorageControl.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Devices/Services.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"
#include "Simulator/Bus/BoardProfile.h"
#include "System/Boardio/Boardio.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// What the caster delivered, "id:group", on its worker thread.
class EventLog {
 public:
  class Handler : public IEventHandler<unsigned int, long> {
   public:
    Handler(EventLog* log, DWORD id) : m_log(log), m_id(id) {}
    void Invoke(unsigned int group, long) override { m_log->Add(std::to_string(m_id) + ":" + std::to_string(group)); }
    bool IsEqual(const IEventHandler* other) const override { return other == this; }

   private:
    EventLog* m_log;
    DWORD m_id;
  };

  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.push_back(entry);
    m_changed.notify_all();
  }
  // The entries once `count` arrived (or what came within a generous wait), sorted.
  std::vector<std::string> Wait(size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entries.size() >= count; });
    std::vector<std::string> sorted = m_entries;
    std::sort(sorted.begin(), sorted.end());
    m_entries.clear();
    return sorted;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_entries;
};

// The engine with the notifications a patch and a change of populated groups make.
class Engine : public CUTAcquisition {
 public:
  using CUTAcquisition::CUTAcquisition;
  void ChangePatch() {
    PatchSettings settings;
    settings.scanEnd = 10;
    ApplyPatchSettings(settings);
    FirePatchChangedEventIfNeeded();
  }
  void PopulateGroups(unsigned long groups) { CAcquisition::FireDataGroupChangedIfNeeded(groups); }
};

class InstrumentContainer : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
    generalIo = true;
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // A program of the root's top folder finds the diagnostic service beside it.
    ASSERT_TRUE(CopyFile(u"\\Windows\\Watchkeeper.dll", u"\\Watchkeeper.dll", FALSE)) << GetLastError();
  }
  void TearDown() override {
    HANDLE left = GetServiceHandle(u"DIA0:", nullptr, nullptr);
    if (left != INVALID_HANDLE_VALUE) DeregisterService(left);
    if (generalIo) DrvGeneralIoDeInit();
    InstrumentTest::TearDown();
  }

  static CInstrumentContainer::SPlatformLimits ImageLimits() {
    std::string error;
    std::optional<sim::BoardProfile> profile =
        sim::BoardProfile::Load(std::string(TESSIVOR_SOURCE_DIR) + "/image/board/profile.txt", &error);
    EXPECT_TRUE(profile) << error;
    if (!profile) return {};
    return instrument::PlatformLimitsFromProfile([&](const char* key) -> std::optional<uint32_t> {
      if (!profile->Find(key)) return std::nullopt;
      return profile->Number(key, 10, 0);
    });
  }
  static CInstrumentContainer::SInstrumentContainerSettings Settings() {
    CInstrumentContainer::SInstrumentContainerSettings settings;
    settings.limits = ImageLimits();
    settings.heartbeatFirst = u"\\System\\System\\HeartBeatLog.txt";
    settings.heartbeatSecond = u"\\Storage Card";
    settings.heartbeatThird = u"\\App\\UT";
    return settings;
  }
  // Logs each of the seven events of the caster under its id.
  void Listen(CInstrumentContainer& container) {
    for (DWORD id = 1; id <= 7; ++id)
      ASSERT_EQ(container.GetStdAsynchrnousEventManager().Register(id, new EventLog::Handler(&log, id)), 0);
  }

  bool generalIo = false;
  EventLog log;
};

TEST_F(InstrumentContainer, ThePlatformLimitsOfTheImageProfile) {
  const CInstrumentContainer::SPlatformLimits limits = ImageLimits();
  EXPECT_EQ(limits.alarmOutputQuantity, 4u) << "the general I/O board's digital outputs";
  EXPECT_EQ(limits.analogOutputQuantity, 2u);
  EXPECT_EQ(limits.aScanDataPercentLimit, 100u);
  EXPECT_EQ(limits.cScanDataPercentLimit, 100u);
  EXPECT_EQ(limits.cScanRawGateDataSize, 12u) << "three words a gate";
  EXPECT_EQ(limits.cScanRawGateQuantity, 3u) << "gates I, A and B";

  const CInstrumentContainer::SPlatformLimits missing =
      instrument::PlatformLimitsFromProfile([](const char*) { return std::optional<uint32_t>(); });
  EXPECT_EQ(missing.cScanRawGateDataSize, 0u) << "no guessed layout";
}

TEST_F(InstrumentContainer, StartsRunsAndShutsDownOnTheBoard) {
  CInstrumentContainerUltrasound container;
  EXPECT_EQ(container.GetAlarm(), nullptr);
  EXPECT_EQ(container.GetInspectionFilePathAndFilename(), CString(u"Unnamed"));
  EXPECT_EQ(container.GetInspectionFileType(), E_HXTIFF_FILE_TYPE_UT);
  Listen(container);

  container.CreateObjects();
  ASSERT_NE(container.GetAlarm(), nullptr);
  ASSERT_NE(container.GetAlarmOutput(), nullptr);
  ASSERT_NE(container.GetAnalogOutput(), nullptr);
  ASSERT_NE(container.GetDigitalOutput(), nullptr);
  ASSERT_NE(dynamic_cast<CDigitalInputUltrasound*>(container.GetDigitalInput()), nullptr);
  ASSERT_NE(dynamic_cast<CSpecimenManagerUltrasound*>(container.GetSpecimenManager()), nullptr);
  ASSERT_NE(dynamic_cast<CUserMenuUltrasound*>(container.GetUserMenu()), nullptr);
  ASSERT_NE(container.GetProbeDetection(), nullptr);
  ASSERT_NE(container.GetAScanDataProcessor(), nullptr);
  ASSERT_NE(container.GetCScanDataProcessor(), nullptr);
  CAlarm* alarm = container.GetAlarm();
  CDigitalInput* input = container.GetDigitalInput();
  container.CreateObjects();
  EXPECT_EQ(container.GetAlarm(), alarm) << "made once";
  EXPECT_EQ(container.GetDigitalInput(), input);

  iu::IAlarmsPtr alarms;
  container.GetAlarms(&alarms);
  iu::IMechanicalSettingsPtr mechanics;
  container.GetMechanicalSettings(&mechanics);
  iu::IUltrasoundSettingsPtr ultrasound;
  container.GetUltrasoundSettings(&ultrasound);
  iu::IDataAccessPtr access;
  container.GetDataAccess(&access);
  EXPECT_TRUE(alarms && mechanics && ultrasound && access);
  EXPECT_EQ(RaisedBy([&] { container.GetDataAccess(nullptr); }), E_POINTER);
  EXPECT_EQ(RaisedBy([&] { container.GetInspectionControl(nullptr); }), E_POINTER);

  container.SetInspectionControl(nullptr);
  container.SetViewGateWayInterface(nullptr);
  TestStorageControl storage;
  container.SetStorageControl(&storage);
  ASSERT_TRUE(storage.userFields) << "the storage control is given the user fields";
  iu::IStorageControlPtr given;
  container.GetStorageControl(&given);
  container.GetStorageControl(&given);
  EXPECT_EQ(given, static_cast<iu::IStorageControl*>(&storage));
  EXPECT_EQ(storage.registered, (std::vector<LONG>{4, 4})) << "load-setup-completed, at every call";
  given = nullptr;
  container.SetTessivorSettings(nullptr);
  container.SetReadings(nullptr);

  ASSERT_TRUE(container.Initialize(Settings()));
  EXPECT_NE(GetServiceHandle(u"DIA0:", nullptr, nullptr), INVALID_HANDLE_VALUE) << "the service is registered";
  EXPECT_NE(container.GetHeartbeatInterface(), nullptr) << "the heartbeat is started";
  IHXTIFF50Ptr file = container.GetInspectionFile();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetFileVersionValue(), 0x01080004u);
  EXPECT_EQ(file->GetHXTIFFTypeValue(), E_HXTIFF_FILE_TYPE_UT);
  EXPECT_TRUE(file->GetSetupGroupValue()) << "the standard tree";
  EXPECT_EQ(container.GetInspectionFilePathAndFilename(), CString(u"Unnamed"));
  EXPECT_EQ(container.GetAScanDataProcessor()->GetDataPercentLimit(), 100u);
  EXPECT_EQ(container.GetCScanDataProcessor()->GetDataPercentLimit(), 100u);

  // The engine as the application builds it, over the container's processors.
  CCScanDataProcessorUltrasound& cScans = *container.GetCScanDataProcessor();
  CProcessorDataLink data{cScans};
  CProcessorRecordLink records{cScans, container.GetAScanDataProcessor()};
  Engine engine{&data, &records};
  ASSERT_TRUE(container.SetUTAcquisitionObject(&engine));
  EXPECT_EQ(container.GetAcquisitionObject(), &engine);
  engine.FireResetPatchCompleted();
  engine.ChangePatch();
  engine.PopulateGroups(1);
  EXPECT_EQ(log.Wait(3), (std::vector<std::string>{"2:0", "3:0", "5:0"})) << "the engine posts on ids 2, 3 and 5";

  // A setup loaded by the application replaces the document.
  container.SetInspectionFile(document);
  EXPECT_EQ(container.GetInspectionFile(), document);
  container.ValidInspectionFile();
  container.SetInspectionFilePathAndFilename(u"\\Storage Card\\Setups\\weld.ut");
  EXPECT_EQ(container.GetInspectionFileFilename(), CString(u"weld.ut"));
  ULONG names = 0, large = 0, close = 0;
  ASSERT_EQ(document->GetSize(&names, &large, &close, TRUE), S_OK);
  EXPECT_EQ(container.GetInspectionFileSetupPartSize(), names + large + close);

  // The data access object hears the instrument through handlers registered once, however
  // often it is handed out.
  container.GetDataAccess(&access);
  DataAccessSink sink;
  IConnectionPointContainerPtr points(access);
  IConnectionPointPtr point;
  ASSERT_EQ(points->FindConnectionPoint(iu::IID_IDataAccessEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  engine.FireResetPatchStarted();
  container.FireGroupChangeStartedEvent(1);

  container.FireOverflowEvent();
  container.FirePatchChangedEvent();
  container.FireLoadSetupCompletedEvent();
  container.FireDataGroupChangedEvent();
  container.FireGroupChangedEvent(2);
  container.FireProbeChangedEvent(3);
  EXPECT_EQ(log.Wait(6), (std::vector<std::string>{"1:0", "3:0", "4:0", "5:0", "6:2", "7:3"}))
      << "overflow, patch changed, load completed, data group, group and probe changed";
  ASSERT_TRUE(sink.Await(7));
  EXPECT_EQ(sink.Sorted(), (std::vector<std::string>{"DataGroupChanged", "GroupChangeStarted 2", "GroupChanged 3",
                                                     "Overflow", "PatchChanged", "ProbeChanged 4",
                                                     "ResetPatchStarted"}))
      << "groups from 1 for clients";
  point->Unadvise(cookie);
  point = nullptr;
  points = nullptr;

  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(engine.HasAlarmOutputHandlers()) << "the alarms listen to the engine";
  container.SetUTAcquisitionObject(nullptr);
  EXPECT_EQ(container.GetAcquisitionObject(), nullptr);
  EXPECT_FALSE(engine.HasAlarmOutputHandlers()) << "the alarms let the engine go";
  container.Uninitialize();
  EXPECT_EQ(container.GetInspectionFile(), nullptr);
  EXPECT_EQ(GetServiceHandle(u"DIA0:", nullptr, nullptr), INVALID_HANDLE_VALUE) << "the last client deregisters";
  EXPECT_EQ(RaisedBy([&] { container.Uninitialize(); }), E_POINTER) << "no document left to close";
  storage.userFields = nullptr;
  alarms = nullptr;
  mechanics = nullptr;
  ultrasound = nullptr;
  // A client keeping the data access past the container's release hears nothing more of it.
  DataAccessSink late;
  points = access;
  ASSERT_EQ(points->FindConnectionPoint(iu::IID_IDataAccessEvents, &point), S_OK);
  ASSERT_EQ(point->Advise(&late, &cookie), S_OK);
  point = nullptr;
  points = nullptr;
  container.ReleaseObjects();
  container.FireOverflowEvent();
  container.FireProbeChangedEvent(1);
  container.FireGroupChangeStartedEvent(1);
  container.GetStdAsynchrnousEventManager().StopWorker();  // delivers what is queued
  EXPECT_EQ(log.Wait(2), (std::vector<std::string>{"1:0", "7:1"})) << "the caster still runs";
  EXPECT_TRUE(late.Sorted().empty());
  access = nullptr;
  EXPECT_EQ(container.GetAlarm(), nullptr);
  EXPECT_EQ(container.GetDigitalInput(), nullptr);
  EXPECT_EQ(container.GetProbeDetection(), nullptr);
}

TEST_F(InstrumentContainer, InitializeFailsOnARawGateLayoutTheProcessorRefuses) {
  CInstrumentContainerUltrasound container;
  container.CreateObjects();
  CInstrumentContainer::SInstrumentContainerSettings settings = Settings();
  settings.limits.cScanRawGateDataSize = 10;
  EXPECT_FALSE(container.Initialize(settings));
  EXPECT_TRUE(container.GetInspectionFile()) << "the steps before are not undone";
  container.Uninitialize();
  container.ReleaseObjects();
}

TEST_F(InstrumentContainer, FileNamesOfThePath) {
  CInstrumentContainerUltrasound container;
  EXPECT_EQ(CInstrumentContainer::GetUnnamedFilename(), CString(u"Unnamed"));
  EXPECT_EQ(container.GetInspectionFileFilename(), CString(u"Unnamed"));
  struct Case {
    const char16_t* stored;
    const char16_t* path;
    const char16_t* name;
  } cases[] = {
      {u"", u"Unnamed", u"Unnamed"},
      {u"plate.ut", u"plate.ut", u"plate.ut"},
      {u"\\Storage Card\\a\\tube.ut", u"\\Storage Card\\a\\tube.ut", u"tube.ut"},
      {u"\\Setups\\", u"\\Setups\\", u""},
  };
  for (const Case& c : cases) {
    container.SetInspectionFilePathAndFilename(c.stored);
    EXPECT_EQ(container.GetInspectionFilePathAndFilename(), CString(c.path)) << std::u16string(c.stored).size();
    EXPECT_EQ(container.GetInspectionFileFilename(), CString(c.name));
  }
}

// Setups crafted to break what the instrument can run, and what ValidInspectionFile leaves.
class ValidSetup : public InstrumentContainer {
 protected:
  void SetUp() override {
    InstrumentContainer::SetUp();
    if (HasFatalFailure()) return;
    container.CreateObjects();
    ASSERT_TRUE(container.Initialize(Settings()));
  }
  void TearDown() override {
    container.Uninitialize();
    container.ReleaseObjects();
    InstrumentContainer::TearDown();
  }
  IBScanViewPtr View(ULONG group) { return document->GetUTViewPointerValue(group)->GetBScanViewValue(0); }
  IVqdUT_TCGPtr Tcg(ULONG group, ULONG context) {
    return setup->GetGroupUTValue(group)->GetContextValue(context)->GetTCGGroupValue();
  }

  CInstrumentContainerUltrasound container;
};

TEST_F(ValidSetup, AOneLineScanHasNoPositionedScanAxis) {
  IPatchPtr patch = document->GetPatchPointerValue();
  struct Case {
    EInspectionType type;
    EAxisPositioning before;
    EAxisPositioning after;
  } cases[] = {
      {eInspectionType_OneLineScan, eAxisPositioning_Encoder2, eAxisPositioning_Off},
      {eInspectionType_OneLineScan, eAxisPositioning_Time, eAxisPositioning_Off},
      {eInspectionType_RasterScan, eAxisPositioning_Encoder2, eAxisPositioning_Encoder2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(patch->SetInspectionType(c.type), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(c.before), S_OK);
    container.SetInspectionFile(document);
    container.ValidInspectionFile();
    EXPECT_EQ(patch->GetAxisValue(1)->GetPositioningValue(), c.after) << c.type << " " << c.before;
  }
}

TEST_F(ValidSetup, EmptyTcgsAreReinitialisedAndBScanCompressionIsAtLeastOne) {
  for (ULONG g = 0; g < 2; ++g) {
    GroupContexts(g, static_cast<WORD>(2 * g), static_cast<WORD>(2 * g + 1));
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() < 2) group->AddContextValue();
    IUTViewPtr view = document->GetUTViewPointerValue(g);
    while (view->GetBScanViewQtyValue() < 1) view->AddBScanViewValue();
  }
  const BYTE defaultPoints = Tcg(0, 0)->GetActivePointQtyValue();
  ASSERT_GE(defaultPoints, 1) << "the setup model's default TCG";
  ASSERT_EQ(Tcg(0, 1)->SetActivePointQty(0), S_OK);
  ASSERT_EQ(Tcg(1, 0)->SetActivePointQty(0), S_OK);
  ASSERT_EQ(Tcg(1, 1)->SetActivePointQty(2), S_OK);
  ASSERT_EQ(View(0)->SetCompRatio(0.5), S_OK);
  ASSERT_EQ(View(1)->SetCompRatio(2.0), S_OK);

  container.SetInspectionFile(document);
  container.ValidInspectionFile();
  EXPECT_EQ(Tcg(0, 1)->GetActivePointQtyValue(), defaultPoints);
  EXPECT_EQ(Tcg(1, 0)->GetActivePointQtyValue(), defaultPoints);
  EXPECT_EQ(Tcg(1, 1)->GetActivePointQtyValue(), 2) << "a TCG with points is kept";
  EXPECT_DOUBLE_EQ(View(0)->GetCompRatioValue(), 1.0);
  EXPECT_DOUBLE_EQ(View(1)->GetCompRatioValue(), 2.0);
}

}  // namespace
