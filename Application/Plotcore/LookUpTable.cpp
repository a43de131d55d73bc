/*
 * Fills a table of pixel offsets for the visible cells of an axis. SetUp takes over the changed
 * parameters, works out the first visible cell and the number of entries, makes room for them and
 * then computes them. The helpers hand their results on through members, so they depend on that
 * order. The values of the last computation are kept to detect a new cell size, count or storage
 * block.
 */
#include "Application/Plotcore/LookUpTable.h"

#include <cmath>
#include <new>

#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"LookUpTable");
constexpr double kTolerance = 5e-10;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

}  // namespace

bool SLUTParameters::SameAs(const SLUTParameters& other) const {
  return Near(spanStart, other.spanStart) && Near(spanLength, other.spanLength) &&
         Near(visibleStart, other.visibleStart) && Near(visibleLength, other.visibleLength) &&
         cellCount == other.cellCount && belowValue == other.belowValue && aboveValue == other.aboveValue &&
         pixelStep == other.pixelStep && storageKind == other.storageKind;
}

template <typename T>
TLookUpTable<T>::~TLookUpTable() {
  if (!FreeStorage()) PlotcoreReport(kSource, __LINE__);
}

template <typename T>
bool TLookUpTable<T>::SetStorageKind(uint32_t kind) {
  // The tables live on the heap; the shared section is not offered.
  if (m_parameters.storageKind != SLUTParameters::eNotChosen || kind != SLUTParameters::eHeap) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  m_parameters.storageKind = kind;
  return true;
}

template <typename T>
bool TLookUpTable<T>::SetUp(const SLUTParameters& p) {
  if (p.spanStart != m_parameters.spanStart) {
    m_parameters.spanStart = p.spanStart;
    RecomputeVisibleWindow();
  }
  // A length or count of 0 keeps the current one, so the divisions by spanLength and cellCount
  // stay defined. Negative lengths are accepted.
  if (p.spanLength != 0 && p.spanLength != m_parameters.spanLength) {
    m_parameters.spanLength = p.spanLength;
    RecomputeVisibleWindow();
  }
  if (p.cellCount != 0 && p.cellCount != m_parameters.cellCount) {
    m_parameters.cellCount = p.cellCount;
    RecomputeVisibleWindow();
  }
  if (p.visibleStart != m_parameters.visibleStart) {
    m_parameters.visibleStart = p.visibleStart;
    RecomputeVisibleWindow();
  }
  if (p.visibleLength != 0 && p.visibleLength != m_parameters.visibleLength) {
    m_parameters.visibleLength = p.visibleLength;
    RecomputeNeededCount();
  }
  m_parameters.belowValue = p.belowValue;
  m_parameters.aboveValue = p.aboveValue;
  if (p.pixelStep == 0) {
    PlotcoreReport(kSource, __LINE__);
  } else {
    m_parameters.pixelStep = p.pixelStep;
  }
  EnsureStorage();
  if (m_entries) ComputeEntries();
  return true;
}

template <typename T>
void TLookUpTable<T>::RecomputeVisibleWindow() {
  const SLUTParameters& p = m_parameters;
  // With a span of 100 pixels from 0, 10 cells and a visible start of 25, f is 2.5: cell 2 is the
  // first visible one, and half of it, 5 pixels, lies before the start.
  const double f = p.cellCount * (p.visibleStart - p.spanStart) / p.spanLength;
  m_firstVisibleExact = f;
  m_firstVisibleCell = static_cast<int32_t>(std::trunc(f));
  m_subCellOffset = (f - m_firstVisibleCell) * m_pixelsPerCell;
  RecomputeNeededCount();
}

template <typename T>
void TLookUpTable<T>::RecomputeNeededCount() {
  const SLUTParameters& p = m_parameters;
  const double end = std::trunc(p.cellCount * (p.visibleStart + p.visibleLength - p.spanStart) / p.spanLength);
  const double n = end - m_firstVisibleCell;
  // At least one entry, because ComputeEntries writes entry 0 without looking at the count.
  m_neededCount = n < 1 ? 1 : static_cast<uint32_t>(n);
}

template <typename T>
void TLookUpTable<T>::EnsureStorage() {
  if (!m_entries || m_capacity < m_neededCount) {
    // When the allocation fails the pointer stays null although m_entryCount is set, so readers
    // must test the pointer.
    FreeStorage();
    m_entries = new (std::nothrow) T[m_neededCount];
    if (m_entries) m_capacity = m_neededCount;
  }
  m_entryCount = m_neededCount;
}

template <typename T>
bool TLookUpTable<T>::FreeStorage() {
  delete[] m_entries;
  m_entries = nullptr;
  // Forgetting the last block forces a full computation even if the next allocation returns the
  // same address.
  m_lastStorage = nullptr;
  m_entryCount = 0;
  m_capacity = 0;
  return true;
}

template <typename T>
void TLookUpTable<T>::ComputeEntries() {
  const SLUTParameters& p = m_parameters;
  const double e = p.spanStart + p.spanLength - 1;
  const double v = p.visibleStart + p.visibleLength - 1;
  bool valid;
  if (p.spanLength > 0) {
    valid = p.visibleStart >= p.spanStart && e > p.visibleStart && v <= e;
  } else if (p.spanLength < 0 && p.visibleStart > p.spanStart) {
    valid = false;
  } else {
    valid = e < p.visibleStart && v >= e;
  }
  if (!valid) return;
  bool newCellSize = false;
  if (p.spanLength != m_lastParameters.spanLength || p.cellCount != m_lastParameters.cellCount) {
    m_pixelsPerCell = p.spanLength / p.cellCount;
    // RecomputeVisibleWindow ran with the former cell size, so the offset is scaled again with the
    // new one.
    m_subCellOffset = m_pixelsPerCell * (m_firstVisibleExact - m_firstVisibleCell);
    newCellSize = true;
  }
  m_entries[0] = static_cast<T>(std::floor(-m_subCellOffset));
  if ((newCellSize || m_entryCount != m_lastEntryCount || m_entries != m_lastStorage) && m_entryCount > 1) {
    // r stays unrounded, so rounding does not add up. From entry 0 at -5, with 10 pixels per cell
    // and a step of 4, r runs through 5 and 15 and the entries become 4 and 12.
    double r = m_entries[0] + m_pixelsPerCell;
    for (uint32_t i = 1; i < m_entryCount; ++i) {
      m_entries[i] = static_cast<T>(static_cast<int64_t>(r / p.pixelStep) * p.pixelStep);
      r += m_pixelsPerCell;
    }
  }
  m_lastEntryCount = m_entryCount;
  m_lastParameters = m_parameters;
  m_lastStorage = m_entries;
}

template class TLookUpTable<int16_t>;
