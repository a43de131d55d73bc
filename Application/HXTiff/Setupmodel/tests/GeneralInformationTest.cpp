// The general information: a new document's values and user fields, what each setter marks and
// repeats on the preview, the user-field list kept in step with the preview's, the exact saved
// group, reopening and copying both ways.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// The top of a document: answers its preview group, or none (as a memory root does, E_FAIL).
class DocumentRoot final : public objecttree_test::Parent, public hxtiff::IDocumentPreviewSource {
 public:
  // Groups made under this root can find the preview by asking for IDocumentPreviewSource. The
  // plain Parent of the fixture serves as the counterpart, a parent outside a document. The cast
  // matters because the two bases have separate vtables, and a void pointer to the wrong one would
  // call the wrong methods.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, hxtiff::IID_IDocumentPreviewSource)) {
      *result = static_cast<hxtiff::IDocumentPreviewSource*>(this);
      AddRef();
      return S_OK;
    }
    return Parent::QueryInterface(iid, result);
  }
  // Both bases bring AddRef and Release, so one override of each forwards to Parent and a
  // reference taken through either interface lands in the same count.
  STDMETHODIMP_(ULONG) AddRef() override { return Parent::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Parent::Release(); }
  // The result is written before the check, so a caller gets a null pointer together with E_FAIL
  // when there is no preview. Otherwise the caller receives a reference of its own to release,
  // beside the one that the member keeps.
  STDMETHODIMP GetPreviewGroup(IPreview** result) override {
    *result = preview;
    if (!preview) return E_FAIL;
    preview->AddRef();
    return S_OK;
  }
  // The notice is recorded by Parent even when the answer is a failure, so a test can make marking
  // fail and still see that it was tried.
  STDMETHODIMP SetModified(LONG modified) override {
    Parent::SetModified(modified);
    return answer;
  }

  // Null stands for a document without a preview. Tests that change the preview directly do so
  // through this pointer, behind the back of the general information.
  IPreviewPtr preview;
  HRESULT answer = S_OK;  // what SetModified answers
};

