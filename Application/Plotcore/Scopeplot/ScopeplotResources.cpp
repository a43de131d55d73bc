#include "Application/Plotcore/Scopeplot/ScopeplotResources.h"

#include <vector>

#include "Application/Plotcore/BitmapFile.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {scopeplot::kStringAxisX, u"Video X "},
    {scopeplot::kStringAxisY, u"Video Y"},
    {scopeplot::kStringAxisZ, u"Video Z"},
    {scopeplot::kStringInchShortName, u"in."},
    {scopeplot::kStringSampleShortName, u"smpl"},
    {scopeplot::kStringTitleFormat, u"%s Gr:%u Ch:%s"},
    {scopeplot::kStringTitleFormatContext, u"%s Gr:%u Ch:%03d"},
    {scopeplot::kStringCoderPartInch, u" Sc:%07.3f %s In:%07.3f %s"},
    {scopeplot::kStringCoderPartMillimetre, u" Sc:%07.2f %s In:%07.2f %s"},
};
const platform::ModuleStringTable g_strings(kStrings);

// The junction of the visual cursor: a 9 x 9 cross, three pixels thick, on pure red, which the
// scan leaves out (COLORREF 0x0000FF). A 24-bit bottom-up bitmap file, rows padded to 4 bytes.
std::vector<unsigned char> JunctionFile() {
  constexpr int kSide = 9;
  plotcore::SBitmapFile file = plotcore::MakeBitmapFile(kSide, kSide, 24);
  for (int row = 0; row < kSide; ++row) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char* pixel = &file.bytes[file.bits + static_cast<size_t>(row) * file.stride + static_cast<size_t>(x) * 3];
      const bool cross = (row >= 3 && row <= 5) || (x >= 3 && x <= 5);
      const bool core = row == 4 || x == 4;
      // Blue, green, red: a yellow cross with a black core line; red around it.
      pixel[0] = 0x00;
      pixel[1] = cross && !core ? 0xFF : 0x00;
      pixel[2] = cross ? (core ? 0x00 : 0xFF) : 0xFF;
    }
  }
  return file.bytes;
}
const std::vector<unsigned char> kJunctionFile = JunctionFile();
const platform::ImageEntry kImages[] = {
    {scopeplot::kBitmapJunction, platform::ImageKind::Bitmap, kJunctionFile.data(), kJunctionFile.size()}};
const platform::ModuleImageTable g_images(kImages);

}  // namespace

namespace scopeplot {

HINSTANCE LoadOwnModule(bool& loaded) {
  HINSTANCE module = LoadLibrary(u"Scopeplot.dll");
  loaded = module != nullptr;
  if (!module) module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  return module;
}

}  // namespace scopeplot
