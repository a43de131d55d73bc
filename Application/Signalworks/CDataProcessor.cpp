/*
 * Gives the data processors one lock, shared with their data zone, and passes the patch dimensions
 * on to the zone and the sequence. Construction creates the critical section and destruction
 * removes it. The dimension and limit functions take it through the scoped Hold, so an error
 * raised midway still releases it.
 */
#include "Application/Signalworks/CDataProcessor.h"

CDataProcessor::CDataProcessor() { InitializeCriticalSectionObject(true); }

CDataProcessor::~CDataProcessor() { InitializeCriticalSectionObject(false); }

void CDataProcessor::InitializeCriticalSectionObject(bool create) {
  if (create) {
    if (m_lock) return;
    m_lock = new CRITICAL_SECTION;
    InitializeCriticalSection(m_lock);
    m_zone.SetCriticalSection(m_lock);
  } else if (m_lock) {
    // The zone is a member and outlives the destructor's body, so it must drop the pointer before
    // the lock is deleted.
    m_zone.SetCriticalSection(nullptr);
    DeleteCriticalSection(m_lock);
    delete m_lock;
    m_lock = nullptr;
  }
}

void CDataProcessor::LockAccess() const {
  if (m_lock) EnterCriticalSection(m_lock);
}

void CDataProcessor::UnlockAccess() const {
  if (m_lock) LeaveCriticalSection(m_lock);
}

void CDataProcessor::GetDataArrayDimensions(DWORD* scanLength, DWORD* indexLength) const {
  Hold hold(*this);
  if (scanLength) *scanLength = m_scanLength;
  if (indexLength) *indexLength = m_indexLength;
}

bool CDataProcessor::SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength) {
  Hold hold(*this);
  // Unchanged dimensions keep the open requests, while a change has the derived class clear them.
  // Both lengths start at 0xFFFFFFFF, so the first real size counts as a change.
  if (scanLength != m_scanLength || indexLength != m_indexLength) {
    m_scanLength = scanLength;
    m_indexLength = indexLength;
    m_zone.SetZoneSize(scanLength, indexLength);
    m_sequence.SetDataArrayDimensions(scanLength, indexLength);
    ClearRequest();
  }
  return true;
}

void CDataProcessor::FillPosition(DWORD* data, DWORD scan, DWORD index, SDataPosition& position) {
  position.scan = scan;
  position.index = index;
  position.data = data;
}

void CDataProcessorUltrasound::SetDataPercentLimit(const DWORD& limit) {
  Hold hold(*this);
  m_dataPercentLimit = limit;
}

void CDataProcessorUltrasound::FillPositionUltrasound(DWORD* data, DWORD scan, DWORD index, DWORD group,
                                                      DWORD context, SDataPositionUltrasound& position) {
  FillPosition(data, scan, index, position.position);
  position.group = group;
  position.context = context;
}
