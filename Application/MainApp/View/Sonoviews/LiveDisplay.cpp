// The view's live display: the setup made fit for the view's module, pushed to the driver, the
// laws sent to the DSP, the acquisition started and the groups shown by the scan graphics.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

// Passed with __LINE__ to ReportProblem and ShowFatalError, so a report names the place it came
// from.
constexpr WCHAR kSource[] = u"LiveDisplay.cpp";
constexpr double kPi = 3.14159265358979323846;

// Turns a failed HRESULT into a _com_error, so that a refused write to the setup ends in the same
// catch block as a read that throws.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

CDrvLink* CVQDUTViewClass::GetDrvLink() { return m_drvLink; }

// Gives one group, or every group when the argument is 0xFF, the sound velocity of the specimen's
// material. The document's material table supplies the value and the group's wave type picks the
// column. Without an inspection file or a document nothing is written.
void CVQDUTViewClass::DefaultInitializeHXTIFFMaterialVelocity(const unsigned char& group) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  if (!file || !document) return;
  try {
    ISetupPtr setup = file->GetSetupGroupValue();
    // The material is taken from specimen 0 and serves all groups handled by this call.
    const unsigned char material =
        static_cast<unsigned char>(setup->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
    const ULONG quantity = std::min<ULONG>(setup->GetGroupUTQtyValue(), kMaxGroups);
    // With 0xFF the loop runs from 0 to quantity - 1, otherwise over the one group asked for. A
    // group beyond the setup gives an empty loop: group 9 in a setup of 4 starts at 9 and ends at
    // min(10, 4) = 4.
    for (ULONG g = group == 0xFF ? 0 : group; g < (group == 0xFF ? quantity : std::min<ULONG>(group + 1u, quantity)); ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const enumWaveType wave = groupUT->GetWaveTypeValue();
      // A velocity the user defined has no entry in the material table and stays as entered.
      if (wave == WAVE_TYPE_USER_DEFINED) continue;
      // Only the shear wave type reads the shear velocity; each remaining type takes the
      // longitudinal one.
      const int velocity = wave == WAVE_TYPE_S ? document->GetUTMaterialShearVelocity(material)
                                               : document->GetUTMaterialLongitudinalVelocity(material);
      Put(groupUT->SetMaterialVelocity(static_cast<double>(velocity)));
    }
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__, u"The material velocity could not be set.");
  }
}

// A null root, a failed result and a COM exception all come back as false, so the caller has one
// thing to test and words the message itself.
bool CVQDUTViewClass::UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* root) {
  try {
    return root && SUCCEEDED(root->UpdateFirstAndLastContextIndexOfAllGroups(root));
  } catch (const _com_error&) {
    return false;
  }
}

void CVQDUTViewClass::DefaultInitGroup(IGroupUT* group) {
  if (!group) return;
  InitGroupUltrasoundMode(group);
}

