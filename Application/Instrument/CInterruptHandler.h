// Instrument objects hook plain functions to a system interrupt (SYSINTR): one waiting thread per
// interrupt number calls the functions hooked to it when it fires. A suspended function misses
// no interrupt: the interrupts that arrive meanwhile are delivered once when it is resumed.
//
// Every operation and every dispatch is serialised by one recursive lock, and the hooked
// functions run with it held; a hooked function must not unhook functions of the same handler.
// A thread is stopped cooperatively (stop signalled, the lock released, the thread joined); a
// thread that ended on an error reports it through the error callback and is started afresh at
// the next hooking of its number.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

class CInterruptHandler {
 public:
  using Function = void (*)();
  using ErrorCallback = void (*)(DWORD sysintr, const WCHAR* text, DWORD code);

  CInterruptHandler();
  ~CInterruptHandler();
  CInterruptHandler(const CInterruptHandler&) = delete;
  CInterruptHandler& operator=(const CInterruptHandler&) = delete;

  // True when hooked now, false when the function already was.
  bool AddInterruptHandler(const DWORD& sysintr, Function function, bool suspended);
  // True when it was hooked and is now removed; the last function of a number stops its thread.
  bool RemoveInterruptHandler(const DWORD& sysintr, Function function);
  // True when the function is hooked.
  bool Suspend(const DWORD& sysintr, Function function);
  // True when the function was suspended; the last resume delivers a pending interrupt at once.
  bool Resume(const DWORD& sysintr, Function function);
  void SetErrorCallback(ErrorCallback callback);
  // Runs the functions hooked to the number; raises 0x80044000 for a number without record.
  void Dispatch(const DWORD& sysintr);

  int FindInterrupt(DWORD sysintr) const;
  int FindCallback(DWORD sysintr, Function function) const;

  // The instance through which the interrupt threads dispatch: the last one constructed.
  static CInterruptHandler* Current();

 private:
  struct Callback {
    Function function;
    DWORD suspendCount;
    bool pending;
  };
  class Thread;
  struct Record {
    DWORD sysintr;
    std::vector<Callback> callbacks;
    std::unique_ptr<Thread> thread;
  };

  void ReportError(DWORD sysintr, const WCHAR* text, DWORD code);
  static DWORD WINAPI CatchingThread(LPVOID parameter);

  mutable std::recursive_mutex m_lock;
  std::vector<std::unique_ptr<Record>> m_interrupts;
  ErrorCallback m_errorCallback = nullptr;
};
