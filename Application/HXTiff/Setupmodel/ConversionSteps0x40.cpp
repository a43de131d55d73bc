// The conversion steps to versions 0x40 to 0x01040012.
#include <cmath>
#include <cstdint>

#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Platform/Com/ComError.h"
#include "Platform/Kernel/Text.h"

namespace hxtiff::conversion {

namespace {

// The shortest pulse the pulsers accept, and how far below it a width counts as too short.
constexpr double kPulseWidthFloor = 3e-8;
// ConvertScaleFactorAdjustment uses the same figure for a difference in nanoseconds, so a change
// here moves both tests.
constexpr double kTolerance = 5e-10;

// Hands the result on together with the object's interface pointer and its identifier, so that the
// check knows which object gave the answer. The setters called in the steps below pass through
// here, because their results would otherwise be dropped.
template <class Ptr>
void Check(const Ptr& object, HRESULT hr) {
  ::platform::CheckResult(hr, object.GetInterfacePtr(), Ptr::GetIID());
}

// A child that must be there: its absence is the dereference of a missing object.
template <class Ptr>
Ptr Need(Ptr object) {
  // _com_issue_error raises a _com_error and does not return, so callers can use the result
  // without a test. The steps have no rollback: groups handled before the error keep their new
  // values.
  if (!object) _com_issue_error(E_POINTER);
  return object;
}

// A child that may be missing: a failure or a null answer both mean "not there".
template <class Ptr, class Get>
Ptr Optional(Get get) {
  // The call writes into a raw pointer, not into a smart pointer, so that a failure code can be
  // told from a missing child without an error being raised.
  typename Ptr::ThisInterface* raw = nullptr;
  if (FAILED(get(&raw))) {
    // A getter that fails but still set the pointer has handed out a reference, which would leak
    // if it were not given back here.
    if (raw) raw->Release();
    return Ptr();
  }
  // The false means that no further AddRef is made: the getter's reference passes to the smart
  // pointer, which releases it once.
  return Ptr(raw, false);
}

// Raises for a null root as well as for a missing setup. Steps that must tolerate a file without a
// setup use Optional on GetSetupGroup instead.
ISetupPtr SetupOf(IHXTIFF50* root) { return Need(Need(root)->GetSetupGroupValue()); }

// Groups are numbered from 0, so callers keep the number below GetGroupUTQtyValue. A null answer
// raises and is not skipped.
IGroupUTPtr GroupAt(const ISetupPtr& setup, ULONG number) { return Need(setup->GetGroupUTValue(number)); }

// Contexts count from 0 within their group; the same rule holds as for GroupAt.
IVqdUT_ContextPtr ContextAt(const IGroupUTPtr& group, ULONG number) {
  return Need(group->GetContextValue(number));
}

// Context 0 of a group, or null when the group has none.
IVqdUT_ContextPtr FirstContext(const IGroupUTPtr& group) {
  // The count is tested first because ContextAt raises when there is no context, and an empty
  // group is a normal case for the callers.
  if (group->GetContextQtyValue() == 0) return IVqdUT_ContextPtr();
  return ContextAt(group, 0);
}

// Group 0's context 0, or null when either is missing.
IVqdUT_ContextPtr FirstContextOfSetup(IHXTIFF50* root) {
  // Only a missing setup, an empty setup and an empty first group give null. A group or context
  // that is counted but not delivered still raises.
  ISetupPtr setup = Optional<ISetupPtr>([&](ISetup** out) { return root->GetSetupGroup(out); });
  if (!setup || setup->GetGroupUTQtyValue() == 0) return IVqdUT_ContextPtr();
  return FirstContext(GroupAt(setup, 0));
}

// A null context is of no type, so the result of FirstContext can be passed in untested and simply
// matches neither UT nor PA.
bool IsOfType(const IVqdUT_ContextPtr& context, VqdUTContext_enumType type) {
  return context && context->GetTypeValue() == type;
}

// Null when there is no beam. TransferDelays and ValidPulseWidth pass over such a context, while
// ConvertSecondaryOffset wraps the call in Need and treats it as an error.
IVqdUT_BeamPtr BeamOf(const IVqdUT_ContextPtr& context) {
  return Optional<IVqdUT_BeamPtr>([&](IVqdUT_Beam** out) { return context->GetBeamGroup(out); });
}

// A group may lack either wedge, so the answer can be null. TransferWedgeOrientation skips a
// missing one; ConvertSecondaryOffset insists on the transmitter's.
IWedgeUTPtr WedgeOf(const IGroupUTPtr& group, EWedge number) {
  return Optional<IWedgeUTPtr>([&](IWedgeUT** out) { return group->GetWedge(number, out); });
}

// A document without this package gives null, and the steps that work on it then return without a
// change.
IUTPackagePtr PackageOf(IHXTIFF50* root) {
  return Optional<IUTPackagePtr>([&](IUTPackage** out) { return root->GetUTPackagePointer(out); });
}

// Compares without regard to case. A null name is replaced before the comparison, since _wcsicmp
// must not be given a null pointer.
bool SameName(const _bstr_t& name, const WCHAR* expected) {
  const WCHAR* text = name;
  return _wcsicmp(text ? text : u"", expected) == 0;
}

// ---- 0x40 ----

void TransferVoltage(const Documents& documents) {
  // The group's first context alone decides which of the two old indexes is read, the UT or the PA
  // one. A group with no context, or with one of another type, gets 0 volts.
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    IVqdUT_ContextPtr context = FirstContext(group);
    double volts = 0.0;
    if (IsOfType(context, VqdUTContext_TYPE_UT))
      ConvertUTVoltageIndexToVoltageValue(group->GetUTVoltage_UseOnlyToConvertValue(), volts);
    else if (IsOfType(context, VqdUTContext_TYPE_PA))
      ConvertPAVoltageIndexToVoltageValue(group->GetPAVoltage_UseOnlyToConvertValue(), volts);
    Check(group, group->SetVoltage(volts));
  }
}

void TransferWedgeOrientation(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    // The old skew angle is reduced to two states: 180.0 and above is reversed, anything below,
    // such as 179.9, is normal. Both wedges get the same answer, as the angle was held once for
    // the group.
    const eOrientationOfProbeOnWedge orientation = group->GetProbeSkewAngle_UseOnlyToConvertValue() >= 180.0
                                                       ? eOrientationOfProbeOnWedge_Reversed
                                                       : eOrientationOfProbeOnWedge_Normal;
    for (EWedge number : {eTxWedge, eRxWedge}) {
      if (IWedgeUTPtr wedge = WedgeOf(group, number)) Check(wedge, wedge->SetOrientationOfProbe(orientation));
    }
  }
}

