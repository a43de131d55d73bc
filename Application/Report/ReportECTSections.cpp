/*
 * Turns the keywords of the report templates into text for three kinds of block: a channel's
 * setup, one element's normalisation and one alarm zone. SetData comes first in each section; it
 * stores the document objects and display units, and GetTitle and GetValue then compare the
 * keyword with the known ones, build a text from document values and resource strings, and write
 * it. The calibration state is read once in SetData and decides which gains and angles can be
 * shown. An alarm zone passes the shape-dependent keywords to a handler chosen from the zone's
 * shape number, and the handlers read the zone and the unit conversions back through their
 * section.
 */
#include "Application/Report/ReportECTSections.h"

#include "Application/Report/ECTDisplayConventions.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"

using report::LoadReportString;
using report::NotAvailable;

namespace {

constexpr int kCaptionSetup = 20389;
constexpr int kCaptionAlarmZone = 20397;

// The signal types that have texts of their own. For any other value the type-dependent fields are
// written empty and the group name has no prefix.
constexpr long kRaw = 1;
constexpr long kMix = 2;
constexpr long kMerge = 3;

constexpr UINT kRawPrefix = 20443;
constexpr UINT kGroup = 33147;
constexpr UINT kVolts = 20539;
constexpr UINT kKilohertz = 20529;
constexpr UINT kDecibels = 20530;
constexpr UINT kHertz = 20535;
// Shown uncalibrated, a raw channel's gain is given with the generator's fixed pre-gain.
constexpr double kUncalibratedRawGain = 28.0;

// Filter types: 0 none, 1 to 4 FIR (band-pass, band-stop, low-pass, high-pass), 5 to 8 mean and
// median low- and high-pass.
constexpr long kFilterNone = 0;
// The filter code compares types by order, not one by one, so these limits rely on the numbering
// above: up to 4 is none or FIR, and up to 2 is a filter with two cut-offs.
constexpr long kLastFir = 4;
constexpr long kLastFilter = 8;
constexpr long kFirBandStop = 2;

// The format must take a double and then a string, in that order, because Format cannot check its
// arguments. The loaded unit text is a temporary that lives until the Format call ends, so passing
// its pointer is valid.
CString Value(const char16_t* format, double value, UINT unit) {
  CString text;
  text.Format(format, value, static_cast<LPCWSTR>(LoadReportString(unit)));
  return text;
}

// "Raw -Group 3": the prefix, "Group" and a number.
CString GroupName(UINT prefix, int number) {
  // Prefix 0 means no prefix, and no resource is loaded for it. The number is printed as given, so
  // callers with a zero-based index add 1 themselves.
  CString text;
  text.Format(u"%s%s %d", static_cast<LPCWSTR>(prefix == 0 ? CString() : LoadReportString(prefix)),
              static_cast<LPCWSTR>(LoadReportString(kGroup)), number);
  return text;
}

// State 1 means amplitude only, 2 angle only and 3 both. Any other state, 0 included, counts as
// neither.
bool IsAmplitudeCalibrated(int state) { return state == 1 || state == 3; }
bool IsAngleCalibrated(int state) { return state == 2 || state == 3; }

}  // namespace

// ---- Channel setup ---------------------------------------------------------------------------

CECTSetupSection::CECTSetupSection() : CReportSection(kCaptionSetup) {}

void CECTSetupSection::SetData(IProbeECTSectorPtr sector, int synchronisation, int groupNumber,
                               CAngleUnit* angleUnit, const double& lengthUnitFactor,
                               const CString& lengthUnitText) {
  // The parameter is empty after the move, so the calibration state below has to be read through
  // m_sector. That read has no null check: the sector must be valid.
  m_sector = std::move(sector);
  m_synchronisation = synchronisation;
  m_groupNumber = groupNumber;
  m_angleUnit = angleUnit;
  m_lengthUnitFactor = lengthUnitFactor;
  m_lengthUnitText = lengthUnitText;
  m_calibrated = static_cast<int>(m_sector->GetCalibratedValue());
}

long CECTSetupSection::SignalType() { return static_cast<long>(m_sector->GetTypeOfSignalValue()); }

