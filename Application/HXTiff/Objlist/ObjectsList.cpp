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
    decltype(m_keys)().swap(m_keys);
    decltype(m_index)().swap(m_index);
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
    Key& key = Retain(object);
    try {
      m_elements.push_back(object);
    } catch (...) {
      Forget(object);
      throw;
    }
    Placed(key, std::prev(m_elements.end()));
    object->AddRef();
    *handle = key.handle;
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
    Key& key = Retain(object);
    Ring::iterator node;
    try {
      node = m_elements.insert(before, object);
    } catch (...) {
      Forget(object);
      throw;
    }
    Placed(key, node);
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
    Key& key = Retain(object);
    object->AddRef();
    replaced = *node;
    *node = object;
    Placed(key, node);
    Forget(replaced);  // may move keys: `key` is not used after it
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
  const Key* key = KeyNamed(handle);
  return key ? key->first : m_elements.end();
}

void ObjectsList::FindFirstOccurrence(Key& key, IUnknown* object) {
  key.first = std::find(m_elements.begin(), m_elements.end(), object);
}

// An object held once is where it was just put; one held more often than once is searched for,
// as the node just added may stand before or after its earlier occurrences.
void ObjectsList::Placed(Key& key, Ring::iterator node) {
  if (key.occurrences == 1) {
    key.first = node;
  } else {
    FindFirstOccurrence(key, key.object);
  }
}

CONTEXT_HANDLE ObjectsList::HandleOf(IUnknown* object) const {
  const Key* key = KeyOf(object);
  return key ? key->handle : kNoElement;
}

// Counts one more occurrence of the object and answers its handle, giving it one when it is new
// to the list. Keys count up and are not reused soon, so that the handle of an object that left
// the list names nothing rather than a newcomer.
ObjectsList::Key& ObjectsList::Retain(IUnknown* object) {
  if (Key* known = KeyOf(object)) {
    ++known->occurrences;
    return *known;
  }
  CONTEXT_HANDLE key;
  do {
    key = m_nextKey++;
  } while (key == 0 || key == kNoElement || KeyNamed(key));
  AddKey(object, key);
  return m_keys.back();
}

// Counts one occurrence less; the handle retires with the last one.
void ObjectsList::Forget(IUnknown* object) {
  Key* known = KeyOf(object);
  if (!known) return;
  if (--known->occurrences > 0) {
    FindFirstOccurrence(*known, object);
    return;
  }
  EraseKey(*known);
}

// ---- The key indexes ------------------------------------------------------------------------

