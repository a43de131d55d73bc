// The analog I/O assignment and the conductivity and thickness settings of an eddy-current setup:
// defaults (the file name templates among them), texts compared with their case, the exact bytes
// of saves with the texts last, reopening, copies and sizes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "CoECTConductivity.h"
#include "CoECTThickness.h"
#include "Hxtiff.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// A _bstr_t without text can hold a null pointer, and building a string from null is undefined, so
// the length is tested first. Null and empty text therefore look the same to the tests that use
// this.
std::u16string TextOf(const _bstr_t& text) { return text.length() ? std::u16string(text) : std::u16string(); }

using setup_test::Sizes;
using setup_test::SizeOf;

using leafclass_test::Item;

vectors::Bytes FileOf(USHORT groupTag, const std::u16string& groupName, const std::vector<Item>& items) {
  return leafclass_test::GroupFileOf(groupTag, groupName, items);
}

// ---- Analog I/O ----------------------------------------------------------------------------------

constexpr char16_t kAnalogName[] = u"ECTAnalogIO_GROUP";
// 15870 is 0x3DFE, and the tags of the four properties, 0x3EFE to 0x41FE, follow it in steps of
// 0x100.
constexpr USHORT kAnalogTag = 15870;

class ECTAnalogIOs : public objecttree_test::ObjectTree {
 protected:
  IECTAnalogIOPtr MakeAnalog() { return Make<IECTAnalogIOPtr>(CLSID_ECTAnalogIO, kAnalogName); }
  // Opens the assignment from the file at kPath through a new File object, which replaces the one
  // used for writing. Child 1 is the group, because item 0 of the section is the section's own
  // name.
  IECTAnalogIOPtr Opened() {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    return Bare<IECTAnalogIOPtr>(CLSID_ECTAnalogIO, kAnalogName, E_HXTIFF_MODE_FILE_OPEN,
                                 ChildAt(SectionOf(Open(kPath)), 1));
  }
};

TEST_F(ECTAnalogIOs, ANewAssignmentIsInactiveOnChannelZero) {
  IECTAnalogIOPtr analog = MakeAnalog();
  EXPECT_EQ(analog->GetGroupValue(), 0u);
  EXPECT_EQ(analog->GetChannelValue(), 0u);
  EXPECT_EQ(analog->GetActiveValue(), 0);
  EXPECT_EQ(TextOf(analog->GetCompleteNameValue()), u"");
  // The group's name takes 36 bytes: 17 characters and a terminator at 2 bytes each. The table's
  // 80 bytes are five items of 16, so the empty complete name has an item too, but no bytes
  // outside the table.
  EXPECT_EQ(SizeOf(analog), (Sizes{36, 0, 80}));
}

TEST_F(ECTAnalogIOs, TheNameComparesWithItsCaseAndCountsBesideTheTableFromTwoCharacters) {
  IECTAnalogIOPtr analog = MakeAnalog();
  struct Case {
    const char16_t* name;
    size_t notices;
    ULONG large;
  };
  // All cases run on one object, so the notices are a running total: repeating X adds none, while
  // a change of case or back to empty text adds one. A single character and its terminator take 4
  // bytes and fit into the item; xy needs 6 and is counted outside the table.
  const Case cases[] = {{u"X", 1, 0}, {u"X", 1, 0}, {u"x", 2, 0}, {u"xy", 3, 6}, {u"", 4, 0}};
  for (const Case& k : cases) {
    ASSERT_EQ(analog->SetCompleteName(_bstr_t(k.name)), S_OK);
    EXPECT_EQ(parent.notices.size(), k.notices) << platform::ToUtf8(k.name);
    EXPECT_EQ(SizeOf(analog).values, k.large) << platform::ToUtf8(k.name);
  }
}

// The name is copied last, after the active flag, whatever the interface's order.
TEST_F(ECTAnalogIOs, ASaveIsTheNumbersThenTheName) {
  IECTAnalogIOPtr analog = MakeAnalog();
  // The setters are called in exactly the reverse of the order in the file, so the order of the
  // saved values cannot come from the order of the calls.
  ASSERT_EQ(analog->SetCompleteName(_bstr_t(u"Ch 1")), S_OK);
  ASSERT_EQ(analog->SetActive(1), S_OK);
  ASSERT_EQ(analog->SetChannel(7), S_OK);
  ASSERT_EQ(analog->SetGroup(3), S_OK);
  const ULONG announced = Save(analog, CLSID_ECTAnalogIO, kAnalogTag, kAnalogName);
  const std::string written = HostContent(kHostPath);
  // The active flag, 0x41FE, comes before the name, 0x40FE, so the items are not in ascending
  // order of tag. With its terminator the name takes 10 bytes and is stored outside the table.
  EXPECT_EQ(written, FileOf(kAnalogTag, kAnalogName,
                            {{0x3EFE, hxt_TYPE_ULONG, 3},
                             {0x3FFE, hxt_TYPE_ULONG, 7},
                             {0x41FE, hxt_TYPE_ULONG, 1},
                             {0x40FE, hxt_TYPE_STRING, 0, u"Ch 1"}})
                         .str());
  EXPECT_EQ(written.size(), kFileFrame + announced);

  IECTAnalogIOPtr opened = Opened();
  EXPECT_EQ(opened->GetGroupValue(), 3u);
  EXPECT_EQ(opened->GetChannelValue(), 7u);
  EXPECT_EQ(opened->GetActiveValue(), 1);
  EXPECT_EQ(TextOf(opened->GetCompleteNameValue()), u"Ch 1");
  EXPECT_EQ(SizeOf(opened), SizeOf(analog));
}

