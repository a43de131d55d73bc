// The File menu of the phased-array view on the device host, by the front-panel keys: a setup
// opened through the file manager's dialog, the data saved and the report built, each key going
// through the keyboard driver of the simulated board; the keys each window took are the log.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Filedesk/CFiledeskBase.h"
#include "Application/Instrument/tests/TestStorageControl.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Files.h"

namespace sonoviewstest {
namespace {

// A view that runs one step of a script each time the loop of a dialog it owns goes idle, so that
// the keys pressed into the file manager come in the order a user gives them.
class CKeyedFilesView : public CPAMainView {
 public:
  using CPAMainView::SaveSetupFile;
  using Step = std::function<void(HWND dialog)>;
  std::vector<Step> script;
  size_t step = 0;
  std::vector<CString> compatibility;
  void ShowCompatibilityMessage(const CString& text) override { compatibility.push_back(text); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
      const HWND dialog = reinterpret_cast<HWND>(lParam);
      if (step < script.size()) {
        script[step++](dialog);
        // Another idle turn comes after the step, whatever it did.
        ::PostMessage(dialog, WM_NULL, 0, 0);
      } else if (CWnd* box = CWnd::FromHandlePermanent(dialog)) {
        // A script that ran out leaves the dialog as the user would.
        box->EndModalLoop(IDCANCEL);
      }
      return 0;
    }
    return CPAMainView::WindowProc(message, wParam, lParam);
  }
};

using KeyedFilesViewOnHost = MainViewOnHost<CKeyedFilesView, Module::PhasedArray>;

class FileMenuByKeysOnHost : public KeyedFilesViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KeyedFilesViewOnHost::SetUp());
    instrument->SetHxtiffFileVersion();
    storage = view->GetStorageInformation();
    ASSERT_TRUE(storage);
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
  }
  IGroupUTPtr Group0() { return instrument->GetInspectionFile()->GetGroupUTPointerValue(0); }
  IUTPackagePtr Package() { return instrument->GetInspectionFile()->GetUTPackagePointerValue(); }
  static std::string Utf8(const CString& text) { return platform::ToUtf8(static_cast<LPCTSTR>(text)); }

  // Steps of a dialog's script. The dialog's activation time passes on the manual clock and its
  // timer runs.
  CKeyedFilesView::Step Opened() {
    return [this](HWND) {
      driver->Clock().Advance(CFiledeskBase::kActivationDelay);
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    };
  }
  // A key of the front panel, pressed and released through the keyboard driver; the step ends
  // once both the press and the release of the key (`code`, as the driver gives it) wait in the
  // dialog thread's queue, so that the next step, or the end of the script, comes after the whole
  // key. The file list takes its choice on the release: a dialog that went idle between the two
  // would be left before the choice.
  CKeyedFilesView::Step Press(const char* name, WPARAM code) {
    return [this, name, code](HWND dialog) {
      const HWND focus = ::GetFocus() ? ::GetFocus() : dialog;
      if (recorded.insert(focus).second) dialogLogs.push_back(driver->Record(focus));
      ASSERT_TRUE(control->Set("keyboard.key", name)) << control->Error();
      const auto waiting = [code](UINT message) {
        MSG msg{};
        return ::PeekMessage(&msg, nullptr, message, message, PM_NOREMOVE) && msg.wParam == code;
      };
      for (int i = 0; i < 2000; ++i) {
        if (waiting(WM_KEYDOWN) && waiting(WM_KEYUP)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ADD_FAILURE() << "the key " << name << " did not reach the dialog whole";
    };
  }
  // The keys the recorded dialog windows took, in order.
  std::vector<WPARAM> DialogKeys() {
    std::vector<WPARAM> keys;
    for (const auto& log : dialogLogs)
      for (const platform::RecordedMessage& m : log->Entries())
        if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
    return keys;
  }

  CStorageInformation* storage = nullptr;
  std::unique_ptr<sim::Control> control;
  std::vector<std::shared_ptr<platform::MessageLog>> dialogLogs;
  std::set<HWND> recorded;
};

// Open (F8) shows the file manager on the user's setups; Down and Enter there open the second
// one, whose velocity is then the group's, under its own name. Save Data (F10) asks for the save,
// which writes the next data file of the template, and the Report page's button (F3, then F10)
// builds the report and shows it.
TEST_F(FileMenuByKeysOnHost, OpenSaveAndReportByTheKeys) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  const CString setups = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice);
  const CString extension = storage->GetSetupFileExtension();
  ASSERT_EQ(Utf8(extension), ".tps");
  // The setups as this instrument saves them: naming its module.
  ASSERT_EQ(instrument->GetInspectionFile()->GetGeneralInformationGroupValue()->SetDeviceModelName(
                _bstr_t(u"TSVR-M-PA16128")),
            S_OK);
  ASSERT_EQ(Group0()->SetMaterialVelocity(3240.0), S_OK);
  ASSERT_TRUE(view->SaveSetupFile(setups + u"Plate" + extension));
  ASSERT_EQ(Group0()->SetMaterialVelocity(5890.0), S_OK);
  ASSERT_TRUE(view->SaveSetupFile(setups + u"Weld" + extension));
  ASSERT_EQ(Group0()->SetMaterialVelocity(4000.0), S_OK);

  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  std::vector<std::u16string> captions;
  for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Storage", u"Open", u"Save Setup As", u"Save Data",
                                                   u"Save Mode", u"File Name"}));

  // Open, Down, Enter: the second setup of the list. The open setup is named apart from both
  // files, so that its name shows the load.
  instrument->SetInspectionFilePathAndFilename(setups + u"Before" + extension);
  view->script = {Opened(), Press("down", VK_DOWN), Press("enter", VK_RETURN)};
  view->step = 0;
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  driver->PumpUntilIdle();
  EXPECT_EQ(view->step, 3u) << "the dialog took every key";
  EXPECT_EQ(DialogKeys(), (std::vector<WPARAM>{VK_DOWN, VK_RETURN}));
  EXPECT_EQ(view->GetLastOpenFileStatus(), CVQDUTViewClass::EOpenFileStatus::eLoaded);
  EXPECT_DOUBLE_EQ(Group0()->GetMaterialVelocityValue(), 5890.0);
  EXPECT_EQ(Utf8(instrument->GetInspectionFilePathAndFilename()), Utf8(setups + u"Weld" + extension));
  EXPECT_FALSE(view->IsProbeDetectionSuspended()) << "the detection runs again";

  // Save Data with the inspection-data mode and the template Weld###.
  ASSERT_EQ(Package()->SetSaveMode(eUltrasoundSaveMode_InspectionData), S_OK);
  ASSERT_TRUE(view->SetFilenameTemplate(u"Weld###"));
  const CString data = storage->GetUserDataPath(CStorageInformation::eCurrentStorageDevice);
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  // The key asks the application's storage control, which has the view save (3624) as the
  // automation gateway does.
  instrument_test::TestStorageControl storageControl;
  storageControl.saveAnswer = S_OK;
  instrument->SetStorageControl(&storageControl);
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  EXPECT_EQ(storageControl.saveRequests, 1);
  view->SendMessage(3624, 0, 0);
  instrument->SetStorageControl(nullptr);
  EXPECT_TRUE(CFilenameUtil::IsFileExist(data + u"Weld001.tpd"));

  // The Report page's button.
  ASSERT_EQ(Package()->SetReportFilenameTemplate(_bstr_t(u"Rep###")), S_OK);
  view->messages.clear();
  ASSERT_NO_FATAL_FAILURE(keys.SubMenu(2));
  EXPECT_EQ(view->GetCurrentSubMenu(), 1);
  EXPECT_EQ(ControlCaption(view->GetParamControl(3)), u"Report");
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  EXPECT_TRUE(view->messages.empty()) << (view->messages.empty() ? "" : Utf8(view->messages[0]));
  const CString reports = storage->GetUserReportPath(CStorageInformation::eCurrentStorageDevice);
  ASSERT_EQ(view->pagesShown.size(), 1u);
  EXPECT_EQ(Utf8(view->pagesShown[0]), Utf8(reports + u"Rep001.htm"));

  for (const CString& c : view->compatibility) ADD_FAILURE() << "said: " << Utf8(c);
  EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << Utf8(r);
  for (const CString& m : view->messages) ADD_FAILURE() << "shown: " << Utf8(m);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A folder of the instrument's file system and everything below it.
