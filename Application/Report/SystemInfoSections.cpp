/*
 * Turns the keywords of the system information page into text. A section that needs data gets it
 * through SetData first; GetTitle then usually looks a caption up in a keyword table, and GetValue
 * picks a value by keyword and writes it. The platform and module records are read as raw bytes at
 * fixed offsets, and a state kept beside them decides between a value and the not-available text.
 * Keywords that these methods do not know go to UnsupportedKeyword.
 */
#include "Application/Report/SystemInfoSections.h"

#include <cstdint>
#include <cstdio>

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportRecords.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Application/Report/StringFileInfo.h"
#include "Platform/Kernel/CStreams.h"
#include "System/Boardservices/CDiskStorageCapacityInfo.h"
#include "System/Boardservices/CFirmwareInfo.h"

using report::Keyword;
using report::LoadReportString;
using report::NotAvailable;
using report::WriteTableString;

namespace {

constexpr size_t kPlatformSize = sizeof(tPlatformIdInformation2);
constexpr size_t kModuleSize = sizeof(SModuleInformations);
// Fits the offsets used below: 244 + 32 = 276, where the platform's amp value starts, and 252 + 32
// = 284, where the module's batch number starts.
constexpr size_t kTextLength = 32;

const uint8_t* Bytes(const void* record) { return static_cast<const uint8_t*>(record); }

// Joins two words, the low one first: 0x0003 at the offset and 0x0002 two bytes on give
// 0x00020003. The upper word is widened before the shift, because as a signed int 0x8000 or more
// would overflow.
uint32_t RecordLong(const uint8_t* record, size_t size, size_t offset) {
  return report::RecordWord(record, size, offset) |
         (static_cast<uint32_t>(report::RecordWord(record, size, offset + 2)) << 16);
}

CString Hex(uint32_t value) {
  CString text;
  text.Format(u"0x%X", value);
  return text;
}

}  // namespace

// ---- Disk storage -----------------------------------------------------------------------------

CDiskStorageSection::CDiskStorageSection() : CReportSection(IDS_REPORT_CAPTION_DISK_STORAGE) {}

// A false result from WriteTableString means that the table lacks the keyword. The other title
// tables are used the same way.
void CDiskStorageSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 20359},         {u"TITLE_TOTAL", 34000},           {u"TITLE_FREE", 34001},
      {u"TITLE_DEVICE", 34002},          {u"TITLE_ROOT", 34003},            {u"TITLE_INTERNAL_USER", 34004},
      {u"TITLE_STORAGECARD", 34005},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CDiskStorageSection::GetValue(const CString& keyword, const CString& parameters) {
  // Rejecting other keywords here lets the choice below treat whatever is not TOTAL as FREE.
  if (keyword != u"TOTAL" && keyword != u"FREE") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Starts at zero, so a query that stores nothing shows as 0 bytes.
  CDiskStorageCapacityInfo::SDiskStorage storage{0, 0, 0};
  CDiskStorageCapacityInfo().GetDiskStorageCapacityInfo(parameters, &storage);
  CString text;
  text.Format(u"%llu bytes", static_cast<unsigned long long>(keyword == u"TOTAL" ? storage.totalBytes
                                                                                   : storage.totalFreeBytes));
  WriteText(text);
}

// ---- Executables ------------------------------------------------------------------------------

CExecutablesSection::CExecutablesSection() : CReportSection(IDS_REPORT_CAPTION_EXE) {}

// Neither path is opened here: the files are read when their keyword is asked for.
void CExecutablesSection::SetData(const CSystemInfo::SMainProcessInfo& process, const CString& updateProgramPath,
                                  const CString& updateImagePath) {
  m_process = process;
  m_updateProgramPath = updateProgramPath;
  m_updateImagePath = updateImagePath;
}

void CExecutablesSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 34010},
      {u"TITLE_OS_VERSION", 34011},
      {u"TITLE_SYSTEM_VERSION", 34012},
      {u"TITLE_UPDATE_PROGRAM_VERSION", 34013},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CExecutablesSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"OS_VERSION") {
    WriteText(OperatingSystemVersion());
  } else if (keyword == u"SYSTEM_VERSION") {
    WriteText(InstalledSystemVersion());
  } else if (keyword == u"UPDATE_PROGRAM_VERSION") {
    WriteText(UpdateProgramVersion());
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// A build number of zero selects string 20290, which gets major and minor only; otherwise string
// 20291 gets the build as a third argument. The placeholders in both strings must match these int
// arguments in number and order.
CString CExecutablesSection::OperatingSystemVersion() const {
  CString text;
  const int major = static_cast<int>(m_process.osMajorVersion);
  const int minor = static_cast<int>(m_process.osMinorVersion);
  if (m_process.osBuildNumber == 0) {
    text.Format(LoadReportString(20290), major, minor);
  } else {
    text.Format(LoadReportString(20291), major, minor, static_cast<int>(m_process.osBuildNumber));
  }
  return text;
}

// Decodes the version from the first 52 bytes of the image. An empty path, a file that does not
// open and a file shorter than the header all give the not-available text.
CString CExecutablesSection::InstalledSystemVersion() const {
  constexpr size_t kHeaderSize = 52;
  uint8_t header[kHeaderSize];
  FILE* file = m_updateImagePath.IsEmpty() ? nullptr : _wfopen(m_updateImagePath, u"rb");
  if (file == nullptr) return NotAvailable();
  const size_t read = std::fread(header, 1, kHeaderSize, file);
  std::fclose(file);
  if (read < kHeaderSize) return NotAvailable();
  const uint32_t version = RecordLong(header, kHeaderSize, 16);
  const uint32_t build = RecordLong(header, kHeaderSize, 20);
  const int major = static_cast<int>(version >> 16);
  const int minor = static_cast<int>(version & 0xFFFF);
  const int code = static_cast<int>(build >> 16);
  CString text;
  // The upper half of the build word picks the letter: below 100 is D, 100 to 199 is B, 200 and up
  // is R, with the base subtracted. For version 0x00020003, which is 2.3, build 0x00050007 prints
  // 2.3D5T7, 0x00690000 (105) prints 2.3B5 and 0x00CA0000 (202) prints 2.3R2. The lower half shows
  // only in the D form.
  if (code < 100) {
    text.Format(u"%d.%dD%dT%d", major, minor, code, static_cast<int>(build & 0xFFFF));
  } else if (code < 200) {
    text.Format(u"%d.%dB%d", major, minor, code - 100);
  } else {
    text.Format(u"%d.%dR%d", major, minor, code - 200);
  }
  return text;
}

CString CExecutablesSection::UpdateProgramVersion() const {
  const StringFileInfo info(m_updateProgramPath);
  // The first translation listed is used, whatever its language; front() needs a list that is not
  // empty.
  if (info.GetTranslations().empty()) return NotAvailable();
  const StringFileInfo::Translation& first = info.GetTranslations().front();
  CString fileVersion;
  CString productVersion;
  if (!info.GetString(first, u"FileVersion", fileVersion) || !info.GetString(first, u"ProductVersion", productVersion)) {
    return NotAvailable();
  }
  return productVersion;
}

// ---- Platform ---------------------------------------------------------------------------------

CPlatformSection::CPlatformSection() : CReportSection(IDS_REPORT_CAPTION_SYSTEM_INFO) {}

// Keeps the pointer and no copy, so the record must stay alive until the last GetValue or GetTitle
// that reads it. The same holds for the other sections that take a record.
void CPlatformSection::SetData(int state, const tPlatformIdInformation2* record) {
  m_state = state;
  m_record = record;
}

void CPlatformSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 34020},        {u"TITLE_BOARD_REVISION", 32824}, {u"TITLE_PLATFORM_SERIAL_NUMBER", 32825},
      {u"TITLE_PLATFORM_BATCH_NUMBER", 34021}, {u"TITLE_AMP", 32826},     {u"TITLE_SDRAM_LENGTH", 34022},
      {u"TITLE_MAC_ADDRESS", 34023},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CPlatformSection::GetValue(const CString& keyword, const CString& parameters) {
  static const char16_t* const kValues[] = {u"BOARD_REVISION", u"PLATFORM_SERIAL_NUMBER", u"PLATFORM_BATCH_NUMBER",
                                            u"AMP", u"SDRAM_LENGTH", u"MAC_ADDRESS"};
  // Unknown keywords are reported even when the record is missing, and the final else below can
  // only be MAC_ADDRESS.
  if (!report::IsOneOf(keyword, kValues)) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Only a missing record stops the output; one with a bad checksum is still decoded, and the page
  // header carries the warning.
  if (m_state == kPlatformRecordMissing) {
    WriteText(NotAvailable());
    return;
  }
  const uint8_t* record = Bytes(m_record);
  CString text;
  if (keyword == u"BOARD_REVISION") {
    static const char16_t* const kRevisions[] = {u"KGRL614A", u"KGRL614B", u"KGRL614C", u"KGRL614D", u"KGRL614E"};
    const uint8_t revision = report::RecordByte(record, kPlatformSize, 16);
    // Values 0 to 4 select a name, so 2 gives KGRL614C; a higher one leaves the text empty instead
    // of indexing past the array.
    if (revision < 5) text = kRevisions[revision];
  } else if (keyword == u"PLATFORM_SERIAL_NUMBER") {
    // From 5 on in the word at offset 2, the serial number is read at 244. Below that it comes
    // from 17, the field the batch number also uses, so such a record shows the same text for
    // both.
    const bool moved = report::RecordWord(record, kPlatformSize, 2) >= 5;
    text = report::RecordText(record, kPlatformSize, moved ? 244 : 17, kTextLength);
  } else if (keyword == u"PLATFORM_BATCH_NUMBER") {
    text = report::RecordText(record, kPlatformSize, 17, kTextLength);
  } else if (keyword == u"AMP") {
    text = Hex(RecordLong(record, kPlatformSize, 276));
  } else if (keyword == u"SDRAM_LENGTH") {
    const uint8_t code = report::RecordByte(record, kPlatformSize, 56);
    // The code is a letter, and each step from Q to T doubles the size from 64 to 512. Any other
    // code writes an empty value.
    const int megabytes = code == 'Q' ? 64 : code == 'R' ? 128 : code == 'S' ? 256 : code == 'T' ? 512 : 0;
    if (megabytes != 0) text.Format(LoadReportString(32844), megabytes);
  } else {
    uint8_t mac[6];
    for (int i = 0; i < 6; ++i) mac[i] = report::RecordByte(record, kPlatformSize, 186 + i);
    text.Format(u"%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  }
  WriteText(text);
}

// ---- Keyboard controller ----------------------------------------------------------------------

CKeyboardSection::CKeyboardSection() : CReportSection(IDS_REPORT_CAPTION_KEYBOARD) {}

// The values come from the keyboard, but GetValue withholds serial, revision and amp when the
// platform record is missing.
void CKeyboardSection::SetData(HANDLE keyboard, int platformState) {
  m_keyboard.SetKeyboardHandle(keyboard);
  m_platformState = platformState;
}

void CKeyboardSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 32888}, {u"TITLE_VERSION", 32889}, {u"TITLE_SERIAL", 32890},
      {u"TITLE_REVISION", 32891}, {u"TITLE_AMP", 32892},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

// The order of the tests matters: VERSION is answered whatever the platform state, unknown
// keywords are reported next, and only then does a missing record turn the remaining three into
// the not-available text.
void CKeyboardSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"VERSION") {
    unsigned long version = 0xFFFFFFFF;
    m_keyboard.GetKeyboardVersion(&version);
    CFirmwareInfo::VersionDwordToString(static_cast<DWORD>(version), text);
  } else if (keyword != u"SERIAL" && keyword != u"REVISION" && keyword != u"AMP") {
    UnsupportedKeyword(keyword, parameters);
    return;
  } else if (m_platformState == kPlatformRecordMissing) {
    text = NotAvailable();
  } else if (keyword == u"SERIAL") {
    unsigned long serial = 0;
    m_keyboard.GetSerialNumber(&serial);
    // The low byte goes after the dash: 0x00123405 prints 4660-5.
    text.Format(u"%d-%d", static_cast<int>(serial >> 8), static_cast<int>(serial & 0xFF));
  } else if (keyword == u"REVISION") {
    // The dash is what the page shows if the call leaves the variable untouched.
    unsigned short revision = u'-';
    m_keyboard.GetCardRevision(&revision);
    text.Format(u"%c", static_cast<int>(revision));
  } else {
    unsigned short amp = 0;
    m_keyboard.GetCardAmp(&amp);
    text = Hex(amp);
  }
  WriteText(text);
}

