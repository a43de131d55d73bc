// The container's wiring to the instrument's event manager and the acquisition: the pause and
// resume codes, their notifications to the inspection control's sinks, the end of a setup load
// reaching the storage control's sinks, and the rebinding of a mode switch.
#include <gtest/gtest.h>

#include "Application/Viewbroker/CStorageControl.h"
#include "Application/Viewbroker/tests/GatewayFixture.h"
#include "Platform/Kernel/Clock.h"

namespace viewbroker_test {
namespace {

using Calls = std::vector<std::string>;
using Caster = CViewbrokerContainer::Caster;

// The instrument's manager with its own event first, as the instrument container makes it.
class CManager : public Caster {
 public:
  CManager() { loadCompleted = RegisterEvent(); }
  DWORD loadCompleted;
};

TEST_F(GatewayTest, TheCodesAreRegisteredOnceAndTheirNotificationsReachTheSinks) {
  CManager manager;
  Bind();
  container->SetStdAsynchronousEventManager(&manager, nullptr);
  container->SetStdAsynchronousEventManager(&manager, nullptr);
  EXPECT_EQ(container->GetPausedCode(), 2u) << "after the manager's own event";
  EXPECT_EQ(container->GetUnpausedCode(), 3u);
  iu::IInspectionControl* again = nullptr;
  container->GetInspectionControlInterface(&again);  // subscribes again: still one pair
  EXPECT_EQ(again, inspection);
  again->Release();

  platform::ComObject<CSink>* sink = nullptr;
  Advise(inspection, iu::IID_IInspectionControlEvents, sink, "client");
  manager.Fire(container->GetPausedCode(), 0, 0);
  manager.Fire(container->GetUnpausedCode(), 0, 0);
  ASSERT_TRUE(heard.WaitFor(2));
  container->SetStdAsynchronousEventManager(nullptr, nullptr);
  EXPECT_EQ(heard.Items(), (Calls{"client:AcquisitionPaused", "client:AcquisitionStarted"}));
}

// A mode switch unwires and wires the same container again: the removed codes are given up, the
// manager gives new ones, and the notifications still arrive.
TEST_F(GatewayTest, AModeSwitchRegistersFreshCodesThatStillReachTheSinks) {
  CManager manager;
  Bind();
  container->SetStdAsynchronousEventManager(&manager, nullptr);
  const unsigned long oldPaused = container->GetPausedCode();
  container->SetStdAsynchronousEventManager(nullptr, nullptr);
  container->Uninitialize();
  EXPECT_EQ(container->GetPausedCode(), 0u);
  EXPECT_EQ(container->GetUnpausedCode(), 0u);

  Bind();
  container->SetStdAsynchronousEventManager(&manager, nullptr);
  EXPECT_EQ(container->GetPausedCode(), 4u);
  EXPECT_EQ(container->GetUnpausedCode(), 5u);
  platform::ComObject<CSink>* sink = nullptr;
  Advise(inspection, iu::IID_IInspectionControlEvents, sink, "client");
  manager.Fire(static_cast<DWORD>(oldPaused), 0, 0);  // gone: reaches nobody
  manager.Fire(container->GetPausedCode(), 0, 0);
  ASSERT_TRUE(heard.WaitFor(1));
  container->SetStdAsynchronousEventManager(nullptr, nullptr);
  EXPECT_EQ(heard.Items(), Calls{"client:AcquisitionPaused"});
}

TEST_F(GatewayTest, EveryGetAddsOneReferenceThatTheContainerOutlives) {
  struct Case {
    const char* what;
    IUnknown* object;
  } cases[] = {{"inspection", inspection}, {"storage", storage}, {"settings", settings}, {"gateway", gateway},
               {"readings", readings}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The container's own and the fixture's: two; one more while held here.
    EXPECT_EQ(c.object->AddRef(), 3u);
    EXPECT_EQ(c.object->Release(), 2u);
  }
}

TEST_F(GatewayTest, DestroyingTheContainerAfterUnwiringLeavesTheOldManagerAlone) {
  {
    CManager manager;
    container->SetStdAsynchronousEventManager(&manager, nullptr);
    container->SetStdAsynchronousEventManager(nullptr, nullptr);
  }
  container.reset();  // would reach the destroyed manager if it still knew it
  SUCCEED();
}

// ---- the end of a setup load --------------------------------------------------------------

class LoadCompletionTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    Bind();
    container->SetStdAsynchronousEventManager(&manager, nullptr);
    ASSERT_EQ(storage->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended)), S_OK);
  }
  void TearDown() override {
    container->SetStdAsynchronousEventManager(nullptr, nullptr);
    container->Uninitialize();
    extended->Release();
    GatewayTest::TearDown();
  }

  platform::ManualClock clock;
  CManager manager;
  iu::IStorageControlEx* extended = nullptr;
};

