/*
 * Chooses and runs the check for one opened document and returns the states it collected. A
 * document that is absent, is not of the ultrasound type, or comes while one of the four
 * validation objects is unset gets a single validation error and no check. Otherwise the contexts
 * are scanned, one phased-array context selects the phased-array check, and both checks follow the
 * same path of validating and then handing over results.
 */
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"

#include "Application/Setupcheck/SetupcheckResources.h"
#include "Application/Setupcheck/Sonosetupcheck/CUTCompatibilityCheck.h"

bool CSonosetupcheck::IsSetupCompatible(IHXTIFF50Ptr document, const CString& moduleName, CString extension,
                                        CCompatibilityResults& results) {
  CCompatibilityCheck reporting(m_strTemplateFolder1, m_strTemplateFolder2);
  if (!document || !pAlarm || !pAlarmOutput || !pAnalogOutput || !pDoc ||
      document->GetHXTIFFTypeValue() != E_HXTIFF_FILE_TYPE_UT) {
    reporting.SetCompatibilityResultMember(eCompatibilityState_ValidationError,
                                           CCompatibilityCheck::GetString(setupcheck::IDS_VALIDATION_ERROR));
    reporting.GetCompatibilityResults(results);
    return false;
  }
  // The check borrows this pointer into the member, so the capabilities must not be replaced while
  // it runs; null means that no limits were set.
  const SModuleCapabilities* capabilities = m_capabilities ? &*m_capabilities : nullptr;
  CCompatibilityCheck::SValidationObjects objects{pAlarm, pAlarmOutput, pAnalogOutput, pDoc};
  bool ok = false;
  if (IsAPAFile(document)) {
    CPACompatibilityCheck check(moduleName, m_strTemplateFolder1, m_strTemplateFolder2, capabilities);
    ok = check.ValidateSetup(document, objects, extension);
    // The results are fetched before ok is tested, so a failed validation still delivers its
    // messages.
    ok = check.GetCompatibilityResults(results) && ok;
  } else {
    CUTCompatibilityCheck check(moduleName, m_strTemplateFolder1, m_strTemplateFolder2, capabilities);
    ok = check.ValidateSetup(document, objects, extension);
    ok = check.GetCompatibilityResults(results) && ok;
  }
  return ok;
}

bool CSonosetupcheck::IsAPAFile(IHXTIFF50Ptr document) {
  if (!document) return false;
  ISetup* raw = nullptr;
  if (FAILED(document->GetSetupGroup(&raw)) || !raw) return false;
  // Passing false takes over the reference the getter returned without adding a second one.
  ISetupPtr setup(raw, false);
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUT* rawGroup = nullptr;
    if (FAILED(setup->GetGroupUT(g, &rawGroup)) || !rawGroup) continue;
    IGroupUTPtr group(rawGroup, false);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_Context* rawContext = nullptr;
      if (FAILED(group->GetContext(c, &rawContext)) || !rawContext) continue;
      IVqdUT_ContextPtr context(rawContext, false);
      if (context->GetTypeValue() == VqdUTContext_TYPE_PA) return true;
    }
  }
  return false;
}
