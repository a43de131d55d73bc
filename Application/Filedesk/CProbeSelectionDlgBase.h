// The probe selections: their files describe themselves, and no choice means no probe.
#pragma once

#include "Application/Filedesk/CSelectionDlgBase.h"

class CProbeSelectionDlgBase : public CSelectionDlgBase, public CSelectionDlgBase::IProbeWedgeDescription {
 protected:
  CSelectionDlgBase::IProbeWedgeDescription* GetDescriptionProvider() override { return this; }
  UINT GetNoChoiceDescription() const override;
};
