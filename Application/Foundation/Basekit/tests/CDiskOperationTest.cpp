#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Kernel/FileFaults.h"

using namespace basekit_test;

namespace {

// Records every hook call; its answers are set by the test.
class RecordingOperation : public CDiskOperation {
 public:
  std::vector<long> removeProgress, copyProgress;
  std::vector<std::string> allowed, asked, errors;
  bool overwriteAnswer = false;
  std::u16string skipExtension;     // files with it are not copied
  std::u16string renameExtension;   // new extension of every copied file
  long Total() const { return m_lTotalFiles; }
  using CDiskOperation::SetReplaceWholeFiles;

 protected:
  void UpdateRemoveFolderProgress(long removed) override { removeProgress.push_back(removed); }
  void UpdateCopyFolderProgress(long handled) override { copyProgress.push_back(handled); }
  bool AllowFileCopy(const CString& folder, const CString& name) override {
    allowed.push_back(Narrow(folder) + "|" + Narrow(name));
    return skipExtension.empty() || name.Find(skipExtension.c_str()) < 0;
  }
  bool OverwriteRequest(const CString& path) override {
    asked.push_back(Narrow(path));
    return overwriteAnswer;
  }
  void CopyErrorEncountered(const CString& from, const CString& to, DWORD error) override {
    errors.push_back(Narrow(from) + " -> " + Narrow(to) + " " + std::to_string(error));
  }
  CString DetermineDestinationFilename(const CString& name) override {
    if (renameExtension.empty()) return name;
    CString renamed = name.Left(name.ReverseFind(u'.'));
    return renamed + renameExtension.c_str();
  }
};

class CDiskOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char16_t* folder : {u"\\Temp\\src", u"\\Temp\\src\\sub", u"\\Temp\\src\\sub\\deep", u"\\Temp\\src\\empty"}) {
      ASSERT_TRUE(CreateDirectory(folder, nullptr));
    }
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\src\\a.txt", "alpha"));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\src\\b.dat", "bravo!"));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\src\\ro.txt", "kept"));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\src\\sub\\c.txt", "charlie"));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\src\\sub\\deep\\d.txt", "delta"));
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\src\\ro.txt", FILE_ATTRIBUTE_READONLY));
  }

  platform::TemporaryRoot root;
  RecordingOperation operation;
};

