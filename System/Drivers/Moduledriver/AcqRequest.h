// One I/O control as the handlers of a module driver see it: the code's input record after the
// optional request header, the reply (status word at 0, result from 4) and the sub-unit.
#pragma once

#include <cstring>

#include "Platform/Kernel/WinTypes.h"

namespace acqdriver {

struct RequestInput {
  const BYTE* data = nullptr;
  DWORD size = 0;
  WORD subUnit = 0;
};

// The header is taken only when it is whole and consistent: at least 20 bytes, the magic, a size
// from 20 to the input length and the 8-bit sum of its first (size - 4) bytes. Anything else is a
// request without header for sub-unit 0.
RequestInput SplitRequestHeader(const BYTE* in, DWORD inSize);

// The 8-bit sum that a sender puts at offset 16 of a header of `size` bytes.
DWORD RequestHeaderChecksum(const BYTE* header, DWORD size);

class AcqRequest {
 public:
  AcqRequest(const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, WORD subUnit,
             unsigned contextLimit = 256)
      : m_in(in), m_inSize(inSize), m_out(out), m_outSize(outSize), m_subUnit(subUnit),
        m_contextLimit(contextLimit) {}

  WORD SubUnit() const { return m_subUnit; }
  // Contexts of a sub-unit: a context number at or above it is refused.
  unsigned ContextLimit() const { return m_contextLimit; }
  DWORD InputSize() const { return m_inSize; }
  const BYTE* Input() const { return m_in; }
  BYTE* Output() { return m_out; }

  // Fields beyond the record read 0 and writes beyond the reply are dropped; the dispatcher
  // has already checked both sizes against the code's record.
  template <typename T>
  T In(DWORD offset) const {
    T value{};
    if (offset + sizeof(T) <= m_inSize) std::memcpy(&value, m_in + offset, sizeof(T));
    return value;
  }
  template <typename T>
  void Out(DWORD offset, T value) {
    if (offset + sizeof(T) <= m_outSize) std::memcpy(m_out + offset, &value, sizeof(T));
  }
  template <typename T>
  T OutValue(DWORD offset) const {
    T value{};
    if (offset + sizeof(T) <= m_outSize) std::memcpy(&value, m_out + offset, sizeof(T));
    return value;
  }
  void OutBytes(DWORD offset, const void* data, DWORD size) {
    if (offset + size <= m_outSize) std::memcpy(m_out + offset, data, size);
  }
  void ClearOut(DWORD offset, DWORD size) {
    if (offset + size <= m_outSize) std::memset(m_out + offset, 0, size);
  }

 private:
  const BYTE* m_in;
  DWORD m_inSize;
  BYTE* m_out;
  DWORD m_outSize;
  WORD m_subUnit;
  unsigned m_contextLimit;
};

// A context range of a setter at offsets 0 and 2: either end at or above the board's context count
// refuses it; a last context below the first is taken as the first.
inline bool TakeRange(const AcqRequest& r, unsigned& first, unsigned& last) {
  first = r.In<WORD>(0);
  last = r.In<WORD>(2);
  if (first >= r.ContextLimit() || last >= r.ContextLimit()) return false;
  if (last < first) last = first;
  return true;
}

// The range as a setter's answer echoes it, at offsets 4 and 6.
inline void EchoRange(AcqRequest& r, unsigned first, unsigned last) {
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
}

// TakeRange, with the range taken echoed.
inline bool TakeEchoedRange(AcqRequest& r, unsigned& first, unsigned& last) {
  if (!TakeRange(r, first, last)) return false;
  EchoRange(r, first, last);
  return true;
}

// A getter's context at offset 0, echoed twice when taken.
inline bool TakeContext(AcqRequest& r, unsigned& context) {
  context = r.In<WORD>(0);
  if (context >= r.ContextLimit()) return false;
  EchoRange(r, context, context);
  return true;
}

}  // namespace acqdriver
