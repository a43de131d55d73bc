// An ultrasound setup document in memory with its standard tree, in a fresh root, for the tests
// of the libraries that read setups. The test program serves the setup classes itself (it links
// the setup model's parts and EngineServers.cpp).
#pragma once

#include <gtest/gtest.h>

#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/SystemRoot.h"

namespace setuptest {

class StandardDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
  }
  void TearDown() override {
    document = nullptr;
    platform::ThisModule().RevokeClassObjects();
  }

  platform::TemporaryRoot root;
  IHXTIFF50Ptr document;
};

}  // namespace setuptest
