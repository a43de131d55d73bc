// The setup-object engine, seen through Material, RulerInfo and the tests' own Shelf (a label
// with a change hook, a single ruler, a list of materials): values in the three modes, the
// modified state, children, refresh, copy, size and the failure convention.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Shelf.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "OBJLISTLib.h"
#include "ShelfLib.h"

namespace {

using setupfile_test::kSectionName;
using vectors::Bytes;

// This path and kHostPath name the same file from two sides: the file object takes this one, while
// HostContent and WriteHost take the other to look at the bytes directly. Changing one without the
// other would make the tests read a different file from the one saved.
constexpr char16_t kPath[] = u"\\User\\Setup.hxt";
constexpr char kHostPath[] = "User/Setup.hxt";
constexpr HRESULT kCorrupt = hxtiff::kCorruptFile;

using Parent = setup_test::RecordingParent;
using setup_test::LastDescription;

// Builds the class path that a failure description has to mention: "Ruler" would give
// Application\HXTiff\Setupmodel\Ruler. ExpectFailureText takes the result.
std::string FailurePath(const char* className) {
  return std::string("Application\\HXTiff\\Setupmodel\\") + className;
}

// The member order is the order of the values in the tests' brace literals: axis, start, range,
// reference, measure and group index. Four neighbouring members are doubles, so swapping two of
// them would still compile.
struct Ruler {
  ULONG axis;
  double start, range, reference, measure;
  BYTE groupIndex;
};

// Every setter is asserted, and a failure leaves this helper at once without stopping the calling
// test. The values after the failing one then keep what they held before.
void Fill(IRulerInfo* ruler, const Ruler& values) {
  ASSERT_EQ(ruler->SetAxisType(values.axis), S_OK);
  ASSERT_EQ(ruler->SetZoomStart(values.start), S_OK);
  ASSERT_EQ(ruler->SetZoomRange(values.range), S_OK);
  ASSERT_EQ(ruler->SetReferencePosition(values.reference), S_OK);
  ASSERT_EQ(ruler->SetMeasurePosition(values.measure), S_OK);
  ASSERT_EQ(ruler->SetGroupIndex_UseOnlyToConvert(values.groupIndex), S_OK);
}

// Starts from zeros, so a getter that fails without writing gives 0 and not a leftover value.
// EXPECT is used because ASSERT cannot return from a function that has a result.
Ruler Read(IRulerInfo* ruler) {
  Ruler values{};
  EXPECT_EQ(ruler->GetAxisType(&values.axis), S_OK);
  EXPECT_EQ(ruler->GetZoomStart(&values.start), S_OK);
  EXPECT_EQ(ruler->GetZoomRange(&values.range), S_OK);
  EXPECT_EQ(ruler->GetReferencePosition(&values.reference), S_OK);
  EXPECT_EQ(ruler->GetMeasurePosition(&values.measure), S_OK);
  EXPECT_EQ(ruler->GetGroupIndex_UseOnlyToConvert(&values.groupIndex), S_OK);
  return values;
}

void ExpectRuler(const Ruler& actual, const Ruler& expected) {
  EXPECT_EQ(actual.axis, expected.axis);
  EXPECT_EQ(actual.start, expected.start);
  EXPECT_EQ(actual.range, expected.range);
  EXPECT_EQ(actual.reference, expected.reference);
  EXPECT_EQ(actual.measure, expected.measure);
  EXPECT_EQ(actual.groupIndex, expected.groupIndex);
}

// Each value differs from its default and from the other values here, so a value that is lost, or
// stored in the place of another, cannot go unnoticed.
constexpr Ruler kSample{3, 1.5, 250.0, 10.0, -20.0, 5};
// The zoom range is the one default that is not zero. It therefore separates a ruler with its
// defaults from one that reads zeros because its file lacks the value.
constexpr Ruler kDefaultRuler{0, 0.0, 100.0, 0.0, 0.0, 0};

// Gives every group it makes the same recording parent, so that a test can see each notice of a
// change. Groups are made in memory by Make, written to a file by Save and opened again by
// OpenGroup, always at kPath.
class GroupEngine : public setupfile_test::SetupFile {
 protected:
  void SetUp() override {
    SetupFile::SetUp();
    // The counter is shared by all shelves and outlives a test, so without the reset a test would
    // also count the label changes of those run before it.
    ShelfLabelChanges = 0;
  }