void TransferDelays(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = ContextAt(group, c);
      // Contexts without a beam are passed over before the group's delay is cleared, so the delay
      // stays in the group until a beam can take it.
      if (!IsOfType(context, VqdUTContext_TYPE_UT)) continue;
      IVqdUT_BeamPtr beam = BeamOf(context);
      if (!beam) continue;
      // The first such context takes the group's delay; the group keeps none.
      Check(beam, beam->SetDelayInWedge(group->GetWedgeDelayValue()));
      Check(group, group->SetWedgeDelay(0.0));
    }
  }
}

// The new names are the ones kPhasedArrayModels lists. ModelFor would not find the old ones there,
// so this has to come before UpdateModelDeviceID. Names other than the two tested stay as they
// are.
void TransferModuleNameUpdate(const Documents& documents) {
  IGeneralInformationPtr information = Need(Need(documents.destination)->GetGeneralInformationGroupValue());
  const _bstr_t name = information->GetDeviceModelNameValue();
  const WCHAR* renamed = nullptr;
  if (SameName(name, u"TSVR-M-PA128-UT"))
    renamed = u"TSVR-M-PA16128";
  else if (SameName(name, u"TSVR-M-PA16PR-UT"))
    renamed = u"TSVR-M-PA16128PR";
  if (renamed) Check(information, information->SetDeviceModelName(_bstr_t(renamed)));
}

