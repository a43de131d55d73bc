// The ultrasound scans container's own texts: this library's string table, reached through the
// library's module, which the container loads by its file name.
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"

namespace {

// Texts are looked up by id in the module that is current for resources, so a lookup runs
// InitResourceHandle, GetString, then RestoreResourceHandle with the handle saved by the first.
const platform::StringTableEntry kStrings[] = {
    {20, u"B-Scan"},
    {21, u"Uncorrected C-Scan"},
    {22, u"D-Scan"},
    {24, u"FFT Curve"},
    {27, u"Strip Chart"},
    {40, u"B"},
    {41, u"T"},
    {60, u"Lower"},
    {61, u"Higher"},
    {62, u"Center"},
    {63, u"Bandwidth"},
    {64, u"Bandwidth"},
    {65, u"Max.:"},
    {90, u"Multiple A-S Scan"},
    {91, u"Multiple A-C Scan (Uncorrected)"},
    {92, u"Multiple A-C-C Scan (Uncorrected)"},
    {93, u"Multiple A-C-S Scan (Uncorrected C)"},
    {94, u"PA-TOFD"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

// The current handle is saved even when no module is loaded; nothing is switched then, and the
// restore puts the same handle back.
void CGViewScansUT::InitResourceHandle(HINSTANCE& saved) const {
  saved = AfxGetResourceHandle();
  if (m_resourceModule) AfxSetResourceHandle(m_resourceModule);
}

void CGViewScansUT::RestoreResourceHandle(HINSTANCE saved) const {
  if (saved) AfxSetResourceHandle(saved);
}

PLOTCORE_STATUS CGViewScansUT::GetString(UINT id, std::u16string& text) const {
  LPCWSTR found = nullptr;
  // With a buffer size of 0, LoadString stores a pointer to the resource's own characters in found
  // instead of copying them. They need not end in a null, so the returned length bounds the copy.
  const int length = LoadString(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&found), 0);
  if (length <= 0 || !found) return kPlotcoreMissingObject;
  text.assign(found, static_cast<size_t>(length));
  return kPlotcoreDone;
}

const std::u16string& CGViewScansUT::GetTitleBarLayoutName(size_t index) const {
  // Static, so the reference returned for an index past the end stays valid after the call.
  static const std::u16string kNone;
  return index < std::size(m_titleBarLayoutNames) ? m_titleBarLayoutNames[index] : kNone;
}
