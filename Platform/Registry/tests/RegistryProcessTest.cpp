// Two processes of one system root share the registry: a change is visible to the other process
// as soon as the call that made it returns, while both keep the database open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/TimeZone.h"
#include "Platform/Registry/tests/RegistryContention.h"
#include "Platform/Registry/tests/RegistryTestSupport.h"

using namespace registry_test;

namespace {

// A forked child of the test, with a pipe each way to take turns. The child's body returns 0
// when every step went as expected, else the number of the step that failed.
class Child {
 public:
  explicit Child(const std::function<int(Child&)>& body) {
    if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(m_toChild[1]);
      ::close(m_toParent[0]);
      m_inChild = true;
      int result = body(*this);
      ::_exit(result);
    }
    ::close(m_toChild[0]);
    ::close(m_toParent[1]);
  }
  ~Child() {
    if (m_pid > 0) Wait();
  }

  bool started() const { return m_pid > 0; }
  void Send(char message) {
    ssize_t written = ::write(m_inChild ? m_toParent[1] : m_toChild[1], &message, 1);
    (void)written;
  }
  char Receive() {
    char message = 0;
    return ::read(m_inChild ? m_toChild[0] : m_toParent[0], &message, 1) == 1 ? message : 0;
  }
  // The child's exit code, or -1 when it did not end normally.
  int Wait() {
    if (m_pid <= 0) return m_status;
    ::close(m_toChild[1]);  // a child waiting for a turn sees the end of the pipe
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    ::close(m_toParent[0]);
    m_pid = 0;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_status;
  }

 private:
  int m_toChild[2] = {-1, -1};
  int m_toParent[2] = {-1, -1};
  pid_t m_pid = -1;
  bool m_inChild = false;
  int m_status = -1;
};

class RegistryProcessTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
};

}  // namespace

TEST_F(RegistryProcessTest, ChangesAreVisibleToTheOtherProcessAtOnce) {
  Key shared;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Shared", shared), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(shared, u"FromParent", 1), ERROR_SUCCESS);  // the parent has it open

  Child child([](Child& self) {
    if (self.Receive() != 'g') return 1;
    Key key;
    if (Open(HKEY_LOCAL_MACHINE, u"Shared", key) != ERROR_SUCCESS) return 2;
    if (QueryDword(key, u"FromParent") != 1) return 3;
    if (SetDword(key, u"FromChild", 2) != ERROR_SUCCESS) return 4;
    self.Send('w');
    if (self.Receive() != 'p') return 5;
    if (QueryDword(key, u"FromParent") != 3) return 6;
    if (SubKeyNames(key) != std::vector<std::u16string>{u"MadeByParent"}) return 7;
    if (RegDeleteKey(key, u"MadeByParent") != ERROR_SUCCESS) return 8;
    if (SetDword(key, u"Last", 4) != ERROR_SUCCESS) return 9;
    return 0;
  });
  ASSERT_TRUE(child.started());
  child.Send('g');
  ASSERT_EQ(child.Receive(), 'w');
  // The child still runs, with the database open.
  EXPECT_EQ(QueryDword(shared, u"FromChild"), 2u);
  ASSERT_EQ(SetDword(shared, u"FromParent", 3), ERROR_SUCCESS);
  Key made;
  ASSERT_EQ(Create(shared, u"MadeByParent\\Deeper", made), ERROR_SUCCESS);
  child.Send('p');
  ASSERT_EQ(child.Wait(), 0);

  EXPECT_EQ(QueryDword(shared, u"Last"), 4u);
  EXPECT_EQ(SubKeyNames(shared), std::vector<std::u16string>{});
  EXPECT_EQ(SetDword(made, u"x", 1), ERROR_KEY_DELETED) << "the child deleted the key under us";
}

TEST_F(RegistryProcessTest, LocalTimeFollowsAZoneTheOtherProcessSets) {
  platform::ManualClock clock;  // 2020-01-01 00:00 UTC
  TIME_ZONE_INFORMATION east{};
  east.Bias = -60;
  ASSERT_TRUE(SetTimeZoneInformation(&east));
  SYSTEMTIME local{};
  GetLocalTime(&local);
  ASSERT_EQ(local.wHour, 1);

  Child child([](Child& self) {
    if (self.Receive() != 'g') return 1;
    TIME_ZONE_INFORMATION further{};
    further.Bias = -240;
    if (!SetTimeZoneInformation(&further)) return 2;
    self.Send('s');
    if (self.Receive() != 'd') return 3;
    Key time;
    if (Open(HKEY_LOCAL_MACHINE, u"Time", time) != ERROR_SUCCESS) return 4;
    if (RegDeleteValue(time, u"TimeZoneInformation") != ERROR_SUCCESS) return 5;
    return 0;
  });
  ASSERT_TRUE(child.started());
  child.Send('g');
  ASSERT_EQ(child.Receive(), 's');
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, 4) << "the child's zone, at once";
  child.Send('d');
  ASSERT_EQ(child.Wait(), 0);
  platform::SetLocalTimeBias(-120);
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, 2) << "the child removed the zone: the fixed bias";
  platform::SetLocalTimeBias(0);
}

