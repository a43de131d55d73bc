// The storage locations: every folder getter's path for each system root and device, whether it
// makes the folder on first use, and the file kinds' extensions and default names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"

namespace {

using Device = CStorageInformation::TStorageDevice;

// The protected getters, for the table.
class Storage : public CStorageInformationUltrasound {
 public:
  using CStorageInformation::GetStartupRootPath;
  using CStorageInformationUltrasound::CStorageInformationUltrasound;
  using CStorageInformationUltrasound::GetApplicationPath;
  using CStorageInformationUltrasound::GetAppPath;
  using CStorageInformationUltrasound::GetContextualHelpPath;
  using CStorageInformationUltrasound::GetHelpPath;
  using CStorageInformationUltrasound::GetModelPath;
  using CStorageInformationUltrasound::GetProvidedWedgePath;
  using CStorageInformationUltrasound::GetSystemDiskOnChipPath;
  using CStorageInformationUltrasound::GetSystemDiskOnChipSystemPath;
  using CStorageInformationUltrasound::GetSystemPath;
  using CStorageInformationUltrasound::GetSystemStartupPath;
  using CStorageInformationUltrasound::GetWizardHelpPath;
};

// Turns the CString into a std::u16string, so that EXPECT_EQ against a char16_t literal compares
// the characters and not two addresses.
std::u16string Text(const CString& text) { return std::u16string(text.GetString()); }
std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

// The first test can't be dropped: INVALID_FILE_ATTRIBUTES has all its bits set, so a missing path
// would pass the directory test alone.
bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
// True for a file as well as a folder. The negative checks use it, so that a file made by mistake
// under a folder's name is noticed too.
bool Exists(const std::u16string& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The path up to and including the backslash before its last level. "\Storage
// Card\System\Startup\Update.exe" gives "\Storage Card\System\Startup\". A trailing backslash is
// taken off first, otherwise a folder would be its own parent. Without a backslash rfind gives
// npos, npos + 1 wraps to 0 and the result is empty.
std::u16string Parent(std::u16string path) {
  if (!path.empty() && path.back() == u'\\') path.pop_back();
  return path.substr(0, path.rfind(u'\\') + 1);
}

// What a getter leaves on the disk of a fresh root.
enum class Made {
  Folder,    // the folder of the path and every level above it
  Parents,   // the folder holding the file, not the file
  Nothing,   // no level of its own (the parent is none of its business)
  NotAPath,  // a name
  Volume,    // a volume of the board, there before any getter
};

// One getter with its answer and its effect on the disk. GETTER fills the first two fields, so a
// table line spells out the path and the Made value. The callable takes a const Storage, so the
// getters in the tables have to be const even though some of them make folders.
struct Row {
  const char* getter;
  std::function<CString(const Storage&)> get;
  const char16_t* expected;
  Made made;
};

// Runs each row on a root of its own, so a folder made by one getter can't hide that another fails
// to make it, and the order of the rows doesn't matter. The storage is built from the given root
// and set to the given mode before the getter is called. A failed ASSERT leaves this function with
// the later rows unchecked, but the test that called it goes on.
void CheckRows(const char16_t* root, const Row* rows, size_t count, eUltrasoundApplicationMode mode,
               const std::function<void()>& prepare = {}) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::string(row.getter) + " on root " + Narrow(root));
    platform::TemporaryRoot fresh;
    // Comes after the row's root is set up, as the hook changes that root's disk, and before the
    // storage is built and the starting state is checked.
    if (prepare) prepare();
    Storage storage{CString(root)};
    storage.SetApplicationMode(mode);
    const std::u16string expected = row.expected;
    // A folder found after the call proves something only if it was missing before. A plain name
    // has nothing to look for on the disk, and a volume is there from the start, so both are left
    // out.
    if (row.made != Made::NotAPath && row.made != Made::Volume) {
      ASSERT_FALSE(Exists(expected)) << "the root is not fresh";
    }
    EXPECT_EQ(Text(row.get(storage)), expected);
    // Looks at the disk after the first call and before the second, so the effect seen is that of
    // one call. For Update.exe the Startup folder must be there while the file itself must not.
    switch (row.made) {
      case Made::Folder:
      case Made::Volume:
        EXPECT_TRUE(IsFolder(expected)) << "not created on first use";
        break;
      case Made::Parents:
        EXPECT_TRUE(IsFolder(Parent(expected)));
        EXPECT_FALSE(Exists(expected));
        break;
      case Made::Nothing:
        EXPECT_FALSE(Exists(expected));
        break;
      case Made::NotAPath:
        break;
    }
    // A second call finds the chain in place and answers the same.
    EXPECT_EQ(Text(row.get(storage)), expected);
  }
}

