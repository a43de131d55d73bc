// The acquisition context: its table, the gain that never marks the document, its default gates
// I, A and B, the exact bytes of its own group, a whole default context saved, reopened and copied
// back, and the alarms of old files that are read but never copied or written again.
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_Context.h"

namespace leafclass_test {
namespace {

using C = IVqdUT_Context;
using vectors::Bytes;

constexpr size_t kGainRow = 7;

SetupClass Context() {
  return {"VqdUT_Context",
          &CLSID_VqdUT_Context,
          &hxtiff::OperationsOf<IVqdUT_Context>(),
          15801,
          u"VqdUT_Context_GROUP",
          {
              Row<&C::SetType, &C::GetType>("Type", 0x3EB9, hxt_TYPE_ULONG, 1, 0),
              Row<&C::SetAveragingFactor, &C::GetAveragingFactor>("AveragingFactor", 0x3FB9, hxt_TYPE_ULONG, 0, 15),
              Row<&C::SetScaleType, &C::GetScaleType>("ScaleType", 0x41B9, hxt_TYPE_ULONG, 0, 2),
              Row<&C::SetScaleFactor, &C::GetScaleFactor>("ScaleFactor", 0x42B9, hxt_TYPE_USHORT, 10, 40000),
              Row<&C::SetSmoothState, &C::GetSmoothState>("SmoothState", 0x43B9, hxt_TYPE_ULONG, 0, 1),
              Row<&C::SetPreTrig, &C::GetPreTrig>("PreTrig", 0x44B9, hxt_TYPE_DOUBLE, 0.0, 2.5e-6),
              Row<&C::SetRectificationState, &C::GetRectificationState>("RectificationState", 0x46B9,
                                                                        hxt_TYPE_UCHAR, 3, 1),
              Unmarked(Row<&C::SetGain, &C::GetGain>("Gain", 0x47B9, hxt_TYPE_DOUBLE, 20.0, 47.5)),
              Row<&C::SetSumGainAuto, &C::GetSumGainAuto>("SumGainAuto", 0x4FB9, hxt_TYPE_ULONG, 1, 0),
              Row<&C::SetSumGain, &C::GetSumGain>("SumGain", 0x48B9, hxt_TYPE_DOUBLE, 0.0, 6.5),
              Row<&C::SetPulseWidth, &C::GetPulseWidth>("PulseWidth", 0x4AB9, hxt_TYPE_DOUBLE, 1e-7, 2.5e-7),
              Row<&C::SetProbePulser, &C::GetProbePulser>("ProbePulser", 0x4BB9, hxt_TYPE_UCHAR, 0, 15),
              Row<&C::SetProbeReceiver, &C::GetProbeReceiver>("ProbeReceiver", 0x4CB9, hxt_TYPE_UCHAR, 0, 200),
              Row<&C::SetFilterType, &C::GetFilterType>("FilterType", 0x4EB9, hxt_TYPE_UCHAR, 0, 7),
              Row<&C::SetReferenceGainOffset, &C::GetReferenceGainOffset>("ReferenceGainOffset", 0x50B9,
                                                                          hxt_TYPE_DOUBLE, 0.0, -3.5),
              Row<&C::SetReferenceAmplitudeGateA, &C::GetReferenceAmplitudeGateA>("ReferenceAmplitudeGateA", 0x51B9,
                                                                                  hxt_TYPE_DOUBLE, 0.0, 80.0),
              Row<&C::SetReferenceAmplitudeGateB, &C::GetReferenceAmplitudeGateB>("ReferenceAmplitudeGateB", 0x52B9,
                                                                                  hxt_TYPE_DOUBLE, 0.0, 40.25),
          },
          0,
          0};
}

constexpr USHORT kNameTag = 0x49B9;

// Gates I, A and B as a new context places them.
struct GateValues {
  double start, range;
  char level;
  EGateMeasurementMode mode;
};
constexpr GateValues kDefaultGates[] = {
    {0.0, 6.79e-6, 20, eGateMeasurementMode_Edge},
    {6.79e-6, 1.0184e-5, 25, eGateMeasurementMode_Peak},
    {1.358e-5, 6.79e-6, 30, eGateMeasurementMode_Peak},
};
// A gate as it makes itself.
constexpr GateValues kOwnGate{0.0, 3.2e-6, 0, eGateMeasurementMode_Peak};

class Contexts : public SetupObject {
 protected:
  IVqdUT_ContextPtr NewContext() { return IVqdUT_ContextPtr(Make(Context())); }

  // A context as its parent gets it before any default tree or value.
  IVqdUT_ContextPtr Bare(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    IVqdUT_ContextPtr context;
    EXPECT_EQ(context.CreateInstance(CLSID_VqdUT_Context), S_OK);
    EXPECT_EQ(IHXTGroupPtr(context)->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node,
                                               0, &parent, mode, E_HXTIFF_FILE_TYPE_UT,
                                               _bstr_t(u"VqdUT_Context_GROUP")),
              S_OK);
    return context;
  }

