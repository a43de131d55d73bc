// IndexableObjectsList: positions that shift, the failure texts of its operations, and its
// creation without an inner list.
#include <gtest/gtest.h>

#include "Application/HXTiff/Objlist/tests/ContainerTesting.h"

namespace {

const std::string kIndexablePath = "Application/HXTiff/Objlist/IndexableObjectsList";

IObjectsContainerPtr NewIndexable() { return NewContainer(CLSID_IndexableObjectsList); }

// The list's runs of elements, asked as the engine asks them.
HRESULT ReadElementsOf(IObjectsContainer& list, ULONG first, ULONG room, IUnknown** elements, ULONG* count) {
  IContainerElements* runs = nullptr;
  const HRESULT found = list.QueryInterface(IID_IContainerElements, reinterpret_cast<void**>(&runs));
  if (FAILED(found)) return found;
  const HRESULT hr = runs->ReadElements(first, room, elements, count);
  runs->Release();
  return hr;
}

// Runs read at the end and beyond it, and the refusals; the elements keep their references.
TEST(IndexableObjectsList, RunsOfElementsStopAtTheCountAndAddNoReference) {
  IObjectsContainerPtr list = NewIndexable();
  Fill(list, {1, 2, 3});
  IUnknown* elements[4] = {};
  ULONG count = 99;
  ASSERT_EQ(ReadElementsOf(*list, 2, 4, elements, &count), S_OK);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(IdOf(elements[0]), 3);
  EXPECT_EQ(elements[1], nullptr) << "nothing beyond the count";
  ASSERT_EQ(ReadElementsOf(*list, 3, 4, nullptr, &count), S_OK) << "none to read at the count";
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(ReadElementsOf(*list, 4, 1, elements, &count), E_INVALIDARG);
  EXPECT_EQ(ReadElementsOf(*list, 0, 1, elements, nullptr), E_POINTER);
  EXPECT_EQ(ReadElementsOf(*list, 0, 1, nullptr, &count), E_POINTER);
  // Read, then released by the list alone: each element goes with its last reference.
  const int alive = Element::s_alive;
  ASSERT_EQ(list->RemoveAt(0), S_OK);
  EXPECT_EQ(Element::s_alive, alive - 1);
  list = nullptr;
  EXPECT_EQ(Element::s_alive, alive - 3);
}

TEST(IndexableObjectsList, AddAnswersThePositionAndPositionsShiftOnInsertAndRemove) {
  IObjectsContainerPtr list = NewIndexable();
  EXPECT_EQ(Fill(list, {10, 20, 30}), (std::vector<CONTEXT_HANDLE>{0, 1, 2}));
  ASSERT_EQ(list->RemoveAt(0), S_OK);
  EXPECT_EQ(IdOf(list->GetAtValue(0)), 20) << "former position 1";
  EXPECT_EQ(IdOf(list->GetAtValue(1)), 30) << "former position 2";
  ASSERT_EQ(list->InsertAt(1, Element::Create(25)), S_OK);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{20, 25, 30}));
  EXPECT_EQ(list->AddValue(Element::Create(40)), 3u) << "the count before the call";
}

// Room made for a count ahead leaves the positions as they would be, for the list and for the
// elements put in beyond the room; the same object may stand at two positions.
TEST(IndexableObjectsList, RoomMadeAheadKeepsThePositions) {
  for (const ULONG count : {2u, 17u, 40u}) {
    IObjectsContainerPtr list = NewIndexable();
    Fill(list, {7});
    ASSERT_EQ(ReserveRoomIn(*list, count), S_OK) << count;
    std::vector<LONG> ids{7};
    for (LONG id = 0; id < static_cast<LONG>(count) + 2; ++id) {
      EXPECT_EQ(list->AddValue(Element::Create(id)), static_cast<CONTEXT_HANDLE>(ids.size())) << count;
      ids.push_back(id);
    }
    IUnknownPtr first = list->GetAtValue(0);
    EXPECT_EQ(list->AddValue(first), static_cast<CONTEXT_HANDLE>(ids.size())) << count;
    ids.push_back(7);
    EXPECT_EQ(Ids(list), ids) << count;
    ASSERT_EQ(list->RemoveAt(0), S_OK);
    ids.erase(ids.begin());
    EXPECT_EQ(Ids(list), ids) << count << ": the other position of the object stays";
  }
  IObjectsContainerPtr list = NewIndexable();
  Fill(list, {1, 2});
  EXPECT_EQ(ReserveRoomIn(*list, 0xFFFFFFFF), E_OUTOFMEMORY);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2}));
}