  // A group of `clsid` in `mode`, initialised as its parent would: defaults in memory mode.
  template <class Ptr>
  // A memory group has no file unless `memoryFile` is given, as a document's root has one.
  Ptr Make(const CLSID& clsid, const char16_t* name, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
           HXTIFF_NODE_PTR node = nullptr, IFile* memoryFile = nullptr) {
    // The order matters: InitGroup first gives the group its file, node, parent and mode, then
    // CreateDefaultTree makes children that take theirs from it. A file mode needs a node, because
    // InitGroup refuses one without it.
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    IHXTGroupPtr group(object);
    EXPECT_EQ(group->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? memoryFile : file.GetInterfacePtr(), node, 0, &parent, mode,
                               E_HXTIFF_FILE_TYPE_UT, _bstr_t(name)),
              S_OK);
    EXPECT_EQ(object->CreateDefaultTree(), S_OK);
    // A group in a file mode is left without this step, so a save-mode group starts with its
    // default children but is not told to load any values.
    if (mode == E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(object->InitWithFileOrDefault(), S_OK);
    }
    return object;
  }
  IMaterialPtr NewMaterial() { return Make<IMaterialPtr>(CLSID_Material, u"Material_GROUP"); }
  IRulerInfoPtr NewRuler() { return Make<IRulerInfoPtr>(CLSID_RulerInfo, u"RulerInfo_GROUP"); }
  IShelfPtr NewShelf() { return Make<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP"); }

  // Saves `source` as the one group of a new file, through a save-mode group that starts with its
  // default tree, as the document root does. Returns the sizes the source announced.
  template <class Ptr>
  ULONG Save(Ptr source, const CLSID& clsid, USHORT tag, const char16_t* name) {
    // The sizes are asked of the source before anything is written. They are thus a forecast,
    // which the callers compare with the length of the finished file.
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), tag, name);
    {
      // The inner block ends the destination's life before the file is closed, so no group still
      // refers to a node of the file when Close runs.
      Ptr destination = Make<Ptr>(clsid, name, E_HXTIFF_MODE_FILE_SAVE, group);
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The one group of the file at kPath, opened through a new file object.
  template <class Ptr>
  Ptr OpenGroup(const CLSID& clsid, const char16_t* name) {
    // Dropping the file object that wrote the file makes sure that everything read afterwards
    // comes from the file's bytes and not from nodes still held in memory.
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    // The section's table holds its name first and the group second, hence position 1.
    const HXTIFF_NODE_PTR group = ChildAt(SectionOf(Open(kPath)), 1);
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    // Neither the default tree nor a refresh follows, so the group can read its own values from
    // the file but has no children yet. Tests that need them call Refresh or Process first.
    IHXTGroupPtr(object)->InitGroup(file, group, 0, &parent, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                    _bstr_t(name));
    return object;
  }

  // The bytes every file of one group has around it: header, section name, section table.
  static constexpr ULONG kFileFrame = 40 + 36 + 32;

  // Handed to InitGroup as a plain address, and it keeps the value of each SetModified call that
  // reaches it in `notices`. As a member of the fixture it outlives the objects local to a test
  // body.
  Parent parent;
};

// ---- Classes and interfaces ----------------------------------------------------------------------

TEST_F(GroupEngine, TheClassInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // Counting from 0, slot 7 is the first after the methods of IUnknown and IDispatch. The ruler's
  // six values have a setter and a getter each, which fill 7 to 18, and five common methods follow
  // up to 23. The material's seven values push those to 21 to 25. IProcessObject extends IUnknown
  // directly, so its first method is at 3.
  const Case cases[] = {
      {SlotOf(&IMaterial::SetAcousticImpedance), 7},  {SlotOf(&IMaterial::GetShearWavesSpeed_OBSOLETE), 20},
      {SlotOf(&IMaterial::CreateDefaultTree), 21},    {SlotOf(&IMaterial::GetSize), 25},
      {SlotOf(&IRulerInfo::SetAxisType), 7},          {SlotOf(&IRulerInfo::GetGroupIndex_UseOnlyToConvert), 18},
      {SlotOf(&IRulerInfo::CreateDefaultTree), 19},   {SlotOf(&IRulerInfo::GetSize), 23},
      {SlotOf(&IHXTGroup::GetHXTIFFGroupMode), 7},    {SlotOf(&IHXTGroup::InitGroup), 12},
      {SlotOf(&IHXTGroup::SetIndex), 15},             {SlotOf(&IProcessObject::Process), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(GroupEngine, EachClassAnswersItsInterfacesAndErrorInformationForItsOwn) {
  for (const CLSID* clsid : {&CLSID_Material, &CLSID_RulerInfo}) {
    IUnknownPtr object;
    ASSERT_EQ(object.CreateInstance(*clsid), S_OK);
    EXPECT_NE(IHXTGroupPtr(object), nullptr);
    EXPECT_NE(IProcessObjectPtr(object), nullptr);
    ISupportErrorInfo* support = nullptr;
    // The pointer comes back through a raw output, so nothing releases it by itself. The Release
    // at the end of the loop body balances this call.
    ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    // Error information is promised for the class's own interface. For IHXTGroup, which the object
    // also has, the answer is S_FALSE, a success code that means no.
    const IID& own = clsid == &CLSID_Material ? IID_IMaterial : IID_IRulerInfo;
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(own), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IHXTGroup), S_FALSE);
    support->Release();
  }
}

// The engine finds its own group behind any of its objects, the first of a class as the later
// ones, and none behind another kind of object.
TEST_F(GroupEngine, TheEngineGroupOfAnObjectIsTheOneItsGroupInterfaceLeadsTo) {
  // Finds the engine object by casting down from the group interface. These casts check nothing at
  // run time, so the result has a meaning just for objects built on the engine, as the five
  // classes below are. An object without the group interface gives null.
  auto engineOf = [](IUnknown* object) {
    IHXTGroupPtr group(object);
    auto* dispatch = static_cast<platform::DispatchImpl<IHXTGroup>*>(group.GetInterfacePtr());
    return group ? static_cast<hxtiff::CHXTGroupBase*>(dispatch) : nullptr;
  };
  for (const CLSID* clsid : {&CLSID_Material, &CLSID_RulerInfo, &CLSID_Shelf, &CLSID_Palette, &CLSID_HXTIFF50}) {
    for (int made = 0; made < 3; ++made) {
      SCOPED_TRACE(made);
      IUnknownPtr object;
      ASSERT_EQ(object.CreateInstance(*clsid), S_OK);
      hxtiff::CHXTGroupBase* expected = engineOf(object);
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(hxtiff::CHXTGroupBase::Of(object), expected);
      // Through another of its interfaces too.
      EXPECT_EQ(hxtiff::CHXTGroupBase::Of(IHXTGroupPtr(object).GetInterfacePtr()), expected);
      EXPECT_EQ(hxtiff::CHXTGroupBase::Of(IProcessObjectPtr(object).GetInterfacePtr()), expected);
    }
  }
  // Objects of other kinds have to give null and not a pointer to something that is no engine
  // group, and so does a null object.
  for (const CLSID* clsid : {&CLSID_File, &CLSID_IndexableObjectsList}) {
    IUnknownPtr object;
    ASSERT_EQ(object.CreateInstance(*clsid), S_OK);
    EXPECT_EQ(hxtiff::CHXTGroupBase::Of(object), nullptr);
  }
  EXPECT_EQ(hxtiff::CHXTGroupBase::Of(nullptr), nullptr);
}

// ---- Values in memory ----------------------------------------------------------------------------

TEST_F(GroupEngine, NewGroupsHoldTheirDefaults) {
  ExpectRuler(Read(NewRuler()), kDefaultRuler);
  IMaterialPtr material = NewMaterial();
  for (auto get : {&IMaterial::GetAcousticImpedance, &IMaterial::GetAttenuation, &IMaterial::GetCreepingWavesSpeed,
                   &IMaterial::GetDensity, &IMaterial::GetLongitudinalWavesSpeed_OBSOLETE,
                   &IMaterial::GetPoissonRatio, &IMaterial::GetShearWavesSpeed_OBSOLETE}) {
    // Starting from -1 shows a getter that reports success without writing its output, which a
    // start at 0 would hide.
    double value = -1;
    EXPECT_EQ(((*material).*get)(&value), S_OK);
    EXPECT_EQ(value, 0.0);
  }
  EXPECT_EQ(NewShelf()->GetLabelValue(), 7);
}

// The setters have no range checks: the largest axis type, a huge negative start, a zoom range of
// zero and a negative speed are all accepted and come back bit for bit.
TEST_F(GroupEngine, ValuesAreStoredUncheckedAndReadBack) {
  IRulerInfoPtr ruler = NewRuler();
  Fill(ruler, {0xFFFFFFFF, -1e300, 0.0, -0.5, 1e-9, 255});
  ExpectRuler(Read(ruler), {0xFFFFFFFF, -1e300, 0.0, -0.5, 1e-9, 255});
  IMaterialPtr material = NewMaterial();
  ASSERT_EQ(material->SetLongitudinalWavesSpeed_OBSOLETE(-5920.0), S_OK);
  EXPECT_EQ(material->GetLongitudinalWavesSpeed_OBSOLETEValue(), -5920.0);
}

TEST_F(GroupEngine, OnlyANewValueMarksTheDocumentModified) {
  IRulerInfoPtr ruler = NewRuler();
  ASSERT_EQ(ruler->SetZoomRange(100.0), S_OK);
  EXPECT_TRUE(parent.notices.empty()) << "the default again is no change";
  ASSERT_EQ(ruler->SetZoomRange(50.0), S_OK);
  ASSERT_EQ(ruler->SetZoomRange(50.0), S_OK);
  ASSERT_EQ(ruler->SetAxisType(2), S_OK);
  // Of the four calls two bring a new value: the range going from 100 to 50, and the axis type
  // going from 0 to 2. The repeated 50 and the default 100 send no notice.
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1, 1}));
}

TEST_F(GroupEngine, ChangeHooksRunAfterTheValueIsStored) {
  IShelfPtr shelf = NewShelf();
  ASSERT_EQ(shelf->SetLabel(9), S_OK);
  ASSERT_EQ(shelf->SetLabel(9), S_OK);
  EXPECT_EQ(ShelfLabelChanges, 2) << "the hook runs on every store, changed or not";
  IMaterialPtr first = shelf->GetMaterialValue(0);
  first->SetDensity(2.5);
  // The weight is 9 * 2.5 = 22.5, which uses the label just stored. With the default label 7 it
  // would be 17.5.
  EXPECT_EQ(shelf->GetMaterialWeightValue(0), 22.5);
}

// Without InitGroup there is no parent to tell about a change. The setter then has to fail and
// leave the old value in place, so that no change is ever kept that the document does not know
// about. Setting the value already held needs no notice and succeeds.
TEST_F(GroupEngine, AGroupWithoutParentRefusesANewValue) {
  IRulerInfoPtr ruler;
  ASSERT_EQ(ruler.CreateInstance(CLSID_RulerInfo), S_OK);
  EXPECT_EQ(IHXTGroupPtr(ruler)->SetModified(1), E_POINTER);
  EXPECT_EQ(ruler->SetZoomStart(0.0), S_OK) << "the value held is no change";
  EXPECT_EQ(ruler->SetZoomStart(4.0), E_POINTER);
  EXPECT_EQ(ruler->GetZoomStartValue(), 0.0);
}

// ---- The group interface --------------------------------------------------------------------------

