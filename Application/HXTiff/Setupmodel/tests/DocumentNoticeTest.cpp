// The modification notice: the main window hears when a document becomes modified, and when its
// flag is reset; a worker that changes a value never waits for the window's thread.
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "Application/HXTiff/Setupmodel/HXTIFF50.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Application/HXTiff/Setupmodel/tests/NoticeFixture.h"

namespace document_test {
namespace {

class DocumentNotice : public NoticedDocument {
 protected:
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

// An opened file copied into a document that tells its window: the flag and the notices are
// those of the copy that gives every value through its setter.
TEST_F(DocumentNotice, ACopyOfAnOpenedFileIsToldAsTheSettersTellIt) {
  IHXTIFF50Ptr source = Memory(E_HXTIFF_FILE_TYPE_UT);
  ISetupPtr setup = source->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 2) setup->AddGroupUTValue();
  for (ULONG g = 0; g < 2; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() < 4) group->AddContextValue();
    for (ULONG c = 0; c < 4; ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      ASSERT_EQ(context->SetScaleFactor(static_cast<USHORT>(100 + c)), S_OK);
      if (c % 2) {
        ASSERT_EQ(context->RemoveGate(0), S_OK);
      }
      IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
      while (tcg->GetTCGPointQtyValue() > 4 * c) ASSERT_EQ(tcg->RemoveTCGPoint(0), S_OK);
      if (tcg->GetTCGPointQtyValue()) {
        ASSERT_EQ(tcg->GetTCGPointValue(0)->SetGain(6.0 + g), S_OK);
      }
    }
  }
  ASSERT_EQ(Save(source, kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK) << platform::ToUtf8(Described());

  struct Restore {
    ~Restore() { hxtiff::CHXTGroupBase::SetDirectCopies(true); }
  } restore;
  auto told = [&](bool direct) {
    hxtiff::CHXTGroupBase::SetDirectCopies(direct);
    IHXTIFF50Ptr copy = Notifying();
    IHXTIFF50Ptr opened = Reopen(kFirst, E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(opened->Transfert(copy, 0), S_OK) << platform::ToUtf8(Described());
    return std::make_pair(Modified(copy), Notices());
  };
  const auto direct = told(true);
  EXPECT_EQ(direct, told(false));
  EXPECT_EQ(direct.first, 1);
  EXPECT_EQ(direct.second, 1u) << "the first change is told, once";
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
