// The acquired-data section of an ultrasound data file: the stored A-scans, their synchronisation
// offsets and the C-scan records, each one block of the data group, and their reload.
#include "Application/Acqengine/UTFileIO.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CStreams.h"

namespace acq {

const char16_t* RawDataText(unsigned long id) {
  switch (id) {
    case eExportingAScans: return u"Exporting A-scan raw data...";
    case eExportingSyncOffsets: return u"Exporting additional lateral-wave synchronization data...";
    case eExportingCScans: return u"Exporting C-scan raw data...";
    case eImportingAScans: return u"Importing A-scan raw data...";
    case eImportingSyncOffsets: return u"Importing additional lateral-wave synchronization data...";
    case eImportingCScans: return u"Importing C-scan raw data...";
    case eDataTooLarge:
      return u"WARNING: Data is too large for this save path.\n\n You must have at least the same memory size as "
             u"the data file to open it for analysis. Only the setup will be loaded.";
    default: return nullptr;
  }
}

}  // namespace acq

namespace {

constexpr const char16_t* kFileUnit = u"UTFileIO";

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// One block of the section: its array, one element per cell, the texts shown while it moves, the
// item of the data group that records where it starts, and whether the section holds it.
struct Block {
  BYTE* array;
  unsigned long element;
  unsigned long exportText;
  unsigned long importText;
  unsigned short tag;
  ULONG (*recordedOffset)(IData* data);
  bool present;
};

// In file order: the A-scans, their synchronisation offsets, the C-scans.
std::array<Block, 3> SectionBlocks(const RawDataArrays& arrays, unsigned long contexts, bool cScanOnly) {
  return {{{arrays.aScan, arrays.aScanCycleBytes, acq::eExportingAScans, acq::eImportingAScans, Data_ASCAN_PRIMARY_DATA,
            [](IData* data) { return data->GetAScanPrimaryDataValue(); }, !cScanOnly},
           {arrays.syncOffsets, contexts * acq::kSyncOffsetBytes, acq::eExportingSyncOffsets, acq::eImportingSyncOffsets,
            Data_ASCAN_SYNCHRO_DATA, [](IData* data) { return data->GetAScanSynchroDataValue(); },
            !cScanOnly && arrays.syncProduced},
           {arrays.cScan, contexts * acq::kCScanRecordBytes, acq::eExportingCScans, acq::eImportingCScans,
            Data_CSCAN_PRIMARY_DATA, [](IData* data) { return data->GetCScanPrimaryDataValue(); }, true}}};
}

struct FileCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, FileCloser>;

}  // namespace

unsigned long CAcquisition::RawDataPartSize(const RawDataArrays& arrays) const {
  unsigned long size = 0;
  for (const Block& block : SectionBlocks(arrays, m_contextsPerCycle, m_storeMode == eCScanOnly))
    if (block.present) size += block.element * m_columns * m_rows;
  return size;
}

