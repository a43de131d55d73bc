// The Gate/Alarm menu's own submenus: the alarm's two conditions and their operator, and every
// alarm output and analog output. Every change goes through the instrument container's objects,
// which store it in the setup and program the DSP; what they refuse is reported, not stored.
#include "Application/Acqengine/CAcquisition.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Instrument/CReservationInformations.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Mfc.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewAlarm";

// The cast makes the argument match %d even where unsigned long is wider than int.
CString Number(unsigned long value) {
  CString text;
  text.Format(u"%d", static_cast<int>(value));
  return text;
}

// The count travels as an unsigned char, so a list must stay within 255 entries.
void SetItems(CVQDControl* control, std::vector<CString>& items) {
  control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
}

}  // namespace

// A missing alarm object and a COM error both read as 0 alarms, so callers need only handle the
// empty case. The two quantity methods below follow the same pattern.
unsigned long CVQDViewClass::GetSupportedAlarmQuantity() {
  try {
    return m_alarm ? m_alarm->GetSupportedQuantity() : 0;
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    return 0;
  }
}

unsigned long CVQDViewClass::GetSupportedAlarmOutputQuantity() {
  try {
    return m_alarmOutput ? m_alarmOutput->GetSupportedQuantity() : 0;
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    return 0;
  }
}

unsigned long CVQDViewClass::GetSupportedAnalogOutputQuantity() {
  try {
    return m_analogOutput ? m_analogOutput->GetSupportedQuantity() : 0;
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    return 0;
  }
}

// Brings the number of alarm records in the file's setup up to what the instrument supports.
// Records are added but not removed: with 3 supported and 1 present, two are added, while a file
// with 5 keeps its 5. A supported quantity of 0, which also stands for a failed query, adds
// nothing and gives true.
bool CVQDViewClass::DefaultInitializeHXTIFFAlarmQuantity(IHXTIFF50* file) {
  if (!file) return false;
  // The temporary smart pointer takes its own reference to the file and releases it at the end of
  // the statement, so the caller's reference is untouched.
  ISetupPtr setup = IHXTIFF50Ptr(file)->GetSetupGroupValue();
  const unsigned long wanted = GetSupportedAlarmQuantity();
  while (setup->GetAlarmQtyValue() < wanted) setup->AddAlarmValue();
  return setup->GetAlarmQtyValue() >= wanted;
}

// Same growth as for the alarms, for the digital outputs. The loop depends on each added record
// raising the quantity by which it is tested.
bool CVQDViewClass::DefaultInitializeHXTIFFAlarmOutputQuantity(IHXTIFF50* file) {
  if (!file) return false;
  ISetupPtr setup = IHXTIFF50Ptr(file)->GetSetupGroupValue();
  const unsigned long wanted = GetSupportedAlarmOutputQuantity();
  while (setup->GetAlarmOutputQtyValue() < wanted) setup->AddAlarmOutputValue();
  return setup->GetAlarmOutputQtyValue() >= wanted;
}

// Same growth again for the analog outputs, which have a quantity of their own in the setup.
bool CVQDViewClass::DefaultInitializeHXTIFFAnalogOutputQuantity(IHXTIFF50* file) {
  if (!file) return false;
  ISetupPtr setup = IHXTIFF50Ptr(file)->GetSetupGroupValue();
  const unsigned long wanted = GetSupportedAnalogOutputQuantity();
  while (setup->GetAnalogOutputQtyValue() < wanted) setup->AddAnalogOutputValue();
  return setup->GetAnalogOutputQtyValue() >= wanted;
}

// The five positions here are the ones the dispatchers below switch on through m_subMenu: 1 is the
// alarm page and 2 the output page, while 0, 3 and 4 get their captions from their own methods.
void CVQDViewClass::SetAlarmSubmenu() {
  SetAlarmSubmenu1Caption();
  m_subMenus[1]->SetSubMenu(u"Alarm", 10419);
  m_subMenus[2]->SetSubMenu(u"Output", 10420);
  SetAlarmSubmenu4Caption();
  SetAlarmSubmenu5Caption();
  UpdateRadioReadOnlyForWizardMode();
}

// ---- alarm submenu ---------------------------------------------------------------------------------------

