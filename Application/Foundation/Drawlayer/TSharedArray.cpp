#include "Application/Foundation/Drawlayer/TSharedArray.h"

#include <new>

#include "Platform/Kernel/WinTypes.h"

template <class T>
TSharedArray<T>::TSharedArray() = default;

template <class T>
TSharedArray<T>::~TSharedArray() {
  DeleteArray();
}

template <class T>
T* TSharedArray<T>::GetArray(size_t count) {
  if (count == 0) return nullptr;
  if (count > m_capacity) {
    DeleteArray();
    m_array = new (std::nothrow) T[count];
    if (!m_array) return nullptr;
    m_capacity = count;
  }
  return m_array;
}

template <class T>
void TSharedArray<T>::DeleteArray() {
  delete[] m_array;
  m_array = nullptr;
  m_capacity = 0;
}

template class TSharedArray<POINT>;