HRESULT CAcquisition::ExportRawDataSection(IHXTIFF50* document, int writeMode, const RawDataArrays& arrays,
                                           CAcquisitionProgress* progress) {
  if (!document) return E_INVALIDARG;
  try {
    IDataPtr data = document->GetDataGroupValue();
    IHXTGroupPtr group(data);
    if (!group) _com_issue_error(E_POINTER);
    IFilePtr file = group->GetIFileValue();
    if (!file) _com_issue_error(E_POINTER);
    HXTIFF_NODE_PTR node = group->GethGroupValue();

    POINT last = GetPatchLastPointInBuffer();
    unsigned long quantity = GetAcquisitionQuantity();
    if (IsPatchBufferWrappedAround()) {
      if (m_scanMode == acq::eTimeTime && m_patch.helicoidal) {
        last.y = static_cast<LONG>(m_rows) - 1;
        quantity = m_columns * (m_rows - 1) + static_cast<unsigned long>(last.x) + 1;
      } else if (m_scanMode == acq::eTimeOff) {
        last = {static_cast<LONG>(m_columns) - 1, 0};
        quantity = m_columns;
      }
    }
    Check(data->SetLastXACQPosition(static_cast<ULONG>(last.x)));
    Check(data->SetLastYACQPosition(static_cast<ULONG>(last.y)));
    Check(data->SetAcquisitionQty(quantity));

    const unsigned long cells = m_columns * m_rows;
    auto write = [&](const Block& block) {
      if (!block.array) return false;
      const unsigned long long total = static_cast<unsigned long long>(block.element) * cells;
      if (total > 0xFFFFFFFFULL) return false;
      ULONG offset = 0;
      Check(file->Allocate(node, static_cast<ULONG>(total), &offset));
      void* stream = nullptr;
      BYTE* view = nullptr;
      if (writeMode == 1) {
        Check(file->GetFile(&stream));
      } else {
        Check(file->GetFileView(&view));
      }
      if (WritePrimaryBuffer(block.array, offset, static_cast<FILE*>(stream), view, static_cast<unsigned long>(total),
                             block.element, block.exportText, progress) != 0)
        return false;
      // The offset is recorded only once the whole block is in the file: a block cut short is
      // never presented as data.
      Check(file->ReplaceItemValue(node, block.tag, hxt_TYPE_ULONG, sizeof(ULONG), 1, reinterpret_cast<BYTE*>(&offset)));
      return true;
    };
    for (const Block& block : SectionBlocks(arrays, m_contextsPerCycle, m_storeMode == eCScanOnly))
      if (block.present && !write(block)) return E_FAIL;
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT CAcquisition::ReloadRawDataSection(IHXTIFF50* document, const CString& path, bool loadData,
                                           unsigned long dataSize, const RawDataArrays& arrays,
                                           CAcquisitionProgress* progress) {
  if (!document) return E_INVALIDARG;
  const unsigned long cells = m_columns * m_rows;
  // Synchronisation offsets are read whenever the file holds them.
  RawDataArrays held = arrays;
  held.syncProduced = true;
  const std::array<Block, 3> blocks = SectionBlocks(held, m_contextsPerCycle, m_storeMode == eCScanOnly);
  Stream stream;
  // What a failed reload leaves: empty arrays and counters, never part of a file.
  auto clean = [&] {
    stream.reset();
    CleanStorage();
    for (const Block& block : blocks)
      if (block.present && block.array) std::memset(block.array, 0, static_cast<size_t>(block.element) * cells);
  };
  try {
    Start(false);
    if (!loadData) return E_FAIL;
    if (CalculateSpaceRequired(m_columns, m_rows) < dataSize) {
      if (progress) progress->Warn(acq::eDataTooLarge);
      return E_FAIL;
    }
    stream.reset(_wfopen(path.GetString(), u"rb"));
    if (!stream) {
      ReportFatalError(kFileUnit, acq::kFatalUtOpenDataFile);
      clean();
      return E_FAIL;
    }
    IDataPtr data = document->GetDataGroupValue();
    if (!data) _com_issue_error(E_POINTER);
    auto read = [&](ULONG offset, const Block& block) {
      if (offset == 0) return true;  // not in the file: the storage keeps what it held
      if (!block.array) return false;
      return ReadPrimaryBuffer(block.array, offset, stream.get(), block.element * cells, block.element,
                               block.importText, progress) == 0;
    };
    bool loaded = true;
    for (const Block& block : blocks)
      if (loaded && block.present) loaded = read(block.recordedOffset(data), block);
    // The last position comes from the file: a cell outside the patch is a damaged file.
    const ULONG x = data->GetLastXACQPositionValue();
    const ULONG y = data->GetLastYACQPositionValue();
    if (!loaded || x >= m_columns || y >= m_rows) {
      clean();
      return E_FAIL;
    }
    if (m_dataLink) m_dataLink->SetNewDataPosition(POINT{static_cast<LONG>(x), static_cast<LONG>(y)}, false);
    SetAcquisitionQuantity(data->GetAcquisitionQtyValue());
    stream.reset();
    return S_OK;
  } catch (...) {
    ReportFatalError(kFileUnit, acq::kFatalUtLoadDataFile);
    clean();
    return E_UNEXPECTED;
  }
}
