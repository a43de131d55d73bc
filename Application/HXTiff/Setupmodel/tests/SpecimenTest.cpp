// The specimen: its information, dimensions, reference defect and overlay, as a default tree, as
// saved bytes, reopened and copied, with the sizes they announce.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupObjectFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using setupobject_test::kHostPath;
using vectors::Bytes;

using DimensionGet = HRESULT (STDMETHODCALLTYPE ISpecimenDimension::*)(DOUBLE*);
using DimensionSet = HRESULT (STDMETHODCALLTYPE ISpecimenDimension::*)(DOUBLE);
using DefectGet = HRESULT (STDMETHODCALLTYPE ISpecimenDefect::*)(DOUBLE*);
using DefectSet = HRESULT (STDMETHODCALLTYPE ISpecimenDefect::*)(DOUBLE);

// The dimensions in copying order, with their defaults (the thickness Z2 and the external radius
// are 5 cm).
struct Dimension {
  // Names the dimension in failure messages, since the loops below would otherwise report just a
  // value.
  const char* name;
  DimensionSet set;
  DimensionGet get;
  double defaultValue;
};
const Dimension kDimensions[] = {
    {"X1", &ISpecimenDimension::SetX1, &ISpecimenDimension::GetX1, 0.0},
    {"X2", &ISpecimenDimension::SetX2, &ISpecimenDimension::GetX2, 0.0},
    {"Y1", &ISpecimenDimension::SetY1, &ISpecimenDimension::GetY1, 0.0},
    {"Y2", &ISpecimenDimension::SetY2, &ISpecimenDimension::GetY2, 0.0},
    {"Z1", &ISpecimenDimension::SetZ1, &ISpecimenDimension::GetZ1, 0.0},
    {"Z2", &ISpecimenDimension::SetZ2, &ISpecimenDimension::GetZ2, 0.05},
    {"InternalRadius", &ISpecimenDimension::SetInternalRadius, &ISpecimenDimension::GetInternalRadius, 0.0},
    {"ExternalRadius", &ISpecimenDimension::SetExternalRadius, &ISpecimenDimension::GetExternalRadius, 0.05},
    {"StartingAngle", &ISpecimenDimension::SetStartingAngle, &ISpecimenDimension::GetStartingAngle, 0.0},
    {"EndingAngle", &ISpecimenDimension::SetEndingAngle, &ISpecimenDimension::GetEndingAngle, 0.0},
};

// The defect's doubles in copying order (its type comes first).
struct DefectValue {
  // There is no default here because these values all start at 0.
  const char* name;
  DefectSet set;
  DefectGet get;
};
const DefectValue kDefectValues[] = {
    {"CenterX", &ISpecimenDefect::SetCenterX, &ISpecimenDefect::GetCenterX},
    {"CenterY", &ISpecimenDefect::SetCenterY, &ISpecimenDefect::GetCenterY},
    {"CenterZ", &ISpecimenDefect::SetCenterZ, &ISpecimenDefect::GetCenterZ},
    {"LengthX", &ISpecimenDefect::SetLengthX, &ISpecimenDefect::GetLengthX},
    {"LengthY", &ISpecimenDefect::SetLengthY, &ISpecimenDefect::GetLengthY},
    {"LengthZ", &ISpecimenDefect::SetLengthZ, &ISpecimenDefect::GetLengthZ},
    {"Radius", &ISpecimenDefect::SetRadius, &ISpecimenDefect::GetRadius},
};

// Sample values: dimension i is i + 0.5, defect value i is -(i + 1) / 4.
double DimensionSample(size_t i) { return i + 0.5; }
// The values run from -0.25 to -1.75 in quarters, which a double holds exactly, so they can be
// compared without a tolerance. The 1.0 makes the sum a double before the minus is applied; with
// an unsigned index alone the negation would wrap round.
double DefectSample(size_t i) { return -(i + 1.0) / 4; }