CString CECTSetupSection::LengthText(double value) const {
  CString text;
  // The star takes its precision from m_decimals, which must therefore be an int placed before the
  // value. With the factor 1000.0, a stored 0.025 is shown as 25.
  text.Format(u"%.*f %s", m_decimals, value * m_lengthUnitFactor, static_cast<LPCWSTR>(m_lengthUnitText));
  return text;
}

void CECTSetupSection::GetTitle(const CString& keyword, const CString& parameters) {
  const long type = SignalType();
  // Per signal type: raw, mix, then any other type.
  static const struct {
    const char16_t* keyword;
    UINT raw;
    UINT mix;
  } kByType[] = {{u"TITLE_VOLTAGE", 20350, 20446}, {u"TITLE_FREQ", 20516, 20447}, {u"TITLE_REFERENCE", 20450, 20448}};
  // Titles that do not depend on the signal type; they are looked up last, after the special
  // cases.
  static const report::Keyword kTitles[] = {{u"TITLE_GAIN", 20340},          {u"TITLE_ROTATION", 20451},
                                            {u"TITLE_ELEMENT_QTY", 20258},   {u"TITLE_FILTER", 20459},
                                            {u"TITLE_TYPE", 20460},          {u"TITLE_NBR_OF_POINTS", 20461}};
  if (keyword == u"TITLE_SECTION") {
    // A type outside the three known ones gives prefix 0, so the heading is just the group word
    // and the number.
    const UINT prefix = type == kRaw ? kRawPrefix : type == kMix ? 20444 : type == kMerge ? 20445 : 0;
    WriteText(GroupName(prefix, m_groupNumber));
    return;
  }
  for (const auto& entry : kByType) {
    if (keyword == entry.keyword) {
      // A merged or unknown channel gets an empty title. The keyword is still recognised, so it
      // must not fall through to UnsupportedKeyword.
      WriteText(type == kRaw ? LoadReportString(entry.raw) : type == kMix ? LoadReportString(entry.mix) : CString());
      return;
    }
  }
  if (keyword == u"TITLE_CUT_OFF_FREQ_1") {
    // The titles follow the same split as FilterText: with synchronisation 0 the cut-offs are
    // frequencies, with any other value they are lengths. Both places must change together.
    WriteText(LoadReportString(m_synchronisation == 0 ? 20462 : 33149));
  } else if (keyword == u"TITLE_CUT_OFF_FREQ_2") {
    WriteText(LoadReportString(m_synchronisation == 0 ? 33150 : 33151));
  } else if (!report::WriteTableString(kTitles, keyword)) {
    // Reached only when the table lookup reports no match; on a match it has already dealt with
    // the title.
    UnsupportedKeyword(keyword, parameters);
  }
}

CString CECTSetupSection::FilterText(int filter, const CString& item) {
  // The template counts filters from 1 and the document from 0. A filter of 0 would wrap to a huge
  // unsigned index, which the caller rules out by accepting only the digits 1 and 2.
  IECTFilterPtr ectFilter = m_sector->GetECTFilterValue(static_cast<ULONG>(filter - 1));
  const long type = static_cast<long>(ectFilter->GetFilterTypeValue());
  // An unknown type leaves every item empty, including the points and cut-offs. This also bounds
  // the resource id computed on the next line.
  if (type < kFilterNone || type > kLastFilter) return CString();
  // The eight filter names have consecutive ids, so type 1 gives 20434 and type 8 gives 20441.
  // Type 0 lies outside that run and has its own id.
  if (item == u"TYPE") return LoadReportString(type == kFilterNone ? 33144 : 20434 + static_cast<UINT>(type - 1));
  if (item == u"NBR_OF_POINTS") {
    // Covers type 0 as well as the FIR types, so only the mean and median filters, 5 to 8, show a
    // number of points.
    if (type <= kLastFir) return NotAvailable();
    CString text;
    text.Format(u"%u", static_cast<unsigned>(ectFilter->GetNumberOfPointsValue()));
    return text;
  }
  // The cut-offs of a FIR filter: both for band-pass and band-stop, the first alone otherwise.
  const bool second = item == u"CUT_OFF_FREQ_2";
  // For a low-pass filter, type 3, the first cut-off passes and the second is not available, since
  // 3 is greater than 2. A band-pass, type 1, passes for both.
  if (type == kFilterNone || type > kLastFir || (second && type > kFirBandStop)) return NotAvailable();
  if (m_synchronisation == 0) {
    return Value(u"%.3f %s", second ? ectFilter->GetCutOffFrequency2Value() : ectFilter->GetCutOffFrequency1Value(),
                 kHertz);
  }
  // Without time synchronisation the same item is read from the length properties and converted to
  // the display unit of SetData.
  return LengthText(second ? ectFilter->GetCutOffLength2Value() : ectFilter->GetCutOffLength1Value());
}

