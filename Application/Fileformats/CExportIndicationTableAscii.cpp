/*
 * Writes a table to a text file one field at a time. SetPathAndFilename must have opened a file
 * first; until then the writing calls return 0. The field methods turn their value into text and
 * pass it down to Write, which converts it to bytes and sends them to the file under the lock.
 * ChangeLine ends a row.
 */
#include "Application/Fileformats/CExportIndicationTableAscii.h"

#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"

namespace {

// Leaves the critical section on every return path of the scope that holds it.
class Held {
 public:
  explicit Held(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~Held() { LeaveCriticalSection(&m_lock); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  CRITICAL_SECTION& m_lock;
};

}  // namespace

CExportIndicationTableAscii::CExportIndicationTableAscii() { InitializeCriticalSection(&m_lock); }

CExportIndicationTableAscii::~CExportIndicationTableAscii() {
  Close();
  DeleteCriticalSection(&m_lock);
}

void CExportIndicationTableAscii::Close() {
  if (m_file != nullptr) CloseHandle(m_file);
  m_file = nullptr;
}

int CExportIndicationTableAscii::SetPathAndFilename(const CString& path) {
  Held held(m_lock);
  Close();
  m_path = path;
  if (path.IsEmpty()) return 1;
  // An older export of the same name is replaced whole, never left behind the new lines.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  m_file = file;
  return 1;
}

int CExportIndicationTableAscii::Write(const CString& text) {
  std::string bytes;
  if (!text.IsEmpty()) {
    // Passing the length explicitly keeps a terminating null out of the count, and so out of the
    // file.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return 0;
    bytes.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), bytes.data(), length, nullptr, nullptr);
  }
  // The lock covers one call, not a row: fields from two threads stay whole but can mix within a
  // line. The conversion above works on locals and needs no lock.
  Held held(m_lock);
  if (m_file == nullptr) return 0;
  DWORD written = 0;
  if (!WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return 0;
  }
  FlushFileBuffers(m_file);
  return 1;
}

int CExportIndicationTableAscii::WriteField(const CString& text) { return Write(text + u"\t"); }

int CExportIndicationTableAscii::AddField(const CString& text) {
  CString field = text;
  field.Remove(u'\r');
  field.Remove(u'\n');
  // A quote inside the text is doubled, so that a spreadsheet reads the field as it was.
  field.Replace(u"\"", u"\"\"");
  // The outer quotes are added after the doubling, or they would be doubled too: 5" tube becomes
  // "5"" tube".
  return WriteField(u"\"" + field + u"\"");
}

int CExportIndicationTableAscii::AddField(double number, long decimals) {
  CString text;
  text.Format(u"%.*f", static_cast<int>(decimals), number);
  return WriteField(text);
}

int CExportIndicationTableAscii::AddField(long number) {
  CString text;
  text.Format(u"%d", static_cast<int>(number));
  return WriteField(text);
}

int CExportIndicationTableAscii::AddEmptyField() { return Write(u"\t"); }

int CExportIndicationTableAscii::ChangeLine() { return Write(u"\r\n"); }