// Expands to two initialisers, the text of the call and a lambda that makes it.
// GETTER(GetAppPath()) gives "GetAppPath()" and a lambda returning s.GetAppPath(). A name
// qualified with its class stays qualified after the s., and such a call skips virtual dispatch;
// the GetProvidedProbePath row depends on that.
#define GETTER(call) #call, [](const Storage& s) { return s.call; }

// The GetAppPath row requires App to be missing on a fresh root, so the deeper rows start without
// any level of their chain. One call of GetProvidedProbePathPA has to make App, ZPQ, Model, Probe
// and PA. The Demo and Extension rows check the opposite: the path is answered and the folder is
// left unmade.
const Row kApplicationRows[] = {
    {GETTER(GetStartupRootPath()), u"\\Storage Card\\", Made::Volume},
    {GETTER(GetAppPath()), u"\\Storage Card\\App\\", Made::Folder},
    {GETTER(GetApplicationFolder()), u"ZPQ\\", Made::NotAPath},
    {GETTER(GetApplicationFolderName()), u"ZPQ", Made::NotAPath},
    {GETTER(GetApplicationPath()), u"\\Storage Card\\App\\ZPQ\\", Made::Folder},
    {GETTER(GetSamplePath()), u"\\Storage Card\\App\\ZPQ\\Sample\\", Made::Folder},
    {GETTER(GetModelPath()), u"\\Storage Card\\App\\ZPQ\\Model\\", Made::Folder},
    {GETTER(GetExtensionPath()), u"\\Storage Card\\App\\ZPQ\\Extension\\", Made::Nothing},
    {GETTER(GetHelpPath()), u"\\Storage Card\\App\\ZPQ\\Help\\", Made::Folder},
    {GETTER(GetWizardHelpPath()), u"\\Storage Card\\App\\ZPQ\\Help\\Wizard\\", Made::Folder},
    {GETTER(GetGroupWizardHelpPath()), u"\\Storage Card\\App\\ZPQ\\Help\\Wizard\\", Made::Folder},
    {GETTER(GetLawWizardHelpPath()), u"\\Storage Card\\App\\ZPQ\\Help\\Wizard\\", Made::Folder},
    {GETTER(GetContextualHelpPath()), u"\\Storage Card\\App\\ZPQ\\Help\\Contextual\\", Made::Folder},
    {GETTER(GetContextualHelpPathAndFilenameTemplate()),
     u"\\Storage Card\\App\\ZPQ\\Help\\Contextual\\Help_%s.html#HelpID_%d", Made::Parents},
    {GETTER(GetDemoPath()), u"\\Storage Card\\Demo\\", Made::Nothing},
    {GETTER(GetSystemPath()), u"\\Storage Card\\System\\", Made::Folder},
    {GETTER(GetSystemStartupPath()), u"\\Storage Card\\System\\Startup\\", Made::Folder},
    {GETTER(GetStartedSystemUpdateExePathAndFilename()), u"\\Storage Card\\System\\Startup\\Update.exe",
     Made::Parents},
    {GETTER(GetProvidedDataPath()), u"\\Storage Card\\App\\ZPQ\\Sample\\Data\\", Made::Folder},
    {GETTER(GetProvidedSetupPath()), u"\\Storage Card\\App\\ZPQ\\Sample\\Setup\\", Made::Folder},
    {GETTER(GetProvidedPalettePath()), u"\\Storage Card\\App\\ZPQ\\Sample\\Palette\\", Made::Folder},
    {GETTER(GetProvidedLawPath()), u"\\Storage Card\\App\\ZPQ\\Sample\\Law\\", Made::Folder},
    {GETTER(CStorageInformation::GetProvidedProbePath()), u"\\Storage Card\\App\\ZPQ\\Model\\Probe\\",
     Made::Folder},
    {GETTER(GetProvidedProbePathPA()), u"\\Storage Card\\App\\ZPQ\\Model\\Probe\\PA\\", Made::Folder},
    {GETTER(GetProvidedProbePathUT()), u"\\Storage Card\\App\\ZPQ\\Model\\Probe\\UT\\", Made::Folder},
    {GETTER(GetProvidedWedgePath()), u"\\Storage Card\\App\\ZPQ\\Model\\Wedge\\", Made::Folder},
    {GETTER(GetProvidedWedgePathPA()), u"\\Storage Card\\App\\ZPQ\\Model\\Wedge\\PA\\", Made::Folder},
    {GETTER(GetProvidedWedgePathUT()), u"\\Storage Card\\App\\ZPQ\\Model\\Wedge\\UT\\", Made::Folder},
    {GETTER(GetProvidedTemplatePath()), u"\\Storage Card\\App\\ZPQ\\Template\\", Made::Folder},
    {GETTER(GetProvidedPreviewTemplatePath()), u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\",
     Made::Folder},
    {GETTER(GetProvidedReportTemplatePath()), u"\\Storage Card\\App\\ZPQ\\Template\\Report\\", Made::Folder},
    {GETTER(GetProvidedSystemInfoTemplatePath()), u"\\Storage Card\\App\\ZPQ\\Template\\SystemInfo\\",
     Made::Folder},
};

