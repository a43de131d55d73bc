// Objects of a class that another program of the root serves: the program started on demand,
// values of every kind in and out, error information, events and objects in both directions,
// the server's end with its last object, and the failures a client meets when it is absent or
// dies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Com/LocalServer.h"
#include "Platform/Com/Marshalling.h"
#include "Platform/Com/tests/Remote/RelayObject.h"
#include "Platform/Com/tests/ServerFixture.h"

namespace {

using server_test::CallExport;
using server_test::ClassKey;
using server_test::WriteText;

constexpr const char16_t* kServerProgram = u"\\Windows\\ComLocalServer.exe";
constexpr const char16_t* kProxyLibrary = u"\\Windows\\ComRelayProxies.dll";

// A sink of the client: what the server's events brought.
class RelaySink : public platform::ComObjectRoot, public IRelayEvents {
 public:
  BEGIN_COM_MAP(RelaySink)
    COM_INTERFACE_ENTRY(IRelayEvents)
  END_COM_MAP()
  STDMETHODIMP Rung(BSTR message, LONG number) override {
    heard.push_back(std::u16string(message, SysStringLen(message)) + u"#" + platform::FromUtf8(std::to_string(number)));
    return S_OK;
  }
  std::vector<std::u16string> heard;
};

std::u16string Str(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : u"<null>"; }

class LocalServerTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_EQ(CallExport(kProxyLibrary, "DllRegisterServer"), S_OK);
    WriteText(ClassKey(CLSID_Relay) + u"\\LocalServer32", u"", kServerProgram);
  }

  IRelayPtr Create() {
    IRelay* relay = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Relay, nullptr, CLSCTX_LOCAL_SERVER, IID_IRelay,
                                  reinterpret_cast<void**>(&relay));
    EXPECT_EQ(hr, S_OK);
    return IRelayPtr(relay, false);
  }

  static LONG ProcessOf(IRelay* relay) {
    LONG process = 0;
    EXPECT_EQ(relay->get_Process(&process), S_OK);
    return process;
  }

  // Whether a program offers the relay class within the bound.
  static bool Offered() { return Answers(true); }
  static bool Withdrawn() { return Answers(false); }
  static bool Answers(bool wanted) {
    const std::string path = platform::com::ClassSocketPath(CLSID_Relay);
    for (int i = 0; i < 2000; ++i) {
      int s = platform::com::ConnectSocket(path);
      if (s >= 0) ::close(s);
      if ((s >= 0) == wanted) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(LocalServerTest, StartedServerAnswersWithValuesOfEveryKind) {
  IRelayPtr relay = Create();
  ASSERT_TRUE(relay);
  EXPECT_NE(ProcessOf(relay), static_cast<LONG>(::getpid())) << "the object lives in the started program";

  BSTR reversed = nullptr;
  BSTR text = SysAllocString(u"Tessivor");
  EXPECT_EQ(relay->Reverse(text, &reversed), S_OK);
  EXPECT_EQ(Str(reversed), u"rovisseT");
  SysFreeString(reversed);
  SysFreeString(text);
  ASSERT_EQ(relay->Reverse(nullptr, &reversed), S_OK) << "a null string is an empty one";
  EXPECT_EQ(SysStringLen(reversed), 0u);
  SysFreeString(reversed);

  // VARIANT in and out.
  struct Case {
    VARTYPE vt;
    LONG number;
    const char16_t* text;
    const char16_t* expected;  // Describe of what Twice gave back
  } cases[] = {
      {VT_I4, 21, nullptr, u"3:42"},
      {VT_BSTR, 0, u"ab", u"8:abab"},
      {VT_EMPTY, 0, nullptr, u"0:"},
      {VT_R8, 0, nullptr, u"5:2.5"},
      {VT_BOOL, 0, nullptr, u"11:-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vt " << c.vt);
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = c.vt;
    if (c.vt == VT_I4) V_I4(&value) = c.number;
    if (c.vt == VT_BSTR) V_BSTR(&value) = SysAllocString(c.text);
    if (c.vt == VT_R8) V_R8(&value) = 2.5;
    if (c.vt == VT_BOOL) V_BOOL(&value) = VARIANT_TRUE;
    ASSERT_EQ(relay->Twice(&value), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(relay->Describe(value, &description), S_OK);
    EXPECT_EQ(Str(description), c.expected);
    SysFreeString(description);
    VariantClear(&value);
  }

  // SAFEARRAY in, inside a VARIANT both ways, and out.
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 1, 4);
  for (LONG i = 1; i <= 4; ++i) SafeArrayPutElement(numbers, &i, &i);
  LONG total = 0;
  double mean = 0;
  ASSERT_EQ(relay->Sum(&numbers, &total, &mean), S_OK);
  EXPECT_EQ(total, 10);
  EXPECT_DOUBLE_EQ(mean, 2.5);
  VARIANT array;
  VariantInit(&array);
  V_VT(&array) = VT_ARRAY | VT_I4;
  V_ARRAY(&array) = numbers;
  ASSERT_EQ(relay->Twice(&array), S_OK);
  ASSERT_EQ(V_VT(&array), VT_ARRAY | VT_I4);
  LONG lower = 0, first = 0, index = 1;
  SafeArrayGetLBound(V_ARRAY(&array), 1, &lower);
  SafeArrayGetElement(V_ARRAY(&array), &index, &first);
  EXPECT_EQ(lower, 1) << "the bounds travel with the array";
  EXPECT_EQ(first, 4) << "reversed by the server";
  VariantClear(&array);

  SAFEARRAY* texts = nullptr;
  ASSERT_EQ(relay->Items(3, &texts), S_OK);
  ASSERT_NE(texts, nullptr);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(texts, &vt);
  EXPECT_EQ(vt, VT_BSTR);
  EXPECT_EQ(texts->rgsabound[0].cElements, 3u);
  for (LONG i = 0; i < 3; ++i) {
    BSTR element = nullptr;
    SafeArrayGetElement(texts, &i, &element);
    EXPECT_EQ(Str(element), u"item " + platform::FromUtf8(std::to_string(i)));
    SysFreeString(element);
  }
  SafeArrayDestroy(texts);
}

TEST_F(LocalServerTest, FailureCarriesTheServersErrorInformation) {
  IRelayPtr relay = Create();
  ASSERT_TRUE(relay);
  BSTR description = SysAllocString(u"Application error.  Code: 80004003");
  EXPECT_EQ(relay->Fail(static_cast<LONG>(E_POINTER), description), E_POINTER);
  SysFreeString(description);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR text = nullptr, source = nullptr;
  GUID guid{};
  info->GetDescription(&text);
  info->GetSource(&source);
  info->GetGUID(&guid);
  info->Release();
  EXPECT_EQ(Str(text), u"Application error.  Code: 80004003");
  EXPECT_EQ(Str(source), u"Tessivor.Relay.1");
  EXPECT_TRUE(IsEqualIID(guid, IID_IRelay));
  SysFreeString(text);
  SysFreeString(source);

  // A success leaves no stale information behind.
  LONG process = 0;
  EXPECT_EQ(relay->get_Process(&process), S_OK);
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);

  // The object's own answer on which interfaces report so.
  ISupportErrorInfo* support = nullptr;
  ASSERT_EQ(relay->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRelay), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  support->Release();

  IUnknown* other = nullptr;
  EXPECT_EQ(relay->QueryInterface(IID_IRelayItem, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

TEST_F(LocalServerTest, EventsReachTheClientsSink) {
  IRelayPtr relay = Create();
  ASSERT_TRUE(relay);
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(relay->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IID_IRelayEvents, &point), S_OK);
  IConnectionPoint* none = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IRelay, &none), CONNECT_E_NOCONNECTION);
  container->Release();
  IID events{};
  EXPECT_EQ(point->GetConnectionInterface(&events), S_OK);
  EXPECT_TRUE(IsEqualIID(events, IID_IRelayEvents));

  platform::ComObject<RelaySink>* sink = nullptr;
  ASSERT_EQ(platform::CreateComObject(&sink), S_OK);
  DWORD first = 0, second = 0;
  ASSERT_EQ(point->Advise(static_cast<IRelayEvents*>(sink), &first), S_OK);
  ASSERT_EQ(point->Advise(static_cast<IRelayEvents*>(sink), &second), S_OK);
  EXPECT_NE(first, second);

  BSTR message = SysAllocString(u"closing");
  EXPECT_EQ(relay->Ring(message), S_OK);
  EXPECT_EQ(sink->heard, (std::vector<std::u16string>{u"closing#1", u"closing#1"})) << "each advice is called";
  EXPECT_EQ(point->Unadvise(first), S_OK);
  EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(relay->Ring(message), S_OK);
  EXPECT_EQ(sink->heard.back(), u"closing#2");
  EXPECT_EQ(sink->heard.size(), 3u);
  EXPECT_EQ(point->Unadvise(second), S_OK);
  EXPECT_EQ(relay->Ring(message), S_OK);
  EXPECT_EQ(sink->heard.size(), 3u);
  SysFreeString(message);
  point->Release();
  sink->Release();
}

TEST_F(LocalServerTest, ObjectsTravelBothWays) {
  IRelayPtr relay = Create();
  ASSERT_TRUE(relay);
  IRelayItem* served = nullptr;
  ASSERT_EQ(relay->get_Item(7, &served), S_OK);
  BSTR name = nullptr;
  ASSERT_EQ(served->get_Name(&name), S_OK);
  EXPECT_EQ(Str(name), u"item 7");
  SysFreeString(name);

  // The client's own object, called back by the server.
  platform::ComObject<RelayItem>* mine = nullptr;
  ASSERT_EQ(platform::CreateComObject(&mine), S_OK);
  mine->m_name = u"old";
  BSTR fresh = SysAllocString(u"new");
  BSTR previous = nullptr;
  ASSERT_EQ(relay->Rename(mine, fresh, &previous), S_OK);
  EXPECT_EQ(Str(previous), u"old");
  EXPECT_EQ(mine->m_name, u"new");
  SysFreeString(previous);
  // The server's object given back to it reaches it as itself.
  ASSERT_EQ(relay->Rename(served, fresh, &previous), S_OK);
  EXPECT_EQ(Str(previous), u"item 7");
  SysFreeString(previous);
  ASSERT_EQ(served->get_Name(&name), S_OK);
  EXPECT_EQ(Str(name), u"new");
  SysFreeString(name);
  SysFreeString(fresh);

  // One identity per remote object.
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  served->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  relay->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  EXPECT_NE(a, b);
  IUnknown* again = nullptr;
  served->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again));
  EXPECT_EQ(a, again);
  again->Release();
  a->Release();
  b->Release();
  served->Release();
  mine->Release();
}

