// The eddy-current acquisition as the instrument runs it: a setup document's eddy-current setup
// pushed into the module and its DSP program by the settings link, the module's driver loaded by
// the device manager from the image, the engine reading the link, the probe and the patch of the
// same document, cycles stored, exported into a saved data file, reloaded from it and replayed
// through the DSP. The board runs in this process, and in the device host as on the instrument.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/ECTLinkSettings.h"
#include "Application/Acqengine/ECTSetupDocument.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Hxtiff.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Dsp/DspEcAcquisition.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"
#include "System/Interface/Setuplinks/CECTAlarmDrvLink.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"

namespace {

constexpr ULONG kDocumentVersion = 0x01080004;
constexpr char16_t kDataFile[] = u"\\User\\Eddy.hxt";
constexpr long kColumns = 30;

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRN826Driver;
};

class Engine : public acq_test::ReportingEngine<CECTAcquisition> {
 public:
  Engine() : acq_test::ReportingEngine<CECTAcquisition>(nullptr) {}
  ~Engine() override { EndThreads(); }
  unsigned long BlockBytes(int block) const { return m_BlockByteQty[block]; }
  unsigned long AlarmBytes() const { return m_ulAlarmByteQty; }
  std::vector<BYTE> Raw() const {
    return std::vector<BYTE>(m_pRawStorage, m_pRawStorage + GetDataPartSize());
  }
  // The X/Y planes of every group, cell by cell.
  std::vector<BYTE> Planes() const {
    return std::vector<BYTE>(m_pXYStorage, m_pXYStorage + m_ulPlaneQty * m_columns * m_rows * 8);
  }

 protected:
  unsigned long long GetPhysicalMemorySize() override { return 0x8000000ULL; }
};

bool WaitForEndToEnd(const std::function<bool()>& condition, int milliseconds = 10000) {
  for (int waited = 0; waited < milliseconds; waited += 2) {
    if (condition()) return true;
    Sleep(2);
  }
  return condition();
}

// A cycle as the DSP program lays it out, in bytes.
struct CycleLayout {
  unsigned long raw = 0, alarm = 0, cycle = 0;
  std::vector<unsigned long> blocks;  // the channel block, then the derived ones in cycle order
};

struct PlayedBack {
  std::uint64_t halves = 0, cycles = 0;
};

std::string EcProgramImage() {
  return dsp_test::UtImage(true, sim::kEddyCurrentProgramVersion, sim::DspProgramKind::EddyCurrent);
}

// The main board with its DSP running the eddy-current program and the image staged in its root.
class BoardSite {
 public:
  virtual ~BoardSite() = default;
  virtual std::string Root() const = 0;
  virtual CycleLayout Layout() = 0;
  virtual PlayedBack Played() = 0;
  bool ready = false;
};

class BoardInThisProcess final : public BoardSite {
 public:
  BoardInThisProcess() {
    std::string error;
    ready = m_link.Open() && InitDSP(m_link.Image("ECTApp.rec", EcProgramImage()).c_str()) == 1 &&
            platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error);
  }
  std::string Root() const override { return m_link.Board().Root(); }
  CycleLayout Layout() override {
    const sim::DspEcLayout layout = m_link.Dsp().EcAcquisition().Layout();
    return {layout.RawBytes(), layout.alarmBytes, layout.CycleBytes(),
            std::vector<unsigned long>(std::begin(layout.blockBytes), std::end(layout.blockBytes))};
  }
  PlayedBack Played() override {
    const sim::DspEcCounters counters = m_link.Dsp().EcAcquisition().Counters();
    return {counters.playedHalves, counters.playedCycles};
  }

 private:
  mutable dsp_test::DspLink m_link;
};

