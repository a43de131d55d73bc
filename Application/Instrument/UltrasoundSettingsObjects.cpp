/*
 * Gives COM clients a read view of the ultrasound settings in a setup document. The settings
 * object hands out one group object and one probe object, and the group hands out one context
 * object; a new request points the same object at another index. Group getters look the value up
 * in the document on each call, while gate values are copied when a context is selected.
 * Initialize must run before any lookup and Uninitialize drops the document. Helpers raise their
 * errors, and the wrapper around a method's body turns them into an HRESULT.
 */
#include "Application/Instrument/UltrasoundSettingsObjects.h"

#include "Platform/Com/ComError.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_Gate, CGateObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Gates, CGatesObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Context, CContextObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Probe, CProbeObject);
OBJECT_ENTRY_AUTO(iu::CLSID_Group, CGroupObject);
OBJECT_ENTRY_AUTO(iu::CLSID_UltrasoundSettings, CUltrasoundSettings);

namespace {

// A null document means Initialize has not run or Uninitialize has, so a call at the wrong time
// ends here with E_POINTER.
ISetupPtr Setup(const IHXTIFF50Ptr& document) {
  if (!document) RaiseInstrumentError(E_POINTER);
  ISetupPtr setup = document->GetSetupGroupValue();
  if (!setup) RaiseInstrumentError(E_POINTER);
  return setup;
}

// The ultrasound group of a 0-based index, checked against the setup's ultrasound groups.
IGroupUTPtr ResolveGroup(const IHXTIFF50Ptr& document, LONG group) {
  ISetupPtr setup = Setup(document);
  // With two ultrasound groups, 0 and 1 pass and 2 is refused. The sign is tested before the cast,
  // which would turn -1 into a huge unsigned number.
  if (group < 0 || static_cast<ULONG>(group) >= setup->GetGroupUTQtyValue()) RaiseInstrumentError(kInvalidGroupIndex);
  IGroupUTPtr found = setup->GetGroupUTValue(static_cast<ULONG>(group));
  if (!found) RaiseInstrumentError(E_POINTER);
  return found;
}

// Both indices count from 0. The group is resolved first, so when both are wrong the caller gets
// the error for the group.
IVqdUT_ContextPtr ResolveContext(const IHXTIFF50Ptr& document, LONG group, LONG context) {
  IGroupUTPtr resolved = ResolveGroup(document, group);
  if (context < 0 || static_cast<ULONG>(context) >= resolved->GetContextQtyValue())
    RaiseInstrumentError(kInvalidContextIndex);
  IVqdUT_ContextPtr found = resolved->GetContextValue(static_cast<ULONG>(context));
  if (!found) RaiseInstrumentError(E_POINTER);
  return found;
}

// Called at the start of a method body, so that a null result pointer is refused before the
// document is read.
template <typename T>
void Require(T* out) {
  if (!out) RaiseInstrumentError(E_POINTER);
}

// Replaces whatever code a gate setter failed with by E_UNEXPECTED; the original code is not
// passed on.
void Unexpected(HRESULT hr) {
  if (FAILED(hr)) RaiseInstrumentError(E_UNEXPECTED);
}

// Maps 1, 2 and 3 to the two unipolar forms and the bipolar one. Other values, 0 included, count
// as not rectified.
iu::ERectification Rectification(BYTE state) {
  switch (state) {
    case 1: return iu::UnipolarPositif;
    case 2: return iu::UnipolarNegatif;
    case 3: return iu::Bipolar;
    default: return iu::NotRectified;
  }
}

}  // namespace

STDMETHODIMP CGatesObject::get_Item(LONG index, iu::IGate** item) {
  const HRESULT hr = m_items.Get(index, item);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IGates, hr) : hr;
}

STDMETHODIMP CGatesObject::get_Count(LONG* count) {
  const HRESULT hr = m_items.Count(count);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IGates, hr) : hr;
}

STDMETHODIMP CGatesObject::Add(iu::IGate** item) {
  if (!item) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IGates, E_POINTER);
  const HRESULT hr = m_items.Add<CGateObject>(item);
  return FAILED(hr) ? ReportInstrumentError(GetObjectCLSID(), iu::IID_IGates, hr) : hr;
}

