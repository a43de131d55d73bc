/*
 * Turns one probe, wedge or characterisation record into page text, one keyword at a time. A Set
 * call hands a section its record and units; GetTitle then looks keywords up in the tables below,
 * while GetValue formats a field of the record. CProbeSection and CWedgeSection answer the
 * keywords their kinds share and pass the others to GetOwnTitle and GetOwnValue; a keyword refused
 * there too goes to UnsupportedKeyword. Records are held by plain pointer, so they must outlive
 * the section's use of them. CProbeCharacterizationSection stands apart: it has one flat title
 * table, accepts a null record and can write an image tag as well as text.
 */
#include "Application/Report/FilePreviewSections.h"

#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Report/FilePreviewStrings.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

using report::Keyword;
using report::WriteTableString;

namespace {

// CProbeSection::GetTitle searches this table before the one of the probe kind, so a keyword
// repeated in kPAProbeTitles or kUTProbeTitles would never be reached there.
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
// X, Y and Z label the primary offset, the secondary offset and the height, the same three fields
// CPAWedgeSection::GetOwnValue reads for OFFSETX, OFFSETY and OFFSETZ. Title and value have to
// change together.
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

// The format must hold exactly one floating-point conversion, since value is the sole argument. A
// literal percent sign in it is written twice.
CString Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

// The asterisk in the format takes the precision from decimals: 2, 12.5 and "mm" give "12.50 mm".
// Nothing is scaled here, so the value must already be in the unit that is passed.
CString LengthText(int decimals, double value, const CString& unit) {
  CString text;
  text.Format(u"%.*f %s", decimals, value, static_cast<LPCWSTR>(unit));
  return text;
}

// A text from a file as one component of a file name: separators, wildcards, reserved and control
// characters become '_', and a name of dots alone names no folder.
CString SafeFileNameComponent(const CString& text) {
  CString safe;
  bool dotsOnly = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
        c == u'>' || c == u'|') {
      c = u'_';
    }
    // Tests c after the replacement, so a separator counts as '_' and not as a dot: "./" becomes
    // "._" and keeps its dot, while ".." still counts as dots only.
    dotsOnly = dotsOnly && c == u'.';
    safe += c;
  }
  // Turns ".." into "__". An empty text also leaves dotsOnly true, and it is returned empty.
  if (dotsOnly && !safe.IsEmpty()) safe.Replace(u".", u"_");
  return safe;
}

}  // namespace

CProbeSection::CProbeSection() : CReportSection(IDS_PREVIEW_PROBE) {}

void CProbeSection::SetUnits(double unitFactor, const CString& unitName) {
  m_unitFactor = unitFactor;
  m_unitName = unitName;
}

CString CProbeSection::Length(double metres) const { return LengthText(m_decimals, metres * m_unitFactor, m_unitName); }

// The short circuit sets the order: GetOwnTitle runs just when the shared table has no match, and
// UnsupportedKeyword just when both return false.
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
    // GetOwnValue writes its own text, so this branch returns before the WriteText below, which
    // serves the four shared keywords.
    if (!GetOwnValue(keyword)) UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

// Must be called with a record before GetValue, because the getters below use m_probe without a
// null test. The titles come from tables and need no record.
void CPAProbeSection::SetProbe(const CUT_PAProbeInformation* probe, double unitFactor, const CString& unitName) {
  m_probe = probe;
  SetUnits(unitFactor, unitName);
}
void CPAProbeSection::GetModelText(CString& text) { text = m_probe->GetProbeModel(); }
void CPAProbeSection::GetSerialNumberText(CString& text) { text = m_probe->GetProbeSerialNumber(); }
// The record's frequency is divided from hertz to megahertz: 5000000 gives "5.00 MHz".
void CPAProbeSection::GetFrequencyText(CString& text) {
  text = Formatted(u"%.2f MHz", m_probe->GetProbeFrequency() / 1000000.0);
}
// A code outside the four listed, such as 2 or 4, shows the not-available text, so an unknown
// probe type still yields a complete page.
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
// Each branch fills the local text, which is written once at the end. The last else returns false
// before anything is written, so that GetValue can report the keyword instead.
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
  // Zero is the one type code that has a name for this kind; other codes show the not-available
  // text.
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

// threeDecimals is just stored here and does not change m_decimals, which Length prints with.
// CPAWedgeSection reads the flag to choose the unit of the velocity.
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

// Works like CProbeSection::GetValue: the shared keywords fill text and are written at the end,
// the others are written inside GetOwnValue.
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