// A list filled by adds alone, as a copy fills it, then changed in each way a list can be
// changed, twice: every position holds what the same changes on a plain array leave there, and
// an object added once more stands at both its positions.
TEST(IndexableObjectsList, PositionsOfAListFilledByAddsStayTrueThroughEveryChange) {
  enum class Change { RemoveFirst, RemoveMiddle, RemoveLast, InsertFirst, InsertMiddle, InsertAtTheEnd, SetMiddle,
                      AddAgain, RoomThenAdd };
  const struct {
    const char* name;
    Change change;
  } changes[] = {{"remove first", Change::RemoveFirst},   {"remove middle", Change::RemoveMiddle},
                 {"remove last", Change::RemoveLast},     {"insert first", Change::InsertFirst},
                 {"insert in the middle", Change::InsertMiddle}, {"insert at the end", Change::InsertAtTheEnd},
                 {"set the middle", Change::SetMiddle},   {"add one again", Change::AddAgain},
                 {"room, then add", Change::RoomThenAdd}};
  for (const LONG count : {1, 3, 17}) {
    for (const auto& c : changes) {
      const std::string what = std::to_string(count) + ", " + c.name;
      IObjectsContainerPtr list = NewIndexable();
      std::vector<IUnknownPtr> expected;
      for (LONG id = 0; id < count; ++id) {
        expected.push_back(Element::Create(id));
        ASSERT_EQ(list->AddValue(expected.back()), static_cast<CONTEXT_HANDLE>(id)) << what;
      }
      LONG next = 100;
      for (int round = 0; round < 2; ++round) {
        const CONTEXT_HANDLE middle = static_cast<CONTEXT_HANDLE>(expected.size() / 2);
        const IUnknownPtr fresh = Element::Create(next++);
        switch (c.change) {
          case Change::RemoveFirst:
          case Change::RemoveMiddle:
          case Change::RemoveLast: {
            if (expected.empty()) break;
            const CONTEXT_HANDLE at = c.change == Change::RemoveFirst ? 0
                                      : c.change == Change::RemoveLast ? static_cast<CONTEXT_HANDLE>(expected.size() - 1)
                                                                       : middle;
            ASSERT_EQ(list->RemoveAt(at), S_OK) << what;
            expected.erase(expected.begin() + at);
            break;
          }
          case Change::InsertFirst:
          case Change::InsertMiddle:
          case Change::InsertAtTheEnd: {
            const CONTEXT_HANDLE at = c.change == Change::InsertFirst  ? 0
                                      : c.change == Change::InsertAtTheEnd ? static_cast<CONTEXT_HANDLE>(expected.size())
                                                                           : middle;
            ASSERT_EQ(list->InsertAt(at, fresh), S_OK) << what;
            expected.insert(expected.begin() + at, fresh);
            break;
          }
          case Change::SetMiddle:
            ASSERT_EQ(list->SetAt(middle, fresh), S_OK) << what;
            expected[middle] = fresh;
            break;
          case Change::AddAgain: {
            const IUnknownPtr again = expected[middle];
            ASSERT_EQ(list->AddValue(again), static_cast<CONTEXT_HANDLE>(expected.size())) << what;
            expected.push_back(again);
            break;
          }
          case Change::RoomThenAdd:
            ASSERT_EQ(ReserveRoomIn(*list, static_cast<ULONG>(2 * expected.size() + 2)), S_OK) << what;
            ASSERT_EQ(list->AddValue(fresh), static_cast<CONTEXT_HANDLE>(expected.size())) << what;
            expected.push_back(fresh);
            break;
        }
        // An add after the change lands at the end, whatever came before.
        const IUnknownPtr last = Element::Create(next++);
        ASSERT_EQ(list->AddValue(last), static_cast<CONTEXT_HANDLE>(expected.size())) << what;
        expected.push_back(last);
        ASSERT_EQ(list->GetCountValue(), expected.size()) << what << ", round " << round;
        for (size_t n = 0; n < expected.size(); ++n)
          EXPECT_EQ(list->GetAtValue(static_cast<CONTEXT_HANDLE>(n)), expected[n]) << what << ", round " << round << ": " << n;
        // Read in runs, the same elements in the same order, and the count with each run.
        for (const ULONG run : {2u, 64u}) {
          std::vector<IUnknown*> read;
          ULONG count = 0;
          do {
            IUnknown* elements[64] = {};
            ASSERT_EQ(ReadElementsOf(*list, static_cast<ULONG>(read.size()), run, elements, &count), S_OK) << what;
            ASSERT_EQ(count, expected.size()) << what << ", run " << run;
            for (ULONG k = 0; k < run && read.size() < count; ++k) read.push_back(elements[k]);
          } while (read.size() < count);
          ASSERT_EQ(read.size(), expected.size()) << what << ", run " << run;
          for (size_t n = 0; n < expected.size(); ++n)
            EXPECT_EQ(read[n], expected[n].GetInterfacePtr()) << what << ", round " << round << ", run " << run << ": " << n;
        }
      }
      IUnknown* none = reinterpret_cast<IUnknown*>(1);
      EXPECT_EQ(list->GetAt(static_cast<CONTEXT_HANDLE>(expected.size()), &none), E_INVALIDARG) << what;
      EXPECT_EQ(none, nullptr) << what;
    }
  }
}

