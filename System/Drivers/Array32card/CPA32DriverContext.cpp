/*
 * Drives the channel banks of the module through board registers. Construction counts the banks,
 * and Open then builds the status block and voltage list before it sets up the first two beams,
 * because a beam's start values draw on that list. Read and Write copy bytes between a caller's
 * buffer and the selected window. The pulse width, gain and power code recomputes its results from
 * what the beam records and registers hold at that moment, so the order of register writes matters
 * throughout.
 */
#include "System/Drivers/Array32card/BeamFormat.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "System/Drivers/Moduledriver/RecordBytes.h"

using acqdriver::AcqRequest;
using acqdriver::Put;

namespace {

// Tenths of dB by the number of receiving channels of a beam, 0 to 64.
constexpr WORD kElementCountGain[65] = {
    0,   481, 461, 426, 401, 381, 366, 352, 341, 330, 321, 313, 305, 298, 292, 286, 280,
    275, 270, 265, 261, 257, 253, 249, 245, 242, 238, 235, 232, 229, 226, 223, 220, 217,
    215, 212, 210, 208, 205, 203, 201, 199, 196, 194, 192, 191, 189, 187, 185, 183, 181,
    180, 178, 176, 175, 173, 172, 170, 168, 167, 166, 164, 163, 161, 160};

}  // namespace

using namespace beamformat;

CPA32DriverContext::CPA32DriverContext(std::shared_ptr<acqdriver::GeneralIoPort> generalIo,
                                       std::shared_ptr<acqdriver::ModuleIdentityPort> identity)
    : CPA32BoardDevice(std::move(generalIo), std::move(identity)) {
  if (GetStatus() != kAcqOk) return;
  // Each set bit among the three adds a bank to the one that is there in any case, so 011 gives 3
  // banks and the range is 1 to 4.
  m_banks = 1 + std::popcount(GeneralBits(0x1C, 4, 3));
  m_familyCode = kAcqFamilyPhasedArray;
  if (!RequestState(eReady)) SetStatus(kAcqStateRefused - kAcqStatusBase);
}

CPA32DriverContext::~CPA32DriverContext() = default;

// ---- life cycle

bool CPA32DriverContext::Open() {
  if (!CPA32BoardDevice::Open()) return false;
  // With no window selected, Read and Write refuse every transfer until one is chosen.
  m_window = 0;
  m_windowStart = m_windowEnd = 0;
  for (unsigned b = 0; b < m_banks; ++b) SetBank(b, 0x00, (Bank(b, 0x00) & ~0xFFu) | 1u << 16 | 1u << 31);
  // Must come before InitialiseBeam, which takes the starting voltage from the list filled here.
  BuildStatusBlock();
  InitialiseBeam(0);
  InitialiseBeam(1);
  // The reset bit is raised and dropped in two separate read-modify-write steps, which leaves the
  // register's other bits as they were.
  SetRegisterWord(kResetRegister, RegisterWord(kResetRegister) | 1);
  SetRegisterWord(kResetRegister, RegisterWord(kResetRegister) & ~1u);
  return true;
}

// Every bank gets the same two 128-byte tables. When identification failed, the record contents
// are not used and both tables are filled with 0xFF instead.
void CPA32DriverContext::LoadElementTables(bool failed) {
  BYTE table1[128], table2[128];
  if (failed) {
    std::memset(table1, 0xFF, sizeof table1);
    std::memset(table2, 0xFF, sizeof table2);
  } else {
    std::memcpy(table1, m_boardRecords[0] + 8, sizeof table1);
    std::memcpy(table2, m_boardRecords[0] + 136, sizeof table2);
  }
  for (unsigned b = 0; b < m_banks; ++b) {
    for (unsigned i = 0; i < 128; i += 4) {
      DWORD a, c;
      std::memcpy(&a, table1 + i, 4);
      std::memcpy(&c, table2 + i, 4);
      SetBank(b, 0x14 + i, a);
      SetBank(b, 0xA4 + i, c);
    }
  }
}

DWORD CPA32DriverContext::ChannelQuantity() const { return m_variant == 1 ? 0 : 16 * m_banks; }

// Variant 0 has one element per channel. Variants other than 0 and 1 spread 128 elements over
// fewer channels, so with two banks 32 channels serve 128 elements and several elements share a
// channel.
DWORD CPA32DriverContext::ElementQuantity() const {
  if (m_variant == 0) return 16 * m_banks;
  return m_variant == 1 ? 0 : 128;
}

