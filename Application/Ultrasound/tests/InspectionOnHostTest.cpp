// An inspection as its user makes it on the running ultrasound application, live on the
// phased-array module in the device host, by the front-panel keys: the gain raised, gate A put on
// the 18 mm hole, an encoder scan over a patch, the data file saved and opened again with the
// A-scans it stored, an indication added and the report built and shown in the page viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Control/Reading/CReadingControl.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/Ultrasound/tests/LiveApplicationOnHost.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/Text.h"

namespace {

std::u16string Text(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

class InspectionOnHost : public ultrasound_test::LiveApplicationOnHost {
 protected:
  CVQDUTViewClass2* View() { return app.GetMainView(); }
  IHXTIFF50Ptr Document() { return app.GetInstrumentContainerUltrasound()->GetInspectionFile(); }
  std::u16string Caption(int position) {
    CVQDControl* c = View()->GetParamControl(position);
    return c->GetCurrent() ? Text(c->GetCurrent()->GetCaption()) : u"";
  }
  bool MenuHasTheKeys() {
    CWnd* focused = CWnd::GetFocus();
    if (auto* list = dynamic_cast<CVQDListWnd*>(focused)) focused = list->GetCreator();
    return focused == View()->GetMenuControl();
  }
  // The menu of the menu bar chosen with the arrows from the menu control, and accepted.
  void ChooseMenu(eMenu menu) {
    // A Home on the view itself hands the focus to its page first.
    for (int press = 0; press < 2 && !MenuHasTheKeys(); ++press) ASSERT_NO_FATAL_FAILURE(Key("home"));
    ASSERT_TRUE(MenuHasTheKeys());
    for (int step = 0; step < 12 && View()->GetCurrentMenu() != menu; ++step) ASSERT_NO_FATAL_FAILURE(Key("down"));
    ASSERT_EQ(View()->GetCurrentMenu(), menu);
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }
  // The submenu `n` (1 to 5) by its function key, F2 to F6.
  void SubMenu(int n) { ASSERT_NO_FATAL_FAILURE(Key(("f" + std::to_string(n + 1)).c_str())); }
  // The parameter at `position` (0 to 5) pressed by its function key, F7 to F12.
  void Param(int position) { ASSERT_NO_FATAL_FAILURE(Key(("f" + std::to_string(7 + position)).c_str())); }
  // A number typed into the parameter at `position`.
  void TypeInto(int position, const std::string& number) {
    ASSERT_NO_FATAL_FAILURE(Param(position));
    ASSERT_NO_FATAL_FAILURE(TypeNumber(number));
  }
  // The item `text` of the list of parameter `position`, opened by its function key, reached with
  // the arrow and accepted with Enter.
  void ChooseInList(int position, const std::u16string& text) {
    CVQDControl* list = View()->GetParamControl(position);
    ASSERT_NO_FATAL_FAILURE(Param(position));
    const int items = list->GetListItemQuantity();
    for (int step = 0; step < items && Text(list->GetStringValue(list->GetListSelection())) != text; ++step)
      ASSERT_NO_FATAL_FAILURE(Key("down"));
    ASSERT_EQ(Text(list->GetStringValue(list->GetListSelection())), text);
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }
  std::u16string Reading(int field) {
    return Text(View()->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + field))->GetValue());
  }
  // The top-level windows of this thread that are shown.
  static std::vector<HWND> ShownWindows(DWORD thread) {
    std::vector<HWND> windows;
    auto add = [](HWND window, LPARAM list) -> BOOL {
      if (::IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
      return TRUE;
    };
    ::EnumThreadWindows(thread, add, reinterpret_cast<LPARAM>(&windows));
    return windows;
  }
  // Presses the parameter at `position`, whose action shows a modal window: the key's wait runs
  // inside that window's loop, so a second thread waits for a new window, presses Escape on the
  // keypad while one is shown until the press has returned (and closes them, failing, when the
  // keys do not).
  void PressClosingTheViewer(int position, bool* shown) {
    PressClosingNewWindows([&] { Param(position); }, shown);
  }
  void PressClosingNewWindows(const std::function<void()>& press, bool* shown) {
    const DWORD thread = ::GetCurrentThreadId();
    const std::vector<HWND> before = ShownWindows(thread);
    auto newWindows = [&] {
      std::vector<HWND> fresh;
      for (HWND window : ShownWindows(thread))
        if (std::find(before.begin(), before.end(), window) == before.end()) fresh.push_back(window);
      return fresh;
    };
    std::atomic<bool> returned{false};
    bool closedByKeys = true;
    std::thread closer([&] {
      for (int i = 0; i < 3000 && !returned && newWindows().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (returned) return;
      *shown = !newWindows().empty();
      sim::Control panel;
      for (int press = 0; press < 15 && !returned; ++press) {
        if (!newWindows().empty()) panel.Set("keyboard.key", "escape");
        for (int i = 0; i < 100 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      for (int i = 0; i < 100 && !returned; ++i) {
        closedByKeys = false;
        for (HWND window : newWindows()) ::PostMessage(window, WM_CLOSE, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    press();
    returned = true;
    closer.join();
    EXPECT_TRUE(closedByKeys) << "Escape did not close the window";
  }
  // The readings' timer on the manual clock, after the cycles under way.
  void Refresh() {
    GateAAmplitudes(5);
    for (int i = 0; i < 30; ++i) {
      screen->Advance(10);
      screen->PumpUntilIdle();
    }
  }
};

TEST_F(InspectionOnHost, ByTheKeysAlone) {
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  ASSERT_NO_FATAL_FAILURE(DescribeTheScenesProbe());
  screen->PumpUntilIdle();
  IGroupUTPtr group = Document()->GetGroupUTPointerValue(0);

  // 6 dB more typed into the gain of the UT Settings menu's first page.
  const std::vector<double> before = GateAAmplitudes(10);
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_UTSettings));
  ASSERT_NO_FATAL_FAILURE(SubMenu(1));
  ASSERT_EQ(Caption(0), u"Gain");
  ASSERT_NO_FATAL_FAILURE(TypeInto(0, "26"));
  EXPECT_NEAR(group->GetGainValue(), 26.0, 0.05);
  GateAAmplitudes(3);  // the cycles under way when the gain changed
  ExpectSixDecibelsMore(before, GateAAmplitudes(10));

  // The first reading field shows gate A's depth, chosen in the Measurements menu.
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_Measurements));
  ASSERT_NO_FATAL_FAILURE(SubMenu(1));
  ASSERT_EQ(Caption(2), u"Field 1");
  ASSERT_NO_FATAL_FAILURE(ChooseInList(2, u"DA^"));

  // Gate A from 15 to 21 mm, threshold 10 %: over the 18 mm hole, clear of the 10 mm hole and of
  // the back wall at 25 mm.
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_GateAlarm));
  ASSERT_NO_FATAL_FAILURE(SubMenu(1));
  ASSERT_EQ(Caption(2), u"Start");
  ASSERT_NO_FATAL_FAILURE(TypeInto(2, "15"));
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "6"));
  ASSERT_NO_FATAL_FAILURE(TypeInto(4, "10"));
  const double factor = View()->GetUSoundAxisFactor(0);
  IVqdUT_GatePtr gateA = group->GetContextValue(0)->GetGateValue(eGate_A);
  EXPECT_NEAR(gateA->GetStartValue() * factor, 15.0, 0.05);
  EXPECT_NEAR(gateA->GetRangeValue() * factor, 6.0, 0.05);
  EXPECT_EQ(static_cast<signed char>(gateA->GetLevelValue()), 10);
  // The law that sees the hole: the largest echo in the gate.
  double largest = 0;
  const size_t law = LawWithTheLargestEchoInGateA(&largest);
  ASSERT_GT(largest, 40) << "an echo over the threshold";
  // The law made current by its angle, typed for the data cursor of the Measurements menu's
  // Cursor page: the sector sweeps -30 to 30 degrees by 1 degree.
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_Measurements));
  ASSERT_NO_FATAL_FAILURE(SubMenu(2));
  ASSERT_NO_FATAL_FAILURE(ChooseInList(0, u"Data"));
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, std::to_string(static_cast<int>(law) - 30)));
  EXPECT_EQ(group->GetCurrentContextValue(), law);
  Refresh();
  // The first field shows the depth of gate A's echo: the 18 mm hole's near side, 0.75 mm above
  // its centre.
  const std::string depth = platform::ToUtf8(Reading(0));
  ASSERT_FALSE(depth.empty() || depth == "ND") << depth;
  EXPECT_NEAR(std::stod(depth), 18.0 - 0.75, 0.2) << "law " << law;

  // A patch of 10 cells of 1 mm from 5 mm on the scan axis, put on encoder 1 (io.encoder0).
  IMechanicalPtr mechanical = Document()->GetSetupGroupValue()->GetMechanicalGroupValue();
  const double countsPerMm = mechanical->GetEncoderValue(0)->GetResolutionValue() / 1000;
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_Scan));
  ASSERT_NO_FATAL_FAILURE(SubMenu(3));
  ASSERT_EQ(Caption(0), u"Scan Start");
  ASSERT_NO_FATAL_FAILURE(TypeInto(2, "1"));
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "15"));
  ASSERT_NO_FATAL_FAILURE(TypeInto(0, "5"));
  IPatchPtr patch = Document()->GetPatchPointerValue();
  EXPECT_NEAR(patch->GetScanStartValue(), 0.005, 1e-9);
  EXPECT_NEAR(patch->GetScanEndValue(), 0.015, 1e-9);
  EXPECT_NEAR(patch->GetScanIncrementValue(), 0.001, 1e-9);
  ASSERT_NO_FATAL_FAILURE(SubMenu(2));
  ASSERT_NO_FATAL_FAILURE(ChooseInList(1, u"Encoder 1"));
  EXPECT_EQ(patch->GetAxisValue(0)->GetPositioningValue(), eAxisPositioning_Encoder1);
  ASSERT_TRUE(engine->IsRunning());
  EXPECT_EQ(engine->GetColumnQty(), 10u) << "(15 - 5) mm / 1 mm";

  // The probe moved over the patch cell by cell; the encoder counts from 0 mm, so the first move
  // brings it to the patch's start.
  const int cellCounts = static_cast<int>(countsPerMm + 0.5);
  Scanned scanned;
  ASSERT_NO_FATAL_FAILURE(ScanThePatch(10, 5 * cellCounts, cellCounts, &scanned));
  const unsigned long cBytes = scanned.cBytes, aBytes = scanned.aBytes;
  const std::vector<BYTE>& records = scanned.records;
  const std::vector<BYTE>& ascans = scanned.ascans;
  const BYTE* stored = engine->GetCScanDataPointer();

  // The File menu's Save Data button writes the card's first data file of the default template.
  const CString saved = u"\\Storage Card\\User\\Data\\Data0001.tpd";
  ASSERT_EQ(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES);
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_File));
  ASSERT_NO_FATAL_FAILURE(SubMenu(1));
  ASSERT_EQ(Caption(3), u"Save Data");
  ASSERT_NO_FATAL_FAILURE(Param(3));
  ASSERT_NE(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES) << "no data file";
  EXPECT_EQ(SavedGain(saved), 26.0) << "the file holds the gain typed";

  // Opened again: analysed, with the cycles it stored.
  std::memset(const_cast<BYTE*>(stored), 0xCD, 10 * (cBytes + aBytes));
  ASSERT_EQ(View()->OpenFile(saved, false, false), 1) << static_cast<int>(View()->GetLastOpenFileStatus());
  EXPECT_TRUE(View()->IsStoredDataPlayback());
  EXPECT_TRUE(engine->IsInAnalysisMode());
  const BYTE* reloaded = engine->GetCScanDataPointer();
  EXPECT_TRUE(std::equal(records.begin(), records.end(), reloaded)) << "the C-scan records";
  EXPECT_TRUE(std::equal(ascans.begin(), ascans.end(), reloaded + 10 * cBytes)) << "the A-scans";

  // An indication added from the Measurements menu's indication page.
  IDefectTableUTPtr table = Document()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  ASSERT_EQ(table->GetDefectUTQtyValue(), 0u);
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_Measurements));
  ASSERT_NO_FATAL_FAILURE(SubMenu(3));
  ASSERT_EQ(Caption(1), u"Add Entry");
  ASSERT_NO_FATAL_FAILURE(Param(1));
  EXPECT_EQ(table->GetDefectUTQtyValue(), 1u);

  // The report of the file: the save mode Report chosen on the File page, then the Save Data
  // button builds it.
  const CString report = u"\\Storage Card\\User\\Report\\Report0001.htm";
  ASSERT_EQ(GetFileAttributes(report), INVALID_FILE_ATTRIBUTES);
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_File));
  ASSERT_NO_FATAL_FAILURE(SubMenu(1));
  ASSERT_NO_FATAL_FAILURE(ChooseInList(4, u"Report"));
  EXPECT_EQ(Document()->GetUTPackagePointerValue()->GetSaveModeValue(), eUltrasoundSaveMode_Report);
  ASSERT_NO_FATAL_FAILURE(Param(3));
  FILE* page = _wfopen(report, u"rb");
  ASSERT_TRUE(page) << "no report";
  std::string text;
  for (char chunk[4096]; const size_t n = fread(chunk, 1, sizeof chunk, page);) text.append(chunk, n);
  fclose(page);
  EXPECT_NE(text.find("Data0001"), std::string::npos) << "the report names the data file";
  EXPECT_TRUE(app.m_shown.empty()) << platform::ToUtf8(app.m_shown.empty() ? u"" : app.m_shown[0]);

  // The Report page's button builds the next report and shows it in the page viewer, which the
  // Escape key closes.
  ASSERT_NO_FATAL_FAILURE(ChooseMenu(eMenu_File));
  ASSERT_NO_FATAL_FAILURE(SubMenu(2));
  const CString next = u"\\Storage Card\\User\\Report\\Report0002.htm";
  ASSERT_EQ(GetFileAttributes(next), INVALID_FILE_ATTRIBUTES);
  bool shown = false;
  ASSERT_NO_FATAL_FAILURE(PressClosingTheViewer(3, &shown));
  EXPECT_TRUE(shown) << "no page viewer";
  EXPECT_NE(GetFileAttributes(next), INVALID_FILE_ATTRIBUTES) << "no report";
  EXPECT_TRUE(app.m_shown.empty()) << platform::ToUtf8(app.m_shown.empty() ? u"" : app.m_shown[0]);

  // The power key: the instrument asks under which name to keep the changed setup, Escape keeps
  // none, and the view starts the shutdown program beside the program with its own process's
  // number, for the program to end before the board goes off. Here that program records how it
  // was started and leaves the board on, as this process holds the board's drivers to the end.
  const CString poweroff = app.FindExePath() + u"\\Poweroff.exe";
  ASSERT_TRUE(CopyFile(u"\\Storage Card\\App\\Test\\ProcessChild.exe", poweroff, FALSE)) << GetLastError();
  DeleteFile(u"\\Temp\\child.txt");
  bool asked = false;
  ASSERT_NO_FATAL_FAILURE(
      PressClosingNewWindows([&] { Input("keyboard.key", "power", WM_KBD_SHUTDOWN_REQUEST); }, &asked));
  EXPECT_TRUE(asked) << "no question for the changed setup";
  CString started;
  started.Format(u"%s|/P=%u", static_cast<LPCTSTR>(poweroff), static_cast<unsigned>(GetCurrentProcessId()));
  EXPECT_TRUE(host_test::Eventually([] { return !host_test::ChildRecord().empty(); }, 30)) << "no shutdown program";
  EXPECT_EQ(host_test::ChildRecord(), Text(started));
}

}  // namespace
