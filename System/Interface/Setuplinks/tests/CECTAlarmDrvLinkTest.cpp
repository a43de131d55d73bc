// The eddy-current alarms: the 2,608-byte definition with its 40-byte zone entries, condition
// masks, zone geometry, and the hardware of the alarm outputs.
#include <cstring>

#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

namespace setuplinks_test {
namespace {

// The DSP command numbers by which the tests pick alarm definitions and alarm outputs from the
// messages sent.
constexpr uint32_t kDspAlarm = 0x13, kDspAlarmOutput = 0x1B;

// The protected steps of the alarm link, for the tests.
class AlarmLink : public CECTAlarmDrvLink {
 public:
  using CECTAlarmDrvLink::BuildAlarmDefinition;
  using CECTAlarmDrvLink::CECTAlarmDrvLink;
};

// Little-endian fields of a definition built by hand.
class Record {
 public:
  // Starts as 2,608 zero bytes, so a field that a test does not set is expected to be zero in the
  // definition too.
  Record() : m_bytes(2608, 0) {}
  Record& U16(size_t at, WORD v) { return Put(at, v); }
  Record& I16(size_t at, SHORT v) { return Put(at, v); }
  Record& U32(size_t at, DWORD v) { return Put(at, v); }
  Record& I32(size_t at, LONG v) { return Put(at, v); }
  Record& F64(size_t at, double v) { return Put(at, v); }
  const std::vector<BYTE>& bytes() const { return m_bytes; }

 private:
  // Copies as many bytes as the type of `v` has, so the setter's parameter type fixes the width of
  // the field. The copy also works at offsets that are not aligned for the type.
  template <typename T>
  Record& Put(size_t at, T v) {
    std::memcpy(m_bytes.data() + at, &v, sizeof v);
    return *this;
  }
  std::vector<BYTE> m_bytes;
};

// Takes the whole object, padding included, so a comparison also finds stray values in bytes that
// no field covers.
std::vector<BYTE> BytesOf(const TEctAlarmDefinition& definition) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&definition);
  return std::vector<BYTE>(p, p + sizeof definition);
}

class EctAlarms : public EctLinkTest {
 protected:
  // Four elements of a raw group on channels 0 to 3, and a second group of `second` elements.
  void Layout(ULONG second = 4) {
    MakeProbe({4, second});
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    // Built from the link after SetGroupInfo, because the alarm definition needs the channels
    // which that call gave to the groups.
    alarms = std::make_unique<AlarmLink>(*link);
    alarm = document->GetSetupGroupValue()->AddAlarmValue();
  }
  IECTAlarmZonePtr Zone(ULONG group, ULONG zone) { return Group(group)->GetECTAlarmZoneValue(zone); }
  // The edges lie half a length either side of the middle: 1.0 - 0.25 = 0.75 and 1.0 + 0.25 =
  // 1.25, on both axes.
  void Rectangle(ULONG group, ULONG zone) {
    IECTAlarmZonePtr z = Zone(group, zone);
    ASSERT_EQ(z->SetShape(eECTAlarmShape_Rect), S_OK);
    ASSERT_EQ(z->SetMiddleHorizontal(1.0), S_OK);
    ASSERT_EQ(z->SetLengthHorizontal(0.5), S_OK);
    ASSERT_EQ(z->SetMiddleVertical(1.0), S_OK);
    ASSERT_EQ(z->SetLengthVertical(0.5), S_OK);
  }

  std::unique_ptr<AlarmLink> alarms;
  IAlarmPtr alarm;
};

TEST_F(EctAlarms, ARectangleOnFourChannelsGivesTheExactDefinition) {
  Layout();
  // Zones count from 0 and conditions from 1, so the rectangle in zone 1 belongs to
  // eAlarmCondition2 below.
  Rectangle(0, 1);
  ASSERT_EQ(alarm->SetGroupACondition(eAlarmCondition2), S_OK);
  ASSERT_EQ(alarm->SetGroupA_ID(0), S_OK);
  TEctAlarmDefinition definition;
  ASSERT_EQ(alarms->BuildAlarmDefinition(alarm, probe, definition), S_OK);

  Record expected;
  expected.U16(0, 4);
  for (WORD j = 0; j < 4; ++j) {
    // Entries of 40 bytes follow an 8-byte head. There is room for 64 of them, so the fields after
    // the table begin at 8 + 64 x 40 = 2568.
    const size_t at = 8 + 40 * j;
    expected.U16(at + 0, 0).U16(at + 4, 0).U16(at + 6, 1).U16(at + 8, j);
    // One unit is about 2317 counts and the fraction is dropped: 0.75 gives 1737 and 1.25 gives
    // 2896. The pairs are the low and high edge, horizontal and then vertical.
    expected.I16(at + 16, 1737).I16(at + 18, 2896).I16(at + 20, 1737).I16(at + 22, 2896);
  }
  // The word at 2576 has one bit for each zone entry of the first condition: entries 0 to 3 give
  // 0xF. The second condition is not used, and its two words are filled with ones.
  expected.U16(2568, 1).U32(2572, 0).U32(2576, 0xF).U32(2580, 0xFFFFFFFF).U32(2584, 0xFFFFFFFF);
  EXPECT_EQ(BytesOf(definition), expected.bytes());

  // With OR, either condition raises the alarm.
  ASSERT_EQ(alarm->SetOperator(eAlarmOperatorOR), S_OK);
  ASSERT_EQ(alarms->BuildAlarmDefinition(alarm, probe, definition), S_OK);
  EXPECT_EQ(definition.c[0], 0xFFFFFFFFu);
  EXPECT_EQ(definition.c[1], 0xFFFFFFFFu);
  EXPECT_EQ(definition.c[3], 0xFFFFFFFFu);
}

