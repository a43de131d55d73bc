// The eddy-current driver: loaded by the device manager as ECT1:, its I/O controls with their
// exact replies, the checks on buffers, sub-units and indexes, and the module it programs.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/WinError.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Modules/EddyCurrentModule.h"
#include "Simulator/TestSupport/DriverOnBoard.h"

namespace {

using Bytes = std::vector<BYTE>;

// SetUp runs anew for each test, so each one starts from its own boot of the driver; inside a
// test, however, the calls build on each other.
class EddycardDriver : public sim::testing::DriverOnBoard {
 protected:
  // The prefix ECT and index 1 make up the device name ECT1:, and the driver is reached through
  // its ECT_ exports rather than by direct calls on the class.
  void SetUp() override {
    BootDriver({u"Drivers\\KestrixNDT\\KBRN826", u"Storage Card\\App\\UT\\Hardware\\KBRN826\\Eddycard.dll", u"ECT", 1,
                u"ECT1:"});
  }
  void TearDown() override { ShutDownDriver(); }
};

// Codes are written as raw numbers here, so a changed constant in the driver's header shows up as
// a failure instead of moving the test along with it.
TEST_F(EddycardDriver, AnswersItsIoControlsWithExactReplies) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    Bytes out;
  };
  // The rows run in order on one driver. The selector rows depend on it: 3 is set, 6 is refused,
  // and the read must still give 3. Refusals also count as successful calls, with the error
  // carried in the reply.
  const Case cases[] = {
      {"base addresses", 0x80040835, {}, {0x00, 0x00, 0x00, 0xE4, 0x00, 0x00, 0x10, 0xE4}},
      {"sub-unit count", 0x800E0802, {}, {2, 0}},
      {"active inputs", 0x8004082F, {}, {0x0F}},
      {"N1 of sub-unit 1", 0x8004081E, {1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 64, 0}},
      {"N1 shift of sub-unit 0", 0x8004081F, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}},
      {"rate limiter, first step", 0x8004083B, {}, {0, 0, 0, 0}},
      {"module status", 0x800E0800, {}, {0, 0, 0, 0}},
      {"zero byte refused", 0x800E0803, {1}, {0x04, 0x00, 0x0B, 0x80}},
      {"zero byte taken", 0x800E0803, {0}, {0, 0, 0, 0}},
      {"selector set", 0x800E0805, {3}, {3, 0, 0, 0}},
      {"selector too large", 0x800E0805, {6}, {0x15, 0x00, 0x0B, 0x80}},
      {"selector read", 0x800E0806, {}, {3}},
      {"interrupt line", 0x800E080C, {}, {10}},
      {"family code", 0x800E080F, {}, {0x0A, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The length of the expected reply is also the buffer size offered. That picks the form of the
    // answer: the sub-unit count is asked for in 2 bytes here, and in 4 bytes in
    // ProgramsTheModuleWithExactReplies.
    Reply reply = Call(c.code, c.in, static_cast<DWORD>(c.out.size()));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.returned, c.out.size());
    EXPECT_EQ(reply.out, c.out);
  }
  // The rate limiter's record is all zeros, compared over its full length of 1032 bytes.
  Reply record = Call(0x80040827, {}, 1032);
  ASSERT_TRUE(record.ok);
  EXPECT_EQ(record.out, Bytes(1032, 0));
}

