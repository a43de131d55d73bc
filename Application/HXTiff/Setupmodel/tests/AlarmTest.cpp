// The alarm groups (Alarm, AlarmOutput, AnalogOutput): their interfaces, defaults, values stored
// unchecked in memory and in a file, the exact bytes of a saved group, copies and sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupObjectFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using setupobject_test::kHostPath;
using vectors::Bytes;

// Every accessor's value as a double, so that one table describes properties of every type.
template <class T>
T FromNumber(double value) {
  if constexpr (std::is_floating_point_v<T>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    // Enumerations pass through LONG in both directions, so a value outside the list, such as -1,
    // keeps its sign whatever the underlying type.
    return static_cast<T>(static_cast<LONG>(value));
  } else {
    // A long long holds both -2 and 0x80000001, whereas casting a negative double straight to an
    // unsigned type is undefined.
    return static_cast<T>(static_cast<long long>(value));
  }
}
// Integers of 32 bits fit a double exactly, so the tests can compare with EXPECT_EQ and need no
// tolerance.
template <class T>
double ToNumber(T value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<LONG>(value);
  } else {
    return static_cast<double>(value);
  }
}

// Hides an accessor's interface and type behind IUnknown and double, so that loops can treat the
// properties alike. The setter hands back its HRESULT for the caller to check, while the getter
// checks its own and returns the value.
struct Property {
  const char* name;
  double defaultValue;
  double sample;  // stored unchanged, whatever the enumeration or the range
  std::function<HRESULT(IUnknown*, double)> set;
  std::function<double(IUnknown*)> get;
};

template <class I>
I* As(IUnknown* object) {
  I* typed = nullptr;
  EXPECT_EQ(object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&typed)), S_OK);
  typed->Release();  // the caller holds the object
  return typed;
}

template <class I, class T>
Property Describe(const char* name, double defaultValue, double sample, HRESULT (STDMETHODCALLTYPE I::*set)(T),
                  HRESULT (STDMETHODCALLTYPE I::*get)(T*)) {
  return {name, defaultValue, sample,
          [set](IUnknown* object, double value) { return (As<I>(object)->*set)(FromNumber<T>(value)); },
          [get](IUnknown* object) {
            T value{};
            EXPECT_EQ((As<I>(object)->*get)(&value), S_OK);
            return ToNumber(value);
          }};
}

struct AlarmClass {
  const char* className;
  const CLSID* clsid;
  USHORT tag;
  const char16_t* name;
  std::vector<Property> properties;
  // Bytes of the name, bytes of values kept outside the items, and 16 bytes for each item
  // including the name's: AlarmOutput has 38, 3 * 8 = 24 and 9 * 16 = 144.
  ULONG names, values, tables;  // what GetSize adds
  Bytes saved;                   // the file of the group holding the samples
};

