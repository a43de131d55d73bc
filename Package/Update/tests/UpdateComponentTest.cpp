// The firmware components of an update package on small files laid by hand: each case writes the
// image and a descriptor of its own, and the status words are written out as the bytes they
// carry (component id, dependency id, code).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Package/Update/CPlatformComponents.h"
#include "Package/Update/CUpdateComponent.h"
#include "Package/Update/tests/PackageComponents.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using file_trees::Narrow;

constexpr TPackedVersion k1_0R0 = 0xC1000000, k1_1R9 = 0xC1010900, k1_2R0 = 0xC1020000, k2_0R0 = 0xC2000000;
constexpr const char16_t* kBios = u"\\Storage Card\\System\\Hardware\\bios.bin";
const std::string kImage = "the BIOS image, as the platform runs it";

// Both ends belong to the range: hardware of 1.1R9 passes an entry whose maximum is 1.1R9.
struct Entry {
  uint32_t id, minimum, maximum;
};

// The image at `path` and, beside it, the image followed by a descriptor of `componentId`.
void Lay(const std::u16string& path, uint32_t componentId, const std::vector<Entry>& entries,
         const std::string& image = kImage) {
  std::vector<SDependencyEntry> dependencies;
  for (const Entry& entry : entries) dependencies.push_back({entry.id, entry.minimum, entry.maximum});
  // The fixed version 0xC1030200 is what GetComponentVersion must return after a successful
  // Validate.
  package_components::Lay(path, componentId, 0xC1030200, image, dependencies);
}

// Looks the file up in its folder's tree, whose keys are upper-case names with a leading
// backslash, so the name is raised to upper case first, ASCII letters only. The path must contain
// a backslash.
std::string Read(const std::u16string& path) {
  file_trees::Tree tree;
  const size_t cut = path.rfind(u'\\');
  file_trees::Read(path.substr(0, cut), u"", tree);
  std::u16string name = path.substr(cut);
  for (char16_t& c : name) c = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
  return tree.count(name) ? tree.at(name) : "<missing>";
}

class UpdateComponentTest : public ::testing::Test {
 protected:
  // Dependency 10 is the hardware id that the BIOS entries are matched against, and current is the
  // version found on the platform. Nothing is read from disk yet, so a test can lay or spoil the
  // files before it calls Validate.
  CUpdateComponent Bios(TPackedVersion current = k1_0R0) {
    CUpdateComponent component(CUpdateComponent::eBios);
    component.SetPath(kBios);
    component.SetDependency(10, current);
    return component;
  }
  platform::TemporaryRoot m_root;
};

}  // namespace

