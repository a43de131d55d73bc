/*
 * Wraps a libxml2 tree in a DOM-style interface that reports through result codes and turns
 * exceptions into such codes. InitialiseDOMDocument must succeed before OpenFile, which parses a
 * bounded file and replaces the loaded tree. Nodes are then found by path from the root or from
 * another node, or by walking parents and children, and are handed out together with the document
 * they belong to. LoadAttributes fills a shared attribute list that the attribute getters work on,
 * so it has to be called for an element before they are used.
 */
#include "Application/Fileformats/CXMLDOMDocumentIO.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

#include "Platform/Com/ComRuntime.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"

namespace {

// libxml2 holds its strings as UTF-8, while CString is 16-bit; a null pointer becomes an empty
// text.
CString FromXml(const xmlChar* text) {
  if (text == nullptr) return CString();
  const std::u16string wide = platform::FromUtf8(reinterpret_cast<const char*>(text));
  return CString(wide.c_str());
}

std::string ToXml(const CString& text) {
  return platform::ToUtf8(std::u16string_view(static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength())));
}

// What libxml2 allocates is freed through it.
CString TakeXml(xmlChar* text) {
  // The copy has to be made before the buffer is freed. Use this only for strings the caller owns,
  // not for names or buffer contents that belong to a tree or an xmlBuffer.
  CString result = FromXml(text);
  xmlFree(text);
  return result;
}

// The type test is needed because xmlIsBlankNode also answers yes for a blank CDATA section, which
// is to stay in child lists.
bool IsBlankText(const xmlNode* node) {
  return node->type == XML_TEXT_NODE && xmlIsBlankNode(const_cast<xmlNode*>(node)) != 0;
}

// Reads a file of the instrument's namespace whole, refusing what is larger than `limit`.
bool ReadBounded(const CString& path, unsigned long limit, std::vector<char>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // The low word alone is not enough: a file of 4 GB plus 10 bytes reports a size of 10 with
  // `high` equal to 1.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= limit;
  if (ok) {
    bytes.resize(size);
    DWORD read = 0;
    // An empty file succeeds without a read, and OpenFile then refuses it. A read that ends early
    // counts as a failure.
    ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

CXMLDOMDocumentIO::~CXMLDOMDocumentIO() { UnInitialiseDOMDocument(); }

// Calling it again while a parser exists does nothing and starts no further COM use. On failure it
// undoes what it had begun, so the object can be initialised again.
long CXMLDOMDocumentIO::InitialiseDOMDocument() {
  if (m_document) return eDone;
  // Every successful begin, first or nested, is paired with one end.
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    m_endsComUse = false;
    return eNoParser;
  }
  // Must be set before the parser is created, since the failure paths below rely on it to end the
  // COM use.
  m_endsComUse = true;
  try {
    m_document = std::make_unique<SParser>();
  } catch (...) {
    UnInitialiseDOMDocument();
    return eNoParser;
  }
  if (DefaultInitialiseDOMDocument() != eDone) {
    UnInitialiseDOMDocument();
    return eNoParser;
  }
  return eDone;
}

long CXMLDOMDocumentIO::DefaultInitialiseDOMDocument() {
  if (!m_document) return eNoParser;
  // Synchronous by nature; no validation, no external references, no network, no
  // entity substitution, and blank text between elements dropped.
  m_document->options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return eDone;
}

// Can be called repeatedly, also from the destructor: the flag is cleared at the first call, so
// CoUninitialize runs once for one successful start. The attributes and parser are released before
// COM is ended.
long CXMLDOMDocumentIO::UnInitialiseDOMDocument() {
  m_attributes.reset();
  m_document.reset();
  if (m_endsComUse) {
    m_endsComUse = false;
    CoUninitialize();
  }
  return eDone;
}

// The old tree and attributes are replaced only after the new file has parsed, so a failed load
// leaves them usable.
long CXMLDOMDocumentIO::OpenFile(const CString& path) {
  if (!m_document) return eNoDocument;
  try {
    std::vector<char> bytes;
    if (!ReadBounded(path, kMaximumFileSize, bytes) || bytes.empty()) return eLoadFailed;
    // No encoding is passed, so the parser takes it from the file's byte order mark or XML
    // declaration.
    xmlDoc* parsed = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, m_document->options);
    if (parsed == nullptr) return eLoadFailed;
    // The list refers to nodes of the previous tree and would otherwise answer for a document no
    // longer loaded.
    m_attributes.reset();
    // From here the shared pointer owns the tree and frees it with xmlFreeDoc, as its nodes are
    // not allocated one by one for delete.
    m_document->loaded = std::shared_ptr<xmlDoc>(parsed, xmlFreeDoc);
    return eDone;
  } catch (...) {
    return eConversion;
  }
}

