#include "System/Interface/Setuplinks/tests/LinkFixture.h"

#include "Platform/Com/ComModule.h"
#include "Platform/Devices/AcqIoControls.h"

namespace setuplinks_test {

void LinkTest::SetUp() {
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  CUTDrvLink::ForgetModuleInformation();
  installed = std::make_unique<InstalledDriver>();
  ASSERT_NE(installed->handle, INVALID_HANDLE_VALUE);
}

void LinkTest::TearDown() {
  link.reset();
  limits.reset();
  document = nullptr;
  installed.reset();
  module.reset();
  CUTDrvLink::ForgetModuleInformation();
  platform::ThisModule().RevokeClassObjects();
}

void LinkTest::MakeDocument(const std::vector<ULONG>& contexts, VqdUTContext_enumType type) {
  ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            S_OK);
  ASSERT_EQ(document->CreateStandardTree(), S_OK);
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() > contexts.size()) ASSERT_EQ(setup->RemoveGroupUT(setup->GetGroupUTQtyValue() - 1), S_OK);
  while (setup->GetGroupUTQtyValue() < contexts.size()) setup->AddGroupUTValue();
  for (ULONG g = 0; g < contexts.size(); ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    while (group->GetContextQtyValue() > contexts[g]) ASSERT_EQ(group->RemoveContext(group->GetContextQtyValue() - 1), S_OK);
    while (group->GetContextQtyValue() < contexts[g]) group->AddContextValue();
    for (ULONG c = 0; c < contexts[g]; ++c) ASSERT_EQ(group->GetContextValue(c)->SetType(type), S_OK);
  }
  ASSERT_EQ(document->UpdateFirstAndLastContextIndexOfAllGroups(document), S_OK);
}

void LinkTest::MakeLink() {
  CUTDrvLink::ForgetModuleInformation();
  limits = std::make_unique<CModuleLimitsSource>(installed->handle);
  IHXTIFF50* raw = document.GetInterfacePtr();
  const DWORD code = module ? VoltageCode(module->kind()) : kAcqIoSetPaVoltage;
  link = std::make_unique<CUTDrvLink>(installed->handle, limits.get(), raw, code);
  link->SetFeedback(&feedback);
  driver().Clear();
}

void LinkTest::UseModule(ModuleKind kind) {
  link.reset();
  installed.reset();
  module.reset();
  module = std::make_unique<SimulatedModule>(kind);
  installed = std::make_unique<InstalledDriver>(module->handle());
  ASSERT_NE(installed->handle, INVALID_HANDLE_VALUE);
}

void LinkTest::SetLinks(const std::vector<eGroupLink>& links) {
  for (ULONG g = 0; g < links.size(); ++g) ASSERT_EQ(Group(g)->SetGroupLink(links[g]), S_OK);
}

}  // namespace setuplinks_test
