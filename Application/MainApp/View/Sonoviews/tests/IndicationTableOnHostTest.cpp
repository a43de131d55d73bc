// The indication table of the phased-array view on the device host: entries added live and in
// analysis with the law the A-scan source names, what each stored reading was measured with, the
// numbering the table shows, an image removed with its entry only when it is one of the
// instrument's captures, and the export file byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"

namespace sonoviewstest {
namespace {

using PAViewOnHost = MainViewOnHost<CPAMainView, Module::PhasedArray>;
using SInfo = CUTReadingUtil::SIndicationReadingInfo;

constexpr EGate kNone = eGate_Invalid;
constexpr EGateMeasurementMode kPeak = eGateMeasurementMode_Peak, kEdge = eGateMeasurementMode_Edge,
                               kUnused = eGateMeasurementMode_Unused;

TEST(IndicationReadingGates, EachReadingNamesTheGatesItIsMeasuredWith) {
  // Gate I peak, A edge, B peak; the thickness from I to B.
  const EGateMeasurementMode modes[3] = {kPeak, kEdge, kPeak};
  struct Case {
    int reading;
    SInfo info;
  } cases[] = {
      {0, {eGate_A, kUnused, kNone, kUnused}},   {39, {eGate_A, kUnused, kNone, kUnused}},
      {47, {eGate_A, kUnused, kNone, kUnused}},  {4, {eGate_B, kUnused, kNone, kUnused}},
      {6, {eGate_A, kEdge, kNone, kUnused}},     {59, {eGate_A, kEdge, kNone, kUnused}},
      {40, {eGate_A, kEdge, kNone, kUnused}},    {7, {eGate_B, kPeak, kNone, kUnused}},
      {60, {eGate_B, kPeak, kNone, kUnused}},    {9, {eGate_I, kPeak, kNone, kUnused}},
      {10, {eGate_I, kPeak, eGate_B, kPeak}},    {11, {eGate_I, kPeak, eGate_B, kPeak}},
      // The envelope and weld-code readings are peaks of gate A whatever gate A measures.
      {41, {eGate_A, kPeak, kNone, kUnused}},    {46, {eGate_A, kPeak, kNone, kUnused}},
      {49, {eGate_A, kPeak, kNone, kUnused}},    {54, {eGate_A, kPeak, kNone, kUnused}},
      {48, {kNone, kUnused, kNone, kUnused}},    {55, {kNone, kUnused, kNone, kUnused}},
      {61, {kNone, kUnused, kNone, kUnused}},    {12, {kNone, kUnused, kNone, kUnused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    const SInfo got = CVQDUTViewClass::GateInformationForReading(static_cast<EReading>(c.reading), modes, eGate_I,
                                                                 eGate_B);
    EXPECT_EQ(got.firstGate, c.info.firstGate);
    EXPECT_EQ(got.firstMode, c.info.firstMode);
    EXPECT_EQ(got.secondGate, c.info.secondGate);
    EXPECT_EQ(got.secondMode, c.info.secondMode);
  }
}

TEST(IndicationRows, AStarMarksAnImageOrARealComment) {
  const char16_t* kMarker = u"&#&NO_DEFECT_IMAGE&#&";
  struct Case {
    const char16_t* image;
    const char16_t* comments;
    const char16_t* shown;
  } cases[] = {
      {kMarker, u"-", u"3"},
      {kMarker, u"", u"3"},
      {kMarker, u"cracked", u"3 *"},
      {u"\\Storage Card\\User\\Indication\\W_Indication0003.jpg", u"-", u"3 *"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(CVQDUTViewClass::IndicationNumberText(2, c.image, c.comments)), c.shown) << platform::ToUtf8(c.comments);
}

class IndicationTableOnHost : public PAViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PAViewOnHost::SetUp());
    storage = view->GetStorageInformation();
    ASSERT_TRUE(storage);
  }
  IHXTIFF50Ptr File() { return instrument->GetInspectionFile(); }
  IDefectTableUTPtr Table() { return File()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue(); }
  static std::string Utf8(const CString& text) { return platform::ToUtf8(static_cast<LPCTSTR>(text)); }
  std::string Host(const CString& path) {
    std::string host = Utf8(path);
    for (char& c : host)
      if (c == '\\') c = '/';
    return root.path() + host;
  }
  std::string Bytes(const CString& path) {
    std::ifstream in(Host(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Touch(const CString& path) {
    FILE* file = _wfopen(path, u"w");
    ASSERT_TRUE(file) << Utf8(path);
    fputs("capture", file);
    fclose(file);
  }
  CStorageInformation* storage = nullptr;
};

TEST_F(IndicationTableOnHost, AnEntryTakesTheLawItsAScanSourceShows) {
  ASSERT_TRUE(view->ChangeCurrentContext(0, 3));
  IAScanViewPtr ascan = File()->GetAScanViewPointerValue(0);
  ASSERT_TRUE(ascan);
  // The normal and the per-law sources show the current law; the overall ones the law the view
  // keeps for them (none chosen yet: 0); anything else law 0.
  const struct {
    E_UT_ASCAN_SOURCE source;
    ULONG law;
  } sources[] = {
      {E_UT_ASCAN_SOURCE_NORMAL, 3},         {E_UT_ASCAN_SOURCE_A_PERCENT_MAX, 3},
      {E_UT_ASCAN_SOURCE_MIN_THICKNESS, 3},  {E_UT_ASCAN_SOURCE_MAX_THICKNESS, 3},
      {E_UT_ASCAN_SOURCE_OVERALL_HIGHEST, 0}, {E_UT_ASCAN_SOURCE_OVERALL_THINNEST, 0},
      {E_UT_ASCAN_SOURCE_ALL_LAWS, 0},       {E_UT_ASCAN_SOURCE_INVALID, 0},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(static_cast<int>(s.source));
    ASSERT_EQ(ascan->SetSource(s.source), S_OK);
    const ULONG before = Table()->GetDefectUTQtyValue();
    EXPECT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
    ASSERT_EQ(Table()->GetDefectUTQtyValue(), before + 1);
    IDefectUTPtr entry = Table()->GetDefectUTValue(before);
    EXPECT_EQ(entry->GetContextIndexValue(), s.law);
    EXPECT_EQ(entry->GetGroupUTIndexValue(), 0u);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(entry->GetImageValue())), u"&#&NO_DEFECT_IMAGE&#&");
  }
  EXPECT_TRUE(run->engine.IsRunning()) << "the acquisition is paused only while the entry is made";

  // Each stored reading is the shown one, with its gates: list 0 then list 1 of the group's mode.
  IDefectUTPtr entry = Table()->GetDefectUTValue(0);
  IReadingsModePtr mode = view->GetReadingsMode(0);
  ASSERT_TRUE(mode);
  for (ULONG list = 0; list < 2; ++list) {
    for (ULONG position = 0; position < 4; ++position) {
      const EReading shown = mode->GetReadingsListValue(list)->GetReadingValue(position)->GetIDValue();
      IReadingPtr stored = entry->GetReadingValue(list * 4 + position);
      EXPECT_EQ(stored->GetIDValue(), shown) << list << "/" << position;
      SInfo info{};
      view->GetGateInformationsForReadingID(shown, &info);
      EXPECT_EQ(stored->GetGate1Value(), info.firstGate);
      EXPECT_EQ(stored->GetGate1MeasurementModeValue(), info.firstMode);
    }
  }

  // In analysis too, with the current law of the normal source.
  ASSERT_EQ(ascan->SetSource(E_UT_ASCAN_SOURCE_NORMAL), S_OK);
  view->ToggleAnalysisMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  const ULONG before = Table()->GetDefectUTQtyValue();
  EXPECT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  ASSERT_EQ(Table()->GetDefectUTQtyValue(), before + 1);
  EXPECT_EQ(Table()->GetDefectUTValue(before)->GetContextIndexValue(), 3u);
}

TEST_F(IndicationTableOnHost, OnlyTheInstrumentsOwnCapturesGoWithTheirEntries) {
  constexpr auto kCurrent = CStorageInformation::eCurrentStorageDevice;
  const CString folder = storage->GetUserIndicationPath(kCurrent);
  const CString capture = folder + u"Weld_Indication0001.jpg";
  Touch(capture);
  ASSERT_TRUE(::CreateDirectory(folder + u"Deeper", nullptr));
  const CString deeper = folder + u"Deeper\\Weld_Indication0002.jpg";
  Touch(deeper);
  const CString program = u"\\Windows\\Ultrasound.exe";
  Touch(program);
  const CString data = storage->GetUserDataPath(kCurrent) + u"Weld.jpg";
  Touch(data);
  const struct {
    CString image;
    bool removed;
  } images[] = {
      {program, false},
      {folder + u"..\\Data\\Weld.jpg", false},
      {deeper, false},
      {data, false},
      {folder, false},
      {capture, true},
  };
  for (const auto& i : images) {
    SCOPED_TRACE(Utf8(i.image));
    IDefectUTPtr entry = Table()->AddDefectUTValue();
    ASSERT_EQ(entry->SetImage(_bstr_t(i.image.GetString())), S_OK);
    const ULONG before = Table()->GetDefectUTQtyValue();
    view->DeleteIndication(static_cast<long>(before - 1));
    EXPECT_EQ(Table()->GetDefectUTQtyValue(), before - 1) << "the entry goes in every case";
    EXPECT_EQ(::GetFileAttributes(i.image) == INVALID_FILE_ATTRIBUTES, i.removed);
  }
  EXPECT_TRUE(CFilenameUtil::IsFileExist(program));
  EXPECT_TRUE(CFilenameUtil::IsFileExist(deeper));
  EXPECT_TRUE(CFilenameUtil::IsFileExist(data));
  // A number past the table deletes nothing.
  Table()->AddDefectUTValue();
  view->DeleteIndication(5);
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 1u);
}

TEST_F(IndicationTableOnHost, TheTableControlsFollowTheEntriesAndTheStorage) {
  CVQDControl* p[6];
  for (int i = 0; i < 6; ++i) p[i] = view->GetParamControl(i);
  auto describe = [&] {
    view->SetAddIndicationControl(p[0]);
    view->SetDeleteIndicationControl(p[1]);
    view->SetSelectIndicationControl(p[2]);
    view->SetEditIndicationCommentsControl(p[3]);
    view->SetExportIndicationTableControl(p[4]);
  };
  IUTPackagePtr package = File()->GetUTPackagePointerValue();
  ASSERT_EQ(package->SetDisplayDefectTable(1), S_OK);
  ASSERT_EQ(package->SetDefectUTImage(0), S_OK);

  // An empty table: only entries can be added.
  describe();
  EXPECT_FALSE(p[0]->IsReadOnly());
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(p[i]->IsReadOnly()) << "position " << i;
  }

