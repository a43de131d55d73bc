#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Com/tests/TestObjects.h"
#include "Platform/Com/tests/RefCount.h"

DECLARE_COM_SERVER_ENTRY_POINTS()

namespace {

template <typename I>
I* Query(IUnknown* object) {
  I* result = nullptr;
  return SUCCEEDED(object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&result))) ? result : nullptr;
}

IUnknown* NewCounterObject() {
  IUnknown* object = nullptr;
  EXPECT_EQ(
      platform::ComCreator<Counter>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
      S_OK);
  return object;
}

class Throwing : public platform::ComObjectRoot, public IExtra {
 public:
  BEGIN_COM_MAP(Throwing)
    COM_INTERFACE_ENTRY(IExtra)
  END_COM_MAP()
  HRESULT FinalConstruct() { throw std::runtime_error("no"); }
  STDMETHODIMP Nothing() override { return S_OK; }
};

// An aggregatable object that tells, when called, which unknown controls it.
class Controlled : public platform::ComObjectRoot, public IExtra {
 public:
  DECLARE_AGGREGATABLE(Controlled)
  BEGIN_COM_MAP(Controlled)
    COM_INTERFACE_ENTRY(IExtra)
  END_COM_MAP()
  static inline IUnknown* s_controlling = nullptr;
  STDMETHODIMP Nothing() override {
    s_controlling = GetControllingUnknown();
    return S_OK;
  }
};

// An object with a word of its own beside its one interface.
class Worded : public platform::ComObjectRoot, public IExtra {
 public:
  BEGIN_COM_MAP(Worded)
    COM_INTERFACE_ENTRY(IExtra)
  END_COM_MAP()
  STDMETHODIMP Nothing() override { return S_OK; }
  uint32_t word = 0;
};

// An object whose ISupportErrorInfo is made on request; it counts its destructions.
class TornOff : public platform::ComObjectRoot, public IExtra {
 public:
  DECLARE_AGGREGATABLE(TornOff)
  BEGIN_COM_MAP(TornOff)
    COM_INTERFACE_ENTRY(IExtra)
    COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()
  END_COM_MAP()
  ~TornOff() { ++s_destroyed; }
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) { return IsEqualIID(iid, IID_IExtra) ? S_OK : S_FALSE; }
  STDMETHODIMP Nothing() override { return S_OK; }
  static inline int s_destroyed = 0;
};

}  // namespace

TEST(ComObjectTest, ErrorInfoMadeOnRequestKeepsTheObjectsIdentityAndLife) {
  EXPECT_EQ(sizeof(platform::ComObject<TornOff>), 16u) << "no room is kept for the interface made on request";
  IUnknown* object = nullptr;
  ASSERT_EQ(platform::ComCreator<TornOff>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  const int destroyed = TornOff::s_destroyed;
  ISupportErrorInfo* support = Query<ISupportErrorInfo>(object);
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IExtra), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IInner), S_FALSE);
  EXPECT_EQ(RefCount(object), 2u) << "the interface holds the object";

  IUnknown* identity = Query<IUnknown>(support);
  EXPECT_EQ(identity, object) << "one identity, whatever interface is asked";
  identity->Release();
  IExtra* extra = Query<IExtra>(support);
  ASSERT_NE(extra, nullptr) << "the object's interfaces are reached from it";
  EXPECT_EQ(object->Release(), 2u);
  ISupportErrorInfo* again = Query<ISupportErrorInfo>(support);
  ASSERT_NE(again, nullptr) << "it answers for itself";
  EXPECT_EQ(RefCount(extra), 2u);
  ISupportErrorInfo* fromExtra = Query<ISupportErrorInfo>(extra);
  ASSERT_NE(fromExtra, nullptr);
  EXPECT_EQ(fromExtra->InterfaceSupportsErrorInfo(IID_IExtra), S_OK);
  EXPECT_EQ(RefCount(extra), 3u);
  EXPECT_EQ(fromExtra->Release(), 0u);
  EXPECT_EQ(extra->Release(), 1u) << "the object, held by the interface made first alone";
  EXPECT_EQ(again->Release(), 1u);
  EXPECT_EQ(TornOff::s_destroyed, destroyed);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IExtra), S_OK);
  EXPECT_EQ(support->Release(), 0u);
  EXPECT_EQ(TornOff::s_destroyed, destroyed + 1) << "the object goes with the last interface";

  // Inside an aggregate the interface counts on, and answers with, the outer object.
  IUnknown* outer = NewCounterObject();
  IUnknown* inner = nullptr;
  ASSERT_EQ(platform::ComCreator<TornOff>::CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&inner)),
            S_OK);
  ISupportErrorInfo* contained = Query<ISupportErrorInfo>(inner);
  ASSERT_NE(contained, nullptr);
  EXPECT_EQ(RefCount(outer), 2u);
  EXPECT_EQ(RefCount(inner), 1u);
  identity = Query<IUnknown>(contained);
  EXPECT_EQ(identity, outer);
  identity->Release();
  EXPECT_EQ(contained->Release(), 0u);
  EXPECT_EQ(RefCount(outer), 1u);
  EXPECT_EQ(inner->Release(), 0u);
  EXPECT_EQ(outer->Release(), 0u);
}

