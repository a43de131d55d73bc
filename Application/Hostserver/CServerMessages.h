// The server's message queue and error level: start-up steps, RPC calls and driver failures queue
// numbered texts that the server window shows and removes from the front; every thread appends,
// so the queue is kept under a lock. The error level is the worst driver error since the last
// reset (0 none, 1 a driver call failed, 2 the driver answered an error, at most 4).
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace hostserver {

enum class MessageKind { Information = 1, Error = 2 };

struct ServerMessage {
  std::u16string text;
  MessageKind kind;
};

class CServerMessages {
 public:
  // Kinds other than information and error are dropped.
  void QueueText(std::u16string text, int kind);
  std::optional<ServerMessage> PopFront();
  size_t Count() const;

  int GetErrorLevel() const { return m_errorLevel.load(); }
  void ResetErrorLevel() { m_errorLevel.store(0); }
  // Raises the level to `level` (stored as at most 4); a lower level leaves it.
  void RaiseErrorLevel(int level);

 private:
  mutable std::mutex m_lock;
  std::deque<ServerMessage> m_queue;
  std::atomic<int> m_errorLevel{0};
};

}  // namespace hostserver
