// The blocks of the eddy-current report that describe the probe's channels one by one: the
// setup of a channel (signal type, generator, filters), the normalisation of each element, and
// the channel's alarm zones with their shapes.
#pragma once

#include "Application/Report/CReportSection.h"
#include "Hxtiff.h"

class CAngleUnit;
class CAmplitudeUnit;

class CECTSetupSection : public CReportSection {
 public:
  CECTSetupSection();
  // Reads the sector's calibration state.
  void SetData(IProbeECTSectorPtr sector, int synchronisation, int groupNumber, CAngleUnit* angleUnit,
               const double& lengthUnitFactor, const CString& lengthUnitText);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  long SignalType();
  CString FilterText(int filter, const CString& item);
  CString LengthText(double value) const;

  IProbeECTSectorPtr m_sector;
  int m_synchronisation = 0;
  double m_lengthUnitFactor = 1000.0;
  CString m_lengthUnitText;
  int m_groupNumber = 0;
  CAngleUnit* m_angleUnit = nullptr;
  int m_calibrated = 0;
};

class CECTElementSection : public CReportSection {
 public:
  CECTElementSection();
  void SetData(IProbeECTSectorPtr sector, int elementPosition, int channelId, IECTPackagePtr package,
               CAngleUnit* angleUnit);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IProbeECTSectorPtr m_sector;
  IProbeECTElementPtr m_element;
  IECTPackagePtr m_package;
  int m_channelId = 0;
  CAngleUnit* m_angleUnit = nullptr;
  int m_calibrated = 0;
};

class CECTAlarmZoneSection;

// The texts of one zone shape: four parameter titles, the shape's name, four parameter values
// and two picture texts.
class CECTAlarmShapeHandler {
 public:
  CECTAlarmShapeHandler(CECTAlarmZoneSection& section, UINT shapeText) : m_section(section), m_shapeText(shapeText) {}
  virtual ~CECTAlarmShapeHandler() = default;
  virtual void GetParam1Title(CString& text) = 0;
  virtual void GetParam2Title(CString& text) = 0;
  virtual void GetParam3Title(CString& text) = 0;
  virtual void GetParam4Title(CString& text) = 0;
  virtual void GetShapeText(CString& text);
  virtual void GetParam1Value(CString& text) = 0;
  virtual void GetParam2Value(CString& text) = 0;
  virtual void GetParam3Value(CString& text) = 0;
  virtual void GetParam4Value(CString& text) = 0;
  // Both pictures of a shape are the empty one unless it says otherwise.
  virtual void GetImage1Text(CString& text);
  virtual void GetImage2Text(CString& text);

 protected:
  CECTAlarmZoneSection& m_section;
  UINT m_shapeText;
};

// Pie and inverted pie: middle and open angle, low and high amplitude.
class CECTAlarmPieHandler : public CECTAlarmShapeHandler {
 public:
  using CECTAlarmShapeHandler::CECTAlarmShapeHandler;
  void GetParam1Title(CString& text) override;
  void GetParam2Title(CString& text) override;
  void GetParam3Title(CString& text) override;
  void GetParam4Title(CString& text) override;
  void GetParam1Value(CString& text) override;
  void GetParam2Value(CString& text) override;
  void GetParam3Value(CString& text) override;
  void GetParam4Value(CString& text) override;
};

// Ring and inverted ring: low and high amplitude.
class CECTAlarmRingHandler : public CECTAlarmShapeHandler {
 public:
  using CECTAlarmShapeHandler::CECTAlarmShapeHandler;
  void GetParam1Title(CString& text) override;
  void GetParam2Title(CString& text) override;
  void GetParam3Title(CString& text) override { text.Empty(); }
  void GetParam4Title(CString& text) override { text.Empty(); }
  void GetParam1Value(CString& text) override;
  void GetParam2Value(CString& text) override;
  void GetParam3Value(CString& text) override { text.Empty(); }
  void GetParam4Value(CString& text) override { text.Empty(); }
};

// Rectangle and inverted rectangle: middle and length along each axis of the plane.
class CECTAlarmRectangleHandler : public CECTAlarmShapeHandler {
 public:
  using CECTAlarmShapeHandler::CECTAlarmShapeHandler;
  void GetParam1Title(CString& text) override;
  void GetParam2Title(CString& text) override;
  void GetParam3Title(CString& text) override;
  void GetParam4Title(CString& text) override;
  void GetParam1Value(CString& text) override;
  void GetParam2Value(CString& text) override;
  void GetParam3Value(CString& text) override;
  void GetParam4Value(CString& text) override;
  void GetImage1Text(CString& text) override;
  void GetImage2Text(CString& text) override;
};

class CECTAlarmZoneSection : public CReportSection {
 public:
  CECTAlarmZoneSection();
  // `first`: the zone is the first of its pass, so the table titles are written.
  void SetData(IECTAlarmZonePtr zone, int zoneIndex, CAngleUnit* angleUnit, CAmplitudeUnit* amplitudeUnit,
               bool first);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

  // What the shape handlers read of the zone.
  IECTAlarmZonePtr Zone() const { return m_zone; }
  CString AmplitudeText(double amplitude) const;
  double DisplayedAngle(double angle) const;
  // The text that shows a picture of the template folders; no picture is shown, so it is empty.
  void ImageText(const CString& pictureName, CString& text) const;

 private:
  // The handler of the zone's shape, or null when there is no zone or the shape is none.
  CECTAlarmShapeHandler* CurrentHandler();

  IECTAlarmZonePtr m_zone;
  bool m_first = false;
  int m_zoneIndex = 0;
  CAmplitudeUnit* m_amplitudeUnit = nullptr;
  CAngleUnit* m_angleUnit = nullptr;
  CECTAlarmShapeHandler* m_handler = nullptr;
  CECTAlarmPieHandler m_pie;
  CECTAlarmRectangleHandler m_rectangle;
  CECTAlarmRingHandler m_circle;
  CECTAlarmPieHandler m_invertedPie;
  CECTAlarmRectangleHandler m_invertedRectangle;
  CECTAlarmRingHandler m_invertedCircle;
};
