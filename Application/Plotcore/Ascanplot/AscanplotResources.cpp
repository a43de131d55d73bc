/*
 * Holds the A-scan library's texts and its two cursors as static tables, and finds the module and
 * cursor handles used to reach them. The cursors are drawn as rows of characters and turned into
 * bitmap files in memory during static initialisation. The image table then points into those
 * files, so they must be built before it and stay unchanged.
 */
#include "Application/Plotcore/Ascanplot/AscanplotResources.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Plotcore/BitmapFile.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"
#include "Platform/Window/WindowManager.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {ascanplot::kStringAmplitude, u"Amplitude"},
    {ascanplot::kStringAScan, u"A-Scan"},
    {ascanplot::kStringMultipleAScan, u"Multiple A-Scan"},
    {ascanplot::kStringInch, u"in."},
    {ascanplot::kStringSample, u"smpl"},
    {ascanplot::kStringReference, u"Reference"},
    {ascanplot::kStringMeasure, u"Measure"},
    {ascanplot::kStringTitleFormat, u"%s Gr:%u Ch:%s"},
    {ascanplot::kStringTitleFormatContext, u"%s Gr:%u Ch:%03d"},
    {ascanplot::kStringCoderPartInch, u" Sc:%07.3f %s In:%07.3f %s"},
    {ascanplot::kStringCoderPartMillimetre, u" Sc:%07.2f %s In:%07.2f %s"},
    {ascanplot::kStringSkipBottom, u"B"},
    {ascanplot::kStringSkipTop, u"T"},
};
const platform::ModuleStringTable g_strings(kStrings);

// The group cursors, drawn at twice the size of these rows: '#' black, 'o' white, '.' clear.
constexpr int kArtSide = 16;
// Twice the art's side, 32 pixels; the halving of row and x in CursorFile relies on this factor.
constexpr int kCursorSide = 2 * kArtSide;
using CursorArt = const char* const[kArtSide];

// A magnifying glass with a plus: a zoom box is being drawn.
CursorArt kZoomActiveArt = {
    "....####........", "..##oooo##......", ".#oooooooo#.....", ".#ooo##ooo#.....",
    "#oooo##oooo#....", "#oo######oo#....", "#oo######oo#....", "#oooo##oooo#....",
    ".#ooo##ooo#.....", ".#oooooooo#.....", "..##oooo####....", "....####.####...",
    "..........####..", "...........####.", "............###.", "................",
};
// An open hand: over what can be dragged, and while it is.
CursorArt kHandArt = {
    "......##........", ".....#oo#.......", ".....#oo###.....", "...###oo#oo###..",
    "..#oo#oo#oo#oo#.", "..#oo#oo#oo#oo#.", "..#oooooooooooo#", "##.#ooooooooooo#",
    "#oo#ooooooooooo#", "#ooooooooooooo#.", ".#oooooooooooo#.", "..#ooooooooooo#.",
    "...#oooooooooo#.", "....#ooooooooo#.", ".....#oooooooo#.", "......########..",
};

// A 32-bit bottom-up bitmap file whose alpha is the cursor's mask.
std::vector<unsigned char> CursorFile(CursorArt& art) {
  plotcore::SBitmapFile file = plotcore::MakeBitmapFile(kCursorSide, kCursorSide, 32);
  for (int row = 0; row < kCursorSide; ++row) {
    // Bottom-up files store the lowest line first: file row 0 reads art row 15, and row 31 reads
    // art row 0. Each art row serves two file rows.
    const char* line = art[kArtSide - 1 - row / 2];
    for (int x = 0; x < kCursorSide; ++x) {
      const char dot = line[x / 2];
      // Blue, green, red, alpha.
      const uint32_t pixel = dot == '#' ? 0xFF000000u : dot == 'o' ? 0xFFFFFFFFu : 0u;
      // The pixel's bytes land as blue, green, red, alpha only on a little-endian machine. The
      // offset steps by the file's stride per row and four bytes per pixel.
      std::memcpy(&file.bytes[file.bits + static_cast<size_t>(row) * file.stride + static_cast<size_t>(x) * 4], &pixel, 4);
    }
  }
  return file.bytes;
}
// Objects in one source file are initialised in order of definition, so these buffers exist when
// kImages takes their addresses. Being const, they are never reallocated and the pointers stay
// valid.
const std::vector<unsigned char> kZoomActiveFile = CursorFile(kZoomActiveArt);
const std::vector<unsigned char> kHandFile = CursorFile(kHandArt);
const platform::ImageEntry kImages[] = {
    {ascanplot::kCursorZoomActive, platform::ImageKind::Cursor, kZoomActiveFile.data(), kZoomActiveFile.size()},
    {ascanplot::kCursorHand, platform::ImageKind::Cursor, kHandFile.data(), kHandFile.size()},
};
const platform::ModuleImageTable g_images(kImages);

}  // namespace

namespace ascanplot {

// The flag is set before the fallback, so the handle taken from the module state is never reported
// as one to free.
HINSTANCE LoadOwnModule(bool& loaded) {
  HINSTANCE module = LoadLibrary(u"Ascanplot.dll");
  loaded = module != nullptr;
  if (!module) module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  return module;
}

// Zero width and height without LR_DEFAULTSIZE keep the image's own size. A shared cursor belongs
// to the system, so callers must not destroy it.
HCURSOR LoadOwnCursor(HINSTANCE module, UINT id) {
  return static_cast<HCURSOR>(LoadImage(module, MAKEINTRESOURCE(id), IMAGE_CURSOR, 0, 0, LR_SHARED));
}

}  // namespace ascanplot
