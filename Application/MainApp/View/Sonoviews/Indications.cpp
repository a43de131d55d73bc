// The indication table: entries marked during an inspection or while reviewing a data file, kept
// in the document with the data (where, which group and law, the eight readings of the moment,
// a capture and a comment), and their export as a text file a spreadsheet reads.
//
// An entry's image name comes from the document, which may come from anywhere: a file is removed
// with its entry only when it is one of the instrument's own captures in an indication or screen
// folder; any other name only loses its reference.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Application/Control/Widgetkit/CColorListCtrl.h"
#include "Application/Fileformats/CExportIndicationTableAscii.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/IndicationTexts.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

// AddIndication writes an entry into the document's table, and the menu handlers then work on the
// entry whose one-based number the package holds as selected. After a change ListIndications
// rebuilds m_listedIndications and the rows of the table window from the document, which stays the
// one source of the entries. Stored readings carry their gates and measurement modes; that set,
// built by KeyOf, decides which readings share a column in the window and in the export. The
// export collects its columns over the whole table first, then writes one line per entry.
constexpr WCHAR kSource[] = u"UTViewReading";
// AddIndication writes this mark when an entry has no picture, and IndicationNumberText and
// IsRemovableIndicationImage test for it. Entries kept in documents carry it, so a changed text
// would make them look as if they had a picture.
constexpr const char16_t* kNoImage = u"&#&NO_DEFECT_IMAGE&#&";
constexpr uint32_t kIndexAxisId = sonoplot::axes::kIndexAxis;
constexpr uint32_t kScanAxisId = sonoplot::axes::kScanAxis;
using namespace sonoviews::indications;
constexpr UINT kCommentsText = 5262, kVpaText = 5442, kDegreeText = 5443, kExportFailedText = 5332;
constexpr UINT kNotEnoughSpace = 501;
constexpr unsigned long kExportSpace = 1000000;

// AddIndication has no try block of its own, so a write that fails here leaves it at once and is
// reported by OnAddIndicationClick.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

// A lone dash counts as no comment.
bool HasComment(const CString& comments) { return !comments.IsEmpty() && comments != u"-"; }

// The tolerance is absolute: values 4e-10 apart are the same, 6e-10 apart are not. DBL_MAX equals
// itself and stays far from ordinary readings, so this also finds the no-value mark.
bool SameValue(double a, double b) { return std::fabs(a - b) <= 5e-10; }

bool IsInside(const CString& path, CString folder) {
  if (folder.IsEmpty()) return false;
  // The closing backslash keeps a longer folder name from matching: \Shots must not contain
  // \Shots2\a.png. The length test below also rules out the folder itself.
  if (folder.Right(1) != u"\\") folder += u"\\";
  return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

}  // namespace

// The result depends on the arguments alone. It becomes part of the key that stored readings are
// matched by, so moving a reading to another case stops older entries from matching their columns.
CUTReadingUtil::SIndicationReadingInfo CVQDUTViewClass::GateInformationForReading(
    const EReading& reading, const EGateMeasurementMode modes[3], const EGate& thickness1, const EGate& thickness2) {
  CUTReadingUtil::SIndicationReadingInfo info{eGate_Invalid, eGateMeasurementMode_Unused, eGate_Invalid,
                                              eGateMeasurementMode_Unused};
  const auto modeOf = [&](EGate gate) {
    return gate >= eGate_I && gate <= eGate_B ? modes[gate] : eGateMeasurementMode_Unused;
  };
  switch (reading) {
    case eReading_APercent:
    case eReading_AdBA:
    case eReading_AdBR:
    case eReading_EPercent:
    // The mode stays unused for this family, so changing how the gate measures does not alter the
    // key of these readings.
    case eReading_AWS_D_A: info.firstGate = eGate_A; break;
    case eReading_BPercent:
    case eReading_BdBB:
    case eReading_BdBR: info.firstGate = eGate_B; break;
    case eReading_APosition:
    case eReading_RA:
    case eReading_PA:
    case eReading_DA:
    case eReading_SA:
    case eReading_VsA:
    case eReading_LA:
    case eReading_EPosition:
    case eReading_ViA:
      info.firstGate = eGate_A;
      info.firstMode = modeOf(eGate_A);
      break;
    case eReading_BPosition:
    case eReading_RB:
    case eReading_PB:
    case eReading_DB:
    case eReading_SB:
    case eReading_VsB:
    case eReading_LB:
    case eReading_ViB:
      info.firstGate = eGate_B;
      info.firstMode = modeOf(eGate_B);
      break;
    case eReading_IPosition:
    case eReading_IPositionWater:
      info.firstGate = eGate_I;
      info.firstMode = modeOf(eGate_I);
      break;
    case eReading_Thickness:
    case eReading_MaterialLoss:
      // Thickness is taken between two gates, so both are recorded with their modes. The two may
      // be the same gate, as in the defaults of GetGateInformationsForReadingID.
      info.firstGate = thickness1;
      info.firstMode = modeOf(thickness1);
      info.secondGate = thickness2;
      info.secondMode = modeOf(thickness2);
      break;
    default:
      // Ids 41 to 46 and 49 to 54 take gate A in peak mode whatever the gate is set to. Id 47
      // falls between the ranges and keeps invalid gates and unused modes.
      if ((reading >= 41 && reading <= 46) || (reading >= 49 && reading <= 54)) {
        info.firstGate = eGate_A;
        info.firstMode = eGateMeasurementMode_Peak;
      }
      break;
  }
  return info;
}

