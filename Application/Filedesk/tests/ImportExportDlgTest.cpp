// The import/export dialog through its entry: the overwrite questions with their shortcuts, the
// user-file copies going on past an empty folder, the previous versions' files given their
// extensions, a full destination and the dialog staying open until Close.
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/ImportExportOperations.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace importexporttest {

using namespace filedesk_test;

constexpr char16_t kDevice[] = u"\\Storage Card\\Probe\\";
constexpr char16_t kMemory[] = u"\\User\\Probe\\";
const std::u16string kDone = u"Operation successfully completed.";

class ImportExportDlgTest : public FiledeskTest {
 protected:
  ImportExportDlgTest() {
    CreateDirectory(kDevice, nullptr);
    CreateDirectory(kMemory, nullptr);
  }
  ~ImportExportDlgTest() override {
    for (INT_PTR i = 0; i < operations.GetSize(); ++i) delete operations[i];
    platform::ResetVolumeSizes();
  }
  int Run(Steps steps) {
    Script(std::move(steps));
    return filedesk_DisplayImportExport_Dlg(operations);
  }

  CArray<CImportExportItem*, CImportExportItem*> operations;
};

TEST_F(ImportExportDlgTest, TheOverwriteQuestionsAndTheirShortcuts) {
  const auto question = [](const char16_t* name) {
    return u"The file \"\\User\\Probe\\" + std::u16string(name) + u"\" already exists.\n\nWould you like to replace it?";
  };
  const std::u16string all = u"Would you like to automatically replace all existing files?";
  const std::u16string skip = u"Would you like to automatically skip all existing files?";
  struct Case {
    const char* what;
    std::vector<BYTE> answers;
    std::vector<std::u16string> asked;
    const char* a;
    const char* b;
  } cases[] = {
      {"Yes, then replace all", {VK_RETURN, VK_RETURN, VK_RETURN}, {question(u"a.tpp"), all, kDone}, "new", "new"},
      {"No, then skip all", {VK_ESCAPE, VK_RETURN, VK_RETURN}, {question(u"a.tpp"), skip, kDone}, "old", "old"},
      {"No, then ask each", {VK_ESCAPE, VK_ESCAPE, VK_RETURN, VK_RETURN},
       {question(u"a.tpp"), skip, question(u"b.tpp"), kDone}, "old", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    for (const char16_t* name : {u"a.tpp", u"b.tpp"}) {
      Put(CString(kDevice) + name, "new");
      Put(CString(kMemory) + name, "old");
    }
    while (operations.GetSize()) {
      delete operations[0];
      operations.RemoveAt(0);
    }
    operations.Add(new CImportProbeFromStorageDeviceToInternalMemory(kDevice, kMemory, u"\\Storage Card\\"));
    Steps steps{Wait(100), Key(VK_RETURN)};
    for (BYTE answer : c.answers) steps.push_back(Answer(answer));
    steps.push_back(Key(VK_ESCAPE));
    EXPECT_EQ(Run(steps), IDCANCEL) << "Select runs the operation; only Close ends the dialog";
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Read(CString(kMemory) + u"a.tpp"), c.a);
    EXPECT_EQ(Read(CString(kMemory) + u"b.tpp"), c.b);
  }
}

TEST_F(ImportExportDlgTest, NamesAndDescriptionsCarryTheDeviceName) {
  CImportProbeFromStorageDeviceToInternalMemory item(kDevice, kMemory, u"\\Storage Card\\");
  EXPECT_EQ(item.GetItemDescription(),
            CString(u"Import all probes, along with their characterization, from the currently selected storage "
                    u"device (\"\\Storage Card\") to the internal storage memory."));
}

TEST_F(ImportExportDlgTest, UserFilesGoOnPastAnEmptyFolder) {
  const char16_t* folders[10] = {u"\\Storage Card\\P", u"\\User\\P", u"\\Storage Card\\W", u"\\User\\W",
                                 u"\\Storage Card\\S", u"\\User\\S", u"\\Storage Card\\L", u"\\User\\L",
                                 u"\\Storage Card\\F", u"\\User\\F"};
  for (const char16_t* folder : folders) CreateDirectory(folder, nullptr);
  Put(u"\\User\\P\\probe.tpp");
  Put(u"\\User\\S\\setup.tps");
  operations.Add(new CExportUserFileFromInternalMemoryToStorageDevice(folders[0], folders[1], folders[2], folders[3],
                                                                      folders[4], folders[5], folders[6], folders[7],
                                                                      folders[8], folders[9], u"\\Storage Card"));
  Run({Wait(100), Key(VK_RETURN), Answer(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{kDone}));
  EXPECT_TRUE(Exists(u"\\Storage Card\\P\\probe.tpp"));
  EXPECT_TRUE(Exists(u"\\Storage Card\\S\\setup.tps"));
}

TEST_F(ImportExportDlgTest, APreviousVersionsProbesGetTheExtensionTheyLacked) {
  CreateDirectory(u"\\Flash Disk\\PA", nullptr);
  CreateDirectory(u"\\Flash Disk\\PA\\Probe", nullptr);
  Put(u"\\Flash Disk\\PA\\Probe\\PROBE1");
  Put(u"\\Flash Disk\\PA\\Probe\\PROBE1.OLD");
  operations.Add(new CImportInternalMemoryProbeFromTessivorPA(u"\\Flash Disk\\", kDevice, u"tpp"));
  // Twice: the second run finds the first one's files and asks again from the start.
  Run({Wait(100), Key(VK_RETURN), Answer(VK_RETURN), Key(VK_RETURN), Answer(VK_ESCAPE), Answer(VK_RETURN),
       Answer(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_TRUE(Exists(CString(kDevice) + u"PROBE1.tpp"));
  EXPECT_TRUE(Exists(CString(kDevice) + u"PROBE1.OLD"));
  EXPECT_FALSE(Exists(CString(kDevice) + u"PROBE1"));
  EXPECT_EQ(asked, (std::vector<std::u16string>{
                       kDone,
                       u"The file \"\\Storage Card\\Probe\\PROBE1.tpp\" already exists.\n\nWould you like to replace it?",
                       u"Would you like to automatically skip all existing files?", kDone}));
}

TEST_F(ImportExportDlgTest, APreviousPAVersionsLayoutsComeIntoThisVersionsFolders) {
  for (const char16_t* folder : {u"\\Storage Card\\PA", u"\\Storage Card\\PA\\Probe", u"\\Storage Card\\PA\\Wedge",
                                 u"\\Storage Card\\App", u"\\Storage Card\\App\\PA", u"\\Storage Card\\App\\PA\\User",
                                 u"\\Storage Card\\App\\PA\\User\\Setup", u"\\Storage Card\\New"}) {
    CreateDirectory(folder, nullptr);
  }
  Put(u"\\Storage Card\\PA\\Probe\\P1");
  Put(u"\\Storage Card\\PA\\Wedge\\W1");
  Put(u"\\Storage Card\\PA\\Wedge\\W2.tpw");
  Put(u"\\Storage Card\\App\\PA\\User\\Setup\\s.tps");
  using Previous = CImportExportDlg::CImportExportPreviousVersionUserFile;
  CString destinations[Previous::eDestinationCount];
  const char16_t* names[Previous::eDestinationCount] = {u"Probe",  u"Wedge",  u"Setup", u"Data",
                                                        u"Palette", u"Law",   u"Screen", u"Report",
                                                        u"Macro",  u"Media", u"Entry", u"Table"};
  for (int i = 0; i < Previous::eDestinationCount; ++i) destinations[i] = CString(u"\\Storage Card\\New\\") + names[i];
  operations.Add(new CImportStorageDeviceUserFileFromTessivorPA(u"\\Storage Card\\", destinations, u"tpp", u".tpw",
                                                                u"\\Storage Card"));
  Run({Wait(100), Key(VK_RETURN), Answer(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{kDone}));
  EXPECT_TRUE(Exists(u"\\Storage Card\\New\\Probe\\P1.tpp"));
  EXPECT_TRUE(Exists(u"\\Storage Card\\New\\Wedge\\W1.tpw"));
  EXPECT_TRUE(Exists(u"\\Storage Card\\New\\Wedge\\W2.tpw"));
  EXPECT_TRUE(Exists(u"\\Storage Card\\New\\Setup\\s.tps")) << "a setup keeps its name";
}

TEST_F(ImportExportDlgTest, AFullDestinationStopsTheOperationWithItsMessage) {
  Put(CString(kMemory) + u"large.tpp", std::string(8192, 'x'));
  platform::SetVolumeSize(u"Storage Card", 1 << 20, 1024);
  operations.Add(new CExportProbeFromInternalMemoryToStorageDevice(kDevice, kMemory, u"\\Storage Card"));
  Run({Wait(100), Key(VK_RETURN), Answer(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{
                       u"Unable to copy \"\\User\\Probe\\large.tpp\" to \"\\Storage Card\\Probe\\large.tpp\" (112).\n\n"
                       u"There is not enough available space on the destination storage device; the operation "
                       u"cannot be completed."}));
}

TEST_F(ImportExportDlgTest, AnEmptyListRunsNothing) {
  EXPECT_EQ(Run({Wait(100), Key(VK_RETURN), Key(VK_ESCAPE)}), IDCANCEL);
  EXPECT_TRUE(asked.empty());
}

}  // namespace importexporttest
