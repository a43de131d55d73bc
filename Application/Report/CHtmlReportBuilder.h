// The base of every page builder: it copies a template into the page and hands each custom tag
// ("<&SECTION/KEYWORD?NAME=value&...>") to the section that answers it. Sections with templates
// of their own are processed into the same page.
#pragma once

#include <cstdio>
#include <memory>

#include "Application/Report/CReportSection.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CHtmlReportBuilder {
 public:
  struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
  };
  using TemplateStream = std::unique_ptr<FILE, StreamCloser>;

  enum : int { kSectionUnknown = 0, kSectionHtmlHead = 1 };

  // Each template folder ends in a backslash or is empty.
  CHtmlReportBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                     IHXTIFF50Ptr document, const bool& threeDecimals);
  CHtmlReportBuilder(const CHtmlReportBuilder&) = delete;
  CHtmlReportBuilder& operator=(const CHtmlReportBuilder&) = delete;
  virtual ~CHtmlReportBuilder();

  virtual bool Build(const CString& outputPath) = 0;
  // Each level gives its sections the page's folders and decimals, after its base's part.
  virtual void PrepareSections() = 0;
  virtual void OutputKeyword(const int& id, const CString& keyword, const CString& parameters);
  virtual void OutputSection(const int& id, const CString& parameters);
  virtual void GetSectionId(const CString& sectionName, int& id);

  // True when the page could be created, whether or not its template was found. A failure of
  // the data raises _com_error E_UNEXPECTED; what was written stays in the page.
  bool Generate(const CString& outputPath, const CString& templateName, const int& templateCaptionId);
  void ProcessTemplate(FILE* templateFile);
  // The first of folder 1 and folder 2 that holds the template; empty when neither does.
  CString ResolveTemplatePath(const CString& templateName);
  // The template found by that search, open for reading; null when there is none. During a
  // page's build a template is read from its folder once and then copied from memory.
  TemplateStream OpenTemplate(const CString& templateName);
  // A section's own template, guarded against the section asking for itself.
  void ProcessSectionTemplate(CReportSection& section, const CString& templateName);
  // The same, with the errors naming `captionId` in place of the section's own caption.
  void ProcessSectionTemplate(CReportSection& section, const CString& templateName, int captionId);

  const CString& GetAbsoluteFilesFolder() const { return m_absoluteFilesFolder; }
  const CString& GetRelativeFilesFolder() const { return m_relativeFilesFolder; }

 protected:
  int GetDecimals() const { return m_threeDecimals ? 3 : 2; }

  HWND m_owner;
  IHXTIFF50Ptr m_document;
  bool m_threeDecimals;
  CString m_absoluteFilesFolder;
  CString m_relativeFilesFolder;
  CString m_templateFolder1;
  CString m_templateFolder2;
  CHtmlHeadSection m_htmlHead;

 private:
  struct TemplateCache;
  std::unique_ptr<TemplateCache> m_templates;
};