void CVQDUTViewClass::GetGateInformationsForReadingID(const EReading& reading,
                                                      CUTReadingUtil::SIndicationReadingInfo* info) {
  if (!info) return;
  EGateMeasurementMode modes[3] = {eGateMeasurementMode_Unused, eGateMeasurementMode_Unused,
                                   eGateMeasurementMode_Unused};
  EGate first = eGate_A, second = eGate_A;
  try {
    // Modes and thickness gates are those of the current group and law, so the answer changes when
    // another group or law becomes current.
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (g) {
      IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
      for (long gate = eGate_I; gate <= eGate_B; ++gate)
        modes[gate] = context->GetGateValue(static_cast<ULONG>(gate))->GetMeasurementModeValue();
      first = g->GetThicknessGate1Value();
      second = g->GetThicknessGate2Value();
    }
  } catch (const _com_error&) {
    // The defaults stand: no mode, gates A and A.
  }
  *info = GateInformationForReading(reading, modes, first, second);
}

// The result speaks of the picture alone: eSaveScreenShotError_None is also returned when no entry
// could be added.
ESaveScreenShotError CVQDUTViewClass::AddIndication(const int& withImage) {
  if (!CanSave(eSaveType_Data, 0)) {
    // The internal memory takes no entry, and says nothing; a full device says why.
    if (!IsOnInternalMemory()) ShowSaveMessage(kNotEnoughSpace);
    return eSaveScreenShotError_None;
  }
  ESaveScreenShotError result = eSaveScreenShotError_None;
  CAcquisitionPause pause(*this);
  IHXTIFF50Ptr file = GetInspectionFile();
  IDefectTableUTPtr table = file->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  // The entry joins the table before its fields are filled, so a _com_error further down leaves it
  // there with the fields written so far.
  IDefectUTPtr entry = table->AddDefectUTValue();
  if (!entry) return result;
  const unsigned char group = GetCurrentGroupIndex();

  double scan = 0, index = 0;
  bool scanKnown = false, indexKnown = false;
  CAcquisition* acquisition = GetAcquisition();
  if (acquisition && acquisition->IsInAnalysisMode()) {
    // In analysis the position is where the data cursors stand. An axis that is missing or cannot
    // be read leaves its flag false, and that field of the entry is not written.
    for (const uint32_t id : {kScanAxisId, kIndexAxisId}) {
      CAxis* axis = m_scans ? m_scans->GetAxisPtr(id) : nullptr;
      if (!axis) continue;
      PLOTCORE_STATUS status = kPlotcoreDone;
      const double position = axis->GetPos(ePlotcore_Axis_Base_Pos_Index_DataCursor, status, group);
      if (PlotcoreFailed(status)) continue;
      (id == kScanAxisId ? scan : index) = position;
      (id == kScanAxisId ? scanKnown : indexKnown) = true;
    }
  } else {
    // During an inspection the encoders give both positions.
    CalculEncodersPosition(&scan, &index);
    scanKnown = indexKnown = true;
  }
  const double factor = GetDistanceFactor();
  // Dividing by the display factor makes the stored position independent of the unit shown. With a
  // factor of 2, a cursor at 50 is stored as 25, and the table and the export multiply it back to
  // 50.
  if (scanKnown) Put(entry->SetScan(scan / factor));
  if (indexKnown) Put(entry->SetIndex(index / factor));
  Put(entry->SetGroupUTIndex(group));

  // Without an A-scan view the source counts as normal, and the current law is stored.
  E_UT_ASCAN_SOURCE source = E_UT_ASCAN_SOURCE_NORMAL;
  IAScanViewPtr ascan = file->GetAScanViewPointerValue(group);
  if (ascan) source = ascan->GetSourceValue();
  uint16_t law = 0;
  switch (source) {
    case E_UT_ASCAN_SOURCE_NORMAL:
    case E_UT_ASCAN_SOURCE_A_PERCENT_MAX:
    case E_UT_ASCAN_SOURCE_MIN_THICKNESS:
    case E_UT_ASCAN_SOURCE_MAX_THICKNESS: law = GetCurrentContextIndex(group, false); break;
    case E_UT_ASCAN_SOURCE_OVERALL_HIGHEST:
    case E_UT_ASCAN_SOURCE_OVERALL_THINNEST:
    // These sources do not follow the current law, so the law kept for the group in
    // m_smartAllContext is stored. The group is checked first because it indexes that array.
    case E_UT_ASCAN_SOURCE_ALL_LAWS: law = group < kMaxGroups ? m_smartAllContext[group] : 0; break;
    default: law = 0; break;
  }
  Put(entry->SetContextIndex(law));

  HDATA request{};
  // A true result means the request must be given back with CloseHDATA, which happens after both
  // lists are read.
  const bool data = GetCurrentCScanData(request);
  IReadingsModePtr mode = GetReadingsMode(group);
  for (ULONG list = 0; mode && list < 2; ++list) {
    IReadingsListPtr readings = mode->GetReadingsListValue(list);
    for (ULONG position = 0; readings && position < kReadingFields; ++position) {
      IReadingPtr shown = readings->GetReadingValue(position);
      const EReading id = shown ? shown->GetIDValue() : eReading_None;
      // Without C-scan data the reading is still stored under its id, with kNoReadingValue as its
      // value.
      double value = kNoReadingValue;
      if (data) GetReadingValue(id, request, &value);
      CUTReadingUtil::SIndicationReadingInfo info{};
      // The gates and modes are saved beside the value because the table window and the export
      // find the reading again through them.
      GetGateInformationsForReadingID(id, &info);
      // The two lists lie one after the other in the entry: with four fields per list, list 1 at
      // position 2 is reading 6.
      IReadingPtr stored = entry->GetReadingValue(list * kReadingFields + position);
      if (!stored) continue;
      Put(stored->SetID(id));
      Put(stored->SetGate1(info.firstGate));
      Put(stored->SetGate1MeasurementMode(info.firstMode));
      Put(stored->SetGate2(info.secondGate));
      Put(stored->SetGate2MeasurementMode(info.secondMode));
      Put(stored->SetValue(value));
    }
  }
  if (data && m_cscans) m_cscans->CloseHDATA(request);

  // The mark goes in first and a path replaces it only after a successful capture, so a failed
  // picture leaves an entry without one.
  Put(entry->SetImage(_bstr_t(kNoImage)));
  if (withImage) {
    CString path;
    result = SaveScreenShotForIndication(&path);
    if (result == eSaveScreenShotError_None) Put(entry->SetImage(_bstr_t(path.GetString())));
  }
  UpdateParam(true);
  return result;
}

