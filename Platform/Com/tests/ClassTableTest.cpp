#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Com/tests/TestObjects.h"

namespace {

// A stand-in for the registry-backed stage: it serves this binary's classes as a server module
// would, knows one ProgID, and counts what it is asked.
class FakeResolver final : public platform::ComClassResolver {
 public:
  HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID iid, void** object) override {
    ++lookups;
    if (IsEqualCLSID(clsid, CLSID_Missing) || !(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    return platform::ThisModule().GetClassObject(clsid, iid, object);
  }
  HRESULT ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) override {
    if (std::u16string(progId) != u"Tessivor.Counter") return CO_E_CLASSSTRING;
    *clsid = CLSID_Counter;
    return S_OK;
  }
  void FreeUnusedLibraries() override { ++unloads; }

  int lookups = 0;
  int unloads = 0;
};

// Installs a resolver for one test.
class ResolverScope {
 public:
  explicit ResolverScope(platform::ComClassResolver* resolver)
      : m_previous(platform::SetComClassResolver(resolver)) {}
  ~ResolverScope() { platform::SetComClassResolver(m_previous); }

 private:
  platform::ComClassResolver* m_previous;
};

IUnknown* CounterFactory() {
  IUnknown* factory = nullptr;
  EXPECT_EQ(
      platform::ThisModule().GetClassObject(CLSID_Counter, IID_IUnknown, reinterpret_cast<void**>(&factory)),
      S_OK);
  return factory;
}

HRESULT Create(REFCLSID clsid, DWORD context) {
  IUnknown* object = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&object));
  EXPECT_EQ(object != nullptr, SUCCEEDED(hr));
  if (object) object->Release();
  return hr;
}

}  // namespace

TEST(ClassTableTest, CreatesRegisteredClassesByClsid) {
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG) << "nothing registered yet";
  RegisteredClasses registered;
  ASSERT_EQ(registered.result, S_OK);

  ICounter* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                             reinterpret_cast<void**>(&counter)),
            S_OK);
  EXPECT_EQ(counter->Increment(), S_OK);
  LONG count = 0;
  EXPECT_EQ(counter->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);
  counter->Release();

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IExtra, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  factory->Release();

  EXPECT_EQ(Create(CLSID_Missing, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(CLSID_Missing, CLSCTX_ALL), REGDB_E_CLASSNOTREG);
}

TEST(ClassTableTest, ContextMaskDecidesWhatIsFound) {
  struct Case {
    DWORD context;
    DWORD flags;
    DWORD requested;
    HRESULT hr;
  } cases[] = {
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_INPROC_SERVER, S_OK},
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_ALL, S_OK},
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_LOCAL_SERVER, S_OK},
      {CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_INPROC_SERVER, S_OK},  // also serves its own process
      {CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE, CLSCTX_SERVER, S_OK},
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, CLSCTX_INPROC_SERVER,
       REGDB_E_CLASSNOTREG},
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, 0, E_INVALIDARG},
      {CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, CLSCTX_NO_CODE_DOWNLOAD, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "registered " << c.context << "/" << c.flags << ", asked "
                                    << c.requested);
    IUnknown* factory = CounterFactory();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_Counter, factory, c.context, c.flags, &cookie), S_OK);
    factory->Release();
    EXPECT_EQ(Create(CLSID_Counter, c.requested), c.hr);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  }
}

TEST(ClassTableTest, SuspendedAndSingleUseRegistrations) {
  IUnknown* factory = CounterFactory();
  DWORD suspended = 0, single = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &suspended),
            S_OK);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoResumeClassObjects(), S_OK);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_EQ(CoRevokeClassObject(suspended), S_OK);

  ASSERT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &single),
            S_OK);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_LOCAL_SERVER), S_OK);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG)
      << "a single-use object serves once";
  EXPECT_EQ(CoRevokeClassObject(single), S_OK);
  factory->Release();
}

