// The Save key of the phased-array view on the device host: the next free names of data files,
// reports and indication captures from their templates, what each save mode does and raises,
// templates refused when they could leave their folder, and a data file saved from the live
// acquisition that opens again with the cycles it stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/CStreams.h"

namespace sonoviewstest {
namespace {

using PAViewOnHost = MainViewOnHost<CPAMainView, Module::PhasedArray>;

class DataSavingOnHost : public PAViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PAViewOnHost::SetUp());
    instrument->SetHxtiffFileVersion();
    storage = view->GetStorageInformation();
    ASSERT_TRUE(storage);
    ASSERT_NE(storage->GetStorageDevice(), CStorageInformation::eInternalMemory) << "the fixture has a card";
  }
  IUTPackagePtr Package() { return instrument->GetInspectionFile()->GetUTPackagePointerValue(); }
  static void Touch(const CString& path) {
    FILE* file = _wfopen(path, u"w");
    ASSERT_TRUE(file) << platform::ToUtf8(static_cast<LPCTSTR>(path));
    fclose(file);
  }
  static std::string Utf8(const CString& text) { return platform::ToUtf8(static_cast<LPCTSTR>(text)); }
  CString Data() { return storage->GetUserDataPath(CStorageInformation::eCurrentStorageDevice); }
  CString Reports() { return storage->GetUserReportPath(CStorageInformation::eCurrentStorageDevice); }
  CString Indications() { return storage->GetUserIndicationPath(CStorageInformation::eCurrentStorageDevice); }
  // What the Save key raised: the code and the description it carried, or S_OK.
  HRESULT Save(std::u16string* description = nullptr) {
    try {
      view->SaveData();
    } catch (const _com_error& error) {
      if (description) description->assign(error.Description().length() ? static_cast<const WCHAR*>(error.Description()) : u"");
      return error.Error();
    }
    return S_OK;
  }
  CStorageInformation* storage = nullptr;
};

TEST_F(DataSavingOnHost, TemplatesNumberFromTheirOwnStart) {
  // Data files take the first free number.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Insp###"));
  Touch(Data() + u"Insp001.tpd");
  Touch(Data() + u"Insp002.tpd");
  EXPECT_EQ(Utf8(view->GetNextDataPathAndFilename()), Utf8(Data() + u"Insp003.tpd"));

  // Reports go on from the last one found, even past a free number, until the template changes.
  ASSERT_EQ(Package()->SetReportFilenameTemplate(_bstr_t(u"Rep###")), S_OK);
  for (const char16_t* name : {u"Rep002.htm", u"Rep003.htm", u"Rep004.htm", u"Rep005.htm"}) Touch(Reports() + name);
  EXPECT_EQ(Utf8(view->GetNextReportPathAndFilename()), Utf8(Reports() + u"Rep001.htm"));
  Touch(Reports() + u"Rep001.htm");
  EXPECT_EQ(Utf8(view->GetNextReportPathAndFilename()), Utf8(Reports() + u"Rep006.htm"));
  ::DeleteFile(Reports() + u"Rep001.htm");
  Touch(Reports() + u"Rep006.htm");
  EXPECT_EQ(Utf8(view->GetNextReportPathAndFilename()), Utf8(Reports() + u"Rep007.htm")) << "Rep001 is free again";
  // An edit of the report template starts again at 1.
  view->GetParamControl(0)->SetControl(u"Report,1", 0);
  view->GetParamControl(0)->SetCharMode(VQD_CHARMODE_TEXT);
  view->GetParamControl(0)->SetValue(CString(u"Rep###"));
  view->OnReportFilenameTemplateTextChange(view->GetParamControl(0));
  EXPECT_EQ(view->GetNextReportNumber(), 1);
  EXPECT_EQ(Utf8(view->GetNextReportPathAndFilename()), Utf8(Reports() + u"Rep001.htm"));

  // Without '#', the name is the template's, and a file already there is said.
  ASSERT_TRUE(view->SetFilenameTemplate(u"Weld"));
  bool exists = true;
  EXPECT_EQ(Utf8(view->GetNextDataPathAndFilename(exists)), Utf8(Data() + u"Weld.tpd"));
  EXPECT_FALSE(exists);
  Touch(Data() + u"Weld.tpd");
  EXPECT_EQ(Utf8(view->GetNextDataPathAndFilename(exists)), Utf8(Data() + u"Weld.tpd"));
  EXPECT_TRUE(exists);

  // Every number taken: the library's error.
  ASSERT_TRUE(view->SetFilenameTemplate(u"Full#"));
  for (int n = 0; n <= 9; ++n) Touch(Data() + CString(u"Full") + CString(std::u16string(1, char16_t(u'0' + n)).c_str()) + u".tpd");
  try {
    view->GetNextDataPathAndFilename();
    ADD_FAILURE() << "no free name, yet a name";
  } catch (const _com_error& error) {
    EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80047000u);
  }
}

