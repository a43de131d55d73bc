// Typed reads and writes of settings in the registry. Reads never fail: a missing or unreadable
// value gives the default, and (with entry creation on) a missing value is stored with the
// default. No handle is kept between calls.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Registry/Registry.h"

class CStringArray;

class CWindowsRegistry {
 public:
  CWindowsRegistry();

  // With creation on, every operation that opens a key creates it when missing.
  void EnableEntryCreation(BOOL enable);
  // Flushes each changed key after a successful change.
  void FlushOnWrite(bool flush);

  DWORD Read(HKEY root, const CString& key, const CString& name, DWORD defaultValue);
  // Texts of up to 255 characters are read; a longer one gives the default and stays as it is.
  CString Read(HKEY root, const CString& key, const CString& name, CString defaultValue);
  void Read(HKEY root, const CString& key, const CString& name, const BYTE* defaultValue, DWORD size,
            BYTE* destination);

  BOOL Write(HKEY root, const CString& key, const CString& name, DWORD value);
  BOOL Write(HKEY root, const CString& key, const CString& name, const CString& value);
  BOOL Write(HKEY root, const CString& key, const CString& name, const BYTE* data, const DWORD& size);

  // Appends the names of the key's subkeys in enumeration order.
  BOOL ListKey(HKEY const& root, const CString& key, CStringArray& subKeys);
  BOOL DeleteKey(HKEY const& root, const CString& key);
  // Succeeds when the key does not exist; never creates it.
  BOOL DeleteEntry(HKEY const& root, const CString& key, const CString& name);
  bool KeyExist(HKEY const& root, const CString& key);
  // Flushes all four roots; true only when every flush succeeded.
  bool Flush();

 protected:
  bool Flush(HKEY const& key);

 private:
  bool OpenKey(HKEY root, const CString& key, HKEY& opened) const;
  LONG Query(HKEY root, const CString& key, const CString& name, BYTE* data, DWORD size, DWORD type,
             const BYTE* defaultData, DWORD defaultSize);
  BOOL Store(HKEY root, const CString& key, const CString& name, DWORD type, const BYTE* data, DWORD size);

  LONG m_entryCreation;
  bool m_flushOnWrite;
};