TEST(ComObjectTest, InterfaceMapAnswersQueries) {
  IUnknown* object = NewCounterObject();
  ASSERT_NE(object, nullptr);
  ICounter* counter = Query<ICounter>(object);
  IDispatch* dispatch = Query<IDispatch>(object);
  ISupportErrorInfo* support = Query<ISupportErrorInfo>(object);
  IConnectionPointContainer* container = Query<IConnectionPointContainer>(object);
  ASSERT_TRUE(counter && dispatch && support && container);
  EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(counter)) << "IDispatch is the dual's own";
  EXPECT_EQ(RefCount(object), 5u);

  // Every interface leads back to the same identity.
  for (IUnknown* from : {static_cast<IUnknown*>(counter), static_cast<IUnknown*>(support),
                         static_cast<IUnknown*>(container)}) {
    IUnknown* identity = Query<IUnknown>(from);
    EXPECT_EQ(identity, object);
    identity->Release();
  }

  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IID_IExtra, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  UINT typeInfoCount = 9;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&typeInfoCount), S_OK);
  EXPECT_EQ(typeInfoCount, 0u);
  EXPECT_EQ(
      dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
      E_NOTIMPL);

  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICounter), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IConnectionPointContainer), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IExtra), S_FALSE);

  const int destroyed = Counter::s_destroyed;
  for (IUnknown* p : {static_cast<IUnknown*>(counter), static_cast<IUnknown*>(dispatch),
                      static_cast<IUnknown*>(support), static_cast<IUnknown*>(container)})
    p->Release();
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(Counter::s_destroyed, destroyed + 1);
}

TEST(ComObjectTest, FailingFinalConstructFailsCleanly) {
  RegisteredClasses registered;
  const LONG locks = platform::ThisModule().LockCount();
  // Asked for one of its interfaces, or for its identity, which needs no query.
  for (const IID* asked : {&IID_IInner, &IID_IUnknown}) {
    SCOPED_TRACE(asked == &IID_IUnknown ? "IUnknown" : "IInner");
    const int constructed = Faulty::s_constructed;
    const int destroyed = Faulty::s_destroyed;
    void* made = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_Faulty, nullptr, CLSCTX_INPROC_SERVER, *asked, &made), E_ACCESSDENIED);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(Faulty::s_constructed, constructed + 1);
    EXPECT_EQ(Faulty::s_destroyed, destroyed + 1)
        << "the object was destroyed (and FinalRelease freed its string)";
    EXPECT_EQ(platform::ThisModule().LockCount(), locks);
  }

  for (const IID* asked : {&IID_IExtra, &IID_IUnknown}) {
    void* made = reinterpret_cast<void*>(1);
    EXPECT_EQ(platform::ComCreator<Throwing>::CreateInstance(nullptr, *asked, &made), E_UNEXPECTED)
        << "an exception does not leave the creation";
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(platform::ThisModule().LockCount(), locks);
  }
}

