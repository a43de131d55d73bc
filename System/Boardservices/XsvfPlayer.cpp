#include "System/Boardservices/XsvfPlayer.h"

#include <array>
#include <chrono>

namespace cpld {
namespace {

constexpr size_t kMaxBytes = 32;
// A walk between two states never needs more transitions than this.
constexpr int kMaxWalk = 16;

enum EOpcode : uint8_t {
  XCOMPLETE = 0, XTDOMASK, XSIR, XSDR, XRUNTEST, XREPEAT = 7, XSDRSIZE, XSDRTDO, XSETSDRMASKS, XSDRINC,
  XSDRB, XSDRC, XSDRE, XSDRTDOB, XSDRTDOC, XSDRTDOE, XSTATE, XENDIR, XENDDR, XSIR2, XCOMMENT, XWAIT,
};

// A vector as the format stores it: most significant byte first, bit 0 in the last byte.
struct Vector {
  std::array<uint8_t, kMaxBytes> bytes{};
  size_t length = 0;  // in bytes

  bool Bit(size_t i) const { return (bytes[length - 1 - i / 8] >> (i % 8)) & 1; }
  void SetBit(size_t i, bool on) {
    uint8_t& b = bytes[length - 1 - i / 8];
    b = static_cast<uint8_t>(on ? b | (1u << (i % 8)) : b & ~(1u << (i % 8)));
  }
  void Fill(size_t n, uint8_t value) {
    length = n;
    bytes.fill(value);
  }
};

bool IsIrState(unsigned state) { return state >= eSelectIrScan && state <= eUpdateIr; }

class Player {
 public:
  Player(const uint8_t* data, size_t size, JtagLines& lines, const std::function<void(uint32_t)>& progress)
      : m_data(data), m_size(size), m_lines(lines), m_progress(progress) {}

  int Play() {
    Goto(eTestLogicReset);
    while (m_error == eNone && !m_complete) {
      uint8_t opcode = 0;
      if (!Read(&opcode, 1)) break;
      ++m_commands;
      Run(opcode);
    }
    return m_error;
  }

 private:
  bool Read(uint8_t* out, size_t n) {
    if (n > m_size - m_position) {
      m_error = eEndOfFile;
      return false;
    }
    for (size_t i = 0; i < n; ++i) {
      out[i] = m_data[m_position++];
      if (m_progress) m_progress(static_cast<uint32_t>(static_cast<uint64_t>(m_position) * 100 / m_size));
    }
    return true;
  }
  bool ReadVector(Vector& v, size_t n) {
    if (n > kMaxBytes) {
      m_error = eDataOverflow;
      return false;
    }
    v.length = n;
    return Read(v.bytes.data(), n);
  }
  bool ReadNumber(uint32_t& value, size_t n) {
    uint8_t b[4] = {};
    if (!Read(b, n)) return false;
    value = 0;
    for (size_t i = 0; i < n; ++i) value = value << 8 | b[i];
    return true;
  }

  void Clock(bool tms) {
    m_lines.SetTms(tms);
    m_lines.SetTck(false);
    m_lines.SetTck(true);
  }

  void Goto(unsigned target) {
    if (target > eUpdateIr) {
      m_error = eIllegalState;
      return;
    }
    if (target == eTestLogicReset) {
      for (int i = 0; i < 6; ++i) Clock(true);
      m_state = eTestLogicReset;
      return;
    }
    if ((target == eExit2Dr && m_state != ePauseDr) || (target == eExit2Ir && m_state != ePauseIr)) {
      m_error = eIllegalState;
      return;
    }
    if (m_state == target && (target == ePauseDr || target == ePauseIr)) {
      Clock(true);
      m_state = target == ePauseDr ? eExit2Dr : eExit2Ir;
    }
    for (int steps = 0; m_state != target; ++steps) {
      if (steps == kMaxWalk) {
        m_error = eIllegalState;
        return;
      }
      Step(target);
    }
  }