TEST_F(GroupEngine, InitGroupRefusesAFileModeWithoutNodeAndKeepsTheParent) {
  IRulerInfoPtr ruler = NewRuler();
  IHXTGroupPtr group(ruler);
  struct Case {
    E_HXTIFF_MODE mode;
    HXTIFF_NODE_PTR node;
    HRESULT expected;
  };
  // An address other than null, to stand for a node. With it the refusals of the unknown modes
  // must come from the mode itself and not from a missing node.
  BYTE somewhere = 0;
  const Case cases[] = {
      {E_HXTIFF_MODE_FILE_SAVE, nullptr, E_INVALIDARG}, {E_HXTIFF_MODE_FILE_OPEN, nullptr, E_INVALIDARG},
      {static_cast<E_HXTIFF_MODE>(3), &somewhere, E_INVALIDARG}, {static_cast<E_HXTIFF_MODE>(-1), &somewhere, E_INVALIDARG},
      {static_cast<E_HXTIFF_MODE>(1000), &somewhere, E_INVALIDARG},
      {static_cast<E_HXTIFF_MODE>(-128), &somewhere, E_INVALIDARG},
      {static_cast<E_HXTIFF_MODE>(127), &somewhere, E_INVALIDARG},
      {static_cast<E_HXTIFF_MODE>(0x7FFFFFFF), &somewhere, E_INVALIDARG},
      {E_HXTIFF_MODE_MEMORY, nullptr, S_OK},
  };
  // All calls go to the same group, and the valid memory mode comes last, so the checks after the
  // loop see a group whose last InitGroup succeeded with index 4. Each call passes a null parent,
  // yet the one given by NewRuler must remain.
  for (const Case& c : cases) {
    EXPECT_EQ(group->InitGroup(nullptr, c.node, 4, nullptr, c.mode, E_HXTIFF_FILE_TYPE_ECT, _bstr_t(u"X")), c.expected);
    E_HXTIFF_MODE mode{};
    EXPECT_EQ(group->GetHXTIFFGroupMode(&mode), S_OK);
    EXPECT_EQ(mode, c.mode) << "the mode is stored before it is checked";
  }
  EXPECT_EQ(group->GetIndexValue(), 4);
  EXPECT_EQ(group->GetParentValue(), IHXTGroupPtr(&parent)) << "a null parent keeps the previous one";
  EXPECT_EQ(group->GetHXTIFFGroupMode(nullptr), E_INVALIDARG);
  IFile* none = nullptr;
  // The calls above gave the group no file, and asking for one is a failure and not a success with
  // null.
  EXPECT_EQ(group->GetIFile(&none), E_POINTER);
}

// A group that was never given a parent answers with an error, sets the output to null and leaves
// a description that names its class.
TEST_F(GroupEngine, GetParentOfARootFailsWithTheFailureText) {
  IMaterialPtr material;
  ASSERT_EQ(material.CreateInstance(CLSID_Material), S_OK);
  IHXTGroup* found = nullptr;
  EXPECT_EQ(IHXTGroupPtr(material)->GetParent(&found), E_POINTER);
  EXPECT_EQ(found, nullptr);
  ExpectFailureText(_bstr_t(LastDescription().c_str()), FailurePath("Material"));
}

// ---- Saving, exactly -----------------------------------------------------------------------------

TEST_F(GroupEngine, ASavedRulerIsItsGroupTableAndItsValues) {
  IRulerInfoPtr ruler = NewRuler();
  Fill(ruler, kSample);
  const ULONG announced = Save(ruler, CLSID_RulerInfo, RulerInfo_GROUP, u"RulerInfo_GROUP");

  // Header 0-39, section name 40-75, group name 76-107, the four doubles 108-139 in copying
  // order, the group's table 140-251, the section's table 252-283.
  Bytes expected;
  expected.Header(vectors::kVersion, 2, 252, 284);
  expected.Text(u"FileContent_GROUP").Text(u"RulerInfo_GROUP");
  expected.F64(1.5).F64(250.0).F64(10.0).F64(-20.0);
  // The axis type 3 and the group index 5 are held in their items, while the four doubles are
  // reached by offset, 108 to 132 in steps of 8. The table has 7 items, so it ends at 140 + 112 =
  // 252, where the section's table starts.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 32, 76)
      .Item(0x4401, hxt_TYPE_ULONG, 1, 3)
      .Item(0x4001, hxt_TYPE_DOUBLE, 1, 108)
      .Item(0x4101, hxt_TYPE_DOUBLE, 1, 116)
      .Item(0x4201, hxt_TYPE_DOUBLE, 1, 124)
      .Item(0x4301, hxt_TYPE_DOUBLE, 1, 132)
      .Item(0x3F01, hxt_TYPE_UCHAR, 1, 5);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3E01, hxt_TYPE_GROUP, 7, 140);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The name is 16 characters with its closing zero, so 32 bytes. Four doubles make 32 more, and
  // seven items of 16 bytes make 112.
  EXPECT_EQ(announced, 32u + 32u + 112u);
}

