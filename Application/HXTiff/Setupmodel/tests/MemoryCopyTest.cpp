// An opened file copied into memory: the memory document holds what the class interfaces would
// have given it, value for value and child for child, with the same "modified" state and notice,
// however the copy reaches its groups.
#include <memory>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/HXTIFF50.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Application/HXTiff/Setupmodel/tests/GatePlaces.h"
#include "Application/HXTiff/Setupmodel/tests/NoticeFixture.h"

namespace document_test {
namespace {

using setup_test::GateValues;
using setup_test::kDefaultGates;
constexpr ULONG kDefaultTcgPoints = 16;

// What a copy left behind: the bytes its document saves, its "modified" flag and the notices
// its window heard.
struct CopyResult {
  std::string saved;
  LONG modified = -1;
  size_t notices = 0;
};

class MemoryCopy : public NoticedDocument {
 protected:
  void TearDown() override {
    hxtiff::CHXTGroupBase::SetDirectCopies(true);
    NoticedDocument::TearDown();
  }

  // A memory document told to its window, with its standard tree or as a bare root.
  IHXTIFF50Ptr Destination(E_HXTIFF_FILE_TYPE type, bool standardTree) {
    IHXTIFF50Ptr root;
    EXPECT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(root->InitHXTIFF(vectors::kVersion, E_HXTIFF_MODE_MEMORY, type, E_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
    EXPECT_EQ(root->SetMainWnd(&mainWnd), S_OK);
    if (standardTree) {
      EXPECT_EQ(root->CreateStandardTree(), S_OK);
    }
    driver.PumpUntilIdle();
    log->Clear();
    return root;
  }

  // The file at `path` copied into memory, directly or through the class interfaces.
  IHXTIFF50Ptr CopyOf(const char16_t* path, E_HXTIFF_FILE_TYPE type, bool direct, bool standardTree) {
    hxtiff::CHXTGroupBase::SetDirectCopies(direct);
    IHXTIFF50Ptr copy = Destination(type, standardTree);
    IHXTIFF50Ptr opened = Reopen(path, type);
    EXPECT_EQ(opened->Transfert(copy, 0), S_OK) << platform::ToUtf8(Described());
    hxtiff::CHXTGroupBase::SetDirectCopies(true);
    return copy;
  }
  CopyResult Result(IHXTIFF50* copy, E_HXTIFF_FILE_TYPE type) {
    CopyResult result;
    driver.PumpUntilIdle();
    result.notices = log->Count(kDocumentModifiedMessage);
    copy->IsModified(&result.modified);
    EXPECT_EQ(Save(copy, kSecond, type), S_OK) << platform::ToUtf8(Described());
    result.saved = Host(kSecond);
    return result;
  }

  // Every value, text and block of every group and the order of every list are in the saved
  // bytes: the direct copy and the one through the class interfaces save the same file.
  void ExpectTheSameCopies(const char16_t* path, E_HXTIFF_FILE_TYPE type) {
    for (bool standardTree : {true, false}) {
      SCOPED_TRACE(standardTree ? "into a standard tree" : "into a bare root");
      const CopyResult setters = Result(CopyOf(path, type, false, standardTree), type);
      const CopyResult direct = Result(CopyOf(path, type, true, standardTree), type);
      ASSERT_GT(setters.saved.size(), 0u);
      EXPECT_TRUE(direct.saved == setters.saved) << "saved " << direct.saved.size() << " against "
                                                 << setters.saved.size() << " bytes";
      EXPECT_EQ(direct.modified, setters.modified);
      EXPECT_EQ(direct.notices, setters.notices);
      EXPECT_EQ(direct.notices, static_cast<size_t>(direct.modified)) << "a first change is told, once";
    }
  }

  static void ExpectAtItsPlace(IVqdUT_Gate* gate, const GateValues& place) {
    EXPECT_EQ(gate->GetStartValue(), place.start);
    EXPECT_EQ(gate->GetRangeValue(), place.range);
    EXPECT_EQ(gate->GetLevelValue(), place.level);
    EXPECT_EQ(gate->GetMeasurementModeValue(), place.mode);
  }
  // A context as AddContext makes it: beam, A-scan, a TCG curve of its default points, gates I, A, B.
  static void ExpectANewContext(IVqdUT_Context* context) {
    EXPECT_EQ(context->GetTCGGroupValue()->GetTCGPointQtyValue(), kDefaultTcgPoints);
    EXPECT_NE(context->GetBeamGroupValue(), nullptr);
    EXPECT_NE(context->GetAscanGroupValue(), nullptr);
    ASSERT_EQ(context->GetGateQtyValue(), 3u);
    for (USHORT n = 0; n < 3; ++n) ExpectAtItsPlace(context->GetGateValue(n), kDefaultGates[n]);
  }
};

TEST_F(MemoryCopy, TheDefaultSetupsAreCopiedAsTheClassInterfacesCopyThem) {
  for (E_HXTIFF_FILE_TYPE type : {E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(Save(Memory(type), kFirst, type), S_OK) << platform::ToUtf8(Described());
    ExpectTheSameCopies(kFirst, type);
  }
}

// Tens of contexts with curves of every length around the default, gates added and removed,
// texts, blocks, and a value away from its default in each class of the tree.
IHXTIFF50Ptr VariedSetup(Documents& documents) {
  IHXTIFF50Ptr document = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup = document->GetSetupGroupValue();
  EXPECT_EQ(setup->SetCurrentGroup(2), S_OK);
  IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
  EXPECT_EQ(information->SetHeader(_bstr_t(u"Weld line, second series")), S_OK);  // mirrored by a hook
  IGenInfoUserFieldPtr field = information->AddGenInfoUserFieldValue();
  EXPECT_EQ(field->SetName(_bstr_t(u"Operator")), S_OK);
  EXPECT_EQ(field->SetValue(_bstr_t(u"J. Doe")), S_OK);
  const ULONG pointCounts[] = {0, 1, 2, 15, 16, 17, 40};
  ULONG made = 0;
  while (setup->GetGroupUTQtyValue() < 3) setup->AddGroupUTValue();
  for (ULONG g = 0; g < 3; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    EXPECT_EQ(group->SetMaterialVelocity(5900.0 + g), S_OK);
    while (group->GetContextQtyValue() < 13) group->AddContextValue();
    EXPECT_EQ(group->RemoveContext(4), S_OK);  // from the middle
    IProbeUTPtr probe = group->GetProbeQtyValue() ? group->GetProbeValue(0) : group->AddProbeValue();
    EXPECT_EQ(probe->SetFrequency(2.25e6 + g), S_OK);
    while (probe->GetProbeUTCharacterisationQtyValue() < 2) probe->AddProbeUTCharacterisationValue();
    EXPECT_EQ(probe->GetProbeUTCharacterisationValue(1)->SetBlockName(_bstr_t(g ? u"V" : u"")), S_OK);
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c, ++made) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      EXPECT_EQ(context->SetGain(12.5 + c), S_OK);
      EXPECT_EQ(context->SetPreTrig(1e-6 * c), S_OK);
      if (c % 3 == 0) {
        EXPECT_EQ(context->SetName(_bstr_t(c % 2 ? u"Context with a long name of its own" : u"C")), S_OK);
      }
      // Gates: the three defaults, more of them, fewer, none.
      for (ULONG more = 0; more < made % 3; ++more) context->AddGateValue();
      if (made % 4 == 1) {
        EXPECT_EQ(context->RemoveGate(0), S_OK);
      }
      if (made % 7 == 3) {
        while (context->GetGateQtyValue()) EXPECT_EQ(context->RemoveGate(0), S_OK);
      }
      if (context->GetGateQtyValue()) {
        IVqdUT_GatePtr gate = context->GetGateValue(context->GetGateQtyValue() - 1);
        EXPECT_EQ(gate->SetLevel(static_cast<char>(40 + c)), S_OK);
        EXPECT_EQ(gate->SetThresholdType(VqdUTGate_THRESHOLD_TYPE_ABS), S_OK);
      }
      IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
      EXPECT_EQ(tcg->SetCurveMode(eSizingCurve_DAC), S_OK);
      const ULONG points = pointCounts[made % std::size(pointCounts)];
      while (tcg->GetTCGPointQtyValue() > points) EXPECT_EQ(tcg->RemoveTCGPoint(0), S_OK);
      while (tcg->GetTCGPointQtyValue() < points) tcg->AddTCGPointValue();
      for (ULONG p = 0; p < points; p += 5) {
        EXPECT_EQ(tcg->GetTCGPointValue(p)->SetTime(1e-6 * p), S_OK);
        EXPECT_EQ(tcg->GetTCGPointValue(p)->SetGain(6.0 + p), S_OK);
      }
      EXPECT_EQ(context->GetAscanGroupValue()->SetRange(4e-5 + 1e-6 * c), S_OK);
      IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
      EXPECT_EQ(beam->SetRefractedAngle(45.0 + c), S_OK);
      std::vector<SElementSetting> elements(1 + c % 3);
      for (size_t e = 0; e < elements.size(); ++e) elements[e].dReceiverDelay = 0.5 * static_cast<double>(e + c);
      EXPECT_EQ(beam->SetElementSettings(elements.data(), static_cast<ULONG>(elements.size() * sizeof(SElementSetting))),
                S_OK);
    }
  }
  std::vector<ULONG> note(700);
  for (ULONG i = 0; i < note.size(); ++i) note[i] = 0xA0000000u + i;
  EXPECT_EQ(document->GetApplicationGroupValue()->GetTessivorGroupValue()->SetVocalAnnotation(note.data(), 4 * 700),
            S_OK);
  return document;
}

TEST_F(MemoryCopy, AVariedSetupIsCopiedAsTheClassInterfacesCopyIt) {
  ASSERT_EQ(Save(VariedSetup(*this), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  ExpectTheSameCopies(kFirst, E_HXTIFF_FILE_TYPE_UT);

  // The lists are the file's, whatever their classes would have made by default.
  IHXTIFF50Ptr copy = CopyOf(kFirst, E_HXTIFF_FILE_TYPE_UT, true, false);
  IGroupUTPtr group = copy->GetSetupGroupValue()->GetGroupUTValue(0);
  ASSERT_EQ(group->GetContextQtyValue(), 12u);
  const ULONG expected[] = {0, 1, 2, 15, 16, 17, 40};
  for (ULONG c = 0; c < 7; ++c) {
    EXPECT_EQ(group->GetContextValue(c)->GetTCGGroupValue()->GetTCGPointQtyValue(), expected[c]) << "context " << c;
  }
  EXPECT_EQ(group->GetContextValue(3)->GetGateQtyValue(), 0u);
  EXPECT_EQ(group->GetContextValue(1)->GetGateQtyValue(), 3u);  // one added, the first removed
  EXPECT_EQ(group->GetContextValue(2)->GetGateQtyValue(), 5u);

  // A context added to the copy afterwards is a whole new one.
  IVqdUT_ContextPtr added = group->AddContextValue();
  ExpectANewContext(added);
}

// Rewrites a saved document before its file is closed: the first context of the first channel
// group loses its curve; the second its gates, which come back as two groups holding their
// threshold alone; the third's curve gives way to one holding its curve mode alone.
struct Pruning {
  static HRESULT Prune(IHXTIFF50* saved, void*) {
    try {
      IHXTGroupPtr root(saved);
      IFilePtr file;
      if (HRESULT hr = root->GetIFile(&file); FAILED(hr)) return hr;
      IGroupUTPtr group = saved->GetSetupGroupValue()->GetGroupUTValue(0);
      auto node = [](IUnknown* object) {
        HXTIFF_NODE_PTR found = nullptr;
        platform::CheckResult(IHXTGroupPtr(object)->GethGroup(&found), object, IID_IHXTGroup);
        return found;
      };
      IVqdUT_ContextPtr withoutCurve = group->GetContextValue(0);
      platform::CheckResult(file->RemoveGroup(node(withoutCurve->GetTCGGroupValue()), node(withoutCurve)), file,
                            IID_IFile);

      IVqdUT_ContextPtr bareGates = group->GetContextValue(1);
      const HXTIFF_NODE_PTR context = node(bareGates);
      std::vector<HXTIFF_NODE_PTR> gates;
      for (ULONG n = 0; n < bareGates->GetGateQtyValue(); ++n) gates.push_back(node(bareGates->GetGateValue(n)));
      for (HXTIFF_NODE_PTR gate : gates) platform::CheckResult(file->RemoveGroup(gate, context), file, IID_IFile);
      for (ULONG threshold : {0u, 2u}) {
        HXTIFF_NODE_PTR gate = nullptr;
        platform::CheckResult(file->CreateGroup(VqdUT_Gate_GROUP, _bstr_t(u"VqdUT_Gate_GROUP"), context, &gate), file,
                              IID_IFile);
        platform::CheckResult(file->ReplaceItemValue(gate, VqdUT_Gate_THRESHOLD_TYPE, hxt_TYPE_ULONG, 4, 1,
                                                     reinterpret_cast<BYTE*>(&threshold)),
                              file, IID_IFile);
      }

      IVqdUT_ContextPtr bareCurve = group->GetContextValue(2);
      platform::CheckResult(file->RemoveGroup(node(bareCurve->GetTCGGroupValue()), node(bareCurve)), file, IID_IFile);
      HXTIFF_NODE_PTR curve = nullptr;
      platform::CheckResult(
          file->CreateGroup(VqdUT_TCG_GROUP, _bstr_t(u"VqdUT_TCG_GROUP"), node(bareCurve), &curve), file, IID_IFile);
      ULONG mode = 1;
      platform::CheckResult(
          file->ReplaceItemValue(curve, VqdUT_TCG_CURVE_MODE, hxt_TYPE_ULONG, 4, 1, reinterpret_cast<BYTE*>(&mode)),
          file, IID_IFile);
      return S_OK;
    } catch (const _com_error& e) {
      return e.Error();
    }
  }
};

TEST_F(MemoryCopy, GroupsAndValuesAFileLacksAreWhatTheClassesGiveThem) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr source = document->GetSetupGroupValue()->GetGroupUTValue(0);
  while (source->GetContextQtyValue() < 4) source->AddContextValue();
  hxtiff::SaveRequest request;
  request.fileName = kFirst;
  request.version = vectors::kVersion;
  request.writeData = &Pruning::Prune;
  ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK) << platform::ToUtf8(Described());
  ExpectTheSameCopies(kFirst, E_HXTIFF_FILE_TYPE_UT);

  for (bool standardTree : {true, false}) {
    SCOPED_TRACE(standardTree ? "into a standard tree" : "into a bare root");
    IHXTIFF50Ptr copy = CopyOf(kFirst, E_HXTIFF_FILE_TYPE_UT, true, standardTree);
    IGroupUTPtr group = copy->GetSetupGroupValue()->GetGroupUTValue(0);
    ASSERT_EQ(group->GetContextQtyValue(), 4u);

    IVqdUT_TCG* none = nullptr;
    EXPECT_EQ(group->GetContextValue(0)->GetTCGGroup(&none), E_FAIL) << "no curve in the file, none in memory";
    EXPECT_EQ(none, nullptr);

    // Gates the file gives without their places are at the places of gates I and A.
    IVqdUT_ContextPtr bareGates = group->GetContextValue(1);
    ASSERT_EQ(bareGates->GetGateQtyValue(), 2u);
    for (USHORT n = 0; n < 2; ++n) {
      IVqdUT_GatePtr gate = bareGates->GetGateValue(n);
      ExpectAtItsPlace(gate, kDefaultGates[n]);
      EXPECT_EQ(gate->GetThresholdTypeValue(), n ? VqdUTGate_THRESHOLD_TYPE_NEG : VqdUTGate_THRESHOLD_TYPE_ABS);
      EXPECT_EQ(static_cast<LONG>(gate->GetSynchronisationValue()), -1);  // the class's default
    }

    // A curve without its points or its other values: none, and the class's defaults.
    IVqdUT_TCGPtr bareCurve = group->GetContextValue(2)->GetTCGGroupValue();
    EXPECT_EQ(bareCurve->GetTCGPointQtyValue(), 0u);
    EXPECT_EQ(bareCurve->GetCurveModeValue(), eSizingCurve_DAC);
    EXPECT_EQ(bareCurve->GetActivePointQtyValue(), 1);

    ExpectANewContext(group->GetContextValue(3));
    ExpectANewContext(group->AddContextValue());
  }
}

// Long and short lists, into destinations that already hold elements of them (a standard tree's
// curve points and gates) and into ones that hold none: each element of the copy is the file's in
// its place, at its index, and is its list's child.
TEST_F(MemoryCopy, EveryElementOfAListIsTheFilesAtItsPlace) {
  const ULONG pointCounts[] = {1, kDefaultTcgPoints - 1, kDefaultTcgPoints + 1, 32, 33, 70};
  const ULONG gateCounts[] = {1, 3, 4, 40, 0, 2};
  auto time = [](ULONG context, ULONG point) { return 1e-6 * (point + 1) + 1e-3 * context; };
  auto gain = [](ULONG context, ULONG point) { return 0.5 * point + 10.0 * context; };
  auto level = [](ULONG context, ULONG gate) { return static_cast<char>(gate % 100 + context); };
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr source = document->GetSetupGroupValue()->GetGroupUTValue(0);
  while (source->GetContextQtyValue() < std::size(pointCounts)) source->AddContextValue();
  for (ULONG c = 0; c < std::size(pointCounts); ++c) {
    IVqdUT_ContextPtr context = source->GetContextValue(c);
    IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
    while (tcg->GetTCGPointQtyValue() > pointCounts[c]) ASSERT_EQ(tcg->RemoveTCGPoint(0), S_OK);
    while (tcg->GetTCGPointQtyValue() < pointCounts[c]) tcg->AddTCGPointValue();
    for (ULONG p = 0; p < pointCounts[c]; ++p) {
      ASSERT_EQ(tcg->GetTCGPointValue(p)->SetTime(time(c, p)), S_OK);
      ASSERT_EQ(tcg->GetTCGPointValue(p)->SetGain(gain(c, p)), S_OK);
    }
    while (context->GetGateQtyValue() > gateCounts[c]) ASSERT_EQ(context->RemoveGate(0), S_OK);
    while (context->GetGateQtyValue() < gateCounts[c]) context->AddGateValue();
    for (ULONG g = 0; g < gateCounts[c]; ++g) ASSERT_EQ(context->GetGateValue(g)->SetLevel(level(c, g)), S_OK);
  }
  ASSERT_EQ(Save(document, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());

  auto expectChild = [](IUnknown* element, IUnknown* list, ULONG index) {
    IHXTGroupPtr group(element);
    USHORT at = 0;
    ASSERT_EQ(group->GetIndex(&at), S_OK);
    EXPECT_EQ(at, index);
    IHXTGroupPtr parent;
    ASSERT_EQ(group->GetParent(&parent), S_OK);
    EXPECT_EQ(IUnknownPtr(parent), IUnknownPtr(list));
  };
  for (bool standardTree : {true, false}) {
    SCOPED_TRACE(standardTree ? "into a standard tree" : "into a bare root");
    IHXTIFF50Ptr copy = CopyOf(kFirst, E_HXTIFF_FILE_TYPE_UT, true, standardTree);
    IGroupUTPtr group = copy->GetSetupGroupValue()->GetGroupUTValue(0);
    ASSERT_EQ(group->GetContextQtyValue(), std::size(pointCounts));
    for (ULONG c = 0; c < std::size(pointCounts); ++c) {
      SCOPED_TRACE(c);
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
      ASSERT_EQ(tcg->GetTCGPointQtyValue(), pointCounts[c]);
      for (ULONG p = 0; p < pointCounts[c]; ++p) {
        IVqdUT_TCGPointPtr point = tcg->GetTCGPointValue(p);
        EXPECT_EQ(point->GetTimeValue(), time(c, p)) << "point " << p;
        EXPECT_EQ(point->GetGainValue(), gain(c, p)) << "point " << p;
        expectChild(point, tcg, p);
      }
      ASSERT_EQ(context->GetGateQtyValue(), gateCounts[c]);
      for (ULONG g = 0; g < gateCounts[c]; ++g) {
        IVqdUT_GatePtr gate = context->GetGateValue(g);
        EXPECT_EQ(gate->GetLevelValue(), level(c, g)) << "gate " << g;
        expectChild(gate, context, g);
      }
    }
  }
}

// ---- User fields and the preview's -----------------------------------------------------------

struct ShownField {
  std::u16string name, value;
  LONG enable = 0;
  bool operator==(const ShownField&) const = default;
};
void PrintTo(const ShownField& f, std::ostream* out) {
  *out << '{' << platform::ToUtf8(f.name) << ", " << platform::ToUtf8(f.value) << ", " << f.enable << '}';
}
std::u16string TextOf(const _bstr_t& text) {
  const WCHAR* characters = text;
  return characters ? std::u16string(characters) : std::u16string();
}
std::vector<ShownField> FieldsOf(IGeneralInformation* information) {
  std::vector<ShownField> fields;
  for (ULONG n = 0; n < information->GetGenInfoUserFieldQtyValue(); ++n) {
    IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(n);
    fields.push_back({TextOf(field->GetNameValue()), TextOf(field->GetValueValue()), field->GetEnableValue()});
  }
  return fields;
}
std::vector<ShownField> FieldsOf(IPreview* preview) {
  std::vector<ShownField> fields;
  for (ULONG n = 0; n < preview->GetPreviewUserFieldQtyValue(); ++n) {
    IPreviewUserFieldPtr field = preview->GetPreviewUserFieldValue(n);
    fields.push_back({TextOf(field->GetNameValue()), TextOf(field->GetValueValue()), field->GetEnableValue()});
  }
  return fields;
}

// Appends to the saved general information a user field holding its enable flag alone.
HRESULT AppendBareField(IHXTIFF50* saved, void*) {
  try {
    IHXTGroupPtr information(saved->GetGeneralInformationGroupValue());
    IFilePtr file;
    platform::CheckResult(information->GetIFile(&file), information, IID_IHXTGroup);
    HXTIFF_NODE_PTR node = nullptr, field = nullptr;
    platform::CheckResult(information->GethGroup(&node), information, IID_IHXTGroup);
    platform::CheckResult(file->CreateGroup(GenInfoUserField_GROUP, _bstr_t(u"GenInfoUserField_GROUP"), node, &field),
                          file, IID_IFile);
    ULONG enable = 1;
    platform::CheckResult(
        file->ReplaceItemValue(field, GenInfoUserField_ENABLE, hxt_TYPE_ULONG, 4, 1, reinterpret_cast<BYTE*>(&enable)),
        file, IID_IFile);
    return S_OK;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

// Lists of user fields longer and shorter than the ten a new document has, a preview holding
// more fields than the list, and a field the file holds without its texts: the copy's preview
// shows what the copy's steps one by one leave there (worked out by hand below: the ten fields a
// new general information makes take the preview's first ten places, a longer list's added ones
// the next, a shorter list's removed ones leave from the end, each at the same place on the
// preview), and the copy marks and tells as the class interfaces' copy does.
TEST_F(MemoryCopy, TheCopysPreviewShowsItsUserFieldsAsEachChangeLeavesThem) {
  const std::vector<ShownField> defaults = {
      {u"Contractor", u"Name"}, {u"Technician", u"Name"}, {u"Customer", u"Name"},    {u"Project", u"Name"},
      {u"Site", u"Name"},       {u"Part Number", u"Name"}, {u"Procedure", u"Name"}, {},
      {},                       {},
  };
  const ShownField welder{u"Welder", u"Jo", 1}, a{u"A", u"1", 1}, b{u"B", u"2"}, bare{u"", u"", 1};
  const ShownField p{u"P", u"p"}, q{u"Q", u"q"}, r{u"R", u"r"}, x{u"X", u"x"}, y{u"Y", u"y"}, z{u"Z", u"z"};
  auto list = [&](ULONG kept, std::vector<ShownField> after) {
    std::vector<ShownField> fields(defaults.begin(), defaults.begin() + kept);
    if (kept) fields[0] = welder;
    fields.insert(fields.end(), after.begin(), after.end());
    return fields;
  };
  struct Shape {
    const char* name;
    ULONG kept;                      // of the ten fields of a new document, from the front
    std::vector<ShownField> added;   // after them
    std::vector<ShownField> extra;   // on the preview alone, after its fields
    ULONG dropped;                   // of the preview's fields, from the end
    bool bareField;                  // appended in the file
    std::vector<ShownField> fields;  // of the copy's general information
    std::vector<ShownField> shown;   // by the copy's preview
    std::vector<ShownField> shownInStandardTree;
  };
  const Shape shapes[] = {
      {"a list past the ten", 10, {a, b}, {}, 0, false, list(10, {a, b}), list(10, {a, b}), list(10, {a, b})},
      // The preview's list grows again for the fields past its end.
      {"a list past the preview's", 10, {a, b}, {}, 2, false, list(10, {a, b}), list(10, {a, b}),
       list(10, {a, b})},
      // The ten fields take places 0-9 (x, y, z among them), then 9, 8 and 7 go.
      {"a shorter list under a longer preview", 7, {}, {x, y, z, p, q, r}, 0, false, list(7, {}),
       list(7, {p, q, r}), list(7, {p, q, r})},
      // The copy's field keeps its default texts. A standard tree's preview holds the file's
      // fields, none, before the general information is copied; a bare root's gets the ten.
      {"a field without texts at the front", 0, {}, {}, 0, true, {{u"Contractor", u"Name", 1}},
       {{u"Contractor", u"Name", 1}}, {}},
      // The added fields take places 10 and 11: x gives way.
      {"a field without texts past the ten", 10, {a}, {x}, 0, true, list(10, {a, bare}), list(10, {a, bare}),
       list(10, {a, bare})},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
    IPreviewPtr preview = document->GetPreviewGroupValue();
    while (information->GetGenInfoUserFieldQtyValue() > shape.kept)
      ASSERT_EQ(information->RemoveGenInfoUserField(information->GetGenInfoUserFieldQtyValue() - 1), S_OK);
    auto give = [](IGenInfoUserField* field, const ShownField& f) {
      ASSERT_EQ(field->SetName(_bstr_t(f.name.c_str())), S_OK);
      ASSERT_EQ(field->SetValue(_bstr_t(f.value.c_str())), S_OK);
      ASSERT_EQ(field->SetEnable(f.enable), S_OK);
    };
    if (shape.kept) give(information->GetGenInfoUserFieldValue(0), welder);
    for (const ShownField& f : shape.added) give(information->AddGenInfoUserFieldValue(), f);
    for (const ShownField& f : shape.extra) {
      IPreviewUserFieldPtr field = preview->AddPreviewUserFieldValue();
      ASSERT_EQ(field->SetName(_bstr_t(f.name.c_str())), S_OK);
      ASSERT_EQ(field->SetValue(_bstr_t(f.value.c_str())), S_OK);
    }
    for (ULONG n = 0; n < shape.dropped; ++n)
      ASSERT_EQ(preview->RemovePreviewUserField(preview->GetPreviewUserFieldQtyValue() - 1), S_OK);
    hxtiff::SaveRequest request;
    request.fileName = kFirst;
    request.version = vectors::kVersion;
    if (shape.bareField) request.writeData = &AppendBareField;
    ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK) << platform::ToUtf8(Described());
    ExpectTheSameCopies(kFirst, E_HXTIFF_FILE_TYPE_UT);

    for (bool standardTree : {true, false}) {
      SCOPED_TRACE(standardTree ? "into a standard tree" : "into a bare root");
      IHXTIFF50Ptr copy = CopyOf(kFirst, E_HXTIFF_FILE_TYPE_UT, true, standardTree);
      EXPECT_EQ(FieldsOf(copy->GetGeneralInformationGroupValue()), shape.fields);
      EXPECT_EQ(FieldsOf(copy->GetPreviewGroupValue()), standardTree ? shape.shownInStandardTree : shape.shown);
    }
  }
}

}  // namespace
}  // namespace document_test
