/*
 * Loads colour palettes from .pal files into newly allocated PALETTEENTRY arrays. GetColorFromFile
 * has GetFileType look at the first line, then opens the file again through the text or the XML
 * loader. A text palette yields main colours alone, an XML palette both main and special ones. The
 * methods report through codes, 0 meaning success, or through bool, and the callers translate
 * inner failures into codes of their own.
 */
#include "Application/Fileformats/CPaletteInformation.h"

#include <new>
#include <string>

#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/File.h"

namespace {

// Searched for literally, single quotes included; a first line that starts with '<' but lacks this
// text makes GetFileType return 10.
const TCHAR kDeclaration[] = u"<?xml version='1.0'?>";
const TCHAR kExtension[] = u".pal";

// A decimal integer as the text palettes hold it: leading blanks skipped, an optional sign,
// digits up to the first other character; only the low 8 bits are kept.
BYTE LowByteOfDecimal(const CString& text) {
  int at = 0;
  const int length = text.GetLength();
  while (at < length && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < length && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  uint32_t value = 0;  // wraps: the low 8 bits survive
  for (; at < length && text[at] >= u'0' && text[at] <= u'9'; ++at) value = value * 10u + static_cast<uint32_t>(text[at] - u'0');
  // Unsigned negation wraps, so "-1" ends as 255. Likewise "300" is 0x12C and ends as 0x2C, which
  // is 44.
  if (negative) value = 0u - value;
  return static_cast<BYTE>(value & 0xFFu);
}

// A whole text of one to three digits whose value is at most 255.
bool ParseColorByte(const CString& text, BYTE& value) {
  // The length limit keeps the sum at 999 or less, so it cannot overflow. "007" gives 7, while
  // "256" and an empty text are refused with value left as it was.
  const int length = text.GetLength();
  if (length < 1 || length > 3) return false;
  unsigned parsed = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    parsed = parsed * 10 + static_cast<unsigned>(text[i] - u'0');
  }
  if (parsed > 255) return false;
  value = static_cast<BYTE>(parsed);
  return true;
}

}  // namespace

// Whatever code GetFileType fails with, the caller sees 5; an exception becomes 2, and other codes
// come straight from the loader. On success the caller holds the arrays, which were allocated with
// new[].
long CPaletteInformation::GetColorFromFile(const CString& path, PALETTEENTRY** mainColors, DWORD& mainCount,
                                           PALETTEENTRY** specialColors, DWORD& specialCount) {
  if (mainColors == nullptr || specialColors == nullptr) return 1;
  try {
    eFileType type = eUndetermined;
    if (GetFileType(path, type) != 0) return 5;
    if (type == eTextFile) {
      *specialColors = nullptr;
      specialCount = 0;
      return LoadTextPaletteFile(path, mainColors, mainCount);
    }
    return LoadXMLPaletteFile(path, mainColors, mainCount, specialColors, specialCount);
  } catch (...) {
    return 2;
  }
}

long CPaletteInformation::GetFileType(const CString& path, eFileType& type) {
  CFile file;
  if (!OpenTextPaletteFile(path, file)) return 3;
  CString line;
  const bool read = ReadTextFileLine(file, line);
  // Closes the file without raising an exception, before the loader opens the same path again.
  file.Abort();
  if (!read) return 4;
  // The very first character decides: a blank ahead of the '<' makes the file a text palette.
  if (line[0] == u'<') {
    if (line.Find(kDeclaration) < 0) return 10;
    type = eXMLFile;
  } else {
    type = eTextFile;
  }
  return 0;
}

long CPaletteInformation::LoadTextPaletteFile(const CString& path, PALETTEENTRY** colors, DWORD& count) {
  CFile file;
  if (!OpenTextPaletteFile(path, file)) return 3;
  CString text;
  // An empty file skips the read and gives zero colours here, though GetFileType already refuses
  // one with code 4 when the call comes through GetColorFromFile.
  if (file.GetLength() != 0 && !ReadEntireTextFile(file, text)) {
    file.Abort();
    return 4;
  }
  file.Abort();

  count = 0;
  // The array has the full capacity whatever the file holds; count tells how many entries are
  // filled.
  PALETTEENTRY* entries = new (std::nothrow) PALETTEENTRY[kTextPaletteCapacity];
  if (entries == nullptr) return 9;
  *colors = entries;

  // For "10,20,30,0" and CR LF, the commas at 2, 5 and 8 and the CR at 10 end the four fields, and
  // position moves on to 12, past the LF.
  int position = 0;
  while (count < kTextPaletteCapacity) {
    BYTE fields[4] = {};
    // A colour is one line: a comma past the line's end would take numbers of the next one.
    const int lineEnd = text.Find(u'\r', position);
    int field = 0;
    for (; field < 4; ++field) {
      const bool last = field == 3;
      const int delimiter = last ? lineEnd : text.Find(u',', position);
      // Stops at an empty field, at a line with too few commas and at a last line without CR,
      // where lineEnd is -1. Extra commas do no harm: the fourth field runs to the line's end, and
      // its number stops at the first comma.
      if (delimiter < 0 || delimiter == position || delimiter > lineEnd) break;
      fields[field] = LowByteOfDecimal(text.Mid(position, delimiter - position));
      position = delimiter + (last ? 2 : 1);
    }
    // The first incomplete line ends the palette; the colours before it are kept and the result is
    // still 0.
    if (field < 4) break;
    entries[count++] = PALETTEENTRY{fields[0], fields[1], fields[2], fields[3]};
  }
  return 0;
}

