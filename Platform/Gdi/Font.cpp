/*
 * Turns a logical font into a DejaVu face at a pixel size, then serves its metrics, character
 * advances and glyph images through FreeType. MakeFont picks the face file from name, pitch,
 * weight and slant, works out the em in each direction and takes a shared instance from the
 * engine. The instance fills its metrics and first 256 advances when built; other advances and
 * unturned glyphs are cached as they are asked for. Instances of different sizes share one
 * FreeType face, so size and transform are set again for each image. One engine lock covers the
 * face and the caches.
 */
#include "Platform/Gdi/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {

// One per opened file, owned by the engine and shared by instances of all sizes: the size left on
// the FT_Face is that of the last rendering.
struct FaceFile {
  FT_Face face = nullptr;
  bool fixedPitch = false;
};

namespace {

// Glyph images are hinting-free outlines, so that nothing depends on the hinting engine of
// the installed FreeType.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Sizes a logical font may ask for, in pixels.
constexpr double kMinEm = 1.0;
constexpr double kMaxEm = 1024.0;
// The character height of a logical font that asks for height 0.
constexpr int kDefaultCharHeight = 12;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

bool IsFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Font folders: TESSIVOR_FONT_DIR (several separated by ':') first, then where Debian and
// other distributions put the DejaVu faces.
std::string FindFontFile(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("TESSIVOR_FONT_DIR")) {
    std::string list = env;
    size_t start = 0;
    // Empty parts add no folder: a::b yields a and b.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                             "/usr/share/fonts/truetype", "/usr/local/share/fonts"}) {
    folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    std::string path = folder + "/" + name;
    if (IsFile(path)) return path;
  }
  return "";
}

// Face and Instance do not lock: the caller must already hold the engine's lock, as MakeFont does.
class FontEngine {
 public:
  std::mutex lock;

  FontEngine() {
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }

  // The face of a file name, opened once; null when it is missing or unreadable.
  FaceFile* Face(const std::string& name) {
    auto it = m_faces.find(name);
    if (it != m_faces.end()) return it->second.get();
    std::unique_ptr<FaceFile> file;
    std::string path = m_library ? FindFontFile(name) : "";
    FT_Face face = nullptr;
    if (!path.empty() && FT_New_Face(m_library, path.c_str(), 0, &face) == 0) {
      // A face with bitmaps only cannot be set to arbitrary sizes, so it counts as missing.
      if (FT_IS_SCALABLE(face)) {
        file = std::make_unique<FaceFile>();
        file->face = face;
        file->fixedPitch = FT_IS_FIXED_WIDTH(face);
      } else {
        FT_Done_Face(face);
      }
    }
    FaceFile* result = file.get();
    // A failure is stored as null too, so a missing file is searched for once; a font installed
    // later is not seen by this process.
    m_faces[name] = std::move(file);
    return result;
  }

  std::shared_ptr<FontInstance> Instance(FaceFile* face, double emX, double emY, int cellHeight) {
    // Ems are compared in 64ths of a pixel. The cell height belongs to the key because it decides
    // the descent, even where the em is the same.
    auto key = std::make_tuple(face, Round(emX * 64), Round(emY * 64), cellHeight);
    auto it = m_instances.find(key);
    if (it != m_instances.end()) return it->second;
    if (m_instances.size() >= 256) {
      // Instances no font object uses any more go first.
      for (auto i = m_instances.begin(); i != m_instances.end();) {
        // A count of 1 means that only this map holds the instance. If all are in use nothing is
        // erased, and the map grows past 256.
        i = i->second.use_count() == 1 ? m_instances.erase(i) : std::next(i);
      }
    }
    auto instance = std::make_shared<FontInstance>(face, emX, emY, cellHeight);
    m_instances[key] = instance;
    return instance;
  }