void CPA32DriverContext::BuildStatusBlock() {
  std::memset(m_statusBlock, 0, sizeof m_statusBlock);
  Put<DWORD>(m_statusBlock, 0x00, 102300);
  Put<WORD>(m_statusBlock, 0x04, 256);
  Put<DWORD>(m_statusBlock, 0x08, 1);
  Put<WORD>(m_statusBlock, 0x0C, static_cast<WORD>(m_banks));
  Put<DWORD>(m_statusBlock, 0x10, kBeamRecords);
  Put<WORD>(m_statusBlock, 0x18, m_variant == 0 || m_variant == 2 ? 1 : 0);
  Put<WORD>(m_statusBlock, 0x1A, static_cast<WORD>(ElementQuantity()));
  Put<WORD>(m_statusBlock, 0x1C, static_cast<WORD>(ChannelQuantity()));
  Put<WORD>(m_statusBlock, 0x1E, 1);
  Put<DWORD>(m_statusBlock, 0x20, 1);
  m_voltageCount = 0;
  // Each entry pairs the volts with the index that selects them in the supply register. The
  // indices are not consecutive: 2 is skipped, so a list position must not be used as an index.
  auto add = [&](WORD volts, WORD index) {
    m_voltages[m_voltageCount][0] = volts;
    m_voltages[m_voltageCount][1] = index;
    ++m_voltageCount;
  };
  if (m_variant == 0) {
    add(50, 0), add(100, 1), add(200, 3);
  } else if (m_variant >= 2 && m_subType == 4) {
    add(40, 0), add(80, 1), add(m_option ? 115 : 130, 3);
  } else if (m_variant >= 2) {
    add(45, 0), add(90, 1);
  }
  Put<WORD>(m_statusBlock, 0x24, m_voltageCount);
  for (WORD k = 0; k < m_voltageCount; ++k) {
    Put<WORD>(m_statusBlock, 0x26 + 4 * k, m_voltages[k][0]);
    Put<WORD>(m_statusBlock, 0x28 + 4 * k, m_voltages[k][1]);
  }
  Put<DWORD>(m_statusBlock, 0x58, 1);
  Put<DWORD>(m_statusBlock, 0x5C, 530000);
  Put<DWORD>(m_statusBlock, 0x60, m_variant == 0 ? 23000000 : 21000000);
  m_matchingChannels = m_variant == 3;
  // Sub-type 4 gets no constants here because PowerLimit derives them from the present voltage on
  // each call.
  if (m_subType != 4) {
    if (ElementQuantity() == ChannelQuantity()) {
      const double k[5] = {7.0, 6.3999999999999995, 6.3, 37.5, 11.954 - (0.7 + 4.0 + 0.4)};
      std::copy(k, k + 5, m_k);
    } else {
      const double k[5] = {3.0, 10.6, 10.5, 47.0, 11.954 - (1.0 + 5.0 + 0.4)};
      std::copy(k, k + 5, m_k);
    }
  }
}

void CPA32DriverContext::ArmSubUnits() {
  for (unsigned b = 0; b < m_banks; ++b) SetBank(b, 0x00, Bank(b, 0x00) | 1u << 18);
}

// ---- stream side: the selected board-memory window

DWORD CPA32DriverContext::Read(void* buffer, DWORD size) {
  // A size of 0 with a null buffer is accepted and returns 0. Failure is 0xFFFFFFFF, not a short
  // count.
  if (m_window == 0 || size > kWindowLimit || (size && !buffer)) return static_cast<DWORD>(-1);
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD i = 0;
  for (; i + 4 <= size; i += 4) {
    DWORD word = RegisterWord(m_windowStart + i);
    std::memcpy(out + i, &word, 4);
  }
  // The one to three bytes left after the whole words go singly: a size of 10 moves two words,
  // then bytes 8 and 9.
  for (; i < size; ++i) out[i] = m_registers->Read8(m_windowStart + i);
  return size;
}

DWORD CPA32DriverContext::Write(const void* buffer, DWORD size) {
  if (m_window == 0 || size > kWindowLimit || (size && !buffer)) return static_cast<DWORD>(-1);
  const BYTE* in = static_cast<const BYTE*>(buffer);
  DWORD i = 0;
  for (; i + 4 <= size; i += 4) {
    DWORD word;
    std::memcpy(&word, in + i, 4);
    SetRegisterWord(m_windowStart + i, word);
  }
  for (; i < size; ++i) m_registers->Write8(m_windowStart + i, in[i]);
  return size;
}

// ---- pulse widths and voltages