TEST(CStorageInformationTest, ApplicationAndProvidedFoldersLieUnderTheSystemRootAndAreMadeOnFirstUse) {
  // The root is given without a trailing backslash, yet the first row expects "\Storage Card\", so
  // the missing one has to be added. The mode is PA, and the UT rows of the table still expect
  // their UT folders.
  CheckRows(u"\\Storage Card", kApplicationRows, std::size(kApplicationRows), eUltrasoundApplicationMode_PA);
}

// A system started from another volume keeps every folder of its own there; a root given with
// its trailing backslash is the same root.
TEST(CStorageInformationTest, AnotherSystemRootMovesTheApplicationFoldersAlong) {
  // A sample of the getters is enough here: the volume itself, the application folder, a deep
  // provided folder, a system folder and one that is not made.
  const Row rows[] = {
      {GETTER(GetStartupRootPath()), u"\\Hard Disk\\", Made::Volume},
      {GETTER(GetApplicationPath()), u"\\Hard Disk\\App\\ZPQ\\", Made::Folder},
      {GETTER(GetProvidedProbePathPA()), u"\\Hard Disk\\App\\ZPQ\\Model\\Probe\\PA\\", Made::Folder},
      {GETTER(GetSystemStartupPath()), u"\\Hard Disk\\System\\Startup\\", Made::Folder},
      {GETTER(GetDemoPath()), u"\\Hard Disk\\Demo\\", Made::Nothing},
  };
  // The mode is UT this time, and GetProvidedProbePathPA must still answer the PA folder: these
  // folders go by the getter's name, not by the mode.
  CheckRows(u"\\Hard Disk\\", rows, std::size(rows), eUltrasoundApplicationMode_UT);
  // Only one backslash is taken off.
  platform::TemporaryRoot fresh;
  // Of the two backslashes given, one is taken off and one is put back, so the text comes out with
  // two again. Stripping them all would give "\Hard Disk\" and fail here.
  EXPECT_EQ(Text(Storage(CString(u"\\Hard Disk\\\\")).GetStartupRootPath()), u"\\Hard Disk\\\\");
}

