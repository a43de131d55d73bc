// CStringArray, the framework's growable array of strings: a CArray of CString (see Array.h),
// which unlike the framework's may be copied.
#pragma once

#include "Platform/Mfc/Array.h"

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  CStringArray() = default;
  CStringArray(const CStringArray& other) : CArray() { Copy(other); }
  CStringArray& operator=(const CStringArray& other) {
    Copy(other);
    return *this;
  }
};

extern template class CArray<CString, const CString&>;
