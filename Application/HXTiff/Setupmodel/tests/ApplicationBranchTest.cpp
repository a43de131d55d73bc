// Whole application branches, from the application group down to the readings: made with their
// defaults and a few values of each kind, saved, opened again, copied into a new tree and saved
// again, which gives the same file byte for byte; every save is exactly the size announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;

// The buffer is counted in ULONGs because the getter takes a ULONG pointer. The byte size is
// rounded up to whole words and one spare word is added, so 1000 bytes give 251 words, 3 bytes
// give 2, and an empty annotation still has a word to point at. The returned string is cut back to
// the exact byte size, which keeps the padding out of comparisons.
std::string Annotation(ITessivor* node) {
  std::vector<ULONG> words((node->GetVocalAnnotationSizeValue() + 3) / 4 + 1);
  EXPECT_EQ(node->GetVocalAnnotation(words.data()), S_OK);
  return std::string(reinterpret_cast<const char*>(words.data()), node->GetVocalAnnotationSizeValue());
}

std::string SampleAnnotation() {
  std::string bytes(1000, '\0');
  // The product is cut to one byte, so index 37 gives 259, stored as 3. Since 7 is odd, 256
  // neighbouring bytes are all different and a shifted or shortened copy shows up. Zero bytes
  // occur inside the data (at 0, 256 and so on), so it has to be compared by length and not as a C
  // string.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

// Values away from the defaults in every kind of group of an ultrasound branch; the lists only
// grow, so that a save into a new tree adds every group and removes none.
void FillUltrasound(ITessivor* node) {
  // A failing ASSERT leaves this helper but not the test that called it. The test then goes on
  // with a partly filled tree, and the later expectations fail as well; the first failure reported
  // is the one to read.
  ASSERT_EQ(node->SetPersistence(250), S_OK);
  ASSERT_EQ(node->SetResetMode(eResetModeEncoder), S_OK);
  // The setter takes a non-const pointer, so the bytes sit in a local string. The length passed
  // with them is in bytes, although the pointer is to ULONG.
  std::string voice = SampleAnnotation();
  ASSERT_EQ(node->SetVocalAnnotation(reinterpret_cast<ULONG*>(voice.data()), static_cast<ULONG>(voice.size())), S_OK);
  // The new shortcut lands behind the default ones: ExpectUltrasound finds it at index 5 of 6, and
  // the default at index 4 must still be there.
  IUserShortcutPtr shortcut = node->AddUserMenuShortcutValue();
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"Weld.mac")), S_OK);
  // This edits a default entry in place, whereas the user menu shortcut above is appended. Both
  // ways of changing a list are thus carried through the save.
  ASSERT_EQ(node->GetDigitalInputShortcutValue(3)->SetAction(6), S_OK);
  ASSERT_EQ(node->GetReportPrintSetupGroupValue()->SetIncludeNote(1), S_OK);

  IUTPackagePtr package = node->GetUTPackageGroupValue();
  ASSERT_EQ(package->SetAcquisitionRate(500), S_OK);
  ASSERT_EQ(package->SetReportTemplateName(_bstr_t(u"Short")), S_OK);
  package->AddLayoutValue()->SetType(16);
  package->GetAttenuationValue(5)->SetState(1);
  // The chosen list index and the reading written below are independent settings. The reading goes
  // through list 1, reading 2, so it checks that nested groups keep their positions.
  IReadingsModePtr mode = package->GetReadingsModeValue(1);
  ASSERT_EQ(mode->SetReadingsListIndex(eReadingsList_2), S_OK);
  mode->GetReadingsListValue(1)->GetReadingValue(2)->SetValue(0.0125);
  package->AddReadingsList_UseOnlyToConvertValue()->GetReadingValue(3)->SetGate1(eGate_A);
  IDefectUTPtr indication = package->GetDefectTableUTGroupValue()->AddDefectUTValue();
  ASSERT_EQ(indication->SetScan(0.25), S_OK);
  ASSERT_EQ(indication->SetGroupUTIndex(2), S_OK);
}