TEST_F(LoadCompletionTest, WithoutAnExtensionTheCompletionIsToldAtOnce) {
  ASSERT_EQ(extended->RegisterToLoadSetupCompleted(static_cast<LONG>(manager.loadCompleted)), S_OK);
  platform::ComObject<CSink>* sink = nullptr;
  Advise(storage, iu::IID_IStorageControlEvents, sink, "client");
  manager.Fire(manager.loadCompleted, 0, 0);
  ASSERT_TRUE(heard.WaitFor(1));
  EXPECT_EQ(heard.Items(), Calls{"client:LoadSetupCompleted"});
}

TEST_F(LoadCompletionTest, AManagedLoadIsReadyFirstAndCompletesOnTheExtensionsWord) {
  ASSERT_EQ(extended->RegisterToLoadSetupCompleted(static_cast<LONG>(manager.loadCompleted)), S_OK);
  platform::ComObject<CSink>* sink = nullptr;
  Advise(storage, iu::IID_IStorageControlEvents, sink, "extension");
  ASSERT_EQ(storage->RequestManageLoadSetupCompleted(), S_OK);
  manager.Fire(manager.loadCompleted, 0, 0);
  ASSERT_TRUE(heard.WaitFor(1));
  EXPECT_EQ(heard.Items(), Calls{"extension:LoadSetupReady"}) << "held back until the extension is ready";
  EXPECT_EQ(storage->ExtensionInitOnLoadSetupIsCompleted(), S_OK);
  ASSERT_TRUE(heard.WaitFor(2));
  EXPECT_EQ(heard.Items(), (Calls{"extension:LoadSetupReady", "extension:LoadSetupCompleted"}));

  // An extension that never answers holds the completion back for ten seconds at most.
  manager.Fire(manager.loadCompleted, 0, 0);
  ASSERT_TRUE(heard.WaitFor(3));
  // Both wait on the clock: the manager's worker and the storage control's ready waiter.
  ASSERT_TRUE(clock.WaitForSleepers(2));
  clock.Advance(CStorageControl::kReadyWaitMs - 1);
  EXPECT_EQ(heard.Items().size(), 3u);
  clock.Advance(1);
  ASSERT_TRUE(heard.WaitFor(4));
  EXPECT_EQ(heard.Items().back(), "extension:LoadSetupCompleted");
}

TEST_F(LoadCompletionTest, TheSubscriptionNeedsAManagerAndFollowsIt) {
  container->SetStdAsynchronousEventManager(nullptr, nullptr);
  EXPECT_EQ(extended->RegisterToLoadSetupCompleted(1), E_POINTER);
  const LeftError error = TakeError();
  EXPECT_EQ(error.description, u"Invalid pointer");
  EXPECT_EQ(error.source, ClsidText(iu::CLSID_StorageControl));

  // The code given on one manager moves with the storage control to the next one.
  CManager other;
  container->SetStdAsynchronousEventManager(&other, nullptr);
  ASSERT_EQ(extended->RegisterToLoadSetupCompleted(static_cast<LONG>(other.loadCompleted)), S_OK);
  container->SetStdAsynchronousEventManager(&manager, nullptr);
  platform::ComObject<CSink>* sink = nullptr;
  Advise(storage, iu::IID_IStorageControlEvents, sink, "client");
  other.Fire(other.loadCompleted, 0, 0);  // left behind
  manager.Fire(manager.loadCompleted, 0, 0);
  ASSERT_TRUE(heard.WaitFor(1));
  container->SetStdAsynchronousEventManager(nullptr, nullptr);
  EXPECT_EQ(heard.Items(), Calls{"client:LoadSetupCompleted"});
}

}  // namespace
}  // namespace viewbroker_test
