#include "Application/HXTiff/Objlist/ObjectsContainer.h"

#include "Application/HXTiff/Common/FailureText.h"

namespace {

constexpr LPCTSTR kSourcePath = u"Application/HXTiff/Objlist/ObjectsContainer";

// Visits a container's elements with their handles, from the first onward or from the last
// backward, until `visit` answers false. It takes as many steps as the container has elements, so
// that it never asks for an element past the end, which a position list would refuse.
template <typename Visit>
void Walk(IObjectsContainer& container, bool backward, Visit&& visit) {
  const ULONG count = container.GetCountValue();
  if (count == 0) return;
  CONTEXT_HANDLE handle = ObjectsContainer::kNoElement;
  backward ? container.GetLastValue(&handle) : container.GetFirstValue(&handle);
  for (ULONG step = 0; step < count; ++step) {
    const CONTEXT_HANDLE current = handle;
    IUnknownPtr element = backward ? container.GetPreviousValue(&handle) : container.GetNextValue(&handle);
    if (!element) return;  // the list changed under the walk: its handle names nothing any more
    if (!visit(current, element.GetInterfacePtr())) return;
  }
}

// The equality object behind what the caller gave: null for a null pointer or an object without
// the interface; any other failure of the query is raised.
IEqualityObjectPtr EqualityOf(IEqualityObject* given) {
  IEqualityObjectPtr equality;
  if (!given) return equality;
  const HRESULT hr = given->QueryInterface(IID_IEqualityObject, reinterpret_cast<void**>(&equality));
  if (hr == E_NOINTERFACE) return nullptr;
  if (FAILED(hr)) _com_issue_error(hr);
  return equality;
}

struct Match {
  CONTEXT_HANDLE handle = ObjectsContainer::kNoElement;
  IUnknownPtr element;
};

// The first element that the equality object accepts, walking from the end (first or last) when
// `start` is none, else from the element after (or before) the one `start` names.
Match Search(IObjectsContainer& container, IEqualityObject& equality, bool backward, CONTEXT_HANDLE start) {
  Match match;
  bool passed = start == ObjectsContainer::kNoElement;
  Walk(container, backward, [&](CONTEXT_HANDLE handle, IUnknown* element) {
    if (!passed) {
      passed = handle == start;
      return true;
    }
    if (!equality.EqualsValue(element)) return true;
    match.handle = handle;
    match.element = element;
    return false;
  });
  return match;
}

}  // namespace

template <typename Operation>
HRESULT ObjectsContainer::Guard(int line, Operation&& operation, REFIID iid) {
  return hxtiff::RunGuarded(ProgId(), iid, kSourcePath, line, operation);
}

IObjectsContainer& ObjectsContainer::Self() const {
  if (!m_complete) _com_issue_error(E_POINTER);
  return *Complete();
}

STDMETHODIMP ObjectsContainer::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, IID_IObjectsContainer) ? S_OK : S_FALSE;
}

STDMETHODIMP ObjectsContainer::ReadElements(ULONG, ULONG, IUnknown**, ULONG* count) {
  if (count) *count = 0;
  return S_FALSE;
}

STDMETHODIMP ObjectsContainer::AddUnique(IUnknown* object, IEqualityObject* equality, CONTEXT_HANDLE* handle) {
  return Guard(__LINE__, [&] {
    if (!handle) _com_issue_error(E_POINTER);
    *handle = kNoElement;
    // Without an equality object nothing can be the same element: the object is added.
    if (IEqualityObjectPtr predicate = EqualityOf(equality)) {
      const Match match = Search(Self(), *predicate, false, kNoElement);
      if (match.element) {
        *handle = match.handle;
        return;
      }
    }
    *handle = Self().AddValue(object);
  });
}

STDMETHODIMP ObjectsContainer::RemoveAll() {
  return Guard(__LINE__, [&] {
    IObjectsContainer& self = Self();
    for (ULONG count = self.GetCountValue(); count > 0;) {
      CONTEXT_HANDLE first = kNoElement;
      self.GetFirstValue(&first);
      platform::CheckResult(self.RemoveAt(first), &self, IID_IObjectsContainer);
      const ULONG left = self.GetCountValue();
      if (left >= count) _com_issue_error(E_UNEXPECTED);  // an element that will not go would loop forever
      count = left;
    }
  });
}

