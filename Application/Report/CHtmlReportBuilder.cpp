/*
 * Builds an HTML page by copying a template byte by byte and replacing its custom tags with what
 * the virtual section methods write. Generate works out the folders, opens the page, makes it the
 * current output and runs the main template through ProcessTemplate. A tag may start a further
 * template, which goes through ProcessTemplate again into the same output, so the calls nest as
 * the templates do. Templates come from a cache that lasts for one page, and an active flag on
 * each section stops a template from including itself without end.
 */
#include "Application/Report/CHtmlReportBuilder.h"

#include <map>
#include <memory>
#include <string>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"
#include "Platform/Com/ComError.h"
#include "Platform/Kernel/CStreams.h"

namespace {

constexpr char16_t kHtmlHeadTemplate[] = u"Template_HTMLHead.htm";
constexpr char16_t kBodyEnd[] = u"</BODY>";
constexpr char16_t kBodyEndAnchor[] = u"<A HREF=\"\">&nbsp;</A>";

// A template byte as the character it stands for: templates are 7-bit, and what is not is taken
// as Latin-1.
// The 8-bit characters of a tag, gathered before they become one text.
CString Latin1(const std::u16string& bytes) { return CString(bytes.c_str()); }

// The template stream is the builder's own: its bytes are read without the stream's lock.
int NextByte(FILE* stream) { return getc_unlocked(stream); }

// Keeps the low 8 bits, so byte 0xE9 becomes the character U+00E9.
void AppendByte(std::u16string& text, int byte) { text.push_back(static_cast<char16_t>(byte & 0xFF)); }

}  // namespace

// The templates a page's build has read, by name: blocks repeated per group or per indication
// are copied from memory, not opened again.
struct CHtmlReportBuilder::TemplateCache {
  // The key is the bare template name, without the folder it was found in. Open memory streams
  // point into these strings, so an entry must not be changed or removed while a stream on it is
  // in use.
  std::map<std::u16string, std::string> bytes;
};

CHtmlReportBuilder::CHtmlReportBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                                       IHXTIFF50Ptr document, const bool& threeDecimals)
    : m_owner(owner),
      m_document(std::move(document)),
      m_threeDecimals(threeDecimals),
      m_templateFolder1(templateFolder1),
      m_templateFolder2(templateFolder2),
      m_templates(std::make_unique<TemplateCache>()) {}

CHtmlReportBuilder::~CHtmlReportBuilder() = default;

// Pure virtual in the class yet defined here: derived classes must override it and call this body
// for the head section.
void CHtmlReportBuilder::PrepareSections() {
  m_htmlHead.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CHtmlReportBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
  } else if (sectionName == u"HTML_HEAD") {
    id = kSectionHtmlHead;
  } else {
    // The end of the chain: a name that no level knows becomes kSectionUnknown, which
    // OutputSection and OutputKeyword report as an unsupported tag.
    id = kSectionUnknown;
  }
}

void CHtmlReportBuilder::OutputSection(const int& id, const CString&) {
  if (id == kSectionHtmlHead) {
    ProcessSectionTemplate(m_htmlHead, kHtmlHeadTemplate);
  } else {
    ReportUnsupportedTag();
  }
}

void CHtmlReportBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (id == kSectionHtmlHead) {
    m_htmlHead.HandleKeyword(keyword, parameters);
  } else {
    ReportUnsupportedTag();
  }
}

CString CHtmlReportBuilder::ResolveTemplatePath(const CString& templateName) {
  for (const CString* folder : {&m_templateFolder1, &m_templateFolder2}) {
    const CString path = *folder + templateName;
    // Opening the file is the test for its presence; the temporary stream closes it again at once.
    if (TemplateStream(_wfopen(path, u"rb"))) return path;
  }
  return CString();
}

CHtmlReportBuilder::TemplateStream CHtmlReportBuilder::OpenTemplate(const CString& templateName) {
  const std::u16string key(templateName.GetString());
  auto known = m_templates->bytes.find(key);
  if (known == m_templates->bytes.end()) {
    // The first folder that opens it: one open per folder tried.
    TemplateStream stream;
    for (const CString* folder : {&m_templateFolder1, &m_templateFolder2}) {
      stream.reset(_wfopen(*folder + templateName, u"rb"));
      if (stream) break;
    }
    if (!stream) return TemplateStream();
    std::string bytes;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0;) bytes.append(buffer, read);
    // An empty template has nothing to keep; it is opened again when asked for.
    if (bytes.empty()) {
      std::rewind(stream.get());
      return stream;
    }
    // Adding to a std::map does not move its other entries, so streams of outer templates stay
    // valid while a nested template is loaded.
    known = m_templates->bytes.emplace(key, std::move(bytes)).first;
  }
  std::string& bytes = known->second;
  // Each call gets a stream with its own position over the shared bytes, so a template can be read
  // again from its start while another stream on it is open.
  return TemplateStream(fmemopen(bytes.data(), bytes.size(), "rb"));
}

void CHtmlReportBuilder::ProcessSectionTemplate(CReportSection& section, const CString& templateName) {
  ProcessSectionTemplate(section, templateName, section.GetCaptionId());
}

