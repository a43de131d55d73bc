/*
 * Converts page text to the output code page and writes it to one shared stream. SetOutputFile
 * must select the stream first, as writes without one are dropped. Content goes through WriteText,
 * which escapes it and passes it to WriteHtml, while ready markup goes to WriteHtml directly. The
 * error reports combine a message from the resources with the current tag text and are written as
 * content. The state has no locking.
 */
#include "Application/Report/HtmlWriter.h"

#include <utility>
#include <vector>

#include "Application/Report/ReportResources.h"
#include "Platform/Kernel/Text.h"

namespace {

struct WriterState {
  FILE* output = nullptr;
  UINT codePage = CP_UTF8;
  CString tagText;
};

WriterState& State() {
  static WriterState state;
  return state;
}

}  // namespace

// The stream is copied, not owned: the caller closes it, and should pass null before writes could
// reach a closed stream. The code page returns to UTF-8 first, so an empty, zero or non-numeric
// resource text keeps that default.
void SetOutputFile(FILE** stream) {
  WriterState& state = State();
  state.output = stream != nullptr ? *stream : nullptr;
  state.codePage = CP_UTF8;
  const CString name = report::LoadReportString(IDS_REPORT_CODE_PAGE);
  if (!name.IsEmpty()) {
    const int codePage = _wtoi(name);
    if (codePage > 0) state.codePage = static_cast<UINT>(codePage);
  }
}

void WriteHtml(const CString& text) {
  WriterState& state = State();
  if (state.output == nullptr || text.IsEmpty()) return;
  CString copy;
  const CString* source = &text;
  // The copy is made just for texts with a carriage return. A lone CR or LF is not replaced.
  if (text.Find(u'\r') >= 0) {
    copy = text;
    copy.Replace(u"\r\n", u"<BR>");
    source = &copy;
  }
  // With the length -1 the size includes the terminating null: "abc" gives 4 in UTF-8, and three
  // bytes are written. Zero means failure and 1 an empty text, so both stop here.
  const int size = WideCharToMultiByte(state.codePage, 0, *source, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return;
  // One buffer for the page's writes: pages are built one at a time.
  static std::vector<char> bytes;
  bytes.resize(static_cast<size_t>(size));
  if (WideCharToMultiByte(state.codePage, 0, *source, -1, bytes.data(), size, nullptr, nullptr) <= 1) return;
  std::fwrite(bytes.data(), 1, static_cast<size_t>(size) - 1, state.output);
}

CString EscapedText(CString text) {
  if (text.FindOneOf(u"&<>\"") < 0) return text;
  // Ampersands go first, because the later replacements insert ampersands of their own that would
  // otherwise be escaped again.
  text.Replace(u"&", u"&amp;");
  text.Replace(u"<", u"&lt;");
  text.Replace(u">", u"&gt;");
  text.Replace(u"\"", u"&quot;");
  return text;
}

void WriteTemplateByte(int byte) {
  WriterState& state = State();
  if (state.output == nullptr) return;
  // Most of a page is the template's own ASCII, the same byte in every code page the page uses.
  if (byte >= 0 && byte < 0x80 && (state.codePage == CP_UTF8 || state.codePage == CP_ACP)) {
    std::fputc(byte, state.output);
    return;
  }
  // Byte 0xE9 becomes U+00E9, two bytes in UTF-8.
  const char16_t text[2] = {static_cast<char16_t>(byte & 0xFF), 0};
  WriteHtml(text);
}

// What the page shows must never become markup: texts come from setup files, probe files and
// the user's own notes.
void WriteText(CString text) { WriteHtml(EscapedText(std::move(text))); }

CString ImageTag(const CString& source) { return u"<IMG SRC=\"" + EscapedText(source) + u"\">"; }

const CString& CurrentTagText() { return State().tagText; }
void SetCurrentTagText(const CString& text) { State().tagText = text; }

// For "A=1&B=two" and "B=", the match is at 4, the value starts at 6 and, with no further '&',
// runs to the end: "two".
bool GetTagParameter(const CString& parameters, const CString& nameWithEquals, CString& value) {
  value.Empty();
  const int at = parameters.Find(nameWithEquals);
  if (at < 0) return false;
  const int start = at + nameWithEquals.GetLength();
  const int end = parameters.Find(u'&', start);
  value = end < 0 ? parameters.Mid(start) : parameters.Mid(start, end - start);
  return !value.IsEmpty();
}

// On false, value keeps what the caller put there, so a default survives.
bool GetIntegerTagParameter(const CString& parameters, const CString& nameWithEquals, int& value) {
  CString text;
  if (!GetTagParameter(parameters, nameWithEquals, text)) return false;
  const int number = _wtoi(text);
  if (number == 0) return false;
  value = number;
  return true;
}

namespace {

void ReportWithTag(UINT id) {
  CString text;
  text.Format(report::LoadReportString(id), static_cast<LPCWSTR>(CurrentTagText()));
  WriteText(text);
}

// The resource text must take two strings, the tag first and the caption second.
void ReportWithTagAndCaption(UINT id, int captionId) {
  CString text;
  text.Format(report::LoadReportString(id), static_cast<LPCWSTR>(CurrentTagText()),
              static_cast<LPCWSTR>(report::LoadReportString(static_cast<UINT>(captionId))));
  WriteText(text);
}

}  // namespace

void ReportUnsupportedTag() { ReportWithTag(IDS_REPORT_UNSUPPORTED_TAG); }
void ReportInvalidParameter() { ReportWithTag(IDS_REPORT_INVALID_PARAMETER); }
void ReportTagOutsideTemplate(const int& captionId) { ReportWithTagAndCaption(IDS_REPORT_TAG_OUTSIDE_TEMPLATE, captionId); }
void ReportRecursion(const int& captionId) { ReportWithTagAndCaption(IDS_REPORT_RECURSION, captionId); }

void ReportTemplateNotFound(const int& captionId) {
  CString text;
  text.Format(report::LoadReportString(IDS_REPORT_TEMPLATE_NOT_FOUND),
              static_cast<LPCWSTR>(report::LoadReportString(static_cast<UINT>(captionId))));
  WriteText(text);
}
