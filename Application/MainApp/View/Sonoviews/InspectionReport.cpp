// The inspection report of the open document: its name, the readings it quotes, the plugged
// module's model name it is headed with, and the report page shown to the user.

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Report/ReportEntryUT.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewFile";
constexpr unsigned kReportReadings = 8;
constexpr unsigned kReadingsPerList = 4;
constexpr UINT kReportNotBuiltText = 5790;

// The model names of the phased-array modules by the type of their first board.
struct SModelByBoard {
  uint8_t boardType;
  const char16_t* name;
};
constexpr SModelByBoard kPhasedArrayModels[] = {
    {eAcqBoard_PA16_128, u"TSVR-M-PA16128"}, {eAcqBoard_PA32_1, u"TSVR-M-PA32128"},
    {eAcqBoard_PA16_16, u"TSVR-M-PA1616"},   {eAcqBoard_PA16_16M, u"TSVR-M-PA1616M"},
    {eAcqBoard_PA16_64M, u"TSVR-M-PA1664M"},
};

// The channels a conventional board says it has: its present flags, bytes 16 to 23 of its record.
int ConventionalChannels() {
  BYTE record[280] = {};
  if (moduleID_ReadBoardInfo(0, record) != eModuleID_Success) return 0;
  int channels = 0;
  for (int ch = 0; ch < 8; ++ch) channels += record[16 + ch] != 0 ? 1 : 0;
  return channels;
}

}  // namespace

bool CVQDUTViewClass::GetDeviceModelName(CString& name) {
  name.Empty();
  SModuleInformations module{};
  // A checksum mismatch still delivers the record.
  const int read = moduleID_ReadModuleInfo(&module);
  if ((read != eModuleID_Success && read != eModuleID_Checksum) || module.boardCount == 0) return false;
  const uint8_t first = module.boards[0].boardType;
  if (first == eAcqBoard_UT) {
    const int channels = ConventionalChannels();
    if (channels != 2 && channels != 4 && channels != 8) return false;
    name.Format(u"TSVR-M-UT-%dC", channels);
    return true;
  }
  for (const SModelByBoard& model : kPhasedArrayModels) {
    if (model.boardType != first) continue;
    name = model.name;
    // The 16/128 module with its conventional board beside the phased-array one.
    if (first == eAcqBoard_PA16_128 && module.boardCount > 1 && module.boards[1].boardType == eAcqBoard_UTBesidePA)
      name += u"PR";
    return true;
  }
  return false;
}

