#include "Application/MainApp/View/Sonoviews/ProbeIdentification.h"

#include <cstring>
#include <string_view>

#include "Application/MainApp/Docframe/ProbeRecordCipher.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Boardservices/OneWire.h"

namespace {

constexpr uint8_t kReadMemory = 0xF0;
constexpr uint16_t kOldestRecordVersion = 1;
constexpr uint16_t kNewestRecordVersion = 3;
constexpr uint16_t kHighestProbeType = 10;
constexpr size_t kMaxKeyFile = 512;

bool ParseHexWord(std::string_view& text, uint32_t* word) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  uint64_t value = 0;
  size_t digits = 0;
  while (!text.empty() && digits < 9) {
    const char c = text.front();
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
    ++digits;
    text.remove_prefix(1);
  }
  if (digits == 0 || digits > 8) return false;
  *word = static_cast<uint32_t>(value);
  return true;
}

// One "key = k0 k1 k2 k3" line; blank lines and "#" comments besides.
bool ParseKey(std::string_view text, uint32_t key[4]) {
  bool found = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (found || line.substr(0, 3) != "key") return false;
    line.remove_prefix(3);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() != '=') return false;
    line.remove_prefix(1);
    uint32_t words[4];
    for (uint32_t& word : words)
      if (!ParseHexWord(line, &word)) return false;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty()) return false;
    std::memcpy(key, words, sizeof words);
    found = true;
  }
  return found;
}

uint32_t Word(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutWord(uint8_t* p, uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}

// Printable ASCII and nothing that a file name cannot hold: the model names the probe's file.
bool IsNameText(const char (&field)[20]) {
  const size_t length = ProbeIDTextLength(field);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c > 0x7E || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  return true;
}

bool IsSound(const stUTProbeID& r) {
  return r.wRecordVersion >= kOldestRecordVersion && r.wRecordVersion <= kNewestRecordVersion &&
         r.wProbeType <= kHighestProbeType && r.byElementQty > 0 && r.wElementPitch > 0 && r.wFrequency > 0 &&
         IsNameText(r.szModel) && IsNameText(r.szSerialNumber) && IsNameText(r.szWedgeModel) &&
         ProbeIDTextLength(r.szModel) > 0;
}

_bstr_t Text(const char (&field)[20]) {
  CString text;
  const size_t length = ProbeIDTextLength(field);
  for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(static_cast<unsigned char>(field[i]));
  return _bstr_t(static_cast<const char16_t*>(text));
}

}  // namespace

size_t ProbeIDTextLength(const char (&field)[20]) {
  const void* nul = std::memchr(field, 0, sizeof field);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : sizeof field;
}

bool ReadProbeIdKey(uint32_t key[4]) {
  HANDLE file = CreateFileW(kProbeIdKeyPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[kMaxKeyFile + 1];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, text, sizeof text, &read, nullptr);
  CloseHandle(file);
  if (!ok || read > kMaxKeyFile) return false;
  const bool parsed = ParseKey(std::string_view(text, read), key);
  std::memset(text, 0, sizeof text);
  return parsed;
}

void EncodeProbeID(const stUTProbeID& record, const uint32_t key[4], uint8_t* memory) {
  const uint8_t* plain = reinterpret_cast<const uint8_t*>(&record);
  for (size_t offset = 0; offset < sizeof record; offset += 8) {
    uint32_t block[2] = {Word(plain + offset), Word(plain + offset + 4)};
    TEA_encipher(block, block, key);
    PutWord(memory + offset, block[0]);
    PutWord(memory + offset + 4, block[1]);
  }
  const uint16_t sum = CalcCRC16(0, plain, sizeof record);
  memory[kProbeIdCheckSumAddress] = static_cast<uint8_t>(sum);
  memory[kProbeIdCheckSumAddress + 1] = static_cast<uint8_t>(sum >> 8);
}

EProbeIDStatus DecodeProbeID(const uint8_t* memory, size_t size, const uint32_t key[4], stUTProbeID* record) {
  if (size < kProbeIdMemoryBytes) return eProbeIDBadCheckSum;
  uint8_t plain[sizeof(stUTProbeID)];
  for (size_t offset = 0; offset < sizeof plain; offset += 8) {
    uint32_t block[2] = {Word(memory + offset), Word(memory + offset + 4)};
    TEA_decipher(block, block, key);
    PutWord(plain + offset, block[0]);
    PutWord(plain + offset + 4, block[1]);
  }
  const uint16_t stored = static_cast<uint16_t>(memory[kProbeIdCheckSumAddress] | memory[kProbeIdCheckSumAddress + 1] << 8);
  if (CalcCRC16(0, plain, sizeof plain) != stored) return eProbeIDBadCheckSum;
  stUTProbeID decoded;
  std::memcpy(&decoded, plain, sizeof decoded);
  if (!IsSound(decoded)) return eProbeIDBadRecord;
  *record = decoded;
  return eProbeIDRead;
}

