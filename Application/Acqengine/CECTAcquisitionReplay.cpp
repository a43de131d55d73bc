// Export of the eddy-current raw storage into a data file, its reload, and the replay that sends
// the stored raw parts through the DSP again so that the acquisition thread rebuilds the X/Y
// planes and alarm words with the current settings.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

namespace {

using acq::Nearest;

constexpr long kFail = static_cast<long>(0x80004005);
constexpr long kInvalidArg = static_cast<long>(0x80070057);
constexpr unsigned long kTextExporting = 2002, kTextImporting = 2009, kTextProcessing = 2010, kTextTooLarge = 2003;

void Store32(BYTE* at, std::uint32_t value) { std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(at)).store(value); }
void Store16(BYTE* at, std::uint16_t value) { std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(at)).store(value); }

}  // namespace

long CECTAcquisition::ExportRawData(acq::EctDataFile* file, int) {
  if (!file) return kFail;
  const unsigned long size = GetDataPartSize();
  unsigned long position = 0;
  if (!m_pRawStorage || size == 0 || !file->Allocate(size, &position)) return kFail;
  // A file saved locally is mapped and written in place; one saved over the network, through
  // its stream.
  BYTE* view = file->View();
  FILE* stream = view ? nullptr : file->Stream();
  if (!view && (!stream || std::fseek(stream, static_cast<long>(position), SEEK_SET) != 0)) return kFail;
  if (m_progress) m_progress->Open(kTextExporting, static_cast<long>(size));
  // Cells go out in raw-storage order, row by row, a row at a time.
  const unsigned long chunk = std::max(1ul, m_columns) * m_ulRawCycleByteQty;
  for (unsigned long done = 0; done < size;) {
    const unsigned long bytes = std::min(chunk, size - done);
    if (view) {
      std::memcpy(view + position + done, m_pRawStorage + done, bytes);
    } else if (std::fwrite(m_pRawStorage + done, 1, bytes, stream) != bytes) {
      return kFail;
    }
    done += bytes;
    if (m_progress) m_progress->SetPosition(static_cast<long>(done));
  }
  if (stream && std::fflush(stream) != 0) return kFail;
  return file->ReplaceItemValue(acq::kTagEctPrimaryData, position) ? S_OK : kFail;
}

long CECTAcquisition::Reload(acq::EctDataFile* file, bool loadData, unsigned long dataSize) {
  if (!file) return kInvalidArg;
  // The storage is laid out anew for the current patch and held still: a pause keeps the DSP
  // and the pace off while the block is read, and the replay that follows resumes it.
  if (IsCreated()) {
    Stop();
    if (!IsPaused()) Pause();
    Start(false);
  }
  if (!loadData) return kFail;
  if (dataSize > m_storageNeeded) {
    if (m_progress) m_progress->Warn(kTextTooLarge);
    return kFail;
  }
  FILE* stream = file->Stream();
  if (!stream) {
    ReportFatalError(u"ECTFileIO", acq::kFatalEctReloadStream);
    return kFail;
  }
  const unsigned long position = file->ItemValue(acq::kTagEctPrimaryData);
  if (position != 0) {
    if (!m_pRawStorage) return kFail;
    const unsigned long size = GetDataPartSize();
    if (ReadPrimaryBuffer(m_pRawStorage, position, stream, size, m_ulRawCycleByteQty, kTextImporting, m_progress) != 0) {
      // A block cut short leaves no half of it behind.
      std::memset(m_pRawStorage, kNoDataByte, size);
      return kFail;
    }
  }
  if (m_dataLink) m_dataLink->SetNewDataPosition(file->LastAcquiredPosition(), false);
  SetAcquisitionQuantity(file->AcquisitionQuantity());
  return S_OK;
}

void CECTAcquisition::PublishPlaybackHalf(int half, unsigned long cycles) {
  Store32(m_playbackCounts, 0);
  Store32(m_playbackCounts + kCountSlotBytes, 0);
  Store32(m_playbackCounts + half * kCountSlotBytes, static_cast<std::uint32_t>(cycles));
}