// Name, extension, folder and file attributes are tested in turn, and the first that does not fit
// ends with false. DeleteIndication then leaves the file alone but still removes the entry.
bool CVQDUTViewClass::IsRemovableIndicationImage(const CString& path) {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage || path.IsEmpty() || path == kNoImage) return false;
  const CString name = CFilenameUtil::GetFilename(path);
  // The folder test below compares text, so parts that can lead elsewhere, such as two dots, are
  // refused first. A colon anywhere in the path refuses it too, drive letters included.
  if (!CFilenameUtil::IsSafeFilenamePart(name) || path.Find(u"..") >= 0 || path.Find(u'/') >= 0 ||
      path.Find(u':') >= 0)
    return false;
  const CString extension = CFilenameUtil::GetFileExtension(name);
  if (extension.CompareNoCase(storage->GetIndicationFileExtension()) != 0 &&
      extension.CompareNoCase(storage->GetScreenFileExtension()) != 0)
    return false;
  // Directly in one of the folders, never deeper.
  const CString folder = CFilenameUtil::GetPath(path);
  bool inFolder = false;
  // Devices are tried from the storage card up to, but not including, eCurrentStorageDevice. One
  // that is not available is skipped, so its pictures stay.
  for (int d = CStorageInformation::eStorageCard; d < CStorageInformation::eCurrentStorageDevice && !inFolder; ++d) {
    const auto device = static_cast<CStorageInformation::TStorageDevice>(d);
    if (!storage->IsStorageDeviceAvailable(device)) continue;
    for (const CString& own : {storage->GetUserIndicationPath(device), storage->GetUserScreenPath(device)}) {
      CString withSlash = own;
      if (withSlash.Right(1) != u"\\") withSlash += u"\\";
      // IsInside alone would accept \Shots\old\a.png for \Shots; requiring the picture's own
      // folder to equal it refuses that. The comparison needs GetPath to end in a backslash, as
      // withSlash does.
      if (IsInside(path, own) && folder.CompareNoCase(withSlash) == 0) inFolder = true;
    }
  }
  if (!inFolder) return false;
  const DWORD attributes = ::GetFileAttributes(path);
  // A missing file, a folder and a read-only or system file all give false, so DeleteFile is not
  // called for them.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

