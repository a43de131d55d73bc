// IdentityPropertyBase through the IdentityProperty class: its own identity, shared identities
// and the failures of its accessors.
#include <gtest/gtest.h>

#include <atomic>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJIDENTLib.h"

namespace {

const std::string kPropertyPath = "Application/HXTiff/Objident/IdentityPropertyBase";

IIdentityPropertyPtr NewHolder() { return IIdentityPropertyPtr(CLSID_IdentityProperty); }

// An identity that counts its own destruction.
class CountedIdentity : public platform::ComObjectRoot, public platform::DispatchImpl<IItemIdentity> {
 public:
  BEGIN_COM_MAP(CountedIdentity)
    COM_INTERFACE_ENTRY(IItemIdentity)
  END_COM_MAP()
  static inline std::atomic<int> s_destroyed{0};
  void FinalRelease() { ++s_destroyed; }
  static IItemIdentityPtr Create() {
    platform::ComObject<CountedIdentity>* object = nullptr;
    EXPECT_EQ(platform::CreateComObject(&object), S_OK);
    IItemIdentityPtr identity(static_cast<IItemIdentity*>(object));
    object->Release();
    return identity;
  }
  STDMETHODIMP get_Id(LONG* id) override { return *id = 12, S_OK; }
  STDMETHODIMP put_Id(LONG) override { return S_OK; }
  STDMETHODIMP GetName(BSTR* name) override { return (*name = SysAllocString(u"counted")) ? S_OK : E_OUTOFMEMORY; }
  STDMETHODIMP SetName(BSTR) override { return S_OK; }
  STDMETHODIMP Set(IItemIdentity*) override { return S_OK; }
  STDMETHODIMP Define(LONG, BSTR) override { return S_OK; }
};

TEST(IdentityProperty, AHolderStartsWithANewIdentityOfItsOwn) {
  IIdentityPropertyPtr first = NewHolder();
  IIdentityPropertyPtr second = NewHolder();
  IItemIdentityPtr identity = first->GetIdentity();
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->GetId(), -1);
  EXPECT_EQ(Narrow(identity->GetNameValue()), "No identity defined");
  EXPECT_FALSE(identity == second->GetIdentity());
  EXPECT_TRUE(identity == first->GetIdentity()) << "get hands out the kept identity, not a copy";
}

TEST(IdentityProperty, PutKeepsTheGivenIdentityItself) {
  IIdentityPropertyPtr first = NewHolder();
  IIdentityPropertyPtr second = NewHolder();
  IItemIdentityPtr shared = first->GetIdentity();
  second->PutIdentity(shared);
  EXPECT_TRUE(second->GetIdentity() == shared);
  // Both holders see a change made through either.
  second->GetIdentity()->Define(21, _bstr_t(u"shared"));
  EXPECT_EQ(first->GetIdentity()->GetId(), 21);
  EXPECT_EQ(Narrow(first->GetIdentity()->GetNameValue()), "shared");
}

TEST(IdentityProperty, PutWithoutAnIdentityLeavesNoneAndGetFailsWithTheFailureText) {
  IUnknownPtr noIdentity = Refusing::Create(E_NOINTERFACE);
  struct Case {
    const char* given;
    IItemIdentity* identity;
  } cases[] = {
      {"null", nullptr},
      {"an object without IItemIdentity", reinterpret_cast<IItemIdentity*>(noIdentity.GetInterfacePtr())},
  };
  for (const Case& c : cases) {
    IIdentityPropertyPtr holder = NewHolder();
    EXPECT_EQ(holder->put_Identity(c.identity), S_OK) << c.given;
    try {
      holder->GetIdentity();
      ADD_FAILURE() << c.given << ": get did not fail";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), E_POINTER) << c.given;
      ExpectFailureText(error.Description(), kPropertyPath);
      EXPECT_EQ(Narrow(error.Source()), "Objident.IdentityProperty.1");
      EXPECT_TRUE(IsEqualIID(error.GUID(), IID_IIdentityProperty));
    }
  }
  EXPECT_EQ(NewHolder()->get_Identity(nullptr), E_POINTER);
}

