// Palette: one colour palette of the display branch. Its 256 colour entries are a 1024-byte block
// (red in the low byte of each little-endian word), kept by the class itself; the thirteen
// built-in palettes are generated here, and new palettes take their default from a cycle that
// every palette of the process shares. Its special colour table is a block of any length up to
// 1 MiB, with its size beside it, that the engine keeps.
#include <array>
#include <atomic>
#include <iterator>
#include <cstring>

#include "Application/HXTiff/Common/FailureText.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Hxtiff.h"

namespace {

constexpr ULONG kEntryQty = 256;
constexpr ULONG kTableBytes = kEntryQty * 4;
constexpr char16_t kSourcePath[] = u"Application\\HXTiff\\Setupmodel\\Palette";

using ColorTable = std::array<ULONG, kEntryQty>;

struct Anchor {
  ULONG entry;
  ULONG color;
};

// Between two anchors each channel moves in a straight line.
void Ramp(const Anchor* anchors, size_t count, ULONG* entries) {
  for (size_t a = 0; a + 1 < count; ++a) {
    const Anchor& from = anchors[a];
    const Anchor& to = anchors[a + 1];
    const ULONG span = to.entry - from.entry;
    for (ULONG i = from.entry; i <= to.entry; ++i) {
      ULONG color = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const ULONG low = (from.color >> shift) & 0xFF;
        const ULONG high = (to.color >> shift) & 0xFF;
        const ULONG channel = span ? (low * (to.entry - i) + high * (i - from.entry) + span / 2) / span : low;
        color |= channel << shift;
      }
      entries[i] = color;
    }
  }
}

constexpr Anchor kRainbow[] = {
    {0, 0xFFFFFF},   {3, 0xFFFFFF},   {16, 0xF6DEC8},  {32, 0xECB786},  {48, 0xCF814F},  {64, 0xA24122},
    {80, 0x83280C},  {96, 0x80682A},  {112, 0x7BA64C}, {128, 0x4DC79C}, {144, 0x1FE9EC}, {160, 0x33C6ED},
    {176, 0x5792DA}, {192, 0x5379D0}, {208, 0x2F73CC}, {224, 0x1762C2}, {240, 0x1A35A8}, {255, 0x1D0C91},
};

constexpr Anchor kEddyCurrentRainbow[] = {
    {0, 0xFF0000},   {16, 0xFF3200},  {32, 0xFF5A00},  {48, 0xFF9100},  {64, 0xFFC300},
    {80, 0xFFF000},  {88, 0xFFFF00},  {96, 0xE6FF00},  {112, 0x96FF00}, {128, 0x00FF00},
    {144, 0x00FF96}, {160, 0x00FFE6}, {168, 0x00FFFF}, {176, 0x00F0FF}, {192, 0x00C3FF},
    {208, 0x0091FF}, {224, 0x005AFF}, {240, 0x0032FF}, {248, 0x0000FF}, {255, 0x0000FF},
};

constexpr ULONG kLevels[32] = {
    0x0000FE, 0x0095FE, 0x00ADFE, 0x00C5FE, 0x00DEFE, 0x00F6FE, 0x00FEED, 0x00FED4, 0x00FEBC, 0x00FEA4, 0x00FE8C,
    0x00FE73, 0x00FE5B, 0x59FE00, 0x71FE00, 0x8AFE00, 0xA2FE00, 0xBAFE00, 0xD3FE00, 0xEBFE00, 0xFEF800, 0xFEE000,
    0xFEC700, 0xFEAF00, 0xFE9700, 0xFE7E00, 0xFE6600, 0xFE4E00, 0xFE3600, 0xFE1D00, 0xFE0500, 0xFE0012,
};

constexpr ULONG kGrey = 0x010101;

// The symmetric ramp: up by two to 255 at the middle, then down again.
ULONG Symmetric(ULONG i) { return i == 0 ? 0 : i <= 128 ? 2 * i - 1 : 513 - 2 * i; }
ULONG Complement(ULONG s) { return s < 254 ? 254 - s : 0; }

// Entries 0 to 2 of a locked palette are kept for black, white and the grey of the grid.
void Lock(ULONG* entries) {
  entries[0] = 0x000000;
  entries[1] = 0xFFFFFF;
  entries[2] = 0x646464;
}

// A ramp over every entry, from the first anchor's to the last's.
ColorTable Ramped(const Anchor* anchors, size_t count) {
  ColorTable table{};
  Ramp(anchors, count, table.data());
  return table;
}

