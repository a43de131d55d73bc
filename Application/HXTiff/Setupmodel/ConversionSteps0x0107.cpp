// The conversion steps to versions 0x01070000 to 0x01080004.
#include "Application/HXTiff/Setupmodel/VersionConversion.h"

namespace hxtiff::conversion {

void ConvertTo0x01070000(const Documents&) {}
void ConvertTo0x01070001(const Documents&) {}
void ConvertTo0x01080000(const Documents&) {}
void ConvertTo0x01080002(const Documents&) {}
void ConvertTo0x01080003(const Documents&) {}
void ConvertTo0x01080004(const Documents&) {}

}  // namespace hxtiff::conversion
