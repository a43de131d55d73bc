// The storage card the build lays into every root: each check file lists exactly the files of
// its folder with their CRCs, the ultrasound application's descriptor accepts every board of
// the image that carries ultrasound modules and refuses the eddy-current one, and the system's
// check file accepts every platform of the image.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Descriptors/Crc32.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCard[] = u"\\Storage Card";
constexpr char16_t kApplication[] = u"\\Storage Card\\App\\ZPQ\\Ultrasound.exe.WRP";
constexpr uint32_t kApplicationKind = 25;  // phased array

std::vector<uint8_t> ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// One board of the image, as its identification memories hold it.
struct Board {
  std::string folder;
  uint8_t platformModel = 0;
  uint32_t platformVersion = 0;  // packed, at byte 281 of the platform record
  std::vector<std::pair<uint8_t, uint32_t>> parts;  // kind (byte 20 + 56j), version (u32 at 320 + 4j)
  std::vector<WCHAR> revisions;                      // 16-bit letter at 22 + 56j
  bool EddyCurrent() const { return parts.size() == 1 && (parts[0].first == 8 || parts[0].first == 9); }
};

class StorageCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }

  static std::string Narrow(const CString& text) {
    return platform::ToUtf8(std::u16string_view(text.GetString(), text.GetLength()));
  }
  // Every file below a folder, as names relative to it.
  static void List(const CString& folder, const CString& relative, std::set<std::string>& names) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(folder + u"*", &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const CString name = data.cFileName;
      if (name == u"." || name == u"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        List(folder + name + u"\\", relative + name + u"\\", names);
      } else {
        names.insert(Narrow(relative + name));
      }
    } while (FindNextFile(find, &data));
    FindClose(find);
  }
  // The files of a check file against the folder they are relative to: every listed file has
  // its CRC, and every file of the folder (but the check file) is listed.
  static void ExpectMatches(const CString& folder, const CString& name, const CString& listed) {
    CCheckFile check;
    ASSERT_EQ(check.Open(folder, name, CCheckFile::eRead), CCheckFile::kOk) << Narrow(folder + name);
    int count = 0;
    ASSERT_EQ(check.GetFileCount(count), CCheckFile::kOk);
    std::set<std::string> inCheck;
    LONGLONG total = 0;
    for (int i = 0; i < count; ++i) {
      CString file;
      DWORD crc = 0, actual = 0;
      ASSERT_EQ(check.GetFile(i, file, crc), CCheckFile::kOk);
      const CString path = folder.Left(folder.GetLength() - 1) + file;
      EXPECT_EQ(ComputeFileCrc32(path, actual), 0u) << Narrow(path);
      EXPECT_EQ(actual, crc) << Narrow(path);
      WIN32_FILE_ATTRIBUTE_DATA data;
      ASSERT_TRUE(GetFileAttributesEx(path, GetFileExInfoStandard, &data));
      total += data.nFileSizeLow;
      inCheck.insert(Narrow(file));
    }
    LONGLONG stated = -1;
    check.GetTotalSize(stated);
    EXPECT_EQ(stated, total);
    std::set<std::string> present;
    List(folder + listed, u"\\" + listed, present);
    present.erase(Narrow(u"\\" + name));
    EXPECT_EQ(inCheck, present) << Narrow(folder + name);
  }

  static std::vector<Board> Boards() {
    std::vector<Board> boards;
    const fs::path memories = fs::path(platform::SystemRoot()) / ".platform" / "board";
    std::vector<fs::path> folders = {memories};
    for (const auto& entry : fs::directory_iterator(memories / "profiles")) folders.push_back(entry.path());
    for (const fs::path& folder : folders) {
      const std::vector<uint8_t> platformRecord = ReadHost(folder / "eeprom-ae.bin");
      const std::vector<uint8_t> module = ReadHost(folder / "eeprom-a0.bin");
      if (platformRecord.size() < 304 || module.size() < 336) continue;
      Board board;
      board.folder = folder.string();
      EXPECT_EQ(Get32(module, 4), 336u) << "a module record of the current layout";
      board.platformModel = platformRecord[57];
      board.platformVersion = Get32(platformRecord, 281);
      const unsigned parts = module[16] | module[17] << 8;
      for (unsigned j = 0; j < parts && j < 4; ++j) {
        board.parts.emplace_back(module[20 + 56 * j], Get32(module, 320 + 4 * j));
        board.revisions.push_back(static_cast<WCHAR>(module[22 + 56 * j] | module[23 + 56 * j] << 8));
      }
      boards.push_back(board);
    }
    return boards;
  }

  platform::TemporaryRoot m_root;
};

