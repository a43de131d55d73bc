/*
 * Brings up the phased-array layer on top of the acquisition board and keeps its registers in step
 * with the number of contexts. Opening runs the base first, then sets the board register, resets
 * two contexts and builds the record that later answers element and sharing questions. The board
 * register is shared state: its low byte is the context count less one and bit 9 the voltage,
 * which both the pulse width code and the power limit read. Writes to it therefore read it first
 * and change only their own bits.
 */
#include "System/Drivers/Arraycard/CPABoard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Drivers/Moduledriver/RecordBytes.h"

using acqdriver::Put;

namespace {

AcqBoardLayout PhasedArrayLayout() { return AcqBoardLayout{}; }

}  // namespace

CPABoard::CPABoard(std::shared_ptr<acqdriver::GeneralIoPort> generalIo,
                   std::shared_ptr<acqdriver::ModuleIdentityPort> identity)
    : CAcqBoard(PhasedArrayLayout(), std::move(generalIo), std::move(identity)) {
  // A board whose windows did not map stays short of ready, so that every open fails.
  if (GetStatus() != kAcqOk) return;
  m_paBoardCount = 1;
  m_familyCode = kAcqFamilyPhasedArray;
  // Status values are held relative to kAcqStatusBase, hence the subtraction.
  if (!RequestState(eReady)) SetStatus(kAcqStateRefused - kAcqStatusBase);
}

CPABoard::~CPABoard() = default;

// Blocks of 88 bytes follow each other from 0x8000, so context 1, word 5 lies at 0x8000 + 88 + 20
// = 0x806C.
DWORD CPABoard::PaContextWord(unsigned context, unsigned word) const {
  return RegisterWord(kPaContextBlocks + kPaContextBlockSize * context + 4 * word);
}

void CPABoard::SetPaContextWord(unsigned context, unsigned word, DWORD value) {
  SetRegisterWord(kPaContextBlocks + kPaContextBlockSize * context + 4 * word, value);
}

// Rounds the width down to a step of 25 within 250 to 5000, then turns it into a code of at least
// 100, which the register encoding relies on. The voltage bit matters only for short widths: 350
// gives 150 at high voltage and 125 otherwise, while 1000 gives 775 under both.
DWORD CPABoard::PaPulseWidthCode(DWORD w) const {
  w = std::clamp<DWORD>(w / 25 * 25, 250, 5000);
  bool high = (RegisterWord(kPaBoardRegisters) >> 9) & 1;
  if (high) {
    if (w == 250 || w == 275) return 100;
    if (w == 300 || w == 325) return 125;
    if (w == 350) return 150;
    if (w == 375) return 175;
    return w - 225;
  }
  if (w == 250 || w == 275 || w == 300) return 100;
  if (w == 325 || w == 350) return 125;
  return w - 225;
}

// Leaves the context with channel 0 on in both directions, no element selected and no delay. The
// voltage bit belongs to the whole board, so resetting one context affects the others too.
void CPABoard::ResetPaContext(unsigned n) {
  if (n >= kMaxContexts) return;
  for (unsigned w = 0; w < kPaContextWords; ++w) SetPaContextWord(n, w, 0);
  m_filterKind[0][n] = 0;
  m_filterValue[0][n] = 0;
  SetPaContextWord(n, 0, 0x00010001);
  SetPaContextWord(n, 21, 0);
  // The voltage code goes back to the lowest the board has.
  SetVoltageCode(0);
  SetContextBits(0, n, 11, 31, 1, 0);
  SetContextBits(0, n, 11, 16, 14, 0);
  SetContextBits(0, n, 6, 25, 2, 0);
  m_pulseWidth[0][n] = 1000;
  DWORD widthCode = PaPulseWidthCode(1000);
  // For code 775 the coarse part is (775 - 100) / 100 = 6 and the fine part 75 / 25 = 3, giving
  // 0xC1800.
  DWORD channel = ((widthCode - 100) / 100) << 10 | ((widthCode % 100) / 25) << 18;
  SetPaContextWord(n, 5, channel);
}

