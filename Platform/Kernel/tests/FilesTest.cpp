#include <unistd.h>

#include <functional>
#include <vector>

#include "Platform/Kernel/FileFaults.h"
#include "Platform/Kernel/Sound.h"
#include "Platform/Kernel/tests/FileFixture.h"

namespace {

using Files = FileFixture;

DWORD Err(DWORD code) { return code; }

TEST_F(Files, CreateFileDispositions) {
  struct Case {
    const char* name;
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;
    const char* contentAfter;  // host content after the open, null when absent
  } cases[] = {
      {"create new, absent", CREATE_NEW, false, true, 0, ""},
      {"create new, present", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {"create always, absent", CREATE_ALWAYS, false, true, 0, ""},
      {"create always, present", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {"open existing, absent", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"open existing, present", OPEN_EXISTING, true, true, 0, "old"},
      {"open always, absent", OPEN_ALWAYS, false, true, 0, ""},
      {"open always, present", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {"truncate, absent", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"truncate, present", TRUNCATE_EXISTING, true, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Host("Temp/Probe.dat"));
    std::filesystem::remove(Host("Temp/probe.DAT"));
    if (c.exists) MakeFile("Temp/Probe.dat", "old");
    SetLastError(12345);
    HANDLE h = CreateFile(u"\\Temp\\probe.DAT", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(HostExists("Temp/Probe.dat") || HostExists("Temp/probe.DAT"), c.contentAfter != nullptr);
    if (c.contentAfter && c.exists) {
      EXPECT_EQ(HostContent("Temp/Probe.dat"), c.contentAfter);
    }
    // A new file keeps the case it was asked with.
    if (c.opens && !c.exists) {
      EXPECT_TRUE(HostExists("Temp/probe.DAT"));
    }
  }
}

TEST_F(Files, ErrorCodesOfTheFileCalls) {
  MakeFolder("Storage Card/Full");
  MakeFile("Storage Card/Full/Setup.cfg", std::string(20, 's'));
  MakeFile("Temp/Locked.dat", "locked");
  MakeFile("Temp/ReadOnly.dat", "ro");
  ::chmod(Host("Temp/ReadOnly.dat").c_str(), 0444);
  std::filesystem::remove(Host("Hard Disk"));

  HANDLE locked = CreateFile(u"\\Temp\\Locked.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  HANDLE writeOnly = CreateFile(u"\\Temp\\W.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
  HANDLE readOnly = CreateFile(u"\\Temp\\ReadOnly.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
  platform::SetVolumeSize(u"Flash Disk", 1000, 10);
  HANDLE onFull = CreateFile(u"\\Flash Disk\\Big.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(onFull, INVALID_HANDLE_VALUE);
  const char eleven[] = "0123456789";

  auto open = [](const char16_t* path, DWORD access, DWORD disposition) {
    HANDLE h = CreateFile(path, access, 0, nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  };
  auto find = [](const char16_t* pattern) {
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
  };
  struct Case {
    const char* name;
    std::function<bool()> call;
    DWORD error;
  } cases[] = {
      {"open absent file", [&] { return open(u"\\Temp\\none.dat", GENERIC_READ, OPEN_EXISTING); }, ERROR_FILE_NOT_FOUND},
      {"open in absent folder", [&] { return open(u"\\Temp\\none\\a.dat", GENERIC_READ, OPEN_ALWAYS); }, ERROR_PATH_NOT_FOUND},
      {"open in absent volume", [&] { return open(u"\\Hard Disk\\a.dat", GENERIC_WRITE, CREATE_ALWAYS); }, ERROR_PATH_NOT_FOUND},
      {"open a folder", [&] { return open(u"\\Storage Card\\Full", GENERIC_READ, OPEN_EXISTING); }, ERROR_ACCESS_DENIED},
      {"create new over a folder", [&] { return open(u"\\Storage Card\\Full", GENERIC_WRITE, CREATE_NEW); }, ERROR_FILE_EXISTS},
      {"open the root", [&] { return open(u"\\", GENERIC_READ, OPEN_EXISTING); }, ERROR_ACCESS_DENIED},
      {"create with trailing separator", [&] { return open(u"\\Temp\\new\\", GENERIC_WRITE, CREATE_NEW); }, ERROR_INVALID_NAME},
      {"open read-only file for write", [&] { return open(u"\\Temp\\ReadOnly.dat", GENERIC_WRITE, OPEN_EXISTING); }, ERROR_ACCESS_DENIED},
      {"open locked file", [&] { return open(u"\\Temp\\Locked.dat", GENERIC_READ, OPEN_EXISTING); }, ERROR_SHARING_VIOLATION},
      {"bad disposition", [&] { return open(u"\\Temp\\x.dat", GENERIC_READ, 9); }, ERROR_INVALID_PARAMETER},
      {"truncate without write access", [&] { return open(u"\\Temp\\Locked.dat", GENERIC_READ, TRUNCATE_EXISTING); }, ERROR_INVALID_PARAMETER},
      {"invalid name", [&] { return open(u"\\Temp\\a:b", GENERIC_WRITE, CREATE_ALWAYS); }, ERROR_INVALID_NAME},
      {"escaping path", [&] { return open(u"\\..\\etc\\passwd", GENERIC_READ, OPEN_EXISTING); }, ERROR_ACCESS_DENIED},
      {"state folder", [&] { return open(u"\\.platform\\x", GENERIC_WRITE, CREATE_ALWAYS); }, ERROR_ACCESS_DENIED},
      {"too long", [&] { return open((u"\\Temp\\" + std::u16string(300, u'x')).c_str(), GENERIC_READ, OPEN_EXISTING); }, ERROR_FILENAME_EXCED_RANGE},
      {"read a write-only handle", [&] { char b; DWORD n; return ReadFile(writeOnly, &b, 1, &n, nullptr) != 0; }, ERROR_ACCESS_DENIED},
      {"write a read-only handle", [&] { DWORD n; return WriteFile(readOnly, "x", 1, &n, nullptr) != 0; }, ERROR_ACCESS_DENIED},
      {"write from no buffer", [&] { DWORD n; return WriteFile(writeOnly, nullptr, 1, &n, nullptr) != 0; }, ERROR_NOACCESS},
      {"set end of a read handle", [&] { return SetEndOfFile(readOnly) != 0; }, ERROR_ACCESS_DENIED},
      {"flush a read handle", [&] { return FlushFileBuffers(readOnly) != 0; }, ERROR_ACCESS_DENIED},
      {"write beyond the volume", [&] { DWORD n; return WriteFile(onFull, eleven, 11, &n, nullptr) != 0; }, ERROR_DISK_FULL},
      {"close a file twice", [&] {
         HANDLE h = CreateFile(u"\\Temp\\Twice.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
         CloseHandle(h);
         return CloseHandle(h) != 0; }, ERROR_INVALID_HANDLE},
      {"read a closed handle", [&] { char b; DWORD n; return ReadFile(nullptr, &b, 1, &n, nullptr) != 0; }, ERROR_INVALID_HANDLE},
      {"seek before the start", [&] { return SetFilePointer(locked, -1, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; }, ERROR_NEGATIVE_SEEK},
      {"seek with a bad method", [&] { return SetFilePointer(locked, 0, nullptr, 7) != INVALID_SET_FILE_POINTER; }, ERROR_INVALID_PARAMETER},
      {"find nothing", [&] { return find(u"\\Storage Card\\Full\\*.dat"); }, ERROR_FILE_NOT_FOUND},
      {"find in absent folder", [&] { return find(u"\\Storage Card\\None\\*"); }, ERROR_PATH_NOT_FOUND},
      {"find with trailing separator", [&] { return find(u"\\Storage Card\\Full\\"); }, ERROR_FILE_NOT_FOUND},
      {"close a find twice", [&] { WIN32_FIND_DATA d; HANDLE h = FindFirstFile(u"\\Temp\\*", &d); FindClose(h); return FindClose(h) != 0; }, ERROR_INVALID_HANDLE},
      {"find close on a file", [&] { return FindClose(locked) != 0; }, ERROR_INVALID_HANDLE},
      {"create existing folder", [&] { return CreateDirectory(u"\\Storage Card\\Full", nullptr) != 0; }, ERROR_ALREADY_EXISTS},
      {"create folder over a file", [&] { return CreateDirectory(u"\\Temp\\Locked.dat", nullptr) != 0; }, ERROR_ALREADY_EXISTS},
      {"create folder in absent folder", [&] { return CreateDirectory(u"\\Temp\\a\\b", nullptr) != 0; }, ERROR_PATH_NOT_FOUND},
      {"remove full folder", [&] { return RemoveDirectory(u"\\Storage Card\\Full") != 0; }, ERROR_DIR_NOT_EMPTY},
      {"remove a file as folder", [&] { return RemoveDirectory(u"\\Temp\\Locked.dat") != 0; }, ERROR_DIRECTORY},
      {"remove absent folder", [&] { return RemoveDirectory(u"\\Temp\\gone") != 0; }, ERROR_FILE_NOT_FOUND},
      {"remove a volume", [&] { return RemoveDirectory(u"\\Network") != 0; }, ERROR_ACCESS_DENIED},
      {"remove the root", [&] { return RemoveDirectory(u"\\") != 0; }, ERROR_ACCESS_DENIED},
      {"delete absent file", [&] { return DeleteFile(u"\\Temp\\none.dat") != 0; }, ERROR_FILE_NOT_FOUND},
      {"delete in absent folder", [&] { return DeleteFile(u"\\Temp\\none\\a.dat") != 0; }, ERROR_PATH_NOT_FOUND},
      {"delete a folder", [&] { return DeleteFile(u"\\Storage Card\\Full") != 0; }, ERROR_ACCESS_DENIED},
      {"delete an open file", [&] { return DeleteFile(u"\\Temp\\Locked.dat") != 0; }, ERROR_SHARING_VIOLATION},
      {"delete read-only file", [&] { return DeleteFile(u"\\Temp\\ReadOnly.dat") != 0; }, ERROR_ACCESS_DENIED},
      {"move onto existing", [&] { return MoveFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\Temp\\ReadOnly.dat") != 0; }, ERROR_ALREADY_EXISTS},
      {"move absent file", [&] { return MoveFile(u"\\Temp\\none.dat", u"\\Temp\\x.dat") != 0; }, ERROR_FILE_NOT_FOUND},
      {"move into absent folder", [&] { return MoveFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\Temp\\no\\x.dat") != 0; }, ERROR_PATH_NOT_FOUND},
      {"move an open file", [&] { return MoveFile(u"\\Temp\\Locked.dat", u"\\Temp\\x.dat") != 0; }, ERROR_SHARING_VIOLATION},
      {"move a volume", [&] { return MoveFile(u"\\Storage Card", u"\\Card") != 0; }, ERROR_ACCESS_DENIED},
      {"move a folder into itself", [&] { return MoveFile(u"\\Storage Card\\Full", u"\\Storage Card\\Full\\In") != 0; }, ERROR_ACCESS_DENIED},
      {"copy onto existing", [&] { return CopyFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\Temp\\Locked.dat", TRUE) != 0; }, ERROR_FILE_EXISTS},
      {"copy over read-only", [&] { return CopyFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\Temp\\ReadOnly.dat", FALSE) != 0; }, ERROR_ACCESS_DENIED},
      {"copy absent file", [&] { return CopyFile(u"\\Temp\\none.dat", u"\\Temp\\x.dat", FALSE) != 0; }, ERROR_FILE_NOT_FOUND},
      {"copy a folder", [&] { return CopyFile(u"\\Storage Card\\Full", u"\\Temp\\x.dat", FALSE) != 0; }, ERROR_ACCESS_DENIED},
      {"copy onto itself", [&] { return CopyFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\STORAGE CARD\\full\\setup.cfg", FALSE) != 0; }, ERROR_SHARING_VIOLATION},
      {"copy onto a full volume", [&] { return CopyFile(u"\\Storage Card\\Full\\Setup.cfg", u"\\Flash Disk\\Setup.cfg", FALSE) != 0; }, ERROR_DISK_FULL},
      {"attributes of absent file", [&] { return GetFileAttributes(u"\\Temp\\none.dat") != INVALID_FILE_ATTRIBUTES; }, ERROR_FILE_NOT_FOUND},
      {"attributes in absent folder", [&] { return GetFileAttributes(u"\\Temp\\none\\a") != INVALID_FILE_ATTRIBUTES; }, ERROR_PATH_NOT_FOUND},
      {"attributes with a trailing separator on a file", [&] { return GetFileAttributes(u"\\Temp\\Locked.dat\\") != INVALID_FILE_ATTRIBUTES; }, ERROR_INVALID_NAME},
      {"set attributes of absent file", [&] { return SetFileAttributes(u"\\Temp\\none.dat", 0) != 0; }, ERROR_FILE_NOT_FOUND},
      {"free space of absent volume", [&] { return GetDiskFreeSpaceEx(u"\\Hard Disk", nullptr, nullptr, nullptr) != 0; }, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), Err(c.error));
  }
  EXPECT_EQ(SetFilePointer(locked, 0, nullptr, FILE_CURRENT), 0u) << "a failed seek does not move";
  EXPECT_TRUE(HostExists("Storage Card/Full/Setup.cfg"));
  EXPECT_FALSE(HostExists("Flash Disk/Setup.cfg")) << "a failed copy leaves no target";
  EXPECT_EQ(HostContent("Temp/ReadOnly.dat"), "ro");
  for (HANDLE h : {locked, writeOnly, readOnly, onFull}) EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Files, ReadWriteSeekAndSize) {
  HANDLE h = CreateFile(u"\\Flash Disk\\Data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        CREATE_NEW, FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "6789");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 0u) << "reading at the end is success with nothing read";

  // Past 4 GiB through the high part: the size follows SetEndOfFile (sparse on the host).
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 16u);
  EXPECT_EQ(sizeHigh, 1u);
  high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 16u);
  EXPECT_EQ(high, 1);
  SetLastError(99);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER)
      << "a position past 32 bits needs the high part";
  EXPECT_EQ(GetLastError(), Err(ERROR_INVALID_PARAMETER));

  // A position of 0xFFFFFFFF is a success told by NO_ERROR.
  high = 0;
  EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), Err(NO_ERROR));
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), Err(NO_ERROR));

  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(info.nFileSizeLow, 4u);
  EXPECT_EQ(info.nFileSizeHigh, 0u);
  EXPECT_EQ(info.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(HostContent("Flash Disk/Data.bin"), "0123");
}

TEST_F(Files, ShareModesBetweenHandles) {
  MakeFile("Temp/Shared.dat", "x");
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool secondOpens;
  } cases[] = {
      {R, SR, R, SR, true},
      {R, 0, R, SR, false},          // the first shares nothing
      {R, SR, R, 0, false},          // the second would deny the first its reading
      {R, SR, W, SR, false},         // the first does not share writing
      {R, SR | SW, W, SR, true},
      {W, SR, R, SR, false},         // the second does not share the first's writing
      {W, SR, R, SR | SW, true},
      {RW, SR | SW, RW, SR | SW, true},
      {0, 0, RW, 0, true},           // a handle without data access takes no part
      {RW, 0, 0, 0, true},
      {R, SR | SD, DELETE, SR, true},
      {R, SR, DELETE | R, SR, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then "
                                    << c.access2 << "/" << c.share2);
    HANDLE first = CreateFile(u"\\Temp\\Shared.dat", c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = CreateFile(u"\\TEMP\\shared.dat", c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), Err(ERROR_SHARING_VIOLATION));
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
  }
  // Closing the last handle ends the restriction; deleting needs every handle to share delete.
  HANDLE h = CreateFile(u"\\Temp\\Shared.dat", R, SR | SD, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_TRUE(DeleteFile(u"\\Temp\\Shared.dat"));
  CloseHandle(h);
  EXPECT_FALSE(HostExists("Temp/Shared.dat"));
}

// The same rules hold between programs: one program's handle decides what another may do, until
// it is closed or its program ends, however it ends.
TEST_F(Files, ShareModesHoldBetweenPrograms) {
  MakeFile("Temp/Setup.hxt", "x");
  const std::string path = "\\Temp\\Setup.hxt";
  const int violation = static_cast<int>(ERROR_SHARING_VIOLATION);
  HANDLE h = CreateFile(u"\\Temp\\Setup.hxt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunHelper({"open", path, "r", "rw", "close"}), 0) << "others may read it";
  EXPECT_EQ(RunHelper({"open", path, "w", "rw", "close"}), violation) << "but not write it";
  EXPECT_EQ(RunHelper({"open", path, "r", "r", "close"}), violation) << "nor refuse our writing";
  EXPECT_EQ(RunHelper({"delete", path}), violation);
  CloseHandle(h);
  EXPECT_EQ(RunHelper({"open", path, "rw", "0", "close"}), 0);

  struct Case {
    const char* end;
    int exitCode;
  } ends[] = {{"exit", 0}, {"crash", -1}};
  for (const Case& c : ends) {
    SCOPED_TRACE(c.end);
    ASSERT_EQ(RunHelper({"open", path, "rw", "0", c.end}), c.exitCode);
    HANDLE after = CreateFile(u"\\Temp\\Setup.hxt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(after, INVALID_HANDLE_VALUE) << "the program's end released its handle";
    EXPECT_EQ(RunHelper({"open", path, "r", "rw", "close"}), violation) << "ours shares nothing";
    CloseHandle(after);
  }
  EXPECT_EQ(RunHelper({"delete", path}), 0);
  EXPECT_FALSE(HostExists("Temp/Setup.hxt"));
}

TEST_F(Files, ReadOnlyIsRealAndEnforced) {
  ASSERT_TRUE(Write(u"\\User\\Report.txt", "report"));
  ASSERT_TRUE(Write(u"\\User\\Other.txt", "other"));
  ASSERT_TRUE(SetFileAttributes(u"\\user\\report.TXT", FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(::stat(Host("User/Report.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u) << "stored as the host mode";
  EXPECT_EQ(GetFileAttributes(u"\\User\\Report.txt"),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

  struct Case {
    const char* name;
    std::function<bool()> call;
  } refused[] = {
      {"open for write", [] { HANDLE h = CreateFile(u"\\User\\Report.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr); return h != INVALID_HANDLE_VALUE && CloseHandle(h); }},
      {"open for delete", [] { HANDLE h = CreateFile(u"\\User\\Report.txt", DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr); return h != INVALID_HANDLE_VALUE && CloseHandle(h); }},
      {"create always", [] { HANDLE h = CreateFile(u"\\User\\Report.txt", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr); return h != INVALID_HANDLE_VALUE && CloseHandle(h); }},
      {"delete", [] { return DeleteFile(u"\\User\\Report.txt") != 0; }},
      {"copy over", [] { return CopyFile(u"\\User\\Other.txt", u"\\User\\Report.txt", FALSE) != 0; }},
      {"stream for write", [] { FILE* f = _wfopen(u"\\User\\Report.txt", u"r+"); return f && fclose(f) == 0; }},
      {"stream remove", [] { return _wremove(u"\\User\\Report.txt") == 0; }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
  }
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFile(u"\\User\\Other.txt", u"\\User\\Report.txt"));
  EXPECT_EQ(GetLastError(), Err(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Read(u"\\User\\Report.txt"), "report");

  // Reading, renaming and copying from it stay allowed; a copy keeps the attribute.
  ASSERT_TRUE(MoveFile(u"\\User\\Report.txt", u"\\User\\Final.txt"));
  ASSERT_TRUE(CopyFile(u"\\User\\Final.txt", u"\\User\\Copy.txt", TRUE));
  EXPECT_EQ(GetFileAttributes(u"\\User\\Copy.txt") & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributes(u"\\User\\Final.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(u"\\User\\Final.txt"));

  // A file created read-only can still be written through the handle that created it.
  HANDLE h = CreateFile(u"\\User\\Fresh.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributes(u"\\User\\Fresh.txt") & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// A link inside the root stands for its target wherever a call asks what the item is: its
// attributes, whether it may be opened or written, what a replace may do to it. A replace moves
// the new file into the link's entry and leaves the target as it was.
TEST_F(Files, ALinkInsideTheRootAnswersForItsTarget) {
  ASSERT_TRUE(Write(u"\\User\\Locked.txt", "locked"));
  ASSERT_TRUE(Write(u"\\User\\Open.txt", "open"));
  ASSERT_TRUE(SetFileAttributes(u"\\User\\Locked.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectory(u"\\User\\Folder", nullptr));
  ASSERT_EQ(::symlink("Locked.txt", Host("User/ToLocked").c_str()), 0);
  ASSERT_EQ(::symlink("Open.txt", Host("User/ToOpen").c_str()), 0);
  ASSERT_EQ(::symlink("Folder", Host("User/ToFolder").c_str()), 0);

  EXPECT_EQ(GetFileAttributes(u"\\User\\ToLocked"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(u"\\User\\ToOpen"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(u"\\User\\ToFolder"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  HANDLE h = CreateFile(u"\\User\\ToLocked", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << "a link to a file opens for reading";
  CloseHandle(h);
  EXPECT_EQ(CreateFile(u"\\User\\ToLocked", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFile(u"\\User\\ToLocked"));
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));

  ASSERT_TRUE(Write(u"\\User\\New.txt", "new"));
  EXPECT_FALSE(MoveFileEx(u"\\User\\New.txt", u"\\User\\ToLocked", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(MoveFileEx(u"\\User\\New.txt", u"\\User\\ToOpen", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  struct stat st;
  ASSERT_EQ(::lstat(Host("User/ToOpen").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the new file took the link's entry";
  EXPECT_EQ(Read(u"\\User\\ToOpen"), "new");
  EXPECT_EQ(Read(u"\\User\\Open.txt"), "open");
  EXPECT_EQ(Read(u"\\User\\Locked.txt"), "locked");
}

struct ProgressLog {
  std::vector<std::pair<DWORD, LONGLONG>> calls;  // reason, bytes transferred
  LONGLONG total = 0;
  size_t answerAt = SIZE_MAX;  // the call that gets `answer`
  DWORD answer = PROGRESS_CONTINUE;
  BOOL* cancel = nullptr;      // set instead of answering, when given
};

DWORD CALLBACK Progress(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER,
                        LARGE_INTEGER, DWORD stream, DWORD reason, HANDLE source, HANDLE target,
                        LPVOID data) {
  auto* log = static_cast<ProgressLog*>(data);
  EXPECT_EQ(stream, 1u);
  EXPECT_NE(platform::LookupHandle(source), nullptr);
  EXPECT_NE(platform::LookupHandle(target), nullptr);
  log->total = total.QuadPart;
  log->calls.emplace_back(reason, transferred.QuadPart);
  if (log->calls.size() - 1 == log->answerAt) {
    if (log->cancel) {
      *log->cancel = TRUE;
      return PROGRESS_CONTINUE;
    }
    return log->answer;
  }
  return PROGRESS_CONTINUE;
}

TEST_F(Files, CopyFileExReportsProgressAndCancels) {
  std::string content(200 * 1024, 'u');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  MakeFile("Storage Card/Scan.dat", content);

  ProgressLog full;
  ASSERT_TRUE(CopyFileEx(u"\\Storage Card\\Scan.dat", u"\\User\\Scan.dat", Progress, &full, nullptr, 0));
  EXPECT_EQ(HostContent("User/Scan.dat"), content);
  EXPECT_EQ(full.total, static_cast<LONGLONG>(content.size()));
  ASSERT_EQ(full.calls.size(), 5u);  // the stream, then four chunks of 64 KiB at most
  EXPECT_EQ(full.calls[0], std::make_pair(DWORD{CALLBACK_STREAM_SWITCH}, LONGLONG{0}));
  EXPECT_EQ(full.calls[1], std::make_pair(DWORD{CALLBACK_CHUNK_FINISHED}, LONGLONG{65536}));
  EXPECT_EQ(full.calls.back().second, static_cast<LONGLONG>(content.size()));

  struct Case {
    const char* name;
    DWORD answer;
    bool useCancelFlag;
    bool targetKept;
    size_t calls;
  } cases[] = {
      {"cancel", PROGRESS_CANCEL, false, false, 3},
      {"stop", PROGRESS_STOP, false, true, 3},
      {"cancel flag", PROGRESS_CONTINUE, true, false, 3},
      {"quiet", PROGRESS_QUIET, false, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Host("User/Part.dat"));
    BOOL cancel = FALSE;
    ProgressLog log;
    log.answerAt = 2;
    log.answer = c.answer;
    if (c.useCancelFlag) log.cancel = &cancel;
    BOOL ok = CopyFileEx(u"\\Storage Card\\Scan.dat", u"\\User\\Part.dat", Progress, &log, &cancel, 0);
    bool aborted = c.answer != PROGRESS_QUIET;
    EXPECT_EQ(ok, aborted ? FALSE : TRUE);
    if (aborted) {
      EXPECT_EQ(GetLastError(), Err(ERROR_REQUEST_ABORTED));
    }
    EXPECT_EQ(HostExists("User/Part.dat"), c.targetKept);
    EXPECT_EQ(log.calls.size(), c.calls);
    if (c.answer == PROGRESS_STOP) {
      EXPECT_EQ(HostContent("User/Part.dat").size(), 2u * 65536);
    }
    if (c.answer == PROGRESS_QUIET) {
      EXPECT_EQ(HostContent("User/Part.dat"), content);
    }
  }

  // Set before the copy starts: nothing is copied.
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyFileEx(u"\\Storage Card\\Scan.dat", u"\\User\\Early.dat", nullptr, nullptr, &cancel, 0));
  EXPECT_EQ(GetLastError(), Err(ERROR_REQUEST_ABORTED));
  EXPECT_FALSE(HostExists("User/Early.dat"));
  EXPECT_FALSE(CopyFileEx(u"\\Storage Card\\Scan.dat", u"\\User\\Scan.dat", nullptr, nullptr,
                          nullptr, COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(GetLastError(), Err(ERROR_FILE_EXISTS));
}

TEST_F(Files, FindListsMatchingNamesWithTheirRecords) {
  std::filesystem::remove(Host("Hard Disk"));
  MakeFolder("Storage Card/Setups/Old");
  MakeFile("Storage Card/Setups/Weld B.cfg", "bb");
  MakeFile("Storage Card/Setups/weld a.CFG", "a");
  MakeFile("Storage Card/Setups/README", "readme");
  MakeFile("Storage Card/Setups/Weld.cfg.bak", "");
  MakeFile("Storage Card/Setups/bad:name.cfg", "");  // the board could not spell it
  platform::PlatformStateDir();

  auto list = [](const char16_t* pattern) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(data.cFileName); while (FindNextFile(h, &data));
    EXPECT_EQ(GetLastError(), Err(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  };
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(list(u"\\Storage Card\\Setups\\*"),
            (Names{u"Old", u"README", u"weld a.CFG", u"Weld B.cfg", u"Weld.cfg.bak"}));
  EXPECT_EQ(list(u"\\storage card\\SETUPS\\*.*"),
            (Names{u"Old", u"README", u"weld a.CFG", u"Weld B.cfg", u"Weld.cfg.bak"}));
  EXPECT_EQ(list(u"/Storage Card/Setups/*.cfg"), (Names{u"weld a.CFG", u"Weld B.cfg"}));
  EXPECT_EQ(list(u"\\Storage Card\\Setups\\weld ?.cfg"), (Names{u"weld a.CFG", u"Weld B.cfg"}));
  EXPECT_EQ(list(u"\\Storage Card\\Setups\\WELD B.CFG"), (Names{u"Weld B.cfg"}));
  EXPECT_EQ(list(u"\\Storage Card\\Setups"), (Names{u"Setups"}));
  EXPECT_EQ(list(u"\\*"), (Names{u"Flash Disk", u"Network", u"Storage Card", u"System", u"Temp",
                                 u"User", u"Windows"}))
      << "the root lists the volumes present, never the platform's own folder";

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(u"\\Storage Card\\Setups\\Weld B.cfg", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(data.nFileSizeLow, 2u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_NE(platform::FileTimeToQuad(data.ftLastWriteTime), 0u);
  FindClose(h);
  h = FindFirstFile(u"\\Storage*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));
  FindClose(h);
  EXPECT_EQ(GetFileAttributes(u"\\Temp"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\Setups\\Old"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes(u"\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(Files, FoldersMovesAndCase) {
  ASSERT_TRUE(CreateDirectory(u"\\Flash Disk\\Logs", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\flash disk\\LOGS\\Day 1\\", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(Host("Flash Disk/Logs/Day 1")));
  ASSERT_TRUE(Write(u"\\Flash Disk\\Logs\\Day 1\\Events.log", "e"));

  // Moving a folder carries its content; the case of a name can be changed in place.
  ASSERT_TRUE(MoveFile(u"\\Flash Disk\\Logs\\Day 1", u"\\Flash Disk\\Logs\\Archive"));
  EXPECT_EQ(Read(u"\\Flash Disk\\Logs\\Archive\\events.log"), "e");
  ASSERT_TRUE(MoveFile(u"\\Flash Disk\\Logs\\Archive\\events.log", u"\\Flash Disk\\Logs\\Archive\\EVENTS.LOG"));
  EXPECT_TRUE(HostExists("Flash Disk/Logs/Archive/EVENTS.LOG"));
  EXPECT_FALSE(HostExists("Flash Disk/Logs/Archive/Events.log"));
  ASSERT_TRUE(MoveFile(u"\\Flash Disk\\Logs\\Archive\\EVENTS.LOG", u"\\Temp\\Moved.log"));
  EXPECT_EQ(Read(u"\\Temp\\Moved.log"), "e");

  EXPECT_TRUE(RemoveDirectory(u"\\Flash Disk\\Logs\\Archive\\"));
  EXPECT_TRUE(RemoveDirectory(u"\\Flash Disk\\Logs"));
  EXPECT_FALSE(HostExists("Flash Disk/Logs"));

  // A new name that differs only in case is the same file.
  HANDLE h = CreateFile(u"\\TEMP\\MOVED.LOG", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), Err(ERROR_FILE_EXISTS));
}

TEST_F(Files, MoveFileExReplacesAFileInOneStep) {
  ASSERT_TRUE(Write(u"\\User\\Setup.new", "new content"));
  ASSERT_TRUE(Write(u"\\User\\Setup.hxt", "old"));
  EXPECT_FALSE(MoveFileEx(u"\\User\\Setup.new", u"\\User\\Setup.hxt", 0));
  EXPECT_EQ(GetLastError(), Err(ERROR_ALREADY_EXISTS)) << "without the flag it is MoveFile";
  EXPECT_FALSE(MoveFileEx(u"\\User\\Setup.new", u"\\User\\Setup.hxt", 0x100));
  EXPECT_EQ(GetLastError(), Err(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(MoveFileEx(u"\\User\\Setup.new", u"\\user\\SETUP.HXT",
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(Read(u"\\User\\Setup.hxt"), "new content");
  EXPECT_FALSE(HostExists("User/Setup.new"));
  EXPECT_TRUE(HostExists("User/Setup.hxt")) << "the replaced file keeps its stored name";
  ASSERT_TRUE(MoveFileEx(u"\\User\\Setup.hxt", u"\\User\\Fresh.hxt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read(u"\\User\\Fresh.hxt"), "new content") << "nothing in the way: a plain move";

  // What stands in the way and cannot be replaced.
  ASSERT_TRUE(Write(u"\\User\\A.dat", "a"));
  ASSERT_TRUE(Write(u"\\User\\Locked.dat", "locked"));
  ASSERT_TRUE(SetFileAttributes(u"\\User\\Locked.dat", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectory(u"\\User\\Folder", nullptr));
  struct Case {
    LPCWSTR target;
    DWORD error;
  } cases[] = {
      {u"\\User\\Locked.dat", ERROR_ACCESS_DENIED},
      {u"\\User\\Folder", ERROR_ACCESS_DENIED},
      {u"\\User\\Fresh.hxt", ERROR_SHARING_VIOLATION},
  };
  HANDLE inUse = CreateFile(u"\\User\\Fresh.hxt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
  for (const Case& c : cases) {
    EXPECT_FALSE(MoveFileEx(u"\\User\\A.dat", c.target, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), Err(c.error));
  }
  CloseHandle(inUse);
  EXPECT_EQ(Read(u"\\User\\A.dat"), "a");
  EXPECT_EQ(Read(u"\\User\\Locked.dat"), "locked");

  // Another volume: the copy replaces the file there and the space follows.
  platform::SetVolumeSize(u"\\Storage Card", 1000, 1000);
  HANDLE there = CreateFile(u"\\Storage Card\\A.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(there, "0123456789", 10, &n, nullptr));
  CloseHandle(there);
  ASSERT_TRUE(MoveFileEx(u"\\User\\A.dat", u"\\Storage Card\\A.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read(u"\\Storage Card\\A.dat"), "a");
  EXPECT_FALSE(HostExists("User/A.dat"));
  ULARGE_INTEGER free;
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", nullptr, nullptr, &free));
  EXPECT_EQ(free.QuadPart, 999u);
}

TEST_F(Files, FileTimesRoundTrip) {
  HANDLE h = CreateFile(u"\\User\\Timed.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME written = platform::FileTimeFromUnix(1500000000, 123456700);
  FILETIME accessed = platform::FileTimeFromUnix(1600000000, 0);
  ASSERT_TRUE(SetFileTime(h, nullptr, &accessed, &written));
  FILETIME created{}, gotAccessed{}, gotWritten{};
  ASSERT_TRUE(GetFileTime(h, &created, &gotAccessed, &gotWritten));
  EXPECT_EQ(platform::FileTimeToQuad(gotWritten), platform::FileTimeToQuad(written));
  EXPECT_EQ(platform::FileTimeToQuad(gotAccessed), platform::FileTimeToQuad(accessed));
  EXPECT_NE(platform::FileTimeToQuad(created), 0u);
  CloseHandle(h);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesEx(u"\\User\\Timed.dat", GetFileExInfoStandard, &data));
  EXPECT_EQ(platform::FileTimeToQuad(data.ftLastWriteTime), platform::FileTimeToQuad(written));

  h = CreateFile(u"\\User\\Timed.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &written));
  EXPECT_EQ(GetLastError(), Err(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

// A volume's size is the board's disk, the same for every program of the root: another program
// sees the size given here, its writes take from the same free space, and a reset is seen too.
TEST_F(Files, VolumeSizesAreSharedByThePrograms) {
  platform::SetVolumeSize(u"User", 4096, 1000);
  EXPECT_EQ(RunHelper({"space", "\\User", "4096", "1000"}), 0);
  EXPECT_EQ(RunHelper({"write", "\\User\\Log.dat", "600"}), 0);
  ULARGE_INTEGER total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\User", nullptr, &total, &free));
  EXPECT_EQ(total.QuadPart, 4096u);
  EXPECT_EQ(free.QuadPart, 400u) << "the other program's write is counted";
  EXPECT_EQ(RunHelper({"write", "\\User\\More.dat", "500"}), 122) << "the other program finds the volume full";
  EXPECT_EQ(RunHelper({"write", "\\Storage Card\\More.dat", "500"}), 0) << "other volumes are not concerned";
  ASSERT_TRUE(DeleteFile(u"\\User\\Log.dat"));
  EXPECT_EQ(RunHelper({"space", "\\User", "4096", "1000"}), 0) << "a deletion here frees it there";
  platform::ResetVolumeSizes();
  EXPECT_EQ(RunHelper({"space", "\\User", "4096", "1000"}), 123) << "back to the host's sizes";
}

TEST_F(Files, VolumeSizesBoundWrites) {
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u) << "the host's real sizes by default";

  platform::SetVolumeSize(u"\\Storage Card", 1 << 20, 100);
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\storage card\\", &available, &total, &free));
  EXPECT_EQ(total.QuadPart, 1u << 20);
  EXPECT_EQ(free.QuadPart, 100u);
  EXPECT_EQ(available.QuadPart, 100u);

  HANDLE h = CreateFile(u"\\Storage Card\\Scan.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string block(60, 'b');
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, block.data(), 60, &n, nullptr));
  EXPECT_FALSE(WriteFile(h, block.data(), 60, &n, nullptr));
  EXPECT_EQ(GetLastError(), Err(ERROR_DISK_FULL));
  EXPECT_EQ(n, 0u);
  // Overwriting does not grow the file; the rest still fits.
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(h, block.data(), 60, &n, nullptr));
  EXPECT_TRUE(WriteFile(h, block.data(), 40, &n, nullptr));
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card\\Scan.dat", nullptr, nullptr, &free));
  EXPECT_EQ(free.QuadPart, 0u);
  CloseHandle(h);
  // Other volumes are not concerned, and deleting gives the space back.
  EXPECT_TRUE(Write(u"\\User\\Big.dat", std::string(1000, 'x')));
  ASSERT_TRUE(DeleteFile(u"\\Storage Card\\Scan.dat"));
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\Storage Card", nullptr, nullptr, &free));
  EXPECT_EQ(free.QuadPart, 100u);
  EXPECT_FALSE(MoveFile(u"\\User\\Big.dat", u"\\Storage Card\\Big.dat"));
  EXPECT_EQ(GetLastError(), Err(ERROR_DISK_FULL));
  EXPECT_TRUE(HostExists("User/Big.dat"));
}

TEST_F(Files, TempPathAndBoot) {
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetTempPath(MAX_PATH, buffer), 6u);
  EXPECT_EQ(std::u16string(buffer), u"\\Temp\\");
  EXPECT_EQ(GetTempPath(6, buffer), 7u) << "too small: the size it needs";

  MakeFolder("Temp/Deep/Deeper");
  MakeFile("Temp/Deep/Deeper/a.txt", "a");
  MakeFile("Temp/FatalError.msg", "fatal");
  ::chmod(Host("Temp/FatalError.msg").c_str(), 0444);
  MakeFile("Storage Card/Keep.dat", "keep");
  ASSERT_EQ(::symlink(Host("Storage Card").c_str(), Host("Temp/Card").c_str()), 0);
  platform::PlatformBoot();
  EXPECT_TRUE(std::filesystem::is_directory(Host("Temp")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("Temp")));
  EXPECT_EQ(HostContent("Storage Card/Keep.dat"), "keep") << "links are removed, not followed";

  std::filesystem::remove(Host("Temp"));
  platform::PlatformBoot();
  EXPECT_TRUE(std::filesystem::is_directory(Host("Temp")));
}

}  // namespace

TEST(SoundTest, OnlyWaveFilesOfTheFileSystemPlay) {
  platform::TemporaryRoot root;
  platform::ForgetPlayedSounds();
  auto put = [](const char16_t* path, const std::string& bytes) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
  };
  put(u"\\Temp\\beep.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
  put(u"\\Temp\\text.wav", "not a sound at all");
  EXPECT_TRUE(PlaySound(u"\\Temp\\beep.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySound(u"\\Temp\\text.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySound(u"\\Temp\\absent.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySound(u"\\Temp\\beep.wav", nullptr, SND_ASYNC)) << "not a file name";
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  EXPECT_EQ(platform::PlayedSounds(), (std::vector<std::u16string>{u"\\Temp\\beep.wav"}));
  platform::ForgetPlayedSounds();
  EXPECT_TRUE(platform::PlayedSounds().empty());
}

namespace {

// Every call that changes a file spends one change of the budget; once it is spent the volume
// acts as if its power had gone: changes fail with ERROR_NOT_READY, reads still answer.
TEST_F(Files, FileChangesFailOnceTheBudgetIsSpent) {
  MakeFile("Temp/Old.txt", "old");
  MakeFile("Temp/Kept.txt", "kept");
  struct Case {
    const char* name;
    std::function<bool()> change;
  };
  const std::vector<Case> cases = {
      {"create for writing",
       [] {
         HANDLE file = CreateFileW(u"\\Temp\\New.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
         if (file == INVALID_HANDLE_VALUE) return false;
         CloseHandle(file);
         return true;
       }},
      {"delete", [] { return DeleteFileW(u"\\Temp\\New.txt") != FALSE; }},
      {"move", [] { return MoveFileW(u"\\Temp\\Old.txt", u"\\Temp\\Moved.txt") != FALSE; }},
      {"replace", [] { return MoveFileExW(u"\\Temp\\Moved.txt", u"\\Temp\\Kept.txt", MOVEFILE_REPLACE_EXISTING) != FALSE; }},
      {"make a folder", [] { return CreateDirectoryW(u"\\Temp\\Folder", nullptr) != FALSE; }},
      {"remove a folder", [] { return RemoveDirectoryW(u"\\Temp\\Folder") != FALSE; }},
      {"attributes", [] { return SetFileAttributesW(u"\\Temp\\Kept.txt", FILE_ATTRIBUTE_NORMAL) != FALSE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FailFileChangesAfter(0);
    SetLastError(0);
    EXPECT_FALSE(c.change());
    EXPECT_EQ(GetLastError(), Err(ERROR_NOT_READY));
    platform::FailFileChangesAfter(1);
    EXPECT_TRUE(c.change());
  }
  platform::FailFileChangesAfter(-1);
  EXPECT_EQ(HostContent("Temp/Kept.txt"), "old");

  // Within one open file: the open and the first write pass, the second write and the size fail,
  // what was written stays readable.
  platform::FailFileChangesAfter(2);
  EXPECT_EQ(platform::FileChangesLeft(), 2);
  HANDLE file = CreateFileW(u"\\Temp\\Part.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, "abc", 3, &done, nullptr));
  EXPECT_EQ(platform::FileChangesLeft(), 0);
  EXPECT_FALSE(WriteFile(file, "def", 3, &done, nullptr));
  EXPECT_EQ(GetLastError(), Err(ERROR_NOT_READY));
  EXPECT_FALSE(SetEndOfFile(file));
  char back[3] = {};
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_TRUE(ReadFile(file, back, 3, &done, nullptr));
  EXPECT_EQ(std::string(back, 3), "abc");
  CloseHandle(file);
  EXPECT_FALSE(CopyFileW(u"\\Temp\\Part.txt", u"\\Temp\\Copy.txt", FALSE));
  platform::FailFileChangesAfter(-1);
  EXPECT_EQ(platform::FileChangesLeft(), -1);
  EXPECT_TRUE(CopyFileW(u"\\Temp\\Part.txt", u"\\Temp\\Copy.txt", FALSE));
  EXPECT_EQ(HostContent("Temp/Copy.txt"), "abc");
}

}  // namespace
