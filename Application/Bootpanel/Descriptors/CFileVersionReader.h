// The version resource of a program or library: its fixed version record and the string values
// of its languages, read through the platform's version functions.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/VersionInfo.h"
#include "Platform/Kernel/WinTypes.h"

class CFileVersionReader {
 public:
  struct STranslation {
    WORD language;
    WORD codePage;
  };

  // The standard string keys, so that callers can pass them by name.
  const CString m_Comments = u"Comments";
  const CString m_CompanyName = u"CompanyName";
  const CString m_FileDescription = u"FileDescription";
  const CString m_FileVersion = u"FileVersion";
  const CString m_InternalName = u"InternalName";
  const CString m_LegalCopyright = u"LegalCopyright";
  const CString m_LegalTrademarks = u"LegalTrademarks";
  const CString m_OriginalFilename = u"OriginalFilename";
  const CString m_ProductName = u"ProductName";
  const CString m_ProductVersion = u"ProductVersion";
  const CString m_PrivateBuild = u"PrivateBuild";
  const CString m_SpecialBuild = u"SpecialBuild";

  // The running program's own file.
  CFileVersionReader();
  explicit CFileVersionReader(LPCWSTR path);

  const CString& GetPath() const { return m_path; }

  bool GetFixedFileInfo(VS_FIXEDFILEINFO& info);
  static void SplitVersion(DWORD mostSignificant, DWORD leastSignificant, WORD& a, WORD& b, WORD& c, WORD& d);

  bool GetTranslationCount(UINT& count);
  // Copies every pair when `count` is at least their number; `count` becomes their number.
  bool GetTranslations(STranslation* pairs, UINT& count);

  // The length of a value in characters, without its terminator.
  bool GetStringLength(LPCWSTR key, const STranslation& translation, UINT& length);
  // Copies the value with its terminator into a buffer of `capacity` characters; false when it
  // does not fit.
  bool GetString(LPCWSTR key, const STranslation& translation, LPWSTR text, UINT capacity);
  // The same for the file's first translation.
  bool GetStringLength(LPCWSTR key, UINT& length);
  bool GetString(LPCWSTR key, LPWSTR text, UINT capacity);

 private:
  bool LoadBlock();
  bool QueryString(LPCWSTR key, const STranslation& translation, const WCHAR*& value, UINT& length);
  bool FirstTranslation(STranslation& translation);

  CString m_path;
  std::vector<BYTE> m_block;
  bool m_loaded = false;
};
