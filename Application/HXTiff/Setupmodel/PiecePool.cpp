#include "Application/HXTiff/Setupmodel/PiecePool.h"

#include <bit>

#include "Platform/Kernel/Memory.h"

namespace hxtiff {

// A slab size that is no power of two, or that blocks do not divide, makes no slabs.
BlockShelf::BlockShelf(size_t blockSize, size_t most, size_t slabBytes)
    : m_blockSize(blockSize),
      m_most(most / blockSize * blockSize),
      m_slabBytes(std::has_single_bit(slabBytes) && slabBytes % blockSize == 0 ? slabBytes : 0) {
  m_free.reserve(m_most / blockSize);
  if (m_slabBytes) m_slabs.reserve(m_most / m_slabBytes);
}

BlockShelf::Slab* BlockShelf::SlabOf(const void* block) noexcept {
  if (!m_slabBytes) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{m_slabBytes} - 1);
  for (Slab& slab : m_slabs) {
    if (reinterpret_cast<uintptr_t>(slab.base) == base) return &slab;
  }
  return nullptr;
}

void* BlockShelf::Take(size_t held, bool& fromSlab) noexcept {
  fromSlab = false;
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_free.empty()) {
    void* block = m_free.back();
    m_free.pop_back();
    if (Slab* slab = SlabOf(block)) {
      ++slab->out;
      fromSlab = true;
    } else {
      --m_plain;
    }
    return block;
  }
  // A pool smaller than a slab keeps blocks of its own: a slab would hold more than it uses.
  if (!m_slabBytes || held < m_slabBytes || HeldBytes() + m_slabBytes > m_most) return nullptr;
  auto* base = static_cast<std::byte*>(::operator new(m_slabBytes, std::align_val_t{m_slabBytes}, std::nothrow));
  if (!base) return nullptr;
  platform::PreferLargePages(base, m_slabBytes);
  m_slabs.push_back({base, 1});
  // The rest of the slab waits on the shelf, its lowest block taken next.
  for (size_t at = m_slabBytes - m_blockSize; at > 0; at -= m_blockSize) m_free.push_back(base + at);
  fromSlab = true;
  return base;
}

bool BlockShelf::Keep(void* block) noexcept {
  std::lock_guard<std::mutex> hold(m_lock);
  if (Slab* slab = SlabOf(block)) {
    --slab->out;
    m_free.push_back(block);
    return true;
  }
  if (HeldBytes() + m_blockSize > m_most) return false;
  m_free.push_back(block);
  ++m_plain;
  return true;
}

size_t BlockShelf::Empty() noexcept {
  std::lock_guard<std::mutex> hold(m_lock);
  size_t bytes = m_plain * m_blockSize;
  std::erase_if(m_free, [&](void* block) {
    if (const Slab* slab = SlabOf(block)) return slab->out == 0;
    ::operator delete(block);
    return true;
  });
  m_plain = 0;
  std::erase_if(m_slabs, [&](const Slab& slab) {
    if (slab.out) return false;
    ::operator delete(slab.base, std::align_val_t{m_slabBytes});
    bytes += m_slabBytes;
    return true;
  });
  return bytes;
}

}  // namespace hxtiff
