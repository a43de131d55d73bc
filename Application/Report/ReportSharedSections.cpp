/*
 * Answers the title and value keywords of five report blocks by turning live or saved inspection
 * data into display text. For each block, SetData stores the sources first; GetTitle and GetValue
 * then match the keyword, build a text and write it out, or pass the keyword to
 * UnsupportedKeyword. Fixed titles come from tables of string resource numbers, while values are
 * read from COM objects or from raw platform and module records whose layout depends on their
 * version. Virtual functions let a report's subclass supply or replace the parts that differ
 * between report kinds. Data that is missing mostly shows as the NotAvailable text, and parts that
 * are switched off or do not apply are left blank.
 */
#include "Application/Report/ReportSharedSections.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportRecords.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc/OleDateTime.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardservices/CSystemInfo.h"

using report::LoadReportString;

namespace {

// Material names are consecutive string resources, so the material number is simply added:
// material 3 loads 10022, and the last one, 39, loads 10058. Inserting a string in the middle
// would shift the names after it.
constexpr UINT kMaterialFirst = 10019;
constexpr int kMaterialCount = 40;

// Platform record: version, model index and the serial number's two places.
constexpr size_t kPlatformVersion = 2;
// Byte offset into the platform record, like the other places listed here; the value found there
// indexes the model name table in GetValue.
constexpr size_t kPlatformModel = 57;
constexpr size_t kPlatformSerialOld = 17;
constexpr size_t kPlatformSerial = 244;
// First record version that keeps the serial number at the new place: version 4 is read at offset
// 17, version 5 at offset 244.
constexpr uint16_t kPlatformSerialMovedAt = 5;
// Module record: version, the old layouts' serial-present word and the serial number's places.
constexpr size_t kModuleVersion = 2;
constexpr size_t kModuleSerialPresent = 16;
constexpr size_t kModuleSerialOld = 24;
constexpr size_t kModuleSerial = 252;
// The module record has its own version count, separate from the platform's: version 3 is read at
// offset 24, version 4 at offset 252.
constexpr uint16_t kModuleSerialMovedAt = 4;
// Length in bytes handed to RecordText for both serial numbers, in the old and the new layouts
// alike.
constexpr size_t kSerialLength = 32;

using report::Keyword;
using report::NotAvailable;
using report::Optional;
using report::WriteTableString;

// Pads with zeros to a fixed width, so 2024, 3, 7 becomes "2024 / 03 / 07". The print date and the
// inspection date both go through here and therefore look the same.
CString DateText(int year, int month, int day) {
  CString text;
  text.Format(u"%04d / %02d / %02d", year, month, day);
  return text;
}

// Uses local time rather than UTC, so the date agrees with the user's clock around midnight.
CString Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateText(now.wYear, now.wMonth, now.wDay);
}

// The reading number (1..4) of a keyword "PREFIX1".."PREFIX4"; 0 for any other keyword.
int ReadingNumber(const CString& keyword, const CString& prefix) {
  // The exact length test comes first, which makes the index below valid and rejects longer
  // numbers: "READING_12" gives 0 instead of being taken for reading 1.
  if (keyword.GetLength() != prefix.GetLength() + 1 || keyword.Left(prefix.GetLength()) != prefix) return 0;
  const char16_t digit = keyword[prefix.GetLength()];
  // "READING_3" with the prefix "READING_" gives 3. Digits such as 0 or 5 give 0, which the
  // callers treat as an unsupported keyword.
  return digit >= u'1' && digit <= u'4' ? digit - u'0' : 0;
}


}  // namespace

// ---- Readings --------------------------------------------------------------------------------

CReadingsSection::CReadingsSection() : CReportSection(32876) {}

// The references are copied into members, so later changes to the caller's variables do not reach
// the section until SetData is called again.
void CReadingsSection::SetData(const CString& lengthUnit, const int& imageKind, HWND owner) {
  m_lengthUnit = lengthUnit;
  m_imageKind = imageKind;
  m_owner = owner;
}

