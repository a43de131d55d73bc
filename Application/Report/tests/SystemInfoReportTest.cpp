// The system information page made on a powered simulated board: its identification memories
// hold records written byte by byte here, its keyboard controller answers through the driver.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Report/CSystemInfoReportBuilder.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CDriverInitialisation.h"

namespace {

using reporttest::Get;
using reporttest::Put;

// A memory image built byte by byte.
struct Image {
  // The whole memory starts as 0xFF, and the constructor then zeroes only the first used bytes, so
  // whatever lies beyond the record reads as 0xFF. The used size must not exceed 8192.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8192, 0xFF);
  explicit Image(size_t used) { std::fill(bytes.begin(), bytes.begin() + used, 0); }
  Image& U8(size_t at, uint8_t v) {
    bytes[at] = v;
    return *this;
  }
  // Low byte first: 0xABCD at 276 puts 0xCD in byte 276 and 0xAB in byte 277. U32 builds on this,
  // so its low half also comes first.
  Image& U16(size_t at, uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
  Image& U32(size_t at, uint32_t v) { return U16(at, v & 0xFFFF).U16(at + 2, v >> 16); }
  // Copies the characters without a terminator. A text ends only because the constructor zeroed
  // the bytes after it, or because the next field begins there.
  Image& Text(size_t at, const char* text) {
    std::memcpy(&bytes[at], text, std::strlen(text));
    return *this;
  }
  // The checksum of [from, to) into bytes 0 and 1.
  Image& Seal(size_t from, size_t to) {
    // Writes over bytes 0 and 1, so the summed range has to start after them. Seal comes last in a
    // chain, since a later change inside the range leaves the stored sum stale; the bad checksum
    // tests use exactly that.
    return U16(0, IdentificationChecksum(&bytes[from], static_cast<DWORD>(to - from)));
  }
};

Image PlatformRecord(uint16_t version) {
  Image image(304);
  image.U16(2, version).U32(4, 304);
  // On the page, byte 16 selects the board revision (2 gives KGRL614C), byte 56 the SDRAM size
  // ('S' gives 256 MBytes) and byte 57 the model in the title (3 gives wQ).
  image.U8(16, 2).Text(17, "BATCH-7").U8(56, 'S').U8(57, 3);
  image.U8(186, 0x00).U8(187, 0x0E).U8(188, 0xA5).U8(189, 0x01).U8(190, 0x2B).U8(191, 0xFF);
  // Version 8 shows these two as serial number and AMP. Version 4 ignores both, which is why the
  // older-record test can leave them in place.
  image.Text(244, "SERIAL-42").U32(276, 0xABCD);
  return image.Seal(2, 304);
}

// A current-layout module record with its boards: type, serial, revision, ECO and first option.
struct Board {
  uint8_t type;
  const char* serial;
  char revision;
  uint16_t eco;
  uint8_t option;
};

// Boards are 56 bytes apart from offset 20, so four of them end at 20 + 56 * 4 = 244, exactly
// where the date begins. A fifth would be overwritten by the texts written after the loop.
Image ModuleRecord(uint16_t version, const std::vector<Board>& boards) {
  Image image(336);
  image.U16(2, version).U32(4, 336).U16(16, static_cast<uint16_t>(boards.size()));
  for (size_t i = 0; i < boards.size(); ++i) {
    const size_t d = 20 + 56 * i;
    // The cast to uint8_t keeps a char with its top bit set from being sign-extended into the high
    // byte of the 16-bit revision.
    image.U8(d, boards[i].type).U16(d + 2, static_cast<uint8_t>(boards[i].revision)).Text(d + 4, boards[i].serial);
    // The option bytes run from d + 38 to d + 43. Only the first and the sixth are set, so the
    // page must print all six in order, as in 0x1,0x0,0x0,0x0,0x0,0xA0.
    image.U16(d + 36, boards[i].eco).U8(d + 38, boards[i].option).U8(d + 43, 0xA0);
  }
  // The eight date characters fill 244 to 251 and the module serial follows at 252 with no zero
  // between, so a reader that looked for a terminator would run the two together.
  image.Text(244, "20291231").Text(252, "MODULE-9").Text(284, "LOT-3");
  return image.Seal(2, 336);
}

// The oldest layout: one board descriptor at 12, no date, no module serial number.
Image ModuleRecordLayout1() {
  Image image(480);
  image.U16(2, 1).U16(4, 1).U8(12, 12).U16(14, 'B').Text(16, "OLD-B0");
  // The sum covers bytes 2 to 311 only, although 480 bytes are zeroed. Later layouts are summed up
  // to the length held at offset 4.
  return image.Seal(2, 312);
}

class SystemInfoReportTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the profile must exist before the board is built from it, and
  // the board must be powered before it becomes the current one. Profile() is called here rather
  // than in a constructor, so the overrides in the derived fixtures take effect.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    const std::string profile = m_root.path() + "/profile.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the board gets the path.
    std::ofstream(profile) << "platform = Mainboard\n" << Profile();
    m_board = std::make_shared<sim::LocalBoard>(profile);
    ASSERT_TRUE(m_board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(m_board);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
    // The small templates put a fixed separator between values, so an empty value still shows its
    // place in the expected text.
    Put(u"\\Temp\\T\\TemplateSystemInfo_ReportHeader.htm",
        "<&REPORT_HEADER/TITLE_CONFIGURATION>#<&REPORT_HEADER/WARNING_BAD_CRC>");
    Put(u"\\Temp\\T\\TemplateSystemInfo_GSystemInfo.htm",
        "<&SYSTEMINFO/BOARD_REVISION>;<&SYSTEMINFO/PLATFORM_SERIAL_NUMBER>;<&SYSTEMINFO/PLATFORM_BATCH_NUMBER>;"
        "<&SYSTEMINFO/AMP>;<&SYSTEMINFO/SDRAM_LENGTH>;<&SYSTEMINFO/MAC_ADDRESS>");
    Put(u"\\Temp\\T\\TemplateSystemInfo_Keyboard.htm",
        "<&KEYBOARD/VERSION>;<&KEYBOARD/SERIAL>;<&KEYBOARD/REVISION>;<&KEYBOARD/AMP>");
    Put(u"\\Temp\\T\\TemplateSystemInfo_AcqModule.htm",
        "<&ACQMODULE/MODEL_NAME>;<&ACQMODULE/NEXT_CALIBRATION>;<&ACQMODULE/FPGA_VERSION>;"
        "<&ACQMODULE/MODULE_SERIAL_NUMBER>;<&ACQMODULE/MODULE_BATCH_NUMBER>[<&ACQBOARDS/SECTION>]");
    Put(u"\\Temp\\T\\TemplateSystemInfo_AcqBoards.htm",
        "(<&ACQBOARDS/TYPE>;<&ACQBOARDS/SERIAL_NUMBER>;<&ACQBOARDS/REVISION>;<&ACQBOARDS/AMP>;<&ACQBOARDS/OPTIONS>)");
  }
  // Also runs when SetUp stopped at a failed assertion, hence the null checks. The keyboard driver
  // is shut down first, while its board is still current and powered.
  void TearDown() override {
    if (m_keyboardDriver) m_keyboardDriver->UnInitKeyboardDriver(false);
    platform::SetCurrentBoard(nullptr);
    if (m_board) m_board->PowerOff();
  }
  // The profile lines after the platform's.
  virtual std::string Profile() { return kPhasedArray; }
  static constexpr char kPhasedArray[] = "module = PhasedArray16x128\nmodule.fpga_version = 61020304\n";

