#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "Application/Foundation/Basekit/CCircularBuffer.h"
#include "Platform/Kernel/Clock.h"

namespace {

using Item = std::array<BYTE, 8>;

Item MakeItem(BYTE value) {
  Item item;
  item.fill(value);
  return item;
}

class CCircularBufferTest : public ::testing::Test {
 protected:
  platform::ManualClock clock;  // so that a blocked reader shows as a sleeper
};

}  // namespace

TEST_F(CCircularBufferTest, OverflowKeepsTheCountAtTheCapacity) {
  CCircularBuffer buffer(4, 8, FALSE);
  EXPECT_EQ(buffer.GetBufferLength(), 32);
  for (BYTE i = 1; i <= 4; ++i) EXPECT_EQ(buffer.WriteItem(MakeItem(i).data()), CCircularBuffer::eBufferDone);
  EXPECT_EQ(buffer.GetNotReadItemQty(), 4u);
  EXPECT_EQ(buffer.WriteItem(MakeItem(5).data()), CCircularBuffer::eBufferOverflow);
  EXPECT_EQ(buffer.GetNotReadItemQty(), 4u);
  Item out{};
  EXPECT_EQ(buffer.ReadItem(out.data()), CCircularBuffer::eBufferDone);
  EXPECT_EQ(out, MakeItem(5)) << "the oldest unread item was overwritten";

  // The consumer gets back in step: the fourth write ended exactly at the end, so the writer
  // went on at the start.
  buffer.SetReadPositionToWritePosition();
  EXPECT_EQ(buffer.GetNotReadItemQty(), 0u);
  EXPECT_EQ(buffer.WriteItem(MakeItem(6).data()), CCircularBuffer::eBufferDone);
  EXPECT_EQ(buffer.ReadItem(out.data()), CCircularBuffer::eBufferDone);
  EXPECT_EQ(out, MakeItem(6));
  EXPECT_EQ(buffer.ReadItem(out.data()), CCircularBuffer::eBufferNothingToRead) << "at once, without waiting";
}

TEST_F(CCircularBufferTest, BytesWrapAroundTheEnd) {
  CCircularBuffer buffer(10, FALSE);
  const char* text = "abcdefghij";
  EXPECT_EQ(buffer.Write(text, 7), CCircularBuffer::eBufferDone);
  char out[16] = {};
  long size = 5;
  EXPECT_EQ(buffer.Read(out, &size), CCircularBuffer::eBufferDone);
  EXPECT_EQ(std::string(out, 5), "abcde");
  EXPECT_EQ(buffer.Write(text + 3, 7), CCircularBuffer::eBufferDone);  // wraps
  size = 9;
  EXPECT_EQ(buffer.Read(out, &size), CCircularBuffer::eBufferDone);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(std::string(out, 9), "fgdefghij");
  EXPECT_EQ(buffer.GetNotReadItemQty(), 0u) << "a byte buffer counts bytes";
}

TEST_F(CCircularBufferTest, ReadsWithoutWaitingGiveWhatIsThere) {
  CCircularBuffer buffer(16, FALSE);
  char out[16] = {};
  long size = 8;
  EXPECT_EQ(buffer.Read(out, &size), CCircularBuffer::eBufferNothingToRead);
  EXPECT_EQ(size, 0);
  buffer.Write("xyz", 3);
  size = 8;
  EXPECT_EQ(buffer.Read(out, &size), CCircularBuffer::eBufferDone);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(std::string(out, 3), "xyz");

  CCircularBuffer items(4, 8, FALSE);
  items.Write("half", 4);
  Item item{};
  EXPECT_EQ(items.ReadItem(item.data()), CCircularBuffer::eBufferNothingToRead);
  items.Write("rest", 4);
  EXPECT_EQ(items.ReadItem(item.data()), CCircularBuffer::eBufferDone) << "the half item stayed unread";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item.data()), 8), "halfrest");
}

TEST_F(CCircularBufferTest, BadArgumentsAreRefused) {
  CCircularBuffer buffer(8, FALSE);
  CCircularBuffer none(0, FALSE);
  CCircularBuffer bytes(8, TRUE);
  char data[16] = {};
  long size = 4;
  struct Case {
    const char* what;
    CCircularBuffer::eBufferResult result, expected;
  } cases[] = {
      {"no data", buffer.Write(nullptr, 4), CCircularBuffer::eBufferNoData},
      {"size 0", buffer.Write(data, 0), CCircularBuffer::eBufferNoData},
      {"larger than the buffer", buffer.Write(data, 9), CCircularBuffer::eBufferTooLarge},
      {"no storage", none.Write(data, 1), CCircularBuffer::eBufferNoStorage},
      {"no storage to read", none.Read(data, &size), CCircularBuffer::eBufferNothingToRead},
      {"no size", buffer.Read(data, nullptr), CCircularBuffer::eBufferNothingToRead},
      {"an item of a byte buffer", bytes.WriteItem(data), CCircularBuffer::eBufferNoData},
      {"an item read from a byte buffer", bytes.ReadItem(data), CCircularBuffer::eBufferNothingToRead},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  long tooMany = 9;
  EXPECT_EQ(buffer.Read(data, &tooMany), CCircularBuffer::eBufferNothingToRead);
}

TEST_F(CCircularBufferTest, ABlockedReaderIsReleasedBySwitchingWaitingOff) {
  CCircularBuffer buffer(4, 8, TRUE);
  std::atomic<int> result{-1};
  std::thread reader([&] {
    Item item{};
    result = buffer.ReadItem(item.data());
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  EXPECT_EQ(result, -1);
  buffer.EnableWaitForDataOnRead(FALSE);
  reader.join();
  EXPECT_EQ(result, CCircularBuffer::eBufferAborted);
  Item item{};
  EXPECT_EQ(buffer.ReadItem(item.data()), CCircularBuffer::eBufferNothingToRead) << "no waiting any more";
}

TEST_F(CCircularBufferTest, AWaitingReadBlocksUntilAllHasCome) {
  CCircularBuffer buffer(32, TRUE);
  char out[16] = {};
  long size = 10;
  std::atomic<int> result{-1};
  std::thread reader([&] { result = buffer.Read(out, &size); });
  buffer.Write("0123", 4);
  ASSERT_TRUE(clock.WaitForSleepers(1)) << "the reader took what came and waits for the rest";
  EXPECT_EQ(result, -1);
  buffer.Write("456789", 6);
  reader.join();
  EXPECT_EQ(result, CCircularBuffer::eBufferDone);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(out, 10), "0123456789");
}
