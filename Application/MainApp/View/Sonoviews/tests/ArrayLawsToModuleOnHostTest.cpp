// An array group's laws made again when a probe or wedge file is loaded into it reach the
// acquisition module itself, read back from the 16x128 board; the array view's copy of a group
// keeps to the DSP's point budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Filedesk/CFiledeskBase.h"
#include "Application/Filedesk/CManageProbeUT_Dlgs.h"
#include "Application/Filedesk/CManageWedgeDlgs.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/PointBudgetView.h"
#include "Application/MainApp/View/Sonoviews/tests/ScriptedView.h"
#include "Platform/Window/InputInjection.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"

namespace sonoviewstest {
namespace {

std::u16string Str(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

constexpr BYTE kEntryOn = 1;
// The board keeps a delay in steps of 25 tenths of a nanosecond.
constexpr long kDelayStep = 25;

struct ModuleElement {
  WORD element;
  DWORD delay;  // tenths of a nanosecond
};

template <class View>
class ArrayLawsOnHost : public MainViewOnHost<View, Module::PhasedArray> {
 protected:
  IGroupUTPtr G(ULONG g) { return this->document->GetGroupUTPointerValue(g); }
  ULONG Groups() { return this->document->GetSetupGroupValue()->GetGroupUTQtyValue(); }
  CStorageInformationUltrasound* Storage() {
    return dynamic_cast<CStorageInformationUltrasound*>(this->view->GetStorageInformation());
  }
  CString UserProbe(const CString& name) {
    return Storage()->GetUserProbePath(CStorageInformation::eCurrentStorageDevice) + name + u".tpp";
  }
  CString UserWedge(const CString& name) {
    return Storage()->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice) + name + u".tpw";
  }

  // The transmitting elements of a hardware context as the module holds them, read back through
  // its own read code.
  std::vector<ModuleElement> ModuleTransmit(WORD context) {
    std::vector<BYTE> answer(4 + sizeof(TAcqFocalLaw));
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(acq_test::UltrasoundOnHost::driver, kAcqIoGetFocalLaw, &context, sizeof context,
                                answer.data(), static_cast<DWORD>(answer.size()), &returned, nullptr));
    TAcqFocalLaw law{};
    std::memcpy(&law, answer.data() + 4, sizeof law);
    std::vector<ModuleElement> on;
    for (const TAcqFocalLawEntry& entry : law.transmit) {
      if (entry.state == kEntryOn) on.push_back({entry.element, entry.delay});
    }
    return on;
  }

  // The transmitting elements of a group's context as the setup holds them.
  std::vector<ModuleElement> SetupTransmit(ULONG group, ULONG context) {
    IVqdUT_BeamPtr beam = G(group)->GetContextValue(context)->GetBeamGroupValue();
    std::vector<SElementSetting> records(beam->GetElementSettingsSizeValue() / sizeof(SElementSetting));
    if (!records.empty()) {
      EXPECT_EQ(beam->GetElementSettings(records.data()), S_OK);
    }
    records.resize(std::min<size_t>(records.size(), beam->GetElementQuantityValue()));
    // The module numbers the elements from the probe's connector on.
    const ULONG connection = G(group)->GetProbeValue(0)->GetElementConnectionOffsetValue();
    std::vector<ModuleElement> on;
    for (const SElementSetting& r : records) {
      on.push_back({static_cast<WORD>(r.wEmitterElement + connection),
                    static_cast<DWORD>(std::llround(r.dEmitterDelay * 1e10))});
    }
    return on;
  }

  // The module fires what the setup says for every law of the group.
  void ExpectModuleHoldsTheSetupsLaws(ULONG group) {
    IGroupUTPtr g = G(group);
    const ULONG contexts = g->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      const std::vector<ModuleElement> module = ModuleTransmit(static_cast<WORD>(g->GetFirstContextValue() + c));
      const std::vector<ModuleElement> setup = SetupTransmit(group, c);
      ASSERT_EQ(module.size(), setup.size()) << "law " << c;
      for (size_t k = 0; k < setup.size(); ++k) {
        EXPECT_EQ(module[k].element, setup[k].element) << "law " << c << ", element " << k;
        EXPECT_LT(std::labs(static_cast<long>(module[k].delay) - static_cast<long>(setup[k].delay)), kDelayStep)
            << "law " << c << ", element " << k;
      }
    }
  }

