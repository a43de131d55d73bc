// The Probe/Part menu of both main views on the device host: groups added, removed, switched
// between conventional and array and linked; probe and wedge files loaded into a group with the
// laws following, refused Rx probes and the synchronisation with changed files; the skew, the
// part's diameter and material; the characterisation file of a probe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/PointBudgetView.h"

namespace sonoviewstest {
namespace {

std::u16string Str(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }
std::u16string Str(const _bstr_t& text) { return std::u16string(static_cast<const WCHAR*>(text)); }

template <class View, Module kModule>
class ProbePartOnHost : public MainViewOnHost<View, kModule> {
 protected:
  IGroupUTPtr G(ULONG g) { return this->document->GetGroupUTPointerValue(g); }
  ULONG Groups() { return this->document->GetSetupGroupValue()->GetGroupUTQtyValue(); }
  unsigned char Most() { return std::min<unsigned char>(this->view->GetMaximumGroupQty(), 8); }
  void ShowSelect() {
    this->view->OnHotKey(eMenu_ProbePart, eSubMenu_1, eParam_1, false);
    this->driver->PumpUntilIdle();
  }
  CStorageInformationUltrasound* Storage() {
    return dynamic_cast<CStorageInformationUltrasound*>(this->view->GetStorageInformation());
  }
  CString UserProbe(const CString& name, const char16_t* extension) {
    return Storage()->GetUserProbePath(CStorageInformation::eCurrentStorageDevice) + name + extension;
  }
  CString UserWedge(const CString& name, const char16_t* extension) {
    return Storage()->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice) + name + extension;
  }
  void ExpectNoFault() {
    for (const std::u16string& f : this->fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
    for (const CString& r : this->view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(Str(r));
  }
};

class PAProbePartOnHost : public ProbePartOnHost<CPAMainView, Module::PhasedArray> {};
class PAPointBudgetOnHost : public ProbePartOnHost<CPointBudgetView<CPAMainView>, Module::PhasedArray> {};
class UTProbePartOnHost : public ProbePartOnHost<CUTMainView, Module::Conventional> {};

// "Add" without a copy makes a default array group after the last one, current, with its contexts
// after the first group's; "Remove" asks and takes it away again; the last group stays.
TEST_F(PAProbePartOnHost, AGroupIsAddedAfterTheLastAndRemovedAgain) {
  ShowSelect();
  CVQDControl* list = view->GetParamControl(0);
  ASSERT_EQ(Str(list->GetStringValue(0)), u"Add");
  EXPECT_TRUE(list->GetControlList()->IsListItemLocked(Most() + 1)) << "Remove with one group";
  const unsigned short lastOfFirst = G(0)->GetLastContextValue();
  view->answer = false;  // no copy of the current group
  view->OnSelectGroupSelectionChange(CListSelectionEventArg(2, CString(), 0, 0));
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  ASSERT_FALSE(view->questions.empty());
  EXPECT_EQ(view->questions.back(), 5504u);
  EXPECT_EQ(G(1)->GetGroupModeValue(), eGroupMode_PhasedArray);
  EXPECT_EQ(G(1)->GetGroupLinkValue(), eGroupLinkOff);
  EXPECT_EQ(G(1)->GetFirstContextValue(), lastOfFirst + 1);
  EXPECT_EQ(G(1)->GetLastContextValue(), G(1)->GetFirstContextValue() + G(1)->GetContextQtyValue() - 1);
  EXPECT_EQ(document->GetSetupGroupValue()->GetCurrentGroupValue(), 1);
  EXPECT_EQ(list->GetListSelection(), 2) << "the list shows the new group";
  EXPECT_FALSE(list->GetControlList()->IsListItemLocked(2));
  EXPECT_FALSE(list->GetControlList()->IsListItemLocked(Most() + 1));
  EXPECT_TRUE(run->engine.IsRunning()) << "the acquisition runs again";
  // Remove: asked, then the current last group goes and the one before becomes current.
  view->answer = true;
  view->OnSelectGroupSelectionChange(CListSelectionEventArg(2, CString(), Most() + 1, 0));
  driver->PumpUntilIdle();
  EXPECT_EQ(view->questions.back(), 5694u);
  ASSERT_EQ(Groups(), 1u);
  EXPECT_EQ(document->GetSetupGroupValue()->GetCurrentGroupValue(), 0);
  EXPECT_TRUE(run->engine.IsRunning());
  view->OnRemoveGroup();
  ASSERT_FALSE(view->messages.empty());
  EXPECT_EQ(Str(view->messages.back()), u"Minimum number of groups already reached.");
  EXPECT_EQ(Groups(), 1u);
  ExpectNoFault();
}

// With the DSP's points spent no group is added at all, and the user is told.
TEST_F(PAPointBudgetOnHost, NoGroupIsAddedPastThePointBudget) {
  const unsigned long own = G(0)->GetContextQtyValue() * G(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  view->points = own + 320;
  view->OnAddGroup(-1L);
  EXPECT_EQ(Groups(), 1u);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Str(view->messages[0]), u"Maximum point limit reached. No new group can be added.");
}

// The board's DSP counts the points of every context of every group together, the acquisition
// module's budget of 0x28000: the default array group's laws leave room for a new group of 320
// points on the board's own figure.
TEST_F(PAPointBudgetOnHost, TheBoardsFigureCountsThePointsOfEveryContext) {
  EXPECT_EQ(view->GetMaximumAScanPointQuantitySupportedByDSP(), 163840u);
  const unsigned long own = G(0)->GetContextQtyValue() * G(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  ASSERT_GT(own, 8192u) << "more points than one A-scan takes";
  EXPECT_TRUE(view->CanAddAGroup());
  EXPECT_TRUE(view->messages.empty());
  view->answer = false;
  view->OnAddGroup(-1L);
  EXPECT_EQ(Groups(), 2u);
  ExpectNoFault();
}

// Switching the group to conventional asks first, resets it to one element and makes its laws
// again; No leaves it as it was.
TEST_F(PAProbePartOnHost, AGroupSwitchedToConventionalIsResetAndItsLawsMadeAgain) {
  ShowSelect();
  const ULONG laws = G(0)->GetContextQtyValue();
  ASSERT_GT(laws, 1u);
  view->answer = false;
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  EXPECT_EQ(view->questions.back(), 5854u);
  EXPECT_EQ(G(0)->GetGroupModeValue(), eGroupMode_PhasedArray);
  EXPECT_EQ(G(0)->GetContextQtyValue(), laws);
  view->answer = true;
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  driver->PumpUntilIdle();
  EXPECT_EQ(G(0)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  ICalculatorPtr calculator = G(0)->GetCalculatorGroupValue();
  EXPECT_EQ(calculator->GetUsedElementQtyValue(), 1u);
  EXPECT_EQ(calculator->GetFirstUsedElementValue(), 1u);
  EXPECT_EQ(calculator->GetLastUsedElementValue(), 1u);
  EXPECT_EQ(G(0)->GetContextQtyValue(), 1u) << "one element makes one law";
  // Back to the array: the default sector's laws again.
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 1, eGroupMode_PhasedArray));
  driver->PumpUntilIdle();
  EXPECT_EQ(G(0)->GetGroupModeValue(), eGroupMode_PhasedArray);
  EXPECT_EQ(G(0)->GetContextQtyValue(), laws);
  EXPECT_EQ(view->GetParamControl(1)->GetListSelection(), 1) << "the list shows the group's mode";
}

// The files of a probe and a wedge, as the file manager writes them, loaded into the group: the
// setup takes them (the reference point the other way round), the Rx slot copies the Tx one, and
// the laws follow the wedge.
TEST_F(PAProbePartOnHost, ProbeAndWedgeFilesLoadIntoTheGroupAndTheLawsFollow) {
  EStructError error{};
  CUT_PAProbeInformation probe;
  probe.SetAll(1, u"5L32", u"P32A", 32, 0.6e-3, 5e6, 0.012, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(probe.Write(UserProbe(u"P32A", u".tpp")), 1);
  CUT_PAWedgeInformation wedge;
  wedge.SetAll(u"SA32", u"W36", 36.0, eWedgeOrientationNormal, 0.020, 0.0, 0.008, 2330.0, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedge.Write(UserWedge(u"W36", u".tpw")), 1);
  const double wedgeTimeBefore = G(0)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue();

  view->OnTxProbeSelectionChange(UserProbe(u"P32A", u".tpp"));
  IProbeUTPtr tx = G(0)->GetProbeValue(0), rx = G(0)->GetProbeValue(1);
  EXPECT_EQ(Str(tx->GetSerialNumberValue()), u"P32A");
  EXPECT_EQ(Str(tx->GetModelNumberValue()), u"5L32");
  EXPECT_EQ(tx->GetElementQtyValue(), 32);
  EXPECT_NEAR(tx->GetElementPitchValue(), 0.6e-3, 1e-9);
  EXPECT_NEAR(tx->GetReferencePointValue(), -0.012, 1e-9);
  EXPECT_EQ(Str(rx->GetSerialNumberValue()), u"P32A") << "the Rx probe is the Tx one";
  EXPECT_LE(G(0)->GetCalculatorGroupValue()->GetLastUsedElementValue(), 32u) << "the elements fit the probe";

  view->OnTxWedgeSelectionChange(UserWedge(u"W36", u".tpw"));
  IWedgeUTPtr w = G(0)->GetWedgeValue(0);
  EXPECT_EQ(Str(w->GetSerialNumberValue()), u"W36");
  EXPECT_NEAR(w->GetIncidentAngleValue(), 36.0, 1e-9);
  EXPECT_NEAR(w->GetVelocityValue(), 2330.0, 1e-6);
  EXPECT_NEAR(w->GetProbeHeightOffsetValue(), 0.008, 1e-9);
  EXPECT_NEAR(w->GetProbePrimaryOffsetValue(), 0.020, 1e-9);
  EXPECT_EQ(Str(G(0)->GetWedgeValue(1)->GetSerialNumberValue()), u"W36");
  // The sound crosses at least the 8 mm of wedge under the probe at 2330 m/s.
  const double wedgeTime = G(0)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue();
  EXPECT_GT(wedgeTime, 0.008 / 2330.0);
  EXPECT_NE(wedgeTime, wedgeTimeBefore);

  // An Rx probe of another element count is refused; the same probe again changes nothing.
  CUT_PAProbeInformation other;
  other.SetAll(1, u"5L64", u"P64B", 64, 0.6e-3, 5e6, 0.012, &error);
  ASSERT_EQ(other.Write(UserProbe(u"P64B", u".tpp")), 1);
  view->OnSelectDisplayTxRxDefineSelectionChange(CListSelectionEventArg(2, CString(), 1, 1));
  view->OnRxProbeSelectionChange(UserProbe(u"P64B", u".tpp"));
  ASSERT_FALSE(view->messages.empty());
  EXPECT_EQ(Str(view->messages.back()),
            u"Cannot load the \"P64B\" probe as Rx probe. It is not compatible with the Tx probe.");
  EXPECT_EQ(Str(rx->GetSerialNumberValue()), u"P32A");
  EXPECT_TRUE(view->ValidCompatibilityBetweenProbes(0, tx, u"Unknown"));
  EXPECT_TRUE(view->ValidCompatibilityBetweenProbes(0, tx, u""));

  // The probe's file changes: the synchronisation loads it again and says so, once.
  view->messages.clear();
  view->SynchronizeProbes();
  EXPECT_TRUE(view->messages.empty()) << "nothing changed, nothing said";
  probe.SetProbeFrequency(2.25e6);
  ASSERT_EQ(probe.Write(UserProbe(u"P32A", u".tpp")), 1);
  view->SynchronizeProbes();
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Str(view->messages[0]),
            u"Probe synchronization completed:\n\n\nProbe synchronization done on group(s):\n1");
  EXPECT_NEAR(tx->GetFrequencyValue(), 2.25e6, 1);
  ExpectNoFault();
}

// The characterisation of a pulse-echo probe is read from the file named after it: its date as an
// automation date, its names, and the same on the Rx probe.
TEST_F(PAProbePartOnHost, ACharacterisationFileFillsBothProbes) {
  EStructError error{};
  CUT_PAProbeInformation probe;
  probe.SetAll(1, u"5L32", u"P32C", 32, 0.6e-3, 5e6, 0.0, &error);
  ASSERT_EQ(probe.Write(UserProbe(u"P32C", u".tpp")), 1);
  CUTProbeCharacterisation2 file;
  file.InitStruct();
  file.SetYear(2026);
  file.SetMonth(12);
  file.SetDay(31);
  file.SetHour(18);
  file.SetMinute(0);
  file.SetBlockName(u"IIW");
  file.SetProcedureName(u"PR-7");
  file.SetMinus6dbCenterFrequency(4.8e6);
  const CString folder = Storage()->GetUserProbeCharacterisationPath(CStorageInformation::eCurrentStorageDevice);
  ASSERT_EQ(file.Write(folder + u"P32C.crs"), 1);
  view->OnTxProbeSelectionChange(UserProbe(u"P32C", u".tpp"));
  IProbeUTCharacterisationPtr tx = G(0)->GetProbeValue(0)->GetProbeUTCharacterisationValue(0);
  IProbeUTCharacterisationPtr rx = G(0)->GetProbeValue(1)->GetProbeUTCharacterisationValue(0);
  // 31 December 2026 is day 46387 after 30 December 1899; 18:00 is three quarters of it.
  EXPECT_DOUBLE_EQ(tx->GetCalibrationDateTimeValue(), 46387.75);
  EXPECT_EQ(Str(tx->GetBlockNameValue()), u"IIW");
  EXPECT_EQ(Str(tx->GetProcedureNameValue()), u"PR-7");
  EXPECT_NEAR(tx->GetMinus6dbCenterFrequencyValue(), 4.8e6, 1e3);
  EXPECT_EQ(Str(tx->GetFFTPathAndFilenameValue()), u"") << "no picture beside the file";
  EXPECT_EQ(Str(rx->GetProcedureNameValue()), u"PR-7");
  // The Characterize submenu shows and edits the names.
  view->OnHotKey(eMenu_ProbePart, eSubMenu_3, eParam_5, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(Str(view->GetParamControl(4)->GetStringValue()), u"PR-7");
  view->GetParamControl(5)->SetValue(CString(u"Step wedge"));
  view->OnBlockNameTextChange(CVQDViewClass::kEventAccept, view->GetParamControl(5));
  EXPECT_EQ(Str(tx->GetBlockNameValue()), u"Step wedge");
}

// Linear 0-degree laws look straight across the weld: a group's skew becomes 90 degrees, told once
// for all the groups.
TEST_F(PAProbePartOnHost, LinearZeroDegreeLawsForceTheSkewTo90OnceTold) {
  view->answer = false;
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  for (ULONG g = 0; g < 2; ++g) {
    ASSERT_EQ(G(g)->SetLawConfiguration(eLawConfiguration_Linear0Degree), S_OK);
    ASSERT_EQ(G(g)->SetInterfaceSkewAngle(0.0), S_OK);
  }
  view->messages.clear();
  view->ValidateSkewAngleCompatibilityWithLawConfiguration();
  EXPECT_EQ(G(0)->GetInterfaceSkewAngleValue(), 90.0);
  EXPECT_EQ(G(1)->GetInterfaceSkewAngleValue(), 90.0);
  if (view->messages.size() != 1u) {
    for (const CString& m : view->messages) ADD_FAILURE() << platform::ToUtf8(Str(m));
  }
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Str(view->messages[0]), u"The skew angle has been changed to 90 degree.");
  // The group list and the link of a setup whose group 0 makes such laws are read-only.
  ShowSelect();
  EXPECT_TRUE(view->GetParamControl(0)->IsReadOnly());
  // A skew changed while paused is put back when the acquisition resumes, not before.
  view->PauseResume();
  ASSERT_TRUE(view->IsAcquisitionPaused());
  ASSERT_EQ(G(1)->SetInterfaceSkewAngle(270.0), S_OK);
  view->messages.clear();
  view->PauseResume();
  EXPECT_FALSE(view->IsAcquisitionPaused());
  EXPECT_EQ(G(1)->GetInterfaceSkewAngleValue(), 90.0);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Str(view->messages[0]), u"The skew angle has been changed to 90 degree.");
}

// The conventional view: a copy of the group is added, linked MultiGain to the first group, which
// heads the chain, and unlinked again, which dissolves the chain.
TEST_F(UTProbePartOnHost, AGroupLinkedAndUnlinkedMakesAndDissolvesTheChain) {
  view->answer = true;
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  EXPECT_EQ(G(1)->GetContextQtyValue(), G(0)->GetContextQtyValue()) << "a copy";
  EXPECT_EQ(G(1)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  ShowSelect();
  CVQDControl* link = view->GetParamControl(1);
  EXPECT_EQ(Str(link->GetStringValue(3)), u"Off");
  EXPECT_EQ(link->GetListSelection(), 3);
  view->OnSelectGroupLinkChange(CListSelectionEventArg(2, CString(), eGroupLinkMultiGain, 0));
  driver->PumpUntilIdle();
  EXPECT_EQ(G(0)->GetGroupLinkValue(), eGroupLinkFirstInMultiGroup);
  EXPECT_EQ(G(1)->GetGroupLinkValue(), eGroupLinkMultiGain);
  EXPECT_EQ(link->GetListSelection(), 1);
  EXPECT_FALSE(link->GetControlList()->IsListItemLocked(3)) << "the chain's end may leave it";
  EXPECT_TRUE(run->engine.IsRunning());
  view->OnSelectGroupLinkChange(CListSelectionEventArg(2, CString(), eGroupLinkOff, 0));
  driver->PumpUntilIdle();
  EXPECT_EQ(G(0)->GetGroupLinkValue(), eGroupLinkOff);
  EXPECT_EQ(G(1)->GetGroupLinkValue(), eGroupLinkOff);
  // On group 1 the link does nothing.
  view->OnChangeGroup(0, false);
  view->OnSelectGroupLinkChange(CListSelectionEventArg(2, CString(), eGroupLinkMultiGate, 0));
  EXPECT_EQ(G(0)->GetGroupLinkValue(), eGroupLinkOff);
  ExpectNoFault();
}

// The skew wraps by whole tenths; the part's diameter is raised to twice its thickness, 10 mm
// more inside a tube, with the message; a material without shear velocity gives a shear wave the
// longitudinal one.
TEST_F(UTProbePartOnHost, TheSkewWrapsAndThePartKeepsItsSmallestDiameter) {
  view->OnHotKey(eMenu_ProbePart, eSubMenu_2, eParam_3, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(Str(view->GetSubMenuControl(1)->GetCurrent() ? view->GetSubMenuControl(1)->GetCurrent()->GetCaption()
                                                          : CString()),
            u"Position");
  view->SkewAngleChange(725.05);
  EXPECT_NEAR(G(0)->GetInterfaceSkewAngleValue(), 5.0, 1e-9);
  view->SkewAngleChange(-10);
  EXPECT_NEAR(G(0)->GetInterfaceSkewAngleValue(), 350.0, 1e-9);
  view->SkewAngleChange(359.9);
  EXPECT_NEAR(G(0)->GetInterfaceSkewAngleValue(), 359.9, 1e-9);

  ISpecimenPtr specimen = document->GetSetupGroupValue()->GetSpecimenValue(0);
  ASSERT_EQ(specimen->GetSpecimenDimensionGroupValue()->SetZ2(0.020), S_OK);
  ASSERT_EQ(specimen->GetSpecimenDimensionGroupValue()->SetExternalRadius(0.015), S_OK);
  view->messages.clear();
  view->ChangeGeometry(Specimen_INFO_ID);
  EXPECT_EQ(specimen->GetSpecimenInformationGroupValue()->GetTypeValue(), Specimen_INFO_ID);
  EXPECT_NEAR(specimen->GetSpecimenDimensionGroupValue()->GetExternalRadiusValue(), 0.025, 1e-12);
  ASSERT_FALSE(view->messages.empty());
  EXPECT_EQ(Str(view->messages.back()),
            u"The diameter will be adjust because it cannot be smaller than twice the thickness plus a minimum of "
            u"10.00 mm for the inner diameter.");
  ASSERT_EQ(specimen->GetSpecimenDimensionGroupValue()->SetExternalRadius(0.015), S_OK);
  view->ChangeGeometry(Specimen_INFO_OD);
  EXPECT_NEAR(specimen->GetSpecimenDimensionGroupValue()->GetExternalRadiusValue(), 0.020, 1e-12);

  // Material 7 has no shear velocity (1900 m/s longitudinal).
  ASSERT_EQ(G(0)->SetWaveType(WAVE_TYPE_S), S_OK);
  EXPECT_TRUE(view->ChangeMaterial(7));
  EXPECT_NEAR(G(0)->GetMaterialVelocityValue(), 1900.0, 1e-9);
  ExpectNoFault();
}

// The array group's probe and wedge written into new files of the user folders from the setup:
// the probe's reference point as a distance, the wedge's orientation in the file's numbering; a
// file already named after the probe is never written over; an "Unknown" wedge and a name the
// system would open as a device write nothing, the latter with the message.
TEST_F(PAProbePartOnHost, TheGroupsProbeAndWedgeAreSavedIntoNewFilesOnce) {
  IProbeUTPtr tx = G(0)->GetProbeValue(0);
  ASSERT_EQ(tx->SetSerialNumber(_bstr_t(u"S16")), S_OK);
  ASSERT_EQ(tx->SetModelNumber(_bstr_t(u"5L16")), S_OK);
  ASSERT_EQ(tx->SetElementQty(16), S_OK);
  ASSERT_EQ(tx->SetElementPitch(0.5e-3), S_OK);
  ASSERT_EQ(tx->SetFrequency(5e6), S_OK);
  ASSERT_EQ(tx->SetReferencePoint(-0.010), S_OK);
  ASSERT_EQ(tx->SetType(3), S_OK);
  const CString probePath = UserProbe(u"S16", u".tpp");
  view->SaveProbeInterface(0, probePath, CVQDUTViewClass2::eTxProbe);
  CUT_PAProbeInformation probe;
  ASSERT_EQ(probe.Read(probePath), 1);
  EXPECT_EQ(Str(probe.GetProbeSerialNumber()), u"S16");
  EXPECT_EQ(Str(probe.GetProbeModel()), u"5L16");
  EXPECT_EQ(probe.GetElementQty(), 16u);
  EXPECT_NEAR(probe.GetElementPitch(), 0.5e-3, 1e-12);
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 5e6);
  EXPECT_NEAR(probe.GetReferencePoint(), 0.010, 1e-12);
  EXPECT_EQ(probe.GetProbeType(), 3);
  // Saved again after a change: the file of that name stays as it was.
  ASSERT_EQ(tx->SetFrequency(2.25e6), S_OK);
  view->SaveProbeInterface(0, probePath, CVQDUTViewClass2::eTxProbe);
  ASSERT_EQ(probe.Read(probePath), 1);
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 5e6);

  IWedgeUTPtr w = G(0)->GetWedgeValue(0);
  ASSERT_EQ(w->SetSerialNumber(_bstr_t(u"W40")), S_OK);
  ASSERT_EQ(w->SetModelNumber(_bstr_t(u"SA16")), S_OK);
  ASSERT_EQ(w->SetIncidentAngle(40.0), S_OK);
  ASSERT_EQ(w->SetOrientationOfProbe(eOrientationOfProbeOnWedge_Reversed), S_OK);
  ASSERT_EQ(w->SetProbePrimaryOffset(0.021), S_OK);
  ASSERT_EQ(w->SetProbeSecondaryOffsetCentered(0.002), S_OK);
  ASSERT_EQ(w->SetProbeHeightOffset(0.009), S_OK);
  ASSERT_EQ(w->SetVelocity(2330.0), S_OK);
  const CString wedgePath = UserWedge(u"W40", u".tpw");
  view->SaveWedge(0, wedgePath, CVQDUTViewClass2::eTxWedge);
  CUT_PAWedgeInformation wedge;
  ASSERT_EQ(wedge.Read(wedgePath), 1);
  EXPECT_EQ(Str(wedge.GetSerialNumber()), u"W40");
  EXPECT_EQ(Str(wedge.GetModel()), u"SA16");
  EXPECT_DOUBLE_EQ(wedge.GetAngle(), 40.0);
  EXPECT_EQ(wedge.GetOrientation(), eWedgeOrientationReverse);
  EXPECT_NEAR(wedge.GetPrimaryOffset(), 0.021, 1e-12);
  EXPECT_NEAR(wedge.GetSecondaryOffset(), 0.002, 1e-12);
  EXPECT_NEAR(wedge.GetHeight(), 0.009, 1e-12);
  EXPECT_DOUBLE_EQ(wedge.GetVelocity(), 2330.0);
  EXPECT_TRUE(view->messages.empty());

  ASSERT_EQ(w->SetSerialNumber(_bstr_t(u"Unknown")), S_OK);
  view->SaveWedge(0, UserWedge(u"Unknown", u".tpw"), CVQDUTViewClass2::eTxWedge);
  EXPECT_EQ(GetFileAttributes(UserWedge(u"Unknown", u".tpw")), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(view->messages.empty());
  ASSERT_EQ(tx->SetSerialNumber(_bstr_t(u"CON")), S_OK);
  view->SaveProbeInterface(0, UserProbe(u"CON", u".tpp"), CVQDUTViewClass2::eTxProbe);
  EXPECT_EQ(GetFileAttributes(UserProbe(u"CON", u".tpp")), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(Str(view->messages[0]), u"Cannot save probe information.");
  ExpectNoFault();
}

// The conventional group's probe keeps its element size; its wedge takes the delay in wedge of
// the current context's beam, the group's wave type and the probe's offset as reference point.
TEST_F(UTProbePartOnHost, TheGroupsProbeAndWedgeAreSavedWithTheBeamsDelayAndWaveType) {
  IProbeUTPtr tx = G(0)->GetProbeValue(0);
  ASSERT_EQ(tx->SetSerialNumber(_bstr_t(u"U10")), S_OK);
  ASSERT_EQ(tx->SetModelNumber(_bstr_t(u"C10")), S_OK);
  ASSERT_EQ(tx->SetFrequency(10e6), S_OK);
  ASSERT_EQ(tx->SetElementSize(0.00635), S_OK);
  ASSERT_EQ(tx->SetType(5), S_OK);
  const CString probeExtension = view->GetProbeFileExtension(0), wedgeExtension = view->GetWedgeFileExtension(0);
  const CString probePath = UserProbe(u"U10", probeExtension);
  view->SaveProbeInterface(0, probePath, CVQDUTViewClass2::eTxProbe);
  CUT_UTProbeInformation probe;
  ASSERT_EQ(probe.Read(probePath), 1);
  EXPECT_EQ(Str(probe.GetProbeSerialNumber()), u"U10");
  EXPECT_EQ(Str(probe.GetProbeModel()), u"C10");
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 10e6);
  EXPECT_NEAR(probe.GetElementSize(), 0.00635, 1e-12);
  EXPECT_EQ(probe.GetProbeType(), 5);

  IWedgeUTPtr w = G(0)->GetWedgeValue(0);
  ASSERT_EQ(w->SetSerialNumber(_bstr_t(u"ST60")), S_OK);
  ASSERT_EQ(w->SetModelNumber(_bstr_t(u"SW")), S_OK);
  ASSERT_EQ(w->SetIncidentAngle(60.0), S_OK);
  ASSERT_EQ(w->SetProbePrimaryOffset(0.013), S_OK);
  ASSERT_EQ(G(0)->SetWaveType(WAVE_TYPE_S), S_OK);
  const uint16_t context = G(0)->GetCurrentContextValue();
  ASSERT_EQ(G(0)->GetContextValue(context)->GetBeamGroupValue()->SetDelayInWedge(5e-6), S_OK);
  const CString wedgePath = UserWedge(u"ST60", wedgeExtension);
  view->SaveWedge(0, wedgePath, CVQDUTViewClass2::eTxWedge);
  CUT_UTWedgeInformation wedge;
  ASSERT_EQ(wedge.Read(wedgePath), 1);
  EXPECT_EQ(Str(wedge.GetSerialNumber()), u"ST60");
  EXPECT_EQ(Str(wedge.GetModel()), u"SW");
  EXPECT_DOUBLE_EQ(wedge.GetAngle(), 60.0);
  EXPECT_NEAR(wedge.GetProbeDelay(), 5e-6, 1e-15);
  EXPECT_EQ(wedge.GetWaveType(), eUTWaveTypeShear);
  EXPECT_NEAR(wedge.GetReferencePoint(), 0.013, 1e-12);
  EXPECT_TRUE(view->messages.empty());
  ExpectNoFault();
}

// A conventional wedge refused on a group synchronised on gate I leaves the setup as it was and
// the acquisition running with its updates.
TEST_F(UTProbePartOnHost, ARefusedWedgeRestartsTheAcquisitionItStopped) {
  EStructError error{};
  CUT_UTWedgeInformation wedge;
  wedge.SetAll(u"ST1", u"W45", 45.0, 4e-6, eUTWaveTypeShear, 0.011, &error);
  ASSERT_EQ(wedge.Write(UserWedge(u"W45", u".tuw")), 1);
  ASSERT_EQ(G(0)->SetAScanSynchronisation(static_cast<EAScanSynchronisation>(1)), S_OK);
  ASSERT_TRUE(run->engine.IsRunning());
  const double angle = G(0)->GetWedgeValue(0)->GetIncidentAngleValue();
  view->LoadWedge(0, CVQDUTViewClass2::eTxWedge, u"W45", true);
  ASSERT_FALSE(view->messages.empty());
  EXPECT_NE(Str(view->messages.back()).find(u"A-scan synchronization is on I edge"), std::u16string::npos);
  EXPECT_EQ(G(0)->GetWedgeValue(0)->GetIncidentAngleValue(), angle);
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
  // Synchronised on the pulse it loads.
  ASSERT_EQ(G(0)->SetAScanSynchronisation(static_cast<EAScanSynchronisation>(0)), S_OK);
  view->LoadWedge(0, CVQDUTViewClass2::eTxWedge, u"W45", true);
  EXPECT_EQ(Str(G(0)->GetWedgeValue(0)->GetSerialNumberValue()), u"W45");
  EXPECT_NEAR(G(0)->GetContextValue(0)->GetBeamGroupValue()->GetRefractedAngleValue(), 45.0, 1e-9);
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
}

}  // namespace
}  // namespace sonoviewstest
