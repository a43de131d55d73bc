// The acquisition context: its table, the gain that never marks the document, its default gates
// I, A and B, the exact bytes of its own group, a whole default context saved, reopened and copied
// back, and the alarms of old files that are read but never copied or written again.
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/GatePlaces.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_Context.h"

namespace leafclass_test {
namespace {

using C = IVqdUT_Context;
using vectors::Bytes;

// Each row gives a name, a tag, an item type, the default and a sample value. Row order is part of
// the contract: BareFile lays out both the items and the doubles in this order, which is not tag
// order (SumGainAuto, 0x4FB9, comes before SumGain, 0x48B9). Every sample must differ from its
// default, because the marking test expects each sample to count as a change. Adding a row also
// changes the fixed counts below: 17 rows, 7 of them doubles, and 19 items in the group's table.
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

// The name is text, while the table's values travel as doubles, so it has no row and each test
// sets and checks it separately. In a saved group its item follows those of all the rows.
constexpr USHORT kNameTag = 0x49B9;

// The name of a context; a name never given reads as empty.
std::u16string NameOf(IVqdUT_Context* context) {
  // The length is tested first because a string without text may hand out a null pointer, from
  // which std::u16string must not be built.
  const _bstr_t name = context->GetNameValue();
  return name.length() ? std::u16string(static_cast<const char16_t*>(name)) : std::u16string();
}

using setup_test::GateValues;
using setup_test::kDefaultGates;
// A gate as it makes itself.
constexpr GateValues kOwnGate{0.0, 3.2e-6, 0, eGateMeasurementMode_Peak};

// The tests share the fixture's parent, which collects the change notices, and its one file at
// kPath. A test that counts notices therefore clears them first, and a test that loops over files
// closes each one before the next is created.
class Contexts : public SetupObject {
 protected:
  // Contexts from here have gone through the creation of the default tree: they hold a beam, an
  // A-scan, a TCG and three placed gates. Bare stops before that.
  IVqdUT_ContextPtr NewContext() { return IVqdUT_ContextPtr(Make(Context())); }

  // A context as its parent gets it before any default tree or value.
  IVqdUT_ContextPtr Bare(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    // Only CreateInstance and InitGroup run here, so the context has no gates and no children, and
    // none of its table's defaults can be relied on. In a file mode the caller must pass the node
    // of an existing group.
    IVqdUT_ContextPtr context;
    EXPECT_EQ(context.CreateInstance(CLSID_VqdUT_Context), S_OK);
    // A memory context gets no file at all. In the other modes the context works directly on the
    // node, so what is set on it lands in the file.
    EXPECT_EQ(IHXTGroupPtr(context)->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node,
                                               0, &parent, mode, E_HXTIFF_FILE_TYPE_UT,
                                               _bstr_t(u"VqdUT_Context_GROUP")),
              S_OK);
    return context;
  }

