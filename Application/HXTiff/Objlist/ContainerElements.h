// IContainerElements: a list of this server read in runs of elements, for the setup document's
// engine, which walks tens of thousands of elements in a save; one call per element through
// IObjectsContainer costs more than the walk's own work. It extends IContainerRoom, so that a
// list answers it without one more interface pointer.
#pragma once

#include "Application/HXTiff/Objlist/ContainerRoom.h"

struct IContainerElements : public IContainerRoom {
  // The list's number of elements into `count` and, in order from position `first`, up to
  // `room` of them into `elements` (as many as stand there), without a reference added: they
  // stay the caller's to use only while it holds the list and changes none of it. S_FALSE,
  // with nothing read, when the elements can only be reached through IObjectsContainer;
  // E_INVALIDARG when `first` lies beyond the count.
  STDMETHOD(ReadElements)(ULONG first, ULONG room, IUnknown** elements, ULONG* count) = 0;

 protected:
  ~IContainerElements() = default;
};

inline constexpr IID IID_IContainerElements = platform::GuidFromText("26C5217F-A3ED-47E8-94A7-257CA5A705F1");
