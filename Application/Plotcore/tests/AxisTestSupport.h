// An axis with a recording subscriber on its notification channel.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/Notification.h"

namespace plotcoretest {

// Turns the messages an axis sends into plain records that a test can compare. Constructing a
// RecordingChannel registers a recorder on its event; each notification is then copied into the
// log in order of arrival.
struct AxisMessage {
  uint32_t code;
  uint32_t axisId;
  uint8_t group;
  int32_t position;
  bool operator==(const AxisMessage&) const = default;
};
// Found by GoogleTest when it prints a failed comparison. The group is cast because a uint8_t
// would print as a character.
inline void PrintTo(const AxisMessage& m, std::ostream* out) {
  *out << "{" << m.code << " axis " << m.axisId << " group " << int(m.group) << " position " << m.position << "}";
}

// Copies each message's record while the call lasts, as a real subscriber must.
class MessageRecorder : public IEventHandler<CNotification::SNotification, long> {
 public:
  explicit MessageRecorder(std::vector<AxisMessage>* log) : m_log(log) {}
  void Invoke(CNotification::SNotification n, long) override {
    const auto* info = reinterpret_cast<const SAxisMessageInfo*>(n.wParam);
    // A message without a record is logged with zeros, which differs from an axis message's
    // position of -1.
    m_log->push_back(info ? AxisMessage{n.code, info->axisId, info->group, info->position}
                          : AxisMessage{n.code, 0, 0, 0});
  }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }

 private:
  std::vector<AxisMessage>* m_log;
};

struct RecordingChannel {
  RecordingChannel() { event.Register(new MessageRecorder(&log)); }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const AxisMessage& m : log) codes.push_back(m.code);
    return codes;
  }
  // Declared before the notification, which takes its address.
  CNotification::Event event;
  CNotification notification{&event};
  std::vector<AxisMessage> log;
};

}  // namespace plotcoretest