void CVQDViewClass::SetAlarmSelectedAlarmControl(CVQDControl* control) {
  const unsigned long count = GetSupportedAlarmQuantity();
  // With a control but no alarms, the problem is reported and the control is still described, with
  // an empty list. A count above 0 also implies that m_alarm is set, which the loop below relies
  // on.
  if (!control || count == 0) {
    ReportProblem(kSource, __LINE__, u"The instrument has no alarm to show.");
    if (!control) return;
  }
  std::vector<CString> items, details(count);
  for (unsigned long i = 0; i < count; ++i) items.push_back(Number(i + 1));
  // The error is caught here so that the alarm numbers still appear when reading the activation
  // fails; the entries not yet read just stay without "[On]".
  try {
    for (unsigned long i = 0; i < count; ++i)
      if (m_alarm->IsActivated(i)) details[i] = u"[On]";
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  control->SetControl(u"Alarm,2", 10005);
  SetItems(control, items);
  control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
  // The positions in m_alarmCallbacks are fixed: 0 selected alarm, 1 and 4 group A and B, 2 and 5
  // condition A and B, 3 operator. A callback must be subscribed at the position of its own
  // control.
  control->SubscribeListSelectionAcceptEvent(m_alarmCallbacks[0].get());
}

void CVQDViewClass::SetAlarmGroupControl(CVQDControl* control, EAlarmGroup group) {
  if (!control) return;
  control->SetControl(group == eAlarmGroupA ? u"Group A,2" : u"Group B,2", group == eAlarmGroupA ? 10006 : 10549);
  std::vector<CString> items;
  const unsigned char groups = GetGroupQty();
  // Shown from 1 but stored from 0: the entry "1" has list index 0, which is the group index the
  // handlers pass on.
  for (unsigned long i = 0; i < groups; ++i) items.push_back(Number(i + 1));
  SetItems(control, items);
  control->SubscribeListSelectionAcceptEvent(m_alarmCallbacks[group == eAlarmGroupA ? 1 : 4].get());
}

void CVQDViewClass::SetAlarmGroupConditionControl(CVQDControl* control, EAlarmGroup group) {
  if (!control) return;
  control->SetControl(u"Condition,2", group == eAlarmGroupA ? 10007 : 10550);
  // Subscribed before the test for the alarm object, so the control is wired even when its list
  // cannot be filled.
  control->SubscribeListSelectionAcceptEvent(m_alarmCallbacks[group == eAlarmGroupA ? 2 : 5].get());
  if (!m_alarm) return;
  try {
    // `slot` is the condition this control edits and `other` the second one of the same alarm;
    // both are needed because each condition restricts the choices of the other.
    const unsigned long slot = static_cast<unsigned long>(group), other = static_cast<unsigned long>(OtherCondition(group));
    const unsigned long otherCondition = m_alarm->GetCondition(m_selectedAlarm, other);
    const BYTE ownGroup = m_alarm->GetGroupIndex(m_selectedAlarm, slot);
    const BYTE otherGroup = m_alarm->GetGroupIndex(m_selectedAlarm, other);
    // Entries are added in the order of the condition codes, so list index and code are the same
    // number. The lock below, the selection and the change handlers all depend on that.
    std::vector<CString> items;
    for (unsigned long code = 0; code < m_alarm->GetConditionIDQuantity(); ++code)
      items.push_back(m_alarm->GetConditionDescriptor(code));
    SetItems(control, items);
    // Two conditions on one group cannot watch the same thing.
    if (ownGroup == otherGroup && m_alarm->IsAnActiveCondition(otherCondition))
      control->LockListItem(static_cast<unsigned char>(otherCondition), eReadOnlyReason_None);
    // Condition B means nothing without condition A.
    if (group == eAlarmGroupB && !m_alarm->IsAnActiveCondition(m_alarm->GetCondition(m_selectedAlarm, 0)))
      control->SetReadOnly(true, eReadOnlyReason_None);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::SetAlarmOperatorControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(u"Operator,2", 10008);
  if (m_alarm) {
    // AND is entry 0 and OR entry 1, whatever order the instrument numbers its operators in.
    // UpdateAlarmOperatorControl and OnAlarmOperatorSelectionChange use the same two positions.
    std::vector<CString> items = {
        m_alarm->GetConditionOperatorDescriptor(m_alarm->ConvertConditionOperatorToOperatorIndex(CAlarm::eConditionOperatorAND)),
        m_alarm->GetConditionOperatorDescriptor(m_alarm->ConvertConditionOperatorToOperatorIndex(CAlarm::eConditionOperatorOR))};
    SetItems(control, items);
  }
  control->SubscribeListSelectionAcceptEvent(m_alarmCallbacks[3].get());
}

// The selected alarm is kept as a 0-based index, equal to its place in the list: index 0 is shown
// as "1".
void CVQDViewClass::UpdateAlarmSelectedAlarmControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(m_selectedAlarm));
}