// The index counts from zero, and one outside the table is ignored. The lists on screen are not
// refreshed here; the callers run ListIndications afterwards.
void CVQDUTViewClass::DeleteIndication(long n) {
  try {
    IDefectTableUTPtr table = GetInspectionFile()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
    if (n < 0 || static_cast<ULONG>(n) >= table->GetDefectUTQtyValue()) return;
    IDefectUTPtr entry = table->GetDefectUTValue(static_cast<ULONG>(n));
    // The picture's name must be read before the entry is removed, as it is held there.
    const CString image = entry ? Text(entry->GetImageValue()) : CString();
    // The outcome of DeleteFile is not looked at, so the entry goes even when its picture cannot
    // be deleted.
    if (IsRemovableIndicationImage(image)) ::DeleteFile(image);
    Put(table->RemoveDefectUT(static_cast<ULONG>(n)));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::DeleteAllIndications() {
  try {
    IDefectTableUTPtr table = GetInspectionFile()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
    // Going from the last entry to the first keeps the remaining indexes valid: three entries are
    // removed as 2, 1, 0. An empty table starts at -1 and the loop does not run. The lists are
    // refreshed once, after the loop.
    for (long n = static_cast<long>(table->GetDefectUTQtyValue()) - 1; n >= 0; --n) DeleteIndication(n);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  ListIndications();
}

CString CVQDUTViewClass::IndicationNumberText(long n, const CString& image, const CString& comments) {
  CString text;
  // An asterisk shows that there is a picture or a comment: index 4 reads "5 *" with the comment
  // "crack", and "5" with a dash and no picture.
  const bool marked = (!image.IsEmpty() && image != kNoImage) || HasComment(comments);
  text.Format(marked ? u"%d *" : u"%d", static_cast<int>(n + 1));
  return text;
}

CString CVQDUTViewClass::IndicationChannelText(IDefectUT* entry, bool forExport) {
  CString text;
  const ULONG group = entry->GetGroupUTIndexValue();
  const ULONG law = entry->GetContextIndexValue();
  IGroupUTPtr g = Group(group);
  // The stored law is checked against the group's present law count, since the setup may differ
  // from when the entry was made. If the test fails, the text gives the law's number from one
  // instead of an angle.
  if (g && g->GetLawConfigurationValue() == 0 && law < g->GetContextQtyValue()) {
    const double angle = g->GetContextValue(law)->GetBeamGroupValue()->GetRefractedAngleValue();
    if (forExport) {
      // The export takes the degree text from the string table, while the window uses the sign
      // itself.
      text.Format(u"%.1f %s", angle, static_cast<LPCTSTR>(GetString(kDegreeText)));
    } else {
      text.Format(u"%.1f\u00BA", angle);
    }
  } else {
    text.Format(GetString(kVpaText), static_cast<int>(law + 1));
  }
  return text;
}

void CVQDUTViewClass::ListIndications() {
  // Clearing first leaves an empty list, not an outdated one, when the table is switched off or an
  // error ends the method.
  m_listedIndications.clear();
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    // This runs ahead of the display test because it also empties the window's rows when the table
    // is switched off.
    FillIndicationTableRows();
    if (!package->GetDisplayDefectTableValue()) return;
    IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
    const ULONG count = table->GetDefectUTQtyValue();
    for (ULONG n = 0; n < count; ++n) {
      IDefectUTPtr entry;
      // The raw call returns its HRESULT instead of throwing, so one entry that cannot be read is
      // passed over and the others are still listed.
      if (FAILED(table->GetDefectUT(n, &entry)) || !entry) continue;
      m_listedIndications.push_back(
          IndicationNumberText(static_cast<long>(n), Text(entry->GetImageValue()), Text(entry->GetCommentsValue())));
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass::CheckIfReadingAlreadyWrite(const SExportIndicationReadingInfo& key,
                                                 const std::vector<SExportIndicationReadingInfo>& columns) {
  for (const SExportIndicationReadingInfo& c : columns)
    if (c == key) return true;
  return false;
}

// The first stored reading with this key is converted to the displayed unit. False means there is
// nothing to show, and ExportIndicationTable then writes an empty field.
bool CVQDUTViewClass::CheckIfNeedToWriteReadingValue(const SExportIndicationReadingInfo& key, IDefectUT* entry,
                                                     double* value) {
  if (!entry || !value) return false;
  const ULONG readings = entry->GetReadingQtyValue();
  for (ULONG r = 0; r < readings; ++r) {
    IReadingPtr stored = entry->GetReadingValue(r);
    if (!stored || KeyOf(stored) != key) continue;
    const double raw = stored->GetValueValue();
    // DBL_MAX marks a missing value and must be caught before the conversion, which could turn it
    // into an ordinary-looking number.
    if (SameValue(raw, DBL_MAX)) return false;
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return false;
    const uint16_t law = GetCurrentContextIndex(group, false);
    IVqdUT_BeamPtr beam = g->GetContextValue(law)->GetBeamGroupValue();
    SReferenceSource references[3]{};
    GetAllGateReference(group, law, references);
    static const CUTReadingUtil util;
    *value = util.ConvertInDisplayedUnit(raw, key.reading, GetDistanceFactor(), GetBeamAndWedgeDelay(group, law),
                                         g->GetMaterialVelocityValue(), beam->GetRefractedAngleValue(),
                                         g->GetThicknessGate1Value() != g->GetThicknessGate2Value(),
                                         g->GetSoundPathValue(), references);
    // The conversion can itself end without a value, so its result is tested once more.
    return !SameValue(*value, DBL_MAX);
  }
  return false;
}

// Two readings share a column only if the id, both gates and both modes agree: thickness taken
// between two different pairs of gates makes two columns. The reading must not be null; the
// callers test it first.
CVQDUTViewClass::SExportIndicationReadingInfo CVQDUTViewClass::KeyOf(IReading* reading) {
  SExportIndicationReadingInfo key{};
  key.reading = reading->GetIDValue();
  key.info.firstGate = reading->GetGate1Value();
  key.info.firstMode = reading->GetGate1MeasurementModeValue();
  key.info.secondGate = reading->GetGate2Value();
  key.info.secondMode = reading->GetGate2MeasurementModeValue();
  return key;
}

bool CVQDUTViewClass::ExportIndicationTable(const CString& path) {
  IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  const ULONG count = table->GetDefectUTQtyValue();
  // An empty table counts as success, and no file is created.
  if (count == 0) return true;
  CExportIndicationTableAscii writer;
  // Kept apart from ok, which later writes can turn false: the clean-up at the end deletes the
  // file only if it was opened here.
  const bool opened = writer.SetPathAndFilename(path) != 0;
  bool ok = opened;
  if (ok) {
    const auto unit = [&](UINT id) {
      CString unitText = GetScanEncoderUnit();
      unitText.TrimRight(u' ');
      CString title;
      title.Format(GetString(id), static_cast<LPCTSTR>(unitText));
      return title;
    };
    // Columns are gathered before anything is written because the title line comes first. If one
    // entry holds readings X and Y and the next Y and Z, the columns are X, Y, Z in order of first
    // appearance, and the first entry leaves Z empty.
    std::vector<SExportIndicationReadingInfo> columns;
    for (ULONG n = 0; n < count; ++n) {
      IDefectUTPtr entry = table->GetDefectUTValue(n);
      const ULONG readings = entry ? entry->GetReadingQtyValue() : 0;
      for (ULONG r = 0; r < readings; ++r) {
        IReadingPtr stored = entry->GetReadingValue(r);
        if (!stored) continue;
        const SExportIndicationReadingInfo key = KeyOf(stored);
        if (!CheckIfReadingAlreadyWrite(key, columns)) columns.push_back(key);
      }
    }
    static const CUTReadingUtil util;
    // The chain stops at the first field that cannot be written, and ok then keeps the following
    // loops from writing more.
    ok = writer.AddField(GetString(kEntryText)) && writer.AddField(unit(kScanText)) &&
         writer.AddField(unit(kIndexText)) && writer.AddField(GetString(kGroupText)) &&
         writer.AddField(GetString(kChannelText));
    for (size_t c = 0; ok && c < columns.size(); ++c)
      ok = writer.AddField(util.GetReadingCaption(columns[c].reading, columns[c].info)) != 0;
    ok = ok && writer.AddField(GetString(kCommentsText)) && writer.ChangeLine();
    const long decimals = IsInchDisplay() ? 3 : 2;
    const double factor = GetDistanceFactor();
    for (ULONG n = 0; ok && n < count; ++n) {
      IDefectUTPtr entry = table->GetDefectUTValue(n);
      if (!entry) continue;
      // Entry and group numbers are written from one, although both are stored as indexes from
      // zero.
      ok = writer.AddField(static_cast<long>(n + 1)) && writer.AddField(entry->GetScanValue() * factor, decimals) &&
           writer.AddField(entry->GetIndexValue() * factor, decimals) &&
           writer.AddField(static_cast<long>(entry->GetGroupUTIndexValue() + 1)) &&
           writer.AddField(IndicationChannelText(entry, true));
      IGroupUTPtr g = Group(entry->GetGroupUTIndexValue());
      // If the entry's group no longer exists, the invalid path is handed to the choice of
      // decimals.
      const ePathID soundPath = g ? g->GetSoundPathValue() : ePathIDInvalid;
      for (size_t c = 0; ok && c < columns.size(); ++c) {
        double value = 0;
        // One field is written per column whether or not there is a value, or the later values and
        // the comment would slide under the wrong titles.
        if (CheckIfNeedToWriteReadingValue(columns[c], entry, &value)) {
          int places = 2;
          // places is passed by reference and starts at 2, which holds if the call leaves it
          // unchanged.
          util.GetNeededDecimalQty(columns[c].reading, soundPath, IsInchDisplay(), places);
          ok = writer.AddField(value, places) != 0;
        } else {
          ok = writer.AddEmptyField() != 0;
        }
      }
      ok = ok && writer.AddField(Text(entry->GetCommentsValue())) && writer.ChangeLine();
    }
  }
  ValidNextAcquisitionSave();
  if (!ok) {
    // A file half written is no export: it goes, and the user is told.
    ShowOkMessage(GetString(kExportFailedText));
    // The writer is pointed away from the file before DeleteFile, because Windows does not delete
    // a file still held open without delete sharing. If opening failed, whatever exists at that
    // path is left alone.
    writer.SetPathAndFilename(CString());
    if (opened) ::DeleteFile(path);
  }
  return ok;
}

void CVQDUTViewClass::OnExportIndicationTableClick() {
  CAcquisitionPause pause(*this);
  // Unlike the pause above, this is no scoped object. The matching call stands after the catch
  // block, so a return added in between would leave detection suspended.
  SuspendProbeDetection(true);
  try {
    CStorageInformation* storage = GetStorageInformation();
    CString path = ChooseIndicationTableFile();
    // An empty path means the dialog was cancelled or could not be shown.
    if (storage && !path.IsEmpty() && CanSave(eSaveType_Data, kExportSpace)) {
      if (CFilenameUtil::GetFileExtension(path) != storage->GetIndicationTableFileExtension())
        path += storage->GetIndicationTableFileExtension();
      // The result is not needed here: ExportIndicationTable tells the user about a failed write
      // itself.
      ExportIndicationTable(path);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  SuspendProbeDetection(false);
}

CString CVQDUTViewClass::ChooseIndicationTableFile() {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument) return CString();
  stFilterInfo filter;
  filter.strExtensions = storage->GetIndicationTableFileExtension();
  filter.strUserFolder = storage->GetUserIndicationTablePath(CStorageInformation::eCurrentStorageDevice);
  filter.eFileKind = eFileKind_Table;
  filter.ePreviewKind = ePreviewKind_NotAvailable;
  filter.eActivation = eActivation_None;
  filter.bSwitchFolder = 1;
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  CString chosen;
  const int result = filedesk_DisplaySaveAsDlg(this, &filter, 1, storage->GetTempPathW(),
                                               storage->GetDefaultIndicationTableFilename(), IsInchDisplay(),
                                               ePackageSchemeSet_Blue, GetColorSchemeIndex(), nullptr, nullptr, nullptr,
                                               &chosen, &mouse, keyboard, instrument->GetAppFileVersion(),
                                               storage->GetProvidedPreviewTemplatePath());
  // Any result other than 1 gives an empty path, which OnExportIndicationTableClick takes as
  // nothing chosen.
  return result == 1 ? chosen : CString();
}

// ---- The Table submenu's controls ----

namespace {

constexpr UINT kDisplayTableText = 5234, kAddEntryText = 5236, kDeleteEntryText = 5237, kSelectEntryText = 5243;
constexpr UINT kEditCommentsText = 5245, kExportTableText = 5247, kEntryImageText = 5318, kDeleteQuestion = 5333;
constexpr UINT kEntryCommentTitle = 5278;

}  // namespace

// The count comes from the document, so the menu works the same while the table is hidden and
// m_listedIndications is empty.
ULONG CVQDUTViewClass::GetIndicationQty() {
  return GetInspectionFile()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue()->GetDefectUTQtyValue();
}

void CVQDUTViewClass::SetDisplayIndicationTableControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kDisplayTableText), 10218);
}

void CVQDUTViewClass::SetIndicationImageControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kEntryImageText), 10219);
}

