/*
 * Turns calculator, law, setup, indication and TCG data into the text that replaces template
 * keywords. A section that reports values first receives its objects, factors and units through
 * SetData; GetTitle and GetValue then answer one keyword at a time from those stored members, and
 * pass a keyword they do not know to UnsupportedKeyword. CGroupSection holds the setup keywords
 * common to both techniques and calls virtual hooks for what differs, which CGroupSectionUT and
 * CGroupSectionPA fill in. Factor and unit arrays are kept as plain pointers, so they have to
 * outlive the section's use.
 */
#include "Application/Report/ReportUTSections.h"

#include <algorithm>
#include <cmath>

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportOverviewSections.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/Files.h"

using report::LoadReportString;

namespace {

// Tolerance for comparing skew angles in degrees; the stored angle is a double, so an exact
// comparison with 270 or 180 could miss.
constexpr double kEpsilon = 5e-10;
constexpr double kPi = 3.14159265358979323846;
constexpr double kInchesPerMetre = 39.36996;
constexpr char16_t kDegree[] = u"\u00ba";
constexpr char16_t kNoImage[] = u"&#&NO_DEFECT_IMAGE&#&";
constexpr int kFilterRowCount = 15;
// Maps the stored filter type to a row of the name and range strings, whose order differs from
// type 4 on: type 4 reads row 5, type 6 reads row 8, and types 13 and 14 read rows 4 and 6. It
// needs one element for each of the kFilterRowCount types.
constexpr int kFilterRows[kFilterRowCount] = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 4, 6};
constexpr UINT kFilterNames = 1250;
// This is a row, not a filter type. The two happen to agree here, because kFilterRows maps type 1
// to row 1.
constexpr int kAutomaticFilterRow = 1;
// Compared with what GetReceiverMode returns. It switches the skew and PCS titles and values of
// the setup section.
constexpr long kTofd = 3;

using report::Keyword;
using report::NotAvailable;
using report::OrElse;
using report::Optional;
using report::WriteTableString;

// The format must consume exactly one double, because the argument is passed through a variable
// argument list that checks no types.
CString Format(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString Integer(long value) {
  CString text;
  text.Format(u"%d", static_cast<int>(value));
  return text;
}

CString Degrees(double value) { return Format(u"%.1f", value) + kDegree; }

// A text from a table of strings by value; `outside` for a value the table has not.
CString ByValue(long value, std::initializer_list<UINT> strings, const CString& outside) {
  if (value < 0 || value >= static_cast<long>(strings.size())) return outside;
  return LoadReportString(*(strings.begin() + value));
}

// The caller picks the text for an unknown type: the calculator section passes an empty one, the
// setup section NotAvailable.
CString WaveType(long type, const CString& outside) { return ByValue(type, {21113, 21114, 21115}, outside); }

CString LawConfiguration(long configuration) {
  return ByValue(configuration, {21116, 21117, 21118, 21119}, NotAvailable());
}



}  // namespace

// ---- Calculator ------------------------------------------------------------------------------

CCalculatorSection::CCalculatorSection() : CReportSection(20377) {}

// The length factor and unit are copied, so later changes by the caller do not reach the section;
// it needs a new SetData call for each calculator and group pair.
void CCalculatorSection::SetData(ICalculatorPtr calculator, IGroupUTPtr group, double lengthFactor,
                                 const CString& lengthUnit, bool inch) {
  m_calculator = std::move(calculator);
  m_group = std::move(group);
  m_lengthFactor = lengthFactor;
  m_lengthUnit = lengthUnit;
  m_inch = inch;
}

void CCalculatorSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 20314},          {u"TITLE_USED_ELEMENT_QTY", 21101}, {u"TITLE_FIRST_ELEMENT", 21102},
      {u"TITLE_LAST_ELEMENT", 21103},     {u"TITLE_RESOLUTION", 21104},       {u"TITLE_WAVE_TYPE", 20279},
      {u"TITLE_MATERIAL_VELOCITY", 21105}, {u"TITLE_START_ANGLE", 21106},     {u"TITLE_STOP_ANGLE", 21107},
      {u"TITLE_ANGLE_RESOLUTION", 21108}, {u"TITLE_START_DEPTH", 21109},      {u"TITLE_STOP_DEPTH", 21110},
      {u"TITLE_DEPTH_RESOLUTION", 21111}, {u"TITLE_SCAN_TYPE", 21112},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CCalculatorSection::GetValue(const CString& keyword, const CString& parameters) {
  auto length = [this](double value) {
    CString text;
    // The precision comes from m_decimals through the asterisk, so it must precede the value. The
    // unit is cast to a character pointer because a CString object must not be passed through a
    // variable argument list.
    text.Format(u"%.*f %s", m_decimals, value * m_lengthFactor, static_cast<LPCWSTR>(m_lengthUnit));
    return text;
  };
  // Stop angle and angle resolution are shown for law configurations 0 and 3 only; for others the
  // cell reads NotAvailable. The start angle does not go through this check and is shown for each
  // configuration.
  auto angleOfSector = [this](double value) {
    const long configuration = static_cast<long>(m_group->GetLawConfigurationValue());
    return configuration == 0 || configuration == 3 ? Degrees(value) : NotAvailable();
  };
  CString text;
  if (keyword == u"USED_ELEMENT_QTY") {
    text = Integer(static_cast<long>(m_calculator->GetUsedElementQtyValue()));
  } else if (keyword == u"FIRST_ELEMENT") {
    text = Integer(static_cast<long>(m_calculator->GetFirstUsedElementValue()));
  } else if (keyword == u"LAST_ELEMENT") {
    text = Integer(static_cast<long>(m_calculator->GetLastUsedElementValue()));
  } else if (keyword == u"RESOLUTION") {
    text = Format(u"%.1f", m_calculator->GetUsedElementResolutionValue());
  } else if (keyword == u"WAVE_TYPE") {
    text = WaveType(static_cast<long>(m_group->GetWaveTypeValue()), CString());
  } else if (keyword == u"MATERIAL_VELOCITY") {
    const double velocity = m_group->GetMaterialVelocityValue();
    // The velocity is in metres per second. For inches, the length factor must be inches per
    // metre, and dividing by 1000000 turns seconds into microseconds: 5900 m/s with a factor of
    // 39.37 gives about 0.232. CGroupSection::Velocity uses a constant instead of the factor.
    if (m_inch) {
      text.Format(u"%.*f %s", m_decimals, velocity * m_lengthFactor / 1000000.0,
                  static_cast<LPCWSTR>(LoadReportString(21121) + u"/\u00b5s"));
    } else {
      text = Format(u"%.1f m/s", velocity);
    }
  } else if (keyword == u"START_ANGLE") {
    text = Degrees(m_calculator->GetAngleStartValue());
  } else if (keyword == u"STOP_ANGLE") {
    text = angleOfSector(m_calculator->GetAngleStopValue());
  } else if (keyword == u"ANGLE_RESOLUTION") {
    text = angleOfSector(m_calculator->GetAngleResolutionValue());
  } else if (keyword == u"START_DEPTH") {
    text = length(m_calculator->GetDepthStartValue());
  } else if (keyword == u"STOP_DEPTH") {
    text = length(m_calculator->GetDepthStopValue());
  } else if (keyword == u"DEPTH_RESOLUTION") {
    text = length(m_calculator->GetDepthResolutionValue());
  } else if (keyword == u"SCAN_TYPE") {
    text = LawConfiguration(static_cast<long>(m_group->GetLawConfigurationValue()));
  } else {
    UnsupportedKeyword(keyword, parameters);
    // Without this return, an unknown keyword would also reach WriteText with an empty text.
    return;
  }
  WriteText(text);
}

// ---- Law -------------------------------------------------------------------------------------

CLawSection::CLawSection() : CReportSection(32915) {}

void CLawSection::SetData(IUTPackagePtr package, IGroupUTPtr group) {
  m_package = std::move(package);
  m_group = std::move(group);
}

void CLawSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 32914}, {u"TITLE_LOADED_LAW_FILENAME", 21123}, {u"TITLE_SCAN_TYPE", 21112}};
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CLawSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"LOADED_LAW_FILENAME") {
    // A law file name that cannot be read is replaced by NotAvailable, so the rest of the section
    // can still be written.
    WriteText(OrElse([this] { return CString(static_cast<LPCWSTR>(m_package->GetLoadedLawFilenameValue())); },
                     NotAvailable()));
  } else if (keyword == u"SCAN_TYPE") {
    WriteText(LawConfiguration(static_cast<long>(m_group->GetLawConfigurationValue())));
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// ---- Group -----------------------------------------------------------------------------------

CGroupSection::CGroupSection() : CReportSection(20389) {}

// The wedge parameter is unnamed and not stored. The axis factors, axis units and module are kept
// as pointers, so they must stay valid until the section has been written; the remaining settings
// are copied. Context, group and patch may be null for some keywords, and the branches that allow
// it test for that.
void CGroupSection::SetData(IVqdUT_ContextPtr context, IProbeUTPtr probe, IWedgeUTPtr, const double& lengthFactor,
                            const CString& lengthUnit, const double* axisFactors, const CString* axisUnits,
                            IGroupUTPtr group, const bool& inch, const int& soundPath,
                            const int& automaticFilterOffset, const bool& hideSkew, const int& groupIndex,
                            const SReportModuleInformation* module, IPatchPtr patch) {
  m_context = std::move(context);
  m_probe = std::move(probe);
  m_lengthFactor = lengthFactor;
  m_lengthUnit = lengthUnit;
  m_axisFactors = axisFactors;
  m_axisUnits = axisUnits;
  m_group = std::move(group);
  m_inch = inch;
  m_soundPath = soundPath;
  m_automaticFilterOffset = automaticFilterOffset;
  m_hideSkew = hideSkew;
  m_groupIndex = groupIndex;
  m_module = module;
  m_patch = std::move(patch);
}

// Without an array or with a negative index the factor is 0, so lengths print as zero with an
// empty unit. The upper bound is not tested: the caller must keep the index inside both arrays.
double CGroupSection::AxisFactor() const {
  return m_axisFactors != nullptr && m_groupIndex >= 0 ? m_axisFactors[m_groupIndex] : 0.0;
}

CString CGroupSection::AxisUnit() const {
  return m_axisUnits != nullptr && m_groupIndex >= 0 ? m_axisUnits[m_groupIndex] : CString();
}

// Uses the factor and unit of the current group, which suits values along the sound axis such as
// gate start and A-scan range. Length, by contrast, uses the report-wide factor and unit, as for
// scan offset or PCS.
CString CGroupSection::AxisLength(double value) const {
  CString text;
  text.Format(u"%.*f %s", m_decimals, value * AxisFactor(), static_cast<LPCWSTR>(AxisUnit()));
  return text;
}

CString CGroupSection::Length(double value) const {
  CString text;
  text.Format(u"%.*f %s", m_decimals, value * m_lengthFactor, static_cast<LPCWSTR>(m_lengthUnit));
  return text;
}

// In metric reports the stored velocity is printed as it is. In inch reports 5900 m/s becomes 5900
// * 39.36996 / 1000000, about 0.232 inches per microsecond.
CString CGroupSection::Velocity() {
  const double velocity = m_group->GetMaterialVelocityValue();
  if (!m_inch) return Format(u"%.1f m/s", velocity);
  CString text;
  text.Format(u"%.*f %s", m_decimals, velocity * kInchesPerMetre / 1000000.0,
              static_cast<LPCWSTR>(LoadReportString(21121) + u"/\u00b5s"));
  return text;
}

void CGroupSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 20318},        {u"TITLE_AVG_FACTOR", 21124},     {u"TITLE_BAND_PASS_FILTER", 21125},
      {u"TITLE_GAIN", 20340},           {u"TITLE_MODE", 21126},           {u"TITLE_PRETRIG", 21127},
      {u"TITLE_PULSE_WIDTH", 21128},    {u"TITLE_RECTIFICATION", 21129},  {u"TITLE_SCALE_FACTOR", 21130},
      {u"TITLE_SCALE_TYPE", 21131},     {u"TITLE_VIDEO_FILTER", 21132},   {u"TITLE_TYPE", 20349},
      {u"TITLE_VOLTAGE", 20350},        {u"TITLE_DELAY", 21133},          {u"TITLE_GATE_A", 21142},
      {u"TITLE_GATE_B", 21143},         {u"TITLE_GATE_I", 21144},         {u"TITLE_GATE", 21145},
      {u"TITLE_GATE_START", 20310},     {u"TITLE_GATE_SYNCHRO", 20311},   {u"TITLE_GATE_THRESHOLD", 21146},
      {u"TITLE_GATE_WIDTH", 21147},     {u"TITLE_WAVE_TYPE", 32987},      {u"TITLE_SOUND_VELOCITY", 21148},
      {u"TITLE_SCAN_OFFSET", 33164},    {u"TITLE_INDEX_OFFSET", 33165},
  };
  if (keyword == u"TITLE_START") {
    WriteText(GetStartTitle());
  } else if (keyword == u"TITLE_RANGE") {
    WriteText(GetRangeTitle());
  } else if (keyword == u"TITLE_PRF") {
    // The title depends on the positioning of axis 0: values 1 and 2 choose one text, all others
    // the second. Without a patch the value counts as 0 and gives the second text.
    const long p = m_patch ? static_cast<long>(m_patch->GetAxisValue(0)->GetPositioningValue()) : 0;
    WriteText(LoadReportString(p == 1 || p == 2 ? 21140 : 21141));
  } else if (keyword == u"TITLE_SKEW") {
    WriteText(LoadReportString(GetReceiverMode() == kTofd ? 21149 : 33166));
  } else if (keyword == u"TITLE_PCS") {
    // Outside TOFD the title is written empty instead of being treated as unsupported, so the
    // template may keep this row for each mode. GetValue leaves its cell empty in the same case.
    WriteText(GetReceiverMode() == kTofd ? LoadReportString(33187) : CString());
  } else if (!WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

// Builds "name (range)" from two string blocks that share one row order. The name block is fixed,
// while the range block depends on technique and module through GetFilterRangeBase. Type 4 maps to
// row 5, so its name is string 1255 and its range is base + 5.
CString CGroupSection::BandPassFilter() {
  if (!m_context) return CString();
  const int type = static_cast<int>(m_context->GetFilterTypeValue());
  // The check must come before the lookup, because the type indexes kFilterRows directly. A type
  // outside 0 to 14 gives an empty cell.
  if (type < 0 || type >= kFilterRowCount) return CString();
  const int row = kFilterRows[type];
  const CString name = LoadReportString(kFilterNames + static_cast<UINT>(row));
  const UINT base = GetFilterRangeBase();
  // "Auto" shows the range of the filter the automatic choice takes.
  const int rangeRow = row == kAutomaticFilterRow ? 2 + m_automaticFilterOffset : row;
  const CString range = rangeRow >= 0 && rangeRow < kFilterRowCount
                            ? LoadReportString(base + static_cast<UINT>(rangeRow))
                            : CString(u" ");
  // A range of one space means there is none to show, so the name stands alone without empty
  // brackets. Both the fallback above and a string resource holding just a space end here.
  if (range == u" ") return name;
  return name + u" (" + range + u")";
}

// Answers one item of one gate, numbered as in kGates: 0 for I, 1 for A, 2 for B. An item other
// than the three tested by name is taken as the synchronisation, so the caller has to filter items
// first, as GetValue does.
CString CGroupSection::GateText(int gate, const CString& item) {
  try {
    if (!m_context) return CString();
    IVqdUT_GatePtr g = Optional<IVqdUT_GatePtr>(
        [&](IVqdUT_Gate** out) { return m_context->GetGate(static_cast<ULONG>(gate), out); });
    if (!g) return CString();
    if (item == u"START") return AxisLength(g->GetStartValue());
    if (item == u"WIDTH") return AxisLength(g->GetRangeValue());
    if (item == u"THRESHOLD_LEVEL") return Format(u"%.2f %%", static_cast<double>(g->GetLevelValue()));
    const long synchro = static_cast<long>(g->GetSynchronisationValue());
    if (synchro == -1) return LoadReportString(21162);
    if (synchro == 0) return LoadReportString(21163);
    // Synchronisation 1 does not settle the text by itself: the measurement mode of gate 1, which
    // is gate A, chooses between two strings. A mode other than 0 or 1, like a synchronisation
    // outside -1 to 1, gives an empty text.
    if (synchro == 1) {
      IVqdUT_GatePtr a = m_context->GetGateValue(1);
      const long mode = static_cast<long>(a->GetMeasurementModeValue());
      return mode == 0 ? LoadReportString(21164) : mode == 1 ? LoadReportString(21165) : CString();
    }
    return CString();
  } catch (...) {
    // A failure while reading a gate leaves just this cell empty, so the remaining cells can still
    // be written.
    return CString();
  }
}

// Gate keywords are handled first by prefix, then the others by name. Where a branch finds no
// context or group it may leave the text empty; that empty text is still written, so the tag is
// replaced in any case.
void CGroupSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  static const struct {
    const char16_t* prefix;
    int gate;
  } kGates[] = {{u"GATE_I_", 0}, {u"GATE_A_", 1}, {u"GATE_B_", 2}};
  for (const auto& gate : kGates) {
    const CString prefix = gate.prefix;
    if (keyword.Left(prefix.GetLength()) == prefix) {
      const CString item = keyword.Mid(prefix.GetLength());
      // Only these four items leave the loop with a value. Something like GATE_A_OTHER matches the
      // prefix but falls through the chain below and ends at UnsupportedKeyword.
      if (item == u"START" || item == u"WIDTH" || item == u"THRESHOLD_LEVEL" || item == u"SYNCHRO") {
        WriteText(GateText(gate.gate, item));
        return;
      }
    }
  }
  if (keyword == u"CHANNEL_NAME") {
    text = m_context ? OrElse([this] { return CString(static_cast<LPCWSTR>(m_context->GetNameValue())); },
                              NotAvailable())
                     : NotAvailable();
  } else if (keyword == u"TYPE") {
    if (m_context) text = ByValue(static_cast<long>(m_context->GetTypeValue()), {21150, 21151}, CString());
  } else if (keyword == u"AVG_FACTOR") {
    if (m_context) {
      const long v = static_cast<long>(m_context->GetAveragingFactorValue());
      // The stored factor is one less than the count shown: 0, 1, 3, 7 and 15 print as 1, 2, 4, 8
      // and 16. Any other value leaves the cell empty.
      if (v == 0 || v == 1 || v == 3 || v == 7 || v == 15) text = Integer(v + 1);
    }
  } else if (keyword == u"BAND_PASS_FILTER") {
    text = BandPassFilter();
  } else if (keyword == u"SCALE_TYPE") {
    if (m_context) text = ByValue(static_cast<long>(m_context->GetScaleTypeValue()), {21152, 21153, 20368}, CString());
  } else if (keyword == u"SCALE_FACTOR") {
    if (m_context) text = Integer(static_cast<long>(m_context->GetScaleFactorValue()));
  } else if (keyword == u"VIDEO_FILTER") {
    if (m_context) text = LoadReportString(m_context->GetSmoothStateValue() == 0 ? 20373 : 20374);
  } else if (keyword == u"PRETRIG") {
    if (m_context) text = Format(u"%.2f \u00b5s", m_context->GetPreTrigValue());
  } else if (keyword == u"RECTIFICATION") {
    if (m_context) {
      text = ByValue(static_cast<long>(m_context->GetRectificationStateValue()), {21154, 21155, 21156, 21157},
                     CString());
    }
  } else if (keyword == u"PULSE_WIDTH") {
    // Stored in seconds and shown in nanoseconds: 0.0000001 prints as 100.00 ns.
    if (m_group) text = Format(u"%.2f ns", m_group->GetPulseWidthValue() * 1000000000.0);
  } else if (keyword == u"VOLTAGE") {
    if (m_group) text = GetVoltage();
  } else if (keyword == u"GAIN") {
    if (m_group) text = Format(u"%.2f dB", m_group->GetGainValue());
  } else if (keyword == u"MODE") {
    text = ByValue(GetMode(), {21158, 21159, 21160, 21161}, CString());
  } else if (keyword == u"DELAY") {
    IVqdUT_BeamPtr beam =
        m_context ? Optional<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return m_context->GetBeamGroup(out); })
                  : IVqdUT_BeamPtr();
    if (!m_group || !beam) {
      text = NotAvailable();
    } else {
      // Adds the group's wedge delay to the beam's delay in the wedge, both in seconds, and shows
      // microseconds: 0.000005 plus 0.0000025 gives 7.5. Both objects are needed, so a missing one
      // yields NotAvailable above.
      text.Format(u"%.*f us", m_decimals, (m_group->GetWedgeDelayValue() + beam->GetDelayInWedgeValue()) * 1000000.0);
    }
  } else if (keyword == u"START") {
    // The GetStart and GetRange hooks follow several objects in a row without testing them, so the
    // call is wrapped with NotAvailable as the fallback text.
    text = OrElse([this] { return GetStart(); }, NotAvailable());
  } else if (keyword == u"RANGE") {
    text = OrElse([this] { return GetRange(); }, NotAvailable());
  } else if (keyword == u"PRF") {
    // The acquisition rate belongs to the document's UT package, not the group. The code climbs
    // two parents from the group to the document and then descends to the package, so it relies on
    // the group sitting exactly two levels below the document.
    IHXTGroupPtr self;
    m_group->QueryInterface(IID_IHXTGroup, reinterpret_cast<void**>(&self));
    IHXTGroupPtr root = self->GetParentValue()->GetParentValue();
    IHXTIFF50Ptr document;
    root->QueryInterface(IID_IHXTIFF50, reinterpret_cast<void**>(&document));
    IUTPackagePtr package = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
    text = Integer(static_cast<long>(package->GetAcquisitionRateValue()));
  } else if (keyword == u"WAVE_TYPE") {
    text = WaveType(static_cast<long>(m_group->GetWaveTypeValue()), NotAvailable());
  } else if (keyword == u"SOUND_VELOCITY") {
    text = Velocity();
  } else if (keyword == u"SCAN_OFFSET") {
    text = Length(m_group->GetInterfaceScanOffsetValue());
  } else if (keyword == u"INDEX_OFFSET") {
    text = Length(m_group->GetInterfaceIndexOffsetValue());
  } else if (keyword == u"SKEW") {
    if (m_hideSkew) {
      text = NotAvailable();
    } else {
      const double skew = m_group->GetInterfaceSkewAngleValue();
      // In TOFD the skew is shown as a text for the two directions 270 and 180; another angle
      // leaves the cell empty. In the other modes the angle itself is shown, so 90 prints as 90.0
      // with the degree sign.
      if (GetReceiverMode() != kTofd) {
        text = Degrees(skew);
      } else if (std::fabs(skew - 270.0) < kEpsilon) {
        text = LoadReportString(21166);
      } else if (std::fabs(skew - 180.0) < kEpsilon) {
        text = LoadReportString(21167);
      }
    }
  } else if (keyword == u"PCS") {
    if (GetReceiverMode() == kTofd) text = m_group ? Length(m_group->GetProbeCenterSeparationValue()) : NotAvailable();
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

// The sound path is the setup's own path setting (ePathID).
CString CGroupSectionUT::GetStartTitle() {
  return LoadReportString(m_soundPath == eFullPath ? 21134 : m_soundPath == eTrueDepth ? 21135 : 21136);
}
CString CGroupSectionUT::GetRangeTitle() {
  return LoadReportString(m_soundPath == eFullPath ? 21137 : m_soundPath == eTrueDepth ? 21138 : 21139);
}
CString CGroupSectionUT::GetVoltage() { return Format(u"%.0f V", m_group->GetVoltageValue()); }

// Reads the mode from the group, whereas the PA section asks the beam. Without a group it returns
// 1, which is not the TOFD value, so the ordinary titles apply.
long CGroupSectionUT::GetReceiverMode() { return m_group ? static_cast<long>(m_group->GetProbeModeValue()) : 1; }
long CGroupSectionUT::GetMode() { return GetReceiverMode(); }

CString CGroupSectionUT::GetStart() { return AxisLength(m_context->GetAscanGroupValue()->GetStartValue()); }
CString CGroupSectionUT::GetRange() { return AxisLength(m_context->GetAscanGroupValue()->GetRangeValue()); }

// Chooses the first string of the range block; BandPassFilter adds the row to it. With a
// first-generation module row 5 is string 1805, otherwise, or without a module, string 1405.
UINT CGroupSectionUT::GetFilterRangeBase() {
  return m_module != nullptr && m_module->generation == SReportModuleInformation::eFirst ? 1800 : 1400;
}

// Only the true-depth factors are kept here, as a pointer to the caller's array; everything else
// goes on to SetData. Calling SetData directly would leave factors from an earlier call in place.
void CGroupSectionPA::SetDataPA(IVqdUT_ContextPtr context, IProbeUTPtr probe, IWedgeUTPtr wedge,
                                const double& lengthFactor, const CString& lengthUnit, const double* axisFactors,
                                const double* trueDepthAxisFactors, const CString* axisUnits, IGroupUTPtr group,
                                const bool& inch, const int& soundPath, const int& automaticFilterOffset,
                                const bool& hideSkew, const int& groupIndex, const SReportModuleInformation* module,
                                IPatchPtr patch) {
  m_trueDepthAxisFactors = trueDepthAxisFactors;
  SetData(std::move(context), std::move(probe), std::move(wedge), lengthFactor, lengthUnit, axisFactors, axisUnits,
          std::move(group), inch, soundPath, automaticFilterOffset, hideSkew, groupIndex, module, std::move(patch));
}

// Unlike the UT section, true depth shares its titles with the half path. This matches GetStart,
// which turns a depth into a distance along the beam.
CString CGroupSectionPA::GetStartTitle() { return LoadReportString(m_soundPath == eFullPath ? 21134 : 21136); }
CString CGroupSectionPA::GetRangeTitle() { return LoadReportString(m_soundPath == eFullPath ? 21137 : 21139); }

CString CGroupSectionPA::GetVoltage() {
  const double voltage = m_group->GetVoltageValue();
  CString text = Integer(static_cast<long>(voltage));
  // The empty test is required: minmax_element on an empty list returns end iterators, which must
  // not be dereferenced below.
  if (m_module == nullptr || m_module->voltages.empty()) return text;
  const int value = static_cast<int>(voltage);
  const auto [lowest, highest] = std::minmax_element(m_module->voltages.begin(), m_module->voltages.end());
  // Marks the end points of the module's voltage list, compared in whole volts. With a list of 50,
  // 100 and 200, the values 200 and 50 get a note and 100 does not. If the list holds a single
  // value, the highest test wins because it comes first.
  if (value == *highest) {
    text += u" (" + LoadReportString(21169) + u")";
  } else if (value == *lowest) {
    text += u" (" + LoadReportString(21168) + u")";
  }
  return text;
}

// The mode is asked of the beam for the context's receiver probe. Without a context or beam it
// returns 1, the same default as in the UT section.
long CGroupSectionPA::GetReceiverMode() {
  if (!m_context) return 1;
  IVqdUT_BeamPtr beam = Optional<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return m_context->GetBeamGroup(out); });
  if (!beam) return 1;
  return static_cast<long>(beam->GetReceiverModeValue(m_context->GetProbeReceiverValue()));
}

