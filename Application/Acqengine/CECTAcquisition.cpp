/*
 * Runs an eddy-current acquisition: it settles the patch and the byte layout of a DSP cycle,
 * divides the common buffer and the primary storage accordingly, and switches the DSP and its pace
 * on and off through a driver module. ValidateAllPatchParameters comes first, since it reads the
 * module, link and probe settings and derives from them the cycle size, the grid and the element
 * offsets. GetMaxCycleDSPTransferAllowed then turns the cycle size into a cycle count per buffer
 * half, Prepare places the halves and storages, and ThreadStart hands the same layout to the DSP
 * as physical addresses. Problems found on the way are kept in m_layoutError, which makes Prepare
 * and LayOutStorage fail until the next validation clears it.
 */
#include "Application/Acqengine/CECTAcquisition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Application/Acqengine/FatalErrorSites.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Window/WindowManager.h"
#include "System/Dspmailbox/DspEctCommands.h"

namespace {

using acq::Nearest;

constexpr const char16_t* kUnit = u"ECTAcquisition";
constexpr const char16_t* kThreadUnit = u"ECTThreadFunctions";

// The word is stored atomically because the count slots written this way are shared with the DSP:
// a reader sees the old or the new value, not a mixture. The address must be aligned for a 32-bit
// word.
void StoreWord(BYTE* at, std::uint32_t value) { std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(at)).store(value); }

}  // namespace

// ---- the module behind a driver handle -------------------------------------------------------

namespace acq {

// Sends a control code without input and takes back one DWORD. The driver gets the size of that
// DWORD, so `answer` must point to a real one even for codes whose answer the caller ignores.
bool EctDriverModule::Control(DWORD code, DWORD* answer) {
  DWORD returned = 0;
  return DeviceIoControl(*m_driver, code, nullptr, 0, answer, sizeof(DWORD), &returned, nullptr) != FALSE;
}
bool EctDriverModule::DspInit() { return DspEctInit(*m_driver) == 1; }
bool EctDriverModule::DspStart() { return DspEctStart(*m_driver) == 1; }
void EctDriverModule::DspStop() { DspEctStop(); }
bool EctDriverModule::DspStartPlayBack() { return DspEctStartPlayBack(*m_driver) == 1; }
void EctDriverModule::DspStopPlayBack() { DspEctStopPlayBack(); }
// The order of the eight addresses is fixed by ThreadStart: count then data for acquisition half
// A, the same for half B, then the same two pairs for the playback.
bool EctDriverModule::DspSetDataStorage(const DWORD (&a)[8], DWORD cyclesPerHalf) {
  return DspEctSetDataStorage(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], cyclesPerHalf) == 1;
}
bool EctDriverModule::DspGetPlayBackCycles(DWORD* cycles) { return DspEctGetDspPlayBackCycles(cycles) == 1; }

}  // namespace acq

// ---- construction -------------------------------------------------------------------------

CECTAcquisition::CECTAcquisition(CAcquisitionDataLink* dataLink)
    : CAcquisition(dataLink),
      m_driverModule(std::make_unique<acq::EctDriverModule>(&m_driver)),
      m_module(m_driverModule.get()),
      m_SaturationEvent(true) {
  m_storeMode = eEddyCurrent;
  // This module's interrupt thread has never reported to the diagnostic service.
  m_interruptThreadName = nullptr;
  m_TopTurn.Reset();
}

CECTAcquisition::~CECTAcquisition() {
  // The threads read this object's members: they end before the members go.
  EndThreads();
  m_SaturationEvent.Clear();
}

// Returns 1 when no receiver is set and 0 otherwise. A 0 says only that the post was attempted, as
// the result of PostMessage is not passed on.
long CECTAcquisition::PostReceiverMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pMessageReceiver) return 1;
  PostMessage(m_pMessageReceiver, message, wParam, lParam);
  return 0;
}

// The flag decides in GetHXTIFFSettings whether a cycle carries 4 alarm bytes, so a change reaches
// the cycle layout only with the next validation.
void CECTAcquisition::SetActiveAlarmQty(unsigned char quantity) {
  m_byActiveAlarmQty = quantity;
  m_bAlarmActive = quantity != 0;
}

// Only the first reason is kept: the exchange succeeds while m_layoutError is still null, and
// later calls leave it alone. `reason` is stored as a pointer, so it must outlive the layout; the
// callers here pass literals.
void CECTAcquisition::Refuse(const char16_t* reason) {
  const char16_t* none = nullptr;
  m_layoutError.compare_exchange_strong(none, reason);
}

