// The runtime's one list of served programs, changed by two threads at once as the two program
// threads do when they start and stop together: no record may be lost or kept.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <rpc/rpc.h>

#include "Application/Hostserver/RpcCallouts.h"
#include "Application/Hostserver/tests/PrivateNetwork.h"

namespace hostserver {
namespace {

// Two dispatchers of different bodies, so that no build folds them into one.
void Served(svc_req*, SVCXPRT* transport) { svcerr_noproc(transport); }
void Other(svc_req*, SVCXPRT* transport) { svcerr_systemerr(transport); }

// Programs of the test's own, away from the server's.
constexpr rpcprog_t kPrograms[] = {0x20000F01, 0x20000F02};
constexpr rpcvers_t kVersions = 6;

// The runtime refuses a second dispatcher for a (program, version) it has: a probe through the
// same lock, which leaves the list as it found it.
bool Listed(SVCXPRT* transport, rpcprog_t program, rpcvers_t version) {
  if (!callouts::Register(transport, program, version, &Other)) return true;
  callouts::Unregister(program, version);
  return false;
}

TEST(RpcCallouts, TwoThreadsChangingTheListAtOnceLoseNoRecordAndKeepNoneWithdrawn) {
  // A withdrawal also tells the port mapper: that must never be the host's.
  const std::string reason = testing::EnterPrivateNetwork();
  if (!reason.empty()) GTEST_SKIP() << "no private network: " << reason;
  SVCXPRT* transport = svctcp_create(RPC_ANYSOCK, 0, 0);
  ASSERT_NE(transport, nullptr);

  constexpr int kRounds = 200;
  std::atomic<int> ready{0};
  std::atomic<int> refused{0}, lost{0}, kept{0};
  auto churn = [&](rpcprog_t program) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
      for (rpcvers_t version = 1; version <= kVersions; ++version)
        if (!callouts::Register(transport, program, version, &Served)) ++refused;
      for (rpcvers_t version = 1; version <= kVersions; ++version)
        if (!Listed(transport, program, version)) ++lost;
      for (rpcvers_t version = 1; version <= kVersions; ++version) callouts::Unregister(program, version);
      for (rpcvers_t version = 1; version <= kVersions; ++version)
        if (Listed(transport, program, version)) ++kept;
    }
    // The thread ends with its records in.
    for (rpcvers_t version = 1; version <= kVersions; ++version)
      if (!callouts::Register(transport, program, version, &Served)) ++refused;
  };
  std::thread first(churn, kPrograms[0]);
  std::thread second(churn, kPrograms[1]);
  first.join();
  second.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(lost.load(), 0);
  EXPECT_EQ(kept.load(), 0);
  for (rpcprog_t program : kPrograms)
    for (rpcvers_t version = 1; version <= kVersions; ++version)
      EXPECT_TRUE(Listed(transport, program, version)) << std::hex << program << " v" << version << " lost";

  // Withdrawn from both threads at once: none stays (and none is left to leak).
  auto withdraw = [&](rpcprog_t program) {
    for (rpcvers_t version = 1; version <= kVersions; ++version) callouts::Unregister(program, version);
  };
  std::thread third(withdraw, kPrograms[0]);
  std::thread fourth(withdraw, kPrograms[1]);
  third.join();
  fourth.join();
  for (rpcprog_t program : kPrograms)
    for (rpcvers_t version = 1; version <= kVersions; ++version)
      EXPECT_FALSE(Listed(transport, program, version)) << std::hex << program << " v" << version << " kept";
  svc_destroy(transport);
}

}  // namespace
}  // namespace hostserver
