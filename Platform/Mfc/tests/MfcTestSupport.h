// What the framework's tests share: framework exceptions caught and owned, the debug output and
// failed assertions collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Mfc/Exceptions.h"

namespace mfctest {

struct ExceptionDeleter {
  void operator()(CException* e) const {
    if (e) e->Delete();
  }
};
template <class E>
using Raised = std::unique_ptr<E, ExceptionDeleter>;

// What `action` raised as a framework exception of class E; null (and a test failure) when it
// raised nothing or another framework exception.
template <class E, class F>
Raised<E> Catch(F&& action) {
  try {
    std::forward<F>(action)();
  } catch (CException* e) {
    if (!e) {
      ADD_FAILURE() << "raised a null exception";
      return nullptr;
    }
    if (E* wanted = dynamic_cast<E*>(e)) return Raised<E>(wanted);
    ADD_FAILURE() << "raised " << e->GetRuntimeClass()->m_lpszClassName;
    e->Delete();
    return nullptr;
  }
  ADD_FAILURE() << "raised nothing";
  return nullptr;
}

// Whether `action` raised CInvalidArgException, the answer to a bad index or argument.
template <class F>
bool RaisesInvalidArg(F&& action) {
  return Catch<CInvalidArgException>(std::forward<F>(action)) != nullptr;
}

// Collects what OutputDebugString says while it lives.
class DebugCapture {
 public:
  DebugCapture() { platform::SetDebugOutputSink(&Collect, this); }
  ~DebugCapture() { platform::SetDebugOutputSink(nullptr, nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;
  std::vector<std::u16string> lines;

 private:
  static void Collect(LPCWSTR text, void* self) { static_cast<DebugCapture*>(self)->lines.emplace_back(text); }
};

}  // namespace mfctest
