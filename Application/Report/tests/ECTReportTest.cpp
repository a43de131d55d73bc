// The eddy-current inspection report: a fixture setup of four channels on the simulated board
// gives the golden page of the image's templates; the channel, element, alarm-zone, scan-area and
// readings blocks are checked one keyword at a time against values worked by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Application/Control/Reading/CECAReadingUtil.h"
#include "Application/Report/ReportECT.h"
#include "Application/Report/ReportEntryECT.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Simulator/Bus/LocalBoard.h"

namespace ectreport {

using reporttest::ExpectGolden;
using reporttest::Get;
using reporttest::Put;

constexpr char16_t kProvided[] = u"\\Storage Card\\App\\ZPQ\\Template\\Report\\";
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Template\\Report\\";

// The application's conventions: angles shown counter-clockwise, amplitudes in percent of 1 V.
class CounterClockwise : public CAngleUnit {
 public:
  double GetDisplayedAngle(double angle) const override { return 360.0 - angle; }
};
class Percent : public CAmplitudeUnit {
 public:
  double GetDisplayedAmplitude(double amplitude) const override { return amplitude * 100.0; }
  CString GetUnitText() const override { return u"%"; }
};
// Channel c shows probe sector c; condition c is item 10 + c, named "Item<n>".
class ChannelsAreSectors : public CUserInterfaceFormatECT {
 public:
  IProbeECTPtr probe;
  IProbeECTSectorPtr GetChannelSector(int channel) const override {
    if (channel < 0 || channel >= GetChannelQty()) return IProbeECTSectorPtr();
    return probe->GetProbeECTSectorValue(static_cast<ULONG>(channel));
  }
  int GetChannelQty() const override { return static_cast<int>(probe->GetProbeECTSectorQtyValue()); }
  int GetAlarmConditionItem(int condition) const override { return 10 + condition; }
  CString GetItemText(int item) const override {
    CString text;
    text.Format(u"Item%d", item);
    return text;
  }
};

class ECTReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    instrument.PowerOn(root.path(), "EddyCurrent");
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
    Fixture();
  }
  void TearDown() override {
    probe = nullptr;
    format.probe = nullptr;
    document = nullptr;
    platform::ThisModule().RevokeClassObjects();
    instrument.PowerOff();
  }

  IProbeECTSectorPtr AddSector(ProbeECTSector_enumTypeOfSignal type, ULONG elements) {
    IProbeECTSectorPtr sector = probe->AddProbeECTSectorValue();
    EXPECT_EQ(sector->SetTypeOfSignal(type), S_OK);
    EXPECT_EQ(sector->SetActive(1), S_OK);
    while (sector->GetProbeECTElementQtyValue() > elements) sector->RemoveProbeECTElement(0);
    while (sector->GetProbeECTElementQtyValue() < elements) sector->AddProbeECTElementValue();
    for (ULONG e = 0; e < elements; ++e) sector->GetProbeECTElementValue(e)->SetGeoID(static_cast<USHORT>(e));
    while (sector->GetECTFilterQtyValue() < 2) sector->AddECTFilterValue();
    for (ULONG f = 0; f < 2; ++f) sector->GetECTFilterValue(f)->SetFilterType(eECTFilter_None);
    while (sector->GetECTAlarmZoneQtyValue() > 0) sector->RemoveECTAlarmZone(0);
    return sector;
  }

  IECTAlarmZonePtr AddZone(IProbeECTSectorPtr sector, enumECTAlarmShape shape) {
    IECTAlarmZonePtr zone = sector->AddECTAlarmZoneValue();
    EXPECT_EQ(zone->SetShape(shape), S_OK);
    return zone;
  }

  // Four channels raw, mix, raw, mix; the first raw one not calibrated, the second calibrated in
  // amplitude and angle with its elements stored by place 2, 0, 1.
  void Fixture() {
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    ITessivorPtr instrument = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    print = instrument->GetReportPrintSetupGroupValue();
    ASSERT_EQ(print->SetIncludeSetup(1), S_OK);
    ASSERT_EQ(print->SetIncludeProbe(1), S_OK);
    ASSERT_EQ(print->SetIncludeNote(1), S_OK);
    ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_CURRENT_LAYOUT), S_OK);
    ASSERT_EQ(instrument->GetECTPackageGroupValue()->SetAngleUnit(static_cast<eAngleUnit>(2)), S_OK);
    IGeneralInformationPtr general = document->GetGeneralInformationGroupValue();
    ASSERT_EQ(general->SetHeader(_bstr_t(u"Tube bundle 4 <row 2>")), S_OK);
    ASSERT_EQ(general->SetNotes(_bstr_t(u"Second pass.")), S_OK);

    ISetupPtr setup = document->GetSetupGroupValue();
    setupECT = setup->GetSetupECTValue(0);
    ASSERT_EQ(setupECT->SetFreqAcqClock(1000.0), S_OK);
    probe = setupECT->GetProbeECTGroupValue();
    format.probe = probe;
    ASSERT_EQ(probe->SetModelNumber(_bstr_t(u"ECA <32>")), S_OK);
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"")), S_OK);
    while (probe->GetProbeECTSectorQtyValue() > 0) ASSERT_EQ(probe->RemoveProbeECTSector(0), S_OK);

    IProbeECTSectorPtr raw = AddSector(ProbeECTSector_SIGNAL_RAW, 2);
    raw->SetInjection(2.0);
    raw->SetFrequency(100000.0);
    raw->SetReference(0);
    raw->SetGain(12.0);
    raw->SetCalibrated(eCalibNone);
    IECTFilterPtr fir = raw->GetECTFilterValue(0);
    fir->SetFilterType(eECTFilter_FIR_BP);
    fir->SetCutOffFrequency1(100.0);
    fir->SetCutOffFrequency2(250.5);
    IECTFilterPtr mean = raw->GetECTFilterValue(1);
    mean->SetFilterType(eECTFilter_Mean_LP);
    mean->SetNumberOfPoints(9);
    IECTAlarmZonePtr pie = AddZone(raw, eECTAlarmShape_Pie);
    pie->SetMiddleAngle(45.0);
    pie->SetOpenAngle(30.0);
    pie->SetLowAmplitude(0.1);
    pie->SetHighAmplitude(0.9);
    IECTAlarmZonePtr rect = AddZone(raw, eECTAlarmShape_Rect);
    rect->SetMiddleHorizontal(0.2);
    rect->SetLengthHorizontal(0.3);
    rect->SetMiddleVertical(0.4);
    rect->SetLengthVertical(0.5);
    IECTAlarmZonePtr inverted = AddZone(raw, eECTAlarmShape_Pie_Inv);
    inverted->SetMiddleAngle(90.0);
    inverted->SetOpenAngle(20.0);
    inverted->SetLowAmplitude(0.2);
    inverted->SetHighAmplitude(0.4);
    IECTAlarmZonePtr ring = AddZone(raw, eECTAlarmShape_Circle);
    ring->SetLowAmplitude(0.25);
    ring->SetHighAmplitude(0.75);
    AddZone(raw, eECTAlarmShape_None);

    IProbeECTSectorPtr mix = AddSector(ProbeECTSector_SIGNAL_MIX, 0);
    mix->SetRefID(0);
    mix->SetSubID(2);
    mix->SetMixType(eMixType_2);
    mix->SetGain(3.0);

    IProbeECTSectorPtr calibrated = AddSector(ProbeECTSector_SIGNAL_RAW, 3);
    calibrated->SetInjection(1.5);
    calibrated->SetFrequency(250000.0);
    calibrated->SetReference(1);
    calibrated->SetGain(12.0);
    calibrated->SetCalibrated(eCalib_Amplitude_Angle);
    calibrated->SetCalibAmplitude(2.5);
    calibrated->SetCalibAngle(30.0);
    const USHORT places[] = {2, 0, 1};
    const double gains[] = {15.0, 12.5, 10.0};
    for (ULONG e = 0; e < 3; ++e) {
      calibrated->GetProbeECTElementValue(e)->SetGeoID(places[e]);
      calibrated->GetProbeECTElementValue(e)->SetGain(gains[e]);
    }

    AddSector(ProbeECTSector_SIGNAL_MIX, 0)->SetGain(0.0);

    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    ASSERT_EQ(mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_ONE_COUNTER_UseOnlyToConvert), S_OK);
    IPatchPtr patch = mechanical->GetPatchValue(0);
    patch->SetScanStart(0.0);
    patch->SetScanEnd(0.5);
    patch->SetScanIncrement(0.001);
    patch->SetIndexStart(0.0);
    patch->SetIndexEnd(0.1);
    patch->SetIndexIncrement(0.0005);

    // Alarm 1 on output 1: channel 2 (the second raw) condition 1, or channel 1 (the mix)
    // condition 4, which has no text.
    IAlarmPtr alarm = setup->AddAlarmValue();
    alarm->SetGroupA_ID(2);
    alarm->SetGroupACondition(static_cast<eAlarmCondition>(1));
    alarm->SetOperator(static_cast<eAlarmOperator>(1));
    alarm->SetGroupB_ID(1);
    alarm->SetGroupBCondition(static_cast<eAlarmCondition>(4));
    while (setup->GetAlarmOutputQtyValue() == 0) setup->AddAlarmOutputValue();
    setup->GetAlarmOutputValue(0)->SetAlarmAssociatedBitMask(1u << (setup->GetAlarmQtyValue() - 1));

    readings[0] = {eECT_AMax, u"1.25", util.GetReadingCaption(eECT_AMax)};
    readings[1] = {eECT_PPHorizontal, u"0.50", util.GetReadingCaption(eECT_PPHorizontal)};
    readings[2] = {eECT_PPVertical, u"0.75", util.GetReadingCaption(eECT_PPVertical)};
    readings[3] = {eECT_AMaxScan, u"12.0", util.GetReadingCaption(eECT_AMaxScan)};
  }

  bool Report(const CString& root1, const CString& root2, const CString& set, const CString& page,
              bool threeDecimals = false) {
    return report_BuildReportECT(nullptr, root1, root2, set, document, u"EC 4:32", 1000.0, u"mm", threeDecimals,
                                 u"Tubes.tes", &angle, static_cast<_eAmplitudeUnit>(1), amplitude, format, page, &util,
                                 readings);
  }

  // The page of a main template of the test's own folder.
  std::string Page(const std::string& main, bool threeDecimals = false) {
    Put(u"\\Temp\\T\\TemplateECT.htm", main);
    EXPECT_TRUE(Report(u"\\Temp\\", u"\\None\\", u"T", u"\\Temp\\Out.htm", threeDecimals));
    return Get(u"\\Temp\\Out.htm");
  }

  platform::TemporaryRoot root;
  reporttest::SimulatedInstrument instrument;
  IHXTIFF50Ptr document;
  IReportPrintSetupPtr print;
  ISetupECTPtr setupECT;
  IProbeECTPtr probe;
  CounterClockwise angle;
  Percent amplitude;
  ChannelsAreSectors format;
  CECAReadingUtil util;
  CECAReadingUtil::SReadingInfo readings[4];
};

