/*
 * Answers the template keywords for user fields, alarms, alarm outputs and the preview of a stored
 * file. A setter hands an alarm, output or file section its object first; GetTitle and GetValue
 * then handle one keyword per call and write the result at once. Titles come from keyword tables,
 * while values are read from the object during the call. Keywords a section does not know go to
 * UnsupportedKeyword. The alarm and output sections use their object without a test, so SetAlarm
 * or SetItem must come first; the file section writes no values without a preview.
 */
#include "Application/Report/ReportSections.h"

#include <cstdint>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Mfc/OleDateTime.h"
#include "System/Boardservices/CSystemInfo.h"

using report::LoadReportString;

namespace {

using report::Keyword;
using report::WriteTableString;

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

CReportUserFieldSection::CReportUserFieldSection() : CReportSection(IDS_REPORT_USER_FIELD) {}

// The helper returns false for a keyword it does not know, and only then is the tag reported.
void CReportUserFieldSection::GetValue(const CString& keyword, const CString& parameters) {
  if (!report::WriteUserFieldKeyword(m_field, keyword)) UnsupportedKeyword(keyword, parameters);
}

CPreviewUserFieldSection::CPreviewUserFieldSection() : CReportSection(IDS_REPORT_USER_FIELD) {}

void CPreviewUserFieldSection::GetValue(const CString& keyword, const CString& parameters) {
  if (!report::WriteUserFieldKeyword(m_field, keyword)) UnsupportedKeyword(keyword, parameters);
}

CAlarmSettingSection::CAlarmSettingSection() : CReportSection(IDS_REPORT_ALARM_SETTING) {}

// Also holds the titles for the alarm outputs, such as the buzzer and the delay, so one heading
// serves both kinds of rows. The section title and the alarm title share one string.
void CAlarmSettingSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", IDS_REPORT_ALARM},         {u"TITLE_ALARM", IDS_REPORT_ALARM},
      {u"TITLE_GROUP_A", IDS_REPORT_GROUP_A},       {u"TITLE_GROUP_A_CONDITION", IDS_REPORT_CONDITION_A},
      {u"TITLE_OPERATOR", IDS_REPORT_OPERATOR},     {u"TITLE_GROUP_B", IDS_REPORT_GROUP_B},
      {u"TITLE_GROUP_B_CONDITION", IDS_REPORT_CONDITION_B}, {u"TITLE_ALARM_OUTPUT", IDS_REPORT_OUTPUT},
      {u"TITLE_BIND_ALARM", IDS_REPORT_BIND_ALARM}, {u"TITLE_COUNT", IDS_REPORT_COUNT},
      {u"TITLE_BUZZER", IDS_REPORT_BUZZER},         {u"TITLE_DELAY", IDS_REPORT_DELAY},
      {u"TITLE_HOLD_TIME", IDS_REPORT_HOLD_TIME},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

// This section has titles only, so value keywords are passed over instead of being reported as
// unsupported.
void CAlarmSettingSection::GetValue(const CString& keyword, const CString& parameters) {
  IgnoredKeyword(keyword, parameters);
}

CAlarmSection::CAlarmSection() : CReportSection(IDS_REPORT_ALARM_CAPTION) {}

// The index counts from zero; GetValue shows it plus one, so index 0 appears as alarm 1.
void CAlarmSection::SetAlarm(IAlarmPtr alarm, int index) {
  m_alarm = std::move(alarm);
  m_index = index;
}

// The titles are written by CAlarmSettingSection, so they are ignored here.
void CAlarmSection::GetTitle(const CString& keyword, const CString& parameters) { IgnoredKeyword(keyword, parameters); }

// Each known keyword fills `text`, which is written once at the end. The branch for unknown
// keywords returns early so that no value is written after the report of the tag.
void CAlarmSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"ALARM") {
    text = LoadReportString(IDS_REPORT_ALARM) + Number(m_index + 1);
  } else if (keyword == u"GROUP_A") {
    GetGroupAText(text);
  } else if (keyword == u"GROUP_A_CONDITION") {
    GetGroupAConditionText(text);
  } else if (keyword == u"OPERATOR") {
    // Zero stands for "and", one for "or"; with another value the text stays empty.
    const long op = static_cast<long>(m_alarm->GetOperatorValue());
    if (op == 0) text = LoadReportString(IDS_REPORT_AND);
    if (op == 1) text = LoadReportString(IDS_REPORT_OR);
  } else if (keyword == u"GROUP_B") {
    GetGroupBText(text);
  } else if (keyword == u"GROUP_B_CONDITION") {
    GetGroupBConditionText(text);
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

CAlarmOutputSection::CAlarmOutputSection() : CReportSection(IDS_REPORT_ALARM_OUTPUT) {}

void CAlarmOutputSection::SetItem(IAlarmOutputPtr output, int index) {
  m_output = std::move(output);
  m_index = index;
}

void CAlarmOutputSection::GetTitle(const CString& keyword, const CString& parameters) {
  IgnoredKeyword(keyword, parameters);
}

void CAlarmOutputSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"ALARM_OUTPUT") {
    text = LoadReportString(IDS_REPORT_OUTPUT) + Number(m_index + 1);
  } else if (keyword == u"BIND_ALARM") {
    // Bit n of the mask stands for alarm n + 1: a mask of 5 has bits 0 and 2 set and gives "1, 3".
    // For a mask of zero the loop adds nothing, so the word for "none" stands alone.
    const uint32_t mask = m_output->GetAlarmAssociatedBitMaskValue();
    if (mask == 0) text = LoadReportString(IDS_REPORT_NONE);
    for (int bit = 0; bit < 32; ++bit) {
      // The one is an unsigned 32-bit value so that the shift by 31 is well defined.
      if ((mask & (uint32_t{1} << bit)) == 0) continue;
      if (!text.IsEmpty()) text += u", ";
      text += Number(bit + 1);
    }
  } else if (keyword == u"COUNT") {
    text = Number(static_cast<int>(m_output->GetCountValue()));
  } else if (keyword == u"BUZZER") {
    // The frequency is shown only while the sound is on; otherwise the "off" text takes its place.
    if (m_output->GetAudioOnValue() == 0) {
      text = LoadReportString(IDS_REPORT_OFF);
    } else {
      text = Number(static_cast<int>(m_output->GetAudioFrequencyValue())) + u" " + LoadReportString(IDS_REPORT_HZ);
    }
  } else if (keyword == u"DELAY" || keyword == u"HOLD_TIME") {
    // Both times are held in seconds and shown in milliseconds: 0.05 gives "50.00" before the
    // unit.
    const double seconds = keyword == u"DELAY" ? m_output->GetTTLIntervalValue() : m_output->GetTTLDurationValue();
    text.Format(u"%.2f", seconds * 1000.0);
    text += u" " + LoadReportString(IDS_REPORT_MS);
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

CPreviewFileSection::CPreviewFileSection() : CReportSection(IDS_REPORT_PREVIEW) {}

// The path is kept beside the preview because the file name shown comes from it and not from the
// preview object.
void CPreviewFileSection::SetSource(IPreviewPtr preview, const CString& path) {
  m_preview = std::move(preview);
  m_path = path;
}

void CPreviewFileSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_FILENAME", IDS_REPORT_FILE_NAME},         {u"TITLE_SAVE_DATE", IDS_REPORT_SAVE_DATE},
      {u"TITLE_HEADER", IDS_REPORT_HEADER},              {u"TITLE_NOTES", IDS_REPORT_NOTES},
      {u"TITLE_FORMAT_VERSION", IDS_REPORT_FORMAT_VERSION}, {u"TITLE_DEVICE_MODEL_NAME", IDS_REPORT_DEVICE_MODEL},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CPreviewFileSection::GetValue(const CString& keyword, const CString& parameters) {
  static const char16_t* const kValues[] = {u"SETUP_LOCK", u"FILENAME", u"SAVE_DATE", u"HEADER",
                                            u"NOTES", u"FORMAT_VERSION", u"DEVICE_MODEL_NAME"};
  // The keyword is checked before the preview, so an unknown tag is reported even when there is no
  // preview, while a known one is then left blank. A new keyword needs an entry in the list and a
  // branch below.
  if (!report::IsOneOf(keyword, kValues)) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  if (!m_preview) return;
  if (keyword == u"SETUP_LOCK") {
    if (m_preview->GetIsSetupLockValue() != 0) {
      // Only the fixed markup goes through WriteHtml; the message between the tags is written as
      // text. An unlocked setup writes nothing.
      WriteHtml(u"<B><FONT COLOR=\"RED\">");
      WriteText(LoadReportString(IDS_REPORT_SETUP_LOCKED));
      WriteHtml(u"</FONT></B><BR><BR>");
    }
  } else if (keyword == u"FILENAME") {
    WriteText(CFilenameUtil::GetFilename(m_path));
  } else if (keyword == u"SAVE_DATE") {
    const COleDateTime saved(m_preview->GetSaveDateTimeValue());
    CString text;
    text.Format(u"%04d / %02d / %02d", saved.GetYear(), saved.GetMonth(), saved.GetDay());
    WriteText(text);
  } else if (keyword == u"HEADER") {
    // The getter is wrapped in a lambda so that it runs inside OrElse, which also receives "N/A"
    // as the alternative text.
    WriteText(report::OrElse([this] { return CString(static_cast<LPCWSTR>(m_preview->GetHeaderValue())); }, report::NotAvailable()));
  } else if (keyword == u"NOTES") {
    WriteText(report::OrElse([this] { return CString(static_cast<LPCWSTR>(m_preview->GetNotesValue())); }, report::NotAvailable()));
  } else if (keyword == u"FORMAT_VERSION") {
    // Three cases: a major version of zero means no version is known; flags of 0xFFFFFFFF mean the
    // preview supplies the finished version text; with other flags the text is built from the four
    // version numbers and the flags by the rules of the old version standard.
    const ULONG major = m_preview->GetMajorVersionValue();
    if (major == 0) {
      WriteText(LoadReportString(IDS_REPORT_NOT_AVAILABLE));
    } else if (m_preview->GetFileFlags_ForOldApplicationVersionStandardValue() == 0xFFFFFFFF) {
      WriteText(static_cast<LPCWSTR>(m_preview->GetFormatedSavingApplicationVersionValue()));
    } else {
      WriteText(CSystemInfo::FormatFileVersionOfOldFileVersionStandard(
          static_cast<int>(major), static_cast<int>(m_preview->GetMinorVersionValue()),
          static_cast<int>(m_preview->GetRevisionVersionValue()), static_cast<int>(m_preview->GetBuildVersionValue()),
          static_cast<int>(m_preview->GetFileFlags_ForOldApplicationVersionStandardValue())));
    }
  } else if (keyword == u"DEVICE_MODEL_NAME") {
    WriteText(static_cast<LPCWSTR>(m_preview->GetDeviceModelNameValue()));
  }
}