bool CECTAcquisition::IsTwoAxisMode() const { return m_scanMode == acq::eEnc2Enc1 || m_scanMode == acq::eEnc1Enc2; }
bool CECTAcquisition::IsOneLineMode() const {
  return m_scanMode == acq::eEnc2Off || m_scanMode == acq::eEnc1Off || m_scanMode == acq::eTimeOff;
}
// This test and the one for the strip modes compare ranges, so they depend on the order of the
// scan mode values. A mode inserted between the bounds joins the range without any change here.
bool CECTAcquisition::IsTopTurnMode() const { return m_scanMode >= acq::eOffTopTurn1 && m_scanMode <= acq::eEnc1TopTurn2; }
bool CECTAcquisition::IsStripMode() const { return m_scanMode >= acq::eTimeOff && m_scanMode <= acq::eEnc1TopTurn2; }

// ---- calibration --------------------------------------------------------------------------

void CECTAcquisition::EnableCalibration(unsigned long sector) {
  // A second call must not get past this point: it would save the calibration values over the
  // user's index end and increment, and DisableCalibration could no longer restore them.
  if (m_bCalibrationEnabled) return;
  if (sector >= acq::kEctMaxGroups) return;  // no such group: the patch stays as it is
  m_bCalibrationEnabled = 1;
  const double start = m_setupPatch.indexStart;
  m_dSavedIndexEnd = m_setupPatch.indexEnd;
  m_dSavedIndexIncrement = m_setupPatch.indexIncrement;
  // The group arrays count from 1, because 0 means "no group" in the signal tables; sector 0 is
  // therefore found at index 1.
  m_dFinestElementPitch = m_GroupElementPitch[sector + 1];
  m_byFinestGroupElementQty = m_GroupActiveElementQty[sector + 1];
  // The patch is made to cover exactly the elements of this group, one row per element. With 32
  // active elements, a pitch of 0.5 and a start of 10, the end becomes 26 and the increment 0.5.
  m_setupPatch.indexEnd = m_byFinestGroupElementQty * m_dFinestElementPitch + start;
  m_setupPatch.indexIncrement = m_dFinestElementPitch;
}

// Puts back the two setup values that calibration replaced; the start was never changed. The
// finest pitch and its element quantity stay as they are until GetHXTIFFSettings, which leaves
// them alone during calibration, searches for them again.
void CECTAcquisition::DisableCalibration() {
  if (!m_bCalibrationEnabled) return;
  m_bCalibrationEnabled = 0;
  m_setupPatch.indexIncrement = m_dSavedIndexIncrement;
  m_setupPatch.indexEnd = m_dSavedIndexEnd;
}

// ---- DSP and pace -------------------------------------------------------------------------

void CECTAcquisition::DSPInit() {
  if (m_bReplayRunning) return;
  if (!m_module->DspInit()) ReportFatalError(kThreadUnit, acq::kFatalEctDspInit);
}

// The DSP is initialised before the base class creates the thread, so the thread does not start
// ahead of it.
HANDLE CECTAcquisition::CreateAcquisitionThread(unsigned long boardType) {
  if (!m_module->DspInit()) ReportFatalError(kThreadUnit, acq::kFatalEctDspInit);
  return CAcquisition::CreateAcquisitionThread(boardType);
}

void CECTAcquisition::EnablePaceGeneration() {
  // A replay feeds the DSP itself: the module's pace stays off.
  if (m_bReplayRunning) return;
  // The answer has no use here, but Control needs a place to put it.
  DWORD unused = 0;
  if (!m_module->Control(kControlPaceOn, &unused)) ReportFatalError(kUnit, acq::kFatalEctPaceOn);
}

// Unlike switching on, switching off is not skipped during a replay.
void CECTAcquisition::DisablePaceGeneration() {
  DWORD unused = 0;
  if (!m_module->Control(kControlPaceOff, &unused)) ReportFatalError(kUnit, acq::kFatalEctPaceOff);
}

void CECTAcquisition::EnableDSP(const bool&) {
  if (m_bReplayRunning) return;
  if (!m_module->DspStart()) ReportFatalError(kThreadUnit, acq::kFatalEctDspStart);
}

void CECTAcquisition::DisableDSP() { m_module->DspStop(); }

