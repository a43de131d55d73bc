// The eddy-current readings: their captions, the lists offered in acquisition and in analysis,
// and the unit after a displayed value.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/StringArray.h"

enum E_ECT_READINGS : int32_t {
  eECT_AMax = 0,
  eECT_AMaxAngle = 1,
  eECT_AMaxScan = 2,
  eECT_AMaxIndex = 3,
  eECT_Area = 4,
  eECT_Speed = 5,
  eECT_Ratio = 6,
  eECT_PPAmplitude = 7,
  eECT_PPAngle = 8,
  eECT_PPScan = 9,
  eECT_PPIndex = 10,
  eECT_PPHorizontal = 11,
  eECT_PPVertical = 12,
  eECT_MaxVertical = 13,
  eECT_AnalysisArea = 14,
  eECT_ReadingQty = 15,
};

class CECAReadingUtil {
 public:
  // One reading shown on screen, its value already formatted.
  struct SReadingInfo {
    E_ECT_READINGS reading;
    CString value;
    CString caption;
  };

  CECAReadingUtil();
  CECAReadingUtil(const CECAReadingUtil& other) = default;
  CECAReadingUtil& operator=(const CECAReadingUtil& other) = default;
  virtual ~CECAReadingUtil();

  int GetReadingQty() const { return eECT_ReadingQty; }
  CString GetReadingCaption(E_ECT_READINGS reading) const;
  CString GetAllECTAcqReadingList() const;
  CString GetAllECTAnalysisReadingList() const;
  // The array is grown to 7 (acquisition) or 8 (analysis) strings when shorter.
  void GetAcqReadingDetailList(CStringArray& details) const;
  void GetAnalysisReadingDetailList(CStringArray& details) const;
  // Amplitude unit 0 is volts, any other percent; scan positions are seconds when time-based.
  void AddUnitToDisplayedValue(E_ECT_READINGS reading, const CString& distanceUnit, int inParentheses,
                               int amplitudeUnit, int timeBased, CString& text) const;

 private:
  CString List(int first, int last) const;
  void Details(int first, int last, CStringArray& details) const;

  CString m_captions[eECT_ReadingQty];
};
