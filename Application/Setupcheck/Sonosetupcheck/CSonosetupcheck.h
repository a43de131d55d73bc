// The compatibility check the ultrasound application runs on every setup or data file it opens.
#pragma once

#include <optional>

#include "Application/Setupcheck/CSetupcheck.h"
#include "Application/Setupcheck/Sonosetupcheck/ModuleCapabilities.h"

class CSonosetupcheck : public CSetupcheck {
 public:
  using CSetupcheck::CSetupcheck;

  // True when the check ran; the caller decides from the states. `results` is replaced.
  virtual bool IsSetupCompatible(IHXTIFF50Ptr document, const CString& moduleName, CString extension,
                                 CCompatibilityResults& results);
  // What the plugged module offers, read from its driver by the caller.
  void SetModuleCapabilities(const SModuleCapabilities& capabilities) { m_capabilities = capabilities; }

 protected:
  bool IsAPAFile(IHXTIFF50Ptr document);

 private:
  std::optional<SModuleCapabilities> m_capabilities;
};