// The gate list is made here because Initialize and LoadGates use m_gates without testing it.
HRESULT CContextObject::FinalConstruct() {
  return FAILED(platform::CreateComObject(&m_gates)) ? E_OUTOFMEMORY : S_OK;
}

void CContextObject::FinalRelease() {
  if (m_gates) m_gates->Release();
  m_gates = nullptr;
}

void CContextObject::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
  // Gates are added only to an empty list. Without this test a second Initialize would leave six,
  // and LoadGates would then refuse a context with three.
  if (m_gates->Size() == 0) {
    for (int i = 0; i < 3; ++i) {
      iu::IGatePtr gate;
      if (FAILED(m_gates->Add(&gate))) RaiseInstrumentError(E_OUTOFMEMORY);
    }
  }
}

// Looks the context up anew on each call, so no document object is held between calls and the
// indices are checked every time.
IVqdUT_ContextPtr CContextObject::Resolve() const { return ResolveContext(m_document, m_group, m_context); }

// The indices are stored before LoadGates because Resolve reads them from the members.
void CContextObject::Select(LONG group, LONG context) {
  m_group = group;
  m_context = context;
  LoadGates(Resolve());
}

// Copies the gate settings of the context into the existing gate objects. Gates a client already
// holds therefore show the newly selected context, and they keep these values until the next
// selection.
void CContextObject::LoadGates(IVqdUT_Context* context) {
  const ULONG count = context->GetGateQtyValue();
  // The counts must agree exactly: with three gates in the list, a context with two raises
  // E_UNEXPECTED before any gate is changed.
  if (count != static_cast<ULONG>(m_gates->Size())) RaiseInstrumentError(E_UNEXPECTED);
  // The document keeps one rectification for the context, so each gate gets the same one.
  const iu::ERectification rectification = Rectification(context->GetRectificationStateValue());
  static constexpr iu::EGateType kTypes[] = {iu::GateI, iu::GateA, iu::GateB};
  for (ULONG i = 0; i < count; ++i) {
    IVqdUT_GatePtr source = context->GetGateValue(i);
    if (!source) RaiseInstrumentError(E_POINTER);
    // The document counts gates from 0 and the list from 1, so source 0 goes to gate 1.
    iu::IGate* gate = m_gates->At(static_cast<LONG>(i) + 1);
    // The type follows from the position: I, A, B. The test keeps i within the three entries of
    // kTypes.
    if (i < 3) Unexpected(gate->put_Type(kTypes[i]));
    Unexpected(gate->put_Start(source->GetStartValue()));
    Unexpected(gate->put_Width(source->GetRangeValue()));
    // The cast to signed char reads the level as a signed byte, so 246 becomes -10. Without it a
    // negative level would arrive as a large positive one.
    Unexpected(gate->put_Level(static_cast<double>(static_cast<signed char>(source->GetLevelValue()))));
    Unexpected(gate->put_Rectification(rectification));
  }
}

STDMETHODIMP CContextObject::get_Gates(iu::IGates** gates) {
  if (!gates) return ReportInstrumentError(GetObjectCLSID(), iu::IID_IContext, E_POINTER);
  *gates = m_gates;
  // The reference is for the caller to release; the context keeps its own until FinalRelease.
  m_gates->AddRef();
  return S_OK;
}

STDMETHODIMP CContextObject::get_ReferenceOffset(double* offset) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IContext, [&] {
    Require(offset);
    IVqdUT_BeamPtr beam = Resolve()->GetBeamGroupValue();
    if (!beam) RaiseInstrumentError(E_POINTER);
    *offset = beam->GetPrimaryOffsetValue();
  });
}

