// The update's access to the board's own parts on a main board powered in the test process: the
// continuation bit of the Super I/O's state register outlives the restart the update asks for.
#include <gtest/gtest.h>

#include <string>

#include "Package/Update/CPlatformUpdate.h"
#include "Package/Update/CUpdateBoard.h"
#include "System/Boardservices/tests/PoweredBoard.h"

TEST(UpdateBoardTest, TheContinuationBitOutlivesARestartOfTheBoard) {
  testing_board::PoweredBoard powered("");
  ASSERT_TRUE(powered.Powered());
  {
    CUpdateBoard board;
    BYTE state = 0xFF;
    ASSERT_TRUE(board.ReadSuperIORegister(CPlatformUpdate::kStateRegister, state));
    EXPECT_EQ(state & CPlatformUpdate::kContinueAfterRestart, 0);
    ASSERT_TRUE(board.WriteSuperIORegister(CPlatformUpdate::kStateRegister,
                                           static_cast<BYTE>(state | CPlatformUpdate::kContinueAfterRestart)));
  }
  powered.Board().PowerOff();
  std::string error;
  ASSERT_TRUE(powered.Board().PowerOn(&error)) << error;
  CUpdateBoard board;
  BYTE state = 0;
  ASSERT_TRUE(board.ReadSuperIORegister(CPlatformUpdate::kStateRegister, state));
  EXPECT_EQ(state & CPlatformUpdate::kContinueAfterRestart, CPlatformUpdate::kContinueAfterRestart);
}
