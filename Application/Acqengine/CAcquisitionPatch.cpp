// The patch geometry of the engine: scan modes, cell positions of a cycle, the fitting of the
// patch to the storage and the ring order of the cells.
#include <cmath>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/FatalErrorSites.h"

namespace acq {

namespace {

// ScanModeFor answers this value for a refused pair and TraitsOf must then find no row, so no real
// scan mode may have the value 0.
constexpr unsigned long kRefused = 0;

// Scan axis Time, Encoder1, Encoder2, Off down; index axis Time .. DigitalInputTopTurn across.
constexpr unsigned long kModes[4][7] = {
    {eTimeTime, eTimeEnc1, eTimeEnc2, eTimeOff, kRefused, kRefused, eTimeDigitalTopTurn},
    {eEnc1Time, kRefused, eEnc1Enc2, eEnc1Off, kRefused, eEnc1TopTurn2, eEnc1DigitalTopTurn},
    {eEnc2Time, eEnc2Enc1, kRefused, eEnc2Off, eEnc2TopTurn1, kRefused, eEnc2DigitalTopTurn},
    {kRefused, kRefused, kRefused, eOffOff, eOffTopTurn1, eOffTopTurn2, kRefused},
};

// The two small numbers in a row are the scan and index encoder, counted from 1, with 0 for an
// axis that has no encoder to scale. The third is the bytes of position words per cycle: eEnc1Enc2
// needs 12, the status word and two encoder words of 4 bytes each.
constexpr ScanModeTraits kTraits[] = {
    {eTimeTime, false, true, 0, 0, 4, true, false},
    {eTimeEnc1, false, false, 0, 1, 8, true, false},
    {eTimeEnc2, false, false, 0, 2, 8, true, false},
    {eTimeOff, true, false, 0, 0, 4, true, true},
    {eTimeDigitalTopTurn, false, false, 0, 0, 4, true, false},
    {eEnc1Time, false, false, 1, 0, 8, false, false},
    {eEnc1Enc2, false, false, 1, 2, 12, false, false},
    {eEnc1Off, false, false, 1, 0, 8, false, false},
    {eEnc1TopTurn2, false, false, 1, 0, 12, true, true},
    {eEnc1DigitalTopTurn, false, false, 1, 0, 8, false, false},
    {eEnc2Time, false, false, 2, 0, 8, false, false},
    {eEnc2Enc1, false, false, 2, 1, 12, false, false},
    {eEnc2Off, false, false, 2, 0, 8, false, false},
    {eEnc2TopTurn1, false, false, 2, 0, 12, true, true},
    {eEnc2DigitalTopTurn, false, false, 2, 0, 8, false, false},
    {eOffOff, false, false, 0, 0, 4, false, false},
    {eOffTopTurn1, true, false, 0, 0, 8, true, true},
    {eOffTopTurn2, true, false, 0, 0, 8, true, true},
};

}  // namespace

// The positionings index kModes directly, so their values must run without gaps from eTime in the
// order of the table's rows and columns. Both ranges are checked first because the values come
// from a setup.
unsigned long ScanModeFor(int scanPositioning, int indexPositioning) {
  if (scanPositioning < eTime || scanPositioning > eOff) return kRefused;
  if (indexPositioning < eTime || indexPositioning > eDigitalInputTopTurn) return kRefused;
  return kModes[scanPositioning][indexPositioning];
}

unsigned long RefusedPairLine(int scanPositioning) {
  switch (scanPositioning) {
    case eTime: return acq::kFatalRefusedPairScanTime;
    case eEncoder1: return acq::kFatalRefusedPairScanEncoder1;
    case eEncoder2: return acq::kFatalRefusedPairScanEncoder2;
    case eOff: return acq::kFatalRefusedPairScanOff;
    default: return acq::kFatalRefusedPairScanOther;
  }
}

// The answer points into the constant table, so it stays valid and is not freed. Null means that
// the mode has no row, which is how callers recognise a refused axis pair.
const ScanModeTraits* TraitsOf(unsigned long scanMode) {
  for (const ScanModeTraits& traits : kTraits) {
    if (traits.mode == scanMode) return &traits;
  }
  return nullptr;
}

// Returns the text of the first rule broken, or null when the figures can be used. Later code
// divides by these figures without testing them again, so NaN and infinity are refused together
// with 0 and negative values.
const char16_t* CheckSetupFigures(const SetupFigures& figures, const AxisSynchroInput& axes) {
  auto positive = [](double value) { return std::isfinite(value) && value > 0; };
  if (!positive(figures.scanIncrement)) return u"The scan increment must be above 0.";
  if (!positive(figures.indexIncrement)) return u"The index increment must be above 0.";
  if (figures.groupCount > kMaximumGroups) return u"A setup holds at most 8 groups.";
  if (figures.contextCount == 0 || figures.contextCount > kMaximumContexts) {
    return u"A setup holds 1 to 256 contexts.";
  }
  const ScanModeTraits* traits = TraitsOf(ScanModeFor(axes.scanPositioning, axes.indexPositioning));
  if (!traits) return u"The axis synchronisations of the patch cannot be acquired together.";
  if (traits->usesRatio && !positive(axes.scanRatio)) return u"The scan axis ratio must be above 0.";
  // Only the encoders the mode really uses are checked; an unused encoder may have a resolution of
  // 0. A negative resolution passes, since it merely makes the steps per cell negative, whereas 0
  // would later be a divisor.
  for (int encoder : {traits->scanEncoder, traits->indexEncoder}) {
    if (encoder == 0) continue;
    const double resolution = axes.encoderResolution[encoder - 1];
    if (!std::isfinite(resolution) || resolution == 0) return u"The encoder resolution must not be 0.";
  }
  return nullptr;
}

// Gives the cell number of the k-th cell counted from the oldest one. With 4 columns, 3 rows and
// first (0,1), k = 9 gives row start (2 + 1) x 4 = 12, which wraps to 0, plus column 1: cell 1.
// The column wraps inside its row without carrying into the next, so this suits a ring that starts
// at a row's beginning or has a single row. The products are 64 bits wide because columns x rows
// may pass 32 bits.
unsigned long AcquisitionOrderCell(unsigned long k, const POINT& first, unsigned long columns, unsigned long rows) {
  const unsigned long long cells = static_cast<unsigned long long>(columns) * rows;
  if (cells == 0) return 0;
  const unsigned long long rowStart = ((k / columns) + static_cast<unsigned long>(first.y)) * static_cast<unsigned long long>(columns);
  return static_cast<unsigned long>(rowStart % cells + (static_cast<unsigned long>(first.x) + k) % columns);
}

}  // namespace acq

