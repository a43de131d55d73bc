// Generator frequency and drive level, probe balance with phase normalisation, DSP offset
// vectors and the acquisition rate of the eddy-current link.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Hxtiff.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;
using namespace setuplinks::ect;

namespace {

// The noise of the last DSP balance, by slot, shared by every link of the process.
struct NoisePair {
  SHORT real;
  SHORT imaginary;
};
// Indexed by context * 4 + entry, like the tables in the driver's replies. A balance on one link
// replaces the figures that another link would read.
NoisePair g_noise[CECTDrvLink::kSlots] = {};

constexpr LONG kLargestOffset = 9598;
constexpr DWORD kNoGroupElement = 10;

// Describes a single channel by its zero-based index. Callers pass the vector number to the DSP
// separately as channel + 1, so channel 0 uses vector 1.
TEctOffsetVectorDefinition OffsetVector(DWORD channel, LONG real, LONG imaginary) {
  TEctOffsetVectorDefinition definition{};
  definition.count = 1;
  definition.pairs[0][0] = 1;
  definition.pairs[0][1] = static_cast<WORD>(channel);
  definition.mode1 = 2;
  definition.mode2 = 2;
  definition.offset1 = real;
  definition.offset2 = imaginary;
  return definition;
}

}  // namespace

// Both pointers are in and out: they carry the request, then what the driver reports for the last
// context programmed. An error return leaves them untouched, although earlier contexts may already
// have the new frequency.
DWORD CECTDrvLink::SetGenFrequency2Drv(double* kHz, double* bandwidth, DWORD groupIndex, IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  // Adding 0.5 before truncation rounds to whole hertz: 12.3456 kHz becomes 12346.1, then 12346
  // Hz. The group's limits are truncated as well, so the clamped result stays whole.
  double f = std::trunc(*kHz * 1000.0 + 0.5);
  const double lower = std::trunc(group->GetLowerFrequencyValue());
  const double upper = std::trunc(group->GetUpperFrequencyValue());
  if (f < lower) f = lower;
  if (f > upper) f = upper;
  const DrvLinkECTGroup& record = m_Groups[groupIndex];
  BYTE reply[kReplySize];
  bool answered = false;
  for (unsigned c = record.wFirstContext; c <= record.wLastContext && c < kContexts; ++c) {
    BYTE in[16] = {};
    Write<WORD>(in, 0, static_cast<WORD>(c));
    Write<LONG>(in, 4, static_cast<LONG>(std::clamp(f, -2147483648.0, 2147483647.0)));
    Write<double>(in, 8, *bandwidth);
    if (DWORD status = Ask(kIoSetFrequency, in, sizeof in, reply)) return status;
    answered = true;
  }
  // The reply buffer is uninitialised until a request succeeds, so an empty context range must
  // keep the caller's values.
  if (answered) {
    *kHz = Read<DWORD>(reply, 12) * 0.001;
    *bandwidth = Read<double>(reply, 16);
  }
  return 0;
}

// The driver works with twice the caller's level in both directions: 1.5 is sent as 3.0, and a
// reported 3.0 comes back as 1.5.
DWORD CECTDrvLink::SetGenVoltage2Drv(double* level, DWORD groupIndex) {
  if (groupIndex >= kGroups) return kLinkFailure;
  const DrvLinkECTGroup& record = m_Groups[groupIndex];
  BYTE reply[kReplySize];
  bool answered = false;
  for (unsigned c = record.wFirstContext; c <= record.wLastContext && c < kContexts; ++c) {
    BYTE in[16] = {};
    Write<WORD>(in, 0, static_cast<WORD>(c));
    Write<double>(in, 8, *level * 2.0);
    if (DWORD status = Ask(kIoSetDriveLevel, in, sizeof in, reply)) return status;
    answered = true;
  }
  if (answered) *level = Read<double>(reply, 16) * 0.5;
  return 0;
}