// Keywords count readings from 1 but the subclass counts from 0, so TITLE_READING_1 asks for
// reading 0. The row passed is 0 here and in GetValue.
void CReadingsSection::GetTitle(const CString& keyword, const CString& parameters) {
  const int n = ReadingNumber(keyword, u"TITLE_READING_");
  if (n == 0) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  CString text;
  GetReadingTitle(0, n - 1, text);
  WriteText(text);
}

void CReadingsSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"CURRENT_LAYOUT") {
    // The picture's file name is a string resource; with an empty one there is no file to save or
    // show, and nothing is written.
    const CString name = LoadReportString(32877);
    if (name.IsEmpty()) return;
    // The same file is addressed in two ways: by the absolute folder for saving the picture and by
    // the relative folder in the page, so that the link does not depend on where the report lies.
    CString path = m_absoluteFilesFolder + name;
    // SendMessage returns only after the window has handled the message. This keeps the address of
    // the local path valid during the call and lets the handler finish before the tag is written;
    // a posted message would outlive the variable. Without an owner no picture is requested, but
    // the tag is still written.
    if (m_owner != nullptr) {
      ::SendMessage(m_owner, kSaveScreenShotForReportMessage, reinterpret_cast<WPARAM>(&path),
                    m_imageKind != 0 ? 2 : 0);
    }
    WriteHtml(ImageTag(m_relativeFilesFolder + name));
    return;
  }
  const int n = ReadingNumber(keyword, u"READING_");
  if (n == 0) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  CString text;
  GetReadingValue(0, n - 1, text);
  WriteText(text);
}

// ---- Notes -----------------------------------------------------------------------------------

CReportNotesSection::CReportNotesSection() : CReportSection(32902) {}

void CReportNotesSection::SetData(IReportPrintSetupPtr printSetup, IGeneralInformationPtr generalInformation) {
  m_printSetup = std::move(printSetup);
  m_generalInformation = std::move(generalInformation);
}

// A missing print setup counts as notes switched off. Title and value both ask here, so they
// appear or vanish together.
bool CReportNotesSection::IncludesNotes() { return m_printSetup && m_printSetup->GetIncludeNoteValue() != 0; }

void CReportNotesSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {{u"TITLE_TECHNICIAN_NAME", 32903},
                                    {u"TITLE_TECHNICIAN_SIGNATURE", 32904},
                                    {u"TITLE_CONTRACTOR_NAME", 32905},
                                    {u"TITLE_DATE", 32906}};
  if (keyword == u"TITLE_NOTES") {
    // With notes switched off the title is written as an empty text, not refused, because the
    // keyword itself is still a valid one. The technician, contractor and date titles do not
    // depend on this switch.
    WriteText(IncludesNotes() ? LoadReportString(32907) : CString());
  } else if (!WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

void CReportNotesSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword != u"NOTES") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Notes that are switched off leave the place blank, whereas notes that are wanted but have no
  // general information show the NotAvailable text.
  if (!IncludesNotes()) return;
  // The content writer turns the notes' CR LF into line breaks of the page.
  WriteText(m_generalInformation ? CString(static_cast<LPCWSTR>(m_generalInformation->GetNotesValue()))
                                 : NotAvailable());
}

// ---- Header ----------------------------------------------------------------------------------

CReportHeaderSection::CReportHeaderSection() : CReportSection(32865) {}

