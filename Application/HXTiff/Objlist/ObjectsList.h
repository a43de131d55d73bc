// ObjectsList: an ordered list of COM objects, each held with one reference. An element's handle
// is a 32-bit key that names its object in this list: the same object added twice has one handle,
// and a handle finds the occurrence nearest the front. A handle stays valid while other elements
// come and go, and names nothing once its object has left the list.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "Application/HXTiff/Objident/IdentityPropertyBase.h"
#include "Application/HXTiff/Objlist/ObjectsContainer.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Mfc/SyncObject.h"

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

 private:
  using Ring = std::list<IUnknown*>;
  struct Key {
    IUnknown* object;
    CONTEXT_HANDLE handle;
    ULONG occurrences;
    Ring::iterator first;  // the occurrence nearest the front, which the handle names
  };

  Ring::iterator FindNode(CONTEXT_HANDLE handle);
  CONTEXT_HANDLE HandleOf(IUnknown* object) const;
  // The object's key, valid until the next key is added or erased.
  Key& Retain(IUnknown* object);
  void Forget(IUnknown* object);
  // The key's object now stands at `node` too: its first occurrence may have moved.
  void Placed(Key& key, Ring::iterator node);
  void FindFirstOccurrence(Key& key, IUnknown* object);
  HRESULT Fail(HRESULT hr);

  // The keys, found by object and by handle.
  Key* KeyOf(IUnknown* object) const;
  Key* KeyNamed(CONTEXT_HANDLE handle) const;
  // Adds a key; throws std::bad_alloc with nothing changed.
  void AddKey(IUnknown* object, CONTEXT_HANDLE handle);
  void EraseKey(Key& key);
  struct Slots {
    uint32_t* data;
    size_t count;
    size_t size() const { return count; }
    uint32_t& operator[](size_t at) const { return data[at]; }
  };
  Slots ByObject() const;
  Slots ByHandle() const;

  CCriticalSection m_lock;
  Ring m_elements;
  // The handles of the objects in the list, one key each, in no order; every list of the setup
  // document holds one, so two open-addressed indexes of positions in m_keys (0 for a free slot,
  // else position + 1), at most half full and kept in one block, find them without a node per
  // key.
  std::vector<Key> m_keys;
  std::vector<uint32_t> m_index;  // by object in its first half, by handle in its second
  CONTEXT_HANDLE m_nextKey = 1;
};
