#include <gtest/gtest.h>

#include <vector>

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/ModuleResources.h"

using platform::ResourceKind;

namespace {

const int kFirst[] = {1, 2};
const int kSecond[] = {3};
const int kOwn[] = {9};
const int kReplaced[] = {8};

// The tables of `kind` that the program's lookups get to see, in the order they are offered.
std::vector<const int*> Offered(ResourceKind kind, HMODULE module = nullptr) {
  std::vector<const int*> offered;
  platform::UseModuleResources(module, kind, [&](const void* entries, size_t) {
    offered.push_back(static_cast<const int*>(entries));
    return false;
  });
  return offered;
}

class ModuleResourcesTest : public ::testing::Test {
 protected:
  ~ModuleResourcesTest() override {
    platform::RemoveModuleResources(&m_first);
    platform::RemoveModuleResources(&m_second);
    platform::ClearHandleResources(platform::ProgramModule(), ResourceKind::Dialogs);
  }
  int m_first = 0, m_second = 0;
};

TEST_F(ModuleResourcesTest, ABinarysTablesAreFoundByKindUntilTakenBack) {
  platform::AddModuleResources(&m_first, ResourceKind::Dialogs, kFirst, 2);
  platform::AddModuleResources(&m_second, ResourceKind::Dialogs, kSecond, 1);
  platform::AddModuleResources(&m_second, ResourceKind::Images, kSecond, 1);
  EXPECT_EQ(Offered(ResourceKind::Dialogs), (std::vector<const int*>{kFirst, kSecond}));
  EXPECT_EQ(Offered(ResourceKind::Dialogs, platform::ProgramModule()), Offered(ResourceKind::Dialogs));

  const int* found = platform::FindModuleResource<int>(nullptr, ResourceKind::Dialogs, [](const int* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (entries[i] == 3) return &entries[i];
    return static_cast<const int*>(nullptr);
  });
  EXPECT_EQ(found, &kSecond[0]);

  platform::RemoveModuleResources(&m_second);  // every table of that owner
  EXPECT_EQ(Offered(ResourceKind::Dialogs), (std::vector<const int*>{kFirst}));
  EXPECT_TRUE(Offered(ResourceKind::Images).empty());
}

TEST_F(ModuleResourcesTest, AHandlesOwnTableStandsForItsBinarys) {
  platform::AddModuleResources(&m_first, ResourceKind::Dialogs, kFirst, 2);
  HMODULE program = platform::ProgramModule();
  platform::SetHandleResources(program, ResourceKind::Dialogs, kOwn, 1);
  EXPECT_EQ(Offered(ResourceKind::Dialogs), (std::vector<const int*>{kOwn}));
  platform::SetHandleResources(program, ResourceKind::Dialogs, kReplaced, 1);
  EXPECT_EQ(Offered(ResourceKind::Dialogs), (std::vector<const int*>{kReplaced}));
  EXPECT_TRUE(Offered(ResourceKind::Images).empty());  // for that kind alone
  platform::ClearHandleResources(program, ResourceKind::Dialogs);
  EXPECT_EQ(Offered(ResourceKind::Dialogs), (std::vector<const int*>{kFirst}));
}

TEST_F(ModuleResourcesTest, AHandleThatNamesNoModuleHasNoTables) {
  platform::AddModuleResources(&m_first, ResourceKind::Dialogs, kFirst, 2);
  EXPECT_TRUE(Offered(ResourceKind::Dialogs, reinterpret_cast<HMODULE>(0x7FFF0000)).empty());
}

}  // namespace
