// The numeric settings of an eddy-current probe sector: its alarm zones, filters and elements. Their
// tables (defaults, values stored unchecked, exact saves, reopening, copies, sizes) and their
// interfaces' slots.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoECTAlarmZone.h"
#include "CoECTFilter.h"
#include "CoProbeECTElement.h"

namespace leafclass_test {
namespace {

using Z = IECTAlarmZone;
using F = IECTFilter;
using E = IProbeECTElement;

// A row gives the setter and getter, the name, the item's tag and type, the default and a sample
// that differs from it. The rows stand in the order of the interface's methods.
SetupClass AlarmZone() {
  // The group's tag 15866 is 0x3DFA, and the items share its low byte: 0x3EFA to 0x47FA. The last
  // two figures are sizes. Nine doubles of 8 bytes do not fit in their items and make 72; the
  // shape does fit and adds nothing. The table has ten values and the group's name, 11 * 16 = 176.
  // A new row must change both.
  return {"ECTAlarmZone",
          &CLSID_ECTAlarmZone,
          &hxtiff::OperationsOf<IECTAlarmZone>(),
          15866,
          u"ECTAlarmZone_GROUP",
          {
              Row<&Z::SetMiddleAngle, &Z::GetMiddleAngle>("MiddleAngle", 0x3EFA, hxt_TYPE_DOUBLE, 90.0, 450.0),
              Row<&Z::SetOpenAngle, &Z::GetOpenAngle>("OpenAngle", 0x3FFA, hxt_TYPE_DOUBLE, 60.0, -30.0),
              Row<&Z::SetLowAmplitude, &Z::GetLowAmplitude>("LowAmplitude", 0x40FA, hxt_TYPE_DOUBLE, 2.5, 9.0),
              Row<&Z::SetHighAmplitude, &Z::GetHighAmplitude>("HighAmplitude", 0x41FA, hxt_TYPE_DOUBLE, 7.5, 1.0),
              Row<&Z::SetMiddleHorizontal, &Z::GetMiddleHorizontal>("MiddleHorizontal", 0x42FA, hxt_TYPE_DOUBLE,
                                                                    -5.0, 0.25),
              Row<&Z::SetLengthHorizontal, &Z::GetLengthHorizontal>("LengthHorizontal", 0x43FA, hxt_TYPE_DOUBLE,
                                                                    5.0, 0.0),
              Row<&Z::SetMiddleVertical, &Z::GetMiddleVertical>("MiddleVertical", 0x44FA, hxt_TYPE_DOUBLE, 5.0,
                                                                -2.0),
              Row<&Z::SetLengthVertical, &Z::GetLengthVertical>("LengthVertical", 0x45FA, hxt_TYPE_DOUBLE, 5.0,
                                                                12.5),
              Row<&Z::SetAmplitude, &Z::GetAmplitude>("Amplitude", 0x46FA, hxt_TYPE_DOUBLE, 0.0, 3.0),
              // Outside the enumeration, stored as given.
              Row<&Z::SetShape, &Z::GetShape>("Shape", 0x47FA, hxt_TYPE_ULONG, eECTAlarmShape_None, 9),
          },
          72,
          176};
}

SetupClass Filter() {
  // Two of the ten values are ULONGs that stay in their items, so eight doubles make the 64 bytes;
  // the table is again 11 * 16 = 176. The tags skip 0x44F7, so a tag cannot be worked out from a
  // row's position. The second cut-off frequency's sample, 10, lies below the first's 45.5: the
  // values are not checked against one another.
  return {"ECTFilter",
          &CLSID_ECTFilter,
          &hxtiff::OperationsOf<IECTFilter>(),
          15863,
          u"ECTFilter_GROUP",
          {
              Row<&F::SetFilterType, &F::GetFilterType>("FilterType", 0x3EF7, hxt_TYPE_ULONG, eECTFilter_None, 12),
              Row<&F::SetCutOffFrequency1, &F::GetCutOffFrequency1>("CutOffFrequency1", 0x3FF7, hxt_TYPE_DOUBLE,
                                                                    30.0, 45.5),
              Row<&F::SetCutOffLength1, &F::GetCutOffLength1>("CutOffLength1", 0x40F7, hxt_TYPE_DOUBLE, 0.01, 0.02),
              Row<&F::SetNumberOfPoints, &F::GetNumberOfPoints>("NumberOfPoints", 0x41F7, hxt_TYPE_ULONG, 50, 0),
              Row<&F::SetCutOffFrequency2, &F::GetCutOffFrequency2>("CutOffFrequency2", 0x42F7, hxt_TYPE_DOUBLE,
                                                                    60.0, 10.0),
              Row<&F::SetCutOffLength2, &F::GetCutOffLength2>("CutOffLength2", 0x43F7, hxt_TYPE_DOUBLE, 0.005,
                                                              0.125),
              Row<&F::SetSlopeCorrectionReal, &F::GetSlopeCorrectionReal>("SlopeCorrectionReal", 0x45F7,
                                                                          hxt_TYPE_DOUBLE, 0.0, 1.5),
              Row<&F::SetRangeCorrectionReal, &F::GetRangeCorrectionReal>("RangeCorrectionReal", 0x46F7,
                                                                          hxt_TYPE_DOUBLE, 0.00044, 0.001),
              Row<&F::SetSlopeCorrectionImag, &F::GetSlopeCorrectionImag>("SlopeCorrectionImag", 0x47F7,
                                                                          hxt_TYPE_DOUBLE, 0.0, -1.5),
              Row<&F::SetRangeCorrectionImag, &F::GetRangeCorrectionImag>("RangeCorrectionImag", 0x48F7,
                                                                          hxt_TYPE_DOUBLE, 0.00044, 0.002),
          },
          64,
          176};
}

// The widths of the items follow the accessors: one byte for the multiplexer entries, two for the
// enable flag and the geometry, so their largest values come back whole.
SetupClass Element() {
  // The rows follow the interface and not the tags: the multiplexer entries 0x40FD, 0x41FD and
  // 0x47FD come after 0x4CFD. The sample -2 for Active passes through an unsigned item and must
  // come back with its sign. Eight of the eighteen values are doubles, 64 bytes beside the table,
  // and with the group's name the table is 19 * 16 = 304.
  return {"ProbeECTElement",
          &CLSID_ProbeECTElement,
          &hxtiff::OperationsOf<IProbeECTElement>(),
          15869,
          u"ProbeECTElement_GROUP",
          {
              Row<&E::SetIndexPosition, &E::GetIndexPosition>("IndexPosition", 0x3EFD, hxt_TYPE_DOUBLE, 0.0, 2.5),
              Row<&E::SetScanPosition, &E::GetScanPosition>("ScanPosition", 0x3FFD, hxt_TYPE_DOUBLE, 0.0, -1.25),
              Row<&E::SetEnable, &E::GetEnable>("Enable", 0x42FD, hxt_TYPE_USHORT, 1, 65535),
              Row<&E::SetActive, &E::GetActive>("Active", 0x43FD, hxt_TYPE_ULONG, 1, -2),
              Row<&E::SetGain, &E::GetGain>("Gain", 0x44FD, hxt_TYPE_DOUBLE, 28.0, 40.5),
              Row<&E::SetRotation, &E::GetRotation>("Rotation", 0x45FD, hxt_TYPE_DOUBLE, 0.0, 270.0),
              Row<&E::SetGeoID, &E::GetGeoID>("GeoID", 0x46FD, hxt_TYPE_USHORT, 0, 65535),
              Row<&E::SetGain1, &E::GetGain1>("Gain1", 0x48FD, hxt_TYPE_DOUBLE, 0.0, 1.0),
              Row<&E::SetGain2, &E::GetGain2>("Gain2", 0x49FD, hxt_TYPE_DOUBLE, 0.0, 2.0),
              Row<&E::SetRotation1, &E::GetRotation1>("Rotation1", 0x4AFD, hxt_TYPE_DOUBLE, 0.0, 3.0),
              Row<&E::SetRotation2, &E::GetRotation2>("Rotation2", 0x4BFD, hxt_TYPE_DOUBLE, 0.0, 4.0),
              Row<&E::SetGen2MustDrive, &E::GetGen2MustDrive>("Gen2MustDrive", 0x4CFD, hxt_TYPE_ULONG, 1, 0),
              Row<&E::SetMuxEntryPos, &E::GetMuxEntryPos>("MuxEntryPos", 0x40FD, hxt_TYPE_UCHAR, 0, 255),
              Row<&E::SetMuxEntryNeg, &E::GetMuxEntryNeg>("MuxEntryNeg", 0x41FD, hxt_TYPE_UCHAR, 0, 254),
              Row<&E::SetMuxTx, &E::GetMuxTx>("MuxTx", 0x47FD, hxt_TYPE_UCHAR, 0, 255),
              Row<&E::SetEntryId, &E::GetEntryId>("EntryId", 0x4DFD, hxt_TYPE_UCHAR, 0, 7),
              Row<&E::SetBalanceOffsetReal, &E::GetBalanceOffsetReal>("BalanceOffsetReal", 0x4EFD, hxt_TYPE_LONG, 0,
                                                                      -100000),
              Row<&E::SetBalanceOffsetImag, &E::GetBalanceOffsetImag>("BalanceOffsetImag", 0x4FFD, hxt_TYPE_LONG, 0,
                                                                      2147483647),
          },
          64,
          304};
}

// Runs the whole SetupClassTest suite on each of the three descriptions, so another class of plain
// values needs just a description and a place in this list. The generator ends the test names with
// the class name, which must therefore be unique and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ECTSectorSettings, SetupClassTest, ::testing::Values(AlarmZone(), Filter(), Element()),
                         [](const auto& info) { return std::string(info.param.name); });

// A row's place gives its slots: row n, counted from 0, has its setter at 7 + 2n and its getter at
// 8 + 2n. GetMuxEntryPos is in row 12 of the element, hence 32. This holds while the rows above
// keep the order of the interface.
TEST(ECTSectorSettingsInterfaces, KeepTheirSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // The common methods follow the last getter directly. For the element that getter is at 42, so
  // CreateDefaultTree is at 43 and GetSize four further on at 47; the alarm zone has the same
  // distance, 27 to 31.
  const Case cases[] = {
      {SlotOf(&Z::SetMiddleAngle), 7},
      {SlotOf(&Z::GetShape), 26},
      {SlotOf(&Z::CreateDefaultTree), 27},
      {SlotOf(&Z::Transfert), 30},
      {SlotOf(&Z::GetSize), 31},
      {SlotOf(&F::SetFilterType), 7},
      {SlotOf(&F::GetNumberOfPoints), 14},
      {SlotOf(&F::GetRangeCorrectionImag), 26},
      {SlotOf(&F::GetSize), 31},
      {SlotOf(&E::SetIndexPosition), 7},
      {SlotOf(&E::GetMuxEntryPos), 32},
      {SlotOf(&E::GetBalanceOffsetImag), 42},
      {SlotOf(&E::CreateDefaultTree), 43},
      {SlotOf(&E::GetSize), 47},
  };
  // A mismatch reports the two numbers without the method's name, and the loop goes on, so one
  // inserted method shows as a run of failures with the same difference.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

}  // namespace
}  // namespace leafclass_test
