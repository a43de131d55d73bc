#include "Application/Foundation/Basekit/CCircularBuffer.h"

#include <cstring>
#include <new>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"

CCircularBuffer::CCircularBuffer(long length, BOOL waitForDataOnRead) {
  InitializeVariables();
  SetBufferLength(length);
  EnableWaitForDataOnRead(waitForDataOnRead);
}

CCircularBuffer::CCircularBuffer(long itemCount, long itemSize, BOOL waitForDataOnRead) {
  InitializeVariables();
  SetBufferLength(itemCount, itemSize);
  EnableWaitForDataOnRead(waitForDataOnRead);
}

CCircularBuffer::~CCircularBuffer() {
  EnableWaitForDataOnRead(FALSE);
  delete[] m_start;
  if (m_dataEvent) CloseHandle(m_dataEvent);
}

void CCircularBuffer::InitializeVariables() {
  m_length = 0;
  m_itemSize = 0;
  m_write = m_read = m_start = m_end = nullptr;
  m_unread = 0;
  // One manual-reset event for the buffer's life: a reader that was released never waits on a
  // handle that someone closed meanwhile.
  m_dataEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  m_waitEnabled = FALSE;
  m_aborted = 0;
}

void CCircularBuffer::LockAccess() { m_lock.Lock(); }

void CCircularBuffer::UnlockAccess() { m_lock.Unlock(); }

void CCircularBuffer::SetBufferLength(long length) {
  CSingleLock lock(&m_lock, TRUE);
  if (m_dataEvent) SetEvent(m_dataEvent);
  delete[] m_start;
  m_start = m_end = m_read = m_write = nullptr;
  m_length = 0;
  m_unread = 0;
  if (length <= 0) return;
  m_start = new BYTE[static_cast<size_t>(length)];
  m_length = length;
  m_end = m_start + length;
  m_read = m_write = m_start;
}

void CCircularBuffer::SetBufferLength(long itemCount, long itemSize) {
  long length = itemCount > 0 && itemSize > 0 && itemCount <= 0x7FFFFFFF / itemSize ? itemCount * itemSize : 0;
  SetBufferLength(length);
  CSingleLock lock(&m_lock, TRUE);
  m_itemSize = length > 0 ? itemSize : 0;
}

void CCircularBuffer::EnableWaitForDataOnRead(BOOL enable) {
  CSingleLock lock(&m_lock, TRUE);
  if (enable) {
    m_waitEnabled = TRUE;
    m_aborted = 0;
  } else if (m_waitEnabled) {
    m_waitEnabled = FALSE;
    m_aborted = 1;
    if (m_dataEvent) SetEvent(m_dataEvent);
  }
}

void CCircularBuffer::CopyIn(const BYTE* data, long size) {
  long first = static_cast<long>(m_end - m_write);
  if (first > size) first = size;
  std::memcpy(m_write, data, static_cast<size_t>(first));
  std::memcpy(m_start, data + first, static_cast<size_t>(size - first));
  m_write = size - first > 0 ? m_start + (size - first) : m_write + first;
  if (m_write == m_end) m_write = m_start;
}

void CCircularBuffer::CopyOut(BYTE* destination, long size) {
  long first = static_cast<long>(m_end - m_read);
  if (first > size) first = size;
  std::memcpy(destination, m_read, static_cast<size_t>(first));
  std::memcpy(destination + first, m_start, static_cast<size_t>(size - first));
  m_read = size - first > 0 ? m_start + (size - first) : m_read + first;
  if (m_read == m_end) m_read = m_start;
  m_unread -= size;
}

CCircularBuffer::eBufferResult CCircularBuffer::Write(const void* data, const long& size) {
  CSingleLock lock(&m_lock, TRUE);
  if (!m_start) return eBufferNoStorage;
  if (!data || size <= 0) return eBufferNoData;
  if (size > m_length) return eBufferTooLarge;
  CopyIn(static_cast<const BYTE*>(data), size);
  m_unread += size;
  eBufferResult result = eBufferDone;
  if (m_unread > m_length) {
    m_unread = m_length;
    result = eBufferOverflow;
  }
  if (m_dataEvent) SetEvent(m_dataEvent);
  return result;
}

CCircularBuffer::eBufferResult CCircularBuffer::WriteItem(const void* item) {
  long size;
  {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_start) return eBufferNoStorage;
    if (m_itemSize <= 0) return eBufferNoData;
    size = m_itemSize;
  }
  return Write(item, size);
}

bool CCircularBuffer::WaitForWriteLocked() {
  if (!m_waitEnabled || m_aborted || !m_dataEvent) return false;
  ResetEvent(m_dataEvent);
  HANDLE event = m_dataEvent;
  UnlockAccess();
  WaitForSingleObject(event, INFINITE);
  LockAccess();
  return !m_aborted;
}

CCircularBuffer::eBufferResult CCircularBuffer::Read(void* destination, long* size) {
  CSingleLock lock(&m_lock, TRUE);
  if (!m_start || !destination || !size || *size <= 0 || *size > m_length) {
    if (size) *size = 0;
    return eBufferNothingToRead;
  }
  const long wanted = *size;
  auto* out = static_cast<BYTE*>(destination);
  if (!m_waitEnabled) {
    long got = m_unread < wanted ? m_unread : wanted;
    *size = got;
    if (got == 0) return eBufferNothingToRead;
    CopyOut(out, got);
    return eBufferDone;
  }
  long read = 0;
  while (read < wanted) {
    if (m_unread == 0) {
      if (!WaitForWriteLocked()) {
        *size = read;
        return eBufferAborted;
      }
      // Storage may have been replaced while the lock was left.
      if (!m_start || wanted > m_length) {
        *size = read;
        return eBufferNothingToRead;
      }
      continue;
    }
    long chunk = m_unread < wanted - read ? m_unread : wanted - read;
    CopyOut(out + read, chunk);
    read += chunk;
  }
  *size = read;
  return eBufferDone;
}

CCircularBuffer::eBufferResult CCircularBuffer::ReadItem(void* destination) {
  CSingleLock lock(&m_lock, TRUE);
  if (!m_start || !destination || m_itemSize <= 0) return eBufferNothingToRead;
  while (m_unread < m_itemSize) {
    if (!m_waitEnabled) return eBufferNothingToRead;
    if (!WaitForWriteLocked()) return eBufferAborted;
    if (!m_start || m_itemSize <= 0) return eBufferNothingToRead;
  }
  CopyOut(static_cast<BYTE*>(destination), m_itemSize);
  return eBufferDone;
}

void CCircularBuffer::SetReadPositionToWritePosition() {
  CSingleLock lock(&m_lock, TRUE);
  m_read = m_write;
  m_unread = 0;
}

DWORD CCircularBuffer::GetNotReadItemQty() {
  CSingleLock lock(&m_lock, TRUE);
  return static_cast<DWORD>(m_itemSize > 0 ? m_unread / m_itemSize : m_unread);
}

long CCircularBuffer::GetBufferLength() {
  CSingleLock lock(&m_lock, TRUE);
  return m_length;
}
