// Saving from the view: whether the current storage device takes a file, the warnings that it
// will soon be full, the setup and data files written from the open document, saves stopped at
// any point as a power loss would, and the removal of a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Platform/Kernel/FileFaults.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardservices/CSystemInfo.h"

namespace menuframetest {
namespace {

using Device = CStorageInformation::TStorageDevice;

constexpr ULONGLONG kMiB = 1024 * 1024;

std::u16string DescriptionOf(const _com_error& error) {
  const _bstr_t description = error.Description();
  const char16_t* text = static_cast<const char16_t*>(description);
  return text ? text : u"";
}

class SaveOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    AttachUltrasoundStorage();
    // The file version the instrument's start gives its container.
    instrument->SetHxtiffFileVersion();
    std::filesystem::create_directories(root.path() + "/Storage Card/Data");
  }
  void TearDown() override {
    platform::FailFileChangesAfter(-1);
    platform::ResetVolumeSizes();
    ViewOnHost::TearDown();
  }
  // The volume that holds a device's root folder ("\Storage Card\" -> "Storage Card").
  std::u16string MountOf(Device device) {
    std::u16string path(storage->GetStorageDevicePath(device).GetString());
    while (!path.empty() && path.front() == u'\\') path.erase(0, 1);
    return path.substr(0, path.find(u'\\'));
  }
  void SetFree(Device device, ULONGLONG free) {
    storage->SetStorageDevice(device);
    platform::SetVolumeSize(MountOf(device), free + 64 * kMiB, free);
  }
  std::string HostBytes(const char16_t* path) {
    std::u16string relative(path + 1);
    for (char16_t& c : relative)
      if (c == u'\\') c = u'/';
    std::ifstream in(root.path() + "/" + platform::ToUtf8(relative), std::ios::binary);
    if (!in) return std::string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Exists(const CString& path) { return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }
  // The model name that the saved file carries, empty when the file is not a whole, valid file.
  std::u16string MarkOf(const CString& path) {
    IHXTIFF50Ptr file;
    if (FAILED(file.CreateInstance(CLSID_HXTIFF50))) return u"";
    if (FAILED(file->InitHXTIFF(instrument->GetAppFileVersion(), E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                E_DONT_NOTIFY_ON_MODIFICATION, 0, 0)))
      return u"";
    if (file->OpenFile(_bstr_t(path.GetString())) != S_OK) return u"";
    std::u16string mark;
    try {
      IHXTGroupPtr group = file;
      IFilePtr object;
      LONG valid = 0;
      if (group && SUCCEEDED(group->GetIFile(&object)) && object && SUCCEEDED(object->IsValidFile(&valid)) && valid)
        mark = static_cast<const char16_t*>(file->GetGeneralInformationGroupValue()->GetDeviceModelNameValue());
    } catch (const _com_error&) {
      mark.clear();
    }
    file->CloseFile(0);
    return mark;
  }
  void Mark(const char16_t* mark) {
    document->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(mark));
  }
  // The engine lays out its storage when it starts; a data file holds what it laid out.
  void Acquire() {
    ASSERT_EQ(run->engine.Start(true), 1);
    ASSERT_EQ(run->engine.Pause(), 1);
  }
  CString DataName(const char16_t* stem) {
    return CString(u"\\Storage Card\\Data\\") + stem + storage->GetDataFileExtension();
  }
  CString SetupName(const char16_t* stem) {
    return CString(u"\\Storage Card\\Data\\") + stem + storage->GetSetupFileExtension();
  }

};

