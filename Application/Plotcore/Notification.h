// The channel through which an axis announces its changes: a thin sender over a list of
// handlers called at once, in the sending thread.
#pragma once

#include <cstdint>

#include "Application/Foundation/Events/CMultiCastEvent.h"

class CNotification {
 public:
  struct SNotification {
    uint32_t code = 0;      // the window message number
    uintptr_t wParam = 0;   // for axes, the address of the sender's SAxisMessageInfo
    intptr_t lParam = 0;
  };
  using Event = CMultiCastEvent<SNotification, long>;

  explicit CNotification(Event* event);
  virtual ~CNotification() = default;
  CNotification(const CNotification&) = default;
  CNotification& operator=(const CNotification&) = default;

  long Notify(uint32_t code, uintptr_t wParam, intptr_t lParam);

 private:
  Event* m_event;
};
