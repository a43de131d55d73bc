#include "Application/Foundation/Basekit/CWindowsRegistryFile.h"

#include <initializer_list>
#include <new>
#include <vector>

#include "Application/Foundation/Basekit/CRegistryTextExporter.h"
#include "Application/Foundation/Basekit/CRegistryTextMerger.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Mfc/StringArray.h"

namespace {

// Beside the target, in the same folder, so that putting it in place is a rename.
CString PartialName(const CString& fileName) { return fileName + u".partial"; }

}  // namespace

CWindowsRegistryFile::CWindowsRegistryFile() : m_file(INVALID_HANDLE_VALUE) {}

CWindowsRegistryFile::~CWindowsRegistryFile() { CloseFile(); }

bool CWindowsRegistryFile::OpenFile(const CString& fileName, EFileAccess access) {
  if (m_file != INVALID_HANDLE_VALUE) return false;
  switch (access) {
    case eRead:
      m_file = CreateFile(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      break;
    case eWrite:
      m_file = CreateFile(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      break;
    default:
      return false;
  }
  return m_file != INVALID_HANDLE_VALUE;
}

bool CWindowsRegistryFile::CloseFile() {
  if (m_file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  return true;
}

bool CWindowsRegistryFile::Export(const CString& fileName, const CString& keyPath, bool withSubKeys) {
  CString partial = PartialName(fileName);
  if (!OpenFile(partial, eWrite)) return false;
  bool written = false;
  try {
    CRegistryTextExporter exporter(m_file, true);
    written = exporter.WriteFile(keyPath, withSubKeys);
  } catch (const std::bad_alloc&) {
    written = false;
  }
  written = FlushFileBuffers(m_file) && written;
  CloseFile();
  if (written) {
    DWORD attributes = GetFileAttributes(fileName);
    written = attributes == INVALID_FILE_ATTRIBUTES || DeleteFile(fileName);
    written = written && MoveFile(partial, fileName);
  }
  if (!written) DeleteFile(partial);
  return written;
}

bool CWindowsRegistryFile::Merge(const CString& fileName, const CStringArray& allowedKeys) {
  if (!OpenFile(fileName, eRead)) return false;
  std::vector<CString> allowed;
  for (INT_PTR i = 0; i < allowedKeys.GetSize(); ++i) allowed.push_back(allowedKeys[i]);
  bool flushed = true;
  {
    CRegistryTextMerger merger(m_file, allowed);
    merger.ReadFile();
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
      if (RegFlushKey(root) != ERROR_SUCCESS) {
        flushed = false;
        break;
      }
    }
  }
  CloseFile();
  return flushed;
}
