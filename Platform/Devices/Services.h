// The services host: services are modules loaded by RegisterService and reached by their name
// ("DIA0:", through CreateFile) or by their service handle (ServiceIoControl). A service
// exports, with its prefix:
//
//   DWORD DIA_Init(DWORD info);                    context, 0 = failure
//   BOOL  DIA_Deinit(DWORD context);
//   BOOL  DIA_IOControl(DWORD context, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
//                       DWORD outSize, PDWORD returned);
//   and optionally DIA_Open, DIA_Close, DIA_Read, DIA_Write and DIA_Seek as a stream driver has.
//
// ServiceIoControl passes the context of DIA_Init, a handle of CreateFile the one of DIA_Open.
// Services share the namespace of device names with the stream drivers.
#pragma once

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/WinTypes.h"

// The service-control requests, which the host passes to the service's XXX_IOControl.
#define IOCTL_SERVICE_START CTL_CODE(FILE_DEVICE_SERVICE, 1, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_SERVICE_STOP CTL_CODE(FILE_DEVICE_SERVICE, 2, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_SERVICE_REFRESH CTL_CODE(FILE_DEVICE_SERVICE, 3, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_SERVICE_STATUS CTL_CODE(FILE_DEVICE_SERVICE, 8, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_SERVICE_IS_IDLE CTL_CODE(FILE_DEVICE_SERVICE, 15, METHOD_BUFFERED, FILE_ANY_ACCESS)

// What IOCTL_SERVICE_STATUS answers.
#define SERVICE_STATE_OFF 0
#define SERVICE_STATE_ON 1
#define SERVICE_STATE_STARTING_UP 2
#define SERVICE_STATE_SHUTTING_DOWN 3
#define SERVICE_STATE_UNLOADING 4
#define SERVICE_STATE_UNINITIALIZED 5
#define SERVICE_STATE_UNKNOWN 0xFFFFFFFF

static_assert(IOCTL_SERVICE_START == 0x01040004);
static_assert(IOCTL_SERVICE_STOP == 0x01040008);
static_assert(IOCTL_SERVICE_STATUS == 0x01040020);
static_assert(IOCTL_SERVICE_IS_IDLE == 0x0104003C);

// Loads `module`, checks its entry points, then the name `prefix` + `index` + ":" and calls
// XXX_Init(info). Returns the service handle, or null with ERROR_INVALID_PARAMETER (prefix not
// three letters, index over 9), ERROR_FILE_NOT_FOUND (module), ERROR_INVALID_FUNCTION (entry
// points), ERROR_DEVICE_IN_USE (name taken) or ERROR_OPEN_FAILED (XXX_Init answered 0).
HANDLE RegisterService(LPCWSTR prefix, DWORD index, LPCWSTR module, DWORD info);
// Closes what is still open on the service and calls XXX_Deinit.
BOOL DeregisterService(HANDLE service);
// The handle of the service named "XXXn:". With `dllName`, copies the module name there;
// *dllNameBytes gives the buffer's size in bytes and receives the size the name needs, the
// terminator included (a null `dllName` asks for the size only). INVALID_HANDLE_VALUE with
// ERROR_NOT_FOUND for no such service, ERROR_INSUFFICIENT_BUFFER for a short buffer.
HANDLE GetServiceHandle(LPCWSTR prefixWithIndex, LPWSTR dllName, LPDWORD dllNameBytes);
// XXX_IOControl with the service's context; its answer and its last error as they are.
BOOL ServiceIoControl(HANDLE service, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                      DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped);
