#include "Simulator/Bus/PortSpace.h"

namespace sim {

bool PortSpace::Map(uint32_t base, uint32_t count, RegisterHandlers handlers) {
  if (count == 0 || base >= kPortCount || count > kPortCount - base) return false;
  uint32_t end = base + count;
  std::lock_guard guard(m_bus);
  auto next = m_ranges.lower_bound(base);
  if (next != m_ranges.end() && next->first < end) return false;
  if (next != m_ranges.begin() && std::prev(next)->second.end > base) return false;
  m_ranges.emplace(base, Range{end, std::make_shared<const RegisterHandlers>(std::move(handlers))});
  m_last = nullptr;
  return true;
}

bool PortSpace::Unmap(uint32_t base) {
  std::lock_guard guard(m_bus);
  m_last = nullptr;
  return m_ranges.erase(base) != 0;
}

void PortSpace::Clear() {
  std::lock_guard guard(m_bus);
  m_last = nullptr;
  m_ranges.clear();
}

const PortSpace::Range* PortSpace::Find(uint32_t port, unsigned width, uint32_t& base) const {
  if (port >= kPortCount) return nullptr;
  if (!m_last || port < m_lastBase || port >= m_last->end) {
    auto it = m_ranges.upper_bound(port);
    if (it == m_ranges.begin()) return nullptr;
    --it;
    if (port >= it->second.end) return nullptr;
    m_last = &it->second;
    m_lastBase = it->first;
  }
  if (uint64_t{port} + width > m_last->end) return nullptr;
  base = m_lastBase;
  return m_last;
}

uint32_t PortSpace::Read(uint32_t port, unsigned width) {
  if (!IsValidWidth(width)) return AllOnes(4);
  std::lock_guard guard(m_bus);
  uint32_t base;
  const Range* range = Find(port, width, base);
  if (!range) return AllOnes(width);
  std::shared_ptr<const RegisterHandlers> handlers = range->handlers;
  if (!handlers->read) return AllOnes(width);
  return handlers->read(port - base, width) & AllOnes(width);
}

void PortSpace::Write(uint32_t port, unsigned width, uint32_t value) {
  if (!IsValidWidth(width)) return;
  std::lock_guard guard(m_bus);
  uint32_t base;
  const Range* range = Find(port, width, base);
  if (!range) return;
  std::shared_ptr<const RegisterHandlers> handlers = range->handlers;
  if (handlers->write) handlers->write(port - base, width, value & AllOnes(width));
}

}  // namespace sim
