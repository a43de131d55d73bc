/*
 * Drives the Win32-style file mapping calls end to end: a test opens a file or names no file at
 * all, creates a mapping, maps views, and writes through plain pointers. The results are then
 * checked from outside the view, with ReadFile on the same handle, with HostContent on the host's
 * copy, through a second view, or from a helper process. Handles and views are released in varying
 * orders on purpose, because how long the memory and the name live is part of what is tested.
 * GetLastError is read right after the call it belongs to, since a later call may replace the
 * code.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Kernel/tests/FileFixture.h"

namespace {

using FileMappings = FileFixture;

// Passing a constant through a DWORD gives both sides of EXPECT_EQ the same unsigned type,
// whatever type the constant itself has.
DWORD Err(DWORD code) { return code; }

TEST_F(FileMappings, WritesThroughAViewReachTheFile) {
  HANDLE file = CreateFileForMapping(u"\\Storage Card\\Map.bin", GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The size is passed as a high and a low half, so 0 and 0x20000 mean 128 KiB. CREATE_NEW left
  // the file empty, so the mapping has to extend it.
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 0x20000, nullptr);
  ASSERT_NE(mapping, nullptr);
  // A non-null handle does not tell a new mapping from an existing one; the last error does, with
  // ERROR_ALREADY_EXISTS for the latter.
  EXPECT_EQ(GetLastError(), Err(ERROR_SUCCESS));
  EXPECT_EQ(GetFileSize(file, nullptr), 0x20000u) << "the file grows to the mapping's size";

  auto* whole = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // Offset 0x10000 is the first one after zero on the 64 KiB grain, so second[0] and
  // whole[0x10000] are the same byte.
  auto* second = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0x10000, 16));
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(second, nullptr);
  std::memcpy(whole, "A-scan", 6);
  std::memcpy(second, "gate", 4);
  EXPECT_EQ(std::string(whole + 0x10000, 4), "gate") << "two views of one mapping share memory";
  // A flush may start inside a view, off any page boundary. A length of 0, as in the next call,
  // means up to the end of the view.
  EXPECT_TRUE(FlushViewOfFile(whole + 10, 100));
  EXPECT_TRUE(FlushViewOfFile(second, 0));

  // Views outlive their mapping handle.
  EXPECT_TRUE(CloseHandle(mapping));
  // 0x1FFFC + 4 = 0x20000, so this fills the last four bytes of the mapping, at a time when only
  // the views keep it alive.
  std::memcpy(whole + 0x1FFFC, "end!", 4);
  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_TRUE(UnmapViewOfFile(whole));

  char buffer[8] = {};
  DWORD n = 0;
  // Writes through a view do not move the file pointer, so this first read starts at offset 0.
  ASSERT_TRUE(ReadFile(file, buffer, 6, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "A-scan");
  SetFilePointer(file, 0x10000, nullptr, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "gate");
  SetFilePointer(file, -4, nullptr, FILE_END);
  ASSERT_TRUE(ReadFile(file, buffer, 4, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "end!");
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(HostContent("Storage Card/Map.bin").substr(0, 6), "A-scan");
}

TEST_F(FileMappings, AGrowableViewGrowsInPlace) {
  // The limit of 0x30000 lies between the growth that must succeed (0x12345) and the one that must
  // fill the disk (0x38000). Both stay below the 0x40000 reserved for the view, so the disk case
  // cannot fail for lack of address space.
  platform::SetVolumeSize(u"\\Storage Card", 1 << 20, 0x30000);
  HANDLE file = CreateFileForMapping(u"\\Storage Card\\Grow.bin", GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  ASSERT_NE(mapping, nullptr);
  // 0x40000 is the most the view may ever grow to, while the file starts at 100 bytes.
  // GrowViewOfFile hands back no new address, so base has to stay valid through every growth.
  auto* base = static_cast<char*>(platform::MapGrowableViewOfFile(mapping, 0x40000));
  ASSERT_NE(base, nullptr);
  std::memcpy(base + 90, "0123456789", 10);

  ASSERT_TRUE(platform::GrowViewOfFile(base, 0x12345));
  EXPECT_EQ(GetFileSize(file, nullptr), 0x12345u);
  EXPECT_EQ(std::string(base + 90, 10), "0123456789") << "what was written stays where it was";
  // The four bytes end at 0x12344, just inside the new size of 0x12345 and far past the original
  // 100.
  std::memcpy(base + 0x12340, "tail", 4);
  EXPECT_TRUE(platform::GrowViewOfFile(base, 0x1000)) << "a smaller size changes nothing";
  EXPECT_EQ(GetFileSize(file, nullptr), 0x12345u);
  EXPECT_TRUE(FlushViewOfFile(base, 0));

  // Each case breaks one rule: an address inside the view but not its start, a size one byte over
  // the reservation, and a size that fits the reservation but not the volume.
  struct Case {
    void* base;
    ULONGLONG size;
    DWORD error;
  } cases[] = {
      {base + 16, 0x20000, ERROR_INVALID_ADDRESS},
      {base, 0x40001, ERROR_NOT_ENOUGH_MEMORY},
      {base, 0x38000, ERROR_DISK_FULL},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::GrowViewOfFile(c.base, c.size));
    EXPECT_EQ(GetLastError(), Err(c.error));
  }
  // A refused growth must not leave the file partly extended.
  EXPECT_EQ(GetFileSize(file, nullptr), 0x12345u);

  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(UnmapViewOfFile(base));
  SetFilePointer(file, 0x12340, nullptr, FILE_BEGIN);
  char buffer[4];
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 4, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "tail");
  EXPECT_TRUE(CloseHandle(file));

  // Only a writable mapping of a file can grow.
  HANDLE memory = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  // The protection is PAGE_READWRITE, so the refusal can only come from there being no file behind
  // the mapping.
  EXPECT_EQ(platform::MapGrowableViewOfFile(memory, 0x10000), nullptr);
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));
  CloseHandle(memory);
}

TEST_F(FileMappings, CopyViewsAndReadOnlyMappingsLeaveTheFileAlone) {
  MakeFile("User/Palette.bin", std::string(4096, 'p'));
  HANDLE file = CreateFile(u"\\User\\Palette.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A read-only handle is enough for PAGE_WRITECOPY, as changes go to private pages and not to the
  // file. Size 0 takes the file's own 4096 bytes.
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0));
  auto* read = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(read, nullptr);
  copy[0] = 'X';
  EXPECT_EQ(read[0], 'p');
  EXPECT_TRUE(UnmapViewOfFile(copy));
  EXPECT_TRUE(UnmapViewOfFile(read));
  CloseHandle(mapping);
  CloseHandle(file);
  EXPECT_EQ(HostContent("User/Palette.bin"), std::string(4096, 'p'));
}

TEST_F(FileMappings, ErrorCodes) {
  MakeFile("User/Empty.bin");
  MakeFile("User/Small.bin", "small");
  HANDLE empty = CreateFile(u"\\User\\Empty.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE small = CreateFile(u"\\User\\Small.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(empty, INVALID_HANDLE_VALUE);
  ASSERT_NE(small, INVALID_HANDLE_VALUE);
  // The mapping takes the file's size of 5 bytes, which is why a 6-byte view in the table below is
  // already too long.
  HANDLE readOnly = CreateFileMapping(small, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(readOnly, nullptr);
  int local = 0;

  struct Case {
    const char* name;
    // Returns true when the call under test succeeded, so every case expects false. The lambdas
    // capture the handles by reference, which therefore must stay open until the loop is done.
    std::function<bool()> call;
    DWORD error;
  } cases[] = {
      {"empty file, no size", [&] { return CreateFileMapping(empty, nullptr, PAGE_READWRITE, 0, 0, nullptr) != nullptr; }, ERROR_FILE_INVALID},
      {"writable mapping of a read handle", [&] { return CreateFileMapping(small, nullptr, PAGE_READWRITE, 0, 0, nullptr) != nullptr; }, ERROR_ACCESS_DENIED},
      {"read-only mapping larger than the file", [&] { return CreateFileMapping(small, nullptr, PAGE_READONLY, 0, 100, nullptr) != nullptr; }, ERROR_ACCESS_DENIED},
      {"page-file mapping without a size", [&] { return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr) != nullptr; }, ERROR_INVALID_PARAMETER},
      {"unknown protection", [&] { return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 10, nullptr) != nullptr; }, ERROR_INVALID_PARAMETER},
      {"mapping of a closed handle", [&] { return CreateFileMapping(nullptr, nullptr, PAGE_READONLY, 0, 0, nullptr) != nullptr; }, ERROR_INVALID_HANDLE},
      {"name too long", [&] { return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10, std::u16string(300, u'n').c_str()) != nullptr; }, ERROR_FILENAME_EXCED_RANGE},
      {"write view of a read-only mapping", [&] { return MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0) != nullptr; }, ERROR_ACCESS_DENIED},
      {"view beyond the mapping", [&] { return MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 6) != nullptr; }, ERROR_ACCESS_DENIED},
      {"view offset beyond the mapping", [&] { return MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0x10000, 0) != nullptr; }, ERROR_ACCESS_DENIED},
      {"view at an offset off the 64 KiB grain", [&] {
         // Offset 4096 lies well within this 0x20000-byte mapping, so only its alignment can be at
         // fault. The error is saved and set again because CloseHandle may change it before the
         // loop looks.
         HANDLE m = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x20000, nullptr);
         void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 4096, 0);
         DWORD error = GetLastError();
         CloseHandle(m);
         SetLastError(error);
         return view != nullptr; }, ERROR_MAPPED_ALIGNMENT},
      {"view of a file handle", [&] { return MapViewOfFile(small, FILE_MAP_READ, 0, 0, 0) != nullptr; }, ERROR_INVALID_HANDLE},
      {"unmap what is not a view", [&] { return UnmapViewOfFile(&local) != 0; }, ERROR_INVALID_ADDRESS},
      {"flush what is not a view", [&] { return FlushViewOfFile(&local, 4) != 0; }, ERROR_INVALID_ADDRESS},
      {"open an absent name", [&] { return OpenFileMapping(FILE_MAP_READ, FALSE, u"No Such Map") != nullptr; }, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the code of the previous case, which could otherwise pass for this one's where two
    // neighbours expect the same error.
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), Err(c.error));
  }
  void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(view), 5), "small");
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The first unmap ended the view, so the same address is now as unknown as that of a local
  // variable.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), Err(ERROR_INVALID_ADDRESS));
  for (HANDLE h : {readOnly, empty, small}) EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileMappings, NamedPageFileMappingIsSharedWithAnotherProcess) {
  const char16_t* name = u"Acquisition Buffer/1";
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), Err(ERROR_SUCCESS));
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::strcpy(view, "probe 1");

  // The same name in this process is the same memory, whatever size is asked.
  HANDLE again = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 99999, name);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), Err(ERROR_ALREADY_EXISTS));
  auto* other = static_cast<const char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other, "probe 1");
  // 4097 is one byte over the 4096 of the first creation, though well within the 99999 asked for
  // later.
  EXPECT_EQ(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 4097), nullptr) << "the first size holds";
  EXPECT_TRUE(UnmapViewOfFile(other));
  EXPECT_TRUE(CloseHandle(again));

  // The helper gets the text it should find and the text to answer with. It has ended by the time
  // its result is compared, so the answer at offset 100 can be read without further waiting.
  ASSERT_EQ(RunHelper({"map", platform::ToUtf8(name), "probe 1", "answer from afar"}), 0);
  EXPECT_STREQ(view + 100, "answer from afar");

  HANDLE opened = OpenFileMapping(FILE_MAP_READ, FALSE, name);
  ASSERT_NE(opened, nullptr);
  // This handle has to be closed too, or it would keep the name alive past the check below.
  CloseHandle(opened);
  // The name goes with its last handle and view.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), Err(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileMappings, UnnamedAndFileMappingsByName) {
  HANDLE unnamed = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  ASSERT_NE(unnamed, nullptr);
  auto* a = static_cast<char*>(MapViewOfFile(unnamed, FILE_MAP_WRITE, 0, 0, 0));
  auto* b = static_cast<char*>(MapViewOfFile(unnamed, FILE_MAP_READ, 0, 0, 100));
  ASSERT_TRUE(a && b);
  // Byte 99 is the last of the 100, written through one view and read through the other.
  a[99] = 'q';
  EXPECT_EQ(b[99], 'q');
  UnmapViewOfFile(a);
  UnmapViewOfFile(b);
  CloseHandle(unnamed);

  HANDLE file = CreateFile(u"\\Temp\\Shared.log", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  HANDLE named = CreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 64, u"Event Log");
  ASSERT_NE(named, nullptr);
  // No file is given here, yet the existing name wins: the handle refers to the mapping of
  // Shared.log, and the size of 10 is not an error.
  HANDLE same = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10, u"Event Log");
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(GetLastError(), Err(ERROR_ALREADY_EXISTS));
  auto* view = static_cast<char*>(MapViewOfFile(same, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::memcpy(view, "logged", 6);
  UnmapViewOfFile(view);
  CloseHandle(same);
  CloseHandle(named);
  CloseHandle(file);
  // The text was written through the handle opened by name alone, so finding it in the file proves
  // that both handles share one file-backed mapping. Only the start is compared, as the file was
  // extended to 64 bytes.
  EXPECT_EQ(HostContent("Temp/Shared.log").substr(0, 6), "logged");
}

}  // namespace