STDMETHODIMP CContextObject::get_RefractedAngle(double* angle) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IContext, [&] {
    Require(angle);
    IVqdUT_BeamPtr beam = Resolve()->GetBeamGroupValue();
    if (!beam) RaiseInstrumentError(E_POINTER);
    // With a refracted angle of 45, skew 0 gives 45, skew 180 gives -45, and skew 90 raises
    // E_UNEXPECTED.
    const double refracted = beam->GetRefractedAngleValue();
    const double skew = beam->GetSkewAngleValue();
    // A probe turned round (skew 180) sees the same angle from the other side. Across the scan
    // (any other skew) the beam has no angle in the scan plane a client could use.
    if (skew == 0) {
      *angle = refracted;
    } else if (skew == 180) {
      *angle = -refracted;
    } else {
      RaiseInstrumentError(E_UNEXPECTED);
    }
  });
}

STDMETHODIMP CProbeObject::get_Skew(double* skew) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IProbe, [&] {
    Require(skew);
    // The group is bound by get_Probe of the settings object and unbound by its Uninitialize, so a
    // probe kept beyond that gives E_POINTER.
    if (!m_group) RaiseInstrumentError(E_POINTER);
    *skew = m_group->GetInterfaceSkewAngleValue();
  });
}

HRESULT CGroupObject::FinalConstruct() {
  return FAILED(platform::CreateComObject(&m_context)) ? E_OUTOFMEMORY : S_OK;
}

void CGroupObject::FinalRelease() {
  if (m_context) m_context->Release();
  m_context = nullptr;
}

void CGroupObject::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
  // The context gets the same document, so that the index it is given later refers to the same
  // setup.
  m_context->Initialize(document);
}

void CGroupObject::Uninitialize() {
  m_document = nullptr;
  m_context->Uninitialize();
}

IGroupUTPtr CGroupObject::Resolve() const { return ResolveGroup(m_document, m_group); }

STDMETHODIMP CGroupObject::get_ContextQuantity(LONG* quantity) {
  return Method([&] {
    Require(quantity);
    *quantity = static_cast<LONG>(Resolve()->GetContextQtyValue());
  });
}

STDMETHODIMP CGroupObject::get_Context(LONG context, iu::IContext** item) {
  return Method([&] {
    Require(item);
    // Clients count contexts from 1. Refusing values below 1 first also keeps context - 1 from
    // overflowing at the smallest LONG.
    if (context < 1) RaiseInstrumentError(kInvalidContextIndex);
    // Select comes before the result is written: if the index is out of range it raises, and the
    // caller's pointer and the reference count stay untouched.
    m_context->Select(m_group, context - 1);
    *item = m_context;
    m_context->AddRef();
  });
}

STDMETHODIMP CGroupObject::get_Gain(double* gain) {
  return Method([&] {
    Require(gain);
    *gain = Resolve()->GetGainValue();
  });
}

STDMETHODIMP CGroupObject::get_Start(double* start) {
  return Method([&] {
    Require(start);
    // The start is read from the first context and stands for the whole group; get_Range does the
    // same.
    IVqdUT_ContextPtr context = Resolve()->GetContextValue(0);
    if (!context) RaiseInstrumentError(E_POINTER);
    *start = context->GetAscanGroupValue()->GetStartValue();
  });
}

STDMETHODIMP CGroupObject::get_Range(double* range) {
  return Method([&] {
    Require(range);
    IVqdUT_ContextPtr context = Resolve()->GetContextValue(0);
    if (!context) RaiseInstrumentError(E_POINTER);
    *range = context->GetAscanGroupValue()->GetRangeValue();
  });
}

// A custom configuration has no counterpart in the client's enumeration and raises an error, while
// values not listed here are given as Sectorial.
iu::ELawConfiguration CGroupObject::LawConfiguration() const {
  switch (Resolve()->GetLawConfigurationValue()) {
    case eLawConfiguration_Sectorial: return iu::Sectorial;
    case eLawConfiguration_Linear: return iu::Linear;
    case eLawConfiguration_Linear0Degree: return iu::Linear0;
    case eLawConfiguration_Custom: RaiseInstrumentError(E_UNEXPECTED);
    default: return iu::Sectorial;
  }
}

STDMETHODIMP CGroupObject::get_LawConfiguration(iu::ELawConfiguration* configuration) {
  return Method([&] {
    Require(configuration);
    *configuration = LawConfiguration();
  });
}

