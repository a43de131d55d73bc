/*
 * Checks the read-only view that the ultrasound settings objects give of a setup document, from
 * groups down to contexts, gates and probes. The fixture fills a document with two groups of at
 * least two contexts, and each test edits it through the document's interfaces and reads it back
 * through the settings. Client numbers start at 1 and document indexes at 0, so group 1 is
 * document group 0. Some readings follow the document live, while gates are copied when a context
 * is selected, and the tests pin down which is which.
 */
#include <gtest/gtest.h>

#include "Application/Instrument/UltrasoundSettingsObjects.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/ErrorInfo.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// Both codes have the top bit set, so FAILED holds for them. The cast is needed because the
// literals do not fit a signed 32-bit value.
constexpr HRESULT kGroupIndex = static_cast<HRESULT>(0xC0044006);
constexpr HRESULT kContextIndex = static_cast<HRESULT>(0xC0044026);

class UltrasoundSettings : public DocumentTest {
 protected:
  // The groups get different values, gain 20 and 21, skew 0 and 90, so a reading shows which group
  // it came from.
  void SetUp() override {
    DocumentTest::SetUp();
    setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < 2) setup->AddGroupUTValue();
    for (ULONG g = 0; g < 2; ++g) {
      IGroupUTPtr group = setup->GetGroupUTValue(g);
      while (group->GetContextQtyValue() < 2) group->AddContextValue();
      ASSERT_EQ(group->SetGain(20.0 + g), S_OK);
      ASSERT_EQ(group->SetInterfaceSkewAngle(90.0 * g), S_OK);
    }
    // Attach takes over the reference from the creation without adding one. The raw pointer beside
    // it owns nothing and serves for Initialize and Uninitialize, which the tests call on the
    // class itself. No document is bound here: each test does that when its data is ready.
    platform::ComObject<CUltrasoundSettings>* made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    object = made;
    settings.Attach(static_cast<iu::IUltrasoundSettings*>(made));
  }
  // The interfaces are released before the base fixture takes the document down. Once settings is
  // null, object must not be used.
  void TearDown() override {
    settings = nullptr;
    setup = nullptr;
    DocumentTest::TearDown();
  }
  IVqdUT_ContextPtr DocumentContext(ULONG group, ULONG context) {
    return setup->GetGroupUTValue(group)->GetContextValue(context);
  }
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
  // Selecting has an effect of its own: it moves the current group for the references already
  // handed out.
  iu::IGroupPtr Group(LONG number) {
    iu::IGroupPtr group;
    EXPECT_EQ(settings->get_Group(number, &group), S_OK);
    return group;
  }

  ISetupPtr setup;
  CUltrasoundSettings* object = nullptr;
  iu::IUltrasoundSettingsPtr settings;
};

TEST_F(UltrasoundSettings, WithoutADocumentOnlyTheGroupQuantityAnswers) {
  // Before Initialize and after Uninitialize the calls fail with E_POINTER, the quantity included.
  // A null document is refused by raising E_INVALIDARG, not by a returned code.
  LONG quantity = 77;
  EXPECT_EQ(settings->get_GroupQuantity(&quantity), E_POINTER) << "no success without an answer";
  iu::IGroupPtr group;
  EXPECT_EQ(settings->get_Group(1, &group), E_POINTER);
  iu::IProbePtr probe;
  EXPECT_EQ(settings->get_Probe(1, &probe), E_POINTER);
  EXPECT_EQ(RaisedBy([&] { object->Initialize(nullptr); }), E_INVALIDARG);
  object->Initialize(document);
  ASSERT_EQ(settings->get_GroupQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 2);
  object->Uninitialize();
  EXPECT_EQ(settings->get_Group(1, &group), E_POINTER);
}

