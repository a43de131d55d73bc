#include "Application/Foundation/Drawlayer/CDrawlayer.h"

CDrawlayer::CDrawlayer() = default;

CDrawlayer& CDrawlayer::operator=(const CDrawlayer&) = default;
