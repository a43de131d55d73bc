// CArray, the framework's growable array, and the arrays of plain values and pointers. New
// elements are value-initialised (zero for numbers and pointers), as the framework cleared them.
// Indexes are checked (see Collections.h). An element of the array itself may be added or
// inserted: it is copied before the array moves.
#pragma once

#include <utility>
#include <vector>

#include "Platform/Mfc/Collections.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // Grows with new elements or cuts; growBy (when not -1) is how many elements each later
  // growth makes room for, 0 letting the array choose.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    platform::CheckNotNegative(newSize);
    if (growBy >= 0) m_nGrowBy = growBy;
    if (newSize == 0) {
      std::vector<TYPE>().swap(m_data);
      return;
    }
    Reserve(static_cast<size_t>(newSize));
    m_data.resize(static_cast<size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { SetSize(0); }

  const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE newElement) { m_data[Checked(index)] = newElement; }
  const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  // Null while the array is empty.
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(INT_PTR index, ARG_TYPE newElement) {
    platform::CheckNotNegative(index);
    if (index < GetSize()) {
      m_data[static_cast<size_t>(index)] = newElement;
      return;
    }
    TYPE copy(newElement);
    SetSize(index + 1);
    m_data[static_cast<size_t>(index)] = std::move(copy);
  }
  // Returns the index of the new element.
  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR index = GetSize();
    SetAtGrow(index, newElement);
    return index;
  }
  // Returns the index of the first appended element.
  INT_PTR Append(const CArray& source) {
    INT_PTR first = GetSize();
    InsertItems(first, source.m_data);
    return first;
  }
  void Copy(const CArray& source) {
    if (&source != this) m_data = source.m_data;
  }
  // Inserting at or beyond the end grows the array first.
  void InsertAt(INT_PTR index, ARG_TYPE newElement, INT_PTR count = 1) {
    platform::CheckNotNegative(index);
    platform::CheckNotNegative(count);
    TYPE copy(newElement);
    if (index > GetSize()) SetSize(index);
    Reserve(platform::GrownSize(GetSize(), count));
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), copy);
  }
  void InsertAt(INT_PTR startIndex, const CArray* newArray) {
    if (!newArray) platform::RaiseInvalidArgument();
    platform::CheckNotNegative(startIndex);
    if (newArray->IsEmpty()) return;
    if (startIndex > GetSize()) SetSize(startIndex);
    InsertItems(startIndex, newArray->m_data);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index > GetSize() || count > GetSize() - index) platform::RaiseInvalidArgument();
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 private:
  size_t Checked(INT_PTR index) const {
    platform::CheckIndex(index, GetSize());
    return static_cast<size_t>(index);
  }
  void Reserve(size_t wanted) {
    if (wanted <= m_data.capacity()) return;
    size_t room = platform::GrownCapacity(m_data.capacity(), m_data.size(), wanted, m_nGrowBy, m_data.max_size());
    try {
      m_data.reserve(room);
    } catch (const std::bad_alloc&) {
      platform::RaiseOutOfMemory();
    }
  }
  void InsertItems(INT_PTR at, const std::vector<TYPE>& items) {
    if (&items == &m_data) {
      std::vector<TYPE> copy(items);
      InsertItems(at, copy);
      return;
    }
    Reserve(m_data.size() + items.size());
    m_data.insert(m_data.begin() + at, items.begin(), items.end());
  }

  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = 0;
};

#define PLATFORM_VALUE_ARRAY(name, type)    \
  class name : public CArray<type, type> { \
    DECLARE_SERIAL(name)                    \
  }
PLATFORM_VALUE_ARRAY(CByteArray, BYTE);
PLATFORM_VALUE_ARRAY(CWordArray, WORD);
PLATFORM_VALUE_ARRAY(CDWordArray, DWORD);
PLATFORM_VALUE_ARRAY(CUIntArray, UINT);
PLATFORM_VALUE_ARRAY(CPtrArray, void*);
PLATFORM_VALUE_ARRAY(CObArray, CObject*);
#undef PLATFORM_VALUE_ARRAY

extern template class CArray<BYTE, BYTE>;
extern template class CArray<WORD, WORD>;
extern template class CArray<DWORD, DWORD>;
extern template class CArray<void*, void*>;
extern template class CArray<CObject*, CObject*>;