// Needs the half sizes that Prepare and GetMaxCycleDSPTransferAllowed computed. During a replay
// the DSP is given no storage addresses.
void CECTAcquisition::ThreadStart(const bool& restart) {
  SelectHalfA();
  if (!m_bReplayRunning && CommonBuffer()) {
    // Physical counterpart of the pointers set in Prepare; the two must change together, or the
    // DSP writes where the thread does not read. With a slot of S bytes and acquisition halves of
    // 1000, half A starts at 2S, half B at 2S + 1000 and the playback counts at 2S + 2000 from the
    // buffer's start.
    const DWORD halfA = CommonBufferPhysical() + 2 * kCountSlotBytes;
    const DWORD playCounts = halfA + 2 * m_acquisitionHalfBytes;
    const DWORD playA = playCounts + 2 * kCountSlotBytes;
    const DWORD addresses[8] = {CommonBufferPhysical(), halfA, CommonBufferPhysical() + kCountSlotBytes,
                                halfA + m_acquisitionHalfBytes, playCounts, playA, playCounts + kCountSlotBytes,
                                playA + m_playbackHalfBytes};
    if (!m_module->DspSetDataStorage(addresses, MaxCyclesPerHalf())) ReportFatalError(kThreadUnit, acq::kFatalEctDspDataStorage);
  }
  // The DSP starts with the pace; while a pause is in force both stay off.
  if (!RequestPauseIfPaused()) EnablePace(true, restart);
}

void CECTAcquisition::ThreadStop() {
  // The pace goes off before the counts are cleared; in the other order a cycle still arriving
  // could leave a count behind for the next start.
  DisablePace(true);
  SelectHalfA();
  if (CommonBuffer()) {
    StoreWord(CommonBuffer(), 0);
    StoreWord(CommonBuffer() + kCountSlotBytes, 0);
  }
}

// After a pause the groups have to settle again, so their stabilisation counts are reloaded from
// the link. With `false` the sample delays stay at zero.
void CECTAcquisition::ActionOnUnPause() {
  ResetGroupSettling(false);
  m_secondAcquisitionCount = 0;
}

// Both arrays are cleared first, so without a link no group has a delay or a settling count. A
// replay loads only active groups and, outside the strip modes, their sample delays too; otherwise
// the settling count of every group is loaded and the result is 0.
unsigned long CECTAcquisition::ResetGroupSettling(bool replay) {
  std::fill(std::begin(m_SampleDelay), std::end(m_SampleDelay), 0ul);
  std::fill(std::begin(m_StabilisationCount), std::end(m_StabilisationCount), 0ul);
  if (!m_pECTDrvLink) return 0;
  unsigned long extra = 0, largest = 0;
  const unsigned long sectors = std::min<unsigned long>(m_probe.sectors.size(), acq::kEctMaxGroups);
  for (unsigned long s = 0; s < sectors; ++s) {
    if (replay && !m_probe.sectors[s].active) continue;
    m_StabilisationCount[s + 1] = m_pECTDrvLink->GetStabTime(s);
    if (!replay || IsStripMode()) continue;
    const unsigned long delay = std::min(m_pECTDrvLink->GetSampleDelay(s), acq::kEctMaxSampleDelay);
    m_SampleDelay[s + 1] = delay;
    if (delay > largest) {
      extra += delay;
      largest = delay;
    }
  }
  return extra;
}

// ---- the common buffer --------------------------------------------------------------------

void CECTAcquisition::GetMaxCycleDSPTransferAllowed() {
  // Stays 0 if the DSP does not answer; nothing is then reserved for the playback and the
  // acquisition gets the whole limit.
  DWORD cycles = 0;
  if (!m_module->DspGetPlayBackCycles(&cycles)) ReportFatalError(kThreadUnit, acq::kFatalEctPlaybackCycles);
  // Both sizes are divisors below. They come from GetHXTIFFSettings, which must have run before.
  if (m_ulRawCycleByteQty == 0 || m_ulCycleByteQty == 0) {
    m_playbackCyclesPerHalf = 0;
    m_playbackHalfBytes = 0;
    SetMaxCyclesPerHalf(0);
    Refuse(u"No cycle layout.");
    return;
  }
  // Multiplied in 64 bits, since the cycle count comes from the DSP and a 32-bit product could
  // wrap and slip under the limit.
  const unsigned long long requested = static_cast<unsigned long long>(m_ulRawCycleByteQty) * cycles;
  m_playbackCyclesPerHalf = cycles;
  // Rounds down to whole raw cycles. With a limit of 1000 and raw cycles of 300 bytes, 5 requested
  // cycles become 3 and the playback half takes 900 bytes.
  if (requested > kPlaybackHalfLimit) m_playbackCyclesPerHalf = kPlaybackHalfLimit / m_ulRawCycleByteQty;
  m_playbackHalfBytes = static_cast<ULONG>(m_playbackCyclesPerHalf * m_ulRawCycleByteQty);
  const unsigned long reserved = static_cast<unsigned long>(std::min<unsigned long long>(requested, kPlaybackHalfLimit));
  // The acquisition half gets what the playback leaves over. When the request was cut, the full
  // limit is deducted, not the rounded size. The subtraction is unsigned, so kAcquisitionLimit
  // must not be below kPlaybackHalfLimit.
  const unsigned long maxCycles = (kAcquisitionLimit - reserved) / m_ulCycleByteQty;
  SetMaxCyclesPerHalf(maxCycles);
  if (maxCycles < 1) {
    ReportFatalError(kThreadUnit, acq::kFatalEctHalfTooSmall);
    Refuse(u"A DSP cycle does not fit a half of the common buffer.");
  }
}