TEST_F(EctAlarms, PiesCirclesAndTheSecondConditionFollowTheFirst) {
  // The second group has two elements, which follow on channels 4 and 5.
  Layout(2);
  IECTAlarmZonePtr pie = Zone(0, 0);
  ASSERT_EQ(pie->SetShape(eECTAlarmShape_Pie_Inv), S_OK);
  ASSERT_EQ(pie->SetMiddleAngle(10), S_OK);
  ASSERT_EQ(pie->SetOpenAngle(40), S_OK);
  ASSERT_EQ(pie->SetLowAmplitude(2.5), S_OK);
  ASSERT_EQ(pie->SetHighAmplitude(7.5), S_OK);
  IECTAlarmZonePtr circle = Zone(1, 2);
  ASSERT_EQ(circle->SetShape(eECTAlarmShape_Circle), S_OK);
  ASSERT_EQ(circle->SetMiddleAngle(100), S_OK);
  ASSERT_EQ(circle->SetLowAmplitude(-1.0), S_OK);
  ASSERT_EQ(circle->SetHighAmplitude(20.0), S_OK);  // beyond full scale: held at the edge
  ASSERT_EQ(alarm->SetGroupACondition(eAlarmConditionNot1), S_OK);  // zone 0
  ASSERT_EQ(alarm->SetGroupA_ID(0), S_OK);
  ASSERT_EQ(alarm->SetGroupBCondition(eAlarmCondition3), S_OK);
  ASSERT_EQ(alarm->SetGroupB_ID(1), S_OK);
  TEctAlarmDefinition definition;
  ASSERT_EQ(alarms->BuildAlarmDefinition(alarm, probe, definition), S_OK);

  Record expected;
  expected.U16(0, 6);
  for (WORD j = 0; j < 4; ++j) {
    const size_t at = 8 + 40 * j;
    expected.U16(at, 1).U16(at + 4, 1).U16(at + 6, 1).U16(at + 8, j);
    // A polar zone uses the bytes of the rectangle's four 16-bit edges for two 32-bit amplitudes,
    // 2.5 and 7.5 units here. The angles are the middle plus and minus half the opening: 10 - 20 =
    // -10, written as 350, and 10 + 20 = 30.
    expected.I32(at + 16, 5792).I32(at + 20, 17377).F64(at + 24, 350.0).F64(at + 32, 30.0);
  }
  for (WORD j = 0; j < 2; ++j) {
    const size_t at = 8 + 40 * (4 + j);
    expected.U16(at, 1).U16(at + 4, 0).U16(at + 6, 1).U16(at + 8, 4 + j);
    // A circle covers 0 to 360 degrees whatever its middle angle, so the 100 set above leaves no
    // trace. The upper amplitude of 20 units would be about 46340 counts and is held at 32767.
    expected.I32(at + 16, -2317).I32(at + 20, 32767).F64(at + 24, 0.0).F64(at + 32, 360.0);
  }
  // The second condition's entries come after the first's four, so entries 4 and 5 set bits 4 and
  // 5, which is 0x30.
  expected.U16(2568, 1).U32(2572, 0).U32(2576, 0xF).U32(2580, 0).U32(2584, 0x30);
  EXPECT_EQ(BytesOf(definition), expected.bytes());

  // A condition whose zone has no shape leaves the alarm to the other condition alone.
  ASSERT_EQ(circle->SetShape(eECTAlarmShape_None), S_OK);
  ASSERT_EQ(alarms->BuildAlarmDefinition(alarm, probe, definition), S_OK);
  // The circle's two entries are left out altogether, which takes the count from 6 down to 4.
  EXPECT_EQ(definition.count, 4);
  EXPECT_EQ(definition.c[1], 0xFFFFFFFFu);
  EXPECT_EQ(definition.c[3], 0xFFFFFFFFu);
}

