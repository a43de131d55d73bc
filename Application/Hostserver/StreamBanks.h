// The two-bank common buffer the DSP fills through its data-server pipes, and the framed records
// the server sends straight from it. A bank holds the A-scan and C-scan word counts the DSP wrote
// (0 = empty; the server clears a count when it has taken the data), then each stream's 20-byte
// record header right in front of its area, so that header and payload go out in one send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hostserver {

class CSocketConnectionThread;

inline constexpr size_t kBankSize = 0x405E14;
inline constexpr size_t kCommonBufferSize = 2 * kBankSize;
inline constexpr size_t kAScanWordCountOffset = 0;
inline constexpr size_t kCScanWordCountOffset = 4;
inline constexpr size_t kAScanHeaderOffset = 32;
inline constexpr size_t kRecordHeaderSize = 20;
inline constexpr size_t kMaxAScanArea = 4194316;
inline constexpr size_t kMaxCScanArea = 24000;
inline constexpr uint32_t kItemsWhileSizeUnknown = 1500;
static_assert(kBankSize == kAScanHeaderOffset + kRecordHeaderSize + kMaxAScanArea + kRecordHeaderSize + kMaxCScanArea);
static_assert(kCommonBufferSize == 0x80BC28);

enum class RecordKind : uint8_t { CScan = 16, AScan = 17, AScanVideo = 18 };
enum class AcquisitionMode : uint32_t { Conventional = 1111001, Video = 2222002 };

// Writes a record header with the given payload length, configuration counter and item count.
void WriteRecordHeader(uint8_t* header, RecordKind kind, uint32_t length, uint32_t counter, uint32_t items);

class CStreamBanks {
 public:
  // `buffer` is the whole common buffer (kCommonBufferSize bytes).
  explicit CStreamBanks(std::span<uint8_t> buffer);

  // Lays the banks out for records of these sizes (0 while unknown) and writes both headers into
  // both banks.
  void Configure(AcquisitionMode mode, uint32_t bytesPerAScan, uint32_t bytesPerCScan);
  uint32_t AScansPerBank() const { return m_aScansPerBank; }
  uint32_t CScansPerBank() const { return m_cScansPerBank; }
  size_t AScanAreaSize() const { return m_aScanArea; }
  size_t CScanAreaSize() const { return m_cScanArea; }
  size_t CScanHeaderOffset() const { return kAScanHeaderOffset + kRecordHeaderSize + m_aScanArea; }

  // Bank 0 for both streams again; and every word count cleared.
  void SelectFirstBanks();
  void ClearWordCounts();
  // A stream keeps its bank while that bank holds data, else takes the other when it does; false
  // when neither stream has a bank with data.
  bool SelectBanks();
  bool AnyBankHoldsData() const;
  int SelectedAScanBank() const { return m_selected[0]; }
  int SelectedCScanBank() const { return m_selected[1]; }

  // Sends the selected banks: the C-scan record when its client is connected, then the A-scan
  // record on the A-scan socket (conventional) or the video socket. A count beyond its area is
  // dropped; every bank that held data is emptied, taken or not; a failed send lets that client go.
  void SendSelectedBanks(uint32_t configurationCounter, CSocketConnectionThread* cscan,
                         CSocketConnectionThread* ascan, CSocketConnectionThread* ascanVideo);

  // The word count of a stream (0 A-scan, 1 C-scan) in a bank.
  uint32_t WordCount(int bank, int stream) const;
  void SetWordCount(int bank, int stream, uint32_t words);
  uint8_t* Bank(int bank) { return m_buffer.data() + static_cast<size_t>(bank) * kBankSize; }

 private:
  std::span<uint8_t> m_buffer;
  AcquisitionMode m_mode = AcquisitionMode::Conventional;
  uint32_t m_bytesPerAScan = 0, m_bytesPerCScan = 0;
  uint32_t m_aScansPerBank = kItemsWhileSizeUnknown, m_cScansPerBank = kItemsWhileSizeUnknown;
  size_t m_aScanArea = 0, m_cScanArea = 0;
  int m_selected[2] = {0, 0};  // per stream; -1 when the stream has nothing to send
};

}  // namespace hostserver