TEST_F(ECTReportTest, TheFixtureSetupGivesTheGoldenPage) {
  ASSERT_TRUE(Report(kProvided, kUser, u"EddyCurrent", u"\\Temp\\Tubes.htm"));
  const std::string html = Get(u"\\Temp\\Tubes.htm");
  EXPECT_NE(html.find("<TD>ECA &lt;32&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>499.00 mm</TD>"), std::string::npos);  // 0.5 less one cell on one counter
  ExpectGolden(html, "ReportECT.htm");
}

TEST_F(ECTReportTest, ChannelsAreNumberedWithinTheirSignalType) {
  const std::string page = Page("<&SETUP/SECTION>");
  // TemplateECT_Setup.htm is missing: the blocks write nothing, the elements still do.
  EXPECT_EQ(page.find("Unable"), std::string::npos);
  Put(u"\\Temp\\T\\TemplateECT_Setup.htm", "[<&SETUP/TITLE_SECTION>]");
  EXPECT_EQ(Page("<&SETUP/SECTION>"), "[Raw -Group 1][Mix -Group 1][Raw -Group 3][Mix -Group 2]");
  // An inactive channel gets no block and still counts for the mixes after it.
  probe->GetProbeECTSectorValue(1)->SetActive(0);
  EXPECT_EQ(Page("<&SETUP/SECTION>"), "[Raw -Group 1][Raw -Group 3][Mix -Group 2]");
  EXPECT_EQ(format.GetChannelName(0), CString(u"Raw-G1"));
  EXPECT_EQ(format.GetChannelName(1), CString(u"Mix-G1"));
  EXPECT_EQ(format.GetChannelName(2), CString(u"Raw-G3"));
  EXPECT_EQ(format.GetChannelName(3), CString(u"Mix-G2"));
  EXPECT_EQ(format.GetChannelName(5), CString());
  EXPECT_EQ(format.GetAlarmConditionText(3), CString(u"Item13"));
  EXPECT_EQ(format.GetAlarmConditionText(4), CString());
  // A channel of a block type has no name.
  probe->GetProbeECTSectorValue(3)->SetTypeOfSignal(ProbeECTSector_SIGNAL_BLOCK_1);
  EXPECT_EQ(format.GetChannelName(3), CString());
}

