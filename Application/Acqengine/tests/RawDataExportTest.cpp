// The acquired-data section of an ultrasound data file: blocks exported from primary storage into
// a saved document, read back from the file into the same cells, and the failures of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"
#include "Platform/Kernel/Files.h"

using acq_test::Axes;
using acq_test::RecordingLink;
using acq_test::RecordingProgress;
using acq_test::Report;
using acq_test::SectionEngine;

namespace {

using Bytes = std::vector<BYTE>;

// What the data group records about the section: the file offsets of the three blocks, 0 for a
// block that is not there, then the last acquired cell and the acquisition quantity.
struct SavedSection {
  ULONG aScan = 0, sync = 0, cScan = 0;
  ULONG x = 0, y = 0, quantity = 0;
};

// Runs an engine's export inside a real document save, then offers two views of the result: the
// reopened document's recorded fields and the raw bytes of the file.
class RawDataSection : public document_test::Document {
 protected:
  // Saves a default ultrasound document as a data file whose section the engine writes.
  HRESULT SaveWith(SectionEngine& engine, int writeMode, CAcquisitionProgress* progress = nullptr,
                   LONG networkSaving = 0) {
    // The callback captures nothing, so all it needs travels through the request's context
    // pointer. The result starts as E_PENDING so that a save which never calls back does not pass
    // for a successful export.
    struct Context {
      SectionEngine* engine;
      int writeMode;
      CAcquisitionProgress* progress;
      HRESULT exported;
    } context{&engine, writeMode, progress, E_PENDING};
    hxtiff::SaveRequest request;
    request.fileName = document_test::kFirst;
    request.version = vectors::kVersion;
    request.dataSize = engine.PartSize();
    request.networkSaving = networkSaving;
    request.writeData = [](IHXTIFF50* saved, void* raw) {
      auto& c = *static_cast<Context*>(raw);
      c.exported = c.engine->Export(saved, c.writeMode, c.progress);
      return c.exported;
    };
    request.context = &context;
    live = Memory(E_HXTIFF_FILE_TYPE_UT);
    const HRESULT saved = hxtiff::SaveDocument(live, request);
    // The save has to hand on the export's own result, failures included.
    EXPECT_EQ(saved, context.exported);
    return saved;
  }
  IHXTIFF50Ptr Opened() { return Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_UT); }
  // Takes any document with a data group, so it also serves on one that is still being saved.
  static SavedSection SectionOf(IHXTIFF50* document) {
    IDataPtr data = document->GetDataGroupValue();
    return {data->GetAScanPrimaryDataValue(),  data->GetAScanSynchroDataValue(), data->GetCScanPrimaryDataValue(),
            data->GetLastXACQPositionValue(), data->GetLastYACQPositionValue(), data->GetAcquisitionQtyValue()};
  }
  Bytes FileBytes(ULONG offset, size_t size) {
    const std::string file = Host(document_test::kFirst);
    // A range past the end of the file gives an empty vector, so the comparison in the test fails
    // instead of reading out of bounds.
    if (offset + size > file.size()) return {};
    return Bytes(file.begin() + offset, file.begin() + offset + size);
  }

  IHXTIFF50Ptr live;
};

// Cell i of the storage: A-scan bytes {0x10 + i, 0x20 + i}; the sync offset of its one context
// -1 - i; C-scan record byte j = 3i + j.
void FillOneContextCells(SectionEngine& engine, unsigned long cells) {
  for (unsigned long i = 0; i < cells; ++i) {
    engine.arrays.aScan[2 * i] = static_cast<BYTE>(0x10 + i);
    engine.arrays.aScan[2 * i + 1] = static_cast<BYTE>(0x20 + i);
    // Cell 0 holds -1, stored as FF FF, and cell 1 holds -2, stored as FE FF; the expected sync
    // bytes in the tests rely on this low-byte-first order.
    const std::int16_t offset = static_cast<std::int16_t>(-1 - static_cast<int>(i));
    std::memcpy(engine.arrays.syncOffsets + 2 * i, &offset, 2);
    for (unsigned long j = 0; j < 36; ++j) engine.arrays.cScan[36 * i + j] = static_cast<BYTE>(3 * i + j);
  }
}

// The expected C-scan block when the cells are written in the given order. It repeats the byte
// formula of FillOneContextCells, so the two must change together.
Bytes CScanBlock(const std::vector<int>& order) {
  Bytes bytes;
  for (int i : order)
    for (int j = 0; j < 36; ++j) bytes.push_back(static_cast<BYTE>(3 * i + j));
  return bytes;
}