TEST_F(GroupEngine, GetSizeIsWhatTheSaveWrites) {
  struct Case {
    const char* what;
    std::function<ULONG()> save;
  };
  const Case cases[] = {
      {"material",
       [&] {
         IMaterialPtr material = NewMaterial();
         material->SetDensity(7.85);
         return Save(material, CLSID_Material, Material_GROUP, u"Material_GROUP");
       }},
      {"ruler", [&] { return Save(NewRuler(), CLSID_RulerInfo, RulerInfo_GROUP, u"RulerInfo_GROUP"); }},
      {"shelf with three materials and a ruler",
       [&] {
         IShelfPtr shelf = NewShelf();
         // The default tree already holds two materials, so one more gives the three that the case
         // is named after.
         shelf->AddMaterialValue();
         return Save(shelf, CLSID_Shelf, Shelf_GROUP, u"Shelf_GROUP");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ULONG announced = c.save();
    // For the ruler this is 108 + 176 = 284, the same length as the file spelled out in the test
    // above. The two larger cases rely on the sum alone.
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
  }
}

TEST_F(GroupEngine, GetSizeAddsToTheCallersTotals) {
  struct Case {
    std::function<HRESULT(ULONG*, ULONG*, ULONG*)> size;
    ULONG names, values, tables;
  };
  IMaterialPtr material = NewMaterial();
  IRulerInfoPtr ruler = NewRuler();
  // The material's name is 15 characters with the closing zero, so 30 bytes. Its seven doubles
  // take 56, and its name and seven values make 8 items, 128 bytes of table.
  const Case cases[] = {
      {[&](ULONG* a, ULONG* b, ULONG* c) { return material->GetSize(a, b, c); }, 30, 56, 128},
      {[&](ULONG* a, ULONG* b, ULONG* c) { return ruler->GetSize(a, b, c); }, 32, 32, 112},
  };
  for (const Case& c : cases) {
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(c.size(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 1000 + c.names);
    EXPECT_EQ(values, 2000 + c.values);
    EXPECT_EQ(tables, 3000 + c.tables);
  }
}

TEST_F(GroupEngine, GetSizeCountsTheNameTheGroupWasGivenWhateverItsLength) {
  IRulerInfoPtr ruler = NewRuler();
  IHXTGroupPtr group(ruler);
  // Two bytes per character and the closing zero, for every length a caller may give.
  struct Case {
    size_t characters;
    ULONG names;
  };
  // The lengths around 65535 would give wrong sums if the count passed through 16 bits: 65535
  // characters and the zero make 65536 * 2 = 131072 bytes. The short name at the end shows that
  // nothing stays from the long one before it.
  const Case cases[] = {{1, 4}, {65534, 131070}, {65535, 131072}, {65536, 131074}, {100000, 200002}, {3, 8}};
  for (const Case& c : cases) {
    const std::u16string name(c.characters, u'N');
    ASSERT_EQ(group->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                               _bstr_t(name.c_str())),
              S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(ruler->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, c.names) << c.characters << " characters";
  }
}

// ---- Reopening -----------------------------------------------------------------------------------

TEST_F(GroupEngine, AReopenedRulerReadsTheFileAndRefusesWrites) {
  IRulerInfoPtr ruler = NewRuler();
  Fill(ruler, kSample);
  Save(ruler, CLSID_RulerInfo, RulerInfo_GROUP, u"RulerInfo_GROUP");
  // Filling the ruler sent notices of its own. They are dropped here so that the check below sees
  // nothing but what the opened ruler does.
  parent.notices.clear();

  IRulerInfoPtr opened = OpenGroup<IRulerInfoPtr>(CLSID_RulerInfo, u"RulerInfo_GROUP");
  ExpectRuler(Read(opened), kSample);
  // In an opened group this keeps the values of the file. If it put the defaults in, the second
  // reading would no longer match the sample.
  EXPECT_EQ(opened->InitWithFileOrDefault(), S_OK);
  ExpectRuler(Read(opened), kSample);
  EXPECT_EQ(opened->SetZoomRange(1.0), E_UNEXPECTED);
  // This check has to come before the copy is made, because the copy is a memory group with the
  // same recording parent.
  EXPECT_TRUE(parent.notices.empty()) << "file modes never mark the document";

  IRulerInfoPtr copy = NewRuler();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectRuler(Read(copy), kSample);
}

TEST_F(GroupEngine, AValueAbsentFromAnOpenedFileReadsZeroAndIsNotCopied) {
  // RulerInfo_GROUP holding only its name and AxisType 9: its table at 108, the section's at 140.
  Bytes b;
  // The two names end at 108, the ruler's table of two items ends at 140, and the section's table
  // ends the file at 172.
  b.Header(vectors::kVersion, 2, 140, 172);
  b.Text(u"FileContent_GROUP").Text(u"RulerInfo_GROUP");
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76).Item(RulerInfo_AXIS_TYPE, hxt_TYPE_ULONG, 1, 9);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(RulerInfo_GROUP, hxt_TYPE_GROUP, 2, 108);
  WriteHost(kHostPath, b.str());

  IRulerInfoPtr opened = OpenGroup<IRulerInfoPtr>(CLSID_RulerInfo, u"RulerInfo_GROUP");
  // The missing zoom range reads as 0.0 here, not as its default of 100.0. An opened group reports
  // what the file holds and adds no defaults.
  ExpectRuler(Read(opened), {9, 0.0, 0.0, 0.0, 0.0, 0});
  IRulerInfoPtr copy = NewRuler();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  // The copy still has 100.0, so the transfer has to tell a missing value from a stored zero.
  // Copying the 0.0 that the getter answers would overwrite the default.
  ExpectRuler(Read(copy), {9, 0.0, 100.0, 0.0, 0.0, 0});
}

// A file whose RulerInfo_GROUP holds one item as given (its value inline, or 8 bytes at 108).
std::string RulerFileWith(USHORT tag, USHORT type, ULONG count, bool outOfLine) {
  Bytes b;
  // The double takes 108 to 115 when there is one and moves the ruler's table to 116. The
  // section's table follows 32 bytes later, at 148, and the file ends at 180. With the value in
  // the item these become 108, 140 and 172.
  const ULONG tableAt = outOfLine ? 116 : 108;
  b.Header(vectors::kVersion, 2, tableAt + 32, tableAt + 64);
  b.Text(u"FileContent_GROUP").Text(u"RulerInfo_GROUP");
  if (outOfLine) b.F64(42.0);
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76).Item(tag, type, count, outOfLine ? 108 : 0x01020304);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(RulerInfo_GROUP, hxt_TYPE_GROUP, 2, tableAt);
  return b.str();
}

TEST_F(GroupEngine, AnItemOfAnotherTypeOrCountIsCorruptNotCopied) {
  struct Case {
    const char* what;
    USHORT tag, type;
    ULONG count;
    bool outOfLine;
    std::function<HRESULT(IRulerInfo*)> read;
  };
  // On failure the output must be 0.0, neither the -1 it held before nor a misread part of the
  // item.
  auto zoomRange = [](IRulerInfo* r) {
    double value = -1;
    const HRESULT hr = r->GetZoomRange(&value);
    if (FAILED(hr)) {
      EXPECT_EQ(value, 0.0);
    }
    return hr;
  };
  auto axisType = [](IRulerInfo* r) {
    ULONG value = 7;
    return r->GetAxisType(&value);
  };
  auto groupIndex = [](IRulerInfo* r) {
    // The output is one byte with seven marked bytes behind it. An item that claims four bytes
    // would overwrite some of them if its length in the file were trusted when copying.
    BYTE value[8] = {0, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    const HRESULT hr = r->GetGroupIndex_UseOnlyToConvert(value);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(value[i], 0x55) << "nothing is written past the byte";
    return hr;
  };
  // Matching the size is not enough: a binary block of 8 bytes is as long as a double, and a
  // signed long as an unsigned one, yet both must be refused. Nor is matching the type, as two
  // doubles or four bytes for one show.
  const Case cases[] = {
      {"a float for a double", RulerInfo_ZOOM_RANGE, hxt_TYPE_FLOAT, 1, false, zoomRange},
      {"a long for a double", RulerInfo_ZOOM_RANGE, hxt_TYPE_ULONG, 1, false, zoomRange},
      {"two doubles", RulerInfo_ZOOM_RANGE, hxt_TYPE_DOUBLE, 2, true, zoomRange},
      {"a binary block of 8", RulerInfo_ZOOM_RANGE, hxt_TYPE_BINARY, 8, true, zoomRange},
      {"a double for a long", RulerInfo_AXIS_TYPE, hxt_TYPE_DOUBLE, 1, true, axisType},
      {"a signed long for an unsigned one", RulerInfo_AXIS_TYPE, hxt_TYPE_LONG, 1, false, axisType},
      {"a float for an unsigned long", RulerInfo_AXIS_TYPE, hxt_TYPE_FLOAT, 1, false, axisType},
      {"a long for a byte", RulerInfo_GROUP_INDEX_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY, hxt_TYPE_ULONG, 1, false,
       groupIndex},
      {"four bytes for one", RulerInfo_GROUP_INDEX_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY, hxt_TYPE_UCHAR, 4, false,
       groupIndex},
      {"a string for a double", RulerInfo_ZOOM_RANGE, hxt_TYPE_STRING, 4, true, zoomRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(kHostPath, RulerFileWith(c.tag, c.type, c.count, c.outOfLine));
    IRulerInfoPtr opened = OpenGroup<IRulerInfoPtr>(CLSID_RulerInfo, u"RulerInfo_GROUP");
    EXPECT_EQ(c.read(opened), kCorrupt);
    IRulerInfoPtr copy = NewRuler();
    // The same item has to be refused by every path that meets it, so the getter, the copy and the
    // size all answer the same code.
    EXPECT_EQ(opened->Transfert(copy), kCorrupt);
    ExpectFailureText(_bstr_t(LastDescription().c_str()), FailurePath("RulerInfo"));
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(opened->GetSize(&names, &values, &tables), kCorrupt);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

// Alike in a group of a few items and in one large enough to be looked up by tag.
TEST_F(GroupEngine, AMarkedItemIsPassedOverForTheNextOfItsTag) {
  for (ULONG fillers : {0u, 20u}) {
    SCOPED_TRACE(fillers);
    Bytes b;
    // Four items begin at 108 and end at 172, where the section's table starts. Each filler moves
    // that by 16, so with 20 of them it starts at 492 and the file ends at 524.
    b.Header(vectors::kVersion, 2, 172 + 16 * fillers, 204 + 16 * fillers);
    b.Text(u"FileContent_GROUP").Text(u"RulerInfo_GROUP");
    b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76);
    for (ULONG i = 0; i < fillers; ++i) b.Item(static_cast<USHORT>(0x7000 + i), hxt_TYPE_ULONG, 1, i);
    // The marked item has the wrong type for an axis type, so reading it in place of the next one
    // would be reported as corrupt and not give 12. The third item has the wrong type too, which
    // shows that the search ends at the first match.
    b.Item(RulerInfo_AXIS_TYPE, hxt_TYPE_DOUBLE | hxtiff::kMarkerBit, 1, 0)
        .Item(RulerInfo_AXIS_TYPE, hxt_TYPE_ULONG, 1, 12)
        .Item(RulerInfo_AXIS_TYPE, hxt_TYPE_DOUBLE, 1, 0);  // a later item of the tag: never read
    b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(RulerInfo_GROUP, hxt_TYPE_GROUP, 4 + fillers, 108);
    WriteHost(kHostPath, b.str());
    IRulerInfoPtr opened = OpenGroup<IRulerInfoPtr>(CLSID_RulerInfo, u"RulerInfo_GROUP");
    EXPECT_EQ(opened->GetAxisTypeValue(), 12u);
    opened = nullptr;
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

// ---- Children ------------------------------------------------------------------------------------

// A memory group given a file, as a document's root is: every child it makes, by its default tree
// or later, is a memory group of that file below it, at its place.
TEST_F(GroupEngine, ChildrenMadeInMemoryShareTheirParentsFileModeAndPlace) {
  IShelfPtr shelf = Make<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, file);
  IMaterialPtr added;
  ASSERT_EQ(shelf->AddMaterial(&added), S_OK);
  // The ruler is a single child and has index 0, as the first material does: places are counted
  // separately for each kind of child.
  std::vector<std::pair<IHXTGroupPtr, USHORT>> children = {{IHXTGroupPtr(shelf->GetRulerGroupValue()), 0}};
  for (ULONG n = 0; n < shelf->GetMaterialQtyValue(); ++n)
    children.emplace_back(IHXTGroupPtr(shelf->GetMaterialValue(n)), static_cast<USHORT>(n));
  ASSERT_EQ(children.size(), 4u) << "the ruler, two default materials and the added one";
  EXPECT_EQ(children.back().first, IHXTGroupPtr(added));
  for (const auto& [child, index] : children) {
    ASSERT_NE(child, nullptr);
    // Starts with another mode than the one expected, so a getter that writes nothing is noticed.
    // The sentinel for the node below does the same for a null result.
    E_HXTIFF_MODE mode = E_HXTIFF_MODE_FILE_OPEN;
    EXPECT_EQ(child->GetHXTIFFGroupMode(&mode), S_OK);
    EXPECT_EQ(mode, E_HXTIFF_MODE_MEMORY);
    IFile* childFile = nullptr;
    ASSERT_EQ(child->GetIFile(&childFile), S_OK) << index;
    EXPECT_EQ(childFile, file.GetInterfacePtr()) << index;
    // GetIFile hands out a counted reference through a raw pointer, which has to be given back in
    // each round.
    childFile->Release();
    EXPECT_EQ(child->GetParentValue(), IHXTGroupPtr(shelf)) << index;
    EXPECT_EQ(child->GetIndexValue(), index);
    BYTE sentinel = 0;
    HXTIFF_NODE_PTR node = &sentinel;
    EXPECT_EQ(child->GethGroup(&node), S_OK);
    EXPECT_EQ(node, nullptr) << "a memory group has no file group";
  }
}

TEST_F(GroupEngine, TheDefaultTreeMakesTheSchemasChildrenWithTheirDefaults) {
  IShelfPtr shelf = NewShelf();
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 2u);
  for (ULONG n = 0; n < 2; ++n) {
    IHXTGroupPtr material(shelf->GetMaterialValue(n));
    EXPECT_EQ(material->GetIndexValue(), n);
    EXPECT_EQ(material->GetParentValue(), IHXTGroupPtr(shelf));
  }
  IRulerInfoPtr ruler = shelf->GetRulerGroupValue();
  ASSERT_NE(ruler, nullptr);
  ExpectRuler(Read(ruler), kDefaultRuler);
  // Asking to create a child that exists returns the same object and does not replace it, so
  // pointers a caller already holds stay connected to the tree.
  EXPECT_EQ(shelf->CreateRulerGroupValue(), ruler) << "the held child is given again";
  LONG found = 5;
  EXPECT_EQ(shelf->FindMaterial(shelf->GetMaterialValue(0), &found), E_NOTIMPL);
}

// The material's parent is the shelf, and the shelf's parent is the recorder. One changed value
// must therefore arrive there as exactly one notice, passed up through the shelf.
TEST_F(GroupEngine, AChildsChangeReachesTheParentOfItsParent) {
  IShelfPtr shelf = NewShelf();
  shelf->GetMaterialValue(1)->SetDensity(1.0);
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
}

TEST_F(GroupEngine, ListOperationsInMemory) {
  IShelfPtr shelf = NewShelf();
  IMaterialPtr first = shelf->GetMaterialValue(0);
  // The new material takes position 0, so the two existing ones have to be renumbered to 1 and 2.
  // The stored index of each child must always agree with its position in the list.
  ASSERT_EQ(shelf->InsertMaterial(0), S_OK);
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 3u);
  EXPECT_EQ(shelf->GetMaterialValue(1), first);
  EXPECT_EQ(IHXTGroupPtr(first)->GetIndexValue(), 1) << "the elements after an insertion move up";
  EXPECT_EQ(IHXTGroupPtr(shelf->GetMaterialValue(0))->GetIndexValue(), 0);
  EXPECT_EQ(IHXTGroupPtr(shelf->GetMaterialValue(2))->GetIndexValue(), 2);
  EXPECT_EQ(shelf->RemoveMaterial(0), S_OK);
  EXPECT_EQ(shelf->GetMaterialValue(0), first);
  EXPECT_EQ(IHXTGroupPtr(first)->GetIndexValue(), 0) << "and move down after a removal";
  EXPECT_EQ(IHXTGroupPtr(shelf->GetMaterialValue(1))->GetIndexValue(), 1);
  IMaterial* none = nullptr;
  EXPECT_TRUE(FAILED(shelf->GetMaterial(7, &none)));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(shelf->RemoveMaterial(7), S_OK) << "the container passes over a position it does not have";
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 2u);
}

// A shelf made without its default tree has made neither its list nor its ruler: the list answers
// as empty, and once made late it keeps the order, count and positions of its elements while the
// single child beside it stays its own.
TEST_F(GroupEngine, AListMadeOnFirstUseCountsAndKeepsItsOrder) {
  IShelfPtr shelf;
  ASSERT_EQ(shelf.CreateInstance(CLSID_Shelf), S_OK);
  ASSERT_EQ(IHXTGroupPtr(shelf)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                           _bstr_t(u"Shelf_GROUP")),
            S_OK);
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 0u);
  // An address that is not null, so that the check below shows GetMaterial writing null itself
  // when it fails. It is never followed.
  IMaterial* none = reinterpret_cast<IMaterial*>(1);
  EXPECT_TRUE(FAILED(shelf->GetMaterial(0, &none)));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(shelf->RemoveMaterial(0), S_OK) << "nothing to remove from a list never used";
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 0u);

  IRulerInfoPtr ruler = shelf->CreateRulerGroupValue();
  std::vector<IMaterialPtr> made;
  for (int n = 0; n < 3; ++n) made.push_back(shelf->AddMaterialValue());
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 3u);
  ASSERT_EQ(shelf->InsertMaterial(0), S_OK);  // at the front
  // After the insertion in front there are four elements, so 4 is the position just past the last
  // and the insertion works as an append. The three made earlier now stand at 1 to 3.
  ASSERT_EQ(shelf->InsertMaterial(4), S_OK);  // at the end
  ASSERT_EQ(shelf->GetMaterialQtyValue(), 5u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(shelf->GetMaterialValue(n + 1), made[n]) << n;
  for (ULONG n = 0; n < 5; ++n) EXPECT_EQ(IHXTGroupPtr(shelf->GetMaterialValue(n))->GetIndexValue(), n) << n;

  // The last goes first, while it still is at 4. Removing the front one before it would move it to
  // 3.
  ASSERT_EQ(shelf->RemoveMaterial(4), S_OK);  // the last
  ASSERT_EQ(shelf->RemoveMaterial(0), S_OK);  // the first
  ASSERT_EQ(shelf->GetMaterialQtyValue(), 3u);
  for (ULONG n = 0; n < 3; ++n) {
    EXPECT_EQ(shelf->GetMaterialValue(n), made[n]) << n;
    EXPECT_EQ(IHXTGroupPtr(made[n])->GetIndexValue(), n) << n;
  }
  EXPECT_EQ(shelf->GetRulerGroupValue(), ruler) << "the list's changes leave the single child alone";
}