  // The context quantity the module runs through, as its own read code gives it.
  WORD ModuleContextQuantity() {
    WORD quantity = 0;
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(acq_test::UltrasoundOnHost::driver, kAcqIoGetParsingQuantity, nullptr, 0, &quantity,
                                sizeof quantity, &returned, nullptr));
    return quantity;
  }

  // The kind of channel the module fires a hardware context with.
  BYTE ModuleContextType(WORD context) {
    BYTE answer[8] = {};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(acq_test::UltrasoundOnHost::driver, kAcqIoGetContextType, &context, sizeof context,
                                answer, sizeof answer, &returned, nullptr));
    return answer[6];
  }

  void ExpectNoFault() {
    for (const std::u16string& f : this->fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
    for (const CString& r : this->view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(Str(r));
  }
};

class PAArrayLawsOnHost : public ArrayLawsOnHost<CPAMainView> {};
class PAProbeManagerOnHost : public ArrayLawsOnHost<CScriptedView<CPAMainView>> {
 protected:
  using Step = CScriptedView<CPAMainView>::Step;
  Step Key(BYTE vk) {
    return [vk](HWND) {
      platform::InjectKey(vk, true);
      platform::InjectKey(vk, false);
    };
  }
  Step Type(const char16_t* text) {
    return [this, text](HWND) { driver->TypeText(text); };
  }
  // The dialog's own activation timer has run and its list takes keys.
  Step Opened() {
    return [this](HWND) { driver->Advance(CFiledeskBase::kActivationDelay); };
  }
  Step Field(UINT id, std::function<void(CVQDControl&)> act) {
    return [id, act](HWND dialog) {
      auto* desk = dynamic_cast<CFiledeskBase*>(CWnd::FromHandlePermanent(dialog));
      ASSERT_NE(desk, nullptr) << "no file dialog is up";
      CVQDControl* field = desk->Control(id);
      ASSERT_NE(field, nullptr);
      act(*field);
    };
  }
};
class PAArrayPointBudgetOnHost : public ArrayLawsOnHost<CPointBudgetView<CPAMainView>> {};

// An 8-element probe of 1 mm pitch loaded from its file: the aperture shrinks to the probe and the
// module fires the new laws at once, with the acquisition still running; a contact wedge loaded
// next changes the laws on the module again.
TEST_F(PAArrayLawsOnHost, AProbeLoadedFromItsFileSendsItsLawsToTheModule) {
  ASSERT_TRUE(run->engine.IsRunning());
  const std::vector<ModuleElement> before = ModuleTransmit(0);
  ASSERT_GT(before.size(), 8u) << "the default laws use more elements than the new probe has";

  EStructError error{};
  CUT_PAProbeInformation probe;
  probe.SetAll(1, u"5L8", u"P8W", 8, 1.0e-3, 5e6, 0.0, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(probe.Write(UserProbe(u"P8W")), 1);
  view->OnTxProbeSelectionChange(UserProbe(u"P8W"));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(0)->GetProbeValue(0)->GetElementQtyValue(), 8);
  EXPECT_EQ(G(0)->GetCalculatorGroupValue()->GetUsedElementQtyValue(), 8u);

  const std::vector<ModuleElement> after = ModuleTransmit(0);
  EXPECT_EQ(after.size(), 8u) << "the module fires the probe's 8 elements";
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(0));
  EXPECT_TRUE(run->engine.IsRunning()) << "the acquisition runs on";

  // Unfocused laws through a contact wedge, that is straight into the part.
  ASSERT_EQ(G(0)->GetCalculatorGroupValue()->SetDepthStart(0.0), S_OK);
  CUT_PAWedgeInformation wedge;
  wedge.SetAll(u"Contact", u"C0", 0.0, eWedgeOrientationNormal, 0.0, 0.0, 0.0, 2330.0, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedge.Write(UserWedge(u"C0")), 1);
  view->OnTxWedgeSelectionChange(UserWedge(u"C0"));
  driver->PumpUntilIdle();
  ASSERT_EQ(Str(CString(static_cast<const WCHAR*>(G(0)->GetWedgeValue(0)->GetModelNumberValue()))), u"Contact");
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(0));
  // In contact, a plane wave steered to theta delays neighbouring elements by p sin(theta) / c.
  const std::vector<ModuleElement> contact = ModuleTransmit(0);
  ASSERT_EQ(contact.size(), 8u);
  const double theta = G(0)->GetCalculatorGroupValue()->GetAngleStartValue() * std::acos(-1.0) / 180;
  ASSERT_GT(std::fabs(theta), 0.1) << "the first law is steered";
  const double step = 1.0e-3 * std::fabs(std::sin(theta)) / G(0)->GetMaterialVelocityValue() * 1e10;
  for (size_t k = 1; k < contact.size(); ++k) {
    const double apart = std::fabs(static_cast<double>(contact[k].delay) - static_cast<double>(contact[k - 1].delay));
    EXPECT_NEAR(apart, step, kDelayStep) << "elements " << k - 1 << " and " << k;
  }
  EXPECT_TRUE(run->engine.IsRunning());
  ExpectNoFault();
}

