// A colour palette file, text or XML, chosen in the file manager and loaded into the palette the
// current group shows: the setup keeps its colours and the scans draw with them at once.
#include <vector>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Application/Fileformats/CPaletteInformation.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewPaletteFile";
constexpr ULONG kPaletteEntries = 256;

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The colours a palette file gave, released however the load ends.
struct SColors {
  PALETTEENTRY* main = nullptr;
  DWORD mainCount = 0;
  PALETTEENTRY* special = nullptr;
  DWORD specialCount = 0;
  SColors() = default;
  SColors(const SColors&) = delete;
  SColors& operator=(const SColors&) = delete;
  ~SColors() {
    CPaletteInformation::ReleaseColors(main);
    CPaletteInformation::ReleaseColors(special);
  }
};

}  // namespace

void CVQDUTViewClass2::InitialiseFiledeskFilterForPalettePreview(stFilterInfo& filter) {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  filter.strExtensions = storage->GetPaletteFileExtension();
  filter.strUserFolder = storage->GetUserPalettePath(CStorageInformation::eCurrentStorageDevice);
  filter.strProvidedFolder = storage->GetProvidedPalettePath();
  filter.eFileKind = eFileKind_Palette;
  filter.eActivation = eActivation_Open;
  filter.bSwitchFolder = 1;
  filter.ePreviewKind = ePreviewKind_PaletteUT;
}

bool CVQDUTViewClass2::OpenPaletteFiledesk(stFilterInfo& filter, const CString& tempFolder, const CString& initialName,
                                           CString& chosen) {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument) return false;
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  const unsigned char group = GetCurrentGroupIndex();
  return filedesk_DisplayOpenFileUT_Dlg(this, &filter, 1, tempFolder, initialName, GetDistanceFactor(),
                                        GetScanEncoderUnit(), GetUSoundAxisFactor(group), GetUSoundAxisUnit(group),
                                        IsInchDisplay(), ePackageSchemeSet_Blue, GetColorSchemeIndex(), nullptr, nullptr,
                                        nullptr, &chosen, &mouse, keyboard, instrument->GetAppFileVersion(),
                                        storage->GetProvidedPreviewTemplatePath()) == 1;
}

void CVQDUTViewClass2::LoadPaletteFileIntoCurrentGroup() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  stFilterInfo filter;
  InitialiseFiledeskFilterForPalettePreview(filter);
  CString chosen;
  if (!OpenPaletteFiledesk(filter, storage->GetTempPathW(), storage->GetPaletteDefaultFilename(), chosen) ||
      chosen.IsEmpty())
    return;
  SColors colors;
  CPaletteInformation reader;
  if (reader.GetColorFromFile(chosen, &colors.main, colors.mainCount, &colors.special, colors.specialCount) != 0 ||
      colors.mainCount == 0) {
    // Nothing of a file that is not a palette is taken.
    ShowOkMessage(u"The palette file cannot be read: its colours are left as they were.");
    return;
  }
  try {
    const IHXTIFF50Ptr& file = Required(GetInspectionFile());
    unsigned char group = GetCurrentGroupIndex();
    IGroupBasePtr base = Required(Required(Group(group))->GetGroupBaseGroupValue());
    const unsigned char type = base->GetCurrentPaletteValue();
    IInfoPalettePtr info = Required(base->GetInfoPaletteValue(type));
    IPalettePtr palette = Required(Required(file->GetDisplayGroupValue())->GetPaletteValue(info->GetPaletteIndexValue()));
    // A short text palette replaces the first colours only: the others stay.
    std::vector<ULONG> table(kPaletteEntries);
    Put(palette->GetPaletteColorArray(table.data()));
    for (DWORD i = 0; i < colors.mainCount && i < kPaletteEntries; ++i) {
      const PALETTEENTRY& c = colors.main[i];
      table[i] = static_cast<ULONG>(c.peRed) | static_cast<ULONG>(c.peGreen) << 8 |
                 static_cast<ULONG>(c.peBlue) << 16 | static_cast<ULONG>(c.peFlags) << 24;
    }
    Put(palette->SetPaletteColorArray(table.data()));
    // A text palette has main colours only: the special ones stay.
    if (colors.specialCount > 0) {
      std::vector<BYTE> special(static_cast<size_t>(colors.specialCount) * 4);
      for (DWORD i = 0; i < colors.specialCount; ++i) {
        const PALETTEENTRY& c = colors.special[i];
        special[i * 4] = c.peRed;
        special[i * 4 + 1] = c.peGreen;
        special[i * 4 + 2] = c.peBlue;
        special[i * 4 + 3] = c.peFlags;
      }
      Put(palette->SetSpecialColorTable(special.data(), static_cast<ULONG>(special.size())));
    }
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateGDIPaletteColorsFromHXTIFF(group);
    if (IsAnalysis()) OnUpdateFreezedDisplay(group, group, 0x7f, 0, 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
