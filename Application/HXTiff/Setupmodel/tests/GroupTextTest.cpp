// Text properties of the setup-object engine, seen through the specimen information's serial:
// the value in memory, the modified state, the items written and read in a file, copies and sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/SetupObjectFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using setupobject_test::FailurePath;
using setupobject_test::kHostPath;
using vectors::Bytes;

// Sends a specimen information's serial through its setter and getter in memory, in a file being
// saved and in a file opened again. Given owns the BSTR passed in for the length of one call, and
// Serial turns what comes back into a Handed, in which null and empty differ. Files come either
// from SaveInformation, which returns the size announced for the group, or from InformationFile,
// which lays out the bytes by hand so that odd items reach the reader. The parent's notices count
// the marks on the document and add up until a test clears them.
constexpr HRESULT kCorrupt = hxtiff::kCorruptFile;

// What a getter handed out: nothing, or a text.
struct Handed {
  bool null;
  std::u16string text;
  bool operator==(const Handed&) const = default;
};
const Handed kNull{true, u""};
Handed Text(std::u16string text) { return {false, std::move(text)}; }

std::ostream& operator<<(std::ostream& out, const Handed& handed) {
  return out << (handed.null ? std::string("null") : '"' + platform::ToUtf8(handed.text) + '"');
}

// Frees the BSTR handed out once its characters are copied. The length comes from SysStringLen,
// not from a search for a zero, so characters left behind an embedded zero would show in the
// comparison.
Handed Serial(ISpecimenInformation* information) {
  static OLECHAR untouched[] = u"untouched";
  // Starts non-null, so a null result can only have been written by the getter.
  BSTR text = untouched;
  EXPECT_EQ(information->GetSerial(&text), S_OK);
  Handed handed{text == nullptr, text ? std::u16string(text, SysStringLen(text)) : u""};
  SysFreeString(text);
  return handed;
}

// A BSTR of exactly these characters (zeros included), or null.
class Given {
 public:
  // A null pointer stays a null BSTR, while an empty text becomes an allocated BSTR of length 0;
  // the tests need both as separate inputs.
  explicit Given(const std::u16string* text)
      : m_text(text ? SysAllocStringLen(text->data(), static_cast<UINT>(text->size())) : nullptr) {}
  ~Given() { SysFreeString(m_text); }
  operator BSTR() const { return m_text; }

 private:
  BSTR m_text;
};

class GroupTexts : public setupobject_test::SetupObject {
 protected:
  ISpecimenInformationPtr NewInformation() {
    return Make<ISpecimenInformationPtr>(CLSID_SpecimenInformation, u"SpecimenInformation_GROUP");
  }
  HRESULT SetSerial(ISpecimenInformation* information, const std::u16string* text) {
    // The temporary frees its BSTR as soon as SetSerial has returned, so what a test reads back
    // later has to come from the group's own copy.
    return information->SetSerial(Given(text));
  }
  ULONG SaveInformation(ISpecimenInformation* information) {
    return Save(ISpecimenInformationPtr(information), CLSID_SpecimenInformation, SpecimenInformation_GROUP,
                u"SpecimenInformation_GROUP");
  }
  ISpecimenInformationPtr OpenInformation() {
    return OpenGroup<ISpecimenInformationPtr>(CLSID_SpecimenInformation, u"SpecimenInformation_GROUP");
  }
  static HXTIFF_NODE_PTR NodeOf(IUnknown* group) { return IHXTGroupPtr(group)->GethGroupValue(); }

  // A file whose information group holds, beside its name, the items given; the bytes of `values`
  // lie after the group's name, at 128.
  static std::string InformationFile(const std::vector<hxtiff::ItemRecord>& items, const Bytes& values = {}) {
    // The 128 follows from the two names: the first is 18 characters with its zero, 36 bytes at
    // 40, the second 26 characters, 52 bytes at 76. One item with 12 bytes of values puts the
    // table at 140.
    const ULONG tableAt = 128 + static_cast<ULONG>(values.size());
    // The added 1 is the group's name item, at 16 bytes like the others. In the same example the
    // section starts at 172, and its own two items end the file at 204.
    const ULONG sectionAt = tableAt + 16 * static_cast<ULONG>(items.size() + 1);
    Bytes b;
    b.Header(vectors::kVersion, 2, sectionAt, sectionAt + 32);
    b.Text(u"FileContent_GROUP").Text(u"SpecimenInformation_GROUP").Raw(values.str());
    b.Item(vectors::kName, hxt_TYPE_STRING, 52, 76);
    for (const auto& item : items) b.Item(item.tag, item.type, item.count, item.value);
    b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40)
        .Item(SpecimenInformation_GROUP, hxt_TYPE_GROUP, static_cast<uint32_t>(items.size() + 1), tableAt);
    return b.str();
  }
};