// The checks run from the outside in, so the code tells how far loading got: 7 no document, 3 not
// opened, 5 no palette node, 6 wrong version, 4 colours not read.
long CPaletteInformation::LoadXMLPaletteFile(const CString& path, PALETTEENTRY** mainColors, DWORD& mainCount,
                                             PALETTEENTRY** specialColors, DWORD& specialCount) {
  CXMLDOMDocumentIO document;
  if (document.InitialiseDOMDocument() != 0) return 7;
  if (document.OpenFile(path) != 0) return 3;
  if (!IsAnXMLPaletteFile(document)) return 5;
  if (!IsAValideXMLPaletteFileVersion(document)) return 6;
  if (GetXMLSpecialColors(document, specialColors, specialCount) != 0) return 4;
  if (GetXMLMainColors(document, mainColors, mainCount) != 0) {
    // Special colours are loaded first, so they must be given back when the main ones fail;
    // otherwise the caller would get an error together with an array.
    ReleaseColors(*specialColors);
    *specialColors = nullptr;
    return 4;
  }
  document.UnInitialiseDOMDocument();
  return 0;
}

// GetFileType opens files through here too, so XML palettes need the extension as well. It is
// compared without regard to case, and at least one character must precede it.
bool CPaletteInformation::OpenTextPaletteFile(const CString& path, CFile& file) {
  const int length = path.GetLength();
  if (length < 5 || path.Right(4).CompareNoCase(kExtension) != 0) return false;
  // Reading a palette never makes one: a missing file stays missing.
  return file.Open(path, CFile::modeRead | CFile::shareDenyNone) != FALSE;
}

bool CPaletteInformation::ReadEntireTextFile(CFile& file, CString& text) {
  const ULONGLONG length = file.GetLength();
  // The length is passed on as a DWORD; a longer file would have its size cut to the low 32 bits.
  if (length > 0xFFFFFFFFull) return false;
  file.SeekToBegin();
  return ReadFromTextFile(file, static_cast<DWORD>(length), text);
}

// Works in two passes: it counts the bytes up to and including the first CR, then goes back and
// reads them in one piece. The line keeps its CR, and the LF stays unread. Without a CR the rest
// of the file is the line; with no bytes left the call fails.
bool CPaletteInformation::ReadTextFileLine(CFile& file, CString& line) {
  try {
    const ULONGLONG start = file.GetPosition();
    DWORD taken = 0;
    char byte = 0;
    while (file.Read(&byte, 1) == 1) {
      ++taken;
      if (byte == '\r') break;
    }
    if (taken == 0) return false;
    file.Seek(static_cast<LONGLONG>(start), CFile::begin);
    return ReadFromTextFile(file, taken, line);
  } catch (CException* error) {
    // MFC throws exceptions as pointers, and the handler that ends one has to delete it.
    error->Delete();
    return false;
  }
}

// Reads from the current position, so callers seek first. A short read fails and leaves text
// unchanged.
bool CPaletteInformation::ReadFromTextFile(CFile& file, DWORD byteCount, CString& text) {
  try {
    std::string bytes(byteCount, '\0');
    if (byteCount != 0 && file.Read(bytes.data(), byteCount) != byteCount) return false;
    const std::u16string wide = platform::FromAnsi(bytes);
    text = CString(wide.data(), static_cast<int>(wide.size()));
    return true;
  } catch (CException* error) {
    error->Delete();
    return false;
  }
}

bool CPaletteInformation::GetXMLPaletteFileVersion(CXMLDOMDocumentIO& document, DWORD& major, DWORD& minor) {
  XMLDOMNodePtr version;
  if (!GetXMLVersionNode(document, version)) return false;
  CString text;
  if (document.GetText(text, version) != 0) return false;
  const int dot = text.Find(u'.');
  // Needs a character on both sides of the dot: "2.0" passes with the dot at 1, ".0" and "2." do
  // not.
  if (dot < 1 || dot >= text.GetLength() - 1) return false;
  major = static_cast<DWORD>(_ttoi(text.Left(dot)));
  minor = static_cast<DWORD>(_ttoi(text.Mid(dot + 1)));
  return true;
}

bool CPaletteInformation::IsAnXMLPaletteFile(CXMLDOMDocumentIO& document) {
  XMLDOMNodePtr palette;
  return GetXMLPaletteNode(document, palette);
}

bool CPaletteInformation::IsAValideXMLPaletteFileVersion(CXMLDOMDocumentIO& document) {
  DWORD major = 0, minor = 0;
  return GetXMLPaletteFileVersion(document, major, minor) && major == 2 && minor == 0;
}