long CXMLDOMDocumentIO::GetFileXMLText(CString& text) {
  if (!m_document) return eNoDocument;
  if (!m_document->loaded) return eCallFailed;
  try {
    xmlChar* dumped = nullptr;
    int size = 0;
    xmlDocDumpMemory(m_document->loaded.get(), &dumped, &size);
    if (dumped == nullptr) return eCallFailed;
    text = TakeXml(dumped);
    return eDone;
  } catch (...) {
    return eConversion;
  }
}

long CXMLDOMDocumentIO::GetNodeFromRoot(const CString& pathExpression, XMLDOMNodePtr& node) {
  if (!m_document) return eNoDocument;
  if (!m_document->loaded) return eNoMatch;
  try {
    // xmlDoc begins with the same fields as xmlNode, type and child links included, so the
    // document can serve as the starting node. A relative path such as a/b therefore begins at the
    // root element a.
    auto root = std::make_shared<CXMLDOMNode>(m_document->loaded, reinterpret_cast<xmlNode*>(m_document->loaded.get()));
    return GetNode(pathExpression, 0, root, node);
  } catch (...) {
    return eConversion;
  }
}

// Evaluates the path with `parent` as the context node and picks the match at the zero-based
// index. No namespace prefixes are registered, so an expression such as x:item ends in eNoMatch.
// `node` is left alone unless a match is found.
long CXMLDOMDocumentIO::GetNode(const CString& pathExpression, DWORD index, const XMLDOMNodePtr& parent,
                                XMLDOMNodePtr& node) {
  if (!parent) return eBadArgument;
  try {
    const std::string expression = ToXml(pathExpression);
    xmlXPathContext* context = xmlXPathNewContext(parent->Document().get());
    if (context == nullptr) return eNoMatch;
    xmlXPathObject* result = xmlXPathNodeEval(parent->Raw(), reinterpret_cast<const xmlChar*>(expression.c_str()), context);
    long code = eNoMatch;
    // An expression can also yield a number or text, as count(a) does, and an empty result may
    // have no node set at all; both end as eNoMatch.
    if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr &&
        index < static_cast<DWORD>(result->nodesetval->nodeNr)) {
      node = std::make_shared<CXMLDOMNode>(parent->Document(), result->nodesetval->nodeTab[index]);
      code = eDone;
    }
    // Frees the result set but not the tree's nodes, so the match stays usable.
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return code;
  } catch (...) {
    return eConversion;
  }
}

// Two ends must be told apart when walking up: the root element gives eDone with a null parent,
// while the document node itself gives eNoMatch. Callers have to test the pointer as well as the
// code.
long CXMLDOMDocumentIO::GetParentNode(const XMLDOMNodePtr& node, XMLDOMNodePtr& parent) {
  if (!node) return eBadArgument;
  xmlNode* up = node->Raw()->parent;
  if (up == nullptr) return eNoMatch;
  try {
    if (up->type == XML_DOCUMENT_NODE) {
      parent.reset();
    } else {
      parent = std::make_shared<CXMLDOMNode>(node->Document(), up);
    }
    return eDone;
  } catch (...) {
    return eConversion;
  }
}