void CECTAcquisition::SendBackDSPData(int restore) {
  if (GetAcquisitionQuantity() == 0 && restore) return;
  if (!CommonBuffer() || !m_pRawStorage || !m_playbackCounts || m_playbackCyclesPerHalf == 0 || m_columns == 0 ||
      m_ulRawRowQty == 0) {
    return;
  }
  const POINT rememberedPosition = GetPatchLastPointInBuffer();
  const unsigned long rememberedQty = GetAcquisitionQuantity();
  double rate = m_pECTDrvLink ? m_pECTDrvLink->GetDspRateLimiterHz() : 0.0;
  if (!(rate >= 1.0)) rate = 1.0;  // a rate of 0 would divide the progress by zero

  // The playback must not mix with acquired cycles: the acquisition holds still until the
  // replay resumes it.
  if (!IsPaused()) Pause();
  m_secondAcquisitionCount = 0;
  m_bReplayRunning = 1;
  Store16(CommonBuffer(), 0);
  Store16(CommonBuffer() + kCountSlotBytes, 0);
  if (m_pXYStorage) std::memset(m_pXYStorage, kNoDataByte, static_cast<size_t>(m_ulPlaneQty) * m_columns * m_rows * 8);
  Resume();

  const bool topTurn = IsTopTurnMode();
  unsigned long q = 0;
  if (IsTwoAxisMode() || topTurn) q = m_columns * m_rows + (topTurn ? m_ulRawRowQty : 0);
  else if (IsOneLineMode()) q = m_columns;

  Store32(m_playbackCounts, 0);
  Store32(m_playbackCounts + kCountSlotBytes, 0);
  Store32(CommonBuffer(), 0);
  Store32(CommonBuffer() + kCountSlotBytes, 0);
  if (!m_module->DspStartPlayBack()) ReportFatalError(u"ECTThreadFunctions", acq::kFatalEctPlaybackStart);
  ResetEvent(m_events[evSpare]);

  unsigned long c0 = 0;
  if (topTurn) {
    if (IsTopTurnScrolled()) c0 = static_cast<unsigned long>(m_ReplayRestorePosition.x + 2) % m_columns;
  } else if (m_scanMode == acq::eTimeOff) {
    // A strip stores each cycle at the column its count reaches, the replayed ones too: the
    // sending starts at the column the next cycle takes, the oldest one, so that every column
    // gets its own cycle back. The restore position would be stale before the first restoring
    // replay and after a reload.
    const double perCell = m_patch.cyclesPerCell > 0 ? m_patch.cyclesPerCell : 1.0;
    c0 = static_cast<unsigned long>(std::max(0l, Nearest(GetAcquisitionQuantity() / perCell))) % m_columns;
    const unsigned long filled = static_cast<unsigned long>(GetAcquisitionQuantity() / perCell);
    if (filled < m_columns && restore) {
      q = filled;
      c0 = 0;
      SetAcquisitionQuantity(0);
    }
  }
  m_TopTurn.Reset();

  const long seconds = Nearest(q / rate);
  const bool showProgress = seconds >= 3 && m_progress;
  if (showProgress) {
    m_progress->Open(kTextProcessing, seconds);
    m_progress->SetPosition(0);
  }

  // The delay lines hold back cycles: they are sent again to flush them.
  q += ResetGroupSettling(true);

  const unsigned long rawBytes = m_ulRawCycleByteQty;
  int half = 0;
  unsigned long packed = 0;
  bool firstHalf = true;
  bool wentBack = false;
  unsigned long columnStep = 0, rowStep = 0;
  const unsigned long rateStep = static_cast<unsigned long>(rate);
  for (unsigned long k = 0; k < q;) {
    const unsigned long column = (c0 + columnStep) % m_columns;
    const unsigned long row = rowStep;
    if (++rowStep >= m_ulRawRowQty) {
      rowStep = 0;
      ++columnStep;
    }
    if (topTurn && !wentBack && k + m_ulRawRowQty == q && k >= m_ulRawRowQty) {
      k -= m_ulRawRowQty;
      wentBack = true;
    }
    const BYTE* cell = m_pRawStorage + (static_cast<size_t>(row) * m_columns + column) * rawBytes;
    if (cell[0] != kNoDataByte) {
      std::memcpy(m_playbackHalfA + half * m_playbackHalfBytes + packed * rawBytes, cell, rawBytes);
      ++packed;
    }
    ++k;
    // A cancelled progress sends what is packed and ends the replay.
    if (showProgress && k % rateStep == 0 && !m_progress->SetPosition(Nearest(k / rate))) k = q;
    if ((packed == m_playbackCyclesPerHalf || k >= q) && packed != 0) {
      if (!firstHalf) {
        // The DSP takes the next half once the acquisition thread has stored the last one; a
        // DSP that stops answering ends the replay instead of holding the caller for ever.
        if (WaitForSingleObject(m_events[evSpare], m_replayWaitMs) != WAIT_OBJECT_0) {
          ReportFatalError(u"ECTThreadFunctions", acq::kFatalEctPlaybackWait);
          break;
        }
      }
      firstHalf = false;
      PublishPlaybackHalf(half, packed);
      packed = 0;
      half ^= 1;
    }
  }
  WaitForSingleObject(m_events[evSpare], m_replayFinalWaitMs);
  ResetEvent(m_events[evSpare]);
  Store32(m_playbackCounts, 0);
  Store32(m_playbackCounts + kCountSlotBytes, 0);
  m_module->DspStopPlayBack();

  if (restore) {
    m_ReplayRestorePosition = rememberedPosition;
    SetAcquisitionQuantity(rememberedQty);
    m_secondAcquisitionCount = rememberedQty;
  }
  if (showProgress) m_progress->SetPosition(seconds);
  Pause();
  m_bReplayRunning = 0;
}
