// The container's palettes and special colours: a palette per palette type shared by the scans,
// the colours of cells without a value handed to the C-scans, and the 256-colour table the DSP
// draws its B-scan and S-scans with, which maps each level through the scan's own palette
// look-up table.
#include <algorithm>
#include <cstring>

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Platform/Mfc/GdiObject.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

using sonoplot::Fail;

// Keeps one GDI palette and up to three special colours per palette type and passes every change
// on to whatever draws with them. New palette entries refresh all scans and then the DSP tables of
// every group; new special colours go to the C-scans, the B-scan and the D-scan. The palette type
// of a scan is derived from its Z axis, and both the special colours and the DSP table are chosen
// by it. The DSP is sent finished colours, so its table has to be computed again after the palette
// changes.
constexpr uint32_t kPaletteSize = 256;
constexpr COLORREF kDefaultSpecialColors[3] = {0x00000000, 0x00FFFFFF, 0x00808080};

COLORREF ToColor(const PALETTEENTRY& e) {
  // Packs red in the low byte and blue in the third, the layout of a COLORREF, and drops the
  // entry's flags. Red 255, green 128 and blue 0 give 0x000080FF.
  return static_cast<COLORREF>(e.peRed) | (static_cast<COLORREF>(e.peGreen) << 8) |
         (static_cast<COLORREF>(e.peBlue) << 16);
}

}  // namespace

// Replaces the palette of one type. At least 256 entries are required and any beyond them are
// ignored. The CPalette object is created once per type and kept, so only its GDI handle changes
// on later calls.
PLOTCORE_STATUS CGViewScansUT::SetPaletteEntries(uint32_t type, const PALETTEENTRY* entries, uint32_t count) {
  try {
    if (type >= kPaletteTypeQty || !entries || count < kPaletteSize) return Fail(__LINE__, kPlotcoreBadArgument);
    if (m_palettes.size() < kPaletteTypeQty) m_palettes.resize(kPaletteTypeQty, nullptr);
    CPalette*& palette = m_palettes[type];
    if (!palette) palette = new CPalette;
    // The old handle has to go first, because an MFC object that still holds one cannot take
    // another from CreatePalette.
    if (palette->m_hObject && !CGdiObjectUtil::DeleteCPalette(*palette)) {
      return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
    }
    if (m_logicalPalette.empty()) {
      // LOGPALETTE already includes one entry, so this buffer has room for 257. It is allocated
      // once and filled again on each call.
      m_logicalPalette.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kPaletteSize, 0);
    }
    auto* logical = reinterpret_cast<LOGPALETTE*>(m_logicalPalette.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = kPaletteSize;
    std::memcpy(logical->palPalEntry, entries, sizeof(PALETTEENTRY) * kPaletteSize);
    if (!palette->CreatePalette(logical)) return Fail(__LINE__, kPlotcoreSystemGraphicsFailed);
    // Done for every scan without checking which type it uses. The DSP tables follow, since they
    // hold colours copied from the palette.
    for (SScanOwner* owner : m_scans) {
      if (owner && owner->scan) UpdatePaletteFromAxisType(owner->scan);
    }
    for (uint8_t group = 0; group < GetGroupQty(); ++group) CalculDSPPaletteLUT(group, true);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Takes up to three colours and ignores the rest. A count of 0 clears the type, and then the
// pointer may be null. With fewer than three, the missing ones fall back to the defaults: after a
// count of 1, indexes 1 and 2 still give white and grey.
PLOTCORE_STATUS CGViewScansUT::SetSpecialColors(uint32_t type, const PALETTEENTRY* colors, uint32_t count) {
  if (type >= kPaletteTypeQty) return Fail(__LINE__, kPlotcoreBadArgument);
  count = std::min<uint32_t>(count, 3);
  if (count == 0) {
    m_specialColors[type].clear();
  } else {
    if (!colors) return Fail(__LINE__, kPlotcoreBadArgument);
    m_specialColors[type].assign(colors, colors + count);
  }
  for (uint8_t group = 0; group < GetGroupQty(); ++group) SendSpecialColorsToScans(group);
  return kPlotcoreDone;
}

COLORREF CGViewScansUT::GetSpecialColorIndex(uint32_t type, uint32_t index) const {
  // Checked before the default table is read, as the index goes into it directly. An index out of
  // range is reported and answers 0, which is black.
  if (index > eNoSynchroColor) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    return 0;
  }
  if (type < kPaletteTypeQty && index < m_specialColors[type].size()) return ToColor(m_specialColors[type][index]);
  return kDefaultSpecialColors[index];
}

// What comes back is the palette type that belongs to the scan's Z axis, not the index of a
// colour. The callers use it to pick both the palette and the special colours.
PLOTCORE_STATUS CGViewScansUT::GetScanSpecialColorIndex(CGScan* scan, uint32_t& type) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  uint32_t axisId = 0;
  PLOTCORE_STATUS status = scan->GetAxisID(CGScan::eZAxis, 0, axisId);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = AxisTypeToPaletteType(axisId, scan->GetCurrentGroup(), type);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SendSpecialColorsToScans(uint8_t group) {
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      auto* cscan = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
      if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
      if (!cscan->IsGroupVisible(group)) continue;
      uint32_t type = 0;
      // A scan whose Z axis has no palette type keeps its colours, and the others are still
      // served.
      if (PlotcoreFailed(GetScanSpecialColorIndex(cscan, type))) continue;
      cscan->SetNoDataColor(GetSpecialColorIndex(type, eNoDataColor));
      cscan->SetNoDetectionColor(GetSpecialColorIndex(type, eNoDetectionColor));
      cscan->SetNoSynchroColor(GetSpecialColorIndex(type, eNoSynchroColor));
    }
  }
  // The B-scan and the D-scan show only the cells without data apart.
  for (CGScan* scan : {m_bscan, m_dscan}) {
    auto* bscan = dynamic_cast<CGBScan*>(scan);
    if (!bscan || !bscan->IsGroupVisible(group)) continue;
    uint32_t type = 0;
    if (PlotcoreFailed(GetScanSpecialColorIndex(bscan, type))) continue;
    bscan->SetNoDataColor(GetSpecialColorIndex(type, eNoDataColor));
  }
  return kPlotcoreDone;
}