// A plain copy of one user field, used for the fields of the general information and of the
// preview alike so that the two lists can be compared as vectors. An empty initializer gives a
// field with no texts that is not enabled.
struct Field {
  std::u16string name, value;
  LONG enable = 0;
  bool operator==(const Field&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails, so the
// output shows the texts in UTF-8 instead of raw bytes.
void PrintTo(const Field& f, std::ostream* out) {
  *out << '{' << platform::ToUtf8(f.name) << ", " << platform::ToUtf8(f.value) << ", " << f.enable << '}';
}

// The index is the field's position: seven fields with a caption, then three blank ones, ten in
// all. The expected bytes of the saved group and the positions in the sequences below build on
// this order and count.
const std::vector<Field> kDefaultFields = {
    {u"Contractor", u"Name"}, {u"Technician", u"Name"}, {u"Customer", u"Name"},    {u"Project", u"Name"},
    {u"Site", u"Name"},       {u"Part Number", u"Name"}, {u"Procedure", u"Name"}, {},
    {},                       {},
};

// A _bstr_t without a string converts to a null pointer, from which a u16string must not be built.
// Null and empty therefore count as the same text in these tests.
std::u16string Text(const _bstr_t& text) {
  const WCHAR* characters = text;
  return characters ? std::u16string(characters) : std::u16string();
}

// Besides collecting the fields it checks that GetIndex agrees with the position in the list. As
// it runs after inserts and removals, it also catches a field that was moved without being
// renumbered. EXPECT is used because the ASSERT macros need a function returning void.
std::vector<Field> FieldsOf(IGeneralInformation* information) {
  std::vector<Field> fields;
  const ULONG count = information->GetGenInfoUserFieldQtyValue();
  for (ULONG n = 0; n < count; ++n) {
    IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(n);
    EXPECT_EQ(IHXTGroupPtr(field)->GetIndexValue(), n) << "a field reports its position";
    fields.push_back({Text(field->GetNameValue()), Text(field->GetValueValue()), field->GetEnableValue()});
  }
  return fields;
}

// The counterpart for the preview, with the same shape of result; here the index is not checked.
std::vector<Field> FieldsOf(IPreview* preview) {
  std::vector<Field> fields;
  const ULONG count = preview->GetPreviewUserFieldQtyValue();
  for (ULONG n = 0; n < count; ++n) {
    IPreviewUserFieldPtr field = preview->GetPreviewUserFieldValue(n);
    fields.push_back({Text(field->GetNameValue()), Text(field->GetValueValue()), field->GetEnableValue()});
  }
  return fields;
}

class GeneralInformations : public objecttree_test::ObjectTree {
 protected:
  // A group made as its parent `above` makes it: default tree, and defaults in memory mode.
  template <class Ptr>
  Ptr Under(IHXTGroup* above, const CLSID& clsid, const char16_t* name, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
            HXTIFF_NODE_PTR node = nullptr) {
    // The steps depend on their order: InitGroup gives the object its parent, mode and node,
    // CreateDefaultTree makes the child fields, and the defaults then fill those fields, which
    // fails if they are missing. In a file mode the defaults are left out, so a test that wants
    // them calls InitWithFileOrDefault itself.
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    EXPECT_EQ(IHXTGroupPtr(object)->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node,
                                              0, above, mode, E_HXTIFF_FILE_TYPE_UT, _bstr_t(name)),
              S_OK);
    EXPECT_EQ(object->CreateDefaultTree(), S_OK);
    if (mode == E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(object->InitWithFileOrDefault(), S_OK);
    }
    return object;
  }
  // A new memory document as its root builds it: the preview first, then the general information.
  IGeneralInformationPtr NewDocument(bool withPreview = true) {
    // A preview made under the root starts with ten default fields of its own. The general
    // information made next adds ten as well, but a new field takes over the preview's field at
    // its position, so the preview stays at ten and does not grow to twenty.
    if (withPreview) root.preview = Under<IPreviewPtr>(&root, CLSID_Preview, u"Preview_GROUP");
    IGeneralInformationPtr information = NewInformation(&root);
    // Building the groups may leave notices; dropping them lets a test count just what its own
    // calls cause.
    root.notices.clear();
    return information;
  }
  // The choice of parent decides about mirroring: under the root the group belongs to a document
  // and can reach its preview, under the plain parent it stands alone.
  IGeneralInformationPtr NewInformation(IHXTGroup* above, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
                                        HXTIFF_NODE_PTR node = nullptr) {
    return Under<IGeneralInformationPtr>(above, CLSID_GeneralInformation, u"GeneralInformation_GROUP", mode, node);
  }
  // The ASSERT returns from this helper alone, which is enough to keep a null preview from being
  // read; the calling test goes on.
  void ExpectInStep(IGeneralInformation* information) {
    ASSERT_NE(root.preview, nullptr);
    EXPECT_EQ(FieldsOf(root.preview), FieldsOf(information));
  }
  // Replaces the File object with a fresh one first, so that what is read comes from the saved
  // file and not from the tree that wrote it. The group is the section's second entry, after the
  // name. CreateDefaultTree is not called here: the Refresh process takes its place and brings in
  // the user fields that the file holds, which may be more than ten.
  IGeneralInformationPtr Reopen() {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    IGeneralInformationPtr opened;
    EXPECT_EQ(opened.CreateInstance(CLSID_GeneralInformation), S_OK);
    EXPECT_EQ(IHXTGroupPtr(opened)->InitGroup(file, ChildAt(SectionOf(Open(kPath)), 1), 0, &parent,
                                              E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                              _bstr_t(u"GeneralInformation_GROUP")),
              S_OK);
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  DocumentRoot root;
};

// ---- Numeric and text properties as table rows ------------------------------------------------

struct Number {
  // One row describes one numeric property, so the tests loop over the table instead of repeating
  // themselves. The lambdas capture nothing and thus convert to plain function pointers, and they
  // cast to and from the enum types so that all rows share ULONG. A sample must differ from the
  // default, since the setter tests expect a first set to count as a change.
  const char* name;
  ULONG defaultValue, sample;
  HRESULT (*set)(IGeneralInformation*, ULONG);
  ULONG (*get)(IGeneralInformation*);
  ULONG (*previewGet)(IPreview*);  // null: not repeated on the preview
  bool marks;                      // a memory-mode change marks the document by itself
};

// The order is that of the items in the saved group, and the test of its bytes pairs these rows by
// index with its own list of tags. A row added, removed or moved here needs the same change there.
// Samples such as 0x89ABCDEF and 0xFFFFFFFE have the top bit set, so a signed or narrowed step on
// the way would show.
const Number kNumbers[] = {
    {"Type", 0, Info_FILE_TYPE_REPORT,
     [](IGeneralInformation* g, ULONG v) { return g->SetType(static_cast<FileInfo_enumFileType>(v)); },
     [](IGeneralInformation* g) { return static_cast<ULONG>(g->GetTypeValue()); }, nullptr, true},
    {"Status", 0, Info_FILE_STAT_TEMPLATE,
     [](IGeneralInformation* g, ULONG v) { return g->SetStatus(static_cast<FileInfo_enumFileStatus>(v)); },
     [](IGeneralInformation* g) { return static_cast<ULONG>(g->GetStatusValue()); }, nullptr, true},
    {"Device", 0, Info_DEVICE_TESSIVOR,
     [](IGeneralInformation* g, ULONG v) { return g->SetDevice(static_cast<FileInfo_enumDeviceType>(v)); },
     [](IGeneralInformation* g) { return static_cast<ULONG>(g->GetDeviceValue()); }, nullptr, true},
    {"LoCreationDateTime", 0, 0x89ABCDEF,
     [](IGeneralInformation* g, ULONG v) { return g->SetLoCreationDateTime(v); },
     [](IGeneralInformation* g) { return g->GetLoCreationDateTimeValue(); }, nullptr, true},
    {"HiCreationDateTime", 0, 0x01D9F00D,
     [](IGeneralInformation* g, ULONG v) { return g->SetHiCreationDateTime(v); },
     [](IGeneralInformation* g) { return g->GetHiCreationDateTimeValue(); }, nullptr, true},
    {"LoModificationDateTime", 0, 0xFFFFFFFE,
     [](IGeneralInformation* g, ULONG v) { return g->SetLoModificationDateTime(v); },
     [](IGeneralInformation* g) { return g->GetLoModificationDateTimeValue(); }, nullptr, true},
    {"HiModificationDateTime", 0, 0x01DA0000,
     [](IGeneralInformation* g, ULONG v) { return g->SetHiModificationDateTime(v); },
     [](IGeneralInformation* g) { return g->GetHiModificationDateTimeValue(); }, nullptr, true},
    {"MajorVersion", 0, 1, [](IGeneralInformation* g, ULONG v) { return g->SetMajorVersion(v); },
     [](IGeneralInformation* g) { return g->GetMajorVersionValue(); },
     [](IPreview* p) { return p->GetMajorVersionValue(); }, false},
    {"MinorVersion", 0, 8, [](IGeneralInformation* g, ULONG v) { return g->SetMinorVersion(v); },
     [](IGeneralInformation* g) { return g->GetMinorVersionValue(); },
     [](IPreview* p) { return p->GetMinorVersionValue(); }, false},
    {"RevisionVersion", 0, 3, [](IGeneralInformation* g, ULONG v) { return g->SetRevisionVersion(v); },
     [](IGeneralInformation* g) { return g->GetRevisionVersionValue(); },
     [](IPreview* p) { return p->GetRevisionVersionValue(); }, false},
    {"BuildVersion", 0, 1234, [](IGeneralInformation* g, ULONG v) { return g->SetBuildVersion(v); },
     [](IGeneralInformation* g) { return g->GetBuildVersionValue(); },
     [](IPreview* p) { return p->GetBuildVersionValue(); }, false},
    {"FileFlags", 0xFFFFFFFF, 0x10,
     [](IGeneralInformation* g, ULONG v) { return g->SetFileFlags_ForOldApplicationVersionStandard(v); },
     [](IGeneralInformation* g) { return g->GetFileFlags_ForOldApplicationVersionStandardValue(); },
     [](IPreview* p) { return p->GetFileFlags_ForOldApplicationVersionStandardValue(); }, false},
    {"DeviceModelID", eDeviceModelID_UNKNOWN, eDeviceModelID_PA1616,
     [](IGeneralInformation* g, ULONG v) { return g->SetDeviceModelID(static_cast<eDeviceModelID>(v)); },
     [](IGeneralInformation* g) { return static_cast<ULONG>(g->GetDeviceModelIDValue()); }, nullptr, false},
};

// The texts need neither a default nor a marks flag: a new document has them empty, and changing
// one marks the document by itself in every row.
struct Texts {
  const char* name;
  const char16_t* sample;
  HRESULT (*set)(IGeneralInformation*, BSTR);
  _bstr_t (*get)(IGeneralInformation*);
  _bstr_t (*previewGet)(IPreview*);  // null: not repeated on the preview
};

// Also in the order of the saved items. The samples cover both ways of storing a text: the empty
// Summary and the one-letter Notes fit into their items, while the longer ones are placed among
// the large values.
const Texts kTexts[] = {
    {"LongFileName", u"Weld 12.hxt", [](IGeneralInformation* g, BSTR v) { return g->SetLongFileName(v); },
     [](IGeneralInformation* g) { return g->GetLongFileNameValue(); }, nullptr},
    {"Summary", u"", [](IGeneralInformation* g, BSTR v) { return g->SetSummary(v); },
     [](IGeneralInformation* g) { return g->GetSummaryValue(); }, nullptr},
    {"Header", u"Head", [](IGeneralInformation* g, BSTR v) { return g->SetHeader(v); },
     [](IGeneralInformation* g) { return g->GetHeaderValue(); }, [](IPreview* p) { return p->GetHeaderValue(); }},
    {"Notes", u"N", [](IGeneralInformation* g, BSTR v) { return g->SetNotes(v); },
     [](IGeneralInformation* g) { return g->GetNotesValue(); }, [](IPreview* p) { return p->GetNotesValue(); }},
    {"PriorUsedVersion", u"1.7.2", [](IGeneralInformation* g, BSTR v) { return g->SetPriorUsedVersion(v); },
     [](IGeneralInformation* g) { return g->GetPriorUsedVersionValue(); }, nullptr},
    {"DeviceModelName", u"PA1616", [](IGeneralInformation* g, BSTR v) { return g->SetDeviceModelName(v); },
     [](IGeneralInformation* g) { return g->GetDeviceModelNameValue(); },
     [](IPreview* p) { return p->GetDeviceModelNameValue(); }},
    {"FormatedSavingApplicationVersion", u"1.8.3 build 1234",
     [](IGeneralInformation* g, BSTR v) { return g->SetFormatedSavingApplicationVersion(v); },
     [](IGeneralInformation* g) { return g->GetFormatedSavingApplicationVersionValue(); },
     [](IPreview* p) { return p->GetFormatedSavingApplicationVersionValue(); }},
};

// A failed ASSERT ends this function and not the test that called it, so the later properties
// would then keep their defaults.
void FillSample(IGeneralInformation* information) {
  for (const Number& n : kNumbers) ASSERT_EQ(n.set(information, n.sample), S_OK) << n.name;
  for (const Texts& t : kTexts) ASSERT_EQ(t.set(information, _bstr_t(t.sample)), S_OK) << t.name;
}

void ExpectSample(IGeneralInformation* information) {
  for (const Number& n : kNumbers) EXPECT_EQ(n.get(information), n.sample) << n.name;
  for (const Texts& t : kTexts) EXPECT_EQ(Text(t.get(information)), t.sample) << t.name;
}

// ---- Identity and a new document ----------------------------------------------------------------

TEST_F(GeneralInformations, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IGeneralInformation::AddGenInfoUserField), 7},
      {SlotOf(&IGeneralInformation::RemoveGenInfoUserField), 12},
      {SlotOf(&IGeneralInformation::SetDevice), 13},
      {SlotOf(&IGeneralInformation::SetHeader), 15},
      {SlotOf(&IGeneralInformation::SetMajorVersion), 27},
      {SlotOf(&IGeneralInformation::GetFileFlags_ForOldApplicationVersionStandard), 36},
      {SlotOf(&IGeneralInformation::SetDeviceModelID), 43},
      {SlotOf(&IGeneralInformation::GetType), 52},
      {SlotOf(&IGeneralInformation::CreateDefaultTree), 53},
      {SlotOf(&IGeneralInformation::GetSize), 57},
      {SlotOf(&IGenInfoUserField::SetEnable), 7},
      {SlotOf(&IGenInfoUserField::GetValue), 12},
      {SlotOf(&IGenInfoUserField::GetSize), 17},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(GeneralInformations, ANewDocumentHasItsDefaultsAndTenFieldsShownByThePreview) {
  IGeneralInformationPtr information = NewDocument();
  for (const Number& n : kNumbers) EXPECT_EQ(n.get(information), n.defaultValue) << n.name;
  for (const Texts& t : kTexts) EXPECT_EQ(Text(t.get(information)), u"") << t.name;
  EXPECT_EQ(FieldsOf(information), kDefaultFields);
  EXPECT_EQ(FieldsOf(root.preview), kDefaultFields);
  LONG found = 1;
  EXPECT_EQ(information->FindGenInfoUserField(information->GetGenInfoUserFieldValue(0), &found), E_NOTIMPL);
}

// Giving the defaults bypasses the mirroring that the setters do: the major version falls from 4
// to 0 in the group while the preview keeps 4, and the flags and the header behave alike. No
// notice arrives either, because the numbers and the header are reset without marking and the
// field texts already have their default values.
TEST_F(GeneralInformations, TheNumericDefaultsAreGivenWithoutTouchingThePreview) {
  IGeneralInformationPtr information = NewDocument();
  ASSERT_EQ(information->SetMajorVersion(4), S_OK);
  ASSERT_EQ(information->SetFileFlags_ForOldApplicationVersionStandard(0x10), S_OK);
  ASSERT_EQ(information->SetHeader(_bstr_t(u"Head")), S_OK);
  root.notices.clear();
  ASSERT_EQ(information->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(information->GetMajorVersionValue(), 0u);
  EXPECT_EQ(information->GetFileFlags_ForOldApplicationVersionStandardValue(), 0xFFFFFFFFu);
  EXPECT_EQ(information->GetHeaderValue().length(), 0u);
  EXPECT_EQ(root.preview->GetMajorVersionValue(), 4u);
  EXPECT_EQ(root.preview->GetFileFlags_ForOldApplicationVersionStandardValue(), 0x10u);
  EXPECT_EQ(Text(root.preview->GetHeaderValue()), u"Head");
  EXPECT_TRUE(root.notices.empty()) << "the field texts are unchanged";
}

TEST_F(GeneralInformations, DefaultsNeedTheTenFields) {
  // Built by hand because the fixture's Under would call CreateDefaultTree and supply the ten
  // fields whose absence is tested.
  IGeneralInformationPtr information;
  ASSERT_EQ(information.CreateInstance(CLSID_GeneralInformation), S_OK);
  ASSERT_EQ(IHXTGroupPtr(information)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                                 E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"GeneralInformation_GROUP")),
            S_OK);
  for (int i = 0; i < 3; ++i) information->AddGenInfoUserFieldValue();
  // The numbers are given before the field texts, and the texts go by position. With three fields,
  // positions 0 to 2 are filled and position 3 ends the call; what was given up to then stays, as
  // the next two checks show.
  EXPECT_EQ(information->InitWithFileOrDefault(), E_INVALIDARG) << "position 3 is missing";
  EXPECT_EQ(information->GetFileFlags_ForOldApplicationVersionStandardValue(), 0xFFFFFFFFu);
  EXPECT_EQ(FieldsOf(information), std::vector<Field>(kDefaultFields.begin(), kDefaultFields.begin() + 3));
}

