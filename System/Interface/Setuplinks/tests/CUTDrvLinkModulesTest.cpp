// The ultrasound link's setters on each module's own driver, in this process on the simulated
// board: what each setter leaves in the module, read back through the module's own read codes,
// and what it writes into the setup. The expected values follow from the link's rules by hand.
#include <cmath>
#include <functional>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

struct LinkedModule {
  ModuleKind module;
  VqdUTContext_enumType type;
};
const LinkedModule kLinkedModules[] = {{ModuleKind::Pha1, VqdUTContext_TYPE_PA},
                               {ModuleKind::Uts1, VqdUTContext_TYPE_UT},
                               {ModuleKind::P321, VqdUTContext_TYPE_PA}};

class ModuleLink : public LinkTest {
 public:
  // What the module answers to one of its read codes for a hardware context (and a gate).
  TUtAnswer Read(DWORD code, WORD context, int gate = -1) {
    BYTE in[8] = {};
    std::memcpy(in, &context, 2);
    if (gate >= 0) in[4] = static_cast<BYTE>(gate);
    TUtAnswer answer{};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(installed->handle, code, in, gate >= 0 ? 8 : 2, &answer, sizeof answer, &returned, nullptr))
        << std::hex << code;
    return answer;
  }
  template <class T>
  static T At(const TUtAnswer& answer, size_t recordOffset) {
    T value{};
    std::memcpy(&value, answer.record + recordOffset, sizeof value);
    return value;
  }
  TAcqGate Gate(WORD context, BYTE gate) {
    TUtAnswer answer = Read(kAcqIoGetGate, context, gate);
    TAcqGate record{};
    std::memcpy(&record, answer.record, sizeof record);
    return record;
  }
  INT32 AScanStart(WORD context) { return At<INT32>(Read(kAcqIoGetAScan, context), offsetof(TAcqAScan, start)); }
  DWORD RepetitionLimit() {
    DWORD status = 0, returned = 0;
    EXPECT_TRUE(DeviceIoControl(installed->handle, kAcqIoGetRepetitionLimit, nullptr, 0, &status, sizeof status,
                                &returned, nullptr));
    return status;
  }
  // A wedge of 3 us and 1 us in the wedge for every beam of group 0.
  void Delays() {
    ASSERT_EQ(Group(0)->SetWedgeDelay(3e-6), S_OK);
    for (ULONG c = 0; c < Group(0)->GetContextQtyValue(); ++c)
      ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetDelayInWedge(1e-6), S_OK);
  }
};

