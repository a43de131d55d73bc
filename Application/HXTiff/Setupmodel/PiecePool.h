// Memory for many small objects that live and die together: taken from the heap in blocks,
// handed out in pieces, and a piece given back kept for the next piece of its size. This costs
// one heap allocation per block instead of one per object. Not locked: its owner's lock, or its
// thread, covers it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace hxtiff {

// Blocks of one size that pools give back when they go, kept for the next pools up to a bound: the
// pages of a block kept stay with the process, where a block freed would go back to the system
// and be faulted in again by the next pool. Locked: pools of any thread share it.
//
// With `slabBytes` (a power of two that the block size divides; anything else is none), a pool that already
// holds that much gets new blocks made from slabs: memory of that size and alignment, asked to be
// backed by large pages, so that filling a slab costs one fault where its pages would cost one
// each. A slab's blocks come back to the shelf alone, and the slab goes when they are all back
// and the shelf is emptied. The bound covers the slabs and the other blocks kept.
class BlockShelf {
 public:
  BlockShelf(size_t blockSize, size_t most, size_t slabBytes = 0);
  BlockShelf(const BlockShelf&) = delete;
  BlockShelf& operator=(const BlockShelf&) = delete;
  // Slabs with blocks still out stay: their pools, ending after the shelf, drop those blocks.
  ~BlockShelf() { Empty(); }

  size_t BlockSize() const { return m_blockSize; }
  // A block kept, or one made from a slab for a pool that holds `held` bytes, or null: the caller
  // makes it. `fromSlab` says whether the block is a slab's: it then goes back to this shelf and
  // nowhere else.
  void* Take(size_t held, bool& fromSlab) noexcept;
  // A slab's block is always taken back. Any other is kept within the bound; false where the
  // shelf is full: the caller frees the block.
  bool Keep(void* block) noexcept;
  // Every block kept back to the heap, with every slab whose blocks are all back; how many bytes
  // that was.
  size_t Empty() noexcept;

 private:
  struct Slab {
    std::byte* base;
    size_t out;  // its blocks that pools hold
  };
  Slab* SlabOf(const void* block) noexcept;
  size_t HeldBytes() const { return m_slabs.size() * m_slabBytes + m_plain * m_blockSize; }

  const size_t m_blockSize;
  const size_t m_most;
  const size_t m_slabBytes;
  std::mutex m_lock;
  // The blocks kept and the free blocks of the slabs: room for all is made at the start, so that
  // keeping a block never allocates.
  std::vector<void*> m_free;
  size_t m_plain = 0;  // the blocks in m_free that are no slab's
  std::vector<Slab> m_slabs;
};

// One buffer kept from a file to the next, the largest given back up to a bound: a buffer that
// every save makes afresh is faulted in afresh every time, where one kept stays with the process.
// Locked: files of any thread share it.
class KeptBuffer {
 public:
  explicit KeptBuffer(size_t most) : m_most(most) {}
  KeptBuffer(const KeptBuffer&) = delete;
  KeptBuffer& operator=(const KeptBuffer&) = delete;
  ~KeptBuffer() { Empty(); }

  // The buffer kept when it holds at least `least` bytes (its size in `size`), else null.
  void* Take(size_t least, size_t& size) noexcept {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_buffer || m_size < least) return nullptr;
    size = m_size;
    return std::exchange(m_buffer, nullptr);
  }
  // `buffer`, of `size` bytes from operator new, is kept where it is the larger and within the
  // bound; whichever is not kept goes back to the heap.
  void Keep(void* buffer, size_t size) noexcept {
    if (!buffer) return;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (size <= m_most && (!m_buffer || size > m_size)) {
        std::swap(buffer, m_buffer);
        m_size = std::exchange(size, m_size);
      }
    }
    ::operator delete(buffer);
  }
  // A buffer of at least `least` bytes: the one `shelf` keeps where it is that large, else a new
  // one; its size in `size`. `shelf` may be null (none, or gone).
  static void* TakeFrom(KeptBuffer* shelf, size_t least, size_t& size) {
    size = least;
    void* const kept = shelf ? shelf->Take(least, size) : nullptr;
    return kept ? kept : ::operator new(least);
  }
  // `buffer` to `shelf`, or to the heap where there is none.
  static void GiveTo(KeptBuffer* shelf, void* buffer, size_t size) noexcept {
    if (shelf)
      shelf->Keep(buffer, size);
    else
      ::operator delete(buffer);
  }
  // The buffer kept back to the heap; how many bytes that was.
  size_t Empty() noexcept {
    void* buffer;
    size_t size;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      buffer = std::exchange(m_buffer, nullptr);
      size = std::exchange(m_size, 0);
    }
    ::operator delete(buffer);
    return buffer ? size : 0;
  }

 private:
  const size_t m_most;
  std::mutex m_lock;
  void* m_buffer = nullptr;
  size_t m_size = 0;
};

