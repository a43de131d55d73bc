// ObjectsList: handles that name objects, duplicates, and the list's own failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "Application/HXTiff/Objlist/tests/ContainerTesting.h"

namespace {

IObjectsContainerPtr NewList() { return NewContainer(CLSID_ObjectsList); }

TEST(ObjectsList, AnEmptyListAnswersNoElementWithoutFailing) {
  IObjectsContainerPtr list = NewList();
  struct Case {
    const char* call;
    HRESULT (IObjectsContainer::*walk)(CONTEXT_HANDLE*, IUnknown**);
    CONTEXT_HANDLE handle;
  } cases[] = {
      {"GetFirst", &IObjectsContainer::GetFirst, 0},  {"GetLast", &IObjectsContainer::GetLast, 0},
      {"GetNext", &IObjectsContainer::GetNext, 7},    {"GetPrevious", &IObjectsContainer::GetPrevious, 7},
      {"GetNext(-1)", &IObjectsContainer::GetNext, kNone},
  };
  for (const Case& c : cases) {
    CONTEXT_HANDLE handle = c.handle;
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(((*list).*c.walk)(&handle, &object), S_OK) << c.call;
    EXPECT_EQ(handle, kNone) << c.call;
    EXPECT_EQ(object, nullptr) << c.call;
  }
  EXPECT_EQ(list->GetCountValue(), 0u);
}

TEST(ObjectsList, TheSameObjectAddedTwiceHasOneHandleAndRemovalTakesTheFrontOne) {
  IObjectsContainerPtr list = NewList();
  IUnknownPtr twice = Element::Create(1);
  const CONTEXT_HANDLE first = list->AddValue(twice);
  const CONTEXT_HANDLE other = list->AddValue(Element::Create(2));
  EXPECT_EQ(list->AddValue(twice), first);
  EXPECT_NE(first, other);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2, 1}));

  ASSERT_EQ(list->RemoveAt(first), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{2, 1}));
  EXPECT_TRUE(list->GetAtValue(first) == twice) << "the other occurrence keeps the handle";
  ASSERT_EQ(list->RemoveAt(first), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{2}));
}

// A duplicate put before an object's front occurrence becomes what its handle names; removing
// the front one hands the handle on to the next occurrence.
TEST(ObjectsList, AHandleFollowsItsObjectsFrontOccurrence) {
  IObjectsContainerPtr list = NewList();
  const std::vector<CONTEXT_HANDLE> h = Fill(list, {1, 2, 3});
  IUnknownPtr third = list->GetAtValue(h[2]);
  ASSERT_EQ(list->InsertAt(h[0], third), S_OK);  // 3 1 2 3
  EXPECT_EQ(list->GetCountValue(), 4u);
  CONTEXT_HANDLE at = kNone;
  EXPECT_EQ(IdOf(list->GetFirstValue(&at)), 3);
  EXPECT_EQ(at, h[2]);
  EXPECT_EQ(IdOf(list->GetNextValue(&at)), 3);
  EXPECT_EQ(at, h[0]) << "the handle names the front 3";

  IUnknownPtr first = list->GetAtValue(h[0]);
  ASSERT_EQ(list->SetAt(h[2], first), S_OK);  // 1 1 2 3: the front 3 became a 1
  at = h[2];
  EXPECT_EQ(IdOf(list->GetNextValue(&at)), 3);
  EXPECT_EQ(at, kNone) << "the 3 left is the last";
  EXPECT_EQ(IdOf(list->GetFirstValue(&at)), 1);
  EXPECT_EQ(at, h[0]);

  ASSERT_EQ(list->RemoveAt(h[0]), S_OK);
  ASSERT_EQ(list->RemoveAt(h[1]), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 3}));
  at = h[0];
  EXPECT_EQ(IdOf(list->GetNextValue(&at)), 1);
  EXPECT_EQ(at, h[2]);
}