// The two records are kept as bare pointers and not copied. The caller has to keep their bytes
// alive and unchanged until the last GetValue call on this section.
void CReportHeaderSection::SetData(IGeneralInformationPtr generalInformation, IPreviewPtr preview,
                                   IReportPrintSetupPtr printSetup, const CString& setupFileName,
                                   const int& platformRecordStatus, const uint8_t* platformRecord,
                                   size_t platformRecordSize, const int& moduleRecordMissing,
                                   const uint8_t* moduleRecord, size_t moduleRecordSize, const int& inspectionFlag1,
                                   const int& inspectionFlag2, const CString& moduleType, const CString& logoSource) {
  m_generalInformation = std::move(generalInformation);
  m_preview = std::move(preview);
  m_printSetup = std::move(printSetup);
  m_setupFileName = setupFileName;
  m_platformRecordStatus = platformRecordStatus;
  m_platformRecord = platformRecord;
  // A null record gets size 0 whatever the caller passed, so the stored size never promises bytes
  // that are not there. The module record below is treated the same way.
  m_platformRecordSize = platformRecord != nullptr ? platformRecordSize : 0;
  m_moduleRecordMissing = moduleRecordMissing;
  m_moduleRecord = moduleRecord;
  m_moduleRecordSize = moduleRecord != nullptr ? moduleRecordSize : 0;
  m_inspectionFlag1 = inspectionFlag1;
  m_inspectionFlag2 = inspectionFlag2;
  m_moduleType = moduleType;
  m_logoSource = logoSource;
}

void CReportHeaderSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_DATE_OF_PRINT", 20421},
      {u"TITLE_SOFTWARE_VERSION_OF_PRINT", 20422},
      {u"TITLE_SETUP_FILENAME", 20423},
      {u"TITLE_DATE_OF_INSPECTION", 32858},
      {u"TITLE_SOFTWARE_VERSION_OF_INSPECTION", 32859},
      {u"TITLE_EQUIPMENT_TYPE", 32860},
      {u"TITLE_EQUIPMENT_SERIAL_NUMBER", 32861},
      {u"TITLE_MODULE_TYPE", 32862},
      {u"TITLE_MODULE_SERIAL_NUMBER", 32863},
      {u"TITLE_CALIBRATION_DUE", 32864},
      {u"TITLE_REPORT", 20317},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

// Default that shows the name given to SetData; a report with another source for the name
// overrides it.
void CReportHeaderSection::GetSetupFileName(CString& text) { text = m_setupFileName; }

// The preview is checked first, so without one the date is unavailable even for a live inspection.
// With a preview, live data gets today's date and data from a document gets the day it was saved.
void CReportHeaderSection::GetInspectionDate(CString& text) {
  if (!m_preview) {
    text = NotAvailable();
  } else if (!FromDocument()) {
    text = Today();
  } else {
    // The conversion splits the stored OLE date into calendar parts; the time of day is dropped.
    const COleDateTime saved(m_preview->GetSaveDateTimeValue());
    text = DateText(saved.GetYear(), saved.GetMonth(), saved.GetDay());
  }
}

// The header text hangs on the same include-note switch as the notes: off or no print setup gives
// an empty text, on without general information gives NotAvailable.
void CReportHeaderSection::GetHeaderText(CString& text) {
  text.Empty();
  if (!m_printSetup || m_printSetup->GetIncludeNoteValue() == 0) return;
  text = m_generalInformation ? CString(static_cast<LPCWSTR>(m_generalInformation->GetHeaderValue())) : NotAvailable();
}

// Finds the version of the software that made the inspection. Live data comes from the running
// program, so its own version is the answer; for a document the version is taken from the saved
// general information.
CString CReportHeaderSection::InspectionVersion() {
  if (!FromDocument()) return CSystemInfo::GetFormatedCurrentApplicationVersion();
  if (!m_generalInformation) return NotAvailable();
  const ULONG major = m_generalInformation->GetMajorVersionValue();
  // A major version of 0 is taken as no version recorded, and the remaining version fields are not
  // looked at.
  if (major == 0) return NotAvailable();
  const ULONG flags = m_generalInformation->GetFileFlags_ForOldApplicationVersionStandardValue();
  // This flags value selects the version text that was saved ready for display. With other flags
  // the text is put together from the four version numbers and the flags by the formatter for the
  // old standard.
  if (flags == 0xFFFFFFFF) {
    return static_cast<LPCWSTR>(m_generalInformation->GetFormatedSavingApplicationVersionValue());
  }
  return CSystemInfo::FormatFileVersionOfOldFileVersionStandard(
      static_cast<int>(major), static_cast<int>(m_generalInformation->GetMinorVersionValue()),
      static_cast<int>(m_generalInformation->GetRevisionVersionValue()),
      static_cast<int>(m_generalInformation->GetBuildVersionValue()), static_cast<int>(flags));
}

