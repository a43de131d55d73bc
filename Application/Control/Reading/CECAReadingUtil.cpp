/*
 * Turns a reading index into the text around its value: caption, longer description and unit. The
 * constructor loads the captions once, so later calls just copy or join them, while descriptions
 * are loaded from the resources at each request. Acquisition and analysis use adjoining index
 * ranges of one enum, so both lists come from the same two range helpers, and reordering the enum
 * changes captions, lists and resource lookup together.
 */
#include "Application/Control/Reading/CECAReadingUtil.h"

#include "Application/Control/Reading/ReadingResources.h"

namespace {

constexpr char16_t kRightArrow[] = u"\u2192";
constexpr char16_t kUpArrow[] = u"\u2191";
constexpr char16_t kDegree[] = u"\u00ba";

// Each reading owns two consecutive string ids, caption then description: reading 6 has its
// caption at first + 12 and its description at first + 13.
UINT CaptionId(int reading) { return IDS_ECT_READING_FIRST + 2 * static_cast<UINT>(reading); }

}  // namespace

CECAReadingUtil::CECAReadingUtil() {
  for (int reading = 0; reading < eECT_ReadingQty; ++reading) {
    CString caption = reading::LoadReadingString(CaptionId(reading));
    if (reading == eECT_PPHorizontal) caption = kRightArrow + caption;
    if (reading == eECT_PPVertical || reading == eECT_MaxVertical) caption = kUpArrow + caption;
    m_captions[reading] = caption;
  }
}

CECAReadingUtil::~CECAReadingUtil() = default;

CString CECAReadingUtil::GetReadingCaption(E_ECT_READINGS reading) const {
  return reading >= 0 && reading < eECT_ReadingQty ? m_captions[reading] : CString();
}

CString CECAReadingUtil::List(int first, int last) const {
  CString list;
  for (int reading = first; reading <= last; ++reading) {
    if (reading > first) list += u",";
    list += m_captions[reading];
  }
  return list;
}

CString CECAReadingUtil::GetAllECTAcqReadingList() const { return List(eECT_AMax, eECT_Ratio); }
CString CECAReadingUtil::GetAllECTAnalysisReadingList() const { return List(eECT_PPAmplitude, eECT_AnalysisArea); }

void CECAReadingUtil::Details(int first, int last, CStringArray& details) const {
  // The array is never shrunk, so a longer one keeps its old strings behind the filled part.
  if (details.GetSize() < last - first + 1) details.SetSize(last - first + 1);
  for (int reading = first; reading <= last; ++reading) {
    details[reading - first] = reading::LoadReadingString(CaptionId(reading) + 1);
  }
}

void CECAReadingUtil::GetAcqReadingDetailList(CStringArray& details) const { Details(eECT_AMax, eECT_Ratio, details); }

void CECAReadingUtil::GetAnalysisReadingDetailList(CStringArray& details) const {
  Details(eECT_PPAmplitude, eECT_AnalysisArea, details);
}

void CECAReadingUtil::AddUnitToDisplayedValue(E_ECT_READINGS reading, const CString& distanceUnit, int inParentheses,
                                              int amplitudeUnit, int timeBased, CString& text) const {
  CString unit;
  switch (reading) {
    case eECT_AMax:
    case eECT_PPAmplitude:
    case eECT_PPHorizontal:
    case eECT_PPVertical:
    case eECT_MaxVertical:
      unit = amplitudeUnit == 0 ? u"V" : u"%";
      break;
    case eECT_AMaxAngle:
    case eECT_PPAngle:
      unit = kDegree;
      break;
    case eECT_AMaxScan:
    case eECT_PPScan:
      unit = timeBased != 0 ? CString(u"s") : distanceUnit;
      break;
    case eECT_AMaxIndex:
    case eECT_PPIndex:
      unit = distanceUnit;
      break;
    // Areas, speed and ratio have no unit, so the text stays unchanged for them.
    default:
      break;
  }
  if (unit.IsEmpty()) return;
  text += inParentheses != 0 ? u" (" + unit + u")" : u" " + unit;
}