TEST(ObjectsList, HandlesAreKeysThatSurviveOtherChangesAndDieWithTheirElement) {
  IObjectsContainerPtr list = NewList();
  std::vector<CONTEXT_HANDLE> handles = Fill(list, {10, 20, 30});
  for (CONTEXT_HANDLE handle : handles) {
    EXPECT_NE(handle, 0u);
    EXPECT_NE(handle, kNone);
  }
  list->InsertAt(handles[0], Element::Create(5));
  ASSERT_EQ(list->RemoveAt(handles[1]), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{5, 10, 30}));
  EXPECT_EQ(IdOf(list->GetAtValue(handles[2])), 30) << "still names its element";

  // A removed element's handle names nothing, even when its object comes back.
  IUnknownPtr removed = Element::Create(40);
  const CONTEXT_HANDLE gone = list->AddValue(removed);
  ASSERT_EQ(list->RemoveAt(gone), S_OK);
  const CONTEXT_HANDLE back = list->AddValue(removed);
  EXPECT_NE(back, gone);
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(list->GetAt(gone, &object), E_INVALIDARG);
  EXPECT_EQ(object, nullptr);
}

// Enough elements that the keys are found through grown indexes, removed in a scattered order so
// that the keys left behind move: every handle keeps naming its own object throughout.
TEST(ObjectsList, ManyHandlesStayTrueThroughGrowthAndScatteredRemovals) {
  IObjectsContainerPtr list = NewList();
  constexpr LONG kCount = 100;
  std::vector<IUnknownPtr> objects;
  std::vector<CONTEXT_HANDLE> handles;
  for (LONG id = 0; id < kCount; ++id) {
    objects.push_back(Element::Create(id));
    handles.push_back(list->AddValue(objects.back()));
  }
  EXPECT_EQ(list->AddValue(objects[37]), handles[37]) << "a duplicate keeps its handle";
  std::vector<bool> present(kCount, true);
  for (LONG step = 0; step < kCount; ++step) {
    const LONG id = (step * 37) % kCount;  // every id once, out of order
    ASSERT_EQ(list->RemoveAt(handles[id]), S_OK);
    // 37 was there twice: its front occurrence went, the other stays under the same handle.
    if (id != 37) present[id] = false;
    if (step % 10 != 0) continue;
    for (LONG other = 0; other < kCount; ++other) {
      IUnknown* object = nullptr;
      const HRESULT hr = list->GetAt(handles[other], &object);
      if (present[other]) {
        EXPECT_EQ(hr, S_OK) << other;
        EXPECT_EQ(IdOf(object), other);
      } else {
        EXPECT_EQ(hr, E_INVALIDARG) << other;
      }
      if (object) object->Release();
    }
  }
  EXPECT_EQ(list->GetCountValue(), 1u);
  ASSERT_EQ(list->RemoveAt(handles[37]), S_OK);
  EXPECT_EQ(list->GetCountValue(), 0u);
  // An emptied list takes elements again, under handles it never gave before.
  const CONTEXT_HANDLE again = list->AddValue(objects[5]);
  for (CONTEXT_HANDLE handle : handles) EXPECT_NE(again, handle);
  EXPECT_EQ(IdOf(list->GetAtValue(again)), 5);
}