void CECTSetupSection::GetValue(const CString& keyword, const CString& parameters) {
  const long type = SignalType();
  if (keyword == u"VOLTAGE") {
    // A mix has no voltage or frequency of its own here, so these two keywords name the two raw
    // groups it refers to. The stored ids count from 0: an id of 2 is shown as group 3.
    WriteText(type == kRaw ? Value(u"%.1f %s", m_sector->GetInjectionValue(), kVolts)
              : type == kMix ? GroupName(kRawPrefix, m_sector->GetRefIDValue() + 1)
                             : CString());
  } else if (keyword == u"FREQ") {
    // The stored frequency is in hertz and shown in kilohertz: 50000 becomes 50.0.
    WriteText(type == kRaw ? Value(u"%.1f %s", m_sector->GetFrequencyValue() * 0.001, kKilohertz)
              : type == kMix ? GroupName(kRawPrefix, m_sector->GetSubIDValue() + 1)
                             : CString());
  } else if (keyword == u"REFERENCE") {
    CString text;
    if (type == kRaw) {
      const int reference = m_sector->GetReferenceValue();
      // Only the two known reference modes have a text; any other value leaves the field empty.
      if (reference == 0 || reference == 1) text = LoadReportString(reference == 0 ? 20453 : 20454);
    } else if (type == kMix) {
      // The mix type is stored from 0 and shown from 1.
      text.Format(u"%s%d", static_cast<LPCWSTR>(LoadReportString(20449)),
                  static_cast<int>(m_sector->GetMixTypeValue()) + 1);
    }
    WriteText(text);
  } else if (keyword == u"GAIN") {
    // Both conditions are needed: an uncalibrated raw channel stored with 12.0 shows 40.0, while a
    // mix, or any channel with a nonzero calibration state, shows its stored gain.
    const double extra = m_calibrated == 0 && type == kRaw ? kUncalibratedRawGain : 0.0;
    WriteText(Value(u"%.1f %s", m_sector->GetGainValue() + extra, kDecibels));
  } else if (keyword == u"ROTATION") {
    WriteText(CString());
  } else if (keyword == u"ELEMENT_QTY") {
    CString text;
    text.Format(u"%d", static_cast<int>(m_sector->GetProbeECTElementQtyValue()));
    WriteText(text);
  } else if (keyword == u"FILTER_1" || keyword == u"FILTER_2") {
    WriteText(LoadReportString(keyword == u"FILTER_1" ? 20432 : 20433));
  } else if (keyword.GetLength() > 9 && keyword.Left(7) == u"FILTER_" && (keyword[7] == u'1' || keyword[7] == u'2') &&
             keyword[8] == u'_') {
    // The length test guarantees that characters 7 and 8 exist and that something follows them.
    // FILTER_2_TYPE gives the digit 2 and the item TYPE.
    const CString item = keyword.Mid(9);
    // The item has to be checked here, because FilterText treats everything it does not recognise
    // as the first cut-off.
    if (item != u"TYPE" && item != u"NBR_OF_POINTS" && item != u"CUT_OFF_FREQ_1" && item != u"CUT_OFF_FREQ_2") {
      UnsupportedKeyword(keyword, parameters);
      return;
    }
    WriteText(FilterText(keyword[7] - u'0', item));
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// ---- Element normalisation -------------------------------------------------------------------

CECTElementSection::CECTElementSection() : CReportSection(kCaptionSetup) {}

void CECTElementSection::SetData(IProbeECTSectorPtr sector, int elementPosition, int channelId,
                                 IECTPackagePtr package, CAngleUnit* angleUnit) {
  m_sector = std::move(sector);
  // Fetched through the member, since the parameter was moved from on the line above. The position
  // is used as the index unchanged, so it counts the way the document does.
  m_element = m_sector->GetProbeECTElementValue(static_cast<ULONG>(elementPosition));
  m_package = std::move(package);
  m_channelId = channelId;
  m_angleUnit = angleUnit;
  m_calibrated = static_cast<int>(m_sector->GetCalibratedValue());
}

void CECTElementSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_SECTION", 33148},   {u"TITLE_CHANNEL_ID", 20452},  {u"TITLE_GAIN", 20340},
      {u"TITLE_ROTATION", 20451},  {u"TITLE_CALIB_GAIN", 20456},  {u"TITLE_CALIB_ANGLE", 20457},
      {u"TITLE_ANGLE_UNIT", 20458}};
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CECTElementSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"CHANNEL_ID") {
    text.Format(u"%d", m_channelId);
  } else if (keyword == u"GAIN") {
    // The element's gain is shown relative to the sector's: an element at 15.5 in a sector at 12.0
    // gives 3.5. The difference is shown only in calibration states 1 and 3.
    text = IsAmplitudeCalibrated(m_calibrated)
               ? Value(u"%.1f %s", m_element->GetGainValue() - m_sector->GetGainValue(), kDecibels)
               : NotAvailable();
  } else if (keyword == u"ROTATION") {
    if (!IsAngleCalibrated(m_calibrated)) text = NotAvailable();
  } else if (keyword == u"CALIB_GAIN") {
    // The calibration targets come from the sector, so all elements of a channel show the same
    // amplitude and angle.
    text = IsAmplitudeCalibrated(m_calibrated) ? Value(u"%.1f %s", m_sector->GetCalibAmplitudeValue(), kVolts)
                                               : NotAvailable();
  } else if (keyword == u"CALIB_ANGLE") {
    if (IsAngleCalibrated(m_calibrated)) {
      const double angle = m_sector->GetCalibAngleValue();
      // Without an angle unit the stored number is shown unconverted. The name of the unit is a
      // keyword of its own, ANGLE_UNIT.
      text.Format(u"%.1f %s", m_angleUnit != nullptr ? m_angleUnit->GetDisplayedAngle(angle) : angle, u"");
    } else {
      text = NotAvailable();
    }
  } else if (keyword == u"ANGLE_UNIT") {
    const long unit = static_cast<long>(m_package->GetAngleUnitValue());
    // Units 0 to 2 map to the consecutive ids 20532 to 20534; any other value leaves the text
    // empty.
    if (unit >= 0 && unit <= 2) text = LoadReportString(20532 + static_cast<UINT>(unit));
  } else if (keyword == u"CALIB_NOT_DONE") {
    // The calibration state is not consulted here, so whoever asks for this keyword decides
    // whether the message applies.
    text = LoadReportString(33146);
  } else {
    UnsupportedKeyword(keyword, parameters);
    // Leaves before the common WriteText, so an unknown keyword does not also write an empty
    // value.
    return;
  }
  WriteText(text);
}