// Returns an outcome, not a zero-for-success status: 4 when neither stage was requested, 3 when a
// stage completed, 1 when a hardware figure exceeds 0.9, 2 when a DSP offset was rejected, 5 for a
// driver or normalisation failure and 6 for a DSP refusal. The DSP stage sets the code afresh.
DWORD CECTDrvLink::Balance2Drv(int hardware, int dsp, IProbeECT* probePtr, int normalise, double angle) {
  IProbeECTPtr probe(probePtr);
  DWORD code = 4;
  if (DspEctSetOffsetVector(0, 4, 2, nullptr).status) return 6;
  // Cleared only once the DSP has accepted the command above, so a refusal leaves the stored
  // offsets as they were.
  std::memset(m_lBalanceOffset, 0, sizeof m_lBalanceOffset);
  std::vector<BYTE> reply(kReplySize);

  if (hardware) {
    code = 3;
    DWORD status = 0;
    if (!m_bGen2Used) {
      status = Ask(kIoBalance, nullptr, 0, reply.data());
    } else {
      BYTE in[kSecondGeneratorBalanceSize] = {};
      bool groupSeen[kGroups + 1] = {};
      for (unsigned c = 0; c < kContexts; ++c) {
        for (unsigned e = 0; e < kEntries; ++e) {
          const DrvLinkECTSlot& slot = m_Slots[e][c];
          if (slot.dwGroupNumber == 0 || slot.dwGroupNumber > kGroups) continue;
          // Context 2, entry 3 gives slot 11: its flags lie at bytes 44 and 300, while the level
          // is per context, at byte 528.
          const unsigned s = c * kEntries + e;
          const double level = probe->GetProbeECTSectorValue(slot.dwGroupNumber - 1)->GetInjectionValue();
          Write<double>(in, 512 + 8 * c, level);
          Write<DWORD>(in, 256 + 4 * s, slot.bGen2);
          // The flag in the first table is set on just the first slot found for each group that
          // has bGen2 set.
          if (slot.bGen2 && !groupSeen[slot.dwGroupNumber]) {
            groupSeen[slot.dwGroupNumber] = true;
            Write<DWORD>(in, 4 * s, 1);
          }
        }
      }
      status = Ask(kIoBalanceSecondGenerator, in, sizeof in, reply.data());
    }
    if (status) return 5;
    for (unsigned c = 0; c < m_wContextQty; ++c)
      for (unsigned e = 0; e < kEntries; ++e)
        if (m_Slots[e][c].dwGroupNumber != 0 && Read<double>(reply.data(), 8 + 8 * (c * kEntries + e)) > 0.9) code = 1;
    if (normalise) {
      double phases[kContexts][kEntries];
      // The 64 doubles tested above fill bytes 8 to 519. The phases follow from 520 and end
      // exactly at the 1032-byte reply size.
      for (unsigned s = 0; s < kSlots; ++s) phases[s / kEntries][s % kEntries] = Read<double>(reply.data(), 520 + 8 * s);
      if (NormaliseSignal(angle, phases, probe)) return 5;
    }
  }

  if (dsp) {
    code = 3;
    // Clearing first means that a failed read leaves zero noise instead of figures from an earlier
    // balance.
    ClearNoiseInfo();
    const DWORD offsetsWord = 1, noiseWord = 0;
    if (Ask(kIoReadBalanceOffsets, &offsetsWord, sizeof offsetsWord, reply.data())) return 5;
    // Needs its own buffer because the offsets in reply are still used in the loop below.
    std::vector<BYTE> noise(kReplySize);
    if (Ask(kIoReadBalanceOffsets, &noiseWord, sizeof noiseWord, noise.data())) return 5;
    for (unsigned s = 0; s < kSlots; ++s)
      g_noise[s] = {Read<SHORT>(noise.data(), 8 + 4 * s), Read<SHORT>(noise.data(), 10 + 4 * s)};
    // k is the DSP channel and advances for every entry in the entry mask, even if its slot is
    // free, whereas reply positions count all four entries. With entries 0 and 2 in the mask,
    // context 1, entry 2 is channel 3 but slot 6.
    unsigned k = 0;
    for (unsigned c = 0; c < m_wContextQty; ++c) {
      for (unsigned e = 0; e < kEntries; ++e) {
        const DrvLinkECTSlot& slot = m_Slots[e][c];
        if (slot.dwGroupNumber != 0 && slot.dwGroupNumber <= kGroups && k < kChannels) {
          const DWORD g = slot.dwGroupNumber - 1;
          IProbeECTSectorPtr sector = probe->GetProbeECTSectorValue(g);
          const unsigned s = c * kEntries + e;
          const LONG real = Read<SHORT>(reply.data(), 8 + 4 * s) + sector->GetOffsetRealValue();
          const LONG imaginary = Read<SHORT>(reply.data(), 10 + 4 * s) + sector->GetOffsetImagValue();
          if (std::labs(real) > kLargestOffset && std::labs(imaginary) > kLargestOffset) {
            code = 2;
          } else {
            const TEctOffsetVectorDefinition definition = OffsetVector(k, real, imaginary);
            if (DspEctSetOffsetVector(k + 1, 1, 2, &definition).status) return 6;
            m_lBalanceOffset[g][k][0] = imaginary;
            m_lBalanceOffset[g][k][1] = real;
            const ULONG n = std::min<ULONG>(sector->GetProbeECTElementQtyValue(), kElements);
            // Finds the element laid out on this channel, so the setup holds the same offsets as
            // the DSP and the link's table.
            for (ULONG j = 0; j < n; ++j) {
              if (m_Groups[g].dwChannelID[j] != k) continue;
              IProbeECTElementPtr element = sector->GetProbeECTElementValue(j);
              Put(element->SetBalanceOffsetImag(imaginary));
              Put(element->SetBalanceOffsetReal(real));
              break;
            }
          }
        }
        if (m_wEntryMask & (1u << e)) ++k;
      }
    }
  }
  return code;
}