// Whether a file of a kind and size may be saved: the internal memory takes no data file and
// keeps a reserve of 1,000,000 bytes; elsewhere the free space must exceed the size.
TEST_F(SaveOnHost, CanSaveAtItsBoundaries) {
  using Kind = CVQDViewClass::eSaveType;
  struct Case {
    const char* what;
    Device device;
    Kind kind;
    unsigned long size;
    ULONGLONG free;
    bool saves;
  } cases[] = {
      {"card, data, free one byte more", Device::eStorageCard, Kind::eSaveType_Data, 500000, 500001, true},
      {"card, data, free equal to the size", Device::eStorageCard, Kind::eSaveType_Data, 500000, 500000, false},
      {"card, setup, free equal to the size", Device::eStorageCard, Kind::eSaveType_Setup, 500000, 500000, false},
      {"card, setup, free one byte more", Device::eStorageCard, Kind::eSaveType_Setup, 500000, 500001, true},
      {"card, largest size, more than 4 GiB free", Device::eStorageCard, Kind::eSaveType_Data, 0xFFFFFFFF,
       0x100000000ULL, true},
      {"card, largest size, 4 GiB less one free", Device::eStorageCard, Kind::eSaveType_Data, 0xFFFFFFFF,
       0xFFFFFFFFULL, false},
      {"internal, data, plenty free", Device::eInternalMemory, Kind::eSaveType_Data, 1, 100 * kMiB, false},
      {"internal, setup, size and reserve exactly free", Device::eInternalMemory, Kind::eSaveType_Setup, 500000, 1500000,
       false},
      {"internal, setup, one byte above the reserve", Device::eInternalMemory, Kind::eSaveType_Setup, 500000, 1500001,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFree(c.device, c.free);
    EXPECT_EQ(view->CanSave(c.kind, c.size), c.saves);
    platform::ResetVolumeSizes();
  }
  // A device whose volume does not answer: nothing may be saved, and the next data file is said
  // not to fit.
  storage->SetStorageDevice(Device::eUSBStorage);
  std::filesystem::remove_all(root.path() + "/" + platform::ToUtf8(MountOf(Device::eUSBStorage)));
  ASSERT_FALSE(storage->IsStorageDeviceAvailable(Device::eUSBStorage));
  EXPECT_FALSE(view->CanSave(Kind::eSaveType_Setup, 1));
  EXPECT_FALSE(view->IsThereEnoughSpaceToSave(0));
  view->saveMessages.clear();
  view->ValidNextAcquisitionSave();
  EXPECT_EQ(view->saveMessages, std::vector<UINT>{500});
}

// The warning after a change or a save: free space equal to the next file's size still takes it
// (the last one), 2 MiB beyond it no warning at all.
TEST_F(SaveOnHost, NextDataFileWarningsAtTheirBoundaries) {
  const uint32_t size = view->GetAcquisitionDataFileSize();
  ASSERT_GT(size, 0u);
  EXPECT_EQ(size, instrument->GetInspectionFileSetupPartSize() + run->engine.GetDataPartSize());
  struct Case {
    const char* what;
    ULONGLONG free;
    std::vector<UINT> shown;
  } cases[] = {
      {"one byte short", size - 1ULL, {501}},
      {"exactly the size", size, {502}},
      {"2 MiB beyond less a byte", size + 2 * kMiB - 1, {502}},
      {"2 MiB beyond", size + 2 * kMiB, {}},
      {"more than 4 GiB", 0x100000000ULL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFree(Device::eStorageCard, c.free);
    view->saveMessages.clear();
    view->ValidNextAcquisitionSave();
    EXPECT_EQ(view->saveMessages, c.shown);
  }
}

TEST_F(SaveOnHost, FileNameCheckResultsShowTheirMessages) {
  struct Case {
    CFilenameUtil::EErrorCode code;
    std::vector<UINT> shown;
  } cases[] = {
      {CFilenameUtil::eValid, {}},
      {CFilenameUtil::eTooManyNumberFields, {102}},
      {CFilenameUtil::eForbiddenCharacter, {101}},
      {CFilenameUtil::eForbiddenProbeOrWedgeCharacter, {}},
  };
  for (const Case& c : cases) {
    view->saveMessages.clear();
    view->DisplayFilenameUtilError(c.code);
    EXPECT_EQ(view->saveMessages, c.shown) << c.code;
  }
  EXPECT_EQ(std::u16string(CVQDViewClass::GetString(101).GetString()),
            u"File name cannot contain any of the following characters: \\ / : * ? \" < > |");
  EXPECT_EQ(std::u16string(CVQDViewClass::GetString(102).GetString()),
            u"The file name template is not valid. You cannot include more than one group of \"#.\"");
}

// A setup goes through the temporary setup file and takes the named file's place; the open
// document takes the name and is no longer modified; the running version is in the file.
TEST_F(SaveOnHost, SetupSaveWritesTheFileAndRenamesTheDocument) {
  const CString name = SetupName(u"Plate");
  std::ofstream(root.path() + "/Storage Card/Data/Plate" + platform::ToUtf8(storage->GetSetupFileExtension().GetString()))
      << "an older file";
  Mark(u"FIRST");
  ASSERT_TRUE(view->OnSaveHxtiff(name, false));
  EXPECT_EQ(MarkOf(name), u"FIRST");
  EXPECT_FALSE(Exists(storage->GetTempSetupPathAndFilename()));
  EXPECT_FALSE(Exists(name + u"~"));
  EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename().GetString()),
            std::u16string(name.GetString()));
  LONG modified = 1;
  ASSERT_EQ(document->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(
                document->GetGeneralInformationGroupValue()->GetFormatedSavingApplicationVersionValue())),
            std::u16string(CSystemInfo::GetFormatedCurrentApplicationVersion().GetString()));
}