// An element without children gives an empty list and eDone. The type check matters because
// libxml2 keeps an attribute's value as text children, which would otherwise be listed.
long CXMLDOMDocumentIO::GetChildNodes(const XMLDOMNodePtr& node, XMLDOMNodeListPtr& children) {
  if (!node) return eBadArgument;
  const xmlNode* raw = node->Raw();
  // Attributes and texts have no element children of their own to list.
  if (raw->type != XML_ELEMENT_NODE && raw->type != XML_DOCUMENT_NODE) return eNoChildren;
  try {
    auto list = std::make_shared<std::vector<XMLDOMNodePtr>>();
    for (xmlNode* child = raw->children; child != nullptr; child = child->next) {
      // The parser's blank removal works by heuristics and can leave some blank texts, so they are
      // skipped here too.
      if (IsBlankText(child)) continue;
      list->push_back(std::make_shared<CXMLDOMNode>(node->Document(), child));
    }
    children = std::move(list);
    return eDone;
  } catch (...) {
    return eCallFailed;
  }
}

long CXMLDOMDocumentIO::GetNodeListQuantity(const XMLDOMNodeListPtr& list, DWORD& count) {
  if (!list) return eBadArgument;
  count = static_cast<DWORD>(list->size());
  return eDone;
}

long CXMLDOMDocumentIO::GetNodeFromNodeList(const XMLDOMNodeListPtr& list, DWORD index, XMLDOMNodePtr& node) {
  if (!list || index >= list->size()) return eBadArgument;
  node = (*list)[index];
  return node ? eDone : eBadArgument;
}

// Drops the previous list before looking at the type, so a node that is not an element leaves none
// loaded; a null node leaves the old list. An element without attributes yields an empty list,
// whose count is 0, not eNoAttributes. Namespace declarations are kept elsewhere by libxml2 and do
// not appear.
long CXMLDOMDocumentIO::LoadAttributes(const XMLDOMNodePtr& node) {
  if (!node) return eBadArgument;
  m_attributes.reset();
  const xmlNode* raw = node->Raw();
  if (raw->type != XML_ELEMENT_NODE) return eNoAttributes;
  try {
    auto list = std::make_shared<std::vector<XMLDOMNodePtr>>();
    for (xmlAttr* attribute = raw->properties; attribute != nullptr; attribute = attribute->next) {
      // xmlAttr shares its leading fields with xmlNode, which is what allows name, type and parent
      // to be read through the cast.
      list->push_back(std::make_shared<CXMLDOMNode>(node->Document(), reinterpret_cast<xmlNode*>(attribute)));
    }
    m_attributes = std::move(list);
    return eDone;
  } catch (...) {
    return eCallFailed;
  }
}

long CXMLDOMDocumentIO::GetAttributesQuantity(DWORD& count) {
  if (!m_attributes) return eNoAttributes;
  return GetNamedNodeListQuantity(m_attributes, count) == eDone ? eDone : eCallFailed;
}

long CXMLDOMDocumentIO::GetAttributeName(DWORD index, CString& name) {
  if (!m_attributes) return eNoAttributes;
  XMLDOMNodePtr attribute;
  if (GetNodeFromNamedNodeList(m_attributes, index, attribute) != eDone) return eCallFailed;
  return GetName(name, attribute) == eDone ? eDone : eCallFailed;
}

long CXMLDOMDocumentIO::GetAttributeValue(DWORD index, CString& value) {
  if (!m_attributes) return eNoAttributes;
  XMLDOMNodePtr attribute;
  if (GetNodeFromNamedNodeList(m_attributes, index, attribute) != eDone) return eCallFailed;
  return GetValue(value, attribute) == eDone ? eDone : eCallFailed;
}

