// What a driver of the user interface needs to know about message queues: whether a thread has
// anything left to do, and a way to wait for threads to reach their message loop.
#pragma once

#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct QueueState {
  bool exists = false;     // the thread has a message queue
  bool waiting = false;    // blocked in GetMessage, WaitMessage or MsgWaitForMultipleObjects
  bool pending = false;    // sent, posted or input messages, a quit, a paint or a due timer
};
QueueState ThreadQueueState(DWORD threadId);

// A counter that moves each time a thread starts waiting for messages or its queue gets work;
// WaitForQueueActivity blocks (in real time, at most realMilliseconds) until it passes `seen`.
uint64_t QueueActivity();
bool WaitForQueueActivity(uint64_t seen, DWORD realMilliseconds);

}  // namespace platform