void RemoveTree(const CString& folder) {
  WIN32_FIND_DATA found{};
  HANDLE search = ::FindFirstFile(folder + u"\\*", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const CString name(found.cFileName);
      if (name == u"." || name == u"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(folder + u"\\" + name);
      else
        ::DeleteFile(folder + u"\\" + name);
    } while (::FindNextFile(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectory(folder);
}

// The File page's first list offers, by name, the storage devices that answer now (on this host the
// card, the internal memory, the USB drive, and a second USB drive plugged in); choosing one by the keys makes it
// the current device, so the data go to its folder. Unplugged again, the view starts on the first
// device that answers.
TEST_F(FileMenuByKeysOnHost, TheStorageListOffersTheDevicesThatAnswerAndMovesTheFiles) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(storage->GetStorageDevice(), CStorageInformation::eStorageCard);
  ASSERT_TRUE(::CreateDirectory(u"\\Hard Disk2", nullptr));
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  CVQDControl* list = view->GetParamControl(0);
  std::vector<std::pair<std::u16string, unsigned long>> items;
  for (unsigned char i = 0; i < list->GetListItemQuantity(); ++i)
    items.emplace_back(std::u16string(static_cast<LPCTSTR>(list->GetStringValue(i))), list->GetListItemData(i));
  EXPECT_EQ(items, (std::vector<std::pair<std::u16string, unsigned long>>{
                       {u"Storage Card", 0}, {u"Internal Memory", 1}, {u"USB Storage", 3}, {u"USB Storage 2", 4}}));
  EXPECT_EQ(list->GetListSelection(), 0) << "the card, current";

  ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(0, 4));
  EXPECT_EQ(storage->GetStorageDevice(), CStorageInformation::eUSBStorage2);
  EXPECT_EQ(Utf8(storage->GetUserDataPath(CStorageInformation::eCurrentStorageDevice)), "\\Hard Disk2\\User\\Data\\");
  EXPECT_EQ(list->GetListItemData(list->GetListSelection()), 4u) << "the page shows the device chosen";

  RemoveTree(u"\\Hard Disk2");
  view->InitDisplayedStorageDevice();
  EXPECT_EQ(storage->GetStorageDevice(), CStorageInformation::eStorageCard);
  view->InitDisplayedStorageDevice();
  EXPECT_EQ(storage->GetStorageDevice(), CStorageInformation::eStorageCard) << "an answering device stays";
  for (const CString& m : view->messages) ADD_FAILURE() << "shown: " << Utf8(m);
}

// From the User menu: the Save Setup As shortcut shows the File page with only that button
// available; the Report shortcut shows the Report page whole.
TEST_F(FileMenuByKeysOnHost, TheUserMenuShortcutsToTheFilePages) {
  ITessivorPtr node = instrument->GetInspectionFile()->GetApplicationGroupValue()->GetTessivorGroupValue();
  while (node->GetUserMenuShortcutQtyValue() < 2) node->AddUserMenuShortcutValue();
  ASSERT_EQ(node->GetUserMenuShortcutValue(0)->SetAction(7), S_OK);  // "Save Setup As..."
  ASSERT_EQ(node->GetUserMenuShortcutValue(1)->SetAction(6), S_OK);  // "Report"

  view->OnHotKey(eMenu_User, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_File);
  EXPECT_EQ(view->GetCurrentSubMenu(), 0);
  EXPECT_EQ(view->GetCurrentParam(), 2);
  EXPECT_EQ(ControlCaption(view->GetParamControl(2)), u"Save Setup As");
  EXPECT_FALSE(view->GetParamControl(2)->IsReadOnly());
  for (int i : {0, 1, 3, 4, 5}) EXPECT_TRUE(view->GetParamControl(i)->IsReadOnly()) << "position " << i + 1;

  view->OnHotKey(eMenu_User, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_File);
  EXPECT_EQ(view->GetCurrentSubMenu(), 1);
  EXPECT_EQ(ControlCaption(view->GetParamControl(3)), u"Report");
  EXPECT_FALSE(view->GetParamControl(3)->IsReadOnly());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The letters of the front panel's digit keys, as printed on them: a key pressed n times gives its
// n-th letter.
constexpr const char* kKeyLetters[] = {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
constexpr const char* kDigitKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

struct SKeyPresses {
  const char* key;
  int presses;
};

// The keys and presses that type `text` (capitals and digits 2-9).
std::vector<SKeyPresses> KeypadPresses(const std::string& text) {
  std::vector<SKeyPresses> presses;
  for (char c : text) {
    for (int digit = 2; digit <= 9; ++digit) {
      const std::string letters = kKeyLetters[digit];
      const size_t at = c == '0' + digit ? letters.size() : letters.find(c);
      if (at == std::string::npos) continue;
      presses.push_back({kDigitKeys[digit], static_cast<int>(at) + 1});
      break;
    }
  }
  return presses;
}

WPARAM KeyCode(const std::string& name) {
  const sim::KeypadKey* key = sim::FindKeypadKey(name);
  return key ? key->virtualKey : 0;
}

class FileInformationByKeysOnHost : public FileMenuByKeysOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FileMenuByKeysOnHost::SetUp());
    // A document counts its changes once it belongs to the instrument's window.
    ASSERT_EQ(instrument->GetInspectionFile()->SetMainWnd(view), S_OK);
  }
  IGeneralInformationPtr Information() { return instrument->GetInspectionFile()->GetGeneralInformationGroupValue(); }
  IPreviewPtr Preview() { return instrument->GetInspectionFile()->GetPreviewGroupValue(); }
  using FileMenuByKeysOnHost::Utf8;
  static std::string Utf8(const _bstr_t& text) {
    return platform::ToUtf8(static_cast<const char16_t*>(text) ? static_cast<const char16_t*>(text) : u"");
  }
  struct SField {
    std::string name, value;
    long enable;
    bool operator==(const SField&) const = default;
  };
  SField DocumentField(ULONG n) {
    IGenInfoUserFieldPtr field = Information()->GetGenInfoUserFieldValue(n);
    return {Utf8(field->GetNameValue()), Utf8(field->GetValueValue()), field->GetEnableValue()};
  }
  SField PreviewField(ULONG n) {
    IPreviewUserFieldPtr field = Preview()->GetPreviewUserFieldValue(n);
    return {Utf8(field->GetNameValue()), Utf8(field->GetValueValue()), field->GetEnableValue()};
  }
  bool Modified() { return instrument->GetInspectionFile()->IsModifiedValue() != 0; }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  std::vector<std::string> ListItems(int position) {
    CVQDControl* list = view->GetParamControl(position);
    std::vector<std::string> items;
    for (unsigned char i = 0; i < list->GetListItemQuantity(); ++i) items.push_back(Utf8(list->GetStringValue(i)));
    return items;
  }
  // Text typed into the parameter at `position` by its function key, the digit keys and Enter. A
  // second letter of the key just pressed waits for the first to be taken.
  void TypeText(Keypad& keys, int position, const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(keys.Param(position));
    std::string last;
    for (const SKeyPresses& p : KeypadPresses(text)) {
      if (p.key == last) {
        driver->Advance(1100);
        driver->PumpUntilIdle();
      }
      for (int i = 0; i < p.presses; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key(p.key));
      last = p.key;
    }
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  }
  // Steps of the memo box's script: text typed by the digit keys, each letter's presses in a row.
  std::vector<CKeyedFilesView::Step> Typing(const std::string& text) {
    std::vector<CKeyedFilesView::Step> steps;
    for (const SKeyPresses& p : KeypadPresses(text))
      for (int i = 0; i < p.presses; ++i) steps.push_back(Press(p.key, KeyCode(p.key)));
    return steps;
  }
};