TEST_F(UltrasoundSettings, GroupNumbersAreCheckedWhenTheGroupIsRead) {
  object->Initialize(document);
  iu::IGroupPtr group;
  // Only the lower bound is checked at selection: 0 is refused at once, while 5 is accepted and
  // fails on the first reading.
  EXPECT_EQ(settings->get_Group(0, &group), kGroupIndex);
  group = Group(5);
  double gain = 0;
  EXPECT_EQ(group->get_Gain(&gain), kGroupIndex) << "no upper bound at selection, checked at reading";
  iu::IGroupPtr first = Group(1);
  ASSERT_EQ(first->get_Gain(&gain), S_OK);
  EXPECT_EQ(gain, 20);
  // Called for its side effect alone. The selected group is shared state, so the reference
  // obtained for group 1 now reads the gain of group 2, 21 instead of 20.
  Group(2);
  ASSERT_EQ(first->get_Gain(&gain), S_OK);
  EXPECT_EQ(gain, 21) << "every reference follows the last selection";
  LONG contexts = 0;
  ASSERT_EQ(first->get_ContextQuantity(&contexts), S_OK);
  EXPECT_EQ(contexts, 2);
}

TEST_F(UltrasoundSettings, StartAndRangeAreThoseOfContextZero) {
  IVqdUT_AscanPtr ascan = DocumentContext(0, 0)->GetAscanGroupValue();
  ASSERT_EQ(ascan->SetStart(3.5), S_OK);
  ASSERT_EQ(ascan->SetRange(42), S_OK);
  // Context 1 gets another start, so an answer taken from the wrong context would show.
  ASSERT_EQ(DocumentContext(0, 1)->GetAscanGroupValue()->SetStart(9), S_OK);
  object->Initialize(document);
  iu::IGroupPtr group = Group(1);
  double value = 0;
  ASSERT_EQ(group->get_Start(&value), S_OK);
  EXPECT_EQ(value, 3.5);
  ASSERT_EQ(group->get_Range(&value), S_OK);
  EXPECT_EQ(value, 42);
}

TEST_F(UltrasoundSettings, LawConfigurationsMapAndCustomIsRefused) {
  object->Initialize(document);
  iu::IGroupPtr group = Group(1);
  struct Case {
    eLawConfiguration stored;
    HRESULT hr;
    iu::ELawConfiguration read;
  };
  // Custom has no counterpart and fails, so its read column is only a filler. The quantity
  // enumerator, which is not a configuration, reads as Sectorial with success.
  const Case cases[] = {{eLawConfiguration_Sectorial, S_OK, iu::Sectorial},
                        {eLawConfiguration_Linear, S_OK, iu::Linear},
                        {eLawConfiguration_Linear0Degree, S_OK, iu::Linear0},
                        {eLawConfiguration_Custom, E_UNEXPECTED, iu::Sectorial},
                        {eLawConfiguration_Quantity, S_OK, iu::Sectorial}};
  for (const Case& c : cases) {
    ASSERT_EQ(setup->GetGroupUTValue(0)->SetLawConfiguration(c.stored), S_OK);
    iu::ELawConfiguration read = iu::Sectorial;
    EXPECT_EQ(group->get_LawConfiguration(&read), c.hr) << c.stored;
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(read, c.read) << c.stored;
    }
  }
}

