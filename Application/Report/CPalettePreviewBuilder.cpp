/*
 * Makes an HTML page from a palette file: it loads two colour arrays, writes them out as bitmaps
 * and answers the template's tags with table rows that show them. Build loads the arrays, lends
 * them to the section and generates the page, during which OutputKeyword passes the palette tags
 * on to that section. The builder owns the arrays and the section holds plain pointers to them, so
 * they must stay allocated until the page is done. The two concrete sections differ only in how
 * they name the special colours.
 */
#include "Application/Report/CPalettePreviewBuilder.h"

#include <vector>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Fileformats/CPaletteInformation.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Platform/Kernel/Files.h"

namespace {

const bool kThreeDecimals = true;
// Width and height are the displayed size, not the bitmap's own: the pictures are one pixel wide
// and are stretched by the browser.
const char16_t kImage[] = u"<IMG SRC=\"%s\" WIDTH=\"%d\" HEIGHT=\"%d\">";

CString Image(const CString& path, int width, int height) {
  CString text;
  text.Format(kImage, EscapedText(path).GetString(), width, height);
  return text;
}

// One cell of the page's table that frames a picture.
CString FramedCell(const CString& openCell, const CString& picture) {
  // Closes the framing table and then the outer cell and row as well, so openCell must leave a TD
  // open inside an open TR. MainColorsRow passes both tags, while SpecialColorsRows has opened the
  // TR with its name cell and passes only the TD.
  return openCell + u"<TABLE BORDER=\"1\"><TR><TD>" + picture + u"</TD></TR></TABLE></TD></TR>";
}

}  // namespace

CPaletteSection::CPaletteSection() : CReportSection(IDS_REPORT_PREVIEW) {}

void CPaletteSection::SetColors(const PALETTEENTRY* mainColors, DWORD mainCount, const PALETTEENTRY* specialColors,
                                DWORD specialCount) {
  m_mainColors = mainColors;
  m_mainCount = mainCount;
  m_specialColors = specialColors;
  m_specialCount = specialCount;
}

void CPaletteSection::GetTitle(const CString& keyword, const CString& parameters) {
  UINT id = 0;
  if (keyword == u"TITLE_FILENAME") {
    id = IDS_REPORT_PALETTE;
  } else if (keyword == u"TITLE_MAIN_COLORS") {
    id = IDS_REPORT_PALETTE_MAIN_COLORS;
  } else if (keyword == u"TITLE_SPECIAL_COLORS") {
    id = IDS_REPORT_PALETTE_SPECIAL_COLORS;
  } else if (keyword == u"TITLE_COLORS_QUANTITY") {
    id = IDS_REPORT_PALETTE_QUANTITY;
  } else {
    // Returns before the write below, so no string is looked up for id 0.
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  WriteText(report::LoadReportString(id));
}

void CPaletteSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"MAIN_COLORS") {
    WriteHtml(MainColorsRow());
  } else if (keyword == u"SPECIAL_COLORS") {
    WriteHtml(SpecialColorsRows());
  } else if (keyword == u"MAIN_COLORS_QUANTITY") {
    CString text;
    text.Format(u"%d", static_cast<int>(m_mainCount));
    WriteText(text);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// Answering the tag writes the bitmap as a side effect. Without colours, or if the file can't be
// written, the text is empty and the whole row is missing from the table.
CString CPaletteSection::MainColorsRow() const {
  const CString path = m_absoluteFilesFolder + u"MainColors.bmp";
  if (!CPalettePreviewBuilder::WriteColorBitmap(m_mainColors, m_mainCount, path)) return CString();
  return FramedCell(u"<TR><TD COLSPAN=\"3\">", Image(path, 280, 256));
}

CString CPaletteSection::SpecialColorsRows() {
  CString rows;
  for (DWORD i = 0; i < m_specialCount; ++i) {
    CString name;
    GetSpecialColorName(i, name);
    CString path;
    // Numbered from 0, so three colours give SpecialColors0.bmp to SpecialColors2.bmp.
    path.Format(u"%sSpecialColors%d.bmp", m_absoluteFilesFolder.GetString(), static_cast<int>(i));
    // A failed swatch leaves an empty frame, so the colour's name still gets its row.
    const CString swatch =
        CPalettePreviewBuilder::WriteColorBitmap(&m_specialColors[i], 1, path) ? Image(path, 210, 7) : CString();
    rows += CString(u"<TR><TD CLASS = \"GENERAL_CELL\">") + name + u"</TD>" +
            FramedCell(u"<TD COLSPAN=\"2\">", swatch);
  }
  return rows;
}

void CUTPaletteSection::GetSpecialColorName(DWORD index, CString& name) {
  static const UINT kNames[] = {IDS_REPORT_PALETTE_NO_DATA, IDS_REPORT_PALETTE_NO_DETECTION,
                                IDS_REPORT_PALETTE_NO_SYNCHRO};
  // The test keeps the lookup inside the three entries; index 3 and above get the text for an
  // unused colour.
  name = report::LoadReportString(index < 3 ? kNames[index] : IDS_REPORT_PALETTE_UNUSED);
}

void CECTPaletteSection::GetSpecialColorName(DWORD index, CString& name) {
  name = report::LoadReportString(index == 0 ? IDS_REPORT_PALETTE_NO_DATA : IDS_REPORT_PALETTE_UNUSED);
}

CPalettePreviewBuilder::CPalettePreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, const CString& paletteFile)
    : CHtmlReportBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), kThreeDecimals),
      m_paletteFile(paletteFile) {}

