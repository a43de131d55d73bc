/*
 * Validates an ultrasound document in two chains, one for software matters and one for the plugged
 * module, each starting with the base class's own validators. A validator reads the document
 * through COM getters, may write a corrected value back, and records a state with a message. Its
 * boolean answer only says whether the chain goes on, so a finding such as too many groups can be
 * recorded while later validators still run. The module limits come from a capability record owned
 * by the caller, and the validators that use it run only when it is present. Most walk the groups
 * through one shared helper, which turns a missing group into a validation error.
 */
#include "Application/Setupcheck/Sonosetupcheck/CUTCompatibilityCheck.h"

#include <algorithm>
#include <cmath>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/Setupcheck/Sonosetupcheck/SonosetupcheckResources.h"
#include "Platform/Com/ComError.h"

using namespace sonosetupcheck;

namespace {

// Where seconds are compared this is half a nanosecond; the same number also serves for
// frequencies, velocities, angles and volts, each in the unit the document uses.
constexpr double kTolerance = 5e-10;
constexpr double kNanosecond = 1e-9;
constexpr ULONG kOldestDataFlagVersion = 0x01070000;
constexpr ULONG kLastUnnamedModuleVersion = 9;
constexpr long kBlack = 0x000000;
constexpr long kWhite = 0xFFFFFF;
constexpr long kYellow = 0x00FFFF;  // 0x00BBGGRR
const char16_t* const kSchemeKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
// Files of the first versions name no module: they were all made with the phased-array modules.
const char16_t* const kUnnamedModule = u"TSVR-M-PA128-UT or TSVR-M-PA16PR-UT";
constexpr ULONG kGateA = 1, kGateB = 2;
constexpr ESizingCurve kTcgCurveMode = static_cast<ESizingCurve>(2);

// These are substring tests, and a name that passes the 8 or 4 channel test passes this one too,
// so the narrower tests must be asked separately. The text for unnamed modules holds M-PA128-UT
// but not M-UT, so it does not count as a UT module.
bool IsUTModule(const CString& name) { return name.Find(u"M-UT") >= 0 || name.Find(u"wQUT") >= 0; }
bool IsUT8Module(const CString& name) { return name.Find(u"M-UT-8C") >= 0 || name.Find(u"wQUT8") >= 0; }
bool IsUT4Module(const CString& name) { return name.Find(u"M-UT-4C") >= 0 || name.Find(u"wQUT4") >= 0; }

// A child that the document cannot give is missing; the validators report it themselves.
template <typename Ptr, typename Call>
Ptr Child(Call call) {
  typename Ptr::ThisInterface* raw = nullptr;
  if (FAILED(call(&raw)) || raw == nullptr) return nullptr;
  // The getter has already counted this reference, so the smart pointer takes it over without
  // adding another; true here would leak the object.
  return Ptr(raw, false);
}

IVqdUT_ContextPtr ContextOf(IGroupUTPtr& group, ULONG context) {
  return Child<IVqdUT_ContextPtr>([&](IVqdUT_Context** out) { return group->GetContext(context, out); });
}

}  // namespace

// The capabilities are kept as a pointer and not copied, so the record must outlive this object.
CUTCompatibilityCheck::CUTCompatibilityCheck(const CString& moduleName, const CString& templateFolder1,
                                             const CString& templateFolder2, const SModuleCapabilities* capabilities)
    : CCompatibilityCheck(templateFolder1, templateFolder2), m_strModuleName(moduleName), m_capabilities(capabilities) {}

// Some validators return this answer directly, and it then decides whether their chain continues;
// others ignore it and return true.
bool CUTCompatibilityCheck::Add(eCompatibilityState state, const CString& message) {
  return SetCompatibilityResultMember(state, message);
}

// The answer is false whatever the recording returned, so a caller can end its chain with a single
// return statement.
bool CUTCompatibilityCheck::Failed() {
  Add(eCompatibilityState_ValidationError, GetSonosetupcheckString(IDS_VALIDATION_ERROR));
  return false;
}