// The board in the device host, as the instrument runs it: its drivers load there, and what the
// DSP program did is read through the board's controls.
class BoardOnTheDeviceHost final : public BoardSite {
 public:
  BoardOnTheDeviceHost() {
    std::string error;
    const std::string profile = m_root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\n";
    std::filesystem::create_directories(m_root.path() + "/Storage Card");
    std::ofstream(m_root.path() + "/Storage Card/ECTApp.rec", std::ios::binary) << EcProgramImage();
    ready = platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error) &&
            platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error) &&
            platform::UseDeviceHost(DEVICE_HOST, &error);
    EXPECT_TRUE(ready) << error;
    if (!ready) return;
    m_hosted = true;
    DrvGeneralIoInit(nullptr);
    m_mailbox = DspmailboxInit(nullptr) == 1;
    ready = m_mailbox && InitDSP(u"\\Storage Card\\ECTApp.rec") == 1;
  }
  ~BoardOnTheDeviceHost() override {
    if (m_mailbox) DspmailboxDeInit();
    if (!m_hosted) return;
    DrvGeneralIoDeInit();
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }
  std::string Root() const override { return m_root.path(); }
  CycleLayout Layout() override {
    CycleLayout layout;
    layout.raw = std::stoul(Field("raw_bytes"));
    layout.alarm = std::stoul(Field("alarm_bytes"));
    layout.cycle = std::stoul(Field("cycle_bytes"));
    std::stringstream blocks(Field("block_bytes"));
    for (std::string bytes; std::getline(blocks, bytes, ',');) layout.blocks.push_back(std::stoul(bytes));
    return layout;
  }
  PlayedBack Played() override { return {std::stoull(Field("played")), std::stoull(Field("played_cycles"))}; }

 private:
  // One name=value field of what the eddy-current program reports; "0" when it is missing.
  std::string Field(const std::string& name) {
    sim::Control control;
    const std::string text = " " + control.Get("ec.acquisition").value_or("");
    const size_t at = text.find(" " + name + "=");
    if (at == std::string::npos) return "0";
    const size_t from = at + name.size() + 2;
    return text.substr(from, text.find(' ', from) - from);
  }

  platform::TemporaryRoot m_root;
  bool m_hosted = false;
  bool m_mailbox = false;
};