// Short lists find their keys in turn, longer ones through indexes: at every length around
// where the indexes start, each handle names its own object, a duplicate gets its handle back,
// and removals at the front, the back and in the middle leave the rest intact.
TEST(ObjectsList, HandlesStayTrueAtEveryLengthAroundTheIndexedLists) {
  for (const LONG count : {1, 2, 15, 16, 17, 18, 33}) {
    IObjectsContainerPtr list = NewList();
    std::vector<IUnknownPtr> objects;
    std::vector<CONTEXT_HANDLE> handles;
    std::vector<LONG> expected;
    for (LONG id = 0; id < count; ++id) {
      objects.push_back(Element::Create(id));
      handles.push_back(list->AddValue(objects.back()));
      expected.push_back(id);
    }
    for (LONG id = 0; id < count; ++id) {
      EXPECT_EQ(IdOf(list->GetAtValue(handles[id])), id) << count;
      EXPECT_EQ(list->AddValue(objects[id]), handles[id]) << count << ": a duplicate keeps its handle";
      ASSERT_EQ(list->RemoveAt(handles[id]), S_OK);  // the duplicate's front occurrence
    }
    EXPECT_EQ(Ids(list), expected) << count;

    // The last, then the first, then the middle one of those left.
    std::vector<LONG> order{count - 1};
    if (count > 1) order.push_back(0);
    if (count > 2) order.push_back(count / 2);
    for (const LONG id : order) {
      ASSERT_EQ(list->RemoveAt(handles[id]), S_OK);
      expected.erase(std::find(expected.begin(), expected.end(), id));
      IUnknown* object = reinterpret_cast<IUnknown*>(1);
      EXPECT_EQ(list->GetAt(handles[id], &object), E_INVALIDARG) << count << ": " << id;
      EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(Ids(list), expected) << count;
    for (const LONG id : expected) EXPECT_EQ(IdOf(list->GetAtValue(handles[id])), id) << count;
    CONTEXT_HANDLE at = kNone;
    if (!expected.empty()) {
      EXPECT_EQ(IdOf(list->GetLastValue(&at)), expected.back()) << count;
      EXPECT_EQ(at, handles[expected.back()]) << count;
    }
    EXPECT_EQ(list->GetCountValue(), expected.size()) << count;
    if (expected.size() < 2) continue;

    // One put before the second element, and the first added again at the end: once its front
    // occurrence goes, its handle names the one at the end.
    IUnknownPtr added = Element::Create(100);
    ASSERT_EQ(list->InsertAt(handles[expected[1]], added), S_OK);
    expected.insert(expected.begin() + 1, 100);
    ASSERT_EQ(list->AddValue(objects[expected.front()]), handles[expected.front()]);
    expected.push_back(expected.front());
    EXPECT_EQ(Ids(list), expected) << count;
    ASSERT_EQ(list->RemoveAt(handles[expected.front()]), S_OK);  // the front occurrence
    expected.erase(expected.begin());
    EXPECT_EQ(Ids(list), expected) << count;
    at = kNone;
    EXPECT_EQ(IdOf(list->GetLastValue(&at)), expected.back()) << count;
    EXPECT_EQ(at, handles[expected.back()]) << count << ": the duplicate left at the end keeps the handle";
    EXPECT_EQ(IdOf(list->GetPreviousValue(&at)), expected.back()) << count;
    EXPECT_EQ(IdOf(list->GetPreviousValue(&at)), expected[expected.size() - 2]) << count;
  }
}

// Objects added in the order of their addresses are known to be new without a search; one added
// again must still get its handle back, however the keys were added and removed before, in a
// short list and in an indexed one.
TEST(ObjectsList, AnObjectAddedAgainKeepsItsHandleWhateverTheOrderOfTheObjects) {
  for (const LONG count : {4, 20}) {
    std::vector<IUnknownPtr> objects;
    for (LONG id = 0; id < count; ++id) objects.push_back(Element::Create(id));
    std::sort(objects.begin(), objects.end(),
              [](const IUnknownPtr& a, const IUnknownPtr& b) { return std::less<>()(a.GetInterfacePtr(), b.GetInterfacePtr()); });
    struct Case {
      const char* order;
      bool ascending;
      LONG removed;  // by its place in the order of addresses, before the objects are added again
    } cases[] = {{"ascending", true, -1}, {"descending", false, -1}, {"ascending, first removed", true, 0},
                 {"ascending, middle removed", true, count / 2}, {"ascending, last removed", true, count - 1},
                 {"descending, first removed", false, 0}};
    for (const Case& c : cases) {
      IObjectsContainerPtr list = NewList();
      std::vector<CONTEXT_HANDLE> handles(count);
      for (LONG n = 0; n < count; ++n) {
        const LONG at = c.ascending ? n : count - 1 - n;
        handles[at] = list->AddValue(objects[at]);
      }
      ULONG expected = count;
      if (c.removed >= 0) {
        ASSERT_EQ(list->RemoveAt(handles[c.removed]), S_OK) << count << " " << c.order;
        --expected;
      }
      for (LONG at = 0; at < count; ++at) {
        if (at == c.removed) continue;
        EXPECT_EQ(list->AddValue(objects[at]), handles[at]) << count << " " << c.order << ": " << at;
        ++expected;
      }
      EXPECT_EQ(list->GetCountValue(), expected) << count << " " << c.order;
      // The one removed is new again: a handle of its own, not one of the others'.
      if (c.removed >= 0) {
        const CONTEXT_HANDLE again = list->AddValue(objects[c.removed]);
        for (CONTEXT_HANDLE handle : handles) EXPECT_NE(again, handle) << count << " " << c.order;
        EXPECT_EQ(list->AddValue(objects[c.removed]), again) << count << " " << c.order;
      }
    }
  }
}

// A list filled in the order of its objects' addresses, as a copy fills it, then changed in
// each way a list can be: every handle given before still names its object (or nothing once it
// has gone), a walk meets each element with its own handle, and a new object gets a handle no
// other was given, in a short list and in an indexed one.
TEST(ObjectsList, HandlesOfAListFilledInOrderStayTrueThroughEveryChange) {
  enum class Change { RemoveFirst, RemoveMiddle, RemoveLast, InsertMiddle, InsertAtNothing, SetMiddle, AddAgain,
                      AddBelow, RoomThenAdd };
  const struct {
    const char* name;
    Change change;
  } changes[] = {{"remove first", Change::RemoveFirst},       {"remove middle", Change::RemoveMiddle},
                 {"remove last", Change::RemoveLast},         {"insert in the middle", Change::InsertMiddle},
                 {"insert at no element", Change::InsertAtNothing}, {"set the middle", Change::SetMiddle},
                 {"add one again", Change::AddAgain},          {"add one below the last", Change::AddBelow},
                 {"room, then add", Change::RoomThenAdd}};
  for (const LONG count : {3, 16, 17, 40}) {
    for (const auto& c : changes) {
      const std::string what = std::to_string(count) + ", " + c.name;
      std::vector<IUnknownPtr> objects;
      for (LONG id = 0; id <= count + 1; ++id) objects.push_back(Element::Create(id));
      std::sort(objects.begin(), objects.end(), [](const IUnknownPtr& a, const IUnknownPtr& b) {
        return std::less<>()(a.GetInterfacePtr(), b.GetInterfacePtr());
      });
      // The lowest is kept back to come in below the others; the highest to come in later.
      IUnknownPtr below = objects.front(), later = objects.back();
      objects.erase(objects.begin());
      objects.pop_back();
      IObjectsContainerPtr list = NewList();
      std::vector<std::pair<IUnknownPtr, CONTEXT_HANDLE>> held;  // in the list's order
      std::vector<CONTEXT_HANDLE> given;
      for (const IUnknownPtr& object : objects) {
        held.emplace_back(object, list->AddValue(object));
        given.push_back(held.back().second);
      }
      const LONG middle = count / 2;
      CONTEXT_HANDLE gone = 0;
      IUnknownPtr added;
      switch (c.change) {
        case Change::RemoveFirst:
        case Change::RemoveMiddle:
        case Change::RemoveLast: {
          const size_t at = c.change == Change::RemoveFirst ? 0 : c.change == Change::RemoveLast ? held.size() - 1 : middle;
          gone = held[at].second;
          ASSERT_EQ(list->RemoveAt(gone), S_OK) << what;
          held.erase(held.begin() + at);
          break;
        }
        case Change::InsertMiddle:
          ASSERT_EQ(list->InsertAt(held[middle].second, later), S_OK) << what;
          held.emplace(held.begin() + middle, later, 0);
          added = later;
          break;
        case Change::InsertAtNothing:
          ASSERT_EQ(list->InsertAt(4242, later), S_OK) << what;
          held.emplace_back(later, 0);
          added = later;
          break;
        case Change::SetMiddle:
          gone = held[middle].second;
          ASSERT_EQ(list->SetAt(gone, later), S_OK) << what;
          held[middle] = {later, 0};
          added = later;
          break;
        case Change::AddAgain:
          EXPECT_EQ(list->AddValue(held[middle].first), held[middle].second) << what;
          held.push_back(held[middle]);
          break;
        case Change::AddBelow:
          held.emplace_back(below, list->AddValue(below));
          added = below;
          break;
        case Change::RoomThenAdd:
          ASSERT_EQ(ReserveRoomIn(*list, static_cast<ULONG>(2 * count)), S_OK) << what;
          held.emplace_back(later, list->AddValue(later));
          added = later;
          break;
      }
      if (gone) {
        IUnknown* none = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(list->GetAt(gone, &none), E_INVALIDARG) << what;
        EXPECT_EQ(none, nullptr) << what;
      }
      if (c.change == Change::AddAgain) {
        // A walk by handles would come back to the front occurrence: the end is asked instead.
        CONTEXT_HANDLE last = kNone;
        EXPECT_EQ(list->GetLastValue(&last), held.back().first) << what;
        EXPECT_EQ(last, held[middle].second) << what;
        for (const auto& [object, handle] : held) EXPECT_EQ(list->GetAtValue(handle), object) << what;
        EXPECT_EQ(list->GetCountValue(), held.size()) << what;
        continue;
      }
      // The walk meets every element in order, each with the handle of its object.
      std::vector<std::pair<IUnknown*, CONTEXT_HANDLE>> walked;
      CONTEXT_HANDLE at = kNone;
      IUnknownPtr first = list->GetFirstValue(&at);
      while (at != kNone && walked.size() <= held.size()) {
        const CONTEXT_HANDLE named = at;
        IUnknownPtr element = list->GetNextValue(&at);
        walked.emplace_back(element.GetInterfacePtr(), named);
      }
      ASSERT_EQ(walked.size(), held.size()) << what;
      EXPECT_EQ(first.GetInterfacePtr(), held.front().first.GetInterfacePtr()) << what;
      for (size_t n = 0; n < held.size(); ++n) {
        EXPECT_EQ(walked[n].first, held[n].first.GetInterfacePtr()) << what << ": " << n;
        if (held[n].second == 0) held[n].second = walked[n].second;  // placed without its handle given
        EXPECT_EQ(walked[n].second, held[n].second) << what << ": " << n;
        EXPECT_EQ(list->GetAtValue(held[n].second), held[n].first) << what << ": " << n;
      }
      if (added) {
        const CONTEXT_HANDLE handle =
            std::find_if(held.begin(), held.end(), [&](const auto& entry) { return entry.first == added; })->second;
        EXPECT_NE(handle, 0u) << what;
        EXPECT_NE(handle, kNone) << what;
        for (const CONTEXT_HANDLE other : given) EXPECT_NE(handle, other) << what << ": a handle of its own";
      }
      EXPECT_EQ(list->GetCountValue(), held.size()) << what;
    }
  }
}

// Room made for a count ahead changes nothing a caller sees: the elements, their handles and the
// duplicates' are as without it, and room that cannot be given fails with the list unchanged.
TEST(ObjectsList, RoomMadeAheadChangesNothingButWhereTheElementsGo) {
  for (const ULONG count : {1u, 2u, 16u, 17u, 40u}) {
    IObjectsContainerPtr list = NewList();
    const std::vector<CONTEXT_HANDLE> before = Fill(list, {100});
    ASSERT_EQ(ReserveRoomIn(*list, count), S_OK) << count;
    ASSERT_EQ(ReserveRoomIn(*list, 0), S_OK) << count << ": less than it holds";
    std::vector<LONG> ids{100};
    std::vector<IUnknownPtr> objects;
    std::vector<CONTEXT_HANDLE> handles;
    for (LONG id = 0; id < static_cast<LONG>(count) + 3; ++id) {  // beyond the room too
      objects.push_back(Element::Create(id));
      handles.push_back(list->AddValue(objects.back()));
      ids.push_back(id);
    }
    EXPECT_EQ(Ids(list), ids) << count;
    for (size_t n = 0; n < objects.size(); ++n) {
      EXPECT_NE(handles[n], before[0]) << count;
      EXPECT_EQ(list->AddValue(objects[n]), handles[n]) << count;
      EXPECT_EQ(IdOf(list->GetAtValue(handles[n])), static_cast<LONG>(n)) << count;
    }
  }
  IObjectsContainerPtr list = NewList();
  Fill(list, {1, 2});
  EXPECT_EQ(ReserveRoomIn(*list, 0xFFFFFFFF), E_OUTOFMEMORY);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2}));
}