bool CPABoard::Open() {
  if (!CAcqBoard::Open()) return false;
  DWORD board = RegisterWord(kPaBoardRegisters);
  // A low byte of 0 stands for one context.
  SetRegisterWord(kPaBoardRegisters, (board & ~0xFFu) | (1u << 8));
  std::memset(m_sumAutomatic, 0, sizeof m_sumAutomatic);
  std::memset(m_sumGain, 0, sizeof m_sumGain);
  ResetPaContext(0);
  ResetPaContext(1);
  FillPhasedArrayRecord();
  return true;
}

bool CPABoard::Close() { return CAcqBoard::Close(); }

void CPABoard::LoadBoardCalibration() {
  BYTE tableA[128], tableB[128];
  BYTE byteA, byteB;
  // Without valid module information the tables are filled with 0xFF and the revision is taken as
  // 66, which selects the older filter values.
  if (m_moduleValid) {
    std::memcpy(&m_hardwareRevision, m_moduleInformation + 22, sizeof m_hardwareRevision);
    std::memcpy(tableA, m_boardRecords[0] + 8, sizeof tableA);
    std::memcpy(tableB, m_boardRecords[0] + 136, sizeof tableB);
    byteA = m_boardRecords[1][8];
    byteB = m_boardRecords[1][9];
  } else {
    std::memset(tableA, 0xFF, sizeof tableA);
    std::memset(tableB, 0xFF, sizeof tableB);
    std::memset(m_boardRecords[0], 0, 16);
    m_hardwareRevision = 66;
    byteA = 0xFF;
    byteB = 0;
  }
  // Each board gets both tables as 32 words, the first from 0x04 and the second from 0x94; boards
  // lie 0x200000 apart.
  for (unsigned b = 0; b < m_paBoardCount; ++b) {
    DWORD base = kPaBoardRegisters + b * 0x200000;
    for (unsigned i = 0; i < 128; i += 4) {
      DWORD a, bb;
      std::memcpy(&a, tableA + i, 4);
      std::memcpy(&bb, tableB + i, 4);
      SetRegisterWord(base + 0x04 + i, a);
      SetRegisterWord(base + 0x94 + i, bb);
    }
  }
  for (unsigned s = 0; s < kSubUnits; ++s) {
    SetModuleBits(s, 9, 0, 8, byteA);
    SetModuleBits(s, 11, 0, 8, byteB);
  }
}

void CPABoard::FillPhasedArrayRecord() {
  std::memset(m_paRecord, 0, sizeof m_paRecord);
  Put<DWORD>(m_paRecord, 0, 102300);
  Put<WORD>(m_paRecord, 4, 256);
  Put<WORD>(m_paRecord, 24, m_moduleInformation[58] == 1 ? 0 : 1);
  BYTE kind = m_moduleInformation[20];
  WORD elements = (kind == 126 || kind == 12) ? 16 : kind == 127 ? 64 : 128;
  Put<WORD>(m_paRecord, 26, elements);
  Put<WORD>(m_paRecord, 28, static_cast<WORD>(16 * m_paBoardCount));
  Put<WORD>(m_paRecord, 30, 1);
  Put<DWORD>(m_paRecord, 32, 1);
  // Voltage pairs (volts, voltage code): the code is the board's high-voltage bit.
  const std::vector<WORD> volts = PaPulserVoltages(m_hardwareRevision);
  Put<WORD>(m_paRecord, 36, static_cast<WORD>(volts.size()));
  // Pairs take 4 bytes each from offset 38 and the next fixed field is at 88, so at most twelve
  // fit.
  for (size_t k = 0; k < volts.size(); ++k) {
    Put<WORD>(m_paRecord, 38 + 4 * k, volts[k]);
    Put<WORD>(m_paRecord, 40 + 4 * k, volts[k] == kPaHighPulserVoltage ? 1 : 0);
  }
  if (volts.size() > 1) Put<DWORD>(m_paRecord, 88, 1);
  Put<DWORD>(m_paRecord, 92, 500000);
  Put<DWORD>(m_paRecord, 96, 19000000);
}

