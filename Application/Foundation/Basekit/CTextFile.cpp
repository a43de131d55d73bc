#include "Application/Foundation/Basekit/CTextFile.h"

#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr DWORD kChunk = 16 * 1024;

}  // namespace

CTextFile::CTextFile() : m_initialised(FALSE), m_mode(eWrite), m_file(INVALID_HANDLE_VALUE), m_position(0) {}

CTextFile::~CTextFile() { Uninitialize(); }

CTextFile::eErrorCodes CTextFile::Initialize(CString& path, eAccessMode mode) {
  Uninitialize();
  m_mode = mode;
  m_initialised = TRUE;
  switch (mode) {
    case eWrite:
      m_file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      break;
    case eRead:
      m_file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      break;
    default:
      break;
  }
  if (m_file != INVALID_HANDLE_VALUE) return eDone;
  m_initialised = FALSE;
  return mode == eWrite ? eCannotCreate : eCannotOpen;
}

CTextFile::eErrorCodes CTextFile::Uninitialize() {
  m_initialised = FALSE;
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  m_buffer.clear();
  m_position = 0;
  return eDone;
}

BOOL CTextFile::IsInitialised() { return m_initialised; }

bool CTextFile::Fill() {
  if (m_file == INVALID_HANDLE_VALUE) return false;
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position));
  m_position = 0;
  size_t old = m_buffer.size();
  m_buffer.resize(old + kChunk);
  DWORD got = 0;
  if (!::ReadFile(m_file, m_buffer.data() + old, kChunk, &got, nullptr)) got = 0;
  m_buffer.resize(old + got);
  return got > 0;
}

BOOL CTextFile::ReadLine(CString& line) {
  if (m_file == INVALID_HANDLE_VALUE || m_mode != eRead) return FALSE;
  std::string bytes;
  for (;;) {
    if (m_position == m_buffer.size() && !Fill()) break;
    char c = m_buffer[m_position];
    if (c == '\n' || c == '\r') {
      ++m_position;
      if (c == '\r' && (m_position < m_buffer.size() || Fill()) && m_buffer[m_position] == '\n') ++m_position;
      line = platform::FromAnsi(bytes).c_str();
      return TRUE;
    }
    bytes.push_back(c);
    ++m_position;
    if (bytes.size() == kMaxLineBytes) break;
  }
  if (bytes.empty()) return FALSE;
  line = platform::FromAnsi(bytes).c_str();
  return TRUE;
}

BOOL CTextFile::WriteLine(CString& line) {
  line += u"\r\n";
  if (m_file == INVALID_HANDLE_VALUE || m_mode != eWrite) return FALSE;
  std::string bytes = platform::ToAnsi(std::u16string_view(line.GetString(), static_cast<size_t>(line.GetLength())));
  DWORD written = 0;
  bool ok = ::WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  return FlushFileBuffers(m_file) && ok;
}
