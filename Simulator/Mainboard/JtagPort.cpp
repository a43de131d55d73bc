/*
 * Simulates a JTAG port behind two registers: 0x4C carries the pins and the version handshake,
 * 0x48 the version word. Write compares each value with the previous one and hands a rising TCK to
 * RisingEdge, which acts for the current state and then moves to the one Next gives. Software must
 * therefore write TCK low before each new high. m_shift holds the bits going out, m_in those that
 * came in.
 */
#include "Simulator/Mainboard/JtagPort.h"

namespace sim {
namespace {

constexpr uint32_t kTms = 1u << 0;
constexpr uint32_t kTdi = 1u << 1;
constexpr uint32_t kTdo = 1u << 2;
constexpr uint32_t kTck = 1u << 3;
constexpr uint32_t kEnable = 1u << 8;
constexpr uint32_t kVersionReady = 1u << 16;
constexpr uint32_t kVersionRequest = 1u << 17;
// TDO and the ready flag are left out because Read works them out; written values for them are
// dropped.
constexpr uint32_t kWritable = kTms | kTdi | kTck | kEnable | kVersionRequest;

}  // namespace

uint32_t JtagPort::Read(uint32_t offset) const {
  if (offset == 0x48) return m_versionReady ? m_version : 0;
  bool shifting = m_state == ShiftDr || m_state == ShiftIr;
  bool tdo = shifting && Enabled() && !m_shift.empty() && m_shift.front();
  // A forced pattern replaces the shift data and repeats: with 3 bits, after 4 shifted in, bit 4 %
  // 3 = 1 shows. The empty test also avoids a division by zero.
  if (m_state == ShiftDr && m_forced) tdo = !m_forced->empty() && (*m_forced)[m_in.size() % m_forced->size()];
  return m_register | (tdo ? kTdo : 0) | (m_versionReady ? kVersionReady : 0);
}

void JtagPort::Write(uint32_t offset, uint32_t value) {
  if (offset != 0x4C) return;
  uint32_t before = m_register;
  m_register = value & kWritable;
  // Only the request's rising edge starts an answer; dropping the request clears ready.
  if ((m_register & kVersionRequest) && !(before & kVersionRequest)) m_versionReady = m_versionAnswers;
  if (!(m_register & kVersionRequest)) m_versionReady = false;
  if (Enabled() && (m_register & kTck) && !(before & kTck)) {
    RisingEdge((m_register & kTms) != 0, (m_register & kTdi) != 0);
  }
}

unsigned JtagPort::Next(bool tms) const {
  // Both tables are indexed by state number, so their entries must keep the order of the states.
  // From ShiftDr, five ones lead through Exit1Dr, UpdateDr, SelectDrScan and SelectIrScan to
  // TestLogicReset.
  static constexpr unsigned kOnZero[16] = {RunTestIdle, RunTestIdle, CaptureDr, ShiftDr, ShiftDr, PauseDr,
                                           PauseDr,     ShiftDr,     RunTestIdle, CaptureIr, ShiftIr, ShiftIr,
                                           PauseIr,     PauseIr,     ShiftIr,   RunTestIdle};
  static constexpr unsigned kOnOne[16] = {TestLogicReset, SelectDrScan, SelectIrScan, Exit1Dr, Exit1Dr, UpdateDr,
                                          Exit2Dr,        UpdateDr,     SelectDrScan, TestLogicReset, Exit1Ir,
                                          Exit1Ir,        UpdateIr,     Exit2Ir,      UpdateIr, SelectDrScan};
  return tms ? kOnOne[m_state] : kOnZero[m_state];
}

void JtagPort::RisingEdge(bool tms, bool tdi) {
  ++m_clocks;
  // Acts on the state before the edge, so the bit clocked with TMS high on leaving a shift state
  // still counts.
  switch (m_state) {
    case CaptureDr:
      ++m_dataScans;
      // A data scan reads back what the previous one left at UpdateDr.
      m_shift.assign(m_lastUpdate.begin(), m_lastUpdate.end());
      m_in.clear();
      break;
    case CaptureIr:
      m_shift.assign(kInstructionBits, false);
      m_shift[0] = true;
      m_in.clear();
      break;
    case ShiftDr:
    case ShiftIr:
      if (!m_shift.empty()) m_shift.pop_front();
      m_in.push_back(tdi);
      // Drops the oldest bit, keeping the latest kMaxDataBits.
      if (m_in.size() > kMaxDataBits) m_in.pop_front();
      break;
    default:
      break;
  }
  unsigned next = Next(tms);
  if (next == UpdateDr) {
    m_lastUpdate.assign(m_in.begin(), m_in.end());
  } else if (next == UpdateIr) {
    // The register keeps the last bits shifted in, the capture's where fewer were.
    std::deque<bool> ir(m_shift.begin(), m_shift.end());
    ir.insert(ir.end(), m_in.begin(), m_in.end());
    while (ir.size() > kInstructionBits) ir.pop_front();
    uint32_t value = 0;
    // The earliest remaining bit becomes bit 0.
    for (size_t i = 0; i < ir.size(); ++i) value |= (ir[i] ? 1u : 0u) << i;
    m_instruction = value;
  } else if (next == TestLogicReset && m_state != TestLogicReset) {
    m_instruction = 0xFF;
  }
  m_state = next;
}

}  // namespace sim
