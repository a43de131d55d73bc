#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Com/tests/ServerFixture.h"
#include "Platform/Com/tests/TestObjects.h"

using namespace server_test;

namespace {

class RegistryClassResolverTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  }

  static HRESULT Create(REFCLSID clsid, DWORD context = CLSCTX_INPROC_SERVER) {
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&object));
    EXPECT_EQ(object != nullptr, SUCCEEDED(hr));
    if (object) object->Release();
    return hr;
  }

  static bool ServerLoaded() { return GetModuleHandle(kServerName) != nullptr; }
};

}  // namespace

TEST_F(RegistryClassResolverTest, CreatesClassesOfARegisteredLibraryByClsidAndProgId) {
  EXPECT_FALSE(ServerLoaded());
  IGauge* gauge = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Gauge, nullptr, CLSCTX_INPROC_SERVER, IID_IGauge, reinterpret_cast<void**>(&gauge)),
            S_OK);
  EXPECT_TRUE(ServerLoaded());
  LONG reading = -1;
  EXPECT_EQ(gauge->put_Reading(42), S_OK);
  EXPECT_EQ(gauge->get_Reading(&reading), S_OK);
  EXPECT_EQ(reading, 42);
  gauge->Release();

  struct Case {
    const char16_t* progId;
    CLSID clsid;
  } cases[] = {
      {u"Tessivor.Gauge.1", CLSID_Gauge},
      {u"Tessivor.Gauge", CLSID_Gauge},
      {u"TESSIVOR.GAUGE", CLSID_Gauge},  // registry names are case-insensitive
  };
  for (const Case& c : cases) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK) << platform::ToUtf8(c.progId);
    EXPECT_TRUE(IsEqualCLSID(clsid, c.clsid)) << platform::ToUtf8(c.progId);
    IGaugePtr byName;
    EXPECT_EQ(byName.CreateInstance(c.progId), S_OK) << platform::ToUtf8(c.progId);
  }
  EXPECT_EQ(Create(CLSID_Recorder), S_OK);

  // The class object, with the module's own classes asked for nothing else.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_Gauge, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  factory->Release();
}

TEST_F(RegistryClassResolverTest, VersionIndependentProgIdFollowsItsCurrentVersion) {
  // A ProgID key with only CurVer, as an older registration left it.
  WriteText(u"Tessivor.Meter", u"", u"Meter");
  WriteText(u"Tessivor.Meter\\CurVer", u"", u"Tessivor.Gauge.1");
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID(u"Tessivor.Meter", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Gauge));
}

TEST_F(RegistryClassResolverTest, HostileProgIdsAreRefused) {
  WriteText(u"Bad.NotAGuid\\CLSID", u"", u"{not a guid}");
  WriteText(u"Bad.TooLong\\CLSID", u"", Text(CLSID_Gauge) + u"x");
  const DWORD number = 7;
  WriteValue(u"Bad.Number\\CLSID", u"", REG_DWORD, &number, sizeof number);
  WriteText(u"Bad.Loop\\CurVer", u"", u"Bad.Loop");
  WriteText(u"Bad.Deep\\CurVer", u"", u"CLSID\\" + Text(CLSID_Gauge));
  const std::u16string tooLong(300, u'P');
  const char16_t* cases[] = {
      u"",         u"Tessivor.Unknown", u"CLSID\\" u"{3B9E6D14-8C2A-4A75-B061-E5F42D97C8A3}",
      u"Bad.NotAGuid", u"Bad.TooLong",   u"Bad.Number",
      u"Bad.Loop",     u"Bad.Deep",      tooLong.c_str(),
  };
  for (const char16_t* progId : cases) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING) << platform::ToUtf8(progId);
  }
}

TEST_F(RegistryClassResolverTest, FailuresSayWhereTheChainBroke) {
  const CLSID unserved = platform::GuidFromText("{E1F6A4B2-7C3D-4E58-9A60-2B1C8D7F3E45}");
  const CLSID missing = platform::GuidFromText("{F2A7B5C3-8D4E-4F69-AB71-3C2D9E8A4F56}");
  const CLSID plain = platform::GuidFromText("{03B8C6D4-9E5F-4A7A-BC82-4D3EAF9B5A67}");
  const CLSID escaping = platform::GuidFromText("{14C9D7E5-AF60-4B8B-CD93-5E4FB0AC6B78}");
  const CLSID number = platform::GuidFromText("{25DAE8F6-B071-4C9C-DEA4-6F50C1BD7C89}");
  const CLSID longPath = platform::GuidFromText("{36EBF907-C182-4DAD-EFB5-7061D2CE8D9A}");
  const CLSID emptyPath = platform::GuidFromText("{47FC0A18-D293-4EBE-F0C6-8172E3DF9EAB}");
  const CLSID localOnly = platform::GuidFromText("{580D1B29-E3A4-4FCF-01D7-9283F4E0AFBC}");
  WriteText(ClassKey(unserved) + u"\\InprocServer32", u"", kServerPath);
  WriteText(ClassKey(missing) + u"\\InprocServer32", u"", u"\\Windows\\Missing.dll");
  WriteText(ClassKey(plain) + u"\\InprocServer32", u"", u"\\Windows\\ComPlainModule.dll");
  WriteText(ClassKey(escaping) + u"\\InprocServer32", u"", u"\\Windows\\..\\..\\ComTestServer.dll");
  const DWORD value = 1;
  WriteValue(ClassKey(number) + u"\\InprocServer32", u"", REG_DWORD, &value, sizeof value);
  WriteText(ClassKey(longPath) + u"\\InprocServer32", u"", u"\\Windows\\" + std::u16string(270, u'x') + u".dll");
  WriteText(ClassKey(emptyPath) + u"\\InprocServer32", u"", u"");
  WriteText(ClassKey(localOnly) + u"\\LocalServer32", u"", u"\\Windows\\regsvrce.exe");

  struct Case {
    const char* what;
    CLSID clsid;
    DWORD context;
    HRESULT hr;
  } cases[] = {
      {"no class key", CLSID_Missing, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"a class the library does not serve", unserved, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
      {"a library that is not there", missing, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"a library without DllGetClassObject", plain, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
      {"a path that leaves the root", escaping, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"a path that is a number", number, CLSCTX_INPROC_SERVER, REGDB_E_READREGDB},
      {"a path longer than any path", longPath, CLSCTX_INPROC_SERVER, REGDB_E_READREGDB},
      {"an empty path", emptyPath, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"only a local server, asked in-process", localOnly, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"a library asked out of process", CLSID_Gauge, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
  };
  for (const Case& c : cases) EXPECT_EQ(Create(c.clsid, c.context), c.hr) << c.what;
  EXPECT_EQ(GetModuleHandle(u"ComPlainModule.dll"), nullptr) << "a library that serves nothing is not kept";
}

TEST_F(RegistryClassResolverTest, UnusedLibrariesAreFreedOnceTheirObjectsAreGone) {
  IGauge* first = nullptr;
  IGauge* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Gauge, nullptr, CLSCTX_INPROC_SERVER, IID_IGauge, reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_Recorder, nullptr, CLSCTX_INPROC_SERVER, IID_IGauge,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerLoaded()) << "two objects alive";
  first->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerLoaded()) << "one object alive";

  // A client that keeps the class object holds the server with LockServer.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_Gauge, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  second->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerLoaded()) << "locked by a client";
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();

  // The library was loaded once for all its objects: one free unloads it.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerLoaded());
  EXPECT_EQ(Create(CLSID_Gauge), S_OK) << "and is loaded again when needed";
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerLoaded());
}