TEST_F(ECTAnalogIOs, AFileWithoutTheNameGivesNone) {
  // The file holds the group number alone. The number must be read from it while the missing
  // channel reads 0 and the missing name is no error.
  WriteHost(kHostPath, FileOf(kAnalogTag, kAnalogName, {{0x3EFE, hxt_TYPE_ULONG, 2}}).str());
  IECTAnalogIOPtr opened = Opened();
  EXPECT_EQ(opened->InitWithFileOrDefault(), S_OK);
  // A plain BSTR is used because TextOf would hide the difference between a null result and an
  // empty text; here the result has to be null.
  BSTR name = nullptr;
  EXPECT_EQ(opened->GetCompleteName(&name), S_OK);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(opened->GetGroupValue(), 2u);
  EXPECT_EQ(opened->GetChannelValue(), 0u);
}

// ---- Conductivity and thickness ----------------------------------------------------------------

using leafclass_test::Row;
using leafclass_test::SetupClass;
using C = IECTConductivity;
using T = IECTThickness;

// A twin: its numbers in copying order (the unit after the thresholds), then its template.
struct Twin {
  // The order of the properties matters beyond the description: ItemsOf pairs them with numbers by
  // position, and the test of the missing threshold relies on the second one being at position 7.
  SetupClass numbers;
  const char16_t* defaultTemplate;
  USHORT templateTag;
  // Both functions take IUnknown, so one test body serves two interfaces that have no common base
  // with these methods.
  HRESULT (*setTemplate)(IUnknown*, BSTR);
  HRESULT (*getTemplate)(IUnknown*, BSTR*);
};
// GoogleTest finds this by argument lookup and shows the class name in messages; without it a
// parameter of this type would be printed as raw bytes.
void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.numbers.name; }

// The returned pointer carries no reference: the one from QueryInterface is given back at once, so
// it is valid only while the caller keeps the object. It is null if the interface is not
// supported.
template <class I>
I* As(IUnknown* object) {
  I* typed = nullptr;
  EXPECT_EQ(object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&typed)), S_OK);
  if (typed) typed->Release();  // the caller holds the object
  return typed;
}
template <class I>
HRESULT SetTemplate(IUnknown* object, BSTR text) {
  return As<I>(object)->SetFilenameTemplate(text);
}
template <class I>
HRESULT GetTemplate(IUnknown* object, BSTR* text) {
  return As<I>(object)->GetFilenameTemplate(text);
}

// The 64 are eight doubles of 8 bytes and the 34 the default template, 16 characters and a
// terminator at 2 bytes each; the unit stays in its item. The table's 176 bytes are eleven items
// of 16: the name, nine numbers and the template. Every sample must differ from its default,
// because a later test expects one notice for each.
Twin Conductivity() {
  return {{"ECTConductivity",
           &CLSID_ECTConductivity,
           &hxtiff::OperationsOf<IECTConductivity>(),
           15622,
           u"ECTConductivity_GROUP",
           {
               Row<&C::SetFrequency, &C::GetFrequency>("Frequency", 0x3E06, hxt_TYPE_DOUBLE, 0.0, 60000.0),
               Row<&C::SetMaterial1, &C::GetMaterial1>("Material1", 0x3F06, hxt_TYPE_DOUBLE, 0.0, 1.5),
               Row<&C::SetMaterial2, &C::GetMaterial2>("Material2", 0x4006, hxt_TYPE_DOUBLE, 0.0, 8.5),
               Row<&C::SetMaterial3, &C::GetMaterial3>("Material3", 0x4106, hxt_TYPE_DOUBLE, 0.0, 28.0),
               Row<&C::SetMaterial4, &C::GetMaterial4>("Material4", 0x4206, hxt_TYPE_DOUBLE, 0.0, 61.0),
               Row<&C::SetMaterial5, &C::GetMaterial5>("Material5", 0x4306, hxt_TYPE_DOUBLE, 0.0, 101.0),
               Row<&C::SetThreshold1, &C::GetThreshold1>("Threshold1", 0x4606, hxt_TYPE_DOUBLE, 0.0, 30.0),
               Row<&C::SetThreshold2, &C::GetThreshold2>("Threshold2", 0x4706, hxt_TYPE_DOUBLE, 0.0, 45.0),
               // Outside the enumeration, stored as given.
               Row<&C::SetUnit, &C::GetUnit>("Unit", 0x4406, hxt_TYPE_ULONG, eConductivityUnitIACS, 5),
           },
           64 + 34,
           176},
          u"Conductivity####",
          0x4506,
          &SetTemplate<C>,
          &GetTemplate<C>};
}

