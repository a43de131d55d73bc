// The accessor rules, checked on the table of each setup class: defaults, values in memory and in
// a file, the modified state, the exact bytes of a save, reopening, copying and size.
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"

namespace leafclass_test {
namespace {

// Runs once for each setup class in the table and compares an untouched object with that class's
// defaults. Later tests rely on this, because they recognise a value that was not copied by its
// default.
TEST_P(SetupClassTest, ANewGroupHoldsItsDefaults) {
  const SetupClass& c = GetParam();
  Expect(Make(c), c, Defaults(c));
}

TEST_P(SetupClassTest, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  const SetupClass& c = GetParam();
  IUnknownPtr object = Make(c);
  Fill(object, c, Defaults(c));
  EXPECT_TRUE(parent.notices.empty()) << "the defaults again are no change";
  // Running total of the notices expected so far: if three properties mark, do not mark and mark
  // again, the expected sizes are 1, 1 and 2.
  size_t marking = 0;
  for (const Property& p : c.properties) {
    // A sample equal to its default would be no change, so the set below would raise no notice and
    // the count would be wrong.
    ASSERT_NE(p.sample, p.defaultValue) << p.name;
    ASSERT_EQ(p.set(object, p.sample), S_OK) << p.name;
    if (p.marksModified) ++marking;
    EXPECT_EQ(parent.notices.size(), marking) << p.name;
    ASSERT_EQ(p.set(object, p.sample), S_OK) << p.name;
    EXPECT_EQ(parent.notices.size(), marking) << p.name << ": the same value again";
  }
  Expect(object, c, Samples(c));
}

TEST_P(SetupClassTest, ASaveIsTheGroupsTagsTypesAndValuesExactly) {
  const SetupClass& c = GetParam();
  // Each round builds a new object, so the samples are not laid over the state left by the
  // defaults round.
  for (const auto& values : {Defaults(c), Samples(c)}) {
    IUnknownPtr object = Make(c);
    Fill(object, c, values);
    const ULONG announced = Save(object, c);
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, FileOf(c, values).str());
    EXPECT_EQ(written.size(), kFileFrame + announced) << "GetSize is what the save writes";
  }
}

TEST_P(SetupClassTest, AReopenedGroupReadsItsFileAndCopiesItBack) {
  const SetupClass& c = GetParam();
  IUnknownPtr source = Make(c);
  Fill(source, c, Samples(c));
  const ULONG announced = Save(source, c);
  // Filling the source raised notices of its own; dropping them leaves only those of the copy for
  // the last check.
  parent.notices.clear();

  IUnknownPtr opened = OpenGroup(c);
  Expect(opened, c, Samples(c));
  // Initialising an object that already has a file must keep the file's samples and not put the
  // defaults back.
  EXPECT_EQ(c.operations->initWithFileOrDefault(Typed(opened, c)), S_OK);
  Expect(opened, c, Samples(c));
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(c.operations->getSize(Typed(opened, c), &names, &values, &tables), S_OK);
  EXPECT_EQ(names + values + tables, announced);

  IUnknownPtr copy = Make(c);
  ASSERT_EQ(Transfert(opened, copy, c), S_OK);
  Expect(copy, c, Samples(c));
  size_t marking = 0;
  // The flag adds 0 or 1, so the sum is the number of marking properties.
  for (const Property& p : c.properties) marking += p.marksModified;
  EXPECT_EQ(parent.notices.size(), marking) << "each copied value is a change of the copy";
}

TEST_P(SetupClassTest, AFileModeSetterChangesTheFileOnly) {
  const SetupClass& c = GetParam();
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
  IUnknownPtr object = Make(c, E_HXTIFF_MODE_FILE_SAVE, node);
  // The new node holds no values yet, and in file mode a missing value reads as zero, not as the
  // table's default.
  Expect(object, c, std::vector<double>(c.properties.size(), 0.0));
  EXPECT_EQ(c.operations->initWithFileOrDefault(Typed(object, c)), S_OK);
  Expect(object, c, std::vector<double>(c.properties.size(), 0.0));  // the values live in the file
  Fill(object, c, Samples(c));
  Expect(object, c, Samples(c));
  EXPECT_TRUE(parent.notices.empty());
  ULONG items = 0;
  ASSERT_EQ(file->GetItemQty(node, &items), S_OK);
  EXPECT_EQ(items, c.properties.size() + 1) << "one item for each value, beside the name";
}

TEST_P(SetupClassTest, GetSizeAddsTheGroupsShareToTheCallersTotals) {
  const SetupClass& c = GetParam();
  IUnknownPtr object = Make(c);
  // The totals start at different nonzero amounts, so a method that overwrites them or mixes them
  // up fails.
  ULONG names = 1000, values = 2000, tables = 3000;
  ASSERT_EQ(c.operations->getSize(Typed(object, c), &names, &values, &tables), S_OK);
  // The length leaves out the terminating null, and each character takes two bytes: a name of five
  // characters gives 1000 + 10 + 2 = 1012.
  EXPECT_EQ(names, 1000 + 2 * std::char_traits<char16_t>::length(c.groupName) + 2);
  EXPECT_EQ(values, 2000 + c.largeValuesSize);
  EXPECT_EQ(tables, 3000 + c.closeGroupSize);
}

TEST_P(SetupClassTest, AnItemAbsentFromAFileReadsZeroAndLeavesTheCopysValue) {
  const SetupClass& c = GetParam();
  for (size_t missing = 0; missing < c.properties.size(); ++missing) {
    SCOPED_TRACE(c.properties[missing].name);
    WriteHost(kHostPath, FileOf(c, Samples(c), {missing}).str());
    IUnknownPtr opened = OpenGroup(c);
    std::vector<double> read = Samples(c);
    read[missing] = 0.0;
    Expect(opened, c, read);

    IUnknownPtr copy = Make(c);
    ASSERT_EQ(Transfert(opened, copy, c), S_OK);
    std::vector<double> copied = Samples(c);
    // The copy keeps its own default and does not take over the zero: with default 5 and sample 7,
    // the opened group reads 0 and the copy still reads 5.
    copied[missing] = c.properties[missing].defaultValue;
    Expect(copy, c, copied);
    // The group is released before its file is closed, and the file is closed before the next
    // round writes the same path again.
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_P(SetupClassTest, AnItemOfAnotherTypeIsRefusedAndNamesTheClass) {
  const SetupClass& c = GetParam();
  // Only this duplicate gets the wrong type; the getters and expected values still come from the
  // unchanged table entry.
  SetupClass hostile = c;
  USHORT& type = hostile.properties[0].type;
  // The new type always differs from the old one: a double becomes a ULONG, anything else becomes
  // a double.
  type = type == hxt_TYPE_DOUBLE ? hxt_TYPE_ULONG : hxt_TYPE_DOUBLE;
  WriteHost(kHostPath, FileOf(hostile, Samples(c)).str());
  IUnknownPtr opened = OpenGroup(c);
  // Starting from -1 shows that the failing getter itself sets the result to zero.
  double value = -1;
  EXPECT_EQ(c.properties[0].get(opened, &value), hxtiff::kCorruptFile);
  EXPECT_EQ(value, 0.0) << "nothing of the item reaches the caller";
  IUnknownPtr copy = Make(c);
  EXPECT_EQ(Transfert(opened, copy, c), hxtiff::kCorruptFile);
  ExpectFailureText(_bstr_t(LastDescription().c_str()),
                    std::string("Application\\HXTiff\\Setupmodel\\") + c.name);
  // The bad item belongs to the first property, and the failed copy leaves the others at their
  // defaults too.
  Expect(copy, c, Defaults(c));
}

TEST_P(SetupClassTest, ErrorInformationIsAnsweredForTheClassInterfaceOnly) {
  const SetupClass& c = GetParam();
  IUnknownPtr object = Make(c);
  ISupportErrorInfo* support = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(*c.operations->iid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IHXTGroup), S_FALSE);
  // QueryInterface added a reference to this raw pointer, so it has to be released by hand.
  support->Release();
  // The smart pointer asks the object for the interface and stays null if it is not supported.
  EXPECT_NE(IProcessObjectPtr(object), nullptr);
}

}  // namespace
}  // namespace leafclass_test
