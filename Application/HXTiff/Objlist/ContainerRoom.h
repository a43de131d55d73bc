// IContainerRoom: a container told how many elements it is about to hold makes room for them at
// once, rather than growing step by step as they are added; a copy of a setup document knows the
// count of every list before it fills it. It extends ISupportErrorInfo so that the containers
// answer it without one more interface pointer in each of them.
#pragma once

#include "Platform/Com/ErrorInfo.h"
#include "Platform/Com/Guid.h"

struct IContainerRoom : public ISupportErrorInfo {
  // Room for `count` elements in all; a count at or below what it holds changes nothing. Fails
  // with E_OUTOFMEMORY, the elements unchanged, when the room cannot be made.
  STDMETHOD(ReserveRoom)(ULONG count) = 0;

 protected:
  ~IContainerRoom() = default;
};

inline constexpr IID IID_IContainerRoom = platform::GuidFromText("4085BFDE-6E02-431A-B708-05E58835AE46");

// Asks `container` for room for `count` elements; S_FALSE when it does not make room ahead (it
// grows as it is filled).
inline HRESULT ReserveRoomIn(IUnknown& container, ULONG count) {
  IContainerRoom* room = nullptr;
  if (FAILED(container.QueryInterface(IID_IContainerRoom, reinterpret_cast<void**>(&room))) || !room) return S_FALSE;
  const HRESULT hr = room->ReserveRoom(count);
  room->Release();
  return hr;
}