class ECTEndToEnd : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    if (GetParam()) {
      board = std::make_unique<BoardOnTheDeviceHost>();
    } else {
      board = std::make_unique<BoardInThisProcess>();
    }
    ASSERT_TRUE(board->ready);
    std::filesystem::create_directories(board->Root() + "/User");
    // The module's own driver, registered and loaded as the hardware initialisation does it.
    const CDriverInitialisationResult loaded = installer.InitKBRN826Driver(u"\\Windows\\");
    ASSERT_TRUE(loaded) << loaded.GetCode();
    driver = installer.GetAcquisitionDriverIOControlHandle();
    ASSERT_NE(driver, nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
  }

  void TearDown() override {
    engine.reset();
    settings.reset();
    link.reset();
    document = nullptr;
    if (driver) CloseHandle(driver);
    DeactivateDevice(installer.GetAcquisitionDriverActivationHandle());
    board.reset();
    platform::ThisModule().RevokeClassObjects();
  }

  // The default eddy-current setup with what the acquisition needs edited in: two raw groups of
  // four elements a millimetre apart, a mix of the two with one element left out and an area on
  // the first; a patch of 30 columns scanned in time, one cycle a column.
  void MakeDocument() {
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(kDocumentVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    ISetupPtr setup = document->GetSetupGroupValue();
    ISetupECTPtr eddyCurrent = setup->GetSetupECTValue(0);
    probe = eddyCurrent->GetProbeECTGroupValue();
    ASSERT_EQ(probe->SetProbeType(eECAProbeType), S_OK);
    while (probe->GetProbeECTSectorQtyValue() > 0) ASSERT_EQ(probe->RemoveProbeECTSector(0), S_OK);
    AddGroup(ProbeECTSector_SIGNAL_RAW);
    AddGroup(ProbeECTSector_SIGNAL_RAW);
    IProbeECTSectorPtr mix = AddGroup(ProbeECTSector_SIGNAL_MIX);
    ASSERT_EQ(mix->SetRefID(0), S_OK);
    ASSERT_EQ(mix->SetSubID(1), S_OK);
    // An element the displays leave out still has its mix in the DSP program.
    ASSERT_EQ(mix->GetProbeECTElementValue(1)->SetActive(0), S_OK);
    ASSERT_EQ(AddGroup(ProbeECTSector_SIGNAL_AREA)->SetRefID(0), S_OK);

    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    IPatchPtr patch = mechanical->GetPatchValue(0);
    ASSERT_EQ(patch->SetScanStart(0), S_OK);
    ASSERT_EQ(patch->SetScanEnd(kColumns), S_OK);
    ASSERT_EQ(patch->SetScanIncrement(1), S_OK);
    ASSERT_EQ(patch->SetIndexStart(0), S_OK);
    ASSERT_EQ(patch->SetIndexEnd(4), S_OK);
    ASSERT_EQ(patch->SetIndexIncrement(1), S_OK);
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(eAxisPositioning_Time), S_OK);
    ASSERT_EQ(patch->GetAxisValue(0)->SetRatio(1), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);

    link = std::make_unique<CECTDrvLink>(driver, *new CECTDrvLinkExternData);
    settings = std::make_unique<acq::EctLinkSettings>(*link);
  }

  IProbeECTSectorPtr AddGroup(ProbeECTSector_enumTypeOfSignal type) {
    IProbeECTSectorPtr group = probe->AddProbeECTSectorValue();
    EXPECT_EQ(group->SetSectorID(probe->GetProbeECTSectorQtyValue()), S_OK);
    EXPECT_EQ(group->SetTypeOfSignal(type), S_OK);
    while (group->GetProbeECTElementQtyValue() > 4)
      EXPECT_EQ(group->RemoveProbeECTElement(group->GetProbeECTElementQtyValue() - 1), S_OK);
    while (group->GetProbeECTElementQtyValue() < 4) group->AddProbeECTElementValue();
    while (group->GetECTFilterQtyValue() < 2) group->AddECTFilterValue();
    while (group->GetECTAlarmZoneQtyValue() < 1) group->AddECTAlarmZoneValue();
    for (ULONG j = 0; j < 4; ++j) {
      IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
      EXPECT_EQ(element->SetGeoID(static_cast<USHORT>(j)), S_OK);
      EXPECT_EQ(element->SetEntryId(static_cast<BYTE>(j)), S_OK);
      EXPECT_EQ(element->SetGen2MustDrive(0), S_OK);
      EXPECT_EQ(element->SetIndexPosition(j * 1.0), S_OK);
      EXPECT_EQ(element->SetScanPosition(0.0), S_OK);
    }
    return group;
  }

  // The whole setup into the module and the DSP program, then the probe blocks of the raw
  // groups, as the instrument does when a setup is opened and its blocks shown.
  void InitialiseModule() {
    // The eddy-current module's driver has no encoder controls: the board's general I/O is told
    // directly that no encoder produces positions, as the time-scanned patch needs.
    TSGeneralIoConfig config{}, applied{};
    ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
    config.dataProducers = 0;
    ASSERT_EQ(SetGeneralIoConfig(&config, &applied), 0u);
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    ASSERT_EQ(link->CreateBlock1(probe), 0u);
    // An alarm on a zone of the first group: every cycle then ends with the alarm word.
    IECTAlarmZonePtr zone = probe->GetProbeECTSectorValue(0)->GetECTAlarmZoneValue(0);
    ASSERT_EQ(zone->SetShape(eECTAlarmShape_Rect), S_OK);
    ASSERT_EQ(zone->SetMiddleHorizontal(1.0), S_OK);
    ASSERT_EQ(zone->SetLengthHorizontal(0.5), S_OK);
    ASSERT_EQ(zone->SetMiddleVertical(1.0), S_OK);
    ASSERT_EQ(zone->SetLengthVertical(0.5), S_OK);
    IAlarmPtr alarm = document->GetSetupGroupValue()->AddAlarmValue();
    ASSERT_EQ(alarm->SetGroupACondition(eAlarmCondition1), S_OK);
    ASSERT_EQ(alarm->SetGroupA_ID(0), S_OK);
    ASSERT_EQ(link->GetECTAlarmDrvLink()->AddAlarm(1, alarm, probe), S_OK);
  }

  // The engine on the same driver, reading the link and the document.
  void StartEngine() {
    EctSetupFigures figures;
    ASSERT_EQ(acq::ReadEctSetupFigures(document, figures), nullptr);
    engine->SetECTDrvLink(settings.get());
    engine->SetActiveAlarmQty(1);
    engine->SetProbe(figures.probe);
    engine->SetPatchSettings(figures.patch);
    engine->SetAxes(figures.axes);
    engine->InitACQMgr(driver, u"\\Temp", nullptr);
    ASSERT_TRUE(engine->LayoutAccepted()) << platform::ToUtf8(engine->LayoutError() ? engine->LayoutError() : u"");
    ASSERT_TRUE(acq::WriteEctPatch(document, engine->PatchSettings()));
    ASSERT_EQ(engine->Start(true), 1);
  }

  // Saves the document as a data file whose data group holds the engine's raw storage; written in
  // place in the mapped file, or through a stream when saved over the network.
  HRESULT SaveData(LONG networkSaving) {
    struct Context {
      Engine* engine;
      HRESULT exported;
    } context{engine.get(), E_PENDING};
    hxtiff::SaveRequest request;
    request.fileName = kDataFile;
    request.version = kDocumentVersion;
    request.fileType = E_HXTIFF_FILE_TYPE_ECT;
    request.dataSize = engine->GetDataPartSize();
    request.networkSaving = networkSaving;
    request.writeData = [](IHXTIFF50* saved, void* raw) {
      auto& c = *static_cast<Context*>(raw);
      acq::EctDocumentDataFile file(saved);
      c.exported = c.engine->ExportRawData(&file, 0);
      // What the export leaves to its caller: where the acquisition stood.
      IDataPtr data = saved->GetDataGroupValue();
      if (SUCCEEDED(c.exported)) {
        c.exported = data->SetLastXACQPosition(kColumns - 1);
        if (SUCCEEDED(c.exported)) c.exported = data->SetAcquisitionQty(c.engine->GetAcquisitionQuantity());
      }
      return c.exported;
    };
    request.context = &context;
    const HRESULT saved = hxtiff::SaveDocument(document, request);
    EXPECT_EQ(saved, context.exported);
    return saved;
  }

  IHXTIFF50Ptr OpenData() {
    IHXTIFF50Ptr opened;
    EXPECT_EQ(opened.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(opened->InitHXTIFF(kDocumentVersion, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_ECT,
                                 E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    EXPECT_EQ(opened->OpenFile(_bstr_t(kDataFile)), S_OK);
    return opened;
  }

  std::vector<BYTE> FileBytes(unsigned long offset, size_t size) {
    std::ifstream in(board->Root() + "/User/Eddy.hxt", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (offset + size > bytes.size()) return {};
    return std::vector<BYTE>(bytes.begin() + offset, bytes.begin() + offset + size);
  }

  std::unique_ptr<BoardSite> board;
  Installer installer;
  HANDLE driver = nullptr;
  IHXTIFF50Ptr document;
  IProbeECTPtr probe;
  std::unique_ptr<CECTDrvLink> link;
  std::unique_ptr<acq::EctLinkSettings> settings;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

// What the engine reads of the link after the whole setup and its blocks went to the module: the
// group number of every output channel of each signal type, nothing past the link's own tables.
TEST_P(ECTEndToEnd, TheEngineReadsTheLinksTablesAsGroupNumbers) {
  ASSERT_NO_FATAL_FAILURE(InitialiseModule());
  const std::vector<unsigned long> none;
  struct Case {
    acq::EctTable table;
    std::vector<unsigned long> groups;  // the leading entries; every later one is 0
  };
  const Case cases[] = {
      {acq::eTableChannels, {1, 1, 1, 1, 2, 2, 2, 2}},
      {acq::eTableMix, {3, 3, 3, 3}},
      {acq::eTableMerge, none},
      {acq::eTableBlock1, {5, 5, 5, 5, 6, 6, 6, 6}},
      {acq::eTableBlock2, none},
      {acq::eTableBlock3, none},
      {acq::eTableArea, {4, 4, 4, 4}},
      {acq::eTableBlock4, none},
      {acq::eTableBlock5, none},
  };
  for (const Case& c : cases) {
    // Asked for more entries than any table has: the rest is cleared, whatever it held.
    unsigned long groups[acq::kEctMaxTableEntries + 4];
    std::fill(std::begin(groups), std::end(groups), 0xAAul);
    settings->GetActiveGroups(c.table, groups, std::size(groups));
    std::vector<unsigned long> expected = c.groups;
    expected.resize(std::size(groups), 0);
    EXPECT_EQ(std::vector<unsigned long>(std::begin(groups), std::end(groups)), expected) << c.table;
  }
  unsigned long untouched = 7;
  settings->GetActiveGroups(acq::eTableCount, &untouched, 1);
  EXPECT_EQ(untouched, 0u);

  // Channels, delays and settling come from the link's own records, out-of-range indexes as 0.
  link->GetGroup(1).dwSampleDelay[0] = 5;
  link->GetGroup(1).dwSampleDelay[2] = 2;
  link->GetGroup(1).dwStabTime[1] = 9;
  link->GetGroup(23).dwSampleDelay[1] = 4;
  link->GetGroup(23).dwStabTime[0] = 3;
  struct Group {
    unsigned long sector, delay, stab;
  };
  for (const Group& g : {Group{0, 0, 0}, Group{1, 7, 9}, Group{23, 4, 3}, Group{24, 0, 0}, Group{0x100000001ul, 0, 0}}) {
    EXPECT_EQ(settings->GetSampleDelay(g.sector), g.delay) << g.sector;
    EXPECT_EQ(settings->GetStabTime(g.sector), g.stab) << g.sector;
  }
  for (unsigned long channel : {0ul, 7ul}) EXPECT_EQ(settings->IsChannelEnable(channel), link->IsChannelEnable(channel));
  EXPECT_EQ(settings->IsChannelEnable(64), 0);
  EXPECT_EQ(settings->IsChannelEnable(0x100000000ul), 0);
  EXPECT_EQ(settings->GetDspRateLimiterHz(), static_cast<double>(link->GetDspRateLimiterHz()));
}

TEST_P(ECTEndToEnd, AStartedSetupIsStoredExportedReloadedAndReplayed) {
  ASSERT_NO_FATAL_FAILURE(InitialiseModule());
  ASSERT_NO_FATAL_FAILURE(StartEngine());

  // The cycle the DSP program lays out for this setup is the one the engine sized: the raw part
  // with its one position word, eight channels, one mix per element of the mix group, the probe
  // block's eight channels and one area per element of the area group.
  const CycleLayout layout = board->Layout();
  EXPECT_EQ(layout.raw, engine->RawCycleByteQty());
  ASSERT_EQ(layout.blocks.size(), static_cast<size_t>(acq::eTableCount));
  for (int block = 0; block < acq::eTableCount; ++block)
    EXPECT_EQ(layout.blocks[block], engine->BlockBytes(block)) << "block " << block;
  EXPECT_EQ(layout.blocks[acq::eTableChannels], 8u * 4);
  EXPECT_EQ(layout.blocks[acq::eTableMix], 4u * 4);
  EXPECT_EQ(layout.blocks[acq::eTableBlock1], 8u * 4);
  EXPECT_EQ(layout.blocks[acq::eTableArea], 4u * 4);
  EXPECT_EQ(layout.alarm, 4u);
  EXPECT_EQ(layout.alarm, engine->AlarmBytes());
  EXPECT_EQ(layout.cycle, engine->CycleByteQty());
  ASSERT_EQ(engine->GetColumnQty(), static_cast<unsigned long>(kColumns));

  // Time runs along the strip: once it has wrapped every column holds a cycle.
  ASSERT_TRUE(WaitForEndToEnd([&] { return engine->GetAcquisitionQuantity() >= 2 * kColumns; }));
  ASSERT_EQ(engine->Pause(), 1);
  const std::vector<BYTE> raw = engine->Raw();
  const std::vector<BYTE> planes = engine->Planes();
  ASSERT_EQ(raw.size(), kColumns * engine->RawCycleByteQty());
  for (long column = 0; column < kColumns; ++column)
    ASSERT_NE(raw[column * engine->RawCycleByteQty()], CECTAcquisition::kNoDataByte) << column;
  std::int32_t x;
  std::memcpy(&x, planes.data(), 4);
  EXPECT_NE(x, CECTAcquisition::kNoData);

  // Exported into the data group of a saved data file, under its tag.
  IHXTIFF50Ptr opened;
  for (LONG networkSaving : {1, 0}) {
    opened = nullptr;  // the file saved before is replaced
    ASSERT_EQ(SaveData(networkSaving), S_OK) << networkSaving;
    opened = OpenData();
    const ULONG offset = opened->GetDataGroupValue()->GetECTPrimaryDataValue();
    ASSERT_NE(offset, 0u) << networkSaving;
    EXPECT_EQ(FileBytes(offset, raw.size()), raw) << networkSaving;
  }

  // Reloaded from that file byte for byte into storage emptied first.
  engine->CleanStorageToDataByte();
  {
    acq::EctDocumentDataFile file(opened, kDataFile);
    ASSERT_EQ(engine->Reload(&file, true, engine->GetDataPartSize()), S_OK);
  }
  EXPECT_EQ(engine->Raw(), raw);
  const unsigned long acquired = engine->GetAcquisitionQuantity();
  EXPECT_GE(acquired, 2ul * kColumns);

  // Replayed through the program's playback halves: 30 cycles in halves of 16 and 14, and the
  // planes rebuilt from them as they were acquired.
  const PlayedBack before = board->Played();
  ASSERT_EQ(engine->PlaybackCyclesPerHalf(), 16u);
  engine->SendBackDSPData(1);
  const PlayedBack after = board->Played();
  EXPECT_EQ(after.halves - before.halves, 2u);
  EXPECT_EQ(after.cycles - before.cycles, static_cast<std::uint64_t>(kColumns));
  EXPECT_EQ(engine->Raw(), raw);
  EXPECT_EQ(engine->Planes(), planes);
  EXPECT_EQ(engine->GetAcquisitionQuantity(), acquired);
  EXPECT_TRUE(engine->IsPaused());
  EXPECT_TRUE(engine->Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Board, ECTEndToEnd, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheDeviceHost" : "InThisProcess";
                         });

}  // namespace
