// The document root: default documents, the safe save, opening, copying, sizes and the
// preview-only reader.
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"
#include "Platform/Kernel/Text.h"

namespace document_test {
namespace {

// An ultrasound document grown to `groups` channel groups of at least `contexts` contexts each;
// `each` is handed every one of those contexts with its group's and its own number.
template <typename Each>
void GrowContexts(IHXTIFF50* document, ULONG groups, ULONG contexts, Each each) {
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < groups) setup->AddGroupUTValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() < contexts) group->AddContextValue();
    for (ULONG c = 0; c < contexts; ++c) each(g, c, group->GetContextValue(c));
  }
}

class DocumentKinds : public Document, public ::testing::WithParamInterface<E_HXTIFF_FILE_TYPE> {};

TEST_P(DocumentKinds, SavedReopenedCopiedAndSavedAgainGivesTheSameBytes) {
  const E_HXTIFF_FILE_TYPE type = GetParam();
  IHXTIFF50Ptr document = Memory(type);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(document->GetSize(&names, &values, &tables, 1), S_OK);
  ASSERT_EQ(Save(document, kFirst, type), S_OK) << platform::ToUtf8(Described());
  const std::string first = Host(kFirst);
  // A default document saved into a default tree only grows: its file is exactly its size.
  EXPECT_EQ(first.size(), names + values + tables);

  IHXTIFF50Ptr opened = Reopen(kFirst, type);
  ULONG version = 0;
  ASSERT_EQ(opened->GetFileVersion(&version), S_OK);
  EXPECT_EQ(version, vectors::kVersion);
  IHXTIFF50Ptr copy = Copy(opened, type);
  ASSERT_EQ(Save(copy, kSecond, type), S_OK) << platform::ToUtf8(Described());
  EXPECT_EQ(Host(kSecond), first);
  EXPECT_FALSE(HostExists("User/Second.hxt.~sav"));
}

INSTANTIATE_TEST_SUITE_P(UltrasoundAndEddyCurrent, DocumentKinds,
                         ::testing::Values(E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT));

// A document of several channel groups and contexts, each context with its own gain and a
// varying number of gates, saved, reopened and saved again, gives the bytes the format had when
// this document was first written (its size and FNV-1a digest).
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001B3ull;
  return hash;
}

// New palettes take their colours in turn from a cycle the whole process shares: let it come
// round to its start, where it stood when the digest was taken.
IPalettePtr LonePalette(IHXTGroup* parent) {
  IPalettePtr palette;
  EXPECT_EQ(palette.CreateInstance(CLSID_Palette), S_OK);
  IHXTGroupPtr group(palette);
  if (group) {
    EXPECT_EQ(group->InitGroup(nullptr, nullptr, 0, parent, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                               _bstr_t(u"Palette_GROUP")),
              S_OK);
  }
  return palette;
}

void BringThePaletteCycleToItsStart(IHXTIFF50* scratch) {
  using Table = std::array<ULONG, 256>;
  IHXTGroupPtr parent(scratch);
  IPalettePtr reference = LonePalette(parent);
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->InitPaletteColorArray(Display_PALETTE_GREY_UNLOCKED), S_OK);
  Table grey{};
  ASSERT_EQ(reference->GetPaletteColorArray(grey.data()), S_OK);
  for (int turn = 0; turn < 3; ++turn) {
    IPalettePtr probe = LonePalette(parent);
    ASSERT_TRUE(probe);
    ASSERT_EQ(probe->InitWithFileOrDefault(), S_OK);
    Table taken{};
    ASSERT_EQ(probe->GetPaletteColorArray(taken.data()), S_OK);
    if (taken == grey) return;  // the last of the cycle: the next palette starts it again
  }
  FAIL() << "no palette took the grey table in three turns";
}

TEST_F(Document, ALargeSetupKeepsItsExactBytes) {
  BringThePaletteCycleToItsStart(Memory(E_HXTIFF_FILE_TYPE_UT));
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  GrowContexts(document, 3, 12, [](ULONG g, ULONG c, IVqdUT_ContextPtr context) {
    ASSERT_EQ(context->SetGain(10.0 + g + c * 0.5), S_OK);
    for (ULONG gate = 0; gate < c % 3; ++gate) context->AddGateValue();
  });
  ASSERT_FALSE(HasFailure());
  ULONG sizes[3] = {};
  ASSERT_EQ(document->GetSize(&sizes[0], &sizes[1], &sizes[2], 1), S_OK);
  EXPECT_EQ(std::vector<ULONG>(sizes, sizes + 3), (std::vector<ULONG>{41700, 57912, 121912}));
  ASSERT_EQ(Save(document, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  const std::string first = Host(kFirst);
  EXPECT_EQ(first.size(), 221524u);
  EXPECT_EQ(size_t{sizes[0]} + sizes[1] + sizes[2], first.size());
  EXPECT_EQ(Fnv1a(first), 0x71CF4C5CE1EECA9Bull);
  ASSERT_EQ(Save(Copy(Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT), E_HXTIFF_FILE_TYPE_UT), kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK)
      << platform::ToUtf8(Described());
  EXPECT_EQ(Host(kSecond), first);
}

// Documents of every kind of content a save writes: lists grown past their defaults, with
// elements inserted and removed in the middle and at the end, texts empty, short and long,
// blocks of no, one and several elements, a voice note. Each is saved, reopened, copied and saved
// again, and both files must have the bytes these documents had when they were first saved
// (their size and FNV-1a digest).
void Vary(IHXTIFF50* document) {
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 3) setup->AddGroupUTValue();
  for (ULONG g = 0; g < 3; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() < 6) group->AddContextValue();
    ASSERT_EQ(group->RemoveContext(1), S_OK);
    if (g == 2) {
      ASSERT_EQ(group->RemoveContext(group->GetContextQtyValue() - 1), S_OK);
    }
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      ASSERT_EQ(context->SetGain(20.0 + g * 2 + c * 0.75), S_OK);
      for (ULONG gate = 0; gate < (c + g) % 4; ++gate) context->AddGateValue();
      IVqdUT_TCGPtr tcg;
      ASSERT_EQ(context->GetTCGGroup(&tcg), S_OK);
      ASSERT_TRUE(tcg);
      // Points added, inserted before the first and in the middle, removed from the middle.
      for (ULONG k = 0; k < c + 2; ++k) {
        ASSERT_EQ(tcg->AddTCGPointValue()->SetGain(1.5 * k + g), S_OK);
      }
      ASSERT_EQ(tcg->InsertTCGPoint(0), S_OK);
      ASSERT_EQ(tcg->InsertTCGPoint(tcg->GetTCGPointQtyValue() / 2), S_OK);
      ASSERT_EQ(tcg->GetTCGPointValue(0)->SetTime(2.5e-6 * (c + 1)), S_OK);
      if (c % 2) {
        ASSERT_EQ(tcg->RemoveTCGPoint(1), S_OK);
      }
      if ((c + g) % 3 == 2) continue;  // no beam
      IVqdUT_BeamPtr beam = context->CreateBeamGroupValue();
      std::vector<SElementSetting> elements((c + g) % 4);
      for (size_t e = 0; e < elements.size(); ++e) {
        elements[e].dReceiverDelay = 0.25 * static_cast<double>(e + c + g);
        elements[e].lReceiverState = static_cast<LONG>(100 + g * 10 + e);
      }
      ASSERT_EQ(beam->SetElementSettings(elements.data(), static_cast<ULONG>(elements.size() * sizeof(SElementSetting))),
                S_OK);
    }
    IProbeUTPtr probe = group->GetProbeQtyValue() ? group->GetProbeValue(0) : group->AddProbeValue();
    while (probe->GetProbeUTCharacterisationQtyValue() < 3) probe->AddProbeUTCharacterisationValue();
    ASSERT_EQ(probe->InsertProbeUTCharacterisation(1), S_OK);
    const char16_t* names[] = {u"", u"Vw", u"Reference block of the nozzle weld, third series, north side"};
    for (ULONG k = 0; k < probe->GetProbeUTCharacterisationQtyValue(); ++k) {
      ASSERT_EQ(probe->GetProbeUTCharacterisationValue(k)->SetBlockName(_bstr_t(names[(k + g) % 3])), S_OK);
    }
  }
  std::vector<ULONG> note(1500);
  for (ULONG i = 0; i < note.size(); ++i) note[i] = 0x5A000000u + i * 7;
  ASSERT_EQ(document->GetApplicationGroupValue()->GetTessivorGroupValue()->SetVocalAnnotation(
                note.data(), static_cast<ULONG>(note.size() * 4)),
            S_OK);
}

