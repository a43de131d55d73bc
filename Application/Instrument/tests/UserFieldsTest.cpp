/*
 * Checks the user field collection, a working copy of the name, value and enable flag of the
 * document's user fields. Initialize binds a document and fills the list, ProgramUserFields writes
 * the items to the document, and UpdateUserFields reads them again. Both copies pair items with
 * document fields by position, never change the number of either, and stop at the first item
 * without a partner, keeping what was already copied. Item numbers start at 1 and document indexes
 * at 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Instrument/UserFieldObjects.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/ErrorInfo.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// Takes ownership of the string and frees it, so each getter result may be passed only once. Null
// becomes a visible marker, distinct from the empty string, and the stored length is used so that
// text after an embedded null would show.
std::u16string Take(BSTR text) {
  std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"<null>";
  SysFreeString(text);
  return result;
}

// A plain copy of one field, used to compare the collection's side with the document's.
struct Field {
  std::u16string name, value;
  bool enable;
};

class UserFields : public DocumentTest {
 protected:
  // The document's own fields are removed first, so the three added here sit at indexes 0 to 2.
  // One is disabled and one has an empty value, to cover both in every copy.
  void SetUp() override {
    DocumentTest::SetUp();
    information = document->GetGeneralInformationGroupValue();
    ASSERT_TRUE(information);
    while (information->GetGenInfoUserFieldQtyValue() > 0) ASSERT_EQ(information->RemoveGenInfoUserField(0), S_OK);
    for (const Field& f : {Field{u"Operator", u"J. Smith", true}, Field{u"Weld", u"W-12", false},
                           Field{u"Lot", u"", true}}) {
      IGenInfoUserFieldPtr field = information->AddGenInfoUserFieldValue();
      ASSERT_EQ(field->SetName(const_cast<BSTR>(f.name.c_str())), S_OK);
      ASSERT_EQ(field->SetValue(const_cast<BSTR>(f.value.c_str())), S_OK);
      ASSERT_EQ(field->SetEnable(f.enable ? 1 : 0), S_OK);
    }
    platform::ComObject<CUserFields>* made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    object = made;
    // The smart pointer takes over the creation reference, while object stays a plain pointer that
    // is valid only as long as fields holds on.
    fields.Attach(static_cast<iu::IUserFields*>(made));
  }
  void TearDown() override {
    fields = nullptr;
    information = nullptr;
    DocumentTest::TearDown();
  }
  // Reads an item through its interface, with index starting at 1.
  Field Item(LONG index) {
    iu::IUserFieldPtr item;
    EXPECT_EQ(fields->get_Item(index, &item), S_OK);
    Field f;
    BSTR text = nullptr;
    EXPECT_EQ(item->get_Name(&text), S_OK);
    f.name = Take(text);
    EXPECT_EQ(item->get_Value(&text), S_OK);
    f.value = Take(text);
    VARIANT_BOOL enable = 0;
    EXPECT_EQ(item->get_Enable(&enable), S_OK);
    // Only the exact VARIANT_TRUE (-1) counts, so a flag passed through as a plain 1 would read as
    // disabled and fail the comparison.
    f.enable = enable == VARIANT_TRUE;
    return f;
  }
  // Reads the document directly, with k starting at 0: Stored(1) is the partner of Item(2).
  Field Stored(ULONG k) {
    IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(k);
    return Field{std::u16string(static_cast<const WCHAR*>(field->GetNameValue())),
                 std::u16string(static_cast<const WCHAR*>(field->GetValueValue())), field->GetEnableValue() != 0};
  }
  // -1 is no possible count, so an output left unwritten shows up.
  LONG Count() {
    LONG count = -1;
    EXPECT_EQ(fields->get_Count(&count), S_OK);
    return count;
  }

  IGeneralInformationPtr information;
  CUserFields* object = nullptr;
  iu::IUserFieldsPtr fields;
};

void ExpectField(const Field& actual, const Field& expected, const char* what) {
  EXPECT_EQ(actual.name, expected.name) << what;
  EXPECT_EQ(actual.value, expected.value) << what;
  EXPECT_EQ(actual.enable, expected.enable) << what;
}

TEST(UserField, ANewFieldIsEmptyAndDisabledAndKeepsTextUpToANull) {
  platform::ComObject<CUserFieldObject>* made = nullptr;
  ASSERT_EQ(platform::CreateComObject(&made), S_OK);
  iu::IUserFieldPtr field;
  field.Attach(static_cast<iu::IUserField*>(made));
  BSTR text = nullptr;
  ASSERT_EQ(field->get_Name(&text), S_OK);
  EXPECT_EQ(Take(text), u"");
  ASSERT_EQ(field->get_Value(&text), S_OK);
  EXPECT_EQ(Take(text), u"");
  // 7 is neither of the two legal values, which proves that the getter writes its output.
  VARIANT_BOOL enable = 7;
  ASSERT_EQ(field->get_Enable(&enable), S_OK);
  EXPECT_EQ(enable, VARIANT_FALSE);

  // Any non-zero input has to come back as VARIANT_TRUE, that is 1 goes in and -1 comes out.
  ASSERT_EQ(field->put_Enable(1), S_OK);
  ASSERT_EQ(field->get_Enable(&enable), S_OK);
  EXPECT_EQ(enable, VARIANT_TRUE);

  // Twelve characters: 5 of the first word, the null and 6 of the second. The string is freed
  // before the name is read back, so the field must have its own copy, and that copy ends at the
  // null.
  BSTR held = SysAllocStringLen(u"Probe\0serial", 12);
  ASSERT_EQ(field->put_Name(held), S_OK);
  SysFreeString(held);
  ASSERT_EQ(field->get_Name(&text), S_OK);
  EXPECT_EQ(Take(text), u"Probe");
  // A null string is accepted and reads back as an empty one, not as null.
  ASSERT_EQ(field->put_Value(nullptr), S_OK);
  ASSERT_EQ(field->get_Value(&text), S_OK);
  EXPECT_EQ(Take(text), u"");

  // Clears the thread's error object first, so the one found below must come from the failing
  // get_Name.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(field->get_Name(nullptr), E_POINTER);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  GUID iid{};
  info->GetGUID(&iid);
  EXPECT_TRUE(IsEqualGUID(iid, iu::IID_IUserField));
  info->Release();
}

TEST_F(UserFields, InitialiseFillsOneItemPerDocumentField) {
  object->Initialize(document);
  ASSERT_EQ(Count(), 3);
  ExpectField(Item(1), {u"Operator", u"J. Smith", true}, "item 1");
  ExpectField(Item(2), {u"Weld", u"W-12", false}, "item 2");
  ExpectField(Item(3), {u"Lot", u"", true}, "item 3");
  EXPECT_EQ(RaisedBy([&] { object->Initialize(nullptr); }), E_INVALIDARG);
}

TEST_F(UserFields, ProgramWritesTheWorkingCopyAndStopsWhereTheDocumentEnds) {
  object->Initialize(document);
  // The item is changed by reference inside the collection, and the document sees nothing until
  // ProgramUserFields.
  iu::IUserFieldPtr second;
  ASSERT_EQ(fields->get_Item(2, &second), S_OK);
  ASSERT_EQ(second->put_Value(const_cast<BSTR>(u"W-13")), S_OK);
  ASSERT_EQ(second->put_Enable(VARIANT_TRUE), S_OK);
  ExpectField(Stored(1), {u"Weld", u"W-12", false}, "not written before ProgramUserFields");

  iu::IUserFieldPtr fourth;
  // Add appends item 4, which has no partner among the document's three fields. Items are written
  // in order, so the first three reach the document before the call fails.
  ASSERT_EQ(fields->Add(&fourth), S_OK);
  ASSERT_EQ(fourth->put_Name(const_cast<BSTR>(u"Extra")), S_OK);
  const HRESULT hr = fields->ProgramUserFields();
  EXPECT_TRUE(FAILED(hr)) << "the document has no field 3";
  ExpectField(Stored(1), {u"Weld", u"W-13", true}, "written before the failure");
  EXPECT_EQ(information->GetGenInfoUserFieldQtyValue(), 3u) << "no field is added to the document";
}

TEST_F(UserFields, ClearLeavesTheDocumentAloneAndUpdateDoesNotRefill) {
  object->Initialize(document);
  // With no items there is nothing to write or refresh, so both copies succeed. Update works only
  // on items that exist and does not bring the cleared ones back.
  ASSERT_EQ(fields->Clear(), S_OK);
  EXPECT_EQ(fields->ProgramUserFields(), S_OK);
  ExpectField(Stored(0), {u"Operator", u"J. Smith", true}, "untouched");
  // The second interface is asked of the same object, so both pointers act on one list.
  iu::IUserFieldsExPtr ex(fields);
  ASSERT_TRUE(ex);
  EXPECT_EQ(ex->UpdateUserFields(), S_OK);
  EXPECT_EQ(Count(), 0);
}

TEST_F(UserFields, UpdateSeesTheDocumentsChangesAndASecondInitialiseKeepsTheItems) {
  object->Initialize(document);
  iu::IUserFieldPtr extra;
  // The extra item makes the list longer than the document, which is what makes the update fail
  // after items 1 to 3.
  ASSERT_EQ(fields->Add(&extra), S_OK);
  IGenInfoUserFieldPtr first = information->GetGenInfoUserFieldValue(0);
  ASSERT_EQ(first->SetName(const_cast<BSTR>(u"Inspector")), S_OK);
  iu::IUserFieldsExPtr ex(fields);
  EXPECT_TRUE(FAILED(ex->UpdateUserFields())) << "item 4 has no document field";
  ExpectField(Item(1), {u"Inspector", u"J. Smith", true}, "updated before the failure");
  // Now two document fields face four items. Initialize on a filled list refreshes instead of
  // filling, and it does not pass the refresh's failure on.
  ASSERT_EQ(information->RemoveGenInfoUserField(2), S_OK);
  EXPECT_EQ(RaisedBy([&] { object->Initialize(document); }), S_OK) << "the update's failure is ignored";
  EXPECT_EQ(Count(), 4) << "the list is filled only once";
}

TEST_F(UserFields, WithoutADocumentTheCollectionWorksButNotTheCopies) {
  // Add and Count need only the list, while the two copies need a document. Uninitialize takes the
  // object back to that state.
  EXPECT_EQ(fields->ProgramUserFields(), E_POINTER);
  iu::IUserFieldsExPtr ex(fields);
  EXPECT_EQ(ex->UpdateUserFields(), E_POINTER);
  iu::IUserFieldPtr item;
  ASSERT_EQ(fields->Add(&item), S_OK);
  EXPECT_EQ(Count(), 1);
  object->Initialize(document);
  object->Uninitialize();
  EXPECT_EQ(fields->ProgramUserFields(), E_POINTER);
}

}  // namespace
