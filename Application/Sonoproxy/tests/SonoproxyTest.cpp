// The proxy/stub libraries Instproxy and Sonoproxy: what they register, and the automation
// interfaces they carry between a client and a local server of the root, events included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Com.h"
#include "Platform/Com/tests/ServerFixture.h"
#include "SonoTestServer.h"

namespace {

using namespace InstrumentUltrasound;

constexpr const char16_t* kInstproxy = u"\\Windows\\Instproxy.dll";
constexpr const char16_t* kSonoproxy = u"\\Windows\\Sonoproxy.dll";

using server_test::CallExport;
using server_test::ReadText;
using server_test::Text;

// A null BSTR gives a visible marker, so a comparison can tell it from an empty string.
std::u16string Str(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : u"<null>"; }

class SonoproxyTest : public server_test::ServerTest {
 protected:
  // Both libraries are needed: the control's interfaces are carried by one, those of the
  // inspection and storage objects by the other. The base set-up runs before the exports are
  // called.
  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_EQ(CallExport(kInstproxy, "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallExport(kSonoproxy, "DllRegisterServer"), S_OK);
  }
};

// Reads back what registration wrote for each interface, then unregisters one library and checks
// that the other's entries survive.
TEST_F(SonoproxyTest, EveryInterfaceIsRegisteredWithItsSlots) {
  // Slots as the interfaces' tables number them, IUnknown's three included.
  struct Case {
    // The slot count is the three of IUnknown plus the interface's own methods. IInspectionControl
    // has six methods, so its entry must read 9.
    const IID& iid;
    const char16_t* name;
    const char16_t* slots;
    const char16_t* library;
  } cases[] = {
      {IID_IControl, u"IControl", u"12", kSonoproxy},
      {IID_IControlUltrasound, u"IControlUltrasound", u"14", kSonoproxy},
      {IID_IControlUltrasoundEvents, u"IControlUltrasoundEvents", u"4", kSonoproxy},
      {IID_IInspectionControl, u"IInspectionControl", u"9", kInstproxy},
      {IID_IInspectionControlEx, u"IInspectionControlEx", u"4", kInstproxy},
      {IID_IInspectionControlEvents, u"IInspectionControlEvents", u"7", kInstproxy},
      {IID_IStorageControl, u"IStorageControl", u"12", kInstproxy},
      {IID_IStorageControlEx, u"IStorageControlEx", u"7", kInstproxy},
      {IID_IStorageControlEvents, u"IStorageControlEvents", u"8", kInstproxy},
      {IID_ITessivorSettings, u"ITessivorSettings", u"7", kInstproxy},
      {IID_IViewGateWay, u"IViewGateWay", u"5", kInstproxy},
      {IID_IReadings, u"IReadings", u"5", kInstproxy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    const std::u16string key = u"Interface\\" + Text(c.iid);
    EXPECT_EQ(ReadText(key), c.name);
    EXPECT_EQ(ReadText(key + u"\\NumMethods"), c.slots);
    // The library is found in two steps, as COM does it: the interface key names a proxy class,
    // and that class's InprocServer32 key names the DLL.
    const std::u16string library = ReadText(key + u"\\ProxyStubClsid32");
    EXPECT_EQ(ReadText(u"CLSID\\" + library + u"\\InprocServer32"), c.library);
  }

  ASSERT_EQ(CallExport(kSonoproxy, "DllUnregisterServer"), S_OK);
  // The expected text stands for a failed read; 2 is the Win32 code for something that was not
  // found.
  EXPECT_EQ(ReadText(u"Interface\\" + Text(IID_IControl) + u"\\ProxyStubClsid32"), u"<error 2>");
  EXPECT_NE(ReadText(u"Interface\\" + Text(IID_IInspectionControl) + u"\\ProxyStubClsid32"), u"<error 2>")
      << "the other library's interfaces stay";
}

// What the client's sinks heard, in order.
std::vector<std::u16string> g_heard;

// One object listens to all three event interfaces and writes to one log, so the order of events
// from different sources can be compared.
class Sinks : public platform::ComObjectRoot,
              public IInspectionControlEvents,
              public IStorageControlEvents,
              public IControlUltrasoundEvents {
 public:
  BEGIN_COM_MAP(Sinks)
    COM_INTERFACE_ENTRY(IInspectionControlEvents)
    COM_INTERFACE_ENTRY(IStorageControlEvents)
    COM_INTERFACE_ENTRY(IControlUltrasoundEvents)
  END_COM_MAP()
  STDMETHODIMP AcquisitionStarted() override { return Heard(u"AcquisitionStarted"); }
  STDMETHODIMP AcquisitionPaused() override { return Heard(u"AcquisitionPaused"); }
  STDMETHODIMP Error(BSTR description) override { return Heard(u"Error " + Str(description)); }
  STDMETHODIMP TypeChanged() override { return Heard(u"TypeChanged"); }
  STDMETHODIMP LoadSetupCompleted() override { return Heard(u"LoadSetupCompleted"); }
  STDMETHODIMP SaveDataRequest() override { return Heard(u"SaveDataRequest"); }
  STDMETHODIMP LoadSetupStarted(BSTR name) override { return Heard(u"LoadSetupStarted " + Str(name)); }
  STDMETHODIMP LoadSetupReady() override { return Heard(u"LoadSetupReady"); }
  STDMETHODIMP TessivorClosing() override { return Heard(u"TessivorClosing"); }

 private:
  // Events are logged with their text argument, if they have one, and always answered with
  // success.
  static HRESULT Heard(const std::u16string& what) {
    g_heard.push_back(what);
    return S_OK;
  }
};

// Connects the sink to one event interface of the source and returns the cookie, or 0 when a step
// failed. Callers expect a value other than 0.
DWORD Advise(IUnknown* source, REFIID events, IUnknown* sink) {
  IConnectionPointContainer* container = nullptr;
  EXPECT_EQ(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  // EXPECT does not stop the function, so the null test is what prevents a call through a missing
  // container.
  if (!container) return 0;
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(events, &point), S_OK);
  container->Release();
  DWORD cookie = 0;
  if (point) {
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    point->Release();
  }
  return cookie;
}

TEST_F(SonoproxyTest, AutomationClientOfAnotherProgramUsesTheGatewayObjects) {
  // Tells COM which program to start for the class. Without this key the creation below could not
  // launch the server.
  server_test::WriteText(server_test::ClassKey(CLSID_ControlUltrasoundStandIn) + u"\\LocalServer32", u"",
                         u"\\Windows\\SonoTestServer.exe");

  IControlUltrasound* control = nullptr;
  // Asking for a local server only rules out an object inside this process, which would bypass the
  // proxies.
  ASSERT_EQ(CoCreateInstance(CLSID_ControlUltrasoundStandIn, nullptr, CLSCTX_LOCAL_SERVER, IID_IControlUltrasound,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  // The log is global, so anything left in it would spoil the comparison at the end.
  g_heard.clear();
  platform::ComObject<Sinks>* sinks = nullptr;
  ASSERT_EQ(platform::CreateComObject(&sinks), S_OK);
  // The class inherits IUnknown through several interfaces, so a direct conversion would be
  // ambiguous; the cast picks one path.
  IUnknown* sink = static_cast<IInspectionControlEvents*>(sinks);

  IInspectionControl* inspection = nullptr;
  ASSERT_EQ(control->get_InspectionControl(&inspection), S_OK);
  ASSERT_NE(inspection, nullptr);
  EXPECT_NE(Advise(inspection, IID_IInspectionControlEvents, sink), 0u);
  // The server starts unpaused, so these two calls fire the paused event and then the started
  // event.
  EXPECT_EQ(inspection->PauseResume(), S_OK);
  EXPECT_EQ(inspection->PauseResume(), S_OK);
  DOUBLE scan = 0, index = 0;
  EXPECT_EQ(inspection->GetEncoderPositions(&scan, &index), S_OK);
  // 0.125 and -0.5 are exact in binary, so plain equality holds after the transfer.
  EXPECT_EQ(scan, 0.125);
  EXPECT_EQ(index, -0.5);
  // Starts with a value other than the expected one, so the check shows that the call wrote it.
  EInspectionType type = OneLineScan;
  EXPECT_EQ(inspection->GetInspectionType(&type), S_OK);
  EXPECT_EQ(type, HelicoidalScan);

  IStorageControl* storage = nullptr;
  ASSERT_EQ(control->get_StorageControl(&storage), S_OK);
  EXPECT_NE(Advise(storage, IID_IStorageControlEvents, sink), 0u);
  BSTR name = SysAllocString(u"Weld##");
  EXPECT_EQ(storage->put_OutputFileName(name), S_OK);
  // The client frees its string straight after the call; reading the name back shows that the
  // server kept its own copy.
  SysFreeString(name);
  BSTR read = nullptr;
  EXPECT_EQ(storage->get_OutputFileName(&read), S_OK);
  EXPECT_EQ(Str(read), u"Weld##");
  SysFreeString(read);
  BSTR setup = SysAllocString(u"\\Storage Card\\Setup\\Weld.ini");
  EXPECT_EQ(storage->LoadSetup(setup), S_OK);
  SysFreeString(setup);

  // The closing event comes from the control although the storage's SaveData triggers it, so the
  // sink must be connected to the control first.
  EXPECT_NE(Advise(control, IID_IControlUltrasoundEvents, sink), 0u);
  EXPECT_EQ(storage->SaveData(), S_OK);
  // Compares the whole log, so a missing, extra or reordered event fails. The events must also
  // have arrived by the time the calls returned.
  EXPECT_EQ(g_heard, (std::vector<std::u16string>{u"AcquisitionPaused", u"AcquisitionStarted",
                                                  u"LoadSetupStarted \\Storage Card\\Setup\\Weld.ini",
                                                  u"LoadSetupReady", u"LoadSetupCompleted", u"TessivorClosing"}));

  // A junk pointer other than null, to show that the failing call really sets the output to null.
  // It is never followed.
  IAlarms* alarms = reinterpret_cast<IAlarms*>(1);
  EXPECT_EQ(control->get_Alarms(&alarms), E_NOTIMPL);
  EXPECT_EQ(alarms, nullptr);
  EXPECT_EQ(control->get_Alarms(nullptr), E_POINTER) << "a null out-argument reaches the server as null";
  IControl* base = nullptr;
  // IControl has its own registration, so a client that knows only this base interface must get
  // working calls as well.
  ASSERT_EQ(control->QueryInterface(IID_IControl, reinterpret_cast<void**>(&base)), S_OK);
  IReadings* readings = nullptr;
  EXPECT_EQ(base->get_Readings(&readings), E_NOTIMPL);
  base->Release();

  storage->Release();
  inspection->Release();
  control->Release();
  // The sink goes last, after the client has given up the server objects that were connected to
  // it.
  sinks->Release();
}

}  // namespace
