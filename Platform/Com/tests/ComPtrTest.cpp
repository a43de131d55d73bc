#include <gtest/gtest.h>

#include <set>

#include "Platform/Com/tests/TestObjects.h"
#include "Platform/Com/tests/RefCount.h"

namespace {

ICounter* RawCounter() {
  ICounter* counter = nullptr;
  EXPECT_EQ(platform::ComCreator<Counter>::CreateInstance(nullptr, IID_ICounter,
                                                          reinterpret_cast<void**>(&counter)),
            S_OK);
  return counter;
}

class ProgIdResolver final : public platform::ComClassResolver {
 public:
  HRESULT GetClassObject(REFCLSID clsid, DWORD, REFIID iid, void** object) override {
    return platform::ThisModule().GetClassObject(clsid, iid, object);
  }
  HRESULT ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) override {
    if (std::u16string(progId) != u"Tessivor.Counter.1") return CO_E_CLASSSTRING;
    *clsid = CLSID_Counter;
    return S_OK;
  }
  void FreeUnusedLibraries() override {}
};

}  // namespace

TEST(ComPtrTest, HoldsExactlyOneReference) {
  ICounter* raw = RawCounter();
  {
    ICounterPtr held(raw);
    EXPECT_EQ(RefCount(raw), 2u);
    ICounterPtr copy = held;
    EXPECT_EQ(RefCount(raw), 3u);
    ICounterPtr moved(std::move(copy));
    EXPECT_EQ(RefCount(raw), 3u);
    EXPECT_FALSE(copy);
    copy = moved;
    EXPECT_EQ(RefCount(raw), 4u);
    copy = nullptr;
    EXPECT_EQ(RefCount(raw), 3u);
    ICounterPtr& same = held;
    held = same;  // self-assignment keeps the reference
    EXPECT_EQ(RefCount(raw), 3u);
  }
  EXPECT_EQ(RefCount(raw), 1u);

  ICounterPtr attached;
  attached.Attach(raw);  // takes the creation reference
  EXPECT_EQ(RefCount(raw), 1u);
  ICounter* detached = attached.Detach();
  EXPECT_EQ(detached, raw);
  EXPECT_FALSE(attached);
  attached.Attach(raw, true);
  EXPECT_EQ(RefCount(raw), 2u);
  ICounter** out = &attached;  // releases what it held
  EXPECT_EQ(*out, nullptr);
  EXPECT_EQ(RefCount(raw), 1u);
  *out = raw;  // the out parameter hands its reference over
}

TEST(ComPtrTest, QueriesWhenGivenAnotherInterface) {
  ICounterPtr counter(RawCounter(), false);
  IUnknownPtr unknown(counter);
  ASSERT_TRUE(unknown);
  IConnectionPointContainerPtr container = unknown;
  EXPECT_TRUE(container);
  IExtraPtr extra(counter);
  EXPECT_FALSE(extra) << "an interface the object lacks leaves the pointer null";
  extra = unknown;
  EXPECT_TRUE(!extra);

  IDispatch* dispatch = nullptr;
  EXPECT_EQ(counter.QueryInterface(IID_IDispatch, &dispatch), S_OK);
  dispatch->Release();
  ICounterPtr none;
  EXPECT_EQ(none.QueryInterface(IID_IDispatch, &dispatch), E_POINTER);

  // The throwing form through the pointer.
  counter->PutCount(12);
  EXPECT_EQ(counter->GetCount(), 12);
}

TEST(ComPtrTest, ComparesObjectIdentity) {
  ICounterPtr a(RawCounter(), false);
  ICounterPtr b(RawCounter(), false);
  IUnknownPtr aUnknown(a);
  IConnectionPointContainerPtr aContainer(a);
  EXPECT_TRUE(a == aUnknown) << "same object through different interfaces";
  EXPECT_TRUE(aContainer == a);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == a.GetInterfacePtr());
  EXPECT_TRUE(a < b || b < a);
  std::set<ICounterPtr> set{a, b, a};
  EXPECT_EQ(set.size(), 2u);

  ICounterPtr none;
  EXPECT_TRUE(none == nullptr);
  EXPECT_TRUE(nullptr == none);
  EXPECT_FALSE(a == nullptr);
  EXPECT_TRUE(none == IUnknownPtr());
}

TEST(ComPtrTest, CreatesByClsidAndByText) {
  ICounterPtr counter;
  EXPECT_EQ(counter.CreateInstance(CLSID_Counter), REGDB_E_CLASSNOTREG);
  EXPECT_THROW(ICounterPtr thrown(CLSID_Counter), _com_error);

  RegisteredClasses registered;
  EXPECT_EQ(counter.CreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_TRUE(counter);
  ICounterPtr constructed(CLSID_Counter);
  EXPECT_TRUE(constructed);
  IExtraPtr lacking(CLSID_Counter);  // created, but without the interface: null, no exception
  EXPECT_FALSE(lacking);

  OLECHAR text[39];
  StringFromGUID2(CLSID_Counter, text, 39);
  ICounterPtr byText;
  EXPECT_EQ(byText.CreateInstance(text), S_OK);
  EXPECT_EQ(byText.CreateInstance(u"Tessivor.Counter.1"), CO_E_CLASSSTRING) << "no ProgID registered";
  EXPECT_FALSE(byText);

  ProgIdResolver resolver;
  platform::ComClassResolver* previous = platform::SetComClassResolver(&resolver);
  EXPECT_EQ(byText.CreateInstance(u"Tessivor.Counter.1"), S_OK);
  EXPECT_EQ(byText.CreateInstance("Tessivor.Counter.1"), S_OK);
  ICounterPtr constructedByName(u"Tessivor.Counter.1");
  EXPECT_TRUE(constructedByName);
  EXPECT_EQ(byText.CreateInstance(u"{not a guid}"), CO_E_CLASSSTRING);
  platform::SetComClassResolver(previous);
}
