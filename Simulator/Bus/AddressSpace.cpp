#include "Simulator/Bus/AddressSpace.h"

#include <cstring>

namespace sim {

bool AddressSpace::Place(uint32_t base, uint64_t size, Window window) {
  uint64_t end = uint64_t{base} + size;
  if (size == 0 || end > (uint64_t{1} << 32)) return false;
  std::lock_guard guard(m_bus);
  auto next = m_windows.lower_bound(base);
  if (next != m_windows.end() && next->first < end) return false;
  if (next != m_windows.begin() && std::prev(next)->second.end > base) return false;
  window.end = end;
  m_windows.emplace(base, std::move(window));
  return true;
}

bool AddressSpace::MapRegisters(uint32_t base, uint32_t size, RegisterHandlers handlers) {
  return Place(base, size,
               Window{0, std::make_shared<const RegisterHandlers>(std::move(handlers)), nullptr});
}

std::shared_ptr<RamRegion> AddressSpace::MapRam(uint32_t base, uint32_t size) {
  if (base % kPageSize != 0) return nullptr;
  std::shared_ptr<RamRegion> region = RamRegion::Create(size);
  if (!region || !MapRam(base, region)) return nullptr;
  return region;
}

bool AddressSpace::MapRam(uint32_t base, std::shared_ptr<RamRegion> region) {
  if (!region || base % kPageSize != 0) return false;
  uint64_t size = region->Size();
  return Place(base, size, Window{0, nullptr, std::move(region)});
}

bool AddressSpace::Unmap(uint32_t base) {
  std::lock_guard guard(m_bus);
  return m_windows.erase(base) != 0;
}

void AddressSpace::Clear() {
  std::lock_guard guard(m_bus);
  m_windows.clear();
}

const AddressSpace::Window* AddressSpace::Find(uint32_t address, uint64_t size,
                                               uint32_t& base) const {
  auto it = m_windows.upper_bound(address);
  if (it == m_windows.begin()) return nullptr;
  --it;
  if (uint64_t{address} + size > it->second.end) return nullptr;
  base = it->first;
  return &it->second;
}

uint32_t AddressSpace::Read(uint32_t address, unsigned width) {
  if (!IsValidWidth(width)) return AllOnes(4);
  std::lock_guard guard(m_bus);
  uint32_t base;
  const Window* window = Find(address, width, base);
  if (!window) return AllOnes(width);
  if (window->ram) {
    uint32_t value = 0;
    std::memcpy(&value, window->ram->Data() + (address - base), width);
    return value;
  }
  // The handlers stay alive through the call even if the model unmaps its window meanwhile.
  std::shared_ptr<const RegisterHandlers> handlers = window->handlers;
  if (!handlers->read) return AllOnes(width);
  return handlers->read(address - base, width) & AllOnes(width);
}

void AddressSpace::Write(uint32_t address, unsigned width, uint32_t value) {
  if (!IsValidWidth(width)) return;
  std::lock_guard guard(m_bus);
  uint32_t base;
  const Window* window = Find(address, width, base);
  if (!window) return;
  value &= AllOnes(width);
  if (window->ram) {
    std::memcpy(window->ram->Data() + (address - base), &value, width);
    return;
  }
  std::shared_ptr<const RegisterHandlers> handlers = window->handlers;
  if (handlers->write) handlers->write(address - base, width, value);
}

RamView AddressSpace::FindRam(uint32_t address, uint32_t size) {
  std::lock_guard guard(m_bus);
  uint32_t base;
  const Window* window = Find(address, size == 0 ? 1 : size, base);
  if (!window || !window->ram) return {};
  return RamView{window->ram, address - base};
}

bool AddressSpace::CopyIn(uint32_t address, const void* data, uint32_t size) {
  RamView view = FindRam(address, size);
  if (!view || (size && !data)) return false;
  if (size) std::memcpy(view.Data(), data, size);
  return true;
}

bool AddressSpace::CopyOut(uint32_t address, void* data, uint32_t size) {
  RamView view = FindRam(address, size);
  if (!view || (size && !data)) return false;
  if (size) std::memcpy(data, view.Data(), size);
  return true;
}

}  // namespace sim