  // Replaces the whole memory after power-on, so a test can change records between two pages. The
  // platform record lives at 0xAE and the module record at 0xA0.
  void SetPlatform(const Image& image) { Model().Eeprom(0xAE)->SetContents(image.bytes); }
  void SetModule(const Image& image) { Model().Eeprom(0xA0)->SetContents(image.bytes); }
  sim::Mainboard& Model() { return *m_board->FindModel<sim::Mainboard>(); }

  // The handle comes from the driver object kept in the fixture, which has to outlive every page
  // built with it. The check is an EXPECT because ASSERT macros cannot be used in a function that
  // returns a value.
  HANDLE KeyboardDriver() {
    m_keyboardDriver = std::make_unique<CDriverInitialisation>();
    EXPECT_TRUE(m_keyboardDriver->InitKeyboardDriver(u"\\Windows"));
    return m_keyboardDriver->GetKeyboardDriverIOControlHandle();
  }

  // Writes the given text as the main template, builds the page and returns its HTML. The template
  // is rewritten on each call, so one test can ask for several pages. Without a keyboard handle
  // the keyboard version reads N/A.
  std::string Page(const std::string& main, HANDLE keyboard = INVALID_HANDLE_VALUE,
                   const CString& updateProgram = u"\\Temp\\Update.exe",
                   const CString& updateImage = u"\\Temp\\System.bin") {
    Put(u"\\Temp\\T\\TemplateSystemInfo.htm", main);
    CSystemInfoReportBuilder builder(nullptr, u"\\Temp\\T\\", CString(), u"PA 16:128", updateProgram, updateImage,
                                     false, keyboard);
    EXPECT_TRUE(builder.Build(u"\\Temp\\SystemInfo.htm"));
    return Get(u"\\Temp\\SystemInfo.htm");
  }

