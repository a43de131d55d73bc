#include "Platform/Mfc/StringArray.h"

#include <stdexcept>

CStringArray::~CStringArray() = default;

void CStringArray::Check(INT_PTR index) const {
  if (index < 0 || index >= GetSize()) throw std::out_of_range("CStringArray index out of range");
}

void CStringArray::SetSize(INT_PTR newSize, INT_PTR) {
  if (newSize < 0) throw std::out_of_range("CStringArray size below zero");
  m_items.resize(static_cast<size_t>(newSize));
}

void CStringArray::FreeExtra() { m_items.shrink_to_fit(); }

void CStringArray::RemoveAll() { m_items.clear(); }

const CString& CStringArray::GetAt(INT_PTR index) const {
  Check(index);
  return m_items[static_cast<size_t>(index)];
}

void CStringArray::SetAt(INT_PTR index, const CString& item) {
  Check(index);
  m_items[static_cast<size_t>(index)] = item;
}

CString& CStringArray::ElementAt(INT_PTR index) {
  Check(index);
  return m_items[static_cast<size_t>(index)];
}

void CStringArray::SetAtGrow(INT_PTR index, const CString& item) {
  if (index < 0) throw std::out_of_range("CStringArray index out of range");
  if (index >= GetSize()) SetSize(index + 1);
  m_items[static_cast<size_t>(index)] = item;
}

INT_PTR CStringArray::Add(const CString& item) {
  m_items.push_back(item);
  return GetUpperBound();
}

INT_PTR CStringArray::Append(const CStringArray& other) {
  INT_PTR first = GetSize();
  if (&other == this) {
    std::vector<CString> copy = other.m_items;
    m_items.insert(m_items.end(), copy.begin(), copy.end());
  } else {
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
  }
  return first;
}

void CStringArray::Copy(const CStringArray& other) {
  if (&other != this) m_items = other.m_items;
}

void CStringArray::InsertAt(INT_PTR index, const CString& item, INT_PTR count) {
  if (index < 0 || count < 0) throw std::out_of_range("CStringArray index out of range");
  if (index > GetSize()) SetSize(index);
  m_items.insert(m_items.begin() + index, static_cast<size_t>(count), item);
}

void CStringArray::InsertAt(INT_PTR startIndex, const CStringArray* other) {
  if (!other || other->IsEmpty()) return;
  if (startIndex < 0) throw std::out_of_range("CStringArray index out of range");
  if (startIndex > GetSize()) SetSize(startIndex);
  std::vector<CString> copy = other->m_items;
  m_items.insert(m_items.begin() + startIndex, copy.begin(), copy.end());
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (count < 0 || index < 0 || index + count > GetSize()) {
    throw std::out_of_range("CStringArray range out of range");
  }
  m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}
