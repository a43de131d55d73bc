// The ultrasound link against a module that applies what it is asked, and one that changes it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// ---- Linked runs --------------------------------------------------------------------------------

struct ReachCase {
  const char* name;
  std::vector<eGroupLink> links;
  BYTE group;
  bool linking;
  WORD firstHw, lastHw;
  std::vector<bool> reachedGroups;
};

TEST_F(LinkTest, ASettingReachesItsLinkedRunOnly) {
  const eGroupLink Off = eGroupLinkOff, First = eGroupLinkFirstInMultiGroup, Gain = eGroupLinkMultiGain,
                   Probe = eGroupLinkMultiProbe, Gate = eGroupLinkMultiGate;
  // Four groups of two contexts: hardware contexts 0-1, 2-3, 4-5, 6-7; context 1 is named.
  const ReachCase cases[] = {
      {"run of groups 1 and 2", {Off, First, Gain, Off}, 2, true, 2, 5, {false, true, true, false}},
      {"linking off", {Off, First, Gain, Off}, 2, false, 5, 5, {false, false, true, false}},
      {"unlinked group", {Off, Off, Off, Off}, 1, true, 3, 3, {false, true, false, false}},
      {"group 0 alone, all contexts", {Probe, Off, Off, Off}, 0, true, 0, 1, {true, false, false, false}},
      {"an unlinked group stops the search down", {First, Off, Gain, Off}, 2, true, 4, 5, {false, false, true, false}},
      {"a run that starts at the last group", {Off, Off, Off, First}, 3, true, 6, 7, {false, false, false, true}},
      {"a run up to the next first group", {First, Gate, Probe, First}, 0, true, 0, 5, {true, true, true, false}},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({2, 2, 2, 2});
    SetLinks(c.links);
    MakeLink();
    if (!c.linking) link->DisableGroupLink();
    auto factor = VqdUT_AVG_FACTOR_4;
    ASSERT_EQ(link->SetUTAveragingFactor2Drv(c.group, 1, false, factor), S_OK);
    const std::vector<BYTE> in = LastInput(driver(), kAcqIoSetAveraging);
    ASSERT_EQ(in.size(), 6u);
    EXPECT_EQ(in[0] | in[1] << 8, c.firstHw);
    EXPECT_EQ(in[2] | in[3] << 8, c.lastHw);
    for (ULONG g = 0; g < 4; ++g)
      EXPECT_EQ(Context(g, 1)->GetAveragingFactorValue() == VqdUT_AVG_FACTOR_4, c.reachedGroups[g]) << "group " << g;
  }
}

TEST_F(LinkTest, HardwareContextsMapBackToTheirGroup) {
  MakeDocument({2, 3});
  MakeLink();
  struct Case {
    WORD hardware;
    bool owned;
    BYTE group;
    WORD context;
  } cases[] = {{0, true, 0, 0}, {1, true, 0, 1}, {2, true, 1, 0}, {4, true, 1, 2}, {5, false, 0, 0}};
  for (const Case& c : cases) {
    BYTE group = 99;
    WORD context = 99;
    EXPECT_EQ(link->GetContextIndexFromAbsoluteIndex(c.hardware, group, context), c.owned) << c.hardware;
    if (c.owned) {
      EXPECT_EQ(group, c.group);
      EXPECT_EQ(context, c.context);
    }
  }
}

// ---- Whole-setup push ---------------------------------------------------------------------------

