// The older record layouts against the current ones: an older record is copied field by field into
// the current layout before the engine works on it (what the old layout lacks is zero), and the
// engine's answer is copied back, so that every reply keeps the layout its client sent.
#pragma once

#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

Context ToCurrent(const ContextV1& context);
Context ToCurrent(const ContextV3& context);
void FromCurrent(const Context& current, ContextV1& context);
void FromCurrent(const Context& current, ContextV3& context);

GeneralConfig ToCurrent(const GeneralConfigV1& general);
void FromCurrent(const GeneralConfig& current, GeneralConfigV1& general);

FocalLaw ToCurrent(const FocalLawV1& law);
void FromCurrent(const FocalLaw& current, FocalLawV1& law);

void FromCurrent(const VersionInfo& current, VersionInfoV1& version);

}  // namespace hostserver
