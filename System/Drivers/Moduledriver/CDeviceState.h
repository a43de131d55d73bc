// The state of a module device: created until its set-up ends, then ready (closed), open, held.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDeviceState {
 public:
  enum EState : DWORD { eReady = 0, eOpen = 1, eHeld = 2, eCreated = 3 };

  virtual ~CDeviceState();

  EState GetState() const { return m_state; }
  // The current state and "created" are always accepted; otherwise only ready <-> open <-> held
  // and created -> ready.
  bool RequestState(EState state);

 private:
  EState m_state = eCreated;
};
