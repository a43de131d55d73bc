// The eddy-current probe with its characterisations and sectors: defaults and default trees, the
// exact bytes of saves, reopening, copies between trees of different shapes and the sizes they
// announce.
#include <gtest/gtest.h>

#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Hxtiff.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

constexpr char16_t kCharacterisationName[] = u"ProbeECTCharacterisation_GROUP";

std::u16string TextOf(const _bstr_t& text) { return text.length() ? std::u16string(text) : std::u16string(); }

struct Sizes {
  ULONG names = 0, values = 0, tables = 0;
  bool operator==(const Sizes&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sizes& s) {
  return out << "{" << s.names << ", " << s.values << ", " << s.tables << "}";
}
template <class Ptr>
Sizes SizeOf(const Ptr& group) {
  Sizes s;
  EXPECT_EQ(group->GetSize(&s.names, &s.values, &s.tables), S_OK);
  return s;
}

class ECTCharacterisations : public objecttree_test::ObjectTree {
 protected:
  IProbeECTCharacterisationPtr MakeCharacterisation(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
                                                    HXTIFF_NODE_PTR node = nullptr) {
    return Make<IProbeECTCharacterisationPtr>(CLSID_ProbeECTCharacterisation, kCharacterisationName, mode, node);
  }
  IProbeECTCharacterisationPtr Opened() {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    return Bare<IProbeECTCharacterisationPtr>(CLSID_ProbeECTCharacterisation, kCharacterisationName,
                                              E_HXTIFF_MODE_FILE_OPEN, ChildAt(SectionOf(Open(kPath)), 1));
  }
};

TEST_F(ECTCharacterisations, ANewOneHoldsNoGainAndNoNames) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  EXPECT_EQ(characterisation->GetReferenceGainValue(), 0.0);
  EXPECT_EQ(TextOf(characterisation->GetBlockNameValue()), u"");
  EXPECT_EQ(TextOf(characterisation->GetProcedureNameValue()), u"");
  EXPECT_EQ(SizeOf(characterisation), (Sizes{62, 8, 64}));
}

TEST_F(ECTCharacterisations, ANameChangeMarksTheDocumentOnce) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"Block")), S_OK);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"Block")), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"BLOCK")), S_OK);
  EXPECT_EQ(parent.notices.size(), 2u) << "names compare with their case";
}

// A one-character name stays inside its item; a longer one takes its characters and terminator
// beside the table.
TEST_F(ECTCharacterisations, ASaveIsTheGainAndBothNamesExactly) {
  IProbeECTCharacterisationPtr characterisation = MakeCharacterisation();
  ASSERT_EQ(characterisation->SetReferenceGain(1.5), S_OK);
  ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"B")), S_OK);
  ASSERT_EQ(characterisation->SetProcedureName(_bstr_t(u"Pro")), S_OK);
  EXPECT_EQ(SizeOf(characterisation), (Sizes{62, 16, 64}));
  const ULONG announced = Save(characterisation, CLSID_ProbeECTCharacterisation, 15859, kCharacterisationName);

  Bytes expected;
  expected.Header(vectors::kVersion, 2, 218, 250);
  expected.Text(u"FileContent_GROUP").Text(kCharacterisationName);  // 40, 76
  expected.F64(1.5).Text(u"Pro");                                  // 138, 146
  expected.Item(vectors::kName, hxt_TYPE_STRING, 62, 76)           // the group's table, 154
      .Item(0x42F3, hxt_TYPE_DOUBLE, 1, 138)
      .Item(0x43F3, hxt_TYPE_STRING, 2, u'B')
      .Item(0x44F3, hxt_TYPE_STRING, 4, 146);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(15859, hxt_TYPE_GROUP, 4, 154);
  const std::string written = HostContent(kHostPath);
  EXPECT_EQ(written, expected.str());
  EXPECT_EQ(written.size(), kFileFrame + announced);

  IProbeECTCharacterisationPtr opened = Opened();
  EXPECT_EQ(opened->GetReferenceGainValue(), 1.5);
  EXPECT_EQ(TextOf(opened->GetBlockNameValue()), u"B");
  EXPECT_EQ(TextOf(opened->GetProcedureNameValue()), u"Pro");
  EXPECT_EQ(SizeOf(opened), (Sizes{62, 16, 64}));
}

TEST_F(ECTCharacterisations, ANameAbsentFromAFileLeavesTheCopysName) {
  Bytes b;
  b.Header(vectors::kVersion, 2, 204, 236);
  b.Text(u"FileContent_GROUP").Text(kCharacterisationName);
  b.F64(-3.0).Text(u"Proc");  // 138, 146
  b.Item(vectors::kName, hxt_TYPE_STRING, 62, 76)  // the group's table, 156
      .Item(0x42F3, hxt_TYPE_DOUBLE, 1, 138)
      .Item(0x44F3, hxt_TYPE_STRING, 5, 146);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(15859, hxt_TYPE_GROUP, 3, 156);
  WriteHost(kHostPath, b.str());

  IProbeECTCharacterisationPtr opened = Opened();
  BSTR missing = nullptr;
  EXPECT_EQ(opened->GetBlockName(&missing), S_OK);
  EXPECT_EQ(missing, nullptr);

  IProbeECTCharacterisationPtr copy = MakeCharacterisation();
  ASSERT_EQ(copy->SetBlockName(_bstr_t(u"Kept")), S_OK);
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  EXPECT_EQ(copy->GetReferenceGainValue(), -3.0);
  EXPECT_EQ(TextOf(copy->GetBlockNameValue()), u"Kept");
  EXPECT_EQ(TextOf(copy->GetProcedureNameValue()), u"Proc");
}

}  // namespace
