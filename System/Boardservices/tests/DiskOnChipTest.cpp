// The flash disk through its driver on a powered board: partitions, IPL, binary images and their
// directory, layout check and format, driver reload; the same through the device host, with the
// refusals of buffers a request was not lent; and the scan of a FAT volume.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Devices/CallerBuffers.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/FatUtilities.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/Mainboard/FlashDiskState.h"
#include "System/Boardservices/CDiskOnChip.h"
#include "System/Boardservices/CFatFileSystem.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

// ActivateDriver creates this key and ReloadDriver is given it to load the driver again.
constexpr const char16_t* kDriverKey = u"Drivers\\BuiltIn\\FlashDisk";
// Images in a binary partition start on multiples of this size, 16 KB, and the directory gives
// their places in these units.
constexpr DWORD kUnit = 0x4000;

void SetText(HKEY key, const char16_t* name, const std::u16string& text) {
  // The size of a string value is in bytes and includes the terminator: u"DSK" is stored as 8
  // bytes.
  RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}
void SetDword(HKEY key, const char16_t* name, DWORD value) {
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The activation handle of a device by its name in the active keys; null when none.
HANDLE ActiveDevice(const std::u16string& name) {
  HKEY active;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY, 0, KEY_ALL_ACCESS, &active) != ERROR_SUCCESS) return nullptr;
  HANDLE found = nullptr;
  WCHAR sub[64];
  // Ends when the name is found or the enumeration runs out of subkeys; a subkey that cannot be
  // opened is passed over.
  for (DWORD i = 0; !found; ++i) {
    // RegEnumKeyEx replaces the length with that of the name it returned, so it has to be set back
    // to the buffer's size on each round.
    DWORD length = 64;
    if (RegEnumKeyEx(active, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY key;
    if (RegOpenKeyEx(active, sub, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
    // Zeroed, so that the comparison with the name finds a terminator even behind a short value.
    WCHAR text[32] = {};
    DWORD size = sizeof text, type = 0, handle = 0, handleSize = 4;
    // The handle is queried only after the name has matched; until then it stays 0 and nothing is
    // taken as found.
    if (RegQueryValueEx(key, DEVLOAD_DEVNAME_VALNAME, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
            ERROR_SUCCESS &&
        name == text &&
        RegQueryValueEx(key, DEVLOAD_HANDLE_VALNAME, nullptr, &type, reinterpret_cast<BYTE*>(&handle), &handleSize) ==
            ERROR_SUCCESS) {
      // The registry holds the handle as a 32-bit number, which has to be turned back into a
      // HANDLE.
      found = platform::HandleFromKey(handle);
    }
    RegCloseKey(key);
  }
  RegCloseKey(active);
  return found;
}

// Registers "DSK1:" and loads its driver.
void ActivateDriver() {
  HKEY key;
  // A fatal failure returns from this helper alone. Both fixtures call it as the last step of
  // SetUp, and googletest then skips the test body.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  SetText(key, DEVLOAD_DLLNAME_VALNAME, u"Flashdisk.dll");
  // The prefix and the index below make up the device's name: "DSK" and 1 give "DSK1:".
  SetText(key, DEVLOAD_PREFIX_VALNAME, u"DSK");
  SetDword(key, DEVLOAD_INDEX_VALNAME, 1);
  RegCloseKey(key);
  ASSERT_NE(ActivateDevice(kDriverKey, 0), INVALID_HANDLE_VALUE);
}

// Writes a file of the instrument's file system under `root`; its platform path.
std::u16string WriteRootFile(const std::string& root, const std::string& path, const std::vector<BYTE>& data) {
  // Replaces a file of that name and closes it within the statement, so the driver's classes read
  // the new contents at once. Directories are not created here; the folder has to exist.
  std::ofstream(root + "/" + path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  std::u16string platformPath = u"\\";
  // "Temp/ipl.bin" becomes "\Temp\ipl.bin". Characters are widened one by one, so the paths have
  // to be ASCII.
  for (char c : path) platformPath += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return platformPath;
}

// The step of 7 repeats after 256 bytes, and the last term shifts each such block by one: with
// seed 3, byte 0 is 3, byte 1 is 10 and byte 256 is 4. Neighbouring 1024-byte chunks therefore
// differ, and a chunk stored in the wrong place is noticed.
std::vector<BYTE> Pattern(size_t size, BYTE seed) {
  std::vector<BYTE> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(seed + i * 7 + (i >> 8));
  return data;
}

class FlashDisk : public ::testing::Test {
 protected:
  // The order matters: staging the image brings its own layout file, which is removed before the
  // driver is loaded.
  void SetUp() override {
    ASSERT_TRUE(m_board.Powered());
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The instrument's own disk, as the driver knows it, not the image's larger one.
    std::filesystem::remove(sim::FlashDiskFile("layout.txt"));
    ActivateDriver();
  }
  // Runs a second time after a test that has called it by hand, so a driver that is already gone
  // is accepted. The volume sizes are reset because a size set by one test would otherwise reach
  // the next one in the same process.
  void TearDown() override {
    if (HANDLE device = ActiveDevice(u"DSK1:")) DeactivateDevice(device);
    platform::ResetVolumeSizes();
  }

  std::u16string WriteFile(const std::string& path, const std::vector<BYTE>& data) {
    return WriteRootFile(m_board.Root(), path, data);
  }
  // Looks at the host's file system directly and takes a path with forward slashes, unlike the
  // paths WriteFile returns.
  bool Exists(const std::string& path) { return std::filesystem::exists(m_board.Root() + "/" + path); }

  PoweredBoard m_board{""};
  CDiskOnChip m_disk;
};

// Shared by the progress callbacks of writing, formatting and scanning, so a test clears it before
// the call it wants to measure.
std::vector<DWORD> g_percents;
void RecordProgress(const CString&, DWORD percent) { g_percents.push_back(percent); }
void RecordFormatProgress(DWORD percent) { g_percents.push_back(percent); }

TEST_F(FlashDisk, ReportsThePartitionsOfTheFactoryLayout) {
  VolumeInfoRecord info{};
  ASSERT_EQ(m_disk.GetInfo(info).m_code, 0u);
  EXPECT_EQ(info.physicalUnitSize, kUnit);

  struct Case {
    int partition;
    DWORD code, size, state;
  } cases[] = {{0, 0, 0x20000, 2}, {1, 0, 0xF40000, 0}, {2, CDiskOnChip::kBadPartition, 0, 0},
               {-1, CDiskOnChip::kBadPartition, 0, 0}};
  // The results start at 0 and the refused partitions expect 0, so a failed query must leave them
  // at that. Index 2 is one past the last partition and -1 lies below the first. The two good
  // sizes are 8 and 976 units.
  for (const Case& c : cases) {
    DWORD size = 0, second = 0, state = 0;
    EXPECT_EQ(m_disk.GetInfoBin(c.partition, &size, &second, &state).m_code, c.code) << c.partition;
    EXPECT_EQ(size, c.size) << c.partition;
    EXPECT_EQ(second, c.size) << c.partition;
    EXPECT_EQ(state, c.state) << c.partition;
  }
  DWORD count = 0;
  ASSERT_EQ(m_disk.GetNumberOfBDTLPartitions(count).m_code, 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(m_disk.VerifyVolume().m_code, CDiskOnChip::kNotSupported);
}

TEST_F(FlashDisk, WritesTheIplAndReadsItBackFromPhysicalMemory) {
  std::vector<BYTE> image = Pattern(1024, 3);
  std::u16string path = WriteFile("Temp/ipl.bin", image);
  bool written = false;
  // The second argument asks for a comparison first, and the flag tells whether a write took
  // place. The repeat below returns code 0 as well, so the code alone does not say that anything
  // was written.
  ASSERT_EQ(m_disk.WriteIPL(path.c_str(), true, &written).m_code, 0u);
  EXPECT_TRUE(written);

  BYTE ipl[1024] = {};
  ASSERT_EQ(m_disk.ReadIPL(ipl).m_code, 0u);
  EXPECT_EQ(std::vector<BYTE>(ipl, ipl + 1024), image);
  bool same = false;
  ASSERT_EQ(m_disk.CompareIPLToFile(path.c_str(), same).m_code, 0u);
  EXPECT_TRUE(same);

  // The same image again is not written.
  written = false;
  ASSERT_EQ(m_disk.WriteIPL(path.c_str(), true, &written).m_code, 0u);
  EXPECT_FALSE(written);
}

TEST_F(FlashDisk, RefusesIplFilesThatAreNotAnIpl) {
  // Puts a known IPL on the disk. The short file below is its first 1023 bytes and the long one
  // the same pattern with a byte more, so they differ from it in length and in nothing else.
  ASSERT_EQ(m_disk.WriteIPL(WriteFile("Temp/good.bin", Pattern(1024, 1)).c_str(), false, nullptr).m_code, 0u);
  struct Case {
    const char* name;
    std::vector<BYTE> data;
    bool create;
    DWORD writeCode, compareCode;
  } cases[] = {
      {"Temp/short.bin", Pattern(1023, 1), true, CDiskOnChip::kBadIplLength, 0},
      {"Temp/long.bin", Pattern(1025, 1), true, CDiskOnChip::kBadIplLength, 0},
      {"Temp/missing.bin", {}, false, CDiskOnChip::kCannotReadFile, CDiskOnChip::kCannotReadFile},
  };
  for (const Case& c : cases) {
    std::u16string path = u"\\" + std::u16string(c.name, c.name + std::strlen(c.name));
    for (char16_t& ch : path) ch = ch == u'/' ? u'\\' : ch;
    if (c.create) WriteFile(c.name, c.data);
    // The flags start out at the value the call must not leave or must change: "same" has to
    // become false even where the comparison itself fails.
    bool written = false, same = true;
    EXPECT_EQ(m_disk.WriteIPL(path.c_str(), true, &written).m_code, c.writeCode) << c.name;
    EXPECT_FALSE(written) << c.name;
    // A file of the wrong length is an error for writing but an ordinary "not the same" for
    // comparing, with code 0. A missing file is an error for both.
    EXPECT_EQ(m_disk.CompareIPLToFile(path.c_str(), same).m_code, c.compareCode) << c.name;
    EXPECT_FALSE(same) << c.name;
  }
  // The IPL on the disk is still the good one.
  BYTE ipl[1024];
  ASSERT_EQ(m_disk.ReadIPL(ipl).m_code, 0u);
  EXPECT_EQ(std::vector<BYTE>(ipl, ipl + 1024), Pattern(1024, 1));
}

TEST_F(FlashDisk, WritesOneImageOnlyWhenItDiffers) {
  std::vector<BYTE> image = Pattern(3000, 9);
  std::u16string path = WriteFile("Temp/boot.img", image);
  g_percents.clear();
  bool written = false;
  // The percentages are rounded down: 1024 of 3000 bytes give 34 and 2048 give 68. The comparison
  // reports 0 and 34, stops at the difference and closes with 100; the write reports 0, its three
  // chunks and a closing 100 of its own.
  ASSERT_EQ(m_disk.WriteBin(path.c_str(), 1, true, &written, RecordProgress).m_code, 0u);
  EXPECT_TRUE(written);
  // Compared first (the erased partition differs in the first chunk), then written in chunks of
  // 1024 bytes.
  EXPECT_EQ(g_percents, (std::vector<DWORD>{0, 34, 100, 0, 34, 68, 100, 100}));

  std::vector<BYTE> back(3000);
  ASSERT_EQ(m_disk.ReadBin(1, back.data(), 3000, 0).m_code, 0u);
  EXPECT_EQ(back, image);

  written = false;
  ASSERT_EQ(m_disk.WriteBin(path.c_str(), 1, true, &written, nullptr).m_code, 0u);
  EXPECT_FALSE(written);

  // Byte 2500 lies in the third chunk, so the comparison finds the change only if it goes on past
  // two equal ones.
  image[2500] ^= 0xFF;
  WriteFile("Temp/boot.img", image);
  bool same = true;
  ASSERT_EQ(m_disk.CompareBinToFile(path.c_str(), 1, same, nullptr).m_code, 0u);
  EXPECT_FALSE(same);
  ASSERT_EQ(m_disk.WriteBin(path.c_str(), 1, true, &written, nullptr).m_code, 0u);
  EXPECT_TRUE(written);
  ASSERT_EQ(m_disk.CompareBinToFile(path.c_str(), 1, same, nullptr).m_code, 0u);
  EXPECT_TRUE(same);

  // An image larger than the partition is refused by the driver with its status.
  std::u16string huge = WriteFile("Temp/huge.img", std::vector<BYTE>(0x20000 + 1, 0x5A));
  // Partition 0 holds 0x20000 bytes and the file is one byte longer. The code names the step that
  // failed and m_status carries the driver's own reason.
  CDiskOnChip::CResult result = m_disk.WriteBin(huge.c_str(), 0, false, nullptr, nullptr);
  EXPECT_EQ(result.m_code, CDiskOnChip::kBinaryWriteStatus);
  EXPECT_NE(result.m_status, 0u);
}

TEST_F(FlashDisk, KeepsSeveralImagesBehindADirectory) {
  CStringArray paths;
  // The sizes sit around the unit boundary. The directory takes unit 0, the single byte all of
  // unit 1, the file of exactly one unit takes unit 2, and the one a byte larger takes units 3 and
  // 4; a fourth file would start at unit 5.
  std::vector<std::vector<BYTE>> files = {Pattern(1, 1), Pattern(kUnit, 2), Pattern(kUnit + 1, 3)};
  for (size_t i = 0; i < files.size(); ++i) {
    paths.Add(WriteFile("Temp/part" + std::to_string(i) + ".bin", files[i]).c_str());
  }
  bool written = false;
  ASSERT_EQ(m_disk.WriteBin(paths, 0, true, &written, nullptr).m_code, 0u);
  EXPECT_TRUE(written);

  // 'U', 1, count, 0, then start unit and size of each file.
  const std::vector<BYTE> expected = {'U', 1, 3, 0, 0, 0, 0, 0,                     //
                                      1, 0, 0, 0, 1, 0, 0, 0,                         //
                                      2, 0, 0, 0, 0x00, 0x40, 0, 0,                   //
                                      3, 0, 0, 0, 0x01, 0x40, 0, 0,                   //
                                      0xFF};                                          // erased after it
  // 33 bytes: 8 of header, 8 for each of the three files and one erased byte that shows where the
  // directory ends.
  std::vector<BYTE> directory(expected.size());
  ASSERT_EQ(m_disk.ReadBin(0, directory.data(), static_cast<DWORD>(directory.size()), 0).m_code, 0u);
  EXPECT_EQ(directory, expected);

  DWORD count = 0;
  ASSERT_EQ(m_disk.GetBinMultiFileQuantity(0, count).m_code, 0u);
  EXPECT_EQ(count, 3u);
  for (int i = 0; i < 3; ++i) {
    DWORD size = 0;
    ASSERT_EQ(m_disk.GetBinMultiFileSize(0, i, size).m_code, 0u);
    EXPECT_EQ(size, files[i].size());
    // Asks for 10 bytes more than the file holds; the read must still succeed, and the extra bytes
    // are cut off before the comparison.
    std::vector<BYTE> back(files[i].size() + 10, 0);
    ASSERT_EQ(m_disk.ReadBin(0, i, back.data(), static_cast<DWORD>(back.size())).m_code, 0u);
    back.resize(files[i].size());
    EXPECT_EQ(back, files[i]) << i;
    bool same = false;
    ASSERT_EQ(m_disk.CompareBinToFile(paths[i], 0, i, same, nullptr).m_code, 0u);
    EXPECT_TRUE(same) << i;
  }
  DWORD size = 0;
  // The count is 3, so index 3 is the first that names no file.
  EXPECT_EQ(m_disk.GetBinMultiFileSize(0, 3, size).m_code, CDiskOnChip::kBadFileIndex);

  // The same images again: nothing is written.
  written = false;
  ASSERT_EQ(m_disk.WriteBin(paths, 0, true, &written, nullptr).m_code, 0u);
  EXPECT_FALSE(written);
  // A shorter first image that the stored one begins with is still a new image.
  files[0].clear();
  WriteFile("Temp/part0.bin", files[0]);
  ASSERT_EQ(m_disk.WriteBin(paths, 0, true, &written, nullptr).m_code, 0u);
  EXPECT_TRUE(written);
  ASSERT_EQ(m_disk.GetBinMultiFileSize(0, 0, size).m_code, 0u);
  EXPECT_EQ(size, 0u);

  // A missing image stops the write before the directory.
  paths.Add(u"\\Temp\\none.bin");
  // The partition held a valid directory before this call. After the failure it has none, so a
  // write that breaks off is not taken for the earlier set of images.
  EXPECT_EQ(m_disk.WriteBin(paths, 0, false, nullptr, nullptr).m_code, CDiskOnChip::kCannotReadFile);
  EXPECT_EQ(m_disk.GetBinMultiFileQuantity(0, count).m_code, CDiskOnChip::kNoDirectory);
}

TEST_F(FlashDisk, APartitionWithOneImageHasNoDirectory) {
  ASSERT_EQ(m_disk.WriteBin(WriteFile("Temp/one.bin", Pattern(100, 0x40)).c_str(), 1, false, nullptr, nullptr).m_code,
            0u);
  DWORD count = 0;
  // The stored image begins with 0x40 and not with the 'U' of a directory, which is how the two
  // kinds of contents differ.
  EXPECT_EQ(m_disk.GetBinMultiFileQuantity(1, count).m_code, CDiskOnChip::kNoDirectory);
  BYTE buffer[4];
  // This form takes the partition, the file's index, the buffer and its size. The other one takes
  // the partition, the buffer, the size and the first unit.
  EXPECT_EQ(m_disk.ReadBin(1, 0, buffer, 4).m_code, CDiskOnChip::kNoDirectory);
}

TEST_F(FlashDisk, ChecksTheLayoutForThePlatformType) {
  struct Case {
    int platformType;
    bool needed;
  } cases[] = {{0, false}, {4, false}, {1, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it alone fails the
    // case.
    bool needed = !c.needed;
    ASSERT_EQ(m_disk.IsFormatNeeded(needed, c.platformType).m_code, 0u);
    EXPECT_EQ(needed, c.needed) << c.platformType;
  }
  // A "\System" volume of another size needs a format.
  platform::SetVolumeSize(u"System", 8u << 20, 8u << 20);
  // The volume was set to 0x800000 bytes, while a format for platform type 0 gives it 0xAC0000.
  bool needed = false;
  ASSERT_EQ(m_disk.IsFormatNeeded(needed, 0).m_code, 0u);
  EXPECT_TRUE(needed);
}

TEST_F(FlashDisk, FormatsOnlyWhenNeeded) {
  ASSERT_EQ(m_disk.WriteBin(WriteFile("Temp/bios.bin", Pattern(500, 1)).c_str(), 0, false, nullptr, nullptr).m_code,
            0u);
  WriteFile("Flash Disk/data.txt", Pattern(10, 1));

  g_percents.clear();
  bool formatted = false;
  // The disk already has the layout for type 0, so the call succeeds without a single progress
  // report. The same call with type 1 formats, because that type wants one data partition.
  ASSERT_EQ(m_disk.Format(true, RecordFormatProgress, &formatted, 0).m_code, 0u);
  EXPECT_FALSE(formatted);
  EXPECT_TRUE(g_percents.empty());

  ASSERT_EQ(m_disk.Format(true, RecordFormatProgress, &formatted, 1).m_code, 0u);
  EXPECT_TRUE(formatted);
  EXPECT_EQ(g_percents, (std::vector<DWORD>{0, 100}));
  DWORD count = 0;
  ASSERT_EQ(m_disk.GetNumberOfBDTLPartitions(count).m_code, 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_FALSE(Exists("Flash Disk/data.txt"));
  // Binary partition 0 is erased.
  BYTE first[4];
  ASSERT_EQ(m_disk.ReadBin(0, first, 4, 0).m_code, 0u);
  // Erased flash reads as 0xFF. The image stored at the start began with 1, so the bytes show that
  // the format reached the binary partition as well.
  EXPECT_EQ(std::vector<BYTE>(first, first + 4), std::vector<BYTE>(4, 0xFF));
  bool needed = true;
  ASSERT_EQ(m_disk.IsFormatNeeded(needed, 1).m_code, 0u);
  EXPECT_FALSE(needed);

  // Back to two data partitions, "\System" sized as the check expects.
  ASSERT_EQ(m_disk.Format(false, nullptr, &formatted, 0).m_code, 0u);
  ASSERT_EQ(m_disk.IsFormatNeeded(needed, 0).m_code, 0u);
  EXPECT_FALSE(needed);
}

// "\System" is the first of two data partitions, 0xAC0000 bytes: a format leaves it empty, what
// is written there takes from it, and a driver loaded again counts what its folder holds.
TEST_F(FlashDisk, TheSystemVolumeHasItsPartitionsSize) {
  // Hands back the total and the free bytes and tells whether the query succeeded, which each
  // caller asserts before it uses the numbers.
  auto sizes = [](ULONGLONG& total, ULONGLONG& free) {
    ULARGE_INTEGER available{}, all{}, left{};
    const bool ok = GetDiskFreeSpaceEx(u"\\System", &available, &all, &left);
    total = all.QuadPart;
    free = left.QuadPart;
    return ok;
  };
  WriteFile("System/old.txt", Pattern(300, 2));
  bool formatted = false;
  ASSERT_EQ(m_disk.Format(false, nullptr, &formatted, 0).m_code, 0u);
  ULONGLONG total = 0, free = 0;
  ASSERT_TRUE(sizes(total, free));
  EXPECT_EQ(total, 0xAC0000u);
  EXPECT_EQ(free, 0xAC0000u) << "the format emptied it";
  // Goes through the platform's own CreateFile, so the bytes are taken off the free space as they
  // are written and no reload is needed.
  HANDLE file = CreateFile(u"\\System\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::vector<BYTE> bytes = Pattern(1000, 3);
  DWORD written = 0;
  // The leading colons are needed because the fixture has a WriteFile of its own that hides the
  // platform's.
  ASSERT_TRUE(::WriteFile(file, bytes.data(), 1000, &written, nullptr));
  CloseHandle(file);
  ASSERT_TRUE(sizes(total, free));
  EXPECT_EQ(free, 0xAC0000u - 1000);
  // Written behind the platform's back, as by the host: the next load of the driver counts it.
  WriteFile("System/more.txt", Pattern(24, 4));
  ASSERT_EQ(m_disk.ReloadDriver(u"DSK1:", kDriverKey).m_code, 0u);
  ASSERT_TRUE(sizes(total, free));
  EXPECT_EQ(total, 0xAC0000u);
  // The reload counts both files in the folder, 1000 and 24 bytes.
  EXPECT_EQ(free, 0xAC0000u - 1024);
}

// The disk's size is the chip's: a layout may give a larger one in whole erase units, never a
// smaller one than the instrument's 64 MB, and no format changes it.
TEST_F(FlashDisk, TheDiskKeepsTheSizeItsLayoutGives) {
  // Layouts that are not accepted fall back to 0x4000000, the 64 MB. 67125249 is 64 MB plus one
  // unit plus one byte, so it is large enough but no multiple of the unit. 4294967296 is 2 to the
  // 32nd, one more than a 32-bit field holds.
  struct Case {
    const char* layout;
    DWORD size;
  } cases[] = {
      {"disk 1073741824\n", 0x40000000},
      {"# data 2 5 is only a comment here\ndisk 134217728\ndata 2 11272192\n", 0x8000000},
      {"disk 33554432\n", 0x4000000},             // smaller than the instrument's
      {"disk 67125249\n", 0x4000000},             // not whole erase units
      {"disk 4294967296\n", 0x4000000},           // larger than the record holds
      {"disk many\ndata 2 11272192\n", 0x4000000},
  };
  for (const Case& c : cases) {
    // The file is rewritten between two queries without a reload, so GetInfo has to go by the
    // layout as it is at that moment.
    std::ofstream(sim::FlashDiskFile("layout.txt"), std::ios::trunc) << c.layout;
    VolumeInfoRecord info{};
    ASSERT_EQ(m_disk.GetInfo(info).m_code, 0u) << c.layout;
    EXPECT_EQ(info.physicalSize, c.size) << c.layout;
    // Sectors are 512 bytes: the 64 MB disk has 131072 of them.
    EXPECT_EQ(info.logicalSectors, c.size / 512) << c.layout;
  }
  std::ofstream(sim::FlashDiskFile("layout.txt"), std::ios::trunc) << "disk 1073741824\n";
  bool formatted = false;
  ASSERT_EQ(m_disk.Format(false, nullptr, &formatted, 0).m_code, 0u);
  VolumeInfoRecord info{};
  ASSERT_EQ(m_disk.GetInfo(info).m_code, 0u);
  EXPECT_EQ(info.physicalSize, 0x40000000u) << "the format kept the chip's size";
  // "\User" is the rest of the disk after both binary partitions and "\System".
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\User", &available, &total, &free));
  // The parts taken off add up to 0x1A20000, which leaves 0x3E5E0000 bytes.
  EXPECT_EQ(total.QuadPart, 0x40000000u - 0x20000 - 0xF40000 - 0xAC0000);
}

// The image's disk holds what the launcher installs into "\System" from the card: the ultrasound
// application's folders, whatever size the host's build gives its programs.
TEST_F(FlashDisk, TheImagesSystemVolumeHoldsTheCardsUltrasoundApplication) {
  std::string error;
  // Staged a second time because SetUp removed the image's layout file; the reload then makes the
  // driver take up the image's larger disk.
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  ASSERT_EQ(m_disk.ReloadDriver(u"DSK1:", kDriverKey).m_code, 0u);
  uint64_t application = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_board.Root() + "/Storage Card/App/ZPQ")) {
    if (entry.is_regular_file()) application += entry.file_size();
  }
  // With nothing found on the card the comparison below would hold for any volume that has room
  // left, so an empty folder has to fail here.
  ASSERT_GT(application, 0u);
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\System", &available, &total, &free));
  EXPECT_GT(free.QuadPart, application);
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\User", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
}

TEST_F(FlashDisk, AFailedCheckIsNotTakenForAFormattedDisk) {
  // Unloads the driver by calling the clean-up early; googletest calls it once more at the end.
  TearDown();  // no driver
  g_percents.clear();
  bool formatted = false;
  // The check whether a format is needed cannot even open the device. That failure has to come
  // back as such, and not as the code 0 with no format done that a disk in order gives.
  CDiskOnChip::CResult result = m_disk.Format(true, RecordFormatProgress, &formatted, 0);
  EXPECT_EQ(result.m_code, CDiskOnChip::kCannotOpenDevice);
  EXPECT_FALSE(formatted);
  EXPECT_TRUE(g_percents.empty());
  VolumeInfoRecord info;
  EXPECT_EQ(m_disk.GetInfo(info).m_code, CDiskOnChip::kCannotOpenDevice);
}

TEST_F(FlashDisk, ReloadsItsDriver) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // A leftover value under the driver's key, to show below that the reload deletes it.
  SetDword(key, u"Flags", 4);
  RegCloseKey(key);
  HANDLE before = ActiveDevice(u"DSK1:");
  ASSERT_EQ(m_disk.ReloadDriver(u"DSK1:", kDriverKey).m_code, 0u);
  HANDLE after = ActiveDevice(u"DSK1:");
  EXPECT_NE(after, nullptr);
  // A new handle proves that the driver was taken down and loaded again and not merely found
  // running.
  EXPECT_NE(after, before);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  DWORD flags = 0, size = sizeof flags;
  EXPECT_EQ(RegQueryValueEx(key, u"Flags", nullptr, nullptr, reinterpret_cast<BYTE*>(&flags), &size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  VolumeInfoRecord info;
  EXPECT_EQ(m_disk.GetInfo(info).m_code, 0u);

  // The two failures belong to different steps: no device "DSK7:" is active to be taken down, and
  // the second key has no driver registered under it to be loaded.
  EXPECT_EQ(m_disk.ReloadDriver(u"DSK7:", kDriverKey).m_code, CDiskOnChip::kNoActiveDriver);
  EXPECT_EQ(m_disk.ReloadDriver(u"DSK1:", u"Drivers\\BuiltIn\\Nothing").m_code, CDiskOnChip::kActivationFailed);
}

// The driver's records as bytes laid out by hand, so that both sides of the controls keep the
// layout and not only agree with each other.
TEST_F(FlashDisk, AnswersRecordsLaidOutByHand) {
  HANDLE disk = CreateFile(u"DSK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  // Stores the low byte first, as the records expect: 0x4000 becomes 00 40 00 00.
  auto put32 = [](std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };

  // Volume information: the unit size at offset 20, the status after the 56-byte record.
  std::vector<BYTE> info(60, 0xEE);
  // The buffer was filled with 0xEE, so a status of four zero bytes can only have been written by
  // the driver.
  ASSERT_TRUE(DeviceIoControl(disk, 3000, nullptr, 0, info.data(), 60, &returned, nullptr));
  EXPECT_EQ(std::vector<BYTE>(info.begin() + 20, info.begin() + 22), (std::vector<BYTE>{0x00, 0x40}));
  EXPECT_EQ(std::vector<BYTE>(info.begin() + 56, info.end()), std::vector<BYTE>(4, 0));

  // Information on partition 1: size, second size and state at 16, 20 and 24.
  std::vector<BYTE> request = {1, 6, 0, 0, 'B', 'O', 'O', 'T', 0, 0, 0, 0, 8, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  BYTE status[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // The record is question and answer at once: the driver fills in its second half, while the
  // status travels in the separate output buffer.
  ASSERT_TRUE(DeviceIoControl(disk, 3005, request.data(), 32, status, 4, &returned, nullptr));
  EXPECT_EQ(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));
  EXPECT_EQ(std::vector<BYTE>(request.begin() + 16, request.end()),
            (std::vector<BYTE>{0x00, 0x00, 0xF4, 0x00, 0x00, 0x00, 0xF4, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The wrong signature for the partition.
  request[1] = 6;
  // Partition 1 answers to "BOOT"; "BIOS" is the signature of partition 0. The control itself
  // still succeeds and the refusal shows in the status.
  std::memcpy(&request[4], "BIOS", 4);
  ASSERT_TRUE(DeviceIoControl(disk, 3005, request.data(), 32, status, 4, &returned, nullptr));
  EXPECT_NE(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));

  // The IPL: the image's key, 16-bit 0, 16-bit 1024.
  std::vector<BYTE> image = Pattern(1024, 0x21);
  // A record has four bytes where the buffer is named, so it carries the key of a loan instead of
  // an address. The loan must live until the control has returned.
  platform::CallerBufferLoan imageLoan(image.data(), 1024);
  std::vector<BYTE> ipl = {0, 0, 0, 0, 0x00, 0x00, 0x00, 0x04};
  put32(ipl, 0, imageLoan.Key());
  ASSERT_TRUE(DeviceIoControl(disk, 3026, ipl.data(), 8, status, 4, &returned, nullptr));
  EXPECT_EQ(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));
  BYTE back[1024];
  ASSERT_EQ(m_disk.ReadIPL(back).m_code, 0u);
  EXPECT_EQ(std::vector<BYTE>(back, back + 1024), image);

  // A format to one data partition and binary partitions of 0x8000 and 0x10000 bytes.
  std::vector<BYTE> binary = {0x00, 0x80, 0x00, 0x00, 'B', 'I', 'O', 'S', 8, '0', '0', '0', '0', '0', '0', '0', '0', 0, 0, 0,
                              0x00, 0x00, 0x01, 0x00, 'B', 'O', 'O', 'T', 8, '0', '0', '0', '0', '0', '0', '0', '0', 0, 0, 0};
  std::vector<BYTE> data = {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 2, '0', '0', '0', '0', '0', '0', '0', '0', 0, 0, 0};
  // The format record names both lists by key, the data partitions at offset 8 and the binary ones
  // at offset 12. Each 20-byte binary entry begins with its size, low byte first: 00 80 00 00 is
  // 0x8000.
  platform::CallerBufferLoan binaryLoan(binary.data(), static_cast<DWORD>(binary.size()));
  platform::CallerBufferLoan dataLoan(data.data(), static_cast<DWORD>(data.size()));
  std::vector<BYTE> format = {0, 0, 0, 0, 98, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
  put32(format, 8, dataLoan.Key());
  put32(format, 12, binaryLoan.Key());
  ASSERT_TRUE(DeviceIoControl(disk, 3009, format.data(), 36, status, 4, &returned, nullptr));
  EXPECT_EQ(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));

  // The partition count: the count byte, the status at offset 4.
  std::vector<BYTE> count(8, 0xEE);
  ASSERT_TRUE(DeviceIoControl(disk, 3016, nullptr, 0, count.data(), 8, &returned, nullptr));
  // All eight bytes were 0xEE before, so the driver must also clear the three bytes between the
  // count and the status.
  EXPECT_EQ(count, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0}));
  CloseHandle(disk);
  DWORD size = 0;
  // Reads the sizes back through the class, which ties the records made by hand to the ones it
  // builds itself.
  ASSERT_EQ(m_disk.GetInfoBin(0, &size, nullptr, nullptr).m_code, 0u);
  EXPECT_EQ(size, 0x8000u);
  ASSERT_EQ(m_disk.GetInfoBin(1, &size, nullptr, nullptr).m_code, 0u);
  EXPECT_EQ(size, 0x10000u);
}

// The same disk with its driver in the device host, as every program of the instrument's root
// reaches it: the buffers a record names travel with the request and come back as the driver
// left them.
class FlashDiskOnHost : public ::testing::Test {
 protected:
  // Writes from memory, as the disk does for its directory.
  struct Disk : CDiskOnChip {
    using CDiskOnChip::WriteBufferBin;
  };

  // The root has to be complete before the host starts, since the host is given the profile on its
  // command line. The driver is activated last, when the program already uses the host, so that it
  // is loaded there.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::string profile = m_root.path() + "/board-profile.txt";
    std::ofstream(profile) << "platform = Mainboard\n";
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error)) << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    // Set before the driver is activated: googletest runs TearDown even when SetUp fails, and from
    // here on there is a host to shut down.
    m_hosted = true;
    ActivateDriver();
  }
  void TearDown() override {
    if (!m_hosted) return;
    {
      // The inner block ends the control connection before the program lets go of the host.
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }
  std::u16string WriteFile(const std::string& path, const std::vector<BYTE>& data) {
    return WriteRootFile(m_root.path(), path, data);
  }

  // Declared first and so destroyed last, after the disk that works inside this root.
  platform::TemporaryRoot m_root;
  bool m_hosted = false;
  Disk m_disk;
};

// The cases share one disk and run in the order given. The one that expects unit 1 of partition 0
// to be erased depends on the cases before it having written to partition 1 alone.
TEST_F(FlashDiskOnHost, AnswersAsInProcess) {
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"partition information, answered in the record",
       [&] {
         // The driver writes the sizes into the request record itself, so the host has to send
         // that record back and not just the status.
         DWORD size = 0, second = 0, state = 0;
         ASSERT_EQ(m_disk.GetInfoBin(0, &size, &second, &state).m_code, 0u);
         EXPECT_EQ(size, 0x20000u);
         EXPECT_EQ(second, 0x20000u);
         EXPECT_EQ(state, 2u);
         // A caller may pass null for the results it does not want.
         ASSERT_EQ(m_disk.GetInfoBin(1, &size, nullptr, nullptr).m_code, 0u);
         EXPECT_EQ(size, 0xF40000u);
         EXPECT_EQ(m_disk.GetInfoBin(2, &size, nullptr, nullptr).m_code, CDiskOnChip::kBadPartition);
       }},
      {"an image written from a file in chunks and read back",
       [&] {
         std::vector<BYTE> image = Pattern(3000, 9);
         bool written = false;
         ASSERT_EQ(m_disk.WriteBin(WriteFile("Temp/boot.img", image).c_str(), 1, true, &written, nullptr).m_code, 0u);
         EXPECT_TRUE(written);
         std::vector<BYTE> back(3000);
         ASSERT_EQ(m_disk.ReadBin(1, back.data(), 3000, 0).m_code, 0u);
         EXPECT_EQ(back, image);
         bool same = false;
         ASSERT_EQ(m_disk.CompareBinToFile(u"\\Temp\\boot.img", 1, same, nullptr).m_code, 0u);
         EXPECT_TRUE(same);
       }},
      {"a buffer written at a later unit and read back with its neighbours erased",
       [&] {
         std::vector<BYTE> data = Pattern(1500, 4);
         // The last argument is the first unit: 2 puts the data at byte 0x8000 of the partition.
         // Unit 1, read further down, still has to be erased, which shows that the position is
         // counted in units.
         ASSERT_EQ(m_disk.WriteBufferBin(data.data(), 1500, 0, 2).m_code, 0u);
         // Eight spare bytes behind the data catch a copy coming back from the host longer than
         // the read asked for.
         std::vector<BYTE> back(1500 + 8, 0);
         ASSERT_EQ(m_disk.ReadBin(0, back.data(), 1500, 2).m_code, 0u);
         EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + 1500), data);
         // Nothing past what was asked for is written.
         EXPECT_EQ(std::vector<BYTE>(back.begin() + 1500, back.end()), std::vector<BYTE>(8, 0));
         BYTE before[4];
         ASSERT_EQ(m_disk.ReadBin(0, before, 4, 1).m_code, 0u);
         EXPECT_EQ(std::vector<BYTE>(before, before + 4), std::vector<BYTE>(4, 0xFF));
       }},
      {"an image larger than the partition, refused with the driver's status",
       [&] {
         std::u16string huge = WriteFile("Temp/huge.img", std::vector<BYTE>(0x20000 + 1, 0x5A));
         CDiskOnChip::CResult result = m_disk.WriteBin(huge.c_str(), 0, false, nullptr, nullptr);
         EXPECT_EQ(result.m_code, CDiskOnChip::kBinaryWriteStatus);
         EXPECT_NE(result.m_status, 0u);
       }},
      {"the IPL written and read back from physical memory",
       [&] {
         std::vector<BYTE> image = Pattern(1024, 3);
         std::u16string path = WriteFile("Temp/ipl.bin", image);
         bool written = false;
         ASSERT_EQ(m_disk.WriteIPL(path.c_str(), true, &written).m_code, 0u);
         EXPECT_TRUE(written);
         BYTE ipl[1024] = {};
         ASSERT_EQ(m_disk.ReadIPL(ipl).m_code, 0u);
         EXPECT_EQ(std::vector<BYTE>(ipl, ipl + 1024), image);
         written = false;
         ASSERT_EQ(m_disk.WriteIPL(path.c_str(), true, &written).m_code, 0u);
         EXPECT_FALSE(written);
       }},
      {"a format to one data partition and back",
       [&] {
         ASSERT_EQ(m_disk.WriteBin(WriteFile("Temp/bios.bin", Pattern(500, 1)).c_str(), 0, false, nullptr, nullptr).m_code,
                   0u);
         WriteFile("Flash Disk/data.txt", Pattern(10, 1));
         bool formatted = false;
         // Type 1 does not fit the layout with two data partitions, so the format takes place even
         // though it is asked for only when needed.
         ASSERT_EQ(m_disk.Format(true, nullptr, &formatted, 1).m_code, 0u);
         EXPECT_TRUE(formatted);
         DWORD count = 0;
         ASSERT_EQ(m_disk.GetNumberOfBDTLPartitions(count).m_code, 0u);
         EXPECT_EQ(count, 1u);
         EXPECT_FALSE(std::filesystem::exists(m_root.path() + "/Flash Disk/data.txt"));
         BYTE first[4];
         ASSERT_EQ(m_disk.ReadBin(0, first, 4, 0).m_code, 0u);
         EXPECT_EQ(std::vector<BYTE>(first, first + 4), std::vector<BYTE>(4, 0xFF));
         // Back to two data partitions and the binary partitions of the factory.
         ASSERT_EQ(m_disk.Format(false, nullptr, &formatted, 0).m_code, 0u);
         ASSERT_EQ(m_disk.GetNumberOfBDTLPartitions(count).m_code, 0u);
         EXPECT_EQ(count, 2u);
         DWORD size = 0;
         ASSERT_EQ(m_disk.GetInfoBin(1, &size, nullptr, nullptr).m_code, 0u);
         EXPECT_EQ(size, 0xF40000u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed ASSERT leaves its own lambda and nothing more, so the remaining cases still run, on
    // whatever the failed one left on the disk.
    c.run();
  }
}

// A binary-partition request as bytes: partition 0 ("BIOS"), `operation`, `length`, the data key.
std::vector<BYTE> BinaryRequest(BYTE operation, DWORD length, DWORD key) {
  std::vector<BYTE> request = {0, operation, 0, 0, 'B', 'I', 'O', 'S', 0, 0, 0, 0, 8, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  // The length goes to offset 20 and the key of the data buffer to offset 28, the last field of
  // the 32-byte record.
  std::memcpy(&request[20], &length, 4);
  std::memcpy(&request[28], &key, 4);
  return request;
}

TEST_F(FlashDiskOnHost, RefusesBuffersItWasNotLent) {
  std::vector<BYTE> stored = Pattern(64, 0x30);
  ASSERT_EQ(m_disk.WriteBufferBin(stored.data(), 64, 0, 0).m_code, 0u);
  HANDLE disk = CreateFile(u"DSK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(disk, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  BYTE status[4];
  // A read has to be started before data can be fetched. Doing that afresh for each case keeps a
  // refusal from being put down to a read that was not under way.
  auto startRead = [&] {
    std::vector<BYTE> start = BinaryRequest(BDK_START_READ, 64, 0);
    start[24] = 0;
    ASSERT_TRUE(DeviceIoControl(disk, 3005, start.data(), 32, status, 4, &returned, nullptr));
    ASSERT_EQ(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));
  };

  // Keys that name no loan of this program reach the driver as nothing: its status says so.
  DWORD returnedKey;
  {
    BYTE gone[64];
    platform::CallerBufferLoan loan(gone, sizeof gone);
    // The number outlives the loan: the block ends right after this, the buffer is gone, and the
    // key must lead nowhere.
    returnedKey = loan.Key();
  }
  struct Case {
    const char* what;
    DWORD key;
  } unknown[] = {{"key zero", 0}, {"a key never given", 0x7FFC0003}, {"a returned loan", returnedKey}};
  for (const Case& c : unknown) {
    startRead();
    std::vector<BYTE> read = BinaryRequest(BDK_READ, 64, c.key);
    // The control succeeds although nothing is read, because the request did reach the driver; its
    // refusal is in the status. The loan that is too large, further down, makes the control itself
    // fail.
    ASSERT_TRUE(DeviceIoControl(disk, 3005, read.data(), 32, status, 4, &returned, nullptr)) << c.what;
    EXPECT_EQ(std::vector<BYTE>(status, status + 4), (std::vector<BYTE>{FL_STATUS_BAD_PARAMETER, 0, 0, 0})) << c.what;
  }

  // A loan of more than one request carries is refused before it leaves the program.
  std::vector<BYTE> large(sim::host::kMaxPayload, 0xA5);
  // The buffer alone is as large as a whole payload, which leaves no room for the record that has
  // to travel with it.
  platform::CallerBufferLoan largeLoan(large.data(), static_cast<DWORD>(large.size()));
  startRead();
  std::vector<BYTE> oversize = BinaryRequest(BDK_READ, 64, largeLoan.Key());
  // Cleared first, so that the error seen afterwards comes from this control.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(DeviceIoControl(disk, 3005, oversize.data(), 32, status, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(large, std::vector<BYTE>(large.size(), 0xA5));

  // A loan of exactly its size is read into, and only the bytes read.
  std::vector<BYTE> buffer(100, 0x11);
  platform::CallerBufferLoan loan(buffer.data(), 100);
  startRead();
  std::vector<BYTE> read = BinaryRequest(BDK_READ, 64, loan.Key());
  ASSERT_TRUE(DeviceIoControl(disk, 3005, read.data(), 32, status, 4, &returned, nullptr));
  EXPECT_EQ(std::vector<BYTE>(status, status + 4), std::vector<BYTE>(4, 0));
  EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 64), stored);
  // 64 bytes were read into a loan of 100, so the last 36 must keep their filling although the
  // whole buffer was lent.
  EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 64, buffer.end()), std::vector<BYTE>(36, 0x11));
  CloseHandle(disk);
}

// Raw requests at the host, as another program that knows this one's keys would send them.
class RawLane {
 public:
  // Connects in two steps: the attachment says hello first, and the two values of its answer are
  // passed on in the lane's hello, which ties the lane to the attachment. Then the disk is opened
  // on the lane. A step that fails ends the constructor with m_file still 0, which Ready reports.
  RawLane() {
    m_attachment = sim::host::Connect(sim::host::SocketPath());
    sim::host::ReplyHeader reply{};
    if (!Send(Header(sim::host::Op::Hello, uint32_t(sim::host::Role::Attachment), sim::host::kProtocolVersion),
              m_attachment) ||
        !Answer(reply, m_attachment)) {
      return;
    }
    m_lane = sim::host::Connect(sim::host::SocketPath());
    Send(Header(sim::host::Op::Hello, uint32_t(sim::host::Role::Lane), sim::host::kProtocolVersion, reply.value,
                reply.value2),
         m_lane);
    if (!Answer(reply, m_lane) || reply.result != 1) return;
    std::u16string name = u"DSK1:";
    sim::host::RequestHeader open = Header(sim::host::Op::OpenDevice, 5, GENERIC_READ | GENERIC_WRITE, 0);
    // Five characters of two bytes each; the name is sent without a terminator.
    open.size = 10;
    if (Send(open, m_lane) && sim::host::SendAll(m_lane, name.data(), 10) && Answer(reply, m_lane) &&
        reply.result == 1) {
      m_file = reply.value;
    }
  }
  // Closes whatever was opened, including after a constructor that stopped half way; the
  // descriptors start at -1 for that reason.
  ~RawLane() {
    if (m_lane >= 0) ::close(m_lane);
    if (m_attachment >= 0) ::close(m_attachment);
  }
  bool Ready() const { return m_file != 0; }

  // An I/O control of the open disk with `payload` after the header; false when the host dropped
  // the connection.
  bool IoControl(sim::host::Op op, DWORD code, uint32_t in, uint32_t out, const std::vector<BYTE>& payload,
                 sim::host::ReplyHeader& reply, std::vector<BYTE>& answer) {
    sim::host::RequestHeader h = Header(op, m_file, code, in, out);
    h.size = static_cast<uint32_t>(payload.size());
    // A reply is a fixed header followed by as many bytes as the header says, so the header has to
    // be read first. A result of 0 from the host is still a complete answer and returns true.
    if (!Send(h, m_lane) || !sim::host::SendAll(m_lane, payload.data(), payload.size()) || !Answer(reply, m_lane)) {
      return false;
    }
    answer.resize(reply.size);
    return reply.size == 0 || sim::host::ReceiveAll(m_lane, answer.data(), answer.size());
  }

 private:
  static sim::host::RequestHeader Header(sim::host::Op op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0,
                                         uint32_t d = 0) {
    // Cleared as a whole, so the size is 0 unless a caller that sends a payload sets it.
    sim::host::RequestHeader h{};
    h.op = static_cast<uint16_t>(op);
    h.a = a;
    h.b = b;
    h.c = c;
    h.d = d;
    return h;
  }
  static bool Send(const sim::host::RequestHeader& h, int fd) { return sim::host::SendAll(fd, &h, sizeof h); }
  static bool Answer(sim::host::ReplyHeader& reply, int fd) { return sim::host::ReceiveAll(fd, &reply, sizeof reply); }

  int m_attachment = -1;
  int m_lane = -1;
  uint32_t m_file = 0;
};

TEST_F(FlashDiskOnHost, AnotherProgramReachesNothingBehindThisProgramsKeys) {
  std::vector<BYTE> stored = Pattern(64, 0x50);
  // Puts known bytes in the partition: had a read reached this program's buffer, they would have
  // replaced its 0x22 filling.
  ASSERT_EQ(m_disk.WriteBufferBin(stored.data(), 64, 0, 0).m_code, 0u);
  // This program's loan, alive while the other program names its key.
  std::vector<BYTE> mine(64, 0x22);
  platform::CallerBufferLoan loan(mine.data(), 64);

  RawLane other;
  ASSERT_TRUE(other.Ready());
  sim::host::ReplyHeader reply{};
  std::vector<BYTE> answer;
  // The payload is the 32-byte record, the 4-byte output buffer and then the list of copies, if
  // there is one. The 32 and the 4 in the header tell the host where one part ends and the next
  // begins.
  auto send = [&](sim::host::Op op, BYTE operation, DWORD key, const std::vector<BYTE>& buffers) {
    std::vector<BYTE> payload = BinaryRequest(operation, 64, key);
    payload.insert(payload.end(), 4, 0xEE);  // the status, as the caller holds it
    payload.insert(payload.end(), buffers.begin(), buffers.end());
    return other.IoControl(op, 3005, 32, 4, payload, reply, answer);
  };
  auto u32 = [](std::vector<BYTE>& b, DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  // An empty list is still a list: its count of 0 takes four bytes.
  std::vector<BYTE> none;
  u32(none, 0);

  struct Case {
    const char* what;
    sim::host::Op op;
    std::vector<BYTE> buffers;
  } cases[] = {
      {"a plain request naming the key", sim::host::Op::IoControl, {}},
      {"a request that brings no copy of the key", sim::host::Op::IoControlWithBuffers, none},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(send(sim::host::Op::IoControl, BDK_START_READ, 0, {})) << c.what;
    ASSERT_TRUE(send(c.op, BDK_READ, loan.Key(), c.buffers)) << c.what;
    // The host carried the request out, so its result is 1; the driver found no buffer behind the
    // key and says so in the first four bytes of the answer.
    EXPECT_EQ(reply.result, 1u) << c.what;
    ASSERT_GE(answer.size(), 4u) << c.what;
    EXPECT_EQ(std::vector<BYTE>(answer.begin(), answer.begin() + 4), (std::vector<BYTE>{FL_STATUS_BAD_PARAMETER, 0, 0, 0}))
        << c.what;
  }

  // Copies it brings are all it reaches: it reads into its own copy, of the size it said.
  std::vector<BYTE> own;
  // The list holds a count, then the key and the size of the copy, then its bytes. The key is the
  // one this program has on loan, yet it stands for the copy sent along.
  u32(own, 1);
  u32(own, loan.Key());
  u32(own, 64);
  own.insert(own.end(), 64, 0x33);
  ASSERT_TRUE(send(sim::host::Op::IoControl, BDK_START_READ, 0, {}));
  ASSERT_TRUE(send(sim::host::Op::IoControlWithBuffers, BDK_READ, loan.Key(), own));
  // The answer brings back the 4 status bytes, the 32-byte record and the 64-byte copy, so the
  // data read starts at offset 36.
  ASSERT_EQ(answer.size(), 4u + 32 + 64);
  EXPECT_EQ(std::vector<BYTE>(answer.begin(), answer.begin() + 4), std::vector<BYTE>(4, 0));
  EXPECT_EQ(std::vector<BYTE>(answer.begin() + 36, answer.end()), stored);

  // A list of copies that does not add up is refused whole.
  std::vector<BYTE> twice;
  // Names the same key twice, with a size of 1 each time.
  u32(twice, 2);
  u32(twice, loan.Key());
  u32(twice, 1);
  u32(twice, loan.Key());
  u32(twice, 1);
  twice.push_back(1);
  twice.push_back(2);
  ASSERT_TRUE(send(sim::host::Op::IoControlWithBuffers, BDK_READ, loan.Key(), twice));
  // Refused as a request, with result 0 and an error code, where an unknown key gave result 1 and
  // a status from the driver.
  EXPECT_EQ(reply.result, 0u);
  EXPECT_EQ(reply.error, static_cast<uint32_t>(ERROR_INVALID_PARAMETER));

  // This program's memory saw none of it.
  EXPECT_EQ(mine, std::vector<BYTE>(64, 0x22));
}

// The FAT volumes of the root.
class FatVolume : public FlashDisk {};

// The answer the next question will get; a test sets it before it starts a format.
BOOL g_answer = FALSE;
std::vector<std::u16string> g_messages;
// Notes the question before answering, so a test can tell a format that was declined from one that
// was refused without asking.
BOOL Answer(LPWSTR message, LPWSTR, BOOL) {
  g_messages.push_back(message);
  return g_answer;
}
BOOL RecordPercent(DWORD percent) {
  g_percents.push_back(percent);
  return TRUE;
}

// Of these names, those made of FILE, four digits and .CHK go, in capitals or small letters.
// FILE01.CHK has two digits and FILE0003.CHK.txt goes on after the ending, so both stay.
TEST_F(FatVolume, ScanRemovesTheLostChainFilesAndMountsTheVolumeAgain) {
  WriteFile("Storage Card/report.txt", Pattern(20, 1));
  WriteFile("Storage Card/FILE0001.CHK", Pattern(20, 2));
  WriteFile("Storage Card/file0042.chk", Pattern(20, 3));
  WriteFile("Storage Card/FILE01.CHK", Pattern(20, 4));
  WriteFile("Storage Card/FILE0003.CHK.txt", Pattern(20, 5));
  g_percents.clear();
  CFatFileSystem fat;
  // The folder is given without a leading backslash and with a trailing one; the next test writes
  // it the other way round, and both must find the volume.
  EXPECT_EQ(fat.Scan(u"Storage Card\\", TRUE, RecordPercent, Answer), CFatFileSystem::eSuccess);
  EXPECT_FALSE(g_percents.empty());
  EXPECT_EQ(g_percents.back(), 100u);
  EXPECT_TRUE(Exists("Storage Card/report.txt"));
  EXPECT_FALSE(Exists("Storage Card/FILE0001.CHK"));
  EXPECT_FALSE(Exists("Storage Card/file0042.chk"));
  EXPECT_TRUE(Exists("Storage Card/FILE01.CHK"));
  EXPECT_TRUE(Exists("Storage Card/FILE0003.CHK.txt"));

  // Mounted again: the storage manager names its volume.
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  PARTINFO part{};
  // The structure's size has to be filled in before the call, as the storage manager expects it
  // there.
  part.cbSize = sizeof part;
  HANDLE search = FindFirstPartition(store, &part);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(part.szVolumeName), u"\\Storage Card");
  FindClosePartition(search);
  CloseHandle(store);
}

TEST_F(FatVolume, ScanWithoutTheFlagKeepsTheCheckFiles) {
  WriteFile("Storage Card/FILE0001.CHK", Pattern(20, 2));
  CFatFileSystem fat;
  // Both callbacks may be null; the scan then runs without reports or questions.
  EXPECT_EQ(fat.Scan(u"\\Storage Card", FALSE, nullptr, nullptr), CFatFileSystem::eSuccess);
  EXPECT_TRUE(Exists("Storage Card/FILE0001.CHK"));
}

TEST_F(FatVolume, ScanOfAFolderWithoutVolumeTouchesNothing) {
  std::filesystem::create_directories(m_board.Root() + "/Temp/Card");
  WriteFile("Temp/Card/FILE0001.CHK", Pattern(20, 2));
  CFatFileSystem fat;
  // The folder exists and holds a file with a fitting name, but no volume is mounted there. The
  // flag asks for removal and still the file must stay.
  EXPECT_EQ(fat.Scan(u"\\Temp\\Card", TRUE, nullptr, nullptr), CFatFileSystem::eNoPartitionMounted);
  EXPECT_EQ(fat.Scan(u"\\Nowhere", TRUE, nullptr, nullptr), CFatFileSystem::eNoPartitionMounted);
  EXPECT_TRUE(Exists("Temp/Card/FILE0001.CHK"));
}

TEST_F(FatVolume, FormatEmptiesTheVolumeOnlyWhenConfirmed) {
  WriteFile("Storage Card/report.txt", Pattern(20, 1));
  std::filesystem::create_directories(m_board.Root() + "/Storage Card/Setups");
  WriteFile("Storage Card/Setups/a.ini", Pattern(20, 1));
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  HANDLE partition = OpenPartition(store, u"Part00");
  ASSERT_NE(partition, INVALID_HANDLE_VALUE);
  DISK_INFO info{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(partition, DISK_IOCTL_GETINFO, &info, sizeof info, &info, sizeof info, &returned,
                              nullptr));
  EXPECT_EQ(info.di_bytes_per_sect, 512u);

  FMTVOLOPTS options{};
  g_messages.clear();
  g_answer = FALSE;
  // A declined question ends in ERROR_CANCELLED with the files untouched. With no callback to ask,
  // the next format counts as declined too.
  EXPECT_EQ(FormatVolume(partition, &info, &options, RecordPercent, Answer), DWORD{ERROR_CANCELLED});
  EXPECT_EQ(g_messages.size(), 1u);
  EXPECT_TRUE(Exists("Storage Card/report.txt"));
  EXPECT_EQ(FormatVolume(partition, &info, &options, RecordPercent, nullptr), DWORD{ERROR_CANCELLED});

  g_answer = TRUE;
  EXPECT_EQ(FormatVolume(partition, &info, &options, RecordPercent, Answer), DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(Exists("Storage Card/report.txt"));
  EXPECT_FALSE(Exists("Storage Card/Setups"));
  // What goes is the contents, subfolders included; the folder that stands for the volume remains.
  EXPECT_TRUE(Exists("Storage Card"));
  DEFRAGOPTS defrag{};
  EXPECT_EQ(DefragVolume(partition, &info, &defrag, nullptr, nullptr), DWORD{ERROR_SUCCESS});
  CloseHandle(partition);
  CloseHandle(store);
  // Anything but a partition handle.
  EXPECT_EQ(ScanVolume(nullptr, &info, nullptr, nullptr, nullptr), DWORD{ERROR_INVALID_HANDLE});
}

// A FAT32 format that no volume can have is refused before the question and touches nothing; on
// a volume that is no disk image a possible one empties the folder, which is all it has.
TEST_F(FatVolume, AFat32FormatNeedsClustersOfWholeSectorsAndOneOrTwoFats) {
  WriteFile("Storage Card/report.txt", Pattern(20, 1));
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  HANDLE partition = OpenPartition(store, u"Part00");
  ASSERT_NE(partition, INVALID_HANDLE_VALUE);
  DISK_INFO info{};
  // Clusters must be whole 512-byte sectors: 256 is half of one and 768 is one and a half. 32768,
  // which is 64 sectors, is accepted and 65536 is not. The accepted case has to come last because
  // it deletes the file by which the others show that nothing happened.
  struct Case {
    DWORD clusterSize, fats, result;
  } cases[] = {{0, 2, ERROR_INVALID_PARAMETER},    {768, 2, ERROR_INVALID_PARAMETER},
               {256, 2, ERROR_INVALID_PARAMETER},  {65536, 2, ERROR_INVALID_PARAMETER},
               {512, 0, ERROR_INVALID_PARAMETER},  {512, 3, ERROR_INVALID_PARAMETER},
               {32768, 1, ERROR_SUCCESS}};
  // Every question would be answered with yes, so a refusal cannot come from the answer.
  g_answer = TRUE;
  for (const Case& c : cases) {
    g_messages.clear();
    FMTVOLOPTS options{c.clusterSize, 512, 32, c.fats, 1};
    EXPECT_EQ(FormatVolume(partition, &info, &options, RecordPercent, Answer), c.result) << c.clusterSize << "/" << c.fats;
    const bool refused = c.result != ERROR_SUCCESS;
    // No question and an untouched file go together with a refusal; a question and an emptied
    // folder go with success.
    EXPECT_EQ(g_messages.empty(), refused) << c.clusterSize << "/" << c.fats;
    EXPECT_EQ(Exists("Storage Card/report.txt"), refused) << c.clusterSize << "/" << c.fats;
  }
  CloseHandle(partition);
  CloseHandle(store);
}

}  // namespace