// The rainbows, worked out once: every new palette of a document takes a default.
const ColorTable& Rainbow() {
  static const ColorTable table = Ramped(kRainbow, std::size(kRainbow));
  return table;
}
const ColorTable& EddyCurrentRainbow() {
  static const ColorTable table = Ramped(kEddyCurrentRainbow, std::size(kEddyCurrentRainbow));
  return table;
}

// The built-in palette `palette` (a Display_enumPaletteColor value) in all its entries.
bool BuiltIn(ULONG palette, ColorTable& table) {
  ULONG* e = table.data();
  switch (palette) {
    case Display_PALETTE_RAINBOW_UNLOCKED:
    case Display_PALETTE_USER_DEF:
      table = Rainbow();
      return true;
    case Display_PALETTE_RAINBOW_LOCKED: {
      const ColorTable& rainbow = Rainbow();
      for (ULONG i = 3; i < kEntryQty; ++i) e[i] = rainbow[i - 3];
      Lock(e);
      return true;
    }
    case Display_PALETTE_GREY_UNLOCKED:
    case Display_PALETTE_GREY_LOCKED:
      for (ULONG i = 0; i < kEntryQty; ++i) e[i] = i * kGrey;
      if (palette == Display_PALETTE_GREY_LOCKED) Lock(e);
      return true;
    case Display_PALETTE_LEVEL_UNLOCKED:
    case Display_PALETTE_LEVEL_LOCKED:
      for (ULONG i = 0; i < kEntryQty; ++i) e[i] = kLevels[i / 8];
      if (palette == Display_PALETTE_LEVEL_LOCKED) e[0] = 0x000000;
      return true;
    case Display_PALETTE_RAINBOW_ECT:
      table = EddyCurrentRainbow();
      return true;
    case Display_PALETTE_GREY_SYM_ECT:
    case Display_PALETTE_TRESHOLD_ECT:
      for (ULONG i = 0; i < kEntryQty; ++i) e[i] = Symmetric(i) * kGrey;
      if (palette == Display_PALETTE_TRESHOLD_ECT) e[0] = e[255] = 0x0000FF;
      return true;
    case Display_PALETTE_RAINBOW_SYM_ECT:
      e[0] = 0;
      for (ULONG i = 1; i < kEntryQty; ++i) e[i] = Symmetric(i) * 0x10000 + Complement(Symmetric(i));
      return true;
    case Display_PALETTE_RAINBOW_INV_ECT:
      e[0] = 0;
      for (ULONG i = 1; i < kEntryQty; ++i) {
        const ULONG s = Symmetric(i);
        e[i] = i <= 128 ? Complement(s) * 0x10000 + s * 0x100 : s * 0x100 + Complement(s);
      }
      return true;
    case Display_PALETTE_GREY_ECT:
      e[0] = 0;
      for (ULONG i = 1; i < kEntryQty; ++i) e[i] = (255 - i) * kGrey;
      return true;
    default:
      table.fill(0);
      return false;
  }
}

// New palettes cycle through rainbow, level and grey, whatever document they belong to.
std::atomic<unsigned> g_defaultCounter{0};

ULONG NextDefaultPalette() {
  unsigned current = g_defaultCounter.load();
  while (!g_defaultCounter.compare_exchange_weak(current, (current + 1) % 3)) {
  }
  switch (current) {
    case 0:
      return Display_PALETTE_RAINBOW_UNLOCKED;
    case 1:
      return Display_PALETTE_LEVEL_UNLOCKED;
    case 2:
      return Display_PALETTE_GREY_UNLOCKED;
    default:
      return Display_PALETTE_RAINBOW_LOCKED;
  }
}

// The file keeps the entries as little-endian words, whatever the host's order.
void ToBytes(const ULONG* entries, BYTE* bytes) {
  for (ULONG i = 0; i < kEntryQty; ++i)
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<BYTE>(entries[i] >> (8 * b));
}
void FromBytes(const BYTE* bytes, ULONG* entries) {
  for (ULONG i = 0; i < kEntryQty; ++i) {
    entries[i] = 0;
    for (int b = 0; b < 4; ++b) entries[i] |= static_cast<ULONG>(bytes[4 * i + b]) << (8 * b);
  }
}

}  // namespace

