/*
 * Answers the choices an ultrasound or eddy-current document offers, from fixed tables and the
 * string resources. Texts are loaded on request by adding an index to the first identifier of a
 * block, so the order of tables and resources must match. Zoom modes are known by a position, a
 * flag bit or a text, and the zoom methods convert between them. They rely on zoom texts that
 * begin with a comma, which lets them be joined into one list and split again.
 */
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"

#include "Application/MainApp/Docframe/DocframeResources.h"

namespace {

// Longitudinal, then shear velocity. The row is the material index and also the offset of its
// name, so a row can't move without its string. A shear of 0 is returned as it stands: index 7
// gives 1900 and 0, not VQD_NO_MATERIAL.
constexpr unsigned short kVelocities[VQD_MATERIAL_COUNT][2] = {
    {9900, 5800}, {6300, 3100}, {12900, 8900}, {4300, 2000}, {2800, 1500}, {4700, 2300}, {5300, 3000},
    {1900, 0},    {3200, 0},    {4000, 2000},  {5700, 3000}, {5900, 3200}, {4600, 2600}, {2200, 0},
    {5800, 3000}, {1400, 0},    {6300, 3400},  {5400, 2700}, {1600, 0},    {5600, 3000}, {2600, 0},
    {1700, 0},    {3300, 1700}, {2700, 0},     {1900, 0},    {2400, 0},    {1900, 0},    {5800, 2200},
    {1800, 0},    {3600, 1600}, {5890, 3240},  {5800, 3100}, {1400, 0},    {3300, 1700}, {6100, 3100},
    {5200, 2900}, {3400, 2200}, {1480, 0},     {4200, 2400}, {4648, 0},
};

constexpr int kZoomCount = 10;
// These are offsets from IDS_ZOOM_FIRST and must stay below kZoomCount.
enum : unsigned char { kZoomAScan = 2, kZoomBScan = 3, kZoomBScanD = 4, kZoomSScan = 5, kZoomCScan = 6, kZoomFft = 8, kZoomOff = 9 };

CString ZoomText(unsigned char position) { return docframe::LoadLibraryString(docframe::IDS_ZOOM_FIRST + position); }

UINT FilterBlock(eFilterListType type) {
  switch (type) {
    case eFilterListType_0: return docframe::IDS_FILTER_BLOCK_0;
    case eFilterListType_1: return docframe::IDS_FILTER_BLOCK_1;
    case eFilterListType_2: return docframe::IDS_FILTER_BLOCK_2;
    case eFilterListType_3: return docframe::IDS_FILTER_BLOCK_3;
    case eFilterListType_5: return docframe::IDS_FILTER_BLOCK_5;
    // Type 4 and values outside the enumeration share this block.
    default: return docframe::IDS_FILTER_BLOCK_4;
  }
}

}  // namespace

CVQDUTDocClass::CVQDUTDocClass() {
  for (unsigned char i = 0; i < VQD_MATERIAL_COUNT; ++i) {
    m_materials[i] = {static_cast<unsigned short>(docframe::IDS_MATERIAL_FIRST + i), kVelocities[i][0], kVelocities[i][1]};
  }
}

CVQDUTDocClass::~CVQDUTDocClass() = default;

void CVQDUTDocClass::GetUTMaterialNameList(CStringArray* names) const {
  if (!names) return;
  names->RemoveAll();
  for (const Material& material : m_materials) names->Add(docframe::LoadLibraryString(material.nameId));
}

int CVQDUTDocClass::GetUTMaterialLongitudinalVelocity(const unsigned char& index) const {
  return index < VQD_MATERIAL_COUNT ? m_materials[index].longitudinal : VQD_NO_MATERIAL;
}

int CVQDUTDocClass::GetUTMaterialShearVelocity(const unsigned char& index) const {
  return index < VQD_MATERIAL_COUNT ? m_materials[index].shear : VQD_NO_MATERIAL;
}

// An index of 5 or more gives 0, which is also the factor at index 0.
unsigned char CVQDUTDocClass::GetAvgFactor(unsigned char index) const { return index < 5 ? m_avgFactors[index] : 0; }

// Factor 7 gives index 3. A factor not in the table, such as 8, gives 0, the same answer as factor
// 0.
unsigned char CVQDUTDocClass::GetAvgFactorIndex(unsigned char factor) const {
  for (unsigned char i = 0; i < 5; ++i) {
    if (m_avgFactors[i] == factor) return i;
  }
  return 0;
}

