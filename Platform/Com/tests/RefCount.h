#pragma once

#include "Platform/Com.h"

// The reference count of an object, left as it was.
inline ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}
