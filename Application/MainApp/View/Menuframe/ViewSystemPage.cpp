// The framework's part of the Preferences menu's System page: the instrument's clock, and what a
// user-menu key or a digital input does. The clock is the platform's; a key's action is the
// setup's shortcut, which the instrument container reads when the key is used and the board
// is given again for an input.
#include <algorithm>
#include <string>

#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/UserShortcuts.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/MainApp/View/Menuframe/UserMenuKeys.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

constexpr WCHAR kSource[] = u"ViewSystemPage";
constexpr unsigned int kTimeText = 620, kDateText = 621, kAssignText = 622, kKeyText = 623, kActionText = 624,
                       kUserKeyText = 625, kInputText = 626;
constexpr int kTimePosition = 0, kDatePosition = 1, kAssignPosition = 2, kKeyPosition = 3, kActionPosition = 4;
constexpr unsigned char kUserMenuKey = 0, kDigitalInputKey = 1;
// The User menu has five submenus, one per shortcut.
constexpr unsigned long kUserKeys = 5;

bool Masked(unsigned char mask, int position) { return (mask & (1u << position)) != 0; }

}  // namespace

void CVQDViewClass::InitializeUserKeyListMembers() {
  m_userKeyActions = {};
  GetUserMenuAssignKeyCaptionList(&m_userKeyActions.captions, &m_userKeyActions.available);
  m_inputActions.clear();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CDigitalInput* inputs = instrument ? instrument->GetDigitalInput() : nullptr;
  const unsigned long quantity = inputs ? inputs->GetQuantity() : 0;
  for (unsigned long n = 0; n < quantity; ++n) {
    SAssignList list;
    bool alternate = true;
    try {
      GetDigitalInputAssignKeyCaptionList(&list.captions, &list.available, &alternate, static_cast<unsigned char>(n));
    } catch (const _com_error& error) {
      // A setup without its patch axes: the input offers nothing rather than a wrong list.
      ReportComError(kSource, __LINE__, error);
      list = {};
    }
    list.available.resize(list.captions.size(), true);
    m_inputActions.push_back(std::move(list));
  }
}

namespace {

// The macro files of the current storage device, by name; read when the page is shown, so that
// the folder is made on its first use.
std::vector<CString> MacroFileNames(CStorageInformation* storage) {
  std::vector<CString> names;
  if (!storage) return names;
  const CString folder = storage->GetUserMacroPath(CStorageInformation::eCurrentStorageDevice);
  const CString extension = storage->GetMacroFileExtension();
  WIN32_FIND_DATA found{};
  HANDLE find = ::FindFirstFile(folder + u"*" + extension, &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    CString name(found.cFileName);
    if (name.GetLength() <= extension.GetLength()) continue;
    names.push_back(name.Left(name.GetLength() - extension.GetLength()));
  } while (::FindNextFile(find, &found));
  ::FindClose(find);
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
    return std::u16string_view(static_cast<LPCTSTR>(a)) < std::u16string_view(static_cast<LPCTSTR>(b));
  });
  return names;
}

// The keys of a kind that the setup and the board both have.
unsigned long KeyQuantity(CInstrumentContainer* instrument, const IHXTIFF50Ptr& file, unsigned char kind) {
  if (!instrument || !file) return 0;
  try {
    ITessivorPtr node = instrument::TessivorNode(file);
    if (kind == kUserMenuKey)
      return instrument->GetUserMenu() ? std::min<unsigned long>(node->GetUserMenuShortcutQtyValue(), kUserKeys) : 0;
    CDigitalInput* inputs = instrument->GetDigitalInput();
    return inputs ? std::min<unsigned long>(node->GetDigitalInputShortcutQtyValue(), inputs->GetQuantity()) : 0;
  } catch (const _com_error&) {
    return 0;
  }
}

}  // namespace