STDMETHODIMP ObjectsContainer::Remove(IEqualityObject* equality, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!object) _com_issue_error(E_POINTER);
    *object = nullptr;
    // Without an equality object no element matches, and nothing is removed.
    IEqualityObjectPtr predicate = EqualityOf(equality);
    if (!predicate) return;
    Match match = Search(Self(), *predicate, false, kNoElement);
    if (!match.element) return;
    platform::CheckResult(Self().RemoveAt(match.handle), Complete(), IID_IObjectsContainer);
    *object = match.element.Detach();
  });
}

STDMETHODIMP ObjectsContainer::FindFirst(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) {
  return Find(Direction::Forward, true, equality, handle, object, __LINE__);
}

STDMETHODIMP ObjectsContainer::FindLast(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) {
  return Find(Direction::Backward, true, equality, handle, object, __LINE__);
}

STDMETHODIMP ObjectsContainer::FindNext(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) {
  return Find(Direction::Forward, false, equality, handle, object, __LINE__);
}

STDMETHODIMP ObjectsContainer::FindPrevious(IEqualityObject* equality, CONTEXT_HANDLE* handle, IUnknown** object) {
  return Find(Direction::Backward, false, equality, handle, object, __LINE__);
}

HRESULT ObjectsContainer::Find(Direction direction, bool fromEnd, IEqualityObject* equality, CONTEXT_HANDLE* handle,
                               IUnknown** object, int line) {
  return Guard(line, [&] {
    if (!handle || !object) _com_issue_error(E_POINTER);
    *object = nullptr;
    const bool backward = direction == Direction::Backward;
    IObjectsContainer& self = Self();
    IEqualityObjectPtr predicate = EqualityOf(equality);
    if (!predicate) {
      // Without an equality object a search is the walk it stands for.
      const HRESULT hr = fromEnd ? (backward ? self.GetLast(handle, object) : self.GetFirst(handle, object))
                                 : (backward ? self.GetPrevious(handle, object) : self.GetNext(handle, object));
      platform::CheckResult(hr, &self, IID_IObjectsContainer);
      return;
    }
    const CONTEXT_HANDLE start = fromEnd ? kNoElement : *handle;
    *handle = kNoElement;
    Match match = Search(self, *predicate, backward, start);
    if (!match.element) return;
    *handle = match.handle;
    *object = match.element.Detach();
  });
}

STDMETHODIMP ObjectsContainer::PartialConcatenate(CONTEXT_HANDLE from, IObjectsContainer* source, LONG count,
                                                  LONG unique, LONG* copied) {
  return Guard(__LINE__, [&] {
    if (!copied) _com_issue_error(E_POINTER);
    *copied = 0;
    IObjectsContainerPtr container;
    if (!source ||
        FAILED(source->QueryInterface(IID_IObjectsContainer, reinterpret_cast<void**>(&container))) || !container)
      _com_issue_error(E_POINTER);
    if (count == 0) return;
    IObjectsContainer& self = Self();
    LONG added = 0;
    bool started = from == kNoElement;
    // The walk is bounded by the source's count as it was: a container concatenated to itself ends.
    Walk(*container, false, [&](CONTEXT_HANDLE handle, IUnknown* element) {
      if (!started) {
        if (handle != from) return true;
        started = true;
      }
      CONTEXT_HANDLE result;
      if (unique) {
        IIdentityPropertyPtr property(element);
        if (!property) _com_issue_error(E_POINTER);
        IEqualityObjectPtr equality(property->GetIdentity());
        if (!equality) _com_issue_error(E_POINTER);
        result = self.AddUniqueValue(element, equality);
      } else {
        result = self.AddValue(element);
      }
      // An element already present by identity counts as copied.
      if (result != kNoElement) ++added;
      return count < 0 || added < count;
    });
    *copied = added;
  });
}

STDMETHODIMP ObjectsContainer::Concatenate(IObjectsContainer* source, LONG unique, LONG* copied) {
  return Guard(__LINE__, [&] {
    if (!copied) _com_issue_error(E_POINTER);
    *copied = Self().PartialConcatenateValue(kNoElement, source, -1, unique);
  });
}

STDMETHODIMP ObjectsContainer::Process(IUnknown* parameter) {
  return Guard(
      __LINE__,
      [&] {
        const IUnknownPtr kept(parameter);  // the parameter lives through the whole walk
        Walk(Self(), false, [&](CONTEXT_HANDLE, IUnknown* element) {
          IProcessObjectPtr process(element);
          if (!process) _com_issue_error(E_POINTER);
          platform::CheckResult(process->Process(parameter), process, IID_IProcessObject);
          return true;
        });
      },
      IID_IProcessObject);
}
