// Check files (".CHK"): the text descriptor of the system or of an application folder - its
// format and package version, the platforms, extensions and modules it supports, and every file
// it contains with its CRC-32. The same object reads and writes them.
#pragma once

#include <map>
#include <vector>

#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

// One supported (or explicitly refused) platform, extension or module kind.
struct SSupportEntry {
  int id = -1;
  bool supported = false;
  WCHAR minimum = u'A';
  WCHAR maximum = u'A';
};

// The entries of one support list and the names its keys are written with.
class CSupportList {
 public:
  explicit CSupportList(std::map<int, CString> names = {}) : m_names(std::move(names)) {}

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Out of range: -1, false, "A".
  int GetId(int index) const;
  bool IsSupported(int index) const;
  WCHAR GetMinimum(int index) const;
  WCHAR GetMaximum(int index) const;
  int Find(int id) const;
  // The name of an id's key (empty when the table has none).
  CString GetName(int id) const;

  void Add(const SSupportEntry& entry);
  void Clear() { m_entries.clear(); }
  const SSupportEntry* Entry(int index) const;

 private:
  std::map<int, CString> m_names;
  std::vector<SSupportEntry> m_entries;
};

struct SVersionDependency {
  CString name;
  int targetId = -1;
  int kind = 0;
  TPackedVersion minimum = 0;
  TPackedVersion maximum = 0;
};

struct SCheckFileEntry {
  CString name;  // relative to the check file's folder, beginning with "\"
  DWORD crc = 0;
};

class CCheckFile {
 public:
  enum eMode { eWrite = 0, eRead = 1 };
  // Result codes of the operations.
  static constexpr int kOk = 0;
  static constexpr int kCannotCreate = 1;    // Open for writing
  static constexpr int kCannotOpen = 2;      // Open for reading
  static constexpr int kSizeUnknown = 2;     // AddFile: the file's size could not be read
  static constexpr int kWrongMode = 3;       // not open in the mode the call needs
  static constexpr int kCrcFailed = 4;       // AddFile: the file could not be read
  static constexpr int kNameRefused = 5;     // AddFile: not a name inside the check file's folder
  static constexpr int kWriteFailed = 6;     // Close
  static constexpr int kBadIndex = 7;        // GetFile

  // Longest line read, its CR LF included; a longer line is skipped whole.
  static constexpr size_t kMaxLineBytes = 1023;
  // Most entries one list keeps; a crafted file cannot grow a list without end.
  static constexpr size_t kMaxEntries = 65536;

  // Platform and support-list ids with a name.
  static constexpr int kPlatformZP = 0;
  static constexpr int kPlatformWQ = 3;
  static constexpr int kPlatformDravolt = 4;

  CCheckFile();
  ~CCheckFile();
  CCheckFile(const CCheckFile&) = delete;
  CCheckFile& operator=(const CCheckFile&) = delete;

  int Open(LPCWSTR folder, LPCWSTR fileName, int mode);
  int Close();
  bool IsOpen() const { return m_open; }

  int GetFileFormatVersion(int& version) const;
  int GetPackageVersion(CString& version) const;
  int GetAnyModule(bool& any) const;
  int GetFileCount(int& count) const;
  int GetFile(int index, CString& name, DWORD& crc) const;
  int GetTotalSize(LONGLONG& size) const;
  int FindFile(LPCWSTR relativeName) const;

  int SetFileFormatVersion(int version);
  int SetPackageVersion(LPCWSTR version);
  int SetAnyModule(bool any);
  int AddVersionDependency(const SVersionDependency& dependency);
  int AddSupportedPlatform(const SSupportEntry& entry);
  int AddCompatibleExtension(const SSupportEntry& entry);
  int AddCompatibleModule(const SSupportEntry& entry);
  int AddFile(LPCWSTR name);

  const CSupportList& GetSupportedPlatforms() const { return m_platforms; }
  const CSupportList& GetCompatibleExtensions() const { return m_extensions; }
  const CSupportList& GetCompatibleModules() const { return m_modules; }

  int GetDependencyCount() const { return static_cast<int>(m_dependencies.size()); }
  // Out of range: -1 for ids, 0 for the kind and the versions, an empty name.
  int GetDependencyTargetId(int index) const;
  int GetDependencyKind(int index) const;
  CString GetDependencyName(int index) const;
  TPackedVersion GetDependencyMinimum(int index) const;
  TPackedVersion GetDependencyMaximum(int index) const;
  int FindDependency(int targetId) const;

  const CString& GetFolder() const { return m_folder; }
  const CString& GetFileName() const { return m_fileName; }

  // Whether a name may stand in a check file: relative to its folder, never reaching out of it.
  static bool IsAcceptableName(const CString& relativeName);

 private:
  bool IsReading() const { return m_open && m_mode == eRead; }
  bool IsWriting() const { return m_open && m_mode == eWrite; }
  const SVersionDependency* Dependency(int index) const;
  void Reset();
  void Parse();
  void ParseLine(const CString& line);
  bool WriteContent();
  CString FullPath(const CString& relativeName) const;

  CString m_folder;
  CString m_fileName;
  bool m_open = false;
  int m_mode = eRead;
  HANDLE m_file;
  CString m_writePath;  // the new file, put in place of the old one once complete

  int m_fileFormatVersion = 2;
  CString m_packageVersion;
  std::vector<SVersionDependency> m_dependencies;
  CSupportList m_platforms;
  CSupportList m_extensions;
  bool m_anyModule = false;
  CSupportList m_modules;
  LONGLONG m_totalSize = 0;
  std::vector<SCheckFileEntry> m_files;

  // What the older form of the platform lines said while reading.
  bool m_olderSeen[2] = {false, false};
  bool m_olderFlag[2] = {false, false};
  bool m_fullSeen[2] = {false, false};
  WCHAR m_minPlatformRev = u'A';
  WCHAR m_maxPlatformRev = u'A';
};
