// The TCG of a group reset to no correction: one point at time 0 and gain 0 in every context,
// open to manual edition, and sent to the module.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"TCGReset.cpp";

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

bool CVQDUTViewClass::IsGroupSynchroOnGateI(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g) return false;
  try {
    IVqdUT_ContextPtr context = g->GetContextValue(g->GetCurrentContextValue());
    for (ULONG gate : {1ul, 2ul}) {
      if (context->GetGateValue(gate)->GetSynchronisationValue() == eGate_I) return true;
    }
    return false;
  } catch (const _com_error&) {
    return false;
  }
}

bool CVQDUTViewClass::ResetTCG(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || !m_drvLink) return false;
  CAcquisitionPause pause(*this);
  try {
    IVqdUT_TCGPtr first = g->GetContextValue(0)->GetTCGGroupValue();
    while (first->GetTCGPointQtyValue() > 1) Put(first->RemoveTCGPoint(first->GetTCGPointQtyValue() - 1));
    if (first->GetTCGPointQtyValue() == 0) first->AddTCGPointValue();
    IVqdUT_TCGPointPtr point = first->GetTCGPointValue(0);
    Put(point->SetTime(0));
    Put(point->SetGain(0));
    Put(first->SetActivePointQty(1));
    Put(g->SetSizingCurveManualEditionAvailable(1));
    const ULONG contexts = g->GetContextQtyValue();
    for (ULONG c = 1; c < contexts; ++c) Put(first->Transfert(g->GetContextValue(c)->GetTCGGroupValue()));
    for (ULONG c = 0; c < contexts; ++c) {
      if (m_drvLink->SetTCG(group, static_cast<WORD>(c), g->GetContextValue(c)->GetTCGGroupValue()) != S_OK) {
        ShowFatalError(kSource, __LINE__, nullptr);
        return false;
      }
    }
    if (m_drvLink->ApplyTCG(group, IsGroupSynchroOnGateI(group)) != S_OK) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return false;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
  OnClearEnvelopeClick(false);
  return true;
}
