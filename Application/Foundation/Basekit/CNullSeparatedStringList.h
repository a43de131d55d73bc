// A buffer of strings separated by NUL characters and ended by an empty one, as platform calls
// fill them; the strings are handed out one by one.
#pragma once

#include "Platform/Kernel/CString.h"

class CNullSeparatedStringList {
 public:
  // The buffer starts cleared, so that walking it before it is filled finds no string.
  explicit CNullSeparatedStringList(long size);
  virtual ~CNullSeparatedStringList();
  CNullSeparatedStringList(const CNullSeparatedStringList&) = delete;
  CNullSeparatedStringList& operator=(const CNullSeparatedStringList&) = delete;

  // A new cleared buffer; the old contents are dropped.
  void ResizeList(long size);
  void Clear();
  long GetSize();
  BOOL FindFirstString(CString* text);
  // FALSE at the empty string that ends the list; a string cut by the end of the buffer is given
  // with FALSE.
  BOOL FindNextString(CString* text);

  operator WCHAR*() { return m_buffer; }
  operator const WCHAR*() const { return m_buffer; }

 protected:
  void InitializeClass();

 private:
  WCHAR* m_buffer;
  long m_size;
  long m_position;
};