TEST_F(GroupTexts, ATextIsHandedOutAsANewCopyAndNullUntilGiven) {
  // The explicit length keeps the B; built from the literal alone, the string would be just "A".
  const std::u16string empty, serial = u"AB7", zeroInside(u"A\0B", 3);
  struct Case {
    const char* what;
    bool give;
    const std::u16string* given;
    Handed expected;
  };
  const Case cases[] = {
      {"never given", false, nullptr, kNull},
      {"given null", true, nullptr, kNull},
      {"given empty", true, &empty, Text(u"")},
      {"three characters", true, &serial, Text(u"AB7")},
      {"a zero inside ends the text", true, &zeroInside, Text(u"A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISpecimenInformationPtr information = NewInformation();
    if (c.give) {
      ASSERT_EQ(SetSerial(information, c.given), S_OK);
    }
    EXPECT_EQ(Serial(information), c.expected);
    // Two null results are equal pointers, so the check for separate copies makes sense for texts
    // alone, the empty one included.
    if (c.expected.null) continue;
    BSTR first = nullptr, second = nullptr;
    ASSERT_EQ(information->GetSerial(&first), S_OK);
    ASSERT_EQ(information->GetSerial(&second), S_OK);
    EXPECT_NE(first, second) << "each call hands out its own copy";
    SysFreeString(first);
    SysFreeString(second);
  }
}

// Each text given replaces the one before it, whatever the lengths of both: short and long,
// empty and null in turn.
TEST_F(GroupTexts, EachTextGivenReplacesTheOneBeforeWhateverTheirLengths) {
  // long1 and long2 both have 300 characters, so equal length cannot pass for equal text. Going
  // from 300 characters to "abc" would show a tail left over, since Serial compares the whole
  // length.
  const std::u16string empty, one = u"x", seven = u"1234567", eight = u"12345678",
                              long1(300, u'L'), long2 = std::u16string(299, u'M') + u"\u00e9", three = u"abc";
  const struct {
    const std::u16string* given;
    Handed expected;
  } steps[] = {
      {&empty, Text(u"")}, {&one, Text(u"x")},   {&seven, Text(u"1234567")}, {&eight, Text(u"12345678")},
      {&long1, Text(long1)}, {&long2, Text(long2)}, {nullptr, kNull},        {&long1, Text(long1)},
      {&three, Text(u"abc")}, {&empty, Text(u"")}, {&empty, Text(u"")},     {nullptr, kNull},
  };
  ISpecimenInformationPtr information = NewInformation();
  for (const auto& step : steps) {
    ASSERT_EQ(SetSerial(information, step.given), S_OK);
    EXPECT_EQ(Serial(information), step.expected) << (step.given ? step.given->size() : 0);
  }
}

TEST_F(GroupTexts, OnlyANewTextMarksTheDocumentModifiedAndNullIsEmpty) {
  const std::u16string empty, a = u"A";
  struct Step {
    const std::u16string* given;
    size_t notices;
  };
  // The counts are running totals. "A" brings them to 1, "A" again adds nothing, null brings them
  // to 2 and empty after null leaves them there: for marking, null and empty are the same text,
  // although the getter tells them apart.
  const Step steps[] = {{nullptr, 0}, {&empty, 0}, {&a, 1}, {&a, 1}, {nullptr, 2}, {&empty, 2}};
  ISpecimenInformationPtr information = NewInformation();
  for (const Step& step : steps) {
    ASSERT_EQ(SetSerial(information, step.given), S_OK);
    EXPECT_EQ(parent.notices.size(), step.notices) << (step.given ? platform::ToUtf8(*step.given) : "null");
  }
}

TEST_F(GroupTexts, InitWithFileOrDefaultEmptiesTheTextsWithoutAChange) {
  ISpecimenInformationPtr information = NewInformation();
  information->SetSerial(_bstr_t(u"S-1"));
  information->SetDescriptionFileName(_bstr_t(u"part.txt"));
  parent.notices.clear();
  ASSERT_EQ(information->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(Serial(information), kNull);
  EXPECT_EQ(information->GetDescriptionFileNameValue().length(), 0u);
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(GroupTexts, ASavedTextIsItsCharactersAndItsZero) {
  // Up to four bytes the text sits in its item; past them it is a large value of its own.
  struct Case {
    std::u16string text;
    ULONG count;
    bool inItem;
    ULONG inlineValue;
    ULONG largeBytes;
  };
  // The count includes the zero, at two bytes a character. "X" is 2 characters, 4 bytes, and fits
  // with 0x58 in the low half and the zero in the high half. "AB" is 3 characters, 6 bytes, and
  // moves out of the item.
  const Case cases[] = {
      {u"", 1, true, 0, 0},
      {u"X", 2, true, 0x58, 0},
      {u"AB", 3, false, 0, 6},
      {u"AB7", 4, false, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    ISpecimenInformationPtr information = NewInformation();
    ASSERT_EQ(SetSerial(information, &c.text), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(information->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(values, 8 + c.largeBytes) << "the attenuation and the serial";

    const ULONG announced = SaveInformation(information);
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
    ISpecimenInformationPtr opened = OpenInformation();
    // The items in copying order: the name, Type, MaterialType, SkipEnable, Attenuation, Serial.
    const typeItem item = ItemAt(NodeOf(opened), 5);
    EXPECT_EQ(item.wItemTag, SpecInfo_SERIAL_NUMBER);
    EXPECT_EQ(item.wItemType, hxt_TYPE_STRING);
    EXPECT_EQ(item.dwItemCount, c.count);
    // For a large text the item's value is an offset that depends on the layout, so it is not
    // compared.
    if (c.inItem) {
      EXPECT_EQ(item.dwItemValue, c.inlineValue);
    }
    EXPECT_EQ(Serial(opened), Text(c.text));
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(GroupTexts, ASaveModeTextIsWrittenAtOnceAndReadBackFromTheFile) {
  ISpecimenInformationPtr saving =
      MakeSaving<ISpecimenInformationPtr>(CLSID_SpecimenInformation, SpecimenInformation_GROUP,
                                          u"SpecimenInformation_GROUP");
  ASSERT_EQ(saving->SetSerial(_bstr_t(u"AB7")), S_OK);
  EXPECT_EQ(Serial(saving), Text(u"AB7"));
  EXPECT_EQ(GetText(NodeOf(saving), SpecInfo_SERIAL_NUMBER), u"AB7");
  ASSERT_EQ(saving->SetSerial(nullptr), S_OK);
  // Item 0 is the name and item 1 the serial. Its count going from 4 to 1 in the same place shows
  // that the second write replaced the item and did not add another.
  EXPECT_EQ(ItemAt(NodeOf(saving), 1).dwItemCount, 1u) << "null is written as its zero alone";
  // The item exists, so the getter finds an empty text, whereas a memory group given null hands
  // out null.
  EXPECT_EQ(Serial(saving), Text(u""));
  EXPECT_TRUE(parent.notices.empty()) << "file modes never mark the document";
}

TEST_F(GroupTexts, ATextAbsentFromAnOpenedFileIsNullAndIsNotCopied) {
  WriteHost(kHostPath, InformationFile({{SpecInfo_TYPE, hxt_TYPE_ULONG, 1, 3}}));
  ISpecimenInformationPtr opened = OpenInformation();
  EXPECT_EQ(Serial(opened), kNull);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(tables, 32u) << "the name and Type";

  ISpecimenInformationPtr copy = NewInformation();
  copy->SetSerial(_bstr_t(u"kept"));
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  // An item the file lacks leaves the destination's text alone. A memory source never given a text
  // behaves differently: it turns the destination's text into null.
  EXPECT_EQ(Serial(copy), Text(u"kept"));
  EXPECT_EQ(copy->GetTypeValue(), Specimen_INFO_PIPE);
}

TEST_F(GroupTexts, AStoredTextEndsAtItsFirstZero) {
  Bytes text;
  // The length is spelled out because the literal has zeros inside and would otherwise end after
  // its first byte.
  text.Raw(std::string("A\0B\0\0\0C\0D\0\0\0", 12));  // "AB", zero, "CD", zero
  WriteHost(kHostPath, InformationFile({{SpecInfo_SERIAL_NUMBER, hxt_TYPE_STRING, 6, 128}}, text));
  ISpecimenInformationPtr opened = OpenInformation();
  EXPECT_EQ(Serial(opened), Text(u"AB"));
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // "AB" and one zero are 3 characters, 6 bytes. Going by the declared count of 6 characters would
  // announce 12.
  EXPECT_EQ(values, 6u) << "what a copy of it writes";
  ISpecimenInformationPtr copy = NewInformation();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(Serial(copy), Text(u"AB"));
}

// A copy gives the destination the source's characters as its setter would take them: the same
// text, an empty one that is no null, a mark only where the text changes.
TEST_F(GroupTexts, ACopiedTextIsTheSourcesCharactersMarkedOnlyWhereItChanges) {
  struct Case {
    const char* what;
    hxtiff::ItemRecord item;
    std::string stored;  // the bytes after the group's name
    Handed expected;
  };
  // 0x00420041 holds A in the low half and B in the high half and leaves no room for a zero, so
  // the declared count has to end the text.
  const Case cases[] = {
      {"one character in its item", {SpecInfo_SERIAL_NUMBER, hxt_TYPE_STRING, 2, 0x0000005A}, "", Text(u"Z")},
      {"its zero alone", {SpecInfo_SERIAL_NUMBER, hxt_TYPE_STRING, 1, 0}, "", Text(u"")},
      {"two characters filling the item", {SpecInfo_SERIAL_NUMBER, hxt_TYPE_STRING, 2, 0x00420041}, "",
       Text(u"AB")},
      {"six characters after the table", {SpecInfo_SERIAL_NUMBER, hxt_TYPE_STRING, 7, 128},
       std::string("S\0E\0R\0I\0A\0L\0\0\0", 14), Text(u"SERIAL")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stored;
    stored.Raw(c.stored);
    WriteHost(kHostPath, InformationFile({c.item}, stored));
    for (bool holdsIt : {false, true}) {
      SCOPED_TRACE(holdsIt ? "into the same text" : "into a text never given");
      ISpecimenInformationPtr copy = NewInformation();
      if (holdsIt) {
        ASSERT_EQ(SetSerial(copy, &c.expected.text), S_OK);
      }
      parent.notices.clear();
      ISpecimenInformationPtr opened = OpenInformation();
      ASSERT_EQ(opened->Transfert(copy), S_OK);
      EXPECT_EQ(Serial(copy), c.expected);
      // Three of the eight runs expect a mark. An empty text copied over one never given turns
      // null into empty yet marks nothing, just as the setter does.
      EXPECT_EQ(parent.notices.size(), holdsIt || c.expected.text.empty() ? 0u : 1u);
      EXPECT_EQ(file->Close(0), S_OK);
    }
  }

  // Between two memory groups: a text never given stays so, an empty one is kept as given.
  const std::u16string empty, serial = u"M-12";
  for (const std::u16string* given : {static_cast<const std::u16string*>(nullptr), &empty, &serial}) {
    SCOPED_TRACE(given ? platform::ToUtf8(*given) : "never given");
    ISpecimenInformationPtr source = NewInformation(), copy = NewInformation();
    if (given) {
      ASSERT_EQ(SetSerial(source, given), S_OK);
    }
    // The copy starts with "M-12", so the first two sources change it, to null and to empty, and
    // the third does not.
    ASSERT_EQ(SetSerial(copy, &serial), S_OK);
    parent.notices.clear();
    ASSERT_EQ(source->Transfert(copy), S_OK);
    EXPECT_EQ(Serial(copy), given ? Text(*given) : kNull);
    EXPECT_EQ(parent.notices.size(), given == &serial ? 0u : 1u);
  }
}

TEST_F(GroupTexts, ATextItemThatCannotBeReadIsCorruptNotCopied) {
  struct Case {
    const char* what;
    USHORT type;
    ULONG count, value;
  };
  // The double's 76 lies inside the file, so its type alone makes it unreadable as text. The last
  // case asks for 1000 characters, 2000 bytes from 76, in a file of 192 bytes.
  const Case cases[] = {
      {"a long", hxt_TYPE_ULONG, 1, 7},
      {"a double", hxt_TYPE_DOUBLE, 1, 76},
      {"a text running past the end of the file", hxt_TYPE_STRING, 1000, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(kHostPath, InformationFile({{SpecInfo_SERIAL_NUMBER, c.type, c.count, c.value}}));
    ISpecimenInformationPtr opened = OpenInformation();
    BSTR text = nullptr;
    EXPECT_EQ(opened->GetSerial(&text), kCorrupt);
    EXPECT_EQ(text, nullptr);
    ISpecimenInformationPtr copy = NewInformation();
    EXPECT_EQ(opened->Transfert(copy), kCorrupt);
    // Taken right after the failed copy and before GetSize fails in turn, so the description is
    // the copy's own.
    ExpectFailureText(_bstr_t(TakeErrorDescription().c_str()), FailurePath("SpecimenInformation"));
    ULONG names = 0, values = 0, tables = 0;
    // The size of a text depends on where its first zero lies, so an item that cannot be read
    // fails here as well.
    EXPECT_EQ(opened->GetSize(&names, &values, &tables), kCorrupt);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
