// The simulator's control channel, as tests and a person running the simulated instrument use
// it: set and read the board inputs that device models register (digital inputs, encoders,
// battery, temperatures, probe memories, keys), and switch the board's power. It talks to the
// device host of the current system root.
//
//   sim::Control control;
//   if (!control.Set("io.din0", "1")) std::puts(control.Error().c_str());
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class Control {
 public:
  // Connects to the host of the current root; Connected() tells whether that worked.
  Control();
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  bool Connected() const { return m_fd >= 0; }
  // Why the last call failed.
  const std::string& Error() const { return m_error; }

  bool Set(const std::string& name, const std::string& value);
  std::optional<std::string> Get(const std::string& name);
  // Name and description of every control of the board.
  std::optional<std::vector<std::pair<std::string, std::string>>> List();

  // Whether the board is on.
  std::optional<bool> Status();
  // Ends every program of the root (except this one) and stops the host; true once done.
  bool PowerOff();
  // Ends every program of the root (except this one) and boots again; true once the board is
  // back (on, unless its profile keeps it off): this program's next device call reaches the new
  // boot.
  bool Restart();

 private:
  struct Answer;
  bool Call(unsigned op, unsigned a, unsigned b, const std::u16string& payload, Answer& answer);

  int m_fd = -1;
  std::string m_error;
};

// What Board.exe and the host program's command line do: "on" (starts the host with `hostProgram`
// when none runs), "off", "restart" and "status". Writes a line for a person into `output`;
// returns 0 on success.
int RunBoardCommand(const std::string& command, const std::string& hostProgram, std::string& output);

}  // namespace sim