namespace {
constexpr const char16_t* kUnit = u"Acquisition";
// Absorbs floating-point noise around a cell or turn boundary; it is measured in cells or turns,
// not in encoder steps.
constexpr double kTolerance = 5e-10;

// In these two modes the cell follows from the cycle count alone and starts over when the patch is
// full, so only they can overwrite old cells in a ring.
bool IsTimeRing(unsigned long mode) { return mode == acq::eTimeTime || mode == acq::eTimeOff; }
}  // namespace

// Nothing but the error text changes when a figure is refused. Call it before GetAxisSynchro,
// which multiplies the increments stored here by the encoder resolutions.
bool CAcquisition::ValidateSetupFigures(const SetupFigures& figures, const AxisSynchroInput& axes) {
  m_setupError = acq::CheckSetupFigures(figures, axes);
  if (m_setupError) return false;
  m_contextsPerCycle = figures.contextCount;
  m_patch.scanIncrement = figures.scanIncrement;
  m_patch.indexIncrement = figures.indexIncrement;
  return true;
}

// A refused pair is reported and leaves the mode and geometry as they were. The steps per cell are
// worked out from the increments in force at the time of the call, so a later change of increment
// does not reach them by itself.
bool CAcquisition::GetAxisSynchro(const AxisSynchroInput& input) {
  const unsigned long mode = acq::ScanModeFor(input.scanPositioning, input.indexPositioning);
  const acq::ScanModeTraits* traits = acq::TraitsOf(mode);
  if (!traits) {
    ReportFatalError(u"ThreadFunctions", acq::RefusedPairLine(input.scanPositioning));
    return false;
  }
  m_patch.helicoidal = input.inspectionType == 2;
  m_scanMode = mode;
  m_positionBytes = traits->positionBytes;
  if (m_dataLink) m_dataLink->SetWrapAroundValidationState(traits->wrapValidationScan, traits->wrapValidationIndex);
  // Resolution is in encoder steps per unit of length: 10 steps per unit and an increment of 0.5
  // make 5 steps per cell. The encoder number counts from 1, the array from 0.
  if (traits->scanEncoder) m_patch.scanStepsPerCell = input.encoderResolution[traits->scanEncoder - 1] * m_patch.scanIncrement;
  if (traits->indexEncoder) {
    m_patch.indexStepsPerCell = input.encoderResolution[traits->indexEncoder - 1] * m_patch.indexIncrement;
  }
  if (traits->usesRatio) {
    if (traits->convertQuantity) {
      const double previous = m_patch.cyclesPerCell;
      m_acquisitionQty = previous == 0 ? 0 : static_cast<unsigned long>(m_acquisitionQty / previous * input.scanRatio);
    }
    m_patch.cyclesPerCell = input.scanRatio;
  }
  return true;
}

