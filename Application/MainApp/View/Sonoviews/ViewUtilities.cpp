// What the ultrasound view adds to the view base's utilities: every display with a distance
// after a change of the unit system, the acquisition and the probe detection around the desktop
// and the file manager, and the import and export operations of its storage locations.
#include <exception>

#include "Application/Filedesk/ImportExportOperations.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewUtilities";
// Only this value selects inches; any other `unit` counts as metric.
constexpr int kImperial = 1;
constexpr int kAllScans = 0x7F;

}  // namespace

// Compares the unit asked for with the one on display and, if they differ, stores the new one and
// refreshes everything that shows a distance. An exception ends the remaining refresh steps, with
// the new preference already stored.
void CVQDUTViewClass2::RegionalPreferenceValidation(int unit) {
  try {
    const bool imperial = unit == kImperial;
    // With an inch display, unit 1 gives true on both sides and returns, while unit 0 gives false
    // against true and goes on.
    if (imperial == IsInchDisplay()) return;
    // Stored before any refresh, because the calls below read the unit back through IsInchDisplay
    // and GetDistanceFactor instead of taking it as an argument.
    StoreUnitPreference(imperial);
    const unsigned char groups = GetGroupQty();
    {
      // Lives only for this block, so it is destroyed before the readings below are updated.
      CSizingCurveSuspension suspension(*this);
      RegionalPreferenceChange();
      ListIndications();
      UpdateIndicationTableHeader();
      for (unsigned char group = 0; group < groups; ++group) {
        DisplayedReboundNumberChange(group, GetSpecimenThicknessInDisplayUnit(), nullptr);
        UpdateReadingsCursorValue(group);
      }
    }
    UpdateReadingsUnit();
    UpdateReadingsValue();
    // With no groups, `groups - 1` would turn into 255 in an unsigned char; with three groups the
    // range is 0 to 2.
    if (IsAnalysis() && groups > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), kAllScans, 0, 0);
    for (unsigned char group = 0; group < groups; ++group) {
      UpdateGDITOFDHyperbolicCursors(group, true);
      ComputeTOFDRuler(group);
    }
    UpdateStripChartReadingsValue();
    UpdateParam(true);
  } catch (const _com_error&) {
    // Two handlers are needed, since _com_error does not derive from std::exception.
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Runs the base's change first, then pushes the new unit into the gates of each group, the patch
// information, the group graphics and finally the layout manager. It expects the new preference to
// be stored already.
void CVQDUTViewClass2::RegionalPreferenceChange() {
  CVQDUTViewClass::RegionalPreferenceChange();
  const unsigned char groups = GetGroupQty();
  for (unsigned char group = 0; group < groups; ++group) UpdateGDIGateFromHXTIFF(group);
  UpdateGDIPatchInformationsFromHXTIFF();
  UpdateAllGDIGroupFromHXTIFF();
  // Factor and inch flag go together: passing one without the other would leave the layout manager
  // with a mixed unit system.
  GetLayoutManager().SetDistanceConverterFactorMeterToDisplayUnit(GetDistanceFactor());
  GetLayoutManager().SetImperial(IsInchDisplay());
}

// Holds the acquisition while the desktop is open. A pause that was there before is left alone,
// because m_pausedByShell is set only when the pause is made here.
void CVQDUTViewClass2::OnWinCe() {
  if (!IsAcquisitionPaused()) {
    PauseAcquisition();
    m_userPause = 1;
    m_pausedByShell = true;
  }
  CVQDUTViewClass::OnWinCe();
  // The command has returned: the desktop is closed, and what it paused runs again.
  if (m_pausedByShell) {
    // Cleared for the next call: left set, it would make a later visit to the desktop resume an
    // acquisition that the user had paused.
    m_pausedByShell = false;
    m_userPause = 0;
    ResumeAcquisition();
  }
}

void CVQDUTViewClass2::OnFiledesk() {
  // A detection suspended before stays suspended.
  struct SProbeDetectionSuspension {
    CVQDUTViewClass2& view;
    bool before;
    // A destructor restores the detection, so it also runs again when the base's command leaves by
    // an exception.
    ~SProbeDetectionSuspension() {
      if (!before) view.SuspendProbeDetection(false);
    }
  } suspension{*this, IsProbeDetectionSuspended()};
  // Must come after `before` has been read; the other way round, `before` would be true each time
  // and the detection would never be resumed.
  SuspendProbeDetection(true);
  CVQDUTViewClass::OnFiledesk();
}

// Appends the operations that fit the storage devices: two between the current device and the
// internal memory when these differ, then three for the conventional version's files. Without
// ultrasound storage information nothing is added.
void CVQDUTViewClass2::GetImportExportItems(CImportExportItems& items) {
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return;
  using Device = CStorageInformation::TStorageDevice;
  constexpr Device kCurrent = CStorageInformation::eCurrentStorageDevice;
  constexpr Device kMemory = CStorageInformation::eInternalMemory;
  const CString root = storage->GetStorageDevicePath(kCurrent);
  // If the internal memory is the current device, each pair of folders below would be one and the
  // same folder, with nothing to copy between them.
  if (storage->GetStorageDevice() != kMemory) {
    // Pairs of folders, the current device's at the even index and the internal memory's at the
    // odd one: 0 and 1 are the probes, 8 and 9 the laws.
    const CString folders[10] = {storage->GetUserProbePath(kCurrent),   storage->GetUserProbePath(kMemory),
                                 storage->GetUserWedgePath(kCurrent),   storage->GetUserWedgePath(kMemory),
                                 storage->GetUserSetupPath(kCurrent),   storage->GetUserSetupPath(kMemory),
                                 storage->GetUserPalettePath(kCurrent), storage->GetUserPalettePath(kMemory),
                                 storage->GetUserLawPath(kCurrent),     storage->GetUserLawPath(kMemory)};
    // Import and export take the ten folders in the same order, so a change to the array has to
    // suit both constructors.
    items.Add(new CImportUserFileFromStorageDeviceToInternalMemory(folders[0], folders[1], folders[2], folders[3],
                                                                   folders[4], folders[5], folders[6], folders[7],
                                                                   folders[8], folders[9], root));
    items.Add(new CExportUserFileFromInternalMemoryToStorageDevice(folders[0], folders[1], folders[2], folders[3],
                                                                   folders[4], folders[5], folders[6], folders[7],
                                                                   folders[8], folders[9], root));
  }
  const CString probeExtension = storage->GetConventionalUltrasoundProbeFileExtension();
  const CString wedgeExtension = storage->GetConventionalUltrasoundWedgeFileExtension();
  using Previous = CImportExportDlg::CImportExportPreviousVersionUserFile;
  // Filled by enumerator and not by position; a slot that gets no path stays an empty string.
  CString destinations[Previous::eDestinationCount];
  destinations[Previous::eProbe] = storage->GetUserProbePath(kCurrent);
  destinations[Previous::eWedge] = storage->GetUserWedgePath(kCurrent);
  destinations[Previous::eSetup] = storage->GetUserSetupPath(kCurrent);
  destinations[Previous::eData] = storage->GetUserDataPath(kCurrent);
  destinations[Previous::ePalette] = storage->GetUserPalettePath(kCurrent);
  // The conventional version kept no focal laws.
  destinations[Previous::eScreen] = storage->GetUserScreenPath(kCurrent);
  destinations[Previous::eReport] = storage->GetUserReportPath(kCurrent);
  destinations[Previous::eMacro] = storage->GetUserMacroPath(kCurrent);
  destinations[Previous::eMultimedia] = storage->GetUserMultimediaPath(kCurrent);
  destinations[Previous::eIndication] = storage->GetUserIndicationPath(kCurrent);
  destinations[Previous::eIndicationTable] = storage->GetUserIndicationTablePath(kCurrent);
  items.Add(new CImportStorageDeviceUserFileFromTessivorUT(root, destinations, probeExtension, wedgeExtension, root));
  const CString memoryRoot = storage->GetStorageDevicePath(kMemory);
  // This operation and the next are given the internal memory's root but the current device's
  // folders as destination, and they are added whichever device is current.
  items.Add(new CImportInternalMemoryProbeFromTessivorUT(memoryRoot, destinations[Previous::eProbe], probeExtension));
  items.Add(new CImportInternalMemoryWedgeFromTessivorUT(memoryRoot, destinations[Previous::eWedge], wedgeExtension));
}
