// What the documents ask of the remote console server: the class and the four methods they call,
// in the server's slot order.
#pragma once

#include "Platform/Com/Bstr.h"
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Mfc.h"

// {4AF19A92-A4D9-4BDC-BED1-09EA7859641F}
inline constexpr CLSID CLSID_RemoteconsoleSvr = {0x4AF19A92, 0xA4D9, 0x4BDC, {0xBE, 0xD1, 0x09, 0xEA, 0x78, 0x59, 0x64, 0x1F}};

struct IRemoteconsoleSvr;
DECLARE_UUIDOF(IRemoteconsoleSvr, (GUID{0x63247AB0, 0xE17B, 0x4EA9, {0x8C, 0x4F, 0x2E, 0x12, 0x15, 0xFA, 0xF9, 0xE7}}));

struct IRemoteconsoleSvr : public IUnknown {
  // Starts the command listener; the log window may be null.
  virtual HRESULT STDMETHODCALLTYPE Initialize(HWND logWindow) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetKeyboardMode(long keyboardMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPtrWnd(CWnd* window) = 0;
  virtual HRESULT STDMETHODCALLTYPE AnalyseDataCOM(BSTR command, BSTR* reply) = 0;
};

_COM_SMARTPTR_TYPEDEF(IRemoteconsoleSvr, __uuidof(IRemoteconsoleSvr));