// Must follow the validation and GetMaxCycleDSPTransferAllowed, whose sizes it uses. A refused
// layout or an absent common buffer ends it before any pointer is set.
bool CECTAcquisition::Prepare() {
  m_secondAcquisitionCount = 0;
  if (m_layoutError || !CommonBuffer()) return false;
  m_acquisitionHalfBytes = static_cast<ULONG>(MaxCyclesPerHalf() * m_ulCycleByteQty);
  // The buffer holds, in this order, two acquisition count slots, acquisition halves A and B, two
  // playback count slots and playback halves A and B. The sum is taken in 64 bits so that large
  // halves cannot wrap and pass the check.
  const unsigned long long end =
      2ull * m_acquisitionHalfBytes + 4 * kCountSlotBytes + 2ull * m_playbackHalfBytes;
  if (end > kCommonBufferBytes) {
    ReportFatalError(kThreadUnit, acq::kFatalEctCommonBufferTooSmall);
    return false;
  }
  m_acquisitionHalfA = CommonBuffer() + 2 * kCountSlotBytes;
  m_playbackCounts = m_acquisitionHalfA + 2 * m_acquisitionHalfBytes;
  m_playbackHalfA = m_playbackCounts + 2 * kCountSlotBytes;
  return LayOutStorage();
}

bool CECTAcquisition::LayOutStorage() {
  // CreatePrimaryStorage returns false when the need exceeds the primary storage; no storage
  // pointer is touched then.
  if (m_layoutError || !CreatePrimaryStorage(m_storageNeeded)) return false;
  // The five storages from offset 0; each must fit the storage the patch needs.
  BYTE* start = PrimaryStorage();
  unsigned long offset = 0;
  const unsigned long cells = m_columns * m_rows;
  // Raw data is kept for each cell in the two-axis and top-turn modes, but for a single row in the
  // one-line modes, matching the m_ulRawRowQty of 1 set for them.
  const unsigned long rawBytes = (IsTwoAxisMode() || IsTopTurnMode()) ? m_ulRawCycleByteQty * cells
                                 : IsOneLineMode()                     ? m_ulRawCycleByteQty * m_columns
                                                                       : 0;
  // Each plane takes 8 bytes per cell: 2 planes of 100 columns by 10 rows need 16000 bytes.
  const unsigned long xyBytes = m_ulPlaneQty * cells * 8;
  const unsigned long alarmBytes = m_columns * m_ulAlarmByteQty;
  const unsigned long turnBytes = IsTopTurnMode() ? CTopTurnBuffer::kCyclesPerBuffer * m_ulCycleByteQty : 0;
  // `line` is the error site reported when the storage does not fit; 0 marks a storage that may be
  // absent.
  struct Step {
    BYTE** member;
    unsigned long bytes;
    BYTE fill;
    unsigned long line;
  };
  const Step steps[] = {{&m_pRawStorage, rawBytes, kNoDataByte, acq::kFatalEctRawStorage},
                        {&m_pXYStorage, xyBytes, kNoDataByte, acq::kFatalEctXYStorage},
                        {&m_pDisplayStorage, m_ulDisplayByteQty, 0, 0},
                        {&m_pAlarmStorage, alarmBytes, 0, acq::kFatalEctAlarmStorage}};
  bool fits = true;
  for (const Step& step : steps) {
    // The optional storage counts as absent when it is empty too, so that its pointer becomes null
    // instead of pointing at the storage behind it.
    if (offset + step.bytes > m_storageNeeded || (step.line == 0 && step.bytes == 0)) {
      if (step.line == 0) {
        *step.member = nullptr;  // the display storage may be missing
        continue;
      }
      ReportFatalError(u"ECTPrimaryStorage", step.line);
      fits = false;
      // The offset does not move for a storage that does not fit, so the later ones are still
      // tried and each failure is reported. The layout as a whole fails all the same.
      continue;
    }
    *step.member = start + offset;
    // CreatePrimaryStorage has zeroed these bytes, but the raw and X/Y storages need the no-data
    // fill, so that a cell not yet acquired differs from a measured zero.
    std::memset(*step.member, step.fill, step.bytes);
    offset += step.bytes;
  }
  m_TopTurn.Reset();
  // The two turn buffers lie side by side at the end. Outside the top-turn modes their size is 0:
  // both pointers are then equal and nothing is cleared.
  if (offset + 2 * turnBytes > m_storageNeeded) {
    ReportFatalError(u"ECTPrimaryStorage", acq::kFatalEctTopTurnStorage);
    fits = false;
  } else {
    m_TopTurn.SetBuffers(start + offset, start + offset + turnBytes);
    std::memset(start + offset, 0, 2 * turnBytes);
    offset += 2 * turnBytes;
  }
  m_lLastClearedColumn = -1;
  m_ulLastTopTurnMarker = 0;
  m_topTurnWrapPending = true;
  return fits;
}