// An object standing three times among others, in a short list and in an indexed one: each
// removal by its handle takes the front occurrence, and the handle names the next one until the
// last has gone; the others keep their handles throughout. (A walk by handles would loop here:
// a handle always names the front occurrence.)
TEST(ObjectsList, AHandleNamesItsObjectUntilItsLastOccurrenceLeaves) {
  for (const LONG others : {3, 20}) {
    IObjectsContainerPtr list = NewList();
    IUnknownPtr thrice = Element::Create(-1);
    std::vector<CONTEXT_HANDLE> handles;
    CONTEXT_HANDLE handle = kNone;
    for (LONG id = 0; id < others; ++id) {
      handles.push_back(list->AddValue(Element::Create(id)));
      if (id == 0 || id == 1 || id == others - 1) {
        const CONTEXT_HANDLE added = list->AddValue(thrice);
        if (handle == kNone) handle = added;
        EXPECT_EQ(added, handle) << others;
      }
    }
    CONTEXT_HANDLE at = kNone;
    EXPECT_EQ(IdOf(list->GetLastValue(&at)), -1) << others;
    EXPECT_EQ(at, handle) << others;
    for (int left = 2; left >= 0; --left) {
      ASSERT_EQ(list->RemoveAt(handle), S_OK);
      EXPECT_EQ(list->GetCountValue(), static_cast<ULONG>(others + left)) << others << ", " << left << " left";
      IUnknown* object = nullptr;
      EXPECT_EQ(list->GetAt(handle, &object), left ? S_OK : E_INVALIDARG) << others << ", " << left << " left";
      EXPECT_EQ(object, left ? thrice.GetInterfacePtr() : nullptr);
      if (object) object->Release();
      for (LONG id = 0; id < others; ++id) EXPECT_EQ(IdOf(list->GetAtValue(handles[id])), id) << others;
      // The element after the front occurrence left: the next other element, or none at the end.
      at = handle;
      IUnknownPtr front = list->GetNextValue(&at);
      if (left == 2) {
        EXPECT_EQ(at, handles[2]) << others;
      }
      if (left == 1) {
        EXPECT_EQ(at, kNone) << others;
      }
    }
    EXPECT_EQ(Ids(list), [&] {
      std::vector<LONG> ids;
      for (LONG id = 0; id < others; ++id) ids.push_back(id);
      return ids;
    }()) << others;
    EXPECT_NE(list->AddValue(thrice), handle) << others << ": back in the list, it has a new handle";
  }
}

