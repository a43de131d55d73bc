// A PC drives the running ultrasound application over TCP: the application's document starts the
// remote-control listener where remote control is switched on, the client's commands reach the
// live main view on the board in the device host, and a gain command changes the echo the module
// acquires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"

#include "Application/Ultrasound/tests/LiveApplicationOnHost.h"
#include "Platform/Kernel/Text.h"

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

// The inspection from afar: a setup of the user's whose scan axis follows encoder 1 loaded, the
// gain raised 6 dB, gate A put on the 18 mm hole, the encoder and the patch of the client's, the
// patch scanned, the data saved and opened again for analysis with the cycles it stored, an
// indication added at the hole and the report built; then the instrument handed back.
TEST_F(RemoteControlOnHost, AnInspectionOverTheWire) {
  ASSERT_NO_FATAL_FAILURE(WriteRemoteControlSetting(u"ENABLE", 1));
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  ASSERT_NO_FATAL_FAILURE(DescribeTheScenesProbe());
  ASSERT_TRUE(Connect()) << "the application's listener";
  ASSERT_EQ(Command("Remote"), "0");

  // No command of the wire chooses what moves the scan axis: the setup the client loads carries
  // it. That setup was made at the instrument, the Scan page's "Scan Axis: Encoder 1" saved to the
  // card; then the instrument went back to the default time axis.
  {
    CVQDUTViewClass2* view = app.GetMainView();
    IAxisPtr scanAxis = app.GetInstrumentContainerUltrasound()->GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(0);
    ASSERT_EQ(view->AxisPositioningChange(0, eAxisPositioning_Encoder1), 1);
    ASSERT_EQ(Command("SaveSetup \"\\Storage Card\\User\\Setup\\EncoderScan.tps\""), "0");
    ASSERT_EQ(view->AxisPositioningChange(0, eAxisPositioning_Time), 1);
    ASSERT_EQ(scanAxis->GetPositioningValue(), eAxisPositioning_Time);
  }
  ASSERT_EQ(Command("LoadSetup \"\\Storage Card\\User\\Setup\\EncoderScan.tps\""), "0");
  ASSERT_EQ(app.GetInstrumentContainerUltrasound()->GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue(),
            eAxisPositioning_Encoder1);
  Pump([&] { return engine->IsRunning(); }, 5000);
  ASSERT_TRUE(engine->IsRunning()) << "the live acquisition after the load";
  const std::vector<double> before = GateAAmplitudes(10);
  ASSERT_EQ(Command("SetGeneralGain 26"), "0");
  GateAAmplitudes(3);  // the cycles under way when the gain changed
  ExpectSixDecibelsMore(before, GateAAmplitudes(10));

  // Gate A from 15 to 21 mm at 10 %, on the pulse, both half-waves: over the 18 mm hole, clear of
  // the 10 mm hole and of the back wall at 25 mm.
  struct Refused {
    const char* command;
    const char* why;
  };
  for (const Refused& c : {Refused{"SetUTGate 3, 15, 6, 10, -1, 0", "no gate 3"},
                           Refused{"SetUTGate 1, 15, 0, 10, -1, 0", "no width"},
                           Refused{"SetUTGate 1, 15, 6, 99, -1, 0", "a threshold above 98 %"},
                           Refused{"SetUTGate 0, 15, 6, 10, 1, 0", "gate I follows only the pulse"},
                           Refused{"SetUTGate 1, 15, 6, 10, 2, 0", "gate A cannot follow gate B"},
                           Refused{"SetUTGate 1, 15, 6, 10, -1, 3", "no such threshold type"},
                           Refused{"GetUTGate 3", "no gate 3"}}) {
    EXPECT_EQ(Command(c.command), "2147942487") << c.command << ": " << c.why;  // E_INVALIDARG
  }
  ASSERT_EQ(Command("SetUTGate 1, 15, 6, 10, -1, 0"), "0");
  // As the module keeps them: the width in whole points of the digitiser.
  {
    double start = 0, width = 0;
    int status = -1, level = 0, source = 0, type = -1;
    const std::string reply = Command("GetUTGate 1");
    ASSERT_EQ(std::sscanf(reply.c_str(), "%d, %lf, %lf, %d, %d, %d", &status, &start, &width, &level, &source, &type), 6)
        << reply;
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(start, 15.0, 0.05);
    EXPECT_NEAR(width, 6.0, 0.05);
    EXPECT_EQ(level, 10);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(type, 0);
  }
  IHXTIFF50Ptr file = app.GetInstrumentContainerUltrasound()->GetInspectionFile();
  IGroupUTPtr group = file->GetGroupUTPointerValue(0);
  IVqdUT_GatePtr gateA = group->GetContextValue(0)->GetGateValue(eGate_A);
  const double factor = app.GetMainView()->GetUSoundAxisFactor(0);
  EXPECT_NEAR(gateA->GetStartValue() * factor, 15.0, 0.05);
  EXPECT_NEAR(gateA->GetRangeValue() * factor, 6.0, 0.05);
  EXPECT_EQ(static_cast<signed char>(gateA->GetLevelValue()), 10);
  double largest = 0;
  const size_t hole = LawWithTheLargestEchoInGateA(&largest);
  EXPECT_GT(largest, 40) << "the hole's echo over the threshold, in law " << hole;
  // The reading fields as they show: 1 to 4.
  EXPECT_EQ(Command("GetMainReading 0"), "2147942487");
  EXPECT_EQ(Command("GetMainReading 5"), "2147942487");
  EXPECT_EQ(Command("GetMainReading 1").rfind("0, ", 0), 0u);

  // Encoder 1 at 12 counts a millimetre; a patch of 1 mm cells over 10 mm from 5 mm, whose end
  // the instrument puts one step further so that the last cell is scanned whole.
  // The encoder keeps its type.
  const std::string kept = Command("GetEncoder 1");
  ASSERT_EQ(kept.rfind("0, ", 0), 0u) << kept;
  const std::string type = kept.substr(kept.rfind(", ") + 2);
  ASSERT_EQ(Command("SetEncoder 1, 12, " + type), "0");
  EXPECT_EQ(Command("GetEncoder 1"), "0, 12.0, " + type);
  ASSERT_EQ(Command("SetScan 5, 10, 1, 0, 0, 1"), "0");
  EXPECT_EQ(Command("GetScan"), "0, 5.0, 11.0, 1.0, 0.0, 1.0, 1.0");
  EXPECT_EQ(Command("SetScan 5, 10, 0, 0, 0, 1"), "2147942487") << "E_INVALIDARG: no step";
  EXPECT_NEAR(file->GetPatchPointerValue()->GetScanStartValue(), 0.005, 1e-9);
  EXPECT_NEAR(file->GetMechanicalPointerValue()->GetEncoderValue(0)->GetResolutionValue(), 12000, 1e-6);
  ASSERT_EQ(engine->GetColumnQty(), 11u) << "(16 - 5) mm / 1 mm";
  // The probe moved over the patch by encoder 1: 60 counts to 5 mm, then 12 counts a cell, one
  // cycle each.
  Scanned scanned;
  ASSERT_NO_FATAL_FAILURE(ScanThePatch(11, 5 * 12, 12, &scanned));
  // Saved: the file holds the gain, the gate and the patch the client set.
  const CString saved = u"\\Storage Card\\User\\Data\\Data0001.tpd";
  ASSERT_EQ(Command("SaveData"), "0");
  {
    IHXTIFF50Ptr data = OpenDataFile(saved);
    ASSERT_TRUE(data) << "no data file";
    IGroupUTPtr stored = data->GetSetupGroupValue()->GetGroupUTValue(0);
    EXPECT_EQ(stored->GetGainValue(), 26.0);
    EXPECT_NEAR(stored->GetContextValue(0)->GetGateValue(eGate_A)->GetStartValue() * factor, 15.0, 0.05);
    EXPECT_NEAR(data->GetPatchPointerValue()->GetScanEndValue(), 0.016, 1e-9);
    data->CloseFile(0);
  }

  // Opened again for analysis; only data files of the user's folders.
  for (const char* refused : {"LoadData \"\\Storage Card\\User\\Data\\..\\Data0001.tpd\"",
                              "LoadData \"\\Storage Card\\User\\Data\\Missing.tpd\"",
                              "LoadData \"\\Storage Card\\User\\Setup\\Data0001.tps\"", "LoadData \"Data0001.tpd\""}) {
    EXPECT_EQ(Command(refused), "76") << refused;
  }
  std::memset(const_cast<BYTE*>(engine->GetCScanDataPointer()), 0xCD, 11 * (scanned.cBytes + scanned.aBytes));
  ASSERT_EQ(Command("LoadData \"\\Storage Card\\User\\Data\\Data0001.tpd\""), "0");
  EXPECT_TRUE(app.GetMainView()->IsStoredDataPlayback());
  EXPECT_TRUE(engine->IsInAnalysisMode());
  {
    const BYTE* reloaded = engine->GetCScanDataPointer();
    EXPECT_TRUE(std::equal(scanned.records.begin(), scanned.records.end(), reloaded)) << "the C-scan records";
    EXPECT_TRUE(std::equal(scanned.ascans.begin(), scanned.ascans.end(), reloaded + 11 * scanned.cBytes))
        << "the A-scans";
  }
  EXPECT_EQ(Command("GetGeneralGain"), "0, 26.0") << "the file's setup";

  // An indication at the hole's law in the cell from 10 to 11 mm, without a picture.
  IDefectTableUTPtr table = file->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  ASSERT_EQ(table->GetDefectUTQtyValue(), 0u);
  const std::string law = std::to_string(hole);
  EXPECT_EQ(Command("AddEntry 1, \"x\", " + law + ", 10.5, 0, 0"), "2147942487") << "one group only";
  EXPECT_EQ(Command("AddEntry 0, \"x\", 999, 10.5, 0, 0"), "2147942487") << "no law 999";
  ASSERT_EQ(Command("AddEntry 0, \"Side-drilled hole\", " + law + ", 10.5, 0, 0"), "0, 1");
  ASSERT_EQ(table->GetDefectUTQtyValue(), 1u);
  EXPECT_EQ(group->GetCurrentContextValue(), hole) << "the entry's law made current";
  EXPECT_EQ(Command("GetEntry 1"), "0, 0, \"Side-drilled hole\", " + law + ", 10.5, 0.0");
  EXPECT_EQ(Command("GetEntry 2"), "2147942487");

  // The report of the open data file.
  const CString report = u"\\Storage Card\\User\\Report\\Report0001.htm";
  ASSERT_EQ(GetFileAttributes(report), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(Command("Print"), "0, \\Storage Card\\User\\Report\\Report0001.htm");
  FILE* page = _wfopen(report, u"rb");
  ASSERT_TRUE(page) << "no report";
  std::string text;
  for (char chunk[4096]; const size_t n = fread(chunk, 1, sizeof chunk, page);) text.append(chunk, n);
  fclose(page);
  EXPECT_NE(text.find("Data0001"), std::string::npos) << "the report names the data file";
  EXPECT_TRUE(app.m_shown.empty()) << platform::ToUtf8(app.m_shown.empty() ? u"" : app.m_shown[0]);

  // The opened file has no live acquisition to resume: only a setup brings it back.
  EXPECT_EQ(Command("Resume"), "2147942405");  // E_ACCESSDENIED
  EXPECT_EQ(Command("Start"), "2147942405");
  EXPECT_TRUE(engine->IsInAnalysisMode());
  // The instrument handed back to its keys.
  EXPECT_EQ(Command("Local"), "0");
  EXPECT_EQ(Command("SetUTGate 1, 15, 6, 10, -1, 0"), "2147549183") << "not in remote mode";
}

// Remote control switched off: the application opens no port.
TEST_F(RemoteControlOnHost, NoListenerWhileRemoteControlIsOff) {
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  EXPECT_FALSE(Connect());
}

}  // namespace