TEST_F(DataSavingOnHost, AnIndicationCaptureIsNamedAfterTheInspectionFileFromTheEntryCount) {
  instrument->SetInspectionFilePathAndFilename(u"\\Storage Card\\User\\Data\\Weld3.tpd");
  IDefectTableUTPtr table = Package()->GetDefectTableUTGroupValue();
  for (int n = 0; n < 4; ++n) table->AddDefectUTValue();
  EXPECT_EQ(Utf8(view->GetNextDefectPathAndFilename()), Utf8(Indications() + u"Weld3_Indication0004.jpg"));
}

TEST_F(DataSavingOnHost, TemplatesThatCouldLeaveTheirFolderAreRefused) {
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Kept###"));
  for (const char16_t* bad : {u"..\\Windows\\Ultrasound", u"\\Windows\\x###", u"C:x", u"a/b", u"NUL", u"COM1.###",
                              u"A##B##", u""}) {
    SCOPED_TRACE(platform::ToUtf8(bad));
    EXPECT_FALSE(view->SetFilenameTemplate(bad));
    CString kept;
    view->GetFilenameTemplate(kept);
    EXPECT_EQ(Utf8(kept), "Kept###");
  }
  // A template that came in with a setup is checked again when the path is made.
  ASSERT_EQ(Package()->SetInspectionDataFilenameTemplate(_bstr_t(u"..\\..\\Windows\\Ultrasound")), S_OK);
  EXPECT_TRUE(view->GetNextDataPathAndFilename().IsEmpty());
  EXPECT_FALSE(view->SaveDataFile());
}

// The report takes the probe's characterisation from the user's folder under the probe's serial
// number. A serial number that names another folder finds nothing, even where a file of that name
// lies: the check is the name's, not the file's absence.
TEST_F(DataSavingOnHost, AProbeIsCharacterisedOnlyUnderAPlainSerialNumber) {
  const CString folder = storage->GetUserProbeCharacterisationPath(CStorageInformation::eCurrentStorageDevice);
  ::CreateDirectory(folder, nullptr);
  ASSERT_NO_FATAL_FAILURE(Touch(folder + u"PX-0042.crs"));
  ASSERT_NO_FATAL_FAILURE(Touch(folder + u"..\\Escaped.crs"));
  ASSERT_TRUE(CFilenameUtil::IsFileExist(folder + u"..\\Escaped.crs")) << "the file an unchecked name would find";
  ASSERT_NO_FATAL_FAILURE(Touch(folder + u"PX 0042.crs"));
  const struct {
    const char16_t* serial;
    bool characterised;
  } serials[] = {
      {u"PX-0042", true},        {u"PX 0042", true},      {u"..\\Escaped", false}, {u"../Escaped", false},
      {u"PX-0043", false},       {u"", false},            {u"C:PX-0042", false},     {u"PX-0042\\", false},
  };
  IProbeUTPtr probe = instrument->GetInspectionFile()->GetGroupUTPointerValue(0)->GetProbeValue(0);
  ASSERT_TRUE(probe);
  for (const auto& s : serials) {
    SCOPED_TRACE(platform::ToUtf8(s.serial));
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(s.serial)), S_OK);
    EXPECT_EQ(view->IsProbeCharacterised(probe), s.characterised);
  }
}