bool IsReadOnly(const char16_t* path) {
  DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

TEST_F(CDiskOperationTest, CountsFilesAndBytes) {
  long files = 1, bytes = 10;
  EXPECT_TRUE(operation.CountFilesInFolder(u"\\Temp\\src", false, &files, &bytes));
  EXPECT_EQ(files, 1 + 3);
  EXPECT_EQ(bytes, 10 + 5 + 6 + 4);
  files = 0;
  EXPECT_TRUE(operation.CountFilesInFolder(u"\\Temp\\src\\", true, &files, nullptr));
  EXPECT_EQ(files, 5);
  files = 0;
  EXPECT_TRUE(operation.CountFilesInFolder(u"\\Temp\\nowhere", true, &files, nullptr)) << "counts as empty";
  EXPECT_EQ(files, 0);
}

TEST_F(CDiskOperationTest, CreateFolderMakesEveryLevelFollowedByASeparator) {
  EXPECT_TRUE(operation.CreateFolder(u"\\Temp\\x\\y\\z\\"));
  EXPECT_TRUE(FileExists(u"\\Temp\\x\\y\\z"));
  EXPECT_TRUE(operation.CreateFolder(u"\\Temp\\p\\q\\file.txt"));
  EXPECT_TRUE(FileExists(u"\\Temp\\p\\q"));
  EXPECT_FALSE(FileExists(u"\\Temp\\p\\q\\file.txt"));
  EXPECT_TRUE(operation.CreateFolder(u"\\Temp"));
  EXPECT_TRUE(operation.CreateFolder(u"\\Temp\\x\\")) << "existing levels are fine";
  EXPECT_FALSE(operation.CreateFolder(u"\\Temp\\src\\a.txt\\inside\\"));
}

TEST_F(CDiskOperationTest, CopyWalksTheTreeWithProgressAndFilter) {
  operation.skipExtension = u".dat";
  EXPECT_TRUE(operation.CopyFolder(u"\\Temp\\src", u"\\Temp\\dst\\copy", CDiskOperation::eOverwriteNever, true));
  EXPECT_EQ(operation.Total(), 5);
  EXPECT_EQ(operation.copyProgress, (std::vector<long>{0, 1, 2, 3, 4, 5})) << "refused files count too";
  EXPECT_EQ(operation.allowed, (std::vector<std::string>{"\\Temp\\src|a.txt", "\\Temp\\src|b.dat", "\\Temp\\src|ro.txt",
                                                         "\\Temp\\src\\sub|c.txt", "\\Temp\\src\\sub\\deep|d.txt"}));
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\dst\\copy\\a.txt"), "alpha");
  EXPECT_FALSE(FileExists(u"\\Temp\\dst\\copy\\b.dat"));
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\dst\\copy\\sub\\deep\\d.txt"), "delta");
  EXPECT_TRUE(IsReadOnly(u"\\Temp\\dst\\copy\\ro.txt")) << "a read-only file stays read-only";
  EXPECT_TRUE(FileExists(u"\\Temp\\dst\\copy\\empty")) << "an empty folder is copied as one";
  EXPECT_TRUE(operation.errors.empty());

  RecordingOperation flat;
  EXPECT_TRUE(flat.CopyFolder(u"\\Temp\\src", u"\\Temp\\flat", CDiskOperation::eOverwriteNever, false));
  EXPECT_EQ(flat.copyProgress, (std::vector<long>{0, 1, 2, 3}));
  EXPECT_FALSE(FileExists(u"\\Temp\\flat\\sub"));
}

TEST_F(CDiskOperationTest, OverwriteModesDecideWhichExistingFilesAreReplaced) {
  struct Case {
    const char* what;
    int mode;
    bool answer;
    bool result;
    const char* writable;  // content of w.txt afterwards
    const char* readOnly;  // content of r.txt afterwards
    size_t errors;
  } cases[] = {
      {"never", 0, false, true, "old", "old", 0},
      {"always", 1, false, true, "new", "new", 0},
      {"read-only ones", 2, false, true, "old", "new", 0},
      {"writable ones", 3, false, true, "new", "old", 0},
      {"asked, no", 4, false, true, "old", "old", 0},
      // Replacing is decided, but a read-only file refuses it: the copy stops there.
      {"asked, yes", 4, true, false, "old", "old", 1},
      {"unknown mode", 9, true, true, "old", "old", 0},
  };
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\new", nullptr));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\new\\r.txt", "new"));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\new\\w.txt", "new"));
  // Whole-file copies decide alike.
  for (const bool whole : {false, true}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (whole ? ", whole files" : ""));
    CDiskOperation().EraseFolder(u"\\Temp\\old", true);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\old", nullptr));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\old\\r.txt", "old"));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\old\\w.txt", "old"));
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\old\\r.txt", FILE_ATTRIBUTE_READONLY));
    RecordingOperation copy;
    copy.SetReplaceWholeFiles(whole);
    copy.overwriteAnswer = c.answer;
    EXPECT_EQ(copy.CopyFolder(u"\\Temp\\new", u"\\Temp\\old", static_cast<CDiskOperation::eOverwriteMode>(c.mode), true),
              c.result);
    EXPECT_FALSE(FileExists(u"\\Temp\\old\\r.txt.new")) << "nothing is left under a temporary name";
    EXPECT_EQ(ReadWholeFile(u"\\Temp\\old\\w.txt"), c.writable);
    EXPECT_EQ(ReadWholeFile(u"\\Temp\\old\\r.txt"), c.readOnly);
    EXPECT_EQ(copy.errors.size(), c.errors);
    EXPECT_EQ(copy.copyProgress.back(), 2) << "progress always ends full";
    EXPECT_EQ(copy.asked.size(), c.mode == 4 ? (c.answer ? 1u : 2u) : 0u);
  }
  }
}

// The volume loses its power after every possible number of file changes in turn: a whole-file
// copy leaves each destination file as it was or as the source has it, never cut off, and the
// file the copy took over (three chunks of the platform's copy) is either wholly old or wholly new.
TEST_F(CDiskOperationTest, AWholeFileCopyStoppedAtAnyChangeLeavesEveryFileOldOrNew) {
  const std::string bigOld(150 * 1024, 'o'), bigNew(200 * 1024, 'n');
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\new", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\new\\sub", nullptr));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\new\\big.bin", bigNew));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\new\\r.txt", "new r"));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\new\\sub\\added.txt", "added"));
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\new\\r.txt", FILE_ATTRIBUTE_READONLY));
  struct Expected {
    const char16_t* path;
    std::string before;  // empty: not there before the copy
    std::string after;
  };
  const Expected files[] = {
      {u"\\Temp\\old\\big.bin", bigOld, bigNew},
      {u"\\Temp\\old\\r.txt", "old r", "new r"},
      {u"\\Temp\\old\\sub\\added.txt", "", "added"},
  };
  bool completed = false;
  for (long budget = 0; budget < 200 && !completed; ++budget) {
    SCOPED_TRACE("power lost after " + std::to_string(budget) + " changes");
    CDiskOperation().EraseFolder(u"\\Temp\\old", true);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\old", nullptr));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\old\\big.bin", bigOld));
    ASSERT_TRUE(WriteWholeFile(u"\\Temp\\old\\r.txt", "old r"));
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\old\\r.txt", FILE_ATTRIBUTE_READONLY));
    RecordingOperation copy;
    copy.SetReplaceWholeFiles(true);
    platform::FailFileChangesAfter(budget);
    completed = copy.CopyFolder(u"\\Temp\\new", u"\\Temp\\old", CDiskOperation::eOverwriteAlways, true);
    platform::FailFileChangesAfter(-1);
    for (const Expected& file : files) {
      SCOPED_TRACE(Narrow(file.path));
      if (!FileExists(file.path)) {
        EXPECT_TRUE(file.before.empty() && !completed) << "a file that was there is gone";
        continue;
      }
      const std::string content = ReadWholeFile(file.path);
      if (completed) {
        EXPECT_EQ(content, file.after);
      } else {
        EXPECT_TRUE(content == file.before || content == file.after) << "cut off at " << content.size() << " bytes";
      }
    }
  }
  EXPECT_TRUE(completed) << "the copy never completed";
  EXPECT_FALSE(FileExists(u"\\Temp\\old\\big.bin.new"));
}