TEST_F(Document, SavedSetupsKeepTheirExactBytes) {
  struct Case {
    const char* what;
    E_HXTIFF_FILE_TYPE type;
    bool varied;
    size_t size;
    uint64_t digest;
    // Of the save of an editable copy of the saved file.
    size_t copySize;
    uint64_t copyDigest;
    // What the document answers for its size before the save (names, large values, tables).
    ULONG sizes[3];
  };
  const Case cases[] = {
      {"default ultrasound setup", E_HXTIFF_FILE_TYPE_UT, false, 30600, 0x95fd217d99695f04ull, 30600, 0x95fd217d99695f04ull,
       {5616, 7168, 17816}},
      {"default eddy current setup", E_HXTIFF_FILE_TYPE_ECT, false, 17906, 0x4fb48e68a97bf015ull, 17906,
       0x4fb48e68a97bf015ull, {3096, 4946, 9864}},
      {"varied ultrasound setup", E_HXTIFF_FILE_TYPE_UT, true, 135286, 0xefacf7ab538e04dbull, 135670, 0xd9a6a518c82d96e3ull,
       {24702, 37232, 73352}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BringThePaletteCycleToItsStart(Memory(c.type));
    IHXTIFF50Ptr document = Memory(c.type);
    if (c.varied) {
      ASSERT_NO_FATAL_FAILURE(Vary(document));
    }
    ULONG sizes[3] = {};
    ASSERT_EQ(document->GetSize(&sizes[0], &sizes[1], &sizes[2], 1), S_OK);
    EXPECT_EQ(std::vector<ULONG>(sizes, sizes + 3), std::vector<ULONG>(c.sizes, c.sizes + 3));
    ASSERT_EQ(Save(document, kFirst, c.type), S_OK) << platform::ToUtf8(Described());
    const std::string first = Host(kFirst);
    EXPECT_EQ(first.size(), c.size);
    // The file is exactly what the document said its size would be.
    EXPECT_EQ(size_t{sizes[0]} + sizes[1] + sizes[2], first.size());
    EXPECT_EQ(Fnv1a(first), c.digest) << std::hex << Fnv1a(first);
    ASSERT_EQ(Save(Copy(Reopen(kFirst, c.type), c.type), kSecond, c.type), S_OK) << platform::ToUtf8(Described());
    const std::string second = Host(kSecond);
    EXPECT_EQ(second.size(), c.copySize);
    EXPECT_EQ(Fnv1a(second), c.copyDigest) << std::hex << Fnv1a(second);
  }
}

// Saves of a default document in a row keep the bytes the format had when it was first written
// (size and FNV-1a digest): the first of the process, which learns how its standard tree is made,
// those that make it again, and those after a file made up more group names than files share
// (their names then pooled anew).
TEST_F(Document, SavesInARowKeepTheExactBytesWhateverPoolTheirNamesComeFrom) {
  struct Case {
    E_HXTIFF_FILE_TYPE type;
    size_t size;
    uint64_t digest;
  };
  for (const Case& c : {Case{E_HXTIFF_FILE_TYPE_UT, 30600, 0x95fd217d99695f04ull},
                        Case{E_HXTIFF_FILE_TYPE_ECT, 17906, 0x4fb48e68a97bf015ull}}) {
    SCOPED_TRACE(c.type == E_HXTIFF_FILE_TYPE_UT ? "ultrasound" : "eddy current");
    BringThePaletteCycleToItsStart(Memory(c.type));
    IHXTIFF50Ptr document = Memory(c.type);
    for (int round = 0; round < 5; ++round) {
      if (round == 3) {
        HXTIFF_NODE_PTR section = CreateWithSection(u"\\User\\Names.hxt");
        for (size_t i = 0; i <= hxtiff::FileObject::kMaxSharedNames; ++i)
          Group(section, 0x7000, (u"Made_up_" + platform::FromUtf8(std::to_string(i)) + u"_GROUP").c_str());
        ASSERT_EQ(file->Close(0), S_OK);
      }
      ASSERT_EQ(Save(document, kSecond, c.type), S_OK) << platform::ToUtf8(Described());
      const std::string saved = Host(kSecond);
      EXPECT_EQ(saved.size(), c.size) << "save " << round;
      EXPECT_EQ(Fnv1a(saved), c.digest) << "save " << round << ": " << std::hex << Fnv1a(saved);
    }
  }
}

// The acquisition's part of a data file: one block placed and written, then a failure when asked.
struct DataWriter {
  ULONG offset = 0;
  bool failAfterWriting = false;
  static HRESULT Write(IHXTIFF50* saved, void* context) {
    auto& self = *static_cast<DataWriter*>(context);
    IHXTGroupPtr group(saved);
    IFilePtr file;
    HXTIFF_NODE_PTR section = nullptr;
    HRESULT hr = group->GetIFile(&file);
    if (FAILED(hr) || FAILED(hr = group->GethGroup(&section))) return hr;
    if (FAILED(hr = file->Allocate(section, 8, &self.offset))) return hr;
    BYTE* view = nullptr;
    if (FAILED(hr = file->GetFileView(&view)) || !view) return FAILED(hr) ? hr : E_POINTER;
    std::memcpy(view + self.offset, "ACQUIRED", 8);
    if (self.failAfterWriting) return E_FAIL;
    IDataPtr data;
    if (FAILED(hr = saved->GetDataGroup(&data))) return hr;
    return data->SetAScanPrimaryData(self.offset);
  }
};

// A save moves the values of the live document into the new file's groups without their class
// interfaces, except through setters written by hand: the file holds the bytes that the class
// interfaces would have written, whatever the document holds.
class DirectCopy : public Document {
 protected:
  void TearDown() override {
    hxtiff::CHXTGroupBase::SetDirectCopies(true);
    Document::TearDown();
  }

  // The bytes of `document` saved, and of an editable copy of the saved file saved again: through
  // the class interfaces, then directly. A data file has its block written after the copy.
  std::pair<std::string, std::string> Saved(IHXTIFF50* document, E_HXTIFF_FILE_TYPE type, bool direct, bool data) {
    hxtiff::CHXTGroupBase::SetDirectCopies(direct);
    DataWriter writer;
    hxtiff::SaveRequest request;
    request.fileName = kFirst;
    request.version = vectors::kVersion;
    request.fileType = type;
    if (data) {
      request.dataSize = 64;
      request.writeData = &DataWriter::Write;
      request.context = &writer;
    }
    EXPECT_EQ(hxtiff::SaveDocument(document, request), S_OK) << platform::ToUtf8(Described());
    EXPECT_EQ(Save(Copy(Reopen(kFirst, type), type), kSecond, type), S_OK) << platform::ToUtf8(Described());
    return {Host(kFirst), Host(kSecond)};
  }
  void ExpectTheSameBytes(IHXTIFF50* document, E_HXTIFF_FILE_TYPE type, bool data = false) {
    const auto throughInterfaces = Saved(document, type, false, data);
    const auto direct = Saved(document, type, true, data);
    ASSERT_GT(throughInterfaces.first.size(), 0u);
    // Compared whole, without printing megabytes of a file.
    EXPECT_TRUE(direct.first == throughInterfaces.first) << "the save of the live document";
    EXPECT_TRUE(direct.second == throughInterfaces.second) << "the save of a copy of the saved file";
  }

  // A voice note of `words` words, each telling its place; none at all for 0.
  static void Annotate(IHXTIFF50* document, ULONG words) {
    std::vector<ULONG> note(words);
    for (ULONG i = 0; i < words; ++i) note[i] = 0xA0000000u + i;
    ASSERT_EQ(document->GetApplicationGroupValue()->GetTessivorGroupValue()->SetVocalAnnotation(note.data(), words * 4),
              S_OK);
  }
};

TEST_F(DirectCopy, AnUltrasoundSetupOfVariedGroupsIsWrittenAsTheSettersWriteIt) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 3) setup->AddGroupUTValue();
  for (ULONG g = 0; g < 3; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    // Grown past the defaults, then shrunk from the middle and the end.
    while (group->GetContextQtyValue() < 7) group->AddContextValue();
    ASSERT_EQ(group->RemoveContext(2), S_OK);
    if (g == 1) {
      ASSERT_EQ(group->RemoveContext(group->GetContextQtyValue() - 1), S_OK);
    }
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      ASSERT_EQ(context->SetGain(12.5 + g + c * 0.25), S_OK);  // a setter written by hand
      for (ULONG gate = 0; gate < (c + g) % 3; ++gate) context->AddGateValue();
      if (c % 2 && context->GetGateQtyValue()) {
        ASSERT_EQ(context->RemoveGate(0), S_OK);
      }
      if ((c + g) % 4 == 3) continue;  // no beam at all
      IVqdUT_BeamPtr beam = context->CreateBeamGroupValue();
      // Blocks of a varying size (none, one and several elements) and of a fixed size.
      std::vector<SElementSetting> elements((c + g) % 3);
      for (size_t e = 0; e < elements.size(); ++e) {
        elements[e].dReceiverDelay = 0.5 * static_cast<double>(e + c);
        elements[e].lReceiverState = static_cast<LONG>(g * 10 + e);
      }
      ASSERT_EQ(beam->SetElementSettings(elements.data(), static_cast<ULONG>(elements.size() * sizeof(SElementSetting))),
                S_OK);
      std::array<ULONG, 196> law{};
      for (size_t i = 0; i < law.size(); ++i) law[i] = static_cast<ULONG>(i * (c + 1));
      if (c % 2 == 0) {
        ASSERT_EQ(beam->SetLawSettings_UseOnlyToConvert(law.data()), S_OK);
      }
    }
    // Texts: empty, short enough to sit in the item, and long.
    IProbeUTPtr probe = group->GetProbeQtyValue() ? group->GetProbeValue(0) : group->AddProbeValue();
    while (probe->GetProbeUTCharacterisationQtyValue() < 3) probe->AddProbeUTCharacterisationValue();
    const char16_t* names[] = {u"", u"V", u"Calibration block of the weld line, second series"};
    for (ULONG k = 0; k < 3; ++k) {
      ASSERT_EQ(probe->GetProbeUTCharacterisationValue(k)->SetBlockName(_bstr_t(names[(k + g) % 3])), S_OK);
    }
  }
  Annotate(document, 3000);
  ExpectTheSameBytes(document, E_HXTIFF_FILE_TYPE_UT);
}