TEST_F(GeneralInformations, InAFileModeDefaultsWriteTheFieldTextsOnly) {
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), GeneralInformation_GROUP, u"GeneralInformation_GROUP");
  IGeneralInformationPtr written = NewInformation(&parent, E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(written->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(FieldsOf(written), kDefaultFields);
  // Starts at 1 so that the 0 checked below must come from the lookup. The flags would be
  // 0xFFFFFFFF had the default been written, and the 0 read here means that there is no such item.
  LONG found = 1;
  EXPECT_EQ(Get<ULONG>(node, GeneralInfo_FILE_FLAGS, &found), 0u);
  EXPECT_EQ(found, 0) << "the numeric items are not written";
  EXPECT_TRUE(parent.notices.empty());
}

// ---- Setters: what they mark and what reaches the preview ---------------------------------------

TEST_F(GeneralInformations, WithoutAPreviewTheStampedValuesMarkNothing) {
  // Without a preview GetPreviewGroup answers E_FAIL, yet the setters must still succeed. The four
  // version numbers, the file flags and the device model ID then store their value without a
  // notice, since in a document it is the preview, where there is one, that marks such a change.
  IGeneralInformationPtr information = NewDocument(false);
  for (const Number& n : kNumbers) {
    SCOPED_TRACE(n.name);
    root.notices.clear();
    ASSERT_EQ(n.set(information, n.sample), S_OK);
    EXPECT_EQ(n.get(information), n.sample);
    EXPECT_EQ(root.notices, n.marks ? std::vector<LONG>{1} : std::vector<LONG>{});
    root.notices.clear();
    // Setting the same value a second time must not mark the document.
    ASSERT_EQ(n.set(information, n.sample), S_OK);
    EXPECT_TRUE(root.notices.empty()) << "no change";
  }
  for (const Texts& t : kTexts) {
    SCOPED_TRACE(t.name);
    root.notices.clear();
    // The table's sample would not do here: that of Summary is empty, as is the text of a new
    // document, so setting it would be no change and bring no notice.
    ASSERT_EQ(t.set(information, _bstr_t(u"Other")), S_OK);
    EXPECT_EQ(Text(t.get(information)), u"Other");
    EXPECT_EQ(root.notices, std::vector<LONG>{1});
  }
}

TEST_F(GeneralInformations, WithAPreviewTheSummaryReachesItAndItMarksItsOwnChanges) {
  IGeneralInformationPtr information = NewDocument();
  for (const Number& n : kNumbers) {
    SCOPED_TRACE(n.name);
    root.notices.clear();
    ASSERT_EQ(n.set(information, n.sample), S_OK);
    if (n.previewGet) {
      EXPECT_EQ(n.previewGet(root.preview), n.sample);
    }
    // The group marks its own change, the preview its own.
    const size_t marks = (n.marks ? 1 : 0) + (n.previewGet ? 1 : 0);
    // The parentheses matter: they make a vector of that many ones, while braces would make a list
    // of two numbers. Type gives 1 + 0 notices, MajorVersion 0 + 1 and DeviceModelID none at all,
    // being neither marked nor repeated.
    EXPECT_EQ(root.notices, std::vector<LONG>(marks, 1));
    root.notices.clear();
    ASSERT_EQ(n.set(information, n.sample), S_OK);
    EXPECT_TRUE(root.notices.empty());
  }
  for (const Texts& t : kTexts) {
    SCOPED_TRACE(t.name);
    root.notices.clear();
    ASSERT_EQ(t.set(information, _bstr_t(u"Other")), S_OK);
    if (t.previewGet) {
      EXPECT_EQ(Text(t.previewGet(root.preview)), u"Other");
    }
    // A text marks through the group in either case, so Header gives two notices and Summary one.
    EXPECT_EQ(root.notices, std::vector<LONG>(t.previewGet ? 2 : 1, 1));
  }
}

// The group holds 2 the whole time, so its own value does not change at the last call. The setter
// must still pass 2 on, or the preview would keep the 9 it was given in between; returning early
// on an equal value would break this. Repeating a value causes no extra notice, because the
// preview ignores one it already has.
TEST_F(GeneralInformations, AVersionStampedAgainStillReachesAPreviewChangedMeanwhile) {
  IGeneralInformationPtr information = NewDocument();
  ASSERT_EQ(information->SetMajorVersion(2), S_OK);
  ASSERT_EQ(root.preview->SetMajorVersion(9), S_OK);
  ASSERT_EQ(information->SetMajorVersion(2), S_OK);
  EXPECT_EQ(root.preview->GetMajorVersionValue(), 2u);
}

TEST_F(GeneralInformations, AFailingPreviewFailsTheSetterAfterTheValueIsStored) {
  IGeneralInformationPtr information = NewDocument();
  // SetBuildVersion does not mark by itself, so the error can come from the preview alone: the
  // root refuses its notice, the preview's setter fails, and the group's setter hands that result
  // on. By then 77 is stored, and it is not taken back.
  root.answer = E_ACCESSDENIED;  // the preview's own marking fails
  EXPECT_EQ(information->SetBuildVersion(77), E_ACCESSDENIED);
  EXPECT_EQ(information->GetBuildVersionValue(), 77u);
}

TEST_F(GeneralInformations, InAFileModeOnlyTheGroupsItemChanges) {
  // This document supplies a preview with known contents. The group in file mode is made under the
  // same root and so could reach that preview; it is the mode that must keep its changes out of
  // it.
  IGeneralInformationPtr memory = NewDocument();
  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), GeneralInformation_GROUP, u"GeneralInformation_GROUP");
  IGeneralInformationPtr written = NewInformation(&root, E_HXTIFF_MODE_FILE_SAVE, node);
  ASSERT_EQ(written->SetHeader(_bstr_t(u"File")), S_OK);
  ASSERT_EQ(written->GetGenInfoUserFieldValue(0)->SetName(_bstr_t(u"File")), S_OK);
  EXPECT_EQ(Text(written->GetHeaderValue()), u"File");
  EXPECT_EQ(Text(root.preview->GetHeaderValue()), u"");
  EXPECT_EQ(FieldsOf(root.preview), kDefaultFields);
  EXPECT_TRUE(root.notices.empty());
}

