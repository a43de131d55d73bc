#include "Application/MainApp/App/Appframe/CVQDECTAppClass.h"

#include "Application/Acqengine/CECTAcquisition.h"

IMPLEMENT_DYNCREATE(CVQDECTAppClass, CWinApp)

CVQDECTAppClass::CVQDECTAppClass() = default;
CVQDECTAppClass::~CVQDECTAppClass() = default;

CAcquisition* CVQDECTAppClass::GetAcquisition() { return m_acquisition; }
