// The C-scan rebuilt in software from the stored A-scans after a gate change in analysis or while
// stopped, the gates that follow the changed one, the I-position A-scan synchronisation's
// availability and the reset of the displayed scans.
#include <cmath>
#include <limits>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CStoredAScanReader.h"
#include "Application/Cscanbuilder/Cscanbuilder.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Devices/DspCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::kReadingEpsilon;
using sonoviews::Required;

namespace {

constexpr const WCHAR* kSoftCScanSource = u"Application/MainApp/View/Sonoviews/UTViewAlarm";
constexpr UINT kChangesCScanQuestion = 5380;
constexpr uint32_t kUSoundAxisId = 3010;
constexpr unsigned long kAllDisplayParts = 0x7F;
constexpr UINT kAligningMessage = 5475, kResettingAlignmentMessage = 5476;

// The user is told the view is busy for as long as a rebuild lasts: the wait cursor, and the
// thread's state for the heartbeat.
class CBusy {
 public:
  // SetCursor returns the cursor it replaces, which the destructor puts back, so nested instances
  // unwind in the right order. The destructor leaves the thread's state alone: the code that does
  // the work calls Ready when it is done.
  explicit CBusy(CVQDViewClass& view) : m_view(view), m_cursor(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {
    m_view.SetHeartbeatThreadStatus(CStatus::eBusy);
  }
  ~CBusy() { SetCursor(m_cursor); }
  void Ready() { m_view.SetHeartbeatThreadStatus(CStatus::eReady); }
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;

 private:
  CVQDViewClass& m_view;
  HCURSOR m_cursor;
};

// A request handle of the C-scan processor closed whatever happens.
class CCellRequest {
 public:
  explicit CCellRequest(CScan& processor) : m_processor(processor) {}
  ~CCellRequest() {
    if (m_open) m_processor.CloseHDATA(m_request);
  }
  // Holds one handle at a time, closing the previous one first. The returned reference points into
  // this object and is good only until the next Open or the object's end.
  HDATA& Open(DWORD column, DWORD row, DWORD group, DWORD context) {
    if (m_open) m_processor.CloseHDATA(m_request);
    // Lowered before the new position is requested, so that an exception there does not make the
    // destructor close the old handle a second time.
    m_open = false;
    m_processor.SetCurrentPosition(column, row, group, context, m_request);
    m_open = true;
    return m_request;
  }
  // A copy would close the same handle twice.
  CCellRequest(const CCellRequest&) = delete;
  CCellRequest& operator=(const CCellRequest&) = delete;