  void Step(unsigned target) {
    auto go = [this](bool tms, unsigned next) {
      Clock(tms);
      m_state = next;
    };
    switch (m_state) {
      case eTestLogicReset: return go(false, eRunTestIdle);
      case eRunTestIdle: return go(true, eSelectDrScan);
      case eSelectDrScan: return IsIrState(target) ? go(true, eSelectIrScan) : go(false, eCaptureDr);
      case eCaptureDr: return target == eShiftDr ? go(false, eShiftDr) : go(true, eExit1Dr);
      case eShiftDr: return go(true, eExit1Dr);
      case eExit1Dr: return target == ePauseDr ? go(false, ePauseDr) : go(true, eUpdateDr);
      case ePauseDr: return go(true, eExit2Dr);
      case eExit2Dr: return target == eShiftDr ? go(false, eShiftDr) : go(true, eUpdateDr);
      case eUpdateDr:
      case eUpdateIr: return target == eRunTestIdle ? go(false, eRunTestIdle) : go(true, eSelectDrScan);
      case eSelectIrScan: return go(false, eCaptureIr);
      case eCaptureIr: return target == eShiftIr ? go(false, eShiftIr) : go(true, eExit1Ir);
      case eShiftIr: return go(true, eExit1Ir);
      case eExit1Ir: return target == ePauseIr ? go(false, ePauseIr) : go(true, eUpdateIr);
      case ePauseIr: return go(true, eExit2Ir);
      case eExit2Ir: return target == eShiftIr ? go(false, eShiftIr) : go(true, eUpdateIr);
      default: m_error = eIllegalState;
    }
  }

  // Shifts `bits` bits of `tdi`, leaving the Shift state on the last one when `leave`.
  void ShiftBits(size_t bits, const Vector& tdi, Vector* captured, bool leave) {
    if (captured) captured->Fill(tdi.length, 0);
    for (size_t i = 0; i < bits; ++i) {
      bool last = i + 1 == bits;
      if (last && leave) m_lines.SetTms(true);
      m_lines.SetTdi(tdi.Bit(i));
      m_lines.SetTck(false);
      if (captured) captured->SetBit(i, m_lines.Tdo());
      m_lines.SetTck(true);
    }
    if (leave && bits) m_state = m_state == eShiftDr ? eExit1Dr : eExit1Ir;
  }

  // A shift with its checks, retries and waits; returns 0 or a mismatch code.
  int Shift(unsigned start, size_t bits, const Vector& tdi, const Vector* expected, const Vector* mask,
            unsigned end, uint32_t runTest, uint8_t maxRepeat) {
    if (bits == 0) {
      if (runTest) {
        Goto(eRunTestIdle);
        m_lines.Wait(runTest);
      }
      return eNone;
    }
    Vector captured;
    unsigned repeats = 0;
    bool mismatch = false;
    do {
      Goto(start);
      if (m_error) return m_error;
      bool leave = end != start;
      ShiftBits(bits, tdi, expected ? &captured : nullptr, leave);
      mismatch = false;
      if (expected) {
        for (size_t i = 0; i < expected->length && i < captured.length; ++i) {
          uint8_t care = mask ? mask->bytes[i] : 0xFF;
          if ((captured.bytes[i] ^ expected->bytes[i]) & care) mismatch = true;
        }
      }
      if (leave) {
        if (mismatch && runTest && repeats < maxRepeat) {
          Goto(ePauseDr);
          Goto(eShiftDr);
          runTest += runTest / 4;
        } else {
          Goto(end);
        }
        if (runTest) {
          Goto(eRunTestIdle);
          m_lines.Wait(runTest);
        }
      }
      if (m_error) return m_error;
      if (!mismatch) return eNone;
    } while (repeats++ < maxRepeat);
    return maxRepeat ? eTdoMismatchMax : eTdoMismatch;
  }

  // An XSDR-family shift of the current data register.
  void ShiftData(bool check, bool useMask, unsigned end, bool full) {
    int result = Shift(eShiftDr, m_drBits, m_tdi, check ? &m_tdoExpected : nullptr, useMask ? &m_tdoMask : nullptr,
                       end, full ? m_runTest : 0, full ? m_repeat : 0);
    if (result && !m_error) m_error = result;
  }

