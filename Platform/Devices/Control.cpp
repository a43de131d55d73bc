/*
 * Sends requests to the device host over one socket and turns its replies into values or an error
 * text, and builds the board's command line on top. A connection starts with a hello exchange;
 * after that each operation packs its arguments into a single Call, which sends one request and
 * reads one reply before it returns. A failed exchange closes the socket for good, so a new
 * Control object is needed to reach the host again. Text travels as UTF-16 and is UTF-8 on this
 * side.
 */
#include "Platform/Devices/Control.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Devices/HostProtocol.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Devices/RemoteBoard.h"
#include "Platform/Kernel/Text.h"

namespace sim {

using host::Op;

struct Control::Answer {
  host::ReplyHeader header{};
  std::string text;
};

// Does not throw when the host is missing or refuses: m_fd stays or becomes -1 and m_error keeps
// the reason for the first call that follows.
Control::Control() {
  std::string path = host::SocketPath();
  m_fd = host::Connect(path);
  if (m_fd < 0) {
    m_error = "the device host does not answer at " + path;
    return;
  }
  host::RequestHeader hello{};
  hello.op = uint16_t(Op::Hello);
  hello.a = uint32_t(host::Role::Control);
  hello.b = host::kProtocolVersion;
  host::ReplyHeader reply{};
  // The hello reply has to be bare. Text behind it would stay unread in the stream and be taken
  // for the header of the next reply.
  if (!host::SendAll(m_fd, &hello, sizeof hello) || !host::ReceiveAll(m_fd, &reply, sizeof reply) ||
      reply.result != 1 || reply.size != 0) {
    ::close(m_fd);
    m_fd = -1;
    m_error = "the device host refused the control channel";
  }
}

Control::~Control() {
  if (m_fd >= 0) ::close(m_fd);
}

// False means that no complete reply arrived. A host that answers with a refusal still gives true,
// and the caller has to look at answer.header.result.
bool Control::Call(unsigned op, unsigned a, unsigned b, const std::u16string& payload, Answer& answer) {
  if (m_fd < 0) {
    // An earlier reason, such as a refused hello, is kept instead of being replaced by this
    // general one.
    if (m_error.empty()) m_error = "not connected to the device host";
    return false;
  }
  std::vector<uint8_t> message(sizeof(host::RequestHeader) + payload.size() * sizeof(char16_t));
  host::RequestHeader header{};
  header.op = static_cast<uint16_t>(op);
  header.a = a;
  header.b = b;
  // The header counts the payload in bytes, while Set and Get pass their lengths in a and b in
  // UTF-16 units.
  header.size = static_cast<uint32_t>(payload.size() * sizeof(char16_t));
  std::memcpy(message.data(), &header, sizeof header);
  if (!payload.empty()) std::memcpy(message.data() + sizeof header, payload.data(), header.size);
  std::vector<char16_t> text;
  // The size is checked before anything is allocated for it, and an odd one is rejected because it
  // cannot hold whole 16-bit units.
  bool ok = host::SendAll(m_fd, message.data(), message.size()) &&
            host::ReceiveAll(m_fd, &answer.header, sizeof answer.header) &&
            answer.header.size <= host::kMaxPayload && answer.header.size % 2 == 0;
  if (ok) {
    text.resize(answer.header.size / 2);
    ok = text.empty() || host::ReceiveAll(m_fd, text.data(), answer.header.size);
  }
  // After a partial send or receive the position in the stream is unknown, so the connection
  // cannot carry another request.
  if (!ok) {
    ::close(m_fd);
    m_fd = -1;
    m_error = "the device host did not answer";
    return false;
  }
  answer.text = platform::ToUtf8(std::u16string(text.begin(), text.end()));
  m_error.clear();
  return true;
}

bool Control::Set(const std::string& name, const std::string& value) {
  std::u16string wideName = platform::FromUtf8(name), wideValue = platform::FromUtf8(value);
  if (wideName.size() > host::kMaxText || wideValue.size() > host::kMaxControlValue) {
    m_error = "the name or the value is too long";
    return false;
  }
  Answer answer;
  // Name and value go out joined without a separator; the two lengths tell where to cut. "io.din0"
  // and "1" give a = 7, b = 1 and a payload of 16 bytes.
  if (!Call(unsigned(Op::SetControl), unsigned(wideName.size()), unsigned(wideValue.size()), wideName + wideValue, answer)) {
    return false;
  }
  // Call has just cleared m_error, so the host's refusal text is stored after it.
  if (answer.header.result != 1) m_error = answer.text;
  return answer.header.result == 1;
}

std::optional<std::string> Control::Get(const std::string& name) {
  std::u16string wideName = platform::FromUtf8(name);
  if (wideName.size() > host::kMaxText) {
    m_error = "the name is too long";
    return std::nullopt;
  }
  Answer answer;
  if (!Call(unsigned(Op::GetControl), unsigned(wideName.size()), 0, wideName, answer)) return std::nullopt;
  if (answer.header.result != 1) {
    m_error = answer.text;
    return std::nullopt;
  }
  return answer.text;
}

std::optional<std::vector<std::pair<std::string, std::string>>> Control::List() {
  Answer answer;
  if (!Call(unsigned(Op::ListControls), 0, 0, {}, answer)) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> list;
  size_t start = 0;
  while (start < answer.text.size()) {
    // Entries are split at line breaks and each one at its first tab: "a\tb\nc" gives the pairs
    // (a, b) and (c, empty). The last line needs no break, since its end is then the end of the
    // text and start moves past it.
    size_t end = answer.text.find('\n', start);
    if (end == std::string::npos) end = answer.text.size();
    std::string line = answer.text.substr(start, end - start);
    size_t tab = line.find('\t');
    list.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    start = end + 1;
  }
  return list;
}

std::optional<bool> Control::Status() {
  Answer answer;
  if (!Call(unsigned(Op::Power), unsigned(host::PowerCommand::Status), 0, {}, answer)) return std::nullopt;
  return answer.header.value == 1;
}

bool Control::PowerOff() {
  Answer answer;
  if (!Call(unsigned(Op::Power), unsigned(host::PowerCommand::Off), 0, {}, answer)) return false;
  // Connections that this process holds to the stopped host are dropped, so later device calls do
  // not run into them.
  platform::devices::ForgetClosedHostConnections();
  return true;
}

bool Control::Restart() {
  Answer answer;
  if (!Call(unsigned(Op::Power), unsigned(host::PowerCommand::Restart), 0, {}, answer)) return false;
  // This program outlives the restart: its next device call goes to the new boot.
  platform::devices::ForgetClosedHostConnections();
  return true;
}

namespace {

constexpr size_t kShownLogLines = 5;

// The last `count` lines of a log, without the final line break; empty when there is none.
std::string LastLogLines(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    lines.push_back(line);
    if (lines.size() > count) lines.erase(lines.begin());
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "  " : "\n  ") + line;
  return text;
}

}  // namespace