bool CPaletteInformation::GetXMLPaletteNode(CXMLDOMDocumentIO& document, XMLDOMNodePtr& node) {
  return document.GetNodeFromRoot(CString(u"Palette"), node) == 0;
}

// The shorter overloads of this and the colours lookup find the palette node themselves and pass
// it to the longer ones.
bool CPaletteInformation::GetXMLVersionNode(CXMLDOMDocumentIO& document, XMLDOMNodePtr& node) {
  XMLDOMNodePtr palette;
  return GetXMLPaletteNode(document, palette) && GetXMLVersionNode(document, palette, node);
}

bool CPaletteInformation::GetXMLVersionNode(CXMLDOMDocumentIO& document, const XMLDOMNodePtr& palette,
                                            XMLDOMNodePtr& node) {
  return document.GetNode(CString(u"Version"), 0, palette, node) == 0;
}

bool CPaletteInformation::GetXMLColorsPartNode(CXMLDOMDocumentIO& document, const CString& part, XMLDOMNodePtr& node) {
  XMLDOMNodePtr palette;
  return GetXMLPaletteNode(document, palette) && GetXMLColorsPartNode(document, part, palette, node);
}

bool CPaletteInformation::GetXMLColorsPartNode(CXMLDOMDocumentIO& document, const CString& part,
                                               const XMLDOMNodePtr& palette, XMLDOMNodePtr& node) {
  return document.GetNode(part, 0, palette, node) == 0;
}

// A part that is present but has no children is valid and gives a null array with count 0, whereas
// a missing part is an error. The array is sized by the number of child nodes, and a failure while
// filling it frees it and clears both outputs.
long CPaletteInformation::GetXMLColors(CXMLDOMDocumentIO& document, const CString& part, PALETTEENTRY** colors,
                                       DWORD& count) {
  XMLDOMNodePtr partNode;
  if (!GetXMLColorsPartNode(document, part, partNode)) return 1;
  XMLDOMNodeListPtr children;
  if (document.GetChildNodes(partNode, children) != 0) return 4;
  DWORD listed = 0;
  if (document.GetNodeListQuantity(children, listed) != 0) return 4;
  if (listed == 0) {
    *colors = nullptr;
    count = 0;
    return 0;
  }
  PALETTEENTRY* entries = new (std::nothrow) PALETTEENTRY[listed];
  if (entries == nullptr) return 9;
  *colors = entries;
  count = listed;
  if (GetXMLColorsFromNodeList(document, children, listed, entries) != 0) {
    ReleaseColors(entries);
    *colors = nullptr;
    count = 0;
    return 4;
  }
  return 0;
}

long CPaletteInformation::GetXMLSpecialColors(CXMLDOMDocumentIO& document, PALETTEENTRY** colors, DWORD& count) {
  return GetXMLColors(document, CString(u"SpecialColors"), colors, count);
}

long CPaletteInformation::GetXMLMainColors(CXMLDOMDocumentIO& document, PALETTEENTRY** colors, DWORD& count) {
  return GetXMLColors(document, CString(u"MainColors"), colors, count);
}

// One unreadable node fails the whole list; GetXMLColors then discards the entries already filled.
long CPaletteInformation::GetXMLColorsFromNodeList(CXMLDOMDocumentIO& document, const XMLDOMNodeListPtr& list,
                                                   DWORD count, PALETTEENTRY* colors) {
  for (DWORD i = 0; i < count; ++i) {
    XMLDOMNodePtr node;
    if (document.GetNodeFromNodeList(list, i, node) != 0) return 4;
    if (TransferXMLColorAttributesToPALETTEENTRY(document, node, colors[i]) != 0) return 4;
  }
  return 0;
}

long CPaletteInformation::TransferXMLColorAttributesToPALETTEENTRY(CXMLDOMDocumentIO& document,
                                                                   const XMLDOMNodePtr& node, PALETTEENTRY& entry) {
  if (document.LoadAttributes(node) != 0) return 1;
  DWORD quantity = 0;
  // Failures fall through instead of returning, so that the attributes loaded into the document
  // are released on either outcome. Exactly four attributes are accepted, so a node with R, G, B,
  // F and a fifth one is refused.
  long result = 1;
  if (document.GetAttributesQuantity(quantity) == 0 && quantity == 4 &&
      GetXMLColorAttributeValue(document, CString(u"R"), entry.peRed) == 0 &&
      GetXMLColorAttributeValue(document, CString(u"G"), entry.peGreen) == 0 &&
      GetXMLColorAttributeValue(document, CString(u"B"), entry.peBlue) == 0 &&
      GetXMLColorAttributeValue(document, CString(u"F"), entry.peFlags) == 0) {
    result = 0;
  }
  document.ReleaseTemporaryAttributes();
  return result;
}

// Stricter than the text palettes: a sign, a blank or a value above 255 is an error here, not
// something to skip or wrap.
long CPaletteInformation::GetXMLColorAttributeValue(CXMLDOMDocumentIO& document, const CString& name, BYTE& value) {
  CString text;
  if (document.GetAttributeValue(name, text) != 0) return 1;
  return ParseColorByte(text, value) ? 0 : 1;
}
