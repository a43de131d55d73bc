/*
 * Turns a phased-array group's settings into focal laws and writes them into the document's
 * contexts. GenerateGroupLaws has ReadLawSettings fill a geometry and a plan, passes both to
 * ComputeFocalLaws, and only then changes the group: it matches the number of contexts to the
 * number of laws and fills each beam. MakeConventionalLaw cuts a conventional group down to its
 * first context. Both end by making context 0 current and having the root update the context
 * indices of its groups. COM failures travel as _com_error and come out as false with a reason.
 */
#include "Application/MainApp/View/Sonoviews/SetupLaws.h"

#include <cstdio>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

namespace sonoviews {

namespace {

// Throws on a failed HRESULT, so a run of setters stops at the first one refused and the enclosing
// catch reports it.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The model number is compared without regard to case; a missing one counts as not contact.
bool IsContact(IWedgeUT* wedge) {
  const _bstr_t model = wedge->GetModelNumberValue();
  const char16_t* text = model;
  return text && CString(text).CompareNoCase(u"Contact") == 0;
}

// Adds the HRESULT in hexadecimal: E_FAIL gives "the group cannot be read (80004005)". Text beyond
// the buffer is cut off.
std::string Failure(const char* what, const _com_error& e) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (%08X)", what, static_cast<unsigned>(e.Error()));
  return text;
}

}  // namespace

// Takes everything from the transmit probe and wedge. reason must not be null here, and on false
// geometry and plan may be partly filled.
bool ReadLawSettings(IGroupUT* group, LawGeometry* geometry, LawPlan* plan, std::string* reason) {
  try {
    if (group->GetGroupModeValue() != eGroupMode_PhasedArray) {
      *reason = "the group is not a phased-array group";
      return false;
    }
    const eLawConfiguration configuration = group->GetLawConfigurationValue();
    if (configuration != eLawConfiguration_Sectorial && configuration != eLawConfiguration_Linear &&
        configuration != eLawConfiguration_Linear0Degree) {
      *reason = "custom laws come from a law file";
      return false;
    }
    IProbeUTPtr probe = group->GetProbeValue(eTxProbe);
    IWedgeUTPtr wedge = group->GetWedgeValue(eTxWedge);
    ICalculatorPtr calculator = group->GetCalculatorGroupValue();
    const LONG elements = probe->GetElementQtyValue();
    // A negative count becomes 0 instead of wrapping to a huge unsigned number.
    geometry->probeElements = elements > 0 ? static_cast<unsigned>(elements) : 0;
    geometry->pitch = probe->GetElementPitchValue();
    geometry->specimenVelocity = group->GetMaterialVelocityValue();
    geometry->wedge = !IsContact(wedge);
    geometry->wedgeAngle = wedge->GetIncidentAngleValue();
    geometry->wedgeVelocity = wedge->GetVelocityValue();
    geometry->firstElementHeight = wedge->GetProbeHeightOffsetValue();
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // velocities.
    if (!(geometry->specimenVelocity > 0)) {
      *reason = "the group has no material velocity";
      return false;
    }

    plan->scan = configuration == eLawConfiguration_Sectorial ? LawScan::Sectorial : LawScan::Linear;
    // The zero-degree linear configuration ignores the calculator's start angle; stop and step are
    // still read from it.
    plan->angleStart = configuration == eLawConfiguration_Linear0Degree ? 0.0 : calculator->GetAngleStartValue();
    plan->angleStop = calculator->GetAngleStopValue();
    plan->angleStep = calculator->GetAngleResolutionValue();
    plan->firstElement = calculator->GetFirstUsedElementValue();
    plan->lastElement = calculator->GetLastUsedElementValue();
    plan->aperture = calculator->GetUsedElementQtyValue();
    const double step = calculator->GetUsedElementResolutionValue();
    // Rounds to the nearest whole element: 1.4 gives 1 and 2.5 gives 3. Anything below 1, from
    // 65536 up, or NaN gives 0.
    plan->elementStep = step >= 1 && step < 65536 ? static_cast<unsigned>(step + 0.5) : 0;
    plan->focus = calculator->GetDepthStartValue();
    // A group that shows true depth is focused at a depth; the others along the sound path.
    plan->focusKind = group->GetSoundPathValue() == eTrueDepth ? LawFocus::Depth : LawFocus::SoundPath;
    return true;
  } catch (const _com_error& e) {
    *reason = Failure("the group's law settings cannot be read", e);
    return false;
  }
}