TEST_F(UpdateComponentTest, ADescriptorIsJudgedByItsComponentIdAndTheEntryOfItsDependency) {
  struct Case {
    const char* what;
    uint32_t trailerId;
    std::vector<Entry> entries;
    TPackedVersion current;
    bool valid;
    DWORD status;
  };
  // A status such as 0x020A0009 reads as component 2, dependency 10, code 9. The first byte is the
  // component expected, so it stays 02 even when the descriptor names 3. In the third case the
  // entry for id 8 would refuse 1.1R9, but it is passed over and the entry for 10 decides.
  const Case cases[] = {
      {"the boot loader's descriptor used as the BIOS", 3, {}, k1_0R0, false, 0x020A0007},
      {"no entries: any hardware", 2, {}, k2_0R0, true, 0x020A0000},
      {"within the entry's range", 2, {{8, k2_0R0, k2_0R0}, {10, k1_0R0, k1_1R9}}, k1_1R9, true, 0x020A0000},
      {"above the entry's range", 2, {{10, k1_0R0, k1_1R9}}, k1_2R0, false, 0x020A0009},
      {"entries, none for this dependency", 2, {{8, k1_0R0, k2_0R0}}, k1_0R0, false, 0x020A0008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(kBios, c.trailerId, c.entries);
    CUpdateComponent bios = Bios(c.current);
    EXPECT_EQ(bios.Validate(), c.valid);
    EXPECT_EQ(bios.GetStatus(), c.status);
    if (c.valid) { EXPECT_EQ(bios.GetComponentVersion(), 0xC1030200u); }
  }
}

TEST_F(UpdateComponentTest, TheBootLoaderOutsideItsRangeCarriesItsOwnIdInTheStatus) {
  const std::u16string path = u"\\Storage Card\\System\\Hardware\\start16.com";
  Lay(path, 3, {{10, k1_0R0, k1_1R9}});
  CUpdateComponent loader(CUpdateComponent::eBootLoader);
  loader.SetPath(path.c_str());
  // Hardware 1.2 lies above the maximum of 1.1R9. Component 3 takes the first byte, where the BIOS
  // has 02 for the same fault.
  loader.SetDependency(10, k1_2R0);
  EXPECT_FALSE(loader.Validate());
  EXPECT_EQ(loader.GetStatus(), 0x030A0009u);
}

// In these statuses the low word is split: its upper byte is the exception's code and its lower
// byte the step that failed. 0x0303 is therefore code 3 at step 3, and 0x0002 is code 0 at step 2.
TEST_F(UpdateComponentTest, AFileThatCannotBeReadOrIsCorruptedCarriesTheExceptionsCode) {
  // No descriptor file: the open fails (file code 0, step 2).
  CUpdateComponent missing = Bios();
  EXPECT_FALSE(missing.Validate());
  EXPECT_EQ(missing.GetStatus(), 0x020A0002u);

  // An image without a descriptor (validation code 0, step 3).
  file_trees::Put(std::u16string(kBios) + u".wrp", kImage);
  CUpdateComponent plain = Bios();
  EXPECT_FALSE(plain.Validate());
  EXPECT_EQ(plain.GetStatus(), 0x020A0003u);

  // One byte of the image changed after the descriptor was written (component CRC, code 3).
  Lay(kBios, 2, {});
  std::string wrapped = Read(std::u16string(kBios) + u".wrp");
  // Byte 3 lies within the image, so the descriptor behind it stays readable and the length is
  // unchanged. The checksum alone gives the damage away.
  wrapped[3] ^= 0x01;
  file_trees::Put(std::u16string(kBios) + u".wrp", wrapped);
  CUpdateComponent corrupted = Bios();
  EXPECT_FALSE(corrupted.Validate());
  EXPECT_EQ(corrupted.GetStatus(), 0x020A0303u);
}

TEST_F(UpdateComponentTest, TheStagedCopyIsThePlainImageAndIsGoneAfterwards) {
  Lay(kBios, 2, {});
  // The source is made read-only so that the check further down means something: a copy that kept
  // the attribute would show it on the staged file.
  ASSERT_TRUE(SetFileAttributes((std::u16string(kBios) + u".wrp").c_str(), FILE_ATTRIBUTE_READONLY));
  CUpdateComponent bios = Bios();
  ASSERT_TRUE(bios.Validate());
  // The staged name drops the .wrp ending, and the bytes compared next show that the descriptor is
  // cut off as well.
  EXPECT_EQ(Narrow(bios.Stage().GetString()), "\\Temp\\bios.bin");
  EXPECT_EQ(Read(u"\\Temp\\bios.bin"), kImage);
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\bios.bin") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(bios.GetStatus(), 0x020A0000u);
  bios.DeleteStaged();
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\bios.bin"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UpdateComponentTest, AStagingThatFailsLeavesNoImageToWrite) {
  // An earlier update's staged image must not be written in place of this one's.
  file_trees::Put(u"\\Temp\\bios.bin", "an older BIOS");
  CUpdateComponent absent = Bios();
  // There is no .wrp file at this point, so nothing can be copied, yet the old staged image must
  // go. The result is judged by what is left on disk, not by the returned path.
  absent.Stage();
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\bios.bin"), INVALID_FILE_ATTRIBUTES);

  // A descriptor file without its descriptor: the copy would be written whole, descriptor and
  // all, so it is removed (validation code 0 at the removal, step 11).
  file_trees::Put(std::u16string(kBios) + u".wrp", kImage);
  CUpdateComponent plain = Bios();
  plain.Stage();
  EXPECT_EQ(plain.GetStatus(), 0x020A000Bu);
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\bios.bin"), INVALID_FILE_ATTRIBUTES);
}

namespace {

// A 304-byte identification record of `model` with the versions of the parts at their offsets,
// floats as the record keeps them.
std::vector<BYTE> Record(BYTE model) {
  // The four parts get different versions, so an offset mixed up with another would show as a
  // wrong number.
  std::vector<BYTE> record(304, 0);
  record[57] = model;
  const std::pair<size_t, float> versions[] = {{285, 1.5f}, {289, 1.4f}, {293, 1.3f}, {297, 1.2f}};
  for (const auto& [offset, version] : versions) std::memcpy(record.data() + offset, &version, 4);
  return record;
}

struct Expected {
  CPlatformComponents::eIndex index;
  DWORD id;
  const char* path;
  DWORD dependency;
  TPackedVersion current;
};

// Checks just the components listed, so a case can name only those that its record affects. The
// descriptor path is expected to be the image path with .wrp added.
void ExpectComponents(const CPlatformComponents& components, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.path);
    const CUpdateComponent& c = components[e.index];
    EXPECT_EQ(c.GetComponentId(), e.id);
    EXPECT_EQ(Narrow(c.GetPath().GetString()), std::string("\\Storage Card\\System\\Hardware") + e.path);
    EXPECT_EQ(Narrow(c.GetDescriptorPath().GetString()), std::string("\\Storage Card\\System\\Hardware") + e.path + ".wrp");
    EXPECT_EQ(c.GetDependencyId(), e.dependency);
    EXPECT_EQ(c.GetCurrentVersion(), e.current);
  }
}

}  // namespace

