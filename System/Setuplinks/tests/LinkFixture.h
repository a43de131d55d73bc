// A setup document in memory and a link on a recording driver, for the link's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Hxtiff.h"
#include "Platform/Kernel/Clock.h"
#include "System/Setuplinks/CModuleLimitsSource.h"
#include "System/Setuplinks/CUTDrvLink.h"
#include "System/Setuplinks/LinkFeedback.h"
#include "System/Setuplinks/tests/RecordingDriver.h"

namespace setuplinks_test {

// Fatal reports and progress as data.
class RecordedFeedback : public setuplinks::LinkFeedback {
 public:
  void FatalError(const char16_t*, unsigned long line) override { fatalLines.push_back(line); }
  void OpenProgress(long high) override { progressHigh = high; }
  void SetProgress(long position) override { positions.push_back(position); }

  std::vector<unsigned long> fatalLines;
  long progressHigh = -1;
  std::vector<long> positions;
};

// The link's view of a test: the document, the driver, the limits it read and the link.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A document of `groups` ultrasound groups of the given context counts, all of `type`,
  // contexts numbered one after the other.
  void MakeDocument(const std::vector<ULONG>& contexts, VqdUTContext_enumType type = VqdUTContext_TYPE_PA);
  void MakeLink();
  IGroupUTPtr Group(ULONG g) { return document->GetGroupUTPointerValue(g); }
  IVqdUT_ContextPtr Context(ULONG g, ULONG c) { return Group(g)->GetContextValue(c); }
  IVqdUT_AscanPtr AScan(ULONG g, ULONG c) { return document->GetAScanPointerValue(g, c); }
  void SetLinks(const std::vector<eGroupLink>& links);

  std::unique_ptr<InstalledDriver> installed;
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;
  RecordedFeedback feedback;
  RecordingDriver& driver() { return installed->driver(); }
};

}  // namespace setuplinks_test
