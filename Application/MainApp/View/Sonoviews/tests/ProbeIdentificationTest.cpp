// The probe's identification record read from its 1-Wire memory on the simulated board: a
// written record sets the group's probe, a truncated, corrupt or foreign one is refused with its
// status, and pulling the probe out clears what the views knew of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Application/MainApp/Docframe/ProbeRecordCipher.h"
#include "Application/MainApp/View/Sonoviews/ProbeIdentification.h"
#include "Application/MainApp/View/Sonoviews/tests/ProbeRecords.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"
#include "Platform/Kernel/Text.h"
#include "System/Boardservices/OneWire.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace probeidtest {

// Each test gets a simulated board of its own, with a key file under the board's root and a probe
// memory set through the board's controls. Tests build a memory image from a plain record, plug it
// in, then read it back through ReadProbeID or through ProbeIdentity, which also writes to the
// group's probe and wedge. The bus is de-initialised before and after each test, so a test starts
// without the bus set up by the one before.
class ProbeIdentificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OneWire_DeInitBus();
    WriteKey(kKeyLine);
  }
  void TearDown() override { OneWire_DeInitBus(); }
  // Opening the stream truncates the file, so the text replaces the key rather than adding to it.
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next read. An empty text leaves an empty file, not a missing one.
  void WriteKey(const std::string& text) { std::ofstream(board.Root() + "/Windows/ProbeId.prov") << text; }
  // A failed ASSERT here returns from this helper only; the calling test goes on with the failure
  // recorded.
  void Control(const char* name, const std::string& value) {
    std::string error;
    ASSERT_TRUE(board.Board().Controls().Set(name, value, &error)) << error;
  }
  // The memory is filled, as two hex digits per byte, before the probe is made present, so a probe
  // never appears with the preceding contents.
  void Plug(const std::vector<uint8_t>& memory) {
    Control("onewire.memory", Hex(memory.data(), memory.size()));
    Control("onewire.probe", "1");
  }

  // Built with the fixture, before SetUp, which needs the board's root to write the key.
  testing_board::PoweredBoard board{"module = PhasedArray16x128"};
};

// The record's words as the cipher sees them: block 0 is the version words and the type, in
// little-endian order, so that the probe's memory holds TEA of exactly those two words.
TEST_F(ProbeIdentificationTest, TheMemoryHoldsTheEncipheredBlocksAndTheCheckSum) {
  const stUTProbeID record = Record();
  const std::vector<uint8_t> memory = Memory(record);
  // Before enciphering, these words are the bytes 00 00 03 00 03 00 00 00.
  uint32_t block[2] = {0x00030000, 0x00000003};  // reserved 0, version 3; type 3, reserved 0
  TEA_encipher(block, block, kKey);
  // Shifting takes the bytes out low first whatever the host's byte order, so the comparison fixes
  // the layout in the memory.
  const uint8_t expected[8] = {uint8_t(block[0]),       uint8_t(block[0] >> 8), uint8_t(block[0] >> 16),
                               uint8_t(block[0] >> 24), uint8_t(block[1]),      uint8_t(block[1] >> 8),
                               uint8_t(block[1] >> 16), uint8_t(block[1] >> 24)};
  EXPECT_EQ(std::memcmp(memory.data(), expected, 8), 0);
  // The sum is taken over the 512 plain bytes, not the enciphered ones, and follows them low byte
  // first: 0x1234 would be stored as 34 12.
  const uint16_t sum = CalcCRC16(0, reinterpret_cast<const uint8_t*>(&record), 512);
  EXPECT_EQ(memory[512], sum & 0xFF);
  EXPECT_EQ(memory[513], sum >> 8);
}