TEST_F(DataSavingOnHost, EachSaveModeDoesItsOwnSaveAndRaisesItsOwnError) {
  ASSERT_EQ(Package()->SetScreenFilenameTemplate(_bstr_t(u"Shot###")), S_OK);
  ASSERT_EQ(Package()->SetInspectionDataFilenameTemplate(_bstr_t(u"Insp###")), S_OK);
  instrument->SetInspectionFilePathAndFilename(u"\\Storage Card\\User\\Data\\Weld3.tpd");
  IDefectTableUTPtr table = Package()->GetDefectTableUTGroupValue();

  // Inspection data: the next data file, with its data.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  EXPECT_EQ(Save(), S_OK);
  EXPECT_TRUE(CFilenameUtil::IsFileExist(Data() + u"Insp001.tpd"));

  // Screen: the scan area captured under the screen template.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Screen), S_OK);
  EXPECT_EQ(Save(), S_OK);
  EXPECT_TRUE(CFilenameUtil::IsFileExist(storage->GetUserScreenPath(CStorageInformation::eCurrentStorageDevice) +
                                         u"Shot001.jpg"));

  // Indication: an entry, with its capture when asked.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Indication), S_OK);
  ASSERT_EQ(Package()->SetDefectUTImage(1), S_OK);
  EXPECT_EQ(Save(), S_OK);
  ASSERT_EQ(table->GetDefectUTQtyValue(), 1u);
  const CString image(static_cast<const WCHAR*>(table->GetDefectUTValue(0)->GetImageValue()));
  // Numbered from the entries in the table, the new one included: entry 1.
  EXPECT_EQ(Utf8(image), Utf8(Indications() + u"Weld3_Indication0001.jpg"));
  EXPECT_TRUE(CFilenameUtil::IsFileExist(image));

  // A capture that cannot be named: the entry is kept without an image, and the error says so.
  instrument->SetInspectionFilePathAndFilename(u"\\Storage Card\\User\\Data\\a..b.tpd");
  std::u16string said;
  EXPECT_EQ(static_cast<uint32_t>(Save(&said)), 0x80046000u);
  EXPECT_EQ(said, u"The screen shot can not be saved.\r\n\r\nThe indication is valid but does not have associated "
                  u"screen shot.");
  ASSERT_EQ(table->GetDefectUTQtyValue(), 2u);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(table->GetDefectUTValue(1)->GetImageValue())),
            u"&#&NO_DEFECT_IMAGE&#&");

  // A screen capture that cannot be named: the library has no text, the code is shown.
  ASSERT_EQ(Package()->SetScreenFilenameTemplate(_bstr_t(u"..\\Shot")), S_OK);
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Screen), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(Save(&said)), 0x80046002u);
  EXPECT_EQ(said, u"Application error.  Code: 80046002");

  // On the internal memory nothing is saved at all.
  storage->SetStorageDevice(CStorageInformation::eInternalMemory);
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Indication), S_OK);
  EXPECT_EQ(Save(), S_OK);
  EXPECT_EQ(table->GetDefectUTQtyValue(), 2u);
}