// Calls that must fail outright, with FALSE and a last error, as opposed to values refused through
// a status in the reply.
TEST_F(EddycardDriver, RefusesShortBuffersUnknownCodesAndMissingSubUnits) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    DWORD outSize;
    DWORD error;
  };
  // Each row breaks one condition and keeps the rest valid, so the error can be traced to a single
  // check. Sub-unit 2 is the first one missing, as the default configuration has sub-units 0 and
  // 1.
  const Case cases[] = {
      {"N1 reply of 8 bytes", 0x8004081E, {0, 0, 0, 0}, 8, ERROR_INSUFFICIENT_BUFFER},
      {"N1 without input", 0x8004081E, {}, 12, ERROR_INVALID_PARAMETER},
      {"N1 of sub-unit 2", 0x8004081E, {2, 0, 0, 0}, 12, ERROR_INVALID_PARAMETER},
      {"base addresses into 4 bytes", 0x80040835, {}, 4, ERROR_INSUFFICIENT_BUFFER},
      {"board information cut short", 0x800E0826, Bytes(100, 1), 1, ERROR_INVALID_PARAMETER},
      {"unknown code", 0x80040899, {}, 16, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, c.outSize);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
}

// Checks the acknowledging byte through the loaded driver. The stored bytes are compared in
// RepliesFollowItsConfiguration, where the device object is at hand.
TEST_F(EddycardDriver, KeepsTheBoardInformation) {
  Bytes information(164);
  // The cast wraps at 256: byte 37 would be 259 and becomes 3.
  for (size_t i = 0; i < information.size(); ++i) information[i] = static_cast<BYTE>(i * 7);
  Reply reply = Call(0x800E0826, information, 1);
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.out, Bytes{1});
}

// Little-endian pieces of a record, written out by hand.
Bytes U16(uint16_t v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
// Least significant byte first: 100000 (0x000186A0) becomes A0 86 01 00.
Bytes U32(uint32_t v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}
// Copies the double's bytes as they lie in memory, which is also how the driver reads and writes
// its f64 fields; a comparison of such bytes is exact to the last bit.
Bytes F64(double v) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &v, 8);
  return bytes;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// `size` zero bytes with the given pieces at their offsets.
Bytes At(size_t size, std::initializer_list<std::pair<size_t, Bytes>> fields) {
  Bytes all(size, 0);
  for (const auto& [offset, bytes] : fields) std::copy(bytes.begin(), bytes.end(), all.begin() + offset);
  return all;
}
// Frequency record of 16 bytes: index at 0, two bytes of padding, signed hertz at 4, value at 8.
// The cast keeps the bits of a negative frequency, so -7 arrives in the driver as -7.
Bytes Context(uint16_t context, int32_t hertz, double value) {
  return Cat({U16(context), U16(0), U32(static_cast<uint32_t>(hertz)), F64(value)});
}
// Index at 0 and value at 8, with zeros between. The drive level control reads the same two
// offsets, so its rows use this helper as well, with a context number in place of the entry.
Bytes Entry(uint16_t entry, double gain) { return Cat({U16(entry), Bytes(6, 0), F64(gain)}); }

