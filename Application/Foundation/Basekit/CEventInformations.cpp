#include "Application/Foundation/Basekit/CEventInformations.h"

#include "Platform/Kernel/Clock.h"

CEventInformations::CEventInformations()
    : m_delay(0), m_priority(0), m_flagAsBusy(false), m_handlers(true), m_first(0), m_second(0), m_nextTime(0) {}

CEventInformations::~CEventInformations() = default;

bool CEventInformations::Initialize(DWORD delay, DWORD priority, bool flagAsBusy,
                                    IEventHandler<unsigned int, long>* handler, unsigned int first, long second) {
  if (delay == 0 || !handler) return false;
  m_delay = delay;
  m_priority = priority;
  m_flagAsBusy = flagAsBusy;
  m_first = first;
  m_second = second;
  m_nextTime = 0;
  return m_handlers.Register(handler) == 0;
}

bool CEventInformations::IsDelayReached() const { return platform::KernelMilliseconds() >= m_nextTime; }

void CEventInformations::SendEvent() {
  struct Reschedule {
    CEventInformations& self;
    ~Reschedule() { self.m_nextTime = platform::KernelMilliseconds() + self.m_delay; }
  } reschedule{*this};
  m_handlers.Fire(m_first, m_second);
}
