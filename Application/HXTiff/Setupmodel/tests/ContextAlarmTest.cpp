// The alarms and alarm outputs that old files kept with each context: their tables, an output
// that exists only where an old file is read, and which is never copied nor written again.
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_Alarm.h"
#include "CoVqdUT_AlarmOutput.h"

namespace leafclass_test {
namespace {

using A = IVqdUT_Alarm;
using O = IVqdUT_AlarmOutput;

// The sample 200 would come back as -56 if the group index passed through a signed byte. No row is
// a double, so the values take 0 bytes, while five rows and one further entry of 16 bytes make 96.
// The output group has no row here and is left out of both totals.
SetupClass Alarm() {
  return {"VqdUT_Alarm",
          &CLSID_VqdUT_Alarm,
          &hxtiff::OperationsOf<IVqdUT_Alarm>(),
          15851,
          u"VqdUT_Alarm_GROUP",
          {
              Row<&A::SetActivation_UseOnlyToConvert, &A::GetActivation_UseOnlyToConvert>(
                  "Activation_UseOnlyToConvert", 0x3EEB, hxt_TYPE_ULONG, 0, 1),
              Row<&A::SetCondition_1_UseOnlyToConvert, &A::GetCondition_1_UseOnlyToConvert>(
                  "Condition_1_UseOnlyToConvert", 0x3FEB, hxt_TYPE_ULONG, 0, 5),
              Row<&A::SetCondition_2_UseOnlyToConvert, &A::GetCondition_2_UseOnlyToConvert>(
                  "Condition_2_UseOnlyToConvert", 0x40EB, hxt_TYPE_ULONG, 0, 2),
              Row<&A::SetAlarmCount_UseOnlyToConvert, &A::GetAlarmCount_UseOnlyToConvert>(
                  "AlarmCount_UseOnlyToConvert", 0x41EB, hxt_TYPE_LONG, 0, -5),
              Row<&A::SetGroupIndex_UseOnlyToConvert, &A::GetGroupIndex_UseOnlyToConvert>(
                  "GroupIndex_UseOnlyToConvert", 0x43EB, hxt_TYPE_UCHAR, 0, 200),
          },
          0,
          96};
}

// The delay is the one double, which gives the 8 bytes of values. Four rows and one further entry
// make the 80.
SetupClass Output() {
  return {"VqdUT_AlarmOutput",
          &CLSID_VqdUT_AlarmOutput,
          &hxtiff::OperationsOf<IVqdUT_AlarmOutput>(),
          15852,
          u"VqdUT_AlarmOutput_GROUP",
          {
              Row<&O::SetTTL_Output_UseOnlyToConvert, &O::GetTTL_Output_UseOnlyToConvert>(
                  "TTL_Output_UseOnlyToConvert", 0x40EC, hxt_TYPE_ULONG, 0, 1),
              Row<&O::SetBuzzer_Frequency_UseOnlyToConvert, &O::GetBuzzer_Frequency_UseOnlyToConvert>(
                  "Buzzer_Frequency_UseOnlyToConvert", 0x41EC, hxt_TYPE_ULONG, 0, 4),
              Row<&O::SetAlarmDelay_UseOnlyToConvert, &O::GetAlarmDelay_UseOnlyToConvert>(
                  "AlarmDelay_UseOnlyToConvert", 0x42EC, hxt_TYPE_DOUBLE, 0.0, 0.25),
              Row<&O::SetStretchAlarm_UseOnlyToConvert, &O::GetStretchAlarm_UseOnlyToConvert>(
                  "StretchAlarm_UseOnlyToConvert", 0x43EC, hxt_TYPE_ULONG, 0, 8),
          },
          8,
          80};
}

// Both tables run through the same parameterised tests. The name becomes part of the test's name,
// so it must be unique here and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Alarm, SetupClassTest, ::testing::Values(Alarm(), Output()),
                         [](const auto& info) { return std::string(info.param.name); });

class OldAlarm : public SetupObject {};

TEST_F(OldAlarm, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  // The alarm has two methods for its output group ahead of its settings, so its accessors run
  // from 9 to 18, while the output's start at 7 and end at 14. In both interfaces GetSize sits
  // five slots after the last accessor.
  const Case cases[] = {
      {SlotOf(&A::CreateAlarmOutput_UseOnlyToConvertGroup), 7},
      {SlotOf(&A::GetAlarmOutput_UseOnlyToConvertGroup), 8},
      {SlotOf(&A::SetActivation_UseOnlyToConvert), 9},
      {SlotOf(&A::GetGroupIndex_UseOnlyToConvert), 18},
      {SlotOf(&A::CreateDefaultTree), 19},
      {SlotOf(&A::GetSize), 23},
      {SlotOf(&O::SetTTL_Output_UseOnlyToConvert), 7},
      {SlotOf(&O::SetAlarmDelay_UseOnlyToConvert), 11},
      {SlotOf(&O::GetStretchAlarm_UseOnlyToConvert), 14},
      {SlotOf(&O::GetSize), 19},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// An alarm group of an old file holding its output group: the names at 40, 76 and 112, the
// output's delay at 160, the output's table at 168, the alarm's at 232, the section's at 328.
vectors::Bytes AlarmWithOutput() {
  vectors::Bytes b;
  // The section has 2 entries starting at 328. At 16 bytes each they end at 360, the length of the
  // file.
  b.Header(vectors::kVersion, 2, 328, 360);
  // Each text takes two bytes a character plus a terminator: 17 characters make 36 bytes, 23 make
  // 48. That leads from 40 to 76, 112 and 160, and the double then ends at 168. A changed name
  // moves every later offset.
  b.Text(u"FileContent_GROUP").Text(u"VqdUT_Alarm_GROUP").Text(u"VqdUT_AlarmOutput_GROUP").F64(0.5);
  // The buzzer frequency, 0x41EC, has no entry, so it has to read as its default 0. The ULONG
  // entries carry their value directly, the double's carries its offset, 160.
  b.Item(vectors::kName, hxt_TYPE_STRING, 48, 112)
      .Item(0x40EC, hxt_TYPE_ULONG, 1, 1)
      .Item(0x42EC, hxt_TYPE_DOUBLE, 1, 160)
      .Item(0x43EC, hxt_TYPE_ULONG, 1, 3);
  // The second condition, 0x40EB, is absent here too. The group entry gives the output's 4 entries
  // and their table at 168, and 0xFFFFFFFE is -2 when read as a LONG.
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 76)
      .Item(0x3EEB, hxt_TYPE_ULONG, 1, 1)
      .Item(0x3FEB, hxt_TYPE_ULONG, 1, 4)
      .Item(0x3DEC, hxt_TYPE_GROUP, 4, 168)
      .Item(0x41EB, hxt_TYPE_LONG, 1, 0xFFFFFFFE)
      .Item(0x43EB, hxt_TYPE_UCHAR, 1, 3);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DEB, hxt_TYPE_GROUP, 6, 232);
  return b;
}

TEST_F(OldAlarm, TheOutputOfAnOldFileIsReadAndProcessedButNeitherCopiedNorCounted) {
  WriteHost(kHostPath, AlarmWithOutput().str());
  IVqdUT_AlarmPtr opened(OpenGroup(Alarm()));
  IHXTIFFProcessPtr refresh;
  ASSERT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
  refresh->put_eProcessToDo(eProcessRefresh);
  ASSERT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
  IVqdUT_AlarmOutputPtr output = opened->GetAlarmOutput_UseOnlyToConvertGroupValue();
  ASSERT_NE(output, nullptr);
  Expect(output, Output(), {1, 0, 0.5, 3});
  Expect(opened, Alarm(), {1, 4, 0, -2, 3});

  // The 36 bytes are the alarm's own name. Counting the output would add 48 bytes of name and 8
  // for its delay. The table is 80 rather than 96 because the absent condition takes no entry.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 36u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(tables, 80u) << "the four values present and the group, not the output";

  IVqdUT_AlarmPtr bare(Make(Alarm()));
  ASSERT_EQ(opened->Transfert(bare), S_OK);
  Expect(bare, Alarm(), {1, 4, 0, -2, 3});
  IVqdUT_AlarmOutput* none = nullptr;
  EXPECT_EQ(bare->GetAlarmOutput_UseOnlyToConvertGroup(&none), E_FAIL);

  // The target already has an output with a delay of 9.0. A copied output would turn it into 0.5,
  // and a cleared one would lose it.
  IVqdUT_AlarmPtr holding(Make(Alarm()));
  holding->CreateAlarmOutput_UseOnlyToConvertGroupValue()->SetAlarmDelay_UseOnlyToConvert(9.0);
  ASSERT_EQ(opened->Transfert(holding), S_OK);
  EXPECT_EQ(holding->GetAlarmOutput_UseOnlyToConvertGroupValue()->GetAlarmDelay_UseOnlyToConvertValue(), 9.0);
}

TEST_F(OldAlarm, ASavedAlarmLeavesItsOutputBehind) {
  IVqdUT_AlarmPtr alarm(Make(Alarm()));
  Fill(alarm, Alarm(), Samples(Alarm()));
  alarm->CreateAlarmOutput_UseOnlyToConvertGroupValue()->SetTTL_Output_UseOnlyToConvert(1);
  // The expected file is built from the alarm's rows alone, so a single byte of the output would
  // make the comparison fail. The size check then ties the announced length to what was really
  // written.
  const ULONG announced = Save(alarm, Alarm());
  EXPECT_EQ(HostContent(kHostPath), FileOf(Alarm(), Samples(Alarm())).str());
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
}

TEST_F(OldAlarm, AnAlarmMakesItsOutputOnlyInAFileOpenedForConversion) {
  IVqdUT_AlarmPtr memory(Make(Alarm()));
  // Starting from a non-null pointer shows that the failing call also resets it to null.
  IVqdUT_AlarmOutput* output = reinterpret_cast<IVqdUT_AlarmOutput*>(1);
  EXPECT_EQ(memory->GetAlarmOutput_UseOnlyToConvertGroup(&output), E_FAIL);
  EXPECT_EQ(output, nullptr);

  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), VqdUT_Alarm_GROUP, u"VqdUT_Alarm_GROUP");
  IVqdUT_AlarmPtr saved(Make(Alarm(), E_HXTIFF_MODE_FILE_SAVE, node));
  // With a file behind the alarm the call succeeds yet yields no output, so a caller has to test
  // the pointer as well as the result.
  EXPECT_EQ(saved->GetAlarmOutput_UseOnlyToConvertGroup(&output), S_OK);
  EXPECT_EQ(output, nullptr);
  // The alarm is released before the file it was made on is closed.
  saved = nullptr;
  ASSERT_EQ(file->Close(1), S_OK);

  // An opened file takes no new group, so the output it asks for is refused there.
  IVqdUT_AlarmPtr opened(OpenGroup(Alarm()));
  EXPECT_EQ(opened->CreateDefaultTree(), hxtiff::kReadOnly);
  EXPECT_EQ(opened->GetAlarmOutput_UseOnlyToConvertGroup(&output), S_OK);
  EXPECT_EQ(output, nullptr);
}

}  // namespace
}  // namespace leafclass_test