// The mark of what serves classes moves with every change a creation could see (a registration,
// a resumption, a single-use class object used up, a revocation, another resolver, a freeing of
// libraries) and with nothing else; a class counts as served from the registry only when no
// class object of the table serves it in that context and the registry's resolver is in place.
TEST(ClassTableTest, TheServingMarkMovesWithEveryChangeOfWhatServes) {
  using platform::ClassServedFromRegistry;
  using platform::CurrentClassServingMark;
  platform::ClassServingMark mark;
  ASSERT_TRUE(ClassServedFromRegistry(CLSID_Counter, CLSCTX_ALL, mark));
  EXPECT_EQ(mark, CurrentClassServingMark());

  // Each step is one change; `moved` checks that the mark went on and that nothing else moves it.
  auto moved = [&mark](const char* step) {
    const platform::ClassServingMark now = CurrentClassServingMark();
    EXPECT_NE(now, mark) << step;
    EXPECT_EQ(CurrentClassServingMark(), now) << step;
    mark = now;
  };
  IUnknown* factory = CounterFactory();
  DWORD single = 0, multiple = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE | REGCLS_SUSPENDED,
                                  &single),
            S_OK);
  moved("a registration, suspended");
  ASSERT_EQ(CoResumeClassObjects(), S_OK);
  moved("a resumption");
  platform::ClassServingMark served;
  EXPECT_FALSE(ClassServedFromRegistry(CLSID_Counter, CLSCTX_ALL, served)) << "the table serves it";
  EXPECT_FALSE(ClassServedFromRegistry(CLSID_Missing, CLSCTX_LOCAL_SERVER, served)) << "the registry serves no other";
  EXPECT_FALSE(ClassServedFromRegistry(CLSID_Missing, 0, served)) << "in no context at all";
  EXPECT_TRUE(ClassServedFromRegistry(CLSID_Missing, CLSCTX_INPROC_SERVER, served)) << "another class";
  EXPECT_EQ(served, mark);
  ASSERT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
  moved("the single use taken");
  EXPECT_TRUE(ClassServedFromRegistry(CLSID_Counter, CLSCTX_INPROC_SERVER, served)) << "once used up";
  ASSERT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &multiple), S_OK);
  moved("a second registration");
  ASSERT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_EQ(CurrentClassServingMark(), mark) << "a multiple-use class object is not used up";
  ASSERT_EQ(CoRevokeClassObject(multiple), S_OK);
  moved("a revocation");
  ASSERT_EQ(CoRevokeClassObject(single), S_OK);
  moved("the other revocation");
  factory->Release();

  FakeResolver fake;
  {
    ResolverScope scope(&fake);
    moved("another resolver");
    EXPECT_FALSE(ClassServedFromRegistry(CLSID_Counter, CLSCTX_ALL, served)) << "its changes are its own";
    CoFreeUnusedLibraries();
    moved("a freeing");
    EXPECT_EQ(fake.unloads, 1);
  }
  moved("the registry's resolver again");
  EXPECT_TRUE(ClassServedFromRegistry(CLSID_Counter, CLSCTX_ALL, served));
}

TEST(ClassTableTest, CookiesAreSmallKeysAndRevokingHoldsToThem) {
  IUnknown* factory = CounterFactory();
  factory->AddRef();
  const ULONG before = factory->Release();
  std::set<DWORD> cookies;
  for (int i = 0; i < 5; ++i) {
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    EXPECT_NE(cookie, 0u);
    cookies.insert(cookie);
  }
  EXPECT_EQ(cookies.size(), 5u);
  EXPECT_LT(*cookies.rbegin() - *cookies.begin(), 5u) << "handed out from a counter, not addresses";
  factory->AddRef();
  EXPECT_EQ(factory->Release(), before + 5) << "the table holds one reference per registration";

  for (DWORD cookie : cookies) EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  for (DWORD cookie : cookies) EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG) << "revoked already";
  EXPECT_EQ(CoRevokeClassObject(0), E_INVALIDARG);
  factory->AddRef();
  EXPECT_EQ(factory->Release(), before);
  factory->Release();

  DWORD cookie = 123;
  EXPECT_EQ(CoRegisterClassObject(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            E_INVALIDARG);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_ALL, nullptr, IID_IUnknown, nullptr), E_INVALIDARG);
}

