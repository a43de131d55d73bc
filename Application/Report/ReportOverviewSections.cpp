/*
 * Fills the keywords of the report templates that show readings: the current layout with up to
 * eight readings, and the overview table of indications with its group headings and detail rows.
 * For the sections that carry data, SetContext comes first and resolves the group, channel and
 * beam; GetTitle and GetValue then answer one keyword at a time. Readings of both kinds are
 * formatted by DisplayedValue, which combines the reading with the geometry of its group and beam.
 * Tables, unit names and the reading utility are held as plain pointers, so they must outlive the
 * section's use.
 */
#include "Application/Report/ReportOverviewSections.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"

using report::LoadReportString;
using report::Optional;

namespace {

// Stands in an indication's image field when there is no image; HasOwnPage compares it without
// regard to case.
constexpr char16_t kNoImage[] = u"&#&NO_DEFECT_IMAGE&#&";
constexpr long kSectorial = 0;

// The reading number (1..8) of a keyword "PREFIX1".."PREFIX8"; 0 for any other keyword.
int ReadingNumber(const CString& keyword, const CString& prefix) {
  // The length test comes first, so the index below is valid. "READING_3" gives 3, "READING_12"
  // fails on its length, and "READING_9" passes that test but is out of range.
  if (keyword.GetLength() != prefix.GetLength() + 1 || keyword.Left(prefix.GetLength()) != prefix) return 0;
  const char16_t digit = keyword[prefix.GetLength()];
  return digit >= u'1' && digit <= u'8' ? digit - u'0' : 0;
}

// A null channel gives a null beam, so this can be chained with ChannelOf without checks in
// between.
IVqdUT_BeamPtr BeamOf(IVqdUT_ContextPtr channel) {
  if (!channel) return IVqdUT_BeamPtr();
  return Optional<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return channel->GetBeamGroup(out); });
}

IVqdUT_ContextPtr ChannelOf(IGroupUTPtr group, ULONG index) {
  if (!group) return IVqdUT_ContextPtr();
  return Optional<IVqdUT_ContextPtr>([&](IVqdUT_Context** out) { return group->GetContext(index, out); });
}

// Uses the first specimen of the setup. A missing setup or specimen gives null, which
// DisplayedValue turns into a dimension of 0.0.
ISpecimenDimensionPtr DimensionOf(ISetupPtr setup) {
  if (!setup) return ISpecimenDimensionPtr();
  ISpecimenPtr specimen = Optional<ISpecimenPtr>([&](ISpecimen** out) { return setup->GetSpecimen(0, out); });
  return specimen ? specimen->GetSpecimenDimensionGroupValue() : ISpecimenDimensionPtr();
}

}  // namespace

