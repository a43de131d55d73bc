#include "Application/Foundation/Basekit/CNullSeparatedStringList.h"

#include <algorithm>

CNullSeparatedStringList::CNullSeparatedStringList(long size) {
  InitializeClass();
  ResizeList(size);
}

CNullSeparatedStringList::~CNullSeparatedStringList() { delete[] m_buffer; }

void CNullSeparatedStringList::InitializeClass() {
  m_buffer = nullptr;
  m_size = 0;
  m_position = 0;
}

void CNullSeparatedStringList::ResizeList(long size) {
  delete[] m_buffer;
  InitializeClass();
  if (size <= 0) return;
  m_buffer = new WCHAR[static_cast<size_t>(size)]();
  m_size = size;
}

void CNullSeparatedStringList::Clear() {
  if (m_buffer) std::fill(m_buffer, m_buffer + m_size, u'\0');
  m_position = 0;
}

long CNullSeparatedStringList::GetSize() { return m_size; }

BOOL CNullSeparatedStringList::FindFirstString(CString* text) {
  m_position = 0;
  return FindNextString(text);
}

BOOL CNullSeparatedStringList::FindNextString(CString* text) {
  if (text) text->Empty();
  if (!m_buffer || m_position >= m_size || m_buffer[m_position] == 0) return FALSE;
  long start = m_position;
  while (m_position < m_size && m_buffer[m_position] != 0) ++m_position;
  if (text) *text = CString(m_buffer + start, static_cast<int>(m_position - start));
  if (m_position == m_size) return FALSE;
  ++m_position;
  return TRUE;
}