// ---- settings from the module, the link and the probe ------------------------------------

void CECTAcquisition::GetHXTIFFSettings() {
  // The quantities start at 0, so a failed query leaves a layout without raw channels and not the
  // values of an earlier setup.
  m_contextsPerCycle = 0;
  m_ulParsingQty = 0;
  DWORD parsing = 0, inputs = 0;
  if (!m_module->Control(kControlParsingQty, &parsing)) ReportFatalError(kThreadUnit, acq::kFatalEctParsingQuantity);
  else m_ulParsingQty = parsing;
  if (!m_module->Control(kControlActiveInput, &inputs)) ReportFatalError(kThreadUnit, acq::kFatalEctActiveInput);
  unsigned long activeInputs = 0;
  // One bit per input in the low four bits: inputs of binary 1011 are 3 active ones, and with a
  // parsing quantity of 8 they give 24 raw channels.
  for (int bit = 0; bit < 4; ++bit) activeInputs += (inputs >> bit) & 1u;
  const unsigned long rawChannels = activeInputs * m_ulParsingQty;
  if (rawChannels > acq::kEctTableEntries[acq::eTableChannels]) {
    Refuse(u"More raw channels than the channel table holds.");
  } else {
    m_contextsPerCycle = rawChannels;
  }

  const unsigned long sectors = m_probe.sectors.size();
  if (sectors > acq::kEctMaxGroups) Refuse(u"More probe groups than the engine holds.");
  // The tables hold group numbers from 1, with 0 for an unused entry; without a link they stay
  // empty.
  std::memset(m_GroupTable, 0, sizeof m_GroupTable);
  for (int t = 0; t < acq::eTableCount; ++t) {
    if (m_pECTDrvLink) m_pECTDrvLink->GetActiveGroups(static_cast<acq::EctTable>(t), m_GroupTable[t], acq::kEctTableEntries[t]);
    for (unsigned long i = 0; i < acq::kEctTableEntries[t]; ++i) {
      // A group the probe does not have would address a plane and an element that do not exist.
      if (m_GroupTable[t][i] > sectors || m_GroupTable[t][i] > acq::kEctMaxGroups) {
        m_GroupTable[t][i] = 0;
        Refuse(u"A signal table names a group the probe does not have.");
      }
    }
  }

  std::fill(std::begin(m_BlockGroupQty), std::end(m_BlockGroupQty), 0ul);
  std::fill(std::begin(m_SampleDelay), std::end(m_SampleDelay), 0ul);
  std::fill(std::begin(m_StabilisationCount), std::end(m_StabilisationCount), 0ul);
  std::fill(std::begin(m_GroupElementPitch), std::end(m_GroupElementPitch), 0.0);
  std::fill(std::begin(m_GroupActiveElementQty), std::end(m_GroupActiveElementQty), BYTE{0});
  if (!m_bCalibrationEnabled) {
    // Starting values of the search for the finest group: with a quantity of 0 the covered length
    // is 0, so the first active group with a positive pitch below 1000 replaces them.
    m_dFinestElementPitch = 1000.0;
    m_byFinestGroupElementQty = 0;
  }
  // Indexed by signal type. A -1 has no derived block, and the range check before the lookup must
  // keep such types out, because the result indexes m_BlockGroupQty.
  static const int kTableOfSignal[10] = {-1, -1, acq::eTableMix, acq::eTableMerge, acq::eTableBlock1, acq::eTableBlock2,
                                         acq::eTableBlock3, acq::eTableArea, acq::eTableBlock4, acq::eTableBlock5};
  for (unsigned long s = 0; s < std::min(sectors, acq::kEctMaxGroups); ++s) {
    const acq::EctSector& sector = m_probe.sectors[s];
    const unsigned long g = s + 1;
    m_GroupElementPitch[g] = 0.001;
    if (!sector.active) continue;
    if (sector.elements.size() > acq::kEctMaxElements) Refuse(u"A probe group has more than 64 elements.");
    double p0 = 0.0, p1 = 0.0;
    unsigned long active = 0;
    for (const acq::EctElement& element : sector.elements) {
      if (element.geoId >= acq::kEctMaxElements) Refuse(u"An element's position id is out of range.");
      // The pitch is the distance between position ids 0 and 1, whatever the order of the elements
      // in the list.
      if (element.geoId == 0) p0 = element.indexPosition;
      if (element.geoId == 1) p1 = element.indexPosition;
      if (element.active) ++active;
    }
    active = std::min(active, acq::kEctMaxElements);
    if (sector.signalType >= acq::eSignalMix && sector.signalType <= acq::eSignalBlock5) {
      const int table = kTableOfSignal[sector.signalType];
      ++m_BlockGroupQty[table];
    }
    if (m_pECTDrvLink) {
      if (!IsStripMode()) {
        const unsigned long delay = m_pECTDrvLink->GetSampleDelay(s);
        if (delay > acq::kEctMaxSampleDelay) Refuse(u"A sample delay is longer than the delay line.");
        m_SampleDelay[g] = std::min(delay, acq::kEctMaxSampleDelay);
      }
      m_StabilisationCount[g] = m_pECTDrvLink->GetStabTime(s);
    }
    // Positions 0 and 0.8 give a pitch of 0.8. If id 1 is missing or lies at 0, the pitch stays at
    // the 0.001 set above.
    if (p1 != 0.0) m_GroupElementPitch[g] = p1 - p0;
    m_GroupActiveElementQty[g] = static_cast<BYTE>(active);
    // A group takes over only if its pitch is finer and it covers at least the same length. After
    // 32 elements at 1.0 (length 32), 64 at 0.5 win, also with length 32, while 16 at 0.5 cover
    // only 8 and are passed over.
    if (!m_bCalibrationEnabled && active * m_GroupElementPitch[g] >= m_byFinestGroupElementQty * m_dFinestElementPitch &&
        m_GroupElementPitch[g] < m_dFinestElementPitch) {
      m_dFinestElementPitch = m_GroupElementPitch[g];
      m_byFinestGroupElementQty = static_cast<BYTE>(active);
    }
  }
  // Each channel and each parsing step takes 4 bytes: 24 channels and a parsing quantity of 8 make
  // 128 bytes on top of the position bytes.
  m_ulRawCycleByteQty = m_positionBytes + 4 * (m_contextsPerCycle + m_ulParsingQty);
  m_BlockByteQty[acq::eTableChannels] = 4 * m_contextsPerCycle;
  // A derived block holds one entry per output the link defined in the DSP program, which is one
  // per entry of its table: every element of a mix or probe-block group, active or not, and every
  // element of an area's reference group. Counting only the active elements of the groups would
  // cut the block short and shift every part after it.
  for (int t = acq::eTableMix; t < acq::eTableCount; ++t) {
    unsigned long defined = 0;
    for (unsigned long i = 0; i < acq::kEctTableEntries[t]; ++i) defined += m_GroupTable[t][i] != 0;
    m_BlockByteQty[t] = 4 * defined;
  }
  m_ulAlarmByteQty = m_bAlarmActive ? 4 : 0;
  // A full cycle is the raw part, the alarm word if any, and the blocks of all tables, including
  // the one for the raw channels.
  m_ulCycleByteQty = m_ulRawCycleByteQty + m_ulAlarmByteQty;
  for (unsigned long bytes : m_BlockByteQty) m_ulCycleByteQty += bytes;
  // The top-turn buffer keeps its own copy of the cycle size, which must follow each change.
  m_TopTurn.m_cycleByteQty = m_ulCycleByteQty;
  m_activeFilterQty = GetNumberOfActiveFilter();
  m_bBalanced = 0;
}

