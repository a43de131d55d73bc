/*
 * Keeps one heap record per axis and finds it by a linear search that adding, setting and reading
 * all go through. A record must be added before its dividers can be set, while reading falls back
 * to 1.0, which leaves a value unscaled.
 */
#include "Application/Plotcore/Scopeplot/BaseUnitConversion.h"

CBaseUnitConversion::~CBaseUnitConversion() {
  // The vector holds owning raw pointers, so the records have to be deleted here before it is
  // cleared.
  for (stBaseUnitConversionInfo* record : m_records) delete record;
  m_records.clear();
}

int CBaseUnitConversion::GetBaseUnitConversionPointer(uint32_t axisId, stBaseUnitConversionInfo*& record) const {
  for (stBaseUnitConversionInfo* candidate : m_records) {
    if (candidate->axisId == axisId) {
      record = candidate;
      return 0;
    }
  }
  // A miss clears the caller's pointer, and 1 means not found.
  record = nullptr;
  return 1;
}

int CBaseUnitConversion::AddBaseUnitConversionInfo(uint32_t axisId) {
  stBaseUnitConversionInfo* record = nullptr;
  if (GetBaseUnitConversionPointer(axisId, record) == 0) return 1;
  record = new stBaseUnitConversionInfo;
  record->axisId = axisId;
  m_records.push_back(record);
  return 0;
}

int CBaseUnitConversion::SetBaseUnitConversionDivider(uint32_t axisId, uint32_t dataType, double divider) {
  stBaseUnitConversionInfo* record = nullptr;
  if (GetBaseUnitConversionPointer(axisId, record) != 0) return 1;
  // Inserts the data type's divider or overwrites the earlier one; the value is not checked, so
  // zero is stored too.
  record->dividers[dataType] = divider;
  return 0;
}

double CBaseUnitConversion::GetBaseUnitConversionDivider(uint32_t axisId, uint32_t dataType) const {
  stBaseUnitConversionInfo* record = nullptr;
  if (GetBaseUnitConversionPointer(axisId, record) != 0) return 1.0;
  const auto found = record->dividers.find(dataType);
  return found == record->dividers.end() ? 1.0 : found->second;
}
