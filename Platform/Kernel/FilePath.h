// The instrument's file system: backslash paths rooted at "\" and mapped onto the system root.
//
// Lookup is case-insensitive (ASCII and Latin-1, as _wcsicmp folds) and creation keeps the case
// the program gave. Mount points are plain folders under the root; a missing one is an absent
// volume. "/" separates like "\", repeated separators count once, "." is dropped and ".." is
// resolved on the text, as the board does, before anything is looked up; a path without a
// leading separator is taken from the root (the board has no current folder).
//
// Nothing outside the root is ever reached: ".." above the root, "\\server" and "\\.\device"
// forms, and links whose target lies outside the root (or cannot be resolved) are refused with
// ERROR_ACCESS_DENIED. The platform's state folder at the root is not part of the namespace:
// it is never listed and every path into it gives ERROR_ACCESS_DENIED, so that it can neither be
// read nor created over.
#pragma once

#include <sys/stat.h>

#include <string>

#include "Platform/Kernel/WinTypes.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

namespace platform {

struct ResolvedPath {
  std::string host;          // host path of the named item, link-free
  std::string entry;         // host path of its entry in its folder: the link itself, if it is one
  std::u16string platform;   // normalised platform path, existing names in their stored case
  std::u16string name;       // last component, stored case if it exists; empty for the root
  std::u16string spelled;    // last component as the caller spelled it
  std::u16string volume;     // first component (the mount point), stored case; empty for "\"
  bool exists = false;
  bool isDirectory = false;
  bool isRoot = false;
  bool trailingSeparator = false;  // the path ended in a separator (it names a folder)
  // The named item's stat (a link's target's) as the look-up took it; st_mode 0 where it took
  // none (the root, an absent item). A caller that acts at once needs no stat of its own.
  struct stat found {};
};

// Flags of ResolvePath.
constexpr unsigned kResolveWildcards = 1;  // '*' and '?' are allowed in the last component

// Resolves a platform path. The folder that holds the last component must exist; the last
// component itself need not (resolved.exists tells; its host name is then the one given).
// Returns ERROR_SUCCESS or the Win32 error: ERROR_PATH_NOT_FOUND (a folder on the way is missing
// or is a file, or the path is empty), ERROR_ACCESS_DENIED (the path would leave the root),
// ERROR_INVALID_NAME (a character the board refuses; a trailing separator after a file name),
// ERROR_FILENAME_EXCED_RANGE (MAX_PATH units or more, or a name over 255).
DWORD ResolvePath(LPCWSTR platformPath, ResolvedPath& resolved, unsigned flags = 0);

// The host path alone, for the other platform parts (processes, modules, registry).
DWORD ResolvePath(LPCWSTR platformPath, std::string& hostPath);

// The platform path of a host path inside the root ("\Temp\a.txt"); empty when the host path
// lies outside the namespace (outside the root, or in the platform's state folder).
std::u16string ToPlatformPath(const std::string& hostPath);

// Whether a name matches a find pattern: '*' and '?', case-insensitive, "*.*" matching names
// without a dot and a trailing ".*" matching the name without extension, as on the board.
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace platform
