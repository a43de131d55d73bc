// The conversion steps to versions 0x40 to 0x01040012.
#include "Application/HXTiff/Setupmodel/VersionConversion.h"

namespace hxtiff::conversion {

void ConvertTo0x40(const Documents&) {}
void ConvertTo0x01030002(const Documents&) {}
void ConvertTo0x01040002(const Documents&) {}
void ConvertTo0x01040005(const Documents&) {}
void ConvertTo0x01040006(const Documents&) {}
void ConvertTo0x01040007(const Documents&) {}
void ConvertTo0x01040009(const Documents&) {}
void ConvertTo0x01040011(const Documents&) {}
void ConvertTo0x01040012(const Documents&) {}

}  // namespace hxtiff::conversion