// Must run once for each cycle, in acquisition order: it counts turns, steps the time divisions on
// and leaves the helical position for GetRotationQty. Plain encoder axes come back as fractions of
// a cell, which the caller still has to round, while time, turn and helical axes are already whole
// numbers.
CellPosition CAcquisition::CyclePosition(const std::uint32_t* words) {
  using namespace acq;
  CellPosition position;
  const unsigned long cols = m_columns;
  const unsigned long rows = m_rows;
  // An empty patch is answered before any division or modulo by the cell counts.
  if (cols == 0 || rows == 0) return position;
  const unsigned long a = m_acquisitionQty;
  // The word is read as signed before it is widened, so 0xFFFFFFFB means -5 steps. Negating the
  // double rather than the integer keeps even the lowest 32-bit count in range.
  auto encoder = [&](int number, std::uint32_t word) {
    const double value = static_cast<std::int32_t>(word);
    return m_inversePolarity[number - 1] ? -value : value;
  };
  // Only the encoder axes need the origins: the time axes keep their divisions out of the cycle.
  auto scanOrigin = [&] { return m_patch.scanStart / m_patch.scanIncrement; };
  auto indexOrigin = [&] { return m_patch.indexStart / m_patch.indexIncrement; };
  auto timeColumn = [&](unsigned long quantity) {
    m_timeColumn.Divide(quantity, cols);
    return static_cast<double>(m_timeColumn.remainder);
  };
  // Folds an unlimited encoder travel onto the columns of one turn. With 10 steps per cell, 4
  // columns and origin 0, step 37 gives h = (4.9 + 37) / 10 = 4.19 and column 0 of the next turn.
  // Step -17 gives -1.21, which fmod leaves negative, so 4 is added and the column is 2. The
  // unfolded h is kept because the turn number is derived from it.
  auto helical = [&](double value) {
    const double s = m_patch.scanStepsPerCell;
    const double h = (s * 0.49 + value) / s - scanOrigin();
    m_patch.helicalPosition = h;
    double x = std::fmod(h, static_cast<double>(cols));
    if (x <= -kTolerance) x += cols;
    return std::floor(x);
  };
  // Bit 25 of the status word marks a new turn. The count goes up before it is returned, so the
  // marked cycle already belongs to the new turn. The cast through long lets a count that stands
  // below zero read as negative.
  auto turn = [&](std::uint32_t status) {
    if (status & (1u << 25)) ++m_rotationCount;
    return static_cast<double>(static_cast<long>(m_rotationCount));
  };
  switch (m_scanMode) {
    case eTimeTime:
      position = TimeRingPosition();
      break;
    case eTimeOff:
      // Adding 0.5 rounds to the nearest cell: at 8 cycles per cell, cycles 4 to 11 fall into
      // column 1 and cycle 12 starts column 2.
      position.scan = timeColumn(static_cast<unsigned long>(a / m_patch.cyclesPerCell + 0.5));
      break;
    case eEnc2Enc1:
    case eEnc1Enc2: {
      // With two encoders, word 1 is encoder 1 and word 2 is encoder 2, whichever of them drives
      // the scan axis.
      const bool scanOnTwo = m_scanMode == eEnc2Enc1;
      const double scanValue = encoder(scanOnTwo ? 2 : 1, words[scanOnTwo ? 2 : 1]);
      const double indexValue = encoder(scanOnTwo ? 1 : 2, words[scanOnTwo ? 1 : 2]);
      position.scan = m_patch.helicoidal ? helical(scanValue) : scanValue / m_patch.scanStepsPerCell - scanOrigin();
      position.index = indexValue / m_patch.indexStepsPerCell - indexOrigin();
      position.indexFromEncoder = true;
      break;
    }
    case eEnc2Off:
    case eEnc1Off:
      // With a single encoder in use its value is in word 1, even when it is encoder 2; the number
      // only selects the polarity.
      position.scan = encoder(m_scanMode == eEnc1Off ? 1 : 2, words[1]) / m_patch.scanStepsPerCell - scanOrigin();
      break;
    case eTimeEnc1:
    case eTimeEnc2:
      position.scan = timeColumn(a);
      position.index = encoder(m_scanMode == eTimeEnc1 ? 1 : 2, words[1]) / m_patch.indexStepsPerCell - indexOrigin();
      break;
    case eTimeDigitalTopTurn:
      position.scan = timeColumn(a);
      position.index = turn(words[0]);
      break;
    case eEnc1Time:
    case eEnc2Time: {
      position.scan = helical(encoder(m_scanMode == eEnc1Time ? 1 : 2, words[1]));
      const double turns = m_patch.helicalPosition / cols;
      // Truncation alone would turn -0.3 turns into row 0, inside the patch, so positions before
      // the start are given row -1.
      position.index = turns <= -kTolerance ? -1.0 : std::trunc(turns);
      break;
    }
    case eEnc1DigitalTopTurn:
    case eEnc2DigitalTopTurn:
      position.scan = helical(encoder(m_scanMode == eEnc1DigitalTopTurn ? 1 : 2, words[1]));
      position.index = turn(words[0]);
      break;
    default:
      break;
  }
  return position;
}