// A 2 by 3 time ring; the last cell written is (1, 0), so after the wrap the oldest row is row 1.
TEST_F(RawDataSection, BlocksFollowEachOtherInAcquisitionOrderWithTheirOffsetsRecorded) {
  // Cells are numbered along the rows, so row 1 starts at cell 2. With 4 acquisitions in 6 cells
  // the export keeps storage order; with 9 the ring has wrapped and the order becomes 2, 3, 4, 5,
  // 0, 1. The same rotation applies to all three blocks.
  struct Case {
    const char* name;
    unsigned long quantity;
    Bytes aScan, sync;
    std::vector<int> cScanOrder;
    SavedSection recorded;
  };
  const Case cases[] = {
      {"not wrapped",
       4,
       {0x10, 0x20, 0x11, 0x21, 0x12, 0x22, 0x13, 0x23, 0x14, 0x24, 0x15, 0x25},
       {0xFF, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFC, 0xFF, 0xFB, 0xFF, 0xFA, 0xFF},
       {0, 1, 2, 3, 4, 5},
       {0, 0, 0, 1, 0, 4}},
      {"wrapped",
       9,
       {0x12, 0x22, 0x13, 0x23, 0x14, 0x24, 0x15, 0x25, 0x10, 0x20, 0x11, 0x21},
       {0xFD, 0xFF, 0xFC, 0xFF, 0xFB, 0xFF, 0xFA, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF},
       {2, 3, 4, 5, 0, 1},
       {0, 0, 0, 1, 0, 9}},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    link.last = {1, 0};
    SectionEngine engine(&link);
    engine.GetAxisSynchro(Axes(acq::eTime, acq::eTime));
    // Two columns, three rows, one context and 2 A-scan bytes a cell, with synchronisation
    // offsets.
    ASSERT_TRUE(engine.Layout(2, 3, 1, 2, CAcquisition::eAScanAndCScan, true));
    FillOneContextCells(engine, 6);
    engine.SetQuantity(c.quantity);
    // Both cases make this call, so the quantity alone, 4 or 9 against 6 cells, separates them.
    engine.IsPatchBufferWrappedAround(true);
    EXPECT_EQ(engine.PartSize(), 6u * (36 + 2 + 2)) << c.name;

    RecordingProgress progress;
    ASSERT_EQ(SaveWith(engine, 0, &progress), S_OK) << c.name;
    const SavedSection saved = SectionOf(Opened());
    ASSERT_NE(saved.aScan, 0u) << c.name;
    // The blocks lie end to end: 6 cells of 2 A-scan bytes, then 6 offsets of 2 bytes, then the
    // C-scan records.
    EXPECT_EQ(saved.sync, saved.aScan + 12) << c.name;
    EXPECT_EQ(saved.cScan, saved.sync + 12) << c.name;
    EXPECT_EQ(FileBytes(saved.aScan, 12), c.aScan) << c.name;
    EXPECT_EQ(FileBytes(saved.sync, 12), c.sync) << c.name;
    EXPECT_EQ(FileBytes(saved.cScan, 216), CScanBlock(c.cScanOrder)) << c.name;
    EXPECT_EQ(saved.x, c.recorded.x) << c.name;
    EXPECT_EQ(saved.y, c.recorded.y) << c.name;
    EXPECT_EQ(saved.quantity, c.recorded.quantity) << c.name;
    // Progress is opened once for each block, and the C-scans come last.
    EXPECT_EQ(progress.opens, 3) << c.name;
    EXPECT_EQ(progress.opened, unsigned{acq::eExportingCScans}) << c.name;
  }
}

