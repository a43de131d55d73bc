// CStringArray, the framework's growable array of strings. Indexes outside the array are a
// programming error: the accessors raise std::out_of_range instead of reading past the end.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"

class CStringArray {
 public:
  CStringArray() = default;
  CStringArray(const CStringArray&) = default;
  CStringArray& operator=(const CStringArray&) = default;
  virtual ~CStringArray();

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  // Grows with empty strings or cuts; growBy is a hint the framework kept and is ignored.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
  void FreeExtra();
  void RemoveAll();

  const CString& GetAt(INT_PTR index) const;
  void SetAt(INT_PTR index, const CString& item);
  CString& ElementAt(INT_PTR index);
  const CString* GetData() const { return m_items.data(); }
  CString* GetData() { return m_items.data(); }
  // Grows the array as needed so that `index` exists.
  void SetAtGrow(INT_PTR index, const CString& item);
  // Returns the index of the new item.
  INT_PTR Add(const CString& item);
  // Returns the index of the first appended item.
  INT_PTR Append(const CStringArray& other);
  void Copy(const CStringArray& other);
  // Inserting at or beyond the end grows the array first.
  void InsertAt(INT_PTR index, const CString& item, INT_PTR count = 1);
  void InsertAt(INT_PTR startIndex, const CStringArray* other);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

  const CString& operator[](INT_PTR index) const { return GetAt(index); }
  CString& operator[](INT_PTR index) { return ElementAt(index); }

 private:
  void Check(INT_PTR index) const;

  std::vector<CString> m_items;
};