TEST_F(DirectCopy, AnEddyCurrentSetupIsWrittenAsTheSettersWriteIt) {
  for (ULONG encoders : {0u, 1u, 5u}) {
    SCOPED_TRACE(encoders);
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
    IMechanicalPtr mechanical = document->GetMechanicalPointerValue();
    while (mechanical->GetEncoderQtyValue() > encoders) ASSERT_EQ(mechanical->RemoveEncoder(0), S_OK);
    while (mechanical->GetEncoderQtyValue() < encoders) mechanical->AddEncoderValue();
    Annotate(document, encoders);
    ExpectTheSameBytes(document, E_HXTIFF_FILE_TYPE_ECT);
  }
}

TEST_F(DirectCopy, TheStandardTreeAndADataFileAreWrittenAsTheSettersWriteThem) {
  for (E_HXTIFF_FILE_TYPE type : {E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT}) {
    for (bool data : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (data ? ", data file" : ""));
      ExpectTheSameBytes(Memory(type), type, data);
    }
  }
}

// A file being written gets its standard tree as file groups: the root and its file object are
// all the objects it holds until a group is asked for, and then the groups asked for come back.
TEST_F(DirectCopy, TheStandardTreeOfAFileBeingWrittenHoldsNoObjectPerGroup) {
  auto live = [] { return platform::ThisModule().LockCount(); };
  auto standardTree = [&](bool direct) {
    hxtiff::CHXTGroupBase::SetDirectCopies(direct);
    const LONG before = live();
    IHXTIFF50Ptr saved;
    EXPECT_EQ(saved.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(saved->InitHXTIFF(vectors::kVersion, E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT,
                                E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    EXPECT_EQ(saved->CreateFile(_bstr_t(kFirst), 0), S_OK);
    EXPECT_EQ(saved->CreateStandardTree(), S_OK);
    const LONG held = live() - before;
    ISetupPtr setup = saved->GetSetupGroupValue();
    EXPECT_NE(setup, nullptr);
    EXPECT_EQ(setup ? setup->GetGroupUTQtyValue() : 0u, 1u);
    EXPECT_EQ(saved->CloseFile(1), S_OK);
    return held;
  };
  standardTree(true);  // the default trees are learnt with their objects the first time
  const LONG direct = standardTree(true);
  const LONG withObjects = standardTree(false);
  EXPECT_LE(direct, 2) << "the root and its file object";
  EXPECT_GT(withObjects, 50) << "a group's object each";
}

// Lists grown past their defaults, emptied and shrunk; single children made or left out; groups
// whose class copies itself or adds its children by hand (palettes with and without special
// colours, user fields).
TEST_F(DirectCopy, ListsSinglesAndClassesThatCopyThemselvesAreWrittenAsTheSettersWriteThem) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 2) setup->AddGroupUTValue();
  IGroupUTPtr grown = setup->GetGroupUTValue(0);
  while (grown->GetContextQtyValue() < 5) grown->AddContextValue();
  IVqdUT_ContextPtr emptied = grown->GetContextValue(0);
  while (emptied->GetGateQtyValue() > 0) ASSERT_EQ(emptied->RemoveGate(0), S_OK);
  IVqdUT_ContextPtr longer = grown->GetContextValue(3);
  while (longer->GetGateQtyValue() < 6) longer->AddGateValue();
  ASSERT_EQ(longer->GetGateValue(5)->SetStart(1.5e-6), S_OK);
  IGroupUTPtr shrunk = setup->GetGroupUTValue(1);
  while (shrunk->GetProbeQtyValue() > 0) ASSERT_EQ(shrunk->RemoveProbe(shrunk->GetProbeQtyValue() - 1), S_OK);

  while (setup->GetSpecimenQtyValue() < 3) setup->AddSpecimenValue();
  ASSERT_EQ(setup->GetSpecimenValue(0)->CreateSpecimenDefectGroupValue()->SetCenterX(12.5), S_OK);
  setup->GetSpecimenValue(2)->CreateSpecimenOverlayGroupValue();

  IDisplayPtr display = document->GetDisplayGroupValue();
  const ULONG palettes = display->GetPaletteQtyValue();
  for (int i = 0; i < 3; ++i) display->AddPaletteValue();
  std::string special = "special colours of the new palette";
  ASSERT_EQ(display->GetPaletteValue(palettes + 1)->SetSpecialColorTable(reinterpret_cast<BYTE*>(special.data()),
                                                                         static_cast<ULONG>(special.size())),
            S_OK);
  ASSERT_EQ(display->GetPaletteValue(0)->SetSpecialColorTable(reinterpret_cast<BYTE*>(special.data()), 4), S_OK);

  IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
  const ULONG fields = information->GetGenInfoUserFieldQtyValue();
  for (int i = 0; i < 2; ++i) information->AddGenInfoUserFieldValue();
  ASSERT_EQ(information->GetGenInfoUserFieldValue(fields + 1)->SetValue(_bstr_t(u"Weld 7")), S_OK);

  ExpectTheSameBytes(document, E_HXTIFF_FILE_TYPE_UT);
}

// Lists of groups of plain values alone (the points of TCG curves) shorter and longer than the
// runs they are written in, each point of its own values, beside lists of other groups.
TEST_F(DirectCopy, LongListsOfPlainGroupsAreWrittenAsTheSettersWriteThem) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr group = document->GetSetupGroupValue()->GetGroupUTValue(0);
  const ULONG points[] = {0, 1, 31, 32, 33, 70};
  while (group->GetContextQtyValue() < std::size(points)) group->AddContextValue();
  for (ULONG c = 0; c < std::size(points); ++c) {
    IVqdUT_TCGPtr tcg = group->GetContextValue(c)->GetTCGGroupValue();
    while (tcg->GetTCGPointQtyValue() > points[c]) ASSERT_EQ(tcg->RemoveTCGPoint(tcg->GetTCGPointQtyValue() - 1), S_OK);
    while (tcg->GetTCGPointQtyValue() < points[c]) tcg->AddTCGPointValue();
    for (ULONG p = 0; p < points[c]; ++p) {
      IVqdUT_TCGPointPtr point = tcg->GetTCGPointValue(p);
      ASSERT_EQ(point->SetTime(1e-6 * (c * 100 + p + 1)), S_OK);
      ASSERT_EQ(point->SetGain(0.5 * (p + 1)), S_OK);
    }
  }
  ExpectTheSameBytes(document, E_HXTIFF_FILE_TYPE_UT);
}