TEST_F(GeneralInformations, AGroupOutsideADocumentStoresWithoutMirroring) {
  // First case: the parent is no preview source, so there is nothing to mirror to, and the setters
  // succeed all the same.
  IGeneralInformationPtr information = NewInformation(&parent);
  ASSERT_EQ(information->SetHeader(_bstr_t(u"Alone")), S_OK);
  ASSERT_EQ(information->GetGenInfoUserFieldValue(1)->SetName(_bstr_t(u"Alone")), S_OK);
  EXPECT_EQ(Text(information->GetHeaderValue()), u"Alone");
  // Second case: a field made directly under the root, where a preview can be found. Its index is
  // 0, so if it were mirrored without a check of its parent, the preview's first field would read
  // Loose instead of Contractor.
  IGenInfoUserFieldPtr field = Under<IGenInfoUserFieldPtr>(&root, CLSID_GenInfoUserField, u"GenInfoUserField_GROUP");
  root.preview = Under<IPreviewPtr>(&root, CLSID_Preview, u"Preview_GROUP");
  ASSERT_EQ(field->SetName(_bstr_t(u"Loose")), S_OK) << "a field not in a general information";
  EXPECT_EQ(FieldsOf(root.preview), kDefaultFields);
}

// ---- User fields in step with the preview's -------------------------------------------------------