TEST_F(EddycardDriver, ProgramsTheModuleWithExactReplies) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    Bytes out;
  };
  // Context replies are laid out as status at 0, index at 4, the three multiplexer bytes at 8,
  // frequency at 12 and value at 16. The rows build on each other: context 1 answers 100000 Hz to
  // its drive level because an earlier row set it, and context 3, which was never given a
  // frequency, answers 0. The multiplexer row likewise returns the level 6.0 sent before.
  const Case cases[] = {
      {"context quantity", 0x800E0801, U16(2), U32(0)},
      {"entries 0 to 3", 0x8004082E, U16(0x000F), U32(0)},
      {"frequency of context 1", 0x80040810, Context(1, 100000, 0.5),
       At(24, {{4, U16(1)}, {12, U32(100000)}, {16, F64(0.5)}})},
      {"frequency above the generator's", 0x80040810, Context(0, 20000000, 2.0),
       At(24, {{12, U32(10000000)}, {16, F64(2.0)}})},
      {"frequency below it", 0x80040810, Context(2, -7, 0),
       At(24, {{4, U16(2)}, {12, U32(5)}, {16, F64(0)}})},
      {"drive level 3.0 sent as 6.0", 0x80040814, Entry(1, 6.0),
       At(24, {{4, U16(1)}, {12, U32(100000)}, {16, F64(6.0)}})},
      {"drive level held at 10", 0x80040814, Entry(3, 31.0), At(24, {{4, U16(3)}, {16, F64(20.0)}})},
      {"multiplexer of context 1", 0x80040816, Bytes{1, 0, 2, 1, 2, 3},
       At(24, {{4, U16(1)}, {8, Bytes{1, 2, 3}}, {12, U32(100000)}, {16, F64(6.0)}})},
      {"gain of entry 1", 0x80040830, Entry(1, 12.5), At(24, {{4, U16(1)}, {16, F64(12.5)}})},
      {"gain of entry 4 held at 40 dB", 0x80040830, Entry(4, 52.5), At(24, {{4, U16(4)}, {16, F64(40.0)}})},
      {"negative gain held at 0 dB", 0x80040830, Entry(2, -3), At(24, {{4, U16(2)}, {16, F64(0.0)}})},
      {"probe connection status", 0x80040822, {}, At(9, {{8, Bytes{1}}})},
      {"probe connection enabled", 0x8004083E, Bytes{1, 1}, U32(0)},
      {"input 3", 0x8004082B, Bytes{3}, U32(0)},
      {"generators", 0x800E0825, Cat({U32(1), U32(1)}), U32(0)},
      {"pace on", 0x80040837, {}, U32(0)},
      {"pace off", 0x80040838, {}, U32(0)},
      {"parsing quantity in 4 bytes", 0x800E0802, {}, U32(2)},
      {"active inputs in 4 bytes", 0x8004082F, {}, U32(0x0F)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, static_cast<DWORD>(c.out.size()));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.returned, c.out.size());
    EXPECT_EQ(reply.out, c.out);
  }
  // What the driver was told is the module's, where the DSP program reads it.
  sim::EddyCurrentSettings module = board->FindModel<sim::Mainboard>()->Dsp().EcModule()->Settings();
  // The quantity is 2 although contexts 2 and 3 were programmed above: setting up a context does
  // not bring it into use.
  EXPECT_EQ(module.contextQuantity, 2);
  EXPECT_EQ(module.entryMask, 0xF);
  EXPECT_EQ(module.contexts[1].frequency, 100000u);
  EXPECT_EQ(module.contexts[1].doubleLevel, 6.0);
  EXPECT_EQ(module.contexts[1].transmitter, 3);
  // Entry 1 of the record is element 0 of the array.
  EXPECT_EQ(module.entryGain[0], 12.5);
  EXPECT_EQ(module.input, 3);
  EXPECT_EQ(module.secondGenerator, 1u);
  // The table switched the pace on and then off, so the later row must win.
  EXPECT_FALSE(module.paceOn);
  // With no output buffer there is nowhere to put a status; the module's own settings show that
  // the control was applied.
  ASSERT_TRUE(Call(0x80040837, {}, 0).ok) << "the engine's output is not needed";
  EXPECT_TRUE(board->FindModel<sim::Mainboard>()->Dsp().EcModule()->Settings().paceOn);
}