// The A-scan block depends on the storage mode, and the offsets need both a mode with A-scans and
// the synchronisation flag: C-scans only drops them although the flag is set. The size announced
// shrinks accordingly, from 6 * 40 = 240 bytes to 6 * 36 = 216.
TEST_F(RawDataSection, StorageModeAndSynchronisationDecideWhichBlocksAreWritten) {
  struct Case {
    const char* name;
    CAcquisition::e_StoreMode mode;
    bool sync;
    unsigned long partSize;
    bool aScan, syncBlock;
  };
  const Case cases[] = {
      {"C-scans only", CAcquisition::eCScanOnly, true, 6 * 36, false, false},
      {"no group resynchronised", CAcquisition::eAScanAndCScan, false, 6 * (36 + 2), true, false},
      {"resynchronised", CAcquisition::eAScanAndCScanAlt, true, 6 * (36 + 2 + 2), true, true},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    SectionEngine engine(&link);
    engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
    ASSERT_TRUE(engine.Layout(2, 3, 1, 2, c.mode, c.sync));
    EXPECT_EQ(engine.PartSize(), c.partSize) << c.name;
    ASSERT_EQ(SaveWith(engine, 0), S_OK) << c.name;
    const SavedSection saved = SectionOf(Opened());
    EXPECT_EQ(saved.aScan != 0, c.aScan) << c.name;
    EXPECT_EQ(saved.sync != 0, c.syncBlock) << c.name;
    EXPECT_NE(saved.cScan, 0u) << c.name;
  }
}

// All cases count 1000 acquisitions, more than the ring holds. The helicoidal case records the
// last row, 2, with the column kept, and a quantity of 2 * 100 + 40 + 1 = 241. The raster case
// keeps cell and quantity as they are. A single line on time is recorded as full: column 99 and
// 100 acquisitions.
TEST_F(RawDataSection, AWrappedTimeAcquisitionRecordsItsLastFullRowOrLine) {
  struct Case {
    const char* name;
    int index;
    bool helicoidal;
    unsigned long columns, rows;
    POINT last;
    SavedSection recorded;
  };
  const Case cases[] = {
      {"helicoidal, both axes on time", acq::eTime, true, 100, 3, {40, 1}, {0, 0, 0, 40, 2, 241}},
      {"raster, both axes on time", acq::eTime, false, 100, 3, {40, 1}, {0, 0, 0, 40, 1, 1000}},
      {"scan on time, index off", acq::eOff, false, 100, 1, {40, 0}, {0, 0, 0, 99, 0, 100}},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    // The engine has no position of its own here; the last cell it records comes from the link.
    link.last = c.last;
    SectionEngine engine(&link);
    engine.GetAxisSynchro(Axes(acq::eTime, c.index, 1, c.helicoidal));
    ASSERT_TRUE(engine.Layout(c.columns, c.rows, 1, 0, CAcquisition::eCScanOnly, false));
    engine.SetQuantity(1000);
    engine.IsPatchBufferWrappedAround(true);
    ASSERT_EQ(SaveWith(engine, 0), S_OK) << c.name;
    const SavedSection saved = SectionOf(Opened());
    EXPECT_EQ(saved.x, c.recorded.x) << c.name;
    EXPECT_EQ(saved.y, c.recorded.y) << c.name;
    EXPECT_EQ(saved.quantity, c.recorded.quantity) << c.name;
  }
}

// Storage content made by hand: every byte of every array differs from its neighbours.
void FillPattern(SectionEngine& engine, unsigned long bytes, unsigned seed) {
  BYTE* storage = engine.PrimaryStorage();
  // The factor 131 is odd, so the low byte repeats only after 256 steps; the XOR with i >> 8
  // changes the next stretch, so data misplaced by 256 bytes is noticed. The seed keeps separate
  // fills apart.
  for (unsigned long i = 0; i < bytes; ++i) storage[i] = static_cast<BYTE>((i * 131 + seed) ^ (i >> 8));
}