// ---- Page header ------------------------------------------------------------------------------

CSystemInfoHeaderSection::CSystemInfoHeaderSection() : CReportSection(IDS_REPORT_CAPTION_SYSTEM_HEADER) {}

void CSystemInfoHeaderSection::SetData(int platformState, const tPlatformIdInformation2* record,
                                       const CString& logoPath) {
  m_state = platformState;
  m_record = record;
  m_logoPath = logoPath;
}

void CSystemInfoHeaderSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (keyword != u"TITLE_CONFIGURATION") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Has to come before the record is read, as this state means there is no model byte to look at.
  if (m_state == kPlatformRecordMissing) {
    WriteText(LoadReportString(32843));
    return;
  }
  static const UINT kModels[] = {32839, 32840, 32841, 32842};
  const uint8_t model = report::RecordByte(Bytes(m_record), kPlatformSize, 57);
  CString text;
  // Model bytes 0 to 3 pick strings 32839 to 32842; a higher one puts an empty name into the
  // title. The temporary CString lives until the end of the full expression, so its pointer stays
  // valid during Format.
  text.Format(LoadReportString(20319),
              static_cast<LPCWSTR>(model < 4 ? LoadReportString(kModels[model]) : CString()));
  WriteText(text);
}

void CSystemInfoHeaderSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"WARNING_BAD_CRC") {
    // A valid record gives an empty warning, yet the tags and both line breaks are still written.
    const CString warning = m_state == kPlatformRecordBadChecksum ? LoadReportString(34030)
                            : m_state == kPlatformRecordMissing   ? LoadReportString(34031)
                                                                  : CString();
    CString html;
    html.Format(u"%s%s%s%s%s%s%s", u"<B>", u"<FONT COLOR=\"RED\">", static_cast<LPCWSTR>(warning), u"</FONT>",
                u"</B>", u"<BR>", u"<BR>");
    WriteHtml(html);
  } else if (keyword == u"LOGO") {
    report::WriteLogo(m_logoPath, m_absoluteFilesFolder, m_relativeFilesFolder);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// ---- Acquisition module -----------------------------------------------------------------------

CAcquisitionModuleSection::CAcquisitionModuleSection() : CReportSection(IDS_REPORT_CAPTION_SYSTEM_INFO) {}

void CAcquisitionModuleSection::SetData(int moduleState, const SModuleInformations* record,
                                        const CString& moduleType) {
  m_state = moduleState;
  m_record = record;
  m_moduleType = moduleType;
}

// Also holds the captions for the board values, since the board section defines no titles of its
// own.
void CAcquisitionModuleSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const Keyword kTitles[] = {
      {u"TITLE_SECTION", 34040},
      {u"TITLE_MODEL_NAME", 32939},
      {u"TITLE_NEXT_CALIBRATION", 34041},
      {u"TITLE_FPGA_VERSION", 34042},
      {u"TITLE_MODULE_SERIAL_NUMBER", 32895},
      {u"TITLE_MODULE_BATCH_NUMBER", 32896},
      {u"TITLE_BOARD_TYPE", 34043},
      {u"TITLE_BOARD_SERIAL_NUMBER", 34044},
      {u"TITLE_BOARD_REVISION", 32944},
      {u"TITLE_BOARD_AMP", 34045},
      {u"TITLE_BOARD_OPTIONS", 34046},
  };
  if (!WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CAcquisitionModuleSection::GetValue(const CString& keyword, const CString& parameters) {
  const uint8_t* record = Bytes(m_record);
  // This word decides which fields are read: the calibration date from 2 on, the serial and batch
  // numbers from 4 on.
  const uint16_t version = report::RecordWord(record, kModuleSize, 2);
  CString text;
  if (keyword == u"MODEL_NAME") {
    text = m_moduleType;
  } else if (keyword == u"NEXT_CALIBRATION") {
    if (m_state == eModuleID_Success && version >= 2) text = report::CalibrationDueText(record, kModuleSize, u"/");
    // Covers three cases at once: a state other than success, a version below 2, and a date for
    // which CalibrationDueText gives no text.
    if (text.IsEmpty()) text = NotAvailable();
  } else if (keyword == u"FPGA_VERSION") {
    CFirmwareInfo().GetAcquisitionFPGAVersion(text);
  } else if (keyword == u"MODULE_SERIAL_NUMBER" || keyword == u"MODULE_BATCH_NUMBER") {
    // Looser than the calibration test: only a failed read rules the record out, so the other
    // states still show the numbers.
    if (m_state == eModuleID_ReadFailed || version < 4) {
      text = NotAvailable();
    } else {
      text = report::RecordText(record, kModuleSize, keyword == u"MODULE_SERIAL_NUMBER" ? 252 : 284, kTextLength);
    }
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(text);
}

// ---- Acquisition board ------------------------------------------------------------------------

CAcquisitionBoardSection::CAcquisitionBoardSection() : CReportSection(IDS_REPORT_CAPTION_SYSTEM_INFO) {}

void CAcquisitionBoardSection::SetData(int moduleState, const SModuleInformations* record, int boardIndex) {
  m_state = moduleState;
  m_record = record;
  m_boardIndex = boardIndex;
}

void CAcquisitionBoardSection::GetValue(const CString& keyword, const CString& parameters) {
  static const char16_t* const kValues[] = {u"TYPE", u"SERIAL_NUMBER", u"REVISION", u"AMP", u"OPTIONS"};
  if (!report::IsOneOf(keyword, kValues)) {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // Stricter than the module's numbers: any state but success hides all values of the board.
  if (m_state != eModuleID_Success) {
    WriteText(NotAvailable());
    return;
  }
  const uint8_t* record = Bytes(m_record);
  const uint16_t version = report::RecordWord(record, kModuleSize, 2);
  // Boards are 56-byte blocks after the first 20 bytes, counted from zero: board 0 starts at 20,
  // board 1 at 76. The field offsets below are relative to that start.
  const size_t board = 20 + 56 * static_cast<size_t>(m_boardIndex);
  CString text;
  if (keyword == u"TYPE") {
    static const struct {
      uint8_t type;
      const char16_t* text;
    } kTypes[] = {{1, u"PA/16-128"},       {2, u"UT/1-CHANNEL"},    {4, u"UT"},
                  {6, u"UT-ECT"},          {10, u"PA (Board 1)"},   {11, u"PA (Board 2)"},
                  {12, u"PA/16-16"},       {126, u"PA/16-16M"},     {127, u"PA/16-64M"}};
    const uint8_t type = report::RecordByte(record, kModuleSize, board);
    // Set first, so that a type missing from the table, such as 3, keeps this text.
    text = NotAvailable();
    for (const auto& entry : kTypes) {
      if (entry.type == type) text = entry.text;
    }
  } else if (keyword == u"SERIAL_NUMBER") {
    text = report::RecordText(record, kModuleSize, board + 4, kTextLength);
  } else if (keyword == u"REVISION") {
    text.Format(u"%c", static_cast<int>(report::RecordWord(record, kModuleSize, board + 2)));
  } else if (version < 2) {
    // Type, serial number and revision are read from any version, while amp and options need 2 or
    // later, so this branch must stay between the two groups.
    text = NotAvailable();
  } else if (keyword == u"AMP") {
    text = Hex(report::RecordWord(record, kModuleSize, board + 36));
  } else {
    uint8_t options[6];
    // Six single bytes, at 58 to 63 for board 0, right after the amp word at 56.
    for (int i = 0; i < 6; ++i) options[i] = report::RecordByte(record, kModuleSize, board + 38 + i);
    text.Format(u"0x%X,0x%X,0x%X,0x%X,0x%X,0x%X", options[0], options[1], options[2], options[3], options[4],
                options[5]);
  }
  WriteText(text);
}
