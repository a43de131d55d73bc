// The remote commands of an inspection that the ultrasound view answers itself: a gate of the
// current group, a reading field, the data file opened for analysis, the indications and the
// report. Values are in the units the view's controls show; a status is printed in decimal.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Control/Reading/CReadingControl.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

constexpr UINT kStart = 2168, kResume = 2184, kSetGate = 2644, kGetGate = 2654, kLoadData = 3339, kPrint = 3342, kGetEntry = 3344,
               kAddEntry = 3345, kGetMainReading = 3514;
// A typed value is taken as the controls take an accepted one.
constexpr unsigned char kAccept = 2;
constexpr long kLargestThreshold = 98;
// The reply of a data file that could not be opened, as for a setup.
constexpr const char16_t* kNotOpened = u"76";

unsigned Status(HRESULT result) { return static_cast<unsigned>(result); }

// The gates a gate may follow besides the pulse (-1): only gates before it.
bool MayFollow(long gate, long source) { return source == eGate_Invalid || (source >= eGate_I && source < gate); }

CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

}  // namespace

const CString* CVQDUTViewClass2::RemoteInspection(UINT message, WPARAM wParam) {
  // A data file opened for analysis has no live acquisition to go back to: only a setup brings
  // it back.
  if ((message == kStart || message == kResume) && IsStoredDataPlayback()) {
    m_inspectionReply.Format(u"%u", Status(E_ACCESSDENIED));
    return &m_inspectionReply;
  }
  static constexpr UINT kMessages[] = {kSetGate, kGetGate, kLoadData, kPrint, kGetEntry, kAddEntry, kGetMainReading};
  if (std::find(std::begin(kMessages), std::end(kMessages), message) == std::end(kMessages)) return nullptr;
  // The command line is the sender's and lives only during the call.
  const CString line = wParam ? CString(*reinterpret_cast<const CString*>(wParam)) : CString();
  CString& reply = m_inspectionReply;
  switch (message) {
    case kSetGate: {
      // gate (0 I, 1 A, 2 B), start, width, threshold in %, the gate it follows (-1 the pulse),
      // threshold type (0 both half-waves, 1 positive, 2 negative).
      long gate = 0, level = 0, source = 0, type = 0;
      double start = 0, width = 0;
      GetParam(0, &gate, line);
      GetParam(1, &start, line);
      GetParam(2, &width, line);
      GetParam(3, &level, line);
      GetParam(4, &source, line);
      GetParam(5, &type, line);
      if (gate < eGate_I || gate > eGate_B || !(width > 0) || std::abs(level) > kLargestThreshold ||
          !MayFollow(gate, source) || type < VqdUTGate_THRESHOLD_TYPE_ABS || type > VqdUTGate_THRESHOLD_TYPE_NEG) {
        reply.Format(u"%u", Status(E_INVALIDARG));
        break;
      }
      try {
        const unsigned char group = GetCurrentGroupIndex();
        IGroupUTPtr g = Required(Group(group));
        IVqdUT_GatePtr stored =
            Required(Required(g->GetContextValue(GetCurrentContextIndex(group, false)))->GetGateValue(static_cast<EGate>(gate)));
        const auto which = static_cast<CScan::eGate>(gate);
        // The gate a gate follows is set live only, as on its page.
        if (stored->GetSynchronisationValue() != static_cast<EGate>(source) && IsAnalysis()) {
          reply.Format(u"%u", Status(E_ACCESSDENIED));
          break;
        }
        SetUTGateSynchro(which, static_cast<EGate>(source), false);
        if (stored->GetThresholdTypeValue() != static_cast<VqdUTGate_enumThresholdType>(type)) {
          UTGateThresholdModeChange(static_cast<VqdUTGate_enumThresholdType>(type), which);
          SetHXTIFFGate(group);
        }
        ChangeGateStart(kAccept, start, which);
        UTGateWidthChange(kAccept, width, which);
        UTGateThresholdLevelChange(kAccept, level, which);
        UpdateParam(true);
        reply = u"0";
      } catch (const _com_error& error) {
        reply.Format(u"%u", Status(FAILED(error.Error()) ? error.Error() : E_FAIL));
      }
      break;
    }
    case kGetGate: {
      long gate = 0;
      GetParam(0, &gate, line);
      if (gate < eGate_I || gate > eGate_B) {
        reply.Format(u"%u", Status(E_INVALIDARG));
        break;
      }
      try {
        const unsigned char group = GetCurrentGroupIndex();
        IGroupUTPtr g = Required(Group(group));
        IVqdUT_GatePtr stored =
            Required(Required(g->GetContextValue(GetCurrentContextIndex(group, false)))->GetGateValue(static_cast<EGate>(gate)));
        const double factor = GetUSoundAxisFactor(group);
        reply.Format(u"%u, %.2f, %.2f, %d, %d, %d", 0u, stored->GetStartValue() * factor, stored->GetRangeValue() * factor,
                     static_cast<int>(static_cast<signed char>(stored->GetLevelValue())),
                     static_cast<int>(stored->GetSynchronisationValue()), static_cast<int>(stored->GetThresholdTypeValue()));
      } catch (const _com_error& error) {
        reply.Format(u"%u", Status(FAILED(error.Error()) ? error.Error() : E_FAIL));
      }
      break;
    }
    case kGetMainReading: {
      // The reading fields 1 to 4, as they show.
      long field = 0;
      GetParam(0, &field, line);
      CReadingControl* shown = field >= 1 && field <= static_cast<long>(kReadingFields)
                                   ? GetReading(static_cast<EReadingControl>(kFirstReadingField + field - 1))
                                   : nullptr;
      if (!shown) {
        reply.Format(u"%u", Status(E_INVALIDARG));
        break;
      }
      reply.Format(u"%u, %s", 0u, static_cast<LPCTSTR>(shown->GetValue()));
      break;
    }
    case kLoadData: {
      CString path;
      GetParam(0, &path, line);
      CStorageInformation* storage = GetStorageInformation();
      const CString extension = storage ? storage->GetDataFileExtension() : CString();
      const bool data = !extension.IsEmpty() && path.GetLength() > extension.GetLength() &&
                        path.Right(extension.GetLength()).CompareNoCase(extension) == 0;
      bool opened = false;
      if (data && IsRemoteFilePathAllowed(path)) {
        try {
          opened = OpenFile(path, false, false) == 1;
        } catch (const _com_error&) {
        }
      }
      reply = opened ? CString(u"0") : CString(kNotOpened);
      break;
    }
    case kAddEntry: {
      // group, "comments", law, scan and index positions, image (1 with a picture of the screen).
      // On stored data the data cursor goes to the position first, so the entry's readings are
      // those of the cycle there; live, the entry is where the encoders are.
      long group = 0, law = 0, image = 0;
      double scan = 0, index = 0;
      CString comments;
      GetParam(0, &group, line);
      GetParam(1, &comments, line);
      GetParam(2, &law, line);
      GetParam(3, &scan, line);
      GetParam(4, &index, line);
      GetParam(5, &image, line);
      try {
        if (group < 0 || group >= GetGroupQty() || law < 0 ||
            static_cast<unsigned long>(law) >= Required(Group(static_cast<unsigned long>(group)))->GetContextQtyValue()) {
          reply.Format(u"%u", Status(E_INVALIDARG));
          break;
        }
        const auto g8 = static_cast<unsigned char>(group);
        if (g8 != GetCurrentGroupIndex()) OnChangeGroup(g8, false);
        ChangeCurrentContext(g8, static_cast<uint16_t>(law));
        if (IsAnalysis() && m_scans) {
          for (const auto& [id, position] : {std::pair{sonoplot::axes::kScanAxis, scan}, std::pair{sonoplot::axes::kIndexAxis, index}}) {
            if (CAxis* axis = m_scans->GetAxisPtr(id))
              axis->SetPos(ePlotcore_Axis_Base_Pos_Index_DataCursor, position, false, true, g8);
          }
        }
        IUTPackagePtr package = Required(GetInspectionFile())->GetUTPackagePointerValue();
        IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
        const ULONG before = table->GetDefectUTQtyValue();
        const ESaveScreenShotError saved = AddIndication(image ? 1 : 0);
        const ULONG after = table->GetDefectUTQtyValue();
        if (after == before) {
          reply.Format(u"%u", Status(E_FAIL));
          break;
        }
        if (!comments.IsEmpty()) ThrowIfFailed(table->GetDefectUTValue(after - 1)->SetComments(_bstr_t(comments.GetString())));
        ThrowIfFailed(package->SetSelectedDefect(static_cast<long>(after)));
        ListIndications();
        UpdateParam(false);
        // The entry is kept without its picture when that could not be saved.
        reply.Format(u"%u, %lu", saved == eSaveScreenShotError_None ? 0u : Status(E_FAIL), after);
      } catch (const _com_error& error) {
        reply.Format(u"%u", Status(FAILED(error.Error()) ? error.Error() : E_FAIL));
      }
      break;
    }
    case kGetEntry: {
      // The entries are numbered from 1, as the table shows them.
      long number = 0;
      GetParam(0, &number, line);
      try {
        IDefectTableUTPtr table =
            Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
        if (number < 1 || static_cast<ULONG>(number) > table->GetDefectUTQtyValue()) {
          reply.Format(u"%u", Status(E_INVALIDARG));
          break;
        }
        IDefectUTPtr entry = table->GetDefectUTValue(static_cast<ULONG>(number - 1));
        const double factor = GetDistanceFactor();
        reply.Format(u"%u, %lu, \"%s\", %lu, %.1f, %.1f", 0u, static_cast<unsigned long>(entry->GetGroupUTIndexValue()),
                     static_cast<LPCTSTR>(Text(entry->GetCommentsValue())),
                     static_cast<unsigned long>(entry->GetContextIndexValue()), entry->GetScanValue() * factor,
                     entry->GetIndexValue() * factor);
      } catch (const _com_error& error) {
        reply.Format(u"%u", Status(FAILED(error.Error()) ? error.Error() : E_FAIL));
      }
      break;
    }
    case kPrint: {
      // The report of the open file, built as the Report page builds it; nobody at the instrument
      // is asked to close a viewer, so none is shown.
      CString path;
      bool built = false;
      if (!IsOnInternalMemory()) {
        CAcquisitionPause pause(*this);
        SetHXTIFFDeviceModel();
        built = BuildReport(path);
      }
      if (built) {
        reply.Format(u"%u, %s", 0u, static_cast<LPCTSTR>(path));
      } else {
        reply.Format(u"%u", Status(E_FAIL));
      }
      break;
    }
    default: break;
  }
  return &reply;
}
