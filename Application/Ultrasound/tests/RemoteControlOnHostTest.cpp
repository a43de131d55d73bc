// A PC drives the running ultrasound application over TCP: the application's document starts the
// remote-control listener where remote control is switched on, the client's commands reach the
// live main view on the board in the device host, and a gain command changes the echo the module
// acquires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"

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

// An inspection from afar, as far as the commands go: the gain, the encoder and the patch set
// and read back, the scan's cells made, the data saved with them, the stored data analysed and
// live acquisition taken up again, and the instrument handed back.
TEST_F(RemoteControlOnHost, AnInspectionOverTheWire) {
  ASSERT_NO_FATAL_FAILURE(WriteRemoteControlSetting(u"ENABLE", 1));
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  ASSERT_TRUE(Connect()) << "the application's listener";
  ASSERT_EQ(Command("Remote"), "0");
  const std::vector<double> before = GateAAmplitudes(10);
  ASSERT_EQ(Command("SetGeneralGain 26"), "0");
  GateAAmplitudes(3);  // the cycles under way when the gain changed
  ExpectSixDecibelsMore(before, GateAAmplitudes(10));

  // Encoder 1 at 12 counts a millimetre; a patch of 1 mm cells over 10 mm from 5 mm, whose end
  // the instrument puts one step further so that the last cell is scanned whole.
  ASSERT_EQ(Command("SetEncoder 1, 12, 1"), "0");
  EXPECT_EQ(Command("GetEncoder 1"), "0, 12.0, 1");
  ASSERT_EQ(Command("SetScan 5, 10, 1, 0, 0, 1"), "0");
  EXPECT_EQ(Command("GetScan"), "0, 5.0, 11.0, 1.0, 0.0, 1.0, 1.0");
  EXPECT_EQ(Command("SetScan 5, 10, 0, 0, 0, 1"), "2147942487") << "E_INVALIDARG: no step";
  IHXTIFF50Ptr file = app.GetInstrumentContainerUltrasound()->GetInspectionFile();
  EXPECT_NEAR(file->GetPatchPointerValue()->GetScanStartValue(), 0.005, 1e-9);
  EXPECT_NEAR(file->GetMechanicalPointerValue()->GetEncoderValue(0)->GetResolutionValue(), 12000, 1e-6);
  EXPECT_EQ(engine->GetColumnQty(), 11u) << "(16 - 5) mm / 1 mm";

  // Saved: the file holds the gain and the patch the client set.
  const CString saved = u"\\Storage Card\\User\\Data\\Data0001.tpd";
  ASSERT_EQ(Command("SaveData"), "0");
  IHXTIFF50Ptr data = OpenDataFile(saved);
  ASSERT_TRUE(data) << "no data file";
  EXPECT_EQ(data->GetSetupGroupValue()->GetGroupUTValue(0)->GetGainValue(), 26.0);
  EXPECT_NEAR(data->GetPatchPointerValue()->GetScanEndValue(), 0.016, 1e-9);
  data->CloseFile(0);

  // The stored data analysed, then live again; the instrument handed back to its keys.
  ASSERT_EQ(Command("Pause"), "0");
  EXPECT_TRUE(engine->IsInAnalysisMode());
  ASSERT_EQ(Command("Resume"), "0");
  EXPECT_FALSE(engine->IsInAnalysisMode());
  EXPECT_EQ(Command("Local"), "0");
  EXPECT_EQ(Command("SetScan 5, 10, 1, 0, 0, 1"), "2147549183") << "not in remote mode";
}

// Remote control switched off: the application opens no port.
TEST_F(RemoteControlOnHost, NoListenerWhileRemoteControlIsOff) {
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  EXPECT_FALSE(Connect());
}

}  // namespace