long CGroupSectionPA::GetMode() { return GetReceiverMode(); }

CString CGroupSectionPA::GetStart() {
  if (m_soundPath != eTrueDepth) return AxisLength(m_context->GetAscanGroupValue()->GetStartValue());
  IVqdUT_ContextPtr first = m_group->GetContextValue(0);
  const double start = first->GetAscanGroupValue()->GetStartValue();
  const double angle = first->GetBeamGroupValue()->GetRefractedAngleValue();
  // For true depth the start is a depth, and dividing by the cosine of the refracted angle gives
  // the path along the beam: at 60 degrees the cosine is 0.5, so a depth of 10 becomes 20. Start
  // and angle both come from context 0, so they belong to the same beam. std::cos needs radians.
  return AxisLength(start / std::cos(angle * kPi / 180.0));
}

CString CGroupSectionPA::GetRange() {
  if (m_soundPath == eHalfPath) return AxisLength(m_context->GetAscanGroupValue()->GetRangeValue());
  const double range = m_group->GetContextValue(0)->GetAscanGroupValue()->GetRangeValue();
  if (m_soundPath != eTrueDepth) return AxisLength(range);
  // The true-depth factor takes the place of AxisFactor, so no cosine is applied here as in
  // GetStart; only the unit is still the group's usual one. A missing array gives a factor of 0.
  const double factor = m_trueDepthAxisFactors != nullptr && m_groupIndex >= 0 ? m_trueDepthAxisFactors[m_groupIndex] : 0.0;
  CString text;
  text.Format(u"%.*f %s", m_decimals, range * factor, static_cast<LPCWSTR>(AxisUnit()));
  return text;
}

