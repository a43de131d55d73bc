#include "Application/Filedesk/CProbeSelectionDlgBase.h"

#include "Application/Filedesk/FiledeskResources.h"

UINT CProbeSelectionDlgBase::GetNoChoiceDescription() const { return IDS_FILEDESK_NO_PROBE; }
