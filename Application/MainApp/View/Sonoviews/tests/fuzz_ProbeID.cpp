// Whatever a probe's memory holds, the record is either refused or sound: the first 16 bytes are
// the key, the rest the memory; a memory built from a mutated plain record (the mode byte's low
// bit set) reaches the field checks past the check sum.
#include <cstdint>
#include <cstring>

#include "Application/MainApp/View/Sonoviews/ProbeIdentification.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsText(const char (&field)[20]) {
  for (size_t i = 0; i < ProbeIDTextLength(field); ++i)
    if (field[i] < 0x20 || field[i] > 0x7E || field[i] == '\\' || field[i] == '/') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  uint32_t key[4];
  std::memcpy(key, data + 1, sizeof key);
  uint8_t memory[kProbeIdMemoryBytes] = {};
  const uint8_t* rest = data + 17;
  const size_t restSize = size - 17;
  if (data[0] & 1) {
    stUTProbeID plain;
    std::memset(&plain, 0, sizeof plain);
    std::memcpy(&plain, rest, restSize < sizeof plain ? restSize : sizeof plain);
    EncodeProbeID(plain, key, memory);
  } else {
    std::memcpy(memory, rest, restSize < sizeof memory ? restSize : sizeof memory);
  }
  stUTProbeID record;
  std::memset(&record, 0xA5, sizeof record);
  const EProbeIDStatus status = DecodeProbeID(memory, sizeof memory, key, &record);
  Check(status == eProbeIDRead || status == eProbeIDBadCheckSum || status == eProbeIDBadRecord);
  if (status == eProbeIDRead) {
    Check(record.byElementQty > 0 && record.wElementPitch > 0);
    Check(IsText(record.szModel) && IsText(record.szSerialNumber) && IsText(record.szWedgeModel));
  }
  return 0;
}