// Builds the colour table for one group from the first ultrasound scan that shows it, then sends
// it to the B-scan's and S-scans' viewports. A palette that has not been set yet gives
// kPlotcoreUnchanged, so the order in which scans and palettes are set up does not cause errors
// here.
PLOTCORE_STATUS CGViewScansUT::CalculDSPPaletteLUT(uint8_t group, bool clear) {
  try {
    if (!m_bscan) return kPlotcoreUnchanged;
    CGScanUT* shown = nullptr;
    for (SScanOwner* owner : m_utScans) {
      auto* scan = owner ? dynamic_cast<CGScanUT*>(owner->scan) : nullptr;
      if (scan && scan->IsGroupVisible(group)) {
        shown = scan;
        break;
      }
    }
    if (!shown) return kPlotcoreUnchanged;
    uint32_t type = 0;
    PLOTCORE_STATUS status = GetScanSpecialColorIndex(shown, type);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (type >= m_palettes.size() || !m_palettes[type] || !m_palettes[type]->m_hObject) return kPlotcoreUnchanged;
    uint8_t levels[kPaletteSize] = {};
    shown->CalcPaletteLUT(levels, clear ? 1 : 0);
    PALETTEENTRY entries[kPaletteSize] = {};
    if (m_palettes[type]->GetPaletteEntries(0, kPaletteSize, entries) != kPaletteSize) {
      return Fail(__LINE__, kPlotcoreSystemGraphicsFailed);
    }
    DWORD table[kPaletteSize];
    // Two look-ups in a row: if the scan's table maps level 10 to 200, the DSP gets the colour of
    // palette entry 200 for level 10. The levels are bytes, so they cannot run past the 256
    // entries.
    for (uint32_t j = 0; j < kPaletteSize; ++j) table[j] = ToColor(entries[levels[j]]);
    const DWORD noData = GetSpecialColorIndex(type, eNoDataColor);
    // A scan without a viewport has no number the DSP could be addressed with.
    if (m_bscan->IsGroupVisible(group) && m_bscan->GetViewportID() != kNoViewport) {
      DspUtPaletteDefine(static_cast<WORD>(m_bscan->GetViewportID()), table, kPaletteSize, noData);
    }
    // The DSP draws the S-scans too: each active one of the group gets the same table.
    for (CGScan* sscan : m_sscans) {
      if (!sscan || !sscan->IsActive() || !sscan->IsGroupVisible(group) || sscan->GetViewportID() == kNoViewport) {
        continue;
      }
      DspUtPaletteDefine(static_cast<WORD>(sscan->GetViewportID()), table, kPaletteSize, noData);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Only stores the value; nothing is sent from here.
PLOTCORE_STATUS CGViewScansUT::SetCompressionValidation(uint32_t value) {
  // Anything but 0 and 1 would reach the DSP's definition word as it stands.
  if (value > 1) return Fail(__LINE__, kPlotcoreBadArgument);
  m_compressionValidation = value;
  return kPlotcoreDone;
}

// Recolours the FFT curve directly when the FFT scan shows this group, and announces the change
// for every curve type. For the FFT type a missing scan is an error and no event is fired.
PLOTCORE_STATUS CGViewScansUT::SetCurveColor(int32_t type, uint8_t group, uint32_t color) {
  try {
    if (type == kFFTCurveType) {
      if (!m_fftScan) return Fail(__LINE__, kPlotcoreMissingObject);
      if (m_fftScan->GetCurrentGroup() == group) {
        const PLOTCORE_STATUS status = SetFFTScanCurveColor(color);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    // The group goes above the lower 16 bits and the type into them: group 2 with type 3 is sent
    // as 131075. Listeners have to split the number the same way.
    m_curveColorChange.Fire(uint32_t{group} * 65536u + static_cast<uint32_t>(type), color);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
