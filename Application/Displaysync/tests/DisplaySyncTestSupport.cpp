/*
 * Builds and takes down the test fixture in which one container, its four scans and the plot
 * components run on the simulated board. The container owns its scans and lends raw pointers to
 * the base class members and owner lists, so its destructor withdraws them first. SetUp connects
 * everything and empties the log last, so that a test reads only the steps it caused itself.
 * TearDown releases users before what they use.
 */
#include "Application/Displaysync/tests/DisplaySyncTestSupport.h"

#include <initializer_list>

namespace displaysynctest {

// The pointers are null until CreateScans has made the scans. The order here also decides the
// window ids handed out there.
std::vector<CGScan*> CSyncViewUT::OwnScans() const {
  return {bscan.get(), cscans[0].get(), cscans[1].get(), stripChart.get()};
}

// Stops at the first scan whose Create fails. Scans before it are then already registered, while
// the base class pointers are still unset.
PLOTCORE_STATUS CSyncViewUT::CreateScans() {
  auto axis = [&](uint32_t id) { return GetAxisPtr(id); };
  bscan = std::make_unique<sonoplottest::CTestScanUT>(201000, axis(3008), axis(3009), axis(3007), nullptr, nullptr);
  for (auto& cscan : cscans) {
    cscan = std::make_unique<CGCScanUT>(201001, axis(3008), axis(3004), axis(3005), nullptr, GetCScanDataProcessor());
  }
  stripChart = std::make_unique<CStripChartScanUT>(201005, axis(3013), axis(3014), axis(3005), axis(3008), axis(3000),
                                                   axis(3010), nullptr, GetCScanDataProcessor());
  UINT windowId = 202000;
  // Ids follow the list order: B-scan 202000, C-scans 202001 and 202002, strip chart 202003. The
  // two C-scans share the id 201001, so the window id tells them apart.
  for (CGScan* scan : OwnScans()) {
    const PLOTCORE_STATUS status =
        scan->Create(RECT{0, 0, 150, 120}, this, windowId++, CGWndObject::eDeviceContextWindow, m_viewportManager);
    if (PlotcoreFailed(status)) return status;
    scan->SetActive(false);
    Register(scan);
  }
  m_bscan = bscan.get();
  m_cscans = {cscans[0].get(), cscans[1].get()};
  m_stripChart = stripChart.get();
  return kPlotcoreDone;
}

CSyncViewUT::~CSyncViewUT() {
  // The container forgets its scans before they go.
  m_bscan = nullptr;
  m_cscans.clear();
  m_stripChart = nullptr;
  // This body runs before the unique_ptr members and the base class are destroyed, so the scans
  // still exist while their owner records are deleted.
  for (CGScan* scan : OwnScans()) {
    for (std::vector<SScanOwner*>* list : {&m_scans, &m_utScans}) {
      for (auto it = list->begin(); it != list->end();) {
        if (*it && (*it)->scan == scan) {
          delete *it;
          // erase returns the following element, so only the other branch advances.
          it = list->erase(it);
        } else {
          ++it;
        }
      }
    }
  }
}

void DisplaySyncTest::SetUp() {
  SimulatedBoardTest::SetUp();
  sonoplottest::PlaceLibraryInRoot(board.Root());
  setup = std::make_unique<CSetupFixture>();
  setup->SetGroupQty(2);
  setup->SetContextQty(0, 2);
  setup->SetContextQty(1, 2);
  view = std::make_unique<CSyncViewUT>();
  ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
  ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  ASSERT_EQ(view->ShowGDI(true), kPlotcoreDone);
  view->DSPAScanParamChangeEvent->Register(new SDefinitionEventLog(&view->log, "A-scan definition"));
  view->DSPSScanParamChangeEvent->Register(new SDefinitionEventLog(&view->log, "S-scan definition"));
  // Group 0 has contexts 0 and 1, group 1 contexts 2 and 3.
  const double angles[2] = {0.0, 0.0};
  // The second index runs on across the groups: for g = 1 it goes from 2 to 3, while last.first is
  // 1 in both groups.
  for (uint8_t g = 0; g < 2; ++g) {
    SContextIndexs first, last;
    first.second = static_cast<uint16_t>(2 * g);
    last.first = 1;
    last.second = static_cast<uint16_t>(2 * g + 1);
    ASSERT_EQ(view->SetContextQty(first, last, angles, g), kPlotcoreDone);
  }
  ascan = std::make_unique<CUTBaseComponent>(1113, &processor);
  processor.SetDataPercentLimit(100);
  // The A-scan on the container's ultrasound, amplitude and palette axes, as the view binds it.
  const std::pair<unsigned long, uint32_t> ascanAxes[] = {{1, 3010}, {2, 3011}, {3, 3005}};
  for (const auto& [entry, id] : ascanAxes) ASSERT_EQ(ascan->PresetAxis(entry, view->GetAxisPtr(id)), kPlotcoreDone);
  ASSERT_EQ(ascan->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, 4000, 1000, 301000,
                              100000, 301000, 100000, 4000, 1000),
            kPlotcoreDone);
  pa = std::make_unique<CRecordingPAComponent>(&view->log);
  updates = std::make_unique<CDataDisplayUpdates>();
  updates->InitializeMainModules(parent.m_hWnd);
  // The updates start without a phased-array component, so pa logs nothing for them until it is
  // passed in.
  updates->InitializeGDIModules(view.get(), ascan.get(), nullptr);
  updates->SetInstrumentContainer(setup->Instrument());
  updates->InitializeConverterPointers(angleFactors, probeFactors, &distanceFactor);
  mainLog = driver->Record(parent.m_hWnd);
  driver->PumpUntilIdle();
  view->log.clear();
  reports.Clear();
}