 private:
  FT_Library m_library = nullptr;
  std::map<std::string, std::unique_ptr<FaceFile>> m_faces;
  std::map<std::tuple<FaceFile*, int, int, int>, std::shared_ptr<FontInstance>> m_instances;
};

FontEngine& Engine() {
  static auto* engine = new FontEngine;  // faces stay open for the life of the process
  return *engine;
}

bool SameName(const std::u16string& a, const char16_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (towlower(a[i]) != towlower(b[i])) return false;
  }
  return i == a.size() && !b[i];
}

// The DejaVu face file for a logical font: the monospaced family for the Courier faces (and
// for a fixed pitch request without a face), the sans family for everything else.
std::string FaceFileName(const LOGFONTW& logical) {
  std::u16string face = FaceName(logical);
  bool mono = SameName(face, u"Courier New") || SameName(face, u"Courier");
  // Pitch and family count only when no face is named: a request for Arial with FIXED_PITCH still
  // gets the sans family.
  if (logical.lfFaceName[0] == 0 &&
      ((logical.lfPitchAndFamily & 3) == FIXED_PITCH || (logical.lfPitchAndFamily & 0xF0) == FF_MODERN)) {
    mono = true;
  }
  bool bold = logical.lfWeight >= FW_SEMIBOLD;
  bool italic = logical.lfItalic != 0;
  std::string name = mono ? "DejaVuSansMono" : "DejaVuSans";
  if (bold && italic) return name + "-BoldOblique.ttf";
  if (bold) return name + "-Bold.ttf";
  if (italic) return name + "-Oblique.ttf";
  return name + ".ttf";
}

// At 72 dpi a point is a pixel, so the em is passed as pixels in 64ths: 12.5 becomes 800.
void SetSize(FT_Face face, double emX, double emY) {
  FT_Set_Char_Size(face, Round(emX * 64), Round(emY * 64), 72, 72);
}

// A character the face lacks gives index 0, the font's missing-glyph image.
char32_t Lookup(FT_Face face, char32_t code) { return FT_Get_Char_Index(face, code); }

GlyphPtr CopyBitmap(FT_GlyphSlot slot) {
  // The slot's bitmap is overwritten by the next glyph loaded into the face, so the pixels are
  // copied while the lock is held.
  auto glyph = std::make_shared<Glyph>();
  const FT_Bitmap& b = slot->bitmap;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = static_cast<int>(b.width);
  glyph->rows = static_cast<int>(b.rows);
  glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows + Glyph::kPadding);
  for (int y = 0; y < glyph->rows; ++y) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    BYTE* out = glyph->coverage.data() + static_cast<size_t>(y) * glyph->width;
    // The extent runs from the first to past the last nonzero pixel, gaps included: 0 0 90 0 255 0
    // gives 2 to 5. A blank row keeps first at the width and last at 0, and gets no extent.
    int first = glyph->width, last = 0;
    for (int x = 0; x < glyph->width; ++x) {
      // Monochrome rows hold eight pixels a byte, leftmost in the high bit: x = 10 is bit 5 of
      // byte 1.
      BYTE value = b.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
      out[x] = value;
      if (value) {
        first = std::min(first, x);
        last = x + 1;
      }
    }
    if (first < last) glyph->extents.push_back(GlyphExtent{y, first, last});
  }
  return glyph;
}

GlyphPtr RenderLocked(FT_Face face, double emX, double emY, char32_t code, bool antialiased, const FT_Matrix* matrix,
                      FT_Vector* delta) {
  SetSize(face, emX, emY);
  FT_Set_Transform(face, const_cast<FT_Matrix*>(matrix), delta);
  GlyphPtr result;
  if (FT_Load_Glyph(face, Lookup(face, code), kLoadFlags) == 0 &&
      FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    result = CopyBitmap(face->glyph);
  } else {
    // A failed glyph becomes an image of no rows, so callers get a non-null pointer in either
    // case.
    auto empty = std::make_shared<Glyph>();
    empty->coverage.resize(Glyph::kPadding);
    result = empty;
  }
  // The transform stays on the shared face until changed, so it is cleared for the next user.
  FT_Set_Transform(face, nullptr, nullptr);
  return result;
}

}  // namespace