// The flash disk's system folders and the temporary folder do not follow the system root.
TEST(CStorageInformationTest, FlashDiskAndTemporaryFoldersAreFixed) {
  // The storage is built on "\Storage Card", and none of these paths may contain it. In
  // "\System\System\" the first level is the volume and the second a folder on it, which is why
  // the first row is a Volume and the second a Folder.
  const Row rows[] = {
      {GETTER(GetSystemDiskOnChipPath()), u"\\System\\", Made::Volume},
      {GETTER(GetSystemDiskOnChipSystemPath()), u"\\System\\System\\", Made::Folder},
      {GETTER(GetServicePath()), u"\\System\\System\\Service\\", Made::Folder},
      {GETTER(GetUpdatedSystemUpdateSysPathAndFilename()), u"\\System\\System\\Update.sys", Made::Parents},
      {GETTER(GetTempPathW()), u"\\Temp\\", Made::Folder},
  };
  // Without this the row for "\Temp\" would stop at the check for a fresh root if the folder were
  // already there. remove_all accepts a missing folder, so the hook can run before every row,
  // including those that don't use \Temp.
  const auto noTemp = [] {
    std::filesystem::remove_all(std::filesystem::path(platform::SystemRoot()) / "Temp");
  };
  CheckRows(u"\\Storage Card", rows, std::size(rows), eUltrasoundApplicationMode_PA, noTemp);
  // Made even when \Temp is missing: a boot empties it, and nothing else makes it.
  const Row temp[] = {{GETTER(GetTempSetupPathAndFilename()), u"\\Temp\\TempSetup.tps", Made::Parents}};
  // The file's getter has to make \Temp by itself, as the row gets a new root and no other getter
  // has run on it. The .tps ending comes from the PA mode passed here; in UT mode the name would
  // end in .tus.
  CheckRows(u"\\Storage Card", temp, std::size(temp), eUltrasoundApplicationMode_PA, noTemp);
}

// Like Row, but the getter takes a device and the path is kept relative, so that one table serves
// all the devices. An empty folder stands for the device's user folder itself.
struct UserRow {
  const char* getter;
  std::function<CString(const Storage&, const Device&)> get;
  const char16_t* folder;  // below the device's user folder
};

// Takes the bare name without parentheses, unlike GETTER, because the device argument is filled in
// when the row runs.
#define USER_GETTER(name) #name, [](const Storage& s, const Device& d) { return s.name(d); }

// The two-level entries, "Probe\CRS\" and "Template\Report\", also have their upper level as an
// entry of its own. Each entry runs on a new root, so the deeper getter has to make both levels.
const UserRow kUserRows[] = {
    {USER_GETTER(GetUserPath), u""},
    {USER_GETTER(GetUserDataPath), u"Data\\"},
    {USER_GETTER(GetUserSetupPath), u"Setup\\"},
    {USER_GETTER(GetUserPalettePath), u"Palette\\"},
    {USER_GETTER(GetUserProbePath), u"Probe\\"},
    {USER_GETTER(GetUserProbeCharacterisationPath), u"Probe\\CRS\\"},
    {USER_GETTER(GetUserWedgePath), u"Wedge\\"},
    {USER_GETTER(GetUserLawPath), u"Law\\"},
    {USER_GETTER(GetUserReportPath), u"Report\\"},
    {USER_GETTER(GetUserScreenPath), u"Screen\\"},
    {USER_GETTER(GetUserIndicationPath), u"Indication\\"},
    {USER_GETTER(GetUserIndicationTablePath), u"IndicationTable\\"},
    {USER_GETTER(GetUserMacroPath), u"Macro\\"},
    {USER_GETTER(GetUserMultimediaPath), u"Multimedia\\"},
    {USER_GETTER(GetUserTemplatePath), u"Template\\"},
    {USER_GETTER(GetUserReportTemplatePath), u"Template\\Report\\"},
};

