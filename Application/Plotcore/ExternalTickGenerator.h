// Takes the value of every pixel from a table its owner fills; places labelled ticks at even
// value steps found in the table, and converts pixels to values only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/TickGenerator.h"

class CExternalTickGenerator : public CTickGenerator {
 public:
  using CTickGenerator::PixelToPosition;
  using CTickGenerator::PixelToPositionHiPrecision;
  using CTickGenerator::PositionToPixel;
  using CTickGenerator::PositionToPixelHiPrecision;

  PLOTCORE_STATUS GenerateTick(CDrawingInterface* drawing, SFormatInformation* format,
                               STickDrawingInformation* information) override;
  PLOTCORE_STATUS PositionToPixel(double value, long& pixel, const SFormatInformation& format) override;
  PLOTCORE_STATUS PositionToPixelHiPrecision(double value, double& pixel, const SFormatInformation& format) override;
  PLOTCORE_STATUS PixelToPosition(long pixel, double& value, const SFormatInformation& format) override;
  PLOTCORE_STATUS PixelToPositionHiPrecision(double pixel, double& value, const SFormatInformation& format) override;

  PLOTCORE_STATUS SetFirstAndLastValidPixel(int32_t first, int32_t last);
  // To be filled by the owner once the valid pixels are set: entry i is pixel lowest + i.
  double* GetPositionLUT() { return m_table.empty() ? nullptr : m_table.data(); }
  uint32_t GetCount() const { return m_count; }
  int32_t GetLowestPixel() const { return m_lowestPixel; }
  // After the table, the number of digits or the unit changed.
  PLOTCORE_STATUS UpdateLonguestNumberString();
  const std::u16string& GetLongestLabel() const { return m_longestLabel; }

 private:
  PLOTCORE_STATUS UpdateLUTAscendantFlags();
  // Walking the table from `start` one entry at a time in `direction` (+1 or -1), the last
  // index whose value has not yet passed `value` in the direction the values run.
  PLOTCORE_STATUS GetNearestPixel(double value, uint32_t& index, uint32_t start, int direction) const;
  // Pixel steps between the ticks that cut each interval between `ticks` into `parts` equal
  // value steps.
  PLOTCORE_STATUS Subdivide(const std::vector<uint32_t>& ticks, int parts, int direction,
                            std::vector<uint32_t>& subdivided) const;

  std::vector<double> m_table;
  uint32_t m_count = 0;
  int32_t m_firstValidPixel = 0;
  int32_t m_lastValidPixel = 0;
  int32_t m_lowestPixel = 0;
  int32_t m_highestPixel = 0;
  bool m_tableAscending = true;
  std::u16string m_longestLabel;
};
