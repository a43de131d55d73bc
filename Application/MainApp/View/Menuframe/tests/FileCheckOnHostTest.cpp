// The view's lookup of probe files by a setup's model names, and the check of a file before it
// loads: which findings are shown, in which order, and whether the file loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"
#include "Platform/Kernel/Files.h"

namespace menuframetest {
namespace {

// Adds nothing to its base. The fixture needs an ultrasound document for its material velocities,
// read in MakeFile and again by the check while Validate has it set on the view.
class UTDocument : public CVQDUTDocClass {};

// Leaves an empty file, emptying one that is already there; the lookup tests depend on names
// alone. The folder must exist. A failed ASSERT here returns from this helper only, so the calling
// test carries on with the failure recorded.
void WriteFile(const CString& path) {
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << CStringA(path).GetString();
  ::CloseHandle(file);
}

// MakeFile and Validate share one material table, so a file straight from MakeFile agrees with the
// document it is checked against. A test then changes just the property whose finding it wants to
// see.
class FileCheckOnHost : public ViewOnHost {
 protected:
  // A file to load: a setup of the standard tree whose velocity is the material table's.
  IHXTIFF50Ptr MakeFile(const char16_t* model) {
    IHXTIFF50Ptr file;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns the file.
    EXPECT_EQ(file.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(file->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    EXPECT_EQ(file->CreateStandardTree(), S_OK);
    ISetupPtr setup = file->GetSetupGroupValue();
    // The material is read back from the new tree instead of being assumed, so the velocity set
    // next belongs to whatever specimen the standard tree starts with.
    const BYTE material = static_cast<BYTE>(
        setup->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetMaterialTypeValue());
    setup->GetGroupUTValue(0)->SetMaterialVelocity(table.GetUTMaterialLongitudinalVelocity(material));
    file->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(model));
    // The template folders of the check hold the setup's "Complete".
    for (const char16_t* folder : {u"\\Flash Disk\\Templates", u"\\Flash Disk\\Templates\\Complete"})
      EXPECT_TRUE(::CreateDirectoryW(folder, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    return file;
  }
  // Runs the check with the table as the view's document and puts the previous document back
  // before returning, so the fixture's own document is in place again for later steps and
  // teardown. The path is just a name handed to the check: the file itself lives in memory and is
  // not written there.
  bool Validate(IHXTIFF50Ptr file, bool warnings) {
    CSonosetupcheck check(u"\\Flash Disk\\Templates\\", u"\\User\\Templates\\");
    CVQDDocClass* before = view->GetDocument();
    view->SetDocument(&table);
    const bool loads = view->ValidateFileOptionsAndDeviceModel(file, check, u"\\Storage Card\\Setup\\plate.tus", warnings);
    view->SetDocument(before);
    return loads;
  }

  UTDocument table;
};

// The expected texts are compared whole, so a change of wording, punctuation or line break in the
// view's messages has to be made here too.
const std::u16string kOtherModule =
    u"This file was generated with a different acquisition module (TSVR-M-UT-8C) and cannot be loaded.";
const std::u16string kTemplate =
    u"The \"Gone\" report template is not available. The report template has been changed to \"Complete.\"";
const std::u16string kVelocity =
    u"The default velocity of the material used in this file has changed in this software version. The velocity "
    u"won't be affected, but the selected wave type will be considered as a user value.";
const std::u16string kUnknownModule = u"This file contains an unknown module name. It will be loaded with the current module name.";
const std::u16string kValidation =
    u"An error occurred during validation of this setup/data file.\r\nCannot validate this file.\r\nCannot load this file.";

TEST_F(FileCheckOnHost, ARefusalShowsItsStateOnlyAndWarningsWhenAsked) {
  view->deviceModel = CString(u"TSVR-M-PA16128");
  struct Case {
    const char* what;
    const char16_t* model;
    bool templateGone, velocityOff, oneProbe, warnings;
    bool loads;
    std::vector<std::u16string> shown;
  };
  // The first and last cases pair a refused module with other findings: the refusal hides the
  // template and velocity changes, and the validation error in turn hides the refusal. The second
  // and third cases differ in the warnings flag alone, which changes what is shown but not that
  // the file loads.
  const Case cases[] = {
      {"a module refused and two changes: one message, refused", u"TSVR-M-UT-8C", true, true, false, true, false,
       {kOtherModule}},
      {"changes and adjustments with warnings: all shown, by state", u"", true, true, false, true, true,
       {kTemplate, kVelocity, kUnknownModule}},
      {"the same without warnings: nothing shown", u"", true, true, false, false, true, {}},
      {"a compatible file: nothing shown", u"TSVR-M-PA16128", false, false, false, true, true, {}},
      {"a validation error: its message, refused", u"TSVR-M-UT-8C", true, false, true, true, false, {kValidation}},
  };
  for (const Case& c : cases) {
    // Only the shown messages are cleared for each case. The reports add up over all five, which
    // is why the single report expected after the loop must come from the validation error case.
    view->shown.clear();
    IHXTIFF50Ptr file = MakeFile(c.model);
    // No template folder made by MakeFile has an entry "Gone", while "Complete" exists as the
    // replacement the message names.
    if (c.templateGone) file->GetUTPackagePointerValue()->SetReportTemplateName(_bstr_t(u"Gone"));
    if (c.velocityOff) file->GetSetupGroupValue()->GetGroupUTValue(0)->SetMaterialVelocity(1234.0);
    if (c.oneProbe) file->GetSetupGroupValue()->GetGroupUTValue(0)->RemoveProbe(1);
    EXPECT_EQ(Validate(file, c.warnings), c.loads) << c.what;
    // Comparing the whole vectors checks the order and number of the messages as well as their
    // texts.
    EXPECT_EQ(view->shown, c.shown) << c.what;
  }
  // The check that stopped on its validation error is reported as such; the others ran.
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_EQ(view->reports[0], CString(u"The file could not be checked against the instrument."));
}

TEST_F(FileCheckOnHost, AModuleThatCannotBeNamedIsReportedAndTheCheckGoesOn) {
  // With no module name to compare, the failure goes to the reports and the file still loads, even
  // though its own model name is empty.
  view->deviceModel.reset();
  EXPECT_TRUE(Validate(MakeFile(u""), false));
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_EQ(view->reports[0], CString(u"The acquisition module's name could not be read."));
}

TEST_F(FileCheckOnHost, ProbeFilesAreFoundInTheFactoryFoldersFirst) {
  // Parents come before children because CreateDirectoryW makes one level at a time. A folder left
  // from before is accepted.
  for (const char16_t* folder : {u"\\Flash Disk\\Probes", u"\\Flash Disk\\Probes\\Family", u"\\Flash Disk\\Probes\\Family\\Deep",
                                 u"\\Flash Disk\\User", u"\\Flash Disk\\User\\Probe"})
    ASSERT_TRUE(::CreateDirectoryW(folder, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  // Both paths end in a backslash, as file names are appended to them directly.
  const CString provided = u"\\Flash Disk\\Probes\\", user = u"\\Flash Disk\\User\\Probe\\";
  for (const char16_t* file : {u"\\Flash Disk\\Probes\\5L16.tpp", u"\\Flash Disk\\User\\Probe\\5L16.tpp",
                               u"\\Flash Disk\\Probes\\Family\\7L32.tpp", u"\\Flash Disk\\Probes\\Family\\Deep\\9L8.tpp",
                               u"\\Flash Disk\\User\\Probe\\U1.tpp"})
    WriteFile(file);
  struct Case {
    const char16_t* model;
    const char16_t* found;
  };
  // 5L16 lies in both places and the factory copy wins; U1 is found in the user folder because the
  // factory has none. The search goes one folder down, so Family\7L32.tpp is found by "7L32" but
  // Family\Deep\9L8.tpp is not found by "9L8". Names that contain a path give either a plain
  // factory path or nothing.
  const Case cases[] = {
      {u"5L16", u"\\Flash Disk\\Probes\\5L16.tpp"},
      {u"7L32", u"\\Flash Disk\\Probes\\Family\\7L32.tpp"},
      {u"9L8", u""},
      {u"U1", u"\\Flash Disk\\User\\Probe\\U1.tpp"},
      {u"..\\5L16", u"\\Flash Disk\\Probes\\5L16.tpp"},
      {u"../../Probes/5L16", u""},
      {u"Family\\7L32", u""},
      {u"..", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(view->FindProbeOrWedgeFile(provided, user, c.model, u".tpp").GetString()), c.found)
        << CStringA(c.model).GetString();
  }

  // By kind: the factory folder and extension of the ultrasound view, then the user folder of the
  // current storage device.
  auto storage = std::make_unique<CStorageInformationUltrasound>(u"\\");
  // The view gets a plain pointer while the test keeps ownership. The checks below are EXPECTs, so
  // a failing one still reaches the line that clears the pointer.
  view->m_storageInformation = storage.get();
  view->providedProbes = provided;
  EXPECT_EQ(view->GetProbePathAndFilename(0, u"7L32"), CString(u"\\Flash Disk\\Probes\\Family\\7L32.tpp"));
  const CString userFolder = storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice);
  // U2 exists in the user folder alone, so finding it shows the fallback after the factory folder
  // has been tried.
  WriteFile(userFolder + u"U2.tpp");
  EXPECT_EQ(view->GetProbePathAndFilename(0, u"U2"), userFolder + u"U2.tpp");
  // The file really exists, so the empty result comes from the name being turned down and not from
  // a search that found nothing.
  WriteFile(provided + u"Unknown.tpp");
  EXPECT_TRUE(view->GetProbePathAndFilename(0, u"UNKNOWN").IsEmpty()) << "never looked up";
  EXPECT_TRUE(view->GetProbePathAndFilename(0, u"").IsEmpty());
  // The storage object is destroyed at the end of this test body, before the fixture's TearDown
  // runs, so the view must not keep pointing to it.
  view->m_storageInformation = nullptr;
}

}  // namespace
}  // namespace menuframetest