std::string Golden(const char* name) {
  std::ifstream in(std::string(SETUPLINKS_GOLDEN_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The two-group phased-array setup of the trace: a few values away from the defaults so that
// the records show where each one goes.
void ShapeTwoGroups(IHXTIFF50Ptr& document) {
  for (ULONG g = 0; g < 2; ++g) {
    IGroupUTPtr group = document->GetGroupUTPointerValue(g);
    ASSERT_EQ(group->SetVoltage(80.0), S_OK);
    ASSERT_EQ(group->SetGain(30.0), S_OK);
    ASSERT_EQ(group->SetWedgeDelay(1e-6), S_OK);
  }
  IVqdUT_TCGPtr tcg = document->GetUTContextPointerValue(0, 0)->GetTCGGroupValue();
  ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_TCG), S_OK);
  while (tcg->GetTCGPointQtyValue() < 2) tcg->AddTCGPointValue();
  ASSERT_EQ(tcg->SetActivePointQty(2), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(0)->SetTime(1e-6), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(0)->SetGain(6.0), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(1)->SetTime(3e-6), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(1)->SetGain(12.0), S_OK);
}

// The rows of the module tests: none, the recording driver answers as a module that applies
// what it is asked; else the calls go on to the module's own driver on a simulated board.
struct ModuleRow {
  const char* name;
  std::optional<ModuleKind> module;
  VqdUTContext_enumType type;
};

const ModuleRow kModules[] = {{"recording module", std::nullopt, VqdUTContext_TYPE_PA},
                              {"PHA1", ModuleKind::Pha1, VqdUTContext_TYPE_PA},
                              {"UTS1", ModuleKind::Uts1, VqdUTContext_TYPE_UT},
                              {"P321", ModuleKind::P321, VqdUTContext_TYPE_PA}};

TEST_F(LinkTest, AWholeSetupPushSendsTheFixedOrder) {
  // PHA1 and P321 apply every value of this setup as asked and speak the same phased-array
  // codes: they share the recording module's trace. UTS1 has its own, checked in by hand:
  // - no focal law: no context initialisation (kAcqIoClearFocalLaw), summed gain (kAcqIoSetSummedGain), focal law
  //   (kAcqIoSetFocalLaw) or element pulse widths (kAcqIoSetPaPulseWidths); the width goes once per group with the
  //   conventional kAcqIoSetUtPulseWidth;
  // - context type 0 (conventional) in the kAcqIoSetContextType records;
  // - the conventional context steps: receiver modes (kAcqIoGetReceiverMode/49), attenuation
  //   (kAcqIoGetAttenuation/4B) and the receiver filter kAcqIoSetUtFilter in place of kAcqIoSetPaFilter;
  // - the voltage with the conventional code kAcqIoSetUtVoltage: 80 V is not in its list (50, 100, 200,
  //   300 V), so it goes as index 0.
  const std::map<std::string, const char*> golden = {{"recording module", "TwoGroupPush.trace"},
                                                     {"PHA1", "TwoGroupPush.trace"},
                                                     {"UTS1", "TwoGroupPushUts1.trace"},
                                                     {"P321", "TwoGroupPush.trace"}};
  for (const ModuleRow& row : kModules) {
    SCOPED_TRACE(row.name);
    if (row.module) UseModule(*row.module);
    MakeDocument({2, 2}, row.type);
    ShapeTwoGroups(document);
    MakeLink();
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
    EXPECT_TRUE(feedback.fatalLines.empty());
    const std::vector<DWORD> codes = driver().Codes();
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes[0], 0x800E0801u);
    if (row.type == VqdUTContext_TYPE_PA) {
      for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(codes[i], kAcqIoClearFocalLaw) << "every context is initialised first";
    } else {
      EXPECT_EQ(driver().Count(kAcqIoClearFocalLaw), 0u);
    }
    EXPECT_EQ(Trace(driver().calls), Golden(golden.at(row.name)));
  }
}

// What acquisition relies on: the driver was given the setup's context quantity, and each
// context's A-scan bytes from the setup are what the driver reports.
void ExpectDriverHoldsTheSetup(LinkTest& t) {
  const std::vector<BYTE> quantity = LastInput(t.driver(), 0x800E0801);
  ASSERT_EQ(quantity.size(), 2u);
  EXPECT_EQ(quantity[0] | quantity[1] << 8, t.document->GetSetupGroupValue()->GetContextQtyValue());
  const ULONG groups = t.document->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    const ULONG contexts = t.Group(g)->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      const WORD hw = static_cast<WORD>(t.Group(g)->GetFirstContextValue() + c);
      TUtAnswer answer{};
      DWORD returned = 0;
      ASSERT_TRUE(DeviceIoControl(t.installed->handle, kAcqIoGetAScan, const_cast<WORD*>(&hw), 2, &answer, sizeof answer,
                                  &returned, nullptr));
      TUtAScanDef held{};
      std::memcpy(&held, answer.record, sizeof held);
      IVqdUT_AscanPtr ascan = t.AScan(g, c);
      const ULONG sample = ascan->GetDataSizeValue() == VqdUT_DATA_SIZE_16 ? 2 : 1;
      EXPECT_EQ(ascan->GetPointQtyValue() * sample, held.points * (held.sampleWidth ? 2u : 1u)) << g << "/" << c;
    }
  }
}

TEST_F(LinkTest, AfterAPushTheDriverHoldsWhatTheSetupSays) {
  for (const ModuleRow& row : kModules) {
    SCOPED_TRACE(row.name);
    if (row.module) UseModule(*row.module);
    MakeDocument({2, 3}, row.type);
    ASSERT_EQ(document->GetAScanPointerValue(1, 2)->SetDataSize(VqdUT_DATA_SIZE_16), S_OK);
    MakeLink();
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
    ExpectDriverHoldsTheSetup(*this);
  }
}