// Most branches only fill text, which is written once at the end. LOGO writes its own output and
// an unknown keyword is reported instead, so both return early to avoid a second, empty write.
void CReportHeaderSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"DATE_OF_PRINT") {
    text = Today();
  } else if (keyword == u"SOFTWARE_VERSION_OF_PRINT") {
    text = CSystemInfo::GetFormatedCurrentApplicationVersion();
  } else if (keyword == u"SETUP_FILENAME") {
    GetSetupFileName(text);
  } else if (keyword == u"DATE_OF_INSPECTION") {
    GetInspectionDate(text);
  } else if (keyword == u"SOFTWARE_VERSION_OF_INSPECTION") {
    text = InspectionVersion();
  } else if (keyword == u"EQUIPMENT_TYPE") {
    static const UINT kModels[] = {32839, 32840, 32841, 32842};
    const uint8_t model = report::RecordByte(m_platformRecord, m_platformRecordSize, kPlatformModel);
    // The status test covers a missing record, and the limit of 4 keeps an unknown model from
    // reading past kModels. Model 2, for example, loads 32841. A new model needs both a table
    // entry and a higher limit.
    text = m_platformRecordStatus == kNoPlatformRecord || model >= 4 ? NotAvailable() : LoadReportString(kModels[model]);
  } else if (keyword == u"EQUIPMENT_SERIAL_NUMBER") {
    if (m_platformRecordStatus == kNoPlatformRecord) {
      text = NotAvailable();
    } else {
      // The record's version has to be read before the serial number, because it decides which of
      // the two offsets holds the text.
      const uint16_t version = report::RecordWord(m_platformRecord, m_platformRecordSize, kPlatformVersion);
      text = report::RecordText(m_platformRecord, m_platformRecordSize,
                                version < kPlatformSerialMovedAt ? kPlatformSerialOld : kPlatformSerial, kSerialLength);
    }
  } else if (keyword == u"MODULE_TYPE") {
    text = m_moduleType;
  } else if (keyword == u"MODULE_SERIAL_NUMBER") {
    const uint16_t version = report::RecordWord(m_moduleRecord, m_moduleRecordSize, kModuleVersion);
    // Old layouts say in a separate word whether a serial number exists, and only for them is it
    // consulted. Version 3 with a 0 there gives NotAvailable, version 3 with a 1 is read at offset
    // 24, and version 4 is read at offset 252 whatever that word holds.
    if (m_moduleRecordMissing != 0 || m_moduleRecordSize == 0 ||
        (version < kModuleSerialMovedAt &&
         report::RecordWord(m_moduleRecord, m_moduleRecordSize, kModuleSerialPresent) == 0)) {
      text = NotAvailable();
    } else {
      text = report::RecordText(m_moduleRecord, m_moduleRecordSize,
                                version < kModuleSerialMovedAt ? kModuleSerialOld : kModuleSerial, kSerialLength);
    }
  } else if (keyword == u"CALIBRATION_DUE") {
    const uint16_t version = report::RecordWord(m_moduleRecord, m_moduleRecordSize, kModuleVersion);
    // Version 1 module records are treated as having no calibration date, so they are not passed
    // to CalibrationDueText.
    text = m_moduleRecordMissing != 0 || version == 1 ? CString()
                                                      : report::CalibrationDueText(m_moduleRecord, m_moduleRecordSize);
    // One test catches the cases ruled out above as well as a record for which CalibrationDueText
    // yields no text.
    if (text.IsEmpty()) text = NotAvailable();
  } else if (keyword == u"LOGO") {
    report::WriteLogo(m_logoSource, m_absoluteFilesFolder, m_relativeFilesFolder);
    return;
  } else if (keyword == u"HEADER") {
    GetHeaderText(text);
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

// ---- Scan area -------------------------------------------------------------------------------

CScanAreaSection::CScanAreaSection() : CReportSection(20380) {}

// The factor turns stored lengths into the unit named by unitText, so the two have to be passed as
// a matching pair.
void CScanAreaSection::SetData(IPatchPtr patch, IMechanicalPtr mechanical, const double& unitFactor,
                               const CString& unitText) {
  m_patch = std::move(patch);
  m_mechanical = std::move(mechanical);
  m_unitFactor = unitFactor;
  m_unitText = unitText;
}

// The number of decimals is passed as the precision of the format. With a factor of 1000, 2
// decimals and the unit mm, 0.0125 becomes "12.50 mm". The cast is needed because a variable
// argument list does not convert a CString to a character pointer by itself.
void CScanAreaSection::FormatLength(const double& value, CString& text) {
  text.Format(u"%.*f %s", m_decimals, value * m_unitFactor, static_cast<LPCWSTR>(m_unitText));
}

void CScanAreaSection::GetIndexStartText(CString& text) {
  text.Empty();
  if (m_patch) FormatLength(m_patch->GetIndexStartValue(), text);
}

void CScanAreaSection::GetIndexLengthText(CString& text) {
  text.Empty();
  if (m_patch) {
    // One increment is taken off the span, so the length runs to one step before the end value:
    // start 0, end 10 and increment 1 give 9.
    FormatLength(m_patch->GetIndexEndValue() - m_patch->GetIndexIncrementValue() - m_patch->GetIndexStartValue(), text);
  }
}

void CScanAreaSection::GetIndexResolutionText(CString& text) {
  text.Empty();
  if (m_patch) FormatLength(m_patch->GetIndexIncrementValue(), text);
}

int CScanAreaSection::Positioning(ULONG axis) {
  if (!m_patch) return -1;
  IAxisPtr a = Optional<IAxisPtr>([&](IAxis** out) { return m_patch->GetAxis(axis, out); });
  return a ? static_cast<int>(a->GetPositioningValue()) : -1;
}

// Positioning 1 and 2 stand for the encoders with index 0 and 1. Refusing other values first also
// keeps the subtraction below from wrapping to a huge index when positioning is 0.
IEncoderPtr CScanAreaSection::EncoderOf(int positioning) {
  if (!m_mechanical || (positioning != 1 && positioning != 2)) return IEncoderPtr();
  return Optional<IEncoderPtr>(
      [&](IEncoder** out) { return m_mechanical->GetEncoder(static_cast<ULONG>(positioning - 1), out); });
}

// Positioning decides before any encoder is looked up: below 0 gives NotAvailable, 0 and 3 to 5
// share one text for axes without an encoder, and 6 or more is unknown. Only 1 and 2 go on to the
// encoder's own data.
CString CScanAreaSection::EncoderText(ULONG axis, const CString& item) {
  const int p = Positioning(axis);
  if (p < 0) return NotAvailable();
  if (p != 1 && p != 2) return p == 0 || (p >= 3 && p <= 5) ? LoadReportString(33002) : NotAvailable();
  CString text;
  // The number shown is the positioning itself, counted from 1, so it is available even when the
  // encoder object is not.
  if (item == u"ID") {
    text.Format(u"%d", p);
    return text;
  }
  IEncoderPtr encoder = EncoderOf(p);
  if (!encoder) return NotAvailable();
  if (item == u"TYPE") {
    // Indexed by the encoder's type value, so the order of the entries matters; the resource
    // numbers are not consecutive and cannot be computed. The bound of 9 below has to follow the
    // table's size.
    static const UINT kTypes[] = {20151, 20154, 20156, 20152, 32931, 32932, 32933, 32934, 32935};
    const long type = static_cast<long>(encoder->GetTypeValue());
    return type >= 0 && type < 9 ? LoadReportString(kTypes[type]) : NotAvailable();
  }
  if (item == u"RESOLUTION") {
    // Steps per length are divided by the factor where lengths are multiplied: 12000 steps with a
    // factor of 1000 show as 12 per unit. A factor of 0, the value before SetData, shows 0 instead
    // of dividing by zero.
    text.Format(u"%.*f step/%s", m_decimals, m_unitFactor != 0.0 ? encoder->GetResolutionValue() / m_unitFactor : 0.0,
                static_cast<LPCWSTR>(m_unitText));
    return text;
  }
  // Polarity is reached by elimination: an item other than ID, TYPE or RESOLUTION ends here, so a
  // new item needs its own test above this line.
  const long polarity = encoder->GetPolarityValue();
  return polarity == 0 ? LoadReportString(32999) : polarity == 1 ? LoadReportString(33000) : NotAvailable();
}

void CScanAreaSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 20315},          {u"TITLE_SCAN_START", 20331},     {u"TITLE_SCAN_LENGTH", 20329},
      {u"TITLE_SCAN_RESOLUTION", 20330},  {u"TITLE_INDEX_START", 20328},    {u"TITLE_INDEX_LENGTH", 20326},
      {u"TITLE_INDEX_RESOLUTION", 20327}, {u"TITLE_AXIS", 20250},           {u"TITLE_ENCODER", 20251},
      {u"TITLE_ENCODER_TYPE", 20253},     {u"TITLE_ENCODER_RESOLUTION", 20252}, {u"TITLE_ENCODER_POLARITY", 33001},
      {u"TITLE_INDEX", 20254},            {u"TITLE_SCAN", 20255},           {u"TITLE_SYNCHRO", 32982},
  };
  if (keyword == u"TITLE_SCAN_SPEED") {
    const long p = static_cast<long>(m_patch->GetAxisValue(0)->GetPositioningValue());
    // The speed title has two wordings, chosen by how the scan axis is positioned: 1 and 2, the
    // encoder cases, take 33207 and the others 33175.
    WriteText(LoadReportString(p == 1 || p == 2 ? 33207 : 33175));
  } else if (!WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

// Scan texts and the scan rate come from the report's subclass, while the index texts have
// defaults in this class. Encoder keywords are looked up last, in a table.
void CScanAreaSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"SCAN_START") {
    GetScanStartText(text);
  } else if (keyword == u"SCAN_LENGTH") {
    GetScanLengthText(text);
  } else if (keyword == u"SCAN_RESOLUTION") {
    GetScanResolutionText(text);
  } else if (keyword == u"INDEX_START") {
    GetIndexStartText(text);
  } else if (keyword == u"INDEX_LENGTH") {
    GetIndexLengthText(text);
  } else if (keyword == u"INDEX_RESOLUTION") {
    GetIndexResolutionText(text);
  } else if (keyword == u"SYNCHRO") {
    const long p = static_cast<long>(m_patch->GetAxisValue(0)->GetPositioningValue());
    // Shows what drives the scan: positioning 0 has its own text, both encoders share one, and
    // other values are not available.
    text = p == 0 ? LoadReportString(32983) : p == 1 || p == 2 ? LoadReportString(32984) : NotAvailable();
  } else if (keyword == u"SCAN_SPEED") {
    // Positions per second times the distance between positions gives the speed: 200 a second at
    // 0.0005 with a factor of 1000 is 100 units a second.
    text.Format(u"%.*f %s/s", m_decimals, GetScanRate() * m_patch->GetScanIncrementValue() * m_unitFactor,
                static_cast<LPCWSTR>(m_unitText));
  } else {
    // Splits a keyword into axis and item, so one function serves all eight: INDEX_ENCODER_TYPE
    // becomes axis 1 and TYPE. The item names have to match those tested in EncoderText.
    static const struct {
      const char16_t* keyword;
      ULONG axis;
      const char16_t* item;
    } kEncoder[] = {{u"SCAN_ENCODER_ID", 0, u"ID"},
                    {u"INDEX_ENCODER_ID", 1, u"ID"},
                    {u"SCAN_ENCODER_TYPE", 0, u"TYPE"},
                    {u"INDEX_ENCODER_TYPE", 1, u"TYPE"},
                    {u"SCAN_ENCODER_RESOLUTION", 0, u"RESOLUTION"},
                    {u"INDEX_ENCODER_RESOLUTION", 1, u"RESOLUTION"},
                    {u"SCAN_ENCODER_POLARITY", 0, u"POLARITY"},
                    {u"INDEX_ENCODER_POLARITY", 1, u"POLARITY"}};
    // A separate flag records the match, so the decision does not rest on the text, which could be
    // empty for a known keyword.
    bool found = false;
    for (const auto& entry : kEncoder) {
      if (keyword == entry.keyword) {
        text = EncoderText(entry.axis, entry.item);
        found = true;
        break;
      }
    }
    if (!found) {
      UnsupportedKeyword(keyword, parameters);
      return;
    }
  }
  WriteText(text);
}