TEST_F(UpdateComponentTest, EachPlatformGetsItsComponentsPathsAndHardwareVersions) {
  using P = CPlatformComponents;
  const CString source = u"\\Storage Card\\System";
  {
    SCOPED_TRACE("model 0, current record, no keyboard report");
    const std::vector<BYTE> record = Record(0);
    P components;
    components.SetUp(source, {record.data(), false, nullptr});
    // The record's floats end up as follows: 1.2 at 297 for the BIOS and the boot loader, 1.3 at
    // 293 for the power-up logic, 1.4 at 289 for the first FPGA and 1.5 at 285 for the second. The
    // keyboard has no float here and gets 1.0.
    ExpectComponents(components, {{P::eKeyboard, 12, "\\HMDQ417.a90", 11, k1_0R0},
                                  {P::eBios, 2, "\\bios.bin", 10, 0xC1020000},
                                  {P::eBootLoader, 3, "\\start16.com", 10, 0xC1020000},
                                  {P::ePowerUpLogic, 9, "\\GFRN425.xsvf", 8, 0xC1030000},
                                  {P::eFirstFpga, 5, "\\FPGA\\Rev-C\\GFRN352.bit", 4, 0xC1040000},
                                  {P::eSecondFpga, 7, "\\FPGA\\Rev-C\\GFRN426.bit", 6, 0xC1050000}});
  }
  {
    SCOPED_TRACE("model 3 with the keyboard controller's report");
    const std::vector<BYTE> record = Record(3);
    stMCUBoardInfo board{};
    board.family = 0x31;
    board.version = 2.3f;
    P components;
    // With a usable report the dependency id is the controller's family, 0x31, and the version is
    // the reported 2.3, packed as 0xC2030000.
    components.SetUp(source, {record.data(), false, &board});
    ExpectComponents(components, {{P::eKeyboard, 16, "\\HMDQ418.a90", 0x31, 0xC2030000}});
  }
  {
    SCOPED_TRACE("model 2, a report without its version is not used");
    const std::vector<BYTE> record = Record(2);
    // The braces leave version at 0, which marks the report as unusable. The keyboard then falls
    // back on dependency 15 and version 1.0, although the family is filled in.
    stMCUBoardInfo board{};
    board.family = 0x31;
    P components;
    components.SetUp(source, {record.data(), false, &board});
    ExpectComponents(components, {{P::eKeyboard, 16, "\\HMDQ418.a90", 15, k1_0R0}});
  }
  {
    SCOPED_TRACE("the older record");
    const std::vector<BYTE> record = Record(0);
    P components;
    // The older flag makes the floats in the record count for nothing: the parts listed are taken
    // as 1.0, and the FPGA images come from Rev-B.
    components.SetUp(source, {record.data(), true, nullptr});
    ExpectComponents(components, {{P::eBios, 2, "\\bios.bin", 10, k1_0R0},
                                  {P::ePowerUpLogic, 9, "\\GFRN425.xsvf", 8, k1_0R0},
                                  {P::eFirstFpga, 5, "\\FPGA\\Rev-B\\GFRN352.bit", 4, k1_0R0},
                                  {P::eSecondFpga, 7, "\\FPGA\\Rev-B\\GFRN426.bit", 6, k1_0R0}});
  }
}

