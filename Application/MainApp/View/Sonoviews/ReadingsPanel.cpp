// The four reading fields of the view: the readings the current group's shown list names,
// valued from the newest acquired datum at each turn of the display pump.
#include "Application/Acqengine/CAcquisition.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

IReadingsModePtr CVQDUTViewClass::GetReadingsMode(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!g || !file) return nullptr;
  try {
    // One readings mode per kind of group: conventional, phased array.
    return file->GetUTPackagePointerValue()->GetReadingsModeValue(static_cast<ULONG>(g->GetGroupModeValue()));
  } catch (const _com_error&) {
    return nullptr;
  }
}

IReadingsListPtr CVQDUTViewClass::GetReadingsList(const unsigned char& group) {
  IReadingsModePtr mode = GetReadingsMode(group);
  if (!mode) return nullptr;
  try {
    return mode->GetReadingsListValue(static_cast<ULONG>(mode->GetReadingsListIndexValue()));
  } catch (const _com_error&) {
    return nullptr;
  }
}

bool CVQDUTViewClass::GetCurrentCScanData(HDATA& request) {
  CAcquisition* acquisition = GetAcquisition();
  if (!m_cscans || !acquisition || acquisition->GetAcquisitionQuantity() == 0) return false;
  const POINT newest = acquisition->GetPatchLastPointInBuffer();
  if (newest.x < 0 || newest.y < 0) return false;
  const unsigned char group = GetCurrentGroupIndex();
  try {
    m_cscans->SetCurrentPosition(static_cast<DWORD>(newest.x), static_cast<DWORD>(newest.y), group,
                                 GetCurrentContextIndex(group, true), request);
  } catch (const _com_error&) {
    // A group just added has no data until the acquisition starts again with it.
    return false;
  }
  return true;
}

void CVQDUTViewClass::UpdateReadingsValue() {
  if (IsUpdateReadingsAndIndicatorsSuspended()) return;
  const ReadingPass pass(*this);
  IReadingsListPtr list = GetReadingsList(GetCurrentGroupIndex());
  if (!list) return;
  HDATA request{};
  const bool data = GetCurrentCScanData(request);
  try {
    for (ULONG position = 0; position < kReadingFields; ++position) {
      CReadingControl* field = GetReading(static_cast<EReadingControl>(kFirstReadingField + position));
      if (!field) continue;
      m_readingText = kNoReadingText;
      if (data) {
        GetFormatedReadingValue(static_cast<EReading>(list->GetReadingValue(position)->GetIDValue()), request,
                                &m_readingText);
      }
      field->SetValue(m_readingText);
    }
  } catch (const _com_error&) {
  }
  if (data) m_cscans->CloseHDATA(request);
}
