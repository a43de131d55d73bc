#include "Simulator/EddycardDriver/EddyCurrentDevice.h"

#include <cstring>

#include "Platform/Kernel/WinError.h"

namespace sim {
namespace {

constexpr uint32_t kBadValue = 0x800B0004;
constexpr uint32_t kBadSelector = 0x800B0015;
constexpr uint8_t kInterruptLine = 10;
constexpr uint16_t kFamilyCode = 0x800A;
constexpr uint8_t kMaxSelector = 5;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The reply under construction: `size` bytes cleared, then the fields.
class Reply {
 public:
  Reply(BYTE* out, DWORD size) : m_out(out), m_size(size) { std::memset(out, 0, size); }
  template <typename T>
  void Put(DWORD offset, T value) {
    std::memcpy(m_out + offset, &value, sizeof value);
  }
  DWORD Size() const { return m_size; }

 private:
  BYTE* m_out;
  DWORD m_size;
};

struct Sizes {
  DWORD in;
  DWORD out;
};

bool SizesOf(DWORD code, Sizes* sizes) {
  switch (code) {
    case kEctGetBaseAddress: *sizes = {0, 8}; return true;
    case kEctGetParsingQuantity: *sizes = {0, 2}; return true;
    case kEctGetActiveInput: *sizes = {0, 1}; return true;
    case kEctGetN1Value:
    case kEctGetN1ShiftValue: *sizes = {2, kEctN1ReplySize}; return true;
    case kEctRateLimiterPrepare: *sizes = {0, 4}; return true;
    case kEctRateLimiterRecord: *sizes = {0, kEctRateLimiterRecordSize}; return true;
    case kEctBoardInformation: *sizes = {kEctBoardInformationSize, 1}; return true;
    case 0x800E0800: *sizes = {0, 4}; return true;   // status kept from construction
    case 0x800E0803: *sizes = {1, 4}; return true;
    case 0x800E0804: *sizes = {0, 1}; return true;
    case 0x800E0805: *sizes = {1, 4}; return true;   // selector byte
    case 0x800E0806: *sizes = {0, 1}; return true;
    case 0x800E080C: *sizes = {0, 1}; return true;   // interrupt line
    case 0x800E080F: *sizes = {0, 2}; return true;   // family code
    default: return false;
  }
}

}  // namespace

BOOL EddyCurrentDevice::IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                                  DWORD* returned) {
  Sizes sizes{};
  if (!SizesOf(code, &sizes)) return Fail(ERROR_NOT_SUPPORTED);
  if (inSize < sizes.in || (sizes.in && !in)) return Fail(ERROR_INVALID_PARAMETER);
  if (outSize < sizes.out || (sizes.out && !out)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::lock_guard lock(m_lock);
  uint16_t subUnit = 0;
  if (code == kEctGetN1Value || code == kEctGetN1ShiftValue) {
    std::memcpy(&subUnit, in, sizeof subUnit);
    const std::vector<uint16_t>& values = code == kEctGetN1Value ? m_config.n1 : m_config.n1Shift;
    if (subUnit >= m_config.subUnits || subUnit >= values.size()) return Fail(ERROR_INVALID_PARAMETER);
  }
  Reply reply(out, sizes.out);
  switch (code) {
    case kEctGetBaseAddress:
      reply.Put(0, m_config.baseAddress[0]);
      reply.Put(4, m_config.baseAddress[1]);
      break;
    case kEctGetParsingQuantity: reply.Put(0, m_config.subUnits); break;
    case kEctGetActiveInput: reply.Put(0, m_config.activeInputs); break;
    case kEctGetN1Value:
    case kEctGetN1ShiftValue:
      reply.Put(4, subUnit);
      reply.Put(10, code == kEctGetN1Value ? m_config.n1[subUnit] : m_config.n1Shift[subUnit]);
      break;
    case kEctBoardInformation:
      m_boardInformation.assign(in, in + kEctBoardInformationSize);
      reply.Put(0, uint8_t{1});
      break;
    case 0x800E0803: reply.Put(0, in[0] == 0 ? 0u : kBadValue); break;
    case 0x800E0805:
      if (in[0] > kMaxSelector) {
        reply.Put(0, kBadSelector);
      } else {
        m_selector = in[0];
        reply.Put(0, uint32_t{m_selector});
      }
      break;
    case 0x800E0806: reply.Put(0, m_selector); break;
    case 0x800E080C: reply.Put(0, kInterruptLine); break;
    case 0x800E080F: reply.Put(0, kFamilyCode); break;
    default: break;  // status 0 and nothing else
  }
  if (returned) *returned = reply.Size();
  return TRUE;
}

std::vector<uint8_t> EddyCurrentDevice::BoardInformation() const {
  std::lock_guard lock(m_lock);
  return m_boardInformation;
}

}  // namespace sim