bool CUTCompatibilityCheck::ValidateSoftwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) {
  // The first false skips everything to its right, so the base validators must accept the document
  // before any colour, probe, wave type or skew is changed.
  return CCompatibilityCheck::ValidateSoftwareCompatibility(document, objects) && ValidateColorScheme(document) &&
         ValidateProbeFrequency(document) && ValidateMaterialVelocity(document, objects) &&
         ValidateLinear0DegreeSkew(document);
}

bool CUTCompatibilityCheck::ValidateHardwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) {
  // The module name is compared even without capabilities, because it needs only the name given to
  // the constructor.
  if (!CCompatibilityCheck::ValidateHardwareCompatibility(document, objects) || !ValidateModuleName(document))
    return false;
  // The validators below dereference the capabilities without testing them, so this return has to
  // stay ahead of them.
  if (!m_capabilities) return true;
  return ValidateGroupQuantity(document) && ValidateElementQuantity(document) && ValidateTCGPointPosition(document) &&
         ValidateSmoothing(document) && ValidateVoltage(document) && ValidatePulseWidth(document) &&
         ValidateGateRange(document);
}

bool CUTCompatibilityCheck::IsDataFile(IHXTIFF50Ptr document, const CString& extension) {
  IHXTGroupPtr root(document);
  IFilePtr file = root ? Child<IFilePtr>([&](IFile** out) { return root->GetIFile(out); }) : nullptr;
  if (!file) {
    // The check goes on; the validation error refuses the file.
    Add(eCompatibilityState_ValidationError, GetSonosetupcheckString(IDS_VALIDATION_ERROR));
    return false;
  }
  ULONG version = 0;
  platform::CheckResult(file->GetFileVersion(&version), file, IID_IFile);
  // Older files with a setup extension are setups, whatever their document says.
  if (version <= kOldestDataFlagVersion &&
      (extension.CompareNoCase(u".tps") == 0 || extension.CompareNoCase(u".tus") == 0))
    return false;
  return CCompatibilityCheck::IsDataFile(document, extension);
}

CString CUTCompatibilityCheck::GetReportTemplateName(IHXTIFF50Ptr document) {
  IUTPackagePtr package = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
  return CString(static_cast<const WCHAR*>(package->GetReportTemplateNameValue()));
}

void CUTCompatibilityCheck::SetReportTemplateName(IHXTIFF50Ptr document, const CString& name) {
  IUTPackagePtr package = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
  platform::CheckResult(package->SetReportTemplateName(_bstr_t(name.GetString())), package, IID_IUTPackage);
}

// A false from the callback is passed on without a further message, since the callback has
// recorded its own. With zero groups the callback is not run and the answer is true.
bool CUTCompatibilityCheck::ForEachGroup(IHXTIFF50Ptr& document,
                                         const std::function<bool(BYTE, IGroupUTPtr&)>& each) {
  const BYTE groups = GetGroupQuantity(document);
  for (BYTE g = 0; g < groups; ++g) {
    IGroupUTPtr group = GetGroupUT(document, g);
    if (!group) return Failed();
    if (!each(g, group)) return false;
  }
  return true;
}

BYTE CUTCompatibilityCheck::GetGroupQuantity(IHXTIFF50Ptr& document) {
  ISetupPtr setup = Child<ISetupPtr>([&](ISetup** out) { return document->GetSetupGroup(out); });
  if (!setup) return 0;
  const ULONG groups = setup->GetGroupUTQtyValue();
  // A count that does not fit a byte is reported as 0 instead of being cut: 300 would otherwise
  // turn into 44 and look like a plausible number of groups.
  return groups > 255 ? 0 : static_cast<BYTE>(groups);
}

IGroupUTPtr CUTCompatibilityCheck::GetGroupUT(IHXTIFF50Ptr& document, BYTE group) {
  ISetupPtr setup = Child<ISetupPtr>([&](ISetup** out) { return document->GetSetupGroup(out); });
  if (!setup) return nullptr;
  return Child<IGroupUTPtr>([&](IGroupUT** out) { return setup->GetGroupUT(group, out); });
}