TEST(ComObjectTest, ManyThreadsShareOneObjectAndItDiesOnce) {
  const int destroyed = Counter::s_destroyed;
  IUnknown* object = NewCounterObject();
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) object->AddRef();  // one reference handed to each thread
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([object] {
      for (int i = 0; i < 20000; ++i) {
        object->AddRef();
        if (i % 7 == 0) {
          ICounter* counter = Query<ICounter>(object);
          counter->Increment();
          counter->Release();
        }
        object->Release();
      }
      object->Release();
    });
  }
  object->Release();  // the creator's reference goes while the threads still work
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counter::s_destroyed, destroyed + 1);
}

TEST(ComObjectTest, ManyThreadsCreateAndReleaseObjects) {
  RegisteredClasses registered;
  const int destroyed = Counter::s_destroyed;
  const LONG locks = platform::ThisModule().LockCount();
  constexpr int kThreads = 8, kObjects = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kObjects; ++i) {
        ICounterPtr counter;
        if (SUCCEEDED(counter.CreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER)))
          counter->Increment();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counter::s_destroyed, destroyed + kThreads * kObjects);
  EXPECT_EQ(platform::ThisModule().LockCount(), locks);
}

TEST(ComObjectTest, AggregatedInterfacesAreReachedThroughTheOuterUnknown) {
  RegisteredClasses registered;
  const int innerDestroyed = Inner::s_destroyed;
  IUnknown* outer = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Outer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer)),
            S_OK);
  EXPECT_EQ(RefCount(outer), 1u);

  IInner* inner = Query<IInner>(outer);
  ASSERT_NE(inner, nullptr);
  LONG value = 0;
  EXPECT_EQ(inner->get_Value(&value), S_OK);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(RefCount(outer), 2u) << "the inner interface counts on the outer object";
  EXPECT_EQ(inner->AddRef(), 3u);
  EXPECT_EQ(inner->Release(), 2u);

  IUnknown* identity = Query<IUnknown>(inner);
  EXPECT_EQ(identity, outer) << "the inner object answers with the outer identity";
  identity->Release();
  IOuter* outerInterface = Query<IOuter>(inner);
  ASSERT_NE(outerInterface, nullptr) << "the inner object's queries go to the outer";
  _bstr_t name;
  EXPECT_EQ(outerInterface->get_Name(name.GetAddress()), S_OK);
  EXPECT_TRUE(name == u"outer");
  outerInterface->Release();
  EXPECT_EQ(Query<IExtra>(inner), nullptr);

  inner->Release();
  EXPECT_EQ(Inner::s_destroyed, innerDestroyed);
  EXPECT_EQ(outer->Release(), 0u);
  EXPECT_EQ(Inner::s_destroyed, innerDestroyed + 1) << "the outer object released its inner one";
}

TEST(ComObjectTest, OnlyAnObjectInsideAnAggregateIsControlledByAnother) {
  IUnknown* alone = nullptr;
  ASSERT_EQ(
      platform::ComCreator<Controlled>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&alone)),
      S_OK);
  IExtra* extra = Query<IExtra>(alone);
  ASSERT_NE(extra, nullptr);
  Controlled::s_controlling = nullptr;
  EXPECT_EQ(extra->Nothing(), S_OK);
  EXPECT_EQ(Controlled::s_controlling, alone) << "an aggregatable object on its own controls itself";
  EXPECT_EQ(extra->Release(), 1u);

  IUnknown* outer = NewCounterObject();
  IUnknown* inner = nullptr;
  ASSERT_EQ(
      platform::ComCreator<Controlled>::CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&inner)),
      S_OK);
  EXPECT_EQ(RefCount(outer), 1u) << "the inner unknown does not count on the outer object";
  IExtra* contained = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IExtra, reinterpret_cast<void**>(&contained)), S_OK);
  EXPECT_EQ(RefCount(outer), 2u) << "an interface of the inner object counts on the outer one";
  EXPECT_EQ(RefCount(inner), 1u);
  Controlled::s_controlling = nullptr;
  EXPECT_EQ(contained->Nothing(), S_OK);
  EXPECT_EQ(Controlled::s_controlling, outer);
  IUnknown* identity = Query<IUnknown>(contained);
  EXPECT_EQ(identity, outer);
  identity->Release();

  // Nothing of the one changed the other.
  Controlled::s_controlling = nullptr;
  EXPECT_EQ(Query<IExtra>(alone)->Nothing(), S_OK);
  EXPECT_EQ(Controlled::s_controlling, alone);
  EXPECT_EQ(alone->Release(), 1u);
  EXPECT_EQ(alone->Release(), 0u);

  EXPECT_EQ(contained->Release(), 1u);
  EXPECT_EQ(inner->Release(), 0u);
  EXPECT_EQ(outer->Release(), 0u);
}

