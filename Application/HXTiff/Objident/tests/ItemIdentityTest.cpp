// ItemIdentity through COM: its values, Set, Equals and their failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJIDENTLib.h"

namespace {

const std::string kItemIdentityPath = "Application/HXTiff/Objident/ItemIdentity";

IItemIdentityPtr NewIdentity() { return IItemIdentityPtr(CLSID_ItemIdentity); }
IIdentityPropertyPtr NewIdentityHolder() { return IIdentityPropertyPtr(CLSID_IdentityProperty); }

struct Values {
  LONG id;
  std::string name;
};

Values ValuesOf(IItemIdentity* identity) { return {identity->GetId(), Narrow(identity->GetNameValue())}; }

// An identity whose GetName fails: Set must not take half of it.
class BrokenIdentity : public platform::ComObjectRoot, public platform::DispatchImpl<IItemIdentity> {
 public:
  BEGIN_COM_MAP(BrokenIdentity)
    COM_INTERFACE_ENTRY(IItemIdentity)
  END_COM_MAP()
  STDMETHODIMP get_Id(LONG* id) override { return *id = 99, S_OK; }
  STDMETHODIMP put_Id(LONG) override { return S_OK; }
  STDMETHODIMP GetName(BSTR*) override { return E_ACCESSDENIED; }
  STDMETHODIMP SetName(BSTR) override { return S_OK; }
  STDMETHODIMP Set(IItemIdentity*) override { return S_OK; }
  STDMETHODIMP Define(LONG, BSTR) override { return S_OK; }
};

TEST(ItemIdentity, ANewIdentityHasNoIdAndSaysSo) {
  IItemIdentityPtr identity = NewIdentity();
  Values values = ValuesOf(identity);
  EXPECT_EQ(values.id, -1);
  EXPECT_EQ(values.name, "No identity defined");
}

TEST(ItemIdentity, EachMemberReplacesWhatItNames) {
  IItemIdentityPtr identity = NewIdentity();
  struct Case {
    const char* step;
    std::function<HRESULT()> call;
    LONG id;
    const char* name;
  } cases[] = {
      {"put Id", [&] { return identity->put_Id(5); }, 5, "No identity defined"},
      {"SetName", [&] { return identity->SetName(_bstr_t(u"probe")); }, 5, "probe"},
      {"SetName(null)", [&] { return identity->SetName(nullptr); }, 5, ""},
      {"Define", [&] { return identity->Define(7, _bstr_t(u"wedge")); }, 7, "wedge"},
      {"Define(null)", [&] { return identity->Define(-3, nullptr); }, -3, ""},
      {"put Id negative", [&] { return identity->put_Id(INT32_MIN); }, INT32_MIN, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), S_OK) << c.step;
    Values values = ValuesOf(identity);
    EXPECT_EQ(values.id, c.id) << c.step;
    EXPECT_EQ(values.name, c.name) << c.step;
  }
}

TEST(ItemIdentity, GetNameHandsOutACopyForTheCaller) {
  IItemIdentityPtr identity = NewIdentity();
  identity->Define(1, _bstr_t(u"first"));
  BSTR name = nullptr;
  ASSERT_EQ(identity->GetName(&name), S_OK);
  identity->SetName(_bstr_t(u"second"));
  EXPECT_EQ(Narrow(name), "first");
  SysFreeString(name);
  EXPECT_EQ(identity->get_Id(nullptr), E_POINTER);
  EXPECT_EQ(identity->GetName(nullptr), E_POINTER);
}

TEST(ItemIdentity, SetCopiesIdAndNameAndKeepsNoLink) {
  IItemIdentityPtr source = NewIdentity();
  IItemIdentityPtr target = NewIdentity();
  source->Define(7, _bstr_t(u"a name"));
  ASSERT_EQ(target->Set(source), S_OK);
  Values copied = ValuesOf(target);
  EXPECT_EQ(copied.id, 7);
  EXPECT_EQ(copied.name, "a name");
  source->Define(8, _bstr_t(u"changed"));
  EXPECT_EQ(ValuesOf(target).id, 7);
  EXPECT_EQ(target->Set(target), S_OK);  // from itself: nothing changes
  EXPECT_EQ(ValuesOf(target).name, "a name");
}