// ---- Part ------------------------------------------------------------------------------------

CPartSection::CPartSection() : CReportSection(33178) {}

void CPartSection::SetData(ISpecimenPtr specimen, const double& unitFactor, const CString& unitText) {
  m_specimen = std::move(specimen);
  // Reads the member, not the parameter, which was emptied by the move above. Both groups are
  // fetched once here and become null together with the specimen, so no group of an earlier part
  // remains.
  m_dimension = m_specimen ? m_specimen->GetSpecimenDimensionGroupValue() : ISpecimenDimensionPtr();
  m_information = m_specimen ? m_specimen->GetSpecimenInformationGroupValue() : ISpecimenInformationPtr();
  m_unitFactor = unitFactor;
  m_unitText = unitText;
}

// Same format as CScanAreaSection::FormatLength, but returned by value so that it can be used
// inside an expression.
CString CPartSection::Length(double value) const {
  CString text;
  text.Format(u"%.*f %s", m_decimals, value * m_unitFactor, static_cast<LPCWSTR>(m_unitText));
  return text;
}

void CPartSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 33186}, {u"TITLE_MATERIAL_TYPE", 33179}, {u"TITLE_GEOMETRY", 33180}, {u"TITLE_THICKNESS", 33181}};
  if (keyword == u"TITLE_DIAMETER") {
    // A plate has no diameter, so its title is left blank; GetValue makes the same test, and the
    // two have to stay in step.
    WriteText(m_information->GetTypeValue() != Specimen_INFO_PLATE ? LoadReportString(33182) : CString());
  } else if (!WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

void CPartSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"MATERIAL_TYPE") {
    const long material = static_cast<long>(m_information->GetMaterialTypeValue());
    // The custom material and unknown ones have no name of the table.
    text = material >= 0 && material < kMaterialCount ? LoadReportString(kMaterialFirst + static_cast<UINT>(material))
                                                      : NotAvailable();
  } else if (keyword == u"GEOMETRY") {
    // The geometry value picks one of three names, 0 to 2; a value outside that range shows
    // NotAvailable.
    const long g = static_cast<long>(m_information->GetTypeValue());
    text = g == 0 ? LoadReportString(33183) : g == 1 ? LoadReportString(33184) : g == 2 ? LoadReportString(33185)
                                                                                        : NotAvailable();
  } else if (keyword == u"THICKNESS") {
    text = Length(m_dimension->GetZ2Value());
  } else if (keyword == u"DIAMETER") {
    // The stored size is a radius, hence the doubling: 0.05 with a factor of 1000 gives 100. For a
    // plate the text stays empty and is still written below.
    if (m_information->GetTypeValue() != Specimen_INFO_PLATE) text = Length(2.0 * m_dimension->GetExternalRadiusValue());
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}