// Every user getter on every device: the card and the USB drives keep user files in a "User"
// folder, the internal memory and the mapped share at their root; a value outside the devices is
// the file-system root.
TEST(CStorageInformationTest, UserFoldersOfEveryDeviceAreMadeOnFirstUse) {
  // Where a device is named outright, the current one is a different one, so a getter that ignored
  // its argument would answer the wrong path. The two eCurrentStorageDevice rows differ in the
  // current device alone and must follow it. The values 7 and -1 end at the same "\User\" as the
  // internal memory, but by another way: root "\" plus "User\", where the internal memory's root
  // is "\User\" already.
  const struct {
    Device device;
    Device current;
    const char16_t* userPath;
  } devices[] = {
      {CStorageInformation::eStorageCard, CStorageInformation::eInternalMemory, u"\\Storage Card\\User\\"},
      {CStorageInformation::eInternalMemory, CStorageInformation::eStorageCard, u"\\User\\"},
      {CStorageInformation::eNetwork, CStorageInformation::eStorageCard, u"\\Network\\Tessivor\\"},
      {CStorageInformation::eUSBStorage, CStorageInformation::eStorageCard, u"\\Hard Disk\\User\\"},
      {CStorageInformation::eUSBStorage2, CStorageInformation::eStorageCard, u"\\Hard Disk2\\User\\"},
      {CStorageInformation::eCurrentStorageDevice, CStorageInformation::eUSBStorage2,
       u"\\Hard Disk2\\User\\"},
      {CStorageInformation::eCurrentStorageDevice, CStorageInformation::eInternalMemory, u"\\User\\"},
      {static_cast<Device>(7), CStorageInformation::eStorageCard, u"\\User\\"},
      {static_cast<Device>(-1), CStorageInformation::eStorageCard, u"\\User\\"},
  };
  for (const auto& d : devices) {
    for (const UserRow& row : kUserRows) {
      SCOPED_TRACE(std::string(row.getter) + " on device " + std::to_string(d.device) + ", current " +
                   std::to_string(d.current));
      platform::TemporaryRoot fresh;
      // The mapped share and a second USB drive plugged in.
      ASSERT_TRUE(CreateDirectoryW(u"\\Network\\Tessivor", nullptr));
      // Made through the host's file system, below the folder that stands for the board's root;
      // the storage then sees it as "\Hard Disk2". The share above is made by its board path
      // instead.
      std::filesystem::create_directory(std::filesystem::path(fresh.path()) / "Hard Disk2");
      Storage storage{CString(u"\\Storage Card")};
      storage.SetApplicationMode(eUltrasoundApplicationMode_PA);
      storage.SetStorageDevice(d.current);
      const std::u16string expected = std::u16string(d.userPath) + row.folder;
      // The user folder itself may be there before the call, as "\Network\Tessivor\" is, made a
      // few lines above. Only the rows that name a folder below it can ask for a missing path.
      if (*row.folder) {
        ASSERT_FALSE(Exists(expected));
      }
      EXPECT_EQ(Text(row.get(storage, d.device)), expected);
      EXPECT_TRUE(IsFolder(expected));
      EXPECT_EQ(storage.GetStorageDevice(), d.current) << "a request for a device changes the current one";
    }
  }
}

TEST(CStorageInformationTest, DeviceRootsAndNames) {
  platform::TemporaryRoot fresh;
  Storage storage{CString(u"\\Storage Card")};
  storage.SetStorageDevice(CStorageInformation::eUSBStorage);
  // These are the roots of the devices, not their user folders: the card answers "\Storage Card\"
  // without "User\", while the internal memory's root is "\User\" itself. Neither the share nor
  // the second USB drive is set up here, so path and name have to be answered without the volume.
  // eCurrentStorageDevice gives the values of the USB drive set above, and a value outside the
  // devices gives "\" and an empty name.
  const struct {
    Device device;
    const char16_t* root;
    const char16_t* name;
  } cases[] = {
      {CStorageInformation::eStorageCard, u"\\Storage Card\\", u"Storage Card"},
      {CStorageInformation::eInternalMemory, u"\\User\\", u"Internal Memory"},
      {CStorageInformation::eNetwork, u"\\Network\\Tessivor\\", u"Network"},
      {CStorageInformation::eUSBStorage, u"\\Hard Disk\\", u"USB Storage"},
      {CStorageInformation::eUSBStorage2, u"\\Hard Disk2\\", u"USB Storage 2"},
      {CStorageInformation::eCurrentStorageDevice, u"\\Hard Disk\\", u"USB Storage"},
      {static_cast<Device>(6), u"\\", u""},
      {static_cast<Device>(-1), u"\\", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(storage.GetStorageDevicePath(c.device)), c.root) << c.device;
    EXPECT_EQ(Text(storage.GetStorageDeviceName(c.device)), c.name) << c.device;
  }
}

