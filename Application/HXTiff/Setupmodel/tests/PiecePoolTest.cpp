// Pieces handed out from blocks, the shelf that keeps the blocks of one size for the next pool and
// makes those of large pools from slabs, and the buffer kept from one file to the next.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Application/HXTiff/Setupmodel/PiecePool.h"

namespace {

using hxtiff::BlockShelf;
using hxtiff::KeptBuffer;
using hxtiff::PiecePool;

constexpr size_t kBlock = 4096;

// The shelf the pools of a test use, asked by the pools each time.
BlockShelf* g_shelf = nullptr;
BlockShelf* Shelf() { return g_shelf; }

// Pieces of 1 KiB until `blocks` blocks of kBlock bytes have been made (blocks start at kBlock).
std::vector<void*> Fill(PiecePool& pool, size_t blocks) {
  std::vector<void*> pieces;
  while (pool.Bytes() < blocks * kBlock || pieces.size() % 4 != 0) pieces.push_back(pool.Take(1024));
  return pieces;
}

// The block a piece lies in: blocks are kBlock bytes and handed out from their start.
std::set<uintptr_t> BlocksOf(const std::vector<void*>& pieces) {
  std::set<uintptr_t> blocks;
  for (size_t i = 0; i < pieces.size(); i += 4) blocks.insert(reinterpret_cast<uintptr_t>(pieces[i]));
  return blocks;
}

// A pool that goes gives its blocks of the shelf's size to the shelf, up to its bound, and the next
// pool is made of them first; emptying the shelf says how much it held.
TEST(BlockShelf, KeepsTheBlocksOfAPoolThatGoesForTheNextUpToItsBound) {
  BlockShelf shelf(kBlock, 3 * kBlock);
  g_shelf = &shelf;
  std::set<uintptr_t> first;
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    first = BlocksOf(Fill(pool, 5));
    ASSERT_EQ(first.size(), 5u);
  }
  std::vector<void*> kept;
  bool fromSlab = false;
  while (void* block = shelf.Take(0, fromSlab)) kept.push_back(block);
  ASSERT_EQ(kept.size(), 3u) << "the bound: the other two went to the heap";
  for (void* block : kept) EXPECT_EQ(first.count(reinterpret_cast<uintptr_t>(block)), 1u);
  for (void* block : kept) EXPECT_TRUE(shelf.Keep(block));
  int notABlock = 0;
  EXPECT_FALSE(shelf.Keep(&notABlock)) << "full";
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    const std::set<uintptr_t> second = BlocksOf(Fill(pool, 2));
    EXPECT_EQ(second, (std::set<uintptr_t>{reinterpret_cast<uintptr_t>(kept[1]), reinterpret_cast<uintptr_t>(kept[2])}))
        << "the blocks kept last serve first";
  }
  EXPECT_EQ(shelf.Empty(), 3 * kBlock);
  EXPECT_EQ(shelf.Empty(), 0u);
  EXPECT_EQ(shelf.Take(0, fromSlab), nullptr);
  // A shelf gone: the blocks of a pool that goes later go to the heap.
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    Fill(pool, 2);
    g_shelf = nullptr;
  }
  EXPECT_EQ(shelf.Empty(), 0u);
}

// Blocks of another size, and the pieces too large for a block, never reach the shelf; a trimmed
// pool keeps its first block and shelves the others.
TEST(BlockShelf, TakesBlocksOfItsSizeAloneAndThoseATrimLetsGo) {
  BlockShelf shelf(2 * kBlock, 16 * kBlock);
  g_shelf = &shelf;
  {
    PiecePool pool(kBlock, 2 * kBlock, SIZE_MAX, &Shelf);
    void* large = pool.Take(64 * 1024);  // from the heap
    Fill(pool, 5);                       // one block of kBlock, then blocks of 2 * kBlock
    pool.Give(large, 64 * 1024);
    pool.Trim();
    EXPECT_EQ(pool.Bytes(), kBlock) << "the first block serves again";
    const size_t kept = shelf.Empty();
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(kept % (2 * kBlock), 0u);
  }
  EXPECT_EQ(shelf.Empty(), 0u) << "the first block, of another size, went to the heap";
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, nullptr);  // no shelf: blocks to the heap
    Fill(pool, 3);
  }
  EXPECT_EQ(shelf.Empty(), 0u);
  g_shelf = nullptr;
}