namespace report {

void GateReferenceSources(IVqdUT_ContextPtr channel, SReferenceSource (&references)[3]) {
  for (ULONG gate = 0; gate < 3; ++gate) {
    // Every entry gets its neutral value before any test, so all three are defined even without a
    // channel or a synchronisation.
    references[gate] = {0, CCScanDataProcessorUltrasound::eNoGate, CCScanDataProcessorUltrasound::eNoMeasurement};
    if (!channel) continue;
    const EGate synchronisation = channel->GetGateValue(gate)->GetSynchronisationValue();
    if (synchronisation != eGate_I && synchronisation != eGate_A) continue;
    const long mode = static_cast<long>(
        channel->GetGateValue(static_cast<ULONG>(synchronisation))->GetMeasurementModeValue());
    references[gate].synchronized = 1;
    references[gate].gate = static_cast<CCScanDataProcessorUltrasound::eGate>(synchronisation);
    references[gate].measurement = mode == 1 ? CCScanDataProcessorUltrasound::eEdge : CCScanDataProcessorUltrasound::ePeak;
  }
}

// Group and beam must not be null, which the callers check beforehand; only the dimension may be
// missing. Both callers in this file pass their three-decimals flag as inch.
CString DisplayedValue(const CUTReadingUtil& util, double value, EReading reading, bool inch, double unitFactor,
                       IGroupUTPtr group, IVqdUT_BeamPtr beam, ISpecimenDimensionPtr dimension,
                       const SReferenceSource* references) {
  CString text;
  util.FormatValueForDisplay(value, reading, inch, unitFactor,
                             group->GetWedgeDelayValue() + beam->GetDelayInWedgeValue(),
                             group->GetMaterialVelocityValue(), beam->GetRefractedAngleValue(),
                             group->GetThicknessGate1Value() != group->GetThicknessGate2Value(),
                             group->GetSoundPathValue(), references, group->GetAWSD_WeldTypeValue(),
                             dimension ? dimension->GetZ2Value() : 0.0, text);
  return text;
}

CString IndicationCaption(const CUTReadingUtil& util, IReadingPtr reading) {
  // The caption uses the gates and modes stored with the indication, not the present settings of
  // the group.
  const CUTReadingUtil::SIndicationReadingInfo info{reading->GetGate1Value(), reading->GetGate1MeasurementModeValue(),
                                                    reading->GetGate2Value(), reading->GetGate2MeasurementModeValue()};
  return util.GetReadingCaption(reading->GetIDValue(), info);
}

bool HasOwnPage(IDefectUTPtr entry) {
  const CString image = static_cast<LPCWSTR>(entry->GetImageValue());
  const CString comments = static_cast<LPCWSTR>(entry->GetCommentsValue());
  // An image is enough on its own; otherwise a comment must hold more than the placeholder "-".
  // With the no-image marker, "-" gives false and "crack" gives true.
  return image.CompareNoCase(kNoImage) != 0 || (!comments.IsEmpty() && comments != u"-");
}

bool SameReadings(IDefectUTPtr entry, IDefectUTPtr first) {
  for (ULONG n = 0; n < static_cast<ULONG>(kReadingCount); ++n) {
    // Only the reading IDs are compared, position by position; the values play no part, and the
    // same IDs in another order count as different.
    if (entry->GetReadingValue(n)->GetIDValue() != first->GetReadingValue(n)->GetIDValue()) return false;
  }
  return true;
}

}  // namespace report

// ---- Current layout --------------------------------------------------------------------------

void CReportSectionLayoutUT::SetContext(const CString& unitName, const CString* groupUnitNames,
                                        const int& displayDefectTable, HWND owner, IUTPackagePtr package,
                                        ISetupPtr setup, const BYTE& currentGroup, const CUTReadingUtil* readingUtil,
                                        const bool& threeDecimals, const double& unitFactor,
                                        const CUTReadingUtil::SReadingInfo* readingTable) {
  SetData(unitName, displayDefectTable, owner);
  m_groupUnitNames = groupUnitNames;
  m_package = std::move(package);
  m_currentGroup = currentGroup;
  m_readingUtil = readingUtil;
  m_threeDecimals = threeDecimals;
  m_unitFactor = unitFactor;
  m_readingTable = readingTable;
  // Cleared before the setup is looked at, so a second call without a setup cannot leave objects
  // of the previous one behind.
  m_group = nullptr;
  m_channel = nullptr;
  m_beam = nullptr;
  m_dimension = nullptr;
  m_setupCurrentGroup = 0;
  if (setup) {
    m_group = Optional<IGroupUTPtr>([&](IGroupUT** out) { return setup->GetGroupUT(currentGroup, out); });
    // Two group indices are in use: the caller's selects the group object, while the setup's own
    // current group later selects the entry in the unit names.
    m_setupCurrentGroup = setup->GetCurrentGroupValue();
    m_dimension = DimensionOf(setup);
  }
  // Each step needs the one before it: group, channel, beam, then gate references. A null passes
  // down the chain and leaves the references neutral.
  if (m_group) m_channel = ChannelOf(m_group, m_group->GetCurrentContextValue());
  m_beam = BeamOf(m_channel);
  report::GateReferenceSources(m_channel, m_references);
}

void CReportSectionLayoutUT::GetTitle(const CString& keyword, const CString& parameters) {
  const int n = ReadingNumber(keyword, u"TITLE_READING_");
  // Readings 1 to 4 belong to the base class, and so do keywords that are no reading, as they give
  // 0. TITLE_READING_6 goes on as row 1, reading 1.
  if (n <= 4) {
    CReadingsSection::GetTitle(keyword, parameters);
    return;
  }
  CString text;
  GetReadingTitle(1, n - 5, text);
  WriteText(text);
}