TEST_F(UpdateComponentTest, ThePackageIsJudgedInOrderAndTheKeyboardNotOnTheOlderRecord) {
  const std::u16string hardware = u"\\Storage Card\\System\\Hardware";
  const std::vector<BYTE> record = Record(0);
  // Every component valid on any hardware, but the keyboard's program is missing.
  Lay(hardware + u"\\bios.bin", 2, {});
  Lay(hardware + u"\\start16.com", 3, {});
  Lay(hardware + u"\\GFRN425.xsvf", 9, {});
  // Both revisions are needed because the two packages below share these files: the current record
  // leads to Rev-C and the older one to Rev-B.
  for (const char16_t* revision : {u"Rev-B", u"Rev-C"}) {
    Lay(hardware + u"\\FPGA\\" + revision + u"\\GFRN352.bit", 5, {});
    Lay(hardware + u"\\FPGA\\" + revision + u"\\GFRN426.bit", 7, {});
  }
  CPlatformComponents current, older;
  current.SetUp(u"\\Storage Card\\System", {record.data(), false, nullptr});
  older.SetUp(u"\\Storage Card\\System", {record.data(), true, nullptr});
  // Starts at 1 so that the zero expected from a valid package must have been written by Validate.
  DWORD status = 1;
  EXPECT_FALSE(current.Validate(&status));
  // Component 12, dependency 11, failed at step 2: the keyboard's descriptor file could not be
  // opened. The older record passes with the same file missing.
  EXPECT_EQ(status, 0x0C0B0002u);
  EXPECT_TRUE(older.Validate(&status));
  EXPECT_EQ(status, 0u);

  // An incompatible BIOS stops the judgement before the boot loader is read.
  Lay(hardware + u"\\bios.bin", 2, {{10, k2_0R0, k2_0R0}});
  // With this file gone, reading the boot loader would give a status that begins with 03. The
  // keyboard's file is missing too, so the BIOS status also shows that the BIOS is judged before
  // the keyboard.
  ASSERT_TRUE(DeleteFile((hardware + u"\\start16.com.wrp").c_str()));
  EXPECT_FALSE(current.Validate(&status));
  EXPECT_EQ(status, 0x020A0009u);
}

// The digits after the point are read as a whole number: 2.3 gives minor 3, and 1.15 gives 15,
// which is 0x0F. As a float 1.15 is slightly below its decimal value, so cutting off instead of
// rounding would give 14. Zero stays 0, without the 0xC0 in the top byte.
TEST(UpdateComponentVersions, TheKeyboardsFirmwareVersionReadsAsItsDigits) {
  EXPECT_EQ(CPlatformComponents::PackFirmwareVersion(2.3f), 0xC2030000u);
  EXPECT_EQ(CPlatformComponents::PackFirmwareVersion(1.0f), 0xC1000000u);
  EXPECT_EQ(CPlatformComponents::PackFirmwareVersion(1.15f), 0xC10F0000u);
  EXPECT_EQ(CPlatformComponents::PackFirmwareVersion(0.0f), 0u);
}