void CVQDViewClass::UpdateMenu3SubMenu2(const bool& describe, unsigned char mask) {
  if (describe && mask == 0x3F) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    InitializeUserKeyListMembers();
    m_macroNames = MacroFileNames(m_storageInformation);
  }
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  if (Masked(mask, kTimePosition)) {
    CVQDControl* time = m_params[kTimePosition];
    if (describe) {
      time->SetControl(GetString(kTimeText), VQD_NO_HELP_ID);
      time->SetCharMode(VQD_CHARMODE_TIME);
    }
    const unsigned hour = now.wHour % 12;
    unsigned char shown[3] = {static_cast<unsigned char>(hour == 0 ? 12 : hour),
                              static_cast<unsigned char>(now.wMinute), static_cast<unsigned char>(now.wSecond)};
    time->SetTimeValue(shown, now.wHour >= 12 ? 1 : 0);
  }
  if (Masked(mask, kDatePosition)) {
    CVQDControl* date = m_params[kDatePosition];
    if (describe) {
      date->SetControl(GetString(kDateText), VQD_NO_HELP_ID);
      date->SetCharMode(VQD_CHARMODE_DATE);
    }
    unsigned long shown[3] = {now.wDay, now.wMonth, now.wYear};
    date->SetDateValue(shown);
  }
  if (Masked(mask, kAssignPosition)) {
    CVQDControl* assign = m_params[kAssignPosition];
    if (describe) assign->SetControl(GetString(kAssignText), VQD_NO_HELP_ID);
    assign->SetListSelection(m_assignKind);
  }
  CInstrumentContainer* instrument = GetInstrumentContainer();
  const unsigned long keys = KeyQuantity(instrument, GetInspectionFile(), m_assignKind);
  if (m_assignKey >= keys) m_assignKey = 0;
  if (Masked(mask, kKeyPosition)) {
    CVQDControl* key = m_params[kKeyPosition];
    if (keys == 0) {
      // Neither the setup nor the board has a key of this kind to give.
      SetEmptyParam(key);
    } else {
      if (describe) {
        key->SetControl(GetString(kKeyText), VQD_NO_HELP_ID);
        std::vector<CString> names(keys);
        for (unsigned long n = 0; n < keys; ++n)
          names[n].Format(GetString(m_assignKind == kUserMenuKey ? kUserKeyText : kInputText), static_cast<int>(n + 1));
        key->SetListItems(names.data(), static_cast<unsigned char>(keys));
      }
      key->SetListSelection(m_assignKey);
    }
  }
  if (!Masked(mask, kActionPosition)) return;
  CVQDControl* action = m_params[kActionPosition];
  const SAssignList* list = m_assignKind == kUserMenuKey          ? &m_userKeyActions
                            : m_assignKey < m_inputActions.size() ? &m_inputActions[m_assignKey]
                                                                  : nullptr;
  if (keys == 0 || !list || list->captions.empty()) {
    SetEmptyParam(action);
    return;
  }
  // An input that counts the index axis's turns has that one action and no macro.
  const bool fixedOnly = m_assignKind == kDigitalInputKey && list->captions.size() == 1;
  const size_t macros = fixedOnly ? 0 : m_macroNames.size();
  if (describe) {
    action->SetControl(GetString(kActionText), VQD_NO_HELP_ID);
    std::vector<CString> items = list->captions;
    items.insert(items.end(), m_macroNames.begin(), m_macroNames.begin() + static_cast<ptrdiff_t>(macros));
    action->SetListItems(items.data(), static_cast<unsigned char>(std::min<size_t>(items.size(), 255)));
    for (size_t i = 0; i < list->available.size(); ++i)
      if (!list->available[i]) action->LockListItem(static_cast<unsigned char>(i), eReadOnlyReason_None);
  }
  // The key's stored action, a macro by its name; an action the list does not have shows as
  // unassigned.
  long stored = -1;
  CString macro;
  try {
    ITessivorPtr node = instrument::TessivorNode(GetInspectionFile());
    IUserShortcutPtr shortcut = m_assignKind == kUserMenuKey ? node->GetUserMenuShortcutValue(m_assignKey)
                                                             : node->GetDigitalInputShortcutValue(m_assignKey);
    if (shortcut) {
      stored = shortcut->GetActionValue();
      macro = instrument::ShortcutMacroName(shortcut);
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  const bool isMacro =
      m_assignKind == kUserMenuKey ? IsUserMenuActionIsAMacro(stored) : IsDigitalInputActionIsAMacro(stored);
  long position =
      m_assignKind == kUserMenuKey ? GetUserMenuUnasignedActionNumber() : GetDigitalInputUnasignedActionNumber();
  if (fixedOnly) {
    position = 0;
  } else if (isMacro) {
    for (size_t i = 0; i < macros; ++i)
      if (m_macroNames[i] == macro) position = static_cast<long>(list->captions.size() + i);
  } else if (stored >= 0 && static_cast<size_t>(stored) < list->captions.size()) {
    position = stored;
  }
  action->SetListSelection(static_cast<unsigned char>(position));
  action->SetReadOnly(fixedOnly, eReadOnlyReason_None);
}

namespace {

// The clock set to the typed time of day (the date kept) or the typed date (the time kept).
bool SetClockPart(const SYSTEMTIME& typed, bool timeOfDay) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  if (timeOfDay) {
    now.wHour = typed.wHour, now.wMinute = typed.wMinute, now.wSecond = typed.wSecond, now.wMilliseconds = 0;
  } else {
    now.wYear = typed.wYear, now.wMonth = typed.wMonth, now.wDay = typed.wDay;
  }
  return ::SetLocalTime(&now) != FALSE;
}

}  // namespace

