// The File menu's setup buttons of the phased-array view on the device host: the setup saved under
// the name the file manager gives, locked when asked, and opened again through the file manager;
// the probe detection waits while the file manager is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Filedesk/FilterInfo.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Kernel/Files.h"

namespace sonoviewstest {
namespace {

// A view whose file manager answers as a test tells it.
class CFilesView : public CPAMainView {
 public:
  using CPAMainView::OnLoadSetupClick;
  using CPAMainView::OnSaveSetupFileAsClick;
  using CPAMainView::SaveSetupFile;
  CString picked;
  int result = 1, lock = 0;
  std::vector<std::string> extensions;
  CString proposed;
  bool detectionSuspended = false;
  CString ChooseIndicationTableFile() override { return picked; }
  // What the check of a loaded file says, kept instead of shown.
  std::vector<CString> compatibility;
  void ShowCompatibilityMessage(const CString& text) override { compatibility.push_back(text); }
  int OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) override {
    Note(filters, count);
    *chosen = picked;
    return result;
  }
  int SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& name, CString* chosen,
                     int* locked) override {
    Note(filters, count);
    proposed = name;
    *chosen = picked;
    *locked = lock;
    return result;
  }

 private:
  void Note(stFilterInfo* filters, unsigned long count) {
    extensions.clear();
    for (unsigned long i = 0; i < count; ++i)
      extensions.push_back(platform::ToUtf8(static_cast<LPCTSTR>(filters[i].strExtensions)));
    detectionSuspended = IsProbeDetectionSuspended();
  }
};

using FilesViewOnHost = MainViewOnHost<CFilesView, Module::PhasedArray>;

class SetupFilesOnHost : public FilesViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FilesViewOnHost::SetUp());
    instrument->SetHxtiffFileVersion();
  }
  IGroupUTPtr Group0() { return instrument->GetInspectionFile()->GetGroupUTPointerValue(0); }
};

TEST_F(SetupFilesOnHost, TheSetupSavedAsANameOpensAgain) {
  CStorageInformation* storage = view->GetStorageInformation();
  ASSERT_TRUE(storage);
  const CString setupExtension = storage->GetSetupFileExtension();
  const CString folder = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice);
  ::CreateDirectory(CString(u"\\Storage Card\\User"), nullptr);
  ::CreateDirectory(folder, nullptr);
  const CString path = folder + u"Kept" + setupExtension;
  ASSERT_EQ(Group0()->SetMaterialVelocity(5123.0), S_OK);
  IUTViewPtr settings = instrument->GetInspectionFile()->GetUTViewPointerValue(0);
  ASSERT_EQ(settings->SetDataCursorLinkState(eDataCursorLinkState_Auto), S_OK);

  // Saved as Kept, locked.
  view->picked = path;
  view->lock = 1;
  view->OnSaveSetupFileAsClick();
  EXPECT_EQ(view->extensions, (std::vector<std::string>{platform::ToUtf8(static_cast<LPCTSTR>(setupExtension))}));
  EXPECT_TRUE(view->detectionSuspended);
  EXPECT_FALSE(view->IsProbeDetectionSuspended()) << "the detection runs again";
  const DWORD attributes = ::GetFileAttributes(path);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the setup was saved";
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "and locked";

  // Another velocity, then the file manager closed without a choice: nothing is opened.
  ASSERT_EQ(Group0()->SetMaterialVelocity(3000.0), S_OK);
  ASSERT_EQ(settings->SetDataCursorLinkState(eDataCursorLinkState_None), S_OK);
  ASSERT_EQ(view->GetAutoLinkCursor(), 0);
  view->result = 0;
  view->OnLoadSetupClick();
  EXPECT_DOUBLE_EQ(Group0()->GetMaterialVelocityValue(), 3000.0);
  // Kept chosen: the setup saved is the one in use again.
  view->result = 1;
  view->OnLoadSetupClick();
  EXPECT_EQ(view->extensions, (std::vector<std::string>{platform::ToUtf8(static_cast<LPCTSTR>(setupExtension)),
                                                        platform::ToUtf8(static_cast<LPCTSTR>(storage->GetDataFileExtension()))}));
  EXPECT_TRUE(view->detectionSuspended);
  EXPECT_FALSE(view->IsProbeDetectionSuspended());
  EXPECT_EQ(view->GetLastOpenFileStatus(), CVQDUTViewClass::EOpenFileStatus::eLoaded);
  EXPECT_DOUBLE_EQ(Group0()->GetMaterialVelocityValue(), 5123.0);
  // The file's Auto link went to the scans, which follow the reference first.
  EDataCursorLinkState state = eDataCursorLinkState_Invalid;
  ASSERT_EQ(instrument->GetInspectionFile()->GetUTViewPointerValue(0)->GetDataCursorLinkState(&state), S_OK);
  EXPECT_EQ(state, eDataCursorLinkState_Auto);
  EXPECT_EQ(view->GetAutoLinkCursor(), 1);
  EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The indication table goes where the file manager says, with its extension added; leaving the
// dialog exports nothing.
TEST_F(SetupFilesOnHost, TheIndicationTableIsExportedWhereTheFileManagerSays) {
  CStorageInformation* storage = view->GetStorageInformation();
  ASSERT_TRUE(storage);
  const CString folder = storage->GetUserIndicationTablePath(CStorageInformation::eCurrentStorageDevice);
  ::CreateDirectory(CString(u"\\Storage Card\\User"), nullptr);
  ::CreateDirectory(folder, nullptr);
  ASSERT_EQ(view->AddIndication(0), eSaveScreenShotError_None);
  view->picked.Empty();
  view->OnExportIndicationTableClick();
  const CString expected = folder + u"Weld" + storage->GetIndicationTableFileExtension();
  EXPECT_EQ(::GetFileAttributes(expected), INVALID_FILE_ATTRIBUTES);
  view->picked = folder + u"Weld";
  view->OnExportIndicationTableClick();
  EXPECT_NE(::GetFileAttributes(expected), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(view->messages.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