TEST_F(LocalServerTest, ClientsShareTheRunningServerWhichEndsWithItsLastObject) {
  IRelayPtr first = Create();
  IRelayPtr second = Create();
  ASSERT_TRUE(first && second);
  const LONG a = ProcessOf(first);
  EXPECT_EQ(ProcessOf(second), a) << "a multiple-use class is served by one program";
  first = nullptr;
  EXPECT_TRUE(Offered()) << "an object is still alive";
  second = nullptr;
  EXPECT_TRUE(Withdrawn()) << "the server ends once its last object is released";
  IRelayPtr restarted = Create();
  ASSERT_TRUE(restarted);
  EXPECT_NE(ProcessOf(restarted), a) << "a new server for the next client";
}

TEST_F(LocalServerTest, SingleUseServerServesOneClient) {
  WriteText(ClassKey(CLSID_Relay) + u"\\LocalServer32", u"", std::u16string(kServerProgram) + u" single");
  IRelayPtr first = Create();
  ASSERT_TRUE(first);
  EXPECT_TRUE(Withdrawn()) << "served once, the class is offered no more though its program runs";
  IRelayPtr second = Create();
  ASSERT_TRUE(second);
  EXPECT_NE(ProcessOf(first), ProcessOf(second)) << "the second client gets a program of its own";
  IRelayItem* item = nullptr;
  EXPECT_EQ(first->get_Item(2, &item), S_OK) << "the first keeps its server";
  if (item) item->Release();
}