TEST(IdentityProperty, AFailingQueryIsRaisedAndKeepsThePreviousIdentity) {
  IIdentityPropertyPtr holder = NewHolder();
  IItemIdentityPtr before = holder->GetIdentity();
  IUnknownPtr failing = Refusing::Create(E_OUTOFMEMORY);
  try {
    holder->PutIdentity(reinterpret_cast<IItemIdentity*>(failing.GetInterfacePtr()));
    ADD_FAILURE() << "put did not fail";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_OUTOFMEMORY);
    ExpectFailureText(error.Description(), kPropertyPath);
  }
  EXPECT_TRUE(holder->GetIdentity() == before);
}

TEST(IdentityProperty, PutReleasesThePreviousIdentityAndTheHolderItsLast) {
  const int destroyed = CountedIdentity::s_destroyed;
  {
    IIdentityPropertyPtr holder = NewHolder();
    holder->PutIdentity(CountedIdentity::Create());
    EXPECT_EQ(holder->GetIdentity()->GetId(), 12);
    EXPECT_EQ(CountedIdentity::s_destroyed, destroyed);
    holder->PutIdentity(CountedIdentity::Create());
    EXPECT_EQ(CountedIdentity::s_destroyed, destroyed + 1) << "the replaced identity is released";
  }
  EXPECT_EQ(CountedIdentity::s_destroyed, destroyed + 2) << "the holder releases its identity with itself";
}

TEST(IdentityProperty, TheTypeLibraryRegistersBothClassesFreeThreaded) {
  const platform::TypeLibrary& library = TYPELIB_OBJIDENTLib;
  EXPECT_EQ(GuidText(*library.libid), "FBE37913-BC9A-4790-97BA-C2EFA5903B01");
  EXPECT_EQ(Narrow(library.helpString), "Objident 1.0 Type Library");
  EXPECT_EQ(library.majorVersion, 1);
  EXPECT_EQ(library.minorVersion, 0);
  struct Case {
    const CLSID& clsid;
    const char* clsidText;
    const char* progId;
    const char* independent;
    const char* description;
  } cases[] = {
      {CLSID_ItemIdentity, "A2B2425A-8185-4D9C-AF95-66990AAFBB87", "Objident.ItemIdentity.1",
       "Objident.ItemIdentity", "ItemIdentity Class"},
      {CLSID_IdentityProperty, "3A7C259F-0CFD-47AE-BBDD-B656D20FC628", "Objident.IdentityProperty.1",
       "Objident.IdentityProperty", "IdentityProperty Class"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuidText(c.clsid), c.clsidText) << c.progId;
    const platform::TypeLibraryClass* row = library.FindClass(c.clsid);
    ASSERT_NE(row, nullptr) << c.progId;
    EXPECT_EQ(Narrow(row->registration.progId), c.progId);
    EXPECT_EQ(Narrow(row->registration.versionIndependentProgId), c.independent);
    EXPECT_EQ(Narrow(row->registration.description), c.description);
    EXPECT_EQ(Narrow(row->registration.threadingModel), "Free");
  }
  struct Interface {
    const IID& iid;
    const char* text;
  } interfaces[] = {
      {IID_IEqualityObject, "3EBA9AAF-B429-4094-9CEC-FEC162A19417"},
      {IID_IItemIdentity, "61D4C437-8C74-4BE7-9138-E7F0F2EF794D"},
      {IID_IIdentityProperty, "06E86392-A5B5-473E-80B9-CC313C7716B6"},
  };
  ASSERT_EQ(library.interfaceCount, std::size(interfaces));
  for (size_t i = 0; i < std::size(interfaces); ++i) {
    EXPECT_TRUE(IsEqualIID(*library.interfaces[i].iid, interfaces[i].iid)) << interfaces[i].text;
    EXPECT_EQ(GuidText(interfaces[i].iid), interfaces[i].text);
  }
}

}  // namespace
