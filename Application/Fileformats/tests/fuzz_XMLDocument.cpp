// XML documents from outside: loaded, then walked from the root through children and attributes.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CXMLDOMDocumentIO.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

void Walk(CXMLDOMDocumentIO& reader, const XMLDOMNodePtr& node, int depth) {
  CString text;
  reader.GetName(text, node);
  reader.GetText(text, node);
  reader.GetValue(text, node);
  reader.GetXMLText(text, node);
  if (reader.LoadAttributes(node) == 0) {
    DWORD count = 0;
    reader.GetAttributesQuantity(count);
    for (DWORD i = 0; i < count; ++i) {
      reader.GetAttributeName(i, text);
      reader.GetAttributeValue(i, text);
    }
    reader.GetAttributeValue(CString(u"R"), text);
  }
  XMLDOMNodeListPtr children;
  if (depth > 8 || reader.GetChildNodes(node, children) != 0) return;
  DWORD count = 0;
  reader.GetNodeListQuantity(children, count);
  for (DWORD i = 0; i < count; ++i) {
    XMLDOMNodePtr child;
    if (reader.GetNodeFromNodeList(children, i, child) == 0) Walk(reader, child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  HANDLE file = CreateFileW(u"\\Temp\\fuzz.xml", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  CXMLDOMDocumentIO reader;
  if (reader.InitialiseDOMDocument() != 0 || reader.OpenFile(CString(u"\\Temp\\fuzz.xml")) != 0) return 0;
  XMLDOMNodePtr root_element;
  if (reader.GetNodeFromRoot(CString(u"*"), root_element) == 0) Walk(reader, root_element, 0);
  return 0;
}
