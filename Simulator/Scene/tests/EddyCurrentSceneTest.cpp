// The eddy-current scene's settings line: what it takes, and what a refusal says.
#include "Simulator/Scene/EddyCurrentScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EddyCurrentSceneTest, TakesNamedSettingsAndKeepsTheOthers) {
  sim::EddyCurrentScene scene;
  // The default is read from the scene itself, so the last check proves that an unnamed setting is
  // left alone, whatever value the default has.
  const double noise = scene.noise;
  // Two blanks between the settings count as one separator, and a null error pointer is accepted
  // for a line that parses.
  ASSERT_TRUE(scene.Parse("depth=0.4  seed=7", nullptr));
  EXPECT_EQ(scene.depth, 0.4);
  EXPECT_EQ(scene.seed, 7u);
  EXPECT_EQ(scene.noise, noise);
}

TEST(EddyCurrentSceneTest, ARefusalNamesTheSettingAndItsRangeAndChangesNothing) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each message is compared whole, so the wording, the printed range and the order of the setting
  // names are all part of what is tested. The upper limit for seed, 4294967295, is the largest
  // 32-bit unsigned value.
  const Case cases[] = {
      {"depth=2", "ec.scene: depth takes a number from 0 to 1, not '2'"},
      {"depth=deep", "ec.scene: depth takes a number from 0 to 1, not 'deep'"},
      {"liftoff_phase=-400", "ec.scene: liftoff_phase takes a number from -360 to 360, not '-400'"},
      {"seed=1.5", "ec.scene: seed takes a whole number from 0 to 4294967295, not '1.5'"},
      {"depht=0.4", "ec.scene: no setting named 'depht' (the settings: liftoff, liftoff_phase, defect, depth, "
                    "defect_phase, depth_turn, noise, rate, liftoff_period, defect_every, defect_length, "
                    "element_delay, seed)"},
      {"noise", "ec.scene: 'noise' is not name=value"},
      // A good setting before a bad one is not taken either.
      {"noise=5 rate=-1", "ec.scene: rate takes a number from 0 to 100000, not '-1'"},
  };
  for (const Case& c : cases) {
    sim::EddyCurrentScene scene;
    // Text() serves as the snapshot of the settings. In the last case noise=5 is valid, yet it
    // must not show up here after rate=-1 is refused.
    const std::string before = scene.Text();
    std::string error;
    EXPECT_FALSE(scene.Parse(c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
    EXPECT_EQ(scene.Text(), before) << c.line;
  }
}

}  // namespace