// The expected files are spelled out by hand, independent of the code under test. Each has the
// header, the texts, any doubles, the group's items and last the two root items, so an offset
// follows from the sizes before it, and adding a property moves those after it.
std::vector<AlarmClass> Classes() {
  std::vector<AlarmClass> classes;

  Bytes alarm;
  // A header of 40 bytes, texts of 36 and 24 with their terminators, and six items of 16 bytes put
  // the root items at 196; those two end the file at 228.
  alarm.Header(vectors::kVersion, 2, 196, 228);
  alarm.Text(u"FileContent_GROUP").Text(u"Alarm_GROUP");
  // Values of up to four bytes sit in the item itself: GroupA_ID -2 appears as 0xFFFFFFFE. The
  // name's item gives its length, 24, and its offset, 76, instead.
  alarm.Item(vectors::kName, hxt_TYPE_STRING, 24, 76)
      .Item(0x3E08, hxt_TYPE_LONG, 1, 0xFFFFFFFE)
      .Item(0x3F08, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
      .Item(0x4008, hxt_TYPE_LONG, 1, 31)
      .Item(0x4108, hxt_TYPE_ULONG, 1, 8)
      .Item(0x4208, hxt_TYPE_ULONG, 1, 7);
  alarm.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D08, hxt_TYPE_GROUP, 6, 100);
  classes.push_back({"Alarm", &CLSID_Alarm, Alarm_GROUP, u"Alarm_GROUP",
                     {Describe("GroupA_ID", 0, -2, &IAlarm::SetGroupA_ID, &IAlarm::GetGroupA_ID),
                      Describe("GroupACondition", eAlarmConditionNone, eAlarmConditionInvalid,
                               &IAlarm::SetGroupACondition, &IAlarm::GetGroupACondition),
                      Describe("GroupB_ID", 0, 31, &IAlarm::SetGroupB_ID, &IAlarm::GetGroupB_ID),
                      Describe("GroupBCondition", eAlarmConditionNone, eAlarmConditionMinThickness,
                               &IAlarm::SetGroupBCondition, &IAlarm::GetGroupBCondition),
                      Describe("Operator", eAlarmOperatorAND, 7, &IAlarm::SetOperator, &IAlarm::GetOperator)},
                     24, 0, 96, alarm});

  // The doubles lie after the group's name, at 114, 122 and 130, in copying order.
  Bytes output;
  // The group's name ends at 76 + 38 = 114 and three doubles take 24 bytes, so the nine items
  // start at 138, the root items at 138 + 144 = 282, and the file ends at 314.
  output.Header(vectors::kVersion, 2, 282, 314);
  output.Text(u"FileContent_GROUP").Text(u"Alarm_Output_GROUP").F64(0.25).F64(2.5).F64(1000.0);
  // An item has no room for an eight-byte value and holds its offset instead. AudioOn, 0x4309, is
  // no double, so the third offset, 130, belongs to AudioFrequency at 0x4409.
  output.Item(vectors::kName, hxt_TYPE_STRING, 38, 76)
      .Item(0x3E09, hxt_TYPE_ULONG, 1, 0x80000001)
      .Item(0x3F09, hxt_TYPE_ULONG, 1, 0)
      .Item(0x4009, hxt_TYPE_ULONG, 1, 0xFFFFFFFF)
      .Item(0x4109, hxt_TYPE_DOUBLE, 1, 114)
      .Item(0x4209, hxt_TYPE_DOUBLE, 1, 122)
      .Item(0x4309, hxt_TYPE_ULONG, 1, 1)
      .Item(0x4409, hxt_TYPE_DOUBLE, 1, 130)
      .Item(0x4509, hxt_TYPE_ULONG, 1, 0xFFFFFFFF);
  output.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D09, hxt_TYPE_GROUP, 9, 138);
  classes.push_back(
      {"AlarmOutput", &CLSID_AlarmOutput, Alarm_Output_GROUP, u"Alarm_Output_GROUP",
       {Describe("AlarmAssociatedBitMask", 0, 0x80000001, &IAlarmOutput::SetAlarmAssociatedBitMask,
                 &IAlarmOutput::GetAlarmAssociatedBitMask),
        Describe("Count", 1, 0, &IAlarmOutput::SetCount, &IAlarmOutput::GetCount),
        Describe("SpeakerFrequency", eAlarmOutputSpeakerFrequencyNone, -1, &IAlarmOutput::SetSpeakerFrequency,
                 &IAlarmOutput::GetSpeakerFrequency),
        Describe("TTLInterval", 0.0, 0.25, &IAlarmOutput::SetTTLInterval, &IAlarmOutput::GetTTLInterval),
        Describe("TTLDuration", 0.1, 2.5, &IAlarmOutput::SetTTLDuration, &IAlarmOutput::GetTTLDuration),
        Describe("AudioOn", 0, 1, &IAlarmOutput::SetAudioOn, &IAlarmOutput::GetAudioOn),
        Describe("AudioFrequency", 0.0, 1000.0, &IAlarmOutput::SetAudioFrequency, &IAlarmOutput::GetAudioFrequency),
        Describe("BuzzerOn", 0, -1, &IAlarmOutput::SetBuzzerOn, &IAlarmOutput::GetBuzzerOn)},
       38, 24, 144, output});

  // GroupID is one byte in the file.
  Bytes analog;
  // The three items start at 40 + 36 + 40 = 116 and the root items at 116 + 48 = 164. The one-byte
  // GroupID still takes a full item of 16 bytes.
  analog.Header(vectors::kVersion, 2, 164, 196);
  analog.Text(u"FileContent_GROUP").Text(u"Analog_Output_GROUP");
  analog.Item(vectors::kName, hxt_TYPE_STRING, 40, 76)
      .Item(0x3E0D, hxt_TYPE_UCHAR, 1, 0xFF)
      .Item(0x3F0D, hxt_TYPE_ULONG, 1, 4);
  analog.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3D0D, hxt_TYPE_GROUP, 3, 116);
  classes.push_back({"AnalogOutput", &CLSID_AnalogOutput, Analog_Output_GROUP, u"Analog_Output_GROUP",
                     {Describe("GroupID", 0, 255, &IAnalogOutput::SetGroupID, &IAnalogOutput::GetGroupID),
                      Describe("DataType", eAnalogOutputDataType_Off, eAnalogOutputDataType_Invalid,
                               &IAnalogOutput::SetDataType, &IAnalogOutput::GetDataType)},
                     40, 0, 48, analog});
  return classes;
}

