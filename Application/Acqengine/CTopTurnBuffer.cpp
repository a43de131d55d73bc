#include "Application/Acqengine/CTopTurnBuffer.h"

#include <cstring>
#include <utility>

void CTopTurnBuffer::Reset() {
  m_cycleCount = 0;
  m_lastTurnCycleQty = 0;
  m_rowPosition = 0.0;
  m_previousRowPosition = 0.0;
  m_rowStep = 1.0;
  m_turnCount = 0;
  m_processingRow = 0;
  m_processedCount = 0;
  m_lastWrittenColumn = 0;
  m_lastWrittenRow = 0;
}

bool CTopTurnBuffer::Append(const BYTE* cycle) {
  if (m_cycleCount >= kCyclesPerBuffer || !m_current) return false;
  std::memcpy(m_current + static_cast<size_t>(m_cycleCount) * m_cycleByteQty, cycle, m_cycleByteQty);
  ++m_cycleCount;
  return true;
}

void CTopTurnBuffer::SwapBuffers() { std::swap(m_current, m_previous); }
