// The probe's characterisation: the FFT layout that shows the spectrum of the A-scan in gate A,
// and, when it closes, the figures saved into the setup's characterisation, a characterisation
// file named after the probe's serial number and a screen capture beside it.
#include <exception>

#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Platform/Com/Variant.h"
#include "Platform/Mfc/ModuleState.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewProbePart";
constexpr long kFFTLayout = eLayoutID_A_FFT;
constexpr unsigned int kRectifiedText = 5423, kCompressedText = 5421, kFilterText = 5425, kNoSerialText = 5308,
                       kNotSavedText = 5328, kSaveQuestionText = 5424, kInvalidText = 5403, kWriteFailedText = 5386;
constexpr HRESULT kScreenShotNotSaved = static_cast<HRESULT>(0x80046001);
// The scan gives its frequencies in MHz and the characterisation takes Hz: 5.2 becomes 5200000.
constexpr double kMegahertz = 1000000.0;
// Same order as the gate numbers of IsScanGateVisible (I, A, B), so one loop index serves both the
// query and ShowGate.
const CCScanDataProcessorUltrasound::eGate kFFTGates[3] = {
    CCScanDataProcessorUltrasound::eGateI, CCScanDataProcessorUltrasound::eGateA, CCScanDataProcessorUltrasound::eGateB};

// Turns a failed status into a _com_error, so the first property that cannot be set ends the save
// and OnSaveFFT shows the error's description.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Gives an empty string for a missing group, a missing probe or a number past the last probe: with
// one probe, asking for probe 1 stops at the quantity test.
CString SerialOf(const IGroupUTPtr& group, ULONG probe) {
  if (!group || group->GetProbeQtyValue() <= probe) return CString();
  IProbeUTPtr p = group->GetProbeValue(probe);
  return p ? CString(static_cast<const WCHAR*>(p->GetSerialNumberValue())) : CString();
}

}  // namespace

// In pulse-echo mode the first probe's serial number is the whole name. Otherwise both are joined,
// so "A12" and "B07" give "A12_B07", and a missing second one gives "A12_". The name is empty just
// when no serial number is known.
CString CVQDUTViewClass2::GetCharacterisationName() {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g) return CString();
  const CString tx = SerialOf(g, 0);
  if (g->GetProbeModeValue() == VqdUTReceiver_MODE_PE) return tx;
  const CString rx = SerialOf(g, 1);
  if (tx.IsEmpty() && rx.IsEmpty()) return CString();
  return tx + u"_" + rx;
}

