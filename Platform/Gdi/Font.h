// Fonts: the DejaVu faces through FreeType at fixed settings, so that metrics and advances are
// whole pixels and the same on every machine. Internal to the library.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Gdi/GdiObject.h"

namespace platform::gdi {

// Row y of a glyph from its first inked column x0 to past its last one, x1.
struct GlyphExtent {
  int y;
  int x0;
  int x1;
};

// A rendered glyph: coverage 0..255 (only 0 and 255 when rendered for mono surfaces), placed
// at (pen x + left, baseline y - top). Eight zero bytes follow the last row, so that eight
// coverage values can be read from anywhere in it. The extent of every inked row is found
// once, so that drawing skips the glyph's empty rows and margins.
struct Glyph {
  static constexpr size_t kPadding = 8;

  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<BYTE> coverage;
  std::vector<GlyphExtent> extents;
};
using GlyphPtr = std::shared_ptr<const Glyph>;

// Whole-pixel metrics of one font instance.
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlineTop = 0;  // below the baseline
  int underlineThickness = 1;
  int strikeoutTop = 0;  // above the baseline
  int strikeoutThickness = 1;
  bool fixedPitch = false;
};

struct FaceFile;

// One face at one size. Advances of Latin-1 are computed once and read without a lock; other
// characters and glyph images are cached under the font engine's lock.
class FontInstance {
 public:
  FontInstance(FaceFile* face, double emX, double emY, int cellHeight);

  const FontMetrics& Metrics() const { return m_metrics; }
  int Advance(char32_t code) const;
  GlyphPtr Render(char32_t code, bool antialiased) const;
  // A Latin-1 glyph already in the cache, read without the lock; null otherwise. It lives as
  // long as the instance.
  const Glyph* Cached(char32_t code, bool antialiased) const {
    return code < 256 ? m_latinGlyphs[2 * code + (antialiased ? 1 : 0)].load(std::memory_order_acquire) : nullptr;
  }
  // A glyph turned by `degrees` counter-clockwise with its pen at a sub-pixel offset (fx, fy)
  // from the whole pixel, rendered each time.
  GlyphPtr RenderTurned(char32_t code, bool antialiased, double degrees, double fx, double fy) const;

 private:
  int ComputeAdvance(char32_t code) const;

  FaceFile* m_face;
  double m_emX;
  double m_emY;
  FontMetrics m_metrics;
  std::array<int, 256> m_latin{};
  mutable std::unordered_map<char32_t, int> m_advances;
  mutable std::unordered_map<uint64_t, GlyphPtr> m_glyphs;
  mutable std::array<std::atomic<const Glyph*>, 512> m_latinGlyphs{};
};

// A font object for a logical font (the instance is null when no face file could be opened).
std::shared_ptr<Font> MakeFont(const LOGFONTW& logical);

// The face name a logical font asks for ("System" when it names none).
std::u16string FaceName(const LOGFONTW& logical);

}  // namespace platform::gdi