// The caller's array must hold 15 entries. Entries 1 to 12 are emptied, not removed, so the ones
// that stay keep their indexes 0, 13 and 14.
void CVQDUTDocClass::GetFilterDetailList(CString* list, eFilterListType type) const {
  if (!list) return;
  const UINT first = FilterBlock(type);
  for (UINT i = 0; i < 15; ++i) list[i] = docframe::LoadLibraryString(first + i);
  // Only the broadband and the two high-resolution filters are offered.
  for (int i = 1; i <= 12; ++i) list[i].Empty();
}

CString CVQDUTDocClass::GetFilterDetailAtIndex(unsigned char, eFilterListType) const { return CString(); }

// The order here decides the places GetZoomStringIndex returns, and it isn't the order of the
// positions: the C-scan (6) comes before kZoomBScanD (4). Flag 1 adds three texts, and the off
// text ends the list even for flags 0.
CString CVQDUTDocClass::GetAvalaibleZoomMode(unsigned char flags) const {
  CString modes;
  if (flags & 1) modes += ZoomText(0) + ZoomText(1) + ZoomText(kZoomAScan);
  if (flags & 2) modes += ZoomText(kZoomBScan);
  if (flags & 4) modes += ZoomText(kZoomCScan);
  if (flags & 8) modes += ZoomText(kZoomBScanD);
  if (flags & 16) modes += ZoomText(kZoomSScan);
  if (flags & 32) modes += ZoomText(kZoomFft);
  modes += ZoomText(kZoomOff);
  return modes;
}

// The caller passes the text without its leading comma. An unknown text gives 0, the same as a
// match at position 0.
unsigned char CVQDUTDocClass::GetZoomModePos(const CString& zoom) const {
  const CString wanted = u"," + zoom;
  for (unsigned char i = 0; i < kZoomCount; ++i) {
    if (ZoomText(i) == wanted) return i;
  }
  return 0;
}

// Expects a single flag; a combination such as 3 gives kZoomOff.
unsigned char CVQDUTDocClass::GetZoomModePos(unsigned char flag) const {
  switch (flag) {
    case 1: return kZoomAScan;
    case 2: return kZoomBScan;
    case 4: return kZoomCScan;
    case 8: return kZoomBScanD;
    case 16: return kZoomSScan;
    case 32: return kZoomFft;
    default: return kZoomOff;
  }
}

// Turns a fixed position into its place in the list offered for these flags. Flags 6 offer B-scan,
// C-scan and off, so position 6 gives place 1, position 9 gives 2, and position 5 gives
// VQD_ZOOM_NOT_OFFERED.
unsigned char CVQDUTDocClass::GetZoomStringIndex(unsigned char position, unsigned char flags) const {
  if (position >= kZoomCount) return VQD_ZOOM_NOT_OFFERED;
  const CString modes = GetAvalaibleZoomMode(flags);
  const CString wanted = ZoomText(position);
  unsigned char place = 0;
  int start = 0;
  while (start < modes.GetLength()) {
    // The search starts one past the piece's own comma; from start itself it would find that comma
    // again and never advance.
    int next = modes.Find(u',', start + 1);
    if (next < 0) next = modes.GetLength();
    if (modes.Mid(start, next - start) == wanted) return place;
    ++place;
    start = next;
  }
  return VQD_ZOOM_NOT_OFFERED;
}

CVQDECTDocClass::CVQDECTDocClass() = default;
CVQDECTDocClass::~CVQDECTDocClass() = default;

void CVQDECTDocClass::GetDisplaySelectDetailList(CString* list) const {
  if (!list) return;
  for (UINT i = 0; i < 7; ++i) list[i] = docframe::LoadLibraryString(docframe::IDS_DISPLAY_SELECT_FIRST + i);
}

void CVQDECTDocClass::GetTemporalFilterTypeDetailList(CString* list) const {
  if (!list) return;
  list[0] = docframe::LoadLibraryString(docframe::IDS_FILTER_TYPE_BLANK);
  // Entry 0 is the blank, so entry 1 takes the block's first string.
  for (UINT i = 1; i < 10; ++i) list[i] = docframe::LoadLibraryString(docframe::IDS_TEMPORAL_FILTER_FIRST + i - 1);
}

void CVQDECTDocClass::GetSpacialFilterTypeDetailList(CString* list) const {
  if (!list) return;
  list[0] = docframe::LoadLibraryString(docframe::IDS_FILTER_TYPE_BLANK);
  for (UINT i = 1; i < 5; ++i) list[i] = docframe::LoadLibraryString(docframe::IDS_SPATIAL_FILTER_FIRST + i - 1);
  // Entries 5 to 9 come from a second block, counted from its own start.
  for (UINT i = 5; i < 10; ++i) list[i] = docframe::LoadLibraryString(docframe::IDS_AVERAGE_FILTER_FIRST + i - 5);
}