// ---- Alarm zones -----------------------------------------------------------------------------

namespace {

constexpr UINT kMiddleAngle = 33109;
constexpr UINT kOpenAngle = 33112;
constexpr UINT kLowAmplitude = 33111;
constexpr UINT kHighAmplitude = 33114;
constexpr UINT kMiddleA = 33115;
constexpr UINT kLengthA = 33116;

// The trailing space stays in the text and no unit follows: 45 gives "45.00 ".
CString AngleText(double angle) {
  CString text;
  text.Format(u"%.2f ", angle);
  return text;
}

}  // namespace

// The name comes from the id given at construction, which is what lets a shape and its inverted
// form share one handler class.
void CECTAlarmShapeHandler::GetShapeText(CString& text) { text = LoadReportString(m_shapeText); }
void CECTAlarmShapeHandler::GetImage1Text(CString& text) { m_section.ImageText(u"Empty.jpg", text); }
void CECTAlarmShapeHandler::GetImage2Text(CString& text) { m_section.ImageText(u"Empty.jpg", text); }

void CECTAlarmPieHandler::GetParam1Title(CString& text) { text = LoadReportString(kMiddleAngle); }
void CECTAlarmPieHandler::GetParam2Title(CString& text) { text = LoadReportString(kOpenAngle); }
void CECTAlarmPieHandler::GetParam3Title(CString& text) { text = LoadReportString(kLowAmplitude); }
void CECTAlarmPieHandler::GetParam4Title(CString& text) { text = LoadReportString(kHighAmplitude); }
void CECTAlarmPieHandler::GetParam1Value(CString& text) {
  // The middle angle is a direction, so it goes through the angle unit's conversion.
  text = AngleText(m_section.DisplayedAngle(m_section.Zone()->GetMiddleAngleValue()));
}
// The opening is a width, not a direction: it is shown as stored.
void CECTAlarmPieHandler::GetParam2Value(CString& text) { text = AngleText(m_section.Zone()->GetOpenAngleValue()); }
void CECTAlarmPieHandler::GetParam3Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetLowAmplitudeValue());
}
void CECTAlarmPieHandler::GetParam4Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetHighAmplitudeValue());
}

