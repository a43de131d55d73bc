// The data access as a remote client meets it while the instrument acquires: the board in the
// device host with the module's driver, a setup of one group of three contexts on a 6 x 2 time
// scan pushed by the setup link, the back wall of a 25 mm steel plate in gate A, the engine built
// on the container's processors and wired to its events, and the client reading through the
// container's data access object.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Instrument/PositionObjects.h"
#include "Application/Instrument/tests/DataAccessClient.h"
#include "Application/Instrument/tests/DataAccessSink.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Clock.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;
using P = CCScanDataProcessorUltrasound;

constexpr DWORD kColumns = 6, kRows = 2, kContexts = 3;
constexpr DWORD kCells = kColumns * kRows;
// The wedge the client's values are corrected by: 2 us in the group, (j + 1) us in beam j.
constexpr double kGroupWedge = 2e-6;
constexpr LONG WedgeNs(DWORD context) { return static_cast<LONG>(2000 + 1000 * (context + 1)); }

class DataAccessOnHost : public acq_test::UltrasoundOnHost {
 protected:
  void SetUp() override {
    UltrasoundOnHost::SetUp();
    if (HasFatalFailure()) return;
    control = std::make_unique<sim::Control>();
    ISetupPtr setup = document->GetSetupGroupValue();
    group = setup->GetGroupUTValue(0);
    // A time scan of 6 columns by 2 rows.
    IPatchPtr patch = setup->GetMechanicalGroupValue()->GetPatchValue(0);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(eAxisPositioning_Time), S_OK);
    ASSERT_EQ(patch->SetScanEnd(patch->GetScanStartValue() + kColumns * patch->GetScanIncrementValue()), S_OK);
    ASSERT_EQ(patch->SetIndexEnd(patch->GetIndexStartValue() + kRows * patch->GetIndexIncrementValue()), S_OK);
    while (group->GetContextQtyValue() < kContexts) group->AddContextValue();
    ASSERT_EQ(group->SetFirstContext(0), S_OK);
    ASSERT_EQ(group->SetLastContext(kContexts - 1), S_OK);
    // 30 dB more than the default: the back wall crosses gate A's threshold.
    ASSERT_EQ(group->SetGain(group->GetGainValue() + 30), S_OK);
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
    WritePlateScenes(root.path());
    ASSERT_TRUE(control->Connected()) << control->Error();
    Scene("echo");