  // The group of the file at kPath, rebuilt as the document root rebuilds its tree.
  IVqdUT_ContextPtr Reopen() {
    // OpenGroup alone is enough to read the context's own values, as the byte-for-byte test does.
    // The children come from the refresh that follows, so a test that looks at gates, alarms or
    // the beam has to go through here.
    IVqdUT_ContextPtr opened(OpenGroup(Context()));
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    // The process object is told what to do before it is handed to the group, as Process receives
    // nothing but this object.
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  // The results of the setters are not checked here; a refused value shows up later, when
  // ExpectGate compares the gate.
  static void Place(IVqdUT_Gate* gate, const GateValues& v) {
    gate->SetStart(v.start);
    gate->SetRange(v.range);
    gate->SetLevel(v.level);
    gate->SetMeasurementMode(v.mode);
  }
  // The doubles are compared exactly, not within a tolerance: saving and copying must carry their
  // bits, and the expected value comes from the same expression that was set.
  static void ExpectGate(IVqdUT_Context* context, ULONG n, const GateValues& v) {
    SCOPED_TRACE(::testing::Message() << "gate " << n);
    IVqdUT_GatePtr gate = context->GetGateValue(n);
    EXPECT_EQ(gate->GetStartValue(), v.start);
    EXPECT_EQ(gate->GetRangeValue(), v.range);
    EXPECT_EQ(gate->GetLevelValue(), v.level);
    EXPECT_EQ(gate->GetMeasurementModeValue(), v.mode);
  }
  // Gate n moved away from any default.
  static GateValues Moved(ULONG n) {
    // Each gate gets its own values, so swapped or shifted gates are noticed. Gate 2, for example,
    // starts at 3e-6 with range 6e-6 and level -12. The negative levels also show that the sign
    // survives a save; a char ending at -128 leaves room up to n = 118.
    return {1e-6 * (n + 1), 2e-6 * (n + 1), static_cast<char>(-10 - static_cast<int>(n)), eGateMeasurementMode_Unused};
  }

  // A context whose values, gates and children all differ from their defaults.
  IVqdUT_ContextPtr Sample(ULONG gates) {
    // The new context already has three gates and the loop below only adds. Sample(1) thus still
    // has three gates, with only gate 0 moved; a caller that wants fewer than three removes the
    // rest itself.
    IVqdUT_ContextPtr context = NewContext();
    Fill(context, Context(), Samples(Context()));
    context->SetName(_bstr_t(u"Law 12"));
    while (context->GetGateQtyValue() < gates) context->AddGateValue();
    for (ULONG n = 0; n < gates; ++n) Place(context->GetGateValue(n), Moved(n));
    // One value is changed in each single child, enough to show later whether that child was
    // copied, kept or made anew.
    context->GetAscanGroupValue()->SetRange(6.4e-5);
    context->GetTCGGroupValue()->GetTCGPointValue(3)->SetGain(12.5);
    context->GetBeamGroupValue()->SetVelocity(3240.0);
    return context;
  }
  static void ExpectSample(IVqdUT_Context* context, ULONG gates) {
    Expect(context, Context(), Samples(Context()));
    EXPECT_EQ(NameOf(context), u"Law 12");
    // A wrong count ends this helper before the loop asks for gates that do not exist. The calling
    // test itself goes on.
    ASSERT_EQ(context->GetGateQtyValue(), gates);
    for (ULONG n = 0; n < gates; ++n) ExpectGate(context, n, Moved(n));
    EXPECT_EQ(context->GetAscanGroupValue()->GetRangeValue(), 6.4e-5);
    // The curve keeps the 16 points it was made with, since Sample changes the gain of point 3 and
    // adds none.
    EXPECT_EQ(context->GetTCGGroupValue()->GetTCGPointQtyValue(), 16u);
    EXPECT_EQ(context->GetTCGGroupValue()->GetTCGPointValue(3)->GetGainValue(), 12.5);
    EXPECT_EQ(context->GetBeamGroupValue()->GetVelocityValue(), 3240.0);
    EXPECT_EQ(context->GetBeamGroupValue()->GetElementQuantityValue(), 1);
  }
};

// Callers of a COM interface reach a method by its position in the table, so a method added,
// removed or moved breaks those already built. The chosen methods sit around runs of others: one
// inserted between AddGate (7) and RemoveGate (12) would push RemoveGate to 13 and fail here.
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
  // Slots are compared as plain numbers, counted from 0; a failing entry is recognized by its
  // expected slot.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Contexts, ANewContextHoldsItsDefaultsItsChildrenAndGatesIAB) {
  IVqdUT_ContextPtr context = NewContext();
  Expect(context, Context(), Defaults(Context()));
  EXPECT_EQ(NameOf(context), u"InvalidName");
  ASSERT_EQ(context->GetGateQtyValue(), 3u);
  for (ULONG n = 0; n < 3; ++n) {
    ExpectGate(context, n, kDefaultGates[n]);
    // A gate's index within its parent must follow its position in the list, starting at 0 for
    // gate I.
    EXPECT_EQ(IHXTGroupPtr(context->GetGateValue(n))->GetIndexValue(), n);
  }
  EXPECT_NE(context->GetBeamGroupValue(), nullptr);
  EXPECT_NE(context->GetAscanGroupValue(), nullptr);
  EXPECT_NE(context->GetTCGGroupValue(), nullptr);
  EXPECT_EQ(context->GetAlarm_UseOnlyToConvertQtyValue(), 0u);
  IVqdUT_AlarmOutput* output = nullptr;
  // An absent alarm output is an error for its getter, whereas an absent beam gives S_OK and a
  // null pointer, as the refresh test below shows. Callers cannot treat the two alike.
  EXPECT_EQ(context->GetAlarmOutput_UseOnlyToConvertGroup(&output), E_FAIL);
  EXPECT_EQ(output, nullptr);
  // The variable starts at 3, a value no search among gates 0 to 2 could give, so a write by
  // FindGate would be seen.
  LONG found = 3;
  EXPECT_EQ(context->FindGate(context->GetGateValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(found, 3) << "a search that is not made leaves its output alone";
}

TEST_F(Contexts, AWholeContextIsSavedReopenedAndCopiedBack) {
  // Each list at least as long as the save tree's default one, so that the save only grows.
  for (ULONG gates : {3u, 5u}) {
    SCOPED_TRACE(::testing::Message() << gates << " gates");
    IVqdUT_ContextPtr source = Sample(gates);
    // Save returns the size the context announced for itself. kFileFrame is what the file holds
    // around that group, so the two together must give the exact length of the file.
    const ULONG announced = Save(source, Context());
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "GetSize is what the save writes";

    IVqdUT_ContextPtr opened = Reopen();
    ExpectSample(opened, gates);
    // GetSize adds to the totals it is given instead of setting them, so they have to start at
    // zero.
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    // The context read back must announce the same size as the one that was saved; a child lost or
    // doubled by the refresh would change the sum.
    EXPECT_EQ(names + values + tables, announced);

    parent.notices.clear();
    IVqdUT_ContextPtr copy = NewContext();
    ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
    ExpectSample(copy, gates);
    EXPECT_FALSE(parent.notices.empty()) << "the copy is a change of the destination";
    // The context reading from the file is released before the file is closed, so that nothing
    // still refers to it when the next round writes to the same path.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Contexts, EveryNewValueButTheGainMarksTheDocument) {
  IVqdUT_ContextPtr context = NewContext();
  // One for each placed start, range, level and mode that is not a gate's own (gate I starts at 0,
  // A and B measure the peak as any gate does), and one for the beam's element record.
  EXPECT_EQ(parent.notices, std::vector<LONG>(3 + 3 + 3 + 1, 1)) << "placing the gates is a change of the new gates";
  // The notices of the construction are dropped here, so that the counts that follow start from
  // zero.
  parent.notices.clear();
  const SetupClass c = Context();
  // Setting a value equal to the current one must not report a change. That holds for all the rows
  // and for the name set after them.
  Fill(context, c, Defaults(c));
  ASSERT_EQ(context->SetName(_bstr_t(u"InvalidName")), S_OK);
  EXPECT_TRUE(parent.notices.empty()) << "the defaults again are no change";
  // The expected count grows with each row that marks and is compared after every setter, so a
  // failure names the row at fault. Of the 17 rows only Gain adds nothing, which leaves 16, and
  // the name makes 17.
  size_t marking = 0;
  for (const Property& p : c.properties) {
    ASSERT_EQ(p.set(context, p.sample), S_OK) << p.name;
    if (p.marksModified) ++marking;
    EXPECT_EQ(parent.notices.size(), marking) << p.name;
  }
  ASSERT_EQ(context->SetName(_bstr_t(u"Law 12")), S_OK);
  EXPECT_EQ(parent.notices.size(), marking + 1);
  Expect(context, c, Samples(c));
  EXPECT_EQ(NameOf(context), u"Law 12");
}

TEST_F(Contexts, TheGainIsWrittenInAFileLikeEveryValue) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP");
  // A bare context on an empty group shows what reading a missing item gives: a gain of 0.0, not
  // the 20.0 that a new context in memory holds.
  IVqdUT_ContextPtr context = Bare(E_HXTIFF_MODE_FILE_SAVE, node);
  EXPECT_EQ(context->GetGainValue(), 0.0) << "a file without the item";
  ASSERT_EQ(context->SetGain(26.5), S_OK);
  EXPECT_EQ(context->GetGainValue(), 26.5);
  ASSERT_EQ(context->SetName(_bstr_t(u"")), S_OK);
  // Values set in a context that works on a file do not notify the parent, unlike the same setters
  // on a context in memory.
  EXPECT_TRUE(parent.notices.empty());
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  // The three items are the group's own name, the gain and the context's name. The last one
  // therefore has index 2, counted from 0.
  ASSERT_EQ(items, 3u);
  USHORT tag = 0, type = 0;
  // Both start at 9, so the 1 and 0 expected below can only come from the call.
  ULONG count = 9, value = 9;
  ASSERT_EQ(file->GetItemInfo(node, 2, &tag, &type, &count, &value, nullptr, nullptr), S_OK);
  EXPECT_EQ(tag, kNameTag);
  EXPECT_EQ(type, hxt_TYPE_STRING);
  EXPECT_EQ(count, 1u) << "an empty name is its terminating zero";
  EXPECT_EQ(value, 0u);
}

// The file of one context group without children holding `values` and the name `name`: header
// 0-39, section name 40-75, group name 76-115, the doubles in copying order from 116, then the
// name when it does not fit its item, the group's table, the section's.
Bytes BareFile(const std::vector<double>& values, const std::u16string& name) {
  const SetupClass c = Context();
  // The first free byte follows a 40-byte header, the section name of 18 units (36 bytes) and the
  // group name of 20 units (40 bytes), terminators included: 40 + 36 + 40 = 116.
  uint32_t at = 116;
  Bytes large;
  // One field for each row, in table order: the offset of the value when it is a double, the value
  // itself when it fits the item.
  std::vector<uint32_t> fields;
  for (size_t i = 0; i < c.properties.size(); ++i) {
    if (c.properties[i].type == hxt_TYPE_DOUBLE) {
      // Seven doubles take 56 bytes: PreTrig lies at 116, Gain at 124, and the last one at 164.
      // After the loop, at is 172.
      fields.push_back(at);
      at += 8;
      large.F64(values[i]);
    } else {
      fields.push_back(InlineField(c.properties[i].type, values[i]));
    }
  }
  // The item of the context's name counts 16-bit units with the terminator, so "Law 12" counts 7.
  // The items of the group names further down count bytes, 40 and 36.
  const auto units = static_cast<uint32_t>(name.size() + 1);
  uint32_t nameField = 0;
  // An item has four bytes for its value. "A" with its terminator takes exactly 4 and stays
  // inside; "Law 12" needs 14, so it goes to offset 172 after the doubles.
  if (2 * units > 4) {
    nameField = at;
    at += 2 * units;
    large.Text(name);
  } else if (!name.empty()) {
    // Only a name of one character gets here, since two would already need 6 bytes. It fills the
    // low half of the field, and the zero high half is its terminator.
    nameField = name[0];
  }
  // The table follows the data directly, without padding. With the name "Law 12" it starts at 186,
  // which is not a multiple of four, and the section's table then starts at 186 + 16 * 19 = 490.
  const uint32_t tableAt = at;
  const uint32_t sectionAt = tableAt + 16 * 19;
  Bytes b;
  // The section's table has two items of 16 bytes, so sectionAt + 32 is the end of the file.
  b.Header(vectors::kVersion, 2, sectionAt, sectionAt + 32);
  b.Text(u"FileContent_GROUP").Text(u"VqdUT_Context_GROUP").Raw(large.str());
  // A group's table opens with its own name, then come the rows and finally the context's name: 1
  // + 17 + 1 = 19 items.
  b.Item(vectors::kName, hxt_TYPE_STRING, 40, 76);
  for (size_t i = 0; i < c.properties.size(); ++i) b.Item(c.properties[i].tag, c.properties[i].type, 1, fields[i]);
  b.Item(kNameTag, hxt_TYPE_STRING, units, nameField);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(15801, hxt_TYPE_GROUP, 19, tableAt);
  return b;
}

TEST_F(Contexts, ASavedContextGroupIsItsTagsTypesAndValuesExactly) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::u16string name;
    ULONG largeValues;
  };
  // The last number is the data stored outside the items: 56 bytes for the seven doubles, plus 24
  // for "InvalidName" (12 units) or 14 for "Law 12" (7 units). The two short names lie on either
  // side of nothing but the inline form, and add no bytes.
  const Case cases[] = {
      {"the defaults", Defaults(Context()), u"InvalidName", 56 + 24},
      {"the samples", Samples(Context()), u"Law 12", 56 + 14},
      {"a name that fits its item", Samples(Context()), u"A", 56},
      {"an empty name", Samples(Context()), u"", 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without children: the group alone.
    IVqdUT_ContextPtr source = Bare();
    Fill(source, Context(), c.values);
    ASSERT_EQ(source->SetName(_bstr_t(c.name.c_str())), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    // The 40 bytes are the group's own name, 20 units of two bytes. The context's name counts
    // among the values instead.
    EXPECT_EQ(names, 40u);
    EXPECT_EQ(values, c.largeValues);
    EXPECT_EQ(tables, 16u * 19);
    {
      // The destination lives in its own block, so it is released before the file is closed and
      // its bytes are read.
      IVqdUT_ContextPtr destination =
          Bare(E_HXTIFF_MODE_FILE_SAVE, Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP"));
      ASSERT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    ASSERT_EQ(file->Close(1), S_OK);
    const std::string written = HostContent(kHostPath);
    // The whole file is compared, so a changed order, type, count or offset fails even where the
    // values could still be read back.
    EXPECT_EQ(written, BareFile(c.values, c.name).str());
    EXPECT_EQ(written.size(), kFileFrame + names + values + tables) << "GetSize is what the save writes";

    // No refresh is needed here, because the group was written without children.
    IVqdUT_ContextPtr opened = OpenGroup(Context());
    Expect(opened, Context(), c.values);
    EXPECT_EQ(NameOf(opened), c.name);
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Contexts, InitWithFileOrDefaultPutsBackTheValuesAndGatesIABOnly) {
  IVqdUT_ContextPtr context = Sample(5);
  ASSERT_EQ(context->InitWithFileOrDefault(), S_OK);
  Expect(context, Context(), Defaults(Context()));
  EXPECT_EQ(NameOf(context), u"InvalidName");
  // The call neither removes the two extra gates nor resets them: five stay, and only the first
  // three are placed again.
  ASSERT_EQ(context->GetGateQtyValue(), 5u);
  for (ULONG n = 0; n < 3; ++n) ExpectGate(context, n, kDefaultGates[n]);
  for (ULONG n = 3; n < 5; ++n) ExpectGate(context, n, Moved(n));
  EXPECT_EQ(context->GetAscanGroupValue()->GetRangeValue(), 6.4e-5) << "the children keep their values";
}

TEST_F(Contexts, InitWithFileOrDefaultWithoutGateBStopsThereAndKeepsWhatItDid) {
  IVqdUT_ContextPtr context = Sample(3);
  // Gates 0 and 1 remain, so the placing fails at index 2. By then the values and the two gates
  // before it are already reset, and nothing is rolled back.
  ASSERT_EQ(context->RemoveGate(2), S_OK);
  EXPECT_EQ(context->InitWithFileOrDefault(), E_INVALIDARG);
  Expect(context, Context(), Defaults(Context()));
  ExpectGate(context, 0, kDefaultGates[0]);
  ExpectGate(context, 1, kDefaultGates[1]);
}

TEST_F(Contexts, CreateDefaultTreeAgainKeepsTheChildrenAddsGatesAndPlacesTheFirstThree) {
  IVqdUT_ContextPtr context = Sample(3);
  // The pointers are held across the call, so the old children stay alive and the comparison below
  // is of objects, not of values that happen to agree.
  IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
  IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
  IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
  ASSERT_EQ(context->CreateDefaultTree(), S_OK);
  EXPECT_EQ(context->GetBeamGroupValue(), beam);
  EXPECT_EQ(context->GetAscanGroupValue(), ascan);
  EXPECT_EQ(context->GetTCGGroupValue(), tcg);
  EXPECT_EQ(ascan->GetRangeValue(), 6.4e-5);
  // Each call adds three gates whatever the list already holds, here 3 + 3 = 6. The placing then
  // goes by index and reaches 0 to 2, so the added gates 3 to 5 keep the values a gate gives
  // itself.
  ASSERT_EQ(context->GetGateQtyValue(), 6u);
  for (ULONG n = 0; n < 3; ++n) ExpectGate(context, n, kDefaultGates[n]);
  for (ULONG n = 3; n < 6; ++n) ExpectGate(context, n, kOwnGate);
  EXPECT_EQ(context->GetAlarm_UseOnlyToConvertQtyValue(), 0u);
}

TEST_F(Contexts, AContextWrittenStraightIntoAFilePlacesItsGatesThere) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP");
  IVqdUT_ContextPtr context = IVqdUT_ContextPtr(Make(Context(), E_HXTIFF_MODE_FILE_SAVE, node));
  ASSERT_EQ(context->GetGateQtyValue(), 3u);
  // The gates exist in the file but have no start or range items yet, and a missing item reads as
  // zero. In memory, a gate would show its own range of 3.2e-6 here.
  for (ULONG n = 0; n < 3; ++n) ExpectGate(context, n, {0.0, 0.0, 0, eGateMeasurementMode_Peak});
  EXPECT_EQ(context->GetAlarm_UseOnlyToConvertQtyValue(), 0u) << "alarms only where a file is converted";
  ASSERT_EQ(context->InitWithFileOrDefault(), S_OK);
  for (ULONG n = 0; n < 3; ++n) ExpectGate(context, n, kDefaultGates[n]);
  // Even after InitWithFileOrDefault the context's own values still read as zero, one for each
  // row: in this mode the call places the gates but does not write the context's defaults into the
  // file.
  Expect(context, Context(), std::vector<double>(Context().properties.size(), 0.0));
  EXPECT_EQ(NameOf(context), u"") << "the values of the context live in the file";
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(Contexts, OldAlarmsAreReadButNeverCopiedNorCounted) {
  // A context made in a file opened for conversion gets the old alarm output and three alarms.
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP");
  {
    // The mode decides the tree: a file opened for conversion gets alarms and an alarm output,
    // which the save mode of the previous test does not create. The block releases the context
    // before the file is closed.
    IVqdUT_ContextPtr converting = IVqdUT_ContextPtr(Make(Context(), E_HXTIFF_MODE_FILE_OPEN, node));
    EXPECT_EQ(converting->GetAlarm_UseOnlyToConvertQtyValue(), 3u);
    EXPECT_NE(converting->GetAlarmOutput_UseOnlyToConvertGroupValue(), nullptr);
    EXPECT_EQ(converting->GetGateQtyValue(), 3u);
    // One alarm is given a value, to tell alarms really read back from alarms merely made again by
    // the refresh.
    converting->GetAlarm_UseOnlyToConvertValue(1)->SetAlarmCount_UseOnlyToConvert(7);
    converting->SetGain(33.0);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  IVqdUT_ContextPtr opened = Reopen();
  ASSERT_EQ(opened->GetAlarm_UseOnlyToConvertQtyValue(), 3u);
  EXPECT_EQ(opened->GetAlarm_UseOnlyToConvertValue(1)->GetAlarmCount_UseOnlyToConvertValue(), 7);
  IVqdUT_AlarmOutputPtr output = opened->GetAlarmOutput_UseOnlyToConvertGroupValue();
  EXPECT_NE(output, nullptr);

  // Its size: the gain, the group and its four children, and what each of them holds.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // These totals are passed on from child to child without a reset, as GetSize adds to them. They
  // end as the sum over the beam, the A-scan, the TCG and the three gates.
  ULONG childNames = 0, childValues = 0, childTables = 0;
  ASSERT_EQ(opened->GetBeamGroupValue()->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(opened->GetAscanGroupValue()->GetSize(&childNames, &childValues, &childTables), S_OK);
  ASSERT_EQ(opened->GetTCGGroupValue()->GetSize(&childNames, &childValues, &childTables), S_OK);
  for (ULONG n = 0; n < 3; ++n)
    ASSERT_EQ(opened->GetGateValue(n)->GetSize(&childNames, &childValues, &childTables), S_OK);
  EXPECT_EQ(names, 40 + childNames);
  // The gain is the one value of its own this context wrote, a double of 8 bytes. The rows that
  // were never set take no room.
  EXPECT_EQ(values, 8 + childValues);
  // Two items are the group's name and the gain; the other six are the beam, the A-scan, the TCG
  // and the three gates. The three alarms and the alarm output have no share in the sum, although
  // the file holds them.
  EXPECT_EQ(tables, 16 * (2 + 6) + childTables);

  IVqdUT_ContextPtr copy = NewContext();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
  EXPECT_EQ(copy->GetGainValue(), 33.0);
  EXPECT_EQ(copy->GetAlarm_UseOnlyToConvertQtyValue(), 0u);
  IVqdUT_AlarmOutput* none = nullptr;
  EXPECT_EQ(copy->GetAlarmOutput_UseOnlyToConvertGroup(&none), E_FAIL);
}

TEST_F(Contexts, RefreshKeepsTheLastOfTwoSingleChildrenAndAppendsGatesAndAlarms) {
  // The file is built by hand, with the groups of one kind kept apart by others, so that the order
  // in the lists can only come from the order in the file. The refresh also has to pass over the
  // group with an unknown tag.
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP");
  ASSERT_EQ(Put(Group(node, 15802, u"VqdUT_Ascan_GROUP"), 0x3EBA, hxt_TYPE_ULONG, ULONG{0}), S_OK);
  ASSERT_EQ(Put(Group(node, 15803, u"VqdUT_Gate_GROUP"), 0x40BB, hxt_TYPE_CHAR, char{11}), S_OK);
  ASSERT_EQ(Put(Group(node, 15851, u"VqdUT_Alarm_GROUP"), 0x41EB, hxt_TYPE_LONG, LONG{1}), S_OK);
  ASSERT_EQ(Put(Group(node, 15802, u"VqdUT_Ascan_GROUP"), 0x3EBA, hxt_TYPE_ULONG, ULONG{2}), S_OK);
  ASSERT_EQ(Put(Group(node, 15803, u"VqdUT_Gate_GROUP"), 0x40BB, hxt_TYPE_CHAR, char{22}), S_OK);
  ASSERT_EQ(Put(Group(node, 0x3DFF, u"Unknown_GROUP"), 0x3EFF, hxt_TYPE_ULONG, ULONG{5}), S_OK);
  ASSERT_EQ(file->Close(1), S_OK);

  IVqdUT_ContextPtr opened = Reopen();
  EXPECT_EQ(opened->GetAscanGroupValue()->GetModeValue(), VqdUTAscan_MODE_ASCAN_VIDEO) << "the last one read";
  ASSERT_EQ(opened->GetGateQtyValue(), 2u);
  EXPECT_EQ(opened->GetGateValue(0)->GetLevelValue(), 11);
  EXPECT_EQ(opened->GetGateValue(1)->GetLevelValue(), 22);
  // The index counts gates only, so the second gate is 1 despite the groups standing between the
  // two.
  EXPECT_EQ(IHXTGroupPtr(opened->GetGateValue(1))->GetIndexValue(), 1);
  ASSERT_EQ(opened->GetAlarm_UseOnlyToConvertQtyValue(), 1u);
  EXPECT_EQ(opened->GetAlarm_UseOnlyToConvertValue(0)->GetAlarmCount_UseOnlyToConvertValue(), 1);
  // The pointer starts as a non-null dummy, so the null expected below proves that the getter
  // wrote it.
  IVqdUT_Beam* beam = reinterpret_cast<IVqdUT_Beam*>(1);
  EXPECT_EQ(opened->GetBeamGroup(&beam), S_OK) << "a file without a beam";
  EXPECT_EQ(beam, nullptr);
}

TEST_F(Contexts, AnItemOfAnotherTypeIsRefusedAndNamesTheClass) {
  struct Case {
    const char* what;
    USHORT tag, type;
  };
  const Case cases[] = {{"a gain held as a whole number", 0x47B9, hxt_TYPE_ULONG},
                        {"a name held as a number", kNameTag, hxt_TYPE_ULONG},
                        {"a scale factor held as a double", 0x42B9, hxt_TYPE_DOUBLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), 15801, u"VqdUT_Context_GROUP");
    // The value handed to Put has to be of the C++ type that goes with the item's type, hence one
    // call for the double and one for the whole numbers.
    if (c.type == hxt_TYPE_DOUBLE) {
      ASSERT_EQ(Put(node, c.tag, c.type, 1.5), S_OK);
    } else {
      ASSERT_EQ(Put(node, c.tag, c.type, ULONG{7}), S_OK);
    }
    ASSERT_EQ(file->Close(1), S_OK);
    IVqdUT_ContextPtr opened = OpenGroup(Context());
    IVqdUT_ContextPtr copy = NewContext();
    EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
    // The error text must name this class, so that a user's report tells which group of the file
    // could not be read.
    ExpectFailureText(_bstr_t(LastDescription().c_str()), "Application\\HXTiff\\Setupmodel\\VqdUT_Context");
    // After the refused copy, the destination still has the gain and the name it was made with.
    EXPECT_EQ(copy->GetGainValue(), 20.0);
    EXPECT_EQ(NameOf(copy), u"InvalidName");
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Contexts, CopyingFitsTheGatesToTheSourceUnlessTheSourceHasNone) {
  struct Case {
    ULONG source, destination, expected;
  };
  // A source with no gates is the exception: its empty list leaves the destination's three gates
  // alone instead of removing them. Otherwise the destination grows (3 to 5) or shrinks (3 to 1).
  const Case cases[] = {{5, 3, 5}, {1, 3, 1}, {0, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " gates into " << c.destination);
    // Sample never goes below three gates, so the loop that follows removes the surplus. It works
    // from the end, and gate n therefore still holds Moved(n).
    IVqdUT_ContextPtr source = Sample(c.source);
    while (source->GetGateQtyValue() > c.source) source->RemoveGate(source->GetGateQtyValue() - 1);
    IVqdUT_ContextPtr destination = NewContext();
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetGateQtyValue(), c.expected);
    for (ULONG n = 0; n < c.expected; ++n) ExpectGate(destination, n, c.source ? Moved(n) : kDefaultGates[n]);
  }
}

// A context copied from a file: the destination ends with the file's values, lists and texts,
// and is marked step for step as its class interface's setters mark it.
class ContextCopies : public Contexts {
 protected:
  // The switch is static and shared by all objects. It is put back here too, because a test that
  // ends early could otherwise leave direct copies off for the tests after it.
  void TearDown() override {
    hxtiff::CHXTGroupBase::SetDirectCopies(true);
    Contexts::TearDown();
  }
};

TEST_F(ContextCopies, ACopyFromAFileIsTheFileAndMarksAsTheSettersMark) {
  struct Case {
    const char* what;
    bool sample;  // else a new context, as it makes itself
    ULONG gates, points;
  };
  // The cases take the lists below, at and above the sizes a new context has, 3 gates and 16
  // points, including a curve without any point.
  const Case cases[] = {
      {"a new context", false, 3, 16},       {"one gate, no point", true, 1, 0},
      {"gates removed and added", true, 4, 5}, {"a longer curve", true, 3, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IVqdUT_ContextPtr source = c.sample ? Sample(c.gates) : NewContext();
    while (source->GetGateQtyValue() > c.gates) ASSERT_EQ(source->RemoveGate(source->GetGateQtyValue() - 1), S_OK);
    IVqdUT_TCGPtr tcg = source->GetTCGGroupValue();
    while (tcg->GetTCGPointQtyValue() > c.points) ASSERT_EQ(tcg->RemoveTCGPoint(tcg->GetTCGPointQtyValue() - 1), S_OK);
    while (tcg->GetTCGPointQtyValue() < c.points) tcg->AddTCGPointValue();
    if (c.sample) {
      // Each point gets a time and a gain of its own, from -3.0 at point 0 through 0.0 at point 6
      // to 8.0 at point 22, so that a shifted or missing point shows.
      for (ULONG n = 0; n < c.points; ++n) {
        ASSERT_EQ(tcg->GetTCGPointValue(n)->SetTime(1e-6 * n), S_OK);
        ASSERT_EQ(tcg->GetTCGPointValue(n)->SetGain(0.5 * n - 3.0), S_OK);
      }
      // The number of active points is a separate value and a single byte, so it is set to match
      // the list, and the number of points in a case must stay at or below 255.
      ASSERT_EQ(tcg->SetActivePointQty(static_cast<BYTE>(c.points)), S_OK);
    }
    Save(source, Context());
    const std::string saved = HostContent(kHostPath);
    IVqdUT_ContextPtr opened = Reopen();

    auto copyOf = [&](bool direct, std::vector<LONG>& notices) {
      // The way of copying is chosen before the transfer, and both runs read the same opened
      // context, so any difference comes from the switch alone.
      hxtiff::CHXTGroupBase::SetDirectCopies(direct);
      IVqdUT_ContextPtr copy = NewContext();
      // The notices are cleared after the destination is made, so that only those of the copy
      // itself are recorded.
      parent.notices.clear();
      // The lambda returns a context, so this check is an EXPECT: an ASSERT would need a function
      // returning nothing.
      EXPECT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
      notices = parent.notices;
      return copy;
    };
    std::vector<LONG> direct, throughSetters;
    IVqdUT_ContextPtr copy = copyOf(true, direct);
    IVqdUT_ContextPtr reference = copyOf(false, throughSetters);
    hxtiff::CHXTGroupBase::SetDirectCopies(true);
    // The two lists are compared whole, so the direct copy must give as many notices as the
    // setters, with the same values in the same order.
    EXPECT_EQ(direct, throughSetters);
    if (!c.sample) {
      EXPECT_TRUE(direct.empty()) << "a new context copied into a new one changes nothing";
    } else {
      EXPECT_FALSE(direct.empty());
    }

    ASSERT_EQ(copy->GetGateQtyValue(), c.gates);
    for (ULONG n = 0; n < c.gates; ++n) ExpectGate(copy, n, c.sample ? Moved(n) : kDefaultGates[n]);
    IVqdUT_TCGPtr copied = copy->GetTCGGroupValue();
    ASSERT_EQ(copied->GetTCGPointQtyValue(), c.points);
    if (c.sample) {
      EXPECT_EQ(copied->GetActivePointQtyValue(), c.points);
      for (ULONG n = 0; n < c.points; ++n) {
        EXPECT_EQ(copied->GetTCGPointValue(n)->GetTimeValue(), 1e-6 * n) << n;
        EXPECT_EQ(copied->GetTCGPointValue(n)->GetGainValue(), 0.5 * n - 3.0) << n;
      }
      EXPECT_EQ(NameOf(copy), u"Law 12");
      EXPECT_EQ(copy->GetBeamGroupValue()->GetVelocityValue(), 3240.0);
    } else {
      EXPECT_EQ(NameOf(copy), u"InvalidName");
      EXPECT_EQ(copied->GetTCGPointValue(15)->GetGainValue(), 0.0);
    }

    // Both copies saved again are the file they came from, byte for byte.
    opened = nullptr;
    // Both copies live in memory and outlast the file they came from. Closing it frees the path
    // for the two saves that follow.
    ASSERT_EQ(file->Close(0), S_OK);
    Save(copy, Context());
    // Comparing inside EXPECT_TRUE keeps a failure down to its label instead of printing the
    // contents of two binary files.
    EXPECT_TRUE(HostContent(kHostPath) == saved) << "the direct copy";
    Save(reference, Context());
    EXPECT_TRUE(HostContent(kHostPath) == saved) << "the copy through the setters";
  }
}

}  // namespace
}  // namespace leafclass_test