enum class Op { Add, Insert, Remove, Name, Value, Enable };
// The position refers to the list as the earlier steps left it. Add ignores it, Name and Value
// alone read the text, and Enable sets 1.
struct Step {
  Op op;
  ULONG position;
  const char16_t* text = u"";
};
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// A failed ASSERT leaves this function but not the loop that calls it; the traces there name the
// sequence and the step.
void Apply(IGeneralInformation* information, const Step& step) {
  switch (step.op) {
    case Op::Add: information->AddGenInfoUserFieldValue(); break;
    case Op::Insert: ASSERT_EQ(information->InsertGenInfoUserField(step.position), S_OK); break;
    case Op::Remove: ASSERT_EQ(information->RemoveGenInfoUserField(step.position), S_OK); break;
    case Op::Name:
      ASSERT_EQ(information->GetGenInfoUserFieldValue(step.position)->SetName(_bstr_t(step.text)), S_OK);
      break;
    case Op::Value:
      ASSERT_EQ(information->GetGenInfoUserFieldValue(step.position)->SetValue(_bstr_t(step.text)), S_OK);
      break;
    case Op::Enable: ASSERT_EQ(information->GetGenInfoUserFieldValue(step.position)->SetEnable(1), S_OK); break;
  }
}

TEST_F(GeneralInformations, EveryChangeOfTheFieldListKeepsThePreviewInStep) {
  // The positions follow the changing list. In the removal from the middle and the end, removing 4
  // drops Site and leaves nine fields, 8 is then the last one, 7 is the last of the remaining
  // eight, and naming 4 changes what was Part Number. Inserting at 10 into ten fields is allowed,
  // as is inserting at 0 into an empty list.
  const Sequence sequences[] = {
      {"rename the field that moved to the front", {{Op::Remove, 0}, {Op::Name, 0, u"Welder"}, {Op::Value, 0, u"Jo"}}},
      {"fill an inserted field", {{Op::Insert, 3}, {Op::Name, 3, u"Inspector"}, {Op::Enable, 3}, {Op::Name, 4, u"P"}}},
      {"insert at the end", {{Op::Insert, 10}, {Op::Value, 10, u"Last"}, {Op::Remove, 10}}},
      {"add past the defaults", {{Op::Add}, {Op::Name, 10, u"Lot"}, {Op::Value, 10, u"42"}, {Op::Add}}},
      {"remove from the middle and the end", {{Op::Remove, 4}, {Op::Remove, 8}, {Op::Enable, 7}, {Op::Name, 4, u"X"}}},
      {"insert before a removed field's place",
       {{Op::Enable, 2}, {Op::Remove, 2}, {Op::Insert, 2}, {Op::Insert, 0}, {Op::Name, 0, u"First"}}},
      {"empty the list and build it again",
       {{Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0},
        {Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0}, {Op::Remove, 0}, {Op::Insert, 0}, {Op::Add},
        {Op::Name, 1, u"Second"}, {Op::Name, 0, u"First"}}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // A new document for each sequence, so that no list carries over into the next one.
    IGeneralInformationPtr information = NewDocument();
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
      SCOPED_TRACE(i);
      Apply(information, sequence.steps[i]);
      // Comparing after each step and not just at the end keeps a later step from hiding a
      // difference, as removing a wrongly placed field would.
      ExpectInStep(information);
    }
  }
}