class CoPalette : public hxtiff::SetupGroup<CoPalette, IPalette, &CLSID_Palette> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Hxtiff)
  BEGIN_COM_MAP(CoPalette)
  COM_INTERFACE_ENTRY(IPalette)
  COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineGroup, IHXTGroup)
  COM_INTERFACE_ENTRY2(IDispatch, IPalette)
  COM_INTERFACE_ENTRY(IProcessObject)
  COM_INTERFACE_ENTRY(IHXTGroup)
  COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()
  END_COM_MAP()

  static const hxtiff::GroupSchema kSchema;
  enum Property : unsigned { kSpecialColorTable, kSpecialColorTableSize };

  // IPalette
  STDMETHODIMP GetMaxEntriesQuantity(USHORT* _pwMaxEntriesQuantity) override {
    if (!_pwMaxEntriesQuantity) return E_POINTER;
    *_pwMaxEntriesQuantity = kEntryQty;
    return S_OK;
  }
  STDMETHODIMP SetPaletteColorArray(ULONG* _pdwPaletteColorArray) override;
  STDMETHODIMP GetPaletteColorArray(ULONG* _pdwPaletteColorArray) override;
  STDMETHODIMP SetSpecialColorTable(BYTE* _pbySpecialColorTable, ULONG _dwSize) override {
    return PutBlock(kSpecialColorTable, _pbySpecialColorTable, _dwSize);
  }
  STDMETHODIMP GetSpecialColorTable(BYTE* _pbySpecialColorTable) override {
    return GetBlock(kSpecialColorTable, _pbySpecialColorTable);
  }
  STDMETHODIMP GetSpecialColorTableSize(ULONG* _pdwSize) override {
    return GetValue(kSpecialColorTableSize, _pdwSize);
  }
  STDMETHODIMP InitPaletteColorArray(Display_enumPaletteColor _ePaletteColor) override;
  STDMETHODIMP CreateDefaultTree() override { return DefaultTree(); }
  STDMETHODIMP InitWithFileOrDefault() override;
  STDMETHODIMP Refresh() override { return RefreshChildren(); }
  STDMETHODIMP Transfert(IPalette* _pIDestGroup) override;
  STDMETHODIMP GetSize(ULONG* _pdwGroupNameSize, ULONG* _pdwLargeValuesSize, ULONG* _pdwCloseGroupSize) override;

 private:
  // The colour table as the file holds it; false when the file has none (the table is then 0).
  HRESULT ReadStored(ColorTable& table, bool& found);

  ColorTable m_colors{};
};

OBJECT_ENTRY_AUTO(CLSID_Palette, CoPalette);

namespace {

constexpr ULONG kSpecialMaxBytes = 1u << 20;

HRESULT CopySpecialColorTable(void* destination, const void* value) {
  auto block = static_cast<const hxtiff::BlockValue*>(value);
  return static_cast<IPalette*>(destination)
      ->SetSpecialColorTable(static_cast<BYTE*>(const_cast<void*>(block->data)), block->size);
}

const hxtiff::PropertySchema kProperties[] = {
    {u"SpecialColorTable", Palette_SPECIAL_COLOR_TABLE, hxt_TYPE_BINARY, 0, 0, nullptr, &CopySpecialColorTable,
     CoPalette::kSpecialColorTableSize, kSpecialMaxBytes},
    {u"SpecialColorTableSize", Palette_SPECIAL_COLOR_TABLE_SIZE, hxt_TYPE_ULONG, 4, 0, nullptr, nullptr},
};

}  // namespace

const hxtiff::GroupSchema CoPalette::kSchema = {
    u"Palette", &IID_IPalette, Palette_GROUP, u"Palette_GROUP", kProperties, std::size(kProperties), nullptr, 0,
    false, true, false, false, true, true};

HRESULT CoPalette::ReadStored(ColorTable& table, bool& found) {
  found = false;
  table.fill(0);
  IFilePtr file;
  HRESULT hr = GetIFile(&file);
  if (FAILED(hr)) return hr;
  HXTIFF_NODE_PTR node = nullptr;
  if (FAILED(hr = GethGroup(&node))) return hr;
  // The file refuses an item of another type or size than the 1024 bytes read here.
  std::array<BYTE, kTableBytes> bytes{};
  LONG present = 0;
  ULONG count = 0;
  hr = file->ReadTagValue(node, &present, Palette_COLORTABLE, kTableBytes, bytes.data(), &count);
  if (FAILED(hr)) return hr;
  found = present != 0;
  if (found) FromBytes(bytes.data(), table.data());
  return S_OK;
}