// One identity and one group pass through all the stages below in order, so each stage starts from
// what the last one left.
TEST_F(ProbeIdentificationTest, APluggedProbeSetsTheGroupsProbeAndWedge) {
  sonoviewstest::SetupDocument document;
  IGroupUTPtr group = document.Group(0);
  sonoviews::ProbeIdentity identity;

  Plug(Memory(Record()));
  EXPECT_EQ(identity.ReadAndApply(0, group, false), eProbeIDRead);
  EXPECT_EQ(identity.m_byProbeIdentified, 1);
  EXPECT_EQ(identity.m_byProbeWithWedgeIdentified, 0);
  IProbeUTPtr probe = group->GetProbeValue(0);
  EXPECT_EQ(platform::ToUtf8(static_cast<const char16_t*>(probe->GetModelNumberValue())), "5L64-A12");
  EXPECT_EQ(platform::ToUtf8(static_cast<const char16_t*>(probe->GetSerialNumberValue())), "PX-0042");
  EXPECT_EQ(probe->GetElementQtyValue(), 64);
  EXPECT_NEAR(probe->GetElementPitchValue(), 0.0006, 1e-12);
  EXPECT_NEAR(probe->GetFrequencyValue(), 5e6, 1e-6);
  EXPECT_EQ(probe->GetTypeValue(), 3);
  EXPECT_NEAR(probe->GetReferencePointValue(), -0.0015, 1e-12);
  EXPECT_EQ(platform::ToUtf8(static_cast<const char16_t*>(group->GetWedgeValue(0)->GetModelNumberValue())), "Contact");

  // A probe with its wedge built in.
  Plug(Memory(WithWedge()));
  // The second record is read with no disconnection in between: a new read replaces the wedge
  // "Contact" and raises the wedge flag.
  EXPECT_EQ(identity.ReadAndApply(0, group, false), eProbeIDRead);
  EXPECT_EQ(identity.m_byProbeWithWedgeIdentified, 1);
  IWedgeUTPtr wedge = group->GetWedgeValue(0);
  EXPECT_EQ(platform::ToUtf8(static_cast<const char16_t*>(wedge->GetModelNumberValue())), "SA12-N55S");
  EXPECT_NEAR(wedge->GetIncidentAngleValue(), 36.1, 1e-9);
  EXPECT_NEAR(wedge->GetProbePrimaryOffsetValue(), -0.0125, 1e-12);
  EXPECT_NEAR(wedge->GetProbeSecondaryOffsetCenteredValue(), 0.007, 1e-12);
  EXPECT_NEAR(wedge->GetProbeHeightOffsetValue(), 0.0052, 1e-12);
  EXPECT_EQ(wedge->GetOrientationOfProbeValue(), eOrientationOfProbeOnWedge_Reversed);
  EXPECT_DOUBLE_EQ(wedge->GetVelocityValue(), 2330);

  // Pulled out: the views forget it.
  Control("onewire.probe", "0");
  // The control only changes the board; the identity learns of the removal by this call.
  identity.OnDisconnected();
  EXPECT_EQ(identity.m_byProbeIdentified, 0);
  EXPECT_EQ(identity.m_byProbeWithWedgeIdentified, 0);
  // In analysis mode nothing is read.
  Plug(Memory(Record()));
  // A valid record is plugged in, so the status comes from the analysis argument and not from a
  // missing probe. The flag was cleared just above, so 0 shows that this call did not set it.
  EXPECT_EQ(identity.ReadAndApply(0, group, true), eProbeIDAnalysis);
  EXPECT_EQ(identity.m_byProbeIdentified, 0);
}

