// Exports a registry key (optionally with its whole tree) to a text file and merges such a file
// back into the registry. See CRegistryTextReader and CRegistryTextWriter for the format.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CStringArray;

class CWindowsRegistryFile {
 public:
  enum EFileAccess { eRead = 0, eWrite = 1 };

  CWindowsRegistryFile();
  virtual ~CWindowsRegistryFile();
  CWindowsRegistryFile(const CWindowsRegistryFile&) = delete;
  CWindowsRegistryFile& operator=(const CWindowsRegistryFile&) = delete;

  // Writes a new file beside the old one and puts it in its place only once it is complete.
  // The file is UTF-16, so that multi-text values keep every character.
  bool Export(const CString& fileName, const CString& keyPath, bool withSubKeys);
  // Merges a file, changing only keys at or below one of `allowedKeys` (paths with their root
  // name first); key lines elsewhere are skipped with their values. True when the registry was
  // flushed afterwards.
  bool Merge(const CString& fileName, const CStringArray& allowedKeys);

 protected:
  bool OpenFile(const CString& fileName, EFileAccess access);
  bool CloseFile();

 private:
  HANDLE m_file;
};