TEST(ComObjectTest, AnObjectHoldsItsCountAloneBesideItsInterfaces) {
  // Its interface's table pointer (8 bytes), then its count and its word (4 bytes each), the word
  // in the room after the count.
  EXPECT_EQ(sizeof(platform::ComObject<Worded>), 16u);
  IUnknown* object = nullptr;
  ASSERT_EQ(platform::ComCreator<Worded>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(RefCount(object), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

TEST(ComObjectTest, AggregationIsRefusedWhereItCannotWork) {
  IUnknown* outer = NewCounterObject();
  IUnknown* object = nullptr;
  // Counter is not aggregatable.
  EXPECT_EQ(
      platform::ComCreator<Counter>::CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&object)),
      CLASS_E_NOAGGREGATION);
  // An aggregate hands out its inner unknown only.
  EXPECT_EQ(platform::ComCreator<Inner>::CreateInstance(outer, IID_IInner, reinterpret_cast<void**>(&object)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(
      platform::ComCreator<Inner>::CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&object)),
      S_OK);
  object->Release();
  EXPECT_EQ(outer->Release(), 0u);
}

TEST(ComObjectTest, ModuleCountsObjectsAndServerLocks) {
  const LONG locks = platform::ThisModule().LockCount();
  IUnknown* object = NewCounterObject();
  EXPECT_EQ(platform::ThisModule().LockCount(), locks + 1);
  object->Release();
  EXPECT_EQ(platform::ThisModule().LockCount(), locks);

  ASSERT_EQ(locks, 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_Counter, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(platform::ThisModule().LockCount(), locks) << "class objects do not hold the module";
  factory->LockServer(TRUE);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(DllGetClassObject(CLSID_Missing, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
}

TEST(ComObjectTest, ModuleClassTableCarriesRegistrationData) {
  platform::ComModule& module = platform::ThisModule();
  EXPECT_EQ(module.ClassCount(), 4u);
  platform::ClassEntry entry{};
  ASSERT_TRUE(module.FindClass(CLSID_Counter, entry));
  const platform::ClassRegistration& counter = entry.registration();
  EXPECT_EQ(std::u16string(counter.progId), u"Tessivor.Counter.1");
  EXPECT_EQ(std::u16string(counter.versionIndependentProgId), u"Tessivor.Counter");
  EXPECT_EQ(std::u16string(counter.threadingModel), u"Free");
  ASSERT_TRUE(module.FindClass(CLSID_Faulty, entry));
  EXPECT_EQ(entry.registration().progId, nullptr);
  EXPECT_EQ(std::u16string(entry.registration().threadingModel), u"Free") << "the default";
  EXPECT_FALSE(module.FindClass(CLSID_Missing, entry));
  EXPECT_FALSE(module.ClassAt(4, entry));
}

TEST(ComObjectTest, ServerCreatesTypedObjectsForItsOwnUse) {
  platform::ComObject<Counter>* counter = nullptr;
  ASSERT_EQ(platform::CreateComObject(&counter), S_OK);
  EXPECT_EQ(counter->put_Count(5), S_OK);
  EXPECT_EQ(RefCount(counter->GetUnknown()), 1u);
  counter->Release();
  EXPECT_EQ(platform::CreateComObject<Counter>(nullptr), E_POINTER);
}