// Runs on the reopened tree and again on its copy. Values set by FillUltrasound are mixed with
// untouched defaults, such as the probe detection of 1, the curve step of 3.0 and the eight
// attenuations, so that a load which resets a value, or a copy which appends a list to the default
// one, is noticed.
void ExpectUltrasound(ITessivor* node) {
  EXPECT_EQ(node->GetPersistenceValue(), 250u);
  EXPECT_EQ(node->GetResetModeValue(), eResetModeEncoder);
  EXPECT_EQ(node->GetAutoDetectProbeValue(), 1);
  EXPECT_EQ(Annotation(node), SampleAnnotation());
  // The quantity is asserted before the list is indexed; with fewer entries the reads below would
  // ask for elements that do not exist. The layout, conversion list and defect quantities are
  // guarded in the same way.
  ASSERT_EQ(node->GetUserMenuShortcutQtyValue(), 6u);
  EXPECT_EQ(node->GetUserMenuShortcutValue(5)->GetMacroFilenameValue(), _bstr_t(u"Weld.mac"));
  EXPECT_EQ(node->GetUserMenuShortcutValue(4)->GetActionValue(), 12);
  EXPECT_EQ(node->GetDigitalInputShortcutValue(3)->GetActionValue(), 6);
  EXPECT_EQ(node->GetReportPrintSetupGroupValue()->GetIncludeNoteValue(), 1);
  IUTPackagePtr package = node->GetUTPackageGroupValue();
  EXPECT_EQ(package->GetAcquisitionRateValue(), 500);
  EXPECT_EQ(package->GetDacCurveStepValue(), 3.0);
  EXPECT_EQ(package->GetReportTemplateNameValue(), _bstr_t(u"Short"));
  // One default layout plus the added one, which is therefore at index 1.
  ASSERT_EQ(package->GetLayoutQtyValue(), 2u);
  EXPECT_EQ(package->GetLayoutValue(1)->GetTypeValue(), 16);
  EXPECT_EQ(package->GetAttenuationQtyValue(), 8u);
  EXPECT_EQ(package->GetAttenuationValue(5)->GetStateValue(), 1);
  EXPECT_EQ(package->GetReadingsModeValue(1)->GetReadingsListIndexValue(), eReadingsList_2);
  EXPECT_EQ(package->GetReadingsModeValue(1)->GetReadingsListValue(1)->GetReadingValue(2)->GetValueValue(), 0.0125);
  ASSERT_EQ(package->GetReadingsList_UseOnlyToConvertQtyValue(), 1u);
  EXPECT_EQ(package->GetReadingsList_UseOnlyToConvertValue(0)->GetReadingValue(3)->GetGate1Value(), eGate_A);
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  ASSERT_EQ(table->GetDefectUTQtyValue(), 1u);
  EXPECT_EQ(table->GetDefectUTValue(0)->GetScanValue(), 0.25);
  EXPECT_EQ(table->GetDefectUTValue(0)->GetGroupUTIndexValue(), 2u);
}

// The same for an eddy-current branch, whose node holds the eddy-current package.
void FillEddyCurrent(ITessivor* node) {
  ASSERT_EQ(node->SetColorScheme(1), S_OK);
  // Three bytes (0, 7, 14) do not fill a ULONG, so this checks that the size survives as a byte
  // count and is not rounded up to four.
  std::string voice = SampleAnnotation().substr(0, 3);
  ASSERT_EQ(node->SetVocalAnnotation(reinterpret_cast<ULONG*>(voice.data()), static_cast<ULONG>(voice.size())), S_OK);
  node->AddDigitalInputShortcutValue()->SetAction(9);
  IECTPackagePtr package = node->GetECTPackageGroupValue();
  ASSERT_EQ(package->SetChannelQty(4), S_OK);
  package->AddLayoutValue()->SetType(3);
}