// An unmapped share has no folder to hold the user's: the path is answered all the same, and the
// save that uses it fails with its own message.
TEST(CStorageInformationTest, AFolderThatCannotBeMadeIsStillAnswered) {
  // The share is left unmapped on purpose: "\Network\Tessivor" is not created here, unlike in the
  // test of the user folders.
  platform::TemporaryRoot fresh;
  Storage storage{CString(u"\\Storage Card")};
  const Device share = CStorageInformation::eNetwork;
  EXPECT_EQ(Text(storage.GetUserSetupPath(share)), u"\\Network\\Tessivor\\Setup\\");
  EXPECT_EQ(Text(storage.GetUserProbeCharacterisationPath(share)), u"\\Network\\Tessivor\\Probe\\CRS\\");
  // The getters must not make the share's own folder either. Its presence is what makes eNetwork
  // available in the selection test below, so a getter that created it would let an unmapped share
  // be chosen.
  EXPECT_FALSE(Exists(u"\\Network\\Tessivor"));
}

TEST(CStorageInformationTest, TheCurrentDeviceIsTheCardWhenOneIsPluggedElseTheInternalMemory) {
  {
    // In a block of its own, so that this root is gone before the second one is set up.
    platform::TemporaryRoot fresh;
    EXPECT_EQ(Storage(CString(u"\\Storage Card")).GetStorageDevice(), CStorageInformation::eStorageCard);
  }
  platform::TemporaryRoot fresh;
  // Removed before the storage is built, so the first choice of a device finds no card. The system
  // root passed next still names the card, which shows that the root's text doesn't decide the
  // current device.
  std::filesystem::remove_all(std::filesystem::path(fresh.path()) / "Storage Card");
  Storage storage{CString(u"\\Storage Card")};
  EXPECT_EQ(storage.GetStorageDevice(), CStorageInformation::eInternalMemory);
  EXPECT_EQ(Text(storage.GetUserDataPath(CStorageInformation::eCurrentStorageDevice)), u"\\User\\Data\\");
}

// The simulated board has the card, the internal memory and the first USB drive; the share
// only once it is mapped, a second drive only once it is plugged in.
TEST(CStorageInformationTest, OnlyDevicesWhoseVolumeAnswersAreAvailableAndSelectable) {
  platform::TemporaryRoot fresh;
  Storage storage{CString(u"\\Storage Card")};
  // Availability before anything is plugged in. eCurrentStorageDevice is available because the
  // current device is the card, and the values outside the devices are refused instead of being
  // taken for the file-system root.
  const struct {
    Device device;
    bool available;
  } before[] = {
      {CStorageInformation::eStorageCard, true},
      {CStorageInformation::eInternalMemory, true},
      {CStorageInformation::eNetwork, false},
      {CStorageInformation::eUSBStorage, true},
      {CStorageInformation::eUSBStorage2, false},
      {CStorageInformation::eCurrentStorageDevice, true},
      {static_cast<Device>(6), false},
      {static_cast<Device>(-1), false},
  };
  for (const auto& c : before) EXPECT_EQ(storage.IsStorageDeviceAvailable(c.device), c.available) << c.device;

  // One refusal for a device whose volume is missing and one for a value that is no device. The
  // check of the current device after them covers both.
  EXPECT_FALSE(storage.SelectStorageDevice(CStorageInformation::eNetwork));
  EXPECT_FALSE(storage.SelectStorageDevice(static_cast<Device>(6)));
  EXPECT_EQ(storage.GetStorageDevice(), CStorageInformation::eStorageCard) << "a refused choice changes nothing";
  // The storage object already exists when the two volumes appear, so it has to look at the disk
  // anew on each question; an answer remembered from the table above would fail the next checks.
  ASSERT_TRUE(CreateDirectoryW(u"\\Network\\Tessivor", nullptr));
  std::filesystem::create_directory(std::filesystem::path(fresh.path()) / "Hard Disk2");
  EXPECT_TRUE(storage.IsStorageDeviceAvailable(CStorageInformation::eNetwork));
  // An ASSERT, because the path below is asked for the current device and would belong to another
  // one if the choice had been refused.
  ASSERT_TRUE(storage.SelectStorageDevice(CStorageInformation::eNetwork));
  EXPECT_EQ(Text(storage.GetUserReportPath(CStorageInformation::eCurrentStorageDevice)),
            u"\\Network\\Tessivor\\Report\\");
  ASSERT_TRUE(storage.SelectStorageDevice(CStorageInformation::eUSBStorage2));
  EXPECT_EQ(Text(storage.GetUserScreenPath(CStorageInformation::eCurrentStorageDevice)),
            u"\\Hard Disk2\\User\\Screen\\");
  // Choosing "the current device" keeps it.
  ASSERT_TRUE(storage.SelectStorageDevice(CStorageInformation::eCurrentStorageDevice));
  EXPECT_EQ(storage.GetStorageDevice(), CStorageInformation::eUSBStorage2);
  // A card pulled out is no longer offered.
  std::filesystem::remove_all(std::filesystem::path(fresh.path()) / "Storage Card");
  // The current device is the second USB drive by now, so the card is refused for its missing
  // folder alone, although it was available at the start of the test.
  EXPECT_FALSE(storage.IsStorageDeviceAvailable(CStorageInformation::eStorageCard));
  EXPECT_FALSE(storage.SelectStorageDevice(CStorageInformation::eStorageCard));
}