void ConvertSecondaryOffset(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    // Read once per group, since all its contexts share the probe's offset. A group without a
    // transmitter wedge raises here, even if it has no contexts.
    const double probeOffset = Need(WedgeOf(group, eTxWedge))->GetProbeSecondaryOffset_UseOnlyToConvertValue();
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_BeamPtr beam = Need(BeamOf(ContextAt(group, c)));
      // The old offset includes the probe's own; the new one is relative to it. A beam at 12.5
      // with a probe offset of 10.0 becomes 2.5.
      Check(beam, beam->SetSecondaryOffsetCentered(beam->GetSecondaryOffset_UseOnlyToConvertValue() - probeOffset));
    }
  }
}

// ---- 0x01030002 ----

void CorrectProbeSectorID(const Documents& documents) {
  // Only the first ECT setup is treated, and its absence is an error.
  ISetupECTPtr setupECT = Need(SetupOf(documents.destination)->GetSetupECTValue(0));
  IProbeECTPtr probe = Need(setupECT->GetProbeECTGroupValue());
  const ULONG sectors = probe->GetProbeECTSectorQtyValue();
  // Inactive sectors are neither counted nor renumbered, so the highest identifier given out
  // equals the number of active sectors.
  ULONG active = 0;
  for (ULONG s = 0; s < sectors; ++s) {
    if (Need(probe->GetProbeECTSectorValue(s))->GetActiveValue() != 0) ++active;
  }
  ULONG next = active;  // the identifier the next match gets
  // Three active sectors numbered 1, 1, 2 end as 1, 2, 3. Nobody has 3, so the target falls to 2
  // and that sector becomes 3; then nobody has 2, the target falls to 1 and the later of the two
  // 1s becomes 2. With next at 1 the loop ends.
  ULONG target = next;
  // Each pass either renumbers a sector and lowers `next`, or lowers `target`; when no active
  // sector is left to match (target 0) the remaining identifiers stay as they are.
  while (next > 1 && target > 0) {
    bool found = false;
    // Searching from the end makes the last of several sectors with the same identifier take the
    // higher number, which keeps duplicates in their stored order.
    for (ULONG s = sectors; s-- > 0;) {
      IProbeECTSectorPtr sector = Need(probe->GetProbeECTSectorValue(s));
      if (sector->GetActiveValue() != 0 && sector->GetSectorIDValue() == target) {
        Check(sector, sector->SetSectorID(next));
        found = true;
        break;
      }
    }
    if (found) {
      --next;
      // Starting again just below the number given out keeps the renumbered sector from matching a
      // second time. It also keeps target from rising above next, so an identifier is never
      // lowered.
      target = next;
    } else {
      --target;
    }
  }
}

// ---- 0x01040002 ----

void ConvertLayoutID(const Documents& documents) {
  IUTPackagePtr package = PackageOf(documents.destination);
  if (!package) return;
  // The four layouts listed fall back to the plain A-scan; every other value is kept.
  switch (package->GetCurrentLayoutValue()) {
    case eLayoutID_A_B_C_D_Scan:
    case eLayoutID_B_S_Scan_NoLongerUsed:
    case eLayoutID_C_S_Scan_NoLongerUsed:
    case eLayoutID_Video_NoLongerUsed: Check(package, package->SetCurrentLayout(eLayoutID_A_Scan)); break;
    default: break;
  }
}

// ---- 0x01040005 ----

IReadingPtr ReadingOf(const IReadingsListPtr& list, ULONG number) {
  return Optional<IReadingPtr>([&](IReading** out) { return list->GetReading(number, out); });
}

void ConvertReadingsID(const Documents& documents) {
  IUTPackagePtr package = PackageOf(documents.destination);
  // The quantity is tested before list 0 is fetched. Files without the old list have nothing to
  // convert and are left alone.
  if (!package || package->GetReadingsList_UseOnlyToConvertQtyValue() < 1) return;
  IReadingsListPtr list = Optional<IReadingsListPtr>(
      [&](IReadingsList** out) { return package->GetReadingsList_UseOnlyToConvert(0, out); });
  if (!list) return;
  // The old fields count from 1 and the list from 0: ids[0] holds reading 1's identifier and goes
  // to reading 0. A reading the list lacks is skipped without shifting the others.
  const BYTE ids[] = {package->GetReading1ID_UseOnlyToConvertValue(), package->GetReading2ID_UseOnlyToConvertValue(),
                      package->GetReading3ID_UseOnlyToConvertValue(), package->GetReading4ID_UseOnlyToConvertValue()};
  for (ULONG k = 0; k < 4; ++k) {
    if (IReadingPtr reading = ReadingOf(list, k)) Check(reading, reading->SetID_UseOnlyToConvert(ids[k]));
  }
}

