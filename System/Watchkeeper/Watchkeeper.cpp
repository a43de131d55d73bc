// The entry points through which the services host reaches the diagnostic service. The one
// service object of the process is built when the library is loaded and destroyed when it is
// unloaded.
#include "Platform/Kernel/WinTypes.h"
#include "System/Watchkeeper/WatchkeeperService.h"

#define SERVICE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CLoadedService {
 public:
  CLoadedService() { m_Service.ProcessAttach(); }
  ~CLoadedService() { m_Service.ProcessDetach(); }
  CWatchkeeperService& Service() { return m_Service; }

 private:
  CWatchkeeperService m_Service;
};

CLoadedService g_Service;

}  // namespace

SERVICE_EXPORT DWORD DIA_Init(DWORD registrationData) { return g_Service.Service().Init(registrationData); }

SERVICE_EXPORT BOOL DIA_Deinit(DWORD instanceContext) { return g_Service.Service().Deinit(instanceContext); }

SERVICE_EXPORT DWORD DIA_Open(DWORD instanceContext, DWORD access, DWORD shareMode) {
  return g_Service.Service().Open(instanceContext, access, shareMode);
}

SERVICE_EXPORT BOOL DIA_Close(DWORD openContext) { return g_Service.Service().Close(openContext); }

SERVICE_EXPORT BOOL DIA_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                                  PDWORD returned) {
  return g_Service.Service().IOControl(openContext, code, in, inSize, out, outSize, returned);
}
