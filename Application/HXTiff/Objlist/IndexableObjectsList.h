// IndexableObjectsList: an ordered list of COM objects addressed by zero-based position, the
// container of every child list of the setup document. An inner ObjectsList holds the element
// references; an index array of its handles gives the visible order. It adds no lock of its own:
// the caller serialises changes to one list.
#pragma once

#include "Application/HXTiff/Objident/IdentityPropertyBase.h"
#include "Application/HXTiff/Objlist/ObjectsContainer.h"
#include "Application/HXTiff/Objlist/PackedArray.h"
#include "Platform/Com/ComObject.h"

class IndexableObjectsList : public platform::ComObjectRoot,
                             public platform::ComCoClass<IndexableObjectsList, &CLSID_IndexableObjectsList>,
                             public ObjectsContainer,
                             public IdentityPropertyBase<IndexableObjectsList> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJLISTLib)
  DECLARE_AGGREGATABLE(IndexableObjectsList)
  BEGIN_COM_MAP(IndexableObjectsList)
    COM_INTERFACE_ENTRY(IObjectsContainer)
    // Second: the engine asks for it at every list it walks.
    COM_INTERFACE_ENTRY_IID(IID_IContainerElements, IContainerElements)
    COM_INTERFACE_ENTRY2(IDispatch, IObjectsContainer)
    COM_INTERFACE_ENTRY(IProcessObject)
    COM_INTERFACE_ENTRY(IIdentityProperty)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_IID(IID_IContainerRoom, IContainerRoom)
  END_COM_MAP()

  IndexableObjectsList();
  HRESULT FinalConstruct();
  void FinalRelease();

  // IObjectsContainer: what depends on the positions; the rest is ObjectsContainer's.
  STDMETHODIMP Add(IUnknown* object, CONTEXT_HANDLE* handle) override;
  STDMETHODIMP SetAt(CONTEXT_HANDLE position, IUnknown* object) override;
  STDMETHODIMP GetAt(CONTEXT_HANDLE position, IUnknown** object) override;
  STDMETHODIMP InsertAt(CONTEXT_HANDLE position, IUnknown* object) override;
  STDMETHODIMP RemoveAt(CONTEXT_HANDLE position) override;
  STDMETHODIMP GetCount(ULONG* count) override;
  STDMETHODIMP GetFirst(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetLast(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetPrevious(CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP GetNext(CONTEXT_HANDLE* handle, IUnknown** object) override;

  // IContainerRoom: room for the positions here and for the elements in the inner list.
  STDMETHODIMP ReserveRoom(ULONG count) override;
  // IContainerElements: read from the inner list when it is this server's.
  STDMETHODIMP ReadElements(ULONG first, ULONG room, IUnknown** elements, ULONG* count) override;

 protected:
  LPCOLESTR ProgId() const override;

 private:
  IObjectsContainer& Inner() const;
  void MakeRoom();
  // The number of positions, and the inner handle at one (below that number).
  uint32_t Count() const;
  CONTEXT_HANDLE HandleAt(uint32_t position) const;
  // Makes the first `count` positions that implied positions stand for, with room for `more`
  // beyond them; throws std::bad_alloc with nothing changed.
  void HoldPositions(uint32_t count, uint32_t more);
  template <typename Operation>
  HRESULT Guard(int line, Operation&& operation);

  // A position: the inner list's handle of the element, which names its object there. Four
  // bytes: a setup document holds one per group of every list, and the inner list holds the
  // object already.
  struct Position {
    CONTEXT_HANDLE handle;
  };
  static_assert(sizeof(Position) == 4);
  // First, where its count fits in the room the bases leave.
  PackedArray<Position> m_index;         // in visible order
  // The inner list is this server's ObjectsList (so far always): its elements are read directly.
  // Here, in the room the positions leave before the next word.
  bool m_innerOwn = false;
  // While every element came in at the end, each new to the inner list, position n holds inner
  // handle n + 1 (the inner list's own, which gives its handles in turn): the positions are then
  // implied and not held, and their count is the inner list's. Anything else makes them first.
  bool m_positionsImplied = false;
  IObjectsContainer* m_inner = nullptr;  // owned
};