// Needs a completed SetUp. A failed ASSERT leaves only this function, so the calling test
// continues unless it checks for the failure.
void DisplaySyncTest::UseRealPAComponent() {
  paComponent = std::make_unique<CPABaseComponent>(1112, &paProcessor, &cscanProcessor);
  paProcessor.SetDataPercentLimit(100);
  const std::pair<unsigned long, uint32_t> presets[] = {{1, 3001}, {2, 3002}, {3, 3004}, {5, 3008},
                                                        {7, 3010}, {8, 3011}, {10, 3005}};
  for (const auto& [entry, id] : presets) {
    ASSERT_EQ(paComponent->PresetAxis(entry, view->GetAxisPtr(id)), kPlotcoreDone) << id;
  }
  ASSERT_EQ(paComponent->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, 2000, 1000,
                                    101000, 100000, 101000, 100000, 2000, 1000),
            kPlotcoreDone);
  paLink = std::make_unique<CPAComponentLink>(paComponent.get());
  updates->InitializeGDIModules(view.get(), ascan.get(), paLink.get());
  view->log.clear();
  reports.Clear();
}

// Runs even when SetUp stopped early, hence the null and IsInitialised checks. The components are
// uninitialised while the container they were initialised in still exists.
void DisplaySyncTest::TearDown() {
  updates.reset();
  paLink.reset();
  if (paComponent && paComponent->IsInitialised()) paComponent->Uninitialise();
  paComponent.reset();
  if (ascan && ascan->IsInitialised()) ascan->Uninitialise();
  ascan.reset();
  view.reset();
  setup.reset();
  SimulatedBoardTest::TearDown();
}

std::vector<std::string> DisplaySyncTest::Log(std::initializer_list<const char*> only) const {
  if (only.size() == 0) return view->log;
  std::vector<std::string> kept;
  for (const std::string& entry : view->log) {
    for (const char* prefix : only) {
      // rfind from position 0 matches only at the start: "SetPaletteEntries" keeps
      // "SetPaletteEntries 2".
      if (entry.rfind(prefix, 0) == 0) {
        kept.push_back(entry);
        // An entry matching two prefixes is kept once.
        break;
      }
    }
  }
  return kept;
}

}  // namespace displaysynctest
