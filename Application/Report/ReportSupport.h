// What the sections and builders of the report library share: keyword tables, the "N/A" text,
// document reads that may find nothing, and the user-field number of a tag.
#pragma once

#include <cstddef>

#include "Application/Report/CReportSection.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/StringArray.h"

namespace report {

struct Keyword {
  const char16_t* keyword;
  UINT string;
};

// Writes the string of a keyword of the table; false when the table has no such keyword.
template <size_t N>
bool WriteTableString(const Keyword (&table)[N], const CString& keyword) {
  for (const Keyword& entry : table) {
    if (keyword == entry.keyword) {
      WriteText(LoadReportString(entry.string));
      return true;
    }
  }
  return false;
}

// Copies the logo beside the page once and writes its image tag, found or not.
inline void WriteLogo(const CString& source, const CString& absoluteFilesFolder, const CString& relativeFilesFolder) {
  CopyFile(source, absoluteFilesFolder + u"Logo.jpg", TRUE);
  WriteHtml(ImageTag(relativeFilesFolder + u"Logo.jpg"));
}

// True when the keyword is one of the table's.
template <size_t N>
bool IsOneOf(const CString& keyword, const char16_t* const (&table)[N]) {
  for (const char16_t* entry : table) {
    if (keyword == entry) return true;
  }
  return false;
}

struct SectionName {
  const char16_t* name;
  int id;
};

// The id of a section name of the table; false for a name the table does not hold.
template <size_t N>
bool FindSectionId(const SectionName (&table)[N], const CString& name, int& id) {
  for (const SectionName& section : table) {
    if (name == section.name) {
      id = section.id;
      return true;
    }
  }
  return false;
}

inline CString NotAvailable() { return LoadReportString(IDS_REPORT_NOT_AVAILABLE); }

// A child the document does not hold is no object.
template <class Ptr, class Get>
Ptr Optional(Get get) {
  typename Ptr::ThisInterface* raw = nullptr;
  if (FAILED(get(&raw)) || raw == nullptr) return Ptr();
  return Ptr(raw, false);
}

// The text of a document call, or `fallback` when the document cannot give it.
template <class Get>
CString OrElse(Get get, const CString& fallback) {
  try {
    return get();
  } catch (...) {
    return fallback;
  }
}

// True when `path` lies inside one of `folders`. A path that climbs out of its folder is in none.
inline bool IsPathInFolders(const CString& path, const CStringArray& folders) {
  if (path.Find(u"..") >= 0 || path.IsEmpty() || path[0] != u'\\') return false;
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
    CString folder = folders[i];
    if (folder.IsEmpty()) continue;
    if (folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    if (path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0) return true;
  }
  return false;
}

// Marks the section busy and clears it however the work ends.
class BusySection {
 public:
  explicit BusySection(CReportSection& section) : m_section(section) { m_section.SetActive(1); }
  ~BusySection() { m_section.SetActive(0); }
  BusySection(const BusySection&) = delete;
  BusySection& operator=(const BusySection&) = delete;

 private:
  CReportSection& m_section;
};

inline constexpr int kFirstUserField = 1;
inline constexpr int kLastUserField = 10;

// The number of a "USER_FIELD=" parameter, or 0 after writing into the page why there is none.
inline int UserFieldNumber(const CString& parameters) {
  int number = 0;
  if (!GetIntegerTagParameter(parameters, u"USER_FIELD=", number)) {
    ReportInvalidParameter();
    return 0;
  }
  if (number < kFirstUserField || number > kLastUserField) {
    CString text;
    text.Format(LoadReportString(IDS_REPORT_USER_FIELD_NOT_FOUND), number);
    WriteText(text);
    return 0;
  }
  return number;
}

// TITLE and VALUE of a user field, of a report or of a preview.
template <class Field>
bool WriteUserFieldKeyword(Field& field, const CString& keyword) {
  if (keyword == u"TITLE") {
    WriteText(OrElse([&] { return CString(static_cast<LPCWSTR>(field->GetNameValue())); }, NotAvailable()));
  } else if (keyword == u"VALUE") {
    WriteText(OrElse([&] { return CString(static_cast<LPCWSTR>(field->GetValueValue())); }, NotAvailable()));
  } else {
    return false;
  }
  return true;
}

}  // namespace report