TEST_F(GeneralInformations, TheFieldAtTheFrontAfterARemovalIsShownAtTheFront) {
  IGeneralInformationPtr information = NewDocument();
  ASSERT_EQ(information->RemoveGenInfoUserField(0), S_OK);
  // The field now in front was made at position 1. Its setter must use the position it has at the
  // time of the call: with the old one, Welder would overwrite Customer at 1 and the front would
  // still show Technician.
  ASSERT_EQ(information->GetGenInfoUserFieldValue(0)->SetName(_bstr_t(u"Welder")), S_OK);
  EXPECT_EQ(Text(root.preview->GetPreviewUserFieldValue(0)->GetNameValue()), u"Welder");
  EXPECT_EQ(Text(root.preview->GetPreviewUserFieldValue(1)->GetNameValue()), u"Customer");
}

TEST_F(GeneralInformations, ANewFieldTakesOverThePreviewsFieldAtItsPosition) {
  IGeneralInformationPtr information = NewDocument();
  // These two land at positions 10 and 11 of the preview, which the general information does not
  // have yet. Its next field becomes number 10 and clears the stale one there, so the preview
  // stays at twelve fields and does not become thirteen.
  for (int i = 0; i < 2; ++i) root.preview->AddPreviewUserFieldValue()->SetName(_bstr_t(u"Stale"));
  information->AddGenInfoUserFieldValue();
  const std::vector<Field> shown = FieldsOf(root.preview);
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown[10], Field{});
  EXPECT_EQ(shown[11].name, u"Stale") << "no field of the general information there";
}

