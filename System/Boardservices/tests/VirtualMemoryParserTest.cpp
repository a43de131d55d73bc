/*
 * Checks the parser that walks a range of addresses, records its regions and saves them as a
 * tab-separated text file. Most tests replace the process map with a small fixed one, so that each
 * region, size and total can be worked out by hand; the last one walks the real map of the
 * process. Parse fills the parser's own list, GetResults appends that list to the caller's array,
 * and SaveResults writes it out, so a walk must come before either. The map in use is process-wide
 * state, which the fixture puts back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/VirtualMemory.h"
#include "System/Boardservices/CVirtualMemoryParser.h"

namespace {

// Gives a string object, so that EXPECT_EQ compares the characters and not two pointers.
std::u16string Text(const CString& text) { return text.GetString(); }

// Binary mode keeps the "\r\n" line ends for the comparison. A file that cannot be opened reads as
// an empty string.
std::string ReadHostFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A program with a reserved gap after its code, anonymous memory, a data file, and the
// application's space ending at 0x20000 with nothing described until the data file.
constexpr char kMap[] =
    "00010000-00012000 rw-p 00000000 00:00 0\n"
    "00014000-00015000 r-xp 00000000 08:01 100                        /Windows/Prog.exe\n"
    "00015000-00016000 ---p 00001000 08:01 100                        /Windows/Prog.exe\n"
    "00024000-00025000 r--p 00000000 08:01 101                        /Windows/Data.bin\n";
// Splits the gap between the program and the data file: from 0x16000 up to here it is reported
// free, from here to 0x24000 it has no state at all.
constexpr uintptr_t kLimit = 0x20000;

class VirtualMemoryParserTest : public testing::Test {
 protected:
  // The addresses and sizes expected below are multiples of 0x1000, so a host with other pages
  // fails here before the test body runs.
  void SetUp() override {
    ASSERT_EQ(::sysconf(_SC_PAGESIZE), 0x1000);
    platform::UseProcessMap(kMap, kLimit);
  }
  void TearDown() override { platform::UseHostProcessMap(); }
  // Paths such as "\Temp\Map" given to the parser are found on the host under this directory.
  platform::TemporaryRoot m_root;
};

TEST_F(VirtualMemoryParserTest, AddressTexts) {
  struct Case {
    const char16_t* text;
    bool valid;
    DWORD_PTR value;
  } cases[] = {
      {u"0X7E000000", true, 0x7E000000},
      {u"0x7e000000", true, 0x7E000000},
      {u"0xAbC", true, 0xABC},
      {u"0X00000000", true, 0},
      {u"0xFFFFFFFFFFFFFFFF", true, 0xFFFFFFFFFFFFFFFF},
      {u"7E000000", false, 0},
      {u"0x", false, 0},
      {u"0x1g", false, 0},
      {u"0x-1", false, 0},
      {u" 0x1", false, 0},
      {u"0x10000000000000000", false, 0},  // does not fit an address
      {u"", false, 0},
  };
  CVirtualMemoryParser parser;
  for (const Case& c : cases) {
    // A value no case expects: a refused text must leave it untouched, while "0X00000000" must
    // replace it with 0.
    DWORD_PTR value = 0x5A5A;
    EXPECT_EQ(parser.ConvertStringAddressToValue(CString(c.text), value), c.valid) << platform::ToUtf8(c.text);
    EXPECT_EQ(value, c.valid ? c.value : 0x5A5A) << platform::ToUtf8(c.text);
  }
}

TEST_F(VirtualMemoryParserTest, Names) {
  CVirtualMemoryParser parser;
  // The separator stands only between names; the blank after names such as "PAGE_READWRITE "
  // belongs to the name itself. Execute names come first, then the others by rising bit: 0x11
  // gives PAGE_EXECUTE before PAGE_NOACCESS, and 0x10A gives 0x02, 0x08, 0x100. An unknown bit
  // gives no text.
  struct Protection {
    DWORD value;
    const char16_t* separator;
    const char16_t* text;
  } protections[] = {
      {0x204, u"|", u"PAGE_READWRITE |PAGE_NOCACHE "},
      {0x204, u"", u"PAGE_READWRITE PAGE_NOCACHE "},
      {0x20, u"|", u"PAGE_EXECUTE_READ"},
      {0x11, u" + ", u"PAGE_EXECUTE + PAGE_NOACCESS "},
      {0x480, u",", u"PAGE_EXECUTE_WRITECOPY,PAGE_WRITECOMBINE "},
      {0x10A, u";", u"PAGE_READONLY ;PAGE_WRITECOPY ;PAGE_GUARD "},
      {0, u"|", u""},
      {0x800, u"|", u""},
  };
  for (const Protection& c : protections) {
    EXPECT_EQ(Text(parser.FormatMemoryProtectionType(c.value, CString(c.separator))), c.text) << std::hex << c.value;
  }
  // State and type are matched as whole values, not bit by bit: 0x3000 is commit and reserve
  // together and has no name.
  struct Name {
    DWORD value;
    const char16_t* state;
    const char16_t* type;
  } names[] = {
      {0x1000, u"MEM_COMMIT", u""},      {0x10000, u"MEM_FREE", u""},       {0x2000, u"MEM_RESERVE", u""},
      {0x1000000, u"", u"MEM_IMAGE"},    {0x40000, u"", u"MEM_MAPPED"},     {0x20000, u"", u"MEM_PRIVATE"},
      {0, u"", u""},                     {0x3000, u"", u""},
  };
  for (const Name& c : names) {
    EXPECT_EQ(Text(parser.FormatMemoryState(c.value)), c.state) << std::hex << c.value;
    EXPECT_EQ(Text(parser.FormatMemoryType(c.value)), c.type) << std::hex << c.value;
  }
}

TEST_F(VirtualMemoryParserTest, PageBoundaries) {
  CVirtualMemoryParser parser;
  EXPECT_EQ(parser.GetPageSize(), 0x1000u);
  // Addresses round up, and one already on a boundary stays. Rounding 0xFFFFFFFFFFFFF001 up would
  // wrap round to 0, so the last boundary is expected instead.
  struct Case {
    DWORD_PTR address, fitted;
  } cases[] = {
      {0, 0},
      {1, 0x1000},
      {0x1000, 0x1000},
      {0x1001, 0x2000},
      {0x7E000FFF, 0x7E001000},
      {0xFFFFFFFFFFFFF000, 0xFFFFFFFFFFFFF000},
      {0xFFFFFFFFFFFFF001, 0xFFFFFFFFFFFFF000},  // no boundary above the last page
  };
  for (const Case& c : cases) EXPECT_EQ(parser.FitAddressToPageSize(c.address), c.fitted) << std::hex << c.address;
}

TEST_F(VirtualMemoryParserTest, RegionsOfARangeWithAnUndescribedStretch) {
  CVirtualMemoryParser parser;
  ASSERT_TRUE(parser.Parse(CString(u"0x10000"), CString(u"0X26000")));
  CArray<MEMORY_BASIC_INFORMATION> results;
  results.Add(MEMORY_BASIC_INFORMATION{});  // results are appended
  parser.GetResults(results);
  // One record for each stretch, described or not. The page at 0x15000 keeps the allocation base
  // and protection of 0x14000, because both lines of the map belong to one file; its own
  // protection is 0, as it is only reserved.
  struct Expected {
    uintptr_t base, allocationBase;
    DWORD allocationProtect;
    SIZE_T size;
    DWORD state, protect, type;
  } expected[] = {
      {0x10000, 0x10000, PAGE_READWRITE, 0x2000, MEM_COMMIT, PAGE_READWRITE, MEM_PRIVATE},
      {0x12000, 0, 0, 0x2000, MEM_FREE, 0, 0},
      {0x14000, 0x14000, PAGE_EXECUTE_READ, 0x1000, MEM_COMMIT, PAGE_EXECUTE_READ, MEM_IMAGE},
      {0x15000, 0x14000, PAGE_EXECUTE_READ, 0x1000, MEM_RESERVE, 0, MEM_IMAGE},
      {0x16000, 0, 0, 0xA000, MEM_FREE, 0, 0},
      {0x20000, 0, 0, 0x4000, 0, 0, 0},  // up to the next region described
      {0x24000, 0x24000, PAGE_READONLY, 0x1000, MEM_COMMIT, PAGE_READONLY, MEM_MAPPED},
      {0x25000, 0, 0, 0x1000, 0, 0, 0},  // to the end of the range
  };
  // One more than expected, for the blank record added before the walk; the loop skips it in the
  // same way.
  ASSERT_EQ(results.GetSize(), static_cast<INT_PTR>(std::size(expected)) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const MEMORY_BASIC_INFORMATION& r = results[static_cast<INT_PTR>(i) + 1];
    const Expected& e = expected[i];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.BaseAddress), e.base) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.AllocationBase), e.allocationBase) << i;
    EXPECT_EQ(r.AllocationProtect, e.allocationProtect) << i;
    EXPECT_EQ(r.RegionSize, e.size) << i;
    EXPECT_EQ(r.State, e.state) << i;
    EXPECT_EQ(r.Protect, e.protect) << i;
    EXPECT_EQ(r.Type, e.type) << i;
  }

  // A bad address text leaves the results alone; a new walk starts afresh.
  EXPECT_FALSE(parser.Parse(CString(u"10000"), CString(u"0x26000")));
  EXPECT_FALSE(parser.Parse(CString(u"0x10000"), CString(u"0xZ")));
  CArray<MEMORY_BASIC_INFORMATION> kept;
  parser.GetResults(kept);
  EXPECT_EQ(kept.GetSize(), static_cast<INT_PTR>(std::size(expected)));
  parser.Parse(0x24000, 0x25000);
  CArray<MEMORY_BASIC_INFORMATION> single;
  parser.GetResults(single);
  ASSERT_EQ(single.GetSize(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(single[0].BaseAddress), 0x24000u);
  // GetResults appends, so a size still at 1 after this empty walk, and again after ClearResults,
  // means that the parser had nothing to add.
  parser.Parse(0x24000, 0xFFF);  // ends before its first page
  parser.GetResults(single);
  EXPECT_EQ(single.GetSize(), 1);
  parser.ClearResults();
  parser.GetResults(single);
  EXPECT_EQ(single.GetSize(), 1);
}

constexpr char kHeader[] =
    "Entry #\tBase Address\tBase Address Allocation\tAllocation Protect\tRegion Size\tState\tProtect\tType\r\n";

TEST_F(VirtualMemoryParserTest, MapFiles) {
  CVirtualMemoryParser parser;
  ASSERT_TRUE(parser.Parse(CString(u"0x10000"), CString(u"0x26000")));
  // Entry numbers are places in the whole walk, so filtered files skip some: the second case
  // writes 0, 2 and 6. With a single flag set it also has decimal addresses (65536 for 0x10000)
  // and no totals. The totals are bytes per state: committed 8192 + 4096 + 4096 = 16384, free 8192
  // + 40960 = 49152, undescribed 16384 + 4096 = 20480.
  struct Case {
    CVirtualMemoryParser::SSaveInformations informations;
    std::string content;
  } cases[] = {
      {{CString(u"|"), true, true, true, true, true, true},
       std::string(kHeader) +
           "0\t0X10000\t0X10000\tPAGE_READWRITE \t8192\tMEM_COMMIT\tPAGE_READWRITE \tMEM_PRIVATE\r\n"
           "1\t0X12000\t0X0\t\t8192\tMEM_FREE\t\t\r\n"
           "2\t0X14000\t0X14000\tPAGE_EXECUTE_READ\t4096\tMEM_COMMIT\tPAGE_EXECUTE_READ\tMEM_IMAGE\r\n"
           "3\t0X15000\t0X14000\tPAGE_EXECUTE_READ\t4096\tMEM_RESERVE\t\tMEM_IMAGE\r\n"
           "4\t0X16000\t0X0\t\t40960\tMEM_FREE\t\t\r\n"
           "5\t0X20000\t0X0\t\t16384\t\t\t\r\n"
           "6\t0X24000\t0X24000\tPAGE_READONLY \t4096\tMEM_COMMIT\tPAGE_READONLY \tMEM_MAPPED\r\n"
           "7\t0X25000\t0X0\t\t4096\t\t\t\r\n"
           "\r\nTOTALS:\tMEM_COMMIT\tMEM_FREE\tMEM_RESERVED\tUNKNOWN\r\n"
           "16384\t49152\t4096\t20480\r\n"},
      {{CString(u"|"), false, true, false, false, false, false},
       std::string(kHeader) +
           "0\t65536\t65536\tPAGE_READWRITE \t8192\tMEM_COMMIT\tPAGE_READWRITE \tMEM_PRIVATE\r\n"
           "2\t81920\t81920\tPAGE_EXECUTE_READ\t4096\tMEM_COMMIT\tPAGE_EXECUTE_READ\tMEM_IMAGE\r\n"
           "6\t147456\t147456\tPAGE_READONLY \t4096\tMEM_COMMIT\tPAGE_READONLY \tMEM_MAPPED\r\n"},
      // Totals count every region, also those not written.
      {{CString(u"|"), true, false, false, true, true, true},
       std::string(kHeader) +
           "3\t0X15000\t0X14000\tPAGE_EXECUTE_READ\t4096\tMEM_RESERVE\t\tMEM_IMAGE\r\n"
           "5\t0X20000\t0X0\t\t16384\t\t\t\r\n"
           "7\t0X25000\t0X0\t\t4096\t\t\t\r\n"
           "\r\nTOTALS:\tMEM_COMMIT\tMEM_FREE\tMEM_RESERVED\tUNKNOWN\r\n"
           "16384\t49152\t4096\t20480\r\n"},
  };
  // Every case saves to the same path, so the shorter second file also shows that nothing of the
  // first is left behind it.
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(parser.SaveResults(CString(u"\\Temp\\Slot0_CurrentProcess"), cases[i].informations)) << i;
    EXPECT_EQ(ReadHostFile(m_root.path() + "/Temp/Slot0_CurrentProcess"), cases[i].content) << i;
  }
  // The directory does not exist, and saving is expected to fail rather than create it.
  EXPECT_FALSE(parser.SaveResults(CString(u"\\Temp\\Missing\\Map"), cases[0].informations));
}

// A map that cannot be written whole leaves the one written before.
TEST_F(VirtualMemoryParserTest, FailedWriteKeepsThePreviousMap) {
  CVirtualMemoryParser parser;
  parser.Parse(0x24000, 0x25000);
  CVirtualMemoryParser::SSaveInformations informations{CString(u"|"), true, true, true, true, true, true};
  ASSERT_TRUE(parser.SaveResults(CString(u"\\Storage Card\\Map"), informations));
  std::string previous = ReadHostFile(m_root.path() + "/Storage Card/Map");
  // Without this check, a first map that could not be read back would make the later comparison
  // one of two empty strings.
  ASSERT_FALSE(previous.empty());

  // The wider range gives eight records instead of one, so an overwritten file could not pass for
  // the earlier one.
  parser.Parse(0x10000, 0x26000);
  platform::SetVolumeSize(u"Storage Card", 1 << 20, 200);
  EXPECT_FALSE(parser.SaveResults(CString(u"\\Storage Card\\Map"), informations));
  platform::ResetVolumeSizes();
  EXPECT_EQ(ReadHostFile(m_root.path() + "/Storage Card/Map"), previous);
  // The failed save must not leave a partial file under this name either.
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\Map.new"), INVALID_FILE_ATTRIBUTES);
}

// The board's slots over this process's own space: the records tile each range without gap or
// overlap, whatever the host has mapped there.
TEST(VirtualMemoryParser, RangesOfThisProcessAreTiled) {
  // This test has no fixture, so it selects the host's map itself.
  platform::UseHostProcessMap();
  CVirtualMemoryParser parser;
  struct Range {
    const char16_t* start;
    const char16_t* end;
  } ranges[] = {{u"0X00000000", u"0X02000000"}, {u"0X04000000", u"0X42000000"}, {u"0XC2000000", u"0XC4000000"}};
  for (const Range& range : ranges) {
    ASSERT_TRUE(parser.Parse(CString(range.start), CString(range.end)));
    CArray<MEMORY_BASIC_INFORMATION> results;
    parser.GetResults(results);
    // Stops the test on an empty array, before the first and last records are indexed.
    ASSERT_GT(results.GetSize(), 0);
    DWORD_PTR first = 0, end = 0;
    ASSERT_TRUE(parser.ConvertStringAddressToValue(CString(range.start), first));
    ASSERT_TRUE(parser.ConvertStringAddressToValue(CString(range.end), end));
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(results[0].BaseAddress), first);
    for (INT_PTR i = 1; i < results.GetSize(); ++i) {
      EXPECT_EQ(reinterpret_cast<DWORD_PTR>(results[i].BaseAddress),
                reinterpret_cast<DWORD_PTR>(results[i - 1].BaseAddress) + results[i - 1].RegionSize)
          << i;
    }
    const MEMORY_BASIC_INFORMATION& last = results[results.GetUpperBound()];
    // The last region may run past the end of the range, so only reaching the end is required.
    EXPECT_GE(reinterpret_cast<DWORD_PTR>(last.BaseAddress) + last.RegionSize, end);
  }
}

}  // namespace
