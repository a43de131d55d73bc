/*
 * Checks how the engine sizes, maps and releases its primary storage, and how the cells in it are
 * written to and read from a view or a stream. The size is chosen from the physical memory, capped
 * by the maximum patch size and set through SetAvailable, which has to come before
 * CreatePrimaryStorage. The transfer tests use small byte arrays in place of the mapping and
 * follow the order of the cells, which starts at the oldest one when the ring has wrapped.
 * Failures are expected as return codes, in some cases with a report as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Platform/Kernel/SystemMemory.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardservices/tests/PoweredBoard.h"

using acq_test::Axes;
using acq_test::RecordingLink;
using acq_test::RecordingProgress;
using acq_test::Report;
using acq_test::StillEngine;

namespace {

constexpr unsigned long long kMB = 0x100000ULL;

// There are three sizes: 64 MB of storage up to and including 128 MB of memory, 160 MB up to and
// including 256 MB, and 300 MB above that. The cases at 129 and 257 MB fix the limits as
// inclusive.
TEST(AcquisitionStorage, SizeFollowsThePhysicalMemory) {
  struct Case {
    unsigned long long memory;
    unsigned long storage;
  };
  const Case cases[] = {{64 * kMB, 0x4000000}, {128 * kMB, 0x4000000}, {129 * kMB, 0xA000000},
                        {256 * kMB, 0xA000000}, {257 * kMB, 0x12C00000}, {1024 * kMB, 0x12C00000}};
  for (const Case& c : cases) EXPECT_EQ(PrimaryStorageSizeFor(c.memory), c.storage) << c.memory / kMB << " MB";
}

// The figure comes from the board's platform record, as the system reports it.
TEST(AcquisitionStorage, SizeFollowsTheBoardsSdramCode) {
  struct Case {
    const char* code;
    unsigned long long memory;
    unsigned long storage;
  };
  const Case cases[] = {{"Q", 64 * kMB, 0x4000000}, {"R", 128 * kMB, 0x4000000}, {"S", 256 * kMB, 0xA000000},
                        {"T", 512 * kMB, 0x12C00000}};
  for (const Case& c : cases) {
    // The board lives for one pass of the loop, so each code is read from a platform record of its
    // own.
    testing_board::PoweredBoard board(std::string("platform.sdram = ") + c.code);
    ASSERT_TRUE(board.Powered());
    EXPECT_EQ(InstrumentPhysicalMemory(), c.memory) << c.code;
    EXPECT_EQ(PrimaryStorageSizeFor(InstrumentPhysicalMemory()), c.storage) << c.code;
  }
}

// The figure is held to 32 bits: a host with more memory than that counts as 0xFFFFFFFF bytes.
TEST(AcquisitionStorage, WithoutABoardTheHostsFigureHolds) {
  platform::TemporaryRoot root;
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(InstrumentPhysicalMemory(), std::min<unsigned long long>(status.dwTotalPhys, 0xFFFFFFFFULL));
}

// Sizing the storage leaves the object store 3 MB free and gives the rest of the RAM to
// programs; a store with no more than 3 MB free is left as it is.
TEST(AcquisitionStorage, TheObjectStoreKeepsThreeMegabytesFree) {
  constexpr DWORD kFree = 0x300000;
  platform::TemporaryRoot root;
  DWORD storePages = 0, ramPages = 0, pageSize = 0;
  ASSERT_TRUE(GetSystemMemoryDivision(&storePages, &ramPages, &pageSize));
  STORE_INFORMATION before{};
  ASSERT_TRUE(GetStoreInformation(&before));
  // With less than this free, the resize could leave the store nearly as it was and the checks
  // below would prove little.
  ASSERT_GT(before.dwFreeSize, 2 * kFree) << "a fresh root's store is a quarter of the RAM";

  StillEngine engine;
  // SetAvailable does more than set a limit: it also moves the division between object store and
  // program memory.
  engine.SetAvailable(0x12C00000, 128 * kMB);
  STORE_INFORMATION after{};
  ASSERT_TRUE(GetStoreInformation(&after));
  EXPECT_LE(after.dwFreeSize, kFree);
  EXPECT_GT(after.dwFreeSize, kFree - pageSize) << "whole pages, as near 3 MB as they come";
  // Size less free space is what the files occupy, and moving the division must not change it.
  EXPECT_EQ(after.dwStoreSize - after.dwFreeSize, before.dwStoreSize - before.dwFreeSize) << "the files stay";

  // 2 MB free: nothing to give.
  const DWORD used = after.dwStoreSize - after.dwFreeSize;
  // The division is set in whole pages, and the integer division rounds down, so at most 2 MB stay
  // free, which is below the 3 MB the engine keeps.
  ASSERT_EQ(SetSystemMemoryDivision((used + 2 * kMB) / pageSize), static_cast<DWORD>(SYSMEM_CHANGED));
  STORE_INFORMATION small{};
  ASSERT_TRUE(GetStoreInformation(&small));
  engine.SetAvailable(0x12C00000, 128 * kMB);
  STORE_INFORMATION unchanged{};
  ASSERT_TRUE(GetStoreInformation(&unchanged));
  EXPECT_EQ(unchanged.dwStoreSize, small.dwStoreSize);
}

// The smaller of the two figures wins: a maximum of 300 MB on a 128 MB machine is cut to the 64 MB
// of storage, while a maximum of 100 MB holds on a machine that could have given 300.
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
  // 128 MB of memory gives 64 MB of storage, which is where the sizes 0x4000000 and 0x4000001
  // below come from.
  engine.SetAvailable(0x12C00000, 128 * kMB);
  ASSERT_TRUE(engine.CreatePrimaryStorage(4096));
  BYTE* view = engine.PrimaryStorage();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[0x4000000 - 1], 0) << "the whole size is mapped";
  // The pattern covers twice the layout, so the next start shows both what is zeroed and what is
  // left. A later, larger layout relies on being zeroed at its own start.
  std::memset(view, 0x5A, 8192);

  ASSERT_TRUE(engine.CreatePrimaryStorage(4096));
  EXPECT_EQ(engine.PrimaryStorage(), view) << "the mapping stays from one start to the next";
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[4095], 0);
  EXPECT_EQ(view[4096], 0x5A) << "bytes the layout does not use are left alone";
  EXPECT_TRUE(engine.Reports().empty());

  // One byte more than the storage is refused, and the refusal is only in the return value.
  EXPECT_FALSE(engine.CreatePrimaryStorage(0x4000001)) << "a layout beyond the storage";
  engine.DestroyPrimaryStorage();
  EXPECT_EQ(engine.PrimaryStorage(), nullptr);
  // Destroying storage that is already gone is allowed and leaves no report.
  engine.DestroyPrimaryStorage();
  EXPECT_TRUE(engine.Reports().empty());
}

// A fresh mapping has the bytes of the layout in memory before the first cycle writes them: a
// page faulted in under the acquisition lock costs the first pass its time.
TEST(AcquisitionStorage, AFreshMappingHasTheUsedBytesInMemory) {
  StillEngine engine;
  engine.SetAvailable(0x12C00000, 128 * kMB);
  constexpr unsigned long kUsed = 3 * kMB;
  ASSERT_TRUE(engine.CreatePrimaryStorage(kUsed));
  BYTE* view = engine.PrimaryStorage();
  ASSERT_NE(view, nullptr);
  const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
  // mincore fills one byte for each page, and bit 0 of it says whether the page is in memory.
  std::vector<unsigned char> resident(kUsed / page);
  ASSERT_EQ(mincore(view, kUsed, resident.data()), 0);
  EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) == 0; }), 0)
      << "pages of the layout left to fault in";
  unsigned char far = 1;
  // 32 MB is well past the 3 MB in use but still inside the 64 MB mapping, so the address is valid
  // for mincore.
  ASSERT_EQ(mincore(view + 32 * kMB, page, &far), 0);
  EXPECT_EQ(far & 1, 0) << "the storage the layout does not use stays untouched";
  engine.DestroyPrimaryStorage();
}

// A 4 by 3 time ring whose cell i holds the element {i, 0x80 + i}.
struct RingFixture {
  RingFixture(int index, unsigned long quantity, POINT last) {
    engine.GetAxisSynchro(Axes(acq::eTime, index));
    engine.SetPatch(4, 3);
    // The count follows the choice of axes, which can set it back to 0. 12 or more fills the ring
    // when time drives both axes.
    engine.SetQuantity(quantity);
    link.last = last;
    for (BYTE i = 0; i < 12; ++i) {
      source.push_back(i);
      source.push_back(static_cast<BYTE>(0x80 + i));
    }
  }
  // Builds the bytes expected for a list of cells, in the order in which they should leave the
  // engine.
  static std::vector<BYTE> InOrder(std::vector<int> cells) {
    std::vector<BYTE> bytes;
    for (int cell : cells) {
      bytes.push_back(static_cast<BYTE>(cell));
      bytes.push_back(static_cast<BYTE>(0x80 + cell));
    }
    return bytes;
  }
  // The link is declared before the engine because members are built in this order and destroyed
  // in reverse: the engine receives the link's address and must not outlive it.
  RecordingLink link;
  StillEngine engine{&link};
  std::vector<BYTE> source;
};

// After a last write in row 1 of a time ring, row 2 is the oldest, so cells 8 to 11 go first. With
// the index off the turn is within each row: after column 1, every row starts at its column 2, as
// in 2, 3, 0, 1.
TEST(AcquisitionStorage, DataSectionBlocksStartAtTheOldestCell) {
  struct Case {
    const char* name;
    int index;
    unsigned long quantity;
    POINT last;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"not wrapped", acq::eTime, 7, {2, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"time ring after the last row 1", acq::eTime, 20, {3, 1}, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"time line after the last column 1", acq::eOff, 20, {1, 0}, {2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9}},
  };
  for (const Case& c : cases) {
    RingFixture ring(c.index, c.quantity, c.last);
    const std::vector<BYTE> expected = RingFixture::InOrder(c.order);

    // Five bytes before and three after the 24 of data keep 0xEE, so a write outside the range
    // from offset 5 shows at bytes 4 and 29.
    std::vector<BYTE> view(5 + 24 + 3, 0xEE);
    EXPECT_EQ(ring.engine.WritePrimaryBuffer(ring.source.data(), 5, nullptr, view.data(), 24, 2, 8, nullptr), 0) << c.name;
    EXPECT_EQ(std::vector<BYTE>(view.begin() + 5, view.begin() + 29), expected) << c.name;
    EXPECT_EQ(view[4], 0xEE) << c.name;
    EXPECT_EQ(view[29], 0xEE) << c.name;

    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    RecordingProgress progress;
    // With a stream and no view the same bytes go to the file, from offset 3.
    EXPECT_EQ(ring.engine.WritePrimaryBuffer(ring.source.data(), 3, stream, nullptr, 24, 2, 2, &progress), 0) << c.name;
    std::vector<BYTE> file(27);
    std::rewind(stream);
    ASSERT_EQ(std::fread(file.data(), 1, file.size(), stream), file.size());
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 3, file.end()), expected) << c.name;
    EXPECT_EQ(progress.opened, 2u);
    // The last position told is the full byte count, so the display ends complete.
    EXPECT_EQ(progress.positions.back(), 24);

    // Reading back puts the oldest cell first.
    std::vector<BYTE> back(24, 0);
    // The file is already in order of age. Reading does not turn it back into ring order, so the
    // result equals the expected order and not the source.
    EXPECT_EQ(ring.engine.ReadPrimaryBuffer(back.data(), 3, stream, 24, 2, 7, nullptr), 0) << c.name;
    EXPECT_EQ(back, expected) << c.name;
    std::fclose(stream);
  }
}

// A one-line array under a patch of three rows whose oldest point is in row 2: only the line the
// array holds is read, from its first column.
TEST(AcquisitionStorage, AnArrayOfOneLineIsReadWithinItsLine) {
  RingFixture ring(acq::eTime, 20, {3, 1});
  // The array is 8 bytes long, while row 2 of the patch would begin at byte 16.
  const std::vector<BYTE> line(ring.source.begin(), ring.source.begin() + 8);
  std::vector<BYTE> view(8, 0xEE);
  EXPECT_EQ(ring.engine.WritePrimaryBuffer(line.data(), 0, nullptr, view.data(), 8, 2, 8, nullptr), 0);
  EXPECT_EQ(view, RingFixture::InOrder({0, 1, 2, 3}));
}

// 20000 runs of one byte are 200 to a percent, so telling the progress at every run would give
// 20000 updates instead of about a hundred.
TEST(AcquisitionStorage, ProgressMovesAtMostEveryPercent) {
  StillEngine engine;
  engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
  engine.SetPatch(1, 20000);  // every cell its own run
  std::vector<BYTE> source(20000, 1), view(20000);
  RecordingProgress progress;
  EXPECT_EQ(engine.WritePrimaryBuffer(source.data(), 0, nullptr, view.data(), 20000, 1, 2, &progress), 0);
  EXPECT_LE(progress.positions.size(), 102u);
  EXPECT_EQ(progress.high, 20000);
  EXPECT_EQ(progress.positions.back(), 20000);
}

TEST(AcquisitionStorage, StreamFailuresAreReportedNotPassedAsSuccess) {
  RingFixture ring(acq::eTime, 5, {0, 0});
  char small[8];
  FILE* tooSmall = fmemopen(small, sizeof(small), "w");
  ASSERT_NE(tooSmall, nullptr);
  // Without a buffer the write itself meets the end of the 8 bytes; with one, the failure might
  // appear only when the stream is flushed or closed.
  std::setvbuf(tooSmall, nullptr, _IONBF, 0);
  EXPECT_EQ(ring.engine.WritePrimaryBuffer(ring.source.data(), 0, tooSmall, nullptr, 24, 2, 2, nullptr),
            static_cast<long>(0x8000FFFF));
  std::fclose(tooSmall);
  // With neither a stream nor a view there is nowhere to write, and this gives the same code as a
  // failed write.
  EXPECT_EQ(ring.engine.WritePrimaryBuffer(ring.source.data(), 0, nullptr, nullptr, 24, 2, 2, nullptr),
            static_cast<long>(0x8000FFFF));

  char data[10] = {};
  FILE* shortFile = fmemopen(data, sizeof(data), "r");
  ASSERT_NE(shortFile, nullptr);
  std::vector<BYTE> back(24);
  // The stream holds 10 bytes of the 24 asked for; a partial read counts as a failure, and so does
  // the next one, from an offset far past the end.
  EXPECT_EQ(ring.engine.ReadPrimaryBuffer(back.data(), 0, shortFile, 24, 2, 7, nullptr), static_cast<long>(0x80004005));
  EXPECT_EQ(ring.engine.ReadPrimaryBuffer(back.data(), 4000, shortFile, 24, 2, 7, nullptr), static_cast<long>(0x80004005));
  std::fclose(shortFile);
  // Four calls have failed but only two reports are there, so the return value is what a caller
  // has to check.
  EXPECT_EQ(ring.engine.Reports(), (std::vector<Report>{{u"FileIO", 209}, {u"FileIO", 196}}));
}

}  // namespace