// Saves a patterned storage, spoils the storage, the quantity and the last cell, then reloads, so
// that whatever matches afterwards must have come from the file.
TEST_F(RawDataSection, ExportThenReloadGivesTheSameCellsByteForByte) {
  struct Case {
    const char* name;
    CAcquisition::e_StoreMode mode;
    bool sync;
    int writeMode;
    // Goes together with writeMode: mode 1 writes through the file's stream, and a save without
    // this flag offers none.
    LONG networkSaving;
  };
  const Case cases[] = {
      {"into the file view", CAcquisition::eAScanAndCScan, true, 0, 0},
      {"through the file stream", CAcquisition::eAScanAndCScan, true, 1, 1},
      {"C-scans only", CAcquisition::eCScanOnly, false, 0, 0},
      {"no synchronisation offsets", CAcquisition::eAScanAndCScan, false, 0, 0},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    link.last = {2, 1};
    SectionEngine engine(&link);
    engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
    // Twelve cells of three contexts whose A-scans take 7, 9 and 11 bytes, 27 a cell, so that odd
    // lengths and unaligned starts are covered.
    ASSERT_TRUE(engine.Layout(4, 3, 3, 7 + 9 + 11, c.mode, c.sync));
    const unsigned long used = engine.CalculateSpaceRequired(4, 3);
    FillPattern(engine, used, 17);
    engine.SetQuantity(10);
    const Bytes before(engine.PrimaryStorage(), engine.PrimaryStorage() + used);
    ASSERT_EQ(SaveWith(engine, c.writeMode, nullptr, c.networkSaving), S_OK) << c.name;

    // Another acquisition overwrote the storage since.
    std::memset(engine.PrimaryStorage(), 0xCD, used);
    // Differs from the saved 10 and (2, 1), so the checks below cannot pass on leftovers.
    engine.SetQuantity(3);
    link.last = {0, 0};
    RecordingProgress progress;
    IHXTIFF50Ptr opened = Opened();
    EXPECT_EQ(engine.Reload(opened, document_test::kFirst, true, engine.PartSize(), &progress), S_OK) << c.name;
    const Bytes after(engine.PrimaryStorage(), engine.PrimaryStorage() + used);
    // A block the file does not hold leaves its array as it was.
    Bytes expected = before;
    // The C-scan records come first in storage, 12 * 3 * 36 = 1296 bytes; the A-scans follow with
    // 12 * 27 = 324, and the offsets come after them.
    const size_t cScanBytes = 12 * 3 * 36;
    if (c.mode == CAcquisition::eCScanOnly) {
      // Without A-scans in the file, the comparison stops at byte 1296.
      expected.resize(cScanBytes);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), after.begin())) << c.name;
    } else {
      // The file holds no offsets in this case, so from byte 1296 + 324 = 1620 on the storage must
      // still show the 0xCD fill.
      if (!c.sync) std::fill(expected.begin() + cScanBytes + 12 * 27, expected.end(), 0xCD);
      EXPECT_TRUE(expected == after) << c.name;
    }
    EXPECT_EQ(link.last.x, 2) << c.name;
    EXPECT_EQ(link.last.y, 1) << c.name;
    EXPECT_EQ(engine.GetAcquisitionQuantity(), 10u) << c.name;
    EXPECT_EQ(progress.opened, unsigned{acq::eImportingCScans}) << c.name;
    EXPECT_TRUE(engine.Reports().empty()) << c.name;
  }
}

TEST_F(RawDataSection, ProgressMovesAtMostEveryPercentOfABlock) {
  RecordingLink link;
  SectionEngine engine(&link);
  engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
  ASSERT_TRUE(engine.Layout(1, 20000, 1, 1, CAcquisition::eAScanAndCScan, false));  // every cell its own run
  RecordingProgress progress;
  ASSERT_EQ(SaveWith(engine, 0, &progress), S_OK);
  EXPECT_EQ(progress.opens, 2);
  // Two blocks, each allowed a hundred one-percent steps and two more for its start and end.
  // Reporting after each run would give 20000 positions a block.
  EXPECT_LE(progress.positions.size(), 2u * 102u);
  // The last position is the byte size of the C-scan block, 20000 * 36 = 720000, so progress
  // counts bytes and ends at the full amount.
  EXPECT_EQ(progress.positions.back(), 20000 * 36);
}

