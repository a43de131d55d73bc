/*
 * Turns the probe, wedge and characterisation keywords of a report template into text. SetContext
 * and SetImageFolders store the inputs first; GetTitle and GetValue then answer one keyword per
 * call from those members. GetValue leaves the lookup to Value, which returns the text with two
 * flags: whether the keyword is known and whether the text is markup. Most values need a probe
 * with a serial number, and the characterisation values also need the characterisation flag. The
 * two derived classes at the end supply only the aperture, which Value asks for through
 * GetProbeAperture.
 */
#include "Application/Report/ReportProbeSection.h"

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Mfc/OleDateTime.h"

using report::LoadReportString;
using report::NotAvailable;

namespace {

constexpr double kHertzPerMegahertz = 1000000.0;
// The values m_probeMode is compared with. A mode outside these four counts neither as pulse-echo
// nor as one with a receiver probe, so the receiver's title and serial number both show "N/A".
constexpr int kPitchAndCatch = 0;
constexpr int kPulseEcho = 1;
constexpr int kThroughTransmission = 2;
constexpr int kTimeOfFlight = 3;

bool HasReceiverProbe(int mode) {
  return mode == kPitchAndCatch || mode == kThroughTransmission || mode == kTimeOfFlight;
}

// The cast picks the wide characters, since _bstr_t converts to narrow ones as well.
CString Text(const _bstr_t& value) { return CString(static_cast<LPCWSTR>(value)); }

// Takes hertz: 5000000 gives "5.00 MHz".
CString Megahertz(double hertz) {
  CString text;
  text.Format(u"%.2f MHz", hertz / kHertzPerMegahertz);
  return text;
}

// The format brings its own precision and writes the sign as "%%", which prints one percent sign:
// 62.5 with "%.2f %%" gives "62.50 %".
CString Percent(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

CReportSectionProbe::CReportSectionProbe() : CReportSection(21600) {}

// The pointers are taken by value and moved into the members, so the section keeps its own
// reference to each object until the next call. Unit factor and unit name must belong together,
// because GetProbeAperture multiplies by the one and prints the other.
void CReportSectionProbe::SetContext(IProbeUTPtr probe0, IProbeUTPtr probe1,
                                     IProbeUTCharacterisationPtr characterisation, IWedgeUTPtr wedge,
                                     const double& unitFactor, const CString& unitName,
                                     const int& characterisationFlag, const int& probeMode,
                                     ICalculatorPtr calculator) {
  m_probe0 = std::move(probe0);
  m_probe1 = std::move(probe1);
  m_characterisation = std::move(characterisation);
  m_wedge = std::move(wedge);
  m_unitFactor = unitFactor;
  m_unitName = unitName;
  m_characterisationFlag = characterisationFlag;
  m_probeMode = probeMode;
  m_calculator = std::move(calculator);
}

// Replaces the earlier folders with a copy, so the caller's array may change afterwards.
void CReportSectionProbe::SetImageFolders(const CStringArray& folders) {
  m_imageFolders.RemoveAll();
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) m_imageFolders.Add(folders[i]);
}

// A probe without a serial number counts as absent, so even its stored model number is shown as
// "N/A". The pointer is tested first because the getter is called through it.
bool CReportSectionProbe::ProbeValid() { return m_probe0 && !Text(m_probe0->GetSerialNumberValue()).IsEmpty(); }

// Decides about the incident angle only; the wedge model needs just a wedge object and a valid
// probe.
bool CReportSectionProbe::WedgeValid() { return m_wedge && !Text(m_wedge->GetSerialNumberValue()).IsEmpty(); }

// A flag of zero hides the characterisation even when its object is present.
bool CReportSectionProbe::CharacterisationAvailable() const {
  return m_characterisation && m_characterisationFlag != 0;
}

// The two serial number titles depend on the probe mode and are handled first; the other titles
// are the same in each mode and come from the table.
void CReportSectionProbe::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_SECTION", 21601},           {u"TITLE_PROBE_MODEL", 21602},
      {u"TITLE_WEDGE_MODEL", 21606},       {u"TITLE_INCIDENT_ANGLE", 21607},
      {u"TITLE_PROBE_SIZE", 21608},        {u"TITLE_PROBE_FREQUENCY", 21609},
      {u"TITLE_MAX_FREQUENCY", 21610},     {u"TITLE_CHARACTERIZATION_DATE", 21611},
      {u"TITLE_CHARACTERIZATION_TIME", 21612}, {u"TITLE_MINUS_6DB", 21613},
      {u"TITLE_MINUS_20DB", 21614},        {u"TITLE_LOWER_FREQUENCY", 21615},
      {u"TITLE_HIGHER_FREQUENCY", 21616},  {u"TITLE_CENTER_FREQUENCY", 21617},
      {u"TITLE_BANDWIDTH_MHZ", 21618},     {u"TITLE_BANDWIDTH_PERCENT", 21619},
      {u"TITLE_PROCEDURE", 21620},         {u"TITLE_BLOC", 21621},
      {u"TITLE_CHARACTERIZATION_GAIN", 21622}, {u"TITLE_AMPLITUDE_PEAK_GATE_A", 21623},
  };
  if (keyword == u"TITLE_PROBE_SERIAL_NUMBER") {
    if (m_probeMode == kPulseEcho) {
      WriteText(LoadReportString(21603));
    } else if (HasReceiverProbe(m_probeMode)) {
      WriteText(LoadReportString(21604));
    }
  } else if (keyword == u"TITLE_RX_PROBE_SERIAL_NUMBER") {
    // In pulse-echo mode there is no second probe, so this title is left blank instead of showing
    // "N/A".
    if (HasReceiverProbe(m_probeMode)) {
      WriteText(LoadReportString(21605));
    } else if (m_probeMode != kPulseEcho) {
      WriteText(NotAvailable());
    }
  } else if (!report::WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

// Copies the spectrum picture to the report's files folder and returns a tag with the relative
// path. An empty result means there is no picture to show, and GetValue then writes nothing. The
// characterisation is used without a test here, so Value checks CharacterisationAvailable before
// the call.
CString CReportSectionProbe::SpectrumImage() {
  const CString source = Text(m_characterisation->GetFFTPathAndFilenameValue());
  const CString name = CFilenameUtil::GetFilename(source);
  // Only a picture of the user's characterisation folders is copied; its own name cannot name
  // another folder, and the tag escapes it.
  if (name.IsEmpty() || !report::IsPathInFolders(source, m_imageFolders)) return CString();
  // FALSE lets the copy replace a file of the same name, for instance from an earlier run. The tag
  // is built only once the copy has succeeded, so it does not point to a picture that failed to
  // arrive.
  if (!CopyFile(source, m_absoluteFilesFolder + name, FALSE)) return CString();
  return ImageTag(m_relativeFilesFolder + name);
}

// Finds the text for a keyword without writing anything. `handled` turns false only for an unknown
// keyword, and `html` turns true only for the spectrum picture. A known keyword whose data is
// missing still counts as handled and gives "N/A" or an empty text.
CString CReportSectionProbe::Value(const CString& keyword, bool& handled, bool& html) {
  handled = true;
  html = false;
  const bool probe = ProbeValid();
  if (keyword == u"PROBE_MODEL") return probe ? Text(m_probe0->GetModelNumberValue()) : NotAvailable();
  if (keyword == u"PROBE_SERIAL_NUMBER") return probe ? Text(m_probe0->GetSerialNumberValue()) : NotAvailable();
  if (keyword == u"RX_PROBE_SERIAL_NUMBER") {
    if (m_probeMode == kPulseEcho) return CString();
    // The first probe must be valid too, although the serial number returned is the second one's.
    if (!HasReceiverProbe(m_probeMode) || !m_probe1 || !probe) return NotAvailable();
    return Text(m_probe1->GetSerialNumberValue());
  }
  if (keyword == u"WEDGE_MODEL") return m_wedge && probe ? Text(m_wedge->GetModelNumberValue()) : NotAvailable();
  if (keyword == u"INCIDENT_ANGLE") {
    if (!WedgeValid()) return NotAvailable();
    CString text;
    text.Format(u"%.1f\u00ba", m_wedge->GetIncidentAngleValue());
    return text;
  }
  if (keyword == u"PROBE_SIZE") {
    if (!probe) return NotAvailable();
    CString text;
    // Runs the version of the derived class. Both versions use m_probe0 without a test, so the
    // check above has to stay in front.
    GetProbeAperture(text);
    return text;
  }
  if (keyword == u"PROBE_FREQUENCY") return probe ? Megahertz(m_probe0->GetFrequencyValue()) : NotAvailable();
  if (keyword == u"A-SCAN_FFT") {
    if (!probe) return NotAvailable();
    if (!CharacterisationAvailable()) return CString();
    // Set after the two early returns, so that "N/A" is still written as plain text and only the
    // image tag goes out as markup.
    html = true;
    return SpectrumImage();
  }
  using Getter = double (IProbeUTCharacterisation::*)();
  // Pairs each keyword with the getter that reads it. Entries that are not percentages must
  // deliver hertz, because Megahertz divides them. Both the recognition loop and the reading loop
  // below use this table, so a new frequency needs only a new row.
  static const struct {
    const char16_t* keyword;
    Getter get;
    bool percent;
  } kFrequencies[] = {
      {u"MAX_FREQUENCY", &IProbeUTCharacterisation::GetMaxFrequencyValue, false},
      {u"MINUS_6DB_LOWER_FREQUENCY", &IProbeUTCharacterisation::GetMinus6dbLowerFrequencyValue, false},
      {u"MINUS_6DB_HIGHER_FREQUENCY", &IProbeUTCharacterisation::GetMinus6dbHigherFrequencyValue, false},
      {u"MINUS_6DB_CENTER_FREQUENCY", &IProbeUTCharacterisation::GetMinus6dbCenterFrequencyValue, false},
      {u"MINUS_6DB_BANDWIDTH_MHZ", &IProbeUTCharacterisation::GetMinus6dbBandwidthHzValue, false},
      {u"MINUS_6DB_BANDWIDTH_PERCENT", &IProbeUTCharacterisation::GetMinus6dbBandwidthPercentValue, true},
      {u"MINUS_20DB_LOWER_FREQUENCY", &IProbeUTCharacterisation::GetMinus20dbLowerFrequencyValue, false},
      {u"MINUS_20DB_HIGHER_FREQUENCY", &IProbeUTCharacterisation::GetMinus20dbHigherFrequencyValue, false},
      {u"MINUS_20DB_CENTER_FREQUENCY", &IProbeUTCharacterisation::GetMinus20dbCenterFrequencyValue, false},
      {u"MINUS_20DB_BANDWIDTH_MHZ", &IProbeUTCharacterisation::GetMinus20dbBandwidthHzValue, false},
      {u"MINUS_20DB_BANDWIDTH_PERCENT", &IProbeUTCharacterisation::GetMinus20dbBandwidthPercentValue, true},
  };
  // The characterisation keywords that have their own formatting at the end of the method. A
  // keyword added here needs a branch there as well, because the last else treats whatever is left
  // as the gate A amplitude.
  static const char16_t* const kCharacterisation[] = {u"CHARACTERIZATION_DATE", u"CHARACTERIZATION_TIME",
                                                      u"PROCEDURE", u"BLOC", u"CHARACTERIZATION_GAIN",
                                                      u"AMPLITUDE_PEAK_GATE_A"};
  // The keyword is recognised before the data is checked. That way an unknown tag is reported as
  // unsupported even without a characterisation, while a known one gives "N/A".
  bool characterisationField = false;
  for (const auto& entry : kFrequencies) characterisationField = characterisationField || keyword == entry.keyword;
  for (const char16_t* entry : kCharacterisation) characterisationField = characterisationField || keyword == entry;
  if (!characterisationField) {
    handled = false;
    return CString();
  }
  if (!CharacterisationAvailable() || !probe) return NotAvailable();
  for (const auto& entry : kFrequencies) {
    if (keyword != entry.keyword) continue;
    // The smart pointer does not offer the pointer-to-member operator, so the call goes through
    // the raw interface pointer. A value of 5250000 becomes "5.25 MHz"; a bandwidth of 70 percent
    // becomes "70.00 %".
    const double value = (m_characterisation.GetInterfacePtr()->*entry.get)();
    return entry.percent ? Percent(u"%.2f %%", value) : Megahertz(value);
  }
  CString text;
  if (keyword == u"CHARACTERIZATION_DATE" || keyword == u"CHARACTERIZATION_TIME") {
    // Date and time are two views of one stored moment: 7 March 2009, 14:05 gives "2009 / 03 / 07"
    // for the one and "14:05" for the other.
    const COleDateTime when(m_characterisation->GetCalibrationDateTimeValue());
    if (keyword == u"CHARACTERIZATION_DATE") {
      text.Format(u"%04d / %02d / %02d", when.GetYear(), when.GetMonth(), when.GetDay());
    } else {
      text.Format(u"%02d:%02d", when.GetHour(), when.GetMinute());
    }
  } else if (keyword == u"PROCEDURE") {
    text = Text(m_characterisation->GetProcedureNameValue());
  } else if (keyword == u"BLOC") {
    text = Text(m_characterisation->GetBlockNameValue());
  } else if (keyword == u"CHARACTERIZATION_GAIN") {
    // The star takes the precision from m_decimals, which must stand before the value: with 1
    // decimal, 12.34 gives "12.3 dB".
    text.Format(u"%.*f dB", m_decimals, m_characterisation->GetReferenceGainValue());
  } else {
    text = Percent(u"%.1f %%", m_characterisation->GetAmplitudePeakGateAValue());
  }
  return text;
}

void CReportSectionProbe::GetValue(const CString& keyword, const CString& parameters) {
  bool handled = true;
  bool html = false;
  CString text;
  // A getter that throws costs only its own field, which becomes "N/A", and the report goes on.
  // Value has written nothing by then, so no partial output is left behind.
  try {
    text = Value(keyword, handled, html);
  } catch (...) {
    handled = true;
    // The flag may already be true if SpectrumImage threw; without the reset "N/A" would be
    // written as markup.
    html = false;
    text = NotAvailable();
  }
  if (!handled) {
    UnsupportedKeyword(keyword, parameters);
  } else if (html) {
    if (!text.IsEmpty()) WriteHtml(text);
  } else {
    WriteText(text);
  }
}

// With a size of 0.01, a factor of 1000, the unit "mm" and two decimals the text is "10.00 mm".
void CReportSectionProbeUT::GetProbeAperture(CString& text) {
  text.Format(u"%.*f %s", m_decimals, m_probe0->GetElementSizeValue() * m_unitFactor,
              static_cast<LPCWSTR>(m_unitName));
}

// The number of elements in use comes from the calculator, so without one the aperture is unknown.
// For example, 16 elements at a pitch of 0.0006 with a factor of 1000 and two decimals give 9.60.
void CReportSectionProbePA::GetProbeAperture(CString& text) {
  if (!m_calculator) {
    text = NotAvailable();
    return;
  }
  text.Format(u"%.*f %s", m_decimals,
              static_cast<double>(m_calculator->GetUsedElementQtyValue()) * m_probe0->GetElementPitchValue() *
                  m_unitFactor,
              static_cast<LPCWSTR>(m_unitName));
}
