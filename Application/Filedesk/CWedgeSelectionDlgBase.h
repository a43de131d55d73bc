// The wedge selections: a second display unit for velocities (phased array) or the probe delay (UT).
#pragma once

#include "Application/Filedesk/CSelectionDlgBase.h"

class CWedgeSelectionDlgBase : public CSelectionDlgBase, public CSelectionDlgBase::IProbeWedgeDescription {
 public:
  using CSelectionDlgBase::ShowSelection;
  int ShowSelection(const CString& userFolder, const CString& providedFolder, const CString& extension,
                    const CString& noChoiceText, const double& lengthFactor, const CString& lengthUnit,
                    const double& secondFactor, const CString& secondUnit);

 protected:
  CSelectionDlgBase::IProbeWedgeDescription* GetDescriptionProvider() override { return this; }
  UINT GetNoChoiceDescription() const override;

  double m_dSecondFactor = 1.0;
  CString m_strSecondUnit;
};
