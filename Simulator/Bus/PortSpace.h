// The board's I/O port space (64 K ports), decoded by address to the models that claim ranges of
// it. Ports nobody claims read all ones and drop writes. Every call takes the board's bus lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "Simulator/Bus/AddressSpace.h"

namespace sim {

constexpr uint32_t kPortCount = 0x10000;

class PortSpace {
 public:
  explicit PortSpace(std::recursive_mutex& bus) : m_bus(bus) {}
  PortSpace(const PortSpace&) = delete;
  PortSpace& operator=(const PortSpace&) = delete;

  // False when the range is empty, passes the last port or overlaps another.
  bool Map(uint32_t base, uint32_t count, RegisterHandlers handlers);
  bool Unmap(uint32_t base);
  void Clear();

  // An access wider than one port covers the ports after it, which one range must hold.
  uint32_t Read(uint32_t port, unsigned width);
  void Write(uint32_t port, unsigned width, uint32_t value);

 private:
  struct Range {
    uint32_t end;
    std::shared_ptr<const RegisterHandlers> handlers;
  };
  const Range* Find(uint32_t port, unsigned width, uint32_t& base) const;

  std::recursive_mutex& m_bus;
  std::map<uint32_t, Range> m_ranges;
  // The range the last access found (under the bus lock): a driver talks to one device port
  // after port, bit by bit on the serial lines, and seldom to another range between.
  mutable const Range* m_last = nullptr;
  mutable uint32_t m_lastBase = 0;
};

}  // namespace sim