// Every row of the first table is a well-formed call with a value the module cannot take. The
// second table holds short buffers, which fail before the module is involved.
TEST_F(EddycardDriver, RefusesIndexesAndValuesTheModuleDoesNotHave) {
  struct Case {
    const char* name;
    DWORD code;
    Bytes in;
    DWORD outSize;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Most indexes sit just past a limit: context 16 of 16, entries 0 and 5 around the valid 1 to 4,
  // input 5 after 4. Quantity 17 is refused because 16 is the largest count. The last row puts the
  // NaN in level 15, at 512 + 8 x 15 = 632, the final eight bytes of the record, so a check that
  // stopped early would miss it.
  const Case cases[] = {
      {"frequency of context 16", 0x80040810, Context(16, 1000, 0), 24},
      {"bandwidth not a number", 0x80040810, Context(0, 1000, nan), 24},
      {"negative bandwidth", 0x80040810, Context(0, 1000, -1), 24},
      {"drive level of context 16", 0x80040814, Entry(16, 2), 24},
      {"drive level not a number", 0x80040814, Entry(0, nan), 24},
      {"multiplexer of context 300", 0x80040816, Bytes{0x2C, 0x01, 2, 0, 1, 0}, 24},
      {"gain of entry 0", 0x80040830, Entry(0, 10), 24},
      {"gain of entry 5", 0x80040830, Entry(5, 10), 24},
      {"gain not a number", 0x80040830, Entry(1, nan), 24},
      {"entry 4 enabled", 0x8004082E, U16(0x0010), 4},
      {"input 5", 0x8004082B, Bytes{5}, 4},
      {"17 contexts", 0x800E0801, U16(17), 4},
      {"second generator 2", 0x800E0825, Cat({U32(1), U32(2)}), 4},
      {"balance offsets of word 2", 0x8004083D, U32(2), 264},
      {"probe connection flags differ", 0x8004083E, Bytes{1, 0}, 4},
      {"second-generator levels not numbers",
       0x8004083C, At(640, {{512 + 8 * 15, F64(nan)}}), 1032},
  };
  auto module = board->FindModel<sim::Mainboard>()->Dsp().EcModule();
  // Taken once before the loop and compared after it, so a single refused row that altered the
  // module's generation is enough to fail.
  uint64_t generation = module->Settings().generation;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, c.outSize);
    ASSERT_TRUE(reply.ok) << reply.error;
    // Only the status is compared; 5 is what the driver answers for a refusal.
    EXPECT_EQ(Bytes(reply.out.begin(), reply.out.begin() + 4), U32(5));
  }
  EXPECT_EQ(module->Settings().generation, generation) << "a refused control changes nothing";

  // These return FALSE with a last error. A balance reply of 520 bytes would hold the 8-byte head
  // and 64 ratios of 8 bytes, but none of the phases, and a second-generator record of 512 bytes
  // ends exactly where its levels should begin.
  const struct {
    const char* name;
    DWORD code;
    Bytes in;
    DWORD outSize;
    DWORD error;
  } shortCalls[] = {
      {"frequency reply of 16 bytes", 0x80040810, Context(0, 1000, 0), 16, ERROR_INSUFFICIENT_BUFFER},
      {"frequency record of 12 bytes", 0x80040810, Bytes(12, 0), 24, ERROR_INVALID_PARAMETER},
      {"balance into 520 bytes", 0x8004083A, {}, 520, ERROR_INSUFFICIENT_BUFFER},
      {"second-generator balance without levels", 0x8004083C, Bytes(512, 0), 1032, ERROR_INVALID_PARAMETER},
      {"offsets into 100 bytes", 0x8004083D, U32(1), 100, ERROR_INSUFFICIENT_BUFFER},
      {"probe status into 8 bytes", 0x80040822, {}, 8, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const auto& c : shortCalls) {
    SCOPED_TRACE(c.name);
    Reply reply = Call(c.code, c.in, c.outSize);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
}

// Follows one probe through its states: unbalanced, balanced by either control, then unbalanced
// again by a new frequency. The order matters, since the same offsets query is expected to answer
// differently before and after the balance.
TEST_F(EddycardDriver, BalancesTheUsedSlotsAndReportsWhatIsLeft) {
  // Each context spans four slots, one per entry, so two contexts cover slots 0 to 7; the mask
  // below then picks two in each.
  ASSERT_TRUE(Call(0x800E0801, U16(2), 4).ok);
  ASSERT_TRUE(Call(0x8004082E, U16(0x0005), 4).ok);  // entries 0 and 2: slots 0, 2, 4, 6
  const double pi = 3.14159265358979323846;

  // Before a balance the offsets are the probe's own unbalance: 20000 x ratio at its phase.
  Reply unbalanced = Call(0x8004083D, U32(1), 264);
  ASSERT_TRUE(unbalanced.ok);
  EXPECT_EQ(Bytes(unbalanced.out.begin() + 8, unbalanced.out.begin() + 16), Cat({U16(1000), U16(0), U16(0), U16(0)}))
      << "slot 0: 0.05 at 0 degrees; slot 1 unused";

  Reply balance = Call(0x8004083A, {}, 1032);
  ASSERT_TRUE(balance.ok);
  // Ratios start at byte 8 and phases, in radians, at byte 520, eight bytes per slot. The expected
  // values grow by 0.01 and 37 degrees per slot: slot 2 has 0.05 + 2 x 0.01 = 0.07 and 2 x 37 = 74
  // degrees. Slot 0 has phase 0 and needs no entry, and the untouched bytes confirm that unused
  // slots stay zero.
  EXPECT_EQ(balance.out, At(1032, {{8 + 8 * 0, F64(0.05)},
                                  {8 + 8 * 2, F64(0.07)},
                                  {8 + 8 * 4, F64(0.09)},
                                  {8 + 8 * 6, F64(0.11)},
                                  {520 + 8 * 2, F64(74 * pi / 180)},
                                  {520 + 8 * 4, F64(148 * pi / 180)},
                                  {520 + 8 * 6, F64(222 * pi / 180)}}));

  // Two blocks of u32 at 0 and 256, then the f64 levels of contexts 0 and 1 at 512 and 520. The
  // reply must equal the plain balance, since the levels do not enter the result.
  Bytes levels = At(640, {{0, U32(1)}, {256, U32(1)}, {512, F64(2.0)}, {520, F64(2.0)}});
  Reply second = Call(0x8004083C, levels, 1032);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.out, balance.out);

  // The casts keep the two's complement bits, so -15 is sent as F1 FF.
  auto pair = [](int16_t real, int16_t imaginary) {
    return Cat({U16(static_cast<uint16_t>(real)), U16(static_cast<uint16_t>(imaginary))});
  };
  // The query that gave 1000 for slot 0 now gives -15 and -6, the small remainder after balancing.
  // Pairs are four bytes per slot from byte 8, so slot 6 lies at 32.
  Reply offsets = Call(0x8004083D, U32(1), 264);
  ASSERT_TRUE(offsets.ok);
  EXPECT_EQ(offsets.out, At(264, {{8 + 4 * 0, pair(-15, -6)},
                                 {8 + 4 * 2, pair(-9, -2)},
                                 {8 + 4 * 4, pair(-3, 2)},
                                 {8 + 4 * 6, pair(3, 6)}}));
  // Word 0 asks for the noise instead, in the same layout and for the same slots.
  Reply noise = Call(0x8004083D, U32(0), 264);
  ASSERT_TRUE(noise.ok);
  EXPECT_EQ(noise.out, At(264, {{8 + 4 * 0, pair(4, 3)},
                               {8 + 4 * 2, pair(6, 3)},
                               {8 + 4 * 4, pair(5, 3)},
                               {8 + 4 * 6, pair(4, 3)}}));

  // A new frequency unbalances the probe again.
  ASSERT_TRUE(Call(0x80040810, Context(0, 50000, 0), 24).ok);
  // Changing context 0 alone is enough: the flag belongs to the whole module, not to a context.
  EXPECT_FALSE(board->FindModel<sim::Mainboard>()->Dsp().EcModule()->Settings().balanced);
}

