// What the scan's neighbours read of a gate overlay: the axes its position and level lie on.
// The ruler zoom bars mark the gates through it, without knowing how a gate draws or drags.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GDynObject.h"

class CGAxisGate : public CGDynObject {
 public:
  using CGDynObject::CGDynObject;

  // The registered identifier of the gate's X or Y axis; without that axis, status 0x80000006
  // and 0.
  virtual uint32_t GetXAxisID(PLOTCORE_STATUS& status) const = 0;
  virtual uint32_t GetYAxisID(PLOTCORE_STATUS& status) const = 0;
};