// Uses other string blocks than the UT section. A missing module and a generation not tested here
// both take 1300, so row 5 is then string 1305, against 1605 or 1705 for the two special
// generations.
UINT CGroupSectionPA::GetFilterRangeBase() {
  if (m_module == nullptr) return 1300;
  if (m_module->generation == SReportModuleInformation::eFirst) return 1600;
  if (m_module->generation == SReportModuleInformation::eVariant) return 1700;
  return 1300;
}

// ---- Indication table ------------------------------------------------------------------------

CIndicationTableSection::CIndicationTableSection() : CReportSection(20378) {}

// The entry's indexes select its group and then the beam of its context, so group, beam and
// specimen dimension are refreshed with each entry. The references and group units are kept as
// pointers and must outlive the section's use.
void CIndicationTableSection::SetData(IDefectUTPtr entry, double lengthFactor, const CString& lengthUnit,
                                      const CString* groupUnits, int entryNumber, bool inch, ISetupPtr setup,
                                      int assembly, const CCScanDataProcessorUltrasound::SReferenceSource* references) {
  m_entry = std::move(entry);
  m_lengthFactor = lengthFactor;
  m_lengthUnit = lengthUnit;
  m_groupUnits = groupUnits;
  m_entryNumber = entryNumber;
  m_inch = inch;
  m_assembly = assembly;
  m_references = references;
  // Without an entry or a setup there is nothing to report on.
  m_group = setup->GetGroupUTValue(m_entry->GetGroupUTIndexValue());
  // Without a group there is no context to look in, so the beam is cleared too; otherwise it would
  // still belong to the previous entry. ReadingValue and the channel cell test for this.
  m_beam = m_group ? m_group->GetContextValue(m_entry->GetContextIndexValue())->GetBeamGroupValue() : IVqdUT_BeamPtr();
  m_dimension = setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue();
}

