// Writing a report page: the page's output stream, its code page and the text of the custom tag
// read last are process-wide, so pages are built one at a time.
#pragma once

#include <cstdio>

#include "Platform/Kernel/CString.h"

// Makes *stream the current output (null: none) and reads the output code page again.
void SetOutputFile(FILE** stream);
// Markup as it stands (CR LF becomes <BR>), converted to the output code page.
void WriteHtml(const CString& text);
// One byte of a template as it stands: the 8-bit character it is, in the output code page.
void WriteTemplateByte(int byte);
// Content: the characters that markup gives a meaning to are written as character references.
void WriteText(CString text);
// The same references, for a value inside a double-quoted attribute.
CString EscapedText(CString text);
// "<IMG SRC=\"source\">" with the source escaped: page and folder names are the user's.
CString ImageTag(const CString& source);

// The current tag text: the name of the custom tag read last.
const CString& CurrentTagText();
void SetCurrentTagText(const CString& text);

// The value of "name=" in a tag's parameter text ("A=1&B=two"); true when found and not empty.
bool GetTagParameter(const CString& parameters, const CString& nameWithEquals, CString& value);
// True when the value is a non-zero decimal number.
bool GetIntegerTagParameter(const CString& parameters, const CString& nameWithEquals, int& value);

// Errors are written into the page at the place of their tag.
void ReportUnsupportedTag();
void ReportInvalidParameter();
void ReportTagOutsideTemplate(const int& captionId);
void ReportRecursion(const int& captionId);
void ReportTemplateNotFound(const int& captionId);