void ConvertIndicationReadings(const Documents& documents) {
  IUTPackagePtr package = PackageOf(documents.destination);
  if (!package) return;
  IDefectTableUTPtr table =
      Optional<IDefectTableUTPtr>([&](IDefectTableUT** out) { return package->GetDefectTableUTGroup(out); });
  if (!table) return;
  const ULONG indications = table->GetDefectUTQtyValue();
  for (ULONG d = 0; d < indications; ++d) {
    // An indication that is counted must exist, so a null one raises, while a missing reading
    // inside it is merely passed over.
    IDefectUTPtr indication = Need(table->GetDefectUTValue(d));
    const LONG ids[] = {indication->GetReading1ID_UseOnlyToConvertValue(),
                        indication->GetReading2ID_UseOnlyToConvertValue(),
                        indication->GetReading3ID_UseOnlyToConvertValue(),
                        indication->GetReading4ID_UseOnlyToConvertValue()};
    // Identifiers and values are kept in two arrays with the same index, so the order of the four
    // getters must agree in both, or a value would end up under another reading's identifier.
    const double values[] = {indication->GetReading1Value_UseOnlyToConvertValue(),
                             indication->GetReading2Value_UseOnlyToConvertValue(),
                             indication->GetReading3Value_UseOnlyToConvertValue(),
                             indication->GetReading4Value_UseOnlyToConvertValue()};
    for (ULONG k = 0; k < 4; ++k) {
      IReadingPtr reading =
          Optional<IReadingPtr>([&](IReading** out) { return indication->GetReading(k, out); });
      if (!reading) continue;
      Check(reading, reading->SetID_UseOnlyToConvert(static_cast<ULONG>(ids[k])));
      Check(reading, reading->SetValue(values[k]));
    }
  }
}

// ---- 0x01040006 ----

void ConvertAutoPointQty(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_AscanPtr ascan = Need(ContextAt(group, c)->GetAscanGroupValue());
      // Only the automatic mode is replaced; a context with a fixed mode keeps both its mode and
      // its quantity.
      if (ascan->GetPointQtyModeValue() != ePointQtyModeAuto) continue;
      Check(ascan, ascan->SetPointQtyMode(ePointQtyMode320));
      // Mode and quantity are stored separately and have to agree, so both are written.
      // ConvertScaleFactorAdjustment later divides by this quantity.
      Check(ascan, ascan->SetPointQty(320));
    }
  }
}

// ---- 0x01040007 ----

// An element number computed from old values: a value that is no number is refused, the others
// are kept within the range an element number has.
ULONG ElementNumber(double value) {
  // The finite test comes first because a NaN would fail both comparisons below and reach the
  // cast, whose result is undefined for it.
  if (!std::isfinite(value)) _com_issue_error(E_INVALIDARG);
  if (value <= 0.0) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  // The cast drops the fraction, so 16.9 gives 16. The two limits above keep the value inside what
  // a ULONG can hold.
  return static_cast<ULONG>(value);
}

