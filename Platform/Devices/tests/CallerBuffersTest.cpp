// Caller buffers: loans of this process, and the copies a request from another process brings,
// which are all that its keys reach while the request runs.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Devices/CallerBuffers.h"

namespace {

using platform::CallerBufferCopies;
using platform::FindCallerBuffer;

TEST(CallerBuffersTest, TheRecordsThatNameBuffersAndWhere) {
  struct Case {
    DWORD code;
    std::vector<DWORD> offsets;
  } cases[] = {
      {3005, {28}},     // binary partition operation: the data
      {3009, {8, 12}},  // format: the data-partition and binary-partition tables
      {3026, {0}},      // IPL write: the image
      {3000, {}},
      {3016, {}},
      {0x17003A, {}},
  };
  for (const Case& c : cases) {
    auto offsets = platform::CallerBufferKeyOffsets(c.code);
    EXPECT_EQ(std::vector<DWORD>(offsets.begin(), offsets.end()), c.offsets) << c.code;
  }
}

TEST(CallerBuffersTest, CopiesHideTheLoansOfTheProcessWhileInPlace) {
  // Keys with the two low bits clear are never loans of this process.
  BYTE own[8] = {};
  platform::CallerBufferLoan loan(own, sizeof own);
  ASSERT_NE(loan.Key(), 0u);
  ASSERT_EQ(FindCallerBuffer(loan.Key()).data, own);

  const BYTE brought[3] = {1, 2, 3};
  {
    CallerBufferCopies copies;
    EXPECT_TRUE(copies.Add(0x12340000, brought, sizeof brought));
    EXPECT_FALSE(copies.Add(0x12340000, brought, 1));  // one key once
    EXPECT_FALSE(copies.Add(0, brought, 1));
    EXPECT_TRUE(copies.Add(0x12350000, brought, 0));

    // A key of this process's own loans reaches nothing.
    EXPECT_EQ(FindCallerBuffer(loan.Key()).data, nullptr);
    // A brought key reaches the copy, with the size it came with; an empty copy reaches nothing.
    platform::CallerBuffer found = FindCallerBuffer(0x12340000);
    ASSERT_NE(found.data, nullptr);
    EXPECT_NE(found.data, brought);
    EXPECT_EQ(found.size, 3u);
    found.data[1] = 9;
    EXPECT_EQ(FindCallerBuffer(0x12350000).data, nullptr);
    EXPECT_EQ(copies.Entries()[0].second, (std::vector<BYTE>{1, 9, 3}));
    EXPECT_EQ(brought[1], 2);

    // Another thread keeps its own view.
    BYTE* seen = nullptr;
    std::thread([&] { seen = FindCallerBuffer(loan.Key()).data; }).join();
    EXPECT_EQ(seen, own);

    // What code run for the request lends on this thread is its own and stays reachable.
    BYTE later[2] = {};
    {
      platform::CallerBufferLoan nested(later, sizeof later);
      EXPECT_EQ(FindCallerBuffer(nested.Key()).data, later);
    }

    {
      CallerBufferCopies inner;
      EXPECT_EQ(FindCallerBuffer(0x12340000).data, nullptr);
    }
    EXPECT_NE(FindCallerBuffer(0x12340000).data, nullptr);
  }
  EXPECT_EQ(FindCallerBuffer(loan.Key()).data, own);
  EXPECT_EQ(FindCallerBuffer(0x12340000).data, nullptr);
}

}  // namespace
