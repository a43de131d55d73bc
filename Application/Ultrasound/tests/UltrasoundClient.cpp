// An automation client in a program of its own, as another program of the instrument would be:
// it creates ControlUltrasound in the running ultrasound program, listens to the three objects'
// events, drives the inspection and the storage control, and waits to be told that the program
// closes. Every answer and event goes as one line into the transcript named on its command line
// (a path of the root), written as it comes; the line "waiting" says that only the closing is left.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Ultrasound/tests/AdviseSink.h"
#include "Platform/Com.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Win32.h"
#include "UltrasoundLib.h"

namespace {

using namespace InstrumentUltrasound;
using ultrasound_test::AdviseSink;

// Bounds each Await on its own, not the run as a whole. Run awaits five lines, so a run in which
// no event comes spends 5 x 20 = 100 seconds waiting before it ends.
constexpr auto kEventWait = std::chrono::seconds(20);

// Shared by the main thread, which adds answers, and the threads on which COM delivers events.
// Lines are also kept in memory, so Await finds an event that came before anyone waited for it.
class Transcript {
 public:
  // Read sharing lets another program follow the transcript while it is still open here. If the
  // file cannot be created, lines are still kept in memory and Await works as usual.
  explicit Transcript(LPCWSTR path)
      : m_file(CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr)) {}
  ~Transcript() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }
  void Add(const std::string& line) {
    // Held over the file write as well, so the order in the file is the order in m_lines.
    std::lock_guard hold(m_lock);
    m_lines.push_back(line);
    if (m_file != INVALID_HANDLE_VALUE) {
      const std::string text = line + "\n";
      DWORD written = 0;
      WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    m_changed.notify_all();
  }
  // Whether the line came (now or within the wait).
  bool Await(const std::string& line) {
    // Found lines are not used up: a second wait for the same text returns at once if the first
    // occurrence is still listed. The text must match whole, with the "event " prefix.
    std::unique_lock hold(m_lock);
    return m_changed.wait_for(hold, kEventWait, [&] {
      for (const std::string& seen : m_lines) {
        if (seen == line) return true;
      }
      return false;
    });
  }

 private:
  HANDLE m_file;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};

// Must be set before Run creates the sink, because Heard uses it without a test.
Transcript* g_transcript = nullptr;

// The length comes from the BSTR itself, so embedded nulls survive. A null BSTR is written as a
// word of its own, to tell it from an empty string.
std::string Utf8(BSTR text) { return text ? platform::ToUtf8(std::u16string(text, SysStringLen(text))) : "<null>"; }

// Failure codes are negative as HRESULT, hence the cast: E_POINTER gives "80004003" and S_OK
// "00000000".
std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hr));
  return text;
}

// One object receives the events of all three sources. The calls arrive on COM's threads while Run
// may be blocked in Await.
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
  STDMETHODIMP AcquisitionStarted() override { return Heard("AcquisitionStarted"); }
  STDMETHODIMP AcquisitionPaused() override { return Heard("AcquisitionPaused"); }
  STDMETHODIMP Error(BSTR description) override { return Heard("Error " + Utf8(description)); }
  STDMETHODIMP TypeChanged() override { return Heard("TypeChanged"); }
  STDMETHODIMP LoadSetupCompleted() override { return Heard("LoadSetupCompleted"); }
  STDMETHODIMP SaveDataRequest() override { return Heard("SaveDataRequest"); }
  STDMETHODIMP LoadSetupStarted(BSTR name) override { return Heard("LoadSetupStarted " + Utf8(name)); }
  STDMETHODIMP LoadSetupReady() override { return Heard("LoadSetupReady"); }
  STDMETHODIMP TessivorClosing() override { return Heard("TessivorClosing"); }

 private:
  static HRESULT Heard(const std::string& what) {
    g_transcript->Add("event " + what);
    return S_OK;
  }
};

// The error information the last failed call left: its description and source.
std::string LastError() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo takes the error object off the calling thread, so this must run on the thread of
  // the failed call and before another COM call replaces the object.
  if (GetErrorInfo(0, &info) != S_OK || !info) return "<none>";
  BSTR description = nullptr, source = nullptr;
  info->GetDescription(&description);
  info->GetSource(&source);
  std::string text = Utf8(description) + " | " + Utf8(source);
  // Both strings belong to the caller; Utf8 has copied them by now.
  SysFreeString(description);
  SysFreeString(source);
  info->Release();
  return text;
}

