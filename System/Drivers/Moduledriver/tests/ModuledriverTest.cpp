/*
 * Checks the two pieces of driver logic tested here without a board: splitting a request header
 * from its record, and the device state machine. Both tests are driven by tables, the first of
 * hand-made inputs and the second of every pair of states. The failure messages name the table
 * row, so a broken case can be found directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/CDeviceState.h"

namespace {

TEST(ModuledriverHeader, OnlyAWholeConsistentHeaderSelectsTheSubUnit) {
  auto header = [](DWORD size, DWORD magic, WORD subUnit, int checksumError, size_t total) {
    std::vector<BYTE> in(total, 0x5A);
    std::memcpy(in.data(), &size, 4);
    std::memcpy(in.data() + 4, &magic, 4);
    DWORD version = 1;
    std::memcpy(in.data() + 8, &version, 4);
    std::memcpy(in.data() + 12, &subUnit, 2);
    in[14] = in[15] = 0;
    DWORD sum = 0;
    // The sum covers the header up to, but not including, its last four bytes, where it is stored.
    // For size 20, the right magic, version 1 and sub-unit 1, bytes 0 to 15 add up to 831, and the
    // low byte 0x3F is kept; a checksumError of 1 stores 0x40 instead.
    for (DWORD i = 0; i + 4 < size && i < total; ++i) sum += in[i];
    sum = (sum + checksumError) & 0xFF;
    if (total >= 20) std::memcpy(in.data() + 16, &sum, 4);
    return in;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> in;
    DWORD offset;
    WORD subUnit;
  };
  const Case cases[] = {
      {"header and record", header(20, 0xDEADC0DE, 1, 0, 26), 20, 1},
      {"header alone", header(20, 0xDEADC0DE, 1, 0, 20), 20, 1},
      {"wrong checksum", header(20, 0xDEADC0DE, 1, 1, 26), 0, 0},
      {"wrong magic", header(20, 0xDEADBEEF, 1, 0, 26), 0, 0},
      {"size below 20", header(16, 0xDEADC0DE, 1, 0, 26), 0, 0},
      {"size beyond the input", header(40, 0xDEADC0DE, 1, 0, 26), 0, 0},
      {"input shorter than a header", std::vector<BYTE>(19, 0xDE), 0, 0},
  };
  for (const Case& c : cases) {
    acqdriver::RequestInput split =
        acqdriver::SplitRequestHeader(c.in.data(), static_cast<DWORD>(c.in.size()));
    // A refused header is not an error: the whole input comes back as the record, at offset 0 and
    // for sub-unit 0.
    EXPECT_EQ(split.data, c.in.data() + c.offset) << c.what;
    EXPECT_EQ(split.size, c.in.size() - c.offset) << c.what;
    EXPECT_EQ(split.subUnit, c.subUnit) << c.what;
  }
}

TEST(ModuledriverDeviceState, OnlyTheDeclaredTransitionsAreAccepted) {
  using S = CDeviceState::EState;
  // The order follows the enum values 0 to 3, so the same index serves this array, the rows and
  // columns of the table and the paths. Of the 16 pairs, four are refused.
  const S states[] = {S::eReady, S::eOpen, S::eHeld, S::eCreated};
  // accepted[from][to]
  const bool accepted[4][4] = {
      {true, true, false, true},    // ready
      {true, true, true, true},     // open
      {false, true, true, true},    // held
      {true, false, false, true},   // created
  };
  for (int from = 0; from < 4; ++from) {
    for (int to = 0; to < 4; ++to) {
      CDeviceState state;
      // Walk to `from` through accepted steps.
      const S path[4][3] = {{S::eReady, S::eReady, S::eReady},
                            {S::eReady, S::eOpen, S::eOpen},
                            {S::eReady, S::eOpen, S::eHeld},
                            {S::eCreated, S::eCreated, S::eCreated}};
      // A new object starts as created, so each path begins there. Repeated entries only fill the
      // row to three steps and pass because the current state is accepted again.
      for (S step : path[from]) ASSERT_TRUE(state.RequestState(step));
      ASSERT_EQ(state.GetState(), states[from]);
      EXPECT_EQ(state.RequestState(states[to]), accepted[from][to]) << from << " -> " << to;
      // A refused request must also leave the state as it was.
      EXPECT_EQ(state.GetState(), accepted[from][to] ? states[to] : states[from]);
    }
  }
}

}  // namespace
