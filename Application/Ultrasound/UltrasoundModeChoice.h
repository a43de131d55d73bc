// How the ultrasound application picks the mode it starts in: the command line's "-MODE:" word,
// else the mode used last, then replaced by the other one when the plugged module lacks it.
#pragma once

#include <cstdint>
#include <functional>

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Platform/Mfc.h"

namespace ultrasound {

inline constexpr const char16_t* kApplicationRegistrySection = u"\\Application\\";
inline constexpr const char16_t* kLastModeValue = u"LastUltrasoundAppModeUsed";
inline constexpr const char16_t* kModeArgument = u"-MODE:";
inline constexpr const char16_t* kPAInterfaceModeName = u"Advance Phased Array";
inline constexpr const char16_t* kUTInterfaceModeName = u"Conventional UT";

// "PA" or "UT" in any case; anything else, an empty word included, names no mode.
eUltrasoundApplicationMode ModeFromCommandLine(const CString& word);

// The mode named on the command line, else the one stored last. A stored value that is neither PA
// nor UT (missing, "not set" or unknown) starts PA.
eUltrasoundApplicationMode ModeToStart(eUltrasoundApplicationMode fromCommandLine, uint32_t lastUsed);

// The other mode when the module lacks the chosen one; the other is not asked in turn. A support
// question that throws leaves the mode as it was.
eUltrasoundApplicationMode ValidateModeSupport(eUltrasoundApplicationMode mode, const std::function<bool()>& paSupported,
                                               const std::function<bool()>& utSupported);

// The colour scheme set of a mode: UT is set 0, PA and a mode not set are set 1.
ePackageSchemeSet PackageSetOfMode(eUltrasoundApplicationMode mode);

// The interface name shown for a mode; empty while none is set.
CString InterfaceModeName(eUltrasoundApplicationMode mode);

}  // namespace ultrasound