// Replaces curve and grid colours that equal the background of the configured scheme. Scheme 1 has
// a white background and every other index a black one.
bool CUTCompatibilityCheck::ValidateColorScheme(IHXTIFF50Ptr document) {
  CWindowsRegistry registry;
  const BYTE scheme = static_cast<BYTE>(registry.Read(HKEY_LOCAL_MACHINE, kSchemeKey, u"SchemeIndex", 0));
  const long background = scheme == 1 ? kWhite : kBlack;
  // A colour of the background would be invisible.
  auto visible = [background](long colour, bool& replaced) {
    if (colour != background) return colour;
    replaced = true;
    return background != kBlack ? kBlack : kYellow;
  };
  const bool ok = ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    IUTViewPtr view = Child<IUTViewPtr>([&](IUTView** out) { return group->GetUTViewGroup(out); });
    IAScanViewPtr ascan = view ? Child<IAScanViewPtr>([&](IAScanView** out) { return view->GetAScanView(0, out); })
                               : nullptr;
    // A missing view also leaves ascan null, so this test covers both pointers before view is used
    // for the FFT colour.
    if (!ascan) return Failed();
    bool replaced = false;
    const long curve = ascan->GetCurveColorValue();
    const long newCurve = visible(curve, replaced);
    if (newCurve != curve) platform::CheckResult(ascan->SetCurveColor(newCurve), ascan, IID_IAScanView);
    const long fft = view->GetFFTCurveColorValue();
    const long newFft = visible(fft, replaced);
    if (newFft != fft) platform::CheckResult(view->SetFFTCurveColor(newFft), view, IID_IUTView);
    // The A-scan and FFT colours share the flag, so a group adds at most one message even when
    // both were replaced.
    if (replaced) Add(eCompatibilityState_Modified, GetSonosetupcheckString(IDS_COLOR_SCHEME));
    return true;
  });
  if (!ok) return false;
  // The grid colour belongs to the whole document and not to a group, so it is handled once, after
  // the groups.
  IUTPackagePtr package = Child<IUTPackagePtr>([&](IUTPackage** out) { return document->GetUTPackagePointer(out); });
  if (!package) return Failed();
  bool replaced = false;
  const long grid = package->GetGridColorValue();
  const long newGrid = visible(grid, replaced);
  if (replaced) {
    platform::CheckResult(package->SetGridColor(newGrid), package, IID_IUTPackage);
    Add(eCompatibilityState_Modified, GetSonosetupcheckString(IDS_COLOR_SCHEME));
  }
  return true;
}