// A group keeps its values and texts beside its child kinds: numbers of every element size whose
// bytes are all set, a text longer than any inline room and a short one, read back exactly while
// its list grows, shrinks at both ends and its single child is made again, and after a copy.
struct CrateValues {
  CHAR level;
  SHORT count;
  BYTE flags;
  LONG span;
  FLOAT ratio;
  DOUBLE depth;
  std::u16string name, note;
};

// The texts are passed as BSTR values made from zero-terminated strings, so a name with a zero
// character inside would be cut short there.
void Fill(ICrate* crate, const CrateValues& v) {
  ASSERT_EQ(crate->SetLevel(v.level), S_OK);
  ASSERT_EQ(crate->SetCount(v.count), S_OK);
  ASSERT_EQ(crate->SetFlags(v.flags), S_OK);
  ASSERT_EQ(crate->SetSpan(v.span), S_OK);
  ASSERT_EQ(crate->SetRatio(v.ratio), S_OK);
  ASSERT_EQ(crate->SetDepth(v.depth), S_OK);
  ASSERT_EQ(crate->SetName(_bstr_t(v.name.c_str())), S_OK);
  ASSERT_EQ(crate->SetNote(_bstr_t(v.note.c_str())), S_OK);
}

void ExpectCrate(ICrate* crate, const CrateValues& v, const std::string& when) {
  EXPECT_EQ(crate->GetLevelValue(), v.level) << when;
  EXPECT_EQ(crate->GetCountValue(), v.count) << when;
  EXPECT_EQ(crate->GetFlagsValue(), v.flags) << when;
  EXPECT_EQ(crate->GetSpanValue(), v.span) << when;
  EXPECT_EQ(crate->GetRatioValue(), v.ratio) << when;
  EXPECT_EQ(crate->GetDepthValue(), v.depth) << when;
  // An empty BSTR may be a null pointer, and building a string from null is not allowed. The
  // length is therefore tested first and an empty literal used in its place.
  const _bstr_t name = crate->GetNameValue(), note = crate->GetNoteValue();
  EXPECT_EQ(std::u16string(name.length() ? static_cast<const char16_t*>(name) : u""), v.name) << when;
  EXPECT_EQ(std::u16string(note.length() ? static_cast<const char16_t*>(note) : u""), v.note) << when;
}