void CVQDViewClass::TimeChange(const SYSTEMTIME& time) {
  if (!SetClockPart(time, true)) ReportProblem(kSource, __LINE__, u"The instrument's clock could not be set to this time.");
  UpdateMenu3SubMenu2(false, 0x03);
}

void CVQDViewClass::DateChange(const SYSTEMTIME& date) {
  if (!SetClockPart(date, false))
    ReportProblem(kSource, __LINE__, u"The instrument's clock cannot be set to this date; its date is kept.");
  UpdateMenu3SubMenu2(false, 0x03);
}

bool CVQDViewClass::OnAssignKey(unsigned char kind, unsigned char key, unsigned char action, const CString& text) {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!instrument || key >= KeyQuantity(instrument, GetInspectionFile(), kind)) return false;
  const SAssignList* list = kind == kUserMenuKey          ? &m_userKeyActions
                            : key < m_inputActions.size() ? &m_inputActions[key]
                                                          : nullptr;
  if (!list) return false;
  const bool macro = action >= list->captions.size();
  // The turn counter's single action is the axis's, not the input's to change; an action that
  // cannot be chosen is never stored.
  if (kind == kDigitalInputKey && list->captions.size() == 1) return false;
  if (!macro && !list->available[action]) return false;
  if (macro && (kind == kUserMenuKey ? !IsUserMenuActionIsAMacro(action) : !IsDigitalInputActionIsAMacro(action)))
    return false;
  bool changed = false;
  try {
    if (kind == kUserMenuKey) {
      changed = menuframe::AssignUserMenuKey(instrument, key, long{action}, macro ? &text : nullptr);
    } else {
      CDigitalInput* inputs = instrument->GetDigitalInput();
      const auto input = static_cast<eDigitalInput>(key);
      changed =
          macro ? inputs->SetDigitalInputShortcut(input, text) : inputs->SetDigitalInputShortcut(input, long{action});
      // The board does what the input now names.
      if (changed) UpdateDigitalInputFromHXTIFF();
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
    UpdateMenu3SubMenu2(false, 0x10);
    return false;
  }
  return changed;
}

void CVQDViewClass::OnSystemPageSelectionChange(unsigned char kind) {
  if (kind == 0) return;
  switch (m_param) {
    case kAssignPosition:
      m_assignKind = SelectionOf(kAssignPosition) == kDigitalInputKey ? kDigitalInputKey : kUserMenuKey;
      m_assignKey = 0;
      UpdateMenu3SubMenu2(true, 0x18);
      return;
    case kKeyPosition:
      m_assignKey = SelectionOf(kKeyPosition);
      UpdateMenu3SubMenu2(true, 0x10);
      return;
    case kActionPosition:
      if (kind != kEventAccept) return;
      OnAssignKey(m_assignKind, m_assignKey, SelectionOf(kActionPosition), m_params[kActionPosition]->GetStringValue());
      // What the key now does, or what it kept.
      UpdateMenu3SubMenu2(false, 0x10);
      return;
    default:
      return;
  }
}
