/*
 * Guards the device state: a request either moves m_state by a permitted step or leaves it
 * untouched and returns false. A held device must go back to open or created before it can become
 * ready.
 */
#include "System/Drivers/Moduledriver/CDeviceState.h"

CDeviceState::~CDeviceState() = default;

bool CDeviceState::RequestState(EState state) {
  bool accepted = state == m_state || state == eCreated ||
                  (m_state == eReady && state == eOpen) || (m_state == eOpen && state == eHeld) ||
                  (m_state == eOpen && state == eReady) || (m_state == eHeld && state == eOpen) ||
                  (m_state == eCreated && state == eReady);
  if (accepted) m_state = state;
  return accepted;
}