  // The group of the file at kPath, rebuilt as the document root rebuilds its tree.
  IVqdUT_ContextPtr Reopen() {
    IVqdUT_ContextPtr opened(OpenGroup(Context()));
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  static void Place(IVqdUT_Gate* gate, const GateValues& v) {
    gate->SetStart(v.start);
    gate->SetRange(v.range);
    gate->SetLevel(v.level);
    gate->SetMeasurementMode(v.mode);
  }
  static void ExpectGate(IVqdUT_Context* context, ULONG n, const GateValues& v) {
    SCOPED_TRACE(::testing::Message() << "gate " << n);
    IVqdUT_GatePtr gate = context->GetGateValue(n);
    EXPECT_EQ(gate->GetStartValue(), v.start);
    EXPECT_EQ(gate->GetRangeValue(), v.range);
    EXPECT_EQ(gate->GetLevelValue(), v.level);
    EXPECT_EQ(gate->GetMeasurementModeValue(), v.mode);
  }
  // Gate n of `count` moved away from any default.
  static GateValues Moved(ULONG n) { return {1e-6 * (n + 1), 2e-6 * (n + 1), static_cast<char>(-10 - n), eGateMeasurementMode_Unused}; }

  // A context whose values, gates and children all differ from their defaults.
  IVqdUT_ContextPtr Sample(ULONG gates) {
    IVqdUT_ContextPtr context = NewContext();
    Fill(context, Context(), Samples(Context()));
    context->SetName(_bstr_t(u"Law 12"));
    while (context->GetGateQtyValue() < gates) context->AddGateValue();
    for (ULONG n = 0; n < gates; ++n) Place(context->GetGateValue(n), Moved(n));
    context->GetAscanGroupValue()->SetRange(6.4e-5);
    context->GetTCGGroupValue()->GetTCGPointValue(3)->SetGain(12.5);
    context->GetBeamGroupValue()->SetVelocity(3240.0);
    return context;
  }
  static void ExpectSample(IVqdUT_Context* context, ULONG gates) {
    Expect(context, Context(), Samples(Context()));
    EXPECT_EQ(std::u16string(context->GetNameValue()), u"Law 12");
    ASSERT_EQ(context->GetGateQtyValue(), gates);
    for (ULONG n = 0; n < gates; ++n) ExpectGate(context, n, Moved(n));
    EXPECT_EQ(context->GetAscanGroupValue()->GetRangeValue(), 6.4e-5);
    EXPECT_EQ(context->GetTCGGroupValue()->GetTCGPointQtyValue(), 16u);
    EXPECT_EQ(context->GetTCGGroupValue()->GetTCGPointValue(3)->GetGainValue(), 12.5);
    EXPECT_EQ(context->GetBeamGroupValue()->GetVelocityValue(), 3240.0);
    EXPECT_EQ(context->GetBeamGroupValue()->GetElementQuantityValue(), 1);
  }
};

TEST_F(Contexts, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&C::AddGate), 7},
      {SlotOf(&C::RemoveGate), 12},
      {SlotOf(&C::AddAlarm_UseOnlyToConvert), 13},
      {SlotOf(&C::RemoveAlarm_UseOnlyToConvert), 18},
      {SlotOf(&C::CreateBeamGroup), 19},
      {SlotOf(&C::GetAlarmOutput_UseOnlyToConvertGroup), 26},
      {SlotOf(&C::SetAveragingFactor), 27},
      {SlotOf(&C::SetType), 51},
      {SlotOf(&C::GetName), 54},
      {SlotOf(&C::GetReferenceAmplitudeGateB), 62},
      {SlotOf(&C::CreateDefaultTree), 63},
      {SlotOf(&C::GetSize), 67},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Contexts, ANewContextHoldsItsDefaultsItsChildrenAndGatesIAB) {
  IVqdUT_ContextPtr context = NewContext();
  Expect(context, Context(), Defaults(Context()));
  EXPECT_EQ(std::u16string(context->GetNameValue()), u"InvalidName");
  ASSERT_EQ(context->GetGateQtyValue(), 3u);
  for (ULONG n = 0; n < 3; ++n) {
    ExpectGate(context, n, kDefaultGates[n]);
    EXPECT_EQ(IHXTGroupPtr(context->GetGateValue(n))->GetIndexValue(), n);
  }
  EXPECT_NE(context->GetBeamGroupValue(), nullptr);
  EXPECT_NE(context->GetAscanGroupValue(), nullptr);
  EXPECT_NE(context->GetTCGGroupValue(), nullptr);
  EXPECT_EQ(context->GetAlarm_UseOnlyToConvertQtyValue(), 0u);
  IVqdUT_AlarmOutput* output = nullptr;
  EXPECT_EQ(context->GetAlarmOutput_UseOnlyToConvertGroup(&output), E_FAIL);
  EXPECT_EQ(output, nullptr);
  LONG found = 3;
  EXPECT_EQ(context->FindGate(context->GetGateValue(0), &found), E_NOTIMPL);
}

TEST_F(Contexts, AWholeContextIsSavedReopenedAndCopiedBack) {
  // Each list at least as long as the save tree's default one, so that the save only grows.
  for (ULONG gates : {3u, 5u}) {
    SCOPED_TRACE(::testing::Message() << gates << " gates");
    IVqdUT_ContextPtr source = Sample(gates);
    const ULONG announced = Save(source, Context());
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "GetSize is what the save writes";

    IVqdUT_ContextPtr opened = Reopen();
    ExpectSample(opened, gates);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names + values + tables, announced);

    parent.notices.clear();
    IVqdUT_ContextPtr copy = NewContext();
    ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
    ExpectSample(copy, gates);
    EXPECT_FALSE(parent.notices.empty()) << "the copy is a change of the destination";
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
}  // namespace leafclass_test
