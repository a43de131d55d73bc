#include <gtest/gtest.h>

#include <cstring>

#include "Application/Acqengine/tests/AcqengineTestSupport.h"

using acq_test::StillEngine;

namespace {

constexpr unsigned long long kMB = 0x100000ULL;

TEST(AcquisitionStorage, SizeFollowsThePhysicalMemory) {
  struct Case {
    unsigned long long memory;
    unsigned long storage;
  };
  const Case cases[] = {{64 * kMB, 0x4000000}, {128 * kMB, 0x4000000}, {129 * kMB, 0xA000000},
                        {256 * kMB, 0xA000000}, {257 * kMB, 0x12C00000}, {1024 * kMB, 0x12C00000}};
  for (const Case& c : cases) EXPECT_EQ(PrimaryStorageSizeFor(c.memory), c.storage) << c.memory / kMB << " MB";
}

TEST(AcquisitionStorage, AvailableStorageIsCappedByTheMaximumPatchSize) {
  struct Case {
    unsigned long maximumPatch;
    unsigned long long memory;
    unsigned long available;
  };
  const Case cases[] = {{100 * kMB, 512 * kMB, 100 * kMB}, {0x12C00000, 128 * kMB, 0x4000000},
                        {0x12C00000, 512 * kMB, 0x12C00000}};
  for (const Case& c : cases) {
    StillEngine engine;
    engine.SetAvailable(c.maximumPatch, c.memory);
    EXPECT_EQ(engine.GetAvailableStorage(), c.available);
  }
}

TEST(AcquisitionStorage, MappingIsKeptBetweenStartsAndOnlyTheNextLayoutIsZeroed) {
  StillEngine engine;
  engine.SetAvailable(0x12C00000, 128 * kMB);
  ASSERT_TRUE(engine.CreatePrimaryStorage(4096));
  BYTE* view = engine.PrimaryStorage();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[0x4000000 - 1], 0) << "the whole size is mapped";
  std::memset(view, 0x5A, 8192);

  ASSERT_TRUE(engine.CreatePrimaryStorage(4096));
  EXPECT_EQ(engine.PrimaryStorage(), view) << "the mapping stays from one start to the next";
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[4095], 0);
  EXPECT_EQ(view[4096], 0x5A) << "bytes the layout does not use are left alone";
  EXPECT_TRUE(engine.Reports().empty());

  EXPECT_FALSE(engine.CreatePrimaryStorage(0x4000001)) << "a layout beyond the storage";
  engine.DestroyPrimaryStorage();
  EXPECT_EQ(engine.PrimaryStorage(), nullptr);
  engine.DestroyPrimaryStorage();
  EXPECT_TRUE(engine.Reports().empty());
}

}  // namespace