TEST(ObjectsList, InsertAtSetAtAndRemoveAtByHandle) {
  using Change = std::function<HRESULT(IObjectsContainer*, const std::vector<CONTEXT_HANDLE>&)>;
  struct Case {
    const char* change;
    Change apply;
    HRESULT expected;
    std::vector<LONG> ids;
  } cases[] = {
      {"InsertAt before the second", [](auto* l, auto& h) { return l->InsertAt(h[1], Element::Create(9)); }, S_OK,
       {1, 9, 2, 3}},
      {"InsertAt a handle of nothing appends", [](auto* l, auto&) { return l->InsertAt(12345, Element::Create(9)); },
       S_OK, {1, 2, 3, 9}},
      {"InsertAt -1 appends", [](auto* l, auto&) { return l->InsertAt(kNone, Element::Create(9)); }, S_OK,
       {1, 2, 3, 9}},
      {"SetAt the last", [](auto* l, auto& h) { return l->SetAt(h[2], Element::Create(9)); }, S_OK, {1, 2, 9}},
      {"SetAt a handle of nothing", [](auto* l, auto&) { return l->SetAt(12345, Element::Create(9)); },
       E_INVALIDARG, {1, 2, 3}},
      {"RemoveAt the first", [](auto* l, auto& h) { return l->RemoveAt(h[0]); }, S_OK, {2, 3}},
      {"RemoveAt -1", [](auto* l, auto&) { return l->RemoveAt(kNone); }, S_OK, {1, 2, 3}},
      {"RemoveAt 0", [](auto* l, auto&) { return l->RemoveAt(0); }, S_OK, {1, 2, 3}},
      {"Add null", [](auto* l, auto&) { CONTEXT_HANDLE h = 0; return l->Add(nullptr, &h); }, E_POINTER, {1, 2, 3}},
      {"InsertAt null", [](auto* l, auto& h) { return l->InsertAt(h[0], nullptr); }, E_POINTER, {1, 2, 3}},
      {"SetAt null", [](auto* l, auto& h) { return l->SetAt(h[0], nullptr); }, E_POINTER, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    IObjectsContainerPtr list = NewList();
    const std::vector<CONTEXT_HANDLE> handles = Fill(list, {1, 2, 3});
    EXPECT_EQ(c.apply(list, handles), c.expected) << c.change;
    EXPECT_EQ(Ids(list), c.ids) << c.change;
  }
}

TEST(ObjectsList, SetAtGivesTheElementTheNewObjectsHandle) {
  IObjectsContainerPtr list = NewList();
  const std::vector<CONTEXT_HANDLE> handles = Fill(list, {1, 2});
  IUnknownPtr replacement = Element::Create(7);
  ASSERT_EQ(list->SetAt(handles[0], replacement), S_OK);
  CONTEXT_HANDLE first = kNone;
  EXPECT_TRUE(list->GetFirstValue(&first) == replacement);
  EXPECT_NE(first, handles[0]);
  IUnknown* object = nullptr;
  EXPECT_EQ(list->GetAt(handles[0], &object), E_INVALIDARG) << "the replaced object's handle names nothing";
}

TEST(ObjectsList, SetAtWithTheObjectItHoldsChangesNothing) {
  IObjectsContainerPtr list = NewList();
  const std::vector<CONTEXT_HANDLE> h = Fill(list, {1, 2});
  IUnknownPtr same = list->GetAtValue(h[0]);
  ASSERT_EQ(list->SetAt(h[0], same), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2}));
  EXPECT_TRUE(list->GetAtValue(h[0]) == same) << "the element keeps its handle";
  ASSERT_EQ(list->RemoveAt(h[0]), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{2}));
  IUnknown* object = nullptr;
  EXPECT_EQ(list->GetAt(h[0], &object), E_INVALIDARG) << "its only occurrence is gone";
}

