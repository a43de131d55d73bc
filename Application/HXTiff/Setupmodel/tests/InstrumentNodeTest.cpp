// The application group and the instrument node: the node's defaults and default children per
// file type, the shortcut actions by position, the vocal annotation block, the setup lock that
// follows into the document's preview, the exact saved node, and what a copy and a size leave out.
#include <gtest/gtest.h>

#include <cstring>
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

// A document root above an application group: answers its preview group.
class RootDouble final : public objecttree_test::Parent, public hxtiff::IDocumentPreviewSource {
 public:
  // Only the preview source interface is answered here; any other id goes to Parent. The cast
  // picks the right one of the two bases, whose pointers differ, and the reference is taken for
  // the caller.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, hxtiff::IID_IDocumentPreviewSource)) {
      *result = static_cast<hxtiff::IDocumentPreviewSource*>(this);
      AddRef();
      return S_OK;
    }
    return Parent::QueryInterface(iid, result);
  }
  // One pair of overriders serves both bases, so a reference taken through either interface goes
  // to Parent.
  STDMETHODIMP_(ULONG) AddRef() override { return Parent::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Parent::Release(); }
  // A failing answer hands out null even while a preview is held. Otherwise the caller gets the
  // held one, which may be null with S_OK, and owns the reference added here.
  STDMETHODIMP GetPreviewGroup(IPreview** preview) override {
    *preview = FAILED(answer) ? nullptr : held;
    if (*preview) (*preview)->AddRef();
    return answer;
  }

  // A plain pointer without a reference: the test keeps its own IPreviewPtr alive for as long as a
  // node may ask.
  IPreview* held = nullptr;  // null: the root answers without a preview
  HRESULT answer = S_OK;     // a failure: a memory root without a preview group
};

// Collects the actions by position, so comparing the result with a list checks the number of
// shortcuts and their order as well.
std::vector<LONG> Actions(ITessivor* node, bool userMenu) {
  std::vector<LONG> actions;
  const ULONG count = userMenu ? node->GetUserMenuShortcutQtyValue() : node->GetDigitalInputShortcutQtyValue();
  for (ULONG i = 0; i < count; ++i) {
    IUserShortcutPtr shortcut = userMenu ? node->GetUserMenuShortcutValue(i) : node->GetDigitalInputShortcutValue(i);
    actions.push_back(shortcut->GetActionValue());
  }
  return actions;
}

// Reads the block into a buffer rounded up to whole ULONGs, then cuts it to its size: 6 bytes are
// read into 8 and returned as 6. The 0x55 fill makes bytes that were counted but not written show
// up in a comparison.
std::string Annotation(ITessivor* node) {
  const ULONG size = node->GetVocalAnnotationSizeValue();
  std::string bytes((size + 3) / 4 * 4, '\x55');
  EXPECT_EQ(node->GetVocalAnnotation(reinterpret_cast<ULONG*>(bytes.data())), S_OK);
  return bytes.substr(0, size);
}

// The size goes over in bytes although the buffer is made of ULONGs. The extra word keeps the
// pointer non-null for an empty block, so that case is not mixed up with the null pointer, which
// the node refuses with E_POINTER.
HRESULT SetAnnotation(ITessivor* node, const std::string& bytes) {
  std::vector<ULONG> words((bytes.size() + 3) / 4 + 1);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return node->SetVocalAnnotation(words.data(), static_cast<ULONG>(bytes.size()));
}

