// The instrument's own card and registry, judged by the launcher's start-up road on the board of
// each profile the image ships: the system is accepted on every platform the image has a board
// for, and the card's ultrasound application is listed where the module is an ultrasound one.
#include <gtest/gtest.h>

#include "Application/Bootpanel/tests/BootpanelTestSupport.h"
#include "Platform/Registry/StageRoot.h"

namespace bootpanel_test {
namespace {

struct ImageBoard {
  const char* name;
  const char* profile;   // below the root's .platform/board
  bool listsUltrasound;  // the card's application accepts the module
};

class ImageCardTest : public ::testing::TestWithParam<ImageBoard> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    board = std::make_shared<sim::LocalBoard>(root.path() + "/.platform/board/" + GetParam().profile);
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
    BootpanelFixture::PlaceKeyboardDriver();
  }
  void TearDown() override {
    platform::SetCurrentBoard(nullptr);
    if (board) board->PowerOff();
  }

  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  platform::WindowTestDriver driver;
};

TEST_P(ImageCardTest, TheCardsSystemIsAcceptedAndItsApplicationListed) {
  CRecordingPanel panel;
  panel.IdentifyPlatform();
  SetEvent(panel.m_CountdownDone);
  EXPECT_EQ(panel.RunInitialisation(), 0u) << "the system was refused";
  EXPECT_EQ(panel.Texts(), std::vector<std::u16string>{}) << "nothing is said on the way";
  if (GetParam().listsUltrasound) {
    ASSERT_EQ(panel.m_Applications.size(), 1u);
    const SApplicationEntry& entry = panel.m_Applications[0];
    EXPECT_EQ(entry.Kind, 25);
    EXPECT_EQ(U(entry.ProgramPath()), u"\\Storage Card\\App\\ZPQ\\Bin\\Ultrasound.exe");
    EXPECT_FALSE(entry.Name.IsEmpty());
  } else {
    EXPECT_TRUE(panel.m_Applications.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBoardOfTheImage, ImageCardTest,
                         ::testing::Values(ImageBoard{"PhasedArray", "profile.txt", true},
                                           ImageBoard{"Conventional", "profile-ut.txt", true},
                                           ImageBoard{"PhasedArray32", "profile-array32.txt", true},
                                           ImageBoard{"EddyCurrent", "profile-ec.txt", false}),
                         [](const ::testing::TestParamInfo<ImageBoard>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bootpanel_test
