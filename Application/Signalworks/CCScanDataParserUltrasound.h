// Where the C-scan record of (index, scan, group, context) lies in primary storage. Positions are
// ordered by index, scan, group, then context; a record holds one block per gate.
#pragma once

#include <cstddef>
#include <vector>

#include "Application/Signalworks/SignalworksErrors.h"
#include "Platform/Kernel/WinTypes.h"

class CCScanDataParserUltrasound {
 public:
  CCScanDataParserUltrasound() = default;
  virtual ~CCScanDataParserUltrasound() = default;
  CCScanDataParserUltrasound(const CCScanDataParserUltrasound&) = delete;
  CCScanDataParserUltrasound& operator=(const CCScanDataParserUltrasound&) = delete;

  bool SetGateDataSize(DWORD bytes);
  bool SetGateQuantity(DWORD count);
  bool SetPatchPointer(DWORD* pointer);
  bool SetPatchScanLength(DWORD length);
  bool SetPatchIndexLength(DWORD length);
  bool SetPatchGroupQuantity(DWORD count);
  bool SetPatchGroupContextQuantity(DWORD group, DWORD contexts);

  DWORD GetPatchScanLength() const { return m_scanLength; }
  DWORD GetPatchIndexLength() const { return m_indexLength; }
  DWORD GetPatchGroupQuantity() const { return static_cast<DWORD>(m_contexts.size()); }
  bool IsInitialized() const;
  bool GetAbsoluteContextIndex(DWORD group, DWORD context, DWORD& absolute) const;

  // Sizes in 32-bit words.
  size_t GetRecordSize() const { return m_recordSize; }
  size_t GetScanColumnSize() const { return m_columnSize; }
  size_t GetIndexLineSize() const { return m_lineSize; }
  // Words of the whole patch.
  size_t GetPatchSize() const { return m_lineSize * m_indexLength; }

  // Every coordinate is checked: outside the patch, or without an array, raises "Invalid patch
  // index.".
  DWORD* GetIndexLinePointer(DWORD index) const;
  DWORD* GetScanColumnPointer(DWORD index, DWORD scan) const;
  DWORD* GetScanColumnPointerFromLinePointer(DWORD* line, DWORD scan) const;
  DWORD* GetGroupPointer(DWORD index, DWORD scan, DWORD group) const;
  DWORD* GetGroupPointerFromIndexLinePointer(DWORD* line, DWORD scan, DWORD group) const;
  DWORD* GetGroupPointerFromScanColumnPointer(DWORD* column, DWORD group) const;
  // Inline: a C-scan redraw asks it for every cell.
  DWORD* GetContextPointer(DWORD index, DWORD scan, DWORD group, DWORD context) const {
    if (m_array == nullptr || index >= m_indexLength || scan >= m_scanLength || group >= m_contexts.size() ||
        context >= m_contexts[group]) {
      signalworks::RaiseError(signalworks::kInvalidPatchIndex);
    }
    return m_array + index * m_lineSize + scan * m_columnSize + m_groupBegins[group] + context * m_recordSize;
  }
  // The records of one group and context at `count` cells of one index line (`scans` along it),
  // or of one scan column (`indexes` across it), each as GetContextPointer finds it: a cell
  // outside the patch raises as it does.
  void GetContextPointersAlongScan(DWORD index, const DWORD* scans, size_t count, DWORD group, DWORD context,
                                   const DWORD** out) const {
    if (count == 0) return;
    const DWORD* const line = GetContextPointer(index, scans[0], group, context) - size_t{scans[0]} * m_columnSize;
    for (size_t i = 0; i < count; ++i) {
      if (scans[i] >= m_scanLength) signalworks::RaiseError(signalworks::kInvalidPatchIndex);
      out[i] = line + size_t{scans[i]} * m_columnSize;
    }
  }
  void GetContextPointersAlongIndex(DWORD scan, const DWORD* indexes, size_t count, DWORD group, DWORD context,
                                    const DWORD** out) const {
    if (count == 0) return;
    const DWORD* const column = GetContextPointer(indexes[0], scan, group, context) - size_t{indexes[0]} * m_lineSize;
    for (size_t i = 0; i < count; ++i) {
      if (indexes[i] >= m_indexLength) signalworks::RaiseError(signalworks::kInvalidPatchIndex);
      out[i] = column + size_t{indexes[i]} * m_lineSize;
    }
  }
  DWORD* GetContextPointerFromIndexLinePointer(DWORD* line, DWORD scan, DWORD group, DWORD context) const;
  DWORD* GetContextPointerFromScanColumnPointer(DWORD* column, DWORD group, DWORD context) const;
  DWORD* GetContextPointerFromGroupPointer(DWORD* groupPointer, DWORD group, DWORD context) const;

 private:
  void Recompute();

  DWORD m_gateDataSize = 0;
  DWORD m_gateQuantity = 0;
  DWORD* m_array = nullptr;
  DWORD m_indexLength = 0;
  DWORD m_scanLength = 0;
  std::vector<DWORD> m_contexts;
  std::vector<size_t> m_groupBlocks;
  std::vector<size_t> m_groupBegins;
  size_t m_columnSize = 0;
  size_t m_lineSize = 0;
  size_t m_recordSize = 0;
};