std::u16string FaceName(const LOGFONTW& logical) {
  std::u16string face;
  // A name may fill the whole array without a terminating zero, hence the bound.
  for (int i = 0; i < LF_FACESIZE && logical.lfFaceName[i]; ++i) face.push_back(logical.lfFaceName[i]);
  return face.empty() ? u"System" : face;
}

FontInstance::FontInstance(FaceFile* face, double emX, double emY, int cellHeight)
    : m_face(face), m_emX(emX), m_emY(emY) {
  FT_Face f = face->face;
  double units = f->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  double winAscent = os2 ? os2->usWinAscent : f->ascender;
  double winDescent = os2 ? os2->usWinDescent : -f->descender;
  FontMetrics& m = m_metrics;
  m.ascent = Round(winAscent * emY / units);
  // With a cell height, the descent is what the ascent leaves, so the sum is exact. For a cell of
  // 10 split 7.5 to 2.5, rounding both would give 8 + 3 = 11; this gives 8 + 2.
  m.descent = cellHeight > 0 ? cellHeight - m.ascent : Round(winDescent * emY / units);
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - Round(emY));
  if (hhea) {
    // Only the part of the line gap that the taller Windows cell has not already used is left: gap
    // 200, Windows cell 1200 and hhea height 1100 leave 100 units.
    double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    m.externalLeading = std::max(0, Round(gap * emY / units));
  }
  double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units / 2;
  m.aveCharWidth = std::max(1, Round(average * emX / units));
  m.maxCharWidth = std::max(m.aveCharWidth, Round((hhea ? hhea->advance_Width_Max : units) * emX / units));
  m.underlineThickness = std::max(1, Round(f->underline_thickness * emY / units));
  // FreeType gives the centre of the underline, negative below the baseline; half the thickness is
  // taken off to reach its top edge.
  m.underlineTop = std::max(1, Round(-f->underline_position * emY / units) - m.underlineThickness / 2);
  m.strikeoutThickness = std::max(1, Round((os2 ? os2->yStrikeoutSize : f->underline_thickness) * emY / units));
  m.strikeoutTop = Round((os2 ? os2->yStrikeoutPosition : units / 4) * emY / units);
  m.fixedPitch = face->fixedPitch;
  // Built under the engine's lock, which is not recursive, so this must call ComputeAdvance and
  // not a method that locks.
  for (char32_t c = 0; c < 256; ++c) m_latin[c] = ComputeAdvance(c);
}

