// What the container tests put into containers, and how they look at them.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/IdentityPropertyBase.h"
#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Objlist/ContainerElements.h"
#include "OBJLISTLib.h"

inline constexpr CONTEXT_HANDLE kNone = 0xFFFFFFFF;

_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, __uuidof(ISupportErrorInfo));

// An element as the setup document's groups are: it carries an identity and can be processed.
// It compiles in the identity property the way another server would.
class Element : public platform::ComObjectRoot, public IdentityPropertyBase<Element>, public IProcessObject {
 public:
  BEGIN_COM_MAP(Element)
    COM_INTERFACE_ENTRY(IIdentityProperty)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IProcessObject)
  END_COM_MAP()

  static const platform::ClassRegistration& GetRegistration() {
    static constexpr platform::ClassRegistration registration{u"Test.Element.1", u"Test.Element", u"Element",
                                                              u"Free"};
    return registration;
  }

  // An element with the identity id.
  static IUnknownPtr Create(LONG id, HRESULT processResult = S_OK) {
    platform::ComObject<Element>* object = nullptr;
    EXPECT_EQ(platform::CreateComObject(&object), S_OK);
    object->m_processResult = processResult;
    IUnknownPtr element(static_cast<IProcessObject*>(object));
    object->Release();
    IIdentityPropertyPtr(element)->GetIdentity()->PutId(id);
    return element;
  }

  Element() { ++s_alive; }
  ~Element() { --s_alive; }

  STDMETHODIMP Process(IUnknown* parameter) override {
    s_processed.push_back({IIdentityPropertyPtr(static_cast<IProcessObject*>(this))->GetIdentity()->GetId(),
                           parameter});
    return m_processResult;
  }

  struct Call {
    LONG id;
    IUnknown* parameter;
  };
  static inline std::atomic<int> s_alive{0};
  static inline std::vector<Call> s_processed;

 private:
  HRESULT m_processResult = S_OK;
};

inline IObjectsContainerPtr NewContainer(const CLSID& clsid) {
  IObjectsContainerPtr container;
  EXPECT_EQ(container.CreateInstance(clsid), S_OK);
  return container;
}

// An equality object that accepts the elements whose identity has the id.
inline IEqualityObjectPtr EqualTo(LONG id) {
  IItemIdentityPtr identity(CLSID_ItemIdentity);
  identity->PutId(id);
  return IEqualityObjectPtr(identity);
}

inline LONG IdOf(IUnknown* element) {
  IIdentityPropertyPtr property(element);
  return property ? property->GetIdentity()->GetId() : -999;
}

// The ids of the elements from the first to the last, through GetFirst and GetNext.
inline std::vector<LONG> Ids(IObjectsContainer* container) {
  std::vector<LONG> ids;
  const ULONG count = container->GetCountValue();
  if (count == 0) return ids;
  CONTEXT_HANDLE handle = kNone;
  container->GetFirstValue(&handle);
  for (ULONG i = 0; i < count; ++i) ids.push_back(IdOf(container->GetNextValue(&handle)));
  return ids;
}

// Fills a container with elements of the given ids and answers their handles.
inline std::vector<CONTEXT_HANDLE> Fill(IObjectsContainer* container, const std::vector<LONG>& ids) {
  std::vector<CONTEXT_HANDLE> handles;
  for (LONG id : ids) handles.push_back(container->AddValue(Element::Create(id)));
  return handles;
}

// What a call raised: its code and description; S_OK when it raised nothing.
struct Failure {
  HRESULT hr = S_OK;
  std::string description;
  std::string source;
  GUID guid = GUID_NULL;
};

inline Failure FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const _com_error& error) {
    return {error.Error(), Narrow(error.Description()), Narrow(error.Source()), error.GUID()};
  }
  return {};
}

// The throwing form of a raw call of a container.
inline void Check(IObjectsContainer* container, HRESULT hr) {
  platform::CheckResult(hr, container, IID_IObjectsContainer);
}

// The line of a failure text.
inline int LineOf(const std::string& text) {
  const size_t at = text.rfind(' ');
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 1));
}

struct ContainerKind {
  const char* name;
  const CLSID& clsid;
};

inline const ContainerKind kBothKinds[] = {
    {"ObjectsList", CLSID_ObjectsList},
    {"IndexableObjectsList", CLSID_IndexableObjectsList},
};
