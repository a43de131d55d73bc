// One registration of the repetitive event caster: a handler called with two fixed values every
// `delay` milliseconds. For the caster only.
#pragma once

#include <cstdint>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Platform/Kernel/WinTypes.h"

class CEventInformations {
 public:
  CEventInformations();
  virtual ~CEventInformations();
  CEventInformations(const CEventInformations&) = delete;
  CEventInformations& operator=(const CEventInformations&) = delete;

  // Takes the handler only when it succeeds: a delay of 0 or a null handler fail.
  bool Initialize(DWORD delay, DWORD priority, bool flagAsBusy, IEventHandler<unsigned int, long>* handler,
                  unsigned int first, long second);
  DWORD GetDelay() const { return m_delay; }
  DWORD GetPriority() const { return m_priority; }
  bool GetFlagAsBusy() const { return m_flagAsBusy; }
  // Due times are kept on the kernel clock without its 32-bit wrap, so a registration behaves the
  // same after 49.7 days.
  bool IsDelayReached() const;
  // Calls the handler, then sets the next call one delay after it returned (also when it threw).
  void SendEvent();

 private:
  DWORD m_delay;
  DWORD m_priority;
  bool m_flagAsBusy;
  CMultiCastEvent<unsigned int, long> m_handlers;
  unsigned int m_first;
  long m_second;
  uint64_t m_nextTime;
};
