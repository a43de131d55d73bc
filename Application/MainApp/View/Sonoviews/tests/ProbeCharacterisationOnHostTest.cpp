// The probe characterisation of the conventional view on the device host: the FFT layout is
// refused on a rectified or compressed A-scan, shows gate A alone and gives back the layout and
// the gates when it closes; the files are named after the probes' serial numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class ProbeCharacterisationOnHost : public MainViewOnHost<CUTMainView, Module::Conventional> {
 protected:
  IGroupUTPtr Group() { return document->GetGroupUTPointerValue(0); }
  IVqdUT_ContextPtr Context() { return Group()->GetContextValue(Group()->GetCurrentContextValue()); }
  long Layout() { return document->GetUTPackagePointerValue()->GetCurrentLayoutValue(); }
  bool GateShown(int gate) {
    bool shown = false;
    EXPECT_GE(sonoviews::IsScanGateVisible(view->GetScans(), 0, gate, shown), 0);
    return shown;
  }
  void SetSerial(ULONG probe, const char16_t* serial) {
    while (Group()->GetProbeQtyValue() <= probe) ASSERT_TRUE(Group()->AddProbeValue());
    ASSERT_EQ(Group()->GetProbeValue(probe)->SetSerialNumber(_bstr_t(serial)), S_OK);
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const CString& m : view->messages) shown.emplace_back(static_cast<LPCTSTR>(m));
    return shown;
  }
};

TEST_F(ProbeCharacterisationOnHost, ARectifiedOrCompressedAScanRefusesTheFFT) {
  const long layout = Layout();
  ASSERT_EQ(Context()->SetRectificationState(1), S_OK);
  view->ShowFFT(true);
  EXPECT_EQ(Layout(), layout);
  EXPECT_FALSE(view->IsFFTShown());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], u"The FFT is not available with the current rectification. Disable the rectification.");
  ASSERT_EQ(Context()->SetRectificationState(0), S_OK);
  ASSERT_EQ(Context()->SetScaleFactor(2), S_OK);
  view->messages.clear();
  view->ShowFFT(true);
  EXPECT_EQ(Layout(), layout);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(u"The FFT is not available with the current ultrasound range.", 0), 0u);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// Without a serial number the FFT warns that nothing can be saved, shows gate A alone, and on
// closing says the characterisation is not saved and gives back the layout and gates I and B.
TEST_F(ProbeCharacterisationOnHost, TheFFTShowsGateAAloneAndGivesBackTheLayout) {
  ASSERT_EQ(Context()->SetRectificationState(0), S_OK);
  ASSERT_EQ(Context()->SetScaleFactor(1), S_OK);
  const long layout = Layout();
  ASSERT_NE(layout, eLayoutID_A_FFT);
  const bool gates[3] = {GateShown(0), GateShown(1), GateShown(2)};
  view->ShowFFT(true);
  ASSERT_TRUE(view->IsFFTShown());
  EXPECT_EQ(Layout(), eLayoutID_A_FFT);
  EXPECT_FALSE(GateShown(0));
  EXPECT_TRUE(GateShown(1));
  EXPECT_FALSE(GateShown(2));
  const std::vector<std::u16string> warned = Messages();
  ASSERT_FALSE(warned.empty());
  EXPECT_EQ(warned.back().rfind(u"It will be impossible to save the characterization.", 0), 0u);
  view->messages.clear();
  view->ShowFFT(false);
  EXPECT_FALSE(view->IsFFTShown());
  EXPECT_EQ(Layout(), layout);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GateShown(i), gates[i]) << i;
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(u"The characterization is not saved.", 0), 0u);
  EXPECT_TRUE(view->asked.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// A pitch-catch group names its files after both probes, a pulse-echo group after its own; No to
// the question writes nothing.
TEST_F(ProbeCharacterisationOnHost, TheFilesAreNamedAfterTheSerialNumbers) {
  ASSERT_NO_FATAL_FAILURE(SetSerial(0, u"A123"));
  ASSERT_NO_FATAL_FAILURE(SetSerial(1, u"B456"));
  ASSERT_EQ(Group()->SetProbeMode(VqdUTReceiver_MODE_PC), S_OK);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetCharacterisationName())), u"A123_B456");
  ASSERT_EQ(Group()->SetProbeMode(VqdUTReceiver_MODE_PE), S_OK);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetCharacterisationName())), u"A123");

  ASSERT_EQ(Context()->SetRectificationState(0), S_OK);
  ASSERT_EQ(Context()->SetScaleFactor(1), S_OK);
  const long layout = Layout();
  view->ShowFFT(true);
  ASSERT_TRUE(view->IsFFTShown());
  view->answer = false;
  view->ShowFFT(false);
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0], u"Do you want to save the characterization?");
  EXPECT_EQ(Layout(), layout);
  IProbeUTPtr probe = Group()->GetProbeValue(0);
  if (probe->GetProbeUTCharacterisationQtyValue() > 0) {
    IProbeUTCharacterisationPtr characterisation = probe->GetProbeUTCharacterisationValue(0);
    EXPECT_EQ(characterisation->GetMaxFrequencyValue(), 0.0);
    EXPECT_EQ(characterisation->GetFFTPathAndFilenameValue().length(), 0u);
  }

  // A serial number that is no plain name never names a file.
  ASSERT_NO_FATAL_FAILURE(SetSerial(0, u"..\\A123"));
  view->messages.clear();
  view->OnSaveFFT();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], u"Cannot write the probe characterization.");
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