TEST(ObjectsList, NextAndPreviousWalkByHandleAndEndWithNone) {
  IObjectsContainerPtr list = NewList();
  const std::vector<CONTEXT_HANDLE> handles = Fill(list, {1, 2, 3});
  struct Step {
    const char* from;
    bool forward;
    CONTEXT_HANDLE handle;
    LONG id;
    CONTEXT_HANDLE after;
  } steps[] = {
      {"first, forward", true, handles[0], 1, handles[1]},
      {"last, forward", true, handles[2], 3, kNone},
      {"last, backward", false, handles[2], 3, handles[1]},
      {"first, backward", false, handles[0], 1, kNone},
      {"0, forward", true, 0, -999, kNone},
      {"-1, backward", false, kNone, -999, kNone},
      {"a handle of nothing", true, 4242, -999, kNone},
  };
  for (const Step& s : steps) {
    CONTEXT_HANDLE handle = s.handle;
    IUnknownPtr element = s.forward ? list->GetNextValue(&handle) : list->GetPreviousValue(&handle);
    EXPECT_EQ(IdOf(element), s.id) << s.from;
    EXPECT_EQ(handle, s.after) << s.from;
  }
  CONTEXT_HANDLE last = kNone;
  EXPECT_EQ(IdOf(list->GetLastValue(&last)), 3);
  EXPECT_EQ(last, handles[2]);
}