TEST_F(RegistryProcessTest, AKeyDeletedAndMadeAgainByTheOtherProcessOpensAsTheNewKey) {
  // The parent has opened the path before (its keys are known to it); the child deletes the
  // middle key and makes the path again, with another value, while the parent keeps running.
  {
    Key before;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Settings\\Probe\\Gain", before), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(before, u"Level", 1), ERROR_SUCCESS);
    Key again;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Settings\\Probe\\Gain", again), ERROR_SUCCESS);
    ASSERT_EQ(QueryDword(again, u"Level"), 1u);
  }
  Child child([](Child& self) {
    if (self.Receive() != 'g') return 1;
    Key settings;
    if (Open(HKEY_LOCAL_MACHINE, u"Settings", settings) != ERROR_SUCCESS) return 2;
    if (RegDeleteKey(settings, u"Probe") != ERROR_SUCCESS) return 3;
    Key made;
    if (Create(HKEY_LOCAL_MACHINE, u"Settings\\Other\\Filler", made) != ERROR_SUCCESS) return 4;
    if (Create(HKEY_LOCAL_MACHINE, u"Settings\\Probe\\Gain", made) != ERROR_SUCCESS) return 5;
    if (SetDword(made, u"Level", 2) != ERROR_SUCCESS) return 6;
    self.Send('d');
    if (self.Receive() != 'e') return 7;
    return 0;
  });
  ASSERT_TRUE(child.started());
  child.Send('g');
  ASSERT_EQ(child.Receive(), 'd');
  Key opened;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Settings\\Probe\\Gain", opened), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(opened, u"Level"), 2u);
  EXPECT_EQ(SetDword(opened, u"Level", 3), ERROR_SUCCESS);
  Key created;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"settings\\PROBE\\gain", created), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(created, u"Level"), 3u);
  child.Send('e');
  ASSERT_EQ(child.Wait(), 0);
}

TEST_F(RegistryProcessTest, WritersOfTwoProcessesLoseNothing) {
  constexpr int kWrites = 60;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Busy", key), ERROR_SUCCESS);

  // Both write into the same key and create the same subkeys, one write after the other.
  auto writer = [](const std::u16string& prefix) {
    for (int i = 0; i < kWrites; ++i) {
      std::u16string index = platform::FromUtf8(std::to_string(i));
      Key sub;
      if (Create(HKEY_LOCAL_MACHINE, (u"Busy\\Sub" + index).c_str(), sub) != ERROR_SUCCESS)
        return 1;
      if (SetDword(sub, prefix.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS) return 2;
      Key busy;
      if (Open(HKEY_LOCAL_MACHINE, u"Busy", busy) != ERROR_SUCCESS) return 3;
      if (SetDword(busy, (prefix + index).c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
        return 4;
    }
    return 0;
  };
  Child child([&](Child& self) {
    if (self.Receive() != 'g') return 10;
    return writer(u"child");
  });
  ASSERT_TRUE(child.started());
  child.Send('g');
  EXPECT_EQ(writer(u"parent"), 0);
  ASSERT_EQ(child.Wait(), 0);

  DWORD subKeys = 0, values = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, static_cast<DWORD>(kWrites));
  EXPECT_EQ(values, static_cast<DWORD>(2 * kWrites));
  Key last;
  ASSERT_EQ(Open(key, u"Sub59", last), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(last).size(), 2u);
}

TEST_F(RegistryProcessTest, EightProcessesOpeningAFreshRootAtOnceLoseNothing) {
  // Every process makes its first call at the same moment, on a root without a database yet, and
  // all keep writing into one key: no call may fail for the others' sake.
  ContentionResult result = RunContention(8, 150);
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.calls, 8 * (2 + 5 * 150));
  EXPECT_EQ(result.failures, 0);
  EXPECT_EQ(result.lost, 0);
  EXPECT_EQ(result.torn, 0);
}

TEST_F(RegistryProcessTest, TheLogStartsOverWhileProcessesKeepReading) {
  // Four processes writing and reading at once for long enough that the write-ahead log would
  // pass 100 MB if no checkpoint reached its end while others read; it is emptied near 4 MB. A
  // checkpoint that waited out its time-out on a starved machine tries again at the next commit;
  // with every core busy with other tests a run has missed turns up to about 48 MB, so the bound
  // leaves room for that and stays well below the unbounded log.
  ContentionResult result = RunContention(4, 1500);
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.failures, 0);
  EXPECT_EQ(result.lost, 0);
  EXPECT_EQ(result.torn, 0);
  EXPECT_GT(result.largestLogBytes, 0);
  EXPECT_LE(result.largestLogBytes, 64ll << 20) << "bytes of log at the most; calls " << result.calls
                                                << ", failures " << result.failures;
}