void ConvertLastElementQty(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    ICalculatorPtr calculator = Need(group->GetCalculatorGroupValue());
    const ULONG contexts = group->GetContextQtyValue();
    // Both are taken as double, so that first - 1 + quantity cannot wrap round in unsigned
    // arithmetic when first or quantity is 0.
    const double first = calculator->GetFirstUsedElementValue();
    const double quantity = calculator->GetUsedElementQtyValue();
    switch (group->GetScanType_UseOnlyToConvertValue()) {
      case E_UT_SCAN_TYPE_SECTORIAL:
      case E_UT_SCAN_TYPE_DEPTH:
      case E_UT_SCAN_TYPE_CUSTOM:
        // In these scans every beam uses the same elements, so the last one follows from the first
        // and the quantity: first 5 with 16 elements gives 20.
        Check(calculator, calculator->SetLastUsedElement(ElementNumber(first - 1.0 + quantity)));
        Check(calculator, calculator->SetUsedElementResolution(1.0));
        break;
      case E_UT_SCAN_TYPE_LINEAR_ANGLE:
      case E_UT_SCAN_TYPE_LINEAR_0: {
        double last = first - 1.0 + quantity;
        // With a single context nothing is stepped along the probe and the resolution is not even
        // read. The test also keeps contexts - 1 from wrapping when there are none.
        if (contexts > 1) {
          const double resolution = calculator->GetUsedElementResolutionValue();
          if (!std::isfinite(resolution)) _com_issue_error(E_INVALIDARG);
          const double steps = contexts - 1;
          // The aperture moves by the resolution once per context after the first, and adding 0.5
          // before truncation rounds to the nearest element. First 1, quantity 16, 50 contexts and
          // resolution 1.0 give 16 + 49 = 65.
          last += std::trunc(steps * resolution + 0.5);
          const double firstDecimal = std::trunc((resolution - std::trunc(resolution)) * 10.0);
          // An odd number of steps with a first decimal of 2 or more takes one element off the
          // rounded sum. First 1, quantity 16, 4 contexts and resolution 0.5 give 16 + trunc(1.5 +
          // 0.5) = 18, and then 17.
          if ((contexts - 1) % 2 == 1 && firstDecimal > 1.0) last -= 1.0;
        }
        Check(calculator, calculator->SetLastUsedElement(ElementNumber(last)));
        break;
      }
      default: break;
    }
  }
}

// Pairs a module name with its identifier; the names are string literals, so the pointers stay
// good for the whole run.
struct ModelName {
  const WCHAR* name;
  eDeviceModelID id;
};

// Searched first and whatever the type of the first context, so one of these names wins over the
// piggy-back rule in ModelFor.
constexpr ModelName kConventionalModels[] = {
    {u"TSVR-M-UT-2C", eDeviceModelID_UT_2C},
    {u"TSVR-M-UT-4C", eDeviceModelID_UT_4C},
    {u"TSVR-M-UT-8C", eDeviceModelID_UT_8C},
};

// Reached only when the first context is not of type UT. The two names TransferModuleNameUpdate
// writes must stay in this table, or renamed modules would come out as unknown.
constexpr ModelName kPhasedArrayModels[] = {
    {u"TSVR-M-PA16128", eDeviceModelID_PA16128_revC}, {u"TSVR-M-PA16128PR", eDeviceModelID_PA16128PR},
    {u"TSVR-M-PA1616", eDeviceModelID_PA1616},         {u"TSVR-M-PA1616PR", eDeviceModelID_PA1616PR},
    {u"TSVR-M-PA1616M", eDeviceModelID_PA1616_M},      {u"TSVR-M-PA1664M", eDeviceModelID_PA1664_M},
    {u"TSVR-M-PA1664PRM", eDeviceModelID_PA1664PR_M},  {u"TSVR-M-PA32128", eDeviceModelID_PA32128},
    {u"TSVR-M-PA32128PR", eDeviceModelID_PA32128PR},   {u"TSVR-M-PA3232", eDeviceModelID_PA3232},
};

// The order of the three tests matters: conventional names, then the context's type, then
// phased-array names. A UT first context with the name TSVR-M-PA16128 therefore gives the
// piggy-back identifier, not the one in the table.
eDeviceModelID ModelFor(const _bstr_t& name, bool conventionalFirstContext) {
  for (const ModelName& model : kConventionalModels) {
    if (SameName(name, model.name)) return model.id;
  }
  // A conventional module that reports another name is the piggy-back board.
  if (conventionalFirstContext) return eDeviceModelID_PIGGY_revC;
  for (const ModelName& model : kPhasedArrayModels) {
    if (SameName(name, model.name)) return model.id;
  }
  return eDeviceModelID_UNKNOWN;
}