// Finds the largest cell count of one axis that fits the available storage while the other axis
// stays as it is. It relies on the space growing with the count. For 100 cells of 10 bytes and 300
// bytes available, the halving steps visit 50, 25, 37, 31 and 28, and the climb by ones then stops
// at 30.
unsigned long CAcquisition::AxisMaxLimitBinarySearch(unsigned long value, int axis) const {
  if (m_columns == 0 || m_rows == 0 || value == 0) {
    // Nothing to search: an empty axis would never fit and never grow.
    const_cast<CAcquisition*>(this)->ReportFatalError(kUnit, acq::kFatalAxisLimitOfEmptyPatch);
    return value;
  }
  const unsigned long available = m_availableStorage;
  auto space = [&](unsigned long v) { return axis == 0 ? CalculateSpaceRequired(v, m_rows) : CalculateSpaceRequired(m_columns, v); };
  unsigned long step = value;
  unsigned long last = 0;
  for (;;) {
    // Each way out of the loop leaves before the count changes again, so the space last measured
    // belongs to the current count and decides whether to climb or to descend.
    last = space(value);
    step /= 2;
    if (step < 2) {
      step = 1;
      break;
    }
    if (last > available) {
      if (step >= value) break;
      value -= step;
    } else {
      value += step;
    }
  }
  if (last <= available) {
    do {
      ++value;
    } while (space(value) <= available);
    return value - 1;
  }
  if (value <= 1) return value;
  // Descends until the count fits. The floor is 1, which is returned even if a single cell does
  // not fit, so the result alone does not prove that the patch fits.
  while (step < value) {
    value -= step;
    if (space(value) <= available) return value;
  }
  return value;
}

// The end is recomputed even when nothing was cut, so that it always lies a whole number of
// increments from the start.
void CAcquisition::ValidatePatchScanParameters() {
  if (CalculateSpaceRequired(m_columns, m_rows) > m_availableStorage) m_columns = AxisMaxLimitBinarySearch(m_columns, 0);
  m_patch.scanEnd = m_columns * m_patch.scanIncrement + m_patch.scanStart;
}

void CAcquisition::ValidatePatchIndexParameters() {
  if (CalculateSpaceRequired(m_columns, m_rows) > m_availableStorage) m_rows = AxisMaxLimitBinarySearch(m_rows, 1);
  m_patch.indexEnd = m_rows * m_patch.indexIncrement + m_patch.indexStart;
}