void CVQDUTViewClass::SetHXTIFFDeviceModel() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  CString name;
  if (!file || !GetDeviceModelName(name)) return;
  try {
    IGeneralInformationPtr information = file->GetGeneralInformationGroupValue();
    if (information) information->SetDeviceModelName(_bstr_t(name.GetString()));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::FillReadingStructForReport(CUTReadingUtil::SReadingInfo* readings, HDATA& request) {
  if (!readings) return;
  for (unsigned i = 0; i < kReportReadings; ++i) readings[i] = {eReading_None, kNoReadingValue};
  IReadingsModePtr mode = GetReadingsMode(GetCurrentGroupIndex());
  if (!mode) return;
  try {
    for (ULONG list = 0; list < 2; ++list) {
      IReadingsListPtr shown = mode->GetReadingsListValue(list);
      for (ULONG position = 0; shown && position < kReadingsPerList; ++position) {
        IReadingPtr reading = shown->GetReadingValue(position);
        if (!reading) continue;
        CUTReadingUtil::SReadingInfo& entry = readings[list * kReadingsPerList + position];
        entry.reading = reading->GetIDValue();
        double value = kNoReadingValue;
        if (!GetReadingValue(entry.reading, request, &value)) value = kNoReadingValue;
        entry.value = value;
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass::BuildReport(CString& path) {
  double usound[kMaxGroups], soundPath[kMaxGroups];
  CString units[kMaxGroups];
  for (unsigned char g = 0; g < kMaxGroups; ++g) {
    usound[g] = m_usoundAxisFactor[g];
    soundPath[g] = m_soundPathFactor[g];
    units[g] = m_usoundAxisUnit[g];
  }
  return BuildReport(GetInspectionFile(), GetDistanceFactor(), IsInchDisplay() ? CString(u"in") : CString(u"mm"),
                     usound, units, path, soundPath);
}

bool CVQDUTViewClass::IsProbeCharacterised(IProbeUT* probe) {
  CStorageInformation* storage = GetStorageInformation();
  if (!probe || !storage) return false;
  const CString serial(static_cast<const WCHAR*>(IProbeUTPtr(probe)->GetSerialNumberValue()));
  return CFilenameUtil::IsSafeFilenamePart(serial) &&
         CFilenameUtil::IsFileExist(storage->GetUserProbeCharacterisationPath(CStorageInformation::eCurrentStorageDevice) +
                                    serial + u".crs");
}

bool CVQDUTViewClass::BuildReport(IHXTIFF50Ptr document, const double& unitFactor, const CString& unitText,
                                  const double* usoundAxisFactors, const CString* unitTexts, CString& path,
                                  const double* soundPathFactors) {
  path = GetNextReportPathAndFilename();
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (path.IsEmpty() || !storage || !instrument || !document) return false;
  constexpr auto kCurrent = CStorageInformation::eCurrentStorageDevice;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return false;
    IProbeUTPtr probe = g->GetProbeQtyValue() > 0 ? g->GetProbeValue(0) : nullptr;

    // The probe's characterisation goes in when its file is there; a serial number that is not a
    // plain name cannot have one.
    const bool characterised = IsProbeCharacterised(probe);
    const double frequency = probe ? probe->GetFrequencyValue() : 0.0;
    const CString templateName(
        static_cast<const WCHAR*>(document->GetUTPackagePointerValue()->GetReportTemplateNameValue()));
    if (!CFilenameUtil::IsSafeFilenamePart(templateName)) return false;

    CString model;
    if (!GetDeviceModelName(model)) return false;

    CUTReadingUtil::SReadingInfo readings[kReportReadings];
    HDATA request{};
    const bool data = GetCurrentCScanData(request);
    FillReadingStructForReport(readings, request);
    if (data && m_cscans) m_cscans->CloseHDATA(request);

    const eProbeFrequency frequencyClass =
        m_drvLink ? static_cast<eProbeFrequency>(static_cast<int16_t>(m_drvLink->GetNearestFrequencyDriverIndex(frequency)))
                  : eProbeFrequency{};
    static const CUTReadingUtil util;
    const CString inspectionFile = instrument->GetInspectionFilePathAndFilename();
    const CString dataExtension = storage->GetDataFileExtension();
    const bool dataFileShown =
        !dataExtension.IsEmpty() && CFilenameUtil::GetFileExtension(inspectionFile).CompareNoCase(dataExtension) == 0;
    const int playback = m_storedDataPlayback ? 1 : 0;
    const int shown = dataFileShown ? 1 : 0;
    const int withCharacterisation = characterised ? 1 : 0;
    const bool inch = IsInchDisplay();
    const HWND window = GetSafeHwnd();
    const CString provided = storage->GetProvidedReportTemplatePath();
    const CString user = storage->GetUserReportTemplatePath(kCurrent);
    if (IsAConventionalUltrasoundGroup(group)) {
      return report_BuildReportUT_UT(window, provided, user, templateName, document, model, unitFactor, unitText,
                                     usoundAxisFactors, unitTexts, inch, inspectionFile, withCharacterisation, playback,
                                     shown, path, frequencyClass, group, util, readings, soundPathFactors);
    }
    return report_BuildReportUT_PA(window, provided, user, templateName, document, model, unitFactor, unitText,
                                   usoundAxisFactors, m_soundPathFactor, unitTexts, inch, inspectionFile,
                                   withCharacterisation, playback, shown, path, frequencyClass, group, util, readings,
                                   soundPathFactors);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

void CVQDUTViewClass::OnBuildReportClick(const bool& interactive) {
  if (IsOnInternalMemory()) return;
  CString path;
  bool built = false;
  {
    CAcquisitionPause pause(*this);
    SetHXTIFFDeviceModel();
    built = BuildReport(path);
  }
  if (!built) {
    ShowOkMessage(GetString(kReportNotBuiltText));
    return;
  }
  if (interactive) ShowPageviewerDialog(path, false, false, false);
}
