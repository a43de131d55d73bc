// A section of a report page: it answers the custom tags of its name with HTML made from the
// data it was given.
#pragma once

#include "Platform/Kernel/CString.h"

class CReportSection {
 public:
  explicit CReportSection(int captionId);
  CReportSection(const CReportSection&) = delete;
  CReportSection& operator=(const CReportSection&) = delete;
  virtual ~CReportSection();

  // Title keywords begin with "TITLE_"; every other keyword is a value keyword. Both answer
  // "not supported" unless the section says otherwise.
  virtual void GetTitle(const CString& keyword, const CString& parameters);
  virtual void GetValue(const CString& keyword, const CString& parameters);

  // Outside its template (and unless its builder enabled it) a section answers no keyword.
  void HandleKeyword(const CString& keyword, const CString& parameters);
  void SetContext(const CString& absoluteFilesFolder, const CString& relativeFilesFolder, const int& decimals);

  int IsActive() const { return m_active; }
  void SetActive(int active) { m_active = active; }
  int GetCaptionId() const { return m_captionId; }

 protected:
  // The two stock handlers: the tag is not supported, or the tag writes nothing.
  static void UnsupportedKeyword(const CString& keyword, const CString& parameters);
  static void IgnoredKeyword(const CString& keyword, const CString& parameters);

  int m_active = 0;
  int m_captionId;
  CString m_absoluteFilesFolder;
  CString m_relativeFilesFolder;
  int m_decimals = 2;
};

// The page's head: the character set and the font size of the page.
class CHtmlHeadSection : public CReportSection {
 public:
  CHtmlHeadSection();
  void GetValue(const CString& keyword, const CString& parameters) override;
};
