// Maps values linearly onto pixels and picks round steps of 1, 2 or 5 times a power of ten.
#pragma once

#include <vector>

#include "Application/Plotcore/TickGenerator.h"

class CLinearTickGenerator : public CTickGenerator {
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
  PLOTCORE_STATUS PositionsToPixels(const double* values, size_t count, double offset, long* pixels) override;

  // The power of ten that brings range / multiplier to about 10-100 (never below 0.001).
  static double GetRangeMultiplier(double range);
  static void InvertIncrementArray(std::vector<STickDrawingIncrementSettings>& increments);
};