class PiecePool {
 public:
  // Blocks start at `firstBlock` bytes and double up to `largestBlock`; past `earlyBlock`, only
  // up to a quarter of what the pool holds, so that a pool that stays small keeps small blocks
  // and a large one takes few.
  // Blocks of the size of the shelf that `shelf` answers come from it and go back to it, when
  // given; asked each time, so that a shelf gone (null) is never reached.
  using ShelfOf = BlockShelf* (*)();
  PiecePool(size_t firstBlock, size_t largestBlock, size_t earlyBlock = SIZE_MAX, ShelfOf shelf = nullptr)
      : m_blockSize(firstBlock), m_largestBlock(largestBlock), m_earlyBlock(earlyBlock), m_shelf(shelf) {}
  PiecePool(const PiecePool&) = delete;
  PiecePool& operator=(const PiecePool&) = delete;
  ~PiecePool() {
    for (const Block& block : m_blocks) LetGo(block);
  }

  size_t Bytes() const { return m_bytes; }
  // Whether a piece of `bytes` comes from the blocks (else straight from the heap).
  static bool Pooled(size_t bytes) { return Units(bytes) <= kLargest; }

  void* Take(size_t bytes) {
    const size_t units = Units(bytes);
    if (units > kLargest) return ::operator new(bytes);
    if (void* piece = m_free[units]) {
      m_free[units] = *static_cast<void**>(piece);
      return piece;
    }
    const size_t size = units * kUnit;
    if (size > static_cast<size_t>(m_end - m_next)) NewBlock(size);
    void* piece = m_next;
    m_next += size;
    return piece;
  }
  void Give(void* piece, size_t bytes) noexcept {
    const size_t units = Units(bytes);
    if (units > kLargest) {
      ::operator delete(piece);
      return;
    }
    *static_cast<void**>(piece) = m_free[units];
    m_free[units] = piece;
  }
  // Once no piece is in use: the first block serves again from its start, the others go back to
  // the heap.
  void Trim() noexcept {
    if (m_blocks.empty()) return;
    for (size_t i = 1; i < m_blocks.size(); ++i) LetGo(m_blocks[i]);
    m_blocks.resize(1);
    std::fill(std::begin(m_free), std::end(m_free), nullptr);
    m_bytes = m_firstSize;
    m_next = static_cast<std::byte*>(m_blocks.front().at);
    m_end = m_next + m_firstSize;
  }

 private:
  static constexpr size_t kUnit = 16;
  static constexpr size_t kLargest = 64;  // in units: larger pieces come from the heap
  static size_t Units(size_t bytes) { return bytes == 0 ? 1 : (bytes + kUnit - 1) / kUnit; }

  // Blocks double up to the largest, so that a small user takes little and the unused end of the
  // newest block stays small.
  void NewBlock(size_t least) {
    const size_t size = std::max(least, m_blockSize);
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(std::max<size_t>(16, m_blocks.size() * 2));
    // What is left of the block before goes to the pieces of its size.
    if (const auto left = static_cast<size_t>(m_end - m_next); left >= kUnit) Give(m_next, left / kUnit * kUnit);
    BlockShelf* const shelf = m_shelf ? m_shelf() : nullptr;
    bool fromSlab = false;
    void* kept = shelf && size == shelf->BlockSize() ? shelf->Take(m_bytes, fromSlab) : nullptr;
    auto* block = static_cast<std::byte*>(kept ? kept : ::operator new(size));
    if (m_blocks.empty()) m_firstSize = size;
    m_blocks.push_back({block, size, fromSlab});
    m_bytes += size;
    m_next = block;
    m_end = block + size;
    m_blockSize = std::min({m_blockSize * 2, m_largestBlock, std::max(m_earlyBlock, m_bytes / 4)});
  }

  struct Block {
    void* at;
    size_t size;
    bool fromSlab;
  };
  // A block to the shelf where it takes it, else to the heap; a slab's block whose shelf is gone
  // stays in its slab, which a shelf never frees while blocks of it are out.
  void LetGo(const Block& block) noexcept {
    BlockShelf* const shelf = m_shelf ? m_shelf() : nullptr;
    if (shelf && block.size == shelf->BlockSize() && shelf->Keep(block.at)) return;
    if (!block.fromSlab) ::operator delete(block.at);
  }

  std::vector<Block> m_blocks;
  size_t m_bytes = 0;  // in the blocks
  std::byte* m_next = nullptr;
  std::byte* m_end = nullptr;
  size_t m_blockSize;
  size_t m_largestBlock;
  size_t m_earlyBlock;
  size_t m_firstSize = 0;
  ShelfOf m_shelf;
  void* m_free[kLargest + 1] = {};
};

}  // namespace hxtiff
