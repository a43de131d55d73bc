// A module without its driver, for engines whose DSP is the test: the module's board type and
// interrupt line are answered here, the common buffer comes from the heap at a made-up physical
// address, and the interrupt is bound to the event the test raises. Every step can be refused and
// is counted, so that a test sees what a failed start left behind. Benchmarks use it too, so it
// counts what a test would assert rather than asserting.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "Application/Acqengine/CAcquisition.h"
#include "Platform/Kernel/Sync.h"

namespace acq_test {

// The board type and interrupt line a module answers, each refusable.
template <typename Engine>
class ModuleQueries : public Engine {
 public:
  using Engine::Engine;

  static constexpr WORD kBoardType = 3;
  static constexpr BYTE kInterruptLine = 10;

  std::atomic<bool> failBoardType{false}, failLine{false};

 protected:
  bool QueryBoardType(WORD& type) override {
    type = kBoardType;
    return !failBoardType;
  }
  bool QueryInterruptLine(BYTE& line) override {
    line = kInterruptLine;
    return !failLine;
  }
};

// The common buffer from the heap and the interrupt bound to an event the test raises.
template <typename Engine, DWORD Physical = 0x00200000, ULONG Bytes = CAcquisition::kCommonBufferBytes>
class HeapBuffer : public Engine {
 public:
  using Engine::Engine;

  static constexpr DWORD kPhysical = Physical;
  // Line 10 as the engine binds it: the firmware interrupts start at 16.
  static constexpr DWORD kSysintr = 26;

  // The DSP's count of the cycles it put in a half, in that half's count slot.
  void SetCount(bool halfA, std::uint16_t count) { CountSlot(halfA).store(count); }
  std::uint16_t Count(bool halfA) { return CountSlot(halfA).load(); }
  void RaiseInterrupt() { SetEvent(boundEvent); }

  using Engine::CommonBuffer;

  std::atomic<bool> failBuffer{false}, failBind{false};
  std::atomic<int> buffersAllocated{0}, buffersFreed{0}, binds{0}, unbinds{0}, interruptsDone{0};
  // Calls that named another buffer or interrupt than the module's.
  std::atomic<int> strays{0};
  HANDLE boundEvent = nullptr;

 protected:
  void* AllocateCommonBuffer(DWORD& physical) override {
    if (failBuffer) return nullptr;
    ++buffersAllocated;
    physical = kPhysical;
    return std::calloc(1, Bytes);
  }
  void FreeCommonBuffer(void* buffer, DWORD physical) override {
    Check(physical == kPhysical);
    ++buffersFreed;
    std::free(buffer);
  }
  bool BindInterrupt(DWORD sysintr, HANDLE event) override {
    Check(sysintr == kSysintr);
    if (failBind) return false;
    ++binds;
    boundEvent = event;
    return true;
  }
  void UnbindInterrupt(DWORD sysintr) override {
    Check(sysintr == kSysintr);
    ++unbinds;
  }
  void InterruptHandled(DWORD sysintr) override {
    Check(sysintr == kSysintr);
    ++interruptsDone;
  }

 private:
  void Check(bool same) {
    if (!same) ++strays;
  }
  std::atomic_ref<std::uint16_t> CountSlot(bool halfA) {
    BYTE* slot = CommonBuffer() + (halfA ? 0 : Engine::kCountSlotBytes);
    return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(slot));
  }
};

// The whole module: its answers and its buffer.
template <typename Engine, DWORD Physical = 0x00200000, ULONG Bytes = CAcquisition::kCommonBufferBytes>
using HeapModule = HeapBuffer<ModuleQueries<Engine>, Physical, Bytes>;

}  // namespace acq_test
