// The modification notice: the main window hears when a document becomes modified, and when its
// flag is reset; a worker that changes a value never waits for the window's thread.
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "Application/HXTiff/Setupmodel/HXTIFF50.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace document_test {
namespace {

class DocumentNotice : public Document {
 protected:
  void SetUp() override {
    Document::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = u"DocumentNoticeTest";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow(u"DocumentNoticeTest", u"main", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(hwnd, nullptr);
    mainWnd.Attach(hwnd);
    log = driver.Record(hwnd);
  }
  void TearDown() override {
    HWND hwnd = mainWnd.Detach();
    DestroyWindow(hwnd);
    Document::TearDown();
  }

  IHXTIFF50Ptr Notifying(E_HXTIFF_NOTIFY_ON_MODIFICATION notify = E_NOTIFY_ON_MODIFICATION, bool withWindow = true) {
    IHXTIFF50Ptr root;
    EXPECT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(root->InitHXTIFF(vectors::kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, notify, 0, 0), S_OK);
    if (withWindow) {
      EXPECT_EQ(root->SetMainWnd(&mainWnd), S_OK);
    }
    EXPECT_EQ(root->CreateStandardTree(), S_OK);
    driver.PumpUntilIdle();
    log->Clear();
    return root;
  }
  size_t Notices() {
    driver.PumpUntilIdle();
    return log->Count(kDocumentModifiedMessage);
  }
  static LONG Modified(IHXTIFF50* root) {
    LONG modified = -1;
    root->IsModified(&modified);
    return modified;
  }

  platform::WindowTestDriver driver{&clock};
  CWnd mainWnd;
  std::shared_ptr<platform::MessageLog> log;
};

TEST_F(DocumentNotice, TheWindowHearsTheFirstChangeAndEveryReset) {
  IHXTIFF50Ptr document = Notifying();
  ISetupPtr setup = document->GetSetupGroupValue();
  EXPECT_EQ(Modified(document), 0);  // building the defaults changed nothing
  EXPECT_EQ(Notices(), 0u);

  ASSERT_EQ(setup->SetCurrentGroup(5), S_OK);
  EXPECT_EQ(Modified(document), 1);
  EXPECT_EQ(Notices(), 1u);
  EXPECT_EQ(log->Last(kDocumentModifiedMessage).wParam, 0u);
  EXPECT_EQ(log->Last(kDocumentModifiedMessage).lParam, 0);
  ASSERT_EQ(setup->SetCurrentGroup(6), S_OK);
  EXPECT_EQ(Notices(), 1u);  // still modified: nothing new to tell

  ASSERT_EQ(IHXTGroupPtr(document)->SetModified(0), S_OK);
  EXPECT_EQ(Notices(), 1u);
  ASSERT_EQ(setup->SetCurrentGroup(7), S_OK);
  EXPECT_EQ(Notices(), 2u);

  ASSERT_EQ(document->ResetModifiedFlag(), S_OK);
  EXPECT_EQ(Modified(document), 0);
  EXPECT_EQ(Notices(), 3u);
  ASSERT_EQ(document->ResetModifiedFlag(), S_OK);
  EXPECT_EQ(Notices(), 4u);
}

TEST_F(DocumentNotice, WithoutTheOptionTheStateIsKeptUntold) {
  IHXTIFF50Ptr document = Notifying(E_DONT_NOTIFY_ON_MODIFICATION);
  ASSERT_EQ(document->GetSetupGroupValue()->SetCurrentGroup(5), S_OK);
  EXPECT_EQ(Modified(document), 1);
  EXPECT_EQ(Notices(), 0u);
  // A reset is told whatever the option.
  ASSERT_EQ(document->ResetModifiedFlag(), S_OK);
  EXPECT_EQ(Notices(), 1u);
}

TEST_F(DocumentNotice, WithoutAMainWindowNothingIsRecorded) {
  IHXTIFF50Ptr document = Notifying(E_NOTIFY_ON_MODIFICATION, false);
  ASSERT_EQ(document->GetSetupGroupValue()->SetCurrentGroup(5), S_OK);
  EXPECT_EQ(Modified(document), 0);
  EXPECT_EQ(Notices(), 0u);
}

TEST_F(DocumentNotice, AWorkerThatChangesAValueDoesNotWaitForTheWindow) {
  IHXTIFF50Ptr document = Notifying();
  ISetupPtr setup = document->GetSetupGroupValue();
  std::promise<HRESULT> changed;
  std::future<HRESULT> result = changed.get_future();
  // The window's thread waits for the worker without serving its queue.
  std::thread worker([&] { changed.set_value(setup->SetCurrentGroup(9)); });
  const bool done = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(done) << "the worker waited for the window's thread";
  driver.PumpUntilIdle();  // lets a blocked worker go before it is joined
  worker.join();
  if (done) {
    EXPECT_EQ(result.get(), S_OK);
  }
  EXPECT_EQ(Notices(), 1u);
  EXPECT_EQ(Modified(document), 1);
}

}  // namespace
}  // namespace document_test
