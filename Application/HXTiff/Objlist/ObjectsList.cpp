#include "Application/HXTiff/Objlist/ObjectsList.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>

OBJECT_ENTRY_AUTO(CLSID_ObjectsList, ObjectsList);

// A setup document holds one per list of its groups.
static_assert(sizeof(ObjectsList) <= 88);

ObjectsList::ObjectsList() = default;

LPCOLESTR ObjectsList::ProgId() const {
  // Looked up once: the type library's table is searched class by class.
  static const LPCOLESTR progId = GetRegistration().progId;
  return progId;
}

ObjectsList::~ObjectsList() = default;

HRESULT ObjectsList::FinalConstruct() {
  m_complete = true;
  return S_OK;
}

void ObjectsList::FinalRelease() {
  PackedArray<IUnknown*> elements;
  {
    std::lock_guard<platform::WordLock> hold(m_lock);
    elements.swap(m_elements);
    m_store.reset();
    m_keysAscending = true;
    m_keysImplied = false;  // the handles given stay retired
  }
  m_complete = false;
  for (IUnknown* element : elements) element->Release();
}

STDMETHODIMP ObjectsList::Add(IUnknown* object, CONTEXT_HANDLE* handle) {
  if (!handle) return Fail(E_POINTER);
  *handle = kNoElement;
  if (!object) return Fail(E_POINTER);
  try {
    std::lock_guard<platform::WordLock> hold(m_lock);
    Key* const known = MakeRoom(object);
    *handle = Place(static_cast<uint32_t>(m_elements.size()), object, known);
    object->AddRef();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  } catch (...) {
    return Fail(E_UNEXPECTED);
  }
}

