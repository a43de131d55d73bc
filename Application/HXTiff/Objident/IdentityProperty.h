// IdentityProperty: an object that is nothing but an identity property.
#pragma once

#include "Application/HXTiff/Objident/IdentityPropertyBase.h"
#include "Platform/Com/ComObject.h"

class IdentityProperty : public platform::ComObjectRoot,
                         public platform::ComCoClass<IdentityProperty, &CLSID_IdentityProperty>,
                         public platform::SupportErrorInfo<IdentityProperty>,
                         public IdentityPropertyBase<IdentityProperty> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJIDENTLib)
  DECLARE_AGGREGATABLE(IdentityProperty)
  BEGIN_COM_MAP(IdentityProperty)
    COM_INTERFACE_ENTRY(IIdentityProperty)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
};