class InstrumentNodes : public objecttree_test::ObjectTree {
 protected:
  // Make gives the node its default tree, with the package and the shortcut actions of the file
  // type; Bare, used below, leaves the children out.
  ITessivorPtr NewNode(E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    return Make<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, fileType);
  }
  // A node with its values and no children.
  ITessivorPtr NewChildlessNode() {
    // Without children, the sizes and the saved bytes come from the node's own items alone and can
    // be counted by hand.
    ITessivorPtr node = Bare<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP");
    EXPECT_EQ(node->InitWithFileOrDefault(), S_OK);
    return node;
  }
  // Each sample differs from the default of a new node, so a value that a copy or a save drops
  // shows up as its default. A failing ASSERT ends this helper only, not the test that calls it.
  static void SetSamples(ITessivor* node) {
    ASSERT_EQ(node->SetCurrentDisplayChannel(3), S_OK);
    ASSERT_EQ(node->SetPersistence(500), S_OK);
    ASSERT_EQ(node->SetDURaruEnable(1), S_OK);
    ASSERT_EQ(node->SetColorScheme(2), S_OK);
    ASSERT_EQ(node->SetIsSetupLock(1), S_OK);
    ASSERT_EQ(node->SetResetMode(eResetModeData), S_OK);
    ASSERT_EQ(node->SetAutoDetectProbe(0), S_OK);
  }
  // Must name the same values as SetSamples; the tests call it on a node read back from a file and
  // on a copy of that one.
  static void ExpectSamples(ITessivor* node) {
    EXPECT_EQ(node->GetCurrentDisplayChannelValue(), 3);
    EXPECT_EQ(node->GetPersistenceValue(), 500u);
    EXPECT_EQ(node->GetDURaruEnableValue(), 1);
    EXPECT_EQ(node->GetColorSchemeValue(), 2);
    EXPECT_EQ(node->GetIsSetupLockValue(), 1);
    EXPECT_EQ(node->GetResetModeValue(), eResetModeData);
    EXPECT_EQ(node->GetAutoDetectProbeValue(), 0);
  }

  RootDouble root;
};

// Callers of a COM interface reach a method by its place in the table, so a method added or moved
// breaks those already built. One inserted between AddUserMenuShortcut (13) and
// AddDigitalInputShortcut (19) would push the second to 20 and fail here.
TEST_F(InstrumentNodes, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&ITessivor::AddScanInfoPalette_UseOnlyToConvert), 7},
      {SlotOf(&ITessivor::RemoveScanInfoPalette_UseOnlyToConvert), 12},
      {SlotOf(&ITessivor::AddUserMenuShortcut), 13},
      {SlotOf(&ITessivor::AddDigitalInputShortcut), 19},
      {SlotOf(&ITessivor::GetReportPrintSetupGroup), 25},
      {SlotOf(&ITessivor::CreateUTPackageGroup), 28},
      {SlotOf(&ITessivor::CreateECTPackageGroup), 30},
      {SlotOf(&ITessivor::SetColorScheme), 31},
      {SlotOf(&ITessivor::GetAutoDetectProbe), 42},
      {SlotOf(&ITessivor::SetVocalAnnotation), 43},
      {SlotOf(&ITessivor::GetVocalAnnotationSize), 45},
      {SlotOf(&ITessivor::GetIsSetupLock), 47},
      {SlotOf(&ITessivor::CreateDefaultTree), 48},
      {SlotOf(&ITessivor::GetSize), 52},
      {SlotOf(&IApplication::GetTessivorGroup), 7},
      {SlotOf(&IApplication::CreateDefaultTree), 9},
      {SlotOf(&IApplication::GetSize), 13},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// Clients can create a class from its ProgID, so these strings have to stay as they are. The one
// for CLSID_Tessivor is Setupmodel.Morvane and does not follow the name of its class.
TEST_F(InstrumentNodes, TheClassesRegisterUnderTheirProgIds) {
  struct Case {
    const CLSID* clsid;
    const char16_t* progId;
    const char16_t* independent;
    const char16_t* description;
  };
  const Case cases[] = {
      {&CLSID_Tessivor, u"Setupmodel.Morvane.1", u"Setupmodel.Morvane", u"Morvane Class"},
      {&CLSID_Application, u"Setupmodel.Application.1", u"Setupmodel.Application", u"Application Class"},
  };
  for (const Case& c : cases) {
    const platform::TypeLibraryClass* entry = TYPELIB_Hxtiff.FindClass(*c.clsid);
    ASSERT_NE(entry, nullptr);
    // Wrapped in a string so that the text is compared and not the address of a pointer.
    EXPECT_EQ(std::u16string(entry->registration.progId), c.progId);
    EXPECT_EQ(std::u16string(entry->registration.versionIndependentProgId), c.independent);
    EXPECT_EQ(std::u16string(entry->registration.description), c.description);
  }
}