// True only for a setup with a single ultrasound group of more than one context, whose two patch
// axes are positioned by encoders 1 and 2, and whose law configuration is Linear0. The answer is
// set to false first, so each early return leaves a valid result.
STDMETHODIMP CGroupObject::get_VolumetricDataCorrection(VARIANT_BOOL* correction) {
  return Method([&] {
    Require(correction);
    *correction = VARIANT_FALSE;
    ISetupPtr setup = Setup(m_document);
    if (setup->GetGroupUTQtyValue() > 1) return;
    if (Resolve()->GetContextQtyValue() <= 1) return;
    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    if (!mechanical) RaiseInstrumentError(E_POINTER);
    IPatchPtr patch = mechanical->GetPatchValue(0);
    if (!patch) RaiseInstrumentError(E_POINTER);
    const EAxisPositioning first = patch->GetAxisValue(0)->GetPositioningValue();
    const EAxisPositioning second = patch->GetAxisValue(1)->GetPositioningValue();
    // The encoders may be assigned to the axes in either order, but both must be used: encoder 1
    // on both axes does not count.
    const bool encoders = (first == eAxisPositioning_Encoder1 && second == eAxisPositioning_Encoder2) ||
                          (first == eAxisPositioning_Encoder2 && second == eAxisPositioning_Encoder1);
    if (!encoders) return;
    // Reached only after the other tests, so a custom configuration raises its error just for
    // setups that pass them.
    if (LawConfiguration() == iu::Linear0) *correction = VARIANT_TRUE;
  });
}

// Makes the group and the probe once; later requests only point them elsewhere.
HRESULT CUltrasoundSettings::FinalConstruct() {
  if (FAILED(platform::CreateComObject(&m_group))) return E_OUTOFMEMORY;
  if (FAILED(platform::CreateComObject(&m_probe))) return E_OUTOFMEMORY;
  return S_OK;
}

void CUltrasoundSettings::FinalRelease() {
  if (m_group) m_group->Release();
  if (m_probe) m_probe->Release();
  m_group = nullptr;
  m_probe = nullptr;
}

void CUltrasoundSettings::Initialize(IHXTIFF50Ptr document) {
  if (!document) RaiseInstrumentError(E_INVALIDARG);
  m_document = document;
  // The probe gets nothing here, since get_Probe binds it to a group at each request.
  m_group->Initialize(document);
}

void CUltrasoundSettings::Uninitialize() {
  m_document = nullptr;
  m_group->Uninitialize();
  // Unbinding the probe lets go of the document's group; otherwise it would hold on to it after
  // the document is dropped.
  m_probe->Bind(nullptr);
}

STDMETHODIMP CUltrasoundSettings::get_GroupQuantity(LONG* quantity) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IUltrasoundSettings, [&] {
    Require(quantity);
    if (!m_document) RaiseInstrumentError(E_POINTER);
    *quantity = static_cast<LONG>(Setup(m_document)->GetGroupQtyValue());
  });
}

STDMETHODIMP CUltrasoundSettings::get_Group(LONG group, iu::IGroup** item) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IUltrasoundSettings, [&] {
    Require(item);
    if (!m_document) RaiseInstrumentError(E_POINTER);
    if (group < 1) RaiseInstrumentError(kInvalidGroupIndex);
    // Clients count groups from 1 and the document from 0, so group 1 becomes index 0. A group
    // object handed out earlier is this same object and now shows the new group.
    m_group->Select(group - 1);
    *item = m_group;
    m_group->AddRef();
  });
}

STDMETHODIMP CUltrasoundSettings::get_Probe(LONG group, iu::IProbe** probe) {
  return InstrumentMethod(GetObjectCLSID(), iu::IID_IUltrasoundSettings, [&] {
    Require(probe);
    ISetupPtr setup = Setup(m_document);
    if (group > 0 && static_cast<ULONG>(group) > setup->GetGroupUTQtyValue()) RaiseInstrumentError(kInvalidGroupIndex);
    // A number of 0 or less reaches the document as an index it does not have.
    m_probe->Bind(setup->GetGroupUTValue(static_cast<ULONG>(group) - 1u));
    *probe = m_probe;
    // Adds the caller's reference to the shared probe, after the lookup and the binding have
    // succeeded.
    m_probe->AddRef();
  });
}