// A block's offset is recorded only once the block is complete, so a reader never finds an offset
// that leads to half a block. Two failures show it: no stream to write to, and a volume that fills
// up between the blocks.
TEST_F(RawDataSection, AFailedExportPresentsNoUnfinishedBlock) {
  RecordingLink link;
  SectionEngine engine(&link);
  engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
  // 64 * 64 = 4096 cells: 512 A-scan bytes each make 2 MB, and 8 records of 36 bytes each make
  // about 1.1 MB.
  ASSERT_TRUE(engine.Layout(64, 64, 8, 512, CAcquisition::eAScanAndCScan, false));  // 2 MB, then 1.1 MB
  EXPECT_EQ(engine.Export(nullptr, 0), E_INVALIDARG);

  // The stream of a file written through its view: there is none.
  SavedSection during;
  hxtiff::SaveRequest request;
  request.fileName = document_test::kFirst;
  request.version = vectors::kVersion;
  struct Context {
    SectionEngine* engine;
    int writeMode;
    SavedSection* seen;
    // Write mode 1 while the request leaves networkSaving unset, so the export finds no stream and
    // fails.
    HRESULT exported;
  } noStream{&engine, 1, &during, S_OK};
  request.context = &noStream;
  // The section is read inside the callback, right after the export, because a failed save leaves
  // no file to open afterwards.
  request.writeData = [](IHXTIFF50* saved, void* raw) {
    auto& c = *static_cast<Context*>(raw);
    c.exported = c.engine->Export(saved, c.writeMode);
    *c.seen = SectionOf(saved);
    return c.exported;
  };
  live = Memory(E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(hxtiff::SaveDocument(live, request), E_FAIL);
  EXPECT_EQ(noStream.exported, E_FAIL);
  EXPECT_EQ(during.aScan, 0u);
  EXPECT_EQ(during.cScan, 0u);

  // Room for the A-scans but not the C-scans: the A-scan block stands, the C-scans are not there.
  ASSERT_EQ(Save(live, document_test::kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
  // The second file gives the size of a document without acquired data. On top of it come 2 MB for
  // the A-scans and 576 KB of slack, too little for the 1.1 MB of C-scans.
  const ULONGLONG room = Host(document_test::kSecond).size() + (64 << 10) + (2 << 20) + (512 << 10);
  platform::SetVolumeSize(u"\\User", room, room);
  Context noRoom{&engine, 0, &during, S_OK};
  request.context = &noRoom;
  EXPECT_EQ(hxtiff::SaveDocument(live, request), E_FAIL);
  EXPECT_EQ(noRoom.exported, E_FAIL);
  // The finished A-scan block keeps its offset although the export as a whole failed.
  EXPECT_NE(during.aScan, 0u);
  EXPECT_EQ(during.cScan, 0u);
  EXPECT_FALSE(HostExists("User/First.hxt"));
}

// Counts the process's open descriptors from /proc, so it works on Linux only. The directory
// iterator's own descriptor is included in each count and cancels out when two counts are
// compared.
size_t OpenStreams() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Once a reload has begun, a failure must not leave a mix of old and new cells: the storage is
// zeroed, the quantity returns to 0 and the file is closed.
TEST_F(RawDataSection, AFailedReloadLeavesCleanStorageAndNoOpenFile) {
  RecordingLink link;
  link.last = {1, 1};
  SectionEngine engine(&link);
  engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
  ASSERT_TRUE(engine.Layout(2, 2, 1, 4, CAcquisition::eAScanAndCScan, true));
  const unsigned long used = engine.CalculateSpaceRequired(2, 2);
  FillPattern(engine, used, 3);
  engine.SetQuantity(4);
  ASSERT_EQ(SaveWith(engine, 0), S_OK);
  // The undamaged file, kept so that it can be put back before each case.
  const std::string whole = Host(document_test::kFirst);
  const SavedSection saved = SectionOf(Opened());

  struct Case {
    const char* name;
    std::function<void(IHXTIFF50*)> damage;  // of the opened document or its file
    const char16_t* path;
    HRESULT result;
    Report report;
  };
  // Changes a recorded field in the opened document and leaves the file alone. An ASSERT in a
  // lambda returns from the lambda only, so a failed setter does not end the test.
  auto setData = [](IHXTIFF50* document, HRESULT (IData::*set)(ULONG), ULONG value) {
    IDataPtr data = document->GetDataGroupValue();
    ASSERT_EQ((data.GetInterfacePtr()->*set)(value), S_OK);
  };
  // The damage in turn: a missing path, a file that ends 10 bytes into the C-scans, a C-scan
  // offset 4096 bytes past the end, and a last column of 2 where the columns are 0 and 1.
  const Case cases[] = {
      {"no such file", [](IHXTIFF50*) {}, u"\\User\\Missing.hxt", E_FAIL, {u"UTFileIO", 337}},
      {"file cut short in the C-scans", [&](IHXTIFF50*) { WriteHost("User/First.hxt", whole.substr(0, saved.cScan + 10)); },
       document_test::kFirst, E_FAIL, {u"FileIO", 209}},
      {"block past the end",
       [&](IHXTIFF50* d) { setData(d, &IData::SetCScanPrimaryData, static_cast<ULONG>(whole.size()) + 4096); },
       document_test::kFirst, E_FAIL, {u"FileIO", 209}},
      {"last cell outside the patch", [&](IHXTIFF50* d) { setData(d, &IData::SetLastXACQPosition, 2); },
       document_test::kFirst, E_FAIL, {}},
  };
  auto check = [&](const char* name, IHXTIFF50* document, const char16_t* path, HRESULT result, const Report& report) {
    // Refilled before each reload, so the zeros checked below come from this failure and not from
    // the one before.
    FillPattern(engine, used, 99);
    engine.SetQuantity(4);
    const size_t streams = OpenStreams();
    EXPECT_EQ(engine.Reload(document, path, true, engine.PartSize()), result) << name;
    EXPECT_EQ(OpenStreams(), streams) << name << ": the file is closed";
    EXPECT_EQ(Bytes(engine.PrimaryStorage(), engine.PrimaryStorage() + used), Bytes(used, 0)) << name;
    EXPECT_EQ(engine.GetAcquisitionQuantity(), 0u) << name;
    const std::vector<Report> reports = engine.Reports();
    // An empty report, with number 0, means that the case makes no claim about reports.
    if (report.second) {
      ASSERT_FALSE(reports.empty()) << name;
      // Only the latest report is compared; others may come before it.
      EXPECT_EQ(reports.back(), report) << name;
    }
  };
  for (const Case& c : cases) {
    WriteHost("User/First.hxt", whole);
    // Opened while the file is whole, so the document still carries valid offsets when a case cuts
    // the file. The setters act on a copy.
    IHXTIFF50Ptr opened = Copy(Opened(), E_HXTIFF_FILE_TYPE_UT);
    c.damage(opened);
    check(c.name, opened, c.path, c.result, c.report);
  }
  // A document that cannot answer: the reload reports it and answers E_UNEXPECTED.
  WriteHost("User/First.hxt", whole);
  IHXTIFF50Ptr bare;
  ASSERT_EQ(bare.CreateInstance(CLSID_HXTIFF50), S_OK);
  check("document without a tree", bare, document_test::kFirst, E_UNEXPECTED, {u"UTFileIO", 427});
  // Exporting into the same bare document answers E_FAIL, unlike the reload's E_UNEXPECTED.
  EXPECT_EQ(engine.Export(bare, 0), E_FAIL);
}

// The counterpart of the failed reload: a request refused before loading starts, for a null
// document, a setup-only open or a size that does not fit, keeps the cells and the quantity.
TEST_F(RawDataSection, AReloadThatCannotOrNeedNotLoadLeavesTheStorageAlone) {
  RecordingLink link;
  SectionEngine engine(&link);
  engine.GetAxisSynchro(Axes(acq::eEncoder1, acq::eEncoder2));
  ASSERT_TRUE(engine.Layout(2, 2, 1, 4, CAcquisition::eAScanAndCScan, true));
  const unsigned long used = engine.CalculateSpaceRequired(2, 2);
  ASSERT_EQ(SaveWith(engine, 0), S_OK);
  // Filled after the save, so storage and file differ and an unwanted load would show.
  FillPattern(engine, used, 5);
  engine.SetQuantity(4);
  const Bytes held(engine.PrimaryStorage(), engine.PrimaryStorage() + used);
  IHXTIFF50Ptr opened = Opened();

  RecordingProgress progress;
  EXPECT_EQ(engine.Reload(nullptr, document_test::kFirst, true, used), E_INVALIDARG);
  EXPECT_EQ(engine.Reload(opened, document_test::kFirst, false, used, &progress), E_FAIL) << "the setup only";
  EXPECT_TRUE(progress.warnings.empty());
  // One byte more than the layout holds is enough to be refused. This refusal warns the user,
  // while the setup-only one stays silent.
  EXPECT_EQ(engine.Reload(opened, document_test::kFirst, true, used + 1, &progress), E_FAIL) << "too large";
  EXPECT_EQ(progress.warnings, std::vector<unsigned long>{acq::eDataTooLarge});
  EXPECT_NE(acq::RawDataText(acq::eDataTooLarge), nullptr);
  EXPECT_EQ(Bytes(engine.PrimaryStorage(), engine.PrimaryStorage() + used), held);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 4u);
}

// The ultrasound engine's own section (on the document fixture's manual clock: the engine must
// end its threads without waiting for a slice of time to pass): what it laid out in primary storage goes into the file and
// comes back into the same cells, and its size follows the storage mode and the groups' flags.
class UTEngineSection : public RawDataSection {
 protected:
  // Two groups of one context on a patch of 4 by 3 cells, with 6 A-scan bytes a context. Flagging
  // one group is enough for the offsets block, which then covers both contexts.
  void SetUp() override {
    RawDataSection::SetUp();
    UTSettings settings = acq_test::OneContextGroups(2, 4, 3, 6);
    settings.groups[1].aScansResynchronized = true;
    ASSERT_TRUE(engine.Setup(settings));
  }
  HRESULT Save() {
    hxtiff::SaveRequest request;
    request.fileName = document_test::kFirst;
    request.version = vectors::kVersion;
    request.dataSize = engine.GetDataPartSize();
    // The void pointer is cast back to the very type whose address is stored in context below; the
    // two must stay the same.
    request.writeData = [](IHXTIFF50* saved, void* raw) {
      return static_cast<acq_test::FakeDspEngine*>(raw)->ExportRawData(saved, 0);
    };
    request.context = &engine;
    live = Memory(E_HXTIFF_FILE_TYPE_UT);
    return hxtiff::SaveDocument(live, request);
  }

  acq_test::RecordingLink link;
  acq_test::ScriptedRecords records;
  // Declared last because it takes pointers to link and records: it is built after them and
  // destroyed before them.
  acq_test::FakeDspEngine engine{&link, &records};
};

// The three parts add up to 12 * 88 = 1056 bytes, 1008 without offsets and 864 with C-scans only,
// where the resynchronised flag no longer counts.
TEST_F(UTEngineSection, DataPartSizeFollowsStorageModeAndSynchronisation) {
  struct Case {
    const char* name;
    CAcquisition::e_StoreMode mode;
    bool resynchronized;
    unsigned long bytes;
  };
  // 12 cells of 2 contexts: C-scans 72 bytes a cell, A-scans 12, offsets 4.
  const Case cases[] = {
      {"A-scans, C-scans and offsets", CAcquisition::eAScanAndCScan, true, 12 * (72 + 12 + 4)},
      {"no group resynchronised", CAcquisition::eAScanAndCScan, false, 12 * (72 + 12)},
      {"C-scans only", CAcquisition::eCScanOnly, true, 12 * 72},
  };
  for (const Case& c : cases) {
    UTSettings settings = engine.GetUTSettings();
    settings.groups[1].aScansResynchronized = c.resynchronized;
    ASSERT_TRUE(engine.SetUTSettings(settings)) << c.name;
    engine.SetStorageMode(c.mode);
    EXPECT_EQ(engine.GetDataPartSize(), c.bytes) << c.name;
  }
}

// Seven cycles go into twelve cells, each with its own values per context, so the round trip
// covers filled cells as well as untouched ones.
TEST_F(UTEngineSection, ExportedCellsReloadByteForByte) {
  ASSERT_EQ(engine.Start(true), 1);
  std::vector<std::vector<acq_test::ContextData>> cycles;
  for (BYTE k = 0; k < 7; ++k) cycles.push_back({{static_cast<BYTE>(10 + k), 3, 0, static_cast<BYTE>(0x40 + k)},
                                                  {static_cast<BYTE>(20 + k), 3, 0, static_cast<BYTE>(0x80 + k)}});
  engine.Transfer(cycles);
  ASSERT_TRUE(engine.Taken(7));
  // Paused before the copy is taken, so that no further cycle changes the cells between the
  // snapshot and the save.
  ASSERT_EQ(engine.Pause(), 1);
  const unsigned long used = engine.GetDataPartSize();
  ASSERT_EQ(used, 12u * (72 + 12 + 4));
  const Bytes before(engine.PrimaryStorage(), engine.PrimaryStorage() + used);
  ASSERT_EQ(Save(), S_OK);
  const SavedSection saved = SectionOf(Opened());
  EXPECT_NE(saved.sync, 0u);
  EXPECT_EQ(saved.quantity, 7u);

  // Spoils the storage, so that equality afterwards proves the reload wrote all 1056 bytes.
  std::memset(engine.PrimaryStorage(), 0xCD, used);
  ASSERT_EQ(engine.Reload(Opened(), document_test::kFirst, true, used), S_OK);
  const Bytes after(engine.PrimaryStorage(), engine.PrimaryStorage() + used);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 7u);
  EXPECT_EQ(engine.Reload(Opened(), document_test::kFirst, true, used + 1), E_FAIL) << "larger than the storage";
  // The reloads, including the refused one, leave the paused acquisition able to resume and then
  // stop normally.
  EXPECT_EQ(engine.Resume(), 1);
  EXPECT_EQ(engine.Stop(), 1);
}

}  // namespace
