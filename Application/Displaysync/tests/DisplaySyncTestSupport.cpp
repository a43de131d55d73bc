#include "Application/Displaysync/tests/DisplaySyncTestSupport.h"

namespace displaysynctest {

void DisplaySyncTest::SetUp() {
  SimulatedBoardTest::SetUp();
  sonoplottest::PlaceLibraryInRoot(board.Root());
  setup = std::make_unique<CSetupFixture>();
  setup->SetGroupQty(2);
  setup->SetContextQty(0, 2);
  setup->SetContextQty(1, 2);
  view = std::make_unique<sonoplottest::CLoggingViewUT>();
  ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
  ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  // Group 0 has contexts 0 and 1, group 1 contexts 2 and 3.
  const double angles[2] = {0.0, 0.0};
  for (uint8_t g = 0; g < 2; ++g) {
    SContextIndexs first, last;
    first.second = static_cast<uint16_t>(2 * g);
    last.first = 1;
    last.second = static_cast<uint16_t>(2 * g + 1);
    ASSERT_EQ(view->SetContextQty(first, last, angles, g), kPlotcoreDone);
  }
  ascan = std::make_unique<CUTBaseComponent>(1113, &processor);
  ASSERT_EQ(ascan->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, 4000, 1000, 301000,
                              100000, 301000, 100000, 4000, 1000),
            kPlotcoreDone);
  control = std::make_unique<CRecordingScansControl>(&view->log);
  pa = std::make_unique<CRecordingPAComponent>(&view->log);
  updates = std::make_unique<CDataDisplayUpdates>();
  updates->InitializeMainModules(parent.m_hWnd);
  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), nullptr);
  updates->SetInstrumentContainer(setup->Instrument());
  updates->InitializeConverterPointers(angleFactors, probeFactors, &distanceFactor);
  mainLog = driver->Record(parent.m_hWnd);
  driver->PumpUntilIdle();
  view->log.clear();
  reports.Clear();
}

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
  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), paLink.get());
  view->log.clear();
  reports.Clear();
}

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
      if (entry.rfind(prefix, 0) == 0) {
        kept.push_back(entry);
        break;
      }
    }
  }
  return kept;
}

}  // namespace displaysynctest