// Defines one DSP law per context for the groups from firstGroup to lastGroup, both included. It
// reads the context numbers, velocities and beams from the setup, so these must be final before
// the call.
void CVQDUTViewClass::SendFocalLawToDSP(const unsigned char& firstGroup, const unsigned char& lastGroup) {
  // An empty setup fails this test for every pair of arguments, which is why StartLiveDisplay
  // makes the call only when there is at least one group.
  if (firstGroup > lastGroup || lastGroup >= GetGroupQty()) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  try {
    // The counter is wider than unsigned char, so the loop still ends if lastGroup is 255.
    for (unsigned g = firstGroup; g <= lastGroup; ++g) {
      IGroupUTPtr group = Group(g);
      // Laws are numbered across the whole setup, not within a group: if a group's first context
      // is 10, its contexts 0, 1 and 2 become laws 10, 11 and 12.
      // UpdateFirstAndLastContextIndexOfAllGroups must therefore have run before.
      const WORD first = group->GetFirstContextValue();
      const ULONG contexts = group->GetContextQtyValue();
      for (ULONG c = 0; c < contexts; ++c) {
        IVqdUT_BeamPtr beam = group->GetContextValue(c)->GetBeamGroupValue();
        const double velocity = group->GetMaterialVelocityValue();
        const double focus = beam->GetFocalizationDistanceValue();
        // The law's time of flight: to its focus and back.
        const double flight = velocity > 0 && focus > 0 ? 2 * focus / velocity : 0.0;
        // The angle goes from degrees to radians and both times are scaled by 1e9, from seconds to
        // nanoseconds. For example, a focus at 0.0295 m and 5900 m/s give 2 * 0.0295 / 5900 = 10
        // microseconds, sent as 10000. Without a positive focus or velocity the flight time is
        // sent as 0, which also avoids a division by zero.
        DspUtLawDefine(static_cast<WORD>(first + c), beam->GetRefractedAngleValue() * kPi / 180, flight * 1e9,
                       GetBeamAndWedgeDelay(g, c) * 1e9);
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The base class brings its own part up to date first, then the scans are refilled. The result is
// dropped here because ShowGroupScans reports its own setup and drawing errors.
void CVQDUTViewClass::UpdateGDIGroupFromHXTIFF(unsigned char group) {
  CVQDViewClass::UpdateGDIGroupFromHXTIFF(group);
  ShowGroupScans(group);
}

// Copies what the scans need from the setup into a ScanGroup and hands it to the scan graphics in
// one go. If reading fails half-way, the partly filled copy is discarded and the graphics keep
// what they had.
bool CVQDUTViewClass::ShowGroupScans(unsigned char group) {
  IGroupUTPtr g = Group(group);
  if (!g || !m_scanGraphics.IsCreated()) return false;
  // The scans take the group's A-scan points, on which the steps of the ultrasound axis rest.
  if (m_scans) {
    try {
      const ULONG contexts = g->GetContextQtyValue();
      // Clamps the stored current context to the last one present: 12 in a group of 10 contexts
      // becomes 9. The inner test keeps contexts - 1 from wrapping around when there are none.
      const ULONG context = std::min<ULONG>(g->GetCurrentContextValue(), contexts ? contexts - 1 : 0);
      const long points = contexts ? g->GetContextValue(context)->GetAscanGroupValue()->GetPointQtyValue() : 0;
      // The count is passed on as 16 bits, so only 1 to 65535 is accepted. A refusal is reported
      // but does not stop the group from being shown.
      if (points > 0 && points <= 0xFFFF && PlotcoreFailed(m_scans->SetPointsQty(static_cast<uint16_t>(points), group)))
        ReportProblem(kSource, __LINE__, u"The scans refused the group's A-scan points.");
    } catch (const _com_error&) {
      ReportProblem(kSource, __LINE__, u"The group's A-scan points could not be read.");
    }
  }
  sonoviews::ScanGroup shown;
  try {
    const ULONG contexts = g->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      // Angles, delays and names are filled in the same pass, so index c means the same context in
      // all three.
      const double angle = g->GetContextValue(c)->GetBeamGroupValue()->GetRefractedAngleValue();
      shown.angles.push_back(angle);
      shown.delays.push_back(GetBeamAndWedgeDelay(group, c));
      char text[16];
      // The name is the angle to one decimal, so 45 degrees reads "45.0". The characters are plain
      // ASCII, which lets the next line widen them one by one.
      std::snprintf(text, sizeof text, "%.1f", angle);
      shown.names.emplace_back(text, text + std::strlen(text));
    }
    shown.currentContext = static_cast<uint16_t>(std::min<ULONG>(g->GetCurrentContextValue(), contexts ? contexts - 1 : 0));
    shown.currentAngle = contexts ? shown.angles[shown.currentContext] : 0.0;
    shown.soundPath = static_cast<int32_t>(g->GetSoundPathValue());
    // Seconds of round trip to the display unit along the path shown; time stays in microseconds.
    shown.secondToDisplayUnit = GetUSoundAxisFactor(group);
    IVqdUT_ContextPtr context = g->GetContextValue(shown.currentContext);
    shown.rectified = context->GetRectificationStateValue() != 0;
    for (ULONG gate = 0; gate < 3; ++gate) {
      IVqdUT_GatePtr setupGate = context->GetGateValue(gate);
      shown.gates[gate] = {setupGate->GetStartValue(), setupGate->GetRangeValue(),
                           static_cast<double>(setupGate->GetLevelValue())};
    }
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__, u"The group's scans could not read the setup.");
    return false;
  }
  std::string failure;
  // The graphics explain a refusal as narrow text, which is widened character by character for the
  // message. The group number is shown counting from 1.
  if (!m_scanGraphics.ShowGroup(group, shown, &failure)) {
    CString text;
    text.Format(u"The scans of group %u could not be shown: %s.", group + 1u,
                static_cast<LPCTSTR>(CString(std::u16string(failure.begin(), failure.end()).c_str())));
    ReportProblem(kSource, __LINE__, text);
    return false;
  }
  return true;
}

// Brings the display up in a fixed order: groups and laws, context numbers, driver, DSP,
// acquisition, scans, layout. Each stage relies on what the earlier ones left in the setup, and
// the first failure seen here ends the start with false.
bool CVQDUTViewClass::StartLiveDisplay() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return false;
  const auto fail = [this](unsigned long line, const char16_t* what) {
    ReportProblem(kSource, line, CString(what));
    return false;
  };
  const unsigned char groups = GetGroupQty();
  // Every group of the view's kind, with its material's velocity; the array groups' laws made.
  for (unsigned char g = 0; g < groups; ++g) {
    // Application mode 1 wants phased-array groups; any other mode wants conventional groups whose
    // first context is of the UT type. A group that does not fit is initialised again.
    IGroupUTPtr group = Group(g);
    const bool fit = m_applicationMode == 1 ? IsAPhasedArrayGroup(g)
                                            : (IsAConventionalUltrasoundGroup(g) &&
                                               group->GetContextValue(0)->GetTypeValue() == VqdUTContext_TYPE_UT);
    if (!fit) DefaultInitGroup(group);
    // Written as a negation so that zero, a negative value and NaN all lead to the default
    // velocity.
    if (!(group->GetMaterialVelocityValue() > 0)) DefaultInitializeHXTIFFMaterialVelocity(g);
    // The kind is asked again rather than taken from the test above, since the group may just have
    // been initialised anew.
    if (IsAPhasedArrayGroup(g) && !GenerateLaw(file, g)) return false;
  }
  try {
    // A setup that shows the A-scan alone starts in the view's own layout.
    IUTPackagePtr package = file->GetUTPackagePointerValue();
    if (package->GetCurrentLayoutValue() == eLayoutID_A_Scan) Put(package->SetCurrentLayout(static_cast<eLayoutID>(GetDefaultLayout())));
  } catch (const _com_error&) {
    return fail(__LINE__, u"The setup's layout could not be set.");
  }
  ValidateSaveMode();
  if (!UpdateFirstAndLastContextIndexOfAllGroups(file)) return fail(__LINE__, u"The contexts of the groups could not be numbered.");
  if (m_applicationMode == 1) {
    // More laws than the module fires are refused here, not by the module half-way through.
    ULONG contexts = 0;
    try {
      contexts = file->GetSetupGroupValue()->GetContextQtyValue();
    } catch (const _com_error&) {
      return fail(__LINE__, u"The contexts of the groups could not be numbered.");
    }
    // A setup with exactly the maximum number of laws still passes.
    if (contexts > kMaxPhasedArrayModuleContexts) {
      CString text;
      text.Format(u"The setup has %lu focal laws; the phased-array module fires %lu at most.", contexts,
                  kMaxPhasedArrayModuleContexts);
      ReportProblem(kSource, __LINE__, text);
      return false;
    }
  }
  ChangeUltrasoundConverter();
  // Only S_OK counts as sent; other success codes such as S_FALSE are treated as failure too.
  if (!m_drvLink || m_drvLink->ResetDriverWithAllHXTIFF() != S_OK)
    return fail(__LINE__, u"The setup could not be sent to the acquisition module.");
  // With no groups, groups - 1 would become 255 after the cast, hence the test.
  if (groups > 0) SendFocalLawToDSP(0, static_cast<unsigned char>(groups - 1));
  // The engine takes the setup as it now stands, then starts.
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (!acquisition || !acquisition->SetSetupDocument(file))
    return fail(__LINE__, u"The acquisition refused the setup.");
  if (acquisition->Start(true) != 1) return fail(__LINE__, u"The acquisition could not start.");
  // ShowGroupScans would also return false here, but without telling the user why.
  if (!m_scanGraphics.IsCreated()) return fail(__LINE__, u"The scans are not there.");
  // The scans are given room for at least one group, even when the setup has none.
  sonoviews::SetScanGroupQty(m_scans, std::max<unsigned char>(groups, 1));
  for (unsigned char g = 0; g < groups; ++g) {
    if (!ShowGroupScans(g)) return false;
  }
  std::string failure;
  // The layout is applied once, after every group has been handed to the graphics.
  if (!m_scanGraphics.ApplyLayout(&failure)) {
    CString text;
    text.Format(u"The scans could not take the layout: %s.",
                static_cast<LPCTSTR>(CString(std::u16string(failure.begin(), failure.end()).c_str())));
    ReportProblem(kSource, __LINE__, text);
    return false;
  }
  // What the start wrote into the setup to fit the view and the module is no change of the
  // user's: the setup stands as it was loaded.
  if (FAILED(file->ResetModifiedFlag())) return fail(__LINE__, u"The setup's state could not be kept.");
  return true;
}
