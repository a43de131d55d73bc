// The kinds of synchronisation object behind the handles of Sync.h, in-process or named. Not
// for use outside Platform/Kernel.
#pragma once

#include <string_view>

#include "Platform/Kernel/WaitInternal.h"

namespace platform {

class EventObject : public Waitable {
 public:
  virtual bool Set() = 0;
  virtual bool Reset() = 0;
  virtual bool Pulse() = 0;
  virtual bool SetData(DWORD data) = 0;
  virtual DWORD GetData() = 0;
};

class SemaphoreObject : public Waitable {
 public:
  // False with `error` set when the count would pass the maximum.
  virtual bool Release(LONG count, LONG* previous, DWORD& error) = 0;
};

// Longest object name, as on the board (MAX_PATH).
constexpr size_t kMaxObjectName = 260;

enum class ObjectKind : uint32_t { Event = 1, Mutex = 2, Semaphore = 3 };

struct NamedObjectParameters {
  ObjectKind kind;
  bool manualReset = false;
  bool initialState = false;
  bool initialOwner = false;
  LONG initialCount = 0;
  LONG maximumCount = 0;
};

// Creates (or, with openOnly, opens) the named object and gives a new handle to it, setting the
// last error as Create*/Open* do.
HANDLE OpenNamedObject(std::u16string_view name, const NamedObjectParameters& parameters, bool openOnly);

}  // namespace platform