long ReadProbeID(unsigned char probeInput, stUTProbeID* record, long* status) {
  auto answer = [status](EProbeIDStatus result) {
    if (status) *status = result;
    return static_cast<long>(result);
  };
  if (probeInput != 0 || !record) return answer(eProbeIDBadInput);
  DWORD devices = 0;
  if (!OneWire_InitBus(&devices) || devices == 0) return answer(eProbeIDNoProbe);
  uint8_t memory[kProbeIdMemoryBytes];
  bool ok = OneWire_SelectDevice(0) && OneWire_WriteByte(kReadMemory) &&
            OneWire_WriteByte(static_cast<BYTE>(kProbeIdRecordAddress & 0xFF)) &&
            OneWire_WriteByte(static_cast<BYTE>(kProbeIdRecordAddress >> 8));
  for (size_t i = 0; ok && i < sizeof memory; ++i) ok = OneWire_ReadByte(&memory[i]) != 0;
  if (!ok) return answer(eProbeIDBusError);
  uint32_t key[4];
  if (!ReadProbeIdKey(key)) return answer(eProbeIDNoKey);
  const EProbeIDStatus result = DecodeProbeID(memory, sizeof memory, key, record);
  std::memset(key, 0, sizeof key);
  return answer(result);
}

long ProbeIDOrientationToHXTIFFWedgeOrientation(uint16_t orientation) {
  return orientation <= 1 ? orientation : 2;
}

bool ApplyProbeID(const stUTProbeID& r, IGroupUT* group) {
  try {
    IProbeUTPtr probe = group->GetProbeValue(eTxProbe);
    auto put = [](HRESULT hr) {
      if (FAILED(hr)) _com_issue_error(hr);
    };
    put(probe->SetModelNumber(Text(r.szModel)));
    put(probe->SetSerialNumber(Text(r.szSerialNumber)));
    put(probe->SetType(r.wProbeType));
    put(probe->SetElementQty(r.byElementQty));
    put(probe->SetElementPitch(r.wElementPitch * 1e-6));
    put(probe->SetFrequency(r.wFrequency * 1e3));
    // The record counts the reference point the other way from the setup.
    if (r.wRecordVersion >= 2) put(probe->SetReferencePoint(-(r.dwReferencePoint * 1e-6)));
    if (ProbeIDTextLength(r.szWedgeModel) > 0) {
      IWedgeUTPtr wedge = group->GetWedgeValue(eTxWedge);
      put(wedge->SetModelNumber(Text(r.szWedgeModel)));
      put(wedge->SetIncidentAngle(r.wWedgeIncidentAngle / 100.0));
      put(wedge->SetProbePrimaryOffset(r.lWedgePrimaryOffset * 1e-6));
      put(wedge->SetProbeSecondaryOffsetCentered(r.dwWedgeSecondaryOffset * 1e-6));
      put(wedge->SetProbeHeightOffset(r.dwWedgeHeightOffset * 1e-6));
      put(wedge->SetOrientationOfProbe(
          static_cast<eOrientationOfProbeOnWedge>(ProbeIDOrientationToHXTIFFWedgeOrientation(r.wWedgeOrientation))));
      put(wedge->SetVelocity(r.wWedgeVelocity ? r.wWedgeVelocity : 1));
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

namespace sonoviews {

long ProbeIdentity::ReadAndApply(unsigned char connector, IGroupUT* group, bool analysisMode) {
  if (analysisMode) return eProbeIDAnalysis;
  stUTProbeID record;
  long status = eProbeIDNoProbe;
  m_byProbeIdentified = 0;
  m_byProbeWithWedgeIdentified = 0;
  if (ReadProbeID(connector, &record, &status) != eProbeIDRead) return status;
  if (group && !ApplyProbeID(record, group)) return eProbeIDBadRecord;
  m_byProbeIdentified = 1;
  m_byProbeWithWedgeIdentified = ProbeIDTextLength(record.szWedgeModel) > 0 ? 1 : 0;
  return eProbeIDRead;
}

void ProbeIdentity::OnDisconnected() {
  m_byProbeIdentified = 0;
  m_byProbeWithWedgeIdentified = 0;
}

}  // namespace sonoviews
