#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "Platform/Kernel/SharedSegment.h"
#include "Platform/Kernel/WinError.h"

using platform::SharedSegment;
using platform::SharedSegmentHeader;
using platform::SharedSegmentLayout;
using platform::SharedSegmentLock;

namespace {

constexpr uint32_t kMark = 0x54534554;

struct Record {
  SharedSegmentHeader header;
  uint32_t value;
};

SharedSegmentLayout LayoutOf(uint32_t version = 1, uint64_t size = sizeof(Record)) {
  return SharedSegmentLayout{kMark, version, sizeof(Record), size};
}

bool Exists(const std::string& path) {
  int fd = shm_open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

class SharedSegmentTest : public ::testing::Test {
 protected:
  void TearDown() override { shm_unlink(m_path.c_str()); }

  // Opens `segment` as a creator or joiner of this test's segment.
  DWORD Open(SharedSegment& segment, bool& existed, SharedSegmentLayout layout = LayoutOf(),
             SharedSegment::Mode mode = SharedSegment::Mode::CreateOrJoin, const SharedSegment::SetUp& setUp = {},
             const SharedSegment::Accept& accept = {}) {
    return segment.Open(m_path, layout, mode, existed, setUp, accept);
  }

  // Opens `segment` as the creator of this test's segment.
  void Create(SharedSegment& segment) {
    bool existed = true;
    ASSERT_EQ(Open(segment, existed), DWORD{ERROR_SUCCESS});
    ASSERT_FALSE(existed);
  }

  // Runs `child` in a forked process; its exit status.
  template <typename Child>
  int InChild(Child child) {
    pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string m_path = "/tsv-segment-test-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(SharedSegmentTest, CreatorAndJoinerShareOneSegmentThatTheLastOneOutRemoves) {
  SharedSegment creator, joiner;
  bool existed = true;
  ASSERT_EQ(Open(creator, existed, LayoutOf(), SharedSegment::Mode::CreateOrJoin,
                 [](void* record) {
                   static_cast<Record*>(record)->value = 42;
                   return DWORD{ERROR_SUCCESS};
                 }),
            DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(existed);
  ASSERT_EQ(Open(joiner, existed, LayoutOf(), SharedSegment::Mode::JoinOnly), DWORD{ERROR_SUCCESS});
  EXPECT_TRUE(existed);
  EXPECT_NE(joiner.As<Record>(), creator.As<Record>());  // two mappings of one memory
  EXPECT_EQ(joiner.As<Record>()->value, 42u);
  joiner.As<Record>()->value = 7;
  EXPECT_EQ(creator.As<Record>()->value, 7u);
  EXPECT_EQ(creator.Header()->holders[0].count, 2u);

  creator.Leave();
  EXPECT_FALSE(creator.IsOpen());
  EXPECT_TRUE(Exists(m_path));
  joiner.Leave();
  EXPECT_FALSE(Exists(m_path));
}

TEST_F(SharedSegmentTest, RefusalsLeaveNothingBehind) {
  SharedSegment creator;
  bool existed = false;
  ASSERT_NO_FATAL_FAILURE(Create(creator));
  struct Case {
    const char* what;
    SharedSegmentLayout layout;
    SharedSegment::Accept accept;
    DWORD error;
  };
  const Case cases[] = {
      {"another layout version", LayoutOf(2), {}, ERROR_INVALID_HANDLE},
      {"another size", LayoutOf(1, sizeof(Record) + 4096), {}, ERROR_INVALID_HANDLE},
      {"refused by its user", LayoutOf(), [](void*) { return DWORD{ERROR_ACCESS_DENIED}; }, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SharedSegment joiner;
    EXPECT_EQ(Open(joiner, existed, c.layout, SharedSegment::Mode::CreateOrJoin, {}, c.accept), c.error) << c.what;
    EXPECT_FALSE(joiner.IsOpen()) << c.what;
  }
  // None of them counted as a holder: the creator alone removes it.
  creator.Leave();
  EXPECT_FALSE(Exists(m_path));

  SharedSegment absent;
  EXPECT_EQ(Open(absent, existed, LayoutOf(), SharedSegment::Mode::JoinOnly), DWORD{ERROR_FILE_NOT_FOUND});
  SharedSegment failed;
  EXPECT_EQ(Open(failed, existed, LayoutOf(), SharedSegment::Mode::CreateOrJoin,
                 [](void*) { return DWORD{ERROR_NOT_ENOUGH_MEMORY}; }),
            DWORD{ERROR_NOT_ENOUGH_MEMORY});
  EXPECT_FALSE(Exists(m_path));
}

TEST_F(SharedSegmentTest, AJoinerWithoutASizeTakesTheCreatorsSize) {
  SharedSegment creator, joiner;
  bool existed = false;
  ASSERT_EQ(Open(creator, existed, LayoutOf(1, 3 * 4096)), DWORD{ERROR_SUCCESS});
  SharedSegmentLayout any = LayoutOf(1, 0);
  any.sizeFixed = false;
  any.keepDescriptor = true;
  ASSERT_EQ(Open(joiner, existed, any, SharedSegment::Mode::JoinOnly), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(joiner.Header()->size, 3u * 4096);
  EXPECT_GE(joiner.Descriptor(), 0);
}

TEST_F(SharedSegmentTest, AProcessThatDiedHoldingTheSegmentNoLongerCounts) {
  SharedSegment creator;
  ASSERT_NO_FATAL_FAILURE(Create(creator));
  int joined = InChild([&] {
    SharedSegment joiner;
    bool childExisted = false;
    _exit(Open(joiner, childExisted) == ERROR_SUCCESS && childExisted ? 0 : 1);  // without leaving
    return 1;
  });
  ASSERT_EQ(joined, 0);
  creator.Leave();
  EXPECT_FALSE(Exists(m_path));
}

TEST_F(SharedSegmentTest, TheLockOfAProcessThatDiedHoldingItIsTakenAgain) {
  SharedSegment creator;
  ASSERT_NO_FATAL_FAILURE(Create(creator));
  ASSERT_EQ(InChild([&] { return pthread_mutex_lock(&creator.Header()->lock); }), 0);
  SharedSegmentLock lock(creator.Header());
  EXPECT_TRUE(lock);
}

TEST_F(SharedSegmentTest, AFullHolderTableOfLivingProcessesRefusesAnotherOne) {
  SharedSegment creator;
  bool existed = false;
  ASSERT_NO_FATAL_FAILURE(Create(creator));
  SharedSegmentHeader& header = *creator.Header();
  for (auto& holder : header.holders) holder = platform::SharedHolder{getppid(), 1};
  SharedSegment joiner;
  EXPECT_EQ(Open(joiner, existed), DWORD{ERROR_TOO_MANY_OPEN_FILES});
  // A holder that is gone makes room.
  header.holders[5] = platform::SharedHolder{0x7FFFFFF0, 1};
  EXPECT_EQ(Open(joiner, existed), DWORD{ERROR_SUCCESS});
  for (auto& holder : header.holders) holder = platform::SharedHolder{0, 0};
}

}  // namespace