TEST_F(LinkTest, TheDefaultSetupPushesOnEveryModule) {
  // A new setup holds 0 V, which no module offers: it goes as index 0 and every group then holds
  // the voltage the module applied (PHA1 below revision 67 offers 80 V alone and takes 0 as 1).
  struct Row {
    ModuleRow module;
    double volts;
    DWORD readVoltage;  // the code that reads the module's voltage index back
    BYTE index;
  };
  const Row rows[] = {{kModules[0], 40.0, 0x800A08B0, 0},
                      {kModules[1], 80.0, 0x800A08B0, 1},
                      {kModules[2], 50.0, 0x80020846, 0},
                      {kModules[3], 40.0, 0x800A08B0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.module.name);
    if (row.module.module) UseModule(*row.module.module);
    MakeDocument({1, 2}, row.module.type);
    ASSERT_EQ(Group(0)->GetVoltageValue(), 0.0);
    MakeLink();
    EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
    EXPECT_TRUE(feedback.fatalLines.empty());
    const DWORD code = VoltageCode(row.module.module.value_or(ModuleKind::Pha1));
    const auto first = std::find_if(driver().calls.begin(), driver().calls.end(),
                                    [code](const IoCall& call) { return call.code == code; });
    ASSERT_NE(first, driver().calls.end());
    EXPECT_EQ(first->in, std::vector<BYTE>{0}) << "the first group's 0 V";
    for (ULONG g = 0; g < 2; ++g) EXPECT_DOUBLE_EQ(Group(g)->GetVoltageValue(), row.volts) << "group " << g;
    BYTE answer[8] = {};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(installed->handle, row.readVoltage, nullptr, 0, answer, 5, &returned, nullptr));
    if (row.module.module) {
      EXPECT_EQ(answer[4], row.index) << "what the module holds";
    }
  }
}

TEST_F(LinkTest, AnOfferedVoltageTheModuleReplacesFailsThePush) {
  MakeDocument({1});
  ASSERT_EQ(Group(0)->SetVoltage(40.0), S_OK);
  MakeLink();
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == 0x800A08AF) out[4] = 1;
  };
  EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), E_FAIL);
  EXPECT_DOUBLE_EQ(Group(0)->GetVoltageValue(), 80.0) << "the setup still shows what the module applied";
}

TEST_F(LinkTest, PushesOfNoGroupsAndWhileSuspended) {
  MakeDocument({2, 2});
  MakeLink();
  link->SuspendGroupUpdate(true);
  EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  EXPECT_EQ(driver().Codes(), std::vector<DWORD>{0x800E0801});
  EXPECT_TRUE(link->IsGroupUpdatePending());
  link->SuspendGroupUpdate(false);
  EXPECT_TRUE(link->IsGroupUpdatePending()) << "resuming pushes nothing by itself";
  driver().Clear();
  EXPECT_EQ(link->SetHXTIFFGroup2Drv(0, 1), S_OK);
  EXPECT_FALSE(link->IsGroupUpdatePending());
  EXPECT_GT(driver().calls.size(), 10u);

  MakeDocument({});
  MakeLink();
  EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  EXPECT_EQ(driver().Codes(), std::vector<DWORD>{0x800E0801}) << "no group, no group push";
}

TEST_F(LinkTest, ARefusedContextQuantityStopsThePush) {
  MakeDocument({2});
  MakeLink();
  driver().refused = {0x800E0801};
  EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), E_FAIL);
  EXPECT_EQ(driver().calls.size(), 1u);
  EXPECT_EQ(feedback.fatalLines.size(), 1u);
}

TEST_F(LinkTest, AFailedStepEndsThePushAndRestoresLinking) {
  MakeDocument({2, 2});
  SetLinks({eGroupLinkFirstInMultiGroup, eGroupLinkMultiGain});
  MakeLink();
  driver().refused = {0x80020884};
  EXPECT_EQ(link->SetHXTIFFGroup2Drv(0, 1), E_FAIL);
  EXPECT_EQ(feedback.fatalLines.size(), 1u);
  EXPECT_EQ(driver().Count(0x80020870), 0u) << "nothing after the failed step";
  // Linking is on again: a rectification reaches both groups of the run.
  driver().refused.clear();
  BYTE rectification = 2;
  ASSERT_EQ(link->SetRectification2Drv(1, 0, false, rectification), S_OK);
  const std::vector<BYTE> in = LastInput(driver(), 0x80020868);
  EXPECT_EQ(in[2] | in[3] << 8, 3);
}

TEST_F(LinkTest, ProgressShowsAboveTwentyHardwareContexts) {
  struct Case {
    std::vector<ULONG> contexts;
    long high;  // -1: no progress
  } cases[] = {{{10, 10}, -1}, {{10, 11}, 2 + 21 + 1}};
  for (const Case& c : cases) {
    MakeDocument(c.contexts);
    MakeLink();
    feedback = {};
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
    EXPECT_EQ(feedback.progressHigh, c.high);
    if (c.high > 0) {
      ASSERT_FALSE(feedback.positions.empty());
      EXPECT_EQ(feedback.positions.front(), 1);
      EXPECT_EQ(feedback.positions.back(), c.high) << "the box ends with the push";
    } else {
      EXPECT_TRUE(feedback.positions.empty());
    }
  }
}

}  // namespace
}  // namespace setuplinks_test