// Returns 2 for an unknown command and 1 when the command could not be carried out. A board that
// is found off by "status" is still a success with 0.
int RunBoardCommand(const std::string& command, const std::string& hostProgram, std::string& output) {
  if (command == "on") {
    std::string error;
    if (hostProgram.empty()) {
      output = "no device host program is known (TESSIVOR_DEVICE_HOST)";
      return 1;
    }
    if (!host::StartHost(hostProgram, {}, &error)) {
      output = error;
      return 1;
    }
    Control control;
    std::optional<bool> on = control.Status();
    if (on && *on) {
      output = "on";
      return 0;
    }
    // A host whose board stays off serves nobody: it goes, and what it said is shown here.
    output = !on ? control.Error() : "the board did not power on";
    // The reason is already in output at this point, because a successful PowerOff clears Error().
    // When Status failed there is no connection left, and this step is skipped.
    if (control.Connected()) control.PowerOff();
    std::string log = host::HostFolder() + "/log";
    output += "; the device host ended; its log " + log;
    if (std::string last = LastLogLines(log, kShownLogLines); !last.empty()) output += " says:\n" + last;
    return 1;
  }
  if (command != "off" && command != "restart" && command != "status") {
    output = "usage: on | off | restart | status";
    return 2;
  }
  Control control;
  if (!control.Connected()) {
    // Without a host the board is off: nothing to switch off.
    output = "off";
    // "off" and "status" are satisfied by a missing host, but "restart" has nothing to boot again
    // and fails.
    return command == "restart" ? 1 : 0;
  }
  bool done = command == "off" ? control.PowerOff() : command == "restart" ? control.Restart() : true;
  if (!done) {
    output = control.Error();
    return 1;
  }
  if (command == "off") {
    output = "off";
    return 0;
  }
  // Asked again after a restart, since the board may come back off: that prints "off" and still
  // returns 0. No answer at all returns 1.
  std::optional<bool> on = control.Status();
  output = !on ? control.Error() : *on ? "on" : "off";
  return on ? 0 : 1;
}

}  // namespace sim
