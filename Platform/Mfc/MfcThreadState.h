// What the framework keeps per thread: the permanent and temporary handle maps of windows,
// device contexts and GDI objects, the window being created, the message being handled and the
// thread's CWinThread. Internal to the framework's sources.
#pragma once

#include <unordered_map>

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Window/WindowManager.h"

class CWnd;
class CDC;
class CGdiObject;
class CWinThread;

namespace platform::mfc {

template <class Handle, class Object>
struct HandleMap {
  std::unordered_map<Handle, Object*> permanent;
  std::unordered_map<Handle, Object*> temporary;

  Object* Permanent(Handle handle) const {
    auto it = permanent.find(handle);
    return it == permanent.end() ? nullptr : it->second;
  }
  Object* Temporary(Handle handle) const {
    auto it = temporary.find(handle);
    return it == temporary.end() ? nullptr : it->second;
  }
  void Forget(Handle handle, Object* object) {
    auto it = permanent.find(handle);
    if (it != permanent.end() && it->second == object) permanent.erase(it);
  }
};

struct ThreadState {
  HandleMap<HWND, CWnd> windows;
  HandleMap<HDC, CDC> dcs;
  HandleMap<HGDIOBJ, CGdiObject> gdiObjects;
  int tempMapLock = 0;
  CWnd* windowInit = nullptr;
  MSG lastMessage{};  // the message being handled
  MSG pumped{};       // the message the pump took last
  CWinThread* thread = nullptr;

  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  ~ThreadState();
  void DeleteTemporaries();
};

ThreadState& State();

}  // namespace platform::mfc
