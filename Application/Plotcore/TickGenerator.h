// Turns the values a ruler shows into tick positions, label values and decimals, and converts
// between positions and pixels. The ruler writes the format information and draws from the
// drawing information the generator fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Gdi/WinGdi.h"

class CDrawingInterface;

// Derived classes supply GenerateTick and the conversions that take a format; the shorter
// overloads call those with m_format. A derived class that overrides one overload hides the others
// of that name unless it adds a using declaration.
class CTickGenerator {
 public:
  struct SFormatInformation {
    bool quickMode = false;
    bool ascendant = true;
    bool unitShown = true;
    std::u16string unitAbbreviation;
    bool showDecimals = false;
    uint8_t numberOfDigits = 0;
    ePlotcore_Orientation orientation = ePlotcore_Horizontal;
    bool flipped = false;
    // Length and ranges start at 1 and not 0, so a conversion that divides by one of them has a
    // usable value before the ruler writes its own.
    int32_t rulerLength = 1;
    double axisStart = 0;
    double axisRange = 1;
    double rulerStart = 0;
    double rulerRange = 1;
  };
  // A pixel step applied `repeat` times.
  struct STickDrawingIncrementSettings {
    float pixelStep = 0;
    uint8_t repeat = 0;
  };
  struct STickDrawingInformation {
    uint8_t decimals = 0;
    uint8_t unitLabelIndex = 0;
    double firstTickPixel = 0;
    double lastPixel = 0;
    double firstLabelValue = 0;
    bool labelsByStep = true;
    double valueStep = 0;
    uint16_t tickBase = 0;
    uint16_t primaryEnd = 0;
    uint16_t secondaryEnd = 0;
    uint16_t tertiaryEnd = 0;
    uint8_t primaryTickCount = 0;
    uint8_t secondaryPerPrimary = 0;
    uint8_t tertiaryFactor = 0;
    RECT labelRectangle{0, 0, 0, 0};
    std::vector<STickDrawingIncrementSettings> primary, secondary, tertiary;
    uint32_t primaryCount = 0;
    uint32_t secondaryCount = 0;
    uint32_t tertiaryCount = 0;
    int32_t fontIndex = -1;
  };

  CTickGenerator() = default;
  virtual ~CTickGenerator() = default;
  // Copying is ruled out; callers hold pointers into this very object, and a copy would have
  // separate format and drawing information.
  CTickGenerator(const CTickGenerator&) = delete;
  CTickGenerator& operator=(const CTickGenerator&) = delete;

  // The pointer leads to a member and is valid as long as the generator lives. What the ruler
  // writes through it takes effect in the next conversion that is called without a format.
  virtual SFormatInformation* GetFormatInformationPointer() { return &m_format; }
  virtual STickDrawingInformation* GetDrawinInformationPointer() { return &m_drawing; }
  virtual PLOTCORE_STATUS GenerateTick(CDrawingInterface* drawing, SFormatInformation* format,
                                       STickDrawingInformation* information) = 0;
  virtual PLOTCORE_STATUS PositionToPixel(double value, long& pixel, const SFormatInformation& format) = 0;
  virtual PLOTCORE_STATUS PositionToPixel(double value, long& pixel) { return PositionToPixel(value, pixel, m_format); }
  virtual PLOTCORE_STATUS PositionToPixelHiPrecision(double value, double& pixel,
                                                     const SFormatInformation& format) = 0;
  virtual PLOTCORE_STATUS PositionToPixelHiPrecision(double value, double& pixel) {
    return PositionToPixelHiPrecision(value, pixel, m_format);
  }
  virtual PLOTCORE_STATUS PixelToPosition(long pixel, double& value, const SFormatInformation& format) = 0;
  virtual PLOTCORE_STATUS PixelToPosition(long pixel, double& value) { return PixelToPosition(pixel, value, m_format); }
  virtual PLOTCORE_STATUS PixelToPositionHiPrecision(double pixel, double& value,
                                                     const SFormatInformation& format) = 0;
  virtual PLOTCORE_STATUS PixelToPositionHiPrecision(double pixel, double& value) {
    return PixelToPositionHiPrecision(pixel, value, m_format);
  }
  // Each of `count` values with `offset` added, converted as PositionToPixel converts one; the
  // first failure ends the run. Curves convert all their points at every data update.
  virtual PLOTCORE_STATUS PositionsToPixels(const double* values, size_t count, double offset, long* pixels) {
    // The caller provides room for `count` pixels. With values 10 and 20 and an offset of 5, the
    // positions 15 and 25 are converted. After a failure the pixels before the failing one are
    // already written and the rest are untouched; a count of 0 touches neither array.
    for (size_t i = 0; i < count; ++i) {
      const PLOTCORE_STATUS status = PositionToPixel(values[i] + offset, pixels[i], m_format);
      if (PlotcoreFailed(status)) return status;
    }
    return kPlotcoreDone;
  }

  bool IsModified() const { return m_modified; }
  // Nothing in this class raises the flag: a derived generator sets m_modified, and whoever has
  // dealt with the change resets it here.
  void ResetModified() { m_modified = false; }

 protected:
  SFormatInformation m_format;
  STickDrawingInformation m_drawing;
  bool m_modified = false;
};
