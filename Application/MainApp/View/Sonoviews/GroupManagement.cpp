// The groups of a setup: the current group chosen, a group added or removed at the end with the
// driver, the DSP, the scans, the alarms and the analog outputs kept in step, a group's mode
// switched, a group linked to the one before it, the A-scan point budget and the elements of the
// array groups kept within their probes.
#include <algorithm>
#include <limits>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"
#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/CUTLimitsSource.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewGroup";

constexpr unsigned int kGroupListText = 5149, kRemoveText = 5152, kGroupModeText = 5849, kUTItem = 5850,
                       kUTDetail = 5851, kPAItem = 5852, kPADetail = 5853, kGroupLinkText = 5456;
constexpr unsigned long kGroupListHelp = 10196, kGroupModeHelp = 10197, kGroupLinkHelp = 10198;
constexpr UINT kRemoveQuestion = 5694, kModeQuestion = 5854, kCopyQuestion = 5504;
constexpr UINT kMostGroupsText = 5418, kFewestGroupsText = 5419, kContextLimitText = 5617, kPointLimitText = 5653,
               kCopyContextRefusedText = 5618, kCopyPointRefusedText = 5656, kCompressionText = 5652,
               kApertureText = 5830;

// Turns a failed HRESULT into a _com_error, so a setter that returns a status ends up in the same
// catch blocks as the smart pointer calls. Only FAILED codes throw; a success code such as S_FALSE
// passes.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The wait box of the group changes, closed on every way out.
class CGroupWait {
 public:
  CGroupWait() { Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0); }
  ~CGroupWait() { Wrapper()->WaitDone(); }
  // Copying is ruled out because each copy's destructor would call WaitDone again for a single
  // WaitDlg.
  CGroupWait(const CGroupWait&) = delete;
  CGroupWait& operator=(const CGroupWait&) = delete;
};

}  // namespace

// ---- The controls ------------------------------------------------------------------------------

void CVQDUTViewClass2::SetControlSelectGroup(CVQDControl* control) {
  if (!control) return;
  // The list never offers more groups than the setup can hold.
  const unsigned char most = std::min<unsigned char>(GetMaximumGroupQty(), sonoviews::kMostGroups);
  CString text = GetString(kGroupListText);
  for (unsigned char g = 1; g <= most; ++g) {
    CString item;
    item.Format(u"%d,", static_cast<int>(g));
    text += item;
  }
  text += GetString(kRemoveText);
  control->SetControl(text, kGroupListHelp);
  control->SubscribeListSelectionAcceptEvent(m_selectGroupCallback.get());
}

// Refreshes the locks, the detail texts and the selection from the setup. GroupListState decides
// which items are open; this method only gathers its inputs and carries the answer over to the
// control.
void CVQDUTViewClass2::UpdateControlSelectGroup(CVQDControl* control) {
  if (!control) return;
  try {
    const IHXTIFF50Ptr& file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    const unsigned char most = std::min<unsigned char>(GetMaximumGroupQty(), sonoviews::kMostGroups);
    const unsigned char groups = std::min<unsigned char>(GetGroupQty(), most);
    // The law configuration of group 0 stands for the whole setup here: when it is Linear0Degree
    // the group list is treated as frozen, whichever group is current. The groups > 0 test comes
    // first so that an empty setup never asks for group 0.
    const bool frozen = groups > 0 && Group(0)->GetLawConfigurationValue() == eLawConfiguration_Linear0Degree;
    const sonoviews::SGroupListState state =
        sonoviews::GroupListState(groups, GetCurrentGroupIndex(), most, IsAnalysis(), frozen);
    control->SetReadOnly(state.readOnly, eReadOnlyReason_None);
    if (!state.readOnly) {
      // Add, the groups, Remove.
      CString details[sonoviews::kMostGroups + 2];
      // Details are shifted by one because item 0 is the add entry: group 0 writes details[1].
      // Items without a link text keep an empty string, and since most is capped at kMostGroups
      // the array always has room for the most + 2 entries handed over below.
      for (unsigned char g = 0; g < groups; ++g) {
        const unsigned int id = sonoviews::GroupLinkDetailText(Group(g)->GetGroupLinkValue());
        if (id) details[g + 1] = GetString(id);
      }
      control->SetListDetail(details, static_cast<unsigned char>(most + 2));
      for (unsigned char i = 0; i < state.locked.size(); ++i) {
        if (state.locked[i]) {
          control->LockListItem(i, eReadOnlyReason_None);
        } else {
          control->UnLockListItem(i, eReadOnlyReason_None);
        }
      }
    }
    // The selection is set for a read-only list too, so the control goes on showing the state's
    // selection when nothing can be picked.
    control->SetListSelection(state.selection);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::SetControlSelectGroupMode(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kGroupModeText) + u",0," + GetString(kUTItem) + u"," + GetString(kPAItem),
                      kGroupModeHelp);
  const CString details[] = {GetString(kUTDetail), GetString(kPADetail)};
  control->SetListDetail(details, 2);
  // Each item carries its eGroupMode value, so the change handler reads the mode from m_data and
  // the update selects by value. Neither depends on the order of the two items.
  control->SetListItemData(0, eGroupMode_ConventionalUltrasound);
  control->SetListItemData(1, eGroupMode_PhasedArray);
  control->SubscribeListSelectionAcceptEvent(m_selectGroupModeCallback.get());
  control->SubscribeListSelectionDelayEvent(m_selectGroupModeCallback.get());
}

void CVQDUTViewClass2::UpdateControlSelectGroupMode(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  control->SelectListItemData(static_cast<unsigned long>(g->GetGroupModeValue()));
}

void CVQDUTViewClass2::SetControlSelectGroupLink(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kGroupLinkText), kGroupLinkHelp);
  control->SubscribeListSelectionAcceptEvent(m_selectGroupLinkCallback.get());
}

// Leaves only the item of the given link open among the first three and selects it. The item
// position is compared with the numeric value of the link, so the order of the list has to follow
// the enumeration. A link above eGroupLinkMultiGate changes nothing.
void CVQDUTViewClass2::SetListGroupLink(const eGroupLink& link, CVQDControl* control) {
  if (!control || link > eGroupLinkMultiGate) return;
  for (unsigned char i = 0; i < 3; ++i) {
    if (i == static_cast<unsigned char>(link)) {
      control->UnLockListItem(i, eReadOnlyReason_None);
    } else {
      control->LockListItem(i, eReadOnlyReason_None);
    }
  }
  control->SetListSelection(static_cast<unsigned char>(link));
}

