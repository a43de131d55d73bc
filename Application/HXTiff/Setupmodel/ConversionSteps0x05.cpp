// The conversion steps to versions 0x05 to 0x0D.
#include "Application/HXTiff/Setupmodel/VersionConversion.h"

namespace hxtiff::conversion {

void ConvertTo0x05(const Documents&) {}
void ConvertTo0x06(const Documents&) {}
void ConvertTo0x0A(const Documents&) {}
void ConvertTo0x0B(const Documents&) {}
void ConvertTo0x0C(const Documents&) {}
void ConvertTo0x0D(const Documents&) {}

}  // namespace hxtiff::conversion
