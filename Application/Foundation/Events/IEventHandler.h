// The receiver of one notification of the event templates, and the handler that calls a member
// function of an object. Lists compare handlers with IsEqual, never by pointer.
#pragma once

template <typename T, typename R>
class IEventHandler {
 public:
  virtual ~IEventHandler() = default;
  virtual void Invoke(T first, R second) = 0;
  // True when `other` stands for the same receiver.
  virtual bool IsEqual(const IEventHandler* other) const = 0;
};

template <typename C, typename T, typename R>
class TMemberEventHandler : public IEventHandler<T, R> {
 public:
  using Method = void (C::*)(T, R);

  TMemberEventHandler(C* object, Method method) : m_object(object), m_method(method) {}

  void Invoke(T first, R second) override { (m_object->*m_method)(first, second); }

  bool IsEqual(const IEventHandler<T, R>* other) const override {
    auto* same = dynamic_cast<const TMemberEventHandler*>(other);
    return same && same->m_object == m_object && same->m_method == m_method;
  }

 private:
  C* m_object;
  Method m_method;
};
