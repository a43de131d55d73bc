/*
 * Computes addresses inside two parallel buffers that the caller provides, one with sample bytes
 * and one with a short alignment value per context. Both are laid out the same way: index lines
 * hold scan columns, a column holds the groups in order, and a group holds its contexts. The
 * setters record the dimensions and keep the block sizes and offsets up to date, and the pointer
 * getters descend one level at a time by adding these offsets. Set the dimensions and both buffers
 * before asking for pointers, and fetch pointers again after a change. The code relies on
 * RaiseError not returning, since the lines after a failed test use the rejected values.
 */
#include "Application/Signalworks/CAScanDataParserUltrasound.h"

#include "Application/Signalworks/SignalworksErrors.h"

using signalworks::RaiseError;

// Like the other setters, returns true only if the value changed. The buffer is neither copied nor
// freed here, so it must outlive its use. Null is accepted and makes IsInitialized() false.
bool CAScanDataParserUltrasound::SetDataPatchPointer(BYTE* pointer) {
  if (pointer == m_data) return false;
  m_data = pointer;
  return true;
}

bool CAScanDataParserUltrasound::SetAlignmentPatchPointer(short* pointer) {
  if (pointer == m_alignment) return false;
  m_alignment = pointer;
  return true;
}

bool CAScanDataParserUltrasound::SetPatchScanLength(DWORD length) {
  if (length == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (length == m_scanLength) return false;
  m_scanLength = length;
  // A column does not depend on the number of scans, so only the two line sizes follow and a full
  // Recompute() is not needed.
  m_dataLineSize = m_dataColumnSize * m_scanLength;
  m_alignmentLineSize = m_alignmentColumnSize * m_scanLength;
  return true;
}

// The number of lines serves as a bound for the index and enters no block size, so nothing is
// recomputed.
bool CAScanDataParserUltrasound::SetPatchIndexLength(DWORD length) {
  if (length == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (length == m_indexLength) return false;
  m_indexLength = length;
  return true;
}

bool CAScanDataParserUltrasound::SetPatchGroupQuantity(DWORD count) {
  if (count == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (count == m_groups.size()) return false;
  // Growing keeps the layouts of the existing groups, and shrinking drops those at the end.
  m_groups.resize(count);
  for (SGroupLayout& group : m_groups) {
    // A group must have at least one context, as the context setter refuses 0 as well.
    if (group.contexts == 0) group.contexts = 1;
  }
  Recompute();
  return true;
}

// Refuses a zero value and an unknown group with the same dimension error, before the setters
// index m_groups.
void CAScanDataParserUltrasound::CheckGroupValue(DWORD group, DWORD value) const {
  if (value == 0 || m_groups.empty() || group >= m_groups.size()) RaiseError(signalworks::kInvalidPatchDimension);
}

bool CAScanDataParserUltrasound::SetPatchGroupContextQuantity(DWORD group, DWORD contexts) {
  CheckGroupValue(group, contexts);
  if (m_groups[group].contexts == contexts) return false;
  m_groups[group].contexts = contexts;
  Recompute();
  return true;
}

bool CAScanDataParserUltrasound::SetPatchGroupDataQuantity(DWORD group, DWORD points) {
  CheckGroupValue(group, points);
  if (m_groups[group].points == points) return false;
  m_groups[group].points = points;
  Recompute();
  return true;
}

bool CAScanDataParserUltrasound::SetPatchGroupSampleSize(DWORD group, DWORD bytes) {
  CheckGroupValue(group, bytes);
  // A size of 0 has already been refused above as a dimension error; 3, for example, gets here and
  // is reported as a wrong byte quantity.
  if (bytes != 1 && bytes != 2) RaiseError(signalworks::kInvalidByteQuantity);
  if (m_groups[group].sampleSize == bytes) return false;
  m_groups[group].sampleSize = bytes;
  Recompute();
  return true;
}

void CAScanDataParserUltrasound::Recompute() {
  size_t dataBegin = 0;
  size_t alignmentBegin = 0;
  for (SGroupLayout& group : m_groups) {
    group.dataBlock = static_cast<size_t>(group.points) * group.sampleSize * group.contexts;
    // Alignment sizes and offsets count shorts and not bytes, because they are added to short
    // pointers.
    group.alignmentBlock = group.contexts;
    group.dataBegin = dataBegin;
    group.alignmentBegin = alignmentBegin;
    dataBegin += group.dataBlock;
    alignmentBegin += group.alignmentBlock;
  }
  m_dataColumnSize = dataBegin;
  m_alignmentColumnSize = alignmentBegin;
  m_dataLineSize = m_dataColumnSize * m_scanLength;
  m_alignmentLineSize = m_alignmentColumnSize * m_scanLength;
}

// An unknown group gives 0 here and in GetPatchGroupSampleSize(), whereas the pointer getters
// raise an error.
void CAScanDataParserUltrasound::GetPatchGroupDataQuantity(DWORD group, DWORD& points) const {
  points = group < m_groups.size() ? m_groups[group].points : 0;
}

DWORD CAScanDataParserUltrasound::GetPatchGroupSampleSize(DWORD group) const {
  return group < m_groups.size() ? m_groups[group].sampleSize : 0;
}

// Tests that the buffers and dimensions are present, but not the contents of the groups: one whose
// point count is still 0 does not make this false.
bool CAScanDataParserUltrasound::IsInitialized() const {
  return m_data != nullptr && m_alignment != nullptr && m_indexLength != 0 && m_scanLength != 0 && !m_groups.empty();
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetIndexLinePointer(DWORD index) const {
  return {GetIndexDataLinePointer(index), GetIndexAlignmentLinePointer(index)};
}

BYTE* CAScanDataParserUltrasound::GetIndexDataLinePointer(DWORD index) const {
  // As long as no index length has been set it is 0, and each index is refused.
  if (m_data == nullptr || index >= m_indexLength) RaiseError(signalworks::kInvalidPatchIndex);
  return m_data + index * m_dataLineSize;
}

short* CAScanDataParserUltrasound::GetIndexAlignmentLinePointer(DWORD index) const {
  if (m_alignment == nullptr || index >= m_indexLength) RaiseError(signalworks::kInvalidPatchIndex);
  return m_alignment + index * m_alignmentLineSize;
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetScanColumnPointer(DWORD index, DWORD scan) const {
  return GetScanColumnPointerFromLinePointer(GetIndexLinePointer(index), scan);
}

// The line must be the start of an index line, which cannot be verified here. In the example of
// Recompute(), scan 4 lies 1200 bytes and 12 shorts further on.
CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetScanColumnPointerFromLinePointer(
    const SData& line, DWORD scan) const {
  if (line.data == nullptr || line.alignment == nullptr || scan >= m_scanLength) {
    RaiseError(signalworks::kInvalidPatchIndex);
  }
  return {line.data + scan * m_dataColumnSize, line.alignment + scan * m_alignmentColumnSize};
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetGroupPointer(DWORD index, DWORD scan,
                                                                              DWORD group) const {
  return GetGroupPointerFromScanColumnPointer(GetScanColumnPointer(index, scan), group);
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetGroupPointerFromIndexLinePointer(
    const SData& line, DWORD scan, DWORD group) const {
  return GetGroupPointerFromScanColumnPointer(GetScanColumnPointerFromLinePointer(line, scan), group);
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetGroupPointerFromScanColumnPointer(
    const SData& column, DWORD group) const {
  return {GetDataGroupPointerFromScanColumnPointer(column, group),
          GetAlignmentGroupPointerFromScanColumnPointer(column, group)};
}

BYTE* CAScanDataParserUltrasound::GetDataGroupPointerFromScanColumnPointer(const SData& column,
                                                                          DWORD group) const {
  if (column.data == nullptr || group >= m_groups.size()) RaiseError(signalworks::kInvalidPatchIndex);
  // The offset counts from the start of a column, so a pointer that already leads to a group would
  // give a wrong address.
  return column.data + m_groups[group].dataBegin;
}

short* CAScanDataParserUltrasound::GetAlignmentGroupPointerFromScanColumnPointer(const SData& column,
                                                                                DWORD group) const {
  if (column.alignment == nullptr || group >= m_groups.size()) RaiseError(signalworks::kInvalidPatchIndex);
  return column.alignment + m_groups[group].alignmentBegin;
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetContextPointer(DWORD index, DWORD scan, DWORD group,
                                                                                DWORD context) const {
  return GetContextPointerFromScanColumnPointer(GetScanColumnPointer(index, scan), group, context);
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetContextPointerFromIndexLinePointer(
    const SData& line, DWORD scan, DWORD group, DWORD context) const {
  return GetContextPointerFromScanColumnPointer(GetScanColumnPointerFromLinePointer(line, scan), group, context);
}

CAScanDataParserUltrasound::SData CAScanDataParserUltrasound::GetContextPointerFromScanColumnPointer(
    const SData& column, DWORD group, DWORD context) const {
  // The group is checked in this step and the context in the next two, which start from the
  // group's own pointers.
  const SData groupPointer = GetGroupPointerFromScanColumnPointer(column, group);
  return {GetDataContextPointerFromGroupPointer(groupPointer, group, context),
          GetAlignmentContextPointerFromGroupPointer(groupPointer, group, context)};
}

// Does the work of GetContextPointerFromIndexLinePointer() for many scans, with the group and
// context resolved once. The samples are pointers into the buffer, while the alignments are copied
// values. The scans may come in any order and may repeat.
void CAScanDataParserUltrasound::GetContextSamplesAlongLine(const SData& line, const DWORD* scans, DWORD count,
                                                            DWORD group, DWORD context, BYTE** samples,
                                                            short* alignments) const {
  // Comes before the other tests, so an empty request succeeds even with null arrays or an unset
  // line.
  if (count == 0) return;
  if (line.data == nullptr || line.alignment == nullptr) RaiseError(signalworks::kInvalidPatchIndex);
  CheckPosition(group, context);
  const SGroupLayout& layout = m_groups[group];
  // The place within a column is the same for each scan. In the example of Recompute(), context 1
  // of group 0 is at byte 100 and alignment 1, so scan 4 gives byte 1300 and short 13.
  const size_t data = layout.dataBegin + static_cast<size_t>(context) * layout.points * layout.sampleSize;
  const size_t alignment = layout.alignmentBegin + context;
  for (DWORD i = 0; i < count; ++i) {
    const DWORD scan = scans[i];
    // The scans are tested one by one, so the entries before a wrong one have already been written
    // when the error is raised.
    if (scan >= m_scanLength) RaiseError(signalworks::kInvalidPatchIndex);
    samples[i] = line.data + scan * m_dataColumnSize + data;
    alignments[i] = line.alignment[scan * m_alignmentColumnSize + alignment];
  }
}

void CAScanDataParserUltrasound::CheckPosition(DWORD group, DWORD context) const {
  // The group is tested first, so its context count is not read for an unknown group.
  if (group >= m_groups.size() || context >= m_groups[group].contexts) RaiseError(signalworks::kInvalidPatchIndex);
}

// The pointer must belong to the group that groupIndex names, since that group's point count and
// sample size set the step between contexts.
BYTE* CAScanDataParserUltrasound::GetDataContextPointerFromGroupPointer(const SData& group, DWORD groupIndex,
                                                                       DWORD context) const {
  CheckPosition(groupIndex, context);
  if (group.data == nullptr) RaiseError(signalworks::kInvalidPatchIndex);
  const SGroupLayout& layout = m_groups[groupIndex];
  return group.data + static_cast<size_t>(context) * layout.points * layout.sampleSize;
}

short* CAScanDataParserUltrasound::GetAlignmentContextPointerFromGroupPointer(const SData& group, DWORD groupIndex,
                                                                             DWORD context) const {
  CheckPosition(groupIndex, context);
  if (group.alignment == nullptr) RaiseError(signalworks::kInvalidPatchIndex);
  return group.alignment + context;
}

// Numbers the contexts through all groups in order: with 2 contexts in group 0, context 0 of group
// 1 is number 2. An unknown group returns false and leaves the output untouched. The context is
// added as given, without a comparison with the group's count.
bool CAScanDataParserUltrasound::GetAbsoluteContextIndex(DWORD group, DWORD context, DWORD& absolute) const {
  if (group >= m_groups.size()) return false;
  absolute = context;
  for (DWORD g = 0; g < group; ++g) absolute += m_groups[g].contexts;
  return true;
}