TEST_F(DataSavingOnHost, TheSaveModeControlOffersTheFourModesAndWarnsOnTheInternalMemory) {
  CVQDControl* mode = view->GetParamControl(3);
  CVQDControl* name = view->GetParamControl(4);
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Report), S_OK);
  view->SetSaveModeControl(mode);
  view->SetDataFilenameTemplateControl(name);
  view->UpdateSaveModeControl(mode);
  ASSERT_EQ(mode->GetListItemQuantity(), 4);
  const unsigned long expected[] = {4, 5, 6, 8};
  for (unsigned char i = 0; i < 4; ++i) EXPECT_EQ(mode->GetListItemData(i), expected[i]);
  EXPECT_EQ(mode->GetListItemData(mode->GetListSelection()), 6u);
  EXPECT_FALSE(mode->IsReadOnly());

  // The indication mode has no template: the name is empty and read-only.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Indication), S_OK);
  view->UpdateDataFilenameTemplateControl(name);
  EXPECT_TRUE(name->GetStringValue().IsEmpty());
  EXPECT_TRUE(name->IsReadOnly());

  // Choosing the internal memory, and a mode there, says which files it takes.
  view->messages.clear();
  view->OnStorageDeviceSelectionChange(CStorageInformation::eInternalMemory);
  EXPECT_TRUE(view->SetSaveMode(eUltrasoundSaveMode_Screen));
  ASSERT_EQ(view->messages.size(), 2u);
  EXPECT_NE(Utf8(view->messages[1]).find("Only the following file types can be saved on the internal memory"),
            std::string::npos);
  EXPECT_EQ(Package()->GetSaveModeValue(), eUltrasoundSaveMode_Screen) << "the choice is applied";
}