void ExpectEddyCurrent(ITessivor* node) {
  EXPECT_EQ(node->GetColorSchemeValue(), 1);
  EXPECT_EQ(Annotation(node), SampleAnnotation().substr(0, 3));
  // Four default shortcuts plus the added one at index 4. Index 1 is read as well, to see that a
  // default kept its place.
  ASSERT_EQ(node->GetDigitalInputShortcutQtyValue(), 5u);
  EXPECT_EQ(node->GetDigitalInputShortcutValue(1)->GetActionValue(), 3);
  EXPECT_EQ(node->GetDigitalInputShortcutValue(4)->GetActionValue(), 9);
  EXPECT_EQ(node->GetUserMenuShortcutValue(3)->GetActionValue(), 9);
  // The raw getter is used here because the expected answer is a null pointer: a node of this file
  // type has no ultrasound package.
  IUTPackage* none = nullptr;
  node->GetUTPackageGroup(&none);
  EXPECT_EQ(none, nullptr);
  IECTPackagePtr package = node->GetECTPackageGroupValue();
  EXPECT_EQ(package->GetChannelQtyValue(), 4);
  // The number of default layouts is not fixed here. The added layout is looked up as the last
  // one, and the lower bound keeps the subtraction from wrapping below zero.
  ASSERT_GE(package->GetLayoutQtyValue(), 1u);
  EXPECT_EQ(package->GetLayoutValue(package->GetLayoutQtyValue() - 1)->GetTypeValue(), 3);
}

// Fixture for the round trips. Its helpers share the inherited `file`, so a reopened tree has to
// be released and the file closed before NewFileObject prepares the next save.
class ApplicationBranches : public objecttree_test::ObjectTree {
 protected:
  IApplicationPtr NewApplication(E_HXTIFF_FILE_TYPE fileType) {
    return Make<IApplicationPtr>(CLSID_Application, u"Application_GROUP", E_HXTIFF_MODE_MEMORY, nullptr, fileType);
  }
  // Saves `source` as the one group of a new file, into a new tree of the file type. Returns the
  // bytes written; the source announced them all.
  std::string SaveApplication(IApplication* source, E_HXTIFF_FILE_TYPE fileType) {
    // The sizes are taken before anything is written, and the finished file is then measured
    // against them.
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), Application_GROUP, u"Application_GROUP");
    {
      // The inner scope releases the destination tree before the file is closed, so no group still
      // refers to the file at that point.
      IApplicationPtr destination =
          Make<IApplicationPtr>(CLSID_Application, u"Application_GROUP", E_HXTIFF_MODE_FILE_SAVE, group, fileType);
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    const std::string bytes = HostContent(kHostPath);
    // The frame is what the file holds beside the application group: the header, the section's
    // name and the section's table. The three totals cover the group with everything below it.
    EXPECT_EQ(bytes.size(), kFileFrame + names + values + tables);
    return bytes;
  }
  IApplicationPtr ReopenApplication(E_HXTIFF_FILE_TYPE fileType) {
    NewFileObject();
    // Item 0 of the section is its name, so its one group is item 1.
    const HXTIFF_NODE_PTR group = ChildAt(SectionOf(Open(kPath)), 1);
    IApplicationPtr opened;
    EXPECT_EQ(opened.CreateInstance(CLSID_Application), S_OK);
    EXPECT_EQ(IHXTGroupPtr(opened)->InitGroup(file, group, 0, &parent, E_HXTIFF_MODE_FILE_OPEN, fileType,
                                              _bstr_t(u"Application_GROUP")),
              S_OK);
    // The refresh is run over the group before it is handed out; callers compare the tree as it
    // stands after that step.
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }
  // Sets up a file object as both directions need it. Giving the same version each time matters
  // for the byte comparison, since the version is part of the header.
  void NewFileObject() {
    file = nullptr;
    ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
    ASSERT_EQ(file->SetPreviewOnly(&previewOnly), S_OK);
    ASSERT_EQ(file->SetFileVersion(vectors::kVersion), S_OK);
  }
};