bool CUTCompatibilityCheck::ValidateProbeFrequency(IHXTIFF50Ptr document) {
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    bool reset = false;
    // Both probes of a group are examined, and a group that cannot give one of them ends the
    // validation with an error.
    for (ULONG p = 0; p < 2; ++p) {
      IProbeUTPtr probe = Child<IProbeUTPtr>([&](IProbeUT** out) { return group->GetProbe(p, out); });
      if (!probe) return Failed();
      // A frequency within the tolerance of zero counts as unset, which avoids an exact comparison
      // of floating-point values.
      if (std::fabs(probe->GetFrequencyValue()) < kTolerance) {
        platform::CheckResult(probe->InitWithFileOrDefault(), probe, IID_IProbeUT);
        reset = true;
      }
    }
    if (reset) Add(eCompatibilityState_Modified, GetSonosetupcheckString(IDS_PROBE_FREQUENCY));
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateMaterialVelocity(IHXTIFF50Ptr document, SValidationObjects& objects) {
  // The reference velocities come from the application's document class, so an object of another
  // class cannot be used and is reported as a validation error.
  const auto* table = dynamic_cast<const CVQDUTDocClass*>(objects.pDoc);
  if (!table) return Failed();
  // The material is read once from the first specimen and applies to all groups.
  const BYTE material = static_cast<BYTE>(
      document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    const enumWaveType wave = group->GetWaveTypeValue();
    double reference = 0;
    if (wave == WAVE_TYPE_L) {
      reference = table->GetUTMaterialLongitudinalVelocity(material);
    } else if (wave == WAVE_TYPE_S) {
      reference = table->GetUTMaterialShearVelocity(material);
    } else {
      // Other wave types have no table velocity to compare with. A group already marked as user
      // defined ends here too, so a second run does not report it again.
      return true;
    }
    if (std::fabs(group->GetMaterialVelocityValue() - reference) >= kTolerance) {
      // The velocity stays: only its origin is now the user.
      platform::CheckResult(group->SetWaveType(WAVE_TYPE_USER_DEFINED), group, IID_IGroupUT);
      Add(eCompatibilityState_Modified, GetSonosetupcheckString(IDS_MATERIAL_VELOCITY));
    }
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateLinear0DegreeSkew(IHXTIFF50Ptr document) {
  // Acquired data keeps the skew it was acquired with.
  if (IsDataFile(document, m_strFileExtension)) return true;
  // Only the first group is looked at, and a document that cannot give it passes unchanged.
  IGroupUTPtr group = Child<IGroupUTPtr>([&](IGroupUT** out) { return document->GetGroupUTPointer(0, out); });
  if (group && group->GetLawConfigurationValue() == eLawConfiguration_Linear0Degree &&
      std::fabs(group->GetInterfaceSkewAngleValue() - 90.0) >= kTolerance) {
    Add(eCompatibilityState_Modified, GetSonosetupcheckString(IDS_LINEAR_SKEW));
    platform::CheckResult(group->SetInterfaceSkewAngle(90.0), group, IID_IGroupUT);
  }
  return true;
}

// Compares the module named in the file with the plugged one. Equal names pass silently; otherwise
// the two families decide between refusing the file, loading it with adjustments and accepting it
// without a message.
bool CUTCompatibilityCheck::ValidateModuleName(IHXTIFF50Ptr document) {
  CString fileModule(static_cast<const WCHAR*>(document->GetGeneralInformationGroupValue()->GetDeviceModelNameValue()));
  if (fileModule.IsEmpty()) {
    IHXTGroupPtr root(document);
    IFilePtr file = root ? Child<IFilePtr>([&](IFile** out) { return root->GetIFile(out); }) : nullptr;
    ULONG version = 0;
    // Only versions up to this bound get the substitute name; a newer file without a name stays
    // empty and is reported as an unknown module below.
    if (file && SUCCEEDED(file->GetFileVersion(&version)) && version <= kLastUnnamedModuleVersion)
      fileModule = kUnnamedModule;
  }
  if (fileModule.IsEmpty()) return Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_UNKNOWN_MODULE));
  if (fileModule == m_strModuleName) return true;
  const CString refused = GetSonosetupcheckString(IDS_OTHER_MODULE, fileModule.GetString());
  const CString adjusted = GetSonosetupcheckString(IDS_MODULE_ADJUSTED);
  // A file from outside the UT family is refused on a UT module, while on another module outside
  // that family it loads with adjustments.
  if (!IsUTModule(fileModule)) {
    return IsUTModule(m_strModuleName) ? Add(eCompatibilityState_NotLoadable, refused)
                                       : Add(eCompatibilityState_ModuleAdjusted, adjusted);
  }
  if (!IsUTModule(m_strModuleName)) return Add(eCompatibilityState_NotLoadable, refused);
  // From here both modules are of the UT family. An 8 channel module takes each such file without
  // a message, whereas a 4 channel module reports an adjustment for an 8 channel file: M-UT-8C on
  // M-UT-4C is adjusted, the reverse is not.
  if (IsUT8Module(m_strModuleName)) return true;
  if (IsUT4Module(m_strModuleName))
    return IsUT8Module(fileModule) ? Add(eCompatibilityState_ModuleAdjusted, adjusted) : true;
  return Add(eCompatibilityState_ModuleAdjusted, adjusted);
}

bool CUTCompatibilityCheck::ValidateGroupQuantity(IHXTIFF50Ptr document) {
  const BYTE groups = GetGroupQuantity(document);
  // The answer of Add is ignored so that the remaining validators still report their findings. A
  // quantity of 0, which also stands for an unreadable setup, falls below the default minimum of
  // 1.
  if (groups < m_capabilities->minimumGroups || groups > m_capabilities->maximumGroups)
    Add(eCompatibilityState_NotLoadable, GetSonosetupcheckString(IDS_GROUP_QUANTITY));
  return true;
}

bool CUTCompatibilityCheck::ValidateElementQuantity(IHXTIFF50Ptr document) {
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    IVqdUT_ContextPtr first = ContextOf(group, 0);
    // The type of the first context stands for the whole group; groups that are not phased array
    // have no element count to compare.
    if (!first || first->GetTypeValue() != VqdUTContext_TYPE_PA) return true;
    ICalculatorPtr calculator = Child<ICalculatorPtr>([&](ICalculator** out) { return group->GetCalculatorGroup(out); });
    if (!calculator) return Failed();
    // Emitters and receivers are added up only when the probe mode is not PE. An element that does
    // both counts twice, so 16 elements that all emit and receive give 32.
    const bool separate = group->GetProbeModeValue() != VqdUTReceiver_MODE_PE;
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = ContextOf(group, c);
      IVqdUT_BeamPtr beam =
          context ? Child<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return context->GetBeamGroup(out); }) : nullptr;
      if (!beam) return Failed();
      const BYTE elements = beam->GetElementQuantityValue();
      DWORD emittersAndReceivers = 0;
      if (separate) {
        for (BYTE e = 0; e < elements; ++e) {
          if (beam->GetEmitterStateValue(e) != 0) ++emittersAndReceivers;
          if (beam->GetReceiverStateValue(e) != 0) ++emittersAndReceivers;
        }
      }
      if (elements < m_capabilities->minimumElements || elements > m_capabilities->maximumElements ||
          (separate && emittersAndReceivers > m_capabilities->maximumEmittersAndReceivers)) {
        Add(eCompatibilityState_NotLoadable, GetSonosetupcheckString(IDS_ELEMENT_QUANTITY));
        // One unsupported beam is enough for the group, so the message appears at most once for
        // each group.
        break;
      }
    }
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateTCGPointPosition(IHXTIFF50Ptr document) {
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    const double wedgeDelay = group->GetWedgeDelayValue();
    IVqdUT_ContextPtr first = group->GetContextValue(0);
    const bool onGateI = first->GetGateValue(kGateA)->GetSynchronisationValue() == eGate_I ||
                         first->GetGateValue(kGateB)->GetSynchronisationValue() == eGate_I;
    // The capabilities are in nanoseconds and the document's times in seconds.
    const double limit = (onGateI ? m_capabilities->minimumTcgTimeSynchronisedNs : m_capabilities->minimumTcgTimeNs) *
                         kNanosecond;
    bool moved = false;
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = ContextOf(group, c);
      IVqdUT_TCGPtr tcg =
          context ? Child<IVqdUT_TCGPtr>([&](IVqdUT_TCG** out) { return context->GetTCGGroup(out); }) : nullptr;
      if (!tcg) return Failed();
      if (tcg->GetCurveModeValue() != kTcgCurveMode) continue;
      // The delay in the wedge belongs to each context's beam and the wedge delay to the group.
      // With a limit of 100 ns and delays adding up to 30 ns, a point at 75 ns passes with 105 and
      // one at 60 ns is moved because it reaches only 90.
      const double offset = context->GetBeamGroupValue()->GetDelayInWedgeValue() + wedgeDelay;
      const BYTE points = tcg->GetActivePointQtyValue();
      for (BYTE j = 0; j < points; ++j) {
        IVqdUT_TCGPointPtr point =
            Child<IVqdUT_TCGPointPtr>([&](IVqdUT_TCGPoint** out) { return tcg->GetTCGPoint(j, out); });
        if (!point) return Failed();
        // Kept as the instrument always did it: the test adds the delays, the correction sets
        // the bare limit without taking them off again.
        if (point->GetTimeValue() + offset < limit) {
          platform::CheckResult(point->SetTime(limit), point, IID_IVqdUT_TCGPoint);
          moved = true;
        }
      }
    }
    if (moved) Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_TCG_POINT));
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateSmoothing(IHXTIFF50Ptr document) {
  // A module that offers smoothing accepts either state, so the groups need not be read.
  if (m_capabilities->smoothing) return true;
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = ContextOf(group, c);
      if (!context) return Failed();
      if (context->GetSmoothStateValue() == 0) continue;
      platform::CheckResult(context->SetSmoothState(0), context, IID_IVqdUT_Context);
      Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_SMOOTHING));
      break;
    }
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateVoltage(IHXTIFF50Ptr document) {
  const std::vector<DWORD>& supported = m_capabilities->voltages;
  // Declared outside the callback so that the first group's voltage is still known when the later
  // groups are visited.
  double reference = 0;
  return ForEachGroup(document, [&](BYTE g, IGroupUTPtr& group) {
    // A module that names no voltage leaves the voltages to the link.
    const DWORD volts = static_cast<DWORD>(group->GetVoltageValue());
    if (!supported.empty() && std::find(supported.begin(), supported.end(), volts) == supported.end()) {
      // Picks the highest supported voltage below the requested one, or the lowest when none is
      // below. This relies on the list being in ascending order: with 50, 100 and 200, a request
      // of 120 gives 100, 300 gives 200 and 30 gives 50.
      DWORD chosen = supported.front();
      for (DWORD candidate : supported) {
        if (candidate < volts) chosen = candidate;
      }
      platform::CheckResult(group->SetVoltage(chosen), group, IID_IGroupUT);
    }
    // Every group pulses with the voltage of the first.
    if (g == 0) {
      // The value is read back after the correction above, so the later groups are compared with
      // the voltage the first group really has. If it has 100 and the second has 50, the second is
      // set to 100 and reported, even though the module supports both.
      reference = group->GetVoltageValue();
    } else if (std::fabs(group->GetVoltageValue() - reference) >= kTolerance) {
      platform::CheckResult(group->SetVoltage(reference), group, IID_IGroupUT);
      Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_VOLTAGE));
    }
    return true;
  });
}

