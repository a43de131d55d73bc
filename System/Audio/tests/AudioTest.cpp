/*
 * Checks that neither audio class hands out an instance, that the player's calls report success,
 * and that the recorder programs the codec and deletes its temporary files. Derived classes reach
 * the protected constructors.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>

#include "Simulator/Mainboard/AudioCodec.h"
#include "System/Audio/CPlayerControl.h"
#include "System/Audio/CRecordControl.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

// The classes hand out no instance; the tests build their own.
class TestPlayer : public CPlayerControl {
 public:
  // Reads the handle through the wait list, so a non-null result also shows that the constructor
  // filled the list.
  HANDLE ProcessFinished() const { return m_waitList[0]; }
  using CPlayerControl::ReleaseProcess;
};
class TestRecorder : public CRecordControl {};

TEST(Audio, NoInstanceIsHandedOut) {
  EXPECT_EQ(CPlayerControl::GetInstance(), nullptr);
  EXPECT_EQ(CPlayerControl::IsPlayerExist(), 0);
  EXPECT_EQ(CRecordControl::GetInstance(), nullptr);
}

TEST(Audio, PlayerCallsSucceedWithoutEffect) {
  PoweredBoard board{""};
  auto player = std::make_unique<TestPlayer>();
  EXPECT_NE(player->ProcessFinished(), nullptr);
  EXPECT_EQ(player->StartPlayback(u"\\User\\note.wav", 1), 1u);
  EXPECT_EQ(player->StartPlayback(CString(u"\\User\\note.wav"), 0), 1u);
  EXPECT_EQ(player->StopPlayback(), 1u);
  EXPECT_EQ(player->ClosePlayer(), 1u);
  EXPECT_EQ(player->PutPlayerForeground(1), 1u);
  EXPECT_EQ(player->ReleaseProcess(), 1u);
}

TEST(Audio, TheRecorderSetsUpTheRecordPathAndCleansUp) {
  PoweredBoard board{""};
  sim::AudioCodec& codec = board.Model().Codec();
  // Both registers start muted (bit 15) and away from the expected values, so the checks pass only
  // if the constructor writes them.
  codec.SetRegister(0x1C, 0x8000);
  codec.SetRegister(0x18, 0x8808);
  std::filesystem::create_directories(board.Root() + "/Temp");
  for (const char* name : {"ListenTemp.wav", "RecordTemp.wav"}) std::ofstream(board.Root() + "/Temp/" + name) << "RIFF";
  {
    TestRecorder recorder;
    EXPECT_EQ(codec.Register(0x1C), 0x0707);  // gain set and unmuted
    EXPECT_EQ(codec.Register(0x18), 0x0000);  // PCM output loudest, unmuted
    EXPECT_EQ(recorder.EraseVocalAnnotation(0), 1u);
  }
  // The recorder's scope has ended, so its destructor has run; the files were created beforehand,
  // otherwise their absence would prove nothing.
  EXPECT_FALSE(std::filesystem::exists(board.Root() + "/Temp/ListenTemp.wav"));
  EXPECT_FALSE(std::filesystem::exists(board.Root() + "/Temp/RecordTemp.wav"));
}

}  // namespace