// One of the three groups, with the operations every test reaches through its class interface.
struct AlarmGroup : IUnknownPtr {
  // Converting to an interface pointer queries for the interface and gives null when the object
  // lacks it, so the first match picks the class. The last return tests nothing: an object that is
  // neither of the first two must be an AnalogOutput.
  HRESULT GetSize(ULONG* names, ULONG* values, ULONG* tables) const {
    if (IAlarmPtr alarm = *this) return alarm->GetSize(names, values, tables);
    if (IAlarmOutputPtr output = *this) return output->GetSize(names, values, tables);
    return IAnalogOutputPtr(*this)->GetSize(names, values, tables);
  }
  HRESULT Transfert(const AlarmGroup& destination) const {
    if (IAlarmPtr alarm = *this) return alarm->Transfert(IAlarmPtr(destination));
    if (IAlarmOutputPtr output = *this) return output->Transfert(IAlarmOutputPtr(destination));
    return IAnalogOutputPtr(*this)->Transfert(IAnalogOutputPtr(destination));
  }
  HRESULT CreateDefaultTree() const {
    if (IAlarmPtr alarm = *this) return alarm->CreateDefaultTree();
    if (IAlarmOutputPtr output = *this) return output->CreateDefaultTree();
    return IAnalogOutputPtr(*this)->CreateDefaultTree();
  }
  HRESULT InitWithFileOrDefault() const {
    if (IAlarmPtr alarm = *this) return alarm->InitWithFileOrDefault();
    if (IAlarmOutputPtr output = *this) return output->InitWithFileOrDefault();
    return IAnalogOutputPtr(*this)->InitWithFileOrDefault();
  }
  // Without this the inherited arrow would lead to IUnknown, and `group->GetSize` would not reach
  // the wrappers above.
  const AlarmGroup* operator->() const { return this; }
};

class Alarms : public setupobject_test::SetupObject {
 protected:
  AlarmGroup New(const AlarmClass& c) { return Make<AlarmGroup>(*c.clsid, c.name); }
  ULONG SaveGroup(const AlarmClass& c, const AlarmGroup& source) { return Save(source, *c.clsid, c.tag, c.name); }
  AlarmGroup Reopen(const AlarmClass& c) { return OpenGroup<AlarmGroup>(*c.clsid, c.name); }
  static void Fill(const AlarmClass& c, const AlarmGroup& group) {
    for (const Property& p : c.properties) EXPECT_EQ(p.set(group, p.sample), S_OK) << p.name;
  }
  static void ExpectSamples(const AlarmClass& c, const AlarmGroup& group) {
    for (const Property& p : c.properties) EXPECT_EQ(p.get(group), p.sample) << p.name;
  }
};

