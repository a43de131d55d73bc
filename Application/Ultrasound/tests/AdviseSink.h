// A client's sink connected to the events an object sends; the cookie, or 0 when the object has
// no such connection point or refuses the sink.
#pragma once

#include "Platform/Com.h"

namespace ultrasound_test {

inline DWORD AdviseSink(IUnknown* source, REFIID events, IUnknown* sink) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return 0;
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(events, &point);
  container->Release();
  DWORD cookie = 0;
  if (point) {
    point->Advise(sink, &cookie);
    point->Release();
  }
  return cookie;
}

}  // namespace ultrasound_test
