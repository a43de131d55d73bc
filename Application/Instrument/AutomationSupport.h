// What the automation objects of the library share: error information declared for their
// default interface only, and the ordered item list of a collection.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "Application/Instrument/InstrumentError.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Kernel/CString.h"

namespace instrument {

// ISupportErrorInfo: S_OK for the listed interfaces (the class's default one), S_FALSE else.
template <const IID* First, const IID* Second = nullptr>
class DefaultErrorInfo : public ISupportErrorInfo {
 public:
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    if (IsEqualIID(iid, *First)) return S_OK;
    // Through a variable: GCC 12 refuses the address of a constant in a constant expression.
    const IID* second = Second;
    if (second != nullptr && IsEqualIID(iid, *second)) return S_OK;
    return S_FALSE;
  }
};

// The items of a collection, each holding one reference, counted from 1 by clients.
template <typename Item>
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { Clear(); }

  // Item: index 1 or less is the first item; past the end E_FAIL, the out pointer untouched.
  HRESULT Get(LONG index, Item** item) const {
    if (!item) return E_POINTER;
    if (m_items.empty() || (index > 1 && static_cast<size_t>(index) > m_items.size())) return E_FAIL;
    *item = m_items[index <= 1 ? 0 : static_cast<size_t>(index) - 1];
    (*item)->AddRef();
    return S_OK;
  }
  HRESULT Count(LONG* count) const {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_items.size());
    return S_OK;
  }
  LONG Size() const { return static_cast<LONG>(m_items.size()); }
  // Item index (from 1), or null past the end.
  Item* At(LONG index) const {
    return index >= 1 && static_cast<size_t>(index) <= m_items.size() ? m_items[static_cast<size_t>(index) - 1]
                                                                        : nullptr;
  }
  // Creates a new object of the item class and appends it; its reference for the caller when
  // `item` is given.
  template <typename Class>
  HRESULT Add(Item** item) {
    platform::ComObject<Class>* object = nullptr;
    const HRESULT hr = platform::CreateComObject(&object);
    if (FAILED(hr)) return hr;
    Item* added = static_cast<Item*>(object);
    try {
      m_items.push_back(added);
    } catch (const std::bad_alloc&) {
      added->Release();
      return E_OUTOFMEMORY;
    }
    if (item) {
      *item = added;
      added->AddRef();
    }
    return S_OK;
  }
  // RemoveAt: index 1 or less is the first item; past the end, or on an empty list,
  // E_UNEXPECTED and the list untouched.
  HRESULT Remove(LONG index) {
    if (m_items.empty() || (index > 1 && static_cast<size_t>(index) > m_items.size())) return E_UNEXPECTED;
    const size_t at = index <= 1 ? 0 : static_cast<size_t>(index) - 1;
    Item* removed = m_items[at];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    removed->Release();
    return S_OK;
  }
  void Clear() {
    std::vector<Item*> items;
    items.swap(m_items);
    for (Item* item : items) item->Release();
  }

 private:
  std::vector<Item*> m_items;
};

// A string handed in through an interface: a null BSTR is the empty text.
inline CString FromBstr(BSTR text) { return text ? CString(text, static_cast<int>(SysStringLen(text))) : CString(); }

}  // namespace instrument