// Resolved classes are kept in memory, but never past a change of their registration: whether
// it comes through the server's registration, a plain registry change or the freeing of the
// server, the next creation sees it.
TEST_F(RegistryClassResolverTest, ResolvedClassesFollowEveryChangeOfTheirRegistration) {
  ASSERT_EQ(Create(CLSID_Gauge), S_OK);
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ClassKey(CLSID_Gauge).c_str()), ERROR_SUCCESS);
  EXPECT_EQ(Create(CLSID_Gauge), REGDB_E_CLASSNOTREG) << "after its key went";
  EXPECT_EQ(Create(CLSID_Recorder), S_OK) << "another class of the server";

  EXPECT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(Create(CLSID_Recorder), REGDB_E_CLASSNOTREG) << "after unregistration";
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  EXPECT_EQ(Create(CLSID_Gauge), S_OK) << "after registration";

  // Pointed at another library by a plain registry write: that library is asked.
  WriteText(ClassKey(CLSID_Gauge) + u"\\InprocServer32", u"", u"\\Windows\\ComPlainModule.dll");
  EXPECT_EQ(Create(CLSID_Gauge), CO_E_ERRORINDLL);
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  EXPECT_EQ(Create(CLSID_Gauge), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerLoaded());
  EXPECT_EQ(Create(CLSID_Gauge), S_OK) << "loaded again once freed";
}

// A server unregistered and registered again while other threads create its objects: each
// creation either finds the class or says it is not registered, and the remembered class objects
// of the old registration are let go without harm.
TEST_F(RegistryClassResolverTest, CreationsRaceTheServersRegistration) {
  std::atomic<bool> done{false};
  std::atomic<int> made{0}, wrong{0};
  std::vector<std::thread> creators;
  for (int i = 0; i < 3; ++i) {
    creators.emplace_back([&] {
      while (!done.load()) {
        const HRESULT hr = Create(CLSID_Gauge);
        if (hr == S_OK)
          ++made;
        else if (hr != REGDB_E_CLASSNOTREG)
          ++wrong;
      }
    });
  }
  for (int round = 0; round < 40; ++round) {
    EXPECT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK);
    EXPECT_EQ(Create(CLSID_Gauge), REGDB_E_CLASSNOTREG) << "right after unregistration";
    EXPECT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
    EXPECT_EQ(Create(CLSID_Gauge), S_OK) << "right after registration";
  }
  done = true;
  for (auto& creator : creators) creator.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(made.load(), 0);
}

TEST_F(RegistryClassResolverTest, LibraryDescribesItsErrorsFromItsMessageTable) {
  HMODULE server = LoadLibrary(kServerName);
  ASSERT_NE(server, nullptr);
  const DWORD_PTR inserts[] = {static_cast<DWORD_PTR>(-5), 0, 100};
  WCHAR text[128];
  ASSERT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, server,
                          static_cast<DWORD>(E_GAUGE_RANGE), 0, text, 128,
                          reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts))),
            29u);
  EXPECT_EQ(std::u16string(text), u"Reading -5 is outside 0..100.");
  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, server, static_cast<DWORD>(E_GAUGE_UNTEXTED), 0, text, 128,
                          nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, nullptr, static_cast<DWORD>(E_GAUGE_RANGE), 0, text, 128,
                          nullptr),
            0u)
      << "the program's table is not the library's";

  // Its objects report the same text as error information.
  {
    IGaugePtr gauge;
    ASSERT_EQ(gauge.CreateInstance(CLSID_Gauge), S_OK);
    EXPECT_EQ(gauge->put_Reading(101), E_GAUGE_RANGE);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    _com_error error(E_GAUGE_RANGE, info);
    EXPECT_TRUE(error.Description() == u"Reading 101 is outside 0..100.");
    EXPECT_TRUE(error.Source() == u"Tessivor.Gauge.1");
  }
  FreeLibrary(server);
}