TEST_F(GeneralInformations, AFieldBeyondThePreviewsIsNotShown) {
  IGeneralInformationPtr information = NewDocument();
  // The fields behind a removed one move up, so removing position 5 five times takes away 5 to 9
  // and leaves the preview with five fields against ten.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(root.preview->RemovePreviewUserField(5), S_OK);
  // With positions 0 to 4 left in the preview, naming 7, removing 8 and inserting at 7 find no
  // counterpart. They succeed in the group and leave the preview alone; no blank fields are added
  // to fill the gap. Position 5 equals the preview's count, so an insert there can be repeated as
  // an append.
  ASSERT_EQ(information->GetGenInfoUserFieldValue(7)->SetName(_bstr_t(u"Hidden")), S_OK);
  ASSERT_EQ(information->RemoveGenInfoUserField(8), S_OK);
  ASSERT_EQ(information->InsertGenInfoUserField(7), S_OK);
  EXPECT_EQ(root.preview->GetPreviewUserFieldQtyValue(), 5u);
  ASSERT_EQ(information->InsertGenInfoUserField(5), S_OK) << "at the preview's end";
  EXPECT_EQ(root.preview->GetPreviewUserFieldQtyValue(), 6u);
}

// ---- Saved, reopened, copied ------------------------------------------------------------------------