// Going through long first keeps a position before the patch defined: it becomes a very large
// column that fails a comparison with the column count. In eOffOff and in modes that are reported
// as errors the caller's column is left untouched.
void CAcquisition::TransformWorldScanIntoPatchScan(const double& position, unsigned long& column) {
  const double origin = m_patch.scanStart / m_patch.scanIncrement;
  switch (m_scanMode) {
    case acq::eEnc2Enc1:
    case acq::eEnc1Enc2:
    case acq::eEnc2Off:
    case acq::eEnc1Off:
      column = static_cast<unsigned long>(static_cast<long>(position / m_patch.scanIncrement - 0.5 - origin));
      break;
    case acq::eOffOff:
      break;
    case acq::eTimeOff: {
      if (m_columns == 0) break;
      // Once the ring has gone round, positions count from the oldest column. With 100 columns and
      // the oldest at 30, the 80th cell from the start is column (80 + 30) % 100 = 10.
      unsigned long first = 0;
      if (m_patch.cyclesPerCell > 0 && m_acquisitionQty / m_patch.cyclesPerCell >= m_columns) {
        first = static_cast<unsigned long>(GetPatchFirstPointInBuffer().x);
      }
      column = (static_cast<unsigned long>(static_cast<long>(position / m_patch.scanIncrement - origin)) + first) % m_columns;
      break;
    }
    default:
      ReportFatalError(kUnit, acq::kFatalWorldScanIntoPatch);
  }
}

// Modes with a single row answer 0. As for the scan axis, eOffOff and unsupported modes leave the
// caller's value as it was, so it must be set beforehand.
void CAcquisition::TransformWorldIndexIntoPatchIndex(const double& position, unsigned long& row) {
  const double origin = m_patch.indexStart / m_patch.indexIncrement;
  switch (m_scanMode) {
    case acq::eEnc2Enc1:
    case acq::eEnc1Enc2:
      row = static_cast<unsigned long>(static_cast<long>(position / m_patch.indexIncrement - origin));
      break;
    case acq::eEnc2Off:
    case acq::eEnc1Off:
    case acq::eTimeOff:
      row = 0;
      break;
    case acq::eOffOff:
      break;
    default:
      ReportFatalError(kUnit, acq::kFatalWorldIndexIntoPatch);
  }
}

// Whole turns or rows begun since the start, negative when an encoder stands before the patch.
// Modes without turns answer 0x7FFFFFFF, which is not a count.
long CAcquisition::GetRotationQty() const {
  switch (m_scanMode) {
    case acq::eTimeTime:
      return m_columns ? static_cast<long>(m_acquisitionQty / m_columns) : 0;
    case acq::eTimeDigitalTopTurn:
    case acq::eEnc1DigitalTopTurn:
    case acq::eEnc2DigitalTopTurn:
      return static_cast<long>(m_rotationCount);
    case acq::eEnc1Time:
    case acq::eEnc2Time: {
      if (m_columns == 0) return 0;
      const double turns = m_patch.helicalPosition / m_columns;
      // Noise just below zero must not become turn -1 through floor, while a real -0.5 should.
      if (turns < 0 && turns > -kTolerance) return 0;
      return static_cast<long>(std::floor(turns));
    }
    default:
      return 0x7FFFFFFF;
  }
}

// The test uses the numeric order of the mode values, so a mode added between these two is judged
// by its turn count as well. Modes outside the range are not limited by turns.
CAcquisition::EEncoderPositionState CAcquisition::IsRotationInPatch() const {
  if (m_scanMode < acq::eTimeDigitalTopTurn || m_scanMode > acq::eEnc2DigitalTopTurn) return eInside;
  const long rotations = GetRotationQty();
  return rotations < 0 || static_cast<unsigned long>(rotations) >= m_rows ? eOutside : eInside;
}

POINT CAcquisition::GetPatchLastPointInBuffer() {
  EnterCriticalSection(&m_acquisitionLock);
  POINT last = m_dataLink ? m_dataLink->GetPatchLastPointInBuffer() : POINT{0, 0};
  LeaveCriticalSection(&m_acquisitionLock);
  return last;
}