// The links of all groups are collected, not just that of the current one, because
// GroupLinkListState judges the choices from the whole row of links together with the current
// index.
void CVQDUTViewClass2::UpdateControlSelectGroupLink(CVQDControl* control) {
  if (!control) return;
  try {
    const unsigned char groups = std::min<unsigned char>(GetGroupQty(), sonoviews::kMostGroups);
    std::vector<eGroupLink> links;
    for (unsigned char g = 0; g < groups; ++g) links.push_back(Group(g)->GetGroupLinkValue());
    // A link needs a group before it, so a setup that can hold only one group freezes the list.
    // The Linear0Degree test on group 0 is the same as for the group list.
    const bool frozen = GetMaximumGroupQty() < 2 ||
                        (groups > 0 && Group(0)->GetLawConfigurationValue() == eLawConfiguration_Linear0Degree);
    const sonoviews::SLinkListState state = sonoviews::GroupLinkListState(links, GetCurrentGroupIndex(), frozen);
    control->SetReadOnly(state.readOnly, eReadOnlyReason_None);
    if (!state.readOnly) {
      for (unsigned char i = 0; i < 4; ++i) {
        if (state.locked[i]) {
          control->LockListItem(i, eReadOnlyReason_None);
        } else {
          control->UnLockListItem(i, eReadOnlyReason_None);
        }
      }
    }
    control->SetListSelection(state.selection);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- The controls' events ----------------------------------------------------------------------

void CVQDUTViewClass2::OnSelectGroupSelectionChange(CListSelectionEventArg event) {
  try {
    CParamUpdateSuspension suspension(*this);
    const unsigned char most = std::min<unsigned char>(GetMaximumGroupQty(), sonoviews::kMostGroups);
    if (event.m_index == 0) {
      // The value -1 means that no source was named: AddGroupToHXTIFF then takes the current group
      // as source and asks the user whether to copy it.
      OnAddGroup(-1L);
    } else if (event.m_index == most + 1) {
      if (AskYesNo(kRemoveQuestion)) OnRemoveGroup();
    } else if (event.m_index > 0 && event.m_index <= most) {
      const auto group = static_cast<unsigned char>(event.m_index - 1);
      if (group < GetGroupQty() && group != GetCurrentGroupIndex()) OnChangeGroup(group, false);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  // Runs after the try block has ended and the suspension with it, and also after a refused
  // question or an error, so that the controls are refreshed from what the setup really holds.
  UpdateParam(true);
}

// Switches the current group between conventional and phased array once the user agrees. The group
// is put back to its defaults first, then given the mode, then new laws, and only then are the
// laws sent out, since each step works on the result of the one before.
void CVQDUTViewClass2::OnSelectGroupModeChange(CListSelectionEventArg event) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    const auto mode = static_cast<eGroupMode>(event.m_data);
    // The item data is cast unchecked, so every value other than the two known modes is turned
    // away here. Choosing the mode the group already has ends just below without a question, which
    // keeps an unchanged selection from resetting the group.
    if (mode != eGroupMode_ConventionalUltrasound && mode != eGroupMode_PhasedArray) return;
    if (mode == g->GetGroupModeValue()) return;
    if (AskYesNo(kModeQuestion)) {
      IHXTIFF50* root = GetInspectionFile();
      if (mode == eGroupMode_ConventionalUltrasound) {
        ResetToConventionalUltrasoundGroup(root, group);
      } else {
        ResetToPhasedArrayGroup(root, group);
      }
      // The reset took the group's interface anew.
      g = Group(group);
      // The mode is written after the reset because the reset transfers a fresh group's contents
      // over this one. The laws are generated after that, so that they are made for the new mode.
      Put(g->SetGroupMode(mode));
      if (!GenerateLaw(root, group)) ShowFatalError(kSource, __LINE__, nullptr);
      // The switch changes the law count (one law against an array's many): the later groups'
      // contexts move, and the module and the DSP learn all of it.
      SendGroupLawsToModule(group);
      InitDisplayedUltrasoundCalibrationMode();
      InitDisplayedGateParameters();
      m_ultrasoundCalibrationMode = mode == eGroupMode_ConventionalUltrasound ? 0 : 2;
      UpdateMenuItemLockedState();
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  UpdateParam(true);
}

// Links the current group to the group just before it, or takes the link away. The previous group
// may have to become the head of the chain, or stop being one, so both groups can change in one
// call.
void CVQDUTViewClass2::OnSelectGroupLinkChange(CListSelectionEventArg event) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    if (event.m_index < 0 || event.m_index > eGroupLinkOff) return;
    const auto link = static_cast<eGroupLink>(event.m_index);
    // Group 0 has no group before it to follow, and the head of a chain cannot be linked from here
    // because the groups behind it depend on it. An unchanged link is left alone, so the settings
    // are not copied again.
    if (group == 0 || link == g->GetGroupLinkValue() || g->GetGroupLinkValue() == eGroupLinkFirstInMultiGroup) return;
    const auto previous = static_cast<unsigned char>(group - 1);
    IGroupUTPtr p = Group(previous);
    bool previousChanged = false;
    {
      // The wait box is declared before the pause, so on leaving the block the pause is destroyed
      // first and the box is the last to go, on an exception as well.
      CGroupWait wait;
      CAcquisitionPause pause(*this);
      if (m_scans && m_scans->ShowGDI(false) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      if (link == eGroupLinkOff) {
        // The chain of two is dissolved.
        if (p->GetGroupLinkValue() == eGroupLinkFirstInMultiGroup) {
          Put(p->SetGroupLink(eGroupLinkOff));
          previousChanged = true;
        }
      } else {
        // A previous group without a link becomes the head of a new chain. If it is already a head
        // or a follower it keeps its link, and the current group simply extends the chain.
        if (p->GetGroupLinkValue() == eGroupLinkOff) {
          Put(p->SetGroupLink(eGroupLinkFirstInMultiGroup));
          previousChanged = true;
        }
        CopyLinkedGroupSettings(group, previous, link);
      }
      // The link is stored after the copy, so while CopyLinkedGroupSettings runs the group still
      // reports its old link to the setters called there.
      Put(g->SetGroupLink(link));
      if (link == eGroupLinkMultiGain || link == eGroupLinkMultiGate) {
        if (m_drvLink) {
          // Both indexes start as the group itself, so the calls below have a valid index even if
          // the driver link leaves them unchanged. The sizing point and the TCG are then taken
          // from the group that the chain shares them with.
          BYTE shared = group, last = group;
          m_drvLink->GetGroupIndexDependingOnLink(group, shared, last);
          SetSelectedSizingPoint(group, GetSelectedSizingPoint(shared));
          ApplyTCG(shared);
        }
      }
      UTAxisPathChange(p->GetSoundPathValue(), group);
      UpdateParam(true);
      if (m_scans && m_scans->ShowGDI(true) < 0) ShowFatalError(kSource, __LINE__, nullptr);
    }
    (void)previousChanged;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The linked group takes the settings of the group before it that the link shares.
void CVQDUTViewClass2::CopyLinkedGroupSettings(const unsigned char& group, const unsigned char& previous,
                                               const eGroupLink& link) {
  IGroupUTPtr g = Group(group), p = Group(previous);
  if (!g || !p) return;
  const uint16_t context = p->GetCurrentContextValue();
  // The settings are read from one context, the previous group's current one. An index beyond its
  // context count, which includes a group without contexts, ends the copy before anything is
  // changed.
  if (context >= p->GetContextQtyValue()) return;
  IVqdUT_ContextPtr c = p->GetContextValue(context);
  IVqdUT_AscanPtr ascan = c->GetAscanGroupValue();
  // The setters take values in axis units while the setup holds its own units, so the stored start
  // and range are multiplied by the axis factor of the receiving group.
  const double axis = GetUSoundAxisFactor(group);
  ChangeAScanStart(kEventAccept, ascan->GetStartValue() * axis);
  UTRangeSetup(group, kEventAccept, ascan->GetRangeValue() * axis);
  SetProbeMode(p->GetProbeModeValue(), group);
  // The group's own automatic flag decides, not that of the previous group: in automatic the width
  // is worked out anew, otherwise the previous group's width is taken over. The same flag picks
  // the first argument of the receiver frequency setup below.
  const bool automatic = g->GetIsPulseWidthAutoEnableValue() != 0;
  if (automatic) {
    SetPulseWidthToAuto(group);
  } else {
    SetUserPulseWidth(kEventAccept, group, p->GetPulseWidthValue());
  }
  // A previous group without a probe gives the frequency 0, as there is no probe to ask.
  const double frequency = p->GetProbeQtyValue() > 0 ? p->GetProbeValue(0)->GetFrequencyValue() : 0;
  UTReceiverFrequencySetup(automatic ? 0 : 1, frequency, group);
  BPFilter(static_cast<unsigned char>(c->GetFilterTypeValue()));
  UTReceiverRectificationSetup(group, static_cast<unsigned char>(c->GetRectificationStateValue()));
  // The smoothing is applied only when it differs: the driver settles for a while after it.
  const uint16_t own = g->GetCurrentContextValue();
  // The own context index is checked before it is used, and both smoothing states are reduced to
  // true or false before the comparison, so two different non-zero values count as equal.
  if (own < g->GetContextQtyValue() &&
      (g->GetContextValue(own)->GetSmoothStateValue() != 0) != (c->GetSmoothStateValue() != 0))
    UTReceiverVideoFilterChange(c->GetSmoothStateValue() != 0);
  // The setter wants a position in the document's list of averaging factors, while the context
  // stores the factor itself, hence the lookup. With a document of another class the averaging
  // stays as it is.
  if (auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument()))
    UTSetAvgFactor(document->GetAvgFactorIndex(static_cast<unsigned char>(c->GetAveragingFactorValue())));
  UTSetPointsQty(ePointQtyModeCustom, ascan->GetPointQtyValue(), 1, group, true);
  SetMaterialVelocity(p->GetMaterialVelocityValue(), 0, group, true);
  // Under a multi-probe link each group keeps its own pulser and receiver; under the other links
  // they are taken from the previous group's context.
  if (link != eGroupLinkMultiProbe) {
    ChangeWedgeDelay(kEventAccept, g->GetWedgeDelayValue() * 1e6);
    SetProbePulser(group, static_cast<unsigned char>(c->GetProbePulserValue()));
    SetProbeReceiver(group, static_cast<unsigned char>(c->GetProbeReceiverValue()));
  }
  // A multi-gate link shares the gain and leaves the gates to each group. The other links do the
  // reverse: the gates are copied and the gain is left alone.
  if (link == eGroupLinkMultiGate) {
    ChangeGeneralGain(p->GetGainValue());
  } else {
    const double path = GetSoundPathFactor(group);
    // Both limits matter: the context may hold fewer than three gates, and no more than three are
    // copied even if it holds more.
    for (int gate = 0; gate < static_cast<int>(c->GetGateQtyValue()) && gate < 3; ++gate) {
      IVqdUT_GatePtr source = c->GetGateValue(static_cast<EGate>(gate));
      const auto which = static_cast<CCScanDataProcessorUltrasound::eGate>(gate);
      ChangeGateStart(kEventAccept, source->GetStartValue() * path, which);
      UTGateWidthChange(kEventAccept, source->GetRangeValue() * path, which);
      UTGateThresholdLevelChange(kEventAccept, static_cast<long>(source->GetLevelValue()), which);
      UTGateThresholdModeChange(source->GetThresholdTypeValue(), which);
      SetUTGateSynchro(which, source->GetSynchronisationValue(), false);
    }
  }
  // In application mode 1, the mode in which AddGroupToHXTIFF creates phased array groups, the
  // beam angle and offsets are not taken over.
  if (GetApplicationMode() != 1) {
    double angle = 0;
    if (GetBeamRefractedAngle(GetInspectionFile(), previous, context, angle)) UTBeamAngleChange(angle);
    if (link != eGroupLinkMultiProbe) {
      double scan = 0, index = 0;
      // Both offsets are read before either is applied, so a failed read leaves the pair as it was
      // rather than half copied.
      if (!GetBeamScanOffset(previous, context, scan) || !GetBeamIndexOffset(previous, context, index)) {
        ShowFatalError(kSource, __LINE__, nullptr);
      } else {
        UTBeamScanOffsetLink(scan * GetDistanceFactor(), false);
        UTBeamIndexOffsetLink(index * GetDistanceFactor(), true);
      }
    }
  }
}

// ---- Adding, removing and changing groups -----------------------------------------------------

void CVQDUTViewClass2::ValidatePatchAfterGroupChange() {
  auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (!ultrasound) return;
  if (!ultrasound->SetSetupDocument(GetInspectionFile())) ShowFatalError(kSource, __LINE__, nullptr);
  bool dataPartSizeChanged = false;
  ultrasound->ValidateAllPatchParameters(&dataPartSizeChanged);
  if (dataPartSizeChanged) ValidNextAcquisitionSave();
}

// Sends the laws from the given group up to the last one. With 4 groups and group 1 changed,
// groups 1, 2 and 3 go out again and group 0 stays untouched. The module comes first, then the
// patch check, the DSP and the displays, all with the acquisition stopped.
void CVQDUTViewClass2::SendGroupLawsToModule(const unsigned char& group) {
  const unsigned char groups = GetGroupQty();
  if (group >= groups) return;
  const auto last = static_cast<unsigned char>(groups - 1);
  const bool stopped = StopAcquisitionForChange();
  // A new law count moves the contexts of the later groups: they go to the module again as well.
  if (m_drvLink && (m_drvLink->ResetContextQty2Drv() != S_OK || m_drvLink->SetHXTIFFGroup2Drv(group, last) != S_OK))
    ShowFatalError(kSource, __LINE__, nullptr);
  ValidatePatchAfterGroupChange();
  SendFocalLawToDSP(group, last);
  for (unsigned char g = group; g <= last; ++g) UpdateGDIGroupFromHXTIFF(g);
  // The value returned by the stop is handed back, so the restart knows whether there was a
  // running acquisition to take up again.
  RestartAcquisitionAfterChange(stopped);
}

// Checks the three limits in turn, groups, contexts and A-scan points, and tells the user about
// the first one that is reached. OnAddGroup calls it before it stops anything, so a refusal leaves
// the acquisition running.
bool CVQDUTViewClass2::CanAddAGroup() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return false;
  const unsigned char groups = GetGroupQty();
  if (groups >= std::min<unsigned char>(GetMaximumGroupQty(), sonoviews::kMostGroups)) {
    ShowOkMessage(GetString(kMostGroupsText));
    return false;
  }
  // A new group brings at least one context, so a setup that already holds the maximum is refused,
  // not only one above it.
  if (file->GetSetupGroupValue()->GetContextQtyValue() >= GetMaximumContextQuantity()) {
    ShowOkMessage(GetString(kContextLimitText));
    return false;
  }
  const unsigned long maximum = GetMaximumAScanPointQuantitySupportedByDSP();
  if (!sonoviews::CanAddGroupPoints(GetTotalPointQuantity(file), maximum)) {
    ShowOkMessage(GetString(kPointLimitText));
    return false;
  }
  return true;
}

// Adds a group at the end and makes it current. The acquisition is stopped and the displays held
// while the setup, the scans, the driver and the patch are brought to the new count in that order.
// A negative source stands for the current group.
void CVQDUTViewClass2::OnAddGroup(long sourceGroup) {
  try {
    if (!CanAddAGroup()) return;
    const IHXTIFF50Ptr& file = GetInspectionFile();
    CAcquisition* acquisition = GetAcquisition();
    if (acquisition) {
      acquisition->Stop();
      SuspendTimerAndGDIUpdate();
    }
    {
      CGroupWait wait;
      SuspendUpdateParam();
      SuspendUpdateSizingCurve();
      bool owner = false, ruler = false;
      const bool gdi = m_scans && m_scans->BeginGDIInit(owner, ruler) >= 0;
      // The old count n is also the index of the new group, since groups are added only at the
      // end: with 3 groups the new one has index 3.
      const unsigned char n = GetGroupQty();
      const auto layout = static_cast<eLayoutID>(m_layoutManager.GetCurrentLayout());
      const eLayoutID adapted = sonoviews::LayoutAfterGroupAdded(layout, n + 1u, GetCScanPairQuantity());
      if (adapted != layout) m_layoutManager.SetCurrentLayout(adapted, true);
      // The axes as they stand on the displays are written back to the setup first, so that
      // rebuilding the displays from the setup below does not lose them.
      for (unsigned char g = 0; g < n; ++g) SetHXTIFFAxisFromGDIAxis(g);
      AddGroupToHXTIFF(sourceGroup);
      const unsigned char added = GetGroupQty();
      // Success is read from the group count, because AddGroupToHXTIFF returns whether a group was
      // copied, not whether one was added. A group left at its defaults returns false and still
      // has to be set up here.
      if (added == n + 1u) {
        // The context indexes are brought up to date before the displays and the driver read the
        // new group, and the displays learn the new count before they are given the group itself.
        if (!UpdateFirstAndLastContextIndexOfAllGroups(file)) ShowFatalError(kSource, __LINE__, nullptr);
        UpdateGDIGroupQtyFromHXTIFF();
        GDIAxisUnitChange(n, false);
        UpdateGDIGroupFromHXTIFF(n);
        if (m_drvLink && m_drvLink->SetHXTIFFGroup2Drv(n, n) != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
        ValidatePatchAfterGroupChange();
        IGroupUTPtr g = Group(n);
        const uint16_t context = g->GetCurrentContextValue();
        for (int gate = 0; gate < 3; ++gate)
          UpdateGateStartOffsetLockedState(n, context, static_cast<CCScanDataProcessorUltrasound::eGate>(gate));
        UpdateGDIPatchInformationsFromHXTIFF();
        // The true says that the group was just added, so OnChangeGroup skips the gate lock states
        // that the loop above has already set.
        OnChangeGroup(n, true);
        UpdateDataGroupName(n);
        UpdateDisplayOnGroupChange(n);
        UTPRFSpeedUpdateWithHXTIFF();
      }
      // Only an initialisation that was begun is ended, with the same two flags that BeginGDIInit
      // filled in.
      if (gdi && m_scans->EndGDIInit(owner, ruler) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      ResumeUpdateParam();
      ResumeUpdateSizingCurve();
    }
    if (acquisition) {
      if (m_scans) m_scans->ClearScreen();
      acquisition->Start(false);
      ResumeTimerAndGDIUpdate();
    }
    for (unsigned char g = 0; g < GetGroupQty(); ++g) UpdateProbeAxisLimitsAndSScanCursor(g);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Appends a group to the setup and fills it, either as a copy of the source or with the defaults
// of the application mode. The result is true only for a copy.
bool CVQDUTViewClass2::AddGroupToHXTIFF(long sourceGroup) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return false;
  try {
    ISetupPtr setup = file->GetSetupGroupValue();
    const ULONG before = setup->GetGroupUTQtyValue();
    const long source = sourceGroup < 0 ? GetCurrentGroupIndex() : sourceGroup;
    // Nothing is indexed by a group the setup cannot hold.
    if (before == 0 || before >= sonoviews::kMostGroups || source >= static_cast<long>(before)) return false;
    setup->AddGroupUTValue();
    const ULONG quantity = setup->GetGroupUTQtyValue();
    // The count is read back because the add itself reports nothing here. Without exactly one more
    // group, k would point at an existing group and the steps below would overwrite it.
    if (quantity != before + 1) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return false;
    }
    const auto k = static_cast<unsigned char>(quantity - 1);
    if (sourceGroup == -1) DefaultInitializeHXTIFFMaterialVelocity(k);
    IGroupUTPtr added = file->GetGroupUTPointerValue(k);
    IGroupUTPtr from = file->GetGroupUTPointerValue(static_cast<ULONG>(source));
    // Contexts are numbered through the whole setup. If the group before ends at context 9, the
    // new one starts at 10; with 16 contexts of its own it ends at 10 + 16 - 1 = 25.
    const ULONG first = file->GetGroupUTPointerValue(k - 1u)->GetLastContextValue() + 1u;
    bool copied = false;
    // A source named by the caller is copied without a question. Otherwise the user is asked, and
    // a no, or a copy refused for its size, leaves the new group at its defaults.
    if (sourceGroup >= 0 || AskYesNo(kCopyQuestion))
      copied = CopyGroupWithinLimits(static_cast<unsigned char>(source), added, first);
    Put(added->SetCurrentContext(0));
    if (!copied) {
      const bool array = GetApplicationMode() == 1;
      Put(added->SetGroupMode(array ? eGroupMode_PhasedArray : eGroupMode_ConventionalUltrasound));
      Put(added->GetContextValue(0)->SetType(array ? VqdUTContext_TYPE_PA : VqdUTContext_TYPE_UT));
    }
    // The range is written after the copy, because the number of contexts depends on whether the
    // source was copied, and any range that came with the source belongs to the source's place in
    // the setup.
    Put(added->SetFirstContext(static_cast<unsigned short>(first)));
    Put(added->SetLastContext(static_cast<unsigned short>(first + added->GetContextQtyValue() - 1)));
    UpdateGateModeFromGroup0();
    // The driver takes its context count from the finished range, and the point budget is checked
    // after that. If the new group puts the total over the maximum, the new group is the one that
    // gives up points.
    if (m_drvLink && m_drvLink->ResetContextQty2Drv() != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
    ValidateMaximumPointsQuantity(file, k, false);
    if (from->GetProbeQtyValue() > 0) UTReceiverFrequencySetup(0, from->GetProbeValue(0)->GetFrequencyValue(), k);
    LoadProbeCharacterisation(k);
    SendFocalLawToDSP(k, k);
    return copied;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

// Copies the source into the group just added if both the contexts and the points fit. A refusal
// is explained to the user and returns false with the added group untouched.
bool CVQDUTViewClass2::CopyGroupWithinLimits(const unsigned char& source, IGroupUT* added, const unsigned long& first) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  IGroupUTPtr from = Group(source);
  if (!file || !from || !added) _com_issue_error(E_POINTER);
  // The first index equals the number of contexts before the new group, so the sum is the total
  // after the copy. With a maximum of 256 and first at 200, a source of 56 contexts just fits and
  // one of 57 is refused.
  if (first + from->GetContextQtyValue() > GetMaximumContextQuantity()) {
    ShowOkMessage(GetString(kCopyContextRefusedText));
    return false;
  }
  // The caller has already appended the new group, so the total passed here includes that group's
  // default points as well.
  if (!sonoviews::CanCopyGroupPoints(GetGroupPointQuantity(file, source), GetTotalPointQuantity(file),
                                     GetMaximumAScanPointQuantitySupportedByDSP())) {
    ShowOkMessage(GetString(kCopyPointRefusedText));
    return false;
  }
  Put(from->Transfert(added));
  // The copy brings the source's link along, and without this the new group would claim a place in
  // a chain that it does not belong to.
  Put(added->SetGroupLink(eGroupLinkOff));
  return true;
}

// Removes the last group, whichever one is current, so no other group changes its index. One group
// has to remain, and that is checked before anything is stopped.
void CVQDUTViewClass2::OnRemoveGroup() {
  try {
    const unsigned char n = GetGroupQty();
    if (n <= 1) {
      ShowOkMessage(GetString(kFewestGroupsText));
      return;
    }
    const IHXTIFF50Ptr& file = GetInspectionFile();
    ISetupPtr setup = file->GetSetupGroupValue();
    CAcquisition* acquisition = GetAcquisition();
    {
      CGroupWait wait;
      if (acquisition) {
        acquisition->Stop();
        SuspendTimerAndGDIUpdate();
      }
      if (m_scans && m_scans->ShowGDI(false) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      SuspendUpdateParam();
      SuspendUpdateSizingCurve();
      for (unsigned char g = 0; g < n; ++g) SetHXTIFFAxisFromGDIAxis(g);
      const auto last = static_cast<unsigned char>(n - 1);
      // If the last group is the current one, the group before it becomes current while both still
      // exist. The current index thus never points at a removed group, and the displays and the
      // tracking have moved on before the removal.
      const bool currentMoved = GetCurrentGroupIndex() == last;
      if (currentMoved) {
        Put(setup->SetCurrentGroup(static_cast<unsigned char>(n - 2)));
        if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
          updates->UpdateFromGroupChange();
        UpdateDisplayOnGroupChange(static_cast<unsigned char>(n - 2));
        UpdateTOFDRulerDisplay(static_cast<unsigned char>(n - 2));
        SendTrackingInfo2DSP(static_cast<unsigned char>(n - 2));
      }
      // The group leaves the setup first, then its laws leave the DSP, and then the driver counts
      // the contexts again from the shortened setup.
      Put(setup->RemoveGroupUT(last));
      DspUtLawFormationRemove(last);
      if (m_drvLink && m_drvLink->ResetContextQty2Drv() != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
      IGroupUTPtr newLast = Group(static_cast<unsigned char>(n - 2));
      // A head of a chain that is now the last group has lost its only follower, so it goes back
      // to having no link.
      if (newLast && newLast->GetGroupLinkValue() == eGroupLinkFirstInMultiGroup) Put(newLast->SetGroupLink(eGroupLinkOff));
      UpdateAlarmsAfterGroupRemoved(last);
      UpdateAnalogOutputAfterGroupRemoved(last);
      const auto layout = static_cast<eLayoutID>(GetCurrentLayout());
      const eLayoutID adapted = sonoviews::LayoutAfterGroupRemoved(layout, n - 1u);
      if (adapted != layout) ChangeLayout(adapted);
      if (n - 1u == 1u) {
        // One group left: the strip chart shows the current group, not all of them.
        Put(setup->GetStripChartViewGroupValue()->SetMode(eStripChartMode_Current));
        OnHXTIFFStripChartModeChange(0, 0);
        m_layoutManager.SetHXTIFF(file);
      }
      UpdateGDIGroupQtyFromHXTIFF();
      UpdateAllGDIGroupFromHXTIFF();
      UTPRFSpeedUpdateWithHXTIFF();
      // The current group was changed above without OnChangeGroup, so the frozen display and the
      // calibration indicator are brought up to date here, once the displays have been rebuilt for
      // the new count.
      if (currentMoved) {
        const unsigned char current = GetCurrentGroupIndex();
        if (IsAnalysis() || (GetDataDisplayNeeded() & 0x44) != 0) OnUpdateFreezedDisplay(current, current, 0x7f, 0, 0);
        UpdateCalibrationIndicator();
      }
      ValidatePatchAfterGroupChange();
      ResumeUpdateSizingCurve();
      ResumeUpdateParam();
      UpdateMenuItemLockedState();
      if (m_scans && m_scans->ShowGDI(true) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      if (acquisition) {
        if (m_scans) m_scans->ClearScreen();
        acquisition->Start(false);
        ResumeTimerAndGDIUpdate();
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Only alarms set on the removed group are touched. The removed group was the last one, so the
// indexes stored in the other alarms remain right and need no shift.
void CVQDUTViewClass2::UpdateAlarmsAfterGroupRemoved(const unsigned long& removed) {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CAlarm* alarms = instrument ? instrument->GetAlarm() : nullptr;
  if (!alarms) return;
  const unsigned long quantity = GetSupportedAlarmQuantity();
  for (unsigned long a = 0; a < quantity; ++a) {
    if (!alarms->IsActivated(a)) continue;
    for (unsigned long c = 0; c < 2; ++c) {
      // The conditions are read in order and the first inactive one ends the search for this
      // alarm, so a second condition counts only behind an active first one.
      if (!alarms->IsAnActiveCondition(alarms->GetCondition(a, c))) break;
      if (alarms->GetGroupIndex(a, c) != removed) continue;
      // The alarm leaves the removed group: both conditions off on group 1.
      for (unsigned long k = 0; k < 2; ++k) {
        alarms->SetGroupIndex(a, k, 0, false);
        alarms->SetCondition(a, k, alarms->GetUnactiveConditionIndex(), false);
      }
      // The changes are collected first and the alarm is programmed once, after both conditions
      // have been set. One match is enough, since it clears both conditions, hence the break.
      alarms->Program(a);
      break;
    }
  }
}

// An output that sends no active data, or that belongs to another group, is passed over. The
// others are set to inactive data on group index 0 and then programmed, as with the alarms.
void CVQDUTViewClass2::UpdateAnalogOutputAfterGroupRemoved(const unsigned char& removed) {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CAnalogOutput* outputs = instrument ? instrument->GetAnalogOutput() : nullptr;
  if (!outputs) return;
  const unsigned long quantity = GetSupportedAnalogOutputQuantity();
  for (unsigned long o = 0; o < quantity; ++o) {
    if (!outputs->IsAnActiveData(outputs->GetData(o)) || outputs->GetGroupIndex(o) != removed) continue;
    outputs->SetGroupIndex(o, 0, false);
    outputs->SetData(o, outputs->GetInactiveDataIndex(), false);
    outputs->Program(o);
  }
}

// Makes a group current and brings indicators, cursors, rulers and readings after it. Choosing the
// current group again does nothing unless force is set. The added flag tells that OnAddGroup has
// already set the gate lock states.
void CVQDUTViewClass2::OnChangeGroup(const unsigned char& group, const bool& added, const bool& force) {
  // A step that fails is reported and the others still run.
  const auto step = [](unsigned long line, const auto& what) {
    try {
      what();
    } catch (const _com_error&) {
      ShowFatalError(kSource, line, nullptr);
    }
  };
  try {
    const IHXTIFF50Ptr& file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    ISetupPtr setup = file->GetSetupGroupValue();
    if (group >= GetGroupQty() || (!force && setup->GetCurrentGroupValue() == group)) return;
    {
      CParamUpdateSuspension params(*this);
      {
        CSizingCurveSuspension curves(*this);
        // This stands outside the steps on purpose: if the group cannot be made current, the error
        // goes to the outer catch and nothing below runs for a group that was not selected. Later
        // steps ask the setup for the current group, so it has to be written first.
        Put(setup->SetCurrentGroup(group));
        step(__LINE__, [&] { UpdateMenuItemLockedState(); });
        step(__LINE__, [&] {
          if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
            updates->UpdateFromGroupChange();
        });
        step(__LINE__, [&] { UpdateSkipVisibilityState(group); });
        step(__LINE__, [&] { UpdateForThicknessChange(group); });
        // Reading a stored inspection on the strip chart, the new group's data cursor goes where the
        // volumetric scan's stands.
        if (sonoviews::IsScanStripChartOn(m_scans) && IsAnalysis()) {
          double position = std::numeric_limits<double>::max();
          if (!sonoviews::GetScanVolumetricDataCursorPosition(m_scans, position)) {
            ShowFatalError(kSource, __LINE__, nullptr);
          } else {
            OnScanDataCursorChange(group, kEventAccept, position);
          }
        }
        step(__LINE__, [&] { UpdateTOFDRulerDisplay(group); });
      }
      // The sizing curve suspension ended with the inner block, while parameter updates stay held
      // until the rulers are done.
      step(__LINE__, [&] { UpdateCalibrationIndicator(); });
      step(__LINE__, [&] { UpdateAScanIndicator(); });
      step(__LINE__, [&] { UpdateReadings(); });
      step(__LINE__, [&] { UTUpdateGDIBeamAndWedgeDelays(group); });
      step(__LINE__, [&] { ComputeTOFDRuler(group); });
      step(__LINE__, [&] { UpdateGDITOFDHyperbolicCursors(group, false); });
      // The rulers of every group an A-, B- or D-scan shows.
      if (m_scans && (GetDataDisplayNeeded() & 0x0b) != 0) {
        bool shown[sonoviews::kMostGroups] = {};
        if (m_scans->GetCurrentlyShownGroupIndexs(shown, sonoviews::kMostGroups) < 0) {
          ShowFatalError(kSource, __LINE__, nullptr);
        } else {
          for (unsigned char g = 0; g < std::min<unsigned char>(GetGroupQty(), sonoviews::kMostGroups); ++g) {
            if (shown[g]) step(__LINE__, [&] { ComputeTOFDRuler(g); });
          }
        }
      }
    }
    // The index is read back from the setup, so the freeze and the cursor link state follow what
    // is stored there.
    const unsigned char current = GetCurrentGroupIndex();
    if (IsAnalysis() || (GetDataDisplayNeeded() & 0x44) != 0) OnUpdateFreezedDisplay(current, current, 0x7f, 0, 0);
    step(__LINE__, [&] { SendDataCursorLinkStateToGDI(current); });
    if (!added) {
      step(__LINE__, [&] {
        IGroupUTPtr g = Group(group);
        const uint16_t context = g->GetCurrentContextValue();
        for (int gate = 0; gate < 3; ++gate)
          UpdateGateStartOffsetLockedState(group, context, static_cast<CCScanDataProcessorUltrasound::eGate>(gate));
      });
    }
    step(__LINE__, [&] { UpdateReadingGain(group); });
    step(__LINE__, [&] { UpdateSizingCurveIndicator(); });
    step(__LINE__, [&] { UpdateReferenceIndicator(); });
    step(__LINE__, [&] { InitDisplayedGateParameters(); });
    UpdateSubmenuSelection();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// If the submenu in use has become read-only for the new group, the focus moves on and the radio
// button is cleared, so the user is not left in an entry that cannot be used. An index outside the
// submenus counts as no entry.
void CVQDUTViewClass2::UpdateSubmenuSelection() {
  const int32_t subMenu = GetCurrentSubMenu();
  CVQDControl* entry = subMenu >= 0 && subMenu < kSubMenus ? GetSubMenuControl(subMenu) : nullptr;
  if (!entry || !entry->IsReadOnly()) return;
  SetFocusToNext(1);
  UncheckRadio();
  UpdateParam(true);
}

// ---- Points ------------------------------------------------------------------------------------

unsigned long CVQDUTViewClass2::GetContextPointQuantity(IHXTIFF50* root, const unsigned char& group) {
  if (!root) _com_issue_error(E_POINTER);
  IGroupUTPtr g = root->GetGroupUTPointerValue(group);
  if (g->GetContextQtyValue() == 0) return 0;
  return g->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
}

// The points of one context times the number of contexts: 512 points over 16 contexts make 8192.
unsigned long CVQDUTViewClass2::GetGroupPointQuantity(IHXTIFF50* root, const unsigned char& group) {
  if (!root) _com_issue_error(E_POINTER);
  return GetContextPointQuantity(root, group) * root->GetGroupUTPointerValue(group)->GetContextQtyValue();
}

// Adds up the groups of the given setup, at most kMostGroups of them. This is the figure held
// against the DSP maximum wherever a group is added, copied or checked.
unsigned long CVQDUTViewClass2::GetTotalPointQuantity(IHXTIFF50* root) {
  if (!root) _com_issue_error(E_POINTER);
  const ULONG groups = std::min<ULONG>(root->GetSetupGroupValue()->GetGroupUTQtyValue(), sonoviews::kMostGroups);
  unsigned long total = 0;
  for (ULONG g = 0; g < groups; ++g) total += GetGroupPointQuantity(root, static_cast<unsigned char>(g));
  return total;
}

// Reached includes equality and overpassed, below, does not. A total exactly at the maximum is
// reached, so nothing more fits, but it is not overpassed, so nothing has to be cut.
bool CVQDUTViewClass2::IsMaximumPointsQuantityReached(IHXTIFF50* root) {
  return GetTotalPointQuantity(root) >= GetMaximumAScanPointQuantitySupportedByDSP();
}

bool CVQDUTViewClass2::IsMaximumPointsQuantityOverpassed(IHXTIFF50* root) {
  return GetTotalPointQuantity(root) > GetMaximumAScanPointQuantitySupportedByDSP();
}

// When the setup exceeds the DSP maximum, the given group alone is compressed and the other groups
// keep their points. A total exactly at the maximum passes without a message.
void CVQDUTViewClass2::ValidateMaximumPointsQuantity(IHXTIFF50* root, const unsigned char& group, const bool& flag) {
  try {
    if (!root) _com_issue_error(E_POINTER);
    if (group >= std::min<ULONG>(root->GetSetupGroupValue()->GetGroupUTQtyValue(), sonoviews::kMostGroups)) return;
    const unsigned long maximum = GetMaximumAScanPointQuantitySupportedByDSP();
    const unsigned long total = GetTotalPointQuantity(root);
    if (total <= maximum) return;
    ShowOkMessage(GetString(kCompressionText));
    IGroupUTPtr g = root->GetGroupUTPointerValue(group);
    const unsigned long points = sonoviews::CompressedPointsPerContext(maximum, total, GetGroupPointQuantity(root, group),
                                                                       g->GetContextQtyValue());
    // Without a context or a point left the group keeps its points.
    if (points == 0) return ShowFatalError(kSource, __LINE__, nullptr);
    // The group keeps its own point quantity mode and only the number of points changes.
    UTSetPointsQty(static_cast<unsigned char>(g->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyModeValue()),
                   points, 0, group, flag);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- A group's defaults and elements ------------------------------------------------------------

void CVQDUTViewClass2::ResetGroupToDefault(IHXTIFF50* root, const unsigned char& group) {
  if (!root) _com_issue_error(E_POINTER);
  ISetupPtr setup = root->GetSetupGroupValue();
  setup->AddGroupUTValue();
  const ULONG quantity = setup->GetGroupUTQtyValue();
  IGroupUTPtr fresh = setup->GetGroupUTValue(quantity - 1);
  Put(fresh->Transfert(root->GetGroupUTPointerValue(group)));
  Put(setup->RemoveGroupUT(quantity - 1));
  // From here on the group's interface is asked for again at each use, as its contents have just
  // been replaced.
  InitGroupUltrasoundMode(root->GetGroupUTPointerValue(group));
  // The defaults may hold another number of contexts than the group had, so the ranges of all
  // groups are worked out again, after the temporary group is gone and no longer counted.
  if (!UpdateFirstAndLastContextIndexOfAllGroups(root)) ShowFatalError(kSource, __LINE__, nullptr);
  DefaultInitGroupVoltages(root->GetGroupUTPointerValue(group));
  DefaultInitGroupAScanPointQty(group);
  UpdateDataGroupName(group);
  DefaultInitializeGroupRulerInfoQuantity(group);
  DefaultInitializeHXTIFFMaterialVelocity(group);
}

void CVQDUTViewClass2::DefaultInitHXTIFFVoltages() {
  for (unsigned char g = 0; g < GetGroupQty(); ++g) DefaultInitGroupVoltages(Group(g));
}

// Takes the voltage of the first other group, so that a group put back to its defaults agrees with
// the rest of the setup. The group itself is recognised by its interface pointer and skipped.
void CVQDUTViewClass2::DefaultInitGroupVoltages(IGroupUT* group) {
  if (!group) return;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    IGroupUTPtr other = Group(g);
    if (other && other.GetInterfacePtr() != group) {
      Put(group->SetVoltage(other->GetVoltageValue()));
      return;
    }
  }
  CDWordValues volts;
  if (!m_utLimits || !m_utLimits->GetVoltages(volts) || volts.GetSize() == 0) return;
  // With no other group to follow, the lowest voltage on offer is taken, whatever the order of the
  // list: 100, 50 and 200 give 50. Without limits or with an empty list the voltage is left
  // unchanged.
  DWORD lowest = volts[0];
  for (INT_PTR i = 1; i < volts.GetSize(); ++i) lowest = std::min<DWORD>(lowest, volts[i]);
  Put(group->SetVoltage(static_cast<double>(lowest)));
}

void CVQDUTViewClass2::UpdateDisplayOnGroupChange(const unsigned char& group) {
  if (group >= GetGroupQty()) return;
  UpdateSkipVisibilityState(group);
  UTUpdateGDIBeamAndWedgeDelays(group);
  UpdateGDITOFDHyperbolicCursors(group, false);
  UpdateAScanIndicator();
}

void CVQDUTViewClass::DefaultInitializeHXTIFFRulerInfoQuantity(IHXTIFF50*) {
  for (unsigned char g = 0; g < GetGroupQty(); ++g) DefaultInitializeGroupRulerInfoQuantity(g);
}

// Adds only the rulers still missing, with the axis index as type. A group with 2 rulers and 4
// axes gets types 2 and 3, and a second call adds nothing.
void CVQDUTViewClass::DefaultInitializeGroupRulerInfoQuantity(const unsigned char& group) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IGroupBasePtr base = file->GetGroupBasePointerValue(group);
  const unsigned long axes = GetHXTIFFAxisQty(group);
  for (unsigned long i = base->GetRulerInfoQtyValue(); i < axes; ++i) Put(base->AddRulerInfoValue()->SetAxisType(i));
}

// After the reset the calculator is narrowed to a single element. Element numbers start at 1, so
// the first and the last are both 1.
void CVQDUTViewClass2::ResetToConventionalUltrasoundGroup(IHXTIFF50* root, const unsigned char& group) {
  ResetGroupToDefault(root, group);
  ICalculatorPtr calculator = root->GetGroupUTPointerValue(group)->GetCalculatorGroupValue();
  Put(calculator->SetUsedElementQty(1));
  Put(calculator->SetFirstUsedElement(1));
  Put(calculator->SetLastUsedElement(1));
  Put(calculator->SetUsedElementResolution(1.0));
}

// If a probe has been identified, with or without its wedge, its data is applied again after the
// reset, because the reset has just replaced the group's contents with defaults.
void CVQDUTViewClass2::ResetToPhasedArrayGroup(IHXTIFF50* root, const unsigned char& group) {
  ResetGroupToDefault(root, group);
  const sonoviews::ProbeIdentity& probe = GetProbeIdentity();
  if (probe.m_byProbeIdentified || probe.m_byProbeWithWedgeIdentified) ReadAndApplyProbeID(group, group);
}

// Returns true only if the aperture had to be corrected, so a caller knows that the laws no longer
// match. A group that is not phased array, one that already fits and an error all give false.
bool CVQDUTViewClass2::ValidateAperture(const unsigned char& group, const int& message) {
  try {
    if (!IsAPhasedArrayGroup(group)) return false;
    const IHXTIFF50Ptr& file = GetInspectionFile();
    unsigned long aperture = 1, highest = 0;
    // If the limits cannot be read, the strictest ones are used: an aperture of 1 and the highest
    // element index 0.
    if (!GetMaxElementsQuantities(file, group, &aperture, &highest)) aperture = 1, highest = 0;
    ICalculatorPtr calculator = GetCalculatorPointer(file, group);
    if (!calculator) return false;
    // The highest index counts from 0 and the element numbers from 1, hence the + 1. With an
    // aperture of 32 and a highest index of 63, up to 32 used elements within 64 are accepted; 40
    // used elements are set back to 32, with first element 1 and last element 64.
    if (calculator->GetUsedElementQtyValue() <= aperture && calculator->GetFirstUsedElementValue() <= highest + 1 &&
        calculator->GetLastUsedElementValue() <= highest + 1)
      return false;
    Put(calculator->SetUsedElementQty(aperture));
    Put(calculator->SetFirstUsedElement(1));
    Put(calculator->SetLastUsedElement(highest + 1));
    if (message) {
      CString text;
      // The group is shown counting from 1, as in the group list, so index 0 reads as group 1.
      text.Format(static_cast<LPCTSTR>(GetString(kApertureText)), static_cast<int>(group) + 1);
      ShowOkMessage(text);
    }
    return true;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

void CVQDUTViewClass2::ValidateAllGroupsAperture() {
  try {
    const IHXTIFF50Ptr& file = GetInspectionFile();
    // With automatic programming off the setup's elements are left as they are, whether or not
    // they fit the probe.
    if (!file || file->GetUTPackagePointerValue()->GetAutoProgramValue() == 0) return;
    for (unsigned char g = 0; g < GetGroupQty(); ++g) {
      // Laws are generated again only for the groups that ValidateAperture changed. A failure is
      // reported and the loop goes on, so one group does not keep the others from being checked.
      if (!IsAPhasedArrayGroup(g) || !ValidateAperture(g, 1)) continue;
      if (!GenerateLaw(file, g)) {
        ShowFatalError(kSource, __LINE__, nullptr);
        continue;
      }
      // The group's calibrations were made on the laws the corrected aperture replaced.
      LostAllCalibrations(g);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