// The record has to be set before GetValue runs, as the getters use m_wedge without a null test.
void CPAWedgeSection::SetWedge(const CUT_PAWedgeInformation* wedge, double unitFactor, const CString& unitName,
                               bool threeDecimals) {
  m_wedge = wedge;
  SetUnits(unitFactor, unitName, threeDecimals);
}
void CPAWedgeSection::GetModelText(CString& text) { text = m_wedge->GetModel(); }
void CPAWedgeSection::GetSerialNumberText(CString& text) { text = m_wedge->GetSerialNumber(); }
void CPAWedgeSection::GetAngleText(CString& text) { text = Formatted(u"%.1f\u00BA", m_wedge->GetAngle()); }
bool CPAWedgeSection::GetOwnTitle(const CString& keyword) { return WriteTableString(kPAWedgeTitles, keyword); }
// The three offsets go through Length and follow the display unit. The velocity ignores
// m_unitFactor and converts itself, because it is not a length.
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
    // The flag selects the unit as well as the precision. For 5900 m/s, true gives 5900 * 39.36996
    // / 1000000, about 0.232 inches per microsecond, printed with m_decimals; false gives "5900.0
    // m/s" with one decimal whatever m_decimals is.
    if (m_threeDecimals) {
      text = LengthText(m_decimals, velocity * kInchesPerMetre / 1000000.0,
                        report::LoadReportString(IDS_PREVIEW_UNIT_INCH) + u"/\u00B5s");
    } else {
      text = LengthText(1, velocity, CString(u"m/s"));
    }
  } else if (keyword == u"ORIENTATION") {
    // An orientation that is neither of the two constants shows the not-available text, and the
    // keyword still counts as handled.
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
// Returns false, with nothing written, for a keyword of another kind such as VELOCITY, which
// CWedgeSection::GetValue then reports as unsupported.
bool CUTWedgeSection::GetOwnValue(const CString& keyword) {
  CString text;
  if (keyword == u"PROBE_DELAY") {
    // The delay is scaled from seconds to microseconds: 0.0000052 gives 5.20.
    text = Formatted(u"%.2f \u00B5s", m_wedge->GetProbeDelay() * 1000000.0);
  } else if (keyword == u"WAVE_TYPE") {
    switch (m_wedge->GetWaveType()) {
      case eUTWaveTypeLongitudinal: text = report::LoadReportString(IDS_PREVIEW_WAVE_LONGITUDINAL); break;
      case eUTWaveTypeShear: text = report::LoadReportString(IDS_PREVIEW_WAVE_SHEAR); break;
      default: text = report::NotAvailable(); break;
    }
  } else if (keyword == u"REFERENCE_POINT") {
    // The sign is kept as stored, whereas CPAProbeSection negates its probe's reference point
    // before showing it.
    text = Length(m_wedge->GetReferencePoint());
  } else {
    return false;
  }
  WriteText(text);
  return true;
}

namespace {

// Titles and values do not pair one to one here. TITLE_LOWER_FREQUENCY, for example, serves both
// the MINUS_6DB and the MINUS_20DB value, and TITLE_MINUS_6DB is a heading with no value of that
// name.
const Keyword kCharacterizationTitles[] = {
    {u"TITLE_SECTION", IDS_PREVIEW_CHARACTERIZATION},
    {u"TITLE_MAX_FREQUENCY", IDS_PREVIEW_PEAK_FREQUENCY},
    {u"TITLE_AMPLITUDE_PEAK_GATE_A", IDS_PREVIEW_AMPLITUDE_GATE_A},
    {u"TITLE_MINUS_6DB", IDS_PREVIEW_MINUS_6DB},
    {u"TITLE_MINUS_20DB", IDS_PREVIEW_MINUS_20DB},
    {u"TITLE_LOWER_FREQUENCY", IDS_PREVIEW_LOWER_FREQUENCY},
    {u"TITLE_HIGHER_FREQUENCY", IDS_PREVIEW_HIGHER_FREQUENCY},
    {u"TITLE_CENTER_FREQUENCY", IDS_PREVIEW_CENTER_FREQUENCY},
    {u"TITLE_BANDWIDTH_MHZ", IDS_PREVIEW_BANDWIDTH_MHZ},
    {u"TITLE_BANDWIDTH_PERCENT", IDS_PREVIEW_BANDWIDTH_PERCENT},
    {u"TITLE_DATE", IDS_PREVIEW_DATE},
    {u"TITLE_TIME", IDS_PREVIEW_TIME},
    {u"TITLE_GAIN_REFERENCE", IDS_PREVIEW_GAIN_REFERENCE},
    {u"TITLE_BLOCK_NAME", IDS_PREVIEW_BLOCK_NAME},
    {u"TITLE_PROCEDURE_NAME", IDS_PREVIEW_PROCEDURE_NAME},
    {u"TITLE_A-SCAN_FFT", IDS_PREVIEW_ASCAN_FFT},
};

using FrequencyGetter = double (CUTProbeCharacterisation2::*)() const;
// Pairs a value keyword with the record getter that answers it, so frequencies need a table row
// each and no branch in GetValue.
struct SFrequency {
  const char16_t* keyword;
  FrequencyGetter get;
};
// Every getter listed here is printed by the same "%.2f MHz" line after a division by 1000000, so
// a new row must return hertz. That holds for the two BANDWIDTH_MHZ rows too, whose getters are
// the Hz ones.
const SFrequency kFrequencies[] = {
    {u"MAX_FREQUENCY", &CUTProbeCharacterisation2::GetMaxFrequency},
    {u"MINUS_6DB_LOWER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus6dbLowerFrequency},
    {u"MINUS_6DB_HIGHER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus6dbHigherFrequency},
    {u"MINUS_6DB_CENTER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus6dbCenterFrequency},
    {u"MINUS_6DB_BANDWIDTH_MHZ", &CUTProbeCharacterisation2::GetMinus6dbBandwidthHz},
    {u"MINUS_20DB_LOWER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus20dbLowerFrequency},
    {u"MINUS_20DB_HIGHER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus20dbHigherFrequency},
    {u"MINUS_20DB_CENTER_FREQUENCY", &CUTProbeCharacterisation2::GetMinus20dbCenterFrequency},
    {u"MINUS_20DB_BANDWIDTH_MHZ", &CUTProbeCharacterisation2::GetMinus20dbBandwidthHz},
};
// The known keywords that are not plain frequencies. Each needs its own branch in GetValue, except
// A-SCAN_FFT, which the final else handles; a name added here without a branch would end up there
// and be treated as the image.
const char16_t* const kCharacterizationValues[] = {
    u"AMPLITUDE_PEAK_GATE_A", u"MINUS_6DB_BANDWIDTH_PERCENT", u"MINUS_20DB_BANDWIDTH_PERCENT", u"DATE", u"TIME",
    u"GAIN_REFERENCE", u"BLOCK_NAME", u"PROCEDURE_NAME", u"A-SCAN_FFT"};

}  // namespace

CProbeCharacterizationSection::CProbeCharacterizationSection() : CReportSection(IDS_PREVIEW_PROBE_CHARACTERIZATION) {}

// The record may be null. The folder is joined to the image name with no separator added, so it
// has to end with one.
void CProbeCharacterizationSection::SetCharacterization(const CUTProbeCharacterisation2* record, const CString& folder,
                                                        const CString& probeSerialNumber) {
  m_record = record;
  m_folder = folder;
  m_serialNumber = probeSerialNumber;
}

void CProbeCharacterizationSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (!WriteTableString(kCharacterizationTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CProbeCharacterizationSection::GetValue(const CString& keyword, const CString& parameters) {
  const SFrequency* frequency = nullptr;
  for (const SFrequency& entry : kFrequencies) {
    if (keyword == entry.keyword) frequency = &entry;
  }
  // The keyword is checked before the record, so a misspelt keyword is reported as unsupported
  // even when the probe has no characterisation.
  if (frequency == nullptr && !report::IsOneOf(keyword, kCharacterizationValues)) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Must come before the branches below, which all read the record. The image keyword gives the
  // not-available text here as well.
  if (m_record == nullptr) {
    WriteText(report::NotAvailable());
    return;
  }
  CString text;
  if (frequency != nullptr) {
    // Calls the getter through its member pointer on this record; 3500000 gives "3.50 MHz".
    text = Formatted(u"%.2f MHz", (m_record->*(frequency->get))() / 1000000.0);
  } else if (keyword == u"AMPLITUDE_PEAK_GATE_A") {
    // The record holds a percentage and not a fraction, so it is printed unscaled: 80 gives "80.0
    // %".
    text = Formatted(u"%.1f %%", m_record->GetAmplitudePeakGateA());
  } else if (keyword == u"MINUS_6DB_BANDWIDTH_PERCENT") {
    text = Formatted(u"%.2f %%", m_record->GetMinus6dbBandwidthPercent());
  } else if (keyword == u"MINUS_20DB_BANDWIDTH_PERCENT") {
    text = Formatted(u"%.2f %%", m_record->GetMinus20dbBandwidthPercent());
  } else if (keyword == u"DATE") {
    text.Format(u"%04d / %02d / %02d", m_record->GetYear(), m_record->GetMonth(), m_record->GetDay());
  } else if (keyword == u"TIME") {
    // Both parts are padded to two digits, so 9 and 5 give "09:05".
    text.Format(u"%02d:%02d", m_record->GetHour(), m_record->GetMinute());
  } else if (keyword == u"GAIN_REFERENCE") {
    text = Formatted(u"%.1f dB", m_record->GetReferenceGain());
  } else if (keyword == u"BLOCK_NAME") {
    text = m_record->GetBlockName();
  } else if (keyword == u"PROCEDURE_NAME") {
    text = m_record->GetProcedureName();
  } else {
    // The image is named by the serial number, which comes from the probe file: as a file-name
    // component it can name no other folder, and in the page it is markup only once escaped.
    const CString image = m_folder + SafeFileNameComponent(m_serialNumber) + u".jpg";
    // Opened just to learn whether the image is there and readable; nothing is read from it, since
    // the page refers to the file by its path.
    HANDLE file = CreateFileW(image, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    // Without an image the tag leaves nothing in the page, neither a broken picture nor the
    // not-available text.
    if (file == INVALID_HANDLE_VALUE) return;
    CloseHandle(file);
    // WriteHtml and not WriteText: ImageTag has already escaped the path, and escaping the whole
    // tag would show it as words instead of a picture.
    WriteHtml(ImageTag(image));
    return;
  }
  WriteText(text);
}
