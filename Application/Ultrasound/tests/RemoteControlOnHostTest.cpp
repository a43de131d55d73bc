// A PC drives the running ultrasound application over TCP: the application's document starts the
// remote-control listener where remote control is switched on, the client's commands reach the
// live main view on the board in the device host, and a gain command changes the echo the module
// acquires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Ultrasound/tests/LiveApplicationOnHost.h"

namespace {

using ultrasound_test::WriteRemoteControlSetting;

class RemoteControlOnHost : public ultrasound_test::LiveApplicationOnHost {};

// 6 dB more on the wire: gate A's echo in every context where it stands clear of the smallest
// steps and stays below full scale grows by 20 log10 of its amplitude ratio = 6 dB.
TEST_F(RemoteControlOnHost, GainCommandRaisesTheLiveEchoInGateA) {
  ASSERT_NO_FATAL_FAILURE(WriteRemoteControlSetting(u"ENABLE", 1));
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  ASSERT_TRUE(Connect()) << "the application's listener";
  EXPECT_EQ(Command("SetGeneralGain 26"), "2147549183") << "not in remote mode yet";
  ASSERT_EQ(Command("Remote"), "0");
  ASSERT_EQ(Command("GetGeneralGain"), "0, 20.0") << "the default setup's gain";
  const std::vector<double> before = GateAAmplitudes(10);
  ASSERT_EQ(Command("setgeneralgain 26"), "0");
  EXPECT_EQ(Command("GetGeneralGain"), "0, 26.0");
  // Saved from afar: the card's first data file of the default template, a data file that holds
  // the gain the client set.
  const CString saved = u"\\Storage Card\\User\\Data\\Data0001.tpd";
  ASSERT_EQ(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(Command("SaveData"), "0");
  EXPECT_EQ(SavedGain(saved), 26.0);
  GateAAmplitudes(3);  // the cycles under way when the gain changed
  ExpectSixDecibelsMore(before, GateAAmplitudes(10));

  // Analysing the stored data, the gain stays as it is, as its control is read-only then.
  ASSERT_EQ(Command("Pause"), "0");
  EXPECT_EQ(Command("SetGeneralGain 10"), "2147942405");  // E_ACCESSDENIED
  EXPECT_EQ(Command("GetGeneralGain"), "0, 26.0");
  EXPECT_EQ(Command("Resume"), "0");
  EXPECT_EQ(Command("Local"), "0");
  EXPECT_EQ(Command("SetGeneralGain 10"), "2147549183");
}

// Remote control switched off: the application opens no port.
TEST_F(RemoteControlOnHost, NoListenerWhileRemoteControlIsOff) {
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  EXPECT_FALSE(Connect());
}

}  // namespace
