// A list of receivers called in the firing thread, in registration order. The list has no lock:
// its owner serialises registration and firing.
#pragma once

#include <cstddef>
#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"

// What a client sees of a list: it registers and unregisters, it does not fire.
template <typename T, typename R>
class IMultiCastEvent {
 public:
  virtual ~IMultiCastEvent() = default;
  virtual long Register(IEventHandler<T, R>* handler) = 0;
  virtual long Unregister(IEventHandler<T, R>* handler) = 0;
};

template <typename T, typename R>
class CMultiCastEvent : public IMultiCastEvent<T, R> {
 public:
  // Positions were counted in 16 bits: a list holds at most this many handlers.
  static constexpr std::size_t kMaximumHandlers = 32767;

  // An owning list deletes every handler object it is given once it drops it.
  explicit CMultiCastEvent(bool ownsHandlers = true) : m_ownsHandlers(ownsHandlers) {}
  ~CMultiCastEvent() override { Clear(); }
  CMultiCastEvent(const CMultiCastEvent&) = delete;
  CMultiCastEvent& operator=(const CMultiCastEvent&) = delete;

  // 0 when the handler is listed (a duplicate is dropped and still answers 0), 87 for a null
  // handler, 8 when the list is full.
  long Register(IEventHandler<T, R>* handler) override {
    if (!handler) return 87;
    for (IEventHandler<T, R>* listed : m_handlers) {
      if (listed == handler) return 0;
      if (listed->IsEqual(handler)) {
        Drop(handler);
        return 0;
      }
    }
    if (m_handlers.size() >= kMaximumHandlers) {
      Drop(handler);
      return 8;
    }
    m_handlers.push_back(handler);
    return 0;
  }

  // 0 when a listed handler for the same receiver was removed, 1 when there was none, 87 for a
  // null handler. The object passed in is dropped either way.
  long Unregister(IEventHandler<T, R>* handler) override {
    if (!handler) return 87;
    for (std::size_t i = 0; i < m_handlers.size(); ++i) {
      IEventHandler<T, R>* listed = m_handlers[i];
      if (listed == handler || listed->IsEqual(handler)) {
        m_handlers.erase(m_handlers.begin() + static_cast<std::ptrdiff_t>(i));
        if (listed != handler) Drop(listed);
        Drop(handler);
        return 0;
      }
    }
    Drop(handler);
    return 1;
  }

  // Indexes rather than iterators, so that a handler that breaks the rule and changes the list
  // cannot make the walk read freed memory.
  virtual void Fire(T first, R second) {
    if (m_muted) return;
    for (std::size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->Invoke(first, second);
  }

  // A muted list keeps its handlers and calls none of them.
  void SetMute(bool muted) { m_muted = muted; }
  bool IsMuted() const { return m_muted; }

  virtual void RemoveAndDeleteAll() {
    std::vector<IEventHandler<T, R>*> handlers;
    handlers.swap(m_handlers);
    for (IEventHandler<T, R>* handler : handlers) delete handler;
  }

  virtual void RemoveAll() { m_handlers.clear(); }

  void Clear() {
    if (m_ownsHandlers) {
      RemoveAndDeleteAll();
    } else {
      RemoveAll();
    }
  }

  std::size_t GetCount() const { return m_handlers.size(); }

 private:
  void Drop(IEventHandler<T, R>* handler) {
    if (m_ownsHandlers) delete handler;
  }

  std::vector<IEventHandler<T, R>*> m_handlers;
  bool m_ownsHandlers;
  bool m_muted = false;
};