TEST_F(ProbeIdentificationTest, BadRecordsAreRefusedWithTheirStatus) {
  const uint32_t otherKey[4] = {1, 2, 3, 4};
  // The change is made to the plain record before Memory enciphers and sums it. The check sum
  // therefore matches, and only the check of the contents can refuse the record.
  auto broken = [](void (*change)(stUTProbeID&)) {
    stUTProbeID r = Record();
    change(r);
    return Memory(r);
  };
  std::vector<uint8_t> truncated = Memory(Record());
  // Cutting at 300 bytes also loses the check sum, which sits at bytes 512 and 513.
  truncated.resize(300);
  std::vector<uint8_t> flipped = Memory(Record());
  // Byte 100 lies in the enciphered block of bytes 96 to 103, so one changed bit spoils that whole
  // block once deciphered.
  flipped[100] ^= 0x10;
  std::vector<uint8_t> badSum = Memory(Record());
  badSum[513] ^= 0x01;

  // Damage to the stored bytes, or a wrong key, shows as a bad check sum; a well-enciphered record
  // with unacceptable fields shows as a bad record. The eight characters of "..\Setup" exactly
  // cover the model "5L64-A12".
  struct Case {
    const char* name;
    std::vector<uint8_t> memory;
    long status;
  } cases[] = {
      {"truncated record", truncated, eProbeIDBadCheckSum},
      {"one bit changed", flipped, eProbeIDBadCheckSum},
      {"check sum changed", badSum, eProbeIDBadCheckSum},
      {"another key", Memory(Record(), otherKey), eProbeIDBadCheckSum},
      {"model naming a folder", broken([](stUTProbeID& r) { std::memcpy(r.szModel, "..\\Setup", 8); }), eProbeIDBadRecord},
      {"control character", broken([](stUTProbeID& r) { r.szSerialNumber[2] = '\x07'; }), eProbeIDBadRecord},
      {"empty model", broken([](stUTProbeID& r) { std::memset(r.szModel, 0, 20); }), eProbeIDBadRecord},
      {"no elements", broken([](stUTProbeID& r) { r.byElementQty = 0; }), eProbeIDBadRecord},
      {"unknown version", broken([](stUTProbeID& r) { r.wRecordVersion = 9; }), eProbeIDBadRecord},
      {"unknown probe type", broken([](stUTProbeID& r) { r.wProbeType = 11; }), eProbeIDBadRecord},
  };
  sonoviewstest::SetupDocument document;
  IGroupUTPtr group = document.Group(0);
  const _bstr_t before = group->GetProbeValue(0)->GetModelNumberValue();
  for (const Case& c : cases) {
    // Zeros go in first so that bytes of the preceding case cannot complete a shorter image such
    // as the 300-byte one.
    Control("onewire.memory", std::string(2 * kProbeIdMemoryBytes, '0'));
    Plug(c.memory);
    stUTProbeID record;
    long status = -1;
    EXPECT_EQ(ReadProbeID(0, &record, &status), c.status) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    sonoviews::ProbeIdentity identity;
    // Set beforehand, so that the 0 expected below proves a refused read clears an earlier
    // identification.
    identity.m_byProbeIdentified = 1;
    EXPECT_EQ(identity.ReadAndApply(0, group, false), c.status) << c.name;
    EXPECT_EQ(identity.m_byProbeIdentified, 0) << c.name;
    // A refusal must come before anything is written to the group, or the old probe would be left
    // half replaced.
    EXPECT_EQ(group->GetProbeValue(0)->GetModelNumberValue(), before) << c.name;
  }

  // A full 20-character model has no NUL and is still read whole.
  stUTProbeID full = Record();
  std::memcpy(full.szModel, "ABCDEFGHIJKLMNOPQRST", 20);
  Plug(Memory(full));
  stUTProbeID record;
  long status = -1;
  EXPECT_EQ(ReadProbeID(0, &record, &status), eProbeIDRead);
  // The length must stop at the end of the 20-byte field, as no terminator marks it.
  EXPECT_EQ(ProbeIDTextLength(record.szModel), 20u);
}

TEST_F(ProbeIdentificationTest, NoProbeNoKeyOrNoSuchInput) {
  stUTProbeID record;
  long status = -1;
  // The key file is valid here, so only the absent probe can explain the status.
  EXPECT_EQ(ReadProbeID(0, &record, &status), eProbeIDNoProbe);
  EXPECT_EQ(status, eProbeIDNoProbe);
  Plug(Memory(Record()));
  EXPECT_EQ(ReadProbeID(1, &record, &status), eProbeIDBadInput);
  // In turn: an empty file, three words, five words, the line given twice, a misspelt name, and a
  // word of nine digits, which as hexadecimal would need 33 bits.
  for (const char* file : {"", "key = 1 2 3\n", "key = 1 2 3 4 5\n", "key = 1 2 3 4\nkey = 1 2 3 4\n", "kee = 1 2 3 4\n",
                           "key = 123456789 2 3 4\n"}) {
    WriteKey(file);
    EXPECT_EQ(ReadProbeID(0, &record, &status), eProbeIDNoKey) << file;
  }
  // A missing file gives the same status as a malformed one.
  std::remove((board.Root() + "/Windows/ProbeId.prov").c_str());
  EXPECT_EQ(ReadProbeID(0, &record, &status), eProbeIDNoKey);
  WriteKey(kKeyLine);
  // The same probe is read again without replugging or restarting the bus, so the refusals above
  // came from the key alone and a corrected key file takes effect at the next read.
  EXPECT_EQ(ReadProbeID(0, &record, &status), eProbeIDRead);
}

TEST(ProbeIDOrientationTest, OnlyNormalAndReversedAreKept) {
  const struct {
    uint16_t code;
    long orientation;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {0xFFFF, 2}};
  // Codes 0 and 1 map to themselves and the other codes tried to 2; 0xFFFF gives 2 as well, not a
  // negative orientation.
  for (const auto& c : cases) EXPECT_EQ(ProbeIDOrientationToHXTIFFWedgeOrientation(c.code), c.orientation) << c.code;
}

}  // namespace probeidtest