  // Three entries, the last one added selected; the table lists them.
  for (int n = 0; n < 3; ++n) view->OnAddIndicationClick();
  ASSERT_EQ(Table()->GetDefectUTQtyValue(), 3u);
  EXPECT_EQ(package->GetSelectedDefectValue(), 3);
  ASSERT_EQ(view->GetListedIndications().size(), 3u);
  EXPECT_EQ(std::u16string(view->GetListedIndications()[2]), u"3");
  for (int i = 0; i < 6; ++i) p[i] = view->GetParamControl(i);
  describe();
  for (int i = 0; i <= 4; ++i) {
    EXPECT_FALSE(p[i]->IsReadOnly()) << "position " << i;
  }
  EXPECT_EQ(p[2]->GetLongMinValue(), 1);
  EXPECT_EQ(p[2]->GetLongMaxValue(), 3);

  // Deleting the selected last entry asks first; the selection comes back into the table when
  // the control is refreshed.
  view->asked.clear();
  view->OnDeleteIndicationClick();
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0], u"Do you really want to delete the entry 3?");
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 2u);
  // The delete refreshed the menu on screen: the positions are described again.
  describe();
  view->UpdateSelectIndicationControl(p[2]);
  EXPECT_EQ(package->GetSelectedDefectValue(), 2);
  EXPECT_EQ(p[2]->GetLongValue(), 2);
  // A "no" keeps the entry.
  view->answer = false;
  view->OnDeleteIndicationClick();
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 2u);
  view->answer = true;

  // On the internal memory nothing is added or exported.
  storage->SetStorageDevice(CStorageInformation::eInternalMemory);
  describe();
  EXPECT_TRUE(p[0]->IsReadOnly());
  EXPECT_TRUE(p[4]->IsReadOnly());
  view->OnAddIndicationClick();
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 2u);
}