// Called on the class without an object, and without a temporary root, as only the returned text
// is checked. The backslash is added when it is missing and not doubled when it is there.
TEST(CStorageInformationTest, DemoFolderOfAFolderWithOrWithoutItsBackslash) {
  EXPECT_EQ(Text(CStorageInformation::GetDemoPath(CString(u"\\Storage Card\\App\\ZPQ"))),
            u"\\Storage Card\\App\\ZPQ\\Demo\\");
  EXPECT_EQ(Text(CStorageInformation::GetDemoPath(CString(u"\\Storage Card\\App\\ZPQ\\"))),
            u"\\Storage Card\\App\\ZPQ\\Demo\\");
}

TEST(CStorageInformationTest, ThroughTheBaseTheUltrasoundStorageHasNoCommonProbeFolder) {
  platform::TemporaryRoot fresh;
  Storage storage{CString(u"\\Storage Card")};
  // The same object seen as its base class, so the call below goes through virtual dispatch and
  // gets the ultrasound class's empty answer. The qualified call in kApplicationRows skips that
  // override and gets "\Model\Probe\" below the application folder.
  const CStorageInformation& base = storage;
  EXPECT_EQ(Text(base.GetProvidedProbePath()), u"");
  EXPECT_EQ(Text(storage.GetProvidedProbePathPA()), u"\\Storage Card\\App\\ZPQ\\Model\\Probe\\PA\\");
}