// A document opened from a file that lacks single children its default tree makes (the beams of
// two contexts, one of the defaults and one added) is saved without them.
TEST_F(DirectCopy, SinglesTheSourceLacksAreDroppedAsTheSettersDropThem) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr group = document->GetSetupGroupValue()->GetGroupUTValue(0);
  while (group->GetContextQtyValue() < 3) group->AddContextValue();
  ASSERT_EQ(Save(document, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  {
    // The file rewritten without those beams.
    IHXTIFF50Ptr saved = Root(E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->CreateFile(_bstr_t(kSecond), 0), S_OK);
    ASSERT_EQ(saved->CreateStandardTree(), S_OK);
    ASSERT_EQ(document->Transfert(saved, 0), S_OK) << platform::ToUtf8(Described());
    IFilePtr file;
    ASSERT_EQ(IHXTGroupPtr(saved)->GetIFile(&file), S_OK);
    IGroupUTPtr written = saved->GetSetupGroupValue()->GetGroupUTValue(0);
    ASSERT_EQ(written->GetContextQtyValue(), 3u);
    for (ULONG c : {0u, 2u}) {
      IVqdUT_ContextPtr context = written->GetContextValue(c);
      IVqdUT_BeamPtr beam;
      ASSERT_EQ(context->GetBeamGroup(&beam), S_OK);
      ASSERT_TRUE(beam);
      HXTIFF_NODE_PTR beamNode = nullptr, contextNode = nullptr;
      ASSERT_EQ(IHXTGroupPtr(beam)->GethGroup(&beamNode), S_OK);
      ASSERT_EQ(IHXTGroupPtr(context)->GethGroup(&contextNode), S_OK);
      ASSERT_EQ(file->RemoveGroup(beamNode, contextNode), S_OK);
    }
    ASSERT_EQ(saved->CloseFile(1), S_OK);
  }
  IHXTIFF50Ptr lacking = Copy(Reopen(kSecond, E_HXTIFF_FILE_TYPE_UT), E_HXTIFF_FILE_TYPE_UT);
  IGroupUTPtr copied = lacking->GetSetupGroupValue()->GetGroupUTValue(0);
  IVqdUT_BeamPtr none;
  ASSERT_EQ(copied->GetContextValue(2)->GetBeamGroup(&none), E_FAIL);
  ExpectTheSameBytes(lacking, E_HXTIFF_FILE_TYPE_UT);
}

// A setup opened from a file is edited as a memory copy of it: the copy holds exactly the lists
// the file holds, not the defaults of a new document.
struct EditedList {
  const char* what;
  E_HXTIFF_FILE_TYPE type;
  ULONG (*count)(IHXTIFF50* document);
  void (*add)(IHXTIFF50* document);
  void (*remove)(IHXTIFF50* document, ULONG number);
};

IVqdUT_ContextPtr FirstContext(IHXTIFF50* document) {
  return document->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextValue(0);
}

const EditedList kEditedLists[] = {
    {"gates of an ultrasound context", E_HXTIFF_FILE_TYPE_UT,
     [](IHXTIFF50* d) { return FirstContext(d)->GetGateQtyValue(); }, [](IHXTIFF50* d) { FirstContext(d)->AddGateValue(); },
     [](IHXTIFF50* d, ULONG n) { ASSERT_EQ(FirstContext(d)->RemoveGate(n), S_OK); }},
    {"encoders of an eddy-current document", E_HXTIFF_FILE_TYPE_ECT,
     [](IHXTIFF50* d) { return d->GetMechanicalPointerValue()->GetEncoderQtyValue(); },
     [](IHXTIFF50* d) { d->GetMechanicalPointerValue()->AddEncoderValue(); },
     [](IHXTIFF50* d, ULONG n) { ASSERT_EQ(d->GetMechanicalPointerValue()->RemoveEncoder(n), S_OK); }},
};

TEST_F(Document, TheCopyOfAnOpenedFileHoldsExactlyItsLists) {
  for (const EditedList& list : kEditedLists) {
    const ULONG defaults = list.count(Memory(list.type));
    ASSERT_GT(defaults, 1u) << list.what;
    for (ULONG wanted : {0u, 1u, defaults + 2}) {
      SCOPED_TRACE(testing::Message() << list.what << ": " << wanted);
      IHXTIFF50Ptr document = Memory(list.type);
      while (list.count(document) > wanted) list.remove(document, list.count(document) - 1);
      while (list.count(document) < wanted) list.add(document);
      ASSERT_EQ(Save(document, kFirst, list.type), S_OK) << platform::ToUtf8(Described());
      IHXTIFF50Ptr opened = Reopen(kFirst, list.type);
      EXPECT_EQ(list.count(opened), wanted);
      IHXTIFF50Ptr copy = Copy(opened, list.type);
      EXPECT_EQ(list.count(copy), wanted) << "the copy is what the file holds";
      // And the copy saved again is the same file.
      ASSERT_EQ(Save(copy, kSecond, list.type), S_OK);
      EXPECT_EQ(Host(kSecond), Host(kFirst));
    }
  }
}

// A whole copy reads each group's values together: a value of another type deep in the file
// still fails the copy, whichever group holds it.
TEST_F(Document, AWholeCopyRefusesAValueOfAnotherTypeDeepInTheFile) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  GrowContexts(document, 2, 3, [](ULONG g, ULONG c, IVqdUT_ContextPtr context) {
    ASSERT_EQ(context->SetGain(12.5 + g + c), S_OK);
  });
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Save(document, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  const std::string saved = Host(kFirst);
  // A context's gain: tag 0x47B9, a double (type 11), one of it.
  const std::string gain("\xB9\x47\x0B\x00\x01\x00\x00\x00", 8);
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "the last context's gain" : "the first context's gain");
    const size_t at = last ? saved.rfind(gain) : saved.find(gain);
    ASSERT_NE(at, std::string::npos);
    std::string changed = saved;
    changed[at + 2] = '\x07';  // an unsigned long
    WriteHost("User/Second.hxt", changed);
    IHXTIFF50Ptr opened = Reopen(kSecond, E_HXTIFF_FILE_TYPE_UT);
    IHXTIFF50Ptr copy = Memory(E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(opened->Transfert(copy, 0), hxtiff::kCorruptFile);
    ASSERT_EQ(opened->CloseFile(0), S_OK);
  }
  ASSERT_EQ(Save(Copy(Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT), E_HXTIFF_FILE_TYPE_UT), kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
  EXPECT_EQ(Host(kSecond), saved) << "the file itself copies whole";
}

TEST_F(Document, ANewDocumentHoldsItsTopGroupsAndIsNotModified) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IPreviewPtr preview;
  ISetupPtr setup;
  IDisplayPtr display;
  EXPECT_EQ(document->GetPreviewGroup(&preview), S_OK);
  EXPECT_EQ(document->GetSetupGroup(&setup), S_OK);
  EXPECT_EQ(document->GetDisplayGroup(&display), S_OK);
  EXPECT_TRUE(preview && setup && display);
  LONG modified = 1;
  ASSERT_EQ(document->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 0);
  E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_ECT;
  EXPECT_EQ(document->GetHXTIFFType(&type), S_OK);
  EXPECT_EQ(type, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(document->GetHXTIFFType(nullptr), S_FALSE);
}

TEST_F(Document, TheGroupsBelowMirrorIntoTheRootsPreview) {
  IHXTIFF50Ptr eddyCurrent = Memory(E_HXTIFF_FILE_TYPE_ECT);
  IPreviewECTPtr summary = eddyCurrent->GetPreviewGroupValue()->GetPreviewECTGroupValue();
  // A new document's summary already agrees with its patch.
  EXPECT_EQ(summary->GetScanEndValue(), eddyCurrent->GetPatchPointerValue()->GetScanEndValue());
  ASSERT_EQ(eddyCurrent->GetPatchPointerValue()->SetScanEnd(2.5), S_OK);
  EXPECT_EQ(summary->GetScanEndValue(), 2.5);
  // An ultrasound document has no eddy-current summary: its patch changes alone.
  IHXTIFF50Ptr ultrasound = Memory(E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(ultrasound->GetPatchPointerValue()->SetScanEnd(2.5), S_OK);

  // What the groups below learn of a preview without its eddy-current group is the preview's
  // own answer: a failure in memory mode, nothing in an opened file.
  ASSERT_EQ(Save(ultrasound, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  struct Case {
    const char* what;
    IHXTIFF50Ptr root;
    HRESULT expected;
  } cases[] = {
      {"memory", ultrasound, E_FAIL},
      {"opened", Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hxtiff::IEddyCurrentPreviewSource* source = nullptr;
    ASSERT_EQ(c.root->QueryInterface(hxtiff::IID_IEddyCurrentPreviewSource, reinterpret_cast<void**>(&source)), S_OK);
    IPreviewECT* preview = reinterpret_cast<IPreviewECT*>(1);
    EXPECT_EQ(source->GetPreviewECTGroup(&preview), c.expected);
    EXPECT_EQ(preview, nullptr);
    source->Release();
  }
}

TEST_F(Document, AnEmptyRootHasNoGroupsInMemoryAndNullGroupsInAFile) {
  IHXTIFF50Ptr memory = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup;
  EXPECT_EQ(memory->GetSetupGroup(&setup), E_FAIL);
  IHXTIFF50Ptr saving = Root(E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(saving->CreateFile(_bstr_t(kFirst), 0), S_OK);
  EXPECT_EQ(saving->GetSetupGroup(&setup), S_OK);
  EXPECT_FALSE(setup);
  EXPECT_EQ(saving->CloseFile(0), S_OK);
  EXPECT_FALSE(HostExists("User/First.hxt"));
}

TEST_F(Document, InitialisationHoldsUntilTheFileIsUsed) {
  IHXTIFF50Ptr root;
  ASSERT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
  // Version 0 is refused, but what came with it is kept.
  EXPECT_EQ(root->InitHXTIFF(0, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_ECT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            E_UNEXPECTED);
  E_HXTIFF_FILE_TYPE type = E_HXTIFF_FILE_TYPE_UT;
  root->GetHXTIFFType(&type);
  EXPECT_EQ(type, E_HXTIFF_FILE_TYPE_ECT);

  ASSERT_EQ(Save(Memory(E_HXTIFF_FILE_TYPE_UT), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(opened->InitHXTIFF(0x0100, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT, E_NOTIFY_ON_MODIFICATION, 0, 0),
            S_FALSE);
  ULONG version = 0;
  opened->GetFileVersion(&version);
  EXPECT_EQ(version, vectors::kVersion);
  E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY;
  IHXTGroupPtr(opened)->GetHXTIFFGroupMode(&mode);
  EXPECT_EQ(mode, E_HXTIFF_MODE_FILE_OPEN);
}

TEST_F(Document, OpeningWhatIsNoDocumentAnswersFalse) {
  WriteHost("User/Foreign.hxt", std::string(200, 'x'));
  WriteHost("User/Empty.hxt", "");
  WriteHost("User/Short.hxt", "II*");
  // A document that another handle holds without sharing it cannot be read either.
  ASSERT_EQ(Save(Memory(E_HXTIFF_FILE_TYPE_UT), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  HANDLE held = CreateFile(kFirst, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const char16_t* path : {u"\\User\\Missing.hxt", u"\\User\\Foreign.hxt", u"\\User\\Empty.hxt",
                               u"\\User\\Short.hxt", u"\\User", u"\\Nowhere\\Missing.hxt", u"", kFirst}) {
    IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(root->OpenFile(_bstr_t(path)), S_FALSE) << platform::ToUtf8(path);
  }
  IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(root->OpenFile(nullptr), S_FALSE);
  CloseHandle(held);
}

TEST_F(Document, AnOpenThatFailsLeavesTheOpenDocumentAsItWas) {
  ASSERT_EQ(Save(Memory(E_HXTIFF_FILE_TYPE_UT), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  const std::string first = Host(kFirst);
  for (const char16_t* path : {u"\\User\\Missing.hxt", kFirst}) {
    IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(opened->OpenFile(_bstr_t(path)), S_FALSE) << platform::ToUtf8(path);
    IHXTIFF50Ptr copy = Copy(opened, E_HXTIFF_FILE_TYPE_UT);
    ASSERT_TRUE(copy);
    ASSERT_EQ(Save(copy, kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(path);
    EXPECT_EQ(Host(kSecond), first) << platform::ToUtf8(path);
  }
}

// The group of `tag` among the items of `group` in a file, or null.
HXTIFF_NODE_PTR GroupOf(IFile* file, HXTIFF_NODE_PTR group, USHORT tag) {
  ULONG items = 0;
  if (FAILED(file->GetItemQty(group, &items))) return nullptr;
  for (ULONG i = 0; i < items; ++i) {
    USHORT itemTag = 0, type = 0;
    HXTIFF_NODE_PTR child = nullptr;
    if (SUCCEEDED(file->GetItemInfo(group, i, &itemTag, &type, nullptr, nullptr, &child, nullptr)) &&
        type == hxt_TYPE_GROUP && itemTag == tag && child)
      return child;
  }
  return nullptr;
}

// A save's standard tree is written into the new file before the document is copied onto it;
// groups of that tree removed behind the copy's back are made again, at the top and further down.
TEST_F(Document, ASaveFollowsTheGroupsOfItsStandardTreeAsTheyAre) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  const ULONG channelGroups = document->GetSetupGroupValue()->GetGroupUTQtyValue();
  ASSERT_GT(channelGroups, 0u);
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "a channel group of the setup removed" : "the display group removed");
    IHXTIFF50Ptr saved = Root(E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT);
    ASSERT_EQ(saved->CreateFile(_bstr_t(kFirst), 0), S_OK);
    ASSERT_EQ(saved->CreateStandardTree(), S_OK);
    IFilePtr file;
    ASSERT_EQ(IHXTGroupPtr(saved)->GetIFile(&file), S_OK);
    HXTIFF_NODE_PTR section = nullptr;
    ASSERT_EQ(IHXTGroupPtr(saved)->GethGroup(&section), S_OK);
    HXTIFF_NODE_PTR parent = deep ? GroupOf(file, section, Setup_GROUP) : section;
    ASSERT_NE(parent, nullptr);
    HXTIFF_NODE_PTR removed = GroupOf(file, parent, deep ? GroupUT_GROUP : Display_GROUP);
    ASSERT_NE(removed, nullptr);
    ASSERT_EQ(file->RemoveGroup(removed, parent), S_OK);
    ASSERT_EQ(document->Transfert(saved, 0), S_OK);
    ASSERT_EQ(saved->CloseFile(1), S_OK);

    IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
    IDisplayPtr display;
    ASSERT_EQ(opened->GetDisplayGroup(&display), S_OK);
    EXPECT_TRUE(display);
    ISetupPtr setup;
    ASSERT_EQ(opened->GetSetupGroup(&setup), S_OK);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->GetGroupUTQtyValue(), channelGroups);
  }
}

TEST_F(Document, TheSizeOfAPreviewAloneIsThePreviewsShareAndTheSection) {
  IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(root->CreateDefaultTreePreview(), S_OK);
  IPreviewPtr preview;
  ASSERT_EQ(root->GetPreviewGroup(&preview), S_OK);
  ULONG previewNames = 0, previewValues = 0, previewTables = 0;
  ASSERT_EQ(preview->GetSize(&previewNames, &previewValues, &previewTables), S_OK);
  ULONG names = 9, values = 9, tables = 9;
  ASSERT_EQ(root->GetSize(&names, &values, &tables, 1), S_OK);
  EXPECT_EQ(tables, 16 + previewTables + 56);
  EXPECT_EQ(names, 36 + previewNames);
  EXPECT_EQ(values, previewValues);
  // Without calculating, the stored totals come back; the setters replace them.
  ASSERT_EQ(root->SetLargeValuesSize(5), S_OK);
  ULONG again[3] = {};
  ASSERT_EQ(root->GetSize(&again[0], &again[1], &again[2], 0), S_OK);
  EXPECT_EQ(again[0], names);
  EXPECT_EQ(again[1], 5u);
  EXPECT_EQ(again[2], tables);
}

TEST_F(Document, APreviewOnlyOpenReadsThePreviewAlone) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  IPreviewPtr preview;
  ASSERT_EQ(document->GetPreviewGroup(&preview), S_OK);
  ASSERT_EQ(preview->SetNotes(_bstr_t(u"weld 7")), S_OK);
  ASSERT_EQ(Save(document, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);

  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT, 1);
  IPreviewPtr read;
  ASSERT_EQ(opened->GetPreviewGroup(&read), S_OK);
  ASSERT_TRUE(read);
  BSTR notes = nullptr;
  ASSERT_EQ(read->GetNotes(&notes), S_OK);
  EXPECT_EQ(std::u16string(notes), u"weld 7");
  SysFreeString(notes);
  ISetupPtr setup;
  IDisplayPtr display;
  EXPECT_EQ(opened->GetSetupGroup(&setup), S_OK);
  EXPECT_EQ(opened->GetDisplayGroup(&display), S_OK);
  EXPECT_FALSE(setup);
  EXPECT_FALSE(display);
}

TEST_F(Document, APreviewOnlyReaderRefusesASectionOfOneItem) {
  IHXTIFF50Ptr saving = Root(E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(saving->CreateFile(_bstr_t(kFirst), 0), S_OK);
  ASSERT_EQ(saving->CloseFile(1), S_OK);
  IHXTIFF50Ptr root = Root(E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, 1);
  EXPECT_TRUE(FAILED(root->OpenFile(_bstr_t(kFirst))));
}

TEST_F(Document, ADataFileKeepsItsBlock) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  DataWriter writer;
  hxtiff::SaveRequest request;
  request.fileName = kFirst;
  request.version = vectors::kVersion;
  request.dataSize = 64;
  request.writeData = &DataWriter::Write;
  request.context = &writer;
  ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK) << platform::ToUtf8(Described());
  ASSERT_NE(writer.offset, 0u);

  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  LONG isData = 0;
  ASSERT_EQ(opened->IsADataFile(&isData), S_OK);
  EXPECT_EQ(isData, 1);
  IDataPtr data;
  ASSERT_EQ(opened->GetDataGroup(&data), S_OK);
  ASSERT_EQ(data->GetAScanPrimaryDataValue(), writer.offset);
  IFilePtr read;
  HXTIFF_NODE_PTR section = nullptr;
  ASSERT_EQ(IHXTGroupPtr(opened)->GetIFile(&read), S_OK);
  ASSERT_EQ(IHXTGroupPtr(opened)->GethGroup(&section), S_OK);
  char block[8] = {};
  LONG progress = 0;
  ASSERT_EQ(read->Read(section, writer.offset, hxt_TYPE_UCHAR, 8, reinterpret_cast<BYTE*>(block), &progress), S_OK);
  EXPECT_EQ(std::string(block, 8), "ACQUIRED");
}

TEST_F(Document, NoBlockOffsetOfTheLiveDocumentSurvivesItsSave) {
  for (E_HXTIFF_FILE_TYPE type : {E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT}) {
    IHXTIFF50Ptr document = Memory(type);
    IDataPtr data;
    ASSERT_EQ(document->GetDataGroup(&data), S_OK);
    ASSERT_EQ(data->SetAScanPrimaryData(1000), S_OK);
    ASSERT_EQ(data->SetCScanPrimaryData(2000), S_OK);
    ASSERT_EQ(data->SetAScanSynchroData(3000), S_OK);
    ASSERT_EQ(data->SetECTPrimaryData(4000), S_OK);
    LONG isData = 0;
    ASSERT_EQ(document->IsADataFile(&isData), S_OK);
    EXPECT_EQ(isData, 1);
    ASSERT_EQ(Save(document, kFirst, type), S_OK);
    IHXTIFF50Ptr opened = Reopen(kFirst, type);
    IDataPtr saved;
    ASSERT_EQ(opened->GetDataGroup(&saved), S_OK);
    EXPECT_EQ(saved->GetAScanPrimaryDataValue(), 0u);
    EXPECT_EQ(saved->GetCScanPrimaryDataValue(), 0u);
    EXPECT_EQ(saved->GetAScanSynchroDataValue(), 0u);
    EXPECT_EQ(saved->GetECTPrimaryDataValue(), 0u);
    ASSERT_EQ(opened->IsADataFile(&isData), S_OK);
    EXPECT_EQ(isData, 0);
  }
}

TEST_F(Document, ASaveThatFailsHalfWayLeavesThePreviousFile) {
  ASSERT_EQ(Save(Memory(E_HXTIFF_FILE_TYPE_UT), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  const std::string previous = Host(kFirst);
  ASSERT_FALSE(previous.empty());

  IHXTIFF50Ptr changed = Memory(E_HXTIFF_FILE_TYPE_ECT);
  DataWriter writer;
  writer.failAfterWriting = true;
  hxtiff::SaveRequest request;
  request.fileName = kFirst;
  request.version = vectors::kVersion;
  request.fileType = E_HXTIFF_FILE_TYPE_ECT;
  request.dataSize = 64;
  request.writeData = &DataWriter::Write;
  request.context = &writer;
  EXPECT_EQ(hxtiff::SaveDocument(changed, request), E_FAIL);
  EXPECT_EQ(Host(kFirst), previous);
  EXPECT_FALSE(HostExists("User/First.hxt.~sav"));
}

// ---- Opened documents read their groups when they are reached ---------------------------------

// A document of nested lists (channel groups, contexts, gates), singles (beams), a text (the
// notes) and a block (a palette's colours), each context and gate with values of its own.
IHXTIFF50Ptr NestedDocument(Documents& documents) {
  IHXTIFF50Ptr document = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
  GrowContexts(document, 3, 4, [](ULONG g, ULONG c, IVqdUT_ContextPtr context) {
    EXPECT_EQ(context->SetGain(20.0 + g + c * 0.25), S_OK);
    while (context->GetGateQtyValue() > c % 3 + 1) EXPECT_EQ(context->RemoveGate(context->GetGateQtyValue() - 1), S_OK);
    for (ULONG n = 0; n < context->GetGateQtyValue(); ++n) EXPECT_EQ(context->GetGateValue(n)->SetStart(g + c + n * 1e-6), S_OK);
  });
  EXPECT_EQ(document->GetGeneralInformationGroupValue()->SetNotes(_bstr_t(u"weld 7")), S_OK);
  return document;
}

// What a walk down the tree reads, one line per value. With `refreshEach`, every group is
// refreshed from its file before its children are read: the tree built step by step.
std::string Walk(IHXTIFF50* document, bool refreshEach) {
  std::ostringstream out;
  auto reached = [&](IUnknown* group) {
    if (refreshEach) {
      EXPECT_EQ(IHXTGroupPtr(group)->Refresh(), S_OK);
    }
  };
  reached(document);
  BSTR notes = nullptr;
  IGeneralInformationPtr information = document->GetGeneralInformationGroupValue();
  reached(information);
  EXPECT_EQ(information->GetNotes(&notes), S_OK);
  out << "notes " << platform::ToUtf8(notes ? notes : u"") << "\n";
  SysFreeString(notes);
  ISetupPtr setup = document->GetSetupGroupValue();
  reached(setup);
  out << "groups " << setup->GetGroupUTQtyValue() << "\n";
  for (ULONG g = 0; g < setup->GetGroupUTQtyValue(); ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    reached(group);
    out << " contexts " << group->GetContextQtyValue() << "\n";
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      reached(context);
      IVqdUT_BeamPtr beam;
      EXPECT_EQ(context->GetBeamGroup(&beam), S_OK);
      out << "  gain " << context->GetGainValue() << " beam " << (beam ? "yes" : "no") << " gates "
          << context->GetGateQtyValue() << "\n";
      for (ULONG n = 0; n < context->GetGateQtyValue(); ++n) out << "   start " << context->GetGateValue(n)->GetStartValue() << "\n";
    }
  }
  IDisplayPtr display = document->GetDisplayGroupValue();
  reached(display);
  out << "palettes " << display->GetPaletteQtyValue() << "\n";
  if (display->GetPaletteQtyValue() > 0) {
    std::array<ULONG, 256> colours{};
    EXPECT_EQ(display->GetPaletteValue(0)->GetPaletteColorArray(colours.data()), S_OK);
    for (ULONG colour : colours) out << colour << " ";
    out << "\n";
  }
  return out.str();
}

TEST_F(Document, AnOpenedDocumentReadsTheTreeThatWasSaved) {
  IHXTIFF50Ptr source = NestedDocument(*this);
  ASSERT_EQ(Save(source, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  const std::string saved = Walk(source, false);
  ASSERT_NE(saved.find("gain 21.75"), std::string::npos) << saved;

  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(Walk(opened, false), saved);
  EXPECT_EQ(Walk(Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT), true), saved) << "refreshed group by group";
  EXPECT_EQ(Walk(opened, false), saved) << "a second walk finds the same";

  // The groups reached stay what they were: lists and singles hand out the same objects.
  auto context = [&] { return Identity(opened->GetSetupGroupValue()->GetGroupUTValue(2)->GetContextValue(3)); };
  const IUnknownPtr first = context();
  EXPECT_EQ(context(), first);
  IVqdUT_ContextPtr typed(first);
  EXPECT_EQ(Identity(typed->GetBeamGroupValue()), Identity(typed->GetBeamGroupValue()));
  EXPECT_EQ(Identity(typed->GetGateValue(0)), Identity(typed->GetGateValue(0)));
}

TEST_F(Document, TheCopyOfADocumentOpenedAndPartlyReadIsTheFile) {
  ASSERT_EQ(Save(NestedDocument(*this), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  // Some groups reached before the copy, the others only by it.
  EXPECT_EQ(opened->GetSetupGroupValue()->GetGroupUTValue(1)->GetContextValue(2)->GetGateQtyValue(), 3u);
  ASSERT_EQ(Save(Copy(opened, E_HXTIFF_FILE_TYPE_UT), kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK)
      << platform::ToUtf8(Described());
  EXPECT_EQ(Host(kSecond), Host(kFirst));
}

// The copy a user edits is the whole document; the opened one it came from keeps only the groups
// reached before the copy, reads the others again when next asked for them, and finds the same.
TEST_F(Document, ACopiedOpenedDocumentKeepsOnlyWhatWasReachedBefore) {
  auto live = [] { return platform::ThisModule().LockCount(); };
  IHXTIFF50Ptr source = NestedDocument(*this);
  ASSERT_EQ(Save(source, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());
  const std::string saved = Walk(source, false);
  source = nullptr;
  IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  const IUnknownPtr reached = Identity(opened->GetSetupGroupValue()->GetGroupUTValue(1)->GetContextValue(2));
  const LONG before = live();
  IHXTIFF50Ptr copy = Copy(opened, E_HXTIFF_FILE_TYPE_UT);
  const LONG withCopy = live();
  copy = nullptr;
  EXPECT_GT(withCopy - before, 100) << "the copy holds an object per group";
  EXPECT_LE(live() - before, 2) << "the opened document holds no more than before the copy";
  EXPECT_EQ(Identity(opened->GetSetupGroupValue()->GetGroupUTValue(1)->GetContextValue(2)), reached)
      << "a group held by its caller";
  EXPECT_EQ(Walk(opened, false), saved);
}

TEST_F(Document, OpeningMakesTheSameObjectsWhateverTheFileHolds) {
  ASSERT_EQ(Save(Memory(E_HXTIFF_FILE_TYPE_UT), kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
  ASSERT_EQ(Save(NestedDocument(*this), kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
  auto live = [] { return platform::ThisModule().LockCount(); };
  const LONG before = live();
  IHXTIFF50Ptr small = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
  const LONG smallCost = live() - before;
  IHXTIFF50Ptr large = Reopen(kSecond, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(live() - before, 2 * smallCost) << "the groups below the top ones are not made";

  // A context reached makes its children once; its siblings' children are still not made.
  IGroupUTPtr group = large->GetSetupGroupValue()->GetGroupUTValue(0);
  IVqdUT_ContextPtr context = group->GetContextValue(0);
  const LONG atContexts = live();
  EXPECT_EQ(context->GetGateQtyValue(), 1u);
  const LONG ownChildren = live() - atContexts;
  EXPECT_GT(ownChildren, 0);
  EXPECT_EQ(context->GetGateQtyValue(), 1u);
  EXPECT_NE(context->GetBeamGroupValue(), nullptr);
  EXPECT_EQ(live() - atContexts, ownChildren) << "made once, then kept";
  EXPECT_EQ(group->GetContextQtyValue(), 4u);
  EXPECT_EQ(live() - atContexts, ownChildren) << "the other contexts' children wait";
}

}  // namespace
}  // namespace document_test
