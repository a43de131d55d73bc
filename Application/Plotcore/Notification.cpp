/*
 * Tests the event pointer at construction and again on each send, so a sender without an event
 * reports it and returns 0 without firing.
 */
#include "Application/Plotcore/Notification.h"

#include "Application/Plotcore/GCommonTools.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"Notification");
}

CNotification::CNotification(Event* event) : m_event(event) {
  if (!m_event) PlotcoreReport(kSource, __LINE__);
}

long CNotification::Notify(uint32_t code, uintptr_t wParam, intptr_t lParam) {
  if (!m_event) {
    PlotcoreReport(kSource, __LINE__);
    return 0;
  }
  m_event->Fire(SNotification{code, wParam, lParam}, 0);
  return 0;
}