void CReportSectionLayoutUT::GetValue(const CString& keyword, const CString& parameters) {
  const int n = ReadingNumber(keyword, u"READING_");
  if (n <= 4) {
    CReadingsSection::GetValue(keyword, parameters);
    return;
  }
  CString text;
  // READING_8 becomes row 1, reading 3, which is entry 1 * 4 + 3 = 7 of the reading table.
  GetReadingValue(1, n - 5, text);
  WriteText(text);
}

void CReportSectionLayoutUT::GetReadingTitle(const int& row, const int& reading, CString& text) {
  text.Empty();
  if (m_readingTable == nullptr || m_readingUtil == nullptr || !m_group) return;
  // The table holds four readings to a row, so serving row 1 takes at least eight entries.
  const EReading id = m_readingTable[row * 4 + reading].reading;
  IVqdUT_ContextPtr first = ChannelOf(m_group, 0);
  CUTReadingUtil::SGatesMeasurementMode modes{};
  for (ULONG gate = 0; gate < 3; ++gate) {
    // The modes come from the group's channel 0, not from its current channel; without that
    // channel the gates count as unused.
    modes.mode[gate] = first ? first->GetGateValue(gate)->GetMeasurementModeValue() : eGateMeasurementMode_Unused;
  }
  const CUTReadingUtil::SThicknessGates gates{m_group->GetThicknessGate1Value(), m_group->GetThicknessGate2Value()};
  text = m_readingUtil->GetReadingCaption(id, modes, gates);
}

void CReportSectionLayoutUT::GetReadingValue(const int& row, const int& reading, CString& text) {
  text.Empty();
  // The beam is required here but not for the title, because DisplayedValue reads delay and angle
  // from it. When something is missing the text stays empty.
  if (m_readingTable == nullptr || m_readingUtil == nullptr || !m_group || !m_beam) return;
  const CUTReadingUtil::SReadingInfo& info = m_readingTable[row * 4 + reading];
  text = report::DisplayedValue(*m_readingUtil, info.value, info.reading, m_threeDecimals, m_unitFactor, m_group, m_beam,
                        m_dimension, m_references);
  const CString groupUnit = m_groupUnitNames != nullptr ? m_groupUnitNames[m_setupCurrentGroup] : CString();
  m_readingUtil->AddUnitToDisplayedValue(info.reading, m_lengthUnit, groupUnit, false, text);
}

// ---- Overview --------------------------------------------------------------------------------

CReportSectionTableOverview::CReportSectionTableOverview() : CReportSection(21630) {}

