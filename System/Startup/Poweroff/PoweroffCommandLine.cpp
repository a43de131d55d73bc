/*
 * Splits the command line at spaces in one pass: a token led by a slash or dash can only ask for a
 * restart, and other tokens are cut at their commas into class names, kept in the order given.
 */
#include "System/Startup/Poweroff/PoweroffCommandLine.h"

namespace {

void AddClasses(const CString& list, std::vector<CString>& classes) {
  int start = 0;
  while (start <= list.GetLength()) {
    int comma = list.Find(u',', start);
    // The end of the list counts as a last comma, so start then passes the length and the loop
    // ends.
    if (comma < 0) comma = list.GetLength();
    const CString name = list.Mid(start, comma - start);
    if (!name.IsEmpty()) classes.push_back(name);
    start = comma + 1;
  }
}

}  // namespace

SPoweroffRequest ParsePoweroffCommandLine(const CString& commandLine) {
  SPoweroffRequest request;
  int start = 0;
  const int length = commandLine.GetLength();
  while (start < length) {
    while (start < length && commandLine[start] == u' ') ++start;
    int end = start;
    while (end < length && commandLine[end] != u' ') ++end;
    if (end > start) {
      const CString token = commandLine.Mid(start, end - start);
      if (token[0] == u'/' || token[0] == u'-') {
        if (token.GetLength() >= 2 && (token[1] == u'R' || token[1] == u'r')) request.restart = true;
      } else {
        AddClasses(token, request.windowClasses);
      }
    }
    start = end;
  }
  return request;
}