// Replaces the earlier list with a copy, so folders from a previous call are no longer accepted by
// IsImageAllowed.
void CIndicationTableSection::SetImageFolders(const CStringArray& folders) {
  m_imageFolders.RemoveAll();
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) m_imageFolders.Add(folders[i]);
}

IReadingPtr CIndicationTableSection::Reading(int number) {
  return Optional<IReadingPtr>([&](IReading** out) { return m_entry->GetReading(static_cast<ULONG>(number), out); });
}

CString CIndicationTableSection::ReadingCaption(int number) {
  return OrElse(
      [&] {
        IReadingPtr reading = Reading(number);
        if (!reading) return NotAvailable();
        return report::IndicationCaption(CUTReadingUtil(), reading);
      },
      NotAvailable());
}

CString CIndicationTableSection::ReadingValue(int number) {
  return OrElse(
      [&] {
        IReadingPtr reading = Reading(number);
        if (!reading || !m_group || !m_beam) return NotAvailable();
        const CUTReadingUtil util;
        const EReading id = reading->GetIDValue();
        // The number is converted first and the unit appended afterwards to the same text. The
        // group unit is looked up by the entry's own group index, so m_groupUnits needs an element
        // for each group that entries refer to.
        CString text = report::DisplayedValue(util, reading->GetValueValue(), id, m_inch, m_lengthFactor, m_group,
                                              m_beam, m_dimension, m_references);
        const CString unit = m_groupUnits != nullptr ? m_groupUnits[m_entry->GetGroupUTIndexValue()] : CString();
        util.AddUnitToDisplayedValue(id, m_lengthUnit, unit, false, text);
        return text;
      },
      NotAvailable());
}

