// Connections to the shares of the simulated network. A PC of that network is a folder of the
// root's platform state ("network\<computer>\<share>"); connecting a share under a local name
// makes it the folder "\Network\<local name>". A connection recorded in the user profile
// (CONNECT_UPDATE_PROFILE) is kept in HKEY_CURRENT_USER "Network\<local name>" as its remote
// name only: credentials are never stored. The shares of the simulated network are open to
// everyone, so the user name and password are not checked.
#pragma once

#include <string>

#include "Platform/Kernel/WinTypes.h"

#define RESOURCETYPE_ANY 0x00000000
#define RESOURCETYPE_DISK 0x00000001
#define CONNECT_UPDATE_PROFILE 0x00000001

typedef struct _NETRESOURCEW {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPWSTR lpLocalName;
  LPWSTR lpRemoteName;
  LPWSTR lpComment;
  LPWSTR lpProvider;
} NETRESOURCEW, *LPNETRESOURCEW, NETRESOURCE, *LPNETRESOURCE;

// ERROR_BAD_NETPATH for an unknown computer or a remote name not of the form "\\computer\share",
// ERROR_BAD_NET_NAME for an unknown share, ERROR_BAD_DEVICE for a local name that is not one
// plain folder name, ERROR_ALREADY_ASSIGNED when "\Network" already holds the name.
DWORD WNetAddConnection3(HWND owner, LPNETRESOURCE resource, LPCWSTR password, LPCWSTR userName, DWORD flags);
// ERROR_NOT_CONNECTED when the name has no connection (nor a recorded one).
DWORD WNetCancelConnection2(LPCWSTR name, DWORD flags, BOOL force);
// The remote name of a connection, in characters with its NUL. ERROR_MORE_DATA (with the length
// needed) for a short buffer, ERROR_NOT_CONNECTED for no connection, ERROR_CONNECTION_UNAVAIL
// for a connection whose share is gone.
DWORD WNetGetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length);

#define WNetAddConnection3W WNetAddConnection3
#define WNetCancelConnection2W WNetCancelConnection2
#define WNetGetConnectionW WNetGetConnection
