#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Platform/Com/tests/TestObjects.h"
#include "Platform/Com/tests/RefCount.h"

namespace {

// A sink that records what it hears; it can unadvise itself while it is being called.
class EventSink : public platform::ComObjectRoot, public ICounterEvents {
 public:
  BEGIN_COM_MAP(EventSink)
    COM_INTERFACE_ENTRY(ICounterEvents)
  END_COM_MAP()

  STDMETHODIMP OnChanged(LONG count) override {
    heard.push_back(count);
    if (unadviseFrom) {
      IConnectionPoint* point = unadviseFrom;
      unadviseFrom = nullptr;
      point->Unadvise(cookie);
    }
    return S_OK;
  }

  std::vector<LONG> heard;
  IConnectionPoint* unadviseFrom = nullptr;
  DWORD cookie = 0;
};

struct Fixture {
  Fixture() {
    ICounter* raw = nullptr;
    EXPECT_EQ(
        platform::ComCreator<Counter>::CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&raw)),
        S_OK);
    counter.Attach(raw);
    IConnectionPointContainerPtr container(counter);
    EXPECT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &point), S_OK);
    for (auto& sink : sinks) EXPECT_EQ(platform::CreateComObject(&sink), S_OK);
  }
  ~Fixture() {
    for (auto* sink : sinks) sink->Release();
  }
  IUnknown* Unknown(int i) { return sinks[i]->GetUnknown(); }

  ICounterPtr counter;
  IConnectionPointPtr point;
  platform::ComObject<EventSink>* sinks[3] = {};
};

}  // namespace

TEST(ConnectionPointTest, ContainerFindsItsPoints) {
  Fixture f;
  IID iid{};
  EXPECT_EQ(f.point->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, IID_ICounterEvents));
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(f.point->GetConnectionPointContainer(&container), S_OK);
  EXPECT_TRUE(f.counter == container);
  container->Release();

  IConnectionPointContainerPtr byQuery(f.counter);
  IConnectionPoint* none = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(byQuery->FindConnectionPoint(IID_ICounter, &none), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(byQuery->FindConnectionPoint(IID_ICounterEvents, nullptr), E_POINTER);

  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(byQuery->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(2, listed, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(listed[0], f.point.GetInterfacePtr());
  listed[0]->Release();
  points->Release();

  // The point shares the container's lifetime: it keeps the object alive.
  const int destroyed = Counter::s_destroyed;
  IConnectionPoint* kept = f.point.Detach();
  f.counter = nullptr;
  byQuery = nullptr;
  EXPECT_EQ(Counter::s_destroyed, destroyed);
  kept->Release();
  EXPECT_EQ(Counter::s_destroyed, destroyed + 1);
}

TEST(ConnectionPointTest, AdviseFireAndUnadviseByCookie) {
  Fixture f;
  DWORD cookies[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.point->Advise(f.Unknown(i), &cookies[i]), S_OK);
  EXPECT_EQ(std::set<DWORD>(cookies, cookies + 3).size(), 3u);
  for (DWORD cookie : cookies) EXPECT_NE(cookie, 0u);
  EXPECT_EQ(RefCount(f.Unknown(0)), 2u) << "the point holds each sink";

  f.counter->Increment();
  for (auto* sink : f.sinks) EXPECT_EQ(sink->heard, std::vector<LONG>{1});

  EXPECT_EQ(f.point->Unadvise(cookies[1]), S_OK);
  EXPECT_EQ(RefCount(f.Unknown(1)), 1u);
  f.counter->put_Count(7);
  EXPECT_EQ(f.sinks[0]->heard, (std::vector<LONG>{1, 7}));
  EXPECT_EQ(f.sinks[1]->heard, std::vector<LONG>{1}) << "unadvised";
  EXPECT_EQ(f.sinks[2]->heard, (std::vector<LONG>{1, 7}));

  for (DWORD bad : {cookies[1], DWORD{0}, DWORD{0xDEADBEEF}, cookies[2] + 100}) {
    EXPECT_EQ(f.point->Unadvise(bad), CONNECT_E_NOCONNECTION) << bad;
  }
  EXPECT_EQ(f.point->Unadvise(cookies[0]), S_OK);
  EXPECT_EQ(f.point->Unadvise(cookies[2]), S_OK);

  // A new connection never reuses a cookie that was just given up.
  DWORD again = 0;
  ASSERT_EQ(f.point->Advise(f.Unknown(1), &again), S_OK);
  EXPECT_EQ(std::set<DWORD>(cookies, cookies + 3).count(again), 0u);
}

TEST(ConnectionPointTest, AdviseRefusesSinksWithoutTheInterface) {
  Fixture f;
  DWORD cookie = 99;
  EXPECT_EQ(f.point->Advise(f.counter, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(f.point->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(f.point->Advise(f.Unknown(0), nullptr), E_POINTER);
}

TEST(ConnectionPointTest, SinkMayUnadviseWhileBeingCalled) {
  Fixture f;
  DWORD cookies[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.point->Advise(f.Unknown(i), &cookies[i]), S_OK);
  f.sinks[0]->unadviseFrom = f.point;
  f.sinks[0]->cookie = cookies[0];
  f.counter->Increment();
  f.counter->Increment();
  EXPECT_EQ(f.sinks[0]->heard, std::vector<LONG>{1});
  EXPECT_EQ(f.sinks[1]->heard, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(f.sinks[2]->heard, (std::vector<LONG>{1, 2}));
}

TEST(ConnectionPointTest, EnumeratesConnections) {
  Fixture f;
  DWORD cookies[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.point->Advise(f.Unknown(i), &cookies[i]), S_OK);
  IEnumConnections* connections = nullptr;
  ASSERT_EQ(f.point->EnumConnections(&connections), S_OK);

  CONNECTDATA data[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(connections->Next(2, data, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, cookies[0]);
  EXPECT_EQ(data[1].dwCookie, cookies[1]);
  EXPECT_EQ(RefCount(f.Unknown(0)), 4u) << "point, enumerator snapshot and the fetched entry";
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

  IEnumConnections* clone = nullptr;
  ASSERT_EQ(connections->Clone(&clone), S_OK);
  EXPECT_EQ(connections->Next(2, data, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, cookies[2]);
  data[0].pUnk->Release();
  EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER) << "a count above one needs the fetched count";
  EXPECT_EQ(clone->Next(1, data, nullptr), S_OK) << "the clone continues where it was";
  EXPECT_EQ(data[0].dwCookie, cookies[2]);
  data[0].pUnk->Release();

  EXPECT_EQ(connections->Reset(), S_OK);
  EXPECT_EQ(connections->Skip(2), S_OK);
  EXPECT_EQ(connections->Skip(5), S_FALSE);
  EXPECT_EQ(connections->Next(1, data, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  clone->Release();
  connections->Release();
  EXPECT_EQ(RefCount(f.Unknown(0)), 2u);
}

TEST(ConnectionPointTest, DestroyingTheObjectReleasesItsSinks) {
  Fixture f;
  DWORD cookie = 0;
  ASSERT_EQ(f.point->Advise(f.Unknown(0), &cookie), S_OK);
  EXPECT_EQ(RefCount(f.Unknown(0)), 2u);
  f.point = nullptr;
  f.counter = nullptr;
  EXPECT_EQ(RefCount(f.Unknown(0)), 1u);
}
