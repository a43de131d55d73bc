#include "Application/Filedesk/CWedgeSelectionDlgBase.h"

#include "Application/Filedesk/FiledeskResources.h"

int CWedgeSelectionDlgBase::ShowSelection(const CString& userFolder, const CString& providedFolder,
                                          const CString& extension, const CString& noChoiceText,
                                          const double& lengthFactor, const CString& lengthUnit,
                                          const double& secondFactor, const CString& secondUnit) {
  m_dSecondFactor = secondFactor;
  m_strSecondUnit = secondUnit;
  return CSelectionDlgBase::ShowSelection(userFolder, providedFolder, extension, noChoiceText, lengthFactor,
                                          lengthUnit);
}

UINT CWedgeSelectionDlgBase::GetNoChoiceDescription() const { return IDS_FILEDESK_NO_WEDGE; }