 private:
  CScan& m_processor;
  HDATA m_request{};
  bool m_open = false;
};

// Half path and time measure the same path; true depth another.
bool SamePathKind(ePathID a, ePathID b) {
  // Half path and time share 0 and true depth is 1. Other paths get 2 + p, which keeps them clear
  // of those two and equal only to themselves, as long as no enumerator is negative.
  auto kind = [](ePathID p) { return p == eTrueDepth ? 1 : (p == eHalfPath || p == eTime ? 0 : 2 + p); };
  return kind(a) == kind(b);
}

bool Listed(const CVQDUTViewClass2::CGateList& list, CScan::eGate gate) {
  for (CScan::eGate g : list) {
    if (g == gate) return true;
  }
  return false;
}

}  // namespace

// Kind 1 is refused and arms the confirmation. A later kind 0 in analysis then asks the user: yes
// disarms it and lets the request through, no keeps it armed so that the next request asks again.
// Anything else passes without a question.
bool CVQDUTViewClass2::ValidateCscanbuilderRequest(const unsigned char& kind) {
  if (kind == 1) {
    m_cscanChangeConfirmation = 1;
    return false;
  }
  if (kind != 0 || !IsAnalysis() || m_cscanChangeConfirmation != 1) return true;
  if (AskYesNo(kChangesCScanQuestion)) {
    m_cscanChangeConfirmation = 0;
    return true;
  }
  m_cscanChangeConfirmation = 1;
  return false;
}

// Hands the builder a reader over the stored A-scans, which lives only for this call. False comes
// back when the acquisition is not an ultrasound one, as well as when the builder itself reports
// false.
bool CVQDUTViewClass2::GateChanged(const unsigned char& group, const CScan::eGate& gate) {
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (!acquisition) return false;
  CStoredAScanReader reader(*acquisition);
  CScan::eGate changed = gate;
  unsigned long index = group;
  return cscanbuilder_GateChanged(changed, Required(GetInspectionFile())->GetSetupGroupValue(), Group(group), index,
                                  &reader, m_ascans, m_cscans);
}

bool CVQDUTViewClass2::AlignCurrentGroupAScanForIPosition(CGateList* built) {
  const unsigned char group = GetCurrentGroupIndex();
  if (!AlignAScanForIPosition(group)) return false;
  BuildAllGatesCScanSoft(group, false);
  if (built) {
    // All three gates are reported, so the caller does not rebuild the followers again.
    for (CScan::eGate gate : {CScan::eGateI, CScan::eGateA, CScan::eGateB}) built->push_back(gate);
  }
  return true;
}

long CVQDUTViewClass2::GateIEdgeSample(const unsigned char& group, const uint16_t& context, const unsigned long& column,
                                       const unsigned long& row) {
  CCellRequest cell(*m_cscans);
  HDATA& request = cell.Open(column, row, group, context);
  CScan::ECScanDataState state = CScan::eNoData;
  LONG nanoseconds = 0;
  m_cscans->GetPosition(request, CScan::eGateI, CScan::eEdge, state, nanoseconds);
  // Without the interface echo the cell is aligned on the start of gate I.
  if (state != CScan::eDetection) nanoseconds = static_cast<LONG>(GetGateIPosition(group, context, 0) * 1e9);
  return ConvertNanoSecondPositionInSample(group, context, nanoseconds);
}

// Shifts the A-scans of a group so that their interface echoes line up. The first pass finds the
// earliest interface sample over all columns, rows and contexts; the second stores each cell's
// distance to it. Edges at samples 120, 135 and 128 give offsets 0, -15 and -8. Nothing is done
// for TOFD groups, groups not synchronised on gate I, or outside analysis.
bool CVQDUTViewClass2::AlignAScanForIPosition(const unsigned char& group) {
  if (IsGroupTOFD(group) || !IsGroupSynchroOnGateI(group) || !IsAnalysis()) return false;
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (!acquisition || !m_cscans) return false;
  CBusy busy(*this);
  const unsigned long columns = acquisition->GetColumnQty(), rows = acquisition->GetRowQty();
  const ULONG contexts = Required(Group(group))->GetContextQtyValue();
  CMessagesWrapper* box = Wrapper();
  box->ProgressFormatDlg(AfxGetStaticModuleState(), 0, 100, kAligningMessage, static_cast<int>(group) + 1);
  // Doubled because both passes advance the same bar. With 2 contexts, 10 rows and 50 columns
  // there are 2000 steps of 0.05, so the box is touched about once in 20 cells.
  const double cells = static_cast<double>(contexts) * rows * columns * 2;
  const double step = cells > 0 ? 100.0 / cells : 0.0;
  double position = 0;
  long shown = 0;
  auto advance = [&] {
    position += step;
    if (static_cast<long>(position) != shown) {
      shown = static_cast<long>(position);
      box->SetProgressPos(shown);
    }
  };
  // With no cells this start value is never used, since the second pass has nothing to visit
  // either.
  long smallest = std::numeric_limits<long>::max();
  for (unsigned long column = 0; column < columns; ++column) {
    for (unsigned long row = 0; row < rows; ++row) {
      for (ULONG c = 0; c < contexts; ++c) {
        smallest = std::min(smallest, GateIEdgeSample(group, static_cast<uint16_t>(c), column, row));
        advance();
      }
    }
  }
  for (unsigned long column = 0; column < columns; ++column) {
    for (unsigned long row = 0; row < rows; ++row) {
      for (ULONG c = 0; c < contexts; ++c) {
        const long sample = GateIEdgeSample(group, static_cast<uint16_t>(c), column, row);
        // The smallest sample must be final before the first offset is stored. Offsets are zero or
        // negative and have to fit a short.
        acquisition->AddAScanSynchronizationData(group, c, column, row, static_cast<short>(smallest - sample));
        advance();
      }
    }
  }
  // The box closes at its high end, whatever the rounding of the steps left.
  if (shown < 100) box->SetProgressPos(100);
  // Set only after the offsets of all cells are stored; ResetAScanForIPosition clears it again.
  Required(Group(group))->SetIsAScansResynchronized(1);
  busy.Ready();
  return true;
}

// Rebuilds one gate's C-scan, then either realigns the group or rebuilds the gates synchronised on
// this one. The list receives the gates rebuilt, not those skipped as unchanged. The result is
// true on each path, and failures are reported through ShowFatalError, so it cannot be used to
// detect success.
bool CVQDUTViewClass2::BuildCScanSoft(const unsigned char& group, const CScan::eGate& gate, CGateList* built,
                                      const bool& alignOnI, const bool& force) {
  // Static, so one flag serves all calls and instances. It is raised while an alignment calls back
  // into this method through BuildAllGatesCScanSoft, where it blocks a second alignment and holds
  // back the display updates.
  static bool aligning = false;
  try {
    IGroupUTPtr g = Required(Group(group));
    const uint16_t context = GetCurrentContextIndex(group, false);
    IVqdUT_ContextPtr c = Required(g->GetContextValue(context));
    IVqdUT_GatePtr settings = c->GetGateValue(static_cast<EGate>(gate));
    if (!settings) {
      ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
      return true;
    }
    SLastSoftCScan now;
    now.gate = gate;
    now.context = static_cast<unsigned char>(context + 1);
    now.start = settings->GetStartValue();
    now.width = settings->GetRangeValue();
    now.level = static_cast<signed char>(settings->GetLevelValue());
    now.thresholdType = static_cast<unsigned char>(settings->GetThresholdTypeValue());
    now.path = g->GetSoundPathValue();
    const SLastSoftCScan& last = m_lastSoftCScan;
    // Only the latest rebuild is remembered, so going from gate A to B and back to A rebuilds each
    // time, while repeating A with equal settings does not. Switching between half path and time
    // is not a change, as both describe the same path.
    if (!force && now.gate == last.gate && now.context == last.context && now.start == last.start &&
        now.width == last.width && now.level == last.level && now.thresholdType == last.thresholdType &&
        SamePathKind(now.path, last.path))
      return true;
    // The comparison reads this member through a reference, so it must be over before the
    // assignment. Rebuilds of other gates further down overwrite the record, which ends up
    // describing the gate that started last.
    m_lastSoftCScan = now;
    CBusy busy(*this);
    if (!GateChanged(group, gate)) ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
    busy.Ready();
    bool aligned = false;
    if (alignOnI && gate == CScan::eGateI && !aligning) {
      // Cleared however the alignment ends, or no later one would run.
      struct CAligning {
        bool& flag;
        explicit CAligning(bool& f) : flag(f) { flag = true; }
        ~CAligning() { flag = false; }
      } inProgress(aligning);
      aligned = AlignCurrentGroupAScanForIPosition(built);
    }
    // Without an alignment the gates that follow this one are rebuilt one by one.
    if (!aligned) {
      CScan::eGate candidates[2] = {CScan::eNoGate, CScan::eNoGate};
      if (gate == CScan::eGateI) {
        candidates[0] = CScan::eGateA;
        candidates[1] = CScan::eGateB;
      } else if (gate == CScan::eGateA) {
        candidates[0] = CScan::eGateI;
        candidates[1] = CScan::eGateB;
      }
      for (CScan::eGate candidate : candidates) {
        if (candidate == CScan::eNoGate) continue;
        // The two gate enumerations are cast into each other here, so their values have to
        // correspond.
        if (Required(c->GetGateValue(static_cast<EGate>(candidate)))->GetSynchronisationValue() ==
            static_cast<EGate>(gate))
          BuildCScanSoft(group, candidate, built, alignOnI, false);
      }
    }
    // Calls nested in an alignment skip this; the outer call, whose flag is down again by now,
    // refreshes the display once for all gates.
    if (aligned || !aligning) OnUpdateFreezedDisplay(group, group, kAllDisplayParts, 0, 0);
    if (built) built->push_back(gate);
    m_displayedDataSaved = false;
  } catch (...) {
    ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
  }
  return true;
}

void CVQDUTViewClass2::BuildAllGatesCScanSoft(const unsigned char& group, const bool& alignOnI) {
  CGateList first;
  BuildCScanSoft(group, CScan::eGateI, &first, alignOnI, true);
  CGateList second;
  if (!Listed(first, CScan::eGateA)) BuildCScanSoft(group, CScan::eGateA, &second, false, false);
  CGateList third;
  if (!Listed(first, CScan::eGateB) && !Listed(second, CScan::eGateB))
    BuildCScanSoft(group, CScan::eGateB, &third, false, false);
}

bool CVQDUTViewClass2::IsAScanSynchronisationIPositionAvailable(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  // Only the beam of context 0 is examined, and its angle must be zero within the epsilon.
  const double angle = Required(Required(g->GetContextValue(0))->GetBeamGroupValue())->GetRefractedAngleValue();
  if (std::abs(angle) >= kReadingEpsilon) return false;
  if (g->GetGroupModeValue() == eGroupMode_PhasedArray) {
    const eLawConfiguration configuration = g->GetLawConfigurationValue();
    if (configuration != eLawConfiguration_Linear && configuration != eLawConfiguration_Linear0Degree) return false;
  }
  // An angled wedge of a known model sends the beam off the normal of the interface.
  for (ULONG w = 0; w < 2; ++w) {
    IWedgeUTPtr wedge = g->GetWedgeValue(w);
    if (!wedge) continue;
    const CString serial(static_cast<const char16_t*>(wedge->GetSerialNumberValue()));
    const CString model(static_cast<const char16_t*>(wedge->GetModelNumberValue()));
    // All three conditions are needed to refuse: a wedge without a serial number, or one whose
    // model is "Contact", does not block the synchronisation whatever its angle.
    if (!serial.IsEmpty() && model != CString(u"Contact") && std::abs(wedge->GetIncidentAngleValue()) >= kReadingEpsilon)
      return false;
  }
  return true;
}

// Divides a time by the sample period, which is the axis range in seconds over the number of
// points. A range of 20 with a factor of 1e6 is 20 us; over 500 points that makes 40 ns a sample,
// so 1010 ns gives 25.25 and is cut to 25. A missing axis or unreadable range shows an error and
// returns 0.
long CVQDUTViewClass2::ConvertNanoSecondPositionInSample(const unsigned char& group, const uint16_t& context,
                                                         const long& nanoseconds) {
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxisId) : nullptr;
  double range = 0;
  if (!axis || PlotcoreFailed(axis->GetAxisRange(range, group))) {
    ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
    return 0;
  }
  const unsigned long points =
      Required(Required(Required(Group(group))->GetContextValue(context))->GetAscanGroupValue())->GetPointQtyValue();
  const double factor = GetUSoundAxisFactor(group);
  // No points or no axis unit: no sample period.
  if (points == 0 || factor == 0 || range == 0) return 0;
  const double period = range / factor / points;
  return static_cast<long>(nanoseconds / 1e9 / period);
}