TEST_F(ModuleLink, EverySetterLeavesTheModuleAsTheLinkRulesSay) {
  struct Row {
    const char* what;
    std::function<void(ModuleLink&, const LinkedModule&)> run;
  } rows[] = {
      {"the maximum PRF is the module's own unless A-scans are recorded",
       [](ModuleLink& t, const LinkedModule&) {
         IUTPackagePtr package = t.document->GetUTPackagePointerValue();
         ASSERT_EQ(package->SetInspectionData(eUltrasoundInspectionData_All_C_Scan), S_OK);
         const DWORD own = t.RepetitionLimit();
         ASSERT_GT(own, 6000u);
         EXPECT_EQ(t.link->UpdateMaximumPRF2Drv(), S_OK);
         EXPECT_EQ(t.RepetitionLimit(), own);
         ASSERT_EQ(package->SetInspectionData(eUltrasoundInspectionData_All_A_C_Scan), S_OK);
         EXPECT_EQ(t.link->UpdateMaximumPRF2Drv(), S_OK);
         EXPECT_EQ(t.RepetitionLimit(), 6000u);
         ASSERT_EQ(package->SetInspectionData(eUltrasoundInspectionData_Last_A_C_Scan), S_OK);
         EXPECT_EQ(t.link->UpdateMaximumPRF2Drv(), S_OK);
         EXPECT_EQ(t.RepetitionLimit(), 6000u);
       }},
      {"the threshold type of one context's gate",
       [](ModuleLink& t, const LinkedModule&) {
         VqdUTGate_enumThresholdType type = VqdUTGate_THRESHOLD_TYPE_NEG;
         ASSERT_EQ(t.link->SetGateMode2Drv(0, 1, 1, false, &type), S_OK);
         EXPECT_EQ(type, VqdUTGate_THRESHOLD_TYPE_NEG);
         EXPECT_EQ(t.Gate(1, 1).selection, 2);
         EXPECT_EQ(t.Gate(0, 1).selection, 0) << "the other context keeps its own";
         EXPECT_EQ(t.Context(0, 1)->GetGateValue(eGate_A)->GetThresholdTypeValue(), VqdUTGate_THRESHOLD_TYPE_NEG);
       }},
      {"a gate on the pulse behind 2.5 us of wedge and beam",
       [](ModuleLink& t, const LinkedModule&) {
         ASSERT_EQ(t.Group(0)->SetWedgeDelay(2e-6), S_OK);
         for (ULONG c = 0; c < 2; ++c) {
           ASSERT_EQ(t.Context(0, c)->GetBeamGroupValue()->SetDelayInWedge(0.5e-6), S_OK);
           ASSERT_EQ(t.Context(0, c)->GetGateValue(eGate_B)->SetSynchronisation(eGate_Invalid), S_OK);
         }
         ASSERT_EQ(t.Group(0)->SetSoundPath(eHalfPath), S_OK);
         // A gate takes a start only while it measures: the whole gate goes first, and with it
         // gate on.
         ASSERT_EQ(t.link->SetHXTIFFGate2Drv(0, 0, t.Context(0, 0)->GetGateValue(eGate_B), true), S_OK);
         double start = 10e-6, range = 5e-6;
         signed char level = -40;
         ASSERT_EQ(t.link->SetGatePosition2Drv(0, 2, 0, true, start, range, level), S_OK);
         // 10 us + 2.5 us from the pulse, 5 us wide, the level's magnitude.
         for (WORD h = 0; h < 2; ++h) {
           TAcqGate held = t.Gate(h, 2);
           EXPECT_EQ(held.start, 12500u) << h;
           EXPECT_EQ(held.width, 5000u) << h;
           EXPECT_EQ(held.level, 40) << h;
         }
         EXPECT_NEAR(start, 10e-6, 1e-12);
         EXPECT_NEAR(range, 5e-6, 1e-12);
         EXPECT_EQ(level, -40);
         IVqdUT_GatePtr gate = t.Context(0, 1)->GetGateValue(eGate_B);
         EXPECT_NEAR(gate->GetStartValue(), 10e-6, 1e-12);
         EXPECT_NEAR(gate->GetRangeValue(), 5e-6, 1e-12);
         EXPECT_EQ(gate->GetLevelValue(), -40);
       }},
      {"the backwall-echo gain switches the attenuation on in every context",
       [](ModuleLink& t, const LinkedModule& m) {
         // The conventional module lowers its second sub-unit by no more than the context's gain.
         double gain = 20.0;
         ASSERT_EQ(t.link->SetGeneralGain2Drv(0, gain), S_OK);
         EXPECT_EQ(t.link->GetBackwallEchoAttenuationStateFromDrv(0, 2, false, 1), 0);
         ASSERT_EQ(t.link->SetBackwallEchoAttenuationGain2Drv(0, 0, 2, 6.5), S_OK);
         const std::vector<BYTE> sent = LastInput(t.driver(), kAcqIoSetGate);
         ASSERT_EQ(sent.size(), sizeof(TAcqGate));
         EXPECT_EQ(sent[0] | sent[1] << 8, 0) << "from hardware context 0";
         EXPECT_EQ(sent[2] | sent[3] << 8, 1) << "to 1";
         EXPECT_EQ(sent[kUtGateBackwallState], 1);
         EXPECT_EQ(sent[kUtGateBackwallGain] | sent[kUtGateBackwallGain + 1] << 8, 65);
         // Only the conventional module links its sub-units on gate B; the phased-array modules
         // hold no attenuation, and the setup says what the module holds.
         // On it the offset is the smallest of 6.5 dB asked, 100 dB and the context's 20 dB.
         const DWORD held = m.module == ModuleKind::Uts1 ? 1 : 0;
         const WORD heldGain = m.module == ModuleKind::Uts1 ? 65 : 0;
         for (WORD h = 0; h < 2; ++h) {
           const TUtAnswer gate = t.Read(kAcqIoGetGate, h, 2);
           EXPECT_EQ(At<DWORD>(gate, kUtGateBackwallState), held) << h;
           EXPECT_EQ(At<WORD>(gate, kUtGateBackwallGain), heldGain) << h;
         }
         EXPECT_EQ(t.link->GetBackwallEchoAttenuationStateFromDrv(0, 2, false, 1), static_cast<LONG>(held));
         EXPECT_EQ(t.Group(0)->GetBackwallEchoAttenuationStateValue(), static_cast<LONG>(held));
         EXPECT_DOUBLE_EQ(t.Group(0)->GetBackwallEchoAttenuationDBValue(), heldGain * 0.1);
       }},
      {"the wedge delay moves the acquisition of every context",
       [](ModuleLink& t, const LinkedModule&) {
         t.Delays();
         ASSERT_EQ(t.link->SetAScanWedgeDelay2Drv(0, 0, 2e-6), S_OK);
         // 2 us of wedge + 1 us in the wedge, from an A-scan start of 0.
         EXPECT_EQ(t.AScanStart(0), 3000);
         EXPECT_EQ(t.AScanStart(1), 3000);
         EXPECT_DOUBLE_EQ(t.Group(0)->GetWedgeDelayValue(), 2e-6);
       }},
      {"the beam delay in the wedge moves its own context",
       [](ModuleLink& t, const LinkedModule&) {
         t.Delays();
         ASSERT_EQ(t.link->SetAScanBeamDelay2Drv(0, 1, 2e-6, true), S_OK);
         EXPECT_EQ(t.AScanStart(0), 4000) << "3 us + 1 us";
         EXPECT_EQ(t.AScanStart(1), 5000) << "3 us + 2 us";
         EXPECT_DOUBLE_EQ(t.Context(0, 1)->GetBeamGroupValue()->GetDelayInWedgeValue(), 2e-6);
         EXPECT_DOUBLE_EQ(t.Context(0, 0)->GetBeamGroupValue()->GetDelayInWedgeValue(), 1e-6);
       }},
      {"the latest start is the time limit less the largest delay and the range",
       [](ModuleLink& t, const LinkedModule&) {
         t.Delays();
         ASSERT_EQ(t.Context(0, 1)->GetBeamGroupValue()->SetDelayInWedge(1.5e-6), S_OK);
         ASSERT_EQ(t.AScan(0, 0)->SetRange(10e-6), S_OK);
         DWORD maximum = 0;
         ASSERT_EQ(t.link->GetMaximumUTStart(0, 0, true, maximum), S_OK);
         // Every module's largest A-scan start is 9900800 ns: less 4500 ns of delay, 10000 of range.
         EXPECT_EQ(maximum, 9900800u - 4500u - 10000u);
       }},
      {"the TCG follows the group's curve mode in every context",
       [](ModuleLink& t, const LinkedModule&) {
         // A curve of two points in each context, off: the enable alone changes.
         for (WORD h = 0; h < 2; ++h) {
           TAcqTCG curve{};
           curve.first = curve.last = h;
           curve.pointCount = 2;
           curve.points[0] = {1000, 0, 0};
           curve.points[1] = {5000, 60, 0};
           TUtAnswer answer{};
           DWORD returned = 0;
           ASSERT_TRUE(DeviceIoControl(t.installed->handle, kAcqIoSetTcg, &curve, sizeof curve, &answer, sizeof answer,
                                       &returned, nullptr));
           ASSERT_EQ(answer.status, 0u);
         }
         for (ULONG c = 0; c < 2; ++c)
           ASSERT_EQ(t.Context(0, c)->GetTCGGroupValue()->SetCurveMode(eSizingCurve_TCG), S_OK);
         ASSERT_EQ(t.link->SendTCGEnable2Drv(0), S_OK);
         for (WORD h = 0; h < 2; ++h) {
           const TUtAnswer held = t.Read(kAcqIoGetTcg, h);
           EXPECT_EQ(At<BYTE>(held, offsetof(TAcqTCG, enable)), 1) << h;
           EXPECT_EQ(At<WORD>(held, offsetof(TAcqTCG, pointCount)), 2) << h << ": the curve stays";
         }
         for (ULONG c = 0; c < 2; ++c)
           ASSERT_EQ(t.Context(0, c)->GetTCGGroupValue()->SetCurveMode(eSizingCurve_DAC), S_OK);
         ASSERT_EQ(t.link->SendTCGEnable2Drv(0), S_OK);
         for (WORD h = 0; h < 2; ++h) EXPECT_EQ(At<BYTE>(t.Read(kAcqIoGetTcg, h), offsetof(TAcqTCG, enable)), 0) << h;
       }},
      {"a longer pulse that lowers the pace writes the module's new PRF into the setup",
       [](ModuleLink& t, const LinkedModule& m) {
         if (m.type != VqdUTContext_TYPE_PA) return;  // the conventional pulse width says nothing of the PRF
         double width = 100e-9;
         bool adjusted = false;
         ASSERT_EQ(t.link->SetPulseWidth2Drv(0, &width, &adjusted), S_OK);
         WORD prf = 12000;
         ASSERT_EQ(t.link->SetPRFSpeed2Drv(prf, false), S_OK);
         const DWORD before = At<DWORD>(t.Read(kAcqIoGetFrequency, 0), 0);
         width = 500e-9;
         ASSERT_EQ(t.link->SetPulseWidth2Drv(0, &width, &adjusted), S_OK);
         const DWORD after = At<DWORD>(t.Read(kAcqIoGetFrequency, 0), 0);
         ASSERT_LT(after, before) << "five times the pulse lowers the power limit";
         EXPECT_TRUE(adjusted);
         // The PRF the module answers as applied when it is asked for the same 12000 Hz again.
         WORD asked = 12000;
         TUtAnswer applied{};
         DWORD returned = 0;
         ASSERT_TRUE(DeviceIoControl(t.installed->handle, kAcqIoSetFrequency, &asked, sizeof asked, &applied,
                                     sizeof applied, &returned, nullptr));
         EXPECT_EQ(t.document->GetUTPackagePointerValue()->GetAcquisitionRateValue(), At<WORD>(applied, 0));
         EXPECT_LT(At<WORD>(applied, 0), prf);
         EXPECT_NEAR(t.Group(0)->GetPulseWidthValue(), 500e-9, 1e-15);
       }},
      {"the receiver goes with the context's pulser",
       [](ModuleLink& t, const LinkedModule& m) {
         ASSERT_EQ(t.Context(0, 1)->SetProbePulser(0), S_OK);
         ASSERT_EQ(t.Context(0, 1)->SetProbeReceiver(0), S_OK);
         BYTE receiver = 2;
         ASSERT_EQ(t.link->SetProbeReceiver2Drv(0, 1, false, receiver), S_OK);
         const std::vector<BYTE> sent = LastInput(t.driver(), kAcqIoSetPulserReceiver);
         EXPECT_EQ(sent, Bytes(6).U16(0, 1).U16(2, 1).U8(4, 0).U8(5, 2).bytes());
         // The 16/128 module keeps receiver 2 in its context; the conventional module listens on
         // the third channel of its sub-unit (the module's channel 4) and answers it as asked, 2;
         // the 32-channel module has no such register and answers what it was given.
         const BYTE applied = 2;
         if (m.module != ModuleKind::P321) {
           const TUtAnswer held = t.Read(kAcqIoGetPulserReceiver, 1);
           EXPECT_EQ(At<BYTE>(held, 4), 0) << "pulser";
           EXPECT_EQ(At<BYTE>(held, 5), applied) << "receiver";
           EXPECT_NE(At<BYTE>(t.Read(kAcqIoGetPulserReceiver, 0), 5), applied) << "the other context keeps its own";
         }
         EXPECT_EQ(receiver, applied);
         EXPECT_EQ(t.Context(0, 1)->GetProbeReceiverValue(), applied);
         EXPECT_EQ(t.Context(0, 1)->GetProbePulserValue(), 0);
       }},
      {"the largest TCG gain is the module's",
       [](ModuleLink& t, const LinkedModule& m) {
         // The phased-array boards offer 74 dB of time-corrected gain, the conventional one 40.
         EXPECT_DOUBLE_EQ(t.link->GetTCGMaximumGain(), m.module == ModuleKind::Uts1 ? 40.0 : 74.0);
       }},
  };
  for (const LinkedModule& module : kLinkedModules) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(ModuleName(module.module)) + ": " + row.what);
      UseModule(module.module);
      MakeDocument({2}, module.type);
      MakeLink();
      // The module runs the setup's contexts, as the whole-setup push tells it first.
      ASSERT_EQ(link->ResetContextQty2Drv(), S_OK);
      row.run(*this, module);
    }
  }
}

}  // namespace
}  // namespace setuplinks_test
