// A setup document in memory with its standard tree, from the setup model's parts that the test
// program serves itself.
#pragma once

#include <gtest/gtest.h>

#include "Hxtiff.h"
#include "Platform/Com.h"

namespace sonoviewstest {

class SetupDocument {
 public:
  SetupDocument() {
    EXPECT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    EXPECT_EQ(root.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0,
                               0),
              S_OK);
    EXPECT_EQ(root->CreateStandardTree(), S_OK);
  }
  ~SetupDocument() {
    root = nullptr;
    platform::ThisModule().RevokeClassObjects();
  }
  SetupDocument(const SetupDocument&) = delete;
  SetupDocument& operator=(const SetupDocument&) = delete;

  IGroupUTPtr Group(unsigned long group) { return root->GetGroupUTPointerValue(group); }

  IHXTIFF50Ptr root;
};

}  // namespace sonoviewstest
