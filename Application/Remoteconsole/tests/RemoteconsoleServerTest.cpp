// The manager's COM object as the document base reaches it: its registration, the listener that
// Initialize starts once and the object's end stops, the automation entry and the keyboard mode.
#include <gtest/gtest.h>

#include <string>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "REMOTECONSOLELib.h"

namespace {

using remoteconsole_test::FreePort;
using remoteconsole_test::Narrow;
using remoteconsole_test::TestView;

std::string ClassesText(const std::u16string& keyPath, LPCWSTR valueName = u"") {
  HKEY key = nullptr;
  LONG error = RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key);
  if (error != ERROR_SUCCESS) return "<missing>";
  WCHAR text[300] = {};
  DWORD size = sizeof text - sizeof(WCHAR);
  DWORD type = 0;
  error = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return error == ERROR_SUCCESS ? platform::ToUtf8(text) : "<missing>";
}

std::u16string Braced(const GUID& guid) {
  OLECHAR text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

// One command over TCP and its reply; "<refused>" when nobody listens, "<closed>" when the
// connection ends first.
std::string AskOverTcp(USHORT port, const std::string& command) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  timeval patience{10, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return "<refused>";
  }
  send(s, command.c_str(), command.size() + 1, MSG_NOSIGNAL);
  std::string reply;
  char c = 0;
  while (recv(s, &c, 1, 0) == 1 && c != '\0') reply += c;
  const bool ended = c == '\0';
  closesocket(s);
  return ended ? reply : "<closed>";
}

class RemoteconsoleServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    module = LoadLibrary(u"Remoteconsole.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    ASSERT_EQ(Export("DllRegisterServer"), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    port = FreePort();
    const DWORD value = port;
    RegSetValueEx(key, u"PORT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }

  HRESULT Export(const char* name) {
    auto call = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, name));
    return call ? call() : E_FAIL;
  }
  IRemoteconsoleSvrPtr NewConsole() {
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto get = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    EXPECT_EQ(get(CLSID_RemoteconsoleSvr, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IRemoteconsoleSvr* console = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IRemoteconsoleSvr), reinterpret_cast<void**>(&console)),
              S_OK);
    factory->Release();
    return IRemoteconsoleSvrPtr(console, false);
  }
  std::string Automation(IRemoteconsoleSvr* console, const char16_t* command) {
    BSTR reply = nullptr;
    BSTR line = SysAllocString(command);
    EXPECT_EQ(console->AnalyseDataCOM(line, &reply), S_OK);
    SysFreeString(line);
    std::string text = platform::ToUtf8(reply ? reply : u"");
    SysFreeString(reply);
    return text;
  }

  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  HMODULE module = nullptr;
  USHORT port = 0;
};

TEST_F(RemoteconsoleServerTest, RegistrationNamesTheClassItsProgIdsAndItsLibrary) {
  const std::u16string clsid = u"CLSID\\" + Braced(CLSID_RemoteconsoleSvr);
  const std::u16string library = u"TypeLib\\" + Braced(LIBID_REMOTECONSOLELib) + u"\\1.0";
  const struct {
    std::u16string key;
    LPCWSTR value;
    std::string text;
  } keys[] = {
      {clsid, u"", "RemoteconsoleSvr Class"},
      {clsid + u"\\InprocServer32", u"", "\\Windows\\Remoteconsole.dll"},
      {clsid + u"\\InprocServer32", u"ThreadingModel", "Free"},
      {clsid + u"\\ProgID", u"", "Remoteconsole.RemoteconsoleSvr.1"},
      {clsid + u"\\VersionIndependentProgID", u"", "Remoteconsole.RemoteconsoleSvr"},
      {u"Remoteconsole.RemoteconsoleSvr\\CurVer", u"", "Remoteconsole.RemoteconsoleSvr.1"},
      {library, u"", "Remoteconsole 1.0 Type Library"},
  };
  for (const auto& k : keys) EXPECT_EQ(ClassesText(k.key, k.value), k.text) << platform::ToUtf8(k.key);
  EXPECT_EQ(std::u16string(Braced(LIBID_REMOTECONSOLELib)), u"{3DED870D-8D26-41AC-8C27-7D92E02887E3}");
  EXPECT_EQ(std::u16string(Braced(__uuidof(IRemoteconsoleSvr))), u"{63247AB0-E17B-4EA9-8C4F-2E1215FAF9E7}");
}

TEST_F(RemoteconsoleServerTest, InitializeStartsTheListenerOnceAndTheObjectsEndStopsIt) {
  IRemoteconsoleSvrPtr console = NewConsole();
  ASSERT_TRUE(console);
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "<refused>") << "nothing listens before Initialize";
  EXPECT_EQ(console->Initialize(0), S_OK);
  EXPECT_EQ(console->Initialize(0), E_UNEXPECTED);
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "2147549183");
  EXPECT_EQ(console->Terminate(), S_OK);
  // From automation EndListenThread ends nothing.
  EXPECT_EQ(Automation(console, u"EndListenThread"), "-1, LISTEN_THREAD_MUST_BE_KILLED");
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "2147549183");
  console = nullptr;
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "<refused>");
  EXPECT_EQ(Export("DllCanUnloadNow"), S_OK);
}

TEST_F(RemoteconsoleServerTest, AnalyseDataComForwardsToTheWindowInEitherMode) {
  TestView view;
  IRemoteconsoleSvrPtr console = NewConsole();
  EXPECT_EQ(Automation(console, u"GetGeneralGain"), "Not supported");
  EXPECT_EQ(console->SetPtrWnd(reinterpret_cast<ULONG_PTR>(view.Window())), S_OK);
  EXPECT_EQ(Automation(console, u"GetGeneralGain"), "view 2634");
  ASSERT_EQ(view.received.size(), 2u);
  EXPECT_EQ(view.received[0].line, "GetGeneralGain");
  BSTR line = SysAllocString(u"GetGeneralGain");
  EXPECT_EQ(console->AnalyseDataCOM(line, nullptr), E_POINTER);
  SysFreeString(line);
}

TEST_F(RemoteconsoleServerTest, InKeyboardModeTcpCommandsGetAnEmptyReplyAndAutomationStillRuns) {
  IRemoteconsoleSvrPtr console = NewConsole();
  EXPECT_EQ(console->SetKeyboardMode(1), S_OK);
  ASSERT_EQ(console->Initialize(0), S_OK);
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "");
  EXPECT_EQ(Automation(console, u"GetLastError"), "2147549183");
  EXPECT_EQ(console->SetKeyboardMode(0), S_OK);
  EXPECT_EQ(AskOverTcp(port, "GetLastError"), "2147549183");
}

}  // namespace