TEST(IndexableObjectsList, InsertAtTheCountAppendsAndBeyondChangesNothing) {
  struct Case {
    const char* position;
    CONTEXT_HANDLE at;
    std::vector<LONG> ids;
  } cases[] = {
      {"0", 0, {9, 1, 2, 3}},
      {"count", 3, {1, 2, 3, 9}},
      {"count + 1", 4, {1, 2, 3}},
      {"-1", kNone, {1, 2, 3}},
      {"-2", 0xFFFFFFFE, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    IObjectsContainerPtr list = NewIndexable();
    Fill(list, {1, 2, 3});
    EXPECT_EQ(list->InsertAt(c.at, Element::Create(9)), S_OK) << c.position;
    EXPECT_EQ(Ids(list), c.ids) << c.position;
    EXPECT_EQ(list->GetCountValue(), c.ids.size()) << c.position;
  }
}

TEST(IndexableObjectsList, SetAtReplacesInPlaceAndTheOldObjectLosesTheListsReference) {
  IObjectsContainerPtr list = NewIndexable();
  Fill(list, {1, 2, 3});
  const int alive = Element::s_alive;
  IUnknownPtr replacement = Element::Create(7);
  ASSERT_EQ(list->SetAt(1, replacement), S_OK);
  EXPECT_TRUE(list->GetAtValue(1) == replacement);
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 7, 3}));
  EXPECT_EQ(Element::s_alive, alive) << "the replaced element is gone, the new one lives";
  ASSERT_EQ(list->SetAt(1, replacement), S_OK) << "the same object again";
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 7, 3}));
  replacement = nullptr;
  EXPECT_EQ(IdOf(list->GetAtValue(1)), 7) << "the list keeps its own reference";
}

TEST(IndexableObjectsList, RemoveAtOutOfRangeChangesNothing) {
  for (CONTEXT_HANDLE position : {3u, 100u, kNone}) {
    IObjectsContainerPtr list = NewIndexable();
    Fill(list, {1, 2, 3});
    EXPECT_EQ(list->RemoveAt(position), S_OK) << position;
    EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2, 3})) << position;
  }
}

TEST(IndexableObjectsList, OperationsOutOfRangeFailWithTheirFailureText) {
  IObjectsContainerPtr list = NewIndexable();
  Fill(list, {1, 2});
  struct Case {
    const char* call;
    std::function<void()> run;
    HRESULT expected;
  } cases[] = {
      {"GetAt(2)", [&] { list->GetAtValue(2); }, E_INVALIDARG},
      {"GetAt(-1)", [&] { list->GetAtValue(kNone); }, E_INVALIDARG},
      {"SetAt(2)", [&] { Check(list, list->SetAt(2, Element::Create(5))); }, E_INVALIDARG},
      {"GetNext(2)", [&] { CONTEXT_HANDLE h = 2; list->GetNextValue(&h); }, E_INVALIDARG},
      {"GetPrevious(-1)", [&] { CONTEXT_HANDLE h = kNone; list->GetPreviousValue(&h); }, E_INVALIDARG},
      {"Add(null)", [&] { list->AddValue(nullptr); }, E_POINTER},
  };
  for (const Case& c : cases) {
    const Failure failure = FailureOf(c.run);
    EXPECT_EQ(failure.hr, c.expected) << c.call;
    ExpectFailureText(_bstr_t(failure.description.c_str()), kIndexablePath);
    EXPECT_EQ(failure.source, "Objlist.IndexableObjectsList.1") << c.call;
    EXPECT_TRUE(IsEqualIID(failure.guid, IID_IObjectsContainer)) << c.call;
  }
  EXPECT_EQ(Ids(list), (std::vector<LONG>{1, 2}));
}