// The last argument names the condition within the alarm: 0 is A and 1 is B, here and in the
// methods that follow.
void CVQDViewClass::UpdateAlarmGroupAControl(CVQDControl* control) {
  if (!control || !m_alarm) return;
  try {
    control->SetListSelection(m_alarm->GetGroupIndex(m_selectedAlarm, 0));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::UpdateAlarmGroupBControl(CVQDControl* control) {
  if (!control || !m_alarm) return;
  try {
    control->SetListSelection(m_alarm->GetGroupIndex(m_selectedAlarm, 1));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

// The condition code can be used as the selection because the list was filled in code order.
void CVQDViewClass::UpdateAlarmGroupAConditionControl(CVQDControl* control) {
  if (!control || !m_alarm) return;
  try {
    control->SetListSelection(static_cast<unsigned char>(m_alarm->GetCondition(m_selectedAlarm, 0)));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::UpdateAlarmGroupBConditionControl(CVQDControl* control) {
  if (!control || !m_alarm) return;
  try {
    control->SetListSelection(static_cast<unsigned char>(m_alarm->GetCondition(m_selectedAlarm, 1)));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::UpdateAlarmOperatorControl(CVQDControl* control) {
  if (!control || !m_alarm) return;
  try {
    // The operator is stored with the second condition, hence the 1. Any value other than AND is
    // shown as OR.
    control->SetListSelection(m_alarm->GetConditionOperator(m_selectedAlarm, 1) == CAlarm::eConditionOperatorAND ? 0 : 1);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

// Choosing the alarm already selected does nothing. Otherwise the setup is untouched: only the
// view's index moves, and the other controls are refreshed because they read their values through
// it.
void CVQDViewClass::OnAlarmSelectedAlarmSelectionChange(CListSelectionEventArg event) {
  const unsigned long chosen = static_cast<unsigned long>(event.m_index);
  if (chosen == m_selectedAlarm) return;
  m_selectedAlarm = chosen;
  UpdateParam(true);
}

void CVQDViewClass::OnAlarmGroupASelectionChange(CListSelectionEventArg event) {
  try {
    // The refresh is needed because the groups decide which conditions are locked: once both
    // conditions watch the same group, neither list may offer the other's active condition.
    if (m_alarm && m_alarm->SetGroupIndex(m_selectedAlarm, 0, static_cast<BYTE>(event.m_index))) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmGroupBSelectionChange(CListSelectionEventArg event) {
  try {
    if (m_alarm && m_alarm->SetGroupIndex(m_selectedAlarm, 1, static_cast<BYTE>(event.m_index))) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmGroupAConditionSelectionChange(CListSelectionEventArg event) {
  try {
    // Condition A decides whether condition B can be edited at all, and which entry is locked in
    // B's list when the groups match, so the page is refreshed after a change.
    if (m_alarm && m_alarm->SetCondition(m_selectedAlarm, 0, static_cast<unsigned long>(event.m_index))) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmGroupBConditionSelectionChange(CListSelectionEventArg event) {
  try {
    // Condition B in turn locks an entry in A's list when both use the same group.
    if (m_alarm && m_alarm->SetCondition(m_selectedAlarm, 1, static_cast<unsigned long>(event.m_index))) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

// No refresh follows, since neither the lists nor the locks of the other controls on this page
// depend on the operator.
void CVQDViewClass::OnAlarmOperatorSelectionChange(CListSelectionEventArg event) {
  try {
    if (m_alarm)
      m_alarm->SetOperator(m_selectedAlarm, 1, event.m_index == 0 ? CAlarm::eConditionOperatorAND : CAlarm::eConditionOperatorOR);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

// Routes the event by submenu and returns 1 even when nothing handled it. Submenu 1 has no case
// because its list controls report through the callbacks subscribed when they are described.
long CVQDViewClass::OnMenuAlarmTextChange(unsigned char kind) {
  switch (m_subMenu) {
    case 0: OnMenuAlarmSubmenu1TextChange(kind); break;
    case 2: OnMenuAlarmSubmenuOutputTextChange(kind); break;
    case 3: OnMenuAlarmSubmenu4TextChange(kind); break;
    case 4: OnMenuAlarmSubmenu5TextChange(kind); break;
    default: break;
  }
  return 1;
}

void CVQDViewClass::OnMenuAlarmSelectionChange(unsigned char kind) {
  switch (m_subMenu) {
    case 0: OnMenuAlarmSubmenu1SelectionChange(kind); break;
    case 2: OnMenuAlarmSubmenuOutputSelectionChange(kind); break;
    case 3: OnMenuAlarmSubmenu4SelectionChange(kind); break;
    case 4: OnMenuAlarmSubmenu5SelectionChange(kind); break;
    default: break;
  }
}

// Clicks go to submenus 0, 3 and 4; the output page, submenu 2, has no click or toggle handling
// here.
void CVQDViewClass::OnMenuAlarmParamClick() {
  switch (m_subMenu) {
    case 0: OnMenuAlarmSubmenu1ParamClick(); break;
    case 3: OnMenuAlarmSubmenu4ParamClick(); break;
    case 4: OnMenuAlarmSubmenu5ParamClick(); break;
    default: break;
  }
}

void CVQDViewClass::OnMenuAlarmToggleChange() {
  switch (m_subMenu) {
    case 0: OnMenuAlarmSubmenu1ToggleChange(); break;
    case 3: OnMenuAlarmSubmenu4ToggleChange(); break;
    case 4: OnMenuAlarmSubmenu5ToggleChange(); break;
    default: break;
  }
}

// ---- output submenu ----------------------------------------------------------------------------------------

unsigned long CVQDViewClass::GetMultiBindingListIndex() {
  unsigned long nonAlarm = 0;
  // "Multi" is appended after all the bindings, so its index equals their number: with 1 non-alarm
  // binding and 3 alarms the entries 0 to 3 are bindings and 4 is "Multi". The non-alarm count is
  // not needed here.
  return m_alarmOutput ? m_alarmOutput->GetSupportedBindingQuantity(nonAlarm) : 0;
}

// Builds the table behind the sound list, where the place in m_sounds is also the list index. It
// must run before the sound control is described or updated. With two frequencies and a buzzer the
// order is Off at 0, the tones at 1 and 2, the buzzer at 3, and the tones with buzzer at 4 and 5.
void CVQDViewClass::CreateOutputSoundList() {
  m_sounds.clear();
  if (!m_alarmOutput) {
    m_sounds.push_back({eSoundOff, -1, u"Off", u"No Sound"});
    return;
  }
  const bool audio = m_alarmOutput->IsAudioSupported(), buzzer = m_alarmOutput->IsBuzzerSupported();
  // Without audio the count is 0, which empties both frequency loops and leaves at most "Off" and
  // "Buzzer".
  const unsigned long frequencies = audio ? m_alarmOutput->GetAudioFrequencySupportedQuantity() : 0;
  // A frequency index of -1 marks the kinds that have no tone.
  m_sounds.push_back({eSoundOff, -1, u"Off", u"No Sound"});
  for (unsigned long i = 0; i < frequencies; ++i) {
    const CString name = m_alarmOutput->GetAudioFrequencyDescriptor(i);
    CString detail;
    // A CString passed through variable arguments has to be cast to the plain pointer that %s
    // expects.
    detail.Format(u"Audio output at %s", static_cast<LPCTSTR>(name));
    m_sounds.push_back({eSoundAudio, static_cast<int32_t>(i), name, detail});
  }
  if (!buzzer) return;
  m_sounds.push_back({eSoundBuzzer, -1, u"Buzzer", u"Buzzer only"});
  for (unsigned long i = 0; i < frequencies; ++i) {
    const CString name = m_alarmOutput->GetAudioFrequencyDescriptor(i);
    CString detail;
    detail.Format(u"Audio output at %s and buzzer", static_cast<LPCTSTR>(name));
    m_sounds.push_back({eSoundAudioAndBuzzer, static_cast<int32_t>(i), name + u" +", detail});
  }
}

// The analog test comes first because m_selectedOutput counts through both kinds of outputs, and
// only an index in the digital part may be given to the alarm output object.
bool CVQDViewClass::IsSelectedOutputReserved() {
  return !IsAnalogOutputSelected() && m_alarmOutput && m_alarmOutput->IsReserved(m_selectedOutput);
}

void CVQDViewClass::UpdateMenuAlarmSubmenuOutput(bool describe) {
  // An instrument without outputs shows an empty page rather than controls of nothing.
  if (!m_alarmOutput || !m_analogOutput) {
    if (describe)
      for (CVQDControl* control : m_params) SetEmptyParam(control);
    return;
  }
  try {
    // Digital and analog outputs share the page: positions 1 and 2 hold alarm and count for one,
    // group and data for the other. The kind is read once so that describing and updating agree.
    const bool analog = IsAnalogOutputSelected();
    // Describing sets captions, lists and limits and has to come before the values, since a
    // selection refers to the entries just listed. With `describe` false only the values are
    // renewed.
    if (describe) {
      SetOutputSelectedOutputControl(m_params[0]);
      if (analog) {
        SetAnalogOutputGroupControl(m_params[1]);
        SetAnalogOutputDataControl(m_params[2]);
        // An analog output uses three controls; the rest are emptied so that nothing remains from
        // a digital output shown before.
        for (int i = 3; i < kParams; ++i) SetEmptyParam(m_params[i]);
      } else {
        SetAlarmOutputAssignedAlarmControl(m_params[1]);
        SetAlarmOutputCountControl(m_params[2]);
        SetAlarmOutputSoundControl(m_params[3]);
        SetAlarmOutputDelayControl(m_params[4]);
        SetAlarmOutputHoldTimeControl(m_params[5]);
      }
    }
    UpdateOutputSelectedOutputControl(m_params[0]);
    if (analog) {
      UpdateAnalogOutputGroupControl(m_params[1]);
      UpdateAnalogOutputDataControl(m_params[2]);
    } else {
      UpdateAlarmOutputAssignedAlarmControl(m_params[1]);
      UpdateAlarmOutputCountControl(m_params[2]);
      UpdateAlarmOutputSoundControl(m_params[3]);
      UpdateAlarmOutputDelayControl(m_params[4]);
      UpdateAlarmOutputHoldTimeControl(m_params[5]);
    }
    // While a user key is being assigned, all positions but 3 are withdrawn. On a digital output,
    // position 3 is the sound control.
    if (m_userMenuAssignment)
      SetUnAvailableForUserMenu(m_params[0], m_params[1], m_params[2], m_params[4], m_params[5], nullptr);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::SetOutputSelectedOutputControl(CVQDControl* control) {
  // One list covers both kinds, digital outputs first. With 3 digital and 2 analog outputs, index
  // 3 is "Analog 1"; m_selectedOutput uses this combined numbering.
  const unsigned long digital = GetSupportedAlarmOutputQuantity(), analog = GetSupportedAnalogOutputQuantity();
  std::vector<CString> items, details;
  for (unsigned long i = 0; i < digital; ++i) {
    CString item;
    item.Format(u"Output %d", static_cast<int>(i + 1));
    items.push_back(item);
    CString detail;
    // A reservation takes precedence over "[On]": a reserved output shows who holds it, whether it
    // is active or not.
    if (m_alarmOutput->IsReserved(i)) {
      CReservationInformations reservation;
      m_alarmOutput->GetReservationInformations(i, reservation);
      detail = reservation.GetShortDescription();
    } else if (m_alarmOutput->IsActivated(i)) {
      detail = u"[On]";
    }
    details.push_back(detail);
  }
  for (unsigned long i = 0; i < analog; ++i) {
    CString item;
    item.Format(u"Analog %d", static_cast<int>(i + 1));
    items.push_back(item);
    details.push_back(m_analogOutput->IsActivated(i) ? CString(u"[On]") : CString());
  }
  control->SetControl(u"Output,2", 10009);
  SetItems(control, items);
  control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
}

void CVQDViewClass::SetAlarmOutputAssignedAlarmControl(CVQDControl* control) {
  unsigned long nonAlarm = 0;
  // The call also sets nonAlarm, the number of leading bindings that are not alarms. Both numbers
  // are needed to tell the two parts of the list apart.
  const unsigned long bindings = m_alarmOutput->GetSupportedBindingQuantity(nonAlarm);
  std::vector<CString> items;
  for (unsigned long i = 0; i < bindings; ++i) {
    CString text = m_alarmOutput->GetBindingDescriptor(i);
    // Alarm entries get a number counted from 1 after the non-alarm ones: with nonAlarm 1, entry 1
    // ends in "1" and entry 2 in "2". The space is added only after a descriptor that has text.
    if (i >= nonAlarm) {
      if (!text.IsEmpty()) text += u" ";
      text += Number(i - nonAlarm + 1);
    }
    items.push_back(text);
  }
  items.push_back(u"Multi");
  std::vector<CString> details(items.size());
  unsigned long bound = 0;
  const unsigned long alarms = GetSupportedAlarmQuantity();
  // The alarm number is shifted by nonAlarm to reach its list entry, and the second test keeps the
  // shifted index within the details. Counting the bound alarms here decides below whether "Multi"
  // is locked.
  for (unsigned long alarm = 0; alarm < alarms && alarm + nonAlarm < details.size(); ++alarm)
    if (m_alarmOutput->IsAlarmBinded(m_selectedOutput, alarm)) {
      details[alarm + nonAlarm] = u"[On]";
      ++bound;
    }
  control->SetControl(u"Alarm #,2", 10010);
  SetItems(control, items);
  control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
  // "Multi" shows several bound alarms; it is never a choice.
  if (bound <= 1) control->LockListItem(static_cast<unsigned char>(bindings), eReadOnlyReason_None);
  control->DontSelectOnEscape();
  if (IsSelectedOutputReserved()) control->SetReadOnly(true, eReadOnlyReason_Yellow);
}

void CVQDViewClass::SetAlarmOutputCountControl(CVQDControl* control) {
  unsigned long minimum = 0, maximum = 0;
  m_alarmOutput->GetCountLimits(minimum, maximum);
  control->SetControl(u"Count,1", 10011);
  // The steps for changing the value; their number is passed separately to InitControl and must
  // match the array.
  double steps[2] = {1, 10};
  control->InitControl(static_cast<double>(minimum), static_cast<double>(maximum), 2, steps, 0, 0, CString());
  control->SetCharMode(VQD_CHARMODE_UNSIGNED);
  if (IsSelectedOutputReserved()) control->SetReadOnly(true, eReadOnlyReason_Yellow);
  // A second, independent reason for read-only: in analysis mode the count cannot be edited even
  // on an output that is not reserved.
  CAcquisition* acquisition = GetAcquisition();
  if (acquisition && acquisition->IsInAnalysisMode()) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Shared by delay and hold time. The limits come in seconds and are shown in milliseconds, so a
// maximum of 0.5 becomes 500; the update methods multiply by the same 1000 and the change handlers
// divide by it.
void CVQDViewClass::DescribeMillisecondControl(CVQDControl* control, CString description, unsigned long helpId,
                                               double minimum, double maximum) {
  control->SetControl(description, helpId);
  double steps[4] = {1, 10, 0.1, 0.01};
  control->InitControl(minimum * 1000, maximum * 1000, 4, steps, 0, 2, CString(u"ms"));
  if (IsSelectedOutputReserved()) control->SetReadOnly(true, eReadOnlyReason_Yellow);
}

void CVQDViewClass::SetAlarmOutputSoundControl(CVQDControl* control) {
  std::vector<CString> items, details;
  // Entries are copied in the order of m_sounds, so that a chosen index leads straight back to its
  // sound.
  for (const SOutputSound& sound : m_sounds) {
    items.push_back(sound.listText);
    details.push_back(sound.detailText);
  }
  control->SetControl(u"Sound,2", 10012);
  SetItems(control, items);
  control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
  if (IsSelectedOutputReserved()) control->SetReadOnly(true, eReadOnlyReason_Yellow);
}

void CVQDViewClass::SetAlarmOutputDelayControl(CVQDControl* control) {
  double minimum = 0, maximum = 0;
  m_alarmOutput->GetDelayLimits(minimum, maximum);
  DescribeMillisecondControl(control, u"Delay,1", 10013, minimum, maximum);
}

void CVQDViewClass::SetAlarmOutputHoldTimeControl(CVQDControl* control) {
  double minimum = 0, maximum = 0;
  m_alarmOutput->GetDurationLimits(minimum, maximum);
  DescribeMillisecondControl(control, u"Hold Time,1", 10014, minimum, maximum);
}

// Nothing is subscribed here: changes on the output page arrive through
// OnMenuAlarmSubmenuOutputSelectionChange, by control position.
void CVQDViewClass::SetAnalogOutputGroupControl(CVQDControl* control) {
  control->SetControl(u"Group,2", 10015);
  std::vector<CString> items;
  const unsigned char groups = GetGroupQty();
  for (unsigned long i = 0; i < groups; ++i) items.push_back(Number(i + 1));
  SetItems(control, items);
}

void CVQDViewClass::SetAnalogOutputDataControl(CVQDControl* control) {
  control->SetControl(u"Data,2", 10016);
  std::vector<CString> items;
  // The list index is the data code itself, which both the update and the change handler rely on.
  for (unsigned long i = 0; i < m_analogOutput->GetSupportedDataQuantity(); ++i)
    items.push_back(m_analogOutput->GetDataDescriptor(i));
  SetItems(control, items);
}

void CVQDViewClass::UpdateOutputSelectedOutputControl(CVQDControl* control) {
  control->SetListSelection(static_cast<unsigned char>(m_selectedOutput));
}

void CVQDViewClass::UpdateAlarmOutputAssignedAlarmControl(CVQDControl* control) {
  // Several bound alarms come back as the 32-bit "several" value, whatever the width of long.
  const unsigned long binding = m_alarmOutput->GetBinding(m_selectedOutput);
  // A single binding is its own list index. The "several" value has no entry of that number and is
  // translated to the place of "Multi".
  control->SetListSelection(static_cast<unsigned char>(binding == CAlarmOutput::kSeveralAlarms ? GetMultiBindingListIndex() : binding));
}

void CVQDViewClass::UpdateAlarmOutputCountControl(CVQDControl* control) {
  control->SetValue(static_cast<double>(m_alarmOutput->GetCount(m_selectedOutput)));
}

void CVQDViewClass::UpdateAlarmOutputSoundControl(CVQDControl* control) {
  bool audio = false;
  // `audio` is filled by the call and tells whether a tone is on; the frequency counts only in
  // that case.
  const unsigned long frequency = m_alarmOutput->GetAudioFrequency(m_selectedOutput, audio);
  const bool buzzer = m_alarmOutput->GetBuzzerState(m_selectedOutput);
  const uint32_t wanted = buzzer && audio ? eSoundAudioAndBuzzer : buzzer ? eSoundBuzzer : audio ? eSoundAudio : eSoundOff;
  // 255 stays when no entry matches, for example when the output's frequency is not among those
  // listed.
  unsigned char selection = 255;
  for (size_t i = 0; i < m_sounds.size(); ++i) {
    if (m_sounds[i].kind != wanted) continue;
    // "Off" and "Buzzer" match by kind alone; the others also need the frequency. With two
    // frequencies, tone 1 without buzzer selects entry 2, and with buzzer entry 5.
    if (wanted == eSoundOff || wanted == eSoundBuzzer || m_sounds[i].frequencyIndex == static_cast<int32_t>(frequency)) {
      selection = static_cast<unsigned char>(i);
      break;
    }
  }
  control->SetListSelection(selection);
}

void CVQDViewClass::UpdateAlarmOutputDelayControl(CVQDControl* control) {
  // Seconds to milliseconds: a delay of 0.02 is shown as 20.
  control->SetValue(m_alarmOutput->GetDelay(m_selectedOutput) * 1000);
}

void CVQDViewClass::UpdateAlarmOutputHoldTimeControl(CVQDControl* control) {
  control->SetValue(m_alarmOutput->GetDuration(m_selectedOutput) * 1000);
}

void CVQDViewClass::UpdateAnalogOutputGroupControl(CVQDControl* control) {
  // The analog object counts its outputs from 0, so the combined selection has to be converted
  // before each call.
  control->SetListSelection(m_analogOutput->GetGroupIndex(GetAnalogOutput0BasedListIndex()));
}

void CVQDViewClass::UpdateAnalogOutputDataControl(CVQDControl* control) {
  control->SetListSelection(static_cast<unsigned char>(m_analogOutput->GetData(GetAnalogOutput0BasedListIndex())));
}

long CVQDViewClass::OnMenuAlarmSubmenuOutputTextChange(unsigned char kind) {
  // An analog output has no numeric controls, so there is nothing to handle. The positions below
  // are those given out in UpdateMenuAlarmSubmenuOutput.
  if (IsAnalogOutputSelected()) return 1;
  switch (m_param) {
    case 2: OnAlarmOutputCountTextChange(kind, m_params[2]); break;
    case 4: OnAlarmOutputDelayTextChange(kind, m_params[4]); break;
    case 5: OnAlarmOutputHoldTimeTextChange(kind, m_params[5]); break;
    default: break;
  }
  return 1;
}

void CVQDViewClass::OnMenuAlarmSubmenuOutputSelectionChange(unsigned char kind) {
  // The same position means different things for the two kinds. Position 2 is ignored for a
  // digital output because its count is a number, and position 3 for an analog one because it is
  // empty there.
  const bool analog = IsAnalogOutputSelected();
  switch (m_param) {
    case 0: OnOutputSelectedOutputSelectionChange(kind, m_params[0]); break;
    case 1:
      if (analog)
        OnAnalogOutputGroupSelectionChange(kind, m_params[1]);
      else
        OnAlarmOutputAssignedAlarmSelectionChange(kind, m_params[1]);
      break;
    case 2:
      if (analog) OnAnalogOutputDataSelectionChange(kind, m_params[2]);
      break;
    case 3:
      if (!analog) OnAlarmOutputSoundSelectionChange(kind, m_params[3]);
      break;
    default: break;
  }
}

void CVQDViewClass::OnOutputSelectedOutputSelectionChange(unsigned char kind, CVQDControl* control) {
  // Acts when the choice is accepted; other kinds of events leave the selection alone, as in the
  // handlers that follow.
  if (kind != kEventAccept) return;
  const unsigned long chosen = control->GetListSelection();
  if (chosen == m_selectedOutput) return;
  m_selectedOutput = chosen;
  // The new output may be of the other kind, with different controls, so the page is described
  // again and not just given new values.
  UpdateParam(true);
}

void CVQDViewClass::OnAlarmOutputAssignedAlarmSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // The list index is passed as the binding, as the two share one numbering. A change moves the
    // "[On]" marks and can change the lock on "Multi", hence the refresh.
    if (m_alarmOutput->SetBinding(m_selectedOutput, control->GetListSelection())) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmOutputCountTextChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // The conversion cuts off any fraction; the control works in unsigned values between the
    // limits the instrument gave.
    m_alarmOutput->SetCount(m_selectedOutput, static_cast<unsigned long>(control->GetDoubleValue()));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmOutputSoundSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  const unsigned char chosen = control->GetListSelection();
  // Rejects an index without a sound, including the 255 that stands for no matching entry.
  if (chosen >= m_sounds.size()) return;
  const SOutputSound& sound = m_sounds[chosen];
  const bool buzzer = sound.kind == eSoundBuzzer || sound.kind == eSoundAudioAndBuzzer;
  const bool audio = sound.kind == eSoundAudio || sound.kind == eSoundAudioAndBuzzer;
  try {
    // Buzzer and tone are set with the last argument false, and a single Program call follows once
    // both are in place.
    m_alarmOutput->SetBuzzerState(m_selectedOutput, buzzer, false);
    // Sounds without a tone hold -1 as frequency index, which would become a huge number when cast
    // to unsigned, so 0 is passed for them.
    m_alarmOutput->SetAudioFrequency(m_selectedOutput, audio, audio ? static_cast<unsigned long>(sound.frequencyIndex) : 0,
                                     false);
    m_alarmOutput->Program(m_selectedOutput);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmOutputDelayTextChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // Back from milliseconds to seconds: an entered 250 is stored as 0.25.
    m_alarmOutput->SetDelay(m_selectedOutput, control->GetDoubleValue() / 1000);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAlarmOutputHoldTimeTextChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // The same conversion as for the delay, undoing the factor used for display.
    m_alarmOutput->SetDuration(m_selectedOutput, control->GetDoubleValue() / 1000);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAnalogOutputGroupSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // No refresh follows, as the data list does not depend on the group.
    m_analogOutput->SetGroupIndex(GetAnalogOutput0BasedListIndex(), control->GetListSelection());
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnAnalogOutputDataSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  try {
    // Refreshes only when SetData reports true; the output list marks active analog outputs with
    // "[On]" and is rebuilt when the page is described.
    if (m_analogOutput->SetData(GetAnalogOutput0BasedListIndex(), control->GetListSelection())) UpdateParam(true);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}