// Finds the oldest cell held. Until the patch has been filled more than once this is cell (0,0);
// after that it is the row, or in eTimeOff the column, that follows the last one written. At most
// one coordinate is nonzero, which AcquisitionOrderCell depends on.
POINT CAcquisition::GetPatchFirstPointInBuffer() {
  EnterCriticalSection(&m_acquisitionLock);
  POINT first{0, 0};
  if (m_patch.cyclesPerCell > 0 && m_columns > 0 && m_rows > 0) {
    const unsigned long filled = static_cast<unsigned long>(m_acquisitionQty / m_patch.cyclesPerCell);
    if (filled > m_columns * m_rows) {
      const POINT last = m_dataLink ? m_dataLink->GetPatchLastPointInBuffer() : POINT{0, 0};
      if (m_scanMode == acq::eTimeTime) {
        first.y = static_cast<LONG>((static_cast<unsigned long>(last.y) + 1) % m_rows);
      } else if (m_scanMode == acq::eTimeOff) {
        first.x = static_cast<LONG>((static_cast<unsigned long>(last.x) + 1) % m_columns);
      }
    }
  }
  LeaveCriticalSection(&m_acquisitionLock);
  return first;
}

bool CAcquisition::IsPatchBufferWrapAroundPossible() const { return IsTimeRing(m_scanMode); }

// A full ring is not admitted at once while acquisition runs: the call that acknowledges it still
// answers false, and calls after it answer true. A paused engine answers true directly and leaves
// the pending state alone.
bool CAcquisition::IsPatchBufferWrappedAround(const bool& acknowledge) {
  EnterCriticalSection(&m_acquisitionLock);
  bool wrapped = false;
  if (IsTimeRing(m_scanMode) && m_patch.cyclesPerCell > 0 &&
      static_cast<unsigned long>(m_acquisitionQty / m_patch.cyclesPerCell) >= m_columns * m_rows) {
    if (IsPaused() || !m_wrapValidationPending) {
      wrapped = true;
    } else if (acknowledge) {
      m_wrapValidationPending = false;
    }
  }
  LeaveCriticalSection(&m_acquisitionLock);
  return wrapped;
}

bool CAcquisition::ApplyPatchSettings(PatchSettings& settings) {
  // The settings are overwritten below, so this copy is what the change test compares against.
  const PatchSettings read = settings;
  const bool linear = settings.widestGroup != LinearLayout::eNone;
  // In a linear scan one row spans every beam of the group.
  const double rowLength = linear ? settings.widestGroupIndexStep * settings.widestGroupContexts : read.indexIncrement;
  m_patch.scanStart = read.scanStart;
  m_patch.scanIncrement = read.scanIncrement;
  m_patch.indexStart = read.indexStart;
  m_patch.indexIncrement = rowLength;
  const double columns = std::trunc((read.scanEnd - read.scanStart) / read.scanIncrement + 0.5);
  // The count is rounded to the nearest cell: 0 to 10 at an increment of 3 gives 3 columns, and
  // the end moves to 9. An end before the start, or a NaN, fails the comparison and gives one
  // column.
  m_columns = columns >= 1 ? static_cast<unsigned long>(columns) : 1;
  if (read.scanAxisPositioning != acq::eOff && read.indexAxisPositioning == acq::eOff) {
    m_rows = 1;
  } else {
    const double rows = std::trunc((read.indexEnd - read.indexStart) / read.indexIncrement + 0.5);
    m_rows = rows >= 1 ? static_cast<unsigned long>(rows) : 1;
  }
  // Rows are cut first, with all columns kept; columns shrink only if the remaining rows still do
  // not fit. Swapping the two calls would shorten the scan instead.
  ValidatePatchIndexParameters();
  ValidatePatchScanParameters();
  settings.scanEnd = m_patch.scanEnd;
  settings.scanIncrement = m_patch.scanIncrement;
  settings.indexEnd = m_patch.indexEnd;
  settings.indexIncrement = m_patch.indexIncrement;
  // The comparison is exact, so an end that moves merely by rounding counts as a change too.
  const bool unchanged = settings.scanEnd == read.scanEnd && settings.indexEnd == read.indexEnd &&
                         settings.scanIncrement == read.scanIncrement && settings.indexIncrement == read.indexIncrement;
  // The scan mode must already have been set by GetAxisSynchro. After a change the tolerance is
  // kept if it is nonzero and at most one index increment; otherwise it becomes the increment:
  // with 8, a tolerance of 3 stays and 10 becomes 8.
  if (settings.widestGroup == LinearLayout::eLinear && (m_scanMode == acq::eEnc2Enc1 || m_scanMode == acq::eEnc1Enc2) &&
      settings.contextCount >= 2) {
    if (!unchanged) {
      const double error = read.patchIndexEncoderError;
      settings.patchIndexEncoderError = error != 0 && error <= settings.indexIncrement ? error : settings.indexIncrement;
    }
  } else {
    settings.patchIndexEncoderError = 0;
  }
  // Measured after both axes were fitted and before the notification, so the geometry is final by
  // then.
  m_storageNeeded = CalculateSpaceRequired(m_columns, m_rows);
  FirePatchChangedEventIfNeeded();
  return !unchanged;
}

