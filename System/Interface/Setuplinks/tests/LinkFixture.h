// A setup document in memory and a link on a recording driver, for the link's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Hxtiff.h"
#include "Platform/Kernel/Clock.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"
#include "System/Interface/Setuplinks/tests/RecordingDriver.h"
#include "System/Interface/Setuplinks/tests/SimulatedModule.h"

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
 public:
  void SetUp() override;
  void TearDown() override;

  // A document of `groups` ultrasound groups of the given context counts, all of `type`,
  // contexts numbered one after the other.
  void MakeDocument(const std::vector<ULONG>& contexts, VqdUTContext_enumType type = VqdUTContext_TYPE_PA);
  // The link on the recording driver, with the voltage code of the module in use; it forgets
  // what an earlier module told it.
  void MakeLink();
  // From now on the recording driver passes every call on to this module's own driver.
  void UseModule(ModuleKind kind);
  IGroupUTPtr Group(ULONG g) { return document->GetGroupUTPointerValue(g); }
  IVqdUT_ContextPtr Context(ULONG g, ULONG c) { return Group(g)->GetContextValue(c); }
  IVqdUT_AscanPtr AScan(ULONG g, ULONG c) { return document->GetAScanPointerValue(g, c); }
  void SetLinks(const std::vector<eGroupLink>& links);

  std::unique_ptr<SimulatedModule> module;
  std::unique_ptr<InstalledDriver> installed;
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;
  RecordedFeedback feedback;
  RecordingDriver& driver() { return installed->driver(); }
};

}  // namespace setuplinks_test

namespace setuplinks_test {

// A record built by hand, field by field, little-endian.
class Bytes {
 public:
  explicit Bytes(size_t size) : m_bytes(size, 0) {}
  Bytes& U8(size_t offset, BYTE v) { return Put(offset, &v, 1); }
  Bytes& U16(size_t offset, WORD v) { return Put(offset, &v, 2); }
  Bytes& U32(size_t offset, DWORD v) { return Put(offset, &v, 4); }
  const std::vector<BYTE>& bytes() const { return m_bytes; }

 private:
  Bytes& Put(size_t offset, const void* v, size_t n) {
    std::memcpy(m_bytes.data() + offset, v, n);
    return *this;
  }
  std::vector<BYTE> m_bytes;
};

// The input of the last call of `code` (empty when there was none).
inline std::vector<BYTE> LastInput(const RecordingDriver& driver, DWORD code) {
  for (auto it = driver.calls.rbegin(); it != driver.calls.rend(); ++it)
    if (it->code == code) return it->in;
  return {};
}

}  // namespace setuplinks_test
