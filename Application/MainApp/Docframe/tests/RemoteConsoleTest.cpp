// The document's remote console, through a test double of the console's interface registered
// in the process's class table: the listener starts only where remote control is switched on,
// the keyboard mode follows its setting, commands and windows are passed on, and a failing
// console call reaches the caller as a COM error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

struct ConsoleCalls {
  std::vector<std::string> calls;
  long keyboardMode = -1;
  CWnd* window = nullptr;
  HRESULT commandResult = S_OK;
};

class CFakeConsole : public IRemoteconsoleSvr {
 public:
  explicit CFakeConsole(ConsoleCalls* calls) : m_calls(calls) {}
  virtual ~CFakeConsole() = default;
  STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, __uuidof(IRemoteconsoleSvr))) {
      *object = static_cast<IRemoteconsoleSvr*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_references; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(GetTypeInfoCount)(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Initialize(ULONG_PTR logWindow) override {
    m_calls->calls.push_back(logWindow ? "Initialize(window)" : "Initialize(null)");
    return S_OK;
  }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SetECTDrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetUTDrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetPADrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetKeyboardMode(LONG mode) override {
    m_calls->keyboardMode = mode;
    return S_OK;
  }
  HRESULT SetPtrWnd(ULONG_PTR window) override {
    m_calls->window = reinterpret_cast<CWnd*>(window);
    return S_OK;
  }
  HRESULT AnalyseDataCOM(BSTR command, BSTR* reply) override {
    m_calls->calls.push_back("AnalyseDataCOM");
    const std::u16string text = std::u16string(u"OK ") + (command ? command : u"");
    *reply = SysAllocString(text.c_str());
    return m_calls->commandResult;
  }

 private:
  ConsoleCalls* m_calls;
  ULONG m_references = 0;
};

class CFakeFactory : public IClassFactory {
 public:
  explicit CFakeFactory(ConsoleCalls* calls) : m_calls(calls) {}
  virtual ~CFakeFactory() = default;
  STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IClassFactory))) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    CFakeConsole* console = new CFakeConsole(m_calls);
    console->AddRef();
    const HRESULT hr = console->QueryInterface(iid, object);
    console->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

 private:
  ConsoleCalls* m_calls;
};

class ConsoleDocument : public CVQDUTDocClass {};

class RemoteConsoleTest : public ::testing::Test {
 protected:
  RemoteConsoleTest() : m_factory(&m_calls) {
    CoRegisterClassObject(CLSID_RemoteconsoleSvr, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
  }
  ~RemoteConsoleTest() override { CoRevokeClassObject(m_cookie); }

  void Setting(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }

  platform::TemporaryRoot m_root;
  ConsoleCalls m_calls;
  CFakeFactory m_factory;
  DWORD m_cookie = 0;
};

TEST_F(RemoteConsoleTest, TheListenerWaitsForRemoteControlToBeSwitchedOn) {
  ConsoleDocument document;
  EXPECT_TRUE(document.HasRemoteConsole());
  EXPECT_TRUE(m_calls.calls.empty()) << "no listener without the setting";
  EXPECT_EQ(m_calls.keyboardMode, -1);
}

TEST_F(RemoteConsoleTest, SwitchedOnItListensInTheKeyboardModeOfTheSettings) {
  Setting(u"ENABLE", 1);
  Setting(u"KEYBOARD", 1);
  ConsoleDocument document;
  EXPECT_EQ(m_calls.calls, std::vector<std::string>{"Initialize(null)"});
  EXPECT_EQ(m_calls.keyboardMode, 1);
  CWnd window;
  document.SetPtrWindow(&window);
  EXPECT_EQ(m_calls.window, &window);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(document.ExecuteRemoteControlCommand(u"GAIN?"))), u"OK GAIN?");
  ConsoleDocument copy(document);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(copy.ExecuteRemoteControlCommand(u"X"))), u"OK X") << "copies share the console";
}

TEST_F(RemoteConsoleTest, AFailingCommandRaisesTheConsolesError) {
  ConsoleDocument document;
  m_calls.commandResult = E_FAIL;
  try {
    document.ExecuteRemoteControlCommand(u"BAD");
    FAIL() << "no error raised";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_FAIL);
  }
}

}  // namespace
