// Colour palette files (".pal"): a plain text list of colours, or an XML document with a
// version, main colours and special colours. The format is told from the first line.
#pragma once

#include "Application/Fileformats/CXMLDOMDocumentIO.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/CString.h"

class CFile;

class CPaletteInformation {
 public:
  enum eFileType { eTextFile = 0, eXMLFile = 1, eUndetermined = 2 };
  // Colours of a text palette beyond this are ignored.
  static constexpr DWORD kTextPaletteCapacity = 256;

  CPaletteInformation() = default;
  virtual ~CPaletteInformation() = default;

  // The arrays handed out belong to the caller, who gives them back through ReleaseColors.
  long GetColorFromFile(const CString& path, PALETTEENTRY** mainColors, DWORD& mainCount, PALETTEENTRY** specialColors,
                        DWORD& specialCount);
  static void ReleaseColors(PALETTEENTRY* colors) { delete[] colors; }

 protected:
  long GetFileType(const CString& path, eFileType& type);
  long LoadTextPaletteFile(const CString& path, PALETTEENTRY** colors, DWORD& count);
  long LoadXMLPaletteFile(const CString& path, PALETTEENTRY** mainColors, DWORD& mainCount,
                          PALETTEENTRY** specialColors, DWORD& specialCount);
  bool OpenTextPaletteFile(const CString& path, CFile& file);
  bool ReadEntireTextFile(CFile& file, CString& text);
  bool ReadTextFileLine(CFile& file, CString& line);
  bool ReadFromTextFile(CFile& file, DWORD byteCount, CString& text);
  bool GetXMLPaletteFileVersion(CXMLDOMDocumentIO& document, DWORD& major, DWORD& minor);
  bool IsAnXMLPaletteFile(CXMLDOMDocumentIO& document);
  bool IsAValideXMLPaletteFileVersion(CXMLDOMDocumentIO& document);
  bool GetXMLPaletteNode(CXMLDOMDocumentIO& document, XMLDOMNodePtr& node);
  bool GetXMLVersionNode(CXMLDOMDocumentIO& document, XMLDOMNodePtr& node);
  bool GetXMLVersionNode(CXMLDOMDocumentIO& document, const XMLDOMNodePtr& palette, XMLDOMNodePtr& node);
  bool GetXMLColorsPartNode(CXMLDOMDocumentIO& document, const CString& part, XMLDOMNodePtr& node);
  bool GetXMLColorsPartNode(CXMLDOMDocumentIO& document, const CString& part, const XMLDOMNodePtr& palette,
                            XMLDOMNodePtr& node);
  long GetXMLColors(CXMLDOMDocumentIO& document, const CString& part, PALETTEENTRY** colors, DWORD& count);
  long GetXMLSpecialColors(CXMLDOMDocumentIO& document, PALETTEENTRY** colors, DWORD& count);
  long GetXMLMainColors(CXMLDOMDocumentIO& document, PALETTEENTRY** colors, DWORD& count);
  long GetXMLColorsFromNodeList(CXMLDOMDocumentIO& document, const XMLDOMNodeListPtr& list, DWORD count,
                                PALETTEENTRY* colors);
  long TransferXMLColorAttributesToPALETTEENTRY(CXMLDOMDocumentIO& document, const XMLDOMNodePtr& node,
                                                PALETTEENTRY& entry);
  long GetXMLColorAttributeValue(CXMLDOMDocumentIO& document, const CString& name, BYTE& value);
};
