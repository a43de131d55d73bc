// A file being written: a large one through a window of memory, a small one or one whose view was
// asked for through its mapping. Whatever order the bytes come in, the file holds each at its
// offset, reads see the newest bytes, and what was never written is zero.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Application/HXTiff/Setupmodel/FileStorage.h"
#include "Application/HXTiff/Setupmodel/PiecePool.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"

namespace {

using hxtiff::FileStorage;
using hxtiff::StorageError;

constexpr char16_t kPath[] = u"\\User\\Written.hxt";
constexpr uint64_t kMiB = uint64_t{1} << 20;

class WrittenStorage : public ::testing::Test {
 protected:
  void TearDown() override { platform::ResetVolumeSizes(); }

  std::string HostContent() const {
    std::ifstream in(root.path() + "/User/Written.hxt", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::unique_ptr<FileStorage> Create(uint64_t expected) {
    StorageError error;
    auto storage = hxtiff::CreateWrittenStorage(kPath, expected, error);
    EXPECT_NE(storage, nullptr) << "code " << error.code;
    return storage;
  }

  // Writes `size` bytes of a pattern at `offset`, into the storage and the model of the file.
  void Write(FileStorage& storage, uint64_t offset, size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
    ASSERT_TRUE(storage.WriteAt(offset, bytes.data(), size)) << "at " << offset;
    if (model.size() < offset + size) model.resize(offset + size, '\0');
    model.replace(offset, size, bytes);
  }
  // The same through a place the storage gives, or WriteAt where it gives none, as a file object
  // puts its bytes; true when it gave one.
  bool Put(FileStorage& storage, uint64_t offset, size_t size, char seed) {
    BYTE* place = storage.Claim(offset, size);
    if (!place) {
      Write(storage, offset, size, seed);
      return false;
    }
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
    std::memcpy(place, bytes.data(), size);
    if (model.size() < offset + size) model.resize(offset + size, '\0');
    model.replace(offset, size, bytes);
    return true;
  }
  // Every range asked for reads as the model has it, zeros past what was written.
  void ExpectReads(FileStorage& storage, uint64_t offset, size_t size) {
    std::string read(size, '\x55');
    ASSERT_TRUE(storage.ReadAt(offset, read.data(), size)) << "at " << offset;
    std::string expected = offset < model.size() ? model.substr(offset, size) : std::string();
    expected.resize(size, '\0');
    EXPECT_TRUE(read == expected) << "reading " << size << " bytes at " << offset;
  }

  platform::TemporaryRoot root;
  std::string model;
};

// Appends past several windows, a rewrite of bytes the file has already, one across the file and
// the window, one larger than a window, and one after a gap left unwritten: then every kind of
// read, the saved bytes, and the same again for a small file, whose window is much smaller.
TEST_F(WrittenStorage, EveryByteLandsAtItsOffset) {
  for (const uint64_t expected : {8 * kMiB, uint64_t{64} << 10}) {
    SCOPED_TRACE(expected);
    model.clear();
    auto storage = Create(expected);
    ASSERT_NE(storage, nullptr);
    const uint64_t window = 1 * kMiB;  // an eighth of 8 MiB
    uint64_t end = 0;
    for (int i = 0; end < 2 * window + 4000; ++i) {
      const size_t size = 4 + (i * 37) % 300;
      ASSERT_TRUE(storage->Reserve(end + size));
      Write(*storage, end, size, static_cast<char>(i));
      end += size;
    }
    Write(*storage, 10, 20, 'a');                 // long in the file
    Write(*storage, 2 * window - 8, 16, 'b');     // across the file and the window
    ASSERT_TRUE(storage->Reserve(end + 3 * window + 8000));
    Write(*storage, end + 1000, 3 * window, 'c');  // more than a window, after a gap
    end += 1000 + 3 * window;
    Write(*storage, end + 4000, 1000, 'd');        // after another gap
    end += 5000;
    Write(*storage, end - 1000, 10, 'e');          // back into the newest bytes

    for (const auto& [offset, size] : {std::pair<uint64_t, size_t>{0, 64}, {2 * window - 100, 300},
                                       {end - 6000, 6000}, {end - 3 * window - 6000, 200}, {0, size_t(end)},
                                       {end, 500}, {end - 10, 600}})
      ExpectReads(*storage, offset, size);
    EXPECT_FALSE(storage->ReadAt(storage->Size() - 4, model.data(), 8)) << "past the file's length";
    EXPECT_FALSE(storage->WriteAt(storage->Size() - 4, model.data(), 8)) << "past the file's length";

    ASSERT_TRUE(storage->Finish(end));
    EXPECT_TRUE(HostContent() == model.substr(0, end)) << "the saved file";
  }
}

// A buffer kept by the files before serves as the window of the next, whatever its old bytes
// and however much larger than the window: gaps still read and save as zeros. The file gives it
// back when it goes.
hxtiff::KeptBuffer* g_kept = nullptr;
hxtiff::KeptBuffer* Kept() { return g_kept; }

TEST_F(WrittenStorage, AWindowKeptFromTheFilesBeforeServesTheNextAndGoesBack) {
  hxtiff::KeptBuffer shelf(2 * kMiB);
  g_kept = &shelf;
  void* const buffer = ::operator new(kMiB);
  std::memset(buffer, 0xCD, kMiB);
  shelf.Keep(buffer, kMiB);
  {
    StorageError error;
    auto storage = hxtiff::CreateWrittenStorage(kPath, 64 * 1024, error, &Kept);  // a window of 16 KiB
    ASSERT_NE(storage, nullptr);
    size_t size = 0;
    EXPECT_EQ(shelf.Take(1, size), nullptr) << "the file holds the buffer";
    Write(*storage, 0, 100, 'a');
    Write(*storage, 500, 100, 'b');          // after a gap in the window
    Write(*storage, 20000, 300, 'c');        // in the next window, after a gap
    Write(*storage, 40000, 100, 'd');
    ExpectReads(*storage, 0, 40100);
    ASSERT_TRUE(storage->Finish(40100));
    EXPECT_TRUE(HostContent() == model) << "the saved file";
  }
  size_t size = 0;
  EXPECT_EQ(shelf.Take(1, size), buffer) << "given back";
  EXPECT_EQ(size, kMiB);
  ::operator delete(buffer);
  g_kept = nullptr;
}

// Bytes sent to the file where its last transfer began (a window just written out, a run larger
// than a window) land where they belong, and so do reads there: the file is not at that place
// any more.
TEST_F(WrittenStorage, TransfersBackWhereTheFileWasLastWrittenLandThere) {
  auto storage = Create(16 * 1024);  // a window of 4 KiB
  ASSERT_NE(storage, nullptr);
  Write(*storage, 0, 4096, 'a');     // the window full
  Write(*storage, 4096, 100, 'b');   // the window goes to the file, from 0
  Write(*storage, 0, 8, 'c');        // into the file at 0 again
  ExpectReads(*storage, 0, 16);
  Write(*storage, 4196, 9000, 'd');  // more than a window: to the file from 4196
  Write(*storage, 4196, 8, 'e');     // into the file at 4196 again
  ExpectReads(*storage, 4190, 32);
  ExpectReads(*storage, 0, 13196);
  ASSERT_TRUE(storage->Finish(13196));
  EXPECT_TRUE(HostContent() == model) << "the saved file";
}

// A place is given for bytes that follow the newest ones, when they fit in a window (the full
// window goes to the file first); bytes behind them, after a gap or larger than a window go
// through WriteAt. Once mapped, every place in the file is given. Either way each byte lands at
// its offset.
TEST_F(WrittenStorage, PlacesGivenHoldTheirBytesWhereTheyBelong) {
  const uint64_t window = 1 * kMiB;
  auto storage = Create(8 * kMiB);
  ASSERT_NE(storage, nullptr);
  uint64_t end = 0;
  size_t given = 0;
  for (int i = 0; end < 2 * window + 5000; ++i) {
    const size_t size = 16 + (i * 53) % 4000;
    given += Put(*storage, end, size, static_cast<char>(i)) ? 1 : 0;
    end += size;
  }
  EXPECT_GT(given, 500u) << "every append that fits is given a place";
  struct Row {
    int64_t from;  // from the end
    size_t size;
    const char* what;
  } refused[] = {{-100, 50, "behind the newest bytes"}, {-10, 20, "over the newest bytes"},
                 {100, 50, "after a gap"}, {0, size_t(window) + 1, "larger than a window"}};
  for (const Row& row : refused) {
    EXPECT_FALSE(Put(*storage, end + row.from, row.size, 'r')) << row.what;
    end = std::max<uint64_t>(end, end + row.from + row.size);
  }
  EXPECT_TRUE(Put(*storage, end, 300, 's')) << "after bytes that went through WriteAt";
  end += 300;
  ExpectReads(*storage, 0, size_t(end));
  BYTE* view = storage->View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Put(*storage, 1000, 64, 'm')) << "mapped: anywhere in the file";
  EXPECT_EQ(storage->Claim(storage->Size() - 4, 8), nullptr) << "past the file's length";
  ASSERT_TRUE(storage->Finish(end));
  EXPECT_TRUE(HostContent() == model);
}

// Places are given up to the file's length and not past it, in a window that reaches it, and go
// on once the file grows; bytes written beside them land too.
TEST_F(WrittenStorage, PlacesEndWithTheFileAndGoOnWhenItGrows) {
  auto storage = Create(16 << 10);  // a 64 KiB file with a 4 KiB window
  ASSERT_NE(storage, nullptr);
  const uint64_t length = storage->Size();
  ASSERT_EQ(length, uint64_t{64} << 10);
  uint64_t end = 0;
  for (int i = 0; end + 1000 <= length; ++i) {
    ASSERT_TRUE(Put(*storage, end, 1000, static_cast<char>(i))) << "at " << end;
    end += 1000;
  }
  const size_t rest = static_cast<size_t>(length - end);
  EXPECT_EQ(storage->Claim(end, rest + 1), nullptr) << "one byte past the length";
  EXPECT_TRUE(Put(*storage, end, rest, 'y')) << "up to the length";
  end += rest;
  EXPECT_EQ(storage->Claim(end, 1), nullptr) << "at the length";
  ASSERT_TRUE(storage->Reserve(end + 5000));
  EXPECT_GE(storage->Size(), end + 5000);
  EXPECT_TRUE(Put(*storage, end, 3000, 'z')) << "after the file grew";
  end += 3000;
  Write(*storage, end - 100, 50, 'w');
  EXPECT_FALSE(Put(*storage, end - 50, 10, 'v')) << "behind bytes written beside the places";
  EXPECT_TRUE(Put(*storage, end, 10, 'u')) << "after them";
  end += 10;
  ExpectReads(*storage, 0, size_t(end));
  ASSERT_TRUE(storage->Finish(end));
  EXPECT_TRUE(HostContent() == model);
}

// A view asked for half way holds what was written before, and bytes written through it or after
// it reach the file; the base stays while the file grows.
TEST_F(WrittenStorage, AViewAskedForLateSeesEverythingBeforeIt) {
  auto storage = Create(8 * kMiB);
  ASSERT_NE(storage, nullptr);
  Write(*storage, 0, 3 * kMiB + 123, 'x');  // more than a window: straight to the file
  Write(*storage, 3 * kMiB + 123, 5000, 'w');  // in memory
  BYTE* view = storage->View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::memcmp(view, model.data(), model.size()), 0);
  std::memcpy(view + 100, "THROUGH THE VIEW", 16);
  model.replace(100, 16, "THROUGH THE VIEW");
  Write(*storage, 3 * kMiB + 6000, 64, 'y');
  ASSERT_TRUE(storage->Reserve(12 * kMiB));
  EXPECT_EQ(storage->View(), view);
  view[12 * kMiB - 1] = 'z';
  model.resize(12 * kMiB, '\0');
  model.back() = 'z';
  ExpectReads(*storage, 0, model.size());
  ASSERT_TRUE(storage->Finish(12 * kMiB));
  EXPECT_TRUE(HostContent() == model);
}

// The volume is asked for room when the file is made and when it grows: what it cannot hold is
// refused and leaves the file as it was.
TEST_F(WrittenStorage, RoomTheVolumeCannotGiveIsRefused) {
  platform::SetVolumeSize(u"\\User", 4 * kMiB, 5 * kMiB / 2);
  StorageError error;
  EXPECT_EQ(hxtiff::CreateWrittenStorage(kPath, 5 * kMiB, error), nullptr);
  EXPECT_FALSE(error.file);
  EXPECT_EQ(error.code, DWORD{ERROR_DISK_FULL});
  EXPECT_EQ(GetFileAttributes(kPath), INVALID_FILE_ATTRIBUTES) << "nothing stays";

  auto storage = Create(2 * kMiB);
  ASSERT_NE(storage, nullptr);
  Write(*storage, 0, 600 << 10, 'p');
  EXPECT_FALSE(storage->Reserve(4 * kMiB));
  EXPECT_EQ(storage->Size(), 2 * kMiB);
  ASSERT_TRUE(storage->Reserve(2 * kMiB + 1000)) << "the bare need when growth by half does not fit";
  EXPECT_EQ(storage->Size(), 2 * kMiB + 1000);
  ExpectReads(*storage, 0, 700 << 10);
  ASSERT_TRUE(storage->Finish(600 << 10));
  EXPECT_TRUE(HostContent() == model);
}

}  // namespace