// Counts both filters of each group, whether the group is active or not.
int CECTAcquisition::GetNumberOfActiveFilter() const {
  int active = 0;
  for (const acq::EctSector& sector : m_probe.sectors) {
    active += (sector.filterTypes[0] != 0) + (sector.filterTypes[1] != 0);
  }
  return active;
}

// ---- the patch ----------------------------------------------------------------------------

bool CECTAcquisition::ValidateAllPatchParameters(bool* dataPartSizeChanged) {
  // Cleared first, so that the reasons recorded below belong to this validation. The method
  // returns false on every path; a refusal shows in m_layoutError, not in the result.
  m_layoutError = nullptr;
  // Written as a negated comparison so that a NaN increment is refused along with zero and
  // negative ones.
  if (!(m_setupPatch.scanIncrement > 0) || !(m_setupPatch.indexIncrement > 0)) {
    Refuse(u"A patch increment is not positive.");
    return false;
  }
  m_patch.scanIncrement = m_setupPatch.scanIncrement;
  m_patch.scanStart = m_setupPatch.scanStart;
  m_patch.indexIncrement = m_setupPatch.indexIncrement;
  if (!GetAxisSynchro(m_axes)) Refuse(u"The patch axes cannot be acquired together.");
  GetHXTIFFSettings();
  if (!(m_dFinestElementPitch > 0)) {
    Refuse(u"A probe group's element pitch is not positive.");
    return false;
  }
  double indexIncrement = m_setupPatch.indexIncrement;
  // The index increment is adjusted so that a whole number of rows fits one element pitch. With a
  // pitch of 1.0, a requested 0.3 gives n = 3 and an increment of 0.3333; a requested 5.0 gives n
  // = 1 and the pitch itself.
  long n = std::max(1l, Nearest(m_dFinestElementPitch / indexIncrement));
  indexIncrement = m_dFinestElementPitch / n;
  // A scan end before the start gives 0 columns, not a negative number turned into a huge unsigned
  // one.
  m_columns = static_cast<unsigned long>(std::max(0l, Nearest((m_setupPatch.scanEnd - m_patch.scanStart) / m_patch.scanIncrement)));
  if (indexIncrement > m_dFinestElementPitch) indexIncrement = m_dFinestElementPitch;
  m_patch.indexIncrement = indexIncrement;
  m_patch.indexStart = m_setupPatch.indexStart;
  if (IsTwoAxisMode() || IsTopTurnMode()) {
    if (m_byFinestGroupElementQty > 1) {
      // With several elements the probe's width sets the rows, not the index range of the setup:
      // 32 elements at 1.0 with an increment of 0.3333 give 96 rows.
      m_rows = static_cast<unsigned long>(Nearest(m_byFinestGroupElementQty * m_dFinestElementPitch / indexIncrement));
      ValidatePatchIndexParameters();
      m_ulRawRowQty = m_rows;
    } else if (m_byFinestGroupElementQty == 1) {
      // A single element has no neighbour to line up with, so the increment of the setup applies
      // unrounded and the rows follow from its index range.
      m_patch.indexIncrement = m_setupPatch.indexIncrement;
      m_rows = static_cast<unsigned long>(
          std::max(0l, Nearest((m_setupPatch.indexEnd - m_patch.indexStart) / m_patch.indexIncrement)));
      ValidatePatchIndexParameters();
      m_ulRawRowQty = m_rows;
      if (m_rows == 1) ValidatePatchScanParameters();
    }
  } else if (IsOneLineMode()) {
    // Counts the elements that fit in the index range, at least one and at most those of the
    // finest group. A range of 10 at a pitch of 1.0 gives 10 elements, and with n = 3 that makes
    // 30 rows.
    long k = Nearest((m_setupPatch.indexEnd - m_patch.indexStart) / m_dFinestElementPitch);
    k = std::min<long>(k, m_byFinestGroupElementQty);
    if (k <= 0) k = 1;
    m_rows = static_cast<unsigned long>(n * k);
    // The setup takes over the settled end and increment; validating it again then arrives at the
    // same rows.
    m_setupPatch.indexEnd = m_rows * indexIncrement + m_patch.indexStart;
    m_setupPatch.indexIncrement = indexIncrement;
    m_ulRawRowQty = 1;
    ValidatePatchScanParameters();
  } else {
    ReportFatalError(kUnit, acq::kFatalEctPatchMode);
  }
  // The encoders' steps per cell follow the increments just settled.
  GetAxisSynchro(m_axes);
  m_topTurnRowRatio = m_patch.indexIncrement > 0 && m_setupPatch.indexIncrement > 0
                          ? m_setupPatch.indexIncrement / m_patch.indexIncrement
                          : 1.0;
  // Needs the index increment settled above, and sets the plane quantity from which LayOutStorage
  // sizes the X/Y storage.
  UpdateElementOffset();
  m_ulDisplayByteQty = CalculateDisplaySpaceRequired(m_columns, m_rows);
  m_storageNeeded = CalculateSpaceRequired(m_columns, m_rows);
  // The C-scan processor reads the patch of this layout.
  if (m_dataLink) m_dataLink->SetDataArrayDimensions(m_columns, m_rows);
  if (dataPartSizeChanged) *dataPartSizeChanged = IsDataPartSizeChange();
  FirePatchChangedEventIfNeeded();
  return false;
}