TEST(ClassTableTest, ResolverServesWhatTheTableDoesNot) {
  FakeResolver resolver;
  ResolverScope scope(&resolver);

  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_EQ(resolver.lookups, 1);
  EXPECT_EQ(Create(CLSID_Missing, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
  // A module that does not serve the class says so through DllGetClassObject.
  EXPECT_EQ(Create(IID_IExtra, CLSCTX_INPROC_SERVER), CLASS_E_CLASSNOTAVAILABLE);

  {
    RegisteredClasses registered;
    const int lookups = resolver.lookups;
    EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
    EXPECT_EQ(resolver.lookups, lookups) << "the class table comes first";
  }

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Tessivor.Counter", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Counter));
  EXPECT_EQ(CLSIDFromString(u"Tessivor.Counter", &clsid), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Tessivor.Unknown", &clsid), CO_E_CLASSSTRING);

  CoFreeUnusedLibraries();
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(resolver.unloads, 2);
}

TEST(ClassTableTest, NothingIsFreedWhileAnObjectIsBeingMade) {
  // Frees libraries from inside the lookup, as another thread could between CoCreateInstance
  // getting the class object and making the object.
  class FreeingResolver final : public platform::ComClassResolver {
   public:
    HRESULT GetClassObject(REFCLSID clsid, DWORD, REFIID iid, void** object) override {
      CoFreeUnusedLibraries();
      return platform::ThisModule().GetClassObject(clsid, iid, object);
    }
    HRESULT ClsidFromProgId(LPCOLESTR, CLSID*) override { return CO_E_CLASSSTRING; }
    void FreeUnusedLibraries() override { ++unloads; }
    int unloads = 0;
  } resolver;
  ResolverScope scope(&resolver);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_EQ(resolver.unloads, 0);
  IUnknown* factory = nullptr;
  EXPECT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(resolver.unloads, 1) << "a client of the class object holds its server itself";
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(resolver.unloads, 2);
}

TEST(ClassTableTest, WithoutResolverNothingElseIsFound) {
  platform::ComClassResolver& registry = platform::RegistryClassResolver();
  EXPECT_EQ(platform::SetComClassResolver(&registry), &registry) << "the registry's is installed from the start";
  FakeResolver resolver;
  {
    ResolverScope scope(&resolver);
    EXPECT_EQ(platform::SetComClassResolver(&resolver), &resolver) << "returns the one it replaces";
  }
  ResolverScope none(nullptr);
  EXPECT_EQ(platform::SetComClassResolver(nullptr), nullptr);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  CoFreeUnusedLibraries();  // nothing to ask
  EXPECT_EQ(resolver.unloads, 0);
}

TEST(ClassTableTest, InitialisationIsBookKeeping) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "nested, whatever the model";
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many is harmless
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
}

// Registrations come and go while other threads create objects: a class that stays registered is
// always found, one that comes and goes is found or not, and never anything else; on the thread
// that registers, a registration is visible as soon as the call returns and gone once revoked.
TEST(ClassTableTest, CreationsRaceRegistrationsAndRevocations) {
  ResolverScope scope(nullptr);
  IUnknown* factory = CounterFactory();
  ASSERT_NE(factory, nullptr);

  std::atomic<bool> done{false};
  std::atomic<int> wrongKept{0}, wrongComing{0};
  std::vector<std::thread> creators;
  for (int i = 0; i < 3; ++i) {
    creators.emplace_back([&] {
      while (!done.load()) {
        const HRESULT kept = Create(CLSID_Counter, CLSCTX_INPROC_SERVER);
        if (kept != S_OK && kept != REGDB_E_CLASSNOTREG) ++wrongKept;
        const HRESULT coming = Create(CLSID_Missing, CLSCTX_INPROC_SERVER);
        if (coming != S_OK && coming != REGDB_E_CLASSNOTREG) ++wrongComing;
      }
    });
  }

  // First with the table empty between registrations, then with one entry kept throughout.
  for (int phase = 0; phase < 2; ++phase) {
    DWORD kept = 0;
    if (phase == 1) {
      EXPECT_EQ(CoRegisterClassObject(CLSID_Counter, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &kept), S_OK);
    }
    for (int round = 0; round < 300; ++round) {
      DWORD cookie = 0;
      EXPECT_EQ(CoRegisterClassObject(CLSID_Missing, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
      EXPECT_EQ(Create(CLSID_Missing, CLSCTX_INPROC_SERVER), S_OK) << "right after its registration";
      EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
      EXPECT_EQ(Create(CLSID_Missing, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG) << "right after its revocation";
      EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), phase == 1 ? S_OK : REGDB_E_CLASSNOTREG);
    }
    if (phase == 1) {
      EXPECT_EQ(CoRevokeClassObject(kept), S_OK);
    }
  }
  done = true;
  for (auto& creator : creators) creator.join();
  EXPECT_EQ(wrongKept.load(), 0);
  EXPECT_EQ(wrongComing.load(), 0);
  EXPECT_EQ(Create(CLSID_Counter, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(factory->Release(), 0u) << "every registration gave its reference back";
}

// Unused libraries are freed while other threads create objects: no freeing comes while a
// creation is between finding its class and making the object, a freeing still runs once the
// creations stop, and an object made during a freeing (a library's static destructor may make
// one) is made on the spot.
TEST(ClassTableTest, FreeingRacesCreations) {
  class CountingResolver final : public platform::ComClassResolver {
   public:
    HRESULT GetClassObject(REFCLSID clsid, DWORD, REFIID iid, void** object) override {
      ++inLookup;
      for (int i = 0; i < 3; ++i) std::this_thread::yield();  // a wider window for the freeing
      const HRESULT hr = platform::ThisModule().GetClassObject(clsid, iid, object);
      --inLookup;
      return hr;
    }
    HRESULT ClsidFromProgId(LPCOLESTR, CLSID*) override { return CO_E_CLASSSTRING; }
    void FreeUnusedLibraries() override {
      if (inLookup.load() != 0) ++freedDuringLookup;
      ++unloads;
      if (Create(CLSID_Counter, CLSCTX_INPROC_SERVER) != S_OK) ++failedInside;
    }
    std::atomic<int> inLookup{0}, freedDuringLookup{0}, unloads{0}, failedInside{0};
  } resolver;
  ResolverScope scope(&resolver);

  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  std::vector<std::thread> creators;
  for (int i = 0; i < 3; ++i) {
    creators.emplace_back([&] {
      while (!done.load())
        if (Create(CLSID_Counter, CLSCTX_INPROC_SERVER) != S_OK) ++failed;
    });
  }
  for (int round = 0; round < 2000; ++round) {
    CoFreeUnusedLibraries();
    if (round % 16 == 0) std::this_thread::yield();
  }
  done = true;
  for (auto& creator : creators) creator.join();
  EXPECT_EQ(resolver.freedDuringLookup.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  const int before = resolver.unloads.load();
  CoFreeUnusedLibraries();
  EXPECT_EQ(resolver.unloads.load(), before + 1) << "nothing under way: the libraries are freed";
  EXPECT_EQ(resolver.failedInside.load(), 0);
  EXPECT_EQ(resolver.inLookup.load(), 0);
}