TEST_F(StorageCardTest, EveryCheckFileListsItsFolderWithTheRightCrcs) {
  ExpectMatches(u"\\Storage Card\\", u"SYSTEM.CHK", u"System\\");
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(u"\\Storage Card\\App\\*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  int folders = 0;
  do {
    const CString name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..") continue;
    if (GetFileAttributes(u"\\Storage Card\\App\\" + name + u"\\" + name + u".CHK") == INVALID_FILE_ATTRIBUTES) {
      continue;  // a folder of the test image alone
    }
    ExpectMatches(u"\\Storage Card\\App\\" + name + u"\\", name + u".CHK", u"");
    ++folders;
  } while (FindNextFile(find, &data));
  FindClose(find);
  EXPECT_GE(folders, 1);
}

TEST_F(StorageCardTest, TheApplicationDescriptorAcceptsTheUltrasoundBoardsOnly) {
  CWrapperDescriptor descriptor;
  ASSERT_NO_THROW(descriptor.ReadAndValidateComponent(kApplication));
  SWrapperTrailer trailer;
  descriptor.GetTrailer(trailer);
  EXPECT_EQ(trailer.componentId, kApplicationKind);
  auto entryFor = [&](uint32_t id) -> const SDependencyEntry* {
    static SDependencyEntry found;
    for (DWORD i = 0; i < descriptor.GetDependencyCount(); ++i) {
      if (descriptor.GetDependency(i).id == id) return &(found = descriptor.GetDependency(i));
    }
    return nullptr;
  };
  std::set<uint8_t> kinds;
  for (const Board& board : Boards()) {
    bool accepted = !board.parts.empty();
    for (const auto& [kind, version] : board.parts) {
      kinds.insert(kind);
      const SDependencyEntry* entry = entryFor(kDependencyModuleBase + kind);
      if (!entry || !IsVersionInRange(version, entry->minimum, entry->maximum)) accepted = false;
    }
    const SDependencyEntry* platformEntry =
        entryFor(board.platformModel == CCheckFile::kPlatformWQ ? kDependencyPlatformWQ : kDependencyPlatform);
    ASSERT_NE(platformEntry, nullptr);
    EXPECT_TRUE(IsVersionInRange(0xC1010000, platformEntry->minimum, platformEntry->maximum));
    EXPECT_EQ(accepted, !board.EddyCurrent()) << board.folder;
  }
  // The boards of the image: 16/128 phased array, conventional UT, 32-channel phased array, eddy current.
  for (uint8_t kind : {1, 4, 10, 8}) EXPECT_EQ(kinds.count(kind), 1u) << int(kind);
}

// Every check file of the card accepts every platform of the image by its version; the
// system's and those of folders without a program accept any module, the ultrasound
// application's every board but the eddy-current one.
TEST_F(StorageCardTest, CheckFilesAcceptThePlatformsAndModulesOfTheImage) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    bool anyModule;
  };
  const Case cases[] = {
      {kCard, u"SYSTEM.CHK", true},
      {u"\\Storage Card\\App\\ZPQ", u"ZPQ.CHK", false},
      {u"\\Storage Card\\App\\UT", u"UT.CHK", true},
  };
  const std::vector<Board> boards = Boards();
  for (const Case& c : cases) {
    CCheckFile check;
    ASSERT_EQ(check.Open(c.folder, c.name, CCheckFile::eRead), CCheckFile::kOk) << Narrow(c.name);
    int format = 0;
    check.GetFileFormatVersion(format);
    EXPECT_EQ(format, 4);  // judged by the platform's version
    bool any = false;
    check.GetAnyModule(any);
    EXPECT_EQ(any, c.anyModule) << Narrow(c.name);
    const CSupportList& modules = check.GetCompatibleModules();
    for (const Board& board : boards) {
      const int dependency = check.FindDependency(board.platformModel);
      ASSERT_GE(dependency, 0) << board.folder;
      EXPECT_EQ(check.GetDependencyKind(dependency), 1);
      EXPECT_TRUE(IsVersionInRange(board.platformVersion, check.GetDependencyMinimum(dependency),
                                   check.GetDependencyMaximum(dependency)))
          << board.folder;
      if (any) continue;
      bool accepted = false;
      for (size_t j = 0; j < board.parts.size(); ++j) {
        const int entry = modules.Find(board.parts[j].first);
        accepted |= entry >= 0 && modules.IsSupported(entry) && board.revisions[j] >= modules.GetMinimum(entry) &&
                    board.revisions[j] <= modules.GetMaximum(entry);
      }
      EXPECT_EQ(accepted, !board.EddyCurrent()) << Narrow(c.name) << " " << board.folder;
    }
  }
}

TEST_F(StorageCardTest, TheUpdateMarkerIsThatOfTheUpdateProgramOnTheCard) {
  CFileVersionReader program(u"\\Storage Card\\System\\Startup\\Update.exe");
  VS_FIXEDFILEINFO expected;
  std::vector<uint8_t> marker = ReadHost(fs::path(platform::SystemRoot()) / "System" / "System" / "Update.sys");
  if (!program.GetFixedFileInfo(expected)) {
    EXPECT_TRUE(marker.empty()) << "no update program, no marker";
    return;
  }
  ASSERT_EQ(marker.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(marker.data(), &expected, sizeof expected), 0);
}

}  // namespace