STDMETHODIMP ObjectsList::ReserveRoom(ULONG count) {
  try {
    std::lock_guard<platform::WordLock> hold(m_lock);
    if (count <= m_elements.size()) return S_OK;
    if (count >= kNoElement) throw std::bad_alloc();  // positions are 32-bit
    m_elements.reserve(count);
    if (m_keysImplied) return S_OK;
    HeldStore().keys.reserve(count);
    IndexFor(count);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
}

STDMETHODIMP ObjectsList::InsertAt(CONTEXT_HANDLE handle, IUnknown* object) {
  if (!object) return Fail(E_POINTER);
  try {
    std::lock_guard<platform::WordLock> hold(m_lock);
    uint32_t before = FindNode(handle);
    if (before == kNoElement) before = static_cast<uint32_t>(m_elements.size());  // names nothing: appends
    if (before != m_elements.size()) HoldKeys();
    Key* const known = MakeRoom(object);
    Place(before, object, known);
    object->AddRef();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
}

CONTEXT_HANDLE ObjectsList::AddOwn(IUnknown* object) {
  if (object) {
    try {
      std::lock_guard<platform::WordLock> hold(m_lock);
      Key* const known = MakeRoom(object);
      const CONTEXT_HANDLE handle = Place(static_cast<uint32_t>(m_elements.size()), object, known);
      object->AddRef();
      return handle;
    } catch (const std::bad_alloc&) {
      // Nothing changed: Add tries again and answers the failure with its own error information.
    }
  }
  return AddValue(object);
}

STDMETHODIMP ObjectsList::SetAt(CONTEXT_HANDLE handle, IUnknown* object) {
  if (!object) return Fail(E_POINTER);
  IUnknown* replaced = nullptr;
  try {
    std::lock_guard<platform::WordLock> hold(m_lock);
    const uint32_t at = FindNode(handle);
    if (at == kNoElement) return Fail(E_INVALIDARG);
    HoldKeys();
    Key* const known = MakeRoom(object);
    // The new object goes in before the old one leaves, so that the same object put over itself
    // keeps its handle.
    Place(at, object, known);
    object->AddRef();
    replaced = Take(at + 1);
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
  // Released outside the lock: the last release may come back to this list.
  replaced->Release();
  return S_OK;
}

STDMETHODIMP ObjectsList::GetAt(CONTEXT_HANDLE handle, IUnknown** object) {
  if (!object) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  const uint32_t at = FindNode(handle);
  *object = at == kNoElement ? nullptr : m_elements[at];
  if (!*object) return Fail(E_INVALIDARG);
  (*object)->AddRef();
  return S_OK;
}

const ObjectsList* ObjectsList::Own(IObjectsContainer* container) {
  IObjectsContainer* own = nullptr;
  if (!container || FAILED(container->QueryInterface(IID_OwnObjectsList, reinterpret_cast<void**>(&own))) || !own)
    return nullptr;
  own->Release();  // the caller holds the list
  return &Known(*own);
}

STDMETHODIMP ObjectsList::RemoveAt(CONTEXT_HANDLE handle) {
  IUnknown* removed = nullptr;
  {
    std::lock_guard<platform::WordLock> hold(m_lock);
    const uint32_t at = FindNode(handle);
    if (at == kNoElement) return S_OK;  // nothing to remove, and the list stays as it is
    try {
      HoldKeys();
    } catch (const std::bad_alloc&) {
      return Fail(E_OUTOFMEMORY);
    }
    removed = Take(at);
  }
  removed->Release();
  return S_OK;
}

STDMETHODIMP ObjectsList::GetCount(ULONG* count) {
  if (!count) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  *count = static_cast<ULONG>(m_elements.size());
  return S_OK;
}

STDMETHODIMP ObjectsList::GetFirst(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  *handle = kNoElement;
  *object = nullptr;
  if (m_elements.empty()) return S_OK;
  *object = m_elements.front();
  (*object)->AddRef();
  *handle = HandleAt(0);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetLast(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  *handle = kNoElement;
  *object = nullptr;
  if (m_elements.empty()) return S_OK;
  *object = m_elements.back();
  (*object)->AddRef();
  *handle = HandleAt(m_elements.size() - 1);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetNext(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  *object = nullptr;
  const uint32_t at = FindNode(*handle);
  *handle = kNoElement;
  if (at == kNoElement) return S_OK;
  *object = m_elements[at];
  (*object)->AddRef();
  if (at + 1 < m_elements.size()) *handle = HandleAt(at + 1);
  return S_OK;
}

STDMETHODIMP ObjectsList::GetPrevious(CONTEXT_HANDLE* handle, IUnknown** object) {
  if (!handle || !object) return Fail(E_POINTER);
  std::lock_guard<platform::WordLock> hold(m_lock);
  *object = nullptr;
  const uint32_t at = FindNode(*handle);
  *handle = kNoElement;
  if (at == kNoElement) return S_OK;
  *object = m_elements[at];
  (*object)->AddRef();
  if (at > 0) *handle = HandleAt(at - 1);
  return S_OK;
}

// The position of the first element from the front that holds the object the handle names. 0 and
// -1 never name an element.
uint32_t ObjectsList::FindNode(CONTEXT_HANDLE handle) const {
  if (m_keysImplied) return handle >= 1 && handle <= m_elements.size() ? handle - 1 : kNoElement;
  const Key* key = KeyNamed(handle);
  return key ? key->first : kNoElement;
}

uint32_t ObjectsList::FirstOccurrence(IUnknown* object) const {
  return static_cast<uint32_t>(std::find(m_elements.begin(), m_elements.end(), object) - m_elements.begin());
}

CONTEXT_HANDLE ObjectsList::HandleAt(uint32_t at) const {
  return m_keysImplied ? at + 1 : HandleOf(m_elements[at]);
}

ObjectsList::KeyStore& ObjectsList::HeldStore() {
  if (!m_store) m_store = std::make_unique<KeyStore>();
  return *m_store;
}

void ObjectsList::HoldKeys() {
  if (!m_keysImplied) return;
  const uint32_t count = m_elements.size();
  auto store = std::make_unique<KeyStore>();
  store->keys.reserve(std::max<uint32_t>(count, m_elements.capacity()));
  for (uint32_t at = 0; at < count; ++at) store->keys.push_back(Key{at + 1, at});
  m_store = std::move(store);
  try {
    IndexFor(m_store->keys.size());
  } catch (...) {
    m_store.reset();
    throw;
  }
  m_keysImplied = false;
}

CONTEXT_HANDLE ObjectsList::HandleOf(IUnknown* object) const {
  const Key* key = KeyOf(object);
  return key ? key->handle : kNoElement;
}

// Puts the object in, giving it a handle when it is new to the list. Keys count up and are not
// reused soon, so that the handle of an object that left the list names nothing rather than a
// newcomer.
CONTEXT_HANDLE ObjectsList::Place(uint32_t at, IUnknown* object, Key* known) noexcept {
  const bool last = at == m_elements.size();
  m_elements.insert(at, object);  // within the room made: no allocation
  if (!last)
    for (Key& key : m_store->keys)
      if (key.first >= at) ++key.first;
  if (m_keysImplied) return m_nextKey++;  // appended above the last: the next handle, n + 1
  // The key stays where it was: MakeRoom made room for keys only when the object had none.
  if (known) {
    known->first = std::min(known->first, at);
    return known->handle;
  }
  CONTEXT_HANDLE handle;
  do {
    handle = m_nextKey++;
    if (m_nextKey == 0) m_keysWrapped = true;
  } while (handle == 0 || handle == kNoElement || (m_keysWrapped && KeyNamed(handle)));
  AddKey(object, handle, at);
  return handle;
}

// Takes one occurrence out; the handle retires with the last one.
IUnknown* ObjectsList::Take(uint32_t at) noexcept {
  IUnknown* object = m_elements[at];
  Key* known = KeyOf(object);
  m_elements.erase(at);
  if (m_elements.empty()) m_elements.reset();  // an emptied list holds nothing
  if (m_store && at < m_elements.size())
    for (Key& key : m_store->keys)
      if (key.first > at) --key.first;
  // An occurrence before the one taken stays what the handle names.
  if (!known || known->first != at) return object;
  const uint32_t next = FirstOccurrence(object);
  if (next < m_elements.size()) {
    known->first = next;
  } else {
    EraseKey(*known, object);
  }
  return object;
}

// ---- The key indexes ------------------------------------------------------------------------

namespace {

constexpr uint32_t kFree = 0;
// Most lists hold a few elements (a setup has tens of thousands of them): their keys are searched
// in turn, and only a longer list pays for the indexes.
constexpr size_t kScannedKeys = 16;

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
  return Slots{m_store->index.get(), m_store->indexSlots / 2u};
}

ObjectsList::Slots ObjectsList::ByHandle() const {
  return Slots{m_store->index.get() + m_store->indexSlots / 2u, m_store->indexSlots / 2u};
}

ObjectsList::Key* ObjectsList::KeyOf(IUnknown* object) const {
  if (!m_store) return nullptr;
  if (m_store->indexSlots == 0) {
    const auto found =
        std::find_if(m_store->keys.begin(), m_store->keys.end(), [&](const Key& key) { return ObjectOf(key) == object; });
    return found == m_store->keys.end() ? nullptr : const_cast<Key*>(&*found);
  }
  const auto& keys = m_store->keys;
  const Slots byObject = ByObject();
  const size_t at = Probe(byObject, HomeOf(object, byObject.size() - 1),
                          [&](uint32_t position) { return ObjectOf(keys[position]) == object; });
  return byObject[at] == kFree ? nullptr : const_cast<Key*>(&m_store->keys[byObject[at] - 1]);
}

ObjectsList::Key* ObjectsList::KeyNamed(CONTEXT_HANDLE handle) const {
  if (!m_store) return nullptr;
  if (m_store->indexSlots == 0) {
    const auto found = std::find_if(m_store->keys.begin(), m_store->keys.end(), [&](const Key& key) { return key.handle == handle; });
    return found == m_store->keys.end() ? nullptr : const_cast<Key*>(&*found);
  }
  const auto& keys = m_store->keys;
  const Slots byHandle = ByHandle();
  const size_t at = Probe(byHandle, HomeOf(handle, byHandle.size() - 1),
                          [&](uint32_t position) { return keys[position].handle == handle; });
  return byHandle[at] == kFree ? nullptr : const_cast<Key*>(&m_store->keys[byHandle[at] - 1]);
}

// Lists grow from room for two elements: most lists of a setup hold one or two.
ObjectsList::Key* ObjectsList::MakeRoom(IUnknown* object) {
  if (m_elements.size() >= kNoElement - 1) throw std::bad_alloc();  // positions are 32-bit
  if (m_elements.size() == m_elements.capacity())
    m_elements.reserve(std::max<size_t>(2, size_t{m_elements.capacity()} * 2));
  if (m_keysImplied) {
    if (m_elements.empty() || std::less<>()(m_elements.back(), object)) return nullptr;
    HoldKeys();
  }
  const bool above = m_keysAscending && (!m_store || m_store->keys.empty() || std::less<>()(ObjectOf(m_store->keys.back()), object));
  if (!above)
    if (Key* known = KeyOf(object)) return known;
  if (HeldStore().keys.size() >= UINT32_MAX - 1) throw std::bad_alloc();
  if (m_store->keys.size() == m_store->keys.capacity()) m_store->keys.reserve(std::max<size_t>(2, size_t{m_store->keys.capacity()} * 2));
  IndexFor(m_store->keys.size() + 1);
  return nullptr;
}

void ObjectsList::IndexFor(size_t keys) {
  if (keys <= kScannedKeys || keys * 2 <= m_store->indexSlots / 2u) return;
  size_t slots = std::max<size_t>(8, m_store->indexSlots);
  while (keys * 2 > slots) slots *= 2;  // the first index takes every key
  if (2 * slots > UINT32_MAX) throw std::bad_alloc();
  std::unique_ptr<uint32_t[]> index(new uint32_t[2 * slots]());  // every slot kFree
  static_assert(kFree == 0);
  const Slots byObject{index.get(), slots}, byHandle{index.get() + slots, slots};
  for (size_t i = 0; i < m_store->keys.size(); ++i) {
    byObject[Probe(byObject, HomeOf(ObjectOf(m_store->keys[i]), slots - 1), [](uint32_t) { return false; })] =
        static_cast<uint32_t>(i + 1);
    byHandle[Probe(byHandle, HomeOf(m_store->keys[i].handle, slots - 1), [](uint32_t) { return false; })] =
        static_cast<uint32_t>(i + 1);
  }
  m_store->index = std::move(index);
  m_store->indexSlots = static_cast<uint32_t>(2 * slots);
}

void ObjectsList::AddKey(IUnknown* object, CONTEXT_HANDLE handle, uint32_t first) noexcept {
  if (!m_store->keys.empty() && !std::less<>()(ObjectOf(m_store->keys.back()), object)) m_keysAscending = false;
  m_store->keys.push_back(Key{handle, first});  // within the room made
  if (m_store->indexSlots == 0) return;
  const auto position = static_cast<uint32_t>(m_store->keys.size());
  const Slots byObject = ByObject(), byHandle = ByHandle();
  byObject[Probe(byObject, HomeOf(object, byObject.size() - 1), [](uint32_t) { return false; })] = position;
  byHandle[Probe(byHandle, HomeOf(handle, byHandle.size() - 1), [](uint32_t) { return false; })] = position;
}

void ObjectsList::EraseKey(Key& key, IUnknown* object) noexcept {
  const auto position = static_cast<uint32_t>(&key - m_store->keys.data());
  // The last key fills the place of any other: the order of the objects goes with it.
  if (position + 1 != m_store->keys.size()) m_keysAscending = false;
  if (m_store->indexSlots == 0) {
    if (&key != &m_store->keys.back()) key = m_store->keys.back();
    m_store->keys.pop_back();
    if (m_store->keys.empty()) {
      m_store->keys.reset();
      m_keysAscending = true;
    }
    return;
  }
  const Slots byObject = ByObject(), byHandle = ByHandle();
  const size_t objectMask = byObject.size() - 1;
  const size_t handleMask = byHandle.size() - 1;
  // The erased key's position no longer holds its object.
  auto objectHome = [&](uint32_t at) { return HomeOf(at == position ? object : ObjectOf(m_store->keys[at]), objectMask); };
  auto handleHome = [&](uint32_t at) { return HomeOf(m_store->keys[at].handle, handleMask); };
  auto is = [](uint32_t wanted) { return [wanted](uint32_t at) { return at == wanted; }; };
  FreeSlot(byObject, Probe(byObject, objectHome(position), is(position)), objectHome);
  FreeSlot(byHandle, Probe(byHandle, handleHome(position), is(position)), handleHome);
  // The last key takes the freed place, and its index entries follow it.
  const auto last = static_cast<uint32_t>(m_store->keys.size() - 1);
  if (position != last) {
    byObject[Probe(byObject, objectHome(last), is(last))] = position + 1;
    byHandle[Probe(byHandle, handleHome(last), is(last))] = position + 1;
    m_store->keys[position] = m_store->keys[last];
  }
  m_store->keys.pop_back();
  if (m_store->keys.empty()) {
    // An emptied list holds nothing.
    decltype(m_store->keys)().swap(m_store->keys);
    m_store->index.reset();
    m_store->indexSlots = 0;
    m_keysAscending = true;
  }
}

// The thread's error information must not be left over from an earlier failure.
HRESULT ObjectsList::Fail(HRESULT hr) { return ErrorFromTable(hr, IID_IObjectsContainer); }