TEST(ItemIdentity, SetFailsWithTheFailureTextAndChangesNothing) {
  platform::ComObject<BrokenIdentity>* broken = nullptr;
  ASSERT_EQ(platform::CreateComObject(&broken), S_OK);
  IItemIdentityPtr brokenIdentity(static_cast<IItemIdentity*>(broken));
  broken->Release();
  IUnknownPtr noIdentity = Refusing::Create(E_NOINTERFACE);
  struct Case {
    const char* source;
    IItemIdentity* identity;
    HRESULT expected;
  } cases[] = {
      {"null", nullptr, E_POINTER},
      {"no IItemIdentity", reinterpret_cast<IItemIdentity*>(noIdentity.GetInterfacePtr()), E_POINTER},
      {"GetName fails", brokenIdentity, E_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    IItemIdentityPtr target = NewIdentity();
    target->Define(3, _bstr_t(u"kept"));
    HRESULT hr = target->Set(c.identity);
    EXPECT_EQ(hr, c.expected) << c.source;
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << c.source;
    _com_error error(hr, info);
    ExpectFailureText(error.Description(), kItemIdentityPath);
    EXPECT_EQ(Narrow(error.Source()), "Objident.ItemIdentity.1") << c.source;
    EXPECT_TRUE(IsEqualIID(error.GUID(), IID_IItemIdentity)) << c.source;
    Values values = ValuesOf(target);
    EXPECT_EQ(values.id, 3) << c.source;
    EXPECT_EQ(values.name, "kept") << c.source;
  }
}

TEST(ItemIdentity, EqualsComparesTheIdsOfIdentitiesOnly) {
  IIdentityPropertyPtr first = NewIdentityHolder();
  IIdentityPropertyPtr second = NewIdentityHolder();
  IItemIdentityPtr firstIdentity = first->GetIdentity();
  IItemIdentityPtr secondIdentity = second->GetIdentity();
  IEqualityObjectPtr equality(firstIdentity);
  ASSERT_TRUE(equality);
  struct Case {
    const char* situation;
    std::function<void()> arrange;
    LONG expected;
  } cases[] = {
      {"two new identities (both -1)", [] {}, 1},
      {"different ids", [&] { secondIdentity->PutId(4); }, 0},
      {"copied by Set", [&] {
         firstIdentity->Define(7, _bstr_t(u"seven"));
         secondIdentity->Set(firstIdentity);
       }, 1},
      {"same id, other name", [&] { secondIdentity->SetName(_bstr_t(u"other")); }, 1},
      {"same name, other id", [&] { secondIdentity->Define(8, _bstr_t(u"seven")); }, 0},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(equality->EqualsValue(second), c.expected) << c.situation;
  }
  EXPECT_EQ(equality->EqualsValue(first), 1) << "an object equals itself";
}

TEST(ItemIdentity, EqualsFailsWithTheFailureTextWhenTheObjectHasNoIdentity) {
  IEqualityObjectPtr equality(NewIdentity());
  IIdentityPropertyPtr emptyHolder = NewIdentityHolder();
  emptyHolder->PutIdentity(nullptr);
  struct Case {
    const char* object;
    IUnknownPtr candidate;
    HRESULT expected;
  } cases[] = {
      {"null", nullptr, E_POINTER},
      {"an object without IIdentityProperty", IUnknownPtr(NewIdentity()), E_POINTER},
      {"a holder without identity", IUnknownPtr(emptyHolder), E_POINTER},
      {"a query that fails otherwise", Refusing::Create(E_UNEXPECTED), E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    try {
      equality->EqualsValue(c.candidate);
      ADD_FAILURE() << c.object << ": no failure";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), c.expected) << c.object;
      ExpectFailureText(error.Description(), kItemIdentityPath);
      EXPECT_TRUE(IsEqualIID(error.GUID(), IID_IEqualityObject)) << c.object;
    }
  }
  EXPECT_EQ(equality->Equals(IUnknownPtr(NewIdentityHolder()), nullptr), E_POINTER);
}

TEST(ItemIdentity, InterfacesKeepTheirSlots) {
  struct Case {
    const char* method;
    size_t slot;
    size_t expected;
  } cases[] = {
      {"IEqualityObject::Equals", SlotOf(&IEqualityObject::Equals), 3},
      {"IItemIdentity::get_Id", SlotOf(&IItemIdentity::get_Id), 7},
      {"IItemIdentity::put_Id", SlotOf(&IItemIdentity::put_Id), 8},
      {"IItemIdentity::GetName", SlotOf(&IItemIdentity::GetName), 9},
      {"IItemIdentity::SetName", SlotOf(&IItemIdentity::SetName), 10},
      {"IItemIdentity::Set", SlotOf(&IItemIdentity::Set), 11},
      {"IItemIdentity::Define", SlotOf(&IItemIdentity::Define), 12},
      {"IIdentityProperty::get_Identity", SlotOf(&IIdentityProperty::get_Identity), 7},
      {"IIdentityProperty::put_Identity", SlotOf(&IIdentityProperty::put_Identity), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

TEST(ItemIdentity, ClassesAreCreatedAlsoInsideAnAggregate) {
  struct Case {
    const char* what;
    const CLSID& clsid;
    bool outer;
    const IID& iid;
    HRESULT expected;
  } cases[] = {
      {"ItemIdentity", CLSID_ItemIdentity, false, IID_IEqualityObject, S_OK},
      {"ItemIdentity aggregated", CLSID_ItemIdentity, true, IID_IUnknown, S_OK},
      {"ItemIdentity aggregated, asked for another interface", CLSID_ItemIdentity, true, IID_IItemIdentity,
       CLASS_E_NOAGGREGATION},
      {"IdentityProperty aggregated", CLSID_IdentityProperty, true, IID_IUnknown, S_OK},
  };
  IUnknownPtr outer = Refusing::Create(E_NOINTERFACE);
  for (const Case& c : cases) {
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer ? outer.GetInterfacePtr() : nullptr, CLSCTX_INPROC_SERVER, c.iid,
                               reinterpret_cast<void**>(&object)),
              c.expected)
        << c.what;
    if (object) object->Release();
  }
}

TEST(ItemIdentity, TheServerUnloadsOnlyWhenNoObjectIsLeft) {
  ASSERT_EQ(ComServers::Call(0, "DllCanUnloadNow"), S_OK);
  {
    IItemIdentityPtr identity = NewIdentity();
    EXPECT_EQ(ComServers::Call(0, "DllCanUnloadNow"), S_FALSE);
  }
  EXPECT_EQ(ComServers::Call(0, "DllCanUnloadNow"), S_OK);
}

TEST(ItemIdentity, ConcurrentRenamingAndReadingNeverTearsTheName) {
  IItemIdentityPtr identity = NewIdentity();
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) identity->SetName(_bstr_t(i % 2 ? u"a rather long name of an item" : u"short"));
  });
  for (int i = 0; i < 2000; ++i) {
    std::string name = Narrow(identity->GetNameValue());
    EXPECT_TRUE(name == "short" || name == "a rather long name of an item" || name == "No identity defined")
        << name;
  }
  stop = true;
  writer.join();
}

}  // namespace