TEST_F(UltrasoundSettings, AContextSelectionTakesASnapshotOfItsGates) {
  IVqdUT_ContextPtr source = DocumentContext(1, 1);
  // The loop below indexes three gates, so the test stops here if the document's default differs.
  ASSERT_EQ(source->GetGateQtyValue(), 3u);
  for (ULONG i = 0; i < 3; ++i) {
    IVqdUT_GatePtr gate = source->GetGateValue(i);
    ASSERT_EQ(gate->SetStart(10.0 * (i + 1)), S_OK);
    ASSERT_EQ(gate->SetRange(5.0 + i), S_OK);
    // The levels become 30, 31 and -40. The negative one shows that the sign survives the way
    // through the byte.
    ASSERT_EQ(gate->SetLevel(static_cast<char>(i == 2 ? -40 : 30 + i)), S_OK);
  }
  // Rectification is set once, on the context, and every gate of the snapshot is expected to
  // report it.
  ASSERT_EQ(source->SetRectificationState(3), S_OK);
  object->Initialize(document);
  iu::IGroupPtr group = Group(2);
  iu::IContextPtr context;
  // With two contexts the valid numbers are 1 and 2, so 0 and 3 are the nearest refused ones on
  // each side.
  EXPECT_EQ(group->get_Context(0, &context), kContextIndex);
  EXPECT_EQ(group->get_Context(3, &context), kContextIndex);
  ASSERT_EQ(group->get_Context(2, &context), S_OK);
  iu::IGatesPtr gates;
  ASSERT_EQ(context->get_Gates(&gates), S_OK);
  const iu::EGateType types[] = {iu::GateI, iu::GateA, iu::GateB};
  const double levels[] = {30, 31, -40};
  for (LONG i = 0; i < 3; ++i) {
    iu::IGatePtr gate;
    ASSERT_EQ(gates->get_Item(i + 1, &gate), S_OK);
    // The starting values all differ from the expected ones, so a getter that leaves its output
    // alone fails the comparison, although the returned codes are not looked at here.
    iu::EGateType type = iu::GateNone;
    iu::ERectification rectification = iu::NotRectified;
    double start = 0, width = 0, level = 0;
    gate->get_Type(&type);
    gate->get_Rectification(&rectification);
    gate->get_Start(&start);
    gate->get_Width(&width);
    gate->get_Level(&level);
    EXPECT_EQ(type, types[i]);
    EXPECT_EQ(rectification, iu::Bipolar);
    EXPECT_EQ(start, 10.0 * (i + 1));
    EXPECT_EQ(width, 5.0 + i);
    EXPECT_EQ(level, levels[i]) << "the level is a signed byte";
  }
  iu::IGatePtr gate;
  ASSERT_EQ(gates->get_Item(1, &gate), S_OK);
  // Neither side reaches the other after the selection: the client's 99 does not get to the
  // document, nor the document's 11 to the client.
  ASSERT_EQ(gate->put_Start(99), S_OK);
  EXPECT_EQ(source->GetGateValue(0)->GetStartValue(), 10) << "the client's copy only";
  ASSERT_EQ(source->GetGateValue(0)->SetStart(11), S_OK);
  double start = 0;
  gate->get_Start(&start);
  EXPECT_EQ(start, 99) << "a snapshot, not refreshed";

  // Selecting a context fills gate items that already exist and creates none. The collection is
  // shared by the contexts, so clearing the one got through context 2 makes the selection of
  // context 1 fail too, until Initialize rebuilds the items.
  ASSERT_EQ(gates->Clear(), S_OK);
  EXPECT_EQ(group->get_Context(1, &context), E_UNEXPECTED) << "the collection has no gates to fill";
  object->Initialize(document);
  EXPECT_EQ(group->get_Context(1, &context), S_OK) << "a change of setup file refills it";
}

TEST_F(UltrasoundSettings, RefractedAngleFollowsTheBeamSkew) {
  IVqdUT_BeamPtr beam = DocumentContext(0, 0)->GetBeamGroupValue();
  ASSERT_EQ(beam->SetRefractedAngle(45), S_OK);
  ASSERT_EQ(beam->SetPrimaryOffset(-7.25), S_OK);
  object->Initialize(document);
  iu::IContextPtr context;
  ASSERT_EQ(Group(1)->get_Context(1, &context), S_OK);
  // Along the scan the angle is seen from one side or the other; across it there is none.
  struct Case {
    double skew;
    HRESULT hr;
    double angle;
  };
  // Skew 0 keeps the sign of the angle and 180 turns it, 45 to -45. There is no tolerance of half
  // a degree: 179.5 is refused just as 90 is.
  const Case cases[] = {{0, S_OK, 45}, {180, S_OK, -45}, {90, E_UNEXPECTED, 0}, {270, E_UNEXPECTED, 0},
                        {179.5, E_UNEXPECTED, 0}};
  for (const Case& c : cases) {
    // The skew changes after the context was selected, so the angle is read live from the
    // document, unlike the gates.
    ASSERT_EQ(beam->SetSkewAngle(c.skew), S_OK);
    // Clears the thread's error object, so that one left by an earlier row cannot pass for the one
    // expected here.
    SetErrorInfo(0, nullptr);
    double angle = 1234;
    ASSERT_EQ(context->get_RefractedAngle(&angle), c.hr) << "skew " << c.skew;
    if (c.hr == S_OK) {
      EXPECT_EQ(angle, c.angle) << "skew " << c.skew;
      continue;
    }
    // GetErrorInfo hands over a reference, which has to be released below. The GUID names the
    // interface that reported the failure.
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << "skew " << c.skew << ": the failure is explained";
    GUID iid{};
    info->GetGUID(&iid);
    EXPECT_TRUE(iid == iu::IID_IContext) << "skew " << c.skew;
    info->Release();
  }
  double offset = 0;
  // The offset keeps its sign and does not depend on the skew, which is still at the refused
  // 179.5.
  ASSERT_EQ(context->get_ReferenceOffset(&offset), S_OK);
  EXPECT_EQ(offset, -7.25);
}