void CHtmlReportBuilder::ProcessSectionTemplate(CReportSection& section, const CString& templateName,
                                                int captionId) {
  // The flag is still set if the section's template, directly or through another one, asks for the
  // section again.
  if (section.IsActive()) {
    ReportRecursion(captionId);
    return;
  }
  TemplateStream stream = OpenTemplate(templateName);
  if (!stream) {
    ReportTemplateNotFound(captionId);
    return;
  }
  section.SetActive(1);
  try {
    ProcessTemplate(stream.get());
  } catch (...) {
    // The flag is cleared before the error goes on; otherwise the next use of this section would
    // be taken for recursion.
    section.SetActive(0);
    stream.reset();
    _com_issue_error(E_UNEXPECTED);
  }
  section.SetActive(0);
}

void CHtmlReportBuilder::ProcessTemplate(FILE* templateFile) {
  if (templateFile == nullptr) return;
  try {
    std::u16string nameBytes;
    std::u16string parameterBytes;
    for (int byte = NextByte(templateFile); byte != EOF; byte = NextByte(templateFile)) {
      if (byte != '<') {
        WriteTemplateByte(byte);
        continue;
      }
      // One byte of lookahead decides the case: '&' starts a custom tag, '/' an end tag, and
      // anything else is ordinary HTML.
      const int second = NextByte(templateFile);
      if (second == EOF) {
        WriteTemplateByte('<');
        return;
      }
      if (second == '&') {
        nameBytes.clear();
        parameterBytes.clear();
        int c = NextByte(templateFile);
        // The name runs to '>' or to the '?' that opens the parameters. A tag cut off by the end
        // of the file is still handled with what was read.
        while (c != EOF && c != '>' && c != '?') {
          AppendByte(nameBytes, c);
          c = NextByte(templateFile);
        }
        if (c == '?') {
          for (c = NextByte(templateFile); c != EOF && c != '>'; c = NextByte(templateFile)) {
            AppendByte(parameterBytes, c);
          }
        }
        const CString name = Latin1(nameBytes);
        const CString parameters = Latin1(parameterBytes);
        SetCurrentTagText(name);
        // Splits at the last slash: PREVIEW_USER/SECTION gives section PREVIEW_USER and keyword
        // SECTION. A name without a slash is all keyword and has an empty section.
        const int slash = name.ReverseFind(u'/');
        const CString section = slash < 0 ? CString() : name.Left(slash);
        const CString keyword = slash < 0 ? name : name.Mid(slash + 1);
        int id = kSectionUnknown;
        GetSectionId(section, id);
        // The keyword SECTION asks for the whole block; any other keyword asks for one item within
        // the section.
        if (keyword == u"SECTION") {
          OutputSection(id, parameters);
        } else {
          OutputKeyword(id, keyword, parameters);
        }
      } else if (second == '/') {
        std::u16string endBytes = u"</";
        int c = NextByte(templateFile);
        for (; c != EOF; c = NextByte(templateFile)) {
          AppendByte(endBytes, c);
          if (c == '>') break;
        }
        const CString endTag = Latin1(endBytes);
        // The anchor goes in just ahead of the closing body tag, which is itself written next.
        if (endTag == kBodyEnd) WriteHtml(kBodyEndAnchor);
        WriteHtml(endTag);
        if (c == EOF) return;
      } else {
        WriteTemplateByte('<');
        WriteTemplateByte(second);
      }
    }
  } catch (...) {
    // Whatever was thrown leaves as a _com_error with E_UNEXPECTED, so the original error code
    // does not reach the caller.
    _com_issue_error(E_UNEXPECTED);
  }
}

bool CHtmlReportBuilder::Generate(const CString& outputPath, const CString& templateName,
                                  const int& templateCaptionId) {
  const int dot = outputPath.ReverseFind(u'.');
  m_absoluteFilesFolder = (dot < 0 ? CString() : outputPath.Left(dot)) + u"_files\\";
  CString folderName = m_absoluteFilesFolder.Left(m_absoluteFilesFolder.GetLength() - 1);
  const int lastSlash = folderName.ReverseFind(u'\\');
  if (lastSlash >= 0) folderName = folderName.Mid(lastSlash + 1);
  m_relativeFilesFolder = CString(u".\\") + folderName + u"\\";
  CFilenameUtil::CreateFolder(m_absoluteFilesFolder);
  // Templates are read afresh for every page.
  m_templates->bytes.clear();

  TemplateStream page(_wfopen(outputPath, u"wb"));
  if (!page) return false;
  FILE* output = page.get();
  // The output is handed over as the address of a local variable, so it must be taken back on each
  // way out after this point.
  SetOutputFile(&output);
  try {
    TemplateStream stream = OpenTemplate(templateName);
    if (!stream) {
      ReportTemplateNotFound(templateCaptionId);
    } else {
      // Has to follow the folder computation above, because the sections receive the folders here.
      PrepareSections();
      ProcessTemplate(stream.get());
    }
  } catch (...) {
    SetOutputFile(nullptr);
    page.reset();
    _com_issue_error(E_UNEXPECTED);
  }
  SetOutputFile(nullptr);
  // Closing flushes the last buffered bytes and can fail. The stream is released first so that the
  // result can be checked, which the deleter would drop.
  return std::fclose(page.release()) == 0;
}