// Compares case-sensitively with the name libxml2 stores, which leaves out a resolved namespace
// prefix: x:id is found as id. The first match wins.
long CXMLDOMDocumentIO::GetAttributeValue(const CString& name, CString& value) {
  if (!m_attributes) return eNoAttributes;
  try {
    const std::string wanted = ToXml(name);
    for (const XMLDOMNodePtr& attribute : *m_attributes) {
      if (wanted == reinterpret_cast<const char*>(attribute->Raw()->name)) {
        return GetValue(value, attribute) == eDone ? eDone : eCallFailed;
      }
    }
    return eNoMatch;
  } catch (...) {
    return eConversion;
  }
}

// The document node needs its own branch, which dumps the whole document with its declaration.
// Other nodes are written without added indentation.
long CXMLDOMDocumentIO::GetXMLText(CString& text, const XMLDOMNodePtr& node) {
  if (!node) return eBadArgument;
  try {
    if (node->Raw()->type == XML_DOCUMENT_NODE) {
      xmlChar* dumped = nullptr;
      int size = 0;
      xmlDocDumpMemory(node->Document().get(), &dumped, &size);
      if (dumped == nullptr) return eCallFailed;
      text = TakeXml(dumped);
      return eDone;
    }
    xmlBuffer* buffer = xmlBufferCreate();
    if (buffer == nullptr) return eCallFailed;
    const int written = xmlNodeDump(buffer, node->Document().get(), node->Raw(), 0, 0);
    long code = eCallFailed;
    if (written >= 0) {
      // The content belongs to the buffer, so it is copied with FromXml, not TakeXml, and before
      // xmlBufferFree.
      text = FromXml(xmlBufferContent(buffer));
      code = eDone;
    }
    xmlBufferFree(buffer);
    return code;
  } catch (...) {
    return eConversion;
  }
}

// Joins the text of all descendants: an element a holding 1 and a child b holding 2 gives 12.
long CXMLDOMDocumentIO::GetText(CString& text, const XMLDOMNodePtr& node) {
  if (!node) return eBadArgument;
  try {
    xmlChar* content = xmlNodeGetContent(node->Raw());
    if (content == nullptr) {
      text.Empty();
      return eDone;
    }
    text = TakeXml(content);
    return eDone;
  } catch (...) {
    return eConversion;
  }
}

// Node kinds without a name of their own get the fixed DOM names, since libxml2's internal ones
// differ, such as "text" for a text node.
long CXMLDOMDocumentIO::GetName(CString& name, const XMLDOMNodePtr& node) {
  if (!node) return eBadArgument;
  try {
    switch (node->Raw()->type) {
      case XML_DOCUMENT_NODE: name = _T("#document"); break;
      case XML_TEXT_NODE: name = _T("#text"); break;
      case XML_CDATA_SECTION_NODE: name = _T("#cdata-section"); break;
      case XML_COMMENT_NODE: name = _T("#comment"); break;
      default: name = FromXml(node->Raw()->name); break;
    }
    return eDone;
  } catch (...) {
    return eConversion;
  }
}

long CXMLDOMDocumentIO::GetValue(CString& value, const XMLDOMNodePtr& node) {
  if (!node) return eBadArgument;
  const xmlElementType type = node->Raw()->type;
  // In the DOM an element or document has no value. Without this test GetText would return the
  // joined text of everything below it.
  if (type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE) {
    value.Empty();
    return eDone;
  }
  return GetText(value, node);
}

long CXMLDOMDocumentIO::GetNamedNodeListQuantity(const XMLDOMNodeListPtr& attributes, DWORD& count) {
  if (!attributes) return eBadArgument;
  count = static_cast<DWORD>(attributes->size());
  return eDone;
}

// The index is zero-based, and one at or past the end gives eBadArgument with `node` unchanged.
// The attribute getters report that to their callers as eCallFailed.
long CXMLDOMDocumentIO::GetNodeFromNamedNodeList(const XMLDOMNodeListPtr& attributes, DWORD index, XMLDOMNodePtr& node) {
  if (!attributes || index >= attributes->size()) return eBadArgument;
  node = (*attributes)[index];
  return eDone;
}
