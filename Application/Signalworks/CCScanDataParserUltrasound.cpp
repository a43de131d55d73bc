/*
 * Turns patch coordinates into word addresses by adding up precomputed strides. Setters refuse
 * zero sizes by raising, and return true only when the value differs, which callers use to decide
 * whether addresses they hold are outdated. Gate, group and context changes go through Recompute,
 * which derives the record, group, column and line sizes together. Lookups are chained from line
 * to column to group to context, each step checking its own coordinate, so a caller may start from
 * a pointer it already has. The array belongs to the caller and is never freed here.
 */
#include "Application/Signalworks/CCScanDataParserUltrasound.h"

#include "Application/Signalworks/SignalworksErrors.h"

using signalworks::RaiseError;

bool CCScanDataParserUltrasound::SetGateDataSize(DWORD bytes) {
  if (bytes == 0) RaiseError(signalworks::kInvalidGateDataSize);
  if (bytes == m_gateDataSize) return false;
  m_gateDataSize = bytes;
  Recompute();
  return true;
}

bool CCScanDataParserUltrasound::SetGateQuantity(DWORD count) {
  if (count == 0) RaiseError(signalworks::kInvalidGateQuantity);
  if (count == m_gateQuantity) return false;
  m_gateQuantity = count;
  Recompute();
  return true;
}

bool CCScanDataParserUltrasound::SetPatchPointer(DWORD* pointer) {
  if (pointer == m_array) return false;
  m_array = pointer;
  return true;
}

bool CCScanDataParserUltrasound::SetPatchScanLength(DWORD length) {
  if (length == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (length == m_scanLength) return false;
  m_scanLength = length;
  // Of the strides, only the line size depends on the scan length, so a full Recompute is not
  // needed.
  m_lineSize = m_columnSize * m_scanLength;
  return true;
}

bool CCScanDataParserUltrasound::SetPatchIndexLength(DWORD length) {
  if (length == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (length == m_indexLength) return false;
  // No stride depends on the number of index lines; it serves as a bound and in the patch size.
  m_indexLength = length;
  return true;
}

bool CCScanDataParserUltrasound::SetPatchGroupQuantity(DWORD count) {
  if (count == 0) RaiseError(signalworks::kInvalidPatchDimension);
  if (count == m_contexts.size()) return false;
  m_contexts.resize(count, 0);
  // Groups that were there keep their context count, and new ones start with one context, so that
  // no group is empty before its own count arrives.
  for (DWORD& contexts : m_contexts) {
    if (contexts == 0) contexts = 1;
  }
  Recompute();
  return true;
}

bool CCScanDataParserUltrasound::SetPatchGroupContextQuantity(DWORD group, DWORD contexts) {
  // The group must already exist, so SetPatchGroupQuantity has to come before this call.
  if (contexts == 0 || m_contexts.empty() || group >= m_contexts.size()) {
    RaiseError(signalworks::kInvalidPatchDimension);
  }
  if (m_contexts[group] == contexts) return false;
  m_contexts[group] = contexts;
  Recompute();
  return true;
}

void CCScanDataParserUltrasound::Recompute() {
  // Sizes are in 32-bit words. Two gates of 12 bytes make a record of 6 words; groups of 3 and 2
  // contexts then take 18 and 12 words, begin at 0 and 18, and make a column of 30. With a scan
  // length of 100 a line is 3000 words, so index 1, scan 2, group 1, context 1 lies at 3000 + 60 +
  // 18 + 6 = 3084.
  m_recordSize = (static_cast<size_t>(m_gateQuantity) * m_gateDataSize) / 4;
  m_groupBlocks.resize(m_contexts.size());
  m_groupBegins.resize(m_contexts.size());
  size_t begin = 0;
  for (size_t g = 0; g < m_contexts.size(); ++g) {
    m_groupBlocks[g] = m_contexts[g] * m_recordSize;
    m_groupBegins[g] = begin;
    begin += m_groupBlocks[g];
  }
  m_columnSize = begin;
  m_lineSize = m_columnSize * m_scanLength;
}

bool CCScanDataParserUltrasound::IsInitialized() const {
  return m_gateDataSize != 0 && m_gateQuantity != 0 && m_array != nullptr && m_indexLength != 0 &&
         m_scanLength != 0 && !m_contexts.empty();
}

bool CCScanDataParserUltrasound::GetAbsoluteContextIndex(DWORD group, DWORD context, DWORD& absolute) const {
  if (group >= m_contexts.size()) return false;
  // Numbers contexts across groups: with 3 and 2 contexts, group 1, context 1 becomes 4. The
  // context is not compared with the group's count, and an unknown group leaves the output
  // untouched.
  absolute = context;
  for (DWORD g = 0; g < group; ++g) absolute += m_contexts[g];
  return true;
}

DWORD* CCScanDataParserUltrasound::GetIndexLinePointer(DWORD index) const {
  if (m_array == nullptr || index >= m_indexLength) RaiseError(signalworks::kInvalidPatchIndex);
  return m_array + index * m_lineSize;
}

DWORD* CCScanDataParserUltrasound::GetScanColumnPointer(DWORD index, DWORD scan) const {
  return GetScanColumnPointerFromLinePointer(GetIndexLinePointer(index), scan);
}

DWORD* CCScanDataParserUltrasound::GetScanColumnPointerFromLinePointer(DWORD* line, DWORD scan) const {
  // Apart from null, the line pointer itself is not checked: it must be the start of an index line
  // of the current layout, or the result points elsewhere. The column and group variants below
  // rely on their start pointers in the same way.
  if (line == nullptr || scan >= m_scanLength) RaiseError(signalworks::kInvalidPatchIndex);
  return line + scan * m_columnSize;
}

DWORD* CCScanDataParserUltrasound::GetGroupPointer(DWORD index, DWORD scan, DWORD group) const {
  return GetGroupPointerFromScanColumnPointer(GetScanColumnPointer(index, scan), group);
}

DWORD* CCScanDataParserUltrasound::GetGroupPointerFromIndexLinePointer(DWORD* line, DWORD scan, DWORD group) const {
  return GetGroupPointerFromScanColumnPointer(GetScanColumnPointerFromLinePointer(line, scan), group);
}

DWORD* CCScanDataParserUltrasound::GetGroupPointerFromScanColumnPointer(DWORD* column, DWORD group) const {
  if (column == nullptr || group >= m_contexts.size()) RaiseError(signalworks::kInvalidPatchIndex);
  return column + m_groupBegins[group];
}

DWORD* CCScanDataParserUltrasound::GetContextPointerFromIndexLinePointer(DWORD* line, DWORD scan, DWORD group,
                                                                         DWORD context) const {
  return GetContextPointerFromGroupPointer(GetGroupPointerFromIndexLinePointer(line, scan, group), group, context);
}

DWORD* CCScanDataParserUltrasound::GetContextPointerFromScanColumnPointer(DWORD* column, DWORD group,
                                                                          DWORD context) const {
  return GetContextPointerFromGroupPointer(GetGroupPointerFromScanColumnPointer(column, group), group, context);
}

DWORD* CCScanDataParserUltrasound::GetContextPointerFromGroupPointer(DWORD* groupPointer, DWORD group,
                                                                     DWORD context) const {
  // The group is checked again because this method can be called directly, and its context count
  // is looked up by that number.
  if (groupPointer == nullptr || group >= m_contexts.size() || context >= m_contexts[group]) {
    RaiseError(signalworks::kInvalidPatchIndex);
  }
  return groupPointer + context * m_recordSize;
}