CPalettePreviewBuilder::~CPalettePreviewBuilder() { FreeColors(); }

// Clears the pointers and counts after the release, so that the next call, from Build or the
// destructor, does not release the same arrays again.
void CPalettePreviewBuilder::FreeColors() {
  CPaletteInformation::ReleaseColors(m_mainColors);
  CPaletteInformation::ReleaseColors(m_specialColors);
  m_mainColors = nullptr;
  m_specialColors = nullptr;
  m_mainCount = 0;
  m_specialCount = 0;
}

// May be called again, as the arrays of the last run are freed first. If loading fails and
// BuildsWithoutPalette allows a page, the arrays are null and the counts 0: both colour tags then
// write no rows and the quantity is 0.
bool CPalettePreviewBuilder::Build(const CString& outputPath) {
  CPaletteSection& section = PaletteSection();
  // The section answers tags only while active, so the flag is cleared on every way out, the
  // exception included.
  section.SetActive(1);
  FreeColors();
  const bool loaded = LoadPalette(m_paletteFile, m_mainColors, m_mainCount, m_specialColors, m_specialCount);
  if (!loaded && !BuildsWithoutPalette()) {
    section.SetActive(0);
    return false;
  }
  section.SetColors(m_mainColors, m_mainCount, m_specialColors, m_specialCount);
  bool result = false;
  try {
    result = Generate(outputPath, u"TemplatePreviewPalette.htm", IDS_REPORT_PREVIEW_PALETTE);
  } catch (...) {
    section.SetActive(0);
    throw;
  }
  section.SetActive(0);
  return result;
}

// Hands the section the folder its bitmaps go to, which must happen before a colour tag is
// answered.
void CPalettePreviewBuilder::PrepareSections() {
  CHtmlReportBuilder::PrepareSections();
  PaletteSection().SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CPalettePreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (!sectionName.IsEmpty() && sectionName == u"PREVIEW_PALETTE") {
    id = kSectionPreviewPalette;
  } else {
    CHtmlReportBuilder::GetSectionId(sectionName, id);
  }
}

void CPalettePreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (id == kSectionPreviewPalette) {
    PaletteSection().HandleKeyword(keyword, parameters);
  } else {
    CHtmlReportBuilder::OutputKeyword(id, keyword, parameters);
  }
}

void CPalettePreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  CHtmlReportBuilder::OutputSection(id, parameters);
}

// Reads into locals and assigns the outputs only on success, so a failure leaves the caller's
// values as they were. On success the caller owns both arrays and frees them with ReleaseColors.
bool CPalettePreviewBuilder::LoadPalette(const CString& path, PALETTEENTRY*& mainColors, DWORD& mainCount,
                                         PALETTEENTRY*& specialColors, DWORD& specialCount) {
  CPaletteInformation reader;
  PALETTEENTRY* main = nullptr;
  PALETTEENTRY* special = nullptr;
  DWORD mainRead = 0, specialRead = 0;
  if (reader.GetColorFromFile(path, &main, mainRead, &special, specialRead) != 0) {
    // Whatever a refused text palette handed out is freed here, not left to the caller.
    CPaletteInformation::ReleaseColors(main);
    CPaletteInformation::ReleaseColors(special);
    return false;
  }
  mainColors = main;
  mainCount = mainRead;
  specialColors = special;
  specialCount = specialRead;
  return true;
}

bool CPalettePreviewBuilder::WriteColorBitmap(const PALETTEENTRY* colors, DWORD count, const CString& path) {
  if (colors == nullptr || count == 0 || path.IsEmpty()) return false;
  // Keeps count * 4 within a signed 32-bit value, so neither the buffer size nor the cast to LONG
  // can overflow.
  if (count > 0x7FFFFFFF / 4) return false;
  // DIB rows are padded to a multiple of four bytes: one 24-bit pixel takes three and the fourth
  // stays 0. The order is blue, green, red, so pure red is stored as 00 00 FF 00.
  std::vector<BYTE> rows(static_cast<size_t>(count) * 4, 0);
  for (DWORD i = 0; i < count; ++i) {
    rows[i * 4 + 0] = colors[i].peBlue;
    rows[i * 4 + 1] = colors[i].peGreen;
    rows[i * 4 + 2] = colors[i].peRed;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 1;
  // A positive height marks a bottom-up bitmap, which is what puts the first colour at the bottom.
  info.bmiHeader.biHeight = static_cast<LONG>(count);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  CDIBSectionLite bitmap;
  if (!bitmap.SetBitmap(&info, rows.data())) return false;
  DeleteFileW(path);
  bool saved = false;
  // An exception while saving counts as an ordinary failure, so the partial file is still deleted
  // below and the page carries on.
  try {
    saved = bitmap.Save(path) != FALSE;
  } catch (...) {
    saved = false;
  }
  if (!saved) DeleteFileW(path);
  return saved;
}