DWORD CPA32DriverContext::CorrectedWidth(unsigned beam, DWORD width) const {
  // All thresholds below compare the held width, not the requested one. A request of 312 is held
  // as 300.
  DWORD w = HeldWidth(width);
  DWORD v = GeneralBits(0x10, 29, 2);
  bool f = (Beam(0, beam, 0x54) & 0xFF) == 0;
  DWORD channels = 16 * m_banks;
  // Index 2 has no correction, so a width of 1000 stays 1000 there.
  auto pick = [v](DWORD v0, DWORD v1, DWORD v3) -> DWORD { return v == 0 ? v0 : v == 1 ? v1 : v == 3 ? v3 : 0; };
  DWORD sub = 0;
  if (m_variant == 0) {
    sub = pick(125, 100, 75);
  } else if (m_subType != 4) {
    if (m_variant == 3) {
      DWORD one = f ? 125 : 150;
      sub = pick(175, one, one);
    } else {
      DWORD one = w > 490 ? 125 : w < 300 ? 0 : 100;
      sub = pick(w < 300 ? 0 : 150, one, one);
    }
  } else if (m_variant != 3) {
    if (m_option) {
      // With the option, 48 channels match neither branch and the width stays uncorrected.
      if (channels == 16) sub = pick(w < 375 ? 100 : 125, 75, 75);
      else if (channels == 32 || channels == 64) sub = pick(100, 75, 50);
    } else if (channels == 16) {
      sub = w < 300 ? 0 : pick(175, 150, 125);
    } else {
      sub = w < 300 ? 0 : pick(150, 125, 100);
    }
  } else if (!m_option) {
    sub = pick(f || w <= 400 ? 175 : 200, 150, 150);
  } else if (channels == 16) {
    DWORD one = w < 325 ? 100 : 125;
    // At index 0 a width of 325 loses 125 and gives 200 when f is set, but loses 150 and gives 175
    // when it is not.
    sub = pick(w < (f ? 350u : 325u) ? 125 : 150, one, one);
  } else if (channels == 64) {
    sub = f ? pick(w < 375 ? 125 : 150, w < 375 ? 100 : 125, 100)
            : pick(150, w < 325 ? 100 : 125, w < 375 ? 100 : 125);
  } else {
    // A request of 340 is held as 350. At index 3 without f that is no longer below 350, so 125
    // comes off and 225 remains.
    sub = f ? pick(w < 375 ? 125 : 150, w < 375 ? 100 : 125, w < 375 ? 100 : 125)
            : pick(w < 325 ? 125 : 150, w < 325 ? 100 : 125, w < 350 ? 100 : 125);
  }
  // The register cannot hold less than its 100 offset.
  return EncodeWidth(std::max<DWORD>(w - sub, 100));
}

DWORD CPA32DriverContext::ChannelWord(unsigned beam, DWORD txDelay, DWORD width, DWORD rxDelay,
                                      DWORD keep, bool tx, bool rx) const {
  // Starting from keep leaves the transmit fields alone when only the receive side is set, and the
  // other way round. Delays beyond the limits are cut, not refused: 102400 becomes 102375.
  DWORD word = keep;
  if (tx) {
    word = (word & ~(kTxField | kWidthField)) | EncodeDelay(std::min(txDelay, kTransmitDelayLimit)) |
           CorrectedWidth(beam, width);
  }
  if (rx) word = (word & ~kRxField) | EncodeReceive(std::min(rxDelay, kReceiveDelayLimit));
  return word;
}

void CPA32DriverContext::InitialiseBeam(unsigned beam) {
  if (beam >= kMaxContexts) return;
  PaceHold hold(*this);
  for (unsigned b = 0; b < m_banks; ++b)
    for (DWORD o = 0; o < kBeamRecordSize; o += 4) SetBeam(b, beam, o, 0);
  m_paFilterType[beam] = 0;
  m_paFilterNumber[beam] = 0;
  // Channel 0 of bank 0 both pulses (bit 16) and receives (bit 0).
  SetBeam(0, beam, 0x00, 0x10001);
  SetBeam(0, beam, 0x54, 0);
  // The lowest voltage of the module's list goes to the supply.
  if (m_voltageCount) ApplyPulserVoltage(static_cast<BYTE>(m_voltages[0][1]));
  SetCtx(beam, 15, 31, 1, 0);
  ApplyPaFilter(beam, 0, 0);
  m_pulseWidth[0][beam] = 1000;
  // ChannelWord reads the voltage index and word 0x54 back from the board, so this must follow the
  // voltage and record writes above.
  SetBeam(0, beam, 0x14, ChannelWord(beam, 0, 1000, 0, 0, true, true));
}

DWORD CPA32DriverContext::SumGainRegister(DWORD gain) {
  // Gain is in tenths of dB and 64 stands for 0 dB, so 200 (20 dB) gives 640. The cap at 482 keeps
  // the result, about 16450, inside the 16-bit field.
  return static_cast<DWORD>(std::lround(64.0 * std::pow(10.0, std::min<DWORD>(gain, 482) / 200.0)));
}

DWORD CPA32DriverContext::SumGainOf(DWORD reg) {
  // Zero has no logarithm. Values from 1 to 63 would come out negative and are raised to 0 below.
  if (reg == 0) return 0;
  return static_cast<DWORD>(std::max(0L, std::lround(200.0 * std::log10(reg / 64.0))));
}

