// A write-through move answers only once the disk has what it made. The flushes are seen at
// the system call: this executable's fsync stands in front of the C library's for the platform's
// own libraries, and notes what it was asked to flush.
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Kernel/tests/FileFixture.h"

namespace {

std::mutex g_flushedLock;
std::vector<std::string> g_flushed;

std::vector<std::string> TakeFlushed() {
  std::lock_guard<std::mutex> lock(g_flushedLock);
  std::vector<std::string> taken;
  taken.swap(g_flushed);
  return taken;
}

}  // namespace

extern "C" int fsync(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length > 0) {
    std::lock_guard<std::mutex> lock(g_flushedLock);
    g_flushed.emplace_back(path, static_cast<size_t>(length));
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using WriteThrough = FileFixture;

TEST_F(WriteThrough, AMoveFlushesWhatItMadeOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    DWORD flags;
    bool targetThere;
    LPCWSTR target;
    const char* targetFolder;  // relative to the root
    bool folderFlushed;
    bool fileFlushed;  // the file itself: only where it was copied to another volume
  } cases[] = {
      {"replacing, write-through", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, true, u"\\User\\Setup.hxt",
       "User", true, false},
      {"first save under a new name", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, false,
       u"\\User\\Setup.hxt", "User", true, false},
      {"plain move, write-through", MOVEFILE_WRITE_THROUGH, false, u"\\User\\Setup.hxt", "User", true, false},
      {"to another volume, write-through", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, false,
       u"\\Storage Card\\Setup.hxt", "Storage Card", true, true},
      {"replacing, no write-through", MOVEFILE_REPLACE_EXISTING, true, u"\\User\\Setup.hxt", "User", false, false},
      {"plain move", 0, false, u"\\User\\Setup.hxt", "User", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Host("User/Setup.hxt"));
    std::filesystem::remove(Host("Storage Card/Setup.hxt"));
    ASSERT_TRUE(Write(u"\\User\\Setup.new", "new content"));
    if (c.targetThere) {
      ASSERT_TRUE(Write(c.target, "old"));
    }
    TakeFlushed();

    ASSERT_TRUE(MoveFileEx(u"\\User\\Setup.new", c.target, c.flags));
    const std::vector<std::string> flushed = TakeFlushed();
    EXPECT_EQ(Read(c.target), "new content");

    const std::string folder = RealRoot() + "/" + c.targetFolder;
    const std::string file = folder + "/Setup.hxt";
    EXPECT_EQ(std::count(flushed.begin(), flushed.end(), folder), c.folderFlushed ? 1 : 0);
    EXPECT_EQ(std::count(flushed.begin(), flushed.end(), file), c.fileFlushed ? 1 : 0);
  }
}

TEST_F(WriteThrough, AFailedMoveFlushesNothingAndKeepsItsError) {
  ASSERT_TRUE(Write(u"\\User\\Setup.hxt", "old"));
  TakeFlushed();
  EXPECT_FALSE(MoveFileEx(u"\\User\\Absent.new", u"\\User\\Setup.hxt",
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(Write(u"\\User\\Setup.new", "new"));
  TakeFlushed();
  EXPECT_FALSE(MoveFileEx(u"\\User\\Setup.new", u"\\User\\Setup.hxt", MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(TakeFlushed().empty());
  EXPECT_EQ(Read(u"\\User\\Setup.hxt"), "old");
}

}  // namespace