TEST_F(GeneralInformations, ASavedUserFieldIsEnableThenNameThenValue) {
  // The setters are called in another order than the items are expected in, so the file's order
  // has to come from the class and not from the calls.
  IGenInfoUserFieldPtr field = Make<IGenInfoUserFieldPtr>(CLSID_GenInfoUserField, u"GenInfoUserField_GROUP");
  ASSERT_EQ(field->SetName(_bstr_t(u"Site")), S_OK);
  ASSERT_EQ(field->SetValue(_bstr_t(u"B")), S_OK);
  ASSERT_EQ(field->SetEnable(1), S_OK);
  const ULONG announced = Save(field, CLSID_GenInfoUserField, GenInfoUserField_GROUP, u"GenInfoUserField_GROUP");

  // The field's name 76-121, its name text 122-131, its table 132-195, the section's.
  Bytes expected;
  expected.Header(vectors::kVersion, 2, 196, 228);
  expected.Text(u"FileContent_GROUP").Text(u"GenInfoUserField_GROUP").Text(u"Site");
  // The count of a name item is in bytes, 23 characters with the terminator times two, while that
  // of a text item is in characters: Site has 5. The value B needs 2 * 2 = 4 bytes, so the item
  // holds the character itself where Site has the offset 122.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 46, 76)
      .Item(0x40EE, hxt_TYPE_ULONG, 1, 1)
      .Item(0x3EEE, hxt_TYPE_STRING, 5, 122)
      .Item(0x3FEE, hxt_TYPE_STRING, 2, u'B');
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DEE, hxt_TYPE_GROUP, 4, 132);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The size announced before writing plus the fixed frame must match the file to the byte.
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(GeneralInformations, ASavedGroupIsItsFieldsThenItsValuesInCopyingOrder) {
  IGeneralInformationPtr source = NewInformation(&parent);
  FillSample(source);
  std::vector<Field> fields = kDefaultFields;
  fields[4].enable = 1;
  fields[9].name = u"Lot";
  source->GetGenInfoUserFieldValue(4)->SetEnable(1);
  source->GetGenInfoUserFieldValue(9)->SetName(_bstr_t(u"Lot"));
  const ULONG announced =
      Save(source, CLSID_GeneralInformation, GeneralInformation_GROUP, u"GeneralInformation_GROUP");

  // The names as the save tree makes its groups (the group, its ten fields); the large values in
  // copying order (the group's, then each field's); the fields' tables, the group's, the section's.
  Bytes expected;
  // The three numbers are not known until the whole content is laid out, so zeros keep their place
  // and are patched at the end.
  expected.Header(vectors::kVersion, 0, 0, 0);
  expected.Text(u"FileContent_GROUP").Text(u"GeneralInformation_GROUP");
  std::vector<uint32_t> fieldNames;
  for (int n = 0; n < 10; ++n) {
    // The offset is taken before the text is appended, so it points at the text's start; the
    // tables below refer back to it.
    fieldNames.push_back(static_cast<uint32_t>(expected.size()));
    expected.Text(u"GenInfoUserField_GROUP");
  }
  // A text in the large values, or in the item itself when it fits in four bytes.
  struct Placed {
    uint32_t count, value;
  };
  // Texts are appended to the expected bytes as they are met, so the order of the calls is part of
  // what is tested. N has count 2 and 4 bytes and becomes the item's value, an empty text has
  // count 1 and the value 0, and Lot has count 4 and 8 bytes, so it is appended and its offset
  // returned.
  auto place = [&](const std::u16string& text) {
    const uint32_t count = static_cast<uint32_t>(text.size() + 1);
    if (2 * count <= 4) return Placed{count, text.empty() ? 0u : static_cast<uint32_t>(text[0])};
    const Placed placed{count, static_cast<uint32_t>(expected.size())};
    expected.Text(text);
    return placed;
  };
  std::vector<Placed> texts;
  for (const Texts& t : kTexts) texts.push_back(place(t.sample));
  std::vector<Placed> names, values;
  // Name and value alternate field by field; placing all names first would give other offsets.
  for (const Field& f : fields) {
    names.push_back(place(f.name));
    values.push_back(place(f.value));
  }
  std::vector<uint32_t> fieldTables;
  for (int n = 0; n < 10; ++n) {
    fieldTables.push_back(static_cast<uint32_t>(expected.size()));
    expected.Item(vectors::kName, hxt_TYPE_STRING, 46, fieldNames[n])
        .Item(0x40EE, hxt_TYPE_ULONG, 1, static_cast<uint32_t>(fields[n].enable))
        .Item(0x3EEE, hxt_TYPE_STRING, names[n].count, names[n].value)
        .Item(0x3FEE, hxt_TYPE_STRING, values[n].count, values[n].value);
  }
  const uint32_t groupTable = static_cast<uint32_t>(expected.size());
  expected.Item(vectors::kName, hxt_TYPE_STRING, 50, 76);
  for (int n = 0; n < 10; ++n) expected.Item(0x3DEE, hxt_TYPE_GROUP, 4, fieldTables[n]);
  // Paired by index with kNumbers, as textTags is with kTexts; the tags leave gaps, so they cannot
  // be counted up from the first.
  const uint16_t numberTags[] = {0x3EE1, 0x3FE1, 0x40E1, 0x48E1, 0x49E1, 0x4AE1, 0x4BE1,
                                 0x4CE1, 0x4DE1, 0x4EE1, 0x4FE1, 0x50E1, 0x53E1};
  for (size_t i = 0; i < std::size(kNumbers); ++i) expected.Item(numberTags[i], hxt_TYPE_ULONG, 1, kNumbers[i].sample);
  const uint16_t textTags[] = {0x42E1, 0x43E1, 0x44E1, 0x45E1, 0x47E1, 0x51E1, 0x52E1};
  for (size_t i = 0; i < std::size(kTexts); ++i)
    expected.Item(textTags[i], hxt_TYPE_STRING, texts[i].count, texts[i].value);
  const uint32_t sectionTable = static_cast<uint32_t>(expected.size());
  // The 31 is the number of items in the group's table: its name, 10 fields, 13 numbers and 7
  // texts.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DE1, hxt_TYPE_GROUP, 31, groupTable);
  // Fills in the zeros of the header: two items in the section's table, the table's offset, and
  // the total length, which is complete only now.
  expected.Patch32(16, 2).Patch32(20, sectionTable).Patch32(24, static_cast<uint32_t>(expected.size()));
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(GeneralInformations, AGroupComesBackAndCopiesBothWaysWithThePreviewInStep) {
  IGeneralInformationPtr source = NewInformation(&parent);
  FillSample(source);
  source->GetGenInfoUserFieldValue(2)->SetEnable(1);
  // Two fields beyond the ten defaults, so reading back and copying must both make fields and not
  // just fill existing ones. One has a name alone, the other a value alone, which would show the
  // two texts being swapped.
  source->AddGenInfoUserFieldValue()->SetName(_bstr_t(u"Lot"));
  source->AddGenInfoUserFieldValue()->SetValue(_bstr_t(u"12"));
  std::vector<Field> fields = kDefaultFields;
  fields[2].enable = 1;
  fields.push_back({u"Lot", u""});
  fields.push_back({u"", u"12"});
  const ULONG announced = Save(source, CLSID_GeneralInformation, GeneralInformation_GROUP, u"GeneralInformation_GROUP");
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "the save tree only grew";

  IGeneralInformationPtr opened = Reopen();
  ExpectSample(opened);
  EXPECT_EQ(FieldsOf(opened), fields);

  // Into a document whose preview then shows the copy.
  IGeneralInformationPtr copy = NewDocument();
  // The object called is the source and the argument the target. The target starts with ten fields
  // and has to grow to twelve, and since it belongs to a document, its preview must grow along and
  // take over the texts and versions.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectSample(copy);
  EXPECT_EQ(FieldsOf(copy), fields);
  ExpectInStep(copy);
  EXPECT_EQ(Text(root.preview->GetHeaderValue()), u"Head");
  EXPECT_EQ(root.preview->GetBuildVersionValue(), 1234u);

  // The group read from the file and its copy in memory must report the same three sizes, although
  // one was built by a refresh and the other by a transfer.
  ULONG sizes[2][3] = {};
  ASSERT_EQ(opened->GetSize(&sizes[0][0], &sizes[0][1], &sizes[0][2]), S_OK);
  ASSERT_EQ(copy->GetSize(&sizes[1][0], &sizes[1][1], &sizes[1][2]), S_OK);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sizes[0][i], sizes[1][i]);

  // A shorter list copied over a longer one shortens both lists from the end.
  IGeneralInformationPtr shorter = NewInformation(&parent);
  // Nine fields, starting with Technician, are copied over twelve. The target keeps its first
  // nine, which take the new contents, and loses the last three, in the preview as well.
  ASSERT_EQ(shorter->RemoveGenInfoUserField(0), S_OK);
  ASSERT_EQ(shorter->Transfert(copy), S_OK);
  EXPECT_EQ(FieldsOf(copy), std::vector<Field>(kDefaultFields.begin() + 1, kDefaultFields.end()));
  ExpectInStep(copy);
}

}  // namespace
