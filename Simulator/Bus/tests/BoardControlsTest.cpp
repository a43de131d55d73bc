// The simulator's controls as models register them on a board and the control channel uses them.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"

namespace {

// A model with a single control. Its setter and getter capture this, so the control must not be
// reachable once the model is gone, which the first test checks after power-off.
class Knob final : public sim::DeviceModel {
 public:
  explicit Knob(sim::LocalBoard& board) {
    board.Controls().Register(
        "knob.level", "level 0..9",
        [this](std::string_view value, std::string* error) {
          // The value is checked completely before level is assigned, so a refused one such as
          // "12" leaves the earlier 7 in place.
          if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
            *error = "knob.level takes one digit";
            return false;
          }
          level = value[0] - '0';
          return true;
        },
        [this] { return std::to_string(level); });
  }
  int level = 0;
};

TEST(BoardControlsTest, ModelsRegisterControlsThatLiveUntilPowerOff) {
  platform::TemporaryRoot root;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = KnobPlatform\n";
  // Ties the platform type named in the profile to the factory that makes the model. It is in
  // place before PowerOn, which needs a model for that type.
  sim::ModelRegistration registration("KnobPlatform", [](sim::LocalBoard& b) { return std::make_unique<Knob>(b); });
  sim::LocalBoard board(profile);
  ASSERT_TRUE(board.PowerOn());

  std::string error;
  EXPECT_TRUE(board.Controls().Set("knob.level", "7", &error)) << error;
  EXPECT_EQ(board.Controls().Get("knob.level"), "7");
  struct Refused {
    const char* name;
    const char* value;
    const char* message;
  } refused[] = {{"knob.level", "12", "knob.level takes one digit"}, {"knob.other", "1", "no control named 'knob.other'"}};
  for (const Refused& r : refused) {
    EXPECT_FALSE(board.Controls().Set(r.name, r.value, &error)) << r.name;
    EXPECT_EQ(error, r.message);
  }
  EXPECT_EQ(board.Controls().Get("knob.level"), "7");
  ASSERT_EQ(board.Controls().List().size(), 1u);
  EXPECT_EQ(board.Controls().List()[0].second, "level 0..9");

  // Names are checked and never taken twice.
  auto setter = [](std::string_view, std::string*) { return true; };
  auto getter = [] { return std::string(); };
  // Refused in turn are a name already taken, a name with a space and an empty name.
  EXPECT_FALSE(board.Controls().Register("knob.level", "", setter, getter));
  EXPECT_FALSE(board.Controls().Register("bad name", "", setter, getter));
  EXPECT_FALSE(board.Controls().Register("", "", setter, getter));

  board.PowerOff();
  EXPECT_TRUE(board.Controls().List().empty());
  // A control that is gone gives no value at all, which differs from one whose value is an empty
  // string.
  EXPECT_FALSE(board.Controls().Get("knob.level"));
}

TEST(BoardControlsTest, PowerRequestsOfModelsGoToTheHostsHandler) {
  // This board is never powered on, so the requests must get through without a running model.
  sim::LocalBoard board("unused");
  std::vector<sim::PowerRequest> heard;
  board.RequestPower(sim::PowerRequest::Restart);  // nobody hosts the board: dropped
  board.SetPowerRequestHandler([&](sim::PowerRequest r) { heard.push_back(r); });
  board.RequestPower(sim::PowerRequest::Restart);
  board.RequestPower(sim::PowerRequest::PowerOff);
  // Only the two requests made after the handler was set arrive, in their order; the earlier
  // Restart was not kept for later.
  EXPECT_EQ(heard, (std::vector<sim::PowerRequest>{sim::PowerRequest::Restart, sim::PowerRequest::PowerOff}));
}

}  // namespace
