// Where the A-scan of (index, scan, group, context) lies in the sample and alignment arrays of
// primary storage. Positions are ordered by index, scan, group, context, then point.
#pragma once

#include <cstddef>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

class CAScanDataParserUltrasound {
 public:
  struct SData {
    BYTE* data;
    short* alignment;
  };

  CAScanDataParserUltrasound() = default;
  virtual ~CAScanDataParserUltrasound() = default;
  CAScanDataParserUltrasound(const CAScanDataParserUltrasound&) = delete;
  CAScanDataParserUltrasound& operator=(const CAScanDataParserUltrasound&) = delete;

  bool SetDataPatchPointer(BYTE* pointer);
  bool SetAlignmentPatchPointer(short* pointer);
  bool SetPatchScanLength(DWORD length);
  bool SetPatchIndexLength(DWORD length);
  bool SetPatchGroupQuantity(DWORD count);
  bool SetPatchGroupContextQuantity(DWORD group, DWORD contexts);
  bool SetPatchGroupDataQuantity(DWORD group, DWORD points);
  // Bytes per stored sample of a group: 1 (8-bit samples, the default) or 2 (16-bit samples);
  // anything else raises "Invalid BYTE quantity.".
  bool SetPatchGroupSampleSize(DWORD group, DWORD bytes);

  void GetPatchGroupDataQuantity(DWORD group, DWORD& points) const;
  DWORD GetPatchGroupSampleSize(DWORD group) const;
  DWORD GetPatchIndexLength() const { return m_indexLength; }
  DWORD GetPatchScanLength() const { return m_scanLength; }
  DWORD GetPatchGroupQuantity() const { return static_cast<DWORD>(m_groups.size()); }
  bool IsInitialized() const;

  // Sizes in bytes for the samples, in values for the alignment.
  size_t GetDataScanColumnSize() const { return m_dataColumnSize; }
  size_t GetDataIndexLineSize() const { return m_dataLineSize; }
  size_t GetAlignmentScanColumnSize() const { return m_alignmentColumnSize; }

  // Every coordinate is checked: outside the patch, or without arrays, raises "Invalid patch
  // index.".
  SData GetIndexLinePointer(DWORD index) const;
  BYTE* GetIndexDataLinePointer(DWORD index) const;
  short* GetIndexAlignmentLinePointer(DWORD index) const;
  SData GetScanColumnPointer(DWORD index, DWORD scan) const;
  SData GetScanColumnPointerFromLinePointer(const SData& line, DWORD scan) const;
  SData GetGroupPointer(DWORD index, DWORD scan, DWORD group) const;
  SData GetGroupPointerFromIndexLinePointer(const SData& line, DWORD scan, DWORD group) const;
  SData GetGroupPointerFromScanColumnPointer(const SData& column, DWORD group) const;
  BYTE* GetDataGroupPointerFromScanColumnPointer(const SData& column, DWORD group) const;
  short* GetAlignmentGroupPointerFromScanColumnPointer(const SData& column, DWORD group) const;
  SData GetContextPointer(DWORD index, DWORD scan, DWORD group, DWORD context) const;
  SData GetContextPointerFromIndexLinePointer(const SData& line, DWORD scan, DWORD group, DWORD context) const;
  SData GetContextPointerFromScanColumnPointer(const SData& column, DWORD group, DWORD context) const;
  // The context's samples and alignment value in each of `count` scan columns of one index line,
  // each checked as GetContextPointerFromIndexLinePointer checks it, the group and context once.
  void GetContextSamplesAlongLine(const SData& line, const DWORD* scans, DWORD count, DWORD group, DWORD context,
                                  BYTE** samples, short* alignments) const;
  BYTE* GetDataContextPointerFromGroupPointer(const SData& group, DWORD groupIndex, DWORD context) const;
  short* GetAlignmentContextPointerFromGroupPointer(const SData& group, DWORD groupIndex, DWORD context) const;
  bool GetAbsoluteContextIndex(DWORD group, DWORD context, DWORD& absolute) const;

 private:
  struct SGroupLayout {
    DWORD contexts = 0;
    DWORD points = 0;
    DWORD sampleSize = 1;
    size_t dataBlock = 0;
    size_t dataBegin = 0;
    size_t alignmentBlock = 0;
    size_t alignmentBegin = 0;
  };

  void CheckGroupValue(DWORD group, DWORD value) const;
  void Recompute();
  void CheckPosition(DWORD group, DWORD context) const;

  BYTE* m_data = nullptr;
  short* m_alignment = nullptr;
  size_t m_dataColumnSize = 0;
  size_t m_dataLineSize = 0;
  size_t m_alignmentColumnSize = 0;
  size_t m_alignmentLineSize = 0;
  DWORD m_indexLength = 0;
  DWORD m_scanLength = 0;
  std::vector<SGroupLayout> m_groups;
};