TEST_F(LocalServerTest, ClientsMeetAnAbsentServerAsCOMSays) {
  struct Case {
    const char16_t* localServer;  // null: no key at all
    HRESULT hr;
  } cases[] = {
      {nullptr, REGDB_E_CLASSNOTREG},
      {u"\\Windows\\NoSuchServer.exe", CO_E_SERVER_EXEC_FAILURE},
      {u"\\Windows\\ComLocalServer.exe exit", CO_E_SERVER_EXEC_FAILURE},  // ends without offering
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.localServer ? platform::ToUtf8(c.localServer) : "no key"));
    RegDeleteKey(HKEY_CLASSES_ROOT, ClassKey(CLSID_Relay).c_str());
    if (c.localServer) WriteText(ClassKey(CLSID_Relay) + u"\\LocalServer32", u"", c.localServer);
    const auto start = std::chrono::steady_clock::now();
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_Relay, nullptr, CLSCTX_LOCAL_SERVER, IID_IRelay,
                               reinterpret_cast<void**>(&object)),
              c.hr);
    EXPECT_EQ(object, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "no wait for the time-out";
  }
  IUnknown* aggregate = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Relay, reinterpret_cast<IUnknown*>(this), CLSCTX_LOCAL_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&aggregate)),
            CLASS_E_NOAGGREGATION);
}

TEST_F(LocalServerTest, ProgramsFindTheRegistrationFunctionsInOle32ByName) {
  HMODULE ole32 = LoadLibrary(u"ole32.dll");
  ASSERT_NE(ole32, nullptr);
  using Register = HRESULT (*)(REFCLSID, IUnknown*, DWORD, DWORD, LPDWORD);
  using Revoke = HRESULT (*)(DWORD);
  auto doRegister = reinterpret_cast<Register>(GetProcAddress(ole32, "CoRegisterClassObject"));
  auto doRevoke = reinterpret_cast<Revoke>(GetProcAddress(ole32, "CoRevokeClassObject"));
  ASSERT_TRUE(doRegister && doRevoke);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(platform::ComCreator<RelayFactory>::CreateInstance(nullptr, IID_IClassFactory,
                                                                reinterpret_cast<void**>(&factory)),
            S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(doRegister(CLSID_Relay, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  factory->Release();
  EXPECT_TRUE(Offered()) << "offered to the other programs";
  IRelay* relay = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Relay, nullptr, CLSCTX_LOCAL_SERVER, IID_IRelay, reinterpret_cast<void**>(&relay)),
            S_OK);
  EXPECT_EQ(ProcessOf(relay), static_cast<LONG>(::getpid())) << "its own program is served directly";
  relay->Release();
  EXPECT_EQ(doRevoke(cookie), S_OK);
  EXPECT_EQ(doRevoke(cookie), E_INVALIDARG);
  EXPECT_TRUE(Withdrawn());
  FreeLibrary(ole32);
}

TEST_F(LocalServerTest, TheServersPathMayHoldSpacesAndBeQuotedBeforeItsArguments) {
  // A program of the image that records its path and command line and ends without serving.
  for (const char16_t* command : {u"\\Storage Card\\App\\Test\\ProcessChild.exe 0 first",
                                  u"\"\\Storage Card\\App\\Test\\ProcessChild.exe\" 0 second"}) {
    SCOPED_TRACE(platform::ToUtf8(command));
    WriteText(ClassKey(CLSID_Relay) + u"\\LocalServer32", u"", command);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Relay, nullptr, CLSCTX_LOCAL_SERVER, IID_IRelay,
                               reinterpret_cast<void**>(&object)),
              CO_E_SERVER_EXEC_FAILURE);
    HANDLE file = CreateFile(u"\\Temp\\child.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char16_t text[200] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - sizeof(char16_t), &read, nullptr);
    CloseHandle(file);
    DeleteFile(u"\\Temp\\child.txt");
    const std::u16string record(text);
    EXPECT_NE(record.find(u"ProcessChild.exe|0 "), std::u16string::npos) << platform::ToUtf8(record);
  }
}

TEST_F(LocalServerTest, ServerThatDiesInACallFailsItWithoutHanging) {
  IRelayPtr relay = Create();
  ASSERT_TRUE(relay);
  IRelayItem* item = nullptr;
  ASSERT_EQ(relay->get_Item(1, &item), S_OK);
  EXPECT_EQ(relay->Crash(), RPC_E_SERVER_DIED);
  BSTR name = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(item->get_Name(&name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr) << "a failed call leaves its out-values empty";
  item->Release();
  relay = nullptr;
  IRelayPtr again = Create();
  EXPECT_TRUE(again) << "the next client starts a new server";
}

}  // namespace