// Only a failed creation ends the run early, with 1. Any later failure is written down and the run
// goes on, so the transcript shows how far each object got.
int Run() {
  Transcript& t = *g_transcript;
  IControlUltrasound* control = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ControlUltrasound, nullptr, CLSCTX_LOCAL_SERVER, IID_IControlUltrasound,
                                reinterpret_cast<void**>(&control));
  t.Add("create " + Hex(hr));
  if (FAILED(hr)) return 1;

  ISupportErrorInfo* support = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
    // S_OK, shown as 00000000, means that the interface reports error information; S_FALSE, shown
    // as 00000001, means that it does not.
    t.Add("error information IControl " + Hex(support->InterfaceSupportsErrorInfo(IID_IControl)) + " IUnknown " +
          Hex(support->InterfaceSupportsErrorInfo(IID_IUnknown)));
    support->Release();
  }
  hr = control->get_Alarms(nullptr);
  t.Add("alarms without out-argument " + Hex(hr) + " " + LastError());

  platform::ComObject<Sinks>* sinks = nullptr;
  platform::CreateComObject(&sinks);
  // Sinks inherits IUnknown once through each event interface, so the conversion has to name one
  // of them.
  IUnknown* sink = static_cast<IInspectionControlEvents*>(sinks);
  t.Add(std::string("advise control ") + (AdviseSink(control, IID_IControlUltrasoundEvents, sink) ? "yes" : "no"));

  IInspectionControl* inspection = nullptr;
  hr = control->get_InspectionControl(&inspection);
  t.Add("inspection control " + Hex(hr));
  if (inspection) {
    t.Add(std::string("advise inspection ") + (AdviseSink(inspection, IID_IInspectionControlEvents, sink) ? "yes" : "no"));
    t.Add("pause " + Hex(inspection->PauseResume()));
    // The pause has to be reported before the next toggle is sent. A missing event does not stop
    // the run; its line is simply absent from the transcript.
    t.Await("event AcquisitionPaused");
    t.Add("resume " + Hex(inspection->PauseResume()));
    t.Await("event AcquisitionStarted");
    // The start values show in the transcript if the call leaves them untouched.
    DOUBLE scan = -1, index = -1;
    hr = inspection->GetEncoderPositions(&scan, &index);
    // Room enough: 10 characters of text, 8 of the code, two numbers of at most 13 and two
    // separators make 46, plus the terminator.
    char positions[64];
    std::snprintf(positions, sizeof positions, "positions %s %g %g", Hex(hr).c_str(), scan, index);
    t.Add(positions);
    inspection->Release();
  }

  IStorageControl* storage = nullptr;
  hr = control->get_StorageControl(&storage);
  t.Add("storage control " + Hex(hr));
  if (storage) {
    // Advised before the load below, whose events would otherwise be missed.
    t.Add(std::string("advise storage ") + (AdviseSink(storage, IID_IStorageControlEvents, sink) ? "yes" : "no"));
    // As an extension that readies itself on a new setup before the load counts as done.
    storage->RequestManageLoadSetupCompleted();
    // Stays owned by this function, as input strings do in COM, and serves both calls before it is
    // freed.
    BSTR name = SysAllocString(u"\\Storage Card\\Setup\\Weld.ini");
    IStorageControlEx* extended = nullptr;
    if (SUCCEEDED(storage->QueryInterface(IID_IStorageControlEx, reinterpret_cast<void**>(&extended)))) {
      t.Add("load started " + Hex(extended->OnLoadSetupStarted(name)));
      extended->Release();
    }
    t.Add("load setup " + Hex(storage->LoadSetup(name)));
    SysFreeString(name);
    // In managed mode the control holds LoadSetupCompleted back until this answer or its own time
    // limit. Without a LoadSetupReady event no answer is sent.
    if (t.Await("event LoadSetupReady")) t.Add("extension ready " + Hex(storage->ExtensionInitOnLoadSetupIsCompleted()));
    t.Await("event LoadSetupCompleted");
    t.Add("save data " + Hex(storage->SaveData()));
    // From here on nobody answers LoadSetupReady, so later loads must not wait for this client.
    storage->RequestUnmanageLoadSetupCompleted();
    storage->Release();
  }

  t.Add("waiting");
  t.Await("event TessivorClosing");
  control->Release();
  sinks->Release();
  t.Add("done");
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR line, int) {
  // Multithreaded, so that events come in on other threads. In a single-threaded apartment they
  // would need a message loop, which a thread blocked in Await does not run.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  Transcript transcript(line ? line : u"");
  g_transcript = &transcript;
  const int code = Run();
  g_transcript = nullptr;
  CoUninitialize();
  return code;
}
