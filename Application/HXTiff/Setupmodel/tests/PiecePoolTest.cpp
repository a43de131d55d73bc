// Pieces handed out from blocks, the shelf that keeps the blocks of one size for the next pool, and
// the buffer kept from one file to the next.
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
  while (void* block = shelf.Take()) kept.push_back(block);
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
  EXPECT_EQ(shelf.Take(), nullptr);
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
