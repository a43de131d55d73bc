#include "Platform/Mfc/ModuleState.h"

#include "Platform/Kernel/Module.h"

namespace {

thread_local AFX_MODULE_STATE* t_state = nullptr;

}  // namespace

AFX_MODULE_STATE* AfxGetAppModuleState() {
  static AFX_MODULE_STATE* const app = [] {
    static AFX_MODULE_STATE state{};
    state.m_hCurrentInstanceHandle = state.m_hCurrentResourceHandle = platform::ProgramModule();
    return &state;
  }();
  return app;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_state ? t_state : AfxGetAppModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  t_state = state;
  return previous;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE resources) { AfxGetModuleState()->m_hCurrentResourceHandle = resources; }

AFX_MODULE_STATE* platform::BindModuleState(AFX_MODULE_STATE* own) {
  HMODULE module = ModuleFromAddress(own);
  if (!module || module == ProgramModule()) return AfxGetAppModuleState();
  own->m_hCurrentInstanceHandle = own->m_hCurrentResourceHandle = module;
  return own;
}