// A data file must carry the data-file extension exactly; a refused save leaves nothing behind
// and keeps a file that was already there.
TEST_F(SaveOnHost, DataSaveRefusesAnotherExtension) {
  CString upper = storage->GetDataFileExtension();
  upper.MakeUpper();
  const CString names[] = {SetupName(u"Scan"), CString(u"\\Storage Card\\Data\\Scan") + upper};
  for (const CString& name : names) {
    SCOPED_TRACE(platform::ToUtf8(name.GetString()));
    std::string before = "kept as it was";
    std::u16string relative(name.GetString() + 1);
    for (char16_t& c : relative)
      if (c == u'\\') c = u'/';
    std::ofstream(root.path() + "/" + platform::ToUtf8(relative), std::ios::binary) << before;
    try {
      view->OnSaveHxtiff(name, true);
      ADD_FAILURE() << "the save did not fail";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), CVQDViewClass::kBadDataFileExtension);
      EXPECT_EQ(DescriptionOf(error),
                u"Bad data file extension.\r\n\r\nThe file was not saved.");
    }
    EXPECT_EQ(HostBytes(name.GetString()), before);
    ::DeleteFile(name);
    EXPECT_TRUE(std::filesystem::is_empty(root.path() + "/Storage Card/Data"));
  }
}

TEST_F(SaveOnHost, DataSaveKeepsTheDocumentsNameAndFlag) {
  const CString name = DataName(u"Scan");
  const CString before = instrument->GetInspectionFilePathAndFilename();
  Mark(u"DATA");
  ASSERT_NO_FATAL_FAILURE(Acquire());
  ASSERT_TRUE(view->OnSaveHxtiff(name, true));
  EXPECT_EQ(MarkOf(name), u"DATA");
  EXPECT_EQ(std::u16string(instrument->GetInspectionFilePathAndFilename().GetString()),
            std::u16string(before.GetString()));
}

