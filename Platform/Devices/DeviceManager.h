// The device manager: loads stream drivers from the system image by the registry key that
// describes them, and keeps HKEY_LOCAL_MACHINE\Drivers\Active.
//
// A driver key holds "Dll" (the module's platform name), "Prefix" (three letters) and,
// optionally, "Index" (0..9; without it the first free of 1..9, then 0). The device is named
// Prefix + Index + ":" ("PHA1:") and opened with CreateFile. A driver exports, with its prefix:
//
//   DWORD PHA_Init(LPCTSTR activeKey, LPCVOID busContext);   device context, 0 = failure
//   BOOL  PHA_Deinit(DWORD deviceContext);
//   DWORD PHA_Open(DWORD deviceContext, DWORD access, DWORD shareMode);   open context, 0 = failure
//   BOOL  PHA_Close(DWORD openContext);
//   BOOL  PHA_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
//                       DWORD outSize, PDWORD returned);
//   DWORD PHA_Read(DWORD openContext, LPVOID buffer, DWORD count);        (DWORD)-1 = failure
//   DWORD PHA_Write(DWORD openContext, LPCVOID buffer, DWORD count);      (DWORD)-1 = failure
//   DWORD PHA_Seek(DWORD openContext, long amount, WORD type);            (DWORD)-1 = failure
//   void  PHA_PowerUp(DWORD deviceContext);
//   void  PHA_PowerDown(DWORD deviceContext);
//
// Init, Deinit, Open, Close and IOControl are required; a call that needs a missing optional
// entry fails with ERROR_INVALID_FUNCTION. Contexts are DWORDs: drivers keep their objects in a
// platform::ContextTable. One instance serves every caller of the process, from any thread: the
// driver does its own locking. PowerDown and PowerUp follow the board's power.
#pragma once

#include "Platform/Kernel/WinTypes.h"

// Value names of driver keys and active keys.
#define DEVLOAD_DLLNAME_VALNAME u"Dll"
#define DEVLOAD_PREFIX_VALNAME u"Prefix"
#define DEVLOAD_INDEX_VALNAME u"Index"
#define DEVLOAD_DEVKEY_VALNAME u"Key"
#define DEVLOAD_DEVNAME_VALNAME u"Name"
#define DEVLOAD_HANDLE_VALNAME u"Hnd"
#define DEVLOAD_CLIENTINFO_VALNAME u"ClientInfo"
#define DEVLOAD_ACTIVE_KEY u"Drivers\\Active"

// A value that ActivateDeviceEx writes into the active key before the driver's Init runs.
typedef struct _REGINI {
  LPCWSTR lpszVal;
  LPBYTE pData;
  DWORD dwLen;
  DWORD dwType;
} REGINI, *PREGINI;

// Loads the driver that HKLM\<key> describes and creates its active key
// ("Drivers\Active\NN" with "Key", "Name", "Hnd" and the given values), then calls XXX_Init with
// the active key's path and `busContext`. Returns the activation handle, a 32-bit key, or
// INVALID_HANDLE_VALUE with the last error:
//   the registry's error for a missing key or value; ERROR_INVALID_DATA for a value of the wrong
//   kind or form; ERROR_INVALID_PARAMETER for bad REGINI entries (at most 64);
//   ERROR_FILE_NOT_FOUND for a module that cannot be loaded, ERROR_INVALID_FUNCTION for missing
//   entry points; ERROR_DEVICE_IN_USE when the name is taken; ERROR_OPEN_FAILED when XXX_Init
//   answers 0. A failed activation leaves nothing behind.
HANDLE ActivateDeviceEx(LPCWSTR key, LPCVOID regEnts, DWORD regEntCount, LPVOID busContext);
// The same, with `clientInfo` stored as "ClientInfo" in the active key.
HANDLE ActivateDevice(LPCWSTR key, DWORD clientInfo);
// Closes what is still open on the device, calls XXX_Deinit and removes the active key.
// ERROR_INVALID_HANDLE for anything but an activation handle; ERROR_BUSY from inside a call
// of the same device.
BOOL DeactivateDevice(HANDLE device);
// Opens the driver key named by the "Key" value of an active key; null with the last error.
HKEY OpenDeviceKey(LPCWSTR activeKey);

#define ActivateDeviceExW ActivateDeviceEx
#define ActivateDeviceW ActivateDevice