  // Declared first and so destroyed last, after the driver and the board whose profile lies in
  // this folder.
  platform::TemporaryRoot m_root;
  std::shared_ptr<sim::LocalBoard> m_board;
  std::unique_ptr<CDriverInitialisation> m_keyboardDriver;
};

constexpr char kHardware[] = "<&REPORT_HEADER/SECTION>|<&SYSTEMINFO/SECTION>|<&KEYBOARD/SECTION>";

TEST_F(SystemInfoReportTest, PlatformRecordReadAndValid) {
  SetPlatform(PlatformRecord(8));
  EXPECT_EQ(Page(kHardware, KeyboardDriver()),
            "Tessivor wQ System Information#<B><FONT COLOR=\"RED\"></FONT></B><BR><BR>|"
            "KGRL614C;SERIAL-42;BATCH-7;0xABCD;256 MBytes;00-0E-A5-01-2B-FF|"
            "0.0;782-225;C;0x2");
}

TEST_F(SystemInfoReportTest, PlatformRecordWithABadChecksumIsShownWithTheWarning) {
  Image image = PlatformRecord(8);
  // Byte 57 lies inside the sealed range 2 to 303, so the stored sum no longer fits. The record is
  // still decoded: model 0 turns the title into ZP, and only the warning tells that the sum is
  // wrong.
  image.U8(57, 0);  // the model changes after the seal
  SetPlatform(image);
  EXPECT_EQ(Page(kHardware, KeyboardDriver()),
            "Tessivor ZP System Information#<B><FONT COLOR=\"RED\">"
            "Warning: Invalid CRC occurred on platform ID information.</FONT></B><BR><BR>|"
            "KGRL614C;SERIAL-42;BATCH-7;0xABCD;256 MBytes;00-0E-A5-01-2B-FF|"
            "0.0;782-225;C;0x2");
}

class MissingPlatformRecord : public SystemInfoReportTest {
  // Keeps the phased array lines and adds one, so this fixture differs from its base only in the
  // absent memory.
  std::string Profile() override { return std::string(kPhasedArray) + "eeprom.platform = absent\n"; }
};

// The keyboard version comes through the driver handle, so it survives. The keyboard's serial
// number, revision and AMP turn to N/A along with the platform values.
TEST_F(MissingPlatformRecord, EveryPlatformValueButTheKeyboardVersionIsNotAvailable) {
  EXPECT_EQ(Page(kHardware, KeyboardDriver()),
            "System Information#<B><FONT COLOR=\"RED\">"
            "Certain information is not available on hardware revision B.</FONT></B><BR><BR>|"
            "N/A;N/A;N/A;N/A;N/A;N/A|"
            "0.0;N/A;N/A;N/A");
}

TEST_F(SystemInfoReportTest, OlderRecordsAndUnknownCodes) {
  // Version 4 keeps its serial number in the batch number and its ECO in the older place;
  // revision 7, SDRAM 'U' and model 5 have no text.
  Image image = PlatformRecord(4);
  // Sealing again replaces the sum PlatformRecord stored, which keeps the warning empty. The page
  // then shows 0x77 from offset 49 instead of 0xABCD from 276, and BATCH-7 in the serial column
  // although SERIAL-42 is still at 244.
  image.U8(16, 7).U16(49, 0x77).U8(56, 'U').U8(57, 5).Seal(2, 304);
  SetPlatform(image);
  EXPECT_EQ(Page(kHardware),
            " System Information#<B><FONT COLOR=\"RED\"></FONT></B><BR><BR>|"
            ";BATCH-7;BATCH-7;0x77;;00-0E-A5-01-2B-FF|"
            "N/A;0-0;-;0x0");
}

constexpr char kModule[] = "<&ACQMODULE/SECTION>";

TEST_F(SystemInfoReportTest, ModuleRecordOfTheCurrentLayoutWithFourBoards) {
  // Type 3 has no name and shows N/A, yet the rest of its row is printed. An ECO of 0xFFFF and an
  // option of 0xFF are shown as numbers, not taken for blank memory.
  SetModule(ModuleRecord(4, {{1, "PA-0", 'C', 0x12, 1},
                             {3, "ODD-1", 'A', 0, 0},
                             {127, "M64-2", 'D', 0x1F, 0x2C},
                             {11, "PA2-3", 'B', 0xFFFF, 0xFF}}));
  EXPECT_EQ(Page(kModule),
            "PA 16:128;2029/12/31;1.2D3T4;MODULE-9;LOT-3["
            "(PA/16-128;PA-0;C;0x12;0x1,0x0,0x0,0x0,0x0,0xA0)"
            "(N/A;ODD-1;A;0x0;0x0,0x0,0x0,0x0,0x0,0xA0)"
            "(PA/16-64M;M64-2;D;0x1F;0x2C,0x0,0x0,0x0,0x0,0xA0)"
            "(PA (Board 2);PA2-3;B;0xFFFF;0xFF,0x0,0x0,0x0,0x0,0xA0)]");
}

TEST_F(SystemInfoReportTest, ModuleRecordOfTheFirstLayout) {
  SetModule(ModuleRecordLayout1());
  // Type 12 gives PA/16-16. The descriptor's ECO and options show N/A here, as do the date and
  // both module numbers.
  EXPECT_EQ(Page(kModule), "PA 16:128;N/A;1.2D3T4;N/A;N/A[(PA/16-16;OLD-B0;B;N/A;N/A)]");
}

TEST_F(SystemInfoReportTest, ModuleRecordWithABadChecksumShowsOnlyItsNumbers) {
  Image image = ModuleRecord(8, {{2, "UT-0", 'E', 1, 1}});
  // LOT-3 occupies 284 to 288, so the X lands directly behind it and the batch number reads
  // LOT-3X. That shows the text comes from the altered memory even though the sum fails.
  image.U8(289, 'X');  // after the seal
  SetModule(image);
  // Without a valid record the module's kind is unknown, and so is its FPGA.
  EXPECT_EQ(Page(kModule), "PA 16:128;N/A;N/A;MODULE-9;LOT-3X[(N/A;N/A;N/A;N/A;N/A)]");
}

TEST_F(SystemInfoReportTest, BoardsWithoutTheirTemplateOrWithoutBoards) {
  // Two boards, so the missing board template is reported twice, once for each row that would have
  // been made from it.
  SetModule(ModuleRecord(8, {{4, "UT-0", 'A', 0, 0}, {6, "EC-1", 'A', 0, 0}}));
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\TemplateSystemInfo_AcqBoards.htm"));
  EXPECT_EQ(Page("<&ACQBOARDS/SECTION>|<&ACQMODULE/TITLE_BOARD_TYPE>"),
            "Unable to open the System template file.Unable to open the System template file.|"
            "The TAG ACQMODULE/TITLE_BOARD_TYPE cannot be used outside the GSystemInfo template file.");
  // The title tag belongs to the module template under its ACQMODULE name. Inside the board
  // template it is reported as unsupported, with its brackets escaped so that a browser shows them
  // as text.
  Put(u"\\Temp\\T\\TemplateSystemInfo_AcqBoards.htm", "<&ACQBOARDS/TYPE>/<&ACQBOARDS/TITLE_BOARD_TYPE>/");
  Put(u"\\Temp\\T\\TemplateSystemInfo_AcqModule.htm", "<&ACQMODULE/TITLE_BOARD_TYPE>:<&ACQBOARDS/SECTION>");
  EXPECT_EQ(Page(kModule), "Board Type:UT/Tag &lt;&amp;ACQBOARDS/TITLE_BOARD_TYPE&gt; is not supported./"
                           "UT-ECT/Tag &lt;&amp;ACQBOARDS/TITLE_BOARD_TYPE&gt; is not supported./");
  // A valid record with a board count of zero leaves the board section empty, with no N/A row.
  SetModule(ModuleRecord(8, {}));
  EXPECT_EQ(Page(kModule), "Board Type:");
}

class MissingModuleRecord : public SystemInfoReportTest {
  std::string Profile() override { return std::string(kPhasedArray) + "eeprom.module0 = absent\n"; }
};

TEST_F(MissingModuleRecord, ModuleValuesAreNotAvailable) {
  // The model name is handed to the builder by Page, not read from the memory, so it is the one
  // value left.
  EXPECT_EQ(Page(kModule), "PA 16:128;N/A;N/A;N/A;N/A[]");
}

// The memories as the simulated board's factory writes them from its profile.
class FactoryRecords : public SystemInfoReportTest {
  std::string Profile() override {
    return "module = PhasedArray32\nplatform.revision = 3\nplatform.sdram = T\nplatform.serial = TSVR-P0042\n"
           "platform.mac = 00:0e:a5:aa:bb:0c\nmodule.serial = TSVR-M0042\n";
  }
};

TEST_F(FactoryRecords, PageOfAThirtyTwoChannelModule) {
  // Narrowed to values the profile sets. The MAC address given in lower case with colons must come
  // out in upper case with dashes.
  Put(u"\\Temp\\T\\TemplateSystemInfo_GSystemInfo.htm",
      "<&SYSTEMINFO/BOARD_REVISION>;<&SYSTEMINFO/PLATFORM_SERIAL_NUMBER>;<&SYSTEMINFO/SDRAM_LENGTH>;"
      "<&SYSTEMINFO/MAC_ADDRESS>");
  Put(u"\\Temp\\T\\TemplateSystemInfo_AcqModule.htm", "<&ACQMODULE/MODULE_SERIAL_NUMBER>[<&ACQBOARDS/SECTION>]");
  EXPECT_EQ(Page("<&REPORT_HEADER/SECTION>|<&SYSTEMINFO/SECTION>|<&ACQMODULE/SECTION>"),
            "Tessivor wQ System Information#<B><FONT COLOR=\"RED\"></FONT></B><BR><BR>|"
            "KGRL614D;TSVR-P0042;512 MBytes;00-0E-A5-AA-BB-0C|"
            "TSVR-M0042["
            "(PA (Board 1);TSVR-M0042-B0;A;0x1;0x6,0x0,0x0,0x0,0x0,0x0)"
            "(PA (Board 2);TSVR-M0042-B1;A;0x1;0x0,0x0,0x0,0x0,0x0,0x0)"
            "(PA (Board 2);TSVR-M0042-B2;A;0x1;0x0,0x0,0x0,0x0,0x0,0x0)"
            "(PA (Board 2);TSVR-M0042-B3;A;0x1;0x0,0x0,0x0,0x0,0x0,0x0)]");
}

TEST_F(SystemInfoReportTest, SoftwareVersions) {
  Put(u"\\Temp\\T\\TemplateSystemInfo_Exe.htm",
      "<&EXE/OS_VERSION>;<&EXE/SYSTEM_VERSION>;<&EXE/UPDATE_PROGRAM_VERSION>");
  // The high half of the version is the major number and the low half the minor, so 0x0001000A
  // gives 1.10. In the build's high half 0x00CD is 205 and reads R5, 0x0071 is 113 and reads B13,
  // and 7 reads D7; the low half appears as T2 only in the D case.
  struct Case {
    uint32_t version;
    uint32_t build;
    const char* expected;
  } cases[] = {
      {0x00020003, 0x00CD0000, "2.3R5"},
      {0x00020003, 0x00070002, "2.3D7T2"},
      {0x0001000A, 0x00710009, "1.10B13"},
  };
  for (const Case& c : cases) {
    Image header(52);
    header.U32(16, c.version).U32(20, c.build);
    Put(u"\\Temp\\System.bin", std::string(header.bytes.begin(), header.bytes.begin() + 52));
    // No update program is written at its default path, so the last value is N/A for each case.
    EXPECT_EQ(Page("<&EXE/SECTION>"), std::string("Windows CE 5.0 Build #1400;") + c.expected + ";N/A");
  }
  // A short image has no version; a program with a version record gives its product version.
  Image header(51);
  // One byte less than the 52 that the loop above writes.
  Put(u"\\Temp\\System.bin", std::string(header.bytes.begin(), header.bytes.begin() + 51));
  EXPECT_EQ(Page("<&EXE/SECTION>", INVALID_HANDLE_VALUE, u"\\Windows\\Keyboard.dll"),
            std::string("Windows CE 5.0 Build #1400;N/A;") + TESSIVOR_VERSION_TEXT);
}

TEST_F(SystemInfoReportTest, DiskStorage) {
  Put(u"\\Temp\\T\\TemplateSystemInfo_DiskStorage.htm",
      "<&DISKSTORAGE/TITLE_ROOT>:<&DISKSTORAGE/TOTAL?\\>,<&DISKSTORAGE/FREE?\\>;"
      "<&DISKSTORAGE/TITLE_STORAGECARD>:<&DISKSTORAGE/FREE?\\Nowhere>");
  Put(u"\\Temp\\T\\TemplateSystemInfo.htm", "<&DISKSTORAGE/SECTION>");
  // Both sizes exceed 32 bits, 8589934592 and 4294967296 bytes, so a value cut to 32 bits would
  // print as 0. The unknown folder is expected to print 0 bytes as well.
  platform::SetVolumeSize(u"\\", 0x200000000ull, 0x100000000ull);
  CSystemInfoReportBuilder builder(nullptr, u"\\Temp\\T\\", CString(), CString(), CString(), CString(), false,
                                   INVALID_HANDLE_VALUE);
  EXPECT_TRUE(builder.Build(u"\\Temp\\SystemInfo.htm"));
  platform::ResetVolumeSizes();
  EXPECT_EQ(Get(u"\\Temp\\SystemInfo.htm"),
            "Root ( \\ ):8589934592 bytes,4294967296 bytes;Storage card ( \\Storage Card ):0 bytes");
}

TEST_F(SystemInfoReportTest, MissingTemplatesNameThePage) {
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\TemplateSystemInfo_ReportHeader.htm"));
  EXPECT_EQ(Page("<&REPORT_HEADER/SECTION>|<&EXE/SECTION>|<&DISKSTORAGE/SECTION>"),
            "Unable to open the Report Header template file.|Unable to open the System template file.|"
            "Unable to open the System template file.");
  // The builder is used directly from here because Page would write the main template again. Build
  // still returns true without it, and the message becomes the whole page.
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\TemplateSystemInfo.htm"));
  CSystemInfoReportBuilder builder(nullptr, u"\\Temp\\T\\", CString(), CString(), CString(), CString(), false,
                                   INVALID_HANDLE_VALUE);
  EXPECT_TRUE(builder.Build(u"\\Temp\\SystemInfo.htm"));
  EXPECT_EQ(Get(u"\\Temp\\SystemInfo.htm"), "Unable to open the System template file.");
}

// The folder takes its name from the page, SystemInfo.htm giving SystemInfo_files, and the link is
// relative to the page. The file is copied as bytes, so its content need not be a real picture.
TEST_F(SystemInfoReportTest, TheLogoIsCopiedBesideThePage) {
  Put(u"\\Temp\\T\\Logo.jpg", "JPEG");
  Put(u"\\Temp\\T\\TemplateSystemInfo_ReportHeader.htm", "<&REPORT_HEADER/LOGO>");
  EXPECT_EQ(Page("<&REPORT_HEADER/SECTION>"), "<IMG SRC=\".\\SystemInfo_files\\Logo.jpg\">");
  EXPECT_EQ(Get(u"\\Temp\\SystemInfo_files\\Logo.jpg"), "JPEG");
}

// The page from the templates the instrument carries, as the view asks for it.
TEST_F(SystemInfoReportTest, EntryPointBuildsThePageFromTheProvidedTemplates) {
  SetPlatform(PlatformRecord(8));
  SetModule(ModuleRecord(8, {{1, "PA-0", 'C', 0x12, 1}}));
  void* const keyboard = KeyboardDriver();
  CString page;
  ASSERT_TRUE(report_BuildReportSystemInfo(nullptr, u"\\Storage Card\\App\\ZPQ\\Template\\SystemInfo\\",
                                           u"PA 16:128", false, u"\\Temp\\", u"\\Windows\\Keyboard.dll",
                                           u"\\Temp\\System.bin", keyboard, &page));
  // The caller passes only the output folder; the file name is added by the entry point and handed
  // back through page.
  EXPECT_EQ(std::u16string(page.GetString()), u"\\Temp\\SystemInfo.htm");
  const std::string html = Get(u"\\Temp\\SystemInfo.htm");
  // Only these fragments are compared, so the markup around them may change. The system version is
  // N/A because this test writes no System.bin.
  for (const char* row : {
           "<H2>Tessivor wQ System Information</H2>",
           "<TR><TD>Board Revision</TD><TD>KGRL614C</TD></TR>",
           "<TR><TD>Tessivor Serial #</TD><TD>SERIAL-42</TD></TR>",
           "<TR><TD>MAC Address</TD><TD>00-0E-A5-01-2B-FF</TD></TR>",
           "<TR><TD>Model Name</TD><TD>PA 16:128</TD></TR>",
           "<TR><TD>Next Calibration Date</TD><TD>2029/12/31</TD></TR>",
           "<TR><TD>PA/16-128</TD><TD>PA-0</TD><TD>C</TD><TD>0x12</TD><TD>0x1,0x0,0x0,0x0,0x0,0xA0</TD></TR>",
           "<TR><TD>Serial Number</TD><TD>782-225</TD></TR>",
           "<TR><TD>Storage card ( \\Storage Card )</TD>",
           "<TR><TD>Installed System Version</TD><TD>N/A</TD></TR>",
       }) {
    EXPECT_NE(html.find(row), std::string::npos) << row;
  }
  // The three searches below look for the messages left by an unknown tag, a missing template and
  // a tag used in the wrong template.
  EXPECT_EQ(html.find("is not supported"), std::string::npos) << html;
  EXPECT_EQ(html.find("Unable to open"), std::string::npos) << html;
  EXPECT_EQ(html.find("cannot be used"), std::string::npos) << html;
}

}  // namespace
