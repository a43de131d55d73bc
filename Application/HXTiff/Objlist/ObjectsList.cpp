#include "Application/HXTiff/Objlist/ObjectsList.h"

#include <algorithm>
#include <new>

OBJECT_ENTRY_AUTO(CLSID_ObjectsList, ObjectsList);

ObjectsList::ObjectsList() : ObjectsContainer(GetRegistration().progId) {}

ObjectsList::~ObjectsList() = default;

HRESULT ObjectsList::FinalConstruct() {
  m_self = this;
  return S_OK;
}

void ObjectsList::FinalRelease() {
  Ring elements;
  {
    CSingleLock hold(&m_lock, TRUE);
    elements.swap(m_elements);
    m_keys.clear();
    m_objects.clear();
  }
  m_self = nullptr;
  for (IUnknown* element : elements) element->Release();
}

STDMETHODIMP ObjectsList::Add(IUnknown* object, CONTEXT_HANDLE* handle) {
  if (!handle) return Fail(E_POINTER);
  *handle = kNoElement;
  if (!object) return Fail(E_POINTER);
  try {
    CSingleLock hold(&m_lock, TRUE);
    const CONTEXT_HANDLE key = Retain(object);
    try {
      m_elements.push_back(object);
    } catch (...) {
      Forget(object);
      throw;
    }
    Placed(object, std::prev(m_elements.end()));
    object->AddRef();
    *handle = key;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  } catch (...) {
    return Fail(E_UNEXPECTED);
  }
}

STDMETHODIMP ObjectsList::InsertAt(CONTEXT_HANDLE handle, IUnknown* object) {
  if (!object) return Fail(E_POINTER);
  try {
    CSingleLock hold(&m_lock, TRUE);
    const Ring::iterator before = FindNode(handle);  // the end when the handle names nothing: appends
    Retain(object);
    Ring::iterator node;
    try {
      node = m_elements.insert(before, object);
    } catch (...) {
      Forget(object);
      throw;
    }
    Placed(object, node);
    object->AddRef();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
}

STDMETHODIMP ObjectsList::SetAt(CONTEXT_HANDLE handle, IUnknown* object) {
  if (!object) return Fail(E_POINTER);
  IUnknown* replaced = nullptr;
  try {
    CSingleLock hold(&m_lock, TRUE);
    const Ring::iterator node = FindNode(handle);
    if (node == m_elements.end()) return Fail(E_INVALIDARG);
    Retain(object);
    object->AddRef();
    replaced = *node;
    *node = object;
    Placed(object, node);
    Forget(replaced);
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
  // Released outside the lock: the last release may come back to this list.
  replaced->Release();
  return S_OK;
}

STDMETHODIMP ObjectsList::GetAt(CONTEXT_HANDLE handle, IUnknown** object) {
  if (!object) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  const Ring::iterator node = FindNode(handle);
  *object = node == m_elements.end() ? nullptr : *node;
  if (!*object) return Fail(E_INVALIDARG);
  (*object)->AddRef();
  return S_OK;
}

STDMETHODIMP ObjectsList::RemoveAt(CONTEXT_HANDLE handle) {
  IUnknown* removed = nullptr;
  {
    CSingleLock hold(&m_lock, TRUE);
    const Ring::iterator node = FindNode(handle);
    if (node == m_elements.end()) return S_OK;  // nothing to remove, and the list stays as it is
    removed = *node;
    m_elements.erase(node);
    Forget(removed);
  }
  removed->Release();
  return S_OK;
}

STDMETHODIMP ObjectsList::GetCount(ULONG* count) {
  if (!count) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  *count = static_cast<ULONG>(m_elements.size());
  return S_OK;
}

STDMETHODIMP ObjectsList::GetFirst(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  *handle = kNoElement;
  *object = nullptr;
  if (m_elements.empty()) return S_OK;
  *object = m_elements.front();
  (*object)->AddRef();
  *handle = HandleOf(*object);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetLast(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  *handle = kNoElement;
  *object = nullptr;
  if (m_elements.empty()) return S_OK;
  *object = m_elements.back();
  (*object)->AddRef();
  *handle = HandleOf(*object);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetNext(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  *object = nullptr;
  const Ring::iterator node = FindNode(*handle);
  *handle = kNoElement;
  if (node == m_elements.end()) return S_OK;
  *object = *node;
  (*object)->AddRef();
  const Ring::iterator next = std::next(node);
  if (next != m_elements.end()) *handle = HandleOf(*next);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetPrevious(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  CSingleLock hold(&m_lock, TRUE);
  *object = nullptr;
  const Ring::iterator node = FindNode(*handle);
  *handle = kNoElement;
  if (node == m_elements.end()) return S_OK;
  *object = *node;
  (*object)->AddRef();
  if (node != m_elements.begin()) *handle = HandleOf(*std::prev(node));
  return S_OK;
}

// The first node from the front that holds the object the handle names; the end when it names
// none. 0 and -1 never name an element.
ObjectsList::Ring::iterator ObjectsList::FindNode(CONTEXT_HANDLE handle) {
  const auto named = m_objects.find(handle);
  if (named == m_objects.end()) return m_elements.end();
  const auto key = m_keys.find(named->second);
  return key == m_keys.end() ? m_elements.end() : key->second.first;
}

void ObjectsList::FindFirst(Key& key, IUnknown* object) {
  key.first = std::find(m_elements.begin(), m_elements.end(), object);
}

// An object held once is where it was just put; one held more often than once is searched for,
// as the node just added may stand before or after its earlier occurrences.
void ObjectsList::Placed(IUnknown* object, Ring::iterator node) {
  const auto known = m_keys.find(object);
  if (known == m_keys.end()) return;
  if (known->second.occurrences == 1) {
    known->second.first = node;
  } else {
    FindFirst(known->second, object);
  }
}

CONTEXT_HANDLE ObjectsList::HandleOf(IUnknown* object) const {
  const auto key = m_keys.find(object);
  return key == m_keys.end() ? kNoElement : key->second.handle;
}

// Counts one more occurrence of the object and answers its handle, giving it one when it is new
// to the list. Keys count up and are not reused soon, so that the handle of an object that left
// the list names nothing rather than a newcomer.
CONTEXT_HANDLE ObjectsList::Retain(IUnknown* object) {
  const auto known = m_keys.find(object);
  if (known != m_keys.end()) {
    ++known->second.occurrences;
    return known->second.handle;
  }
  CONTEXT_HANDLE key;
  do {
    key = m_nextKey++;
  } while (key == 0 || key == kNoElement || m_objects.count(key));
  m_objects.emplace(key, object);
  try {
    m_keys.emplace(object, Key{key, 1, m_elements.end()});
  } catch (...) {
    m_objects.erase(key);
    throw;
  }
  return key;
}

// Counts one occurrence less; the handle retires with the last one.
void ObjectsList::Forget(IUnknown* object) {
  const auto known = m_keys.find(object);
  if (known == m_keys.end()) return;
  if (--known->second.occurrences > 0) {
    FindFirst(known->second, object);
    return;
  }
  m_objects.erase(known->second.handle);
  m_keys.erase(known);
}

// The thread's error information must not be left over from an earlier failure.
HRESULT ObjectsList::Fail(HRESULT hr) { return ErrorFromTable(hr, IID_IObjectsContainer); }
