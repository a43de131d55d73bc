// The board's 32-bit physical address space: a map of windows that device models place in it.
// A register window passes every access to its model's handlers (registers have side effects);
// a RAM window is plain storage. Windows never overlap. Every call takes the board's bus lock, so
// that a model sees one access at a time; handlers run with it held and may map and unmap.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Devices/Board.h"

namespace sim {

// A model's side of a register window (or of a range of ports): the offset from the window's
// start, the width in bytes and, for writes, the value. A missing read handler reads all ones;
// a missing write handler drops the write.
struct RegisterHandlers {
  std::function<uint32_t(uint32_t offset, unsigned width)> read;
  std::function<void(uint32_t offset, unsigned width, uint32_t value)> write;
};

class AddressSpace {
 public:
  explicit AddressSpace(std::recursive_mutex& bus) : m_bus(bus) {}
  AddressSpace(const AddressSpace&) = delete;
  AddressSpace& operator=(const AddressSpace&) = delete;

  // False when the window is empty, wraps past 4 GiB or overlaps another.
  bool MapRegisters(uint32_t base, uint32_t size, RegisterHandlers handlers);
  // RAM windows start on a page; new storage is zeroed. Null or false when refused.
  std::shared_ptr<RamRegion> MapRam(uint32_t base, uint32_t size);
  bool MapRam(uint32_t base, std::shared_ptr<RamRegion> region);
  // Removes the window that starts at `base`.
  bool Unmap(uint32_t base);
  void Clear();

  uint32_t Read(uint32_t address, unsigned width);
  void Write(uint32_t address, unsigned width, uint32_t value);
  RamView FindRam(uint32_t address, uint32_t size);

  // Bulk transfers of a bus master (a model doing DMA) into and out of RAM windows. False, with
  // nothing copied, unless one RAM window holds the whole range.
  bool CopyIn(uint32_t address, const void* data, uint32_t size);
  bool CopyOut(uint32_t address, void* data, uint32_t size);

 private:
  struct Window {
    uint64_t end;  // one past the last address
    std::shared_ptr<const RegisterHandlers> handlers;
    std::shared_ptr<RamRegion> ram;
  };
  bool Place(uint32_t base, uint64_t size, Window window);
  const Window* Find(uint32_t address, uint64_t size, uint32_t& base) const;

  std::recursive_mutex& m_bus;
  std::map<uint32_t, Window> m_windows;
};

}  // namespace sim