bool CUTCompatibilityCheck::ValidatePulseWidth(IHXTIFF50Ptr document) {
  return ForEachGroup(document, [&](BYTE, IGroupUTPtr& group) {
    // The small addition keeps the truncation from losing a nanosecond: 100 ns stored in seconds
    // may divide to 99.9999999, which would become 99 without it.
    const DWORD width = static_cast<DWORD>(group->GetPulseWidthValue() / kNanosecond + 0.01);
    DWORD adjusted = width;
    if (width < m_capabilities->minimumPulseWidthNs) adjusted = m_capabilities->minimumPulseWidthNs;
    if (width > m_capabilities->maximumPulseWidthNs) adjusted = m_capabilities->maximumPulseWidthNs;
    // A width inside the limits is not written back, so rounding to whole nanoseconds does not
    // alter it.
    if (adjusted == width) return true;
    platform::CheckResult(group->SetPulseWidth(adjusted / 1e9), group, IID_IGroupUT);
    Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_PULSE_WIDTH));
    return true;
  });
}

bool CUTCompatibilityCheck::ValidateGateRange(IHXTIFF50Ptr document) {
  const double minimum = m_capabilities->minimumGateRangeNs * kNanosecond;
  const double maximum = m_capabilities->maximumGateRangeNs * kNanosecond;
  const BYTE groups = GetGroupQuantity(document);
  for (BYTE g = 0; g < groups; ++g) {
    IGroupUTPtr group = GetGroupUT(document, g);
    if (!group) return Failed();
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      const ULONG gates = context->GetGateQtyValue();
      for (ULONG k = 0; k < gates; ++k) {
        const double range = context->GetGateValue(k)->GetRangeValue();
        // The link clamps the range when it reaches the module: the document keeps it.
        if (range <= minimum - kTolerance || range >= maximum + kTolerance)
          return Add(eCompatibilityState_ModuleAdjusted, GetSonosetupcheckString(IDS_GATE_RANGE));
      }
    }
  }
  return true;
}