bool GenerateGroupLaws(IHXTIFF50* root, unsigned long groupIndex, std::string* reason) {
  std::string why;
  std::vector<FocalLaw> laws;
  IGroupUTPtr group;
  LawGeometry geometry;
  try {
    if (!root || groupIndex >= root->GetSetupGroupValue()->GetGroupUTQtyValue()) {
      if (reason) *reason = "no such group";
      return false;
    }
    group = root->GetGroupUTPointerValue(groupIndex);
  } catch (const _com_error& e) {
    if (reason) *reason = Failure("the group cannot be read", e);
    return false;
  }
  // Reading and computing both finish before the first write, which is what keeps the group's laws
  // untouched when none can be made.
  LawPlan plan;
  if (!ReadLawSettings(group, &geometry, &plan, &why) ||
      ComputeFocalLaws(geometry, plan, &laws, &why) != LawError::None) {
    if (reason) *reason = why;
    return false;
  }

  try {
    IProbeUTPtr probe = group->GetProbeValue(eTxProbe);
    IWedgeUTPtr wedge = group->GetWedgeValue(eTxWedge);
    const ULONG connection = probe->GetElementConnectionOffsetValue();
    const double reference = wedge->GetProbePrimaryOffsetValue();
    const double skew = group->GetInterfaceSkewAngleValue();

    // One context per law: new ones start as copies of the first, surplus ones go.
    IVqdUT_ContextPtr first = group->GetContextValue(0);
    while (group->GetContextQtyValue() > laws.size()) Put(group->RemoveContext(group->GetContextQtyValue() - 1));
    // With 3 contexts and 5 laws this adds indices 3 and 4; with 8 contexts the loop above has
    // removed 7, 6 and 5. Removing from the end keeps context 0, the source of the copies.
    while (group->GetContextQtyValue() < laws.size()) {
      IVqdUT_ContextPtr added = group->AddContextValue();
      Put(first->Transfert(added));
    }

    IVqdUT_BeamPtr model = first->GetBeamGroupValue();
    // The settings size is in bytes, hence the division here and the multiplication when the
    // records are written back.
    std::vector<SElementSetting> records(model->GetElementSettingsSizeValue() / sizeof(SElementSetting));
    SElementSetting pattern{};
    if (!records.empty()) {
      Put(model->GetElementSettings(records.data()));
      // The first element's record supplies the fields not set below. It is copied out now because
      // records is refilled for each law and context 0's own beam is rewritten in the first pass.
      pattern = records[0];
    }
    for (size_t c = 0; c < laws.size(); ++c) {
      const FocalLaw& law = laws[c];
      IVqdUT_BeamPtr beam = group->GetContextValue(static_cast<ULONG>(c))->GetBeamGroupValue();
      records.assign(law.delays.size(), pattern);
      for (size_t k = 0; k < law.delays.size(); ++k) {
        SElementSetting& record = records[k];
        // Connection offset, first element and position in the aperture add up: 16, 4 and 2 give
        // element 22. The same element fires and listens, with one delay for both.
        const TElement element = static_cast<TElement>(connection + law.firstElement + k);
        record.wEmitterElement = element;
        record.wReceiverElement = element;
        record.dEmitterDelay = law.delays[k];
        record.dReceiverDelay = law.delays[k];
        record.lEmitterState = Activate;
        record.lReceiverState = Activate;
      }
      Put(beam->SetElementQuantity(static_cast<BYTE>(law.delays.size())));
      Put(beam->SetElementSettings(records.data(), static_cast<ULONG>(records.size() * sizeof(SElementSetting))));
      Put(beam->SetRefractedAngle(law.refractedAngle));
      Put(beam->SetSkewAngle(skew));
      Put(beam->SetPrimaryOffset(reference + law.exitPoint));
      Put(beam->SetDelayInWedge(law.beamDelay));
      Put(beam->SetFocalizationDistance(plan.focus > 0 ? plan.focus : 0.0));
      Put(beam->SetVelocity(geometry.specimenVelocity));
    }
    // The context that was current may have been removed, so 0 is chosen; the index update follows
    // because the number of contexts may have changed.
    Put(group->SetCurrentContext(0));
    Put(root->UpdateFirstAndLastContextIndexOfAllGroups(root));
    return true;
  } catch (const _com_error& e) {
    if (reason) *reason = Failure("the laws cannot be written", e);
    return false;
  }
}

bool MakeConventionalLaw(IHXTIFF50* root, unsigned long groupIndex, std::string* reason) {
  try {
    if (!root || groupIndex >= root->GetSetupGroupValue()->GetGroupUTQtyValue()) {
      if (reason) *reason = "no such group";
      return false;
    }
    IGroupUTPtr group = root->GetGroupUTPointerValue(groupIndex);
    if (group->GetGroupModeValue() != eGroupMode_ConventionalUltrasound) {
      if (reason) *reason = "the group is not a conventional group";
      return false;
    }
    while (group->GetContextQtyValue() > 1) Put(group->RemoveContext(group->GetContextQtyValue() - 1));
    // The loop above only removes, so an empty group arrives here still empty and is refused
    // before context 0 is asked for.
    if (group->GetContextQtyValue() == 0) {
      if (reason) *reason = "the group has no context";
      return false;
    }
    Put(group->GetContextValue(0)->SetType(VqdUTContext_TYPE_UT));
    Put(group->SetCurrentContext(0));
    Put(root->UpdateFirstAndLastContextIndexOfAllGroups(root));
    return true;
  } catch (const _com_error& e) {
    if (reason) *reason = Failure("the law cannot be written", e);
    return false;
  }
}

}  // namespace sonoviews