void CECTAlarmRingHandler::GetParam1Title(CString& text) { text = LoadReportString(kLowAmplitude); }
void CECTAlarmRingHandler::GetParam2Title(CString& text) { text = LoadReportString(kHighAmplitude); }
void CECTAlarmRingHandler::GetParam1Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetLowAmplitudeValue());
}
void CECTAlarmRingHandler::GetParam2Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetHighAmplitudeValue());
}

void CECTAlarmRectangleHandler::GetParam1Title(CString& text) { text = LoadReportString(kMiddleA); }
void CECTAlarmRectangleHandler::GetParam2Title(CString& text) { text = LoadReportString(kLengthA); }
// Parameters 1 and 2 describe the horizontal axis and 3 and 4 the vertical one, so the same pair
// of titles is used twice.
void CECTAlarmRectangleHandler::GetParam3Title(CString& text) { text = LoadReportString(kMiddleA); }
void CECTAlarmRectangleHandler::GetParam4Title(CString& text) { text = LoadReportString(kLengthA); }
void CECTAlarmRectangleHandler::GetParam1Value(CString& text) {
  // Positions and lengths on both axes are amplitudes, so they are converted and labelled like the
  // limits of the other shapes.
  text = m_section.AmplitudeText(m_section.Zone()->GetMiddleHorizontalValue());
}
void CECTAlarmRectangleHandler::GetParam2Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetLengthHorizontalValue());
}
void CECTAlarmRectangleHandler::GetParam3Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetMiddleVerticalValue());
}
void CECTAlarmRectangleHandler::GetParam4Value(CString& text) {
  text = m_section.AmplitudeText(m_section.Zone()->GetLengthVerticalValue());
}
void CECTAlarmRectangleHandler::GetImage1Text(CString& text) { m_section.ImageText(u"ArrowRight.jpg", text); }
void CECTAlarmRectangleHandler::GetImage2Text(CString& text) { m_section.ImageText(u"ArrowUp.jpg", text); }

// The handlers receive a reference to a section that is still being constructed. This works
// because their constructor only stores it; it must not call back into the section.
CECTAlarmZoneSection::CECTAlarmZoneSection()
    : CReportSection(kCaptionAlarmZone),
      m_pie(*this, 33117),
      m_rectangle(*this, 33120),
      m_circle(*this, 33121),
      m_invertedPie(*this, 33118),
      m_invertedRectangle(*this, 33119),
      m_invertedCircle(*this, 33145) {}

void CECTAlarmZoneSection::SetData(IECTAlarmZonePtr zone, int zoneIndex, CAngleUnit* angleUnit,
                                   CAmplitudeUnit* amplitudeUnit, bool first) {
  m_zone = std::move(zone);
  m_zoneIndex = zoneIndex;
  m_angleUnit = angleUnit;
  m_amplitudeUnit = amplitudeUnit;
  m_first = first;
}

CString CECTAlarmZoneSection::AmplitudeText(double amplitude) const {
  CString text;
  // Without an amplitude unit the stored number is shown with no unit text. Otherwise the value is
  // converted first, so that number and unit text belong together.
  if (m_amplitudeUnit == nullptr) {
    text.Format(u"%.2f ", amplitude);
    return text;
  }
  text.Format(u"%.2f ", m_amplitudeUnit->GetDisplayedAmplitude(amplitude));
  return text + m_amplitudeUnit->GetUnitText();
}

