// Callback functors through which a box reports to its owner: an object and one of its member
// functions. The owner embeds them, constructed with `this` and its handler, and keeps them
// alive for as long as a box may call them; a box keeps raw pointers only.
#pragma once

#include <cstring>

template <class... Args>
class TCallbackFunctorBase {
 public:
  virtual ~TCallbackFunctorBase() = default;
  virtual void operator()(Args... arguments) = 0;
};

namespace paramcontrol_detail {

// The member function of any owner class, kept as bytes beside a call stub made for its class.
template <class... Args>
class MemberCall {
 public:
  template <class Owner>
  MemberCall(Owner* object, void (Owner::*method)(Args...)) : m_object(object), m_stub(&Stub<Owner>) {
    static_assert(sizeof(method) <= sizeof(m_method), "member function pointers fit");
    std::memcpy(m_method, &method, sizeof(method));
  }
  void Call(Args... arguments) const { m_stub(m_object, m_method, arguments...); }

 private:
  template <class Owner>
  static void Stub(void* object, const unsigned char* bytes, Args... arguments) {
    void (Owner::*method)(Args...);
    std::memcpy(&method, bytes, sizeof(method));
    (static_cast<Owner*>(object)->*method)(arguments...);
  }

  void* m_object;
  void (*m_stub)(void*, const unsigned char*, Args...);
  alignas(void*) unsigned char m_method[2 * sizeof(void*)] = {};
};

}  // namespace paramcontrol_detail

class TCallbackFunction : public TCallbackFunctorBase<> {
 public:
  template <class Owner>
  TCallbackFunction(Owner* object, void (Owner::*method)()) : m_call(object, method) {}
  void operator()() override { m_call.Call(); }

 private:
  paramcontrol_detail::MemberCall<> m_call;
};

template <class T>
class TCallbackFunction1P : public TCallbackFunctorBase<T> {
 public:
  template <class Owner>
  TCallbackFunction1P(Owner* object, void (Owner::*method)(T)) : m_call(object, method) {}
  // The argument travels by value: each call gets its own copy.
  void operator()(T argument) override { m_call.Call(argument); }

 private:
  paramcontrol_detail::MemberCall<T> m_call;
};