TEST_F(ECTReportTest, ChannelSetupValuesByTypeAndCalibration) {
  Put(u"\\Temp\\T\\TemplateECT_Setup.htm",
      "<&SETUP/TITLE_VOLTAGE>=<&SETUP/VOLTAGE>;<&SETUP/TITLE_FREQ>=<&SETUP/FREQ>;"
      "<&SETUP/TITLE_REFERENCE>=<&SETUP/REFERENCE>;<&SETUP/GAIN>;<&SETUP/ROTATION>;<&SETUP/ELEMENT_QTY>|");
  // Raw, not calibrated: the gain shows 28 dB more. Mix: the groups it mixes, by number.
  // Raw, calibrated: its own gain. The last mix keeps the document's defaults: no groups (-1)
  // and mix type 0.
  EXPECT_EQ(Page("<&SETUP/SECTION>"),
            "Voltage=2.0 V;Frequency=100.0 kHz;Reference=Internal;40.0 dB;;2|"
            "Group Ref.=Raw -Group 1;Group Sub.=Raw -Group 3;Mix Type=Mix 2;3.0 dB;;0|"
            "Voltage=1.5 V;Frequency=250.0 kHz;Reference=External;12.0 dB;;3|"
            "Group Ref.=Raw -Group 0;Group Sub.=Raw -Group 0;Mix Type=Mix 1;0.0 dB;;0|");
  // A merge channel has no generator values.
  probe->GetProbeECTSectorValue(1)->SetTypeOfSignal(ProbeECTSector_SIGNAL_MERGE);
  for (ULONG s : {0u, 2u, 3u}) probe->GetProbeECTSectorValue(s)->SetActive(0);
  EXPECT_EQ(Page("<&SETUP/SECTION>"), "=;=;=;3.0 dB;;0|");
}