// The driver stays loaded while the board is switched off and on, so its device has to be bound to
// the module of the new power cycle.
TEST_F(EddycardDriver, ProgramsTheModuleOfABoardThatCameUpAgain) {
  ASSERT_TRUE(Call(0x800E0801, U16(3), 4).ok);
  board->PowerOff();
  std::string error;
  ASSERT_TRUE(board->PowerOn(&error)) << error;
  // Fetched after PowerOn on purpose of the check: a pointer taken earlier would still show the
  // settings of the module from before the restart.
  auto module = board->FindModel<sim::Mainboard>()->Dsp().EcModule();
  EXPECT_EQ(module->Settings().contextQuantity, 0) << "a module that was switched off knows nothing";
  // Sent through the driver but read from the board's module; the two agree only if the driver was
  // bound again.
  ASSERT_TRUE(Call(0x80040837, {}, 4).ok);
  EXPECT_TRUE(module->Settings().paceOn);
}

// Uses the device class directly, with no board and a module of its own, so the replies can come
// only from the configuration given here.
TEST(EddyCurrentDevice, RepliesFollowItsConfiguration) {
  sim::EddyCurrentConfig config;
  config.subUnits = 3;
  config.activeInputs = 0x05;
  config.n1 = {10, 20, 30};
  config.n1Shift = {1, 2, 3};
  sim::EddyCurrentDevice device(config);
  BYTE out[12];
  DWORD returned = 0;
  // A null input is accepted because this code needs none, and a buffer of 2 bytes selects the u16
  // form of the count.
  ASSERT_TRUE(device.IoControl(0x800E0802, nullptr, 0, out, 2, &returned));
  EXPECT_EQ(out[0], 3);
  // Sub-unit 2 is the last of the three, and the distinct words 30 and 3 show that the right list
  // and the right element are read.
  BYTE index[4] = {2, 0, 0, 0};
  ASSERT_TRUE(device.IoControl(0x8004081F, index, 4, out, 12, &returned));
  EXPECT_EQ(out[10], 3);
  ASSERT_TRUE(device.IoControl(0x8004081E, index, 4, out, 12, &returned));
  EXPECT_EQ(out[10], 30);
  BYTE information[164] = {9, 8, 7};
  ASSERT_TRUE(device.IoControl(0x800E0826, information, 164, out, 1, &returned));
  EXPECT_EQ(device.BoardInformation(), Bytes(information, information + 164));
}

}  // namespace

