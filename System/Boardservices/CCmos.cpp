#include "System/Boardservices/CCmos.h"

#include <cstring>
#include <new>
#include <vector>

#include "System/Boardaccess/CSystemUtil.h"

namespace {

constexpr DWORD kIndexPort = 0x72;
constexpr DWORD kDataPort = 0x73;

}  // namespace

CCmos::CCmos() { std::memset(&m_params, 0, sizeof m_params); }

CCmos::~CCmos() = default;

CCmos::CCmos(const CCmos& other) { std::memcpy(&m_params, &other.m_params, sizeof m_params); }

CCmos& CCmos::operator=(const CCmos& other) {
  std::memcpy(&m_params, &other.m_params, sizeof m_params);
  return *this;
}

BYTE CCmos::ComputeSumUp(const BYTE* data, unsigned length) {
  unsigned sum = 0;
  for (unsigned i = 0; i < length; ++i) {
    sum += data[i];
    if (sum > 0xFF) sum = (sum & 0xFF) + 1;
  }
  return static_cast<BYTE>(sum);
}

BYTE CCmos::ComputeChecksum(const BYTE* data, unsigned length) {
  return static_cast<BYTE>(~ComputeSumUp(data, length));
}

void CCmos::SetDefaultValue(cmos_ConfigParams* block) {
  // Blocks before version 3 did not have the battery flag.
  if (block->version < 3) block->optionFlags &= static_cast<BYTE>(~0x02);
}

// The index and data ports are a two-step access: nothing else may reach the bank in between.
int CCmos::ReadRTCExtendedRAM(BYTE* buffer, unsigned end, unsigned start) {
  if (start + end > kCells) return eCellRange;
  for (unsigned cell = start; cell < end; ++cell) {
    CSystemUtil::IOWrite(kIndexPort, static_cast<BYTE>(cell));
    buffer[cell - start] = CSystemUtil::IOReadByte(kDataPort);
  }
  return eSuccess;
}

int CCmos::WriteRTCExtendedRAM(const BYTE* buffer, unsigned end, unsigned start) {
  if (start + end > kCells) return eCellRange;
  for (unsigned cell = start; cell < end; ++cell) {
    CSystemUtil::IOWrite(kIndexPort, static_cast<BYTE>(cell));
    CSystemUtil::IOWrite(kDataPort, buffer[cell - start]);
  }
  return eSuccess;
}

int CCmos::Read(cmos_ConfigParams* block) {
  if (!block) return eChecksum;
  BYTE* bytes = reinterpret_cast<BYTE*>(block);
  int result = ReadRTCExtendedRAM(bytes, kLength, 0);
  if (result == eSuccess) {
    const unsigned length = block->length;
    BYTE sum = 0;
    if (length == 0 || length > kCells) {
      result = eChecksum;
    } else if (length <= kLength) {
      sum = ComputeSumUp(bytes, length);
    } else {
      // A longer block from a newer firmware: the whole of it counts, only its head is ours.
      std::vector<BYTE> whole;
      try {
        whole.resize(length);
      } catch (const std::bad_alloc&) {
        result = eOutOfMemory;
      }
      if (result == eSuccess) result = ReadRTCExtendedRAM(whole.data(), length, 0);
      if (result == eSuccess) sum = ComputeSumUp(whole.data(), length);
    }
    if (result == eSuccess && sum != 0xFF) result = eChecksum;
  }
  SetDefaultValue(block);
  return result;
}

int CCmos::Write(cmos_ConfigParams* block) {
  if (!block) return eSuccess;
  block->version = kVersion;
  block->length = kLength;
  BYTE* bytes = reinterpret_cast<BYTE*>(block);
  block->checksum = ComputeChecksum(bytes + 1, kLength - 1);
  WriteRTCExtendedRAM(bytes, kLength, 0);
  return eSuccess;
}

void CCmos::ResetCMOS() {
  BYTE zeros[kCells] = {};
  WriteRTCExtendedRAM(zeros, kCells, 0);
}