// Binary clients call a method by its position in the vtable. IUnknown and IDispatch take slots 0
// to 6, so the interfaces' own methods start at 7, and Alarm's five property pairs fill 7 to 16.
// The audio and buzzer accessors of AlarmOutput stand after Transfert, at 22 to 27, which leaves
// the earlier slots in place.
TEST_F(Alarms, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  const Case cases[] = {
      {SlotOf(&IAlarm::SetGroupA_ID), 7},
      {SlotOf(&IAlarm::GetOperator), 16},
      {SlotOf(&IAlarm::CreateDefaultTree), 17},
      {SlotOf(&IAlarm::GetSize), 18},
      {SlotOf(&IAlarm::InitWithFileOrDefault), 19},
      {SlotOf(&IAlarm::Transfert), 21},
      {SlotOf(&IAlarmOutput::SetAlarmAssociatedBitMask), 7},
      {SlotOf(&IAlarmOutput::GetTTLDuration), 16},
      {SlotOf(&IAlarmOutput::CreateDefaultTree), 17},
      {SlotOf(&IAlarmOutput::GetSize), 18},
      {SlotOf(&IAlarmOutput::Transfert), 21},
      {SlotOf(&IAlarmOutput::SetAudioOn), 22},
      {SlotOf(&IAlarmOutput::GetBuzzerOn), 27},
      {SlotOf(&IAnalogOutput::SetGroupID), 7},
      {SlotOf(&IAnalogOutput::GetDataType), 10},
      {SlotOf(&IAnalogOutput::CreateDefaultTree), 11},
      {SlotOf(&IAnalogOutput::GetSize), 12},
      {SlotOf(&IAnalogOutput::Refresh), 14},
      {SlotOf(&IAnalogOutput::Transfert), 15},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// Lookup by ProgID goes by the registered text, so the strings are pinned to the letter,
// AlarmOuput included.
TEST_F(Alarms, TheAlarmOutputRegistersUnderItsOwnProgId) {
  struct Case {
    const CLSID* clsid;
    const char16_t* progId;
    const char16_t* independent;
    const char16_t* description;
  };
  const Case cases[] = {
      {&CLSID_Alarm, u"Setupmodel.Alarm.1", u"Setupmodel.Alarm", u"Alarm Class"},
      {&CLSID_AlarmOutput, u"Setupmodel.AlarmOuput.1", u"Setupmodel.AlarmOuput", u"AlarmOuput Class"},
      {&CLSID_AnalogOutput, u"Setupmodel.AnalogOutput.1", u"Setupmodel.AnalogOutput", u"AnalogOutput Class"},
  };
  for (const Case& c : cases) {
    const platform::TypeLibraryClass* entry = TYPELIB_Hxtiff.FindClass(*c.clsid);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::u16string(entry->registration.progId), c.progId);
    EXPECT_EQ(std::u16string(entry->registration.versionIndependentProgId), c.independent);
    EXPECT_EQ(std::u16string(entry->registration.description), c.description);
  }
}

TEST_F(Alarms, NewGroupsHoldTheirDefaults) {
  for (const AlarmClass& c : Classes()) {
    SCOPED_TRACE(c.className);
    AlarmGroup group = New(c);
    for (const Property& p : c.properties) EXPECT_EQ(p.get(group), p.defaultValue) << p.name;
    EXPECT_EQ(group->CreateDefaultTree(), S_OK) << "a leaf makes no children";
  }
  // Checked after the loop, so it covers creating the groups of all three classes and their
  // CreateDefaultTree calls.
  EXPECT_TRUE(parent.notices.empty()) << "defaults are no change";
}

// Follows the samples from memory through a saved file and a reopened group to a copy, checking
// after each passage, so a failure shows where a value changed.
TEST_F(Alarms, ValuesOutsideTheirRangeAreStoredUnchangedInMemoryAndInAFile) {
  for (const AlarmClass& c : Classes()) {
    SCOPED_TRACE(c.className);
    AlarmGroup source = New(c);
    Fill(c, source);
    ExpectSamples(c, source);

    const ULONG announced = SaveGroup(c, source);
    EXPECT_EQ(HostContent(kHostPath), c.saved.str()) << "the exact bytes of the saved group";
    // For Alarm the group announces 24 + 0 + 96 = 120 of the 228 bytes, which leaves 108 for the
    // frame: header 40, root name 36 and root items 32.
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "GetSize is what the save writes";

    AlarmGroup opened = Reopen(c);
    ExpectSamples(c, opened);
    // GetSize adds to what it is given, so the counters must start at 0 for their sum to be the
    // group's size.
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names + values + tables, announced) << "an opened group announces what it holds";
    AlarmGroup copy = New(c);
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    ExpectSamples(c, copy);
    // The classes share one path, so the file is closed before the next pass saves to it.
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(Alarms, GetSizeCountsTheNameTheItemsAndTheDoubles) {
  for (const AlarmClass& c : Classes()) {
    SCOPED_TRACE(c.className);
    // Distinct starting values show that GetSize adds instead of assigning and that no two
    // counters are swapped: AlarmOutput must give 1038, 2024 and 3144.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(New(c)->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 1000 + c.names);
    EXPECT_EQ(values, 2000 + c.values);
    EXPECT_EQ(tables, 3000 + c.tables);
  }
}

TEST_F(Alarms, InitWithFileOrDefaultRestoresTheDefaultsInMemoryOnly) {
  for (const AlarmClass& c : Classes()) {
    SCOPED_TRACE(c.className);
    AlarmGroup group = New(c);
    Fill(c, group);
    ASSERT_EQ(group->InitWithFileOrDefault(), S_OK);
    for (const Property& p : c.properties) EXPECT_EQ(p.get(group), p.defaultValue) << p.name;

    // The lambda runs at once, and the group it returns lives until the save has ended; afterwards
    // the samples are read from the file.
    SaveGroup(c, [&] {
      AlarmGroup filled = New(c);
      Fill(c, filled);
      return filled;
    }());
    AlarmGroup opened = Reopen(c);
    // On a group opened from a file the call succeeds and leaves the stored values alone, unlike
    // the memory case above.
    ASSERT_EQ(opened->InitWithFileOrDefault(), S_OK);
    ExpectSamples(c, opened);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

}  // namespace