// The array view's copy of a group keeps to the DSP's points: with room for a new group of 320
// points but not for a copy of the 61 laws, the copy is refused with a word and the new group has
// one law.
TEST_F(PAArrayPointBudgetOnHost, ACopyPastTheDSPsPointsIsRefused) {
  const unsigned long own = G(0)->GetContextQtyValue() * G(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  ASSERT_GT(G(0)->GetContextQtyValue(), 1u);
  view->points = own + 321;
  ASSERT_TRUE(view->CanAddAGroup());
  view->answer = true;  // a copy of the current group
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  ASSERT_FALSE(view->messages.empty());
  EXPECT_EQ(Str(view->messages[0]),
            u"Copy of group refused because the point limit would be exceeded. System has created a group with only "
            u"one law.");
  EXPECT_EQ(G(1)->GetContextQtyValue(), 1u);
  EXPECT_EQ(G(1)->GetGroupModeValue(), eGroupMode_PhasedArray);
  // A copy that fits is made.
  view->messages.clear();
  view->OnRemoveGroup();
  ASSERT_EQ(Groups(), 1u);
  view->points = 0;  // the board's own figure
  view->OnAddGroup(-1L);
  ASSERT_EQ(Groups(), 2u);
  EXPECT_EQ(G(1)->GetContextQtyValue(), G(0)->GetContextQtyValue());
  EXPECT_TRUE(view->messages.empty());
}

// A group reset by a mode switch has a ruler record for each of the view's axes again, the i-th of
// axis type i, so that its zoom and cursors can be kept; here the group held only two (a setup of
// an older instrument).
TEST_F(PAArrayLawsOnHost, AGroupResetByAModeSwitchHasARulerForEveryAxis) {
  IGroupBasePtr before = document->GetGroupBasePointerValue(0);
  while (before->GetRulerInfoQtyValue() > 2) ASSERT_EQ(before->RemoveRulerInfo(before->GetRulerInfoQtyValue() - 1), S_OK);
  view->answer = true;
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(0)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  IGroupBasePtr base = document->GetGroupBasePointerValue(0);
  const unsigned long axes = view->GetHXTIFFAxisQty(0);
  ASSERT_GT(axes, 0u);
  ASSERT_EQ(base->GetRulerInfoQtyValue(), axes);
  for (unsigned long i = 0; i < axes; ++i) EXPECT_EQ(base->GetRulerInfoValue(i)->GetAxisTypeValue(), i);
}

// A group switched from array to conventional and back changes its law count (many to one and
// back): the module runs through the new number of contexts, fires the later group's laws at their
// new place and the switched group's one law on its conventional channel; nothing is reported.
TEST_F(PAArrayLawsOnHost, AModeSwitchMovesTheLaterGroupsLawsOnTheModule) {
  view->answer = false;  // a default group, not a copy
  view->OnAddGroup(-1L);
  ASSERT_EQ(Groups(), 2u);
  const ULONG laws = G(0)->GetContextQtyValue();
  ASSERT_GT(laws, 1u);
  ASSERT_EQ(G(1)->GetFirstContextValue(), laws);
  ASSERT_EQ(ModuleContextQuantity(), laws + G(1)->GetContextQtyValue());
  view->OnChangeGroup(0, false);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 0);
  const BYTE arrayType = ModuleContextType(static_cast<WORD>(laws));

  view->answer = true;
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(0)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  ASSERT_EQ(G(0)->GetContextQtyValue(), 1u);
  ASSERT_EQ(G(1)->GetFirstContextValue(), 1u) << "the second group's laws follow the one law";
  EXPECT_EQ(ModuleContextQuantity(), 1u + G(1)->GetContextQtyValue());
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(1));
  EXPECT_NE(ModuleContextType(0), arrayType) << "the conventional law is not fired by the array";
  EXPECT_EQ(ModuleContextType(1), arrayType);
  EXPECT_TRUE(run->engine.IsRunning());
  ExpectNoFault();

  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 1, eGroupMode_PhasedArray));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(0)->GetGroupModeValue(), eGroupMode_PhasedArray);
  const ULONG again = G(0)->GetContextQtyValue();
  ASSERT_GT(again, 1u);
  ASSERT_EQ(G(1)->GetFirstContextValue(), again);
  EXPECT_EQ(ModuleContextQuantity(), again + G(1)->GetContextQtyValue());
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(0));
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(1));
  EXPECT_EQ(ModuleContextType(0), arrayType);
  EXPECT_TRUE(run->engine.IsRunning());
  ExpectNoFault();
}