// The page lists the ten fields a new document has, the first seven named with the value "Name",
// the last three without a name (shown by their number), all left out of the report. A field
// chosen by the keys is shown; its name, value and report flag typed there land in the document and
// in its preview, and the document counts as modified.
TEST_F(FileInformationByKeysOnHost, TheUserFieldPageWritesTheChosenFieldOfTheDocument) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(instrument->GetInspectionFile()->ResetModifiedFlag(), S_OK);
  view->OnHotKey(eMenu_File, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Field", u"Enable", u"Name", u"Value", u"", u""}));
  EXPECT_EQ(ListItems(0), (std::vector<std::string>{"Contractor", "Technician", "Customer", "Project", "Site",
                                                    "Part Number", "Procedure", "8", "9", "10"}));
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 0);
  EXPECT_FALSE(view->GetParamControl(1)->GetToggleValue());
  EXPECT_EQ(Utf8(view->GetParamControl(2)->GetStringValue()), "Contractor");
  EXPECT_EQ(Utf8(view->GetParamControl(3)->GetStringValue()), "Name");
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-file-user-field-page.png");

  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 5));
  EXPECT_EQ(view->GetSelectedUserField(), 5u);
  EXPECT_EQ(Utf8(view->GetParamControl(2)->GetStringValue()), "Part Number");
  EXPECT_EQ(Utf8(view->GetParamControl(3)->GetStringValue()), "Name");
  EXPECT_FALSE(Modified()) << "choosing a field changes nothing";

  // The eighth field, unnamed: a name, a value and the report flag by the keys.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 7));
  EXPECT_EQ(Utf8(view->GetParamControl(2)->GetStringValue()), "");
  ASSERT_NO_FATAL_FAILURE(TypeText(keys, 2, "WELD"));
  EXPECT_EQ(DocumentField(7), (SField{"WELD", "", 0}));
  EXPECT_TRUE(Modified());
  ASSERT_NO_FATAL_FAILURE(TypeText(keys, 3, "A7"));
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_EQ(DocumentField(7), (SField{"WELD", "A7", 1}));
  EXPECT_EQ(PreviewField(7), (SField{"WELD", "A7", 1})) << "a preview-only open shows the field too";
  EXPECT_EQ(ListItems(0)[7], "WELD");
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 7);
  // The others stay as they were.
  EXPECT_EQ(DocumentField(0), (SField{"Contractor", "Name", 0}));
  EXPECT_EQ(DocumentField(8), (SField{"", "", 0}));
  EXPECT_EQ(PreviewField(6), (SField{"Procedure", "Name", 0}));

  // Off again; the page, opened anew, shows the field as the document holds it.
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_EQ(DocumentField(7).enable, 0);
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  view->OnHotKey(eMenu_File, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 7);
  EXPECT_EQ(Utf8(view->GetParamControl(2)->GetStringValue()), "WELD");
  EXPECT_EQ(Utf8(view->GetParamControl(3)->GetStringValue()), "A7");
  for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << Utf8(r);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A document read from a file holds the user fields the file has: the page offers those, the choice
