// Primary storage: one page-file mapping sized from the physical memory, kept from one
// acquisition to the next; each layout zeroes only the bytes it will use.
#include <algorithm>
#include <cstring>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Platform/Kernel/FileMapping.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardservices/CMemoryInfo.h"

namespace {
constexpr const char16_t* kStorageUnit = u"PrimaryStorage";
}

unsigned long PrimaryStorageSizeFor(unsigned long long physicalBytes) {
  if (physicalBytes <= 0x8000000ULL) return 0x4000000;
  if (physicalBytes <= 0x10000000ULL) return 0xA000000;
  return 0x12C00000;
}

void CAcquisition::FindPrimaryBufferSize() {
  // The object store keeps 3 MB free; the rest of the RAM goes to programs, this storage first.
  constexpr DWORD kStoreFreeBytes = 0x300000;
  CMemoryInfo memory;
  CMemoryInfo::SStorageMemoryInfo store{};
  if (memory.GetMemoryInfo(&store) && store.storeFreeSize > kStoreFreeBytes)
    memory.SetObjectStoreSize(store.storeSize - store.storeFreeSize + kStoreFreeBytes);
  // A storage file of older software versions may still lie in the folder.
  CString stale(m_storageFolder);
  stale.Append(u"\\~PrimaryBuffer.bin");
  DeleteFile(stale.GetString());
  m_primaryStorageSize = PrimaryStorageSizeFor(GetPhysicalMemorySize());
  m_availableStorage = std::min(m_primaryStorageSize, m_maximumPatchSize);
}

bool CAcquisition::CreatePrimaryStorage(unsigned long usedBytes) {
  EnterCriticalSection(&m_storageLock);
  bool ok = usedBytes <= m_primaryStorageSize;
  if (ok && m_storageView && m_storageMappedBytes != m_primaryStorageSize) DestroyPrimaryStorage();
  if (ok && !m_storageView) {
    m_storageMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT, 0,
                                          m_primaryStorageSize, nullptr);
    if (!m_storageMapping) {
      ReportFatalError(kStorageUnit, acq::kFatalStorageMapping);
      ok = false;
    } else {
      m_storageView = static_cast<BYTE*>(MapViewOfFile(m_storageMapping, FILE_MAP_WRITE, 0, 0, 0));
      if (!m_storageView) {
        ReportFatalError(kStorageUnit, acq::kFatalStorageView);
        CloseHandle(m_storageMapping);
        m_storageMapping = nullptr;
        ok = false;
      } else {
        // New pages are zero already, but each would be faulted in by its first write, inside
        // the cycle processing under the acquisition lock: the clearing below touches them now.
        m_storageMappedBytes = m_primaryStorageSize;
      }
    }
  }
  if (ok && usedBytes) std::memset(m_storageView, 0, usedBytes);
  LeaveCriticalSection(&m_storageLock);
  return ok;
}

bool CAcquisition::ReadPrimaryStorage(unsigned long offset, BYTE* out, unsigned long size) {
  EnterCriticalSection(&m_storageLock);
  const bool ok = m_storageView && out && offset <= m_storageMappedBytes && size <= m_storageMappedBytes - offset;
  if (ok && size) std::memcpy(out, m_storageView + offset, size);
  LeaveCriticalSection(&m_storageLock);
  return ok;
}

void CAcquisition::DestroyPrimaryStorage() {
  EnterCriticalSection(&m_storageLock);
  if (m_storageView && !UnmapViewOfFile(m_storageView)) ReportFatalError(kStorageUnit, acq::kFatalStorageUnmapView);
  if (m_storageMapping && !CloseHandle(m_storageMapping)) ReportFatalError(kStorageUnit, acq::kFatalStorageCloseMapping);
  m_storageView = nullptr;
  m_storageMapping = nullptr;
  m_storageMappedBytes = 0;
  LeaveCriticalSection(&m_storageLock);
}

void CAcquisition::CleanStorage() {
  ResetReadPosition();
  EnterCriticalSection(&m_acquisitionLock);
  m_wrapValidationPending = true;
  m_acquisitionQty = 0;
  m_rotationCount = 0;
  LeaveCriticalSection(&m_acquisitionLock);
  // While the DSP fills the common buffer it is the DSP's (and the acquisition thread reads its
  // counts): it is cleared only when idle.
  if (IsCommonBufferIdle()) std::memset(m_commonBuffer, 0, kCommonBufferBytes);
}

