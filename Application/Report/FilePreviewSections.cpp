#include "Application/Report/FilePreviewSections.h"

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Report/FilePreviewStrings.h"
#include "Application/Report/ReportSupport.h"

using report::Keyword;
using report::WriteTableString;

namespace {

const Keyword kProbeTitles[] = {
    {u"TITLE_SECTION", IDS_PREVIEW_PROBE_PARAMETERS},   {u"TITLE_PROBE_MODEL", IDS_PREVIEW_PROBE_MODEL},
    {u"TITLE_PROBE_SERIAL_NUMBER", IDS_PREVIEW_PROBE_SERIAL}, {u"TITLE_PROBE_FREQUENCY", IDS_PREVIEW_PROBE_FREQUENCY},
    {u"TITLE_PROBE_TYPE", IDS_PREVIEW_PROBE_TYPE},
};
const Keyword kPAProbeTitles[] = {
    {u"TITLE_PROBE_NUMBER_ELEMENT", IDS_PREVIEW_PROBE_ELEMENT_QTY},
    {u"TITLE_PROBE_ELEMENT_PITCH", IDS_PREVIEW_PROBE_PITCH},
    {u"TITLE_PROBE_REFERENCE_POINT", IDS_PREVIEW_REFERENCE_POINT},
};
const Keyword kUTProbeTitles[] = {{u"TITLE_PROBE_ELEMENT_SIZE", IDS_PREVIEW_PROBE_ELEMENT_SIZE}};

const Keyword kWedgeTitles[] = {
    {u"TITLE_SECTION", IDS_PREVIEW_WEDGE_PARAMETERS}, {u"TITLE_MODEL", IDS_PREVIEW_WEDGE_MODEL},
    {u"TITLE_SERIAL_NUMBER", IDS_PREVIEW_WEDGE_SERIAL}, {u"TITLE_ANGLE", IDS_PREVIEW_WEDGE_ANGLE},
};
const Keyword kPAWedgeTitles[] = {
    {u"TITLE_OFFSETX", IDS_PREVIEW_WEDGE_PRIMARY_OFFSET}, {u"TITLE_OFFSETY", IDS_PREVIEW_WEDGE_SECONDARY_OFFSET},
    {u"TITLE_OFFSETZ", IDS_PREVIEW_WEDGE_HEIGHT},         {u"TITLE_VELOCITY", IDS_PREVIEW_WEDGE_VELOCITY},
    {u"TITLE_ORIENTATION", IDS_PREVIEW_WEDGE_ORIENTATION},
};
const Keyword kUTWedgeTitles[] = {
    {u"TITLE_PROBE_DELAY", IDS_PREVIEW_WEDGE_PROBE_DELAY},
    {u"TITLE_WAVE_TYPE", IDS_PREVIEW_WEDGE_WAVE_TYPE},
    {u"TITLE_REFERENCE_POINT", IDS_PREVIEW_REFERENCE_POINT},
};

// The inches of the velocity, as the instrument has always converted them.
constexpr double kInchesPerMetre = 39.36996;

CString Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString LengthText(int decimals, double value, const CString& unit) {
  CString text;
  text.Format(u"%.*f %s", decimals, value, static_cast<LPCWSTR>(unit));
  return text;
}

}  // namespace

CProbeSection::CProbeSection() : CReportSection(IDS_PREVIEW_PROBE) {}

void CProbeSection::SetUnits(double unitFactor, const CString& unitName) {
  m_unitFactor = unitFactor;
  m_unitName = unitName;
}

CString CProbeSection::Length(double metres) const { return LengthText(m_decimals, metres * m_unitFactor, m_unitName); }

void CProbeSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (WriteTableString(kProbeTitles, keyword) || GetOwnTitle(keyword)) return;
  UnsupportedKeyword(keyword, parameters);
}

void CProbeSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"PROBE_MODEL") {
    GetModelText(text);
  } else if (keyword == u"PROBE_SERIAL_NUMBER") {
    GetSerialNumberText(text);
  } else if (keyword == u"PROBE_FREQUENCY") {
    GetFrequencyText(text);
  } else if (keyword == u"PROBE_TYPE") {
    GetTypeText(text);
  } else {
    if (!GetOwnValue(keyword)) UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

void CPAProbeSection::SetProbe(const CUT_PAProbeInformation* probe, double unitFactor, const CString& unitName) {
  m_probe = probe;
  SetUnits(unitFactor, unitName);
}
void CPAProbeSection::GetModelText(CString& text) { text = m_probe->GetProbeModel(); }
void CPAProbeSection::GetSerialNumberText(CString& text) { text = m_probe->GetProbeSerialNumber(); }
void CPAProbeSection::GetFrequencyText(CString& text) {
  text = Formatted(u"%.2f MHz", m_probe->GetProbeFrequency() / 1000000.0);
}
void CPAProbeSection::GetTypeText(CString& text) {
  switch (m_probe->GetProbeType()) {
    case 1: text = report::LoadReportString(IDS_PREVIEW_PROBE_TYPE_CUSTOM); break;
    case 3: text = report::LoadReportString(IDS_PREVIEW_PROBE_TYPE_ANGLE_BEAM); break;
    case 5: text = report::LoadReportString(IDS_PREVIEW_PROBE_TYPE_CONTACT); break;
    case 6: text = report::LoadReportString(IDS_PREVIEW_PROBE_TYPE_IMMERSION); break;
    default: text = report::NotAvailable(); break;
  }
}
bool CPAProbeSection::GetOwnTitle(const CString& keyword) { return WriteTableString(kPAProbeTitles, keyword); }
bool CPAProbeSection::GetOwnValue(const CString& keyword) {
  CString text;
  if (keyword == u"PROBE_NUMBER_ELEMENT") {
    text.Format(u"%d", static_cast<int>(m_probe->GetElementQty()));
  } else if (keyword == u"PROBE_ELEMENT_PITCH") {
    text = Length(m_probe->GetElementPitch());
  } else if (keyword == u"PROBE_REFERENCE_POINT") {
    // The page shows the reference point with the sign the user enters it with.
    text = Length(0.0 - m_probe->GetReferencePoint());  // never "-0.00"
  } else {
    return false;
  }
  WriteText(text);
  return true;
}

void CUTProbeSection::SetProbe(const CUT_UTProbeInformation* probe, double unitFactor, const CString& unitName) {
  m_probe = probe;
  SetUnits(unitFactor, unitName);
}
void CUTProbeSection::GetModelText(CString& text) { text = m_probe->GetProbeModel(); }
void CUTProbeSection::GetSerialNumberText(CString& text) { text = m_probe->GetProbeSerialNumber(); }
void CUTProbeSection::GetFrequencyText(CString& text) {
  text = Formatted(u"%.2f MHz", m_probe->GetProbeFrequency() / 1000000.0);
}
void CUTProbeSection::GetTypeText(CString& text) {
  text = m_probe->GetProbeType() == 0 ? report::LoadReportString(IDS_PREVIEW_PROBE_TYPE_CONVENTIONAL)
                                      : report::NotAvailable();
}
bool CUTProbeSection::GetOwnTitle(const CString& keyword) { return WriteTableString(kUTProbeTitles, keyword); }
bool CUTProbeSection::GetOwnValue(const CString& keyword) {
  if (keyword != u"PROBE_ELEMENT_SIZE") return false;
  WriteText(Length(m_probe->GetElementSize()));
  return true;
}

CWedgeSection::CWedgeSection() : CReportSection(IDS_PREVIEW_WEDGE) {}

void CWedgeSection::SetUnits(double unitFactor, const CString& unitName, bool threeDecimals) {
  m_unitFactor = unitFactor;
  m_unitName = unitName;
  m_threeDecimals = threeDecimals;
}

CString CWedgeSection::Length(double metres) const { return LengthText(m_decimals, metres * m_unitFactor, m_unitName); }

void CWedgeSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (WriteTableString(kWedgeTitles, keyword) || GetOwnTitle(keyword)) return;
  UnsupportedKeyword(keyword, parameters);
}

void CWedgeSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"MODEL") {
    GetModelText(text);
  } else if (keyword == u"SERIAL_NUMBER") {
    GetSerialNumberText(text);
  } else if (keyword == u"ANGLE") {
    GetAngleText(text);
  } else {
    if (!GetOwnValue(keyword)) UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

void CPAWedgeSection::SetWedge(const CUT_PAWedgeInformation* wedge, double unitFactor, const CString& unitName,
                               bool threeDecimals) {
  m_wedge = wedge;
  SetUnits(unitFactor, unitName, threeDecimals);
}
void CPAWedgeSection::GetModelText(CString& text) { text = m_wedge->GetModel(); }
void CPAWedgeSection::GetSerialNumberText(CString& text) { text = m_wedge->GetSerialNumber(); }
void CPAWedgeSection::GetAngleText(CString& text) { text = Formatted(u"%.1f\u00BA", m_wedge->GetAngle()); }
bool CPAWedgeSection::GetOwnTitle(const CString& keyword) { return WriteTableString(kPAWedgeTitles, keyword); }
bool CPAWedgeSection::GetOwnValue(const CString& keyword) {
  CString text;
  if (keyword == u"OFFSETX") {
    text = Length(m_wedge->GetPrimaryOffset());
  } else if (keyword == u"OFFSETY") {
    text = Length(m_wedge->GetSecondaryOffset());
  } else if (keyword == u"OFFSETZ") {
    text = Length(m_wedge->GetHeight());
  } else if (keyword == u"VELOCITY") {
    const double velocity = m_wedge->GetVelocity();
    if (m_threeDecimals) {
      text = LengthText(m_decimals, velocity * kInchesPerMetre / 1000000.0,
                        report::LoadReportString(IDS_PREVIEW_UNIT_INCH) + u"/\u00B5s");
    } else {
      text = LengthText(1, velocity, CString(u"m/s"));
    }
  } else if (keyword == u"ORIENTATION") {
    switch (m_wedge->GetOrientation()) {
      case eWedgeOrientationReverse: text = report::LoadReportString(IDS_PREVIEW_WEDGE_REVERSE); break;
      case eWedgeOrientationNormal: text = report::LoadReportString(IDS_PREVIEW_WEDGE_NORMAL); break;
      default: text = report::NotAvailable(); break;
    }
  } else {
    return false;
  }
  WriteText(text);
  return true;
}

void CUTWedgeSection::SetWedge(const CUT_UTWedgeInformation* wedge, double unitFactor, const CString& unitName,
                               bool threeDecimals) {
  m_wedge = wedge;
  SetUnits(unitFactor, unitName, threeDecimals);
}
void CUTWedgeSection::GetModelText(CString& text) { text = m_wedge->GetModel(); }
void CUTWedgeSection::GetSerialNumberText(CString& text) { text = m_wedge->GetSerialNumber(); }
void CUTWedgeSection::GetAngleText(CString& text) { text = Formatted(u"%.1f\u00BA", m_wedge->GetAngle()); }
bool CUTWedgeSection::GetOwnTitle(const CString& keyword) { return WriteTableString(kUTWedgeTitles, keyword); }
bool CUTWedgeSection::GetOwnValue(const CString& keyword) {
  CString text;
  if (keyword == u"PROBE_DELAY") {
    text = Formatted(u"%.2f \u00B5s", m_wedge->GetProbeDelay() * 1000000.0);
  } else if (keyword == u"WAVE_TYPE") {
    switch (m_wedge->GetWaveType()) {
      case eUTWaveTypeLongitudinal: text = report::LoadReportString(IDS_PREVIEW_WAVE_LONGITUDINAL); break;
      case eUTWaveTypeShear: text = report::LoadReportString(IDS_PREVIEW_WAVE_SHEAR); break;
      default: text = report::NotAvailable(); break;
    }
  } else if (keyword == u"REFERENCE_POINT") {
    text = Length(m_wedge->GetReferencePoint());
  } else {
    return false;
  }
  WriteText(text);
  return true;
}