void CReportSectionTableOverview::GetTitle(const CString& keyword, const CString& parameters) {
  if (keyword == u"TITLE_SECTION") {
    WriteText(LoadReportString(20378));
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

CReportSectionTableOverviewGroup::CReportSectionTableOverviewGroup() : CReportSection(21631) {}

void CReportSectionTableOverviewGroup::SetContext(const CString& unitName, const CString* groupUnitNames,
                                                  IDefectUTPtr first, IUTPackagePtr package,
                                                  const CUTReadingUtil* readingUtil) {
  // The first indication supplies the captions and the group unit for the whole heading.
  m_unitName = unitName;
  m_groupUnitNames = groupUnitNames;
  m_first = std::move(first);
  m_package = std::move(package);
  m_readingUtil = readingUtil;
}

void CReportSectionTableOverviewGroup::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_ENTRY_NUMBER", 21170}, {u"TITLE_GROUP", 33147}, {u"TITLE_CHANNEL", 20521}};
  if (keyword == u"TITLE_SCAN" || keyword == u"TITLE_INDEX") {
    // Scan and index carry the length unit in the heading: with "mm" the loaded text is followed
    // by " (mm)".
    WriteText(LoadReportString(keyword == u"TITLE_SCAN" ? 20519 : 20520) + u" (" + m_unitName + u")");
    return;
  }
  const int n = ReadingNumber(keyword, u"TITLE_READING_");
  if (n == 0) {
    if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Without an indication there is no reading to name, so the heading stays blank and is not
  // reported as unsupported.
  if (!m_first || m_readingUtil == nullptr) return;
  IReadingPtr reading = m_first->GetReadingValue(static_cast<ULONG>(n - 1));
  const EReading id = reading->GetIDValue();
  CString text = report::IndicationCaption(*m_readingUtil, reading);
  const CString groupUnit =
      m_groupUnitNames != nullptr ? m_groupUnitNames[m_first->GetGroupUTIndexValue()] : CString();
  m_readingUtil->AddUnitToDisplayedValue(id, m_unitName, groupUnit, true, text);
  WriteText(text);
}

CReportSectionTableOverviewGroupDetail::CReportSectionTableOverviewGroupDetail() : CReportSection(21632) {}

void CReportSectionTableOverviewGroupDetail::SetContext(IDefectUTPtr entry, const int& entryNumber,
                                                        const bool& threeDecimals, const ULONG& channelCount,
                                                        const double& unitFactor, ISetupPtr setup,
                                                        const CUTReadingUtil* readingUtil,
                                                        const report::SReferenceSource* references) {
  m_entry = std::move(entry);
  m_entryNumber = entryNumber;
  m_threeDecimals = threeDecimals;
  m_channelCount = channelCount;
  m_unitFactor = unitFactor;
  m_readingUtil = readingUtil;
  m_references = references;
  m_group = nullptr;
  m_beam = nullptr;
  m_dimension = DimensionOf(setup);
  if (m_entry && setup) {
    // The group and beam are those the indication was recorded with, not the setup's current ones.
    m_group = Optional<IGroupUTPtr>(
        [&](IGroupUT** out) { return setup->GetGroupUT(m_entry->GetGroupUTIndexValue(), out); });
    m_beam = BeamOf(ChannelOf(m_group, m_entry->GetContextIndexValue()));
  }
}

// Requires m_entry, which GetValue checks. The flag handled is cleared only for an unknown
// keyword, so a known field with empty text is not mistaken for one.
CString CReportSectionTableOverviewGroupDetail::Value(const CString& keyword, bool& handled) {
  handled = true;
  CString text;
  const int n = ReadingNumber(keyword, u"READING_");
  if (n != 0) {
    IReadingPtr reading = m_entry->GetReadingValue(static_cast<ULONG>(n - 1));
    if (m_readingUtil == nullptr || !m_group || !m_beam) return report::NotAvailable();
    return report::DisplayedValue(*m_readingUtil, reading->GetValueValue(), reading->GetIDValue(), m_threeDecimals,
                          m_unitFactor, m_group, m_beam, m_dimension, m_references);
  }
  if (keyword == u"ENTRY_NUMBER") {
    // The asterisk marks an indication with its own page: entry 3 becomes "3 *", otherwise "3".
    text.Format(report::HasOwnPage(m_entry) ? u"%d *" : u"%d", m_entryNumber);
  } else if (keyword == u"SCAN" || keyword == u"INDEX") {
    const double value = keyword == u"SCAN" ? m_entry->GetScanValue() : m_entry->GetIndexValue();
    // The stored position is converted before rounding: 50 with factor 0.5 and two decimals gives
    // "25.00".
    text.Format(u"%.*f", m_decimals, value * m_unitFactor);
  } else if (keyword == u"GROUP") {
    text.Format(u"%d", static_cast<int>(m_entry->GetGroupUTIndexValue()) + 1);
  } else if (keyword == u"CHANNEL") {
    const ULONG channel = m_entry->GetContextIndexValue();
    if (m_group && static_cast<long>(m_group->GetLawConfigurationValue()) == kSectorial) {
      // In a sectorial group the angle takes the place of the channel number. With 16 channels,
      // index 15 is the last one shown; beyond that, or without a beam, the field reads as not
      // available.
      if (channel >= m_channelCount || !m_beam) return report::NotAvailable();
      text.Format(u"%.1f\u00ba", m_beam->GetRefractedAngleValue());
    } else {
      // The loaded text is itself the format string, so every translation must keep one integer
      // placeholder. Indices count from 0, the page from 1.
      text.Format(LoadReportString(21172), static_cast<int>(channel) + 1);
    }
  } else {
    handled = false;
  }
  return text;
}

void CReportSectionTableOverviewGroupDetail::GetValue(const CString& keyword, const CString& parameters) {
  if (!m_entry) {
    // Without an indication the row stays empty, whatever the field.
    return;
  }
  bool handled = true;
  const CString text = Value(keyword, handled);
  if (handled) {
    WriteText(text);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}