void CVQDUTViewClass2::ResetScans() {
  TDspCommand command{};
  command.length = dspcode::UtSize(dspcode::kResetScans);
  command.code = dspcode::kResetScans;
  DSPCommandSend(&command);
}

// Resets the alarms one by one, leaving out those whose output is reserved. A failed reset is
// reported and the loop goes on, whereas an exception ends it. Without an instrument or alarm
// object the method returns silently.
void CVQDUTViewClass2::ResetAlarms() {
  try {
    CInstrumentContainer* instrument = GetInstrumentContainer();
    CAlarm* alarm = instrument ? instrument->GetAlarm() : nullptr;
    CAlarmOutput* outputs = instrument ? instrument->GetAlarmOutput() : nullptr;
    if (!alarm) return;
    const unsigned long alarms = GetSupportedAlarmQuantity();
    // Alarm and output share an index. Without an output object this is 0, so no alarm counts as
    // reserved and all of them are reset.
    const unsigned long reservable = outputs ? outputs->GetSupportedQuantity() : 0;
    for (unsigned long a = 0; a < alarms; ++a) {
      if (a < reservable && outputs->IsReserved(a)) continue;
      if (!alarm->Reset(a)) ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
    }
  } catch (...) {
    ShowFatalError(kSoftCScanSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::ResetAScanForIPosition(const unsigned char& group) {
  // The destructor closes the box on the early return and on an exception alike. It opens before
  // the TOFD test, so it appears for such groups too, with group 0 shown as 1.
  struct CWaitBox {
    explicit CWaitBox(int number) {
      Wrapper()->WaitFormatDlg(AfxGetStaticModuleState(), eWT_WAIT, kResettingAlignmentMessage, number);
    }
    ~CWaitBox() { Wrapper()->WaitDone(); }
  } wait(static_cast<int>(group) + 1);
  if (IsGroupTOFD(group)) return;
  if (auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition()))
    acquisition->ResetGroupAScanSynchronizationOffset(group);
  // Cleared even when there is no ultrasound acquisition whose offsets could be reset.
  Required(Group(group))->SetIsAScansResynchronized(0);
}

void CVQDUTViewClass2::ResetAllGroupAScanForIPosition() {
  const IHXTIFF50Ptr& file = Required(GetInspectionFile());
  // A file of C-scans alone has no A-scan to realign.
  if (file->GetUTPackagePointerValue()->GetInspectionDataValue() == eUltrasoundInspectionData_All_C_Scan) return;
  const ULONG groups = file->GetSetupGroupValue()->GetGroupUTQtyValue();
  // The second bound caps the count from the file at kMaxGroups before the index is narrowed to a
  // byte.
  for (ULONG g = 0; g < groups && g < kMaxGroups; ++g) ResetAScanForIPosition(static_cast<unsigned char>(g));
}

// Sends the driver each law's delay less the smallest one and returns the amount removed. Delays
// of 3, 1 and 2, if further apart than the epsilon, are sent as 2, 0 and 1, and 1 is returned. The
// group's own settings are only read. Without a driver link the value is still returned; with no
// contexts it is the largest double.
double CVQDUTViewClass2::RemoveSmallestBeamDelayToAllLaws() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const ULONG contexts = g->GetContextQtyValue();
  double smallest = std::numeric_limits<double>::max();
  for (ULONG c = 0; c < contexts; ++c) {
    const double delay = Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetDelayInWedgeValue();
    // A delay replaces the minimum only if it is lower by at least the epsilon, so among nearly
    // equal delays the first stays.
    if (smallest - delay >= kReadingEpsilon) smallest = delay;
  }
  if (m_drvLink) {
    // Needs its own loop, since the minimum is known only once all the laws have been read.
    for (ULONG c = 0; c < contexts; ++c) {
      const double delay = Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetDelayInWedgeValue();
      m_drvLink->SetAScanBeamDelay2Drv(group, static_cast<WORD>(c), delay - smallest, true);
    }
  }
  return smallest;
}