TEST_F(ECTReportTest, FilterValuesByFilterTypeAndSynchronisation) {
  for (ULONG s : {1u, 2u, 3u}) probe->GetProbeECTSectorValue(s)->SetActive(0);
  Put(u"\\Temp\\T\\TemplateECT_Setup.htm",
      "<&SETUP/TITLE_CUT_OFF_FREQ_1>,<&SETUP/TITLE_CUT_OFF_FREQ_2>:"
      "<&SETUP/FILTER_1>=<&SETUP/FILTER_1_TYPE>,<&SETUP/FILTER_1_NBR_OF_POINTS>,<&SETUP/FILTER_1_CUT_OFF_FREQ_1>,"
      "<&SETUP/FILTER_1_CUT_OFF_FREQ_2>;<&SETUP/FILTER_2>=<&SETUP/FILTER_2_TYPE>,<&SETUP/FILTER_2_NBR_OF_POINTS>,"
      "<&SETUP/FILTER_2_CUT_OFF_FREQ_1>,<&SETUP/FILTER_2_CUT_OFF_FREQ_2>");
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_TIMER_UseOnlyToConvert);
  EXPECT_EQ(Page("<&SETUP/SECTION>"),
            "Cutoff Freq1,Cutofff Freq2:Filter 1=FIR BP,N/A,100.000 Hz,250.500 Hz;Filter 2=Mean LP,9,N/A,N/A");
  // On an encoder the cut-offs are lengths; a low-pass has no second one.
  mechanical->SetSynchro_UseOnlyToConvert(Mechanical_SYNCHRO_ONE_COUNTER_UseOnlyToConvert);
  IECTFilterPtr fir = probe->GetProbeECTSectorValue(0)->GetECTFilterValue(0);
  fir->SetFilterType(eECTFilter_FIR_LP);
  fir->SetCutOffLength1(0.0005);
  IECTFilterPtr second = probe->GetProbeECTSectorValue(0)->GetECTFilterValue(1);
  second->SetFilterType(eECTFilter_None);
  EXPECT_EQ(Page("<&SETUP/SECTION>", true),
            "Cutoff Length1,Cutoff Length2:Filter 1=FIR LP,N/A,0.500 mm,N/A;Filter 2=None,N/A,N/A,N/A");
}

