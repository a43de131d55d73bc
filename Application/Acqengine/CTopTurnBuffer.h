// The cycles of one turn of a rotating probe, kept until the turn ends and its cycle count is
// known, then spread over the rows during the next turn. Its buffers belong to primary storage.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CTopTurnBuffer {
 public:
  static constexpr unsigned long kCyclesPerBuffer = 20000;

  CTopTurnBuffer() = default;
  virtual ~CTopTurnBuffer() = default;
  CTopTurnBuffer(const CTopTurnBuffer&) = delete;
  CTopTurnBuffer& operator=(const CTopTurnBuffer&) = delete;

  void Reset();
  void SetBuffers(BYTE* current, BYTE* previous) {
    m_current = current;
    m_previous = previous;
  }
  // False, storing nothing, when the turn already holds kCyclesPerBuffer cycles.
  bool Append(const BYTE* cycle);
  // The turn just completed becomes the previous one.
  void SwapBuffers();

  BYTE* m_current = nullptr;
  unsigned long m_cycleCount = 0;
  BYTE* m_previous = nullptr;
  unsigned long m_lastTurnCycleQty = 0;
  double m_rowPosition = 0.0;
  double m_previousRowPosition = 0.0;
  double m_rowStep = 1.0;
  unsigned long m_turnCount = 0;
  long m_processingRow = 0;
  unsigned long m_processedCount = 0;
  long m_lastWrittenColumn = 0;
  long m_lastWrittenRow = 0;
  unsigned long m_cycleByteQty = 0;
};