// Derives each element's index by counting slots in context order, restarting when the group
// number changes; groups 1, 1, 2, 2 give elements 0, 1, 0, 1. This relies on a group's slots
// following one another, though free slots between them do no harm.
DWORD CECTDrvLink::NormaliseSignal(double angle, const double (*phases)[kEntries], IProbeECT* probePtr) {
  IProbeECTPtr probe(probePtr);
  DWORD previous = 0;
  DWORD n = 0;
  for (unsigned c = 0; c < m_wContextQty; ++c) {
    for (unsigned e = 0; e < kEntries; ++e) {
      const DWORD g = m_Slots[e][c].dwGroupNumber;
      if (g == 0) continue;
      if (g > kGroups) return kLinkFailure;
      n = g == previous ? n + 1 : 0;
      previous = g;
      // Phases arrive in radians and the angle is in degrees: a phase of pi/2 with an angle of 40
      // gives a rotation of -50.
      const double rotation = angle - phases[c][e] * 180.0 / kPi;
      if (DWORD status = SetChannelRotation2Drv(rotation, g - 1, n, probe->GetProbeECTSectorValue(g - 1)))
        return status;
    }
  }
  return 0;
}

// Gives the largest vector length, so a pair of 3 and 4 counts as 5; after a clear the result is
// 0.
double CECTDrvLink::GetNoiseInfo() {
  double largest = 0.0;
  for (const NoisePair& pair : g_noise)
    largest = std::max(largest, std::hypot(static_cast<double>(pair.real), static_cast<double>(pair.imaginary)));
  return largest;
}

void CECTDrvLink::ClearNoiseInfo() { std::memset(g_noise, 0, sizeof g_noise); }

// Offsets are relative to the last balance. The stored balance values are read but not changed, so
// repeated calls replace one another instead of accumulating.
DWORD CECTDrvLink::SetGroupOffset2Drv(LONG real, LONG imaginary, DWORD groupIndex, DWORD elementQty) {
  if (elementQty == 0) return kNoGroupElement;
  if (groupIndex >= kGroups || elementQty > kElements) return kLinkFailure;
  DWORD status = 0;
  for (DWORD j = 0; j < elementQty; ++j) {
    const DWORD k = m_Groups[groupIndex].dwChannelID[j];
    if (k >= kChannels) return kLinkFailure;
    // The table holds the imaginary part at index 0 and the real part at index 1.
    const LONG r = m_lBalanceOffset[groupIndex][k][1] + real;
    const LONG i = m_lBalanceOffset[groupIndex][k][0] + imaginary;
    const TEctOffsetVectorDefinition definition = OffsetVector(k, r, i);
    status = DspEctSetOffsetVector(k + 1, 3, 2, &definition).status;
    if (status == 0 && (r != 0 || i != 0)) status = DspEctSetOffsetVector(k + 1, 1, 2, &definition).status;
  }
  return status;
}

DWORD CECTDrvLink::SetPaceFrequency2Drv(double hz, ISetupECT* setup) {
  DWORD applied = 0;
  // The rate is cut to whole hertz and clamped before the cast, since converting an out-of-range
  // double to DWORD is undefined; 250.7 is sent as 250.
  const DWORD status = SetPaceFrequency(static_cast<DWORD>(std::clamp(std::trunc(hz), 0.0, 4294967295.0)), &applied);
  Put(ISetupECTPtr(setup)->SetFreqAcqClock(hz));
  return status;
}

// On entry hz holds the requested rate, on success the rate to follow. The flag behind changed is
// only ever set to 1, so the caller must clear it beforehand.
DWORD CECTDrvLink::GetMaxAcqRate(DWORD* hz, ISetupECT* setup, int* changed,
                                 const CECTDrvLinkExternData::eSynchronizationMode& mode) {
  TEctAcqRateStatus rate{{*hz, 0, 0}};
  if (DWORD status = DspEctSetAcqRateLimiter(m_hDriver, &rate)) return status;
  m_dwDspRateLimiterHz = rate.words[1];
  // Keeps two percent below the limiter's figure: 1005 gives 984.9, cut to 984.
  const DWORD followed = static_cast<DWORD>(std::trunc(rate.words[0] * 0.98));
  // A pace of 0 Hz would stop the acquisition: the limiter gave no usable figure.
  if (followed == 0) return kEctRateNoFigures;
  *hz = followed;
  DWORD current = 0;
  DWORD status = GetPaceFrequency(&current);
  const bool timed = mode == CECTDrvLinkExternData::eSyncTime || mode == CECTDrvLinkExternData::eSyncEncoder1 ||
                     mode == CECTDrvLinkExternData::eSyncEncoder2;
  // In the three timed modes the pace is only lowered, and only if the current one could be read:
  // with a limit of 980, a pace of 1200 drops to 980 but 500 stays. In the remaining mode it
  // follows the limit both ways, so 500 rises to 980.
  if ((followed != current && !timed) || (followed < current && status == 0)) {
    DWORD applied = 0;
    status = SetPaceFrequency(followed, &applied);
    if (timed) Put(ISetupECTPtr(setup)->SetFreqAcqClock(followed));
    if (applied != current) *changed = 1;
  }
  return status;
}