TEST_F(ApplicationBranches, AnUltrasoundBranchComesBackWholeAndCopiesIntoTheSameFile) {
  IApplicationPtr application = NewApplication(E_HXTIFF_FILE_TYPE_UT);
  FillUltrasound(application->GetTessivorGroupValue());
  const std::string saved = SaveApplication(application, E_HXTIFF_FILE_TYPE_UT);

  IApplicationPtr opened = ReopenApplication(E_HXTIFF_FILE_TYPE_UT);
  ExpectUltrasound(opened->GetTessivorGroupValue());
  // A tree read from a file must announce the same size as the memory tree it came from, so the
  // length of the saved file serves as the expected value.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(kFileFrame + names + values + tables, saved.size());

  IApplicationPtr copy = NewApplication(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  ExpectUltrasound(copy->GetTessivorGroupValue());
  // The reopened groups are let go before their file is closed. The copy lives in memory and must
  // stay usable without that file, which the second save then proves.
  opened = nullptr;
  ASSERT_EQ(file->Close(0), S_OK);

  NewFileObject();
  EXPECT_EQ(SaveApplication(copy, E_HXTIFF_FILE_TYPE_UT), saved) << "the copy is the tree that was saved";
}

// The file type has to be the same in all four calls: it decides which package the node holds, and
// a different one would not give the same tree.
TEST_F(ApplicationBranches, AnEddyCurrentBranchComesBackWholeAndCopiesIntoTheSameFile) {
  IApplicationPtr application = NewApplication(E_HXTIFF_FILE_TYPE_ECT);
  FillEddyCurrent(application->GetTessivorGroupValue());
  const std::string saved = SaveApplication(application, E_HXTIFF_FILE_TYPE_ECT);

  IApplicationPtr opened = ReopenApplication(E_HXTIFF_FILE_TYPE_ECT);
  ExpectEddyCurrent(opened->GetTessivorGroupValue());
  IApplicationPtr copy = NewApplication(E_HXTIFF_FILE_TYPE_ECT);
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(objecttree_test::LastDescription());
  ExpectEddyCurrent(copy->GetTessivorGroupValue());
  opened = nullptr;
  ASSERT_EQ(file->Close(0), S_OK);

  NewFileObject();
  EXPECT_EQ(SaveApplication(copy, E_HXTIFF_FILE_TYPE_ECT), saved);
}

// With no value set, this catches defaults that are lost or applied twice on the way, for instance
// a list that grows when it is copied onto a tree which already has its default entries.
TEST_F(ApplicationBranches, AnUntouchedBranchIsItsDefaultsAgainAfterTheRoundTrip) {
  IApplicationPtr application = NewApplication(E_HXTIFF_FILE_TYPE_UT);
  const std::string saved = SaveApplication(application, E_HXTIFF_FILE_TYPE_UT);
  IApplicationPtr opened = ReopenApplication(E_HXTIFF_FILE_TYPE_UT);
  IApplicationPtr copy = NewApplication(E_HXTIFF_FILE_TYPE_UT);
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  opened = nullptr;
  ASSERT_EQ(file->Close(0), S_OK);
  NewFileObject();
  EXPECT_EQ(SaveApplication(copy, E_HXTIFF_FILE_TYPE_UT), saved);
  ITessivorPtr node = copy->GetTessivorGroupValue();
  EXPECT_EQ(node->GetAutoDetectProbeValue(), 1);
  EXPECT_EQ(node->GetVocalAnnotationSizeValue(), 0u);
  EXPECT_EQ(node->GetUTPackageGroupValue()->GetLoadedLawFilenameValue(), _bstr_t(u"&#&NO_LAW_FILE_LOAD&#&"));
}

}  // namespace
