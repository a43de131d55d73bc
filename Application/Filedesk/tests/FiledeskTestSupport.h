// What the file-dialog tests share: a fresh root with the staged image (its preview templates),
// the setup classes served by the test program, the test driver on its manual clock, a screen,
// and an owner window that runs one step of a script each time a modal loop goes idle (the file
// dialog's or that of a box it shows), so that keys and answers come in the order a user gives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Filedesk/CFiledeskBase.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/CInputDlg.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"

// Texts in failure messages.
inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << CStringA(text).GetString() << '"'; }

namespace filedesk_test {

using Step = dialogkit_test::CScriptOwner::Step;
using Steps = std::vector<Step>;

constexpr unsigned long kVersion = 0x01080004;
constexpr unsigned long kOlderVersion = 0x01070000;
constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
constexpr char16_t kTemp[] = u"\\Temp\\";

inline Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline void Put(const CString& path, const std::string& bytes = "x") {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << CStringA(path).GetString();
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// The start of a file, or "<absent>".
inline std::string Read(const CString& path) {
  HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<absent>";
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

inline bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Compares the screen with the golden picture of that name, pixel for pixel; with
// FILEDESK_UPDATE_GOLDEN set, writes it as the golden one instead.
inline void ExpectGoldenScreen(const platform::Surface& screen, const std::string& name) {
  const std::string path = std::string(FILEDESK_GOLDEN_DIR) + "/" + name;
  if (std::getenv("FILEDESK_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::SavePng(screen, path));
    return;
  }
  platform::SurfacePtr expected = platform::LoadPng(path);
  ASSERT_NE(expected, nullptr) << path;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, screen);
  EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y << ")";
}

class FiledeskTest : public dialogkit_test::UiTest {
 protected:
  FiledeskTest() {
    std::string error;
    EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    EXPECT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    CMessagesWrapper::SetMessagesColorScheme(0);
  }
  ~FiledeskTest() override { platform::ThisModule().RevokeClassObjects(); }

  // A step that compares the screen, once everything is painted, with a golden picture.
  Step Golden(const char* name) {
    return [this, name](HWND hwnd) {
      ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      ExpectGoldenScreen(*m_screen, name);
    };
  }

  // A setup file of the kind, version and lock flag; `group` ultrasound channels for a preview.
  static void MakeSetup(const CString& path, E_HXTIFF_FILE_TYPE kind = E_HXTIFF_FILE_TYPE_UT,
                        unsigned long version = kVersion, bool locked = false) {
    IHXTIFF50Ptr document;
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(version, E_HXTIFF_MODE_MEMORY, kind, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    document->GetPreviewGroupValue()->SetIsSetupLock(locked ? 1 : 0);
    hxtiff::SaveRequest request;
    request.fileName = path.GetString();
    request.version = version;
    request.fileType = kind;
    ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK) << CStringA(path).GetString();
  }

  static stFilterInfo Filter(const CString& extensions, const CString& folder, int kind = eFileKind_Setup,
                             int preview = ePreviewKind_NotAvailable, const CString& provided = CString(),
                             int activation = eActivation_Open, int switchFolder = 1) {
    stFilterInfo filter;
    filter.strExtensions = extensions;
    filter.strUserFolder = folder;
    filter.strProvidedFolder = provided;
    filter.eFileKind = kind;
    filter.ePreviewKind = preview;
    filter.eActivation = activation;
    filter.bSwitchFolder = switchFolder;
    return filter;
  }

  // Steps of the script.
 public:
  Step Wait(uint64_t milliseconds) {
    return [this, milliseconds](HWND) { m_driver.Clock().Advance(milliseconds); };
  }
  // The dialog's own activation timer has run and the list takes keys.
  Step Opened() { return Wait(CFiledeskBase::kActivationDelay); }
  // Notes the text of the box that is up ("(no box)" when none) and presses `key` on it.
  Step Answer(BYTE key) {
    return [this, key](HWND hwnd) {
      auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(hwnd));
      asked.push_back(box ? std::u16string(box->GetMessage().GetString()) : u"(no box)");
      if (box) dialogkit_test::Press(key);
    };
  }
  // Types `code` into the input box that is up and presses Enter.
  Step EnterCode(const char16_t* code) {
    return [this, code](HWND hwnd) {
      auto* box = dynamic_cast<CInputDlg*>(CWnd::FromHandlePermanent(hwnd));
      asked.push_back(box ? std::u16string(box->GetMessage().GetString()) : u"(no input box)");
      if (!box) return;
      ::SetWindowText(::GetDlgItem(hwnd, CInputDlg::kEditId), code);
      dialogkit_test::Press(VK_RETURN);
    };
  }
  // Runs `look` on the file dialog whose loop went idle.
  Step Look(std::function<void(CFiledeskBase&)> look) {
    return [look](HWND hwnd) {
      auto* dialog = dynamic_cast<CFiledeskBase*>(CWnd::FromHandlePermanent(hwnd));
      ASSERT_NE(dialog, nullptr) << "no file dialog is up";
      look(*dialog);
    };
  }
 protected:
  // The texts of the file list, in list order.
  static std::vector<std::u16string> Listed(CFiledeskBase& dialog) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < dialog.FileList().GetItemCount(); ++i) {
      texts.push_back(dialog.FileList().GetItemText(i, 0).GetString());
    }
    return texts;
  }

  // Arguments every entry takes.
  CString keys[12];
  CString toggle1[2] = {u"On", u"Off"};
  CString toggle2[2] = {u"On", u"Off"};
  EMouseMode mouse = eMouseMode_Normal;
  ePackageSchemeSet scheme = ePackageSchemeSet_Blue;
  unsigned char schemeIndex = 0;
  void* keypad = nullptr;
  unsigned long version = kVersion;
  CString temp = kTemp;
  CString templates = kTemplates;

  std::vector<std::u16string> asked;
};

}  // namespace filedesk_test