TEST_F(GroupEngine, ValuesOfEveryElementSizeAndTextsStandBesideTheChildren) {
  ICratePtr crate = Make<ICratePtr>(CLSID_Crate, u"Crate_GROUP");
  ExpectCrate(crate, CrateValues{-3, -300, 5, -70000, 0.25f, 12.5, u"", u""}, "the class's defaults");
  EXPECT_EQ(crate->GetMaterialQtyValue(), 2u);

  // The numbers have no zero byte in the integer members: 0x12345678, 0xA5, and -1 and -2, which
  // are nearly all set bits. A neighbour that wrote too far, or a value cut to a smaller size,
  // would therefore change what is read.
  const CrateValues set{-1, -2, 0xA5, 0x12345678, -1.5f, 1e300,
                        u"A name longer than any text kept inside its holder, for the heap", u"ok"};
  Fill(crate, set);
  std::vector<IMaterialPtr> materials;
  for (int n = 0; n < 20; ++n) {
    materials.push_back(crate->AddMaterialValue());
    ASSERT_EQ(materials.back()->SetDensity(100.0 + n), S_OK);
  }
  ExpectCrate(crate, set, "after the list grew");
  // The two default materials and the 20 added ones make 22, and this makes 23. The removal that
  // follows takes off the last, the one of density 119, and brings the count back to 22.
  ASSERT_EQ(crate->InsertMaterial(0), S_OK);
  ASSERT_EQ(crate->RemoveMaterial(crate->GetMaterialQtyValue() - 1), S_OK);
  IRulerInfoPtr ruler = crate->CreateRulerGroupValue();
  Fill(ruler, kSample);
  ExpectCrate(crate, set, "after the edges changed and the single was made again");
  ASSERT_EQ(crate->GetMaterialQtyValue(), 22u);
  // One inserted and two default materials stand in front, so the added material n is found at n +
  // 3. The last one left is n = 18 at position 21, with density 118, which the copy is checked for
  // below.
  for (ULONG n = 0; n < 19; ++n) EXPECT_EQ(crate->GetMaterialValue(n + 3)->GetDensityValue(), 100.0 + n) << n;
  ExpectRuler(Read(crate->GetRulerGroupValue()), kSample);

  ICratePtr copy = Make<ICratePtr>(CLSID_Crate, u"Crate_GROUP");
  ASSERT_EQ(crate->Transfert(copy), S_OK);
  ExpectCrate(copy, set, "in a copy");
  ASSERT_EQ(copy->GetMaterialQtyValue(), 22u);
  EXPECT_EQ(copy->GetMaterialValue(21)->GetDensityValue(), 118.0);
  // Releasing the source shows that the copy owns its values and texts. A text merely shared with
  // the source would be gone or damaged by now.
  crate = nullptr;
  ExpectCrate(copy, set, "once the source is gone");
}

TEST_F(GroupEngine, ASingleChildMissingIsAFailureInMemoryOnly) {
  IShelfPtr shelf;
  ASSERT_EQ(shelf.CreateInstance(CLSID_Shelf), S_OK);
  IRulerInfo* ruler = reinterpret_cast<IRulerInfo*>(1);
  // In memory a missing ruler is an error. The same shelf, once it is set up in save mode below,
  // answers S_OK with null, so callers in a file mode have to test the pointer and not the result
  // alone.
  EXPECT_EQ(shelf->GetRulerGroup(&ruler), E_FAIL);
  EXPECT_EQ(ruler, nullptr);

  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), Shelf_GROUP, u"Shelf_GROUP");
  ASSERT_EQ(IHXTGroupPtr(shelf)->InitGroup(file, node, 0, &parent, E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT,
                                           _bstr_t(u"Shelf_GROUP")),
            S_OK);
  EXPECT_EQ(shelf->GetRulerGroup(&ruler), S_OK);
  EXPECT_EQ(ruler, nullptr);
}

TEST_F(GroupEngine, InsertingInAFileModeIsRefusedBeforeTheListChanges) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), Shelf_GROUP, u"Shelf_GROUP");
  IShelfPtr shelf = Make<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(shelf->GetMaterialQtyValue(), 2u);
  // The count after the call shows that the refusal comes first: no element was added and then
  // left behind without a group in the file.
  EXPECT_EQ(shelf->InsertMaterial(0), E_INVALIDARG);
  EXPECT_EQ(shelf->GetMaterialQtyValue(), 2u);
}

TEST_F(GroupEngine, RemovingInSaveModeRemovesTheChildsFileGroup) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), Shelf_GROUP, u"Shelf_GROUP");
  IShelfPtr shelf = Make<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP", E_HXTIFF_MODE_FILE_SAVE, node);
  // Marks the second material, so that after removing the first it is possible to tell which of
  // the two the file kept.
  shelf->GetMaterialValue(1)->SetDensity(8.0);
  ASSERT_EQ(shelf->RemoveMaterial(0), S_OK);
  shelf = nullptr;
  ASSERT_EQ(file->Close(1), S_OK);

  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  // Children of an opened group come from a refresh. Without it the shelf would report no
  // materials, whatever the file holds.
  ASSERT_EQ(opened->Refresh(), S_OK);
  ASSERT_EQ(opened->GetMaterialQtyValue(), 1u);
  EXPECT_EQ(opened->GetMaterialValue(0)->GetDensityValue(), 8.0);
}

