// The classes of ComTestServer.dll, a server library of the test image, as its clients see them.
#pragma once

#include "Platform/Com.h"

inline constexpr GUID LIBID_TestServer = platform::GuidFromText("{5D2F8A61-3C47-4E0B-9A1D-72C3B84E6F19}");
inline constexpr IID IID_IGauge = platform::GuidFromText("{A7E3C1D2-5B84-4F69-8E20-1D9C6B3A4F57}");
inline constexpr CLSID CLSID_Gauge = platform::GuidFromText("{3B9E6D14-8C2A-4A75-B061-E5F42D97C8A3}");
// Served without ProgIDs.
inline constexpr CLSID CLSID_Recorder = platform::GuidFromText("{C4A81F5E-2D63-4B9C-87E0-6F1B3A5D92C7}");

inline constexpr HRESULT E_GAUGE_RANGE = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0401);
inline constexpr HRESULT E_GAUGE_UNTEXTED = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0402);

struct IGauge;
DECLARE_UUIDOF(IGauge, IID_IGauge);

struct IGauge : public IUnknown {
  STDMETHOD(get_Reading)(LONG* reading) = 0;
  // Readings outside 0..100 fail with E_GAUGE_RANGE, described from the server's message table.
  STDMETHOD(put_Reading)(LONG reading) = 0;
};

_COM_SMARTPTR_TYPEDEF(IGauge, __uuidof(IGauge));
