/*
 * Builds three message-only pages from one shared implementation. A macro writes out the methods
 * of each builder class, and a constant record supplies what differs: section name, id, template,
 * caption and message. Build passes the template to the base's Generate; tags of the page's own
 * section then come back through GetSectionId to OutputKeyword, which can write the message. Other
 * sections go to the base, so the common HTML head works here as well.
 */
#include "Application/Report/CNotAvailablePreviewBuilder.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"

namespace {

// What tells one fixed page from another.
struct SFixedPage {
  // Matched against the part of a tag before its last slash, so the template has to use exactly
  // this name.
  const char16_t* section;
  int sectionId;
  const char16_t* templateName;
  // Names the page in the error written when its template is not found.
  int captionId;
  // Resource id of the text that the MESSAGE keyword writes.
  UINT messageId;
};

const SFixedPage kPlain = {u"PREVIEW_NOT_AVAILABLE", 34, u"TemplatePreviewNotAvailable.htm",
                           IDS_REPORT_PREVIEW_NOT_AVAILABLE, IDS_REPORT_PREVIEW_UNAVAILABLE_MESSAGE};
const SFixedPage kNetwork = {u"PREVIEW_NOT_AVAILABLE_FOR_NETWORK_DATA_FILE", 35,
                             u"TemplatePreviewNotAvailableForNetworkDataFile.htm", IDS_REPORT_PREVIEW_NETWORK,
                             IDS_REPORT_PREVIEW_NETWORK_MESSAGE};
// The id 34 also belongs to kPlain. They do not clash, because each builder compares only with its
// own record.
const SFixedPage kUnsupported = {u"PREVIEW_NOT_AVAILABLE_UNSUPPORTED_FILE", 34,
                                 u"TemplatePreviewNotAvailableUnsupportedFile.htm", IDS_REPORT_PREVIEW_UNSUPPORTED,
                                 IDS_REPORT_PREVIEW_UNSUPPORTED_MESSAGE};

// The section name of the page gives its id; any other name is the base's.
bool OwnSection(const SFixedPage& page, const CString& name, int& id) {
  // On false the id is left untouched and the caller must ask the base, which also deals with the
  // empty name.
  if (name.IsEmpty() || name != page.section) return false;
  id = page.sectionId;
  return true;
}

void WriteKeyword(const SFixedPage& page, const CString& keyword) {
  // MESSAGE is the one keyword of these sections. The text is loaded when the tag is met, and a
  // template that repeats the tag gets it again.
  if (keyword == u"MESSAGE") {
    WriteText(report::LoadReportString(page.messageId));
  } else {
    ReportUnsupportedTag();
  }
}

}  // namespace

// A macro serves here because the three classes are separate types with equal method bodies. The
// second argument must name an SFixedPage visible in this file. The base gets a null document and
// two decimals, as these pages read nothing from a document. Within the own section only keywords
// are answered; SECTION is reported as unsupported, since the template is already the whole page.
// A new override in the header needs its body here, once for all three classes.
#define TESSIVOR_FIXED_PAGE_BUILDER(Class, page)                                                           \
  Class::Class(HWND owner, const CString& templateFolder1, const CString& templateFolder2)                 \
      : CHtmlReportBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), false) {}              \
  bool Class::Build(const CString& outputPath) {                                                           \
    return Generate(outputPath, (page).templateName, (page).captionId);                                    \
  }                                                                                                        \
  void Class::PrepareSections() { CHtmlReportBuilder::PrepareSections(); }                                 \
  void Class::GetSectionId(const CString& sectionName, int& id) {                                          \
    if (!OwnSection(page, sectionName, id)) CHtmlReportBuilder::GetSectionId(sectionName, id);             \
  }                                                                                                        \
  void Class::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {            \
    if (id == (page).sectionId) {                                                                          \
      WriteKeyword(page, keyword);                                                                         \
    } else {                                                                                               \
      CHtmlReportBuilder::OutputKeyword(id, keyword, parameters);                                          \
    }                                                                                                      \
  }                                                                                                        \
  void Class::OutputSection(const int& id, const CString& parameters) {                                    \
    if (id == (page).sectionId) {                                                                          \
      ReportUnsupportedTag();                                                                              \
    } else {                                                                                               \
      CHtmlReportBuilder::OutputSection(id, parameters);                                                   \
    }                                                                                                      \
  }

// Each line defines all members of one class; a class declared without such a line would fail to
// link when used.
TESSIVOR_FIXED_PAGE_BUILDER(CNotAvailablePreviewBuilder, kPlain)
TESSIVOR_FIXED_PAGE_BUILDER(CNetworkFileNotAvailablePreviewBuilder, kNetwork)
TESSIVOR_FIXED_PAGE_BUILDER(CUnsupportedFilePreviewBuilder, kUnsupported)

#undef TESSIVOR_FIXED_PAGE_BUILDER