TEST_F(UltrasoundSettings, ProbeSkewOfTheBoundGroup) {
  object->Initialize(document);
  iu::IProbePtr probe;
  // Unlike a group, a probe has its upper bound checked at selection. For 0 the test asks only for
  // a failure, not for a particular code.
  EXPECT_EQ(settings->get_Probe(3, &probe), kGroupIndex);
  EXPECT_TRUE(FAILED(settings->get_Probe(0, &probe))) << "an index the document does not have";
  ASSERT_EQ(settings->get_Probe(2, &probe), S_OK);
  double skew = -1;
  ASSERT_EQ(probe->get_Skew(&skew), S_OK);
  EXPECT_EQ(skew, 90);
  // A probe object created directly has no group behind it. No smart pointer holds it, so it is
  // released by hand.
  platform::ComObject<CProbeObject>* unbound = nullptr;
  ASSERT_EQ(platform::CreateComObject(&unbound), S_OK);
  EXPECT_EQ(unbound->get_Skew(&skew), E_POINTER);
  unbound->Release();
}

// Volumetric correction needs one group of several linear 0-degree contexts on two encoders.
TEST_F(UltrasoundSettings, VolumetricCorrectionConditions) {
  object->Initialize(document);
  IPatchPtr patch = setup->GetMechanicalGroupValue()->GetPatchValue(0);
  while (patch->GetAxisQtyValue() < 2) patch->AddAxisValue();
  // Sets the positioning of both axes of patch 0. A failed ASSERT leaves only the lambda.
  auto encoders = [&](EAxisPositioning a, EAxisPositioning b) {
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(a), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(b), S_OK);
  };
  // 5 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an output that was not written is
  // noticed.
  auto correction = [&] {
    VARIANT_BOOL value = 5;
    EXPECT_EQ(Group(1)->get_VolumetricDataCorrection(&value), S_OK);
    return value;
  };
  // From here each step leaves one condition unmet and then restores it, so a FALSE can be put
  // down to that condition alone. The first unmet one is the second group, removed below.
  encoders(eAxisPositioning_Encoder2, eAxisPositioning_Encoder1);
  ASSERT_EQ(setup->GetGroupUTValue(0)->SetLawConfiguration(eLawConfiguration_Linear0Degree), S_OK);
  EXPECT_EQ(correction(), VARIANT_FALSE) << "two ultrasound groups";
  ASSERT_EQ(setup->RemoveGroupUT(1), S_OK);
  EXPECT_EQ(correction(), VARIANT_TRUE);
  encoders(eAxisPositioning_Encoder1, eAxisPositioning_Encoder2);
  EXPECT_EQ(correction(), VARIANT_TRUE) << "either order";
  encoders(eAxisPositioning_Encoder1, eAxisPositioning_Time);
  EXPECT_EQ(correction(), VARIANT_FALSE);
  encoders(eAxisPositioning_Encoder1, eAxisPositioning_Encoder2);
  ASSERT_EQ(setup->GetGroupUTValue(0)->SetLawConfiguration(eLawConfiguration_Linear), S_OK);
  EXPECT_EQ(correction(), VARIANT_FALSE);
  // Restored before the context is removed, so that the single context is the only reason left for
  // FALSE.
  ASSERT_EQ(setup->GetGroupUTValue(0)->SetLawConfiguration(eLawConfiguration_Linear0Degree), S_OK);
  ASSERT_EQ(setup->GetGroupUTValue(0)->RemoveContext(1), S_OK);
  EXPECT_EQ(correction(), VARIANT_FALSE) << "one context";
}

}  // namespace