// A failed ASSERT in a helper leaves the helper and not the test that called it, so the test goes
// on with the dimensions set so far.
void FillDimensions(ISpecimenDimension* dimension) {
  for (size_t i = 0; i < std::size(kDimensions); ++i)
    ASSERT_EQ((dimension->*kDimensions[i].set)(DimensionSample(i)), S_OK);
}
void ExpectDimensions(ISpecimenDimension* dimension) {
  for (size_t i = 0; i < std::size(kDimensions); ++i) {
    // The samples run from 0.5 to 9.5, so a getter that writes nothing leaves -1 and fails the
    // comparison.
    double value = -1;
    EXPECT_EQ((dimension->*kDimensions[i].get)(&value), S_OK);
    EXPECT_EQ(value, DimensionSample(i)) << kDimensions[i].name;
  }
}
// The type is set apart from the loop because it is an enumerated value with a setter of another
// signature. The sphere hole differs from the round hole a new defect starts with.
void FillDefect(ISpecimenDefect* defect) {
  ASSERT_EQ(defect->SetDefectType(Specimen_DEFECT_SPHERE_HOLE), S_OK);
  for (size_t i = 0; i < std::size(kDefectValues); ++i)
    ASSERT_EQ((defect->*kDefectValues[i].set)(DefectSample(i)), S_OK);
}
void ExpectDefect(ISpecimenDefect* defect) {
  // Stops the helper before it calls through a null pointer when the specimen has no defect.
  ASSERT_NE(defect, nullptr);
  EXPECT_EQ(defect->GetDefectTypeValue(), Specimen_DEFECT_SPHERE_HOLE);
  for (size_t i = 0; i < std::size(kDefectValues); ++i) {
    // All samples are negative, so 0 can stand for "not written" here.
    double value = 0;
    EXPECT_EQ((defect->*kDefectValues[i].get)(&value), S_OK);
    EXPECT_EQ(value, DefectSample(i)) << kDefectValues[i].name;
  }
}

// The sample information: a pipe of a custom material, skip lines shown, a serial of three
// characters (a large value), no description and a one-character file name (in its item).
void FillInformation(ISpecimenInformation* information) {
  // These differ from the defaults of a plate of mild steel with skip lines off and no
  // attenuation, so a value that was lost shows up. The serial takes 8 bytes with its terminator
  // and is stored at an offset; the file name takes 4 and stays in its item.
  ASSERT_EQ(information->SetType(Specimen_INFO_PIPE), S_OK);
  ASSERT_EQ(information->SetMaterialType(Specimen_MATERIAL_CUSTOM), S_OK);
  ASSERT_EQ(information->SetSkipEnable(1), S_OK);
  ASSERT_EQ(information->SetAttenuation(0.5), S_OK);
  ASSERT_EQ(information->SetSerial(_bstr_t(u"AB7")), S_OK);
  ASSERT_EQ(information->SetDescriptionFileName(_bstr_t(u"X")), S_OK);
}
void ExpectInformation(ISpecimenInformation* information) {
  EXPECT_EQ(information->GetTypeValue(), Specimen_INFO_PIPE);
  EXPECT_EQ(information->GetMaterialTypeValue(), Specimen_MATERIAL_CUSTOM);
  EXPECT_EQ(information->GetSkipEnableValue(), 1);
  EXPECT_EQ(information->GetAttenuationValue(), 0.5);
  EXPECT_EQ(information->GetSerialValue(), _bstr_t(u"AB7"));
  // FillInformation leaves the description alone, and it must come back empty rather than pick up
  // a neighbouring text.
  EXPECT_EQ(information->GetDescriptionValue().length(), 0u);
  EXPECT_EQ(information->GetDescriptionFileNameValue(), _bstr_t(u"X"));
}

// NewSpecimen gives the default tree, SampleSpecimen fills it, SaveSpecimen writes it to the host
// file and OpenSpecimen reads that same file back. OpenSpecimen therefore needs a file written
// beforehand, by SaveSpecimen or by hand.
class Specimens : public setupobject_test::SetupObject {
 protected:
  ISpecimenPtr NewSpecimen() { return Make<ISpecimenPtr>(CLSID_Specimen, u"Specimen_GROUP"); }
  // A specimen with the sample information, dimensions and defect, and no overlay.
  ISpecimenPtr SampleSpecimen() {
    // Information and dimensions are part of the default tree and are simply fetched. The defect
    // is not, so it has to be created before it can be filled.
    ISpecimenPtr specimen = NewSpecimen();
    FillInformation(specimen->GetSpecimenInformationGroupValue());
    FillDimensions(specimen->GetSpecimenDimensionGroupValue());
    FillDefect(specimen->CreateSpecimenDefectGroupValue());
    return specimen;
  }
  ULONG SaveSpecimen(ISpecimen* specimen) {
    return Save(ISpecimenPtr(specimen), CLSID_Specimen, Specimen_GROUP, u"Specimen_GROUP");
  }
  // The saved specimen, opened and rebuilt from its file as the document root does.
  ISpecimenPtr OpenSpecimen() {
    // Opening gives the specimen and the refresh process then rebuilds it from the file, so the
    // tests read its children after that step. The kind of process is set before Process is
    // called, because the specimen is handed the process object and not the kind.
    ISpecimenPtr opened = OpenGroup<ISpecimenPtr>(CLSID_Specimen, u"Specimen_GROUP");
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }
};