TEST(ObjectsList, TheListHoldsOneReferencePerElementAndGivesThemAllBack) {
  const int alive = Element::s_alive;
  {
    IObjectsContainerPtr list = NewList();
    const std::vector<CONTEXT_HANDLE> handles = Fill(list, {1, 2, 3});
    IUnknownPtr twice = Element::Create(4);
    list->AddValue(twice);
    list->AddValue(twice);
    twice = nullptr;
    EXPECT_EQ(Element::s_alive, alive + 4);
    list->RemoveAt(handles[1]);
    EXPECT_EQ(Element::s_alive, alive + 3) << "RemoveAt gives the reference back";
    list->SetAt(handles[0], Element::Create(5));
    EXPECT_EQ(Element::s_alive, alive + 3) << "SetAt gives back the replaced one";
  }
  EXPECT_EQ(Element::s_alive, alive) << "the list's end releases every element";
}

TEST(ObjectsList, AFailureLeavesItsOwnErrorInformation) {
  IObjectsContainerPtr list = NewList();
  platform::ReportError(u"stale", u"left over from before", IID_IObjectsContainer, E_FAIL);
  const Failure failure = FailureOf([&] { list->AddValue(nullptr); });
  EXPECT_EQ(failure.hr, E_POINTER);
  EXPECT_NE(failure.description, "left over from before");
  EXPECT_EQ(failure.source, "HXT_Events.ObjectsList.1");
}

