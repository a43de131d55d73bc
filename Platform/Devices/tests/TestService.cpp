// A service of the test image: started, stopped and asked for its state through the
// service-control requests, by its service handle or through CreateFile.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Devices.h"
#include "Platform/Devices/tests/TestDevices.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  std::mutex lock;
  bool running = false;
};

// The context of Init and those of Open all name the one state.
platform::ContextTable<State> g_contexts;
std::mutex g_journalLock;
std::string g_journal;

void Note(const std::string& event) {
  std::lock_guard guard(g_journalLock);
  if (!g_journal.empty()) g_journal += ';';
  g_journal += event;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL Answer(PBYTE out, DWORD outSize, PDWORD returned, DWORD value) {
  if (!out || outSize < sizeof value) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, &value, sizeof value);
  if (returned) *returned = sizeof value;
  return TRUE;
}

}  // namespace

EXPORT DWORD TestServiceTakeEvents(char* out, DWORD size) {
  std::lock_guard guard(g_journalLock);
  DWORD length = static_cast<DWORD>(std::min<size_t>(g_journal.size(), size ? size - 1 : 0));
  if (size) {
    std::memcpy(out, g_journal.data(), length);
    out[length] = 0;
  }
  g_journal.clear();
  return length;
}

EXPORT DWORD TSV_Init(DWORD info) {
  Note("init " + std::to_string(info));
  if (info == 0) return 0;
  return g_contexts.Insert(std::make_shared<State>());
}

EXPORT BOOL TSV_Deinit(DWORD context) {
  Note("deinit");
  return g_contexts.Remove(context) != nullptr;
}

EXPORT DWORD TSV_Open(DWORD context, DWORD, DWORD) {
  std::shared_ptr<State> state = g_contexts.Find(context);
  if (!state) return 0;
  Note("open");
  return g_contexts.Insert(state);
}

EXPORT BOOL TSV_Close(DWORD context) {
  Note("close");
  return g_contexts.Remove(context) != nullptr;
}

EXPORT BOOL TSV_IOControl(DWORD context, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                          DWORD outSize, PDWORD returned) {
  std::shared_ptr<State> state = g_contexts.Find(context);
  if (!state) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard guard(state->lock);
  switch (code) {
    case IOCTL_SERVICE_START:
      if (state->running) return Fail(ERROR_SERVICE_ALREADY_RUNNING);
      state->running = true;
      return TRUE;
    case IOCTL_SERVICE_STOP:
      if (!state->running) return Fail(ERROR_SERVICE_NOT_ACTIVE);
      state->running = false;
      return TRUE;
    case IOCTL_SERVICE_STATUS:
      return Answer(out, outSize, returned, state->running ? SERVICE_STATE_ON : SERVICE_STATE_OFF);
    case IOCTL_SERVICE_IS_IDLE:
      return Answer(out, outSize, returned, state->running ? 0 : 1);
    default:
      return Fail(ERROR_NOT_SUPPORTED);
  }
}