TEST_F(InstrumentNodes, ANewNodeHoldsItsDefaultsAndItsShortcutsActions) {
  ITessivorPtr node = NewNode();
  EXPECT_EQ(node->GetCurrentDisplayChannelValue(), 0);
  EXPECT_EQ(node->GetPersistenceValue(), 0u);
  EXPECT_EQ(node->GetDURaruEnableValue(), 0);
  EXPECT_EQ(node->GetColorSchemeValue(), 0);
  EXPECT_EQ(node->GetIsSetupLockValue(), 0);
  EXPECT_EQ(node->GetResetModeValue(), eResetModeAll);
  EXPECT_EQ(node->GetAutoDetectProbeValue(), 1);
  EXPECT_EQ(node->GetVocalAnnotationSizeValue(), 0u);
  // The shortcuts get their actions through their setters: the four that are not 0 mark it.
  EXPECT_EQ(parent.notices.size(), 4u);

  parent.notices.clear();
  IApplicationPtr application = Make<IApplicationPtr>(CLSID_Application, u"Application_GROUP");
  EXPECT_NE(application->GetTessivorGroupValue(), nullptr);
  IApplicationPtr bare = Bare<IApplicationPtr>(CLSID_Application, u"Application_GROUP");
  // Starts as a non-null value to show that the failing getter clears it.
  ITessivor* none = reinterpret_cast<ITessivor*>(1);
  EXPECT_EQ(bare->GetTessivorGroup(&none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  // The four notices of the new node's shortcuts have passed up through the application to the
  // parent; the bare application, having no node, adds none.
  EXPECT_EQ(parent.notices.size(), 4u);
}

// The file type chooses the package and the actions, while the mode decides on the old palette.
// The number of shortcuts stays at five and four in each row: type 7, which is neither ultrasound
// nor eddy current, still gets them, but with actions of 0 and no package.
TEST_F(InstrumentNodes, TheDefaultChildrenFollowTheFileTypeAndTheMode) {
  struct Case {
    const char* what;
    E_HXTIFF_FILE_TYPE fileType;
    E_HXTIFF_MODE mode;
    bool package, eddyCurrentPackage;
    ULONG oldPalettes;
    std::vector<LONG> userMenu, digitalInput;
  };
  const Case cases[] = {
      {"ultrasound", E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_MODE_MEMORY, true, false, 0, {0, 2, 1, 10, 12}, {0, 0, 0, 0}},
      {"eddy current", E_HXTIFF_FILE_TYPE_ECT, E_HXTIFF_MODE_MEMORY, false, true, 0, {0, 2, 1, 9, 5}, {2, 3, 4, 4}},
      {"another file type", static_cast<E_HXTIFF_FILE_TYPE>(7), E_HXTIFF_MODE_MEMORY, false, false, 0, {0, 0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"an opened file", E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_MODE_FILE_OPEN, true, false, 1, {0, 2, 1, 10, 12}, {0, 0, 0, 0}},
      {"a file being saved", E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_MODE_FILE_SAVE, true, false, 0, {0, 2, 1, 10, 12},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXTIFF_NODE_PTR group = nullptr;
    // A node in memory needs no group; the file modes work on one in a file newly created for the
    // case.
    if (c.mode != E_HXTIFF_MODE_MEMORY) group = Group(CreateWithSection(kPath), Tessivor_GROUP, u"Tessivor_GROUP");
    ITessivorPtr node = Make<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP", c.mode, group, c.fileType);
    // In memory mode the actions are already there after Make; in a file mode the test asks for
    // them itself before it reads them.
    if (c.mode != E_HXTIFF_MODE_MEMORY) {
      ASSERT_EQ(node->InitWithFileOrDefault(), S_OK);
    }
    // The plain getter with a pointer preset to null turns a missing package into a result that
    // can be compared. A present one comes with a reference, which is released here.
    IUTPackage* package = nullptr;
    node->GetUTPackageGroup(&package);
    EXPECT_EQ(package != nullptr, c.package);
    if (package) package->Release();
    IECTPackage* eddyCurrent = nullptr;
    node->GetECTPackageGroup(&eddyCurrent);
    EXPECT_EQ(eddyCurrent != nullptr, c.eddyCurrentPackage);
    if (eddyCurrent) eddyCurrent->Release();
    EXPECT_NE(node->GetReportPrintSetupGroupValue(), nullptr);
    // Only the open mode has the one old palette, as a place to read an old file's values into;
    // memory and save mode have none.
    EXPECT_EQ(node->GetScanInfoPalette_UseOnlyToConvertQtyValue(), c.oldPalettes);
    EXPECT_EQ(Actions(node, true), c.userMenu);
    EXPECT_EQ(Actions(node, false), c.digitalInput);
    if (c.mode != E_HXTIFF_MODE_MEMORY) {
      // Each file case creates the same path again, so the file is closed before the next one
      // starts.
      EXPECT_EQ(file->Close(0), S_OK);
    }
  }
}

// The default tree makes the package of the file type, but a package of the other type that a
// node holds is copied, counted and read back like its own.
TEST_F(InstrumentNodes, EveryPresentPackageIsCopiedSizedAndProcessed) {
  ITessivorPtr node = NewNode(E_HXTIFF_FILE_TYPE_UT);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(node->GetSize(&names, &values, &tables), S_OK);
  // A package created this way starts without layouts, so the two added here are exactly the 2
  // expected from the copy and from the file.
  IECTPackagePtr extra = node->CreateECTPackageGroupValue();
  extra->AddLayoutValue();
  extra->AddLayoutValue();
  ULONG ownNames = 0, ownValues = 0, ownTables = 0;
  ASSERT_EQ(extra->GetSize(&ownNames, &ownValues, &ownTables), S_OK);
  ULONG withNames = 0, withValues = 0, withTables = 0;
  ASSERT_EQ(node->GetSize(&withNames, &withValues, &withTables), S_OK);
  EXPECT_EQ(withNames, names + ownNames);
  EXPECT_EQ(withValues, values + ownValues);
  EXPECT_EQ(withTables, tables + 16 + ownTables) << "its item in the node and its own size";

  // The copy begins with an ultrasound package only, so Transfert has to create the eddy current
  // one before it can fill it.
  ITessivorPtr copy = NewNode(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(node->Transfert(copy), S_OK);
  IECTPackage* copied = nullptr;
  ASSERT_EQ(copy->GetECTPackageGroup(&copied), S_OK);
  ASSERT_NE(copied, nullptr);
  // False makes the smart pointer take over the reference the getter added; with another AddRef
  // the package would never be freed.
  EXPECT_EQ(IECTPackagePtr(copied, false)->GetLayoutQtyValue(), 2u);

  Save(node, CLSID_Tessivor, Tessivor_GROUP, u"Tessivor_GROUP");
  ITessivorPtr opened = Reopen<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP");
  IECTPackage* read = nullptr;
  ASSERT_EQ(opened->GetECTPackageGroup(&read), S_OK);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(IECTPackagePtr(read, false)->GetLayoutQtyValue(), 2u) << "the refresh reached the package's children";
  EXPECT_NE(opened->GetUTPackageGroupValue(), nullptr);
}

TEST_F(InstrumentNodes, ActionsAreGivenOnlyToThePositionsTheTablesHave) {
  ITessivorPtr node = NewNode(E_HXTIFF_FILE_TYPE_ECT);
  // These two land at positions 5 and 4, one past the five and four entries of the tables, and
  // must keep their 77 and 88. The next two lines spoil positions inside the tables, which must
  // get their 2 and 4 back.
  node->AddUserMenuShortcutValue()->SetAction(77);
  node->AddDigitalInputShortcutValue()->SetAction(88);
  node->GetUserMenuShortcutValue(1)->SetAction(55);
  node->GetDigitalInputShortcutValue(2)->SetAction(9);
  // Drops the notices of the set-up above. The second run sets every table position again, but
  // only the two that were spoiled differ and send a notice.
  parent.notices.clear();
  ASSERT_EQ(node->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(Actions(node, true), (std::vector<LONG>{0, 2, 1, 9, 5, 77}));
  EXPECT_EQ(Actions(node, false), (std::vector<LONG>{2, 3, 4, 4, 88}));
  EXPECT_EQ(parent.notices.size(), 2u) << "the two actions that changed";

  // The higher index goes first, so that 3 still names the same shortcut. That leaves 0, 2, 1, 77:
  // the last has moved from position 5 to 3, inside the table, and now gets 9. The missing fifth
  // shortcut is not added again.
  node->RemoveUserMenuShortcut(4);
  node->RemoveUserMenuShortcut(3);
  ASSERT_EQ(node->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(Actions(node, true), (std::vector<LONG>{0, 2, 1, 9}));
}

TEST_F(InstrumentNodes, TheVocalAnnotationIsABlockThatMarksTheDocumentWhenItChanges) {
  struct Step {
    std::string block;
    size_t notices;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The steps of a row run on one node, each measured against the block the last one left. After
  // "abcdefgh" the block "abcd" matches in every byte it has, so the sizes must be compared too;
  // "abcdefgX" has the same size, so the bytes must be.
  const Case cases[] = {
      {"nothing onto nothing", {{"", 0}}},
      {"a first block, then the same", {{"abc", 1}, {"abc", 0}}},
      {"a shorter block with the same start", {{"abcdefgh", 1}, {"abcd", 1}}},
      {"one byte changed", {{"abcdefgh", 1}, {"abcdefgX", 1}}},
      {"nothing onto a block", {{"abc", 1}, {"", 1}, {"", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ITessivorPtr node = NewNode();
    for (const Step& step : c.steps) {
      // Also drops the four notices that making the node sent, so a step counts only its own.
      parent.notices.clear();
      ASSERT_EQ(SetAnnotation(node, step.block), S_OK);
      EXPECT_EQ(parent.notices.size(), step.notices) << step.block;
      EXPECT_EQ(node->GetVocalAnnotationSizeValue(), step.block.size());
      EXPECT_EQ(Annotation(node), step.block);
    }
  }
  ITessivorPtr node = NewNode();
  ASSERT_EQ(SetAnnotation(node, "abc"), S_OK);
  ASSERT_EQ(node->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(node->GetVocalAnnotationSizeValue(), 0u) << "the defaults clear it";
  // A size above zero with no bytes behind it is refused.
  EXPECT_EQ(node->SetVocalAnnotation(nullptr, 4), E_POINTER);
}

TEST_F(InstrumentNodes, GetSizeCountsTheAnnotationAndItsSizeOnlyWhenThereIsOne) {
  struct Case {
    ULONG bytes;
    ULONG tables, values;
  };
  // 16 * (7 values + the group) without an annotation.
  const Case cases[] = {{0, 128, 0}, {3, 160, 0}, {4, 160, 0}, {1000, 160, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ITessivorPtr node = NewChildlessNode();
    ASSERT_EQ(SetAnnotation(node, std::string(c.bytes, '\x7E')), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(node->GetSize(&names, &values, &tables), S_OK);
    // Tessivor_GROUP has 14 characters and a closing zero, at two bytes each.
    EXPECT_EQ(names, 30u);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(tables, c.tables);
  }
}

TEST_F(InstrumentNodes, TheSetupLockFollowsIntoThePreviewOfTheDocument) {
  // This preview hangs under the fixture's own parent, so its own changes send no notice to root,
  // and the counts on root below are those of the node.
  IPreviewPtr preview = Make<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP");
  root.held = preview;
  {
    // The node as the root's application group holds it.
    IApplicationPtr application;
    ASSERT_EQ(application.CreateInstance(CLSID_Application), S_OK);
    // Initialised by hand because Make would put it under the fixture's parent; the node finds the
    // preview only by way of an application group whose parent is the document root.
    ASSERT_EQ(IHXTGroupPtr(application)->InitGroup(nullptr, nullptr, 0, &root, E_HXTIFF_MODE_MEMORY,
                                                   E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"Application_GROUP")),
              S_OK);
    ASSERT_EQ(application->CreateDefaultTree(), S_OK);
    // Building the default tree has already sent notices for the shortcut actions.
    root.notices.clear();
    ITessivorPtr locked = application->GetTessivorGroupValue();
    ASSERT_EQ(locked->SetIsSetupLock(1), S_OK);
    EXPECT_EQ(preview->GetIsSetupLockValue(), 1);
    EXPECT_EQ(root.notices.size(), 1u);

    // The same value again is no change of the document, but the preview gets it again.
    ASSERT_EQ(preview->SetIsSetupLock(0), S_OK);
    // Setting the preview back to 0 by itself makes the second write visible: the node's value
    // stays at 1, yet the preview must return to 1.
    root.notices.clear();
    ASSERT_EQ(locked->SetIsSetupLock(1), S_OK);
    EXPECT_EQ(preview->GetIsSetupLockValue(), 1);
    EXPECT_TRUE(root.notices.empty());

    // A root that answers without a preview: the node keeps the lock to itself.
    root.held = nullptr;
    EXPECT_EQ(locked->SetIsSetupLock(0), S_OK);
    EXPECT_EQ(preview->GetIsSetupLockValue(), 1);

    // A root without a preview group: the failure comes back after the value is stored.
    root.answer = E_FAIL;
    root.notices.clear();
    // A caller that sees this failure must not take it that nothing happened: the new lock is
    // stored and the document has its notice.
    EXPECT_EQ(locked->SetIsSetupLock(1), E_FAIL);
    EXPECT_EQ(locked->GetIsSetupLockValue(), 1);
    EXPECT_EQ(root.notices.size(), 1u);
    // Put back so that the root could again hand out a preview; the 0 expected at the end then
    // comes from nodes that do not reach it.
    root.answer = S_OK;
    root.held = preview;
  }

  // A node under an application group that is not below a document root, and a node that is not
  // under an application group: both keep the lock to themselves.
  IApplicationPtr application = Make<IApplicationPtr>(CLSID_Application, u"Application_GROUP");
  ASSERT_EQ(preview->SetIsSetupLock(0), S_OK);
  EXPECT_EQ(application->GetTessivorGroupValue()->SetIsSetupLock(1), S_OK);
  EXPECT_EQ(NewNode()->SetIsSetupLock(1), S_OK);
  EXPECT_EQ(preview->GetIsSetupLockValue(), 0);
}

// The root could answer with a preview here as well, yet in save mode the lock goes to the node's
// item and nowhere else: the preview stays at 0 and no notice reaches the root.
TEST_F(InstrumentNodes, InAFileModeTheLockChangesTheNodesItemOnly) {
  IPreviewPtr preview = Make<IPreviewPtr>(CLSID_Preview, u"Preview_GROUP");
  root.held = preview;
  const HXTIFF_NODE_PTR section = CreateWithSection(kPath);
  const HXTIFF_NODE_PTR applicationGroup = Group(section, Application_GROUP, u"Application_GROUP");
  IApplicationPtr application;
  ASSERT_EQ(application.CreateInstance(CLSID_Application), S_OK);
  ASSERT_EQ(IHXTGroupPtr(application)->InitGroup(file, applicationGroup, 0, &root, E_HXTIFF_MODE_FILE_SAVE,
                                                 E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"Application_GROUP")),
            S_OK);
  ASSERT_EQ(application->CreateDefaultTree(), S_OK);
  ITessivorPtr node = application->GetTessivorGroupValue();
  ASSERT_EQ(node->SetIsSetupLock(1), S_OK);
  EXPECT_EQ(node->GetIsSetupLockValue(), 1);
  EXPECT_EQ(preview->GetIsSetupLockValue(), 0);
  EXPECT_TRUE(root.notices.empty());
}

TEST_F(InstrumentNodes, InAFileModeTheAnnotationIsWrittenBeforeItsSize) {
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Tessivor_GROUP, u"Tessivor_GROUP");
  ITessivorPtr node = Bare<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
  ASSERT_EQ(SetAnnotation(node, "voice!"), S_OK);
  // Item 0 is the name of the group. The bare node has written no defaults, so the annotation's
  // two items follow it directly, the block first.
  const typeItem block = ItemAt(group, 1), size = ItemAt(group, 2);
  EXPECT_EQ(block.wItemTag, Tessivor_VOCAL_ANNOTATION);
  EXPECT_EQ(block.wItemType, hxt_TYPE_BINARY);
  // The count is of blocks, not bytes: it is 1 for these six bytes. The length can be learnt only
  // from the size item, which holds the 6 itself.
  EXPECT_EQ(block.dwItemCount, 1u);
  EXPECT_EQ(size.wItemTag, Tessivor_VOCAL_ANNOTATION_SIZE);
  EXPECT_EQ(size.wItemType, hxt_TYPE_ULONG);
  EXPECT_EQ(size.dwItemValue, 6u);
  EXPECT_EQ(Annotation(node), "voice!");
  EXPECT_TRUE(parent.notices.empty());
}

// Checks the saved file byte by byte, so a change in the order, type or tag of an item fails here,
// and then that the same values survive a reopening and a further copy.
TEST_F(InstrumentNodes, ASavedNodeIsItsValuesThenItsAnnotationThenItsSize) {
  ITessivorPtr node = NewChildlessNode();
  SetSamples(node);
  ASSERT_EQ(SetAnnotation(node, "voice!"), S_OK);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(node->GetSize(&names, &values, &tables), S_OK);
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Tessivor_GROUP, u"Tessivor_GROUP");
  {
    // The block releases the destination before the file is closed.
    ITessivorPtr destination =
        Bare<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
    ASSERT_EQ(node->Transfert(destination), S_OK);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  // Names at 40 and 76, the annotation at 106, the node's ten items at 112, the section's at 272.
  Bytes expected;
  // The offsets follow from the parts: 40 + 36 for the section's name is 76, + 30 for the node's
  // name is 106, + 6 for the annotation is 112, + 160 for ten items is 272, + 32 for the section's
  // two items is 304.
  expected.Header(vectors::kVersion, 2, 272, 304);
  expected.Text(u"FileContent_GROUP").Text(u"Tessivor_GROUP");
  expected.Raw("voice!");
  expected.Item(vectors::kName, hxt_TYPE_STRING, 30, 76)
      .Item(Tessivor_CURRENT_DISPLAY_CHANNEL, hxt_TYPE_UCHAR, 1, 3)
      .Item(Tessivor_PERSISTENCE, hxt_TYPE_ULONG, 1, 500)
      .Item(Tessivor_DURARU, hxt_TYPE_ULONG, 1, 1)
      .Item(Tessivor_COLOR_SCHEME, hxt_TYPE_UCHAR, 1, 2)
      .Item(Tessivor_IS_SETUP_LOCK, hxt_TYPE_ULONG, 1, 1)
      .Item(Tessivor_RESET_MODE, hxt_TYPE_ULONG, 1, eResetModeData)
      .Item(Tessivor_AUTO_DETECT_PROBE, hxt_TYPE_ULONG, 1, 0)
      .Item(Tessivor_VOCAL_ANNOTATION, hxt_TYPE_BINARY, 1, 106)
      .Item(Tessivor_VOCAL_ANNOTATION_SIZE, hxt_TYPE_ULONG, 1, 6);
  // The section's table comes last, after the node's table that its group item points to: ten
  // items at 112.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(Tessivor_GROUP, hxt_TYPE_GROUP, 10, 112);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // Ties GetSize to the real file: 30 for names, 6 for values and 160 for tables leave 108 for the
  // frame, which is the header of 40, the section's name of 36 and its two items of 32.
  EXPECT_EQ(kFileFrame + names + values + tables, expected.size());

  ITessivorPtr opened = Reopen<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP");
  ExpectSamples(opened);
  EXPECT_EQ(Annotation(opened), "voice!");
  ITessivorPtr copy = NewNode();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  ExpectSamples(copy);
  EXPECT_EQ(Annotation(copy), "voice!");
}

TEST_F(InstrumentNodes, AnAnnotationThatCannotBeWhatItsSizeSaysIsRefused) {
  struct Case {
    const char* what;
    ULONG size;
  };
  // The node's table holds a block of 6 bytes and a size item of `size`.
  const Case cases[] = {{"a size past the file", 4000}, {"a size past 16 MiB", (16u << 20) + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes b = vectors::SizedBlockFile(u"Tessivor_GROUP", Tessivor_GROUP, Tessivor_VOCAL_ANNOTATION,
                                            Tessivor_VOCAL_ANNOTATION_SIZE, "voice!", c.size);
    // 40 for the header, 36 and 30 for the names and 6 for the block make 112; three items of the
    // node and two of the section add 80.
    ASSERT_EQ(b.size(), 192u);
    WriteHost(kHostPath, b.str());
    ITessivorPtr opened = Reopen<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP");
    ITessivorPtr copy = NewNode();
    // The refusal comes from the calls that need the block, Transfert here and GetSize below, and
    // the copy must be left without an annotation.
    EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
    EXPECT_EQ(copy->GetVocalAnnotationSizeValue(), 0u);
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(opened->GetSize(&names, &values, &tables), hxtiff::kCorruptFile);
    EXPECT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(InstrumentNodes, OldScanInformationPalettesAreReadButNeitherCopiedNorCounted) {
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Tessivor_GROUP, u"Tessivor_GROUP");
  // A node made for saving has no old palette, so the test makes one in open mode on a new file to
  // get a file that holds one.
  ITessivorPtr opening = Make<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP", E_HXTIFF_MODE_FILE_OPEN, group);
  ASSERT_EQ(opening->GetScanInfoPalette_UseOnlyToConvertQtyValue(), 1u);
  ASSERT_EQ(file->Close(1), S_OK);

  ITessivorPtr opened = Reopen<ITessivorPtr>(CLSID_Tessivor, u"Tessivor_GROUP");
  // Still one: opening reads the stored palette and does not add a second beside it.
  EXPECT_EQ(opened->GetScanInfoPalette_UseOnlyToConvertQtyValue(), 1u);
  EXPECT_EQ(opened->GetUserMenuShortcutQtyValue(), 5u);
  ITessivorPtr copy = NewNode();
  // Two palettes against the one in the source: had Transfert replaced them or added to them, the
  // count would not stay at 2.
  copy->AddScanInfoPalette_UseOnlyToConvertValue();
  copy->AddScanInfoPalette_UseOnlyToConvertValue();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetScanInfoPalette_UseOnlyToConvertQtyValue(), 2u) << "left as they were";

  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(copy->GetSize(&names, &values, &tables), S_OK);
  ULONG without[3] = {0, 0, 0};
  // The sizes are taken with two palettes and then with none, and must be equal. Index 1 goes
  // first because removing 0 would move it.
  copy->RemoveScanInfoPalette_UseOnlyToConvert(1);
  copy->RemoveScanInfoPalette_UseOnlyToConvert(0);
  ASSERT_EQ(copy->GetSize(&without[0], &without[1], &without[2]), S_OK);
  EXPECT_EQ(names, without[0]);
  EXPECT_EQ(values, without[1]);
  EXPECT_EQ(tables, without[2]);
  LONG found = 0;
  // Looking up a shortcut by its pointer is not implemented; callers go by index.
  EXPECT_EQ(copy->FindUserMenuShortcut(nullptr, &found), E_NOTIMPL);
}

}  // namespace
