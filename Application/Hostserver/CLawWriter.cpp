#include "Application/Hostserver/CLawWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

// The phased-array information as the module's driver answers it, status word included.
constexpr size_t kInformationBytes = 2096;
constexpr size_t kStatusWord = 4;
// In the phased-array information: the module's element count and its pulser-receiver channels.
constexpr size_t kElementCount = 540 + 26;
constexpr size_t kChannelCount = 540 + 28;

// The driver's law: {u16 context, u16 0, 64 transmit entries, 64 receive entries, u16 same
// elements, 18 bytes}, each entry {u16 element, u16 0, u32 delay, u16 gain or width, u8 state
// (1 on, 2 off, 0 refused), u8 0}.
constexpr size_t kLawEntries = 64, kEntryBytes = 12, kLawBytes = 1560;
constexpr size_t kTransmit = 4, kReceive = kTransmit + kLawEntries * kEntryBytes;
constexpr uint8_t kOn = 1, kOff = 2;

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

void PutEntries(std::vector<uint8_t>& law, size_t at, const std::vector<ElementDelay>& elements) {
  for (size_t k = 0; k < kLawEntries; ++k) {
    uint8_t* entry = law.data() + at + k * kEntryBytes;
    if (k >= elements.size()) {
      entry[10] = kOff;
      continue;
    }
    const ElementDelay& e = elements[k];
    const uint16_t element = static_cast<uint16_t>(e.element);
    const uint32_t delay = static_cast<uint32_t>(e.delay);
    const uint16_t value = static_cast<uint16_t>(e.gain);
    std::memcpy(entry, &element, 2);
    std::memcpy(entry + 4, &delay, 4);
    std::memcpy(entry + 8, &value, 2);
    entry[10] = e.active ? kOn : kOff;
  }
}

// What the module took: a refused or switched-off element comes back inactive, each with its delay.
void TakeEntries(const uint8_t* law, size_t at, std::vector<ElementDelay>& elements) {
  for (size_t k = 0; k < elements.size(); ++k) {
    const uint8_t* entry = law + at + k * kEntryBytes;
    uint32_t delay;
    std::memcpy(&delay, entry + 4, 4);
    elements[k].delay = static_cast<int32_t>(delay);
    elements[k].active = entry[10] == kOn;
  }
}

}  // namespace

bool CLawWriter::ReadInformation(std::vector<uint8_t>& information) {
  information.assign(kInformationBytes, 0);
  return m_sender.SendIoControl(kAcqIoPaInformation, nullptr, 0, information.data(), kInformationBytes);
}

int CLawWriter::Initialize() {
  // The module's driver gives 0x8002085E another meaning (a setting); its information is all in
  // the phased-array block.
  if (ReadInformation(m_information)) return 0;
  m_information.assign(kInformationBytes, 0);
  return 1;
}

int CLawWriter::GetLawCount() {
  uint16_t count = 0;
  return ReadContextCount(m_sender, count) ? count : 0;
}

int CLawWriter::WriteLaw(FocalLaw& law, int32_t) {
  // The driver's law holds 64 elements a side: a longer table is no law of this module.
  if (law.number < 0 || law.transmission.items.size() > kLawEntries || law.reception.items.size() > kLawEntries)
    return 1;
  const uint16_t context = static_cast<uint16_t>(law.number);
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  auto send = [&](DWORD code, const void* input, DWORD size) {
    return m_sender.SendIoControl(code, input, size, answer.data(), kAcqIoAnswerSize);
  };
  uint16_t count = 0;
  if (!ReadContextCount(m_sender, count)) return 1;
  if (context >= count) {
    const uint16_t grown = static_cast<uint16_t>(context + 1);
    if (!send(kAcqIoSetContextQuantity, &grown, sizeof grown)) return 1;
  }
  int result = 0;
  auto check = [&result](bool sent) {
    if (!sent) result = 1;
  };
  check(send(kAcqIoGetGain, &context, sizeof context));
  const double pace = m_operations ? m_operations->CurrentRate() : 0.0;
  const uint16_t filter[4] = {context, context, static_cast<uint16_t>(law.shortA), static_cast<uint16_t>(law.shortB)};
  check(send(kAcqIoSetPaFilter, filter, sizeof filter));
  const uint8_t voltage = static_cast<uint8_t>(law.wordsB[0]);
  check(send(kAcqIoSetPaVoltage, &voltage, sizeof voltage));
  check(send(kAcqIoGetPaVoltage, nullptr, 0));
  std::vector<uint8_t> block(kLawBytes, 0);
  std::memcpy(block.data(), &context, sizeof context);
  PutEntries(block, kTransmit, law.transmission.items);
  PutEntries(block, kReceive, law.reception.items);
  check(send(kAcqIoSetFocalLaw, block.data(), kLawBytes));
  if (m_operations) {
    const double hertz = law.wordsB[1] > 0 ? law.wordsB[1] : pace;
    if (hertz > 0) check(m_operations->SetRate(hertz).has_value());
    m_operations->CheckRate();
  }
  if (!send(kAcqIoGetFocalLaw, &context, sizeof context)) return 1;
  TakeEntries(answer.data() + kStatusWord, kTransmit, law.transmission.items);
  TakeEntries(answer.data() + kStatusWord, kReceive, law.reception.items);
  check(send(kAcqIoGetPaVoltage, nullptr, 0));
  check(send(kAcqIoGetFocalLaw, &context, sizeof context));
  if (send(kAcqIoGetPaFilter, &context, sizeof context)) {
    law.shortA = static_cast<int16_t>(Word(answer, kStatusWord + 4));
    law.shortB = static_cast<int16_t>(Word(answer, kStatusWord + 6));
  } else {
    result = 1;
  }
  check(send(kAcqIoGetSummedGain, &context, sizeof context));
  return result;
}

int CLawWriter::WriteDynFifo(DynFifo& fifo) {
  // Nothing is written into a FIFO the writer does not have, nor past the end of one.
  if (fifo.table >= 4 || fifo.table >= m_fifoCount) return 1;
  if (fifo.tables.first.items.size() > m_fifoWords || fifo.tables.second.items.size() > m_fifoWords) return 1;
  FifoHook();
  return 1;  // the families with FIFOs are not this one
}

int CLawWriter::SendCommand(const std::string& command, CommandReply& reply) {
  reply = CommandReply{};
  std::vector<uint8_t> information;
  if (!ReadInformation(information)) return 1;
  reply.status = 1;
  std::string text;
  if (command == "EQ") {
    const unsigned elements = Word(information, kElementCount);
    char line[512];
    std::snprintf(line, sizeof line, "OK,V %d.%02d,%u,%u,%d,%d,%d,%s%d,%d,%d,%d,%d,%u,%c\r", 3, 0, elements, elements,
                  256, 256, 4, "None,0.5M - 5M,2M - 10M,5M - 15M,", 25000, 1, 25000, 1, 2,
                  static_cast<unsigned>(Word(information, kChannelCount)), 'B');
    text = line;
  } else if (command == "FR 1" || command == "FR 0") {
    text = "1";
  }
  std::memcpy(reply.text.data(), text.data(), std::min(text.size(), reply.text.size() - 1));
  return 0;
}

}  // namespace hostserver