// The blocks a pool made, in the order it made them (blocks are kBlock bytes).
std::vector<uintptr_t> BlocksInOrder(const std::vector<void*>& pieces) {
  std::vector<uintptr_t> blocks;
  for (size_t i = 0; i < pieces.size(); i += 4) blocks.push_back(reinterpret_cast<uintptr_t>(pieces[i]));
  return blocks;
}

// A pool that holds a slab's worth gets its next blocks from slabs, each slab's blocks one after
// the other from its aligned start; past the bound, from the heap. A slab's blocks always come
// back to the shelf, also when no pool is left to use them, and the slab goes at the first
// emptying after its last block is back. A slab's block is never handed to the heap: the
// sanitizers see it if one is.
TEST(BlockShelf, MakesTheBlocksOfALargePoolFromSlabsThatGoWhenAllTheirBlocksAreBack) {
  constexpr size_t kSlab = 4 * kBlock;
  BlockShelf shelf(kBlock, 10 * kBlock, kSlab);
  g_shelf = &shelf;
  std::vector<uintptr_t> made;
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    made = BlocksInOrder(Fill(pool, 14));
    ASSERT_EQ(made.size(), 14u);
    for (size_t slab : {4u, 8u}) {
      EXPECT_EQ(made[slab] % kSlab, 0u) << "block " << slab << " starts a slab";
      for (size_t i = 1; i < 4; ++i) EXPECT_EQ(made[slab + i], made[slab] + i * kBlock) << "block " << slab + i;
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(made[i] & ~(kSlab - 1), made[4] & ~(kSlab - 1));
  }
  // Back on the shelf: both slabs, and of the other blocks what fits beside them in the bound.
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    const std::vector<uintptr_t> second = BlocksInOrder(Fill(pool, 1));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0] & ~(kSlab - 1), made[8]) << "the block kept last: the second slab's";
    EXPECT_EQ(shelf.Empty(), 6 * kBlock) << "two blocks kept and the first slab; the second has a block out";
  }
  EXPECT_EQ(shelf.Empty(), kSlab) << "its last block is back";
  EXPECT_EQ(shelf.Empty(), 0u);
  // A shelf gone while a slab's blocks are out: the pool that goes leaves them in the slab.
  std::vector<uintptr_t> late;
  {
    PiecePool pool(kBlock, kBlock, SIZE_MAX, &Shelf);
    late = BlocksInOrder(Fill(pool, 6));
    g_shelf = nullptr;
  }
  ASSERT_EQ(late.size(), 6u);
  for (size_t i = 4; i < 6; ++i) EXPECT_TRUE(shelf.Keep(reinterpret_cast<void*>(late[i])));
  EXPECT_EQ(shelf.Empty(), kSlab);
}

// The shelf keeps one buffer, the largest given back within its bound, and hands it only to a
// taker it is large enough for, once; what it does not keep goes to the heap (the leak checker
// sees the rest).
TEST(KeptBuffer, KeepsTheLargestBufferWithinItsBoundForATakerItFits) {
  KeptBuffer shelf(4 * kBlock);
  size_t size = 0;
  EXPECT_EQ(shelf.Take(1, size), nullptr) << "nothing kept yet";
  void* small = ::operator new(kBlock);
  void* large = ::operator new(2 * kBlock);
  shelf.Keep(small, kBlock);
  shelf.Keep(large, 2 * kBlock);  // the small one goes
  shelf.Keep(::operator new(kBlock), kBlock);  // smaller than the one kept: goes
  shelf.Keep(::operator new(8 * kBlock), 8 * kBlock);  // over the bound: goes
  EXPECT_EQ(shelf.Take(3 * kBlock, size), nullptr) << "too small for this taker, and still kept";
  EXPECT_EQ(shelf.Take(2 * kBlock, size), large);
  EXPECT_EQ(size, 2 * kBlock);
  EXPECT_EQ(shelf.Take(1, size), nullptr) << "handed out once";
  shelf.Keep(large, 2 * kBlock);
  EXPECT_EQ(shelf.Empty(), 2 * kBlock);
  EXPECT_EQ(shelf.Empty(), 0u);
  shelf.Keep(nullptr, kBlock);
  EXPECT_EQ(shelf.Take(1, size), nullptr);
}

}  // namespace
