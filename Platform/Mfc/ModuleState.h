// Module states: which module's resources the framework loads from. The program has one state,
// and so has each library or module whose code asks for its own (AfxGetStaticModuleState). A
// thread works in the program's state until AFX_MANAGE_STATE switches it, for the rest of the
// calling block, to another; AfxSetResourceHandle changes the resource module of the state the
// thread is in. String resources (CString::LoadString, LoadString) resolve in that module.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CWinApp;

struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle;
  HINSTANCE m_hCurrentResourceHandle;
  LPCTSTR m_lpszCurrentAppName;
  CWinApp* m_pCurrentWinApp;
};

// The state the calling thread works in.
AFX_MODULE_STATE* AfxGetModuleState();
// The program's state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes `state` the calling thread's (null: the program's); returns the one it replaces.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

namespace platform {

// Gives a binary's own state its module (the program's binary answers with the program's
// state). Called once per binary, by AfxGetStaticModuleState.
AFX_MODULE_STATE* BindModuleState(AFX_MODULE_STATE* own);

}  // namespace platform

// The state of the binary (program, library or module) whose code calls it. Hidden, so that
// each binary compiles its own copy with its own state; not for static constructors, since
// finding the binary's module takes the module table's lock.
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE own{};
  static AFX_MODULE_STATE* const state = platform::BindModuleState(&own);
  return state;
}

// Switches the calling thread's state for the lifetime of the object.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_previous); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_previous;
};
typedef AFX_MAINTAIN_STATE2 AFX_MAINTAIN_STATE;

#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 _ctlState(state)
