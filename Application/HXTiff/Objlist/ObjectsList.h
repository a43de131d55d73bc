// ObjectsList: an ordered list of COM objects, each held with one reference. An element's handle
// is a 32-bit key that names its object in this list: the same object added twice has one handle,
// and a handle finds the occurrence nearest the front. A handle stays valid while other elements
// come and go, and names nothing once its object has left the list.
#pragma once

#include <cstdint>
#include <memory>

#include "Application/HXTiff/Objident/IdentityPropertyBase.h"
#include "Application/HXTiff/Objlist/ObjectsContainer.h"
#include "Application/HXTiff/Objlist/PackedArray.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Kernel/WordLock.h"

// Answered by this server's ObjectsList alone, so that a container of the same server knows its
// inner list for one (it then reads the elements without a call through the interface).
inline constexpr IID IID_OwnObjectsList = platform::GuidFromText("795500DB-6ADB-404F-9E20-5146464CDD2E");

class ObjectsList : public platform::ComObjectRoot,
                    public platform::ComCoClass<ObjectsList, &CLSID_ObjectsList>,
                    public ObjectsContainer,
                    public IdentityPropertyBase<ObjectsList> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJLISTLib)
  DECLARE_AGGREGATABLE(ObjectsList)
  BEGIN_COM_MAP(ObjectsList)
    COM_INTERFACE_ENTRY(IObjectsContainer)
    COM_INTERFACE_ENTRY2(IDispatch, IObjectsContainer)
    COM_INTERFACE_ENTRY(IProcessObject)
    COM_INTERFACE_ENTRY(IIdentityProperty)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_IID(IID_IContainerRoom, IContainerRoom)
    COM_INTERFACE_ENTRY_IID(IID_OwnObjectsList, IObjectsContainer)
  END_COM_MAP()

  ObjectsList();
  ~ObjectsList();
  HRESULT FinalConstruct();
  void FinalRelease();

  // IObjectsContainer: what depends on the handles; the rest is ObjectsContainer's.
  STDMETHODIMP Add(IUnknown* object, CONTEXT_HANDLE* handle) override;
  STDMETHODIMP SetAt(CONTEXT_HANDLE handle, IUnknown* object) override;
  STDMETHODIMP GetAt(CONTEXT_HANDLE handle, IUnknown** object) override;
  STDMETHODIMP InsertAt(CONTEXT_HANDLE handle, IUnknown* object) override;
  STDMETHODIMP RemoveAt(CONTEXT_HANDLE handle) override;
  STDMETHODIMP GetCount(ULONG* count) override;
  STDMETHODIMP GetFirst(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetLast(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetPrevious(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetNext(CONTEXT_HANDLE* handle, IUnknown** object) override;

  // The element the handle names, without a reference added; null when it names none. Without
  // the lock: only for the container that holds this list as its own, which serialises every
  // change to it.
  IUnknown* ElementNamed(CONTEXT_HANDLE handle) const {
    if (m_keysImplied) return handle >= 1 && handle <= m_elements.size() ? m_elements[handle - 1] : nullptr;
    const uint32_t at = FindNode(handle);
    return at == kNoElement ? nullptr : m_elements[at];
  }
  // The number of elements, without the lock, on the same terms as ElementNamed.
  uint32_t Count() const { return m_elements.size(); }
  // The elements front to back when handle n + 1 names the element at n, else null; on the same
  // terms as ElementNamed.
  IUnknown* const* InHandleOrder() const { return m_keysImplied ? m_elements.data() : nullptr; }
  // This server's list behind `container`, or null when it is none.
  static const ObjectsList* Own(IObjectsContainer* container);
  // The same for a container Own has answered for.
  static const ObjectsList& Known(IObjectsContainer& container) {
    return *static_cast<const ObjectsList*>(
        static_cast<ObjectsContainer*>(static_cast<platform::DispatchImpl<IObjectsContainer>*>(&container)));
  }

  // Add, for the container that holds this list as its own, without the call through the
  // interface: the new element's handle. A failure is raised as AddValue raises it.
  CONTEXT_HANDLE AddOwn(IUnknown* object);
  // Known, for the container that holds this list as its own and changes it.
  static ObjectsList& KnownToChange(IObjectsContainer& container) {
    return *static_cast<ObjectsList*>(
        static_cast<ObjectsContainer*>(static_cast<platform::DispatchImpl<IObjectsContainer>*>(&container)));
  }

  // IContainerRoom: room for the elements, their keys and the keys' indexes, as that many adds of
  // objects new to the list would make.
  STDMETHODIMP ReserveRoom(ULONG count) override;

 protected:
  LPCOLESTR ProgId() const override;

 private:
  // Serialises each operation of one list. No operation takes it twice, and none calls out while
  // holding it but to add a reference. Four bytes rather than a critical section: a setup
  // document holds one list per list of its groups. First, where it fits in the room the bases
  // leave.
  platform::WordLock m_lock;

  // A key: the handle of an object in the list and where the occurrence nearest the front
  // stands, which the handle names (the object is the one there). Whether other occurrences
  // follow is asked of the elements only when that one leaves.
  struct Key {
    CONTEXT_HANDLE handle;
    uint32_t first;
  };

  // The position of the element the handle names; kNoElement when it names none.
  uint32_t FindNode(CONTEXT_HANDLE handle) const;
  CONTEXT_HANDLE HandleOf(IUnknown* object) const;
  // The handle of the element at position `at`.
  CONTEXT_HANDLE HandleAt(uint32_t at) const;
  // Makes the keys (and their indexes) that implied keys stand for; throws std::bad_alloc with
  // nothing changed.
  void HoldKeys();
  struct KeyStore;
  // The store of the keys held, made when there is none (after FinalRelease); throws
  // std::bad_alloc.
  KeyStore& HeldStore();
  IUnknown* ObjectOf(const Key& key) const { return m_elements[key.first]; }
  // Room for one more element and, when the object is new to the list, its key; throws
  // std::bad_alloc with nothing changed. Place and Take change nothing else that can fail.
  // Answers the object's key when it is in the list already, else null.
  Key* MakeRoom(IUnknown* object);
  // Indexes that hold `keys` keys, when that many are more than are searched in turn.
  void IndexFor(size_t keys);
  // Puts the object at position `at` (at most the count) and answers its handle; `known` is what
  // MakeRoom answered for it, with nothing changed in between.
  CONTEXT_HANDLE Place(uint32_t at, IUnknown* object, Key* known) noexcept;
  // Takes the element at position `at` out and answers it; the list's reference is the caller's.
  IUnknown* Take(uint32_t at) noexcept;
  // The position of the object's occurrence nearest the front; the count when it has none.
  uint32_t FirstOccurrence(IUnknown* object) const;
  HRESULT Fail(HRESULT hr);

  // The keys, found by object and by handle.
  Key* KeyOf(IUnknown* object) const;
  Key* KeyNamed(CONTEXT_HANDLE handle) const;
  // Adds a key (room made) for `object`, which stands first at `first`.
  void AddKey(IUnknown* object, CONTEXT_HANDLE handle, uint32_t first) noexcept;
  // Erases the key of `object`, whose last occurrence has just left.
  void EraseKey(Key& key, IUnknown* object) noexcept;
  struct Slots {
    uint32_t* data;
    size_t count;
    size_t size() const { return count; }
    uint32_t& operator[](size_t at) const { return data[at]; }
  };
  Slots ByObject() const;
  Slots ByHandle() const;

  PackedArray<IUnknown*> m_elements;  // front to back
  // Until the next key first comes round to 0, every handle given is new: none needs looking up.
  bool m_keysWrapped = false;
  // Whether the keys stand in the order of their objects' addresses, as they do while objects are
  // added each above the last (a copy's new groups, mostly): then an object above the last key's
  // is new to the list without a search.
  bool m_keysAscending = true;
  // While every element came in at the end, each object new to the list and above the one before
  // it (a list filled by a copy or a default tree), the element at position n has handle n + 1:
  // the keys and their indexes are then implied and not held. Anything else makes them first.
  bool m_keysImplied = true;
  // The handles of the objects in the list, one key each, in no order. A short list's keys are
  // searched in turn; a longer one has two open-addressed indexes of positions in the keys (0 for
  // a free slot, else position + 1), at most half full and kept in one block, by object in its
  // first half, by handle in its second, that find them without a node per key. Made with the
  // keys, apart: most lists of a setup document never hold them.
  struct KeyStore {
    PackedArray<Key> keys;
    std::unique_ptr<uint32_t[]> index;
    uint32_t indexSlots = 0;
  };
  std::unique_ptr<KeyStore> m_store;  // held whenever the keys are
  CONTEXT_HANDLE m_nextKey = 1;
};
