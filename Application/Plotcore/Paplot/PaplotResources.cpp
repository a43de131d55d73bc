#include "Application/Plotcore/Paplot/PaplotResources.h"

#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {paplot::kStringAmplitude, u"Amplitude"},
    {paplot::kStringProbeSScan, u"S-Scan"},
    {paplot::kStringProbeIndex, u"Index"},
    {paplot::kStringSoundSpeed, u"Sound Speed"},
    {paplot::kStringUSound, u"USound"},
    {paplot::kStringWedgeDelay, u"Calibration: Wedge Delay"},
    {paplot::kStringSensitivity, u"Calibration: Sensitivity"},
    {paplot::kStringSScan, u"S-Scan"},
    {paplot::kStringTitleFormat, u"%s Gr:%u Ch:%s"},
    {paplot::kStringTitleFormatContext, u"%s Gr:%u Ch:%03d"},
    {paplot::kStringCoderPartInch, u" Sc:%07.3f %s In:%07.3f %s"},
    {paplot::kStringCoderPartMillimetre, u" Sc:%07.2f %s In:%07.2f %s"},
    {paplot::kStringSkipBottom, u"B"},
    {paplot::kStringSkipTop, u"T"},
    {paplot::kStringInch, u"in."},
    {paplot::kStringSample, u"smpl"},
    {paplot::kStringCentreLine, u"C L"},
    {paplot::kStringTcg, u"Calibration: TCG"},
    {paplot::kStringMultipleSScan, u"Multiple S-Scan"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace paplot {

HINSTANCE LoadOwnModule(bool& loaded) {
  HINSTANCE module = LoadLibrary(u"Paplot.dll");
  loaded = module != nullptr;
  if (!module) module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  return module;
}

}  // namespace paplot