namespace {

// Progress is shown at most every 1 %, however many cells there are.
class ThrottledProgress {
 public:
  ThrottledProgress(CAcquisitionProgress* progress, unsigned long messageId, unsigned long total)
      : m_progress(progress), m_step(std::max(total / 100, 1ul)) {
    if (!m_progress) return;
    m_progress->Open(messageId, static_cast<long>(total));
    m_progress->SetPosition(0);
  }
  void Advance(unsigned long done, unsigned long total) {
    if (!m_progress || (done < m_next && done < total)) return;
    m_progress->SetPosition(static_cast<long>(done));
    m_next = done + m_step;
  }

 private:
  CAcquisitionProgress* m_progress;
  unsigned long m_step;
  unsigned long m_next = 0;
};

}  // namespace

long CAcquisition::WritePrimaryBuffer(const BYTE* source, unsigned long fileOffset, FILE* stream, BYTE* fileView,
                                      unsigned long total, unsigned long element, unsigned long messageId,
                                      CAcquisitionProgress* progress) {
  constexpr long kUnexpected = static_cast<long>(0x8000FFFF);
  if (!source || element == 0 || (!stream && !fileView)) return kUnexpected;
  ThrottledProgress shown(progress, messageId, total);
  const unsigned long columns = m_columns ? m_columns : 1;
  // An array may hold fewer rows than the patch (a one-line storage): the walk stays inside the
  // rows it holds, and the oldest point's row is taken on those.
  const unsigned long heldCells = total / element;
  const unsigned long heldRows = std::max((heldCells + columns - 1) / columns, 1ul);
  const unsigned long rows = std::min(m_rows ? m_rows : 1, heldRows);
  POINT first = GetPatchFirstPointInBuffer();
  first.y = static_cast<LONG>(static_cast<unsigned long>(first.y) % rows);
  if (stream && (std::fseek(stream, static_cast<long>(fileOffset), SEEK_SET) != 0)) return kUnexpected;
  BYTE* target = stream ? nullptr : fileView + fileOffset;
  unsigned long written = 0;
  unsigned long k = 0;
  while (written < total) {
    // Cells that follow each other in the storage go out in one piece: up to the end of the row
    // segment the walk is in.
    const unsigned long cell = acq::AcquisitionOrderCell(k, first, columns, rows);
    const unsigned long run = std::min(columns - cell % columns, columns - k % columns);
    const unsigned long long at = static_cast<unsigned long long>(cell) * element;
    if (at >= total) return kUnexpected;
    const unsigned long bytes = static_cast<unsigned long>(
        std::min<unsigned long long>({static_cast<unsigned long long>(run) * element, total - written, total - at}));
    const BYTE* from = source + at;
    if (stream) {
      if (std::fwrite(from, 1, bytes, stream) != bytes) return kUnexpected;
    } else {
      std::memcpy(target, from, bytes);
      target += bytes;
    }
    written += bytes;
    k += run;
    shown.Advance(written, total);
  }
  if (stream) {
    if (std::fflush(stream) != 0) return kUnexpected;
  } else {
    FlushViewOfFile(fileView, static_cast<SIZE_T>(fileOffset) + total);
  }
  return 0;
}

long CAcquisition::ReadPrimaryBuffer(BYTE* destination, unsigned long fileOffset, FILE* stream, unsigned long total,
                                     unsigned long element, unsigned long messageId, CAcquisitionProgress* progress) {
  constexpr long kFail = static_cast<long>(0x80004005);
  ThrottledProgress shown(progress, messageId, total);
  if (!destination || !stream || std::fseek(stream, static_cast<long>(fileOffset), SEEK_SET) != 0) {
    ReportFatalError(u"FileIO", acq::kFatalReadSeek);
    return kFail;
  }
  const unsigned long chunk = std::max(element, 1ul) * std::max(m_columns, 1ul);
  unsigned long done = 0;
  while (done < total) {
    const unsigned long bytes = std::min(chunk, total - done);
    if (std::fread(destination + done, 1, bytes, stream) != bytes) {
      ReportFatalError(u"FileIO", acq::kFatalReadShort);
      return kFail;
    }
    done += bytes;
    shown.Advance(done, total);
  }
  return 0;
}