void CECTAcquisition::UpdateElementOffset() {
  for (int t = 0; t < acq::eTableCount; ++t) {
    UpdateElementOffsetSpecific(acq::kEctTableEntries[t], m_GroupTable[t], m_ElementOffset[t]);
  }
  m_ulPlaneQty = 0;
  std::fill(std::begin(m_PlaneIndex), std::end(m_PlaneIndex), 0ul);
  const unsigned long sectors = std::min<unsigned long>(m_probe.sectors.size(), acq::kEctMaxGroups);
  for (unsigned long s = 0; s < sectors; ++s) {
    if (!m_probe.sectors[s].active) continue;
    ++m_ulPlaneQty;
    // Slot k belongs to the k-th active group and holds the plane given by that group's id,
    // counted from 0.
    m_PlaneIndex[m_ulPlaneQty] = m_probe.sectors[s].sectorId - 1;
  }
  // Every plane a group names must lie in the X/Y storage.
  for (unsigned long k = 1; k <= m_ulPlaneQty; ++k) {
    // Two active groups with ids 1 and 2 use planes 0 and 1. With ids 1 and 3 the second would
    // address plane 2 of only two, so the layout is refused. An id of 0 wraps to a huge value and
    // is caught here as well.
    if (m_PlaneIndex[k] >= m_ulPlaneQty) Refuse(u"A probe group's id lies beyond the X/Y planes.");
  }
  for (int t = 0; t < acq::eTableCount; ++t) {
    for (unsigned long i = 0; i < acq::kEctTableEntries[t]; ++i) {
      if (m_GroupTable[t][i] > m_ulPlaneQty) {
        m_GroupTable[t][i] = 0;
        Refuse(u"A signal table names a group without an X/Y plane.");
      }
    }
  }
}