void CVQDUTViewClass::SetAddIndicationControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kAddEntryText), 10220);
  // AddIndication refuses quietly on the internal memory, so the control is locked there.
  if (IsOnInternalMemory()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::SetDeleteIndicationControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kDeleteEntryText), 10221);
  if (GetIndicationQty() == 0) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::SetSelectIndicationControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSelectEntryText), 10222);
  control->SetCharMode(VQD_CHARMODE_SIGNED);
  const ULONG count = GetIndicationQty();
  // The range is 1 to the number of entries; an empty table gives 0 to 0 and a locked control.
  control->SetMinValue(static_cast<long>(count == 0 ? 0 : 1));
  control->SetMaxValue(static_cast<long>(count));
  if (count == 0) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::SetEditIndicationCommentsControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kEditCommentsText), 10223);
  if (GetIndicationQty() == 0) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::SetExportIndicationTableControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kExportTableText), 10224);
  // Export needs at least one entry and is also locked on the internal memory.
  if (GetIndicationQty() == 0 || IsOnInternalMemory()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::UpdateDisplayIndicationTableControl(CVQDControl* control) {
  if (!control) return;
  try {
    control->SetToggleValue(GetInspectionFile()->GetUTPackagePointerValue()->GetDisplayDefectTableValue() ? 1 : 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::UpdateIndicationImageControl(CVQDControl* control) {
  if (!control) return;
  try {
    control->SetToggleValue(GetInspectionFile()->GetUTPackagePointerValue()->GetDefectUTImageValue() ? 1 : 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::UpdateSelectIndicationControl(CVQDControl* control) {
  if (!control) return;
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    const long count = static_cast<long>(GetIndicationQty());
    long selected = package->GetSelectedDefectValue();
    if (count > 0) {
      // After the fifth of five entries is deleted, a selection of 5 becomes 4 and is written back
      // to the package. The guard for an empty table is needed because std::clamp is undefined
      // when its lower bound, here 1, exceeds the upper bound of 0.
      const long clamped = std::clamp(selected, 1L, count);
      if (clamped != selected) Put(package->SetSelectedDefect(clamped));
      selected = clamped;
    }
    control->SetValue(selected);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::OnDisplayIndicationTableToggleChange(CVQDControl* control) {
  if (!control) return;
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    const bool shown = control->GetToggleValue() != 0;
    // The flag must be stored before the table is shown, because the header and the rows test it
    // while they are filled.
    Put(package->SetDisplayDefectTable(shown ? 1 : 0));
    UpdateParam(true);
    if (!shown) {
      HideIndicationTableControl();
    } else {
      ShowIndicationTableControl();
      const long selected = package->GetSelectedDefectValue();
      // The pointer is tested again because ShowIndicationTableControl leaves it null if the
      // window could not be created.
      if (m_indicationTable && GetIndicationQty() > 0 && selected >= 1)
        m_indicationTable->SetItemState(static_cast<int>(selected - 1), 1, 1);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::OnIndicationImage(CVQDControl* control) {
  if (!control) return;
  try {
    // The choice is kept in the package and read by OnAddIndicationClick for the next entry.
    Put(GetInspectionFile()->GetUTPackagePointerValue()->SetDefectUTImage(control->GetToggleValue() ? 1 : 0));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::OnAddIndicationClick() {
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    // An error here concerns the picture only; the entry is already in the table.
    if (AddIndication(package->GetDefectUTImageValue()) != eSaveScreenShotError_None)
      RaiseSaveError(kIndicationImageError, AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  } catch (const _com_error& error) {
    // The entry is kept; the user is told, and the table is refreshed all the same.
    ReportComError(kSource, __LINE__, error);
  }
  // A try block of its own lets the selection move even when the first block failed.
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    // New entries are expected at the end, so the count is also the number of the newest. If
    // nothing was added, the last existing entry is selected, or 0 in an empty table.
    Put(package->SetSelectedDefect(static_cast<long>(GetIndicationQty())));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  ListIndications();
  UpdateParam(false);
  ValidNextAcquisitionSave();
}

void CVQDUTViewClass::OnDeleteIndicationClick() {
  try {
    const long selected = GetInspectionFile()->GetUTPackagePointerValue()->GetSelectedDefectValue();
    CString question;
    question.Format(GetString(kDeleteQuestion), static_cast<int>(selected));
    if (!AskYesNoText(question)) return;
    // The selection counts from one and DeleteIndication from zero. A selection of 0 becomes -1,
    // which that method ignores. The stored number is not changed here;
    // UpdateSelectIndicationControl pulls it back into range.
    DeleteIndication(selected - 1);
    UpdateParam(true);
    ListIndications();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::OnSelectIndicationTextChange(CVQDControl* control) {
  if (!control) return;
  try {
    const long selected = control->GetLongValue();
    Put(GetInspectionFile()->GetUTPackagePointerValue()->SetSelectedDefect(selected));
    // A 0 is stored but goes no further: minus one, it would become a huge row number once cast to
    // unsigned.
    if (selected < 1) return;
    if (m_indicationTable && m_indicationTable->GetSafeHwnd())
      m_indicationTable->SetItemState(static_cast<int>(selected - 1), 1, 1);
    // The row handler is called directly, so group, law, cursor and zoom follow the number even if
    // the table window was never created.
    OnIndicationTableSelectionChange(static_cast<unsigned>(selected - 1), kIndicationTableId);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass::EditIndicationComments(CString& text) {
  CMessagesWrapper wrapper(this);
  // Any result but 0 leaves the caller's text untouched and reports that nothing was accepted.
  if (wrapper.InputMemoDlg(AfxGetStaticModuleState(), kEntryCommentTitle, text) != 0) return false;
  text = wrapper.GetInputMemoText();
  return true;
}

void CVQDUTViewClass::OnEditIndicationCommentsClick() {
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
    const long selected = package->GetSelectedDefectValue();
    // The range is checked before the cast and the subtraction, so a selection left over from a
    // longer table is reported rather than used as an index.
    if (selected < 1 || static_cast<ULONG>(selected) > table->GetDefectUTQtyValue()) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
    IDefectUTPtr entry = table->GetDefectUTValue(static_cast<ULONG>(selected - 1));
    const CString before = Text(entry->GetCommentsValue());
    CString text = before;
    if (!EditIndicationComments(text)) return;
    Put(entry->SetComments(_bstr_t(text.GetString())));
    // The asterisk beside the entry's number depends on the comment, so the lists are rebuilt, but
    // only if the text differs.
    if (text != before) ListIndications();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