TEST_F(DataSavingOnHost, ADataFileSavedFromTheLiveAcquisitionOpensWithItsAScans) {
  CUTAcquisition& engine = run->engine;
  // The board paces the cycles in real time.
  for (int wait = 0; wait < 1000 && engine.GetAcquisitionQuantity() < 20; ++wait) {
    driver->PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(engine.GetAcquisitionQuantity(), 20u);
  view->ToggleAnalysisMode();
  ASSERT_TRUE(engine.IsInAnalysisMode());
  const unsigned long taken = std::min(engine.GetAcquisitionQuantity(), engine.GetColumnQty());
  const unsigned long cBytes = engine.GetCScanCycleByteQty(), aBytes = engine.GetAScanCycleByteQty();
  const unsigned long columns = engine.GetColumnQty();
  ASSERT_GT(aBytes, 0u) << "the default setup stores A-scans";
  const BYTE* cells = engine.GetCScanDataPointer();
  ASSERT_TRUE(cells);
  const std::vector<BYTE> records(cells, cells + taken * cBytes);
  const std::vector<BYTE> ascans(cells + columns * cBytes, cells + columns * cBytes + taken * aBytes);
  ASSERT_TRUE(std::any_of(ascans.begin(), ascans.end(), [](BYTE b) { return b != 0; }));

  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Live###"));
  const CString saved = view->GetNextDataPathAndFilename();
  EXPECT_EQ(Save(), S_OK);
  ASSERT_TRUE(CFilenameUtil::IsFileExist(saved)) << Utf8(saved);

  // The cells wiped, then the file opened as a user opens it.
  std::memset(const_cast<BYTE*>(cells), 0xCD, (taken * cBytes));
  std::memset(const_cast<BYTE*>(cells) + columns * cBytes, 0xCD, taken * aBytes);
  ASSERT_EQ(view->OpenFile(saved, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_TRUE(view->IsStoredDataPlayback());
  EXPECT_TRUE(engine.IsInAnalysisMode()) << "a data file is reviewed, not acquired over";
  EXPECT_EQ(engine.GetAcquisitionQuantity(), taken);
  const BYTE* reloaded = engine.GetCScanDataPointer();
  EXPECT_TRUE(std::equal(records.begin(), records.end(), reloaded)) << "the C-scan records";
  EXPECT_TRUE(std::equal(ascans.begin(), ascans.end(), reloaded + columns * cBytes)) << "the A-scans";
  EXPECT_EQ(Utf8(instrument->GetInspectionFilePathAndFilename()), Utf8(saved));
  EXPECT_EQ(Utf8(CString(static_cast<const WCHAR*>(
                instrument->GetInspectionFile()->GetGeneralInformationGroupValue()->GetDeviceModelNameValue()))),
            "TSVR-M-PA16128")
      << "the file says which module made it";

  // The report of the reopened file, from the File menu's Report page, in the page viewer.
  ASSERT_EQ(Package()->SetReportFilenameTemplate(_bstr_t(u"Rep###")), S_OK);
  // The view looks for the templates where the instrument's card provides them.
  ASSERT_EQ(Utf8(storage->GetProvidedReportTemplatePath()), "\\Storage Card\\App\\ZPQ\\Template\\Report\\");
  ASSERT_EQ(Utf8(CString(static_cast<const WCHAR*>(Package()->GetReportTemplateNameValue()))), "Complete");
  view->messages.clear();
  view->OnHotKey(eMenu_File, eSubMenu_2, eParam_4, false);
  view->ParamClick();
  EXPECT_TRUE(view->messages.empty()) << (view->messages.empty() ? "" : Utf8(view->messages[0]));
  ASSERT_EQ(view->pagesShown.size(), 1u);
  EXPECT_EQ(Utf8(view->pagesShown[0]), Utf8(Reports() + u"Rep001.htm"));
  FILE* page = _wfopen(view->pagesShown[0], u"rb");
  ASSERT_TRUE(page) << "the page is on the card";
  std::string text;
  for (char chunk[4096]; const size_t n = fread(chunk, 1, sizeof chunk, page);) text.append(chunk, n);
  fclose(page);
  EXPECT_NE(text.find("Live001"), std::string::npos) << "the page names the data file";

  // The Save key in report mode builds the next report and shows nothing.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_Report), S_OK);
  EXPECT_EQ(Save(), S_OK);
  EXPECT_TRUE(CFilenameUtil::IsFileExist(Reports() + u"Rep002.htm"));
  EXPECT_EQ(view->pagesShown.size(), 1u);

  // A template set that would be looked for outside the template folders, as a crafted setup may
  // name it: no page, and the failure said.
  ASSERT_EQ(Package()->SetReportTemplateName(_bstr_t(u"..\\..\\User")), S_OK);
  view->ParamClick();
  EXPECT_EQ(view->pagesShown.size(), 1u);
  EXPECT_FALSE(CFilenameUtil::IsFileExist(Reports() + u"Rep003.htm"));
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Utf8(view->messages[0]).rfind("The report could not be built", 0), 0u);
}

// A data file opened from the live acquisition is played back: the view goes to analysis and the
// DSP of the board is told to play the stored data, and the analysis toggle leaves it there; a
// setup opened afterwards makes the live acquisition run again and ends the playback.
TEST_F(DataSavingOnHost, AnOpenedDataFileIsPlayedBackUntilASetupIsOpened) {
  CUTAcquisition& engine = run->engine;
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  for (int wait = 0; wait < 1000 && engine.GetAcquisitionQuantity() < 5; ++wait) {
    driver->PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(engine.GetAcquisitionQuantity(), 5u);
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Played###"));
  const CString saved = view->GetNextDataPathAndFilename();
  ASSERT_EQ(Save(), S_OK);
  ASSERT_TRUE(CFilenameUtil::IsFileExist(saved));
  const CString setup = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice) + u"Live.tps";
  ASSERT_TRUE(view->OnSaveHxtiff(setup, false));
  ASSERT_FALSE(engine.IsInAnalysisMode());
  EXPECT_EQ(control.Get("dsp.playback").value_or("?"), "0");

  EXPECT_FALSE(view->IsDataFileShown());
  ASSERT_EQ(view->OpenFile(saved, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_TRUE(view->IsStoredDataPlayback());
  EXPECT_TRUE(view->IsDataFileShown());
  EXPECT_TRUE(engine.IsInAnalysisMode());
  EXPECT_TRUE(view->IsDisplayedDataSaved()) << "what is shown is the file's";
  EXPECT_EQ(control.Get("dsp.playback").value_or("?"), "1");
  // The analysis toggle has no live acquisition of the file to go back to.
  view->ToggleAnalysisMode();
  EXPECT_TRUE(engine.IsInAnalysisMode());
  EXPECT_TRUE(view->IsStoredDataPlayback());
  EXPECT_EQ(control.Get("dsp.playback").value_or("?"), "1");

  ASSERT_EQ(view->OpenFile(setup, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_FALSE(view->IsStoredDataPlayback());
  EXPECT_FALSE(engine.IsInAnalysisMode());
  EXPECT_TRUE(engine.IsRunning());
  EXPECT_EQ(control.Get("dsp.playback").value_or("?"), "0");
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A setup opened and then a data file acquired with other A-scan points than the instrument's
// default: the file's stored data are read back at the size they were saved with, and the setup
// opened afterwards acquires with its own points again.
TEST_F(DataSavingOnHost, ADataFileOpenedAfterASetupIsReadBackWithItsOwnPoints) {
  CUTAcquisition& engine = run->engine;
  auto acquire = [&](unsigned long cycles) {
    for (int wait = 0; wait < 1000 && engine.GetAcquisitionQuantity() < cycles; ++wait) {
      driver->PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return engine.GetAcquisitionQuantity() >= cycles;
  };
  auto points = [&] {
    return instrument->GetInspectionFile()->GetGroupUTPointerValue(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  };
  ASSERT_EQ(points(), 320u) << "the instrument's default";
  ASSERT_TRUE(acquire(5));
  const unsigned long defaultBytes = engine.GetAScanCycleByteQty();
  const CString setup = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice) + u"Default.tps";
  ASSERT_TRUE(view->OnSaveHxtiff(setup, false));

  view->UTSetPointsQty(ePointQtyMode640, 640, 0, 0, true);
  ASSERT_EQ(points(), 640u);
  const unsigned long before = engine.GetAcquisitionQuantity();
  ASSERT_TRUE(acquire(before + 10));
  view->ToggleAnalysisMode();
  ASSERT_TRUE(engine.IsInAnalysisMode());
  const unsigned long taken = std::min(engine.GetAcquisitionQuantity(), engine.GetColumnQty());
  const unsigned long cBytes = engine.GetCScanCycleByteQty(), aBytes = engine.GetAScanCycleByteQty();
  const unsigned long columns = engine.GetColumnQty();
  ASSERT_EQ(aBytes, 2 * defaultBytes) << "twice the points, twice the bytes of a cycle's A-scans";
  const BYTE* cells = engine.GetCScanDataPointer();
  ASSERT_TRUE(cells);
  const std::vector<BYTE> ascans(cells + columns * cBytes, cells + columns * cBytes + taken * aBytes);
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Dense###"));
  const CString saved = view->GetNextDataPathAndFilename();
  ASSERT_EQ(Save(), S_OK);
  ASSERT_TRUE(CFilenameUtil::IsFileExist(saved));

  ASSERT_EQ(view->OpenFile(setup, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_EQ(points(), 320u);
  EXPECT_FALSE(engine.IsInAnalysisMode());
  EXPECT_EQ(engine.GetAScanCycleByteQty(), defaultBytes);

  ASSERT_EQ(view->OpenFile(saved, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_TRUE(view->IsStoredDataPlayback());
  EXPECT_EQ(points(), 640u);
  EXPECT_EQ(engine.GetAScanCycleByteQty(), aBytes);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), taken);
  const BYTE* reloaded = engine.GetCScanDataPointer();
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(std::equal(ascans.begin(), ascans.end(), reloaded + engine.GetColumnQty() * engine.GetCScanCycleByteQty()))
      << "the A-scans as they were saved";

  ASSERT_EQ(view->OpenFile(setup, false, false), 1) << static_cast<int>(view->GetLastOpenFileStatus());
  EXPECT_EQ(points(), 320u);
  EXPECT_FALSE(view->IsStoredDataPlayback());
  EXPECT_TRUE(engine.IsRunning());
  EXPECT_EQ(engine.GetAScanCycleByteQty(), defaultBytes);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