void CPABoard::FillCapabilities() {
  CAcqBoard::FillCapabilities();
  if (m_moduleInformation[58] == 1) m_capabilities.elementSharing = 0;
}

DWORD CPABoard::SetContextQuantity(unsigned subUnit, DWORD quantity) {
  if (quantity > kMaxContexts) return kAcqOutOfRange;
  // One stop around both layers: the acquisition board then finds the pace already stopped.
  PaceHold hold(*this);
  DWORD board = RegisterWord(kPaBoardRegisters);
  if (quantity == 0) {
    ResetPaContext(0);
    SetRegisterWord(kPaBoardRegisters, board & ~0xFFu);
  } else {
    // Contexts already in use keep their settings; only added ones are reset. Going from 1 to 3
    // resets contexts 1 and 2.
    for (DWORD c = (board & 0xFF) + 1; c < quantity; ++c) ResetPaContext(c);
    // Read afresh because ResetPaContext may have changed the voltage bit since the first read.
    SetRegisterWord(kPaBoardRegisters, (RegisterWord(kPaBoardRegisters) & ~0xFFu) | (quantity - 1));
  }
  return CAcqBoard::SetContextQuantity(subUnit, quantity);
}

DWORD CPABoard::PulserPowerLimit(double t, DWORD speedMode) {
  unsigned quantity = ContextQuantity(0);
  double pulsers = 0, firings = 0, width = 0;
  // The limit takes the worst case over the contexts, the most pulsers and the widest pulse, but
  // adds up their firings, since one sequence runs through them all.
  for (unsigned c = 0; c < quantity && c < kMaxContexts; ++c) {
    pulsers = std::max<double>(pulsers, std::popcount(PaContextWord(c, 0) >> 16));
    firings += 1 + ContextBits(0, c, acqcontext::kRepetitions);
    width = std::max<double>(width, m_pulseWidth[0][c]);
  }
  if (width == 0 || pulsers == 0 || firings == 0) return 0;
  double W = width / 10;
  double V = ((RegisterWord(kPaBoardRegisters) >> 9) & 1) ? 80.0 : 40.0;
  if (speedMode) W = 100;
  const double K1 = 2.3, K2 = 45.0, K3 = 7.4 - 0.1;
  const double Kt = speedMode ? 7.15 - (0.4 + 0.5 + 3.5) : 11.8 - (0.4 + 0.5 + 3.5);
  const double B = m_paBoardCount, N = pulsers;
  // With 40 volts, width 1000 (W = 100) and 16 pulsers the first bound is 40429 and the second
  // 20000, so the second wins; at 80 volts the first falls to 10107.
  double L = std::min(std::trunc(K1 * K2 * 1e9 / (V * V * W * N)), std::trunc(2e9 / (1000 * W)));
  double S = B * 16 * 0.2835 * t / 1e9 + B * 0.00016 * 0.2835 + N * 0.2805 * t / 1e9 + N * 4.2075e-7;
  if (S == 0) return 0;
  L = std::min(L, std::trunc((K3 - B * 16 * 0.0315 - N * 0.0495) / S));
  double E = V * V * W * N / 1e9;
  if (E == 0) return 0;
  double D = (Kt * K2 * S + E * 1.2 * (B * 16 * 0.0315 + N * 0.0495)) / (S * K2 + E);
  L = std::min(L, std::trunc((Kt - D) * K2 / E));
  // A board beyond its power at any rate still fires once per second rather than never.
  if (L < firings) return 1;
  // L counts single firings, so dividing by the firings of a sequence gives sequences: 5000 with 4
  // firings allows 1250. The test above also keeps a negative L from reaching the unsigned cast.
  return static_cast<DWORD>(L) / static_cast<DWORD>(firings);
}
