// A ring of bytes, usually of fixed-size items, between one producer and one consumer thread.
// A reader may block until data arrive (waiting enabled); switching waiting off releases it.
// Stop the consumer (switch waiting off, then join it) before the buffer is destroyed.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/SyncObject.h"

class CCircularBuffer {
 public:
  enum eBufferResult {
    eBufferDone = 0,
    eBufferNoData = 1,        // no source data, or a size of 0 or less
    eBufferNoStorage = 2,
    eBufferTooLarge = 3,      // larger than the whole buffer
    eBufferOverflow = 4,      // the write went over unread data
    eBufferNothingToRead = 5,
    eBufferAborted = 6,       // waiting was switched off while a reader waited
  };

  // A byte buffer.
  CCircularBuffer(long length, BOOL waitForDataOnRead);
  // A buffer of itemCount items of itemSize bytes.
  CCircularBuffer(long itemCount, long itemSize, BOOL waitForDataOnRead);
  virtual ~CCircularBuffer();
  CCircularBuffer(const CCircularBuffer&) = delete;
  CCircularBuffer& operator=(const CCircularBuffer&) = delete;

  void EnableWaitForDataOnRead(BOOL enable);
  eBufferResult Write(const void* data, const long& size);
  eBufferResult WriteItem(const void* item);
  // *size: in, the bytes wanted; out, the bytes read. With waiting enabled the read blocks until
  // all have come; without, it gives what is there and never waits.
  eBufferResult Read(void* destination, long* size);
  // A whole item or nothing: without waiting, fewer bytes than an item give
  // eBufferNothingToRead and stay unread.
  eBufferResult ReadItem(void* destination);
  // Drops every unread byte: the reader is back in step with the writer.
  void SetReadPositionToWritePosition();
  // Unread items (unread bytes for a byte buffer).
  DWORD GetNotReadItemQty();
  long GetBufferLength();

 protected:
  void SetBufferLength(long length);
  void SetBufferLength(long itemCount, long itemSize);
  void LockAccess();
  void UnlockAccess();
  void InitializeVariables();

 private:
  void CopyIn(const BYTE* data, long size);
  void CopyOut(BYTE* destination, long size);
  // Leaves the lock while it waits for a write; false when waiting was switched off meanwhile.
  bool WaitForWriteLocked();

  long m_length;
  long m_itemSize;
  BYTE* m_write;
  BYTE* m_read;
  BYTE* m_start;
  BYTE* m_end;
  long m_unread;
  HANDLE m_dataEvent;
  BOOL m_waitEnabled;
  int m_aborted;
  CCriticalSection m_lock;
};