// With one group left the strip chart shows the current group; with more it keeps showing all.
TEST_F(PAArrayLawsOnHost, RemovingTheLastButOneGroupPutsTheStripChartOnTheCurrentGroup) {
  IStripChartViewPtr chart = document->GetSetupGroupValue()->GetStripChartViewGroupValue();
  view->answer = false;
  view->OnAddGroup(-1L);
  view->OnAddGroup(-1L);
  ASSERT_EQ(Groups(), 3u);
  ASSERT_EQ(chart->SetMode(eStripChartMode_All), S_OK);
  view->OnRemoveGroup();
  ASSERT_EQ(Groups(), 2u);
  EXPECT_EQ(chart->GetModeValue(), eStripChartMode_All) << "two groups left";
  view->OnRemoveGroup();
  ASSERT_EQ(Groups(), 1u);
  EXPECT_EQ(chart->GetModeValue(), eStripChartMode_Current);
  EXPECT_TRUE(run->engine.IsRunning());
  ExpectNoFault();
}

// A probe and a wedge made by the file managers themselves, worked by their keys from the Define
// buttons: a new probe of 8 elements at 1 mm and a new 36-degree wedge saved, selected and loaded
// into the group, whose laws the module then fires.
TEST_F(PAProbeManagerOnHost, AProbeAndAWedgeMadeInTheFileManagersAreLoadedAndTheModuleFiresThem) {
  ASSERT_GT(ModuleTransmit(0).size(), 8u);
  view->script = {Opened(),
                  Key(VK_F3),  // New
                  Key(VK_F7),  // its serial number
                  Type(u"M8"),
                  Key(VK_RETURN),
                  Key(VK_F6),  // saved, now edited
                  Field(CManageProbeUT_PADlg::kElementQtyId, [](CVQDControl& f) { f.SetValue(8UL); }),
                  Field(CManageProbeUT_PADlg::kPitchId, [](CVQDControl& f) { f.SetValue(1.0); }),
                  Key(VK_F6),
                  Opened(),
                  Key(VK_F2),  // back to the list
                  Key(VK_F7)};  // Select and close
  view->OnDefineProbe();
  driver->PumpUntilIdle();
  EXPECT_EQ(view->step, view->script.size()) << "the whole script ran";
  CUT_PAProbeInformation made;
  ASSERT_EQ(made.Read(UserProbe(u"M8")), 1) << "the manager wrote the probe into the user folder";
  EXPECT_EQ(made.GetElementQty(), 8u);
  IProbeUTPtr tx = G(0)->GetProbeValue(0);
  EXPECT_EQ(Str(CString(static_cast<const WCHAR*>(tx->GetSerialNumberValue()))), u"M8");
  EXPECT_EQ(tx->GetElementQtyValue(), 8);
  EXPECT_NEAR(tx->GetElementPitchValue(), 1.0e-3, 1e-9);
  EXPECT_EQ(ModuleTransmit(0).size(), 8u) << "the module fires the probe's 8 elements";
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(0));

  const std::vector<ModuleElement> beforeWedge = ModuleTransmit(0);
  view->step = 0;
  view->script = {Opened(),
                  Key(VK_F3),
                  Key(VK_F7),
                  Type(u"V36"),
                  Key(VK_RETURN),
                  Key(VK_F6),
                  Field(CManageWedgeBase::kAngleId, [](CVQDControl& f) { f.SetValue(36.0); }),
                  Field(CManageWedgePADlg::kVelocityId, [](CVQDControl& f) { f.SetValue(2330.0); }),
                  Field(CManageWedgePADlg::kHeightId, [](CVQDControl& f) { f.SetValue(8.0); }),
                  Key(VK_F6),
                  Opened(),
                  Key(VK_F2),
                  Key(VK_F7)};
  view->OnDefineWedge();
  driver->PumpUntilIdle();
  EXPECT_EQ(view->step, view->script.size()) << "the whole script ran";
  CUT_PAWedgeInformation wedge;
  ASSERT_EQ(wedge.Read(UserWedge(u"V36")), 1) << "the manager wrote the wedge into the user folder";
  IWedgeUTPtr w = G(0)->GetWedgeValue(0);
  EXPECT_EQ(Str(CString(static_cast<const WCHAR*>(w->GetSerialNumberValue()))), u"V36");
  EXPECT_NEAR(w->GetIncidentAngleValue(), 36.0, 1e-9);
  EXPECT_NEAR(w->GetProbeHeightOffsetValue(), 0.008, 1e-9);
  // The sound crosses at least the 8 mm of wedge under the probe at 2330 m/s.
  EXPECT_GT(G(0)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue(), 0.008 / 2330.0);
  const std::vector<ModuleElement> afterWedge = ModuleTransmit(0);
  ASSERT_EQ(afterWedge.size(), beforeWedge.size());
  bool moved = false;
  for (size_t k = 0; k < afterWedge.size(); ++k) moved = moved || afterWedge[k].delay != beforeWedge[k].delay;
  EXPECT_TRUE(moved) << "the wedge changes the delays the module fires";
  ASSERT_NO_FATAL_FAILURE(ExpectModuleHoldsTheSetupsLaws(0));
  ExpectNoFault();
}

}  // namespace
}  // namespace sonoviewstest
