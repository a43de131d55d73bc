// GetCScanData of 96,000 plain elements (a zone of 400 x 240 cells of one context) from a C-scan
// processor whose every record holds a detected amplitude; the rate is in elements per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "Application/Instrument/DataAccessObject.h"
#include "Application/Instrument/PositionObjects.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "bench/ServedRoot.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Kernel/Clock.h"

namespace {

namespace iu = InstrumentUltrasound;

constexpr DWORD kScan = 400;
constexpr DWORD kIndex = 240;

// Everything up to the loop is set up once and untimed; an iteration covers the clock step, the
// request and the release of its two arrays.
void GetCScanData(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  platform::ManualClock clock(1000);
  {
    // The smart pointers of this block release their objects at its closing brace, before the
    // class objects are revoked.
    IHXTIFF50Ptr document;
    if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) {
      state.SkipWithError("no setup document");
      return;
    }
    document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
    document->CreateStandardTree();
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < 1) setup->AddGroupUTValue();

    // A cell's record is 3 gates of 12 bytes, 36 bytes or 9 DWORDs, so the array has 400 x 240 x 9
    // = 864,000 words. The stride here has to agree with the gate size and quantity given to the
    // processor below.
    std::vector<DWORD> words(static_cast<size_t>(kScan) * kIndex * 9, 0);
    for (size_t i = 5; i < words.size(); i += 9) words[i] = (1u << 24) | (1u << 30) | 300;  // gate A detected
    CCScanDataProcessorUltrasound processor;
    processor.SetDataPercentLimit(100);
    processor.SetCScanRAWDataGateDataSize(12);
    processor.SetCScanRAWDataGateQuantity(3);
    processor.SetDataArrayDimensions(kScan, kIndex);
    CDWordArray contexts;
    contexts.Add(1);
    processor.SetContextQuantities(contexts);
    // The processor gets a bare pointer; the vector is declared before it and so is destroyed
    // after it.
    processor.SetDataArrayPointer(words.data());

    platform::ComObject<CDataAccessUltrasound>* made = nullptr;
    platform::CreateComObject(&made);
    iu::IDataAccessPtr access;
    // Attach takes over the reference from the creation without adding one, so the smart pointer's
    // release balances it. The raw pointer stays usable as long as the smart pointer holds the
    // object.
    access.Attach(static_cast<iu::IDataAccess*>(made));
    made->Initialize(document, &processor);
    LONG id = 0;
    access->GetId(&id);
    platform::ComObject<CPositionsObject>* list = nullptr;
    platform::CreateComObject(&list);
    iu::IPositionsUltrasoundPtr positions;
    positions.Attach(static_cast<iu::IPositionsUltrasound*>(list));
    iu::IPositionUltrasoundPtr position;
    positions->Add(&position);
    platform::ComObject<CGateDataPositionObject>* gate = nullptr;
    platform::CreateComObject(&gate);
    gate->put_GateType(iu::GateA);
    position->SetGatePosition(gate);
    // No smart pointer owns the gate, so its creation reference is given up by hand once the
    // position has been handed the object.
    gate->Release();
    access->SetPositionsUltrasound(id, positions);
    platform::ComObject<CZoneObject>* zone = nullptr;
    platform::CreateComObject(&zone);
    // The zone's lengths equal the processor's dimensions, which makes each request 96,000
    // elements.
    zone->put_XLength(kScan);
    zone->put_YLength(kIndex);

    for (auto _ : state) {
      // The clock is moved by hand, 1000 to 1100 before the first request, so the spacing of
      // requests does not depend on how fast the loop runs.
      clock.Advance(100);  // past the request rate
      SAFEARRAY* values = nullptr;
      SAFEARRAY* states = nullptr;
      if (FAILED(access->GetCScanData(id, zone, &values, &states))) {
        state.SkipWithError("GetCScanData failed");
        break;
      }
      // The caller owns both returned arrays; kept, they would pile up with each iteration.
      SafeArrayDestroy(values);
      SafeArrayDestroy(states);
    }
    state.SetItemsProcessed(state.iterations() * kScan * kIndex);
    zone->Release();
  }
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(GetCScanData)->Unit(benchmark::kMillisecond);

}  // namespace