// kept within them; with none, the page has nothing to edit.
TEST_F(FileInformationByKeysOnHost, ThePageOffersTheFieldsTheDocumentHas) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_File, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 8));
  IGeneralInformationPtr information = Information();
  while (information->GetGenInfoUserFieldQtyValue() > 3) ASSERT_EQ(information->RemoveGenInfoUserField(3), S_OK);
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  view->OnHotKey(eMenu_File, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(ListItems(0), (std::vector<std::string>{"Contractor", "Technician", "Customer"}));
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 2) << "the last one the document has";
  EXPECT_EQ(Utf8(view->GetParamControl(2)->GetStringValue()), "Customer");
  // A field the document no longer has is written nowhere.
  view->OnUserFieldNameTextChange(5, u"GONE");
  EXPECT_EQ(information->GetGenInfoUserFieldQtyValue(), 3u);

  while (information->GetGenInfoUserFieldQtyValue() > 0) ASSERT_EQ(information->RemoveGenInfoUserField(0), S_OK);
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  view->OnHotKey(eMenu_File, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(Captions(), (std::vector<std::u16string>(CVQDViewClass::kParams, u"")));
  for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << Utf8(r);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// Edit Notes and Edit Header open the memo box on the document's text; the text typed there is
// written (and mirrored into the preview) only when the user keeps the changes on closing (Home,
// then Yes); No leaves the document as it was.
TEST_F(FileInformationByKeysOnHost, TheNotesPageWritesWhatTheMemoKeeps) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(instrument->GetInspectionFile()->ResetModifiedFlag(), S_OK);
  view->OnHotKey(eMenu_File, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Edit Notes", u"Edit Header", u"", u"", u"", u""}));
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-file-notes-page.png");

  struct Case {
    const char* what;
    int position;
    const char* typed;
    const char* answer;  // the key that answers "Do you want to save changes?"
    const char* notes;
    const char* header;
    bool modified;
  } const cases[] = {
      {"notes kept", 0, "DAY", "enter", "DAY", "", true},
      {"notes dropped", 0, "JOB", "escape", "DAY", "", false},
      {"header kept", 1, "JOB", "enter", "DAY", "JOB", true},
      {"header dropped", 1, "WAX", "escape", "DAY", "JOB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(instrument->GetInspectionFile()->ResetModifiedFlag(), S_OK);
    // The memo opens with the whole text selected: what is typed replaces it.
    view->script = Typing(c.typed);
    view->script.push_back(Press("home", VK_HOME));
    view->script.push_back(Press(c.answer, KeyCode(c.answer)));
    view->step = 0;
    ASSERT_NO_FATAL_FAILURE(keys.Param(c.position));
    driver->PumpUntilIdle();
    EXPECT_EQ(view->step, view->script.size()) << "the memo and its question took every key";
    EXPECT_EQ(Utf8(Information()->GetNotesValue()), c.notes);
    EXPECT_EQ(Utf8(Information()->GetHeaderValue()), c.header);
    EXPECT_EQ(Utf8(Preview()->GetNotesValue()), c.notes);
    EXPECT_EQ(Utf8(Preview()->GetHeaderValue()), c.header);
    EXPECT_EQ(Modified(), c.modified);
  }
  for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << Utf8(r);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The report built from the Report page quotes the enabled user fields (and only those), the
// header and the notes when the print setup includes them.
TEST_F(FileInformationByKeysOnHost, TheReportQuotesTheEnabledFieldsTheHeaderAndTheNotes) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IGeneralInformationPtr information = Information();
  IGenInfoUserFieldPtr inspector = information->GetGenInfoUserFieldValue(1);
  ASSERT_EQ(inspector->SetValue(_bstr_t(u"Ada Quill")), S_OK);
  ASSERT_EQ(inspector->SetEnable(1), S_OK);
  // Disabled: not in the report.
  ASSERT_EQ(information->GetGenInfoUserFieldValue(2)->SetValue(_bstr_t(u"Hidden Works")), S_OK);
  ASSERT_EQ(information->SetNotes(_bstr_t(u"Root pass ground flush")), S_OK);
  ASSERT_EQ(information->SetHeader(_bstr_t(u"North Yard Line 4")), S_OK);
  IReportPrintSetupPtr print =
      instrument->GetInspectionFile()->GetTessivorPointerValue()->GetReportPrintSetupGroupValue();
  ASSERT_EQ(print->SetIncludeUserField(1), S_OK);
  ASSERT_EQ(print->SetIncludeNote(1), S_OK);
  ASSERT_EQ(Package()->SetReportFilenameTemplate(_bstr_t(u"Rep###")), S_OK);

  view->OnHotKey(eMenu_File, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  ASSERT_EQ(view->pagesShown.size(), 1u);
  FILE* page = _wfopen(view->pagesShown[0], u"rb");
  ASSERT_TRUE(page);
  std::string text;
  for (char chunk[4096]; const size_t n = fread(chunk, 1, sizeof chunk, page);) text.append(chunk, n);
  fclose(page);
  for (const char* quoted : {"Technician", "Ada Quill", "Root pass ground flush", "North Yard Line 4"})
    EXPECT_NE(text.find(quoted), std::string::npos) << quoted;
  EXPECT_EQ(text.find("Hidden Works"), std::string::npos);
  for (const CString& m : view->messages) ADD_FAILURE() << "shown: " << Utf8(m);
}

// From the User menu: the User Field shortcut (13) and the Notes shortcut (15) show their pages
// whole, the first parameter current.
TEST_F(FileInformationByKeysOnHost, TheUserMenuShortcutsToTheUserFieldAndNotesPages) {
  ITessivorPtr node = instrument->GetInspectionFile()->GetApplicationGroupValue()->GetTessivorGroupValue();
  while (node->GetUserMenuShortcutQtyValue() < 2) node->AddUserMenuShortcutValue();
  ASSERT_EQ(node->GetUserMenuShortcutValue(0)->SetAction(13), S_OK);
  ASSERT_EQ(node->GetUserMenuShortcutValue(1)->SetAction(15), S_OK);
  const struct {
    eSubMenu slot;
    int32_t subMenu;
    std::vector<std::u16string> captions;
  } cases[] = {
      {eSubMenu_1, 3, {u"Field", u"Enable", u"Name", u"Value", u"", u""}},
      {eSubMenu_2, 4, {u"Edit Notes", u"Edit Header", u"", u"", u"", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subMenu);
    view->OnHotKey(eMenu_User, c.slot, eParam_1, false);
    driver->PumpUntilIdle();
    EXPECT_EQ(view->GetCurrentMenu(), eMenu_File);
    EXPECT_EQ(view->GetCurrentSubMenu(), c.subMenu);
    EXPECT_EQ(view->GetCurrentParam(), 0);
    EXPECT_EQ(Captions(), c.captions);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(view->GetParamControl(i)->IsReadOnly()) << "position " << i + 1;
  }
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