TEST_F(ECTReportTest, ElementsInPlaceOrderWithTheirNormalisation) {
  Put(u"\\Temp\\T\\TemplateECT_Setup.htm", "");
  Put(u"\\Temp\\T\\TemplateECT_Calib_Not_Done.htm", "(<&ELEMENT/CALIB_NOT_DONE>)");
  Put(u"\\Temp\\T\\TemplateECT_Element_Title.htm",
      "T<&ELEMENT/CHANNEL_ID>:<&ELEMENT/GAIN>,<&ELEMENT/ROTATION>,<&ELEMENT/CALIB_GAIN>,<&ELEMENT/CALIB_ANGLE>,"
      "<&ELEMENT/ANGLE_UNIT>;");
  Put(u"\\Temp\\T\\TemplateECT_Element.htm",
      "E<&ELEMENT/CHANNEL_ID>:<&ELEMENT/GAIN>,<&ELEMENT/ROTATION>,<&ELEMENT/CALIB_GAIN>,<&ELEMENT/CALIB_ANGLE>;");
  // The uncalibrated channel writes one not-calibrated block; the calibrated one its elements by
  // place 0, 1, 2, which stand at 1, 2, 0: the one at 0 takes the title template. Gains are
  // the element's less the channel's 12 dB; the angle 30 is shown counter-clockwise.
  EXPECT_EQ(Page("<&SETUP/SECTION>"),
            "(Calibration not finished.)E1:0.5 dB,,2.5 V,330.0 ;E2:-2.0 dB,,2.5 V,330.0 ;"
            "T3:3.0 dB,,2.5 V,330.0 ,CCW;");
  // Calibrated in amplitude only, the angle values are N/A.
  probe->GetProbeECTSectorValue(2)->SetCalibrated(eCalib_Amplitude);
  EXPECT_NE(Page("<&SETUP/SECTION>").find("E1:0.5 dB,N/A,2.5 V,N/A;"), std::string::npos);
  probe->GetProbeECTSectorValue(2)->SetCalibrated(eCalib_Angle);
  EXPECT_NE(Page("<&SETUP/SECTION>").find("E1:N/A,,N/A,330.0 ;"), std::string::npos);
  // A place that no element holds runs the search past the elements and ends the page.
  probe->GetProbeECTSectorValue(2)->GetProbeECTElementValue(0)->SetGeoID(7);
  Put(u"\\Temp\\T\\TemplateECT.htm", "<&SETUP/SECTION>");
  EXPECT_FALSE(Report(u"\\Temp\\", u"\\None\\", u"T", u"\\Temp\\Out.htm"));
}

TEST_F(ECTReportTest, AlarmZonesPiesFirstWithTitlesOncePerPass) {
  for (ULONG s : {1u, 2u, 3u}) probe->GetProbeECTSectorValue(s)->SetActive(0);
  Put(u"\\Temp\\T\\TemplateECT_Setup.htm", "<&ALARM_ZONE/SECTION>");
  Put(u"\\Temp\\T\\TemplateECT_AlarmZone.htm",
      "[<&ALARM_ZONE/TITLE_ZONE>|<&ALARM_ZONE/TITLE_SHAPE_PARAM1>|<&ALARM_ZONE/TITLE_SHAPE_PARAM3>|"
      "<&ALARM_ZONE/TITLE_SHAPE_IMAGE1>]<&ALARM_ZONE/ZONE>:<&ALARM_ZONE/SHAPE>=<&ALARM_ZONE/SHAPE_PARAM1>/"
      "<&ALARM_ZONE/SHAPE_PARAM2>/<&ALARM_ZONE/SHAPE_PARAM3>/<&ALARM_ZONE/SHAPE_PARAM4>;");
  // Zones stored pie, rectangle, inverted pie, ring, none. Amplitudes are shown in percent; the
  // middle angle counter-clockwise, the open angle as stored.
  EXPECT_EQ(Page("<&SETUP/SECTION>"),
            "[Zone|Middle Angle|Low Amplitude|]Zone1:Pie=315.00 /30.00 /10.00 %/90.00 %;"
            "[|||]Zone3:Pie Inverted=270.00 /20.00 /20.00 %/40.00 %;"
            "[Zone|Middle A |Middle A |]Zone2:Rect.=20.00 %/30.00 %/40.00 %/50.00 %;"
            "[|||]Zone4:Ring=25.00 %/75.00 %//;");
  // After the setup blocks the tag lists the probe's last channel, here one without zones.
  EXPECT_EQ(Page("<&SETUP/SECTION>|<&ALARM_ZONE/SECTION>"),
            Page("<&SETUP/SECTION>") + "|");
  // Before any setup block there is no channel: the page ends and the report fails.
  Put(u"\\Temp\\T\\TemplateECT.htm", "<&ALARM_ZONE/SECTION>");
  EXPECT_FALSE(Report(u"\\Temp\\", u"\\None\\", u"T", u"\\Temp\\Out.htm"));
}

