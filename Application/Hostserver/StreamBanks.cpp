#include "Application/Hostserver/StreamBanks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "Application/Hostserver/CSocketConnectionThread.h"

namespace hostserver {
namespace {

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint8_t SubKind(RecordKind kind) {
  switch (kind) {
    case RecordKind::AScan: return 2;
    case RecordKind::AScanVideo: return 4;
    case RecordKind::CScan: return 1;
  }
  return 0;
}

// The counts are little-endian words that the DSP and the server share in place.
static_assert(std::endian::native == std::endian::little);
constexpr size_t kWordCountOffset[2] = {kAScanWordCountOffset, kCScanWordCountOffset};

}  // namespace

void WriteRecordHeader(uint8_t* header, RecordKind kind, uint32_t length, uint32_t counter, uint32_t items) {
  header[0] = static_cast<uint8_t>(kind);
  header[1] = 1;
  header[2] = SubKind(kind);
  header[3] = 0;
  PutLe32(header + 4, length);
  PutLe32(header + 8, counter);
  PutLe32(header + 12, items);
  PutLe32(header + 16, 0);
}

CStreamBanks::CStreamBanks(std::span<uint8_t> buffer) : m_buffer(buffer) {}

// The DSP writes the counts while the server reads them: they are read and cleared as whole words.
uint32_t CStreamBanks::WordCount(int bank, int stream) const {
  auto* word = reinterpret_cast<uint32_t*>(m_buffer.data() + static_cast<size_t>(bank) * kBankSize +
                                           kWordCountOffset[stream]);
  return std::atomic_ref<uint32_t>(*word).load();
}

void CStreamBanks::SetWordCount(int bank, int stream, uint32_t words) {
  auto* word = reinterpret_cast<uint32_t*>(m_buffer.data() + static_cast<size_t>(bank) * kBankSize +
                                           kWordCountOffset[stream]);
  std::atomic_ref<uint32_t>(*word).store(words);
}

void CStreamBanks::Configure(AcquisitionMode mode, uint32_t bytesPerAScan, uint32_t bytesPerCScan) {
  m_mode = mode;
  m_bytesPerAScan = bytesPerAScan;
  m_bytesPerCScan = bytesPerCScan;
  m_aScansPerBank = bytesPerAScan ? static_cast<uint32_t>(kMaxAScanArea / bytesPerAScan) : kItemsWhileSizeUnknown;
  m_cScansPerBank = bytesPerCScan ? static_cast<uint32_t>(kMaxCScanArea / bytesPerCScan) : kItemsWhileSizeUnknown;
  m_aScanArea = static_cast<size_t>(m_aScansPerBank) * bytesPerAScan;
  m_cScanArea = static_cast<size_t>(m_cScansPerBank) * bytesPerCScan;
  const RecordKind ascanKind = mode == AcquisitionMode::Video ? RecordKind::AScanVideo : RecordKind::AScan;
  for (int bank = 0; bank < 2; ++bank) {
    WriteRecordHeader(Bank(bank) + kAScanHeaderOffset, ascanKind, 0, 0, 0);
    WriteRecordHeader(Bank(bank) + CScanHeaderOffset(), RecordKind::CScan, 0, 0, 0);
  }
}

void CStreamBanks::SelectFirstBanks() { m_selected[0] = m_selected[1] = 0; }

void CStreamBanks::ClearWordCounts() {
  for (int bank = 0; bank < 2; ++bank)
    for (int stream = 0; stream < 2; ++stream) SetWordCount(bank, stream, 0);
}

bool CStreamBanks::SelectBanks() {
  bool any = false;
  for (int stream = 0; stream < 2; ++stream) {
    int& selected = m_selected[stream];
    const int current = selected < 0 ? 0 : selected;
    if (WordCount(current, stream) != 0) {
      selected = current;
    } else if (WordCount(1 - current, stream) != 0) {
      selected = 1 - current;
    } else {
      selected = -1;
      continue;
    }
    any = true;
  }
  return any;
}

bool CStreamBanks::AnyBankHoldsData() const {
  for (int bank = 0; bank < 2; ++bank)
    for (int stream = 0; stream < 2; ++stream)
      if (WordCount(bank, stream) != 0) return true;
  return false;
}

void CStreamBanks::SendSelectedBanks(uint32_t configurationCounter, CSocketConnectionThread* cscan,
                                     CSocketConnectionThread* ascan, CSocketConnectionThread* ascanVideo) {
  struct Stream {
    int bank;
    size_t headerOffset;
    size_t area;
    uint32_t recordSize;
    uint32_t length = 0;
  } streams[2] = {{m_selected[0], kAScanHeaderOffset, m_aScanArea, m_bytesPerAScan},
                  {m_selected[1], CScanHeaderOffset(), m_cScanArea, m_bytesPerCScan}};
  for (int s = 0; s < 2; ++s) {
    Stream& stream = streams[s];
    if (stream.bank < 0) continue;
    const uint64_t length = static_cast<uint64_t>(WordCount(stream.bank, s)) * 4;
    if (length > stream.area) {
      SetWordCount(stream.bank, s, 0);
      stream.bank = -1;
      continue;
    }
    stream.length = static_cast<uint32_t>(length);
    if (stream.recordSize && stream.length) {
      uint8_t* header = Bank(stream.bank) + stream.headerOffset;
      PutLe32(header + 4, stream.length);
      PutLe32(header + 8, configurationCounter);
      PutLe32(header + 12, stream.length / stream.recordSize);
    }
  }
  auto send = [&](CSocketConnectionThread* socket, const Stream& stream) {
    if (!socket || !socket->IsConnected() || stream.bank < 0 || stream.length == 0) return;
    const uint8_t* record = Bank(stream.bank) + stream.headerOffset;
    if (!socket->SendAll({record, kRecordHeaderSize + stream.length})) socket->RequestDisconnect();
  };
  send(cscan, streams[1]);
  send(m_mode == AcquisitionMode::Video ? ascanVideo : ascan, streams[0]);
  for (int s = 0; s < 2; ++s)
    if (streams[s].bank >= 0 && streams[s].length) SetWordCount(streams[s].bank, s, 0);
}

}  // namespace hostserver