TEST_F(Specimens, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // SetAttenuation and GetAttenuation stand at 24 and 25, after GetSize at 23, and not among the
  // other accessors of the information. Grouping them with the others would move the methods that
  // follow.
  const Case cases[] = {
      {SlotOf(&ISpecimen::GetSpecimenDefectGroup), 7},
      {SlotOf(&ISpecimen::CreateSpecimenDimensionGroup), 10},
      {SlotOf(&ISpecimen::GetSpecimenInformationGroup), 11},
      {SlotOf(&ISpecimen::CreateSpecimenOverlayGroup), 14},
      {SlotOf(&ISpecimen::CreateDefaultTree), 15},
      {SlotOf(&ISpecimen::GetSize), 19},
      {SlotOf(&ISpecimenInformation::SetDescription), 7},
      {SlotOf(&ISpecimenInformation::SetMaterialType), 11},
      {SlotOf(&ISpecimenInformation::GetSkipEnable), 18},
      {SlotOf(&ISpecimenInformation::CreateDefaultTree), 19},
      {SlotOf(&ISpecimenInformation::GetSize), 23},
      {SlotOf(&ISpecimenInformation::SetAttenuation), 24},
      {SlotOf(&ISpecimenInformation::GetAttenuation), 25},
      {SlotOf(&ISpecimenDimension::SetEndingAngle), 7},
      {SlotOf(&ISpecimenDimension::GetStartingAngle), 14},
      {SlotOf(&ISpecimenDimension::SetX1), 15},
      {SlotOf(&ISpecimenDimension::GetZ2), 26},
      {SlotOf(&ISpecimenDimension::CreateDefaultTree), 27},
      {SlotOf(&ISpecimenDimension::GetSize), 31},
      {SlotOf(&ISpecimenDefect::SetCenterX), 7},
      {SlotOf(&ISpecimenDefect::SetDefectType), 13},
      {SlotOf(&ISpecimenDefect::SetLengthX), 15},
      {SlotOf(&ISpecimenDefect::GetRadius), 22},
      {SlotOf(&ISpecimenDefect::CreateDefaultTree), 23},
      {SlotOf(&ISpecimenDefect::GetSize), 27},
      {SlotOf(&ISpecimenOverlay::CreateDefaultTree), 7},
      {SlotOf(&ISpecimenOverlay::GetSize), 11},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Specimens, ADefaultSpecimenHasItsInformationAndDimensionsOnly) {
  // Nothing has been set or created yet, so what is read here is what the specimen builds by
  // itself.
  ISpecimenPtr specimen = NewSpecimen();
  ISpecimenInformationPtr information = specimen->GetSpecimenInformationGroupValue();
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(information->GetTypeValue(), Specimen_INFO_PLATE);
  EXPECT_EQ(information->GetMaterialTypeValue(), Specimen_MATERIAL_STEEL_MILD);
  EXPECT_EQ(information->GetSkipEnableValue(), 0);
  EXPECT_EQ(information->GetAttenuationValue(), 0.0);
  // The three text getters have the same signature and are called through member pointers. A text
  // that was never set is a null string, not an empty one.
  for (auto get : {&ISpecimenInformation::GetSerial, &ISpecimenInformation::GetDescription,
                   &ISpecimenInformation::GetDescriptionFileName}) {
    BSTR text = nullptr;
    EXPECT_EQ(((*information).*get)(&text), S_OK);
    EXPECT_EQ(text, nullptr) << "no text given yet";
  }

  ISpecimenDimensionPtr dimension = specimen->GetSpecimenDimensionGroupValue();
  ASSERT_NE(dimension, nullptr);
  for (const Dimension& d : kDimensions) {
    double value = -1;
    EXPECT_EQ(((*dimension).*d.get)(&value), S_OK);
    EXPECT_EQ(value, d.defaultValue) << d.name;
  }

  // The pointer starts as a non-null marker, so finding null afterwards proves that the getter
  // cleared it although it failed. In a specimen that was not opened from a file, a missing child
  // is E_FAIL.
  ISpecimenDefect* defect = reinterpret_cast<ISpecimenDefect*>(1);
  EXPECT_EQ(specimen->GetSpecimenDefectGroup(&defect), E_FAIL);
  EXPECT_EQ(defect, nullptr);
  ISpecimenOverlay* overlay = reinterpret_cast<ISpecimenOverlay*>(1);
  EXPECT_EQ(specimen->GetSpecimenOverlayGroup(&overlay), E_FAIL);
  EXPECT_EQ(overlay, nullptr);

  // Creating a missing child attaches it: the getter that failed before now returns this object,
  // and a second create returns it too instead of replacing it. Callers can therefore use create
  // without asking first, and values already set are kept.
  ISpecimenDefectPtr created = specimen->CreateSpecimenDefectGroupValue();
  EXPECT_EQ(created->GetDefectTypeValue(), Specimen_DEFECT_ROUND_HOLE);
  for (const DefectValue& v : kDefectValues) {
    double value = -1;
    EXPECT_EQ(((*created).*v.get)(&value), S_OK);
    EXPECT_EQ(value, 0.0) << v.name;
  }
  EXPECT_EQ(specimen->GetSpecimenDefectGroupValue(), created);
  EXPECT_EQ(specimen->CreateSpecimenDefectGroupValue(), created) << "the held child is given again";
  // After the two creates the parent still has no notice. Just making children with their defaults
  // does not mark the document.
  EXPECT_NE(specimen->CreateSpecimenOverlayGroupValue(), nullptr);
  EXPECT_TRUE(parent.notices.empty()) << "a default tree is no change";
}

TEST_F(Specimens, EnumeratedValuesAreStoredUnchecked) {
  struct Case {
    const char* what;
    LONG value;
    // One setter and one getter per case let a single loop cover members that sit in different
    // child groups.
    std::function<HRESULT(ISpecimen*, LONG)> set;
    std::function<LONG(ISpecimen*)> get;
  };
  auto material = [](ISpecimen* s, LONG v) {
    return s->GetSpecimenInformationGroupValue()->SetMaterialType(static_cast<Specimen_enumMaterialType>(v));
  };
  auto materialOf = [](ISpecimen* s) {
    return static_cast<LONG>(s->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
  };
  auto type = [](ISpecimen* s, LONG v) {
    return s->GetSpecimenInformationGroupValue()->SetType(static_cast<Specimen_enumType>(v));
  };
  auto typeOf = [](ISpecimen* s) { return static_cast<LONG>(s->GetSpecimenInformationGroupValue()->GetTypeValue()); };
  // The setter creates the defect, as a new specimen has none, while the getter below just fetches
  // it. After reopening, the getter thus also proves that the defect came from the file.
  auto defect = [](ISpecimen* s, LONG v) {
    return s->CreateSpecimenDefectGroupValue()->SetDefectType(static_cast<Specimen_enumDefectType>(v));
  };
  auto defectOf = [](ISpecimen* s) {
    return static_cast<LONG>(s->GetSpecimenDefectGroupValue()->GetDefectTypeValue());
  };
  // 77, -3 and 5 are stored as they are, both in memory and in the file. A range check added to a
  // setter or to the reading side would make values in existing files unreadable. The -3 passes
  // through a 32-bit item and is compared as a signed number again.
  const Case cases[] = {
      {"a custom material", Specimen_MATERIAL_CUSTOM, material, materialOf},
      {"a material the list does not name", 77, material, materialOf},
      {"a blade", Specimen_INFO_BLADE, type, typeOf},
      {"a negative type", -3, type, typeOf},
      {"a defect the list does not name", 5, defect, defectOf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISpecimenPtr specimen = NewSpecimen();
    ASSERT_EQ(c.set(specimen, c.value), S_OK);
    EXPECT_EQ(c.get(specimen), c.value);
    SaveSpecimen(specimen);
    // The same getter runs on the saved file. The reopened specimen is a temporary that lives
    // until the comparison is done.
    EXPECT_EQ(c.get(OpenSpecimen()), c.value);
    // The cases share one host file, so it is closed before the next one saves.
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Specimens, ASavedSpecimenIsItsGroupsAndTheirValuesInOrder) {
  // The announced size is 836 bytes: 172 for the four names, 152 for the values and 512 for the
  // tables. With the 108 of the frame this gives the 944 at which the file ends.
  const ULONG announced = SaveSpecimen(SampleSpecimen());

  // The group names as the groups are made (the specimen, its default information and
  // dimensions), the values in copying order, the defect's name when the copy makes it, its
  // values, then the tables, each group's after its children's.
  Bytes expected;
  // The section's table starts at 848 + 64 = 912, after the specimen's four items, and its two
  // items take 32 bytes.
  expected.Header(vectors::kVersion, 2, 912, 944);
  expected.Text(u"FileContent_GROUP").Text(u"Specimen_GROUP");     // 40, 76
  expected.Text(u"SpecimenInformation_GROUP");                     // 106
  expected.Text(u"SpecimenDimension_GROUP");                       // 158
  // The attenuation comes before the serial because the values follow the copying order. The empty
  // description and the one-character file name leave nothing here; they fit in their items.
  expected.F64(0.5).Text(u"AB7");                                  // 206, 214
  // Ten doubles of 8 bytes fill 222 to 301, which puts the defect's name at 302.
  for (size_t i = 0; i < std::size(kDimensions); ++i) expected.F64(DimensionSample(i));  // 222
  expected.Text(u"SpecimenDefect_GROUP");                          // 302
  for (size_t i = 0; i < std::size(kDefectValues); ++i) expected.F64(DefectSample(i));  // 344
  // The items stand in copying order and not in the order of their tags: 0x3EDD, the serial, comes
  // after 0x44DD. The serial counts 4 characters with its terminator. The empty description counts
  // 1, its terminator alone, with a value of 0. The file name counts 2 and has its character in
  // the value itself.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 52, 106)         // information's table, 400
      .Item(0x40DD, hxt_TYPE_ULONG, 1, Specimen_INFO_PIPE)
      .Item(0x42DD, hxt_TYPE_ULONG, 1, Specimen_MATERIAL_CUSTOM)
      .Item(0x43DD, hxt_TYPE_ULONG, 1, 1)
      .Item(0x44DD, hxt_TYPE_DOUBLE, 1, 206)
      .Item(0x3EDD, hxt_TYPE_STRING, 4, 214)
      .Item(0x3FDD, hxt_TYPE_STRING, 1, 0)
      .Item(0x41DD, hxt_TYPE_STRING, 2, u'X');
  // Eleven items, the name and ten doubles, take 176 bytes: 528 + 176 = 704, where the defect's
  // table begins.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 48, 158);        // dimensions' table, 528
  for (USHORT i = 0; i < 10; ++i) expected.Item(0x3EDE + 0x100 * i, hxt_TYPE_DOUBLE, 1, 222 + 8 * i);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 42, 302)         // defect's table, 704
      .Item(0x3EDF, hxt_TYPE_ULONG, 1, Specimen_DEFECT_SPHERE_HOLE);
  // The tags of the doubles start one step of 0x100 above the type's 0x3EDF, so CenterX is 0x3FDF
  // and Radius 0x45DF.
  for (USHORT i = 0; i < 7; ++i) expected.Item(0x3FDF + 0x100 * i, hxt_TYPE_DOUBLE, 1, 344 + 8 * i);
  // The specimen's items hold the item counts of its children (8, 11 and 9) and the offsets of
  // their tables, which is why the children's tables come first.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 30, 76)          // specimen's table, 848
      .Item(0x3DDD, hxt_TYPE_GROUP, 8, 400)
      .Item(0x3DDE, hxt_TYPE_GROUP, 11, 528)
      .Item(0x3DDF, hxt_TYPE_GROUP, 9, 704);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DDC, hxt_TYPE_GROUP, 4, 848);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Specimens, AReopenedSpecimenIsRebuiltAndCopiedBack) {
  ISpecimenPtr source = SampleSpecimen();
  // An overlay has no values of its own, so the test can check just that it is there after
  // reopening and after copying.
  source->CreateSpecimenOverlayGroupValue();
  const ULONG announced = SaveSpecimen(source);

  ISpecimenPtr opened = OpenSpecimen();
  ExpectInformation(opened->GetSpecimenInformationGroupValue());
  ExpectDimensions(opened->GetSpecimenDimensionGroupValue());
  ExpectDefect(opened->GetSpecimenDefectGroupValue());
  EXPECT_NE(opened->GetSpecimenOverlayGroupValue(), nullptr);
  // The sum worked out from the reopened specimen must equal what the specimen in memory
  // announced, or a file saved again would be laid out with the wrong size.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names + values + tables, announced);

  // The destination starts with information and dimensions alone, so the copy has to create both
  // the defect and the overlay.
  ISpecimenPtr copy = NewSpecimen();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectInformation(copy->GetSpecimenInformationGroupValue());
  ExpectDimensions(copy->GetSpecimenDimensionGroupValue());
  ExpectDefect(copy->GetSpecimenDefectGroupValue());
  EXPECT_NE(copy->GetSpecimenOverlayGroupValue(), nullptr);
}

TEST_F(Specimens, AChildMissingFromAnOpenedSpecimenIsNoFailure) {
  // The default specimen is saved without a defect or an overlay. Once opened from a file, a
  // missing child is S_OK with a null pointer, whereas a specimen in memory answers E_FAIL. A
  // caller has to test the pointer as well as the result.
  SaveSpecimen(NewSpecimen());
  ISpecimenPtr opened = OpenSpecimen();
  ISpecimenDefect* defect = reinterpret_cast<ISpecimenDefect*>(1);
  EXPECT_EQ(opened->GetSpecimenDefectGroup(&defect), S_OK);
  EXPECT_EQ(defect, nullptr);
  ISpecimenOverlay* overlay = reinterpret_cast<ISpecimenOverlay*>(1);
  EXPECT_EQ(opened->GetSpecimenOverlayGroup(&overlay), S_OK);
  EXPECT_EQ(overlay, nullptr);
  EXPECT_NE(opened->GetSpecimenDimensionGroupValue(), nullptr);
}

TEST_F(Specimens, AChildsFailedCopyEndsInTheSpecimensFailureText) {
  // Specimen_GROUP holding SpecimenInformation_GROUP whose Type is a double: the names at 40, 76
  // and 106, the tables at 158, 190 and 222.
  Bytes b;
  // The three names end at 106 + 52 = 158. Each of the three tables has two items, 32 bytes, so
  // they start at 158, 190 and 222 and the file ends at 254.
  b.Header(vectors::kVersion, 2, 222, 254);
  b.Text(u"FileContent_GROUP").Text(u"Specimen_GROUP").Text(u"SpecimenInformation_GROUP");
  // The type is a ULONG item in a saved specimen; here it claims to be a double. Its offset 40
  // lies inside the file, so it is the item's type that is wrong and not its position.
  b.Item(vectors::kName, hxt_TYPE_STRING, 52, 106).Item(SpecInfo_TYPE, hxt_TYPE_DOUBLE, 1, 40);
  b.Item(vectors::kName, hxt_TYPE_STRING, 30, 76).Item(SpecimenInformation_GROUP, hxt_TYPE_GROUP, 2, 158);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Specimen_GROUP, hxt_TYPE_GROUP, 2, 190);
  WriteHost(kHostPath, b.str());
  // Opening and refreshing still succeed, because OpenSpecimen expects S_OK from both. The bad
  // item comes to light when Transfert reads the information.
  ISpecimenPtr opened = OpenSpecimen();
  ISpecimenPtr copy = NewSpecimen();
  EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
  // The failing item belongs to the information, but the text expected is the one for the
  // specimen, the object whose Transfert was called. The description is taken directly after the
  // failure, before another call can replace it.
  ExpectFailureText(_bstr_t(TakeErrorDescription().c_str()), setupobject_test::FailurePath("Specimen"));
}

TEST_F(Specimens, TransfertMakesTheDestinationsDefectAndLeavesItsOverlayAbsent) {
  // The source has a defect and the destination has none, so the copy must create it. Neither has
  // an overlay, and the E_FAIL at the end shows that the copy did not create one without a source.
  ISpecimenPtr source = NewSpecimen();
  FillDefect(source->CreateSpecimenDefectGroupValue());
  FillDimensions(source->GetSpecimenDimensionGroupValue());
  ISpecimenPtr destination = NewSpecimen();
  ASSERT_EQ(source->Transfert(destination), S_OK);
  ExpectDefect(destination->GetSpecimenDefectGroupValue());
  ExpectDimensions(destination->GetSpecimenDimensionGroupValue());
  ISpecimenOverlay* overlay = nullptr;
  EXPECT_EQ(destination->GetSpecimenOverlayGroup(&overlay), E_FAIL);
}

TEST_F(Specimens, OverlaysCarryNothing) {
  // The overlays are made on their own here, outside a specimen, and copying one into the other
  // succeeds without a notice.
  ISpecimenOverlayPtr source = Make<ISpecimenOverlayPtr>(CLSID_SpecimenOverlay, u"SpecimenOverlay_GROUP");
  ISpecimenOverlayPtr destination = Make<ISpecimenOverlayPtr>(CLSID_SpecimenOverlay, u"SpecimenOverlay_GROUP");
  EXPECT_EQ(source->Transfert(destination), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  const ULONG announced = Save(source, CLSID_SpecimenOverlay, SpecimenOverlay_GROUP, u"SpecimenOverlay_GROUP");
  // The name is 22 characters with its terminator, 44 bytes, and the table holds the name's item
  // alone, 16 bytes.
  EXPECT_EQ(announced, 44u + 16u);
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
}

TEST_F(Specimens, GetSizeAddsEachGroupsNameValuesAndTable) {
  struct Case {
    const char* what;
    std::function<HRESULT(ULONG*, ULONG*, ULONG*)> size;
    ULONG names, values, tables;
  };
  // Two specimens are used: one gives the overlay and an information with a short serial, the
  // other gives the filled groups and the total. The overlay belongs to the first, so it does not
  // enter the total of the sample.
  ISpecimenPtr specimen = NewSpecimen();
  ISpecimenInformationPtr oneCharacter = specimen->GetSpecimenInformationGroupValue();
  ISpecimenPtr sample = SampleSpecimen();
  ISpecimenInformationPtr threeCharacters = sample->GetSpecimenInformationGroupValue();
  ISpecimenDefectPtr defect = sample->GetSpecimenDefectGroupValue();
  ISpecimenDimensionPtr dimension = sample->GetSpecimenDimensionGroupValue();
  ISpecimenOverlayPtr overlay = specimen->CreateSpecimenOverlayGroupValue();
  // "S" and its terminator take four bytes and stay in the item, so this information counts 8
  // bytes of values, the attenuation alone. The sample's "AB7" adds another 8 and makes 16.
  oneCharacter->SetSerial(_bstr_t(u"S"));
  // Absent texts still have their items, so both informations have a table of 8 × 16 = 128. The
  // specimen's total adds its own name, 30, and its own table of four items, 64, to the shares of
  // its three children.
  const Case cases[] = {
      {"information with a serial of one character", [&](auto... a) { return oneCharacter->GetSize(a...); }, 52, 8,
       128},
      {"information with texts of three and one characters",
       [&](auto... a) { return threeCharacters->GetSize(a...); }, 52, 16, 128},
      {"dimensions", [&](auto... a) { return dimension->GetSize(a...); }, 48, 80, 176},
      {"defect", [&](auto... a) { return defect->GetSize(a...); }, 42, 56, 144},
      {"overlay", [&](auto... a) { return overlay->GetSize(a...); }, 44, 0, 16},
      {"specimen with information, dimensions, defect", [&](auto... a) { return sample->GetSize(a...); },
       30 + 52 + 48 + 42, 16 + 80 + 56, 64 + 128 + 176 + 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The three different starting values show that GetSize adds to each total instead of
    // overwriting it. A parent depends on this when it passes the same totals on to its children.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(c.size(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 1000 + c.names);
    EXPECT_EQ(values, 2000 + c.values);
    EXPECT_EQ(tables, 3000 + c.tables);
  }
}

}  // namespace