  void Run(uint8_t opcode) {
    switch (opcode) {
      case XCOMPLETE: m_complete = true; return;
      case XTDOMASK: ReadVector(m_tdoMask, m_drBytes); return;
      case XSIR:
      case XSIR2: {
        uint32_t bits = 0;
        if (!ReadNumber(bits, opcode == XSIR ? 1 : 2)) return;
        Vector ir;
        if (!ReadVector(ir, (bits + 7) / 8)) return;
        int result = Shift(eShiftIr, bits, ir, nullptr, nullptr, m_endIr, m_runTest, 0);
        if (result && !m_error) m_error = result;
        return;
      }
      case XSDR:
        if (ReadVector(m_tdi, m_drBytes)) ShiftData(true, true, m_endDr, true);
        return;
      case XRUNTEST: ReadNumber(m_runTest, 4); return;
      case XREPEAT: Read(&m_repeat, 1); return;
      case XSDRSIZE: {
        uint32_t bits = 0;
        if (!ReadNumber(bits, 4)) return;
        if ((static_cast<uint64_t>(bits) + 7) / 8 > kMaxBytes) {
          m_error = eDataOverflow;
          return;
        }
        m_drBits = bits;
        m_drBytes = static_cast<uint16_t>((bits + 7) / 8);
        m_tdoMask.Fill(m_drBytes, 0xFF);
        return;
      }
      case XSDRTDO:
        if (ReadVector(m_tdi, m_drBytes) && ReadVector(m_tdoExpected, m_drBytes)) ShiftData(true, true, m_endDr, true);
        return;
      case XSETSDRMASKS:
        if (ReadVector(m_addressMask, m_drBytes)) ReadVector(m_dataMask, m_drBytes);
        return;
      case XSDRINC: return RunIncrement();
      case XSDRB:
      case XSDRC:
      case XSDRE:
        if (ReadVector(m_tdi, m_drBytes)) ShiftData(false, false, opcode == XSDRE ? m_endDr : unsigned{eShiftDr}, false);
        return;
      case XSDRTDOB:
      case XSDRTDOC:
      case XSDRTDOE:
        if (ReadVector(m_tdi, m_drBytes) && ReadVector(m_tdoExpected, m_drBytes))
          ShiftData(true, false, opcode == XSDRTDOE ? m_endDr : unsigned{eShiftDr}, false);
        return;
      case XSTATE: {
        uint8_t state = 0;
        if (Read(&state, 1)) Goto(state);
        return;
      }
      case XENDIR:
      case XENDDR: {
        uint8_t value = 0;
        if (!Read(&value, 1)) return;
        if (value > 1) {
          m_error = eIllegalState;
          return;
        }
        if (opcode == XENDIR) {
          m_endIr = value ? ePauseIr : eRunTestIdle;
        } else {
          m_endDr = value ? ePauseDr : eRunTestIdle;
        }
        return;
      }
      case XCOMMENT: {
        uint8_t c = 1;
        while (c != 0 && Read(&c, 1)) {
        }
        return;
      }
      case XWAIT: {
        uint8_t states[2] = {};
        uint32_t microseconds = 0;
        if (!Read(states, 2) || !ReadNumber(microseconds, 4)) return;
        if (states[0] > eUpdateIr || states[1] > eUpdateIr) {
          m_error = eIllegalState;
          return;
        }
        if (m_state != states[0]) Goto(states[0]);
        if (m_error) return;
        m_lines.Wait(microseconds);
        if (m_state != states[1]) Goto(states[1]);
        return;
      }
      default: m_error = eIllegalCommand; return;
    }
  }

  void RunIncrement() {
    if (!ReadVector(m_tdi, m_drBytes)) return;
    uint8_t count = 0;
    if (!Read(&count, 1)) return;
    ShiftData(true, true, m_endDr, true);
    size_t dataBits = 0;
    for (size_t i = 0; i < m_dataMask.length * 8; ++i) dataBits += m_dataMask.Bit(i);
    for (unsigned n = 0; n < count && !m_error; ++n) {
      Vector next;
      if (!ReadVector(next, (dataBits + 7) / 8)) return;
      // TDI += address mask (big-endian addition), then the data bits at the mask's set bits.
      unsigned carry = 0;
      for (size_t i = m_tdi.length; i-- > 0;) {
        unsigned sum = m_tdi.bytes[i] + (i < m_addressMask.length ? m_addressMask.bytes[i] : 0) + carry;
        m_tdi.bytes[i] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
      }
      size_t used = 0;
      for (size_t i = 0; i < m_dataMask.length * 8 && i < m_tdi.length * 8; ++i) {
        if (m_dataMask.Bit(i)) m_tdi.SetBit(i, next.Bit(used++));
      }
      ShiftData(true, true, m_endDr, true);
    }
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  JtagLines& m_lines;
  const std::function<void(uint32_t)>& m_progress;

  unsigned m_state = eTestLogicReset;
  unsigned m_endIr = eRunTestIdle;
  unsigned m_endDr = eRunTestIdle;
  uint8_t m_repeat = 0;
  uint32_t m_runTest = 0;
  uint32_t m_drBits = 0;
  uint16_t m_drBytes = 0;
  uint32_t m_commands = 0;
  int m_error = eNone;
  bool m_complete = false;
  Vector m_tdi, m_tdoExpected, m_tdoMask, m_addressMask, m_dataMask;
};

}  // namespace

void BusyWait(uint32_t microseconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (std::chrono::steady_clock::now() < until) {
  }
}

int PlayXsvf(const uint8_t* data, size_t size, JtagLines& lines, const std::function<void(uint32_t)>& progress) {
  if (!data) size = 0;
  return Player(data, size, lines, progress).Play();
}

}  // namespace cpld
