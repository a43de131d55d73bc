#include "Platform/Mfc/StdioFile.h"

#include <string_view>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

constexpr size_t kReadChunk = 4096;
constexpr char16_t kByteOrderMark = 0xFEFF;

}  // namespace

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  Reset();
  if (!CFile::Open(fileName, openFlags & ~(typeText | typeBinary), error)) return FALSE;
  m_append = (openFlags & (modeWrite | modeReadWrite)) &&
             (!(openFlags & modeCreate) || (openFlags & modeNoTruncate));
  return TRUE;
}

void CStdioFile::Reset() {
  m_readAhead.clear();
  m_readPosition = 0;
  m_readAheadOffset = 0;
}

bool CStdioFile::Fill() {
  if (m_readPosition >= m_readAhead.size()) {
    m_readAheadOffset = CFile::GetPosition();
    m_readAhead.clear();
    m_readPosition = 0;
  } else if (m_readPosition > 0) {
    // Keep the odd byte of a unit split between two reads.
    m_readAheadOffset += m_readPosition;
    m_readAhead.erase(0, m_readPosition);
    m_readPosition = 0;
  }
  size_t kept = m_readAhead.size();
  m_readAhead.resize(kept + kReadChunk);
  UINT read = 0;
  try {
    read = CFile::Read(m_readAhead.data() + kept, static_cast<UINT>(kReadChunk));
  } catch (...) {
    m_readAhead.resize(kept);
    throw;
  }
  m_readAhead.resize(kept + read);
  return read > 0;
}

bool CStdioFile::NextUnit(char16_t& unit) {
  while (m_readAhead.size() - m_readPosition < 2) {
    if (!Fill()) {
      // A lone byte at the end is no character.
      m_readPosition = m_readAhead.size();
      return false;
    }
  }
  auto low = static_cast<unsigned char>(m_readAhead[m_readPosition]);
  auto high = static_cast<unsigned char>(m_readAhead[m_readPosition + 1]);
  bool atStart = m_readAheadOffset + m_readPosition == 0;
  m_readPosition += 2;
  unit = static_cast<char16_t>(low | (high << 8));
  if (atStart && unit == kByteOrderMark) return NextUnit(unit);
  return true;
}

void CStdioFile::Unread() {
  size_t unread = m_readAhead.size() - m_readPosition;
  Reset();
  if (unread > 0) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

BOOL CStdioFile::ReadString(CString& line) {
  std::u16string text;
  bool any = false;
  bool ended = false;  // by LF or by the end of the file, not by the length limit
  char16_t unit;
  while (true) {
    if (text.size() >= static_cast<size_t>(kMaxLineLength)) break;
    if (!NextUnit(unit)) {
      ended = true;
      break;
    }
    any = true;
    if (unit == u'\n') {
      ended = true;
      break;
    }
    text += unit;
  }
  if (ended && !text.empty() && text.back() == u'\r') text.pop_back();
  line.SetString(text.data(), static_cast<int>(text.size()));
  return any;
}

LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxCount) {
  if (!buffer || maxCount == 0) AfxThrowInvalidArgException();
  UINT length = 0;
  bool any = false;
  char16_t unit;
  while (length + 1 < maxCount && NextUnit(unit)) {
    any = true;
    if (unit == u'\n' && length > 0 && buffer[length - 1] == u'\r') --length;
    buffer[length++] = unit;
    if (unit == u'\n') break;
  }
  buffer[length] = 0;
  return any ? buffer : nullptr;
}

void CStdioFile::WriteString(LPCTSTR text) {
  if (!text) AfxThrowInvalidArgException();
  std::u16string_view view(text);
  std::string bytes;
  bytes.reserve(view.size() * 2);
  for (char16_t unit : view) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // Lines longer than one write can carry go out in pieces.
  constexpr size_t kPiece = 1u << 30;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    size_t n = std::min(kPiece, bytes.size() - at);
    Write(bytes.data() + at, static_cast<UINT>(n));
  }
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  Unread();
  return CFile::Read(buffer, count);
}

void CStdioFile::Write(const void* buffer, UINT count) {
  Unread();
  if (m_append && count > 0) CFile::Seek(0, end);
  CFile::Write(buffer, count);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  Unread();
  return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
  if (m_readAhead.empty()) return CFile::GetPosition();
  return m_readAheadOffset + m_readPosition;
}

void CStdioFile::SetLength(ULONGLONG newLength) {
  Unread();
  CFile::SetLength(newLength);
}

void CStdioFile::Close() {
  Reset();
  CFile::Close();
}

void CStdioFile::Abort() {
  Reset();
  CFile::Abort();
}