TEST(CStorageInformationTest, ExtensionsAndDefaultNamesByMode) {
  platform::TemporaryRoot fresh;
  // The last two columns are a fixed stem plus the setup extension: "\Temp\TempSetup" and ".tus"
  // give "\Temp\TempSetup.tus". With no mode the extension is empty and the bare stem is left,
  // without a dot.
  const struct {
    eUltrasoundApplicationMode mode;
    const char16_t* data;
    const char16_t* setup;
    const char16_t* tempSetup;
    const char16_t* defaultSetup;
  } modes[] = {
      {eUltrasoundApplicationMode_PA, u".tpd", u".tps", u"\\Temp\\TempSetup.tps", u"Setup.tps"},
      {eUltrasoundApplicationMode_UT, u".tud", u".tus", u"\\Temp\\TempSetup.tus", u"Setup.tus"},
      // No kind is known before the application chooses its mode: no extension is made up.
      {eUltrasoundApplicationMode_None, u"", u"", u"\\Temp\\TempSetup", u"Setup"},
  };
  // One storage serves all the modes in turn, so a change of mode has to show in the very next
  // answers. The default mode must be checked before the loop sets the first one.
  Storage storage{CString(u"\\Storage Card")};
  EXPECT_EQ(storage.GetApplicationMode(), eUltrasoundApplicationMode_None);
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    storage.SetApplicationMode(m.mode);
    // The two extensions are asked through the base class, so the calls have to reach the
    // ultrasound answers for the mode just set.
    const CStorageInformation& base = storage;
    EXPECT_EQ(Text(base.GetDataFileExtension()), m.data);
    EXPECT_EQ(Text(base.GetSetupFileExtension()), m.setup);
    EXPECT_EQ(Text(storage.GetTempSetupPathAndFilename()), m.tempSetup);
    EXPECT_EQ(Text(storage.GetSetupDefaultFilename()), m.defaultSetup);
    // The rest does not follow the mode: a phased-array setup may hold UT probes.
    const struct {
      // Holds the answer itself. The array is built inside the loop, after SetApplicationMode, so
      // each getter is called again in each mode.
      CString actual;
      const char16_t* expected;
    } fixed[] = {
        {storage.GetPhasedArrayProbeFileExtension(), u".tpp"},
        {storage.GetConventionalUltrasoundProbeFileExtension(), u".tup"},
        {storage.GetPhasedArrayWedgeFileExtension(), u".tpw"},
        {storage.GetConventionalUltrasoundWedgeFileExtension(), u".tuw"},
        {storage.GetLawFileExtension(), u".law"},
        {storage.GetPaletteFileExtension(), u".pal"},
        {storage.GetReportFileExtension(), u".htm"},
        {storage.GetScreenFileExtension(), u".jpg"},
        {storage.GetIndicationFileExtension(), u".jpg"},
        {storage.GetIndicationTableFileExtension(), u".txt"},
        {storage.GetMacroFileExtension(), u".mac"},
        {storage.GetMultimediaFileExtension(), u".mpg .mp3 .wav "},
        {storage.GetPaletteDefaultFilename(), u"Palette.pal"},
        {storage.GetDefaultIndicationTableFilename(), u"IndicationTable.txt"},
        {storage.GetLawDefaultFilename(), u"Law.law"},
    };
    // The multimedia entry is one string with three extensions, each followed by a space, the last
    // one too. It can't be appended to a file name as the single extensions can.
    for (const auto& f : fixed) EXPECT_EQ(Text(f.actual), f.expected);
  }
}

TEST(CStorageInformationTest, ACopyKeepsRootDeviceAndMode) {
  platform::TemporaryRoot fresh;
  CStorageInformationUltrasound original{CString(u"\\Hard Disk")};
  original.SetApplicationMode(eUltrasoundApplicationMode_UT);
  // The second USB drive isn't plugged in on this root. SetStorageDevice takes it all the same; it
  // is SelectStorageDevice that refuses a device whose volume is missing.
  original.SetStorageDevice(CStorageInformation::eUSBStorage2);
  CStorageInformationUltrasound copy(original);
  CStorageInformationUltrasound assigned{CString(u"\\Storage Card")};
  // The target starts with another root, no mode and a device of its own, so the assignment has to
  // replace all three for the checks below to pass.
  assigned = original;
  for (const CStorageInformationUltrasound* s : {&copy, &assigned}) {
    EXPECT_EQ(s->GetApplicationMode(), eUltrasoundApplicationMode_UT);
    EXPECT_EQ(s->GetStorageDevice(), CStorageInformation::eUSBStorage2);
    // Shows that the root was copied, and that provided folders go by the system root: the path is
    // on "\Hard Disk\" although the current device is the second USB drive, "\Hard Disk2\".
    EXPECT_EQ(Text(s->GetProvidedSetupPath()), u"\\Hard Disk\\App\\ZPQ\\Sample\\Setup\\");
    EXPECT_EQ(Text(s->GetSetupDefaultFilename()), u"Setup.tus");
  }
}

}  // namespace
