// The calibration wizard's fixture on the device host: a main view of either module with the
// calibration page reached as the user reaches it, the keypad, the image's reference blocks in
// front of the probe, and gate A's peak read from the newest datum.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Devices/Control.h"
#include "System/tests/Eventually.h"

namespace sonoviewstest {

template <class View>
class CWizardCalibrationView : public View {
 public:
  using typename View::EUltrasoundWizardStep;
  using View::GetCurrentUltrasoundStepExtraData;
  using View::GetCurrentUltrasoundStepID;
  using View::UltrasoundCalibration;
  using View::ChangeGeneralGain;
  using View::GetBeamAndWedgeDelay;
  using View::GetCurrentCScanData;
  using View::GetGatePositionInCurrentContext;
  using View::SetMaterialVelocity;
  using View::CalibrateVelocity;
  using View::m_cscans;
  using View::GetSensitivityAndPositionEnvelopeArray;
  using View::GetReadingValue_TOFDCursor;
  using View::GetReadingValue_TOFDLength;
};

inline std::u16string CalibrationText(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }
inline std::string CalibrationReports(const std::vector<std::u16string>& reports) {
  std::string all;
  for (const auto& r : reports) all += std::string(r.begin(), r.end()) + " ";
  return all;
}

template <class View, Module kModule>
class CalibrationWizardOnHost : public MainViewOnHost<CWizardCalibrationView<View>, kModule> {
 protected:
  using Base = MainViewOnHost<CWizardCalibrationView<View>, kModule>;
  using Step = typename CWizardCalibrationView<View>::EUltrasoundWizardStep;

  void TearDown() override {
    if (this->view && this->view->IsInWizardMode()) this->view->CancelWizard();
    if (this->run) this->run->engine.Stop();
    Base::TearDown();
  }

  int CalibrationSubMenu() const { return kModule == Module::PhasedArray ? 2 : 1; }

  // The calibration page with the ultrasound calibration chosen, as the user does it.
  void ShowUltrasoundCalibration() {
    this->view->OnHotKey(eMenu_Wizard, static_cast<eSubMenu>(CalibrationSubMenu()), static_cast<eParam>(2), false);
    this->driver->PumpUntilIdle();
    CVQDControl* type = this->view->GetParamControl(2);
    ASSERT_EQ(type->SetListSelection(CString(u"Ultrasound")), 1);
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  std::vector<std::u16string> ModeItems() {
    std::vector<std::u16string> items;
    CVQDControl* modes = this->view->GetParamControl(3);
    for (int i = 0; i < modes->GetListItemQuantity(); ++i) items.push_back(CalibrationText(modes->GetStringValue(static_cast<unsigned char>(i))));
    return items;
  }
  void ChooseMode(const std::u16string& mode) {
    this->view->SetCurrentPlace(eMenu_Wizard, CalibrationSubMenu(), 3);
    CVQDControl* modes = this->view->GetParamControl(3);
    ASSERT_EQ(modes->SetListSelection(CString(mode.c_str())), 1) << std::string(mode.begin(), mode.end());
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  // A press of a parameter button of the page.
  void Press(int param) {
    this->view->SetCurrentPlace(eMenu_Wizard, CalibrationSubMenu(), param);
    this->view->ParamClick();
    this->driver->PumpUntilIdle();
  }
  // The image's reference block in front of the probe.
  void UseReferenceBlock(const std::string& name = "calibration-block") {
    const std::filesystem::path source =
        std::filesystem::path(SONOVIEWS_GOLDEN_DIR) / "../../../../../../image/root/Flash Disk" / (name + ".txt");
    std::filesystem::create_directories(this->root.path() + "/Flash Disk");
    std::filesystem::copy_file(source, this->root.path() + "/Flash Disk/" + name + ".txt",
                               std::filesystem::copy_options::overwrite_existing);
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    ASSERT_TRUE(control->Set("scene.file", "\\Flash Disk\\" + name + ".txt")) << control->Error();
  }
  // A value typed into a parameter of the page and accepted.
  void Type(int param, double value) {
    this->view->SetCurrentPlace(eMenu_Wizard, CalibrationSubMenu(), param);
    this->view->GetParamControl(param)->SetValue(value);
    this->view->TextChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  // Lets the acquisition take fresh cycles of the scene, then the display refresh after `ms`.
  void Acquire(unsigned long cycles = 10, DWORD ms = 60) {
    const unsigned long from = this->run->engine.GetAcquisitionQuantity();
    EXPECT_TRUE(Eventually([&] { return this->run->engine.GetAcquisitionQuantity() >= from + cycles; }, 600));
    this->driver->Advance(ms);
    this->driver->PumpUntilIdle();
  }
  // The rulers of the group's scans, both axes.
  size_t Rulers(uint8_t group) {
    size_t rulers = 0;
    for (size_t i = 0; CGViewScans::SScanOwner* owner = this->view->GetScans()->GetScan(i); ++i) {
      CGScan* scan = owner->scan;
      if (!scan || scan->GetCurrentGroup() != group) continue;
      rulers += scan->GetRulerQty(CGScan::eXAxis) + scan->GetRulerQty(CGScan::eYAxis);
    }
    return rulers;
  }
  // Gate A's peak in the newest datum, s from the pulse; 0 without one.
  double GateAPeakTime() {
    HDATA request = 0;
    if (!this->view->GetCurrentCScanData(request)) return 0;
    CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
    double t = 0;
    const bool read = this->view->GetGatePositionInCurrentContext(request, 0, eGate_A, &state, &t);
    this->view->m_cscans->CloseHDATA(request);
    return read && state == CCScanDataProcessorUltrasound::eDetection ? t : 0;
  }
  void Key(const char* name) { ASSERT_NO_FATAL_FAILURE(PressKey(*this->driver, *control, name)); }
  // The wizard's row: the step's title over Back and Next and the four controls of the step.
  void ExpectPage(const std::string& golden) { this->ExpectGolden(RECT{108, 521, 800, 600}, golden); }
  std::unique_ptr<sim::Control> control;
  std::vector<int> Steps() {
    std::vector<int> steps;
    for (auto step : this->view->UltrasoundCalibration().steps) steps.push_back(static_cast<int>(step));
    return steps;
  }
  std::vector<long> Extras() {
    std::vector<long> extras;
    for (unsigned long extra : this->view->UltrasoundCalibration().extraData)
      extras.push_back(extra == 0xFFFFFFFFul ? -1 : static_cast<long>(extra));
    return extras;
  }
};

using UTCalibrationWizardOnHost = CalibrationWizardOnHost<CUTMainView, Module::Conventional>;
using PACalibrationWizardOnHost = CalibrationWizardOnHost<CPAMainView, Module::PhasedArray>;


}  // namespace sonoviewstest