    // The container as the application starts it, its processors at full scale.
    container = std::make_unique<CInstrumentContainerUltrasound>();
    container->CreateObjects();
    cscans = container->GetCScanDataProcessor();
    cscans->SetDataPercentLimit(100);
    container->GetAScanDataProcessor()->SetDataPercentLimit(100);
    container->SetInspectionFile(document);
    data = std::make_unique<CProcessorDataLink>(*cscans);
    records = std::make_unique<CProcessorRecordLink>(*cscans, container->GetAScanDataProcessor());
    engine = std::make_unique<CUTAcquisition>(data.get(), records.get());
    // Wired and listened to before it reads the setup, whose patch and groups it announces.
    ASSERT_TRUE(container->SetUTAcquisitionObject(engine.get()));
    container->GetDataAccess(&access);
    ASSERT_TRUE(access);
    IConnectionPointContainerPtr points(access);
    ASSERT_EQ(points->FindConnectionPoint(iu::IID_IDataAccessEvents, &point), S_OK);
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    ASSERT_TRUE(engine->SetSetupDocument(document));
    engine->InitACQMgr(driver, u"\\Temp", nullptr);
    zone = Make<CZoneObject, iu::IZone>();
    // The wedge the client reads is the document's once the engine runs.
    ASSERT_EQ(group->SetWedgeDelay(kGroupWedge), S_OK);
    for (DWORD j = 0; j < kContexts; ++j)
      ASSERT_EQ(group->GetContextValue(j)->GetBeamGroupValue()->SetDelayInWedge(1e-6 * (j + 1)), S_OK);
  }
  void TearDown() override {
    if (engine) {
      engine->Stop();
      container->SetUTAcquisitionObject(nullptr);
    }
    if (point) point->Unadvise(cookie);
    point = nullptr;
    zone = nullptr;
    access = nullptr;
    if (container) container->ReleaseObjects();
    engine.reset();
    records.reset();
    data.reset();
    container.reset();
    group = nullptr;
    control.reset();
    UltrasoundOnHost::TearDown();
  }

  void Scene(const std::string& name) {
    ASSERT_TRUE(control->Set("scene.file", "\\Flash Disk\\" + name + ".txt")) << control->Error();
  }
  // Runs the engine until `more` cycles have been taken, then pauses it: the cells stay put.
  unsigned long Acquire(unsigned long more) {
    const unsigned long from = engine->GetAcquisitionQuantity();
    EXPECT_EQ(started ? engine->Resume() : engine->Start(true), 1);
    started = true;
    EXPECT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= from + more; }, 15000))
        << "cycles: " << engine->GetAcquisitionQuantity();
    EXPECT_EQ(engine->Pause(), 1);
    return engine->GetAcquisitionQuantity();
  }
  // The client's positions: gate A of group 1, one per value given.
  HRESULT Positions(const std::vector<iu::EGateValue>& values) {
    iu::IPositionsUltrasoundPtr list = Make<CPositionsObject, iu::IPositionsUltrasound>();
    iu::IGateDataPositionUltrasoundPtr gate = Make<CGateDataPositionObject, iu::IGateDataPositionUltrasound>();
    gate->put_GateType(iu::GateA);
    for (iu::EGateValue value : values) {
      iu::IPositionUltrasoundPtr position;
      EXPECT_EQ(list->Add(&position), S_OK);
      gate->put_GateValue(value);
      EXPECT_EQ(position->SetGatePosition(gate), S_OK);
    }
    return access->SetPositionsUltrasound(id, list);
  }
  void Zone(LONG x, LONG y, LONG xLength, LONG yLength) {
    zone->put_X(x);
    zone->put_Y(y);
    zone->put_XLength(xLength);
    zone->put_YLength(yLength);
  }
  // Waits out the request rate on the kernel clock.
  static void NextSlot() { Sleep(CDataAccessBase::kRequestInterval + 5); }
  HRESULT Plain(std::vector<LONG>& values, std::vector<int>& states) {
    return PlainRequest(access, id, zone, values, states);
  }
  HRESULT Packed(std::vector<LONG>& words) { return PackedRequest(access, id, zone, words); }
  // What the processor itself reads at a cell, as the data access's caller would without it.
  void Direct(DWORD x, DWORD y, DWORD j, bool edge, LONG& value, LONG& state) {
    HDATA handle{};
    cscans->SetCurrentPosition(x, y, 0, j, handle);
    P::ECScanDataState read = P::eNoData;
    value = 0;
    if (edge) {
      cscans->GetPosition(handle, P::eGateA, P::eEdge, read, value);
    } else {
      cscans->GetAmplitude(handle, P::eGateA, read, value);
    }
    cscans->CloseHDATA(handle);
    state = read;
  }
  std::vector<LONG> ZoneNow() { return ZoneProperties(zone); }

  std::unique_ptr<sim::Control> control;
  IGroupUTPtr group;
  std::unique_ptr<CInstrumentContainerUltrasound> container;
  CCScanDataProcessorUltrasound* cscans = nullptr;
  std::unique_ptr<CProcessorDataLink> data;
  std::unique_ptr<CProcessorRecordLink> records;
  std::unique_ptr<CUTAcquisition> engine;
  bool started = false;
  iu::IDataAccessPtr access;
  IConnectionPointPtr point;
  DWORD cookie = 0;
  DataAccessSink sink;
  iu::IZonePtr zone;
  LONG id = -1;
};

