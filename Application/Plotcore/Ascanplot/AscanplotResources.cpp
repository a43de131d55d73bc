#include "Application/Plotcore/Ascanplot/AscanplotResources.h"

#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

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

}  // namespace

namespace ascanplot {

HINSTANCE LoadOwnModule(bool& loaded) {
  HINSTANCE module = LoadLibrary(u"Ascanplot.dll");
  loaded = module != nullptr;
  if (!module) module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  return module;
}

}  // namespace ascanplot