WORD CPA32DriverContext::ElementCountGain(unsigned channels) {
  return kElementCountGain[std::min(channels, 64u)];
}

DWORD CPA32DriverContext::ReceivingChannels(unsigned beam) const {
  DWORD n = 0;
  for (unsigned b = 0; b < m_banks; ++b) n += std::popcount(Beam(b, beam, 0x00) & kRxMask);
  return n;
}

// Both ends of the beam range are included. The return value is the last beam's gain as decoded
// from its register value, so a given 500 reports 482. The mode and last gain are remembered once
// for the module, not per beam.
DWORD CPA32DriverContext::ApplySumGain(unsigned first, unsigned last, LawMode mode, WORD gain) {
  DWORD applied = 0;
  for (unsigned beam = first; beam <= last; ++beam) {
    DWORD g = mode == LawMode::Given ? gain : ElementCountGain(ReceivingChannels(beam));
    DWORD reg = SumGainRegister(g);
    SetCtx(beam, 16, 0, 16, reg);
    applied = SumGainOf(reg);
  }
  m_sumGainMode = mode == LawMode::Given ? 0 : 1;
  m_lastSumGain = static_cast<WORD>(applied);
  return applied;
}

void CPA32DriverContext::GateLevelChanged(unsigned beam, DWORD level) {
  for (unsigned b = 0; b < m_banks; ++b) {
    DWORD word = Beam(b, beam, 0x54);
    // Only bits 20 to 29 change. The low byte must survive, because CorrectedWidth and PowerLimit
    // choose their values by it.
    SetBeam(b, beam, 0x54, (word & ~(0x3FFu << 20)) | (level & 0x3FF) << 20);
  }
}

// ---- power limit

DWORD CPA32DriverContext::PowerLimit(DWORD, DWORD d, DWORD mode) {
  double n = 0, f = 0, w = 0;
  for (unsigned c = 0; c < Quantity() && c < kMaxContexts; ++c) {
    DWORD pulsing = 0;
    for (unsigned b = 0; b < m_banks; ++b) pulsing += std::popcount(Beam(b, c, 0x00) & kTxMask);
    n = std::max<double>(n, pulsing);
    // Adds up the firings of one pass over the beams: four beams, one of them with a field value
    // of 3, make 1 + 4 + 1 + 1 = 7.
    f += Ctx(c, 10, 28, 4) + 1;
    w = std::max<double>(w, m_pulseWidth[0][c] / 10.0);
  }
  if (mode) w = 100;
  double v = VoltsOf(static_cast<BYTE>(GeneralBits(0x10, 29, 2)));
  if (w == 0 || n == 0 || f == 0 || v == 0) return 0;
  double banks = m_banks, nc = 16.0 * m_banks;
  // These constants follow the voltage and bank count, so they are refreshed before the terms use
  // them.
  if (m_subType == 4) {
    m_k[0] = 0.114 * v;
    m_k[1] = m_k[4] = 65 - (22.7 + nc * 2.6 / 64 + nc * 10.5 / 64);
    m_k[2] = m_k[1] - 0.1;
    if (m_variant == 0) m_k[3] = 37.6;
    else if (m_variant == 2) m_k[3] = 45;
    else m_k[3] = (Beam(0, 0, 0x54) & 0xFF) ? 66 : 53;
  }
  const double k1 = m_k[0], k2 = m_k[1], k3 = m_k[2], k4 = m_k[3], k5 = m_k[4];
  double p = d * (4.536e-9 * banks + 2.805e-10 * n) + 4.536e-5 * banks + 4.2075e-7 * n;
  if (p == 0) return 0;
  // Energy grows with the square of the voltage: 20 channels at 115 V and 200 ns give 0.0529.
  double e = n * v * v * w * 1e-9;
  double k = mode ? k5 : k2;
  double s = 1.2 * (0.0315 * nc + 0.0495 * n) * e;
  double terms[4] = {k1 * k4 * 1e9 / (n * v * v * w), 2e9 / (1000 * w), (k3 - 0.504 * banks - 0.0495 * n) / p,
                     k4 * (k - (s + k * k4 * p) / (k4 * p + e)) / e};
  // A term beyond the pulsers' power at every rate holds the firing at the smallest rate rather
  // than wrapping round to a huge one.
  DWORD smallest = 0xFFFFFFFF;
  for (double t : terms) {
    // Clamping comes before the cast, since converting a double outside the DWORD range is
    // undefined.
    double held = std::isfinite(t) ? std::trunc(t) : 1.0;
    held = std::clamp(held, 1.0, 4294967295.0);
    smallest = std::min(smallest, static_cast<DWORD>(held));
  }
  // The rate is shared among the firings: 10000 over 7 gives 1428. The floor of 1 keeps a very low
  // limit from reading as 0, no limit.
  return std::max<DWORD>(smallest / static_cast<DWORD>(f), 1);
}
