// The ultrasound readings of the instrument: captions, details, units, decimals, the conversion
// of an acquired value into its displayed unit and the AWS D1.5 severity classes.
#pragma once

#include <cstdint>

#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/Array.h"
#include "Platform/Mfc/StringArray.h"

class CUTReadingUtil {
 public:
  struct SGatesMeasurementMode {
    EGateMeasurementMode mode[3];  // by EGate: I, A, B
  };
  struct SThicknessGates {
    EGate first;
    EGate second;
  };
  struct SIndicationReadingInfo {
    EGate firstGate;
    EGateMeasurementMode firstMode;
    EGate secondGate;
    EGateMeasurementMode secondMode;
  };
  enum E_AWSD_Angle : int32_t { eAWSD_Angle45 = 0, eAWSD_Angle60 = 1, eAWSD_Angle70 = 2, eAWSD_AngleOther = 3 };
  enum E_AWSD_ThicknessRange : int32_t { eAWSD_RangeOutside = 5 };
  enum E_AWSD_System : int32_t { eAWSD_Metric = 0, eAWSD_Inch = 1 };
  // One reading of the reading bar: which reading, and its value as acquired.
  struct SReadingInfo {
    EReading reading;
    double value;
  };
  using SReferenceSource = CCScanDataProcessorUltrasound::SReferenceSource;
  using ReadingArray = CArray<EReading, EReading>;

  // The value of a reading that has none.
  static constexpr double kNoValue = 1.7976931348623157e308;

  CUTReadingUtil();
  CUTReadingUtil(const CUTReadingUtil& other) = default;
  CUTReadingUtil& operator=(const CUTReadingUtil& other) = default;
  virtual ~CUTReadingUtil();

  CString GetReadingCaption(EReading reading, SGatesMeasurementMode modes, SThicknessGates gates) const;
  CString GetReadingCaption(EReading reading, SIndicationReadingInfo info) const;
  CString GetReadingCaptionList(const ReadingArray& readings, SGatesMeasurementMode modes,
                                SThicknessGates gates) const;
  CString GetReadingDetail(EReading reading) const;
  // The output array is grown to the reading array's size when it is shorter.
  void GetReadingDetailList(const ReadingArray& readings, CStringArray& details) const;
  CString GetReadingUnit(EReading reading, const CString& distanceUnit, const CString& ultrasoundUnit) const;
  void GetNeededDecimalQty(EReading reading, ePathID path, bool inch, int& decimals) const;

  // Unit factor: metres to the displayed distance unit; time origin in s (the start of the
  // material path); velocity in m/s; refracted angle in degrees; three reference sources (I, A, B).
  double ConvertInDisplayedUnit(double value, EReading reading, double unitFactor, double timeOrigin,
                                double velocity, double refractedAngle, bool relativeThickness, ePathID path,
                                const SReferenceSource references[3]) const;
  void FormatValueForDisplay(double value, EReading reading, bool inch, double unitFactor, double timeOrigin,
                             double velocity, double refractedAngle, bool relativeThickness, ePathID path,
                             const SReferenceSource references[3], E_AWSD_WeldType weldType,
                             double partThickness, CString& text) const;
  void AddUnitToDisplayedValue(EReading reading, const CString& distanceUnit, const CString& ultrasoundUnit,
                               bool inParentheses, CString& text) const;

  E_AWSD_Angle GetAWSD_AngleFor_CLASS_CL(double angle) const;
  bool IsThicknessSupportedForAngle(E_AWSD_Angle angle, double thickness, E_AWSD_System system) const;

 private:
  CString FormatValueForDisplayForAWS_D_Class(EReading reading, double rating, double refractedAngle,
                                              E_AWSD_WeldType weldType, double thickness, bool inch) const;
  int32_t GetAWSD_ThicknessRange(double thickness, E_AWSD_System system) const;
  double ConvertDataTimeValueInUSoundUnitValue(double time, double unitFactor, double timeOrigin,
                                               double velocity, double refractedAngle, ePathID path) const;
  static double ConvertDataTimeValueInTimeUnitValue(double time, double timeOrigin);
  static double ConvertDataTimeValueInHalfPathUnitValue(double time, double unitFactor, double timeOrigin,
                                                        double velocity);
  static double ConvertDataTimeValueInFullPathUnitValue(double time, double unitFactor, double timeOrigin,
                                                        double velocity);
  static double ConvertDataTimeValueInTrueDepthUnitValue(double time, double unitFactor, double timeOrigin,
                                                         double velocity, double refractedAngle);
  static double ConvertReadingThicknessFromSecondToDisplayedUnit(double time, double unitFactor,
                                                                 double timeOrigin, double velocity,
                                                                 double refractedAngle, bool relative);
  static CString GetString(UINT id);

  // [weld type][angle class][thickness range][A, B, C, D]
  int32_t m_classLimits[2][3][5][4];
  // [system][range][lower, upper], in metres
  double m_thicknessRanges[2][5][2];
};
