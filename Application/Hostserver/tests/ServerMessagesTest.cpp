#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "Application/Hostserver/CServerMessages.h"

namespace hostserver {
namespace {

TEST(ServerMessages, EveryThreadsTextArrivesWholeAndOtherKindsAreDropped) {
  CServerMessages messages;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&messages, t] {
      for (int i = 0; i < 500; ++i) {
        std::u16string text = u"thread ";
        text += static_cast<char16_t>(u'A' + t);
        text += u" line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        messages.QueueText(text, 1 + i % 3);  // kinds 1, 2 and 3
      }
    });
  for (std::thread& thread : threads) thread.join();
  size_t information = 0, errors = 0;
  while (std::optional<ServerMessage> message = messages.PopFront()) {
    ASSERT_EQ(message->text.size(), 15u);
    (message->kind == MessageKind::Information ? information : errors)++;
  }
  EXPECT_EQ(information, 8u * 167);
  EXPECT_EQ(errors, 8u * 167);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST(ServerMessages, ErrorLevelKeepsTheWorstUpToFour) {
  struct Case {
    std::vector<int> raised;
    int expected;
  } cases[] = {{{}, 0}, {{1}, 1}, {{2, 1}, 2}, {{7}, 4}, {{1, 3, 2}, 3}};
  for (const Case& c : cases) {
    CServerMessages messages;
    for (int level : c.raised) messages.RaiseErrorLevel(level);
    EXPECT_EQ(messages.GetErrorLevel(), c.expected);
    messages.ResetErrorLevel();
    EXPECT_EQ(messages.GetErrorLevel(), 0);
  }
}

}  // namespace
}  // namespace hostserver
