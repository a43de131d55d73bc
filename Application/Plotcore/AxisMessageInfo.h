// The record every axis notification and zoom-complete message points at. It lives only during
// the call that carries it: receivers copy what they keep.
#pragma once

#include <cstdint>

struct SAxisMessageInfo {
  static constexpr uint32_t kNoAxis = 0xFFFFFFFF;
  static constexpr uint8_t kNoGroup = 255;
  static constexpr int32_t kNoPosition = -1;

  uint32_t axisId = kNoAxis;
  uint8_t group = kNoGroup;
  int32_t position = kNoPosition;
};