// The position counts as inside only if the columns of all contexts are. Helical modes fold it
// onto one turn as CyclePosition does, but leave the engine's helical position alone. The polarity
// is not applied here, and modes without a scan encoder answer eOutside.
CAcquisition::EEncoderPositionState CAcquisition::ScanEncoderPositionState(long position, LinearLayout layout,
                                                                           const ContextOffsets& offsets) const {
  const double s = m_patch.scanStepsPerCell;
  const double origin = m_patch.scanStart / m_patch.scanIncrement;
  const bool twoEncoders = m_scanMode == acq::eEnc2Enc1 || m_scanMode == acq::eEnc1Enc2;
  double d;
  if ((twoEncoders && m_patch.helicoidal) || (m_scanMode >= acq::eEnc1Time && m_scanMode <= acq::eEnc2DigitalTopTurn)) {
    if (m_columns == 0) return eOutside;
    d = std::fmod((position + 0.49 * s) / s - origin, static_cast<double>(m_columns));
    if (d <= -kTolerance) d += m_columns;
    d = std::floor(d);
  } else if (twoEncoders || m_scanMode == acq::eEnc2Off || m_scanMode == acq::eEnc1Off) {
    d = position / s - origin;
  } else {
    return eOutside;
  }
  // A count of 0 still checks the position once, without needing offset arrays.
  const unsigned long contexts = offsets.count ? offsets.count : 1;
  for (unsigned long context = 0; context < contexts; ++context) {
    double shifted = d;
    if (layout == LinearLayout::eLinearZeroDegree && offsets.scan) shifted += offsets.scan[context];
    // Rounds to the nearest column, with the half going down: -0.4 is still column 0, while -0.5
    // is column -1 and outside.
    const double column = std::floor(shifted + 0.49);
    if (column < 0 || column >= m_columns) return eOutside;
  }
  return eInside;
}

CAcquisition::EEncoderPositionState CAcquisition::IndexEncoderPositionState(long position, LinearLayout layout,
                                                                            const ContextOffsets& offsets,
                                                                            double patchIndexEncoderError) const {
  if (m_scanMode != acq::eEnc2Enc1 && m_scanMode != acq::eEnc1Enc2 && m_scanMode != acq::eTimeEnc1 &&
      m_scanMode != acq::eTimeEnc2) {
    return eOutside;
  }
  const double d = position / m_patch.indexStepsPerCell - m_patch.indexStart / m_patch.indexIncrement;
  const unsigned long contexts = offsets.count ? offsets.count : 1;
  for (unsigned long context = 0; context < contexts; ++context) {
    // Zero-degree layouts shift each beam by its own offset plus half a group step; the others use
    // the same rounded position for every context.
    const double value = layout == LinearLayout::eLinearZeroDegree
                             ? d + (offsets.index ? offsets.index[context] : 0) + offsets.groupIndexStep * 0.5
                             : d + 0.49;
    const double row = std::floor(value);
    if (row < 0 || row >= m_rows) return eOutside;
    // The tolerance is turned into cells before comparing. With an increment of 8 and a tolerance
    // of 2 it is 0.25 cell: 3.2 lies 0.2 from row 3 and passes, 3.4 lies 0.4 away and is out of
    // tolerance. Being outside the patch is tested first and takes precedence.
    if (layout == LinearLayout::eLinear &&
        std::fabs(d - row) - patchIndexEncoderError / m_patch.indexIncrement >= kTolerance) {
      return eInsideOutOfTolerance;
    }
  }
  return eInside;
}