STDMETHODIMP CoPalette::SetPaletteColorArray(ULONG* _pdwPaletteColorArray) {
  if (!_pdwPaletteColorArray) return E_POINTER;
  const E_HXTIFF_MODE mode = Mode();
  if (mode == E_HXTIFF_MODE_MEMORY) {
    if (std::memcmp(m_colors.data(), _pdwPaletteColorArray, kTableBytes) != 0) {
      const HRESULT hr = SetModified(1);
      if (FAILED(hr)) return hr;
    }
    std::memcpy(m_colors.data(), _pdwPaletteColorArray, kTableBytes);
    return S_OK;
  }
  if (mode != E_HXTIFF_MODE_FILE_OPEN && mode != E_HXTIFF_MODE_FILE_SAVE) return S_OK;
  IFilePtr file;
  HRESULT hr = GetIFile(&file);
  if (FAILED(hr)) return hr;
  HXTIFF_NODE_PTR node = nullptr;
  if (FAILED(hr = GethGroup(&node))) return hr;
  std::array<BYTE, kTableBytes> bytes{};
  ToBytes(_pdwPaletteColorArray, bytes.data());
  return file->ReplaceItemValue(node, Palette_COLORTABLE, hxt_TYPE_BINARY, kTableBytes, 1, bytes.data());
}

STDMETHODIMP CoPalette::GetPaletteColorArray(ULONG* _pdwPaletteColorArray) {
  if (!_pdwPaletteColorArray) return E_POINTER;
  const E_HXTIFF_MODE mode = Mode();
  if (mode == E_HXTIFF_MODE_MEMORY) {
    std::memcpy(_pdwPaletteColorArray, m_colors.data(), kTableBytes);
    return S_OK;
  }
  if (mode != E_HXTIFF_MODE_FILE_OPEN && mode != E_HXTIFF_MODE_FILE_SAVE) return S_OK;
  ColorTable table;
  bool found = false;
  const HRESULT hr = ReadStored(table, found);
  if (FAILED(hr)) return hr;
  std::memcpy(_pdwPaletteColorArray, table.data(), kTableBytes);
  return S_OK;
}

STDMETHODIMP CoPalette::InitPaletteColorArray(Display_enumPaletteColor _ePaletteColor) {
  ColorTable table;
  const bool known = BuiltIn(static_cast<ULONG>(_ePaletteColor), table);
  const HRESULT hr = SetPaletteColorArray(table.data());
  if (FAILED(hr)) return hr;
  return known ? S_OK : E_INVALIDARG;
}

STDMETHODIMP CoPalette::InitWithFileOrDefault() {
  ColorTable table;
  BuiltIn(NextDefaultPalette(), table);
  if (Mode() != E_HXTIFF_MODE_MEMORY) return S_OK;
  m_colors = table;
  return KeepBlock(kSpecialColorTable, nullptr, 0);
}

STDMETHODIMP CoPalette::Transfert(IPalette* _pIDestGroup) {
  return hxtiff::RunGuarded(GetRegistration().progId, IID_IPalette, kSourcePath, __LINE__, [&] {
    if (!_pIDestGroup) _com_issue_error(E_POINTER);
    ColorTable table = m_colors;
    bool found = true;
    if (Mode() != E_HXTIFF_MODE_MEMORY)
      platform::CheckResult(ReadStored(table, found), static_cast<IPalette*>(this), IID_IPalette);
    if (found) platform::CheckResult(_pIDestGroup->SetPaletteColorArray(table.data()), _pIDestGroup, IID_IPalette);
    // The special colour table, when this palette has one: a destination keeps its own otherwise.
    platform::CheckResult(TransfertTo(_pIDestGroup), _pIDestGroup, IID_IPalette);
  });
}

STDMETHODIMP CoPalette::GetSize(ULONG* _pdwGroupNameSize, ULONG* _pdwLargeValuesSize, ULONG* _pdwCloseGroupSize) {
  HRESULT hr = AddSize(_pdwGroupNameSize, _pdwLargeValuesSize, _pdwCloseGroupSize);
  if (FAILED(hr)) return hr;
  // The colour table, when this palette has one to write: one item and its 1024 bytes.
  bool found = true;
  if (Mode() != E_HXTIFF_MODE_MEMORY) {
    ColorTable table;
    if (FAILED(hr = ReadStored(table, found))) return hr;
  }
  if (found) {
    *_pdwCloseGroupSize += 16;
    *_pdwLargeValuesSize += kTableBytes;
  }
  return S_OK;
}
