// Local servers: a program's class objects offered to the other programs of its system root, and
// the creation of another program's class. Each class a program offers listens on a socket of
// the root's private state, named after the class; a client connects to it, starting the program
// that HKEY_CLASSES_ROOT\CLSID\{clsid}\LocalServer32 names when nobody listens, and asks the class
// object there for one object. Not part of the platform's interface: include it only from
// Platform/Com sources and tests.
#pragma once

#include <string>

#include "Platform/Com/Unknown.h"

namespace platform::com {

// How long a client waits for a started server to offer its class.
constexpr int kServerStartTimeoutMs = 30000;

// Offers the class object of the class table entry `cookie` to the other programs; CO_E_OBJISREG
// when a running program offers the class already. Without a system root there are no other
// programs, and nothing is offered.
HRESULT OfferClassObject(REFCLSID clsid, DWORD cookie, bool singleUse);
// Takes the offer back (the connections made through it stay).
void WithdrawClassObject(DWORD cookie);
// A client got an object of the class: a single-use offer of it ends (its socket goes), so that
// the next client starts another program instead of waiting on this one.
void ClassObjectServed(REFCLSID clsid);

// An object of a class that another program serves: REGDB_E_CLASSNOTREG when no program offers
// it and the class has no LocalServer32, CO_E_SERVER_EXEC_FAILURE when the program named there
// cannot be started or does not offer the class in time.
HRESULT CreateLocalServerInstance(REFCLSID clsid, REFIID iid, void** object);

// The socket through which the class is offered in the current root; empty without a root.
std::string ClassSocketPath(REFCLSID clsid);

// A connected socket to `path` (close-on-exec), or -1.
int ConnectSocket(const std::string& path);

}  // namespace platform::com
