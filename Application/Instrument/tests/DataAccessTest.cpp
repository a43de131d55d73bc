/*
 * Tests the COM object that hands a client the gate data of a scan patch. The fixture fills the
 * processor's array with known values; the data tests then choose positions and a zone, send a
 * plain or packed request, and check the values, the element count or the refusal. Time comes from
 * a manual clock, so a test has to advance it between two successful requests of the same kind.
 * The last two tests fire the event sources by hand, follow the events to a client's sink, and
 * check that the object's handlers leave the sources when it is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Application/Instrument/DataAccessObject.h"
#include "Application/Instrument/PositionObjects.h"
#include "Application/Instrument/tests/DataAccessClient.h"
#include "Application/Instrument/tests/DataAccessSink.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Kernel/Clock.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;
using P = CCScanDataProcessorUltrasound;

// Gate blocks of three words, the status word last: data present and detection bits.
constexpr DWORD kPresent = 1u << 24;
constexpr DWORD kDetected = 1u << 30;

// One ultrasound group of three contexts on a patch of 4 x 3 cells, each gate block written
// through the processor: amplitude raw = 10 * cell + context, the edge of gate A at
// (100 * cell + context) steps, detection in every block but those of context 2.
class DataAccess : public DocumentTest {
 protected:
  // The document comes first because the group is taken from it, and the patch is laid out before
  // the object is initialized with the processor. The group and context loops only add what is
  // lacking.
  void SetUp() override {
    DocumentTest::SetUp();
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < 1) setup->AddGroupUTValue();
    group = setup->GetGroupUTValue(0);
    while (group->GetContextQtyValue() < 3) group->AddContextValue();
    // Delays are in seconds: 2 us for the group and 1, 2 and 3 us for the beams, so contexts 0, 1
    // and 2 have 3000, 4000 and 5000 ns of wedge in total.
    ASSERT_EQ(group->SetWedgeDelay(2e-6), S_OK);
    for (ULONG j = 0; j < 3; ++j) {
      ASSERT_EQ(group->GetContextValue(j)->GetBeamGroupValue()->SetDelayInWedge(1e-6 * (j + 1)), S_OK);
    }
    Patch(4, 3);
    made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    // Attach takes over the reference that creation gave, so the smart pointer is the owner and
    // the raw pointer beside it holds no reference.
    access.Attach(static_cast<iu::IDataAccess*>(made));
    made->Initialize(document, &processor);
    // Takes the only client slot, so a test starts with a valid id and a second GetId is refused
    // until this one is released.
    ASSERT_EQ(access->GetId(&id), S_OK);
    zone = Make<CZoneObject, iu::IZone>();
  }
  // The COM pointers are dropped before the base class tears down the document they were made from
  // or initialized with.
  void TearDown() override {
    zone = nullptr;
    access = nullptr;
    group = nullptr;
    DocumentTest::TearDown();
  }
  // Lays out an array of scan x index cells with three contexts of nine words, that is three gates
  // of 12 bytes. The 4 x 3 patch takes 4 * 3 * 3 * 9 = 324 words. It may be called again in a test
  // to change the size; the pointer is then handed over anew, because assign can move the words.
  void Patch(DWORD scan, DWORD index) {
    words.assign(static_cast<size_t>(scan) * index * 3 * 9, 0);
    processor.SetDataPercentLimit(100);
    processor.SetCScanRAWDataGateDataSize(12);
    processor.SetCScanRAWDataGateQuantity(3);
    processor.SetDataArrayDimensions(scan, index);
    CDWordArray contexts;
    contexts.Add(3);
    processor.SetContextQuantities(contexts);
    processor.SetDataArrayPointer(words.data());
    // Only patches of up to 12 cells get values. A larger one keeps zeros apart from the present
    // bit, which is enough where only element counts matter.
    for (DWORD y = 0; y < index && scan * index <= 12; ++y) {
      for (DWORD x = 0; x < scan; ++x) {
        for (DWORD j = 0; j < 3; ++j) {
          HDATA handle = 0;
          processor.SetCurrentPosition(x, y, 0, j, handle);
          // Cells are numbered along the scan axis first: x = 1, y = 2 on a scan of 4 is cell 9,
          // so context 1 gets amplitude 91 and edge 901.
          const DWORD cell = y * scan + x;
          processor.SetAmplitude(handle, P::eGateA, static_cast<LONG>(10 * cell + j));
          processor.SetPosition(handle, P::eGateA, P::eEdge, 100 * cell + j);
          processor.SetThresholdPresent(handle, P::eGateA, j != 2);
          processor.CloseHDATA(handle);
        }
      }
    }
    // Marks the third word of every gate block, gates B and C included. The bit is or-ed in after
    // the setters have run, so what they wrote to the status word stays.
    for (size_t i = 2; i < words.size(); i += 3) words[i] |= kPresent;
  }
  // What the processor itself reads at a cell.
  void Direct(DWORD x, DWORD y, DWORD j, bool edge, LONG& value, LONG& state) {
    // The expected values come through the processor's own getters, so the tests need not repeat
    // its conversion from stored steps to returned values.
    HDATA handle = 0;
    processor.SetCurrentPosition(x, y, 0, j, handle);
    P::ECScanDataState read = P::eNoData;
    if (edge) {
      processor.GetPosition(handle, P::eGateA, P::eEdge, read, value);
    } else {
      processor.GetAmplitude(handle, P::eGateA, read, value);
    }
    state = read;
    processor.CloseHDATA(handle);
  }
  // Builds one gate A position for each value and gives the list to the client. The order of the
  // arguments is the order of the positions in the extracted data.
  void Positions(std::initializer_list<iu::EGateValue> values) {
    iu::IPositionsUltrasoundPtr list = Make<CPositionsObject, iu::IPositionsUltrasound>();
    for (iu::EGateValue value : values) {
      iu::IPositionUltrasoundPtr position;
      ASSERT_EQ(list->Add(&position), S_OK);
      iu::IGateDataPositionUltrasoundPtr gate = Make<CGateDataPositionObject, iu::IGateDataPositionUltrasound>();
      gate->put_GateType(iu::GateA);
      gate->put_GateValue(value);
      ASSERT_EQ(position->SetGatePosition(gate), S_OK);
    }
    ASSERT_EQ(access->SetPositionsUltrasound(id, list), S_OK);
  }
  // Changes the one zone object that the requests below pass on. Its values stay until the next
  // call, or until a new-zone request writes its own result into it.
  void Zone(LONG x, LONG y, LONG xLength, LONG yLength) {
    zone->put_X(x);
    zone->put_Y(y);
    zone->put_XLength(xLength);
    zone->put_YLength(yLength);
  }
  // Returns the result instead of asserting it, so that a test can expect a refusal.
  HRESULT Plain(std::vector<LONG>& values, std::vector<int>& states) {
    return PlainRequest(access, id, zone, values, states);
  }
  HRESULT Packed(std::vector<LONG>& packed) { return PackedRequest(access, id, zone, packed); }
  // The container's numbering: 1 overflow, 2 reset-patch-completed, 3 patch-changed, 5 data-
  // group-changed, 6 group-changed, 7 probe-changed; each source given twice, as the container
  // does at every hand-out.
  void AdviseTwice(CAsyncEvent<unsigned int, long>& caster, CMultiCastEvent<unsigned int, long>& resetStarted,
                   CMultiCastEvent<unsigned int, long>& groupChangeStarted) {
    // Room for the event numbers 1 to 7. Number 4 is among them, though the data access gets no
    // handler for it below.
    for (int i = 0; i < 7; ++i) caster.RegisterEvent();
    for (int handOut = 0; handOut < 2; ++handOut) {
      made->AdviseOverflowEvent(&caster, 1);
      // This pair has two sources: the start comes from its own multicast event, the completion
      // from the asynchronous caster.
      made->AdviseResetPatchEvents(&resetStarted, &caster, 2);
      made->AdvisePatchChangedEvent(&caster, 3);
      made->AdviseDataGroupChangedEvent(&caster, 5);
      made->AdviseGroupChangeStartedEvent(&groupChangeStarted);
      made->AdviseGroupChangedEvent(&caster, 6);
      made->AdviseProbeChangedEvent(&caster, 7);
    }
  }

  // Moved by hand, which lets the tests check the 100 ms limits to the millisecond.
  platform::ManualClock clock{10000};
  IGroupUTPtr group;
  // The processor keeps a pointer into this storage. It is declared before the processor and so is
  // destroyed after it.
  std::vector<DWORD> words;
  P processor;
  platform::ComObject<CDataAccessUltrasound>* made = nullptr;
  iu::IDataAccessPtr access;
  LONG id = -1;
  iu::IZonePtr zone;
};

// SetUp already holds id 0, so the next GetId is one client too many. Releasing an id frees the
// slot but not the number: the following client gets 1.
TEST_F(DataAccess, OneClientAtATime) {
  EXPECT_EQ(id, 0);
  LONG second = -1;
  EXPECT_EQ(access->GetId(&second), kTooManyClients);
  EXPECT_EQ(access->ReleaseId(7), kInvalidId);
  EXPECT_EQ(access->SetNewZoneManagement(7, VARIANT_TRUE), kInvalidId);
  ASSERT_EQ(access->ReleaseId(id), S_OK);
  ASSERT_EQ(access->GetId(&second), S_OK);
  EXPECT_EQ(second, 1) << "ids are never given twice";
  LONG limit = 0;
  ASSERT_EQ(access->GetMaximumRequestRate(&limit), S_OK);
  EXPECT_EQ(limit, 10);
  ASSERT_EQ(access->GetMaximumRequestDataQuantity(&limit), S_OK);
  EXPECT_EQ(limit, 24000);
  IUnknown* base = nullptr;
  EXPECT_EQ(access->QueryInterface(iu::IID_IDataAccessBase, reinterpret_cast<void**>(&base)), E_NOINTERFACE);
}

// Rows, then columns, then positions, then contexts: 2 x 2 cells x 2 positions x 3 contexts.
TEST_F(DataAccess, ExtractionOrderAndWedgeCorrection) {
  Positions({iu::Amplitude, iu::Edge});
  // Columns 1 and 2 of rows 1 and 2, which are cells 5, 6, 9 and 10. Starting away from the origin
  // makes a confusion of offset and length show.
  Zone(1, 1, 2, 2);
  std::vector<LONG> values;
  std::vector<int> states;
  ASSERT_EQ(Plain(values, states), S_OK);
  ASSERT_EQ(values.size(), 24u);
  // Runs in step with the four loops. For y = 1, x = 2, edge and context 1 it is 6 + 3 + 1 = 10,
  // and the wedge taken off there is 2000 + 2000 = 4000 ns.
  size_t e = 0;
  for (DWORD y = 1; y <= 2; ++y) {
    for (DWORD x = 1; x <= 2; ++x) {
      for (bool edge : {false, true}) {
        for (DWORD j = 0; j < 3; ++j, ++e) {
          LONG value = 0, state = 0;
          Direct(x, y, j, edge, value, state);
          // The wedge: 2 us for the group and (j + 1) us in the beam, only on detected positions.
          if (edge && state == iu::DataOK) value -= static_cast<LONG>(2000 + 1000 * (j + 1));
          EXPECT_EQ(values[e], value) << "element " << e;
          EXPECT_EQ(states[e], state) << "element " << e;
          EXPECT_EQ(state, j == 2 ? iu::NoDetection : iu::DataOK) << "element " << e;
        }
      }
    }
  }
}

TEST_F(DataAccess, PackedWordsCarryTheStateInTheLowBits) {
  ASSERT_EQ(group->SetWedgeDelay(5e-9), S_OK);
  // With the beam delays at zero only the group's 5 ns remain, which makes the expected value
  // small and negative.
  for (ULONG j = 0; j < 3; ++j) group->GetContextValue(j)->GetBeamGroupValue()->SetDelayInWedge(0);
  Positions({iu::Edge});
  Zone(0, 0, 1, 1);  // cell 0: edge 0, 1 and 2 steps
  std::vector<LONG> values;
  std::vector<int> states;
  ASSERT_EQ(Plain(values, states), S_OK);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], -5) << "position 0 less the 5 ns wedge";
  // Puts the packed request outside the 100 ms limit started by the plain one.
  clock.Advance(100);
  std::vector<LONG> packed;
  ASSERT_EQ(Packed(packed), S_OK);
  ASSERT_EQ(packed.size(), 3u);
  // The value moves up two bits and the state fills them: -5 shifted is 0xFFFFFFEC, and DataOK as
  // 3 makes it 0xFFFFFFEF. A negative value thus keeps its sign in the upper 30 bits.
  EXPECT_EQ(static_cast<uint32_t>(packed[0]), 0xFFFFFFEFu) << "-5, DataOK";
  EXPECT_EQ(static_cast<uint32_t>(packed[2]) & 3u, 1u) << "NoDetection";
}

TEST_F(DataAccess, DataRequestsAreLimitedToOnePer100ms) {
  Positions({iu::Amplitude});
  Zone(0, 0, 1, 1);
  std::vector<LONG> values;
  std::vector<int> states;
  ASSERT_EQ(Plain(values, states), S_OK);
  EXPECT_EQ(Plain(values, states), kTooQuick);
  EXPECT_TRUE(values.empty()) << "outputs set on every path";
  // Both sides of the limit are tried: 99 ms after the success is refused, 100 ms is not. The
  // refused calls in between do not restart the interval.
  clock.Advance(99);
  EXPECT_EQ(Plain(values, states), kTooQuick);
  clock.Advance(1);
  // Five columns on a scan of four. The size error, not kTooQuick, shows that the time limit has
  // passed, and the good request right after it needs no further advance.
  Zone(0, 0, 5, 1);
  EXPECT_EQ(Plain(values, states), kTooBig);
  Zone(0, 0, 1, 1);
  EXPECT_EQ(Plain(values, states), S_OK) << "a failed request does not count";
}

TEST_F(DataAccess, ZoneLimitsIn64Bits) {
  Positions({iu::Amplitude});
  std::vector<LONG> values;
  std::vector<int> states;
  struct Case {
    const char* name;
    LONG x, y, xLength, yLength;
    HRESULT hr;
  };
  // Offset plus length may equal the patch size but not exceed it: 1 + 3 = 4 fits a scan of 4, and
  // 1 + 4 = 5 does not. In signed 32 bits 1 + 0x7FFFFFFF would turn negative and pass such a
  // comparison, so the sum needs a wider type.
  const Case cases[] = {
      {"up to the last scan cell", 1, 0, 3, 3, S_OK},
      {"one cell past it", 1, 0, 4, 1, kTooBig},
      {"a length that wraps 32 bits", 1, 0, 0x7FFFFFFF, 1, kTooBig},
      {"an index past the patch", 0, 2, 1, 2, kTooBig},
  };
  for (const Case& c : cases) {
    // Without this the case after a success would get kTooQuick and its zone would not be judged.
    clock.Advance(100);
    Zone(c.x, c.y, c.xLength, c.yLength);
    EXPECT_EQ(Plain(values, states), c.hr) << c.name;
  }
}

TEST_F(DataAccess, ElementLimitsOfBothForms) {
  // The object was initialized with the small patch, so accepting 400 columns also shows that
  // requests go by the processor's present dimensions.
  Patch(400, 300);  // 120,000 cells of three contexts
  Positions({iu::Amplitude});
  std::vector<LONG> values;
  std::vector<int> states;
  std::vector<LONG> packed;
  // Elements are cells x positions x contexts: 400 * 80 * 1 * 3 = 96,000. One more row adds 1200
  // and is refused in plain form, while the packed form takes twice as many, up to 160 rows.
  Zone(0, 0, 400, 80);  // 96,000 elements
  ASSERT_EQ(Plain(values, states), S_OK);
  EXPECT_EQ(values.size(), 96000u);
  clock.Advance(100);
  Zone(0, 0, 401 - 1, 81);  // 97,200
  EXPECT_EQ(Plain(values, states), kTooBig);
  Zone(0, 0, 400, 160);  // 192,000 packed
  ASSERT_EQ(Packed(packed), S_OK);
  EXPECT_EQ(packed.size(), 192000u);
  clock.Advance(100);
  Zone(0, 0, 400, 161);
  EXPECT_EQ(Packed(packed), kTooBig);
}

// No position list has been set for this client. That is not an error: the request succeeds and
// gives back empty arrays.
TEST_F(DataAccess, WithoutPositionsNothingIsMade) {
  Zone(0, 0, 2, 2);
  std::vector<LONG> values;
  std::vector<int> states;
  EXPECT_EQ(Plain(values, states), S_OK);
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(states.empty());
}

// The outcomes show the order of the checks: first the id, then the rate, then whether new zones
// are activated. An unknown id therefore costs no slot, but a call without activation does.
TEST_F(DataAccess, NewZonesAndTheirRate) {
  VARIANT_BOOL fresh = VARIANT_TRUE;
  EXPECT_EQ(access->GetNewZone(9, zone, &fresh), kInvalidId);
  EXPECT_EQ(access->GetNewZone(id, zone, &fresh), kNotActivated);
  EXPECT_EQ(access->GetNewZone(id, zone, &fresh), kTooQuick) << "the failed call took the slot";
  clock.Advance(100);
  EXPECT_EQ(access->GetNewZone(9, zone, &fresh), kInvalidId);
  ASSERT_EQ(access->SetNewZoneManagement(id, VARIANT_TRUE), S_OK);
  // Values that lie outside the patch, so that any write to the zone would be seen.
  Zone(7, 7, 7, 7);
  ASSERT_EQ(access->GetNewZone(id, zone, &fresh), S_OK) << "an unknown id takes no slot";
  EXPECT_EQ(fresh, VARIANT_FALSE);
  LONG x = 0;
  zone->get_X(&x);
  EXPECT_EQ(x, 7) << "nothing new, the zone untouched";

  // Two cells are reported as written. The new zone is the rectangle around them: it starts at (1,
  // 0), is 2 x 2 cells large, and its last two properties give (2, 1), the cell written last.
  processor.GetDataZoneObject()->SetNewDataPosition(POINT{1, 0}, true);
  processor.GetDataZoneObject()->SetNewDataPosition(POINT{2, 1}, true);
  clock.Advance(100);
  ASSERT_EQ(access->GetNewZone(id, zone, &fresh), S_OK);
  EXPECT_EQ(fresh, VARIANT_TRUE);
  EXPECT_EQ(ZoneProperties(zone), std::vector<LONG>({1, 0, 2, 2, 2, 1}));
}

// A client that follows new zones while it also reads whole zones: the new-data requests are
// bound by the new-zone rate alone, so neither kind takes the other's slot and every written
// cell is reported once.
TEST_F(DataAccess, NewDataRequestsKeepToTheNewZoneRate) {
  Positions({iu::Amplitude});
  ASSERT_EQ(access->SetNewZoneManagement(id, VARIANT_TRUE), S_OK);
  CDataZone* written = processor.GetDataZoneObject();
  std::vector<LONG> values;
  std::vector<int> states;
  std::vector<LONG> packed;
  VARIANT_BOOL fresh = VARIANT_FALSE;
  // The amplitudes and states of cells (x, 0), contexts in order, as the processor reads them.
  auto cells = [&](std::initializer_list<DWORD> xs, std::vector<LONG>& amplitudes, std::vector<int>& read) {
    amplitudes.clear();
    read.clear();
    for (DWORD x : xs) {
      for (DWORD j = 0; j < 3; ++j) {
        LONG value = 0, state = 0;
        Direct(x, 0, j, false, value, state);
        amplitudes.push_back(value);
        read.push_back(state);
      }
    }
  };
  std::vector<LONG> amplitudes;
  std::vector<int> read;

  // The times of this test, counted from here in ms: plain at 0, new data at 10, plain at 100, new
  // data and plain at 200, new data refused at 250 and accepted at 300. Each kind keeps 100 ms
  // from its own last success only.
  Zone(0, 0, 1, 1);
  ASSERT_EQ(Plain(values, states), S_OK);
  written->SetNewDataPosition(POINT{0, 0}, true);
  written->SetNewDataPosition(POINT{1, 0}, true);
  clock.Advance(10);
  ASSERT_EQ(NewPlainRequest(access, id, zone, values, states, fresh), S_OK) << "10 ms after a plain request";
  EXPECT_EQ(fresh, VARIANT_TRUE);
  EXPECT_EQ(ZoneProperties(zone), std::vector<LONG>({0, 0, 2, 1, 1, 0}));
  cells({0, 1}, amplitudes, read);
  EXPECT_EQ(values, amplitudes);
  EXPECT_EQ(states, read);

  clock.Advance(90);
  // The zone is now the 2 x 1 cells that the new-data request wrote into it, no longer the single
  // cell set above.
  EXPECT_EQ(Plain(values, states), S_OK) << "100 ms after the plain request, 90 after the new-data one";

  written->SetNewDataPosition(POINT{2, 0}, true);
  clock.Advance(100);
  ASSERT_EQ(NewPackedRequest(access, id, zone, packed, fresh), S_OK);
  EXPECT_EQ(fresh, VARIANT_TRUE);
  EXPECT_EQ(ZoneProperties(zone), std::vector<LONG>({2, 0, 1, 1, 2, 0})) << "only the cell written since";
  cells({2}, amplitudes, read);
  ASSERT_EQ(packed.size(), 3u);
  for (size_t e = 0; e < 3; ++e) {
    // The packed form again: a value v with state DataOK (3) becomes 4v + 3.
    EXPECT_EQ(static_cast<uint32_t>(packed[e]), (static_cast<uint32_t>(amplitudes[e]) << 2) | uint32_t(read[e]))
        << "element " << e;
  }
  EXPECT_EQ(Plain(values, states), S_OK) << "a plain request right after a new-data one";

  clock.Advance(50);
  EXPECT_EQ(NewPlainRequest(access, id, zone, values, states, fresh), kTooQuick) << "the new-zone rate holds";
  // Makes 100 ms since the packed new-data request; the refusal halfway did not start a new
  // interval.
  clock.Advance(50);
  ASSERT_EQ(NewPlainRequest(access, id, zone, values, states, fresh), S_OK);
  EXPECT_EQ(fresh, VARIANT_FALSE);
  EXPECT_TRUE(values.empty() && states.empty()) << "nothing new, no arrays";
}

TEST_F(DataAccess, ThicknessSourceOfOneGateHasNoSecond) {
  ASSERT_EQ(group->SetThicknessGate1(static_cast<EGate>(1)), S_OK);
  ASSERT_EQ(group->SetThicknessGate2(static_cast<EGate>(1)), S_OK);
  // The outputs start with values other than the expected ones, so both must really be written.
  iu::EGateType gate1 = iu::GateNone, gate2 = iu::GateB;
  iu::EGateMeasurementMode mode1{}, mode2{};
  // Groups count from 1 here, while the setup counts from 0: number 1 is the fixture's group and
  // number 2 does not exist.
  ASSERT_EQ(access->GetThicknessSource(1, &gate1, &mode1, &gate2, &mode2), S_OK);
  EXPECT_EQ(gate1, iu::GateA);
  EXPECT_EQ(gate2, iu::GateNone);
  EXPECT_EQ(access->GetThicknessSource(2, &gate1, &mode1, &gate2, &mode2), E_INVALIDARG);
}

// The container's numbering (4, load-setup-completed, is not the data access's).
TEST_F(DataAccess, EventsReachTheSinksOnceEach) {
  CAsyncEvent<unsigned int, long> caster;
  CMultiCastEvent<unsigned int, long> resetStarted;
  CMultiCastEvent<unsigned int, long> groupChangeStarted;
  // Every source is handed over twice, so a handler registered twice would show as a doubled event
  // at the sink.
  AdviseTwice(caster, resetStarted, groupChangeStarted);
  EXPECT_EQ(RaisedBy([&] { made->AdviseOverflowEvent(nullptr, 1); }), E_POINTER);
  DataAccessSink sink;
  IConnectionPointContainerPtr container(access);
  IConnectionPointPtr point;
  ASSERT_EQ(container->FindConnectionPoint(iu::IID_IDataAccessEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  caster.StartWorker();
  // Number 4 is fired as well but has no handler. The caster thus yields six events and the two
  // direct sources one each, eight in all. Groups are fired counting from 0 and reach the client
  // counting from 1: 2 becomes "GroupChanged 3".
  for (DWORD event = 1; event <= 7; ++event) caster.Fire(event, 2, 0);
  resetStarted.Fire(0, 0);
  groupChangeStarted.Fire(1, 0);
  // The worker delivers on its own time, so the test waits for eight events before stopping it.
  // The exact comparison that follows would also fail on a ninth.
  ASSERT_TRUE(sink.Await(8));
  caster.StopWorker();
  EXPECT_EQ(sink.Sorted(), (std::vector<std::string>{"DataGroupChanged", "GroupChangeStarted 2", "GroupChanged 3",
                                                     "Overflow", "PatchChanged", "ProbeChanged 3",
                                                     "ResetPatchCompleted", "ResetPatchStarted"}));
  point->Unadvise(cookie);
  // The sources are locals of this test, but the object lives until TearDown, so it has to let go
  // of them before they are destroyed.
  made->UnadviseEvents();  // the sources go first here
  caster.UnregisterAll();
}

// The sources outlive the object: once it is gone they hold none of its handlers, so a later
// event cannot reach freed memory.
TEST_F(DataAccess, ItsHandlersLeaveTheSourcesWhenItGoes) {
  using Member = void (CDataAccessUltrasound::*)(unsigned int, long);
  using Handler = TMemberEventHandler<CDataAccessUltrasound, unsigned int, long>;
  CAsyncEvent<unsigned int, long> caster;
  CMultiCastEvent<unsigned int, long> resetStarted;
  CMultiCastEvent<unsigned int, long> groupChangeStarted;
  AdviseTwice(caster, resetStarted, groupChangeStarted);
  // One handler, although the source was handed over twice.
  EXPECT_EQ(resetStarted.GetCount(), 1u);
  EXPECT_EQ(groupChangeStarted.GetCount(), 1u);
  // Kept only as a value to identify the old handlers by; it must not be dereferenced once the
  // object is gone.
  CDataAccessUltrasound* gone = made;
  access = nullptr;  // the last reference
  made = nullptr;
  EXPECT_EQ(resetStarted.GetCount(), 0u);
  EXPECT_EQ(groupChangeStarted.GetCount(), 0u);
  const std::pair<DWORD, Member> casterHandlers[] = {{1, &CDataAccessUltrasound::OnOverflow},
                                                     {2, &CDataAccessUltrasound::OnResetPatchCompleted},
                                                     {3, &CDataAccessUltrasound::OnPatchChanged},
                                                     {5, &CDataAccessUltrasound::OnDataGroupChanged},
                                                     {6, &CDataAccessUltrasound::OnGroupChanged},
                                                     {7, &CDataAccessUltrasound::OnProbeChanged}};
  // The caster is asked, event by event, to remove a handler with the same object and method. Here
  // a result of 1 means that it found none.
  for (const auto& [event, method] : casterHandlers)
    EXPECT_EQ(caster.Unregister(event, new Handler(gone, method)), 1) << "event " << event << " holds none";

  // The caster still delivers to its other listeners.
  int delivered = 0;
  for (DWORD event = 1; event <= 7; ++event) caster.Register(event, new RefreshCounter(&delivered));
  for (DWORD event = 1; event <= 7; ++event) caster.Fire(event, 0, 0);
  // Nothing is registered with these two any more, so firing them has no effect on the count,
  // which comes from the caster's seven listeners alone.
  resetStarted.Fire(0, 0);
  groupChangeStarted.Fire(0, 0);
  caster.StopWorker();
  EXPECT_EQ(delivered, 7);
  caster.UnregisterAll();
}

}  // namespace