void UpdateModelDeviceID(const Documents& documents) {
  // Need tests the destination here, before FirstContextOfSetup calls through it.
  IGeneralInformationPtr information = Need(Need(documents.destination)->GetGeneralInformationGroupValue());
  const bool conventional = IsOfType(FirstContextOfSetup(documents.destination), VqdUTContext_TYPE_UT);
  Check(information, information->SetDeviceModelID(ModelFor(information->GetDeviceModelNameValue(), conventional)));
}

void ConvertScaleFactorAdjustment(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = ContextAt(group, c);
      IVqdUT_AscanPtr ascan = Need(context->GetAscanGroupValue());
      const double points = ascan->GetPointQtyValue();
      // The quantity is a divisor further down, so zero has to be left out here.
      if (points == 0.0) continue;  // no sampling to fit
      const double rangeNs = ascan->GetRangeValue() * 1e9;
      const double factor = context->GetScaleFactorValue();
      // The range should equal points times factor times 10 ns. Writing the test as a negated >=
      // also skips a NaN, for which no factor can be worked out.
      if (!(std::fabs(rangeNs - points * factor * 10.0) >= kTolerance)) continue;
      // One point every `factor` samples of 10 ns, within what the factor can hold.
      double fitted = std::trunc(rangeNs / (points * 10.0) + 0.5);
      // The lower limit keeps a short range from giving factor 0, and the negated form catches a
      // NaN too. With the upper limit of 65535 the cast to USHORT cannot overflow.
      if (!(fitted >= 1.0)) fitted = 1.0;
      if (fitted > 65535.0) fitted = 65535.0;
      Check(context, context->SetScaleFactor(static_cast<USHORT>(fitted)));
    }
  }
}

// ---- 0x01040009 ----

void RemoveDataInformationFromHXTIFF(const Documents& documents) {
  // The records are looked up in the source document, while the results go to the destination. A
  // source without a data group or without records leaves the destination untouched.
  IDataPtr sourceData =
      Optional<IDataPtr>([&](IData** out) { return Need(documents.source)->GetDataGroup(out); });
  if (!sourceData || sourceData->GetDataInformationQtyValue() < 1) return;
  IDataPtr data = Need(Need(documents.destination)->GetDataGroupValue());
  if (documents.fileType == E_HXTIFF_FILE_TYPE_ECT) {
    // For ECT files the source's records serve only as the condition above: the data itself comes
    // from the destination's own A-scan entry. Other files take the raw data of the source's
    // record 0.
    Check(data, data->SetECTPrimaryData(data->GetAScanPrimaryDataValue()));
  } else {
    Check(data, data->SetCScanPrimaryData(Need(sourceData->GetDataInformationValue(0))->GetRawDataValue()));
  }
}

// ---- 0x01040011 ----

IInfoPalettePtr DepthPalette(const IGroupUTPtr& group) {
  IGroupBasePtr base = Optional<IGroupBasePtr>([&](IGroupBase** out) { return group->GetGroupBaseGroup(out); });
  if (!base) return IInfoPalettePtr();
  return Optional<IInfoPalettePtr>([&](IInfoPalette** out) { return base->GetInfoPalette(1, out); });
}