int FontInstance::ComputeAdvance(char32_t code) const {
  // From the unscaled advance, so that no rendering setting takes part.
  FT_Fixed advance = 0;
  FT_Face f = m_face->face;
  // Font units do not depend on the size last set on the face. 1200 units of a 2048 em at 16
  // pixels are 9.375, rounded to 9.
  if (FT_Get_Advance(f, Lookup(f, code), FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return Round(static_cast<double>(advance) * m_emX / f->units_per_EM);
}

int FontInstance::Advance(char32_t code) const {
  // These are fixed once the constructor ends, so they need no lock.
  if (code < 256) return m_latin[code];
  std::lock_guard guard(Engine().lock);
  auto it = m_advances.find(code);
  if (it != m_advances.end()) return it->second;
  int advance = ComputeAdvance(code);
  if (m_advances.size() < 65536) m_advances.emplace(code, advance);
  return advance;
}

GlyphPtr FontInstance::Render(char32_t code, bool antialiased) const {
  std::lock_guard guard(Engine().lock);
  uint64_t key = (static_cast<uint64_t>(code) << 1) | (antialiased ? 1 : 0);
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) return it->second;
  GlyphPtr glyph = RenderLocked(m_face->face, m_emX, m_emY, code, antialiased, nullptr, nullptr);
  // A full cache evicts nothing; further glyphs are rendered at each call and live only as long as
  // the caller's pointer. They must not enter m_latinGlyphs, which holds bare pointers.
  if (m_glyphs.size() < 4096) {
    m_glyphs.emplace(key, glyph);
    // The map keeps the glyph for the instance's life: its Latin-1 ones are read without a lock.
    if (code < 256) m_latinGlyphs[2 * code + (antialiased ? 1 : 0)].store(glyph.get(), std::memory_order_release);
  }
  return glyph;
}

GlyphPtr FontInstance::RenderTurned(char32_t code, bool antialiased, double degrees, double fx, double fy) const {
  double radians = degrees * 3.14159265358979323846 / 180.0;
  double c = std::cos(radians), s = std::sin(radians);
  // Quarter turns exactly, so that upright text turned by 90 degrees keeps its pixels.
  double turns = degrees / 90.0;
  if (turns == std::floor(turns)) {
    // Brings negative turns into 0 to 3: -90 degrees is -1, which becomes 3.
    int q = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
    c = q == 0 ? 1 : q == 2 ? -1 : 0;
    s = q == 1 ? 1 : q == 3 ? -1 : 0;
  }
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(c * 65536)), static_cast<FT_Fixed>(std::lround(-s * 65536)),
                   static_cast<FT_Fixed>(std::lround(s * 65536)), static_cast<FT_Fixed>(std::lround(c * 65536))};
  // The offset is in 64ths of a pixel, with fy negated because FreeType's y axis points up.
  FT_Vector delta{static_cast<FT_Pos>(std::lround(fx * 64)), static_cast<FT_Pos>(std::lround(-fy * 64))};
  std::lock_guard guard(Engine().lock);
  return RenderLocked(m_face->face, m_emX, m_emY, code, antialiased, &matrix, &delta);
}

std::shared_ptr<Font> MakeFont(const LOGFONTW& logical) {
  auto font = std::make_shared<Font>();
  font->logical = logical;
  FontEngine& engine = Engine();
  std::lock_guard guard(engine.lock);
  FaceFile* face = engine.Face(FaceFileName(logical));
  // Without a face the font still carries its logical description, but no instance is set.
  if (!face) return font;
  FT_Face f = face->face;
  double units = f->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  double cell = os2 ? static_cast<double>(os2->usWinAscent) + os2->usWinDescent : f->ascender - f->descender;
  // Negative heights are character heights (the em), positive ones cell heights.
  long long height = logical.lfHeight;
  int cellHeight = 0;
  double emY;
  if (height < 0) {
    emY = static_cast<double>(-height);
  } else if (height > 0) {
    // With a 1000-unit em and a 1200-unit cell, a height of 24 gives an em of 20.
    emY = static_cast<double>(height) * units / cell;
    cellHeight = static_cast<int>(std::min<long long>(height, static_cast<long long>(kMaxEm * 2)));
  } else {
    emY = kDefaultCharHeight;
  }
  emY = std::clamp(emY, kMinEm, kMaxEm);
  // At a limit the em may no longer match the requested cell, so the descent is taken from the
  // font instead.
  if (emY == kMaxEm || emY == kMinEm) cellHeight = 0;
  double emX = emY;
  long long width = std::llabs(static_cast<long long>(logical.lfWidth));
  if (width > 0) {
    // lfWidth is the average character width the font should have.
    double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units / 2;
    // Width scales on its own, stretching or narrowing the glyphs: 8 pixels with an average of 500
    // in 1000 units gives a horizontal em of 16, whatever the height.
    emX = std::clamp(static_cast<double>(width) * units / average, kMinEm, kMaxEm);
  }
  font->instance = engine.Instance(face, emX, emY, cellHeight);
  return font;
}

}  // namespace platform::gdi