// Converts element positions to whole cells for one signal table. Entries of the same group in a
// row stand for its successive elements: a table of 1, 1, 1, 2, 2 means elements 0 to 2 of group
// 1, then 0 and 1 of group 2.
void CECTAcquisition::UpdateElementOffsetSpecific(unsigned long entryQty, const unsigned long* groupTable,
                                                  long (*offsets)[2]) {
  const double scanIncrement = m_setupPatch.scanIncrement;
  const double indexIncrement = m_patch.indexIncrement;
  unsigned long previous = 0;
  unsigned long counter = 0;
  const acq::EctSector* sector = nullptr;
  for (unsigned long i = 0; i < entryQty; ++i, ++counter) {
    const unsigned long g = groupTable[i];
    if (g != previous && g != 0 && g <= m_probe.sectors.size()) {
      sector = &m_probe.sectors[g - 1];
      // Counting restarts at each change to another group, also when a group returns after a 0
      // entry.
      counter = 0;
    }
    previous = g;
    offsets[i][0] = 0;
    offsets[i][1] = 0;
    if (sector && counter < sector->elements.size() && counter < acq::kEctMaxElements && scanIncrement > 0 &&
        indexIncrement > 0) {
      const acq::EctElement& element = sector->elements[counter];
      // A scan position of 2.0 with an increment of 0.5 is an offset of 4 columns. Entries beyond
      // the group's elements keep the zero offset.
      offsets[i][0] = Nearest(element.scanPosition / scanIncrement);
      offsets[i][1] = Nearest(element.indexPosition / indexIncrement);
    }
  }
}
