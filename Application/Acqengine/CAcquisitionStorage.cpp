// Primary storage: one page-file mapping sized from the physical memory, kept from one
// acquisition to the next; each layout zeroes only the bytes it will use.
#include <algorithm>
#include <cstring>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Platform/Kernel/FileMapping.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

namespace {
constexpr const char16_t* kStorageUnit = u"PrimaryStorage";
}

unsigned long PrimaryStorageSizeFor(unsigned long long physicalBytes) {
  if (physicalBytes <= 0x8000000ULL) return 0x4000000;
  if (physicalBytes <= 0x10000000ULL) return 0xA000000;
  return 0x12C00000;
}

void CAcquisition::FindPrimaryBufferSize() {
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
      ReportFatalError(kStorageUnit, 157);
      ok = false;
    } else {
      m_storageView = static_cast<BYTE*>(MapViewOfFile(m_storageMapping, FILE_MAP_WRITE, 0, 0, 0));
      if (!m_storageView) {
        ReportFatalError(kStorageUnit, 150);
        CloseHandle(m_storageMapping);
        m_storageMapping = nullptr;
        ok = false;
      } else {
        // New pages are zero already.
        m_storageMappedBytes = m_primaryStorageSize;
        usedBytes = 0;
      }
    }
  }
  if (ok && usedBytes) std::memset(m_storageView, 0, usedBytes);
  LeaveCriticalSection(&m_storageLock);
  return ok;
}

void CAcquisition::DestroyPrimaryStorage() {
  EnterCriticalSection(&m_storageLock);
  if (m_storageView && !UnmapViewOfFile(m_storageView)) ReportFatalError(kStorageUnit, 176);
  if (m_storageMapping && !CloseHandle(m_storageMapping)) ReportFatalError(kStorageUnit, 184);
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
  if (m_commonBuffer) std::memset(m_commonBuffer, 0, kCommonBufferBytes);
}
