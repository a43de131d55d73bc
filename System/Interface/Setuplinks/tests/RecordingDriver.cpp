#include "System/Interface/Setuplinks/tests/RecordingDriver.h"

#include <algorithm>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "System/Drivers/Moduledriver/RecordBytes.h"

namespace setuplinks_test {

namespace {

std::shared_ptr<RecordingDriver> g_installed;

std::shared_ptr<platform::DeviceFile> Open(LPCWSTR name, DWORD, DWORD) {
  if (g_installed && std::u16string(name) == u"FAK1:") return g_installed;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

using acqdriver::Put;

}  // namespace

RecordingDriver::RecordingDriver() = default;

std::vector<DWORD> RecordingDriver::Codes() const {
  std::vector<DWORD> codes;
  for (const IoCall& c : calls) codes.push_back(c.code);
  return codes;
}

size_t RecordingDriver::Count(DWORD code) const {
  return std::count_if(calls.begin(), calls.end(), [code](const IoCall& c) { return c.code == code; });
}

BOOL RecordingDriver::IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
  const BYTE* input = static_cast<const BYTE*>(in);
  calls.push_back({code, std::vector<BYTE>(input, input + (input ? inSize : 0)), outSize});
  const unsigned seen = m_seen[code]++;
  if (refused.count(code)) return FALSE;
  if (auto limit = failAfter.find(code); limit != failAfter.end() && seen >= limit->second) return FALSE;
  if (forwardTo) return DeviceIoControl(forwardTo, code, in, inSize, out, outSize, returned, nullptr);
  BYTE* output = static_cast<BYTE*>(out);
  if (output && outSize) {
    Answer(code, input, input ? inSize : 0, output, outSize);
    if (change) change(code, input, inSize, output);
  }
  if (returned) *returned = reported.count(code) ? std::min(reported[code], outSize) : outSize;
  return TRUE;
}

void RecordingDriver::ModuleInformation(BYTE* out, bool withPhasedArray) const {
  TAcqModuleCapabilities caps{};
  caps.maxContexts = 256;
  caps.maxGain = maximumGainTenths;
  caps.maxAScanStart = 9900800;
  caps.maxAScanRange = 9900800;
  caps.minUtPulseWidth = 300;
  caps.maxUtPulseWidth = 5000;
  caps.maxTcgGain = maximumTcgGainTenths;
  caps.paFilterTablePresent = 1;
  caps.paFilterCount = static_cast<WORD>(std::min<size_t>(filters.size(), 8));
  std::copy_n(filters.begin(), caps.paFilterCount, caps.paFilters);
  std::memcpy(out + 4, &caps, sizeof caps);
  if (withPhasedArray) {
    Put<DWORD>(out, 540, 102300);
    Put<WORD>(out, 540 + 28, 16);
    Put<WORD>(out, 540 + 36, static_cast<WORD>(voltages.size()));
    for (size_t k = 0; k < voltages.size(); ++k) {
      Put<WORD>(out, 540 + 38 + 4 * k, voltages[k].first);
      Put<WORD>(out, 540 + 40 + 4 * k, voltages[k].second);
    }
  }
}

void RecordingDriver::Answer(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize) {
  // A module that applies what it is asked: status 0, then the record as given.
  Put<DWORD>(out, 0, 0);
  if (outSize > 4 && in && inSize) std::memcpy(out + 4, in, std::min<DWORD>(inSize, outSize - 4));
  const WORD context = inSize >= 2 ? acqdriver::Get<WORD>(in, 0) : 0;
  switch (code) {
    case kAcqIoModuleInformation:
      if (outSize >= 2068) ModuleInformation(out, false);
      break;
    case kAcqIoPaInformation:
      if (!phasedArray) {
        Put<DWORD>(out, 0, 0x800B0001);
      } else if (outSize >= 2096) {
        ModuleInformation(out, true);
      }
      break;
    case kAcqIoGetRepetitionLimit:
      // As the drivers answer it: the limit is the status word.
      Put<DWORD>(out, 0, repetitionLimit);
      break;
    case kAcqIoSetCompression:
      for (unsigned h = context; h <= acqdriver::Get<WORD>(in, 2) && h < 256; ++h) m_scale[h] = acqdriver::Get<WORD>(in, 6);
      break;
    case kAcqIoSetAScan: {
      TUtAScanDef record{};
      std::memcpy(&record, in, sizeof record);
      const WORD scale = m_scale.count(context) ? m_scale[context] : 1;
      record.range = scale * record.points * 10;
      for (unsigned h = record.first; h <= record.last && h < 256; ++h) {
        TUtAScanDef kept = record;
        if (!record.startGiven && m_ascans.count(h)) kept.start = m_ascans[h].start;
        kept.first = kept.last = static_cast<WORD>(h);
        m_ascans[h] = kept;
      }
      std::memcpy(out + 4, &record, sizeof record);
      break;
    }
    case kAcqIoGetAScan:
      if (m_ascans.count(context)) std::memcpy(out + 4, &m_ascans[context], sizeof(TUtAScanDef));
      break;
    case kAcqIoGetCompression:
      Put<WORD>(out, 10, m_scale.count(context) ? m_scale[context] : 1);
      break;
    case kAcqIoGetAScanCompression:
      Put<DWORD>(out, 28, m_scale.count(context) ? m_scale[context] : 1);
      break;
    case kAcqIoSetTcg: {
      TUtTCGDef record{};
      std::memcpy(&record, in, sizeof record);
      for (unsigned h = record.first; h <= record.last && h < 256; ++h) m_tcgs[h] = record;
      break;
    }
    case kAcqIoGetTcg:
      if (m_tcgs.count(context)) std::memcpy(out + 4, &m_tcgs[context], sizeof(TUtTCGDef));
      break;
    case kAcqIoSetGate: {
      TUtCGateDef record{};
      std::memcpy(&record, in, sizeof record);
      for (unsigned h = record.first; h <= record.last && h < 256; ++h) m_gates[{static_cast<WORD>(h), record.gate}] = record;
      break;
    }
    case kAcqIoGetGate: {
      const BYTE gate = inSize > 4 ? in[4] : 0;
      if (m_gates.count({context, gate})) std::memcpy(out + 4, &m_gates[{context, gate}], sizeof(TUtCGateDef));
      break;
    }
    case kAcqIoGetAttenuation:
      std::memcpy(out + 4, m_attenuation, sizeof m_attenuation);
      break;
    case kAcqIoSetAttenuation:
      std::memcpy(m_attenuation, in, sizeof m_attenuation);
      break;
    case kAcqIoGetReceiverMode:
      std::memcpy(out + 4, m_receiverModes, sizeof m_receiverModes);
      break;
    case kAcqIoSetReceiverMode:
      std::memcpy(m_receiverModes, in, sizeof m_receiverModes);
      break;
    case kAcqIoSetFrequency:
      prf = acqdriver::Get<WORD>(in, 0);
      break;
    case kAcqIoGetFrequency:
      Put<DWORD>(out, 4, prf);
      break;
    case kAcqIoSetPaPulseWidths:
      // Element 0's width echoes at answer offset 6; no PRF change.
      if (outSize >= 144) {
        Put<DWORD>(out, 136, 0);
        Put<DWORD>(out, 140, 0);
      }
      break;
    case 0x800A08AF:
    case 0x800E0801:
    case 0x800A08A8:
    case 0x80020904:
    case 0x8002085B:
      if (code != 0x800A08AF) Put<DWORD>(out, 0, 0);
      if (code == 0x800A08AF && outSize >= 16) {
        Put<DWORD>(out, 8, 0);
        Put<DWORD>(out, 12, 0);
      }
      break;
    default:
      break;
  }
}

InstalledDriver::InstalledDriver(HANDLE forwardTo) : m_driver(std::make_shared<RecordingDriver>()) {
  m_driver->forwardTo = forwardTo;
  g_installed = m_driver;
  m_previous = platform::SetDeviceNameOpener(&Open);
  handle = CreateFile(u"FAK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

InstalledDriver::~InstalledDriver() {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  platform::SetDeviceNameOpener(m_previous);
  g_installed.reset();
}

std::string TraceLine(const IoCall& call) {
  static const char kHex[] = "0123456789abcdef";
  char head[40];
  std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(call.code));
  std::string line = head;
  line += call.in.size() >= 2 ? std::to_string(acqdriver::Get<WORD>(call.in.data(), 0)) : "-";
  size_t used = call.in.size();
  while (used > 0 && call.in[used - 1] == 0) --used;
  line += ' ';
  for (size_t i = 0; i < used; ++i) {
    line += kHex[call.in[i] >> 4];
    line += kHex[call.in[i] & 15];
  }
  if (used < call.in.size()) line += "+" + std::to_string(call.in.size() - used) + "z";
  return line;
}

std::string Trace(const std::vector<IoCall>& calls) {
  std::string text;
  for (const IoCall& c : calls) text += TraceLine(c) + "\n";
  return text;
}

}  // namespace setuplinks_test
