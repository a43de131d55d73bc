/*
 * Keeps a first-in, first-out list of texts and a separate worst-error number; one mutex guards
 * the list, while the number is atomic and needs no lock.
 */
#include "Application/Hostserver/CServerMessages.h"

#include <algorithm>

namespace hostserver {

void CServerMessages::QueueText(std::u16string text, int kind) {
  if (kind != static_cast<int>(MessageKind::Information) && kind != static_cast<int>(MessageKind::Error)) return;
  std::lock_guard lock(m_lock);
  m_queue.push_back({std::move(text), static_cast<MessageKind>(kind)});
}

std::optional<ServerMessage> CServerMessages::PopFront() {
  std::lock_guard lock(m_lock);
  if (m_queue.empty()) return std::nullopt;
  ServerMessage message = std::move(m_queue.front());
  m_queue.pop_front();
  return message;
}

size_t CServerMessages::Count() const {
  std::lock_guard lock(m_lock);
  return m_queue.size();
}

// A failed swap reloads `current`, so the loop ends once this level is stored or another thread
// has stored an equal or higher one.
void CServerMessages::RaiseErrorLevel(int level) {
  level = std::min(level, 4);
  int current = m_errorLevel.load();
  while (current < level && !m_errorLevel.compare_exchange_weak(current, level)) {
  }
}

}  // namespace hostserver