double CECTAlarmZoneSection::DisplayedAngle(double angle) const {
  return m_angleUnit != nullptr ? m_angleUnit->GetDisplayedAngle(angle) : angle;
}

// The text is emptied, not left alone, so a caller's earlier content cannot leak into the output.
void CECTAlarmZoneSection::ImageText(const CString&, CString& text) const { text.Empty(); }

CECTAlarmShapeHandler* CECTAlarmZoneSection::CurrentHandler() {
  // Cleared first, so that a missing zone or an unknown shape cannot leave the previous zone's
  // handler in place.
  m_handler = nullptr;
  if (!m_zone) return nullptr;
  // The order is the numbering of the shapes: 1 is the pie, 3 the circle, and 4 to 6 the inverted
  // forms in the same order. Reordering the table would show zones under the wrong shape.
  CECTAlarmShapeHandler* const handlers[] = {&m_pie, &m_rectangle, &m_circle,
                                             &m_invertedPie, &m_invertedRectangle, &m_invertedCircle};
  const long shape = static_cast<long>(m_zone->GetShapeValue());
  // Shape 0 and anything above 6 give no handler, and the callers then write nothing.
  if (shape >= 1 && shape <= 6) m_handler = handlers[shape - 1];
  return m_handler;
}

void CECTAlarmZoneSection::GetTitle(const CString& keyword, const CString& parameters) {
  CECTAlarmShapeHandler* handler = CurrentHandler();
  // Only the first zone of a pass writes titles, so the table gets one heading row. The return
  // comes before the keyword test, so an unknown title keyword is reported for the first zone
  // only.
  if (handler == nullptr || !m_first) return;
  CString text;
  if (keyword == u"TITLE_ZONE") {
    text = LoadReportString(33106);
  } else if (keyword == u"TITLE_SHAPE") {
    text = LoadReportString(33108);
  } else if (keyword == u"TITLE_SHAPE_PARAM1") {
    handler->GetParam1Title(text);
  } else if (keyword == u"TITLE_SHAPE_PARAM2") {
    handler->GetParam2Title(text);
  } else if (keyword == u"TITLE_SHAPE_PARAM3") {
    handler->GetParam3Title(text);
  } else if (keyword == u"TITLE_SHAPE_PARAM4") {
    handler->GetParam4Title(text);
  } else if (keyword == u"TITLE_SHAPE_IMAGE1" || keyword == u"TITLE_SHAPE_IMAGE2") {
    // Image titles 1 and 2 share the handler's first picture, and 3 and 4 its second, matching the
    // pairs of parameters. They go out through WriteHtml and so return before the WriteText at the
    // end.
    handler->GetImage1Text(text);
    WriteHtml(text);
    return;
  } else if (keyword == u"TITLE_SHAPE_IMAGE3" || keyword == u"TITLE_SHAPE_IMAGE4") {
    handler->GetImage2Text(text);
    WriteHtml(text);
    return;
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

void CECTAlarmZoneSection::GetValue(const CString& keyword, const CString& parameters) {
  // The handler is chosen again on every call, so it always fits the zone of the latest SetData.
  CECTAlarmShapeHandler* handler = CurrentHandler();
  // There is no test of m_first here: each zone with a known shape writes its values.
  if (handler == nullptr) return;
  CString text;
  if (keyword == u"ZONE") {
    // The index counts from 0 and is shown from 1, so the first zone gets the zone word followed
    // directly by 1.
    text.Format(u"%s%d", static_cast<LPCWSTR>(LoadReportString(33106)), m_zoneIndex + 1);
  } else if (keyword == u"SHAPE") {
    handler->GetShapeText(text);
  } else if (keyword == u"SHAPE_PARAM1") {
    handler->GetParam1Value(text);
  } else if (keyword == u"SHAPE_PARAM2") {
    handler->GetParam2Value(text);
  } else if (keyword == u"SHAPE_PARAM3") {
    handler->GetParam3Value(text);
  } else if (keyword == u"SHAPE_PARAM4") {
    handler->GetParam4Value(text);
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}
