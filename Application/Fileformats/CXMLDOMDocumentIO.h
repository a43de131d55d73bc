// A read-only XML document: one file loaded, nodes selected by path relative to a node, lists of
// children walked, names, texts, values and attributes read. Every outcome is a small code.
// The parser resolves no external entity, reaches no network and reads files of bounded size.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Kernel/CString.h"

struct _xmlDoc;
struct _xmlNode;

// One node of a loaded document. It keeps its document alive; dropping the last handle to it
// is its release.
class CXMLDOMNode {
 public:
  CXMLDOMNode(std::shared_ptr<_xmlDoc> document, _xmlNode* node) : m_document(std::move(document)), m_node(node) {}
  _xmlNode* Raw() const { return m_node; }
  const std::shared_ptr<_xmlDoc>& Document() const { return m_document; }

 private:
  std::shared_ptr<_xmlDoc> m_document;
  _xmlNode* m_node;
};

using XMLDOMNodePtr = std::shared_ptr<CXMLDOMNode>;
// A list of nodes (children of a node, or the attributes of an element).
using XMLDOMNodeListPtr = std::shared_ptr<std::vector<XMLDOMNodePtr>>;

class CXMLDOMDocumentIO {
 public:
  enum : long {
    eDone = 0,
    eNoParser = 1,
    eConversion = 3,
    eNoDocument = 4,
    eLoadFailed = 5,
    eCallFailed = 6,
    eBadArgument = 7,
    eNoMatch = 8,
    eNoAttributes = 9,
    eNoChildren = 10,
  };
  // Files beyond this size are refused as unloadable.
  static constexpr unsigned long kMaximumFileSize = 16UL * 1024 * 1024;

  CXMLDOMDocumentIO() = default;
  virtual ~CXMLDOMDocumentIO();
  CXMLDOMDocumentIO(const CXMLDOMDocumentIO&) = delete;
  CXMLDOMDocumentIO& operator=(const CXMLDOMDocumentIO&) = delete;

  long InitialiseDOMDocument();
  long UnInitialiseDOMDocument();
  bool IsInitialised() const { return m_document != nullptr; }
  long OpenFile(const CString& path);
  long GetFileXMLText(CString& text);
  long GetNodeFromRoot(const CString& pathExpression, XMLDOMNodePtr& node);
  long GetNode(const CString& pathExpression, DWORD index, const XMLDOMNodePtr& parent, XMLDOMNodePtr& node);
  long GetParentNode(const XMLDOMNodePtr& node, XMLDOMNodePtr& parent);
  long GetChildNodes(const XMLDOMNodePtr& node, XMLDOMNodeListPtr& children);
  long GetNodeListQuantity(const XMLDOMNodeListPtr& list, DWORD& count);
  long GetNodeFromNodeList(const XMLDOMNodeListPtr& list, DWORD index, XMLDOMNodePtr& node);
  long LoadAttributes(const XMLDOMNodePtr& node);
  long GetAttributesQuantity(DWORD& count);
  long GetAttributeName(DWORD index, CString& name);
  long GetAttributeValue(DWORD index, CString& value);
  long GetAttributeValue(const CString& name, CString& value);
  long GetXMLText(CString& text, const XMLDOMNodePtr& node);
  long GetText(CString& text, const XMLDOMNodePtr& node);
  long GetName(CString& name, const XMLDOMNodePtr& node);
  long GetValue(CString& value, const XMLDOMNodePtr& node);
  void ReleaseTemporaryAttributes() { m_attributes.reset(); }

 protected:
  long DefaultInitialiseDOMDocument();
  long GetNamedNodeListQuantity(const XMLDOMNodeListPtr& attributes, DWORD& count);
  long GetNodeFromNamedNodeList(const XMLDOMNodeListPtr& attributes, DWORD index, XMLDOMNodePtr& node);

 private:
  // The parser's state: the options it loads with and the document last loaded.
  struct SParser {
    int options = 0;
    std::shared_ptr<_xmlDoc> loaded;
  };

  bool m_endsComUse = true;
  std::unique_ptr<SParser> m_document;
  XMLDOMNodeListPtr m_attributes;
};