TEST_F(EctAlarms, AlarmsReachTheDspAndMoreThan64ZonesAreRefused) {
  Layout(60);
  Rectangle(0, 0);
  Rectangle(1, 0);
  ASSERT_EQ(alarm->SetGroupACondition(eAlarmCondition1), S_OK);
  ASSERT_EQ(alarm->SetGroupA_ID(0), S_OK);
  Clear();
  EXPECT_EQ(link->GetECTAlarmDrvLink()->AddAlarm(2, alarm, probe), S_OK);
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ModifyAlarm(2, alarm, probe), S_OK);
  EXPECT_EQ(link->GetECTAlarmDrvLink()->RemoveAlarm(2), S_OK);
  const auto sent = Sent(kDspAlarm);
  ASSERT_EQ(sent.size(), 3u);
  // The first word is the action, 1 to add, 2 to modify and 3 to remove, and the second the alarm
  // number. The fourth is the number of zone entries, which a removal sends as 0.
  EXPECT_EQ(Words(sent[0].begin(), sent[0].begin() + 4), (Words{1, 2, 1, 4}));
  EXPECT_EQ(Words(sent[1].begin(), sent[1].begin() + 4), (Words{2, 2, 1, 4}));
  EXPECT_EQ(Words(sent[2].begin(), sent[2].begin() + 4), (Words{3, 2, 1, 0}));

  // Both conditions on the group of 60 elements: 120 zone entries do not fit.
  ASSERT_EQ(alarm->SetGroupA_ID(1), S_OK);
  ASSERT_EQ(alarm->SetGroupBCondition(eAlarmCondition1), S_OK);
  ASSERT_EQ(alarm->SetGroupB_ID(1), S_OK);
  Clear();
  EXPECT_EQ(link->GetECTAlarmDrvLink()->AddAlarm(3, alarm, probe), E_FAIL);
  // The count is checked before sending, so the DSP gets no shortened definition.
  EXPECT_TRUE(Sent(kDspAlarm).empty());
  // A group past the link's table.
  ASSERT_EQ(alarm->SetGroupB_ID(24), S_OK);
  EXPECT_EQ(link->GetECTAlarmDrvLink()->AddAlarm(3, alarm, probe), E_FAIL);
}

TEST(EctAlarmOutput, TheAudioDividerWordFollowsTheFrequency) {
  // Both bytes of the word hold the same divider: 64 (0x40) at 1000 Hz and 32 (0x20) at 2000 Hz.
  // At 100 Hz it would be 640, too much for a byte, so it is held at 0xFF. Zero and negative
  // frequencies get the same longest divider, and a very high one ends at 0.
  const std::pair<double, DWORD> cases[] = {{1000, 0x4040}, {2000, 0x2020}, {100, 0xFFFF}, {0, 0xFFFF},
                                            {-5, 0xFFFF},   {1e9, 0x0000}};
  for (auto [hz, word] : cases) EXPECT_EQ(CECTAlarmDrvLink::AudioDividerWord(hz), word) << hz;
}

TEST_F(EctAlarms, AlarmOutputsDefineTheirLightsAndTheirAudio) {
  Layout();
  IAlarmOutputPtr output = document->GetSetupGroupValue()->AddAlarmOutputValue();
  ASSERT_EQ(output->SetAudioOn(1), S_OK);
  ASSERT_EQ(output->SetAudioFrequency(1000), S_OK);
  ASSERT_EQ(output->SetTTLDuration(0.25), S_OK);
  ASSERT_EQ(output->SetTTLInterval(1.5), S_OK);
  struct Case {
    DWORD output;
    Words first, second;  // {hardware output, light bit, 0, 0, audio, divider, duration, interval}
  };
  // One call defines two hardware outputs, 4 and 5. Output 1 lights bit 2 on the first and bit 16
  // on the second, while output 3 has no light. Audio goes with the second alone, and the times
  // are in thousandths: 0.25 becomes 250 and 1.5 becomes 1500.
  const Case cases[] = {
      {1, {4, 2, 0, 0, 0, 0, 250, 1500}, {5, 16, 0, 0, 1, 0x4040, 250, 1500}},
      {3, {4, 0, 0, 0, 0, 0, 250, 1500}, {5, 0, 0, 0, 1, 0x4040, 250, 1500}},
  };
  for (const Case& c : cases) {
    Clear();
    EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutput(c.output, 4, 5, output), S_OK);
    const auto sent = Sent(kDspAlarmOutput);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Words(sent[0].begin(), sent[0].begin() + 8), c.first) << c.output;
    EXPECT_EQ(Words(sent[1].begin(), sent[1].begin() + 8), c.second) << c.output;
  }
  Clear();
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutput(0xFFFF, 4, 5, output), E_INVALIDARG);
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutput(0, 4, 5, nullptr), E_INVALIDARG);
  // 0x10004 does not fit in 16 bits. Cut to a word it would become 4, a valid output, so it must
  // be refused and not shortened.
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutput(0, 0x10004, 5, output), E_FAIL);
  // The DSP refuses an output number of 16: the second is then not sent.
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutput(0, 16, 5, output), E_FAIL);
  EXPECT_TRUE(Sent(kDspAlarmOutput).empty());
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutputBinding(3, 7, 1), S_OK);
  EXPECT_EQ(link->GetECTAlarmDrvLink()->ProgramAlarmOutputBinding(16, 7, 1), E_FAIL);
}

}  // namespace
}  // namespace setuplinks_test
