/*
 * Keeps one picture as a GDI DIB section together with a matching header, colour table and logical
 * palette. Both SetBitmap overloads that do the building first drop the old picture through
 * DeleteObject, then fill m_info, create the section from it and derive the palette; resources,
 * files and Copy all end in one of them. Load and Save leave the file layout to the bitmapfile
 * functions and do only the file access. Drawing goes through a temporary memory DC that holds the
 * section while it is in use, and that DC must be released before the bitmap is deleted.
 */
#include "Application/Fileformats/CDIBSectionLite.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Mfc/DC.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

constexpr DWORD kMask555[3] = {0x7C00, 0x03E0, 0x001F};

// The halftone table: 10 system colours, the 6 x 6 x 6 cube of six levels less three repeats,
// a grey ramp and the 10 last system colours.
std::array<RGBQUAD, 256> MakeStdColors() {
  // The parts fill the table exactly: 10 + (216 - 3) + 23 + 10 = 256. A change to one list must be
  // balanced in another, or n runs past the end or leaves black entries.
  std::array<RGBQUAD, 256> table{};
  const BYTE first[10][3] = {{0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
                             {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
                             {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0}};
  const BYTE levels[6] = {0x00, 0x2C, 0x56, 0x87, 0xC0, 0xFF};
  const BYTE greys[23] = {0x11, 0x18, 0x1E, 0x25, 0x2C, 0x34, 0x3C, 0x44, 0x4D, 0x56, 0x5F, 0x69,
                          0x72, 0x7D, 0x92, 0x9D, 0xA8, 0xB4, 0xCC, 0xD8, 0xE5, 0xF2, 0xFF};
  const BYTE last[10][3] = {{0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00},
                            {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF},
                            {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
  size_t n = 0;
  for (const auto& c : first) table[n++] = RGBQUAD{c[0], c[1], c[2], 0};
  for (BYTE third : levels) {
    for (BYTE second : levels) {
      for (BYTE firstByte : levels) {
        const bool black = firstByte == 0 && second == 0 && third == 0;
        const bool silver = firstByte == 0xC0 && second == 0xC0 && third == 0xC0;
        const bool yellowish = firstByte == 0x00 && second == 0xFF && third == 0xFF;
        // These three already stand in first or last. The first cube entry stored is therefore
        // 0x2C, 0, 0 at index 10.
        if (black || silver || yellowish) continue;
        table[n++] = RGBQUAD{firstByte, second, third, 0};
      }
    }
  }
  for (BYTE g : greys) table[n++] = RGBQUAD{g, g, g, 0};
  for (const auto& c : last) table[n++] = RGBQUAD{c[0], c[1], c[2], 0};
  return table;
}

// Filled during static initialization, so static objects in other source files must not read it
// from their constructors.
const std::array<RGBQUAD, 256> kStdColors = MakeStdColors();

// Tests by opening for reading, so FALSE also comes back for a file that exists but cannot be
// opened. Save does not depend on this alone.
bool FileExists(LPCTSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

const RGBQUAD* const CDIBSectionLite::ms_StdColors = kStdColors.data();

CDIBSectionLite::CDIBSectionLite() = default;

CDIBSectionLite::~CDIBSectionLite() { DeleteObject(); }

int CDIBSectionLite::NumColorEntries(int bitsPerPixel, int, DWORD colorsUsed) {
  return static_cast<int>(bitmapfile::NumColorEntries(bitsPerPixel, colorsUsed));
}

int CDIBSectionLite::BytesPerLine(int width, int bitsPerPixel) {
  return static_cast<int>(bitmapfile::BytesPerLine(width, bitsPerPixel));
}

// Returns the object to its empty state and may be called repeatedly. m_loadFault is kept, so Load
// can record its result and still go through SetBitmap.
void CDIBSectionLite::DeleteObject() {
  // First, because GDI does not delete a bitmap that is still selected into a DC.
  ReleaseMemoryDC(TRUE);
  // The global function needs its qualifier here, as the member of the same name hides it. The
  // pixel memory goes with the section and is not freed separately.
  if (m_bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_pixels = nullptr;
  m_palette.DeleteObject();
  m_info = SInfo{};
  m_colorTableSize = 0;
}

// Copies a packed description and its pixels into a new section. info and pixels must not belong
// to this object, since DeleteObject clears them before they are read. A null pixels creates the
// section without filling it.
BOOL CDIBSectionLite::SetBitmap(const BITMAPINFO* info, const void* pixels) {
  DeleteObject();
  if (!info) return FALSE;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Descriptions come from files and other programs: only what a DIB section can hold.
  const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (h.biWidth <= 0 || h.biWidth > bitmapfile::kMaximumDimension || height == 0 ||
      height > bitmapfile::kMaximumDimension || h.biPlanes != 1) {
    return FALSE;
  }
  // At most 256, so the copy below fits m_info.colors; info must have that many entries behind its
  // header. For 24 bits nothing is copied.
  m_colorTableSize = NumColorEntries(h.biBitCount, static_cast<int>(h.biCompression), h.biClrUsed);
  m_info.header = h;
  m_info.header.biSize = sizeof(BITMAPINFOHEADER);
  std::memcpy(m_info.colors, info->bmiColors, sizeof(RGBQUAD) * static_cast<size_t>(m_colorTableSize));
  // A context compatible with the screen, which exists also where no desktop does.
  HDC screen = CreateCompatibleDC(nullptr);
  if (!screen) return FALSE;
  void* bits = nullptr;
  // Reads the colours or masks straight from m_info, so the table has to be complete by now.
  m_bitmap = CreateDIBSection(screen, GetBitmapInfo(), m_colorDataType, &bits, nullptr, 0);
  DeleteDC(screen);
  if (!m_bitmap || !bits) {
    DeleteObject();
    return FALSE;
  }
  m_pixels = bits;
  // Cannot overflow at up to 32 bits per pixel: the largest row is 65536 bytes, and 16384 of them
  // make 1073741824.
  const DWORD full = static_cast<DWORD>(height) * static_cast<DWORD>(BytesPerLine(h.biWidth, h.biBitCount));
  // Never more than the section holds. A smaller size is kept, so only that many bytes are copied
  // and later saved; pixels must supply at least the resulting count.
  if (m_info.header.biSizeImage == 0 || m_info.header.biSizeImage > full) m_info.header.biSizeImage = full;
  if (pixels) std::memcpy(m_pixels, pixels, m_info.header.biSizeImage);
  if (!CreatePalette()) return FALSE;
  return TRUE;
}

// Fills m_info.colors for a section about to be made from bitmap. Needs biBitCount and
// m_colorTableSize set beforehand.
BOOL CDIBSectionLite::GetColorTableEntries(HDC dc, HBITMAP bitmap) {
  if (m_colorTableSize == 0) return TRUE;
  // The three entries are not colours here but the red, green and blue bit masks, five bits each.
  if (m_info.header.biBitCount == 16) {
    std::memcpy(m_info.colors, kMask555, sizeof kMask555);
    m_colorTableSize = 3;
    return TRUE;
  }
  UINT read = 0;
  if (m_info.header.biBitCount <= 8 && dc && bitmap) {
    HGDIOBJ previous = SelectObject(dc, bitmap);
    read = GetDIBColorTable(dc, 0, static_cast<UINT>(m_colorTableSize), m_info.colors);
    SelectObject(dc, previous);
  }
  // Nothing was read, as for a source without a colour table of its own, so the halftone table
  // stands in. A 32-bit source also passes here, and SetBitmap then overwrites its three entries
  // with masks.
  if (read == 0) {
    std::memcpy(m_info.colors, kStdColors.data(), sizeof(RGBQUAD) * std::min<size_t>(m_colorTableSize, 256));
  }
  return TRUE;
}

// Makes an independent copy by blitting source into a new section. The caller keeps source, which
// must not be this object's own bitmap, nor be selected into another DC, as GDI allows a bitmap in
// only one at a time.
BOOL CDIBSectionLite::SetBitmap(HBITMAP source, CPalette* palette) {
  DeleteObject();
  BITMAP description{};
  if (!source || GetObject(source, sizeof description, &description) == 0) return FALSE;
  if (description.bmWidth <= 0 || description.bmWidth > bitmapfile::kMaximumDimension || description.bmHeight == 0 ||
      std::abs(description.bmHeight) > bitmapfile::kMaximumDimension) {
    return FALSE;
  }
  BITMAPINFOHEADER& h = m_info.header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = description.bmWidth;
  // The copy is always bottom-up, whatever the source was.
  h.biHeight = std::abs(description.bmHeight);
  h.biPlanes = 1;
  // Planes are folded into the depth: 4 planes of 1 bit become 4 bits per pixel in one plane.
  h.biBitCount = static_cast<WORD>(description.bmBitsPixel * description.bmPlanes);
  // Bit fields make GDI take the first three table entries as masks, which are filled in below
  // before the section is created.
  h.biCompression = (h.biBitCount == 16 || h.biBitCount == 32) ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(h.biHeight) * static_cast<DWORD>(BytesPerLine(h.biWidth, h.biBitCount));
  m_colorTableSize = NumColorEntries(h.biBitCount, static_cast<int>(h.biCompression));
  HDC screen = CreateCompatibleDC(nullptr);
  HDC source_dc = CreateCompatibleDC(screen);
  HDC target_dc = CreateCompatibleDC(screen);
  bool done = screen && source_dc && target_dc;
  if (done) GetColorTableEntries(source_dc, source);
  if (h.biBitCount == 32) {
    const DWORD masks888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::memcpy(m_info.colors, masks888, sizeof masks888);
  }
  if (palette) SetPalette(palette);
  void* bits = nullptr;
  if (done) {
    m_bitmap = CreateDIBSection(screen, GetBitmapInfo(), m_colorDataType, &bits, nullptr, 0);
    done = m_bitmap && bits;
  }
  // Only without a palette from the caller, because CreatePalette would replace the one just set.
  // It needs m_bitmap, so it cannot run earlier.
  if (done && !palette) done = CreatePalette() != FALSE;
  if (done) {
    m_pixels = bits;
    HGDIOBJ oldSource = SelectObject(source_dc, source);
    HGDIOBJ oldTarget = SelectObject(target_dc, m_bitmap);
    done = ::BitBlt(target_dc, 0, 0, h.biWidth, h.biHeight, source_dc, 0, 0, SRCCOPY) != FALSE;
    // Both bitmaps are taken out before the DCs go, which leaves source free for its owner and
    // m_bitmap free for later selection.
    SelectObject(source_dc, oldSource);
    SelectObject(target_dc, oldTarget);
  }
  if (source_dc) DeleteDC(source_dc);
  if (target_dc) DeleteDC(target_dc);
  if (screen) DeleteDC(screen);
  if (!done) {
    // One exit for every failure: a partly built section, header and palette are dropped together.
    DeleteObject();
    return FALSE;
  }
  return TRUE;
}

BOOL CDIBSectionLite::SetBitmap(UINT resourceId) { return SetBitmap(MAKEINTRESOURCE(resourceId)); }

BOOL CDIBSectionLite::SetBitmap(LPCTSTR resourceName) {
  // A resource that cannot be loaded returns before SetBitmap, so the present picture survives.
  HBITMAP loaded = ::LoadBitmap(AfxGetResourceHandle(), resourceName);
  if (!loaded) return FALSE;
  // SetBitmap copies the pixels, so the loaded handle is still ours to delete whether or not it
  // succeeds.
  const BOOL result = SetBitmap(loaded, nullptr);
  ::DeleteObject(loaded);
  return result;
}

// The present picture is replaced only after the file has been read and parsed. FALSE with a fault
// of eNone means the path, the file access or the creation of the bitmap failed, not the format.
BOOL CDIBSectionLite::Load(LPCTSTR path) {
  m_loadFault = bitmapfile::EFault::eNone;
  if (!path) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // Bounds the buffer before it is allocated. A failed GetFileSize returns 0xFFFFFFFF and is
  // refused here too.
  if (high != 0 || low > bitmapfile::kMaximumFileSize) {
    CloseHandle(file);
    m_loadFault = bitmapfile::EFault::eTooLarge;
    return FALSE;
  }
  std::vector<uint8_t> bytes(low);
  DWORD read = 0;
  // An empty file skips the read and is refused by Parse as too short.
  const BOOL ok = low == 0 || ReadFile(file, bytes.data(), low, &read, nullptr);
  CloseHandle(file);
  if (!ok || read != low) return FALSE;
  bitmapfile::SBitmapFile parsed;
  m_loadFault = bitmapfile::Parse(bytes.data(), bytes.size(), parsed);
  if (m_loadFault != bitmapfile::EFault::eNone) return FALSE;
  SInfo info{};
  info.header = parsed.header;
  // Parse yields at most 256 colours, the capacity of info.colors.
  std::copy(parsed.colors.begin(), parsed.colors.end(), info.colors);
  return SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), parsed.pixels.data());
}

BOOL CDIBSectionLite::Save(LPCTSTR path) {
  if (!path || !m_bitmap || FileExists(path)) return FALSE;
  const std::vector<uint8_t> bytes =
      bitmapfile::Compose(m_info.header, m_info.colors, static_cast<uint32_t>(m_colorTableSize),
                          static_cast<const uint8_t*>(m_pixels), m_info.header.biSizeImage);
  // CREATE_NEW fails if the file exists, so even one that appeared after the check above is not
  // overwritten.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A half-written file is no picture: nothing is left behind.
  if (!ok || written != bytes.size()) {
    DeleteFileW(path);
    return FALSE;
  }
  return TRUE;
}

// If other holds no bitmap, its zero width makes SetBitmap fail, and this object ends up empty.
// other must be a different object.
BOOL CDIBSectionLite::Copy(CDIBSectionLite& other) {
  const BOOL result = SetBitmap(other.GetBitmapInfo(), other.GetDIBits());
  if (result && other.m_colorTableSize > 0) SetColorTable(static_cast<UINT>(other.m_colorTableSize), other.m_info.colors);
  // The palette is rebuilt from the copied table, or as halftone above 8 bits; one set on other
  // with SetPalette is not carried over as such.
  if (result) CreatePalette();
  return result;
}

// Changes m_info and, up to 8 bits, the section itself, but not m_palette. colors must not point
// into this object's own table, which is cleared before the copy.
BOOL CDIBSectionLite::SetColorTable(UINT count, const RGBQUAD* colors) {
  if (!m_bitmap || !colors || count < 1 || count > 256 || m_colorTableSize <= 0) return FALSE;
  std::memset(m_info.colors, 0, sizeof(RGBQUAD) * static_cast<size_t>(m_colorTableSize));
  const UINT copied = std::min<UINT>(count, static_cast<UINT>(m_colorTableSize));
  std::memcpy(m_info.colors, colors, sizeof(RGBQUAD) * copied);
  if (m_info.header.biBitCount <= 8) {
    HDC dc = CreateCompatibleDC(nullptr);
    // GDI reaches a section's colour table only through a DC that has the bitmap selected.
    HGDIOBJ previous = SelectObject(dc, m_bitmap);
    SetDIBColorTable(dc, 0, copied, m_info.colors);
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  return TRUE;
}

BOOL CDIBSectionLite::FillDIBColorTable(UINT count, const RGBQUAD* colors) { return SetColorTable(count, colors); }

BOOL CDIBSectionLite::SetLogPalette(LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries < 1 || palette->palNumEntries > 256) {
    // An unusable palette does not leave the object without one: it is rebuilt from the colour
    // table, provided there is a bitmap.
    CreatePalette();
    return FALSE;
  }
  m_palette.DeleteObject();
  if (!m_palette.CreatePalette(palette)) return FALSE;
  if (m_colorTableSize > 0 && m_info.header.biBitCount <= 8) {
    // For 8 bits with biClrUsed 0 this allows 256, so a 16-entry palette gives count 16. A
    // biClrUsed of 5000 is cut to 256 below, the size of colors.
    const UINT allowed = m_info.header.biClrUsed != 0 ? m_info.header.biClrUsed
                                                      : (1u << (m_info.header.biBitCount * m_info.header.biPlanes));
    const UINT count = std::min<UINT>(palette->palNumEntries, std::min<UINT>(allowed, 256));
    RGBQUAD colors[256];
    for (UINT i = 0; i < count; ++i) {
      const PALETTEENTRY& e = palette->palPalEntry[i];
      // A palette entry stores red first and RGBQUAD blue first, so the fields are matched by
      // name.
      colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    FillDIBColorTable(count, colors);
  }
  return TRUE;
}

// palette must not be the one returned by GetPalette, since m_palette is emptied before its
// entries are read.
BOOL CDIBSectionLite::SetPalette(CPalette* palette) {
  m_palette.DeleteObject();
  if (!palette || !palette->m_hObject) return FALSE;
  const int count = palette->GetEntryCount();
  if (count < 1 || count > 256) return FALSE;
  // LOGPALETTE is a header with a variable number of entries behind it, so the room is allocated
  // as bytes for the largest case.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(count);
  palette->GetPaletteEntries(0, static_cast<UINT>(count), log->palPalEntry);
  return SetLogPalette(log);
}

// Up to 2 colours take the first and last table entries, 3 to 16 take the first and last eight,
// and any other count, 0 included, takes all 256.
BOOL CDIBSectionLite::CreateHalftonePalette(CPalette& palette, int colorCount) {
  palette.DeleteObject();
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  std::vector<int> entries;
  if (colorCount >= 1 && colorCount <= 2) {
    entries = {0, 255};
  } else if (colorCount >= 3 && colorCount <= 16) {
    for (int i = 0; i < 8; ++i) entries.push_back(i);
    for (int i = 248; i < 256; ++i) entries.push_back(i);
  } else {
    for (int i = 0; i < 256; ++i) entries.push_back(i);
  }
  log->palNumEntries = static_cast<WORD>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const RGBQUAD& c = kStdColors[static_cast<size_t>(entries[i])];
    log->palPalEntry[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
  }
  return palette.CreatePalette(log);
}

BOOL CDIBSectionLite::CreatePalette() {
  m_palette.DeleteObject();
  if (!m_bitmap) return FALSE;
  // Above 8 bits the table holds masks or nothing, not colours to show, so the halftone palette is
  // used.
  if (m_colorTableSize == 0 || m_info.header.biBitCount > 8) return CreateHalftonePalette(m_palette, 256);
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(m_colorTableSize);
  for (int i = 0; i < m_colorTableSize; ++i) {
    const RGBQUAD& c = m_info.colors[i];
    log->palPalEntry[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
  }
  if (m_palette.CreatePalette(log)) return TRUE;
  // If the picture's own colours are refused, a general palette of similar size takes their place.
  return CreateHalftonePalette(m_palette, m_colorTableSize);
}

BOOL CDIBSectionLite::UsesPalette(CDC* dc) { return dc && (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0; }

// The DC stays owned by this object and must not be deleted by the caller. It ends with the next
// GetMemoryDC, Draw, Stretch, ReleaseMemoryDC or DeleteObject. Without dc it is compatible with
// the screen and no palette is selected.
CDC* CDIBSectionLite::GetMemoryDC(CDC* dc, BOOL selectPalette) {
  ReleaseMemoryDC(TRUE);
  if (!m_bitmap) return nullptr;
  m_memoryDC = new CDC;
  if (!m_memoryDC->CreateCompatibleDC(dc)) {
    delete m_memoryDC;
    m_memoryDC = nullptr;
    return nullptr;
  }
  m_previousBitmap = m_memoryDC->SelectObject(CBitmap::FromHandle(m_bitmap));
  if (selectPalette && UsesPalette(dc)) {
    if (!m_palette.m_hObject) CreatePalette();
    m_previousPalette = m_memoryDC->SelectPalette(&m_palette, FALSE);
    m_memoryDC->RealizePalette();
  }
  return m_memoryDC;
}

BOOL CDIBSectionLite::ReleaseMemoryDC(BOOL) {
  if (!m_memoryDC) return TRUE;
  // The old objects go back in first, so that m_bitmap and m_palette are no longer in use when the
  // DC is deleted.
  if (m_previousBitmap) m_memoryDC->SelectObject(m_previousBitmap);
  if (m_previousPalette) m_memoryDC->SelectPalette(m_previousPalette, FALSE);
  m_previousBitmap = nullptr;
  m_previousPalette = nullptr;
  delete m_memoryDC;
  m_memoryDC = nullptr;
  return TRUE;
}

BOOL CDIBSectionLite::Draw(CDC* dc, CPoint point, BOOL forceBackground) {
  // The height is negative for a top-down picture, while the drawn size has to be positive.
  return Stretch(dc, point, CSize(GetWidth(), std::abs(GetHeight())), forceBackground);
}

BOOL CDIBSectionLite::Stretch(CDC* dc, CPoint point, CSize size, BOOL forceBackground) {
  if (!m_bitmap || !dc) return FALSE;
  CPalette* previous = nullptr;
  const bool palette = UsesPalette(dc) && m_palette.m_hObject;
  if (palette) {
    // Selected and realized before the blit, since the colours are matched against the palette
    // current in dc.
    previous = dc->SelectPalette(&m_palette, forceBackground);
    dc->RealizePalette();
  }
  // No palette for the memory DC, as dc already has it. Any memory DC handed out earlier is
  // released by this call.
  CDC* memory = GetMemoryDC(dc, FALSE);
  BOOL done = FALSE;
  if (memory) {
    done = dc->StretchBlt(point.x, point.y, size.cx, size.cy, memory, 0, 0, GetWidth(), std::abs(GetHeight()), SRCCOPY);
  }
  ReleaseMemoryDC(TRUE);
  // dc is not left holding m_palette, which could otherwise not be deleted freely later.
  if (palette && previous) dc->SelectPalette(previous, forceBackground);
  return done;
}
