// The ultrasound check of a setup or data file: the platform validators, then its own software
// validators (colours of the scheme, probe frequency, material velocity, the skew of linear 0
// degree groups) and the acquisition module's validators.
#pragma once

#include <functional>

#include "Application/Setupcheck/CCompatibilityCheck.h"
#include "Application/Setupcheck/Sonosetupcheck/ModuleCapabilities.h"

class CUTCompatibilityCheck : public CCompatibilityCheck {
 public:
  // Without capabilities the module's limits are not compared: only the module's name is.
  CUTCompatibilityCheck(const CString& moduleName, const CString& templateFolder1, const CString& templateFolder2,
                        const SModuleCapabilities* capabilities = nullptr);

 protected:
  bool ValidateSoftwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) override;
  bool ValidateHardwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) override;
  bool IsDataFile(IHXTIFF50Ptr document, const CString& extension) override;
  CString GetReportTemplateName(IHXTIFF50Ptr document) override;
  void SetReportTemplateName(IHXTIFF50Ptr document, const CString& name) override;

  BYTE GetGroupQuantity(IHXTIFF50Ptr& document);
  IGroupUTPtr GetGroupUT(IHXTIFF50Ptr& document, BYTE group);
  // Runs `each` on every group until it answers false; a missing group is a validation error.
  bool ForEachGroup(IHXTIFF50Ptr& document, const std::function<bool(BYTE, IGroupUTPtr&)>& each);

  bool ValidateColorScheme(IHXTIFF50Ptr document);
  bool ValidateProbeFrequency(IHXTIFF50Ptr document);
  bool ValidateMaterialVelocity(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateLinear0DegreeSkew(IHXTIFF50Ptr document);

  bool ValidateModuleName(IHXTIFF50Ptr document);
  bool ValidateGroupQuantity(IHXTIFF50Ptr document);
  bool ValidateElementQuantity(IHXTIFF50Ptr document);
  bool ValidateTCGPointPosition(IHXTIFF50Ptr document);
  bool ValidateSmoothing(IHXTIFF50Ptr document);
  bool ValidateVoltage(IHXTIFF50Ptr document);
  bool ValidatePulseWidth(IHXTIFF50Ptr document);
  bool ValidateGateRange(IHXTIFF50Ptr document);

  CString m_strModuleName;

 private:
  bool Add(eCompatibilityState state, const CString& message);
  bool Failed();

  const SModuleCapabilities* m_capabilities;
};

// The check of a file that holds a phased-array context: the same validators.
class CPACompatibilityCheck : public CUTCompatibilityCheck {
 public:
  using CUTCompatibilityCheck::CUTCompatibilityCheck;
};
