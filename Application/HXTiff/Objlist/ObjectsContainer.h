// ObjectsContainer: what both containers share (unique add, searches by an equality object,
// removal, processing, concatenation). It works only through the container's own
// IObjectsContainer, so that it serves both handle kinds unchanged: ObjectsList's keys and
// IndexableObjectsList's positions.
#pragma once

#include "Application/HXTiff/Objlist/ContainerElements.h"
#include "OBJLISTLib.h"

class ObjectsContainer : public platform::DispatchImpl<IObjectsContainer>,
                         public IProcessObject,
                         public IContainerElements {
 public:
  // The handle that names no element.
  static constexpr CONTEXT_HANDLE kNoElement = 0xFFFFFFFF;

  // IObjectsContainer
  STDMETHODIMP AddUnique(IUnknown* object, IEqualityObject* equality, CONTEXT_HANDLE* handle) override;
  STDMETHODIMP RemoveAll() override;
  STDMETHODIMP Remove(IEqualityObject* equality, IUnknown** object) override;
  STDMETHODIMP FindFirst(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP FindLast(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP FindPrevious(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP FindNext(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) override;
  STDMETHODIMP PartialConcatenate(CONTEXT_HANDLE from, IObjectsContainer* source, LONG count, LONG unique,
                                  LONG* copied) override;
  STDMETHODIMP Concatenate(IObjectsContainer* source, LONG unique, LONG* copied) override;

  // IProcessObject
  STDMETHODIMP Process(IUnknown* parameter) override;

  // ISupportErrorInfo: only IObjectsContainer leaves error information.
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;
  // IContainerRoom (ReserveRoom) is each container's own.
  // IContainerElements: answered by a container that reads its elements so (its map names it);
  // the others read none.
  STDMETHODIMP ReadElements(ULONG first, ULONG room, IUnknown** elements, ULONG* count) override;

 protected:
  ObjectsContainer() = default;
  ~ObjectsContainer() = default;

  // The class's ProgID, the source of its error information: the class's own, not kept in each
  // of the many containers of a setup document.
  virtual LPCOLESTR ProgId() const = 0;

  // The container's own interface once the object is complete (FinalConstruct) and until its
  // FinalRelease, else null. A flag rather than a pointer: the interface is the object's own, and
  // the root of the class takes the room the flag leaves.
  IObjectsContainer* Complete() const { return m_complete ? const_cast<ObjectsContainer*>(this) : nullptr; }
  bool m_complete = false;

 private:
  enum class Direction { Forward, Backward };

  IObjectsContainer& Self() const;
  HRESULT Find(Direction direction, bool fromEnd, IEqualityObject* equality, CONTEXT_HANDLE* handle,
               IUnknown** object, int line);
  template <typename Operation>
  HRESULT Guard(int line, Operation&& operation, REFIID iid = IID_IObjectsContainer);
};