TEST_F(ECTReportTest, ScanAreaInTimeTurnsOrLengths) {
  Put(u"\\Temp\\T\\Template_ScanArea.htm",
      "<&SCAN_AREA/SCAN_START>|<&SCAN_AREA/SCAN_LENGTH>|<&SCAN_AREA/SCAN_RESOLUTION>|<&SCAN_AREA/INDEX_START>|"
      "<&SCAN_AREA/INDEX_LENGTH>|<&SCAN_AREA/INDEX_RESOLUTION>|<&SCAN_AREA/SCAN_SPEED>");
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  IPatchPtr patch = mechanical->GetPatchValue(0);
  patch->SetScanStart(500.0);
  patch->SetScanEnd(1500.0);
  patch->SetScanIncrement(2.0);
  patch->SetIndexEnd(0.1);
  patch->SetIndexIncrement(0.0005);
  struct Case {
    Mechanical_enumSynchro_UseOnlyToConvert synchro;
    const char* page;
  };
  // Clock 1000 Hz: 500 cycles are 500.00 s. A turn is 360 degrees over (0.1 / 0.0005) = 200
  // cells. On one counter the scan length is one cell short, and so is the index length of the
  // lengths the base section writes; the speed is clock x cell x factor.
  const Case cases[] = {
      {Mechanical_SYNCHRO_TIMER_UseOnlyToConvert,
       "500.00 s|1000.00 s|2.0000 s|0.00 mm|99.50 mm|0.50 mm|2000000.00 mm/s"},
      {Mechanical_SYNCHRO_TOP_TURN_UseOnlyToConvert, "500.00 s|1000.00 s|2.0000 s|0.0 |360.0 |1.8 |2000000.00 mm/s"},
      {Mechanical_SYNCHRO_TOP_TURN_ONE_COUNTER_UseOnlyToConvert,
       "500000.00 mm|998000.00 mm|2000.00 mm|0.0 |360.0 |1.8 |2000000.00 mm/s"},
      {Mechanical_SYNCHRO_EXTERNAL_UseOnlyToConvert,
       "500000.00 mm|1000000.00 mm|2000.00 mm|0.00 mm|99.50 mm|0.50 mm|2000000.00 mm/s"},
  };
  for (const Case& c : cases) {
    mechanical->SetSynchro_UseOnlyToConvert(c.synchro);
    EXPECT_EQ(Page("<&SCAN_AREA/SECTION>"), c.page) << c.page;
  }
  print->SetIncludeSetup(0);
  EXPECT_EQ(Page("<&SCAN_AREA/SECTION><&SETUP/SECTION>"), "");
}

