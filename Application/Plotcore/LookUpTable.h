// A lookup table from data cells to pixels along one direction of a C-scan's data area: entry i
// is the pixel offset, from the visible start and signed in the pixel direction, at which cell
// (first visible cell + i) begins. The parameters describe where the whole axis and the visible
// part lie in pixels; they are also the key by which a pool shares tables between scans.
#pragma once

#include <cstdint>

struct SLUTParameters {
  // Where the entries live: 0 the process heap, 1 a shared memory section, 2 not chosen.
  enum EStorageKind : uint32_t { eHeap = 0, eSharedSection = 1, eNotChosen = 2 };

  double spanStart = 0;
  double spanLength = 1;
  uint32_t cellCount = 1;
  double visibleStart = 0;
  double visibleLength = 1;
  int16_t belowValue = 0;
  int16_t aboveValue = 0;
  int32_t pixelStep = 1;
  uint32_t storageKind = eNotChosen;

  // Equal as a pool key: the pixel places within 5e-10, the rest exactly.
  bool SameAs(const SLUTParameters& other) const;
};

template <typename T>
class TLookUpTable {
 public:
  TLookUpTable() = default;
  virtual ~TLookUpTable();
  TLookUpTable(const TLookUpTable&) = delete;
  TLookUpTable& operator=(const TLookUpTable&) = delete;

  const SLUTParameters& GetParameters() const { return m_parameters; }
  int32_t GetFirstVisibleCell() const { return m_firstVisibleCell; }
  uint32_t GetEntryCount() const { return m_entryCount; }
  double GetPixelsPerCell() const { return m_pixelsPerCell; }
  double GetSubCellOffset() const { return m_subCellOffset; }
  // Null while no storage could be obtained.
  const T* GetEntries() const { return m_entries; }
  // The pixel of a cell of the whole axis: the entry, or the below or above value outside.
  T CellPixel(int64_t cell) const {
    const int64_t i = cell - m_firstVisibleCell;
    if (i < 0) return m_parameters.belowValue;
    if (i >= static_cast<int64_t>(m_entryCount) || !m_entries) return m_parameters.aboveValue;
    return m_entries[i];
  }

  // Only while the kind is not chosen, and only for the heap.
  bool SetStorageKind(uint32_t kind);
  // Takes every field of `parameters` but the storage kind, then computes the entries.
  bool SetUp(const SLUTParameters& parameters);
  bool FreeStorage();

 private:
  void RecomputeVisibleWindow();
  void RecomputeNeededCount();
  void EnsureStorage();
  void ComputeEntries();

  SLUTParameters m_parameters;
  T* m_entries = nullptr;
  const T* m_lastStorage = nullptr;
  uint32_t m_entryCount = 0;
  uint32_t m_capacity = 0;
  int32_t m_firstVisibleCell = 0;
  double m_firstVisibleExact = 0;
  double m_subCellOffset = 0;
  uint32_t m_neededCount = 0;
  double m_pixelsPerCell = 1;
  SLUTParameters m_lastParameters;
  uint32_t m_lastEntryCount = 0;
};

extern template class TLookUpTable<int16_t>;
