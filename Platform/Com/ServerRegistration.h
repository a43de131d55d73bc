// Registration of a server's classes: the standard keys that make a class reachable by CLSID
// and ProgID, written from the server's class table and removed again.
//
//   HKEY_CLASSES_ROOT\CLSID\{clsid}                      = description
//     InprocServer32 (or LocalServer32)                  = the server's platform path
//       ThreadingModel                                   = "Free" ... (in-process servers)
//     ProgID                                             = Vendor.Class.1
//     VersionIndependentProgID                           = Vendor.Class
//     TypeLib                                            = {libid}
//     Programmable
//   HKEY_CLASSES_ROOT\Vendor.Class.1                     = description
//     CLSID                                              = {clsid}
//   HKEY_CLASSES_ROOT\Vendor.Class                       = description
//     CLSID                                              = {clsid}
//     CurVer                                             = Vendor.Class.1
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace platform {

class ComModule;

enum class ServerKind {
  InProcess,    // a library: InprocServer32
  LocalServer,  // a program that offers its class objects with CoRegisterClassObject: LocalServer32
};

// Writes the keys of every class of the module's table, with the path of the binary the module
// object lives in. S_OK, or SELFREG_E_CLASS when a key cannot be written (what was written is
// taken back).
HRESULT RegisterServerClasses(const ComModule& module, ServerKind kind);

// Removes the keys of every class of the table that this binary is still the server of; a class
// that another binary has registered since is left alone, and so are the ProgIDs that name
// another class. S_OK, or SELFREG_E_CLASS when a key cannot be removed.
HRESULT UnregisterServerClasses(const ComModule& module, ServerKind kind);

}  // namespace platform