// The board's profile tells the driver which inputs and how many sub-units the module has.
class EddycardDriverFromProfile : public sim::testing::DriverOnBoard {
 protected:
  void TearDown() override { ShutDownDriver(); }
  // Stands in for SetUp because each test brings its own profile lines. A test must call it before
  // anything else, as the driver is not loaded until then.
  void Boot(const std::string& lines) {
    BootDriver({u"Drivers\\KestrixNDT\\KBRN826", u"Storage Card\\App\\UT\\Hardware\\KBRN826\\Eddycard.dll", u"ECT", 1,
                u"ECT1:"},
               lines);
  }
};

TEST_F(EddycardDriverFromProfile, AnswersTheInputsAndSubUnitsOfTheProfile) {
  // Three sub-units are one more than the default lists cover; the driver extends them with their
  // first word, so sub-unit 2 answers 64. Sub-unit 3 is then the first to be refused.
  Boot("module.active_inputs = 5\nmodule.sub_units = 3\n");
  EXPECT_EQ(Call(0x8004082F, {}, 1).out, Bytes{0x05});
  EXPECT_EQ(Call(0x800E0802, {}, 2).out, (Bytes{3, 0}));
  Reply last = Call(0x8004081E, {2, 0, 0, 0}, 12);
  ASSERT_TRUE(last.ok) << "every sub-unit of the profile has its N1 word";
  EXPECT_EQ(last.out, (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 64, 0}));
  EXPECT_FALSE(Call(0x8004081E, {3, 0, 0, 0}, 12).ok);
}

TEST_F(EddycardDriverFromProfile, KeepsOnlyTheFourInputsAndSixteenSubUnits) {
  // The inputs are read as hexadecimal and masked to four bits, so F3 becomes 03. The sub-unit
  // count is read as decimal, and 40 is held at the limit of 16.
  Boot("module.active_inputs = F3\nmodule.sub_units = 40\n");
  EXPECT_EQ(Call(0x8004082F, {}, 1).out, Bytes{0x03});
  EXPECT_EQ(Call(0x800E0802, {}, 2).out, (Bytes{16, 0}));
}