// The layout is that of the conductivity group, with tags ending in 07 and a template of 13
// characters, which makes 28 bytes with its terminator. The first threshold's sample is negative,
// to show that its sign is kept.
Twin Thickness() {
  return {{"ECTThickness",
           &CLSID_ECTThickness,
           &hxtiff::OperationsOf<IECTThickness>(),
           15623,
           u"ECTThickness_GROUP",
           {
               Row<&T::SetFrequency, &T::GetFrequency>("Frequency", 0x3E07, hxt_TYPE_DOUBLE, 0.0, 500000.0),
               Row<&T::SetThickness1, &T::GetThickness1>("Thickness1", 0x3F07, hxt_TYPE_DOUBLE, 0.0, 0.001),
               Row<&T::SetThickness2, &T::GetThickness2>("Thickness2", 0x4007, hxt_TYPE_DOUBLE, 0.0, 0.002),
               Row<&T::SetThickness3, &T::GetThickness3>("Thickness3", 0x4107, hxt_TYPE_DOUBLE, 0.0, 0.004),
               Row<&T::SetThickness4, &T::GetThickness4>("Thickness4", 0x4207, hxt_TYPE_DOUBLE, 0.0, 0.008),
               Row<&T::SetThickness5, &T::GetThickness5>("Thickness5", 0x4307, hxt_TYPE_DOUBLE, 0.0, 0.016),
               Row<&T::SetThreshold1, &T::GetThreshold1>("Threshold1", 0x4607, hxt_TYPE_DOUBLE, 0.0, -1.0),
               Row<&T::SetThreshold2, &T::GetThreshold2>("Threshold2", 0x4707, hxt_TYPE_DOUBLE, 0.0, 1.0),
               Row<&T::SetUnit, &T::GetUnit>("Unit", 0x4407, hxt_TYPE_ULONG, eThicknessUnitMM, eThicknessUnitInch),
           },
           64 + 28,
           176},
          u"Thickness####",
          0x4507,
          &SetTemplate<T>,
          &GetTemplate<T>};
}

// The getter hands over a BSTR that the caller must free. It is copied first, by its stored
// length, and a null result becomes an empty text.
std::u16string TemplateOf(const Twin& twin, IUnknown* object) {
  BSTR text = nullptr;
  EXPECT_EQ(twin.getTemplate(object, &text), S_OK);
  std::u16string held = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return held;
}

// The items of a saved twin: its numbers, then its template.
std::vector<Item> ItemsOf(const Twin& twin, const std::vector<double>& numbers, const std::u16string& text) {
  // The numbers must be in the order of the properties and no more numerous than they are. Unit
  // values travel as doubles as well, which hold a 32-bit integer exactly; the type beside them
  // says how they are stored.
  std::vector<Item> items;
  for (size_t i = 0; i < numbers.size(); ++i)
    items.push_back({twin.numbers.properties[i].tag, twin.numbers.properties[i].type, numbers[i]});
  items.push_back({twin.templateTag, hxt_TYPE_STRING, 0, text});
  return items;
}

class ECTTwins : public leafclass_test::SetupObject, public ::testing::WithParamInterface<Twin> {};

TEST_P(ECTTwins, ANewGroupHoldsZerosAndItsOwnTemplate) {
  const Twin& twin = GetParam();
  const SetupClass& c = twin.numbers;
  IUnknownPtr group = Make(c);
  // Checked before anything is set, so the values can only be the group's own defaults.
  Expect(group, c, Defaults(c));
  EXPECT_EQ(TemplateOf(twin, group), twin.defaultTemplate);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(c.operations->getSize(Typed(group, c), &names, &values, &tables), S_OK);
  // A name takes 2 bytes for each character and 2 for its terminator: ECTConductivity_GROUP has 21
  // characters and so gives 44.
  EXPECT_EQ(names, 2 * std::char_traits<char16_t>::length(c.groupName) + 2);
  EXPECT_EQ(values, c.largeValuesSize);
  EXPECT_EQ(tables, c.closeGroupSize);
  EXPECT_TRUE(parent.notices.empty()) << "defaults are no change of the document";
}

