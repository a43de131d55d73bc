// The writer of registry text files: the header, then each key as its key line, its values and
// an empty line, subkeys depth first. Where the keys and values come from is left to a derived
// class: CRegistryTextExporter reads the registry.
//
// Quoted texts (value names and text values) are escaped exactly as the reader unescapes them,
// so that every character comes back. Files are written in UTF-16 with its byte-order mark when
// the writer is made so, which multi-text values need to keep characters above 255.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Registry/Registry.h"

class CRegistryTextWriter {
 public:
  static constexpr const char16_t* kHeader = u"Halvex inc. Windows CE Registry Editor";

  struct SValue {
    CString name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };

  CRegistryTextWriter(HANDLE file, bool utf16);
  virtual ~CRegistryTextWriter();
  CRegistryTextWriter(const CRegistryTextWriter&) = delete;
  CRegistryTextWriter& operator=(const CRegistryTextWriter&) = delete;

  // Writes the whole file for a key path (root name first); false when a write failed.
  bool WriteFile(const CString& keyPath, bool withSubKeys);

  static CString Escape(const CString& text);
  // The text line of one value; empty for a kind the format does not carry.
  CString ValueLine(const SValue& value) const;
  // "HKEY_LOCAL_MACHINE" ... for the four roots, empty for any other key.
  static const char16_t* RootName(HKEY root);

 protected:
  virtual bool WriteByteOrderMark();
  // The enumerations: First* starts one (false when there is nothing to give), Next* moves on,
  // End* closes it. Subkey enumerations nest, one per level of the walk.
  virtual bool FirstValue(const CString& keyPath, SValue& value) = 0;
  virtual bool NextValue(SValue& value) = 0;
  virtual void EndValues() = 0;
  virtual bool FirstSubKey(const CString& keyPath, CString& name) = 0;
  virtual bool NextSubKey(CString& name) = 0;
  virtual void EndSubKeys() = 0;

  bool WriteLine(const CString& line);
  bool Flush();

 private:
  bool WriteKey(const CString& keyPath, bool withSubKeys);

  HANDLE m_file;
  bool m_utf16;
  std::string m_pending;
  bool m_failed = false;
};