namespace {

constexpr uint32_t kFree = 0;

size_t HomeOf(const void* object, size_t mask) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
size_t HomeOf(CONTEXT_HANDLE handle, size_t mask) {
  return static_cast<size_t>((uint64_t{handle} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The slot of the entry that `matches`, or the free slot where the probe ended.
template <typename Slots, typename Matches>
size_t Probe(const Slots& slots, size_t home, Matches matches) {
  const size_t mask = slots.size() - 1;
  size_t at = home;
  while (slots[at] != kFree && !matches(slots[at] - 1)) at = (at + 1) & mask;
  return at;
}

// Linear probing without tombstones: the entries after the freed slot move back to where a
// probe would reach them.
template <typename Slots, typename Home>
void FreeSlot(const Slots& slots, size_t at, Home home) {
  const size_t mask = slots.size() - 1;
  for (size_t next = (at + 1) & mask; slots[next] != kFree; next = (next + 1) & mask) {
    if (((next - home(slots[next] - 1)) & mask) >= ((next - at) & mask)) {
      slots[at] = slots[next];
      at = next;
    }
  }
  slots[at] = kFree;
}

}  // namespace

ObjectsList::Slots ObjectsList::ByObject() const {
  return Slots{const_cast<uint32_t*>(m_index.data()), m_index.size() / 2};
}

ObjectsList::Slots ObjectsList::ByHandle() const {
  return Slots{const_cast<uint32_t*>(m_index.data()) + m_index.size() / 2, m_index.size() / 2};
}

ObjectsList::Key* ObjectsList::KeyOf(IUnknown* object) const {
  if (m_keys.empty()) return nullptr;
  const auto& keys = m_keys;
  const Slots byObject = ByObject();
  const size_t at = Probe(byObject, HomeOf(object, byObject.size() - 1),
                          [&](uint32_t position) { return keys[position].object == object; });
  return byObject[at] == kFree ? nullptr : const_cast<Key*>(&m_keys[byObject[at] - 1]);
}

ObjectsList::Key* ObjectsList::KeyNamed(CONTEXT_HANDLE handle) const {
  if (m_keys.empty()) return nullptr;
  const auto& keys = m_keys;
  const Slots byHandle = ByHandle();
  const size_t at = Probe(byHandle, HomeOf(handle, byHandle.size() - 1),
                          [&](uint32_t position) { return keys[position].handle == handle; });
  return byHandle[at] == kFree ? nullptr : const_cast<Key*>(&m_keys[byHandle[at] - 1]);
}

void ObjectsList::AddKey(IUnknown* object, CONTEXT_HANDLE handle) {
  if (m_keys.size() >= UINT32_MAX - 1) throw std::bad_alloc();
  // Everything that may allocate comes before the first change.
  if (m_keys.size() == m_keys.capacity()) m_keys.reserve(std::max<size_t>(4, m_keys.capacity() * 2));
  if ((m_keys.size() + 1) * 2 > m_index.size() / 2) {
    const size_t slots = std::max<size_t>(8, m_index.size());
    std::vector<uint32_t> index(2 * slots, kFree);
    const Slots byObject{index.data(), slots}, byHandle{index.data() + slots, slots};
    for (size_t i = 0; i < m_keys.size(); ++i) {
      byObject[Probe(byObject, HomeOf(m_keys[i].object, slots - 1), [](uint32_t) { return false; })] =
          static_cast<uint32_t>(i + 1);
      byHandle[Probe(byHandle, HomeOf(m_keys[i].handle, slots - 1), [](uint32_t) { return false; })] =
          static_cast<uint32_t>(i + 1);
    }
    m_index.swap(index);
  }
  m_keys.push_back(Key{object, handle, 1, m_elements.end()});
  const auto position = static_cast<uint32_t>(m_keys.size());
  const Slots byObject = ByObject(), byHandle = ByHandle();
  byObject[Probe(byObject, HomeOf(object, byObject.size() - 1), [](uint32_t) { return false; })] = position;
  byHandle[Probe(byHandle, HomeOf(handle, byHandle.size() - 1), [](uint32_t) { return false; })] = position;
}

void ObjectsList::EraseKey(Key& key) {
  const auto position = static_cast<uint32_t>(&key - m_keys.data());
  const Slots byObject = ByObject(), byHandle = ByHandle();
  const size_t objectMask = byObject.size() - 1;
  const size_t handleMask = byHandle.size() - 1;
  auto objectHome = [&](uint32_t at) { return HomeOf(m_keys[at].object, objectMask); };
  auto handleHome = [&](uint32_t at) { return HomeOf(m_keys[at].handle, handleMask); };
  auto is = [](uint32_t wanted) { return [wanted](uint32_t at) { return at == wanted; }; };
  FreeSlot(byObject, Probe(byObject, objectHome(position), is(position)), objectHome);
  FreeSlot(byHandle, Probe(byHandle, handleHome(position), is(position)), handleHome);
  // The last key takes the freed place, and its index entries follow it.
  const auto last = static_cast<uint32_t>(m_keys.size() - 1);
  if (position != last) {
    byObject[Probe(byObject, objectHome(last), is(last))] = position + 1;
    byHandle[Probe(byHandle, handleHome(last), is(last))] = position + 1;
    m_keys[position] = m_keys[last];
  }
  m_keys.pop_back();
  if (m_keys.empty()) {
    // An emptied list holds nothing.
    decltype(m_keys)().swap(m_keys);
    decltype(m_index)().swap(m_index);
  }
}

// The thread's error information must not be left over from an earlier failure.
HRESULT ObjectsList::Fail(HRESULT hr) { return ErrorFromTable(hr, IID_IObjectsContainer); }