// Opens or closes the FFT layout, judging by the current layout whether there is anything to do,
// so a repeated call has no effect. Opening records the layout and the gates' visibility; closing
// offers to save and then puts both back.
void CVQDUTViewClass2::ShowFFT(const bool& show) {
  try {
    const bool shown = GetCurrentLayout() == kFFTLayout;
    const unsigned char group = GetCurrentGroupIndex();
    if (show) {
      if (shown) return;
      IGroupUTPtr g = Required(Group(group));
      IVqdUT_ContextPtr context = Required(g->GetContextValue(g->GetCurrentContextValue()));
      // A rectified or compressed signal keeps the layout from opening, whereas an active filter
      // or a missing serial number just brings a message.
      if (context->GetRectificationStateValue() != 0) {
        ShowOkMessage(GetString(kRectifiedText));
      } else if (context->GetScaleFactorValue() != 1) {
        ShowOkMessage(GetString(kCompressedText));
      } else {
        if (context->GetFilterTypeValue() != 0) ShowOkMessage(GetString(kFilterText));
        if (SerialOf(g, 0).IsEmpty()) ShowOkMessage(GetString(kNoSerialText));
        // Read before the change, because afterwards the current layout is the FFT's and the way
        // back would be lost.
        const long before = GetCurrentLayout();
        if (ChangeLayout(kFFTLayout)) {
          m_layoutBeforeFFT = before;
          m_fftShown = true;
          for (int i = 0; i < 3; ++i) {
            // Each gate's visibility is recorded before ShowGate alters it. If the query fails the
            // gate counts as hidden and stays hidden when the layout closes.
            bool visible = false;
            if (sonoviews::IsScanGateVisible(m_scans, group, i, visible) < 0) ShowFatalError(kSource, __LINE__, nullptr);
            m_gateShownBeforeFFT[i] = visible;
            // Index 1 is gate A, the one gate left visible beside the spectrum.
            ShowGate(group, kFFTGates[i], i == 1);
          }
        }
      }
      UpdateParam(true);
      return;
    }
    if (!shown) return;
    // The first probe's serial number is enough to be asked about saving; without it the user is
    // told that nothing is saved and the layout still closes.
    if (SerialOf(Group(group), 0).IsEmpty()) {
      ShowOkMessage(GetString(kNotSavedText));
    } else if (AskYesNoText(GetString(kSaveQuestionText))) {
      // Saving comes before the gates and the layout are restored, as the FFT figures and the
      // screen capture are taken from what is still on screen.
      OnSaveFFT();
    }
    for (int i = 0; i < 3; ++i) ShowGate(group, kFFTGates[i], m_gateShownBeforeFFT[i]);
    m_fftShown = false;
    ChangeLayout(m_layoutBeforeFFT);
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Checks that there is a name, that it can serve as part of a file name and that storage is
// available before anything is written. Each refusal shows a message and leaves the setup
// unchanged.
void CVQDUTViewClass2::OnSaveFFT() {
  try {
    const CString name = GetCharacterisationName();
    if (name.IsEmpty()) return ShowOkMessage(GetString(kNotSavedText));
    // A serial number read from a probe names a file only when it is a plain name.
    if (!CFilenameUtil::IsSafeFilenamePart(name)) return ShowOkMessage(GetString(kWriteFailedText));
    CStorageInformation* storage = GetStorageInformation();
    if (!storage) return ShowOkMessage(GetString(kWriteFailedText));
    // Lives until the try block is left, by an error too, and so covers the whole save.
    CAcquisitionPause pause(*this);
    SaveFFTInformation(storage->GetUserProbeCharacterisationPath(CStorageInformation::eCurrentStorageDevice), name);
  } catch (const _com_error& error) {
    ShowOkMessage(CString(static_cast<const WCHAR*>(error.Description())));
  }
}

// Fills the setup's characterisation first, then copies it to the file, then takes the capture.
// The steps are not undone: figures already set stay in the setup if a later step fails. The
// folder is joined directly to the name and so has to end with its own separator.
void CVQDUTViewClass2::SaveFFTInformation(const CString& folder, const CString& name) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IProbeUTPtr probe = Required(g->GetProbeValue(0));
  // A probe never characterised gets its first characterisation here.
  if (probe->GetProbeUTCharacterisationQtyValue() == 0) Required(probe->AddProbeUTCharacterisationValue());
  IProbeUTCharacterisationPtr characterisation = Required(probe->GetProbeUTCharacterisationValue(0));
  sonoviews::FFTFigures fft;
  // Tested before any figure is set, so an FFT without a valid result does not overwrite those of
  // an earlier characterisation.
  if (sonoviews::GetScanFFTFigures(m_scans, fft) < 0 || !fft.valid) return ShowOkMessage(GetString(kInvalidText));

  Put(characterisation->SetMaxFrequency(fft.peak * kMegahertz));
  Put(characterisation->SetMinus6dbLowerFrequency(fft.lower6 * kMegahertz));
  Put(characterisation->SetMinus6dbHigherFrequency(fft.higher6 * kMegahertz));
  Put(characterisation->SetMinus6dbCenterFrequency(fft.centre6 * kMegahertz));
  // The bandwidth is already in Hz and is not scaled, unlike the frequencies around it.
  Put(characterisation->SetMinus6dbBandwidthHz(fft.bandwidthHz6));
  Put(characterisation->SetMinus6dbBandwidthPercent(fft.bandwidthPercent6));
  Put(characterisation->SetMinus20dbLowerFrequency(fft.lower20 * kMegahertz));
  Put(characterisation->SetMinus20dbHigherFrequency(fft.higher20 * kMegahertz));
  Put(characterisation->SetMinus20dbCenterFrequency(fft.centre20 * kMegahertz));
  Put(characterisation->SetMinus20dbBandwidthHz(fft.bandwidthHz20));
  Put(characterisation->SetMinus20dbBandwidthPercent(fft.bandwidthPercent20));
  Put(characterisation->SetReferenceGain(g->GetGainValue()));
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  double date = 0;
  ::SystemTimeToVariantTime(&now, &date);
  // The local time is kept as an automation date, a double counting days, and is split into its
  // fields again for the file below.
  Put(characterisation->SetCalibrationDateTime(date));
  double amplitude = 0;
  HDATA request{};
  // Without C-scan data the amplitude stays 0. A request obtained here must be closed again, which
  // happens below whether or not it held data.
  if (m_cscans && GetCurrentCScanData(request)) {
    CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
    LONG stored = 0;
    m_cscans->GetAmplitude(request, CCScanDataProcessorUltrasound::eGateA, state, stored);
    // The amplitude is stored in hundredths: 8050 becomes 80.5.
    if (state != CCScanDataProcessorUltrasound::eNoData) amplitude = stored * 0.01;
    m_cscans->CloseHDATA(request);
  }
  Put(characterisation->SetAmplitudePeakGateA(amplitude));

  CUTProbeCharacterisation2 file;
  // The file's values are read back from the characterisation rather than taken from the FFT
  // figures, so file and setup hold the same ones.
  file.SetMaxFrequency(characterisation->GetMaxFrequencyValue());
  file.SetMinus6dbLowerFrequency(characterisation->GetMinus6dbLowerFrequencyValue());
  file.SetMinus6dbHigherFrequency(characterisation->GetMinus6dbHigherFrequencyValue());
  file.SetMinus6dbCenterFrequency(characterisation->GetMinus6dbCenterFrequencyValue());
  file.SetMinus6dbBandwidthHz(characterisation->GetMinus6dbBandwidthHzValue());
  file.SetMinus6dbBandwidthPercent(characterisation->GetMinus6dbBandwidthPercentValue());
  file.SetMinus20dbLowerFrequency(characterisation->GetMinus20dbLowerFrequencyValue());
  file.SetMinus20dbHigherFrequency(characterisation->GetMinus20dbHigherFrequencyValue());
  file.SetMinus20dbCenterFrequency(characterisation->GetMinus20dbCenterFrequencyValue());
  file.SetMinus20dbBandwidthHz(characterisation->GetMinus20dbBandwidthHzValue());
  file.SetMinus20dbBandwidthPercent(characterisation->GetMinus20dbBandwidthPercentValue());
  file.SetReferenceGain(characterisation->GetReferenceGainValue());
  SYSTEMTIME calibrated{};
  ::VariantTimeToSystemTime(characterisation->GetCalibrationDateTimeValue(), &calibrated);
  file.SetYear(calibrated.wYear);
  file.SetMonth(calibrated.wMonth);
  file.SetDay(calibrated.wDay);
  file.SetHour(calibrated.wHour);
  file.SetMinute(calibrated.wMinute);
  file.SetBlockName(CString(static_cast<const WCHAR*>(characterisation->GetBlockNameValue())));
  file.SetProcedureName(CString(static_cast<const WCHAR*>(characterisation->GetProcedureNameValue())));
  file.SetAmplitudePeakGateA(characterisation->GetAmplitudePeakGateAValue());
  // Write answers 0 on failure. The user is told, and the capture is still attempted.
  if (file.Write(folder + name + u".crs") == 0) ShowOkMessage(GetString(kWriteFailedText));

  const CString capture = folder + name + u".jpg";
  // With the defect table on display, the upper display alone is captured.
  const bool table = Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDisplayDefectTableValue() != 0;
  if (SaveScreenShot(capture, table ? eScreenShot_UpperDisplay : eScreenShot_Display, true) == eSaveScreenShotError_None) {
    // The path is recorded once the picture exists.
    Put(characterisation->SetFFTPathAndFilename(_bstr_t(static_cast<LPCTSTR>(capture))));
    return;
  }
  // Clears any earlier path, so the setup does not name a picture that this save failed to
  // produce.
  Put(characterisation->SetFFTPathAndFilename(_bstr_t(u"")));
  RaiseSaveError(kScreenShotNotSaved, AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
}