// Elements held from every part of a list longer than the runs its elements are read in, and a
// single child: none of them reaches the parent once it is gone.
TEST_F(GroupEngine, AChildOutlivingItsParentNoLongerReachesIt) {
  std::vector<IMaterialPtr> materials;
  IRulerInfoPtr ruler;
  {
    IShelfPtr shelf = NewShelf();
    while (shelf->GetMaterialQtyValue() < 70) shelf->AddMaterialValue();
    // The positions lie on both sides of the multiples of 32, with the first and last elements
    // added, so a parent that detached just a part of its children when it went away would be
    // caught.
    for (ULONG n : {0u, 31u, 32u, 33u, 63u, 64u, 69u}) materials.push_back(shelf->GetMaterialValue(n));
    ruler = shelf->GetRulerGroupValue();
    parent.notices.clear();
  }
  // The new density needs a parent to be told. E_POINTER shows that the link was cleared when the
  // shelf was destroyed; a link left in place would point to freed memory.
  for (size_t i = 0; i < materials.size(); ++i) EXPECT_EQ(materials[i]->SetDensity(3.0), E_POINTER) << i;
  EXPECT_EQ(ruler->SetZoomRange(7.0), E_POINTER);
  EXPECT_TRUE(parent.notices.empty());
}

// ---- Refresh and Process -------------------------------------------------------------------------

class Refreshing : public GroupEngine {
 protected:
  // A saved shelf: label 3, a ruler with the sample values, materials of density 1, 2 and 3.
  void SaveShelf() {
    // The shelf starts with two default materials, and the one added makes three. ExpectShelf
    // checks precisely these values, so the two must be changed together.
    IShelfPtr shelf = NewShelf();
    shelf->SetLabel(3);
    Fill(shelf->GetRulerGroupValue(), kSample);
    shelf->AddMaterialValue();
    for (ULONG n = 0; n < 3; ++n) shelf->GetMaterialValue(n)->SetDensity(n + 1.0);
    Save(shelf, CLSID_Shelf, Shelf_GROUP, u"Shelf_GROUP");
  }
  // Packs a request into the object that Process takes. The caller gets a counted pointer, so a
  // request written directly in the call lives until the end of that statement.
  static IUnknownPtr Request(enum_HXTIFFProcess request, LONG first = 0) {
    IHXTIFFProcessPtr parameter;
    EXPECT_EQ(parameter.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(parameter->put_eProcessToDo(request), S_OK);
    EXPECT_EQ(parameter->put_FirstlParam(first), S_OK);
    return parameter;
  }
  // The count is asserted before the loop, since a missing material could not be asked for its
  // density.
  static void ExpectShelf(IShelf* shelf) {
    EXPECT_EQ(shelf->GetLabelValue(), 3);
    ExpectRuler(Read(shelf->GetRulerGroupValue()), kSample);
    ASSERT_EQ(shelf->GetMaterialQtyValue(), 3u);
    for (ULONG n = 0; n < 3; ++n) EXPECT_EQ(shelf->GetMaterialValue(n)->GetDensityValue(), n + 1.0);
  }
};

TEST_F(Refreshing, ProcessRebuildsAnOpenedTreeAndASecondRefreshDoesNotDuplicate) {
  SaveShelf();
  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  IProcessObjectPtr process(opened);
  ASSERT_EQ(process->Process(Request(eProcessRefresh)), S_OK);
  ExpectShelf(opened);
  // The second refresh reads the same file again. It has to replace the children of the first;
  // adding to them would leave six materials.
  ASSERT_EQ(process->Process(Request(eProcessRefresh)), S_OK);
  ExpectShelf(opened);
  EXPECT_EQ(IHXTGroupPtr(opened->GetMaterialValue(2))->GetIndexValue(), 2);

  // The copy begins with the two materials of its default tree and has to grow to three.
  IShelfPtr copy = NewShelf();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectShelf(copy);
}

TEST_F(Refreshing, ProcessRequests) {
  SaveShelf();
  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  IProcessObjectPtr process(opened);
  EXPECT_EQ(process->Process(Request(eProcessNone)), S_OK);
  // Opening and an empty request leave the list at 0, which shows that the three materials found
  // below come from the refresh alone.
  EXPECT_EQ(opened->GetMaterialQtyValue(), 0u) << "no request builds nothing";
  EXPECT_EQ(process->Process(Request(static_cast<enum_HXTIFFProcess>(1))), S_OK);
  // A first parameter of 1 still builds the tree, so all three materials are there afterwards.
  EXPECT_EQ(process->Process(Request(eProcessRefresh, 1)), S_OK);
  EXPECT_EQ(opened->GetMaterialQtyValue(), 3u);
  EXPECT_EQ(process->Process(nullptr), E_POINTER);

  IProcessObjectPtr memory(NewShelf());
  EXPECT_EQ(memory->Process(Request(eProcessRefresh)), E_POINTER) << "a memory tree has no file group";
  EXPECT_EQ(memory->Process(Request(eProcessNone)), S_OK);
}

TEST_F(Refreshing, ATagTheClassDoesNotKnowCreatesNothing) {
  // Shelf_GROUP holding an Encoder_GROUP group: the names at 40, 76 and 100, the tables at 128,
  // 144 and 176.
  Bytes b;
  b.Header(vectors::kVersion, 2, 176, 208);
  b.Text(u"FileContent_GROUP").Text(u"Shelf_GROUP").Text(u"Encoder_GROUP");
  // An empty child group: its table has nothing but its name, so the single item ends at 144. Its
  // tag is one that the shelf has no child for.
  b.Item(vectors::kName, hxt_TYPE_STRING, 28, 100);
  b.Item(vectors::kName, hxt_TYPE_STRING, 24, 76).Item(Encoder_GROUP, hxt_TYPE_GROUP, 1, 128);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Shelf_GROUP, hxt_TYPE_GROUP, 2, 144);
  WriteHost(kHostPath, b.str());
  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  // An unknown group is skipped and not treated as an error, so a file with groups unknown to the
  // class can still be opened.
  ASSERT_EQ(opened->Refresh(), S_OK);
  EXPECT_EQ(opened->GetMaterialQtyValue(), 0u);
  IRulerInfo* ruler = nullptr;
  EXPECT_EQ(opened->GetRulerGroup(&ruler), S_OK);
  EXPECT_EQ(ruler, nullptr);
}

// A class whose objects cannot be made: its factory refuses every creation.
class RefusingFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The object lives on the stack of a test, so references are not counted and the fixed answers
  // merely look like a live object. The test itself must end the registration before the factory
  // goes out of scope.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** object) override {
    // The output is cleared before the failure is returned, as COM asks, so a caller never sees a
    // leftover pointer.
    if (object) *object = nullptr;
    return E_OUTOFMEMORY;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

TEST_F(Refreshing, AChildThatCannotBeMadeIsTheAnswerButTheWalkGoesOn) {
  SaveShelf();
  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  // The refusing factory is found before the module's own for the ruler, which the file holds
  // before the materials.
  RefusingFactory refusing;
  // The module's classes are taken out and registered again after the refusing factory, because
  // the factory registered first is the one found. Registering the refusing one on top of them
  // would leave the module's own in use.
  platform::ThisModule().RevokeClassObjects();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_RulerInfo, &refusing, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  const HRESULT hr = opened->Refresh();
  // Revoked before any check, so that a failing one cannot end the test with a local factory still
  // registered. It also lets the last Refresh find the module's own ruler class.
  CoRevokeClassObject(cookie);
  // The walk remembers the failure of the ruler although the materials after it succeed, and
  // returns it at the end.
  EXPECT_EQ(hr, E_OUTOFMEMORY) << "a later item's success does not hide the missing child";
  IRulerInfo* ruler = nullptr;
  EXPECT_EQ(opened->GetRulerGroup(&ruler), S_OK);
  EXPECT_EQ(ruler, nullptr);
  EXPECT_EQ(opened->GetMaterialQtyValue(), 3u) << "the items after the failure are still read";
  ASSERT_EQ(opened->Refresh(), S_OK) << "with the class back, the tree is whole";
  ExpectShelf(opened);
}

