// The gateway's container bound to a watched main view with a window, a sink of each outgoing
// interface that records what reaches it, and reading back a call's error information.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Viewbroker/CViewbrokerContainer.h"
#include "Application/Viewbroker/tests/GatewayView.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/ConnectionInterfaces.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace viewbroker_test {

namespace iu = InstrumentUltrasound;

// What a sink was told, in order, from any thread.
class Heard {
 public:
  // Notifies with every item, since a waiter may be waiting for any count.
  void Add(const std::string& what) {
    std::lock_guard hold(m_lock);
    m_items.push_back(what);
    m_changed.notify_all();
  }
  // Counts everything heard since the start, not since the last wait: after two items, WaitFor(3)
  // waits for one more, while WaitFor(2) returns at once. False means that 20 seconds passed
  // first.
  bool WaitFor(size_t count) {
    std::unique_lock hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::seconds(20), [&] { return m_items.size() >= count; });
  }
  // Returns a copy made under the lock, so a test can examine it while other threads still add.
  std::vector<std::string> Items() {
    std::lock_guard hold(m_lock);
    return m_items;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_items;
};

// One sink for both outgoing interfaces; `failing` makes every call answer E_FAIL.
class CSink : public platform::ComObjectRoot,
              public iu::IInspectionControlEvents,
              public iu::IStorageControlEvents {
 public:
  BEGIN_COM_MAP(CSink)
    COM_INTERFACE_ENTRY(iu::IInspectionControlEvents)
    COM_INTERFACE_ENTRY(iu::IStorageControlEvents)
  END_COM_MAP()

  Heard* heard = nullptr;
  // Prefixes each record, so several sinks can share one Heard: a sink named "a" records
  // "a:TypeChanged".
  std::string name;
  bool failing = false;

  STDMETHODIMP AcquisitionStarted() override { return Say("AcquisitionStarted"); }
  STDMETHODIMP AcquisitionPaused() override { return Say("AcquisitionPaused"); }
  STDMETHODIMP TypeChanged() override { return Say("TypeChanged"); }
  STDMETHODIMP LoadSetupCompleted() override { return Say("LoadSetupCompleted"); }
  STDMETHODIMP SaveDataRequest() override { return Say("SaveDataRequest"); }
  STDMETHODIMP Error(BSTR) override { return Say("Error"); }
  STDMETHODIMP LoadSetupStarted(BSTR file) override {
    return Say("LoadSetupStarted(" + platform::ToUtf8(std::u16string(file ? file : u"")) + ")");
  }
  STDMETHODIMP LoadSetupReady() override { return Say("LoadSetupReady"); }

 private:
  // Records before answering, so a failing sink still shows that the event reached it.
  HRESULT Say(const std::string& what) {
    heard->Add(name + ":" + what);
    return failing ? E_FAIL : S_OK;
  }
};

// The error information a failed call left on this thread.
struct LeftError {
  bool present = false;
  std::u16string description;
  std::u16string source;
  GUID iid{};
};

// Must run on the thread that made the failed call, because error information is kept per thread.
// GetErrorInfo also clears it, so a second call in a row finds present false.
inline LeftError TakeError() {
  LeftError left;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return left;
  left.present = true;
  BSTR text = nullptr;
  info->GetDescription(&text);
  left.description = text ? text : u"";
  SysFreeString(text);
  info->GetSource(&text);
  left.source = text ? text : u"";
  SysFreeString(text);
  info->GetGUID(&left.iid);
  info->Release();
  return left;
}

inline std::u16string ClsidText(REFCLSID clsid) {
  // A GUID in braces takes 38 characters and the terminator one more, so 40 is enough.
  WCHAR text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return text;
}

// Gives each test its own container, view and five interfaces, with no view bound until the test
// calls Bind. This lets a test check calls on an unbound gateway first. Sinks are made through
// Advise and are released after TearDown, when the members are destroyed.
class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver comes before any window is created and goes only after the view's window is
    // destroyed.
    driver = std::make_unique<platform::WindowTestDriver>();
    // S_OK is demanded, so a thread on which COM was already initialised, answering S_FALSE, stops
    // the test here.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    container = std::make_unique<CViewbrokerContainer>();
    view = new CGatewayView();
    ASSERT_TRUE(view->CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr));
    container->GetInspectionControlInterface(&inspection);
    container->GetStorageControlInterface(&storage);
    container->GetTessivorSettingsInterface(&settings);
    container->GetViewGateWayInterface(&gateway);
    container->GetReadings(&readings);
  }
  void TearDown() override {
    // An interface is still null if an assertion ended SetUp early, since TearDown runs even then.
    for (IUnknown* held : std::initializer_list<IUnknown*>{inspection, storage, settings, gateway, readings})
      if (held) held->Release();
    // The container goes while the view still exists, because it holds a plain pointer to it.
    container.reset();
    if (view) view->DestroyWindow();
    CoUninitialize();
    driver.reset();
    CWnd::DeleteTempMap();
  }

  void Bind() { container->Initialize(view); }

  // A sink advised to the object's point for the interface; its cookie is returned.
  DWORD Advise(IUnknown* object, REFIID events, platform::ComObject<CSink>*& sink, const std::string& name,
               bool failing = false) {
    // An existing sink is used again, so one sink can be advised to both outgoing interfaces; name
    // and failing then have no effect.
    if (!sink) {
      EXPECT_EQ(platform::CreateComObject(&sink), S_OK);
      sink->heard = &heard;
      sink->name = name;
      sink->failing = failing;
      m_sinks.push_back(sink);
    }
    IConnectionPointContainer* points = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(points->FindConnectionPoint(events, &point), S_OK);
    DWORD cookie = 0;
    // The cast picks one of the two bases, as the conversion to IUnknown would be ambiguous. The
    // point asks the sink for the interface it needs, so this works for the storage events too.
    EXPECT_EQ(point->Advise(static_cast<iu::IInspectionControlEvents*>(sink), &cookie), S_OK);
    point->Release();
    points->Release();
    return cookie;
  }

  // Declared first, so it is in place before the other members and destroyed after them.
  platform::TemporaryRoot root;
  std::unique_ptr<platform::WindowTestDriver> driver;
  std::unique_ptr<CViewbrokerContainer> container;
  CGatewayView* view = nullptr;
  iu::IInspectionControl* inspection = nullptr;
  iu::IStorageControl* storage = nullptr;
  iu::ITessivorSettings* settings = nullptr;
  iu::IViewGateWay* gateway = nullptr;
  iu::IReadings* readings = nullptr;
  Heard heard;

 private:
  // Gives up the creation reference of each sink. The holder is declared after heard and so is
  // destroyed before it, which keeps the sinks' plain pointer to heard valid until they are
  // released here.
  struct SinkReleaser {
    std::vector<platform::ComObject<CSink>*> sinks;
    ~SinkReleaser() {
      for (auto* sink : sinks) sink->Release();
    }
  };
  SinkReleaser m_sinkHolder;
  std::vector<platform::ComObject<CSink>*>& m_sinks = m_sinkHolder.sinks;
};

}  // namespace viewbroker_test