// One client at a time; the rates of both kinds of request; the new zone following the cells the
// engine writes; every cell's values and states, wedge-corrected only where the back wall was
// found; the bounds and element limits; the events of the engine and the container.
TEST_F(DataAccessOnHost, AClientReadsTheCellsTheEngineWrites) {
  ASSERT_EQ(access->GetId(&id), S_OK);
  LONG second = -1;
  EXPECT_EQ(access->GetId(&second), kTooManyClients);
  EXPECT_EQ(access->ReleaseId(id + 1), kInvalidId);

  // Without new-zone management the call fails, and still takes the new-zone slot.
  VARIANT_BOOL fresh = VARIANT_TRUE;
  DWORD before = GetTickCount();
  EXPECT_EQ(access->GetNewZone(id, zone, &fresh), kNotActivated);
  const HRESULT quick = access->GetNewZone(id, zone, &fresh);
  if (GetTickCount() - before < CDataAccessBase::kRequestInterval) {
    EXPECT_EQ(quick, kTooQuick) << "the failed call took the slot";
  }
  ASSERT_EQ(access->SetNewZoneManagement(id, VARIANT_TRUE), S_OK);

  // The whole patch written, more than once round: the new zone is all of it, ending at the
  // engine's last cell.
  const unsigned long first = Acquire(kCells + 3);
  NextSlot();
  ASSERT_EQ(access->GetNewZone(id, zone, &fresh), S_OK);
  ASSERT_EQ(fresh, VARIANT_TRUE);
  const unsigned long last = (first - 1) % kCells;
  EXPECT_EQ(ZoneNow(), (std::vector<LONG>{0, 0, kColumns, kRows, static_cast<LONG>(last % kColumns),
                                          static_cast<LONG>(last / kColumns)}));
  NextSlot();
  Zone(9, 9, 9, 9);
  ASSERT_EQ(access->GetNewZone(id, zone, &fresh), S_OK);
  EXPECT_EQ(fresh, VARIANT_FALSE) << "paused: nothing new";
  EXPECT_EQ(ZoneNow()[0], 9) << "the zone untouched";

  // A few more cycles: the new zone holds every cell written since, within the patch, and ends
  // at the newest.
  const unsigned long now = Acquire(2);
  const unsigned long newest = (now - 1) % kCells;
  NextSlot();
  ASSERT_EQ(access->GetNewZone(id, zone, &fresh), S_OK);
  ASSERT_EQ(fresh, VARIANT_TRUE);
  const std::vector<LONG> got = ZoneNow();
  SCOPED_TRACE(testing::Message() << "cycles " << first << " to " << now - 1 << ", zone " << got[0] << "," << got[1]
                                  << " " << got[2] << " x " << got[3]);
  EXPECT_GE(got[0], 0);
  EXPECT_GE(got[1], 0);
  EXPECT_LE(got[0] + got[2], static_cast<LONG>(kColumns));
  EXPECT_LE(got[1] + got[3], static_cast<LONG>(kRows));
  for (unsigned long k = first; k < now; ++k) {
    const LONG x = static_cast<LONG>(k % kCells % kColumns), y = static_cast<LONG>(k % kCells / kColumns);
    EXPECT_TRUE(x >= got[0] && x < got[0] + got[2] && y >= got[1] && y < got[1] + got[3]) << "cycle " << k;
  }
  EXPECT_EQ(got[4], static_cast<LONG>(newest % kColumns));
  EXPECT_EQ(got[5], static_cast<LONG>(newest / kColumns));

  // Amplitude and edge of gate A on a 2 x 2 zone: rows, columns, positions, contexts.
  ASSERT_EQ(Positions({iu::Amplitude, iu::Edge}), S_OK);
  Zone(4, 0, 2, 2);
  std::vector<LONG> values;
  std::vector<int> states;
  before = GetTickCount();
  ASSERT_EQ(Plain(values, states), S_OK);
  const HRESULT again = Plain(values, states);
  if (GetTickCount() - before < CDataAccessBase::kRequestInterval) {
    EXPECT_EQ(again, kTooQuick);
  }
  NextSlot();
  ASSERT_EQ(Plain(values, states), S_OK);
  ASSERT_EQ(values.size(), 2u * 2 * 2 * kContexts);
  size_t e = 0;
  for (DWORD y = 0; y < 2; ++y) {
    for (DWORD x = 4; x < 6; ++x) {
      for (bool edge : {false, true}) {
        for (DWORD j = 0; j < kContexts; ++j, ++e) {
          SCOPED_TRACE(testing::Message() << "cell " << x << "," << y << " context " << j << (edge ? " edge" : " amplitude"));
          LONG value = 0, state = 0;
          Direct(x, y, j, edge, value, state);
          ASSERT_EQ(state, iu::DataOK) << "the back wall in every cell";
          EXPECT_EQ(states[e], state);
          if (edge) {
            // The back wall of 25 mm of steel: 2 x 25 mm / 5.92 mm/us = 8.45 us after the pulse;
            // the edge is where the echo crosses the threshold, a little before its peak.
            EXPECT_GT(value, 8100);
            EXPECT_LE(value, 8446);
            EXPECT_EQ(values[e], value - WedgeNs(j)) << "less the wedge";
          } else {
            EXPECT_GT(value, 0);
            EXPECT_EQ(values[e], value) << "an amplitude is not corrected";
          }
        }
      }
    }
  }

  // Bounds and limits on this patch: a zone up to the last column is taken, one more is not,
  // nor a length that would wrap 32 bits; a failed request does not take the data slot.
  struct Bound {
    const char* name;
    LONG x, y, xLength, yLength;
    HRESULT hr;
  };
  const Bound bounds[] = {{"up to the last column", 2, 1, 4, 1, S_OK},
                          {"one column past it", 2, 1, 5, 1, kTooBig},
                          {"a length that wraps 32 bits", 1, 0, 0x7FFFFFFF, 1, kTooBig},
                          {"a row past the patch", 0, 1, 1, 2, kTooBig}};
  for (const Bound& b : bounds) {
    NextSlot();
    Zone(b.x, b.y, b.xLength, b.yLength);
    EXPECT_EQ(Plain(values, states), b.hr) << b.name;
  }
  Zone(0, 0, 1, 1);
  EXPECT_EQ(Plain(values, states), S_OK) << "the refused zone took no slot";
  // 12 cells of 3 contexts: 2,666 positions give 95,976 plain elements, 2,667 give 96,012;
  // packed, 5,333 give 191,988 and 5,334 give 192,024.
  Zone(0, 0, kColumns, kRows);
  struct Limit {
    size_t positions;
    bool packed;
    HRESULT hr;
  };
  const Limit limits[] = {{2666, false, S_OK}, {2667, false, kTooBig}, {5333, true, S_OK}, {5334, true, kTooBig}};
  for (const Limit& l : limits) {
    SCOPED_TRACE(testing::Message() << l.positions << (l.packed ? " packed" : " plain"));
    ASSERT_EQ(Positions(std::vector<iu::EGateValue>(l.positions, iu::Amplitude)), S_OK);
    NextSlot();
    std::vector<LONG> words;
    EXPECT_EQ(l.packed ? Packed(words) : Plain(words, states), l.hr);
    EXPECT_EQ(words.size(), l.hr == S_OK ? l.positions * kCells * kContexts : 0u);
  }

  // The plate gone: every cell rewritten without detection, and nothing is corrected.
  Scene("quiet");
  Acquire(2 * kCells);
  ASSERT_EQ(Positions({iu::Edge}), S_OK);
  Zone(0, 0, kColumns, kRows);
  NextSlot();
  std::vector<LONG> packed;
  ASSERT_EQ(Packed(packed), S_OK);
  ASSERT_EQ(packed.size(), kCells * kContexts);
  for (DWORD cell = 0; cell < kCells; ++cell) {
    for (DWORD j = 0; j < kContexts; ++j) {
      LONG value = 0, state = 0;
      Direct(cell % kColumns, cell / kColumns, j, true, value, state);
      EXPECT_NE(state, iu::DataOK) << "cell " << cell;
      EXPECT_EQ(static_cast<uint32_t>(packed[cell * kContexts + j]),
                (static_cast<uint32_t>(value) << 2) | static_cast<uint32_t>(state))
          << "cell " << cell << " context " << j;
    }
  }

  // What the client heard: the engine's patch as it read the setup, its reset of the patch, then the container's own notifications, groups counted from 1.
  ASSERT_TRUE(sink.Await(1));
  EXPECT_EQ(sink.Sorted(), (std::vector<std::string>{"PatchChanged"}));
  engine->FireResetPatchStarted();
  engine->FireResetPatchCompleted();
  container->FireOverflowEvent();
  container->FireDataGroupChangedEvent();
  container->FireGroupChangeStartedEvent(0);
  container->FireGroupChangedEvent(0);
  container->FireProbeChangedEvent(0);
  ASSERT_TRUE(sink.Await(8));
  EXPECT_EQ(sink.Sorted(), (std::vector<std::string>{"DataGroupChanged", "GroupChangeStarted 1", "GroupChanged 1",
                                                     "Overflow", "PatchChanged", "ProbeChanged 1",
                                                     "ResetPatchCompleted", "ResetPatchStarted"}));

  EXPECT_EQ(access->ReleaseId(id), S_OK);
  ASSERT_EQ(access->GetId(&second), S_OK);
  EXPECT_EQ(second, id + 1) << "ids are never given twice";
  id = second;
}

}  // namespace