// A deep refresh of an opened group makes no children: they are made by the first operation that
// needs them, which answers the failure when one cannot be made.
TEST_F(Refreshing, AnOpenedGroupMakesItsChildrenWhenTheyAreFirstNeeded) {
  SaveShelf();
  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  IProcessObjectPtr process(opened);
  // The lock count rises with the module's living objects, so it shows whether children were made
  // without asking the shelf, which would itself make them. The request object is temporary and is
  // gone again before the count is compared.
  const LONG before = platform::ThisModule().LockCount();
  ASSERT_EQ(process->Process(Request(eProcessRefresh)), S_OK);
  EXPECT_EQ(platform::ThisModule().LockCount(), before) << "no child is made by the refresh";

  RefusingFactory refusing;
  platform::ThisModule().RevokeClassObjects();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_RulerInfo, &refusing, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  ULONG count = 7;
  // It is the ruler that cannot be made, yet asking for the number of materials fails as well: the
  // children are made together, and no operation answers from a part of them.
  EXPECT_EQ(opened->GetMaterialQty(&count), E_OUTOFMEMORY);
  IRulerInfo* ruler = nullptr;
  EXPECT_EQ(opened->GetRulerGroup(&ruler), E_OUTOFMEMORY) << "every operation that needs the children";
  EXPECT_EQ(ruler, nullptr);
  CoRevokeClassObject(cookie);

  // With the class back, the children are made once and kept.
  ExpectShelf(opened);
  // Taken after the first full reading. If later readings made new objects and kept them, the
  // count would go up again, and the same material would not come back as the same object.
  const LONG made = platform::ThisModule().LockCount();
  EXPECT_GT(made, before);
  IUnknownPtr material = opened->GetMaterialValue(1);
  EXPECT_EQ(IUnknownPtr(opened->GetMaterialValue(1)), material);
  ExpectShelf(opened);
  EXPECT_EQ(platform::ThisModule().LockCount(), made);
}

TEST(HXTIFFProcess, RequestsFromTheItemCountOnAreRefused) {
  // This test has no fixture, so it registers the module's classes itself and revokes them at its
  // end.
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  IHXTIFFProcessPtr parameter;
  ASSERT_EQ(parameter.CreateInstance(CLSID_HXTIFFProcess), S_OK);
  struct Case {
    LONG request;
    HRESULT expected;
    LONG held;
  };
  // The cases build on each other: after a refusal the request still held is the 2 of the first
  // case. The limit applies upwards only, so 3 is refused while -1 is accepted and stored.
  const Case cases[] = {{2, S_OK, 2}, {3, E_FAIL, 2}, {4096, E_FAIL, 2}, {1, S_OK, 1}, {-1, S_OK, -1}, {0, S_OK, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(parameter->put_eProcessToDo(static_cast<enum_HXTIFFProcess>(c.request)), c.expected);
    enum_HXTIFFProcess held{};
    EXPECT_EQ(parameter->get_eProcessToDo(&held), S_OK);
    EXPECT_EQ(held, c.held);
  }
  EXPECT_EQ(parameter->get_eProcessToDo(nullptr), E_FAIL);
  EXPECT_EQ(parameter->GetFirstlParam(), 0);
  parameter->PutSecondlParam(-9);
  EXPECT_EQ(parameter->GetSecondlParam(), -9);
  platform::ThisModule().RevokeClassObjects();
}

// ---- Transfert -----------------------------------------------------------------------------------

TEST_F(GroupEngine, TransfertResizesAMemoryListOnlyWhenTheSourceHasOne) {
  struct Case {
    ULONG source, destination, expected;
  };
  // The destination grows from 2 to 3, shrinks from 5 to 3 and grows from nothing to 1. An empty
  // source leaves the 4 as they are, since a memory destination does not take a missing list as an
  // order to clear its own.
  const Case cases[] = {{3, 2, 3}, {3, 5, 3}, {0, 4, 4}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " into " << c.destination);
    IShelfPtr source = NewShelf();
    IShelfPtr destination = NewShelf();
    while (source->GetMaterialQtyValue() > c.source) source->RemoveMaterial(0);
    while (source->GetMaterialQtyValue() < c.source) source->AddMaterialValue();
    while (destination->GetMaterialQtyValue() > c.destination) destination->RemoveMaterial(0);
    while (destination->GetMaterialQtyValue() < c.destination) destination->AddMaterialValue();
    // Each material gets a different value, 0.25, 1.25 and so on, so that elements copied in the
    // wrong order are noticed as well as a wrong count.
    for (ULONG n = 0; n < c.source; ++n) source->GetMaterialValue(n)->SetAttenuation(n + 0.25);
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetMaterialQtyValue(), c.expected);
    for (ULONG n = 0; n < c.source; ++n) EXPECT_EQ(destination->GetMaterialValue(n)->GetAttenuationValue(), n + 0.25);
  }
}

TEST_F(GroupEngine, TransfertIntoASaveMakesTheFileExactlyTheSource) {
  IShelfPtr source;
  ASSERT_EQ(source.CreateInstance(CLSID_Shelf), S_OK);  // no ruler, no material
  ASSERT_EQ(IHXTGroupPtr(source)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                            E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"Shelf_GROUP")),
            S_OK);
  // Save gives its destination the default tree, two materials and a ruler, none of which the
  // source has. Unlike a copy into memory, the transfer into a save must remove them, or the file
  // would hold children that the source never had.
  Save(source, CLSID_Shelf, Shelf_GROUP, u"Shelf_GROUP");

  IShelfPtr opened = OpenGroup<IShelfPtr>(CLSID_Shelf, u"Shelf_GROUP");
  ASSERT_EQ(opened->Refresh(), S_OK);
  EXPECT_EQ(opened->GetMaterialQtyValue(), 0u) << "the save tree's default materials are gone";
  IRulerInfo* ruler = nullptr;
  EXPECT_EQ(opened->GetRulerGroup(&ruler), S_OK);
  EXPECT_EQ(ruler, nullptr) << "so is its default ruler";
}

// A shelf whose adding and removing operations change nothing.
class StuckShelf final : public platform::DispatchImpl<IShelf> {
 public:
  // The count given here is what GetMaterialQty answers for ever, whatever is added or removed.
  StuckShelf(ULONG count) : m_count(count) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IShelf)) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IShelf*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SetLabel(USHORT) override { return S_OK; }
  STDMETHODIMP GetLabel(USHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetRulerGroup(IRulerInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP CreateRulerGroup(IRulerInfo** ruler) override { return E_NOTIMPL; }
  // Reports success but hands out no material, so a caller that trusts the result alone would go
  // on adding without end.
  STDMETHODIMP AddMaterial(IMaterial** material) override {
    *material = nullptr;
    return S_OK;
  }
  STDMETHODIMP FindMaterial(IMaterial*, LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMaterial(ULONG, IMaterial**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMaterialQty(ULONG* count) override {
    *count = m_count;
    return S_OK;
  }
  STDMETHODIMP InsertMaterial(ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveMaterial(ULONG) override { return S_OK; }
  STDMETHODIMP CreateDefaultTree() override { return S_OK; }
  STDMETHODIMP InitWithFileOrDefault() override { return S_OK; }
  STDMETHODIMP Refresh() override { return S_OK; }
  STDMETHODIMP Transfert(IShelf*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSize(ULONG*, ULONG*, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMaterialWeight(ULONG, DOUBLE*) override { return E_NOTIMPL; }

 private:
  ULONG m_count;
};

TEST_F(GroupEngine, TransfertStopsWhenTheDestinationsListDoesNotMove) {
  IShelfPtr source;
  ASSERT_EQ(source.CreateInstance(CLSID_Shelf), S_OK);  // materials only, no ruler
  ASSERT_EQ(IHXTGroupPtr(source)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                            E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"Shelf_GROUP")),
            S_OK);
  source->AddMaterialValue();
  source->AddMaterialValue();
  // The source has two materials. With 0 held the transfer tries to add, with 5 it tries to
  // remove, and in both directions the count stays where it was. The transfer has to notice this
  // and stop with E_UNEXPECTED, or its loop would never end.
  for (ULONG held : {0u, 5u}) {
    StuckShelf stuck(held);
    EXPECT_EQ(source->Transfert(&stuck), E_UNEXPECTED);
    ExpectFailureText(_bstr_t(LastDescription().c_str()), FailurePath("Shelf"));
  }
}

}  // namespace
