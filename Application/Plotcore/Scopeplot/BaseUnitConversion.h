// Per axis, how many display units one pixel of the video frame is worth in each data type, so
// that the frame's pixels can be shown in metres, millimetres or inches.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CBaseUnitConversion {
 public:
  struct stBaseUnitConversionInfo {
    uint32_t axisId = 0;
    std::map<uint32_t, double> dividers;  // by CAxis::eDataType
  };

  CBaseUnitConversion() = default;
  ~CBaseUnitConversion();
  CBaseUnitConversion(const CBaseUnitConversion&) = delete;
  CBaseUnitConversion& operator=(const CBaseUnitConversion&) = delete;

  // 1 when the axis has a record already.
  int AddBaseUnitConversionInfo(uint32_t axisId);
  // 1 when the axis has no record.
  int SetBaseUnitConversionDivider(uint32_t axisId, uint32_t dataType, double divider);
  // 1.0 for an axis or a data type without a divider.
  double GetBaseUnitConversionDivider(uint32_t axisId, uint32_t dataType) const;

 private:
  int GetBaseUnitConversionPointer(uint32_t axisId, stBaseUnitConversionInfo*& record) const;

  std::vector<stBaseUnitConversionInfo*> m_records;
};
