// The application's own start-up on the board in the device host: the components, the main view
// of the mode created as the main window, the acquisition over the instrument container's
// processors and the module's driver, and the live view that follows; then the exit takes it all
// down again. ULTRASOUND_UPDATE_GOLDEN writes the pictures instead, to be looked at first.
#include <gtest/gtest.h>

#include <string>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/tests/ScreenGolden.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"
#include "Application/Ultrasound/tests/UltrasoundAppOnHost.h"
#include "Application/Viewbroker/CViewbrokerContainer.h"
#include "System/tests/Eventually.h"

namespace {

enum class Board { PhasedArray, Conventional };

struct StartCase {
  const char* name;
  Board board;
  eUltrasoundApplicationMode mode;
  const char* golden;
  // The part of the screen compared: the B-scan's newest lines, whose number depends on the
  // machine's speed, are left out.
  RECT part;
  const char16_t* dataExtension;
};

class StartupOnHost : public ultrasound_test::UltrasoundAppOnHost, public testing::WithParamInterface<StartCase> {
 protected:
  StartupOnHost()
      : UltrasoundAppOnHost("", GetParam().board == Board::PhasedArray ? Module::PhasedArray16x128 : Module::ConventionalUt) {}
};

TEST_P(StartupOnHost, TheModesViewStartsLiveOnTheModuleAndTheExitTakesItDown) {
  const StartCase& c = GetParam();
  app.Start(c.mode, driver);
  app.CreateComponentsUltrasound();
  ASSERT_NE(app.GetDocument(), nullptr);
  ASSERT_NE(app.GetViewbrokerContainer(), nullptr);
  CInstrumentContainerUltrasound* container = app.GetInstrumentContainerUltrasound();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(app.GetInstrumentContainer(), container);
  CUltrasoundDoc* document = app.GetDocument();
  app.CreateComponentsUltrasound();
  EXPECT_EQ(app.GetDocument(), document) << "the components are made once";
  ASSERT_NO_FATAL_FAILURE(OpenScreen());

  app.CreateApplication();
  CVQDUTViewClass2* view = app.GetMainView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(app.m_pMainWnd, view);
  ASSERT_NE(view->GetSafeHwnd(), nullptr);
  EXPECT_EQ(dynamic_cast<CPAMainView*>(view) != nullptr, c.board == Board::PhasedArray);
  EXPECT_EQ(dynamic_cast<CUTMainView*>(view) != nullptr, c.board == Board::Conventional);
  RECT frame{};
  view->GetWindowRect(&frame);
  EXPECT_EQ(frame.right - frame.left, 801);
  EXPECT_EQ(frame.bottom - frame.top, 601);
  app.CreateApplication();
  EXPECT_EQ(app.GetMainView(), view) << "one main view";

  ASSERT_TRUE(app.InitApplicationUltrasound());
  CUTAcquisition* engine = app.GetUTAcquisition();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(app.GetAcquisition(), engine);
  ASSERT_TRUE(container->GetInspectionFile()) << "the container made the setup document";
  LONG modified = 1;
  ASSERT_EQ(container->GetInspectionFile()->IsModified(&modified), S_OK);
  EXPECT_EQ(modified, 0) << "nobody changed the default setup yet";
  // No extension manager on this image: said, and the start went on.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Addonhost.exe can not be started");
  // The view started the engine on the module, which acquires cycle after cycle.
  EXPECT_TRUE(engine->IsRunning());
  EXPECT_TRUE(Eventually([&] { return engine->GetAcquisitionQuantity() > 10u; }, 600));
  // The view's files lie below the application's system root, named by its mode; the Save key
  // writes the acquired data into the card's data folder under the default setup's template.
  CStorageInformation* storage = view->GetStorageInformation();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(platform::ToUtf8(static_cast<LPCTSTR>(storage->GetSamplePath())), "\\Storage Card\\App\\ZPQ\\Sample\\");
  const CString saved = CString(u"\\Storage Card\\User\\Data\\Data0001") + c.dataExtension;
  EXPECT_EQ(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(view->OnSaveData());
  EXPECT_NE(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES) << platform::ToUtf8(static_cast<LPCTSTR>(saved));
  EXPECT_TRUE(engine->IsRunning()) << "the acquisition goes on after the save";
  screen->Advance(300);
  screen->PumpUntilIdle();
  EXPECT_TRUE(app.m_shown.empty()) << platform::ToUtf8(app.m_shown[0]);
  ASSERT_EQ(engine->Pause(), 1);
  platform::SurfacePtr shown = Screen();
  ASSERT_TRUE(shown);
  menuframetest::ExpectScreenPartMatchesGolden(*shown, c.part, ULTRASOUND_GOLDEN_DIR, "ULTRASOUND_UPDATE_GOLDEN",
                                               c.golden);

  app.ReleaseApplication();
  EXPECT_EQ(app.GetMainView(), nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.GetAcquisition(), nullptr);
  EXPECT_EQ(app.GetInstrumentContainer(), nullptr);
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(app.GetViewbrokerContainer(), nullptr);
}

// A start that ended after any step leaves a half-built state that the exit takes down.
TEST_P(StartupOnHost, TheExitTakesDownAHalfBuiltStart) {
  app.Start(GetParam().mode, driver);
  app.ReleaseApplication();  // nothing built
  EXPECT_EQ(app.GetDocument(), nullptr);
  app.CreateComponentsUltrasound();
  ASSERT_NE(app.GetInstrumentContainer(), nullptr);
  app.ReleaseApplication();  // components only
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(app.GetInstrumentContainer(), nullptr);
  EXPECT_EQ(app.GetViewbrokerContainer(), nullptr);
  app.CreateComponentsUltrasound();
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  app.CreateApplication();
  ASSERT_NE(app.GetMainView(), nullptr);
  app.ReleaseApplication();  // the view made but never started
  EXPECT_EQ(app.GetMainView(), nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.GetInstrumentContainer(), nullptr);
  EXPECT_FALSE(app.InitApplicationUltrasound()) << "nothing left to start";
  EXPECT_TRUE(boxes.empty()) << "the side programs were not started";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartupOnHost,
    testing::Values(StartCase{"PhasedArray", Board::PhasedArray, eUltrasoundApplicationMode_PA,
                              "pa-start-up-screen.png", RECT{0, 0, 700, 600}, u".tpd"},
                    // The menus, the readings, the A-scan and the B-scan's title, above its lines.
                    StartCase{"Conventional", Board::Conventional, eUltrasoundApplicationMode_UT,
                              "ut-start-up-screen.png", RECT{0, 0, 700, 250}, u".tud"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
