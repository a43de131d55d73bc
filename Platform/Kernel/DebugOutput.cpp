#include "Platform/Kernel/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Kernel/Text.h"

namespace platform {
namespace {

struct SinkState {
  std::mutex lock;
  DebugOutputSink sink = nullptr;
  void* context = nullptr;
};

SinkState& State() {
  static auto* state = new SinkState;  // static destructors may still print
  return *state;
}

bool DefaultSinkEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("TESSIVOR_DEBUG_OUTPUT");
    return value && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

}  // namespace

void SetDebugOutputSink(DebugOutputSink sink, void* context) {
  SinkState& state = State();
  std::lock_guard guard(state.lock);
  state.sink = sink;
  state.context = context;
}

}  // namespace platform

void OutputDebugString(LPCWSTR text) {
  using namespace platform;
  if (!text) return;
  SinkState& state = State();
  std::lock_guard guard(state.lock);
  if (state.sink) {
    state.sink(text, state.context);
  } else if (DefaultSinkEnabled()) {
    std::string utf8 = ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
  }
}