bool CIndicationTableSection::IsImageAllowed(const CString& path) const {
  return report::IsPathInFolders(path, m_imageFolders);
}

CString CIndicationTableSection::Image() {
  const CString image = static_cast<LPCWSTR>(m_entry->GetImageValue());
  // The marker for "no picture" is compared without regard to case, and a path outside the
  // configured folders is treated the same way. Both return an empty tag, for which GetValue
  // writes a text instead.
  if (image.CompareNoCase(kNoImage) == 0 || !IsImageAllowed(image)) return CString();
  long number = m_entryNumber;
  const CString target = CFilenameUtil::GetNextPathAndFilename(m_absoluteFilesFolder + LoadReportString(20524), &number);
  // The last argument makes CopyFile fail if the target exists, so a picture already in the
  // report's folder is not overwritten. The tag then uses the relative folder with the target's
  // file name, not the source path.
  CopyFile(image, target, TRUE);
  return ImageTag(m_relativeFilesFolder + CFilenameUtil::GetFilename(target));
}

void CIndicationTableSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {{u"TITLE_ENTRY_NUMBER", 21170}, {u"TITLE_SCAN", 20519}, {u"TITLE_INDEX", 20520},
                                    {u"TITLE_GROUP", 33147},        {u"TITLE_CHANNEL", 20521},
                                    {u"TITLE_COMMENTS", 20522}};
  const CString prefix = u"TITLE_READING_";
  // The length must be the prefix plus exactly one character, so TITLE_READING_10 is not mistaken
  // for reading 1.
  if (keyword.GetLength() == prefix.GetLength() + 1 && keyword.Left(prefix.GetLength()) == prefix) {
    // The digit counts from 1 and the index from 0: TITLE_READING_1 gives 0 and TITLE_READING_8
    // gives 7. For 0 or 9 the index is -1 or 8, and the keyword falls through to the table lookup.
    const int n = keyword[prefix.GetLength()] - u'1';
    if (n >= 0 && n < 8) {
      WriteText(ReadingCaption(n));
      return;
    }
  }
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CIndicationTableSection::GetValue(const CString& keyword, const CString& parameters) {
  const CString prefix = u"READING_";
  if (keyword.GetLength() == prefix.GetLength() + 1 && keyword.Left(prefix.GetLength()) == prefix) {
    const int n = keyword[prefix.GetLength()] - u'1';
    if (n >= 0 && n < 8) {
      WriteText(ReadingValue(n));
      return;
    }
  }
  CString text;
  if (keyword == u"ENTRY_NUMBER") {
    text = Integer(m_entryNumber);
  } else if (keyword == u"SCAN" || keyword == u"INDEX") {
    text = OrElse(
        [&] {
          const double value = keyword == u"SCAN" ? m_entry->GetScanValue() : m_entry->GetIndexValue();
          CString t;
          t.Format(u"%.*f %s", m_decimals, value * m_lengthFactor, static_cast<LPCWSTR>(m_lengthUnit));
          return t;
        },
        CString());
  } else if (keyword == u"GROUP") {
    // Group indexes start at 0 but are shown from 1, as is the channel number below.
    if (m_entry) text = Integer(static_cast<long>(m_entry->GetGroupUTIndexValue()) + 1);
  } else if (keyword == u"CHANNEL") {
    if (m_entry) {
      // With law configuration 0 the channel is named by its refracted angle. In other
      // configurations, or when group or beam is missing, string 21172 serves as the format and
      // has to contain one integer placeholder; context index 4 is shown as 5.
      if (!m_group || m_group->GetLawConfigurationValue() != 0 || !m_beam) {
        text.Format(LoadReportString(21172), static_cast<int>(m_entry->GetContextIndexValue()) + 1);
      } else {
        text = Degrees(m_beam->GetRefractedAngleValue());
      }
    }
  } else if (keyword == u"COMMENTS") {
    text = OrElse([this] { return CString(static_cast<LPCWSTR>(m_entry->GetCommentsValue())); }, NotAvailable());
  } else if (keyword == u"IMAGE") {
    CString tag;
    // The picture has three outcomes: an exception writes NotAvailable, an empty tag writes string
    // 21171, and a real tag goes through WriteHtml because it is markup rather than text. Each
    // path writes its own output, so the branch returns before the common WriteText.
    try {
      tag = Image();
    } catch (...) {
      WriteText(NotAvailable());
      return;
    }
    if (tag.IsEmpty()) {
      WriteText(LoadReportString(21171));
    } else {
      WriteHtml(tag);
    }
    return;
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

// ---- TCG -------------------------------------------------------------------------------------

CTCGSection::CTCGSection() : CReportSection(32804) {}

// Holds only the column titles of the TCG table. The rows are answered by CTCGPointSection, whose
// SetData supplies one point at a time.
void CTCGSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {{u"TITLE_NUMBER", 21173}, {u"TITLE_POSITION", 21174}, {u"TITLE_GAIN", 32809}};
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

CTCGPointSection::CTCGPointSection() : CReportSection(32805) {}

void CTCGPointSection::SetData(IVqdUT_TCGPointPtr point, IUTPackagePtr package, const double* axisFactors,
                               const CString* axisUnits, int pointNumber, bool inch, int groupIndex) {
  m_point = std::move(point);
  m_package = std::move(package);
  m_axisFactors = axisFactors;
  m_axisUnits = axisUnits;
  m_pointNumber = pointNumber;
  m_inch = inch;
  m_groupIndex = groupIndex;
}

void CTCGPointSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"NUMBER") {
    text = Integer(m_pointNumber);
  } else if (keyword == u"POSITION") {
    text = OrElse(
        [this] {
          const double factor = m_axisFactors != nullptr && m_groupIndex >= 0 ? m_axisFactors[m_groupIndex] : 0.0;
          const CString unit = m_axisUnits != nullptr && m_groupIndex >= 0 ? m_axisUnits[m_groupIndex] : CString();
          CString t;
          // The point's time is scaled by the group's axis factor to a position. Precision follows
          // the unit system directly, three decimals for inches and two otherwise, instead of
          // m_decimals: 12.3456 prints as 12.346 or 12.35.
          t.Format(u"%.*f %s", m_inch ? 3 : 2, m_point->GetTimeValue() * factor, static_cast<LPCWSTR>(unit));
          return t;
        },
        CString());
  } else if (keyword == u"GAIN") {
    if (m_point) text = Format(u"%.1f dB", m_point->GetGainValue());
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}