// A save stopped at any point, as a power loss would stop it: under the final name there is the
// previous file, byte for byte, or the new one, whole.
TEST_F(SaveOnHost, SavesStoppedAtAnyPointLoseNothing) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  for (const bool withData : {false, true}) {
    SCOPED_TRACE(withData ? "data" : "setup");
    const CString name = withData ? DataName(u"Killed") : SetupName(u"Killed");
    Mark(u"OLD");
    ASSERT_TRUE(view->OnSaveHxtiff(name, withData));
    const std::string old = HostBytes(name.GetString());
    ASSERT_FALSE(old.empty());
    // How many changes a whole save makes.
    Mark(u"NEW");
    platform::FailFileChangesAfter(1000000);
    ASSERT_TRUE(view->OnSaveHxtiff(withData ? DataName(u"Counted") : SetupName(u"Counted"), withData));
    const long changes = 1000000 - platform::FileChangesLeft();
    platform::FailFileChangesAfter(-1);
    ASSERT_GT(changes, 3);

    // Twenty points in random order; a save of fewer changes has each of them stopped once
    // before any is drawn again.
    std::mt19937 random(withData ? 91 : 19);
    std::vector<long> points;
    while (points.size() < 20) {
      std::vector<long> round(static_cast<size_t>(changes));
      std::iota(round.begin(), round.end(), 0L);
      std::shuffle(round.begin(), round.end(), random);
      points.insert(points.end(), round.begin(), round.end());
    }
    points.resize(20);
    int kept = 0;
    for (const long at : points) {
      // Back to the old file before each try.
      Mark(u"OLD");
      ASSERT_TRUE(view->OnSaveHxtiff(name, withData));
      ASSERT_EQ(HostBytes(name.GetString()), old);
      Mark(u"NEW");
      SCOPED_TRACE("stopped after " + std::to_string(at) + " of " + std::to_string(changes) + " changes");
      platform::FailFileChangesAfter(at);
      BOOL saved = FALSE;
      try {
        saved = view->OnSaveHxtiff(name, withData);
      } catch (const _com_error&) {
        saved = FALSE;
      }
      platform::FailFileChangesAfter(-1);
      const std::string now = HostBytes(name.GetString());
      if (now == old) {
        ++kept;
        EXPECT_FALSE(saved);
      } else {
        EXPECT_EQ(MarkOf(name), u"NEW");
      }
    }
    EXPECT_GT(kept, 0);
    // With every change it needs, the same save completes.
    Mark(u"NEW");
    platform::FailFileChangesAfter(changes);
    EXPECT_TRUE(view->OnSaveHxtiff(name, withData));
    platform::FailFileChangesAfter(-1);
    EXPECT_EQ(MarkOf(name), u"NEW");
  }
}

TEST_F(SaveOnHost, EraseFolderRemovesEverythingInside) {
  const std::string base = root.path() + "/Storage Card/Gone";
  std::filesystem::create_directories(base + "/Inner/Deeper");
  std::ofstream(base + "/one.txt") << "1";
  std::ofstream(base + "/Inner/Deeper/two.txt") << "2";
  std::filesystem::permissions(base + "/Inner/Deeper/two.txt", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read);
  ASSERT_EQ(::GetFileAttributes(u"\\Storage Card\\Gone\\Inner\\Deeper\\two.txt") & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_TRUE(CVQDViewClass::EraseFolder(u"\\Storage Card\\Gone"));
  EXPECT_FALSE(std::filesystem::exists(base));

  EXPECT_TRUE(CVQDViewClass::EraseFolder(u"\\Storage Card\\Never\\"));
  std::filesystem::create_directories(base);
  EXPECT_TRUE(CVQDViewClass::EraseFolder(u"\\Storage Card\\Gone\\"));
  EXPECT_FALSE(std::filesystem::exists(base));

  // A file held open without delete sharing stops the walk; the folder stays.
  std::filesystem::create_directories(base);
  std::ofstream(base + "/held.txt") << "held";
  HANDLE held = ::CreateFileW(u"\\Storage Card\\Gone\\held.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CVQDViewClass::EraseFolder(u"\\Storage Card\\Gone"));
  EXPECT_TRUE(std::filesystem::exists(base + "/held.txt"));
  ::CloseHandle(held);
}

}  // namespace
}  // namespace menuframetest