TEST_F(CDiskOperationTest, ARenamedDestinationIsWhatTheOverwriteTestSees) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\dst", nullptr));
  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\dst\\a.bak", "older"));
  operation.renameExtension = u".bak";
  EXPECT_TRUE(operation.CopyFolder(u"\\Temp\\src", u"\\Temp\\dst", CDiskOperation::eOverwriteAsk, false));
  EXPECT_EQ(operation.asked, (std::vector<std::string>{"\\Temp\\dst\\a.bak"}));
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\dst\\a.bak"), "older");
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\dst\\b.bak"), "bravo!");
  EXPECT_FALSE(FileExists(u"\\Temp\\dst\\b.dat"));
}

TEST_F(CDiskOperationTest, CopiesThatCannotWorkAreRefused) {
  struct Case {
    const char16_t* source;
    const char16_t* destination;
    bool recursive;
    bool result;
  } cases[] = {
      {u"\\Temp\\nowhere", u"\\Temp\\dst", true, false},           // no source
      {u"\\Temp\\src\\a.txt", u"\\Temp\\dst", true, false},        // a file is no folder
      {u"\\Temp\\src", u"\\Temp\\src", false, false},              // onto itself
      {u"\\Temp\\src", u"\\temp\\SRC\\", true, false},
      {u"\\Temp\\src", u"\\Temp\\src\\sub\\copy", true, false},    // into itself, without end
      {u"\\Temp\\src", u"\\Temp\\dst\\..\\src\\copy", true, false},
      {u"\\Temp\\src", u"\\Temp\\src\\flat", false, true},         // files only: no recursion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.source) + " -> " + Narrow(c.destination));
    RecordingOperation copy;
    EXPECT_EQ(copy.CopyFolder(c.source, c.destination, CDiskOperation::eOverwriteNever, c.recursive), c.result);
    if (!c.result) {
      EXPECT_TRUE(copy.copyProgress.empty());
    }
  }
  EXPECT_FALSE(FileExists(u"\\Temp\\src\\sub\\copy"));
  EXPECT_FALSE(FileExists(u"\\Temp\\dst"));
  EXPECT_EQ(ReadWholeFile(u"\\Temp\\src\\flat\\a.txt"), "alpha");
}

TEST_F(CDiskOperationTest, EraseRemovesReadOnlyFilesAndReportsEachOne) {
  EXPECT_TRUE(operation.EraseFolder(u"\\Temp\\src", true));
  EXPECT_EQ(operation.removeProgress, (std::vector<long>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(FileExists(u"\\Temp\\src"));
  EXPECT_TRUE(operation.EraseFolder(u"\\Temp\\src", true)) << "erasing what is not there succeeds";
  EXPECT_TRUE(operation.EraseFolder(u"\\Temp\\nowhere\\deeper", true));
}

TEST_F(CDiskOperationTest, EraseWithoutRecursionEmptiesButKeepsAFolderWithSubfolders) {
  EXPECT_FALSE(operation.EraseFolder(u"\\Temp\\src", false));
  EXPECT_FALSE(FileExists(u"\\Temp\\src\\a.txt"));
  EXPECT_FALSE(FileExists(u"\\Temp\\src\\ro.txt"));
  EXPECT_TRUE(FileExists(u"\\Temp\\src\\sub\\c.txt"));
  EXPECT_EQ(operation.removeProgress, (std::vector<long>{0, 1, 2, 3}));
  EXPECT_TRUE(operation.EraseFolder(u"\\Temp\\src\\sub\\deep", false));
  EXPECT_FALSE(FileExists(u"\\Temp\\src\\sub\\deep"));
}