TEST(ObjectsList, ConcurrentChangesKeepTheListWhole) {
  IObjectsContainerPtr list = NewList();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < 200; ++i) {
        const CONTEXT_HANDLE handle = list->AddValue(Element::Create(t * 1000 + i));
        if (i % 2) {
          EXPECT_EQ(list->RemoveAt(handle), S_OK);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(list->GetCountValue(), 400u);
  EXPECT_EQ(Ids(list).size(), 400u);
}

// Writers that keep every other element, and a reader walking the list all the while: the lock
// is contended and waited on, and no element is lost, doubled or left referenced.
TEST(ObjectsList, ContendedOperationsKeepEveryElementOnce) {
  const int alive = Element::s_alive;
  {
    IObjectsContainerPtr list = NewList();
    constexpr int kWriters = 4, kRounds = 1500;
    std::atomic<int> writing{kWriters};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t) {
      threads.emplace_back([&list, &writing, t] {
        for (int i = 0; i < kRounds; ++i) {
          const CONTEXT_HANDLE handle = list->AddValue(Element::Create(t * 10000 + i));
          if (i % 2) {
            EXPECT_EQ(list->RemoveAt(handle), S_OK);
          }
        }
        --writing;
      });
    }
    threads.emplace_back([&list, &writing] {
      while (writing > 0) {
        CONTEXT_HANDLE handle = kNone;
        IUnknown* object = nullptr;
        EXPECT_EQ(list->GetFirst(&handle, &object), S_OK);
        if (object) object->Release();
        EXPECT_LE(list->GetCountValue(), static_cast<ULONG>(kWriters * kRounds));
      }
    });
    for (std::thread& thread : threads) thread.join();
    std::vector<LONG> ids = Ids(list);
    std::sort(ids.begin(), ids.end());
    std::vector<LONG> expected;
    for (int t = 0; t < kWriters; ++t)
      for (int i = 0; i < kRounds; i += 2) expected.push_back(t * 10000 + i);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(Element::s_alive, alive + kWriters * kRounds / 2);
  }
  EXPECT_EQ(Element::s_alive, alive) << "the list's end releases every element";
}

}  // namespace