TEST_F(ECTReportTest, ReadingsWithArrowPicturesAndUnits) {
  Put(u"\\Temp\\T\\ArrowRight.jpg", "right");
  Put(u"\\Temp\\T\\ArrowUp.jpg", "up");
  Put(u"\\Temp\\T\\Template_Layout.htm",
      "<&LAYOUT/TITLE_READING_1>=<&LAYOUT/READING_1>;<&LAYOUT/TITLE_READING_2>=<&LAYOUT/READING_2>;"
      "<&LAYOUT/TITLE_READING_3>=<&LAYOUT/READING_3>;<&LAYOUT/TITLE_READING_4>=<&LAYOUT/READING_4>");
  // Amplitudes in percent (unit 1); the scan position in mm on an encoder. The peak-to-peak
  // captions lose their arrow to the arrow's picture and keep the blank after it.
  const std::string expected =
      "AMax=1.25 %;"
      "<IMG SRC=\".\\Out_files\\ArrowRight.jpg\"> PP=0.50 %;"
      "<IMG SRC=\".\\Out_files\\ArrowUp.jpg\"> PP=0.75 %;"
      "S AMax=12.0 mm";
  EXPECT_EQ(Page("<&LAYOUT/SECTION>"), expected);
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\ArrowUp.jpg"), "up");
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\ArrowRight.jpg"), "right");
  // On a timer the scan position is a time.
  document->GetSetupGroupValue()->GetMechanicalGroupValue()->SetSynchro_UseOnlyToConvert(
      Mechanical_SYNCHRO_TIMER_UseOnlyToConvert);
  EXPECT_NE(Page("<&LAYOUT/SECTION>").find("=12.0 s"), std::string::npos);
  // Only the current layout is shown.
  for (E_INCLUDE_VIEW view : {E_INCLUDE_VIEW_TABLE, E_INCLUDE_VIEW_OFF}) {
    print->SetIncludeView(view);
    EXPECT_EQ(Page("<&LAYOUT/SECTION>"), "");
  }
}

TEST_F(ECTReportTest, BlocksTheirCaptionsAndFolders) {
  // Template folders are the roots followed by the set name; the first holding a template wins.
  ASSERT_TRUE(CreateDirectory(u"\\A", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\A\\Weld", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\B", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\B\\Weld", nullptr));
  Put(u"\\B\\Weld\\TemplateECT.htm", "B<&PROBE/SECTION>");
  Put(u"\\B\\Weld\\TemplateECT_ProbeECT.htm", "<&PROBE/TITLE_PROBE_MODEL>=<&PROBE/PROBE_MODEL>,<&PROBE/PROBE_SERIAL_NUMBER>");
  ASSERT_TRUE(Report(u"\\A\\", u"\\B\\", u"Weld", u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "BProbe Model=ECA &lt;32&gt;,N/A");
  Put(u"\\A\\Weld\\TemplateECT.htm", "A");
  ASSERT_TRUE(Report(u"\\A\\", u"\\B\\", u"Weld", u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "A");

  // Missing templates: the probe, header, footer, layout and scan-area blocks say so; a block
  // inside itself is a recursion; the probe block is left out when the print setup says so.
  EXPECT_EQ(Page("<&PROBE/SECTION>|<&REPORT_HEADER/SECTION>|<&REPORT_FOOTER/SECTION>|<&LAYOUT/SECTION>|"
                 "<&SCAN_AREA/SECTION>|<&ELEMENT/SECTION>"),
            "Unable to open the Probe template file.|Unable to open the Report Header template file.|"
            "Unable to open the Report Footer template file.|Unable to open the Layout template file.|"
            "Unable to open the Scan Area template file.|Tag &lt;&amp;ELEMENT/SECTION&gt; is not supported.");
  Put(u"\\Temp\\T\\TemplateECT_ProbeECT.htm", "<&PROBE/SECTION>");
  EXPECT_EQ(Page("<&PROBE/SECTION>"), "Recursive error. Tag PROBE/SECTION cannot be used in the Probe template file.");
  print->SetIncludeProbe(0);
  EXPECT_EQ(Page("<&PROBE/SECTION>"), "");
  // A missing main template gives a page that says so.
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\TemplateECT.htm"));
  ASSERT_TRUE(Report(u"\\Temp\\", u"\\None\\", u"T", u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Unable to open the Report template file.");
}

TEST_F(ECTReportTest, ADocumentWithoutItsInstrumentNodeGivesNoReport) {
  EXPECT_FALSE(report_BuildReportECT(nullptr, u"\\Temp\\", u"\\None\\", u"T", IHXTIFF50Ptr(), u"EC", 1000.0, u"mm",
                                     false, u"A.tes", &angle, static_cast<_eAmplitudeUnit>(0), amplitude, format,
                                     u"\\Temp\\Out.htm", &util, readings));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "<absent>");
}

}  // namespace ectreport