TEST_F(IndicationTableOnHost, TheTableWindowShowsTheEntriesAndTakesTheDataCursorToTheChosenOne) {
  IUTPackagePtr package = File()->GetUTPackagePointerValue();
  ASSERT_EQ(package->SetDefectUTImage(0), S_OK);
  view->ToggleAnalysisMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  CGViewScans* scans = view->GetScans();
  ASSERT_TRUE(scans);
  CAxis* axis = scans->GetAxisPtr(sonoplot::axes::kScanAxis);
  ASSERT_TRUE(axis);
  const auto cursor = [&] {
    PLOTCORE_STATUS status = kPlotcoreDone;
    return axis->GetPos(ePlotcore_Axis_Base_Pos_Index_DataCursor, status, 0);
  };
  // Two entries at two places of the data cursor; the first one commented.
  const double first = cursor();
  ASSERT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  double start = 0, end = 0;
  ASSERT_FALSE(PlotcoreFailed(axis->GetAxisStart(start, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis->GetAxisEnd(end, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis->SetPos(ePlotcore_Axis_Base_Pos_Index_DataCursor, (start + end) / 2, false, true, 0)));
  const double second = cursor();
  ASSERT_NE(first, second);
  ASSERT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  ASSERT_EQ(Table()->GetDefectUTValue(0)->SetComments(_bstr_t(u"cracked")), S_OK);

  // Shown: the scans make room for the window, which lists the entries under its titles.
  const auto place = [&] {
    CRect area;
    scans->GetWindowRect(&area);
    view->ScreenToClient(&area);
    return area;
  };
  const CRect full = place();
  CVQDControl* toggle = view->GetParamControl(0);
  view->SetDisplayIndicationTableControl(toggle);
  toggle->SetToggleValue(1);
  view->OnDisplayIndicationTableToggleChange(toggle);
  EXPECT_TRUE(view->IsIndicationTableShown());
  const CRect beside = place();
  EXPECT_EQ(beside.top, full.top);
  EXPECT_LT(beside.bottom, full.bottom) << "the scans give the table the bottom of their area";
  const char* titles[] = {"Entry", "Scan mm", "Index mm", "Group", "Channel"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(Utf8(view->GetIndicationTableTitle(c)), titles[c]) << c;
  ASSERT_EQ(view->GetIndicationTableRowQty(), 2);
  EXPECT_EQ(Utf8(view->GetIndicationTableText(0, 0)), "1 *");
  EXPECT_EQ(Utf8(view->GetIndicationTableText(1, 0)), "2");
  EXPECT_EQ(Utf8(view->GetIndicationTableText(1, 3)), "1");
  CString where;
  where.Format(u"%.2f", second);
  EXPECT_EQ(Utf8(view->GetIndicationTableText(1, 1)), Utf8(where));

  // Choosing entry 1 takes the data cursor back to where it was made, and selects it.
  CVQDControl* select = view->GetParamControl(2);
  view->SetSelectIndicationControl(select);
  select->SetValue(1L);
  view->OnSelectIndicationTextChange(select);
  EXPECT_EQ(package->GetSelectedDefectValue(), 1);
  EXPECT_NEAR(cursor(), first, 1e-9);
  view->OnIndicationTableSelectionChange(1, CVQDUTViewClass::kIndicationTableId);
  EXPECT_EQ(package->GetSelectedDefectValue(), 2);
  EXPECT_NEAR(cursor(), second, 1e-9);

  // Hidden: the scans take their whole area again.
  toggle->SetToggleValue(0);
  view->OnDisplayIndicationTableToggleChange(toggle);
  EXPECT_FALSE(view->IsIndicationTableShown());
  EXPECT_EQ(place(), full);
}

TEST_F(IndicationTableOnHost, NoRoomOnTheCardMakesNoEntry) {
  // Under remote control the refusal is told to the remote side instead of a box.
  view->ChangeRemoteControlState(true);
  platform::SetVolumeSize(u"Storage Card", ULONGLONG{64} << 20, 0);
  EXPECT_EQ(view->AddIndication(1), eSaveScreenShotError_None);
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 0u);
  platform::ResetVolumeSizes();
  EXPECT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  EXPECT_EQ(Table()->GetDefectUTQtyValue(), 1u);
  view->ChangeRemoteControlState(false);
}

TEST_F(IndicationTableOnHost, TheExportIsOneQuotedTabbedLinePerEntry) {
  // Two entries by hand: each an A% reading, measured differently, so two A% columns.
  const struct {
    double scan, index;
    ULONG law;
    EGateMeasurementMode mode;
    double value;
    const char16_t* comments;
  } entries[] = {
      {0.0125, 0.004, 1, eGateMeasurementMode_Unused, 45.5, u"Root \"pass\"\r\ncrack"},
      {0.02, 0.0, 0, eGateMeasurementMode_Peak, 60.0, u"-"},
  };
  for (const auto& e : entries) {
    IDefectUTPtr entry = Table()->AddDefectUTValue();
    ASSERT_EQ(entry->SetScan(e.scan), S_OK);
    ASSERT_EQ(entry->SetIndex(e.index), S_OK);
    ASSERT_EQ(entry->SetGroupUTIndex(0), S_OK);
    ASSERT_EQ(entry->SetContextIndex(e.law), S_OK);
    ASSERT_EQ(entry->SetComments(_bstr_t(e.comments)), S_OK);
    for (ULONG r = 0; r < entry->GetReadingQtyValue(); ++r) {
      IReadingPtr reading = entry->GetReadingValue(r);
      ASSERT_EQ(reading->SetID(r == 0 ? eReading_APercent : eReading_None), S_OK);
      ASSERT_EQ(reading->SetGate1(r == 0 ? eGate_A : eGate_Invalid), S_OK);
      ASSERT_EQ(reading->SetGate1MeasurementMode(r == 0 ? e.mode : eGateMeasurementMode_Unused), S_OK);
      ASSERT_EQ(reading->SetValue(r == 0 ? e.value : 1.7976931348623157e308), S_OK);
    }
  }
  // The channel of a law as the table names it: its angle for a sectorial group, else its number.
  IGroupUTPtr group = File()->GetGroupUTPointerValue(0);
  auto channel = [&](ULONG law) {
    char text[64];
    if (group->GetLawConfigurationValue() == 0) {
      std::snprintf(text, sizeof text, "\"%.1f degree\"",
                    group->GetContextValue(law)->GetBeamGroupValue()->GetRefractedAngleValue());
    } else {
      std::snprintf(text, sizeof text, "\"VPA %lu\"", static_cast<unsigned long>(law + 1));
    }
    return std::string(text);
  };
  const CString path = storage->GetUserIndicationTablePath(CStorageInformation::eCurrentStorageDevice) + u"Table.txt";
  // A longer file there before: emptied, not appended to.
  std::ofstream(Host(path), std::ios::binary) << std::string(4096, 'x');
  ASSERT_TRUE(view->ExportIndicationTable(path));
  // The no-reading slots form a column of their own, under the reading library's caption for
  // no reading.
  const std::string expected =
      "\"Entry\"\t\"Scan mm\"\t\"Index mm\"\t\"Group\"\t\"Channel\"\t\"A%\"\t\"None\"\t\"A%\"\t\"Comments\"\t\r\n"
      "1\t12.50\t4.00\t1\t" + channel(1) + "\t45.5\t\t\t\"Root \"\"pass\"\"crack\"\t\r\n"
      "2\t20.00\t0.00\t1\t" + channel(0) + "\t\t\t60.0\t\"-\"\t\r\n";
  EXPECT_EQ(Bytes(path), expected);

  // A file that cannot be made: nothing left behind, and the user is told.
  view->messages.clear();
  const CString nowhere = u"\\Storage Card\\Missing\\Table.txt";
  EXPECT_FALSE(view->ExportIndicationTable(nowhere));
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Utf8(view->messages[0]),
            "Unable to export table. The specified file is unavailable or an error has occurred.");
  EXPECT_FALSE(CFilenameUtil::IsFileExist(nowhere));
}

// A view that notes each group change it is asked for.
class CGroupChangesView : public CPAMainView {
 public:
  std::vector<unsigned> changes;
  void OnChangeGroup(const unsigned char& group, const bool& added, const bool& force = false) override {
    changes.push_back(group);
    CPAMainView::OnChangeGroup(group, added, force);
  }
};

using IndicationGroupsOnHost = MainViewOnHost<CGroupChangesView, Module::PhasedArray>;

// Choosing an entry made on another group makes that group current through the group change,
// with everything that shows it, not by the setup's number alone.
TEST_F(IndicationGroupsOnHost, AnEntryOfAnotherGroupMakesItsGroupCurrentInFull) {
  view->answer = true;
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  IHXTIFF50Ptr file = instrument->GetInspectionFile();
  ISetupPtr setup = file->GetSetupGroupValue();
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 2u);
  view->OnChangeGroup(1, false);
  ASSERT_EQ(setup->GetCurrentGroupValue(), 1u);
  ASSERT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  IDefectTableUTPtr table = file->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  ASSERT_EQ(table->GetDefectUTQtyValue(), 1u);
  ASSERT_EQ(table->GetDefectUTValue(0)->GetGroupUTIndexValue(), 1u);
  view->OnChangeGroup(0, false);
  ASSERT_EQ(setup->GetCurrentGroupValue(), 0u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 0);

  view->changes.clear();
  view->OnIndicationTableSelectionChange(0, CVQDUTViewClass::kIndicationTableId);
  EXPECT_EQ(view->changes, std::vector<unsigned>{1u});
  EXPECT_EQ(setup->GetCurrentGroupValue(), 1u);
  EXPECT_EQ(view->GetCurrentGroupIndex(), 1);
  // The same entry again: its group is already current.
  view->OnIndicationTableSelectionChange(0, CVQDUTViewClass::kIndicationTableId);
  EXPECT_EQ(setup->GetCurrentGroupValue(), 1u);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
