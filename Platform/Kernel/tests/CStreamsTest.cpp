#include <cerrno>
#include <cstring>
#include <functional>

#include "Platform/Kernel/tests/FileFixture.h"

namespace {

using CStreams = FileFixture;

TEST_F(CStreams, ModesAsTheBoardParsesThem) {
  MakeFile("Temp/Log.txt", "x");
  const char16_t* good[] = {u"r", u"rb", u"rt", u"r+", u"r+b", u"rb+", u"w", u"wb", u"w+", u"a", u"a+", u"at"};
  for (const char16_t* mode : good) {
    FILE* f = _wfopen(u"\\Temp\\Log.txt", mode);
    EXPECT_NE(f, nullptr) << platform::ToUtf8(mode);
    if (f) fclose(f);
  }
  const char16_t* bad[] = {u"", u"x", u"rw", u"r++", u"rbt", u"br", u"r,ccs=UTF-8", u"rbbbbbbbbbbb"};
  for (const char16_t* mode : bad) {
    errno = 0;
    EXPECT_EQ(_wfopen(u"\\Temp\\Log.txt", mode), nullptr) << platform::ToUtf8(mode);
    EXPECT_EQ(errno, EINVAL) << platform::ToUtf8(mode);
  }
}

TEST_F(CStreams, StreamsWorkOnTheSameNamespace) {
  FILE* f = _wfopen(u"\\Flash Disk\\Events.LOG", u"w");
  ASSERT_NE(f, nullptr);
  fputs("line 1\n", f);
  fclose(f);
  f = _wfopen(u"\\flash disk\\events.log", u"a");
  ASSERT_NE(f, nullptr);
  fputs("line 2\n", f);
  fclose(f);
  EXPECT_EQ(HostContent("Flash Disk/Events.LOG"), "line 1\nline 2\n") << "bytes as written";

  f = _wfopen(u"/FLASH DISK/EVENTS.log", u"rb");
  ASSERT_NE(f, nullptr);
  char buffer[32] = {};
  EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 14u);
  EXPECT_EQ(fseek(f, 7, SEEK_SET), 0);
  EXPECT_EQ(ftell(f), 7);
  fclose(f);
  EXPECT_EQ(Read(u"\\Flash Disk\\Events.LOG"), "line 1\nline 2\n");

  EXPECT_EQ(_wrename(u"\\Flash Disk\\Events.LOG", u"\\Flash Disk\\Old.log"), 0);
  EXPECT_EQ(_wremove(u"\\Flash Disk\\Old.log"), 0);
  EXPECT_FALSE(HostExists("Flash Disk/Old.log"));
}

TEST_F(CStreams, CommitForcesAStreamsFileAndRefusesWhatIsNoFile) {
  FILE* f = _wfopen(u"\\Storage Card\\Saved.hxt", u"w+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite("setup", 1, 5, f), 5u);
  ASSERT_EQ(std::fflush(f), 0);
  EXPECT_EQ(_commit(_fileno(f)), 0);
  EXPECT_EQ(HostContent("Storage Card/Saved.hxt"), "setup");
  std::fclose(f);
  errno = 0;
  EXPECT_EQ(_commit(-1), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(_fileno(nullptr), -1);
}

TEST_F(CStreams, ErrorsAreErrnoValues) {
  MakeFolder("Storage Card/Setups");
  MakeFile("Storage Card/Setups/A.cfg", "a");
  MakeFile("Storage Card/Setups/B.cfg", "b");
  MakeFile("Storage Card/Setups/Locked.cfg", "l");
  MakeFile("Storage Card/Setups/ReadOnly.cfg", "r");
  ::chmod(Host("Storage Card/Setups/ReadOnly.cfg").c_str(), 0444);
  HANDLE locked = CreateFile(u"\\Storage Card\\Setups\\Locked.cfg", GENERIC_READ, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);

  struct Case {
    const char16_t* path;
    const char16_t* mode;
    int error;
  } cases[] = {
      {u"\\Storage Card\\Setups\\None.cfg", u"r", ENOENT},
      {u"\\Storage Card\\None\\A.cfg", u"w", ENOENT},
      {u"\\Storage Card\\Setups", u"r", EACCES},
      {u"\\Storage Card\\Setups\\ReadOnly.cfg", u"w", EACCES},
      {u"\\Storage Card\\Setups\\ReadOnly.cfg", u"a", EACCES},
      {u"\\Storage Card\\Setups\\Locked.cfg", u"r", EACCES},
      {u"\\..\\etc\\passwd", u"r", EACCES},
      {u"\\Storage Card\\Setups\\a|b.cfg", u"w", EINVAL},
      {u"\\Storage Card\\Setups\\bad\\", u"w", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path) + " " + platform::ToUtf8(c.mode));
    errno = 0;
    FILE* f = _wfopen(c.path, c.mode);
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
    EXPECT_EQ(errno, c.error);
  }
  std::u16string tooLong = u"\\Temp\\" + std::u16string(300, u'x');
  errno = 0;
  EXPECT_EQ(_wfopen(tooLong.c_str(), u"w"), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
  FILE* readable = _wfopen(u"\\Storage Card\\Setups\\ReadOnly.cfg", u"r");
  EXPECT_NE(readable, nullptr);
  if (readable) fclose(readable);
  EXPECT_FALSE(HostExists("Storage Card/Setups/bad"));

  struct NameCase {
    const char* name;
    std::function<int()> call;
    int error;
  } nameCases[] = {
      {"remove absent", [] { return _wremove(u"\\Storage Card\\Setups\\None.cfg"); }, ENOENT},
      {"remove read-only", [] { return _wremove(u"\\Storage Card\\Setups\\ReadOnly.cfg"); }, EACCES},
      {"remove open", [] { return _wremove(u"\\Storage Card\\Setups\\Locked.cfg"); }, EACCES},
      {"remove folder", [] { return _wremove(u"\\Storage Card\\Setups"); }, EACCES},
      {"rename onto existing", [] { return _wrename(u"\\Storage Card\\Setups\\A.cfg", u"\\Storage Card\\Setups\\B.cfg"); }, EACCES},
      {"rename absent", [] { return _wrename(u"\\Storage Card\\Setups\\None.cfg", u"\\Storage Card\\Setups\\C.cfg"); }, ENOENT},
  };
  for (const auto& c : nameCases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(HostContent("Storage Card/Setups/B.cfg"), "b");
  CloseHandle(locked);
}

}  // namespace
