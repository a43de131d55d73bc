// CoHXTIFFProcess, the class behind coclass HXTIFFProcess: the parameter object of
// IProcessObject::Process, three 32-bit values that start at 0.
#pragma once

#include "Hxtiff.h"
#include "Platform/Com/ComObject.h"

class CoHXTIFFProcess : public platform::ComObjectRoot,
                        public platform::ComCoClass<CoHXTIFFProcess, &CLSID_HXTIFFProcess>,
                        public platform::SupportErrorInfo<CoHXTIFFProcess>,
                        public platform::DispatchImpl<IHXTIFFProcess> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Hxtiff)
  BEGIN_COM_MAP(CoHXTIFFProcess)
    COM_INTERFACE_ENTRY(IHXTIFFProcess)
    COM_INTERFACE_ENTRY2(IDispatch, IHXTIFFProcess)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_eProcessToDo(enum_HXTIFFProcess* pVal) override;
  // Requests from eProcessEnumItemQty on are refused, so that the item count is never asked for.
  STDMETHODIMP put_eProcessToDo(enum_HXTIFFProcess newVal) override;
  STDMETHODIMP get_FirstlParam(LONG* pVal) override;
  STDMETHODIMP put_FirstlParam(LONG newVal) override;
  STDMETHODIMP get_SecondlParam(LONG* pVal) override;
  STDMETHODIMP put_SecondlParam(LONG newVal) override;

 private:
  enum_HXTIFFProcess m_request = eProcessNone;
  LONG m_first = 0;
  LONG m_second = 0;
};
