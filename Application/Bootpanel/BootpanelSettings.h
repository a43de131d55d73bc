// Where the launcher keeps its registry values.
#pragma once

#include "Platform/Kernel/CString.h"

namespace bootpanel {

inline const CString kInstrumentKey = u"SOFTWARE\\KestrixNDT\\Tessivor";
inline const CString kOlderInstrumentKey = u"SOFTWARE\\Halvex\\Tessivor";
inline const CString kStartupKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup";
inline const CString kNetworkKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Network";
inline const CString kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";

// Settings of the root that the launcher reads but never writes: the platform models whose
// system it accepts (decimal numbers separated by commas, "0" when absent) and the two user
// name and password pairs with which it maps the PC's share (tried in turn).
inline const CString kAcceptedModelsValue = u"AcceptedPlatformModels";
inline const CString kAcceptedModelsDefault = u"0";
inline const CString kShareUserValue[2] = {u"ShareUserName1", u"ShareUserName2"};
inline const CString kSharePasswordValue[2] = {u"SharePassword1", u"SharePassword2"};

}  // namespace bootpanel