TEST(IndexableObjectsList, AnEmptyListRefusesItsFirstAndLastElement) {
  IObjectsContainerPtr list = NewIndexable();
  struct Case {
    const char* call;
    HRESULT (IObjectsContainer::*walk)(CONTEXT_HANDLE*, IUnknown**);
  } cases[] = {
      {"GetFirst", &IObjectsContainer::GetFirst},
      {"GetLast", &IObjectsContainer::GetLast},
  };
  for (const Case& c : cases) {
    const Failure failure = FailureOf([&] {
      CONTEXT_HANDLE handle = kNone;
      IUnknown* object = nullptr;
      Check(list, ((*list).*c.walk)(&handle, &object));
    });
    EXPECT_EQ(failure.hr, E_INVALIDARG) << c.call;
    ExpectFailureText(_bstr_t(failure.description.c_str()), kIndexablePath);
  }
  EXPECT_EQ(list->GetCountValue(), 0u);
}

TEST(IndexableObjectsList, NextAndPreviousMoveThePositionPastTheEnds) {
  IObjectsContainerPtr list = NewIndexable();
  Fill(list, {1, 2});
  CONTEXT_HANDLE handle = 1;
  EXPECT_EQ(IdOf(list->GetNextValue(&handle)), 2);
  EXPECT_EQ(handle, 2u) << "after the last element the handle is the count";
  handle = 0;
  EXPECT_EQ(IdOf(list->GetPreviousValue(&handle)), 1);
  EXPECT_EQ(handle, kNone) << "before position 0 the handle is -1";
  handle = 7;
  EXPECT_EQ(IdOf(list->GetLastValue(&handle)), 2);
  EXPECT_EQ(handle, 1u);
  EXPECT_EQ(IdOf(list->GetFirstValue(&handle)), 1);
  EXPECT_EQ(handle, 0u);
}

TEST(IndexableObjectsList, ANestedFailureSurfacesAsTheTextOfTheOutermostOperation) {
  IObjectsContainerPtr list = NewIndexable();
  const Failure inner = FailureOf([&] { list->GetAtValue(0); });
  const Failure outer = FailureOf([&] {
    CONTEXT_HANDLE handle = kNone;
    list->GetFirstValue(&handle);
  });
  EXPECT_EQ(outer.hr, E_INVALIDARG) << "the code of the failure inside";
  ExpectFailureText(_bstr_t(outer.description.c_str()), kIndexablePath);
  EXPECT_NE(LineOf(outer.description), LineOf(inner.description)) << "GetFirst's own line, not GetAt's";
}

TEST(IndexableObjectsList, WithoutAnInnerListTheListIsNotCreated) {
  ComServers::Withdraw(CLSID_ObjectsList);
  IObjectsContainer* list = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_IndexableObjectsList, nullptr, CLSCTX_ALL, IID_IObjectsContainer,
                                      reinterpret_cast<void**>(&list));
  IErrorInfo* info = nullptr;
  const bool reported = GetErrorInfo(0, &info) == S_OK;
  ComServers::Offer(CLSID_ObjectsList);
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(list, nullptr);
  ASSERT_TRUE(reported);
  _com_error error(hr, info);
  EXPECT_TRUE(IsEqualIID(error.GUID(), IID_IObjectsContainer));
  EXPECT_EQ(Narrow(error.Source()), "Objlist.IndexableObjectsList.1");
  // The system's text for the code when it has one, without its line end; else the application's.
  WCHAR system[256];
  const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     static_cast<DWORD>(E_UNEXPECTED), 0, system, 256, nullptr);
  std::string expected = length ? Narrow(system) : "Application error.  Code: 8000ffff";
  while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
  EXPECT_EQ(Narrow(error.Description()), expected);
  EXPECT_EQ(NewContainer(CLSID_IndexableObjectsList)->GetCountValue(), 0u) << "offered again, it works";
}

TEST(IndexableObjectsList, AfterListsWereMadeAWithdrawnInnerClassStillFailsTheCreation) {
  // Lists made first: their inner lists came from this server while it was registered.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(NewIndexable()->GetCountValue(), 0u);
  ComServers::Withdraw(CLSID_ObjectsList);
  IObjectsContainer* list = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_IndexableObjectsList, nullptr, CLSCTX_ALL, IID_IObjectsContainer,
                                      reinterpret_cast<void**>(&list));
  ComServers::Offer(CLSID_ObjectsList);
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(list, nullptr);
  IObjectsContainerPtr again = NewIndexable();
  EXPECT_EQ(Fill(again, {5, 6}), (std::vector<CONTEXT_HANDLE>{0, 1})) << "offered again, it works";
  EXPECT_EQ(Ids(again), (std::vector<LONG>{5, 6}));
}

}  // namespace