TEST_P(ECTTwins, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  const Twin& twin = GetParam();
  const SetupClass& c = twin.numbers;
  IUnknownPtr group = Make(c);
  // Writing the values a group already holds must leave no notice. This has to come before the
  // samples, while the defaults are still in place.
  Fill(group, c, Defaults(c));
  ASSERT_EQ(twin.setTemplate(group, _bstr_t(twin.defaultTemplate)), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  Fill(group, c, Samples(c));
  Expect(group, c, Samples(c));
  ASSERT_EQ(twin.setTemplate(group, _bstr_t(u"Run##")), S_OK);
  // One notice for each changed property and one for the template, ten in all with nine
  // properties. Writing the defaults before has added none.
  EXPECT_EQ(parent.notices.size(), c.properties.size() + 1);
  EXPECT_EQ(TemplateOf(twin, group), u"Run##");
}

TEST_P(ECTTwins, ASaveIsTheNumbersThenTheTemplate) {
  const Twin& twin = GetParam();
  const SetupClass& c = twin.numbers;
  struct Case {
    std::vector<double> numbers;
    std::u16string text;
  };
  // The first case has a long template that lies outside the table, the second a single character
  // that fits into its item, so both ways of storing a text are saved and read back.
  for (const Case& k : {Case{Defaults(c), twin.defaultTemplate}, Case{Samples(c), u"R"}}) {
    IUnknownPtr group = Make(c);
    Fill(group, c, k.numbers);
    ASSERT_EQ(twin.setTemplate(group, _bstr_t(k.text.c_str())), S_OK);
    const ULONG announced = Save(group, c);
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, FileOf(c.groupTag, c.groupName, ItemsOf(twin, k.numbers, k.text)).str());
    EXPECT_EQ(written.size(), kFileFrame + announced);

    // An opened group keeps what its file holds, its template too.
    IUnknownPtr opened = OpenGroup(c);
    // The call must not put defaults over what the file gives. The second case shows it, since its
    // numbers and its template all differ from the defaults.
    ASSERT_EQ(c.operations->initWithFileOrDefault(Typed(opened, c)), S_OK);
    Expect(opened, c, k.numbers);
    EXPECT_EQ(TemplateOf(twin, opened), k.text);
    // The copy is made from the opened group, so it also shows that values coming from a file can
    // be passed on to a group in memory.
    IUnknownPtr copy = Make(c);
    ASSERT_EQ(Transfert(opened, copy, c), S_OK);
    Expect(copy, c, k.numbers);
    EXPECT_EQ(TemplateOf(twin, copy), k.text);
    // The next pass writes to the same path, so the opened group is released and the file closed
    // first.
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_P(ECTTwins, AThresholdAbsentFromAFileReadsZero) {
  const Twin& twin = GetParam();
  const SetupClass& c = twin.numbers;
  std::vector<Item> items = ItemsOf(twin, Samples(c), u"File#");
  // Position 7 follows the frequency, five materials or thicknesses and the first threshold. The
  // unit and the template come after the gap and must still be read correctly, so items are found
  // by tag and not by position.
  items.erase(items.begin() + 7);  // the second threshold
  WriteHost(kHostPath, FileOf(c.groupTag, c.groupName, items).str());
  IUnknownPtr opened = OpenGroup(c);
  std::vector<double> read = Samples(c);
  // A missing number reads as its default, 0.0, and not as an error or the value of a neighbouring
  // item.
  read[7] = 0.0;
  Expect(opened, c, read);
  EXPECT_EQ(TemplateOf(twin, opened), u"File#");
}

// The suffix of each test's name comes from the class name, which has only letters, as GoogleTest
// requires of such suffixes.
INSTANTIATE_TEST_SUITE_P(ECTSettings, ECTTwins, ::testing::Values(Conductivity(), Thickness()),
                         [](const auto& info) { return std::string(info.param.numbers.name); });

// Each property takes two positions, setter then getter, so the unit is at 19, the template at 21
// and the first threshold at 23. A save uses another order, with the thresholds before the unit
// and the template last, so neither order can be derived from the other.
TEST(ECTTwinInterfaces, ListTheUnitAndTemplateBeforeTheThresholds) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  const Case cases[] = {
      {SlotOf(&C::SetMaterial5), 17},
      {SlotOf(&C::SetUnit), 19},
      {SlotOf(&C::SetFilenameTemplate), 21},
      {SlotOf(&C::SetThreshold1), 23},
      {SlotOf(&C::GetSize), 31},
      {SlotOf(&T::SetThickness1), 9},
      {SlotOf(&T::GetThreshold2), 26},
      {SlotOf(&T::Transfert), 30},
      {SlotOf(&IECTAnalogIO::SetCompleteName), 11},
      {SlotOf(&IECTAnalogIO::GetActive), 14},
      {SlotOf(&IECTAnalogIO::GetSize), 19},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace
