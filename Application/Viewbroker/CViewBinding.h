// What the view gateway's objects share: the main view they are bound to, and the sinks of an
// outgoing interface called one after the other.
#pragma once

#include <atomic>

#include "Platform/Com/ConnectionPoint.h"

class CVQDViewClass;

class CViewBinding {
 public:
  void SetView(CVQDViewClass* view) { m_view.store(view); }
  void ClearView() { m_view.store(nullptr); }
  CVQDViewClass* GetView() const { return m_view.load(); }

 protected:
  // The bound view. While none is bound (during a mode switch) a call raises E_UNEXPECTED with
  // its error information instead of reaching a view that is gone.
  CVQDViewClass& View() const;

 private:
  std::atomic<CVQDViewClass*> m_view{nullptr};
};

// Calls `call(sink)` on every sink connected when firing begins, in advise order, outside the
// point's lock. A sink whose call fails, or raises, does not keep the event from the next ones.
template <typename Sink, typename Call>
void FireToSinks(platform::ConnectionPoint& point, Call call) {
  point.Fire<Sink>([&](Sink* sink) {
    try {
      call(sink);
    } catch (...) {
    }
  });
}
