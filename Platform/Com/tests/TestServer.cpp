// ComTestServer.dll: a server library of the test image, reached only through the registry.
#include "Platform/Com/tests/TestServer.h"

namespace {

const platform::MessageTableEntry kMessages[] = {
    {static_cast<DWORD>(E_GAUGE_RANGE), u"Reading %1!d! is outside %2!d!..%3!d!."},
};
const platform::ModuleMessageTable s_messages(kMessages);

class Gauge : public platform::ComObjectRoot,
              public platform::ComCoClass<Gauge, &CLSID_Gauge>,
              public platform::SupportErrorInfo<Gauge>,
              public IGauge {
 public:
  DECLARE_CLASS_REGISTRATION(u"Tessivor.Gauge.1", u"Tessivor.Gauge", u"Gauge", u"Both", &LIBID_TestServer)
  BEGIN_COM_MAP(Gauge)
    COM_INTERFACE_ENTRY(IGauge)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Reading(LONG* reading) override {
    if (!reading) return E_POINTER;
    *reading = m_reading;
    return S_OK;
  }
  STDMETHODIMP put_Reading(LONG reading) override {
    if (reading < 0 || reading > 100) return ErrorFromTable(E_GAUGE_RANGE, IID_IGauge, {DWORD_PTR(reading), 0, 100});
    m_reading = reading;
    return S_OK;
  }

 private:
  LONG m_reading = 0;
};

class Recorder : public platform::ComObjectRoot,
                 public platform::ComCoClass<Recorder, &CLSID_Recorder>,
                 public IGauge {
 public:
  BEGIN_COM_MAP(Recorder)
    COM_INTERFACE_ENTRY(IGauge)
  END_COM_MAP()

  STDMETHODIMP get_Reading(LONG* reading) override {
    if (!reading) return E_POINTER;
    *reading = -1;
    return S_OK;
  }
  STDMETHODIMP put_Reading(LONG) override { return E_NOTIMPL; }
};

}  // namespace

OBJECT_ENTRY_AUTO(CLSID_Gauge, Gauge);
OBJECT_ENTRY_AUTO(CLSID_Recorder, Recorder);

DECLARE_COM_SERVER_ENTRY_POINTS()