void ConvertMinAndMaxThickness(const Documents& documents) {
  IHXTIFF50* root = Need(documents.destination);
  // Setup, specimen, dimension and package are all optional here: if one is missing there is no
  // thickness to compare with or nowhere to store the limits, and the step does nothing.
  ISetupPtr setup = Optional<ISetupPtr>([&](ISetup** out) { return root->GetSetupGroup(out); });
  if (!setup) return;
  ISpecimenPtr specimen = Optional<ISpecimenPtr>([&](ISpecimen** out) { return setup->GetSpecimen(0, out); });
  if (!specimen) return;
  ISpecimenDimensionPtr dimension = Optional<ISpecimenDimensionPtr>(
      [&](ISpecimenDimension** out) { return specimen->GetSpecimenDimensionGroup(out); });
  IUTPackagePtr package = PackageOf(root);
  if (!dimension || !package) return;
  const double thickness = dimension->GetZ2Value();
  const ULONG groups = setup->GetGroupUTQtyValue();
  // A minimum equal to the thickness is moved too, since it would leave no span below the maximum.
  // Thickness 10 with minimum 12 gives 9; thickness 0.5 gives 0, as the result is not allowed
  // below zero.
  if (package->GetDepthMinThicknessValue() >= thickness) {
    const double minimum = thickness - 1.0 < 0.0 ? 0.0 : thickness - 1.0;
    Check(package, package->SetDepthMinThickness(minimum));
    for (ULONG g = 0; g < groups; ++g) {
      if (IInfoPalettePtr palette = DepthPalette(GroupAt(setup, g))) Check(palette, palette->SetPaletteStart(minimum));
    }
  }
  // Here equality is fine, so only a maximum beyond the thickness is cut back to it. The palettes
  // change together with the package's limit; when the limit already fits, they are left alone.
  if (package->GetDepthMaxThicknessValue() > thickness) {
    Check(package, package->SetDepthMaxThickness(thickness));
    for (ULONG g = 0; g < groups; ++g) {
      if (IInfoPalettePtr palette = DepthPalette(GroupAt(setup, g))) Check(palette, palette->SetPaletteEnd(thickness));
    }
  }
}

void ValidPulseWidth(const Documents& documents) {
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  double width = 0.0;  // a group without a width of its own takes the previous group's
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    IVqdUT_ContextPtr context = FirstContext(group);
    if (IsOfType(context, VqdUTContext_TYPE_UT)) {
      width = context->GetPulseWidthValue();
    } else if (IsOfType(context, VqdUTContext_TYPE_PA)) {
      IVqdUT_BeamPtr beam = BeamOf(context);
      // Emitter 0 stands for the whole beam. Without a beam or elements, width keeps the value
      // carried over from the group before.
      if (beam && beam->GetElementQuantityValue() > 0) width = beam->GetEmitterWidthValue(0);
    }
    // Widths a hair under the floor count as rounding and stay: 2.98e-8 is kept, 2.9e-8 is raised
    // to 3e-8. A first group with no width of its own starts from 0 and so gets the floor.
    if (kPulseWidthFloor - width >= kTolerance) width = kPulseWidthFloor;
    Check(group, group->SetPulseWidth(width));
  }
}

// ---- 0x01040012 ----

void RemoveGroupLinkForPA(const Documents& documents) {
  // The first context of group 0 decides for the whole setup: if it is of type PA, the link is
  // switched off in every group, whatever type the others have.
  if (!IsOfType(FirstContextOfSetup(documents.destination), VqdUTContext_TYPE_PA)) return;
  ISetupPtr setup = SetupOf(documents.destination);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = GroupAt(setup, g);
    Check(group, group->SetGroupLink(eGroupLinkOff));
  }
}

}  // namespace

// The rows' file-type gates are applied by the schedule.

void ConvertTo0x40(const Documents& documents) {
  // An error raised in one transfer keeps the later ones from running.
  TransferVoltage(documents);
  TransferWedgeOrientation(documents);
  TransferDelays(documents);
  TransferModuleNameUpdate(documents);
  ConvertSecondaryOffset(documents);
}

void ConvertTo0x01030002(const Documents& documents) { CorrectProbeSectorID(documents); }

void ConvertTo0x01040002(const Documents& documents) { ConvertLayoutID(documents); }

void ConvertTo0x01040005(const Documents& documents) {
  ConvertReadingsID(documents);
  ConvertIndicationReadings(documents);
}

void ConvertTo0x01040006(const Documents& documents) { ConvertAutoPointQty(documents); }

void ConvertTo0x01040007(const Documents& documents) {
  ConvertLastElementQty(documents);
  UpdateModelDeviceID(documents);
  ConvertScaleFactorAdjustment(documents);
}

void ConvertTo0x01040009(const Documents& documents) { RemoveDataInformationFromHXTIFF(documents); }

void ConvertTo0x01040011(const Documents& documents) {
  ConvertMinAndMaxThickness(documents);
  ValidPulseWidth(documents);
}

void ConvertTo0x01040012(const Documents& documents) { RemoveGroupLinkForPA(documents); }

}  // namespace hxtiff::conversion
