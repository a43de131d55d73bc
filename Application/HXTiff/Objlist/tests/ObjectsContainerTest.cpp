// The operations both containers share, run on each kind: searches by equality, unique add,
// removal, processing, concatenation; and what both classes are as COM classes.
#include <gtest/gtest.h>

#include "Application/HXTiff/Objlist/tests/ContainerTesting.h"

namespace {

const std::string kContainerPath = "Application/HXTiff/Objlist/ObjectsContainer";

struct Found {
  HRESULT hr;
  CONTEXT_HANDLE handle;
  LONG id;  // -999 for no object
};

using Search = HRESULT (IObjectsContainer::*)(IEqualityObject*, CONTEXT_HANDLE*, IUnknown**);

Found Find(IObjectsContainer* container, Search search, IEqualityObject* equality, CONTEXT_HANDLE from) {
  CONTEXT_HANDLE handle = from;
  IUnknown* object = nullptr;
  const HRESULT hr = (container->*search)(equality, &handle, &object);
  const LONG id = object ? IdOf(object) : -999;
  if (object) object->Release();
  return {hr, handle, id};
}

TEST(ObjectsContainer, AnEmptyContainerFindsNothingAndDoesNotFailButAWalkOfNoPositionsDoes) {
  IEqualityObjectPtr any = EqualTo(1);
  struct Case {
    const char* kind;
    const CLSID& clsid;
    const char* search;
    Search call;
    IEqualityObject* equality;
    HRESULT expected;
  } cases[] = {
      {"ObjectsList", CLSID_ObjectsList, "FindFirst", &IObjectsContainer::FindFirst, nullptr, S_OK},
      {"ObjectsList", CLSID_ObjectsList, "FindLast", &IObjectsContainer::FindLast, nullptr, S_OK},
      {"ObjectsList", CLSID_ObjectsList, "FindNext", &IObjectsContainer::FindNext, nullptr, S_OK},
      {"ObjectsList", CLSID_ObjectsList, "FindPrevious", &IObjectsContainer::FindPrevious, nullptr, S_OK},
      {"IndexableObjectsList", CLSID_IndexableObjectsList, "FindFirst", &IObjectsContainer::FindFirst, nullptr,
       E_INVALIDARG},
      {"IndexableObjectsList", CLSID_IndexableObjectsList, "FindLast", &IObjectsContainer::FindLast, nullptr,
       E_INVALIDARG},
      {"IndexableObjectsList", CLSID_IndexableObjectsList, "FindNext", &IObjectsContainer::FindNext, nullptr,
       E_INVALIDARG},
      {"IndexableObjectsList", CLSID_IndexableObjectsList, "FindPrevious", &IObjectsContainer::FindPrevious, nullptr,
       E_INVALIDARG},
  };
  for (const Case& c : cases) {
    IObjectsContainerPtr container = NewContainer(c.clsid);
    const Found found = Find(container, c.call, c.equality, kNone);
    EXPECT_EQ(found.hr, c.expected) << c.kind << " " << c.search;
    if (FAILED(found.hr)) {
      IErrorInfo* info = nullptr;
      ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
      ExpectFailureText(_com_error(found.hr, info).Description(), kContainerPath);
    } else {
      EXPECT_EQ(found.handle, kNone) << c.kind << " " << c.search;
      EXPECT_EQ(found.id, -999) << c.kind << " " << c.search;
    }
  }
  for (const ContainerKind& kind : kBothKinds) {
    IObjectsContainerPtr container = NewContainer(kind.clsid);
    for (Search search : {&IObjectsContainer::FindFirst, &IObjectsContainer::FindLast, &IObjectsContainer::FindNext,
                          &IObjectsContainer::FindPrevious}) {
      const Found found = Find(container, search, any, kNone);
      EXPECT_EQ(found.hr, S_OK) << kind.name;
      EXPECT_EQ(found.handle, kNone) << kind.name;
      EXPECT_EQ(found.id, -999) << kind.name;
    }
    EXPECT_EQ(container->RemoveAll(), S_OK) << kind.name;
    EXPECT_EQ(IProcessObjectPtr(container)->Process(nullptr), S_OK) << kind.name;
    IObjectsContainerPtr target = NewContainer(CLSID_ObjectsList);
    EXPECT_EQ(target->ConcatenateValue(container, 0), 0) << kind.name;
    EXPECT_EQ(target->ConcatenateValue(container, 1), 0) << kind.name;
  }
}

TEST(ObjectsContainer, SearchesFindTheElementsWhoseIdentityMatches) {
  for (const ContainerKind& kind : kBothKinds) {
    IObjectsContainerPtr container = NewContainer(kind.clsid);
    // Two distinct elements carry id 1.
    const std::vector<CONTEXT_HANDLE> h = Fill(container, {1, 2, 1, 3});
    IEqualityObjectPtr one = EqualTo(1);
    IEqualityObjectPtr three = EqualTo(3);
    IEqualityObjectPtr four = EqualTo(4);
    struct Case {
      const char* search;
      Search call;
      IEqualityObject* equality;
      CONTEXT_HANDLE from;
      CONTEXT_HANDLE handle;
      LONG id;
    } cases[] = {
        {"FindFirst 1", &IObjectsContainer::FindFirst, one, kNone, h[0], 1},
        {"FindNext 1 after the first match", &IObjectsContainer::FindNext, one, h[0], h[2], 1},
        {"FindNext 1 after the last match", &IObjectsContainer::FindNext, one, h[2], kNone, -999},
        {"FindNext 1 from -1", &IObjectsContainer::FindNext, one, kNone, h[0], 1},
        {"FindLast 1", &IObjectsContainer::FindLast, one, kNone, h[2], 1},
        {"FindPrevious 1 before the last match", &IObjectsContainer::FindPrevious, one, h[2], h[0], 1},
        {"FindPrevious 1 from the second compares the first", &IObjectsContainer::FindPrevious, one, h[1], h[0], 1},
        {"FindPrevious 1 from -1", &IObjectsContainer::FindPrevious, one, kNone, h[2], 1},
        {"FindFirst 3", &IObjectsContainer::FindFirst, three, kNone, h[3], 3},
        {"FindPrevious 3 from the last", &IObjectsContainer::FindPrevious, three, h[3], kNone, -999},
        {"FindFirst 4", &IObjectsContainer::FindFirst, four, kNone, kNone, -999},
        {"FindLast 4", &IObjectsContainer::FindLast, four, kNone, kNone, -999},
    };
    for (const Case& c : cases) {
      const Found found = Find(container, c.call, c.equality, c.from);
      EXPECT_EQ(found.hr, S_OK) << kind.name << ": " << c.search;
      EXPECT_EQ(found.handle, c.handle) << kind.name << ": " << c.search;
      EXPECT_EQ(found.id, c.id) << kind.name << ": " << c.search;
    }
  }
}

TEST(ObjectsContainer, WithoutAnEqualityObjectASearchIsItsWalk) {
  for (const ContainerKind& kind : kBothKinds) {
    IObjectsContainerPtr container = NewContainer(kind.clsid);
    const std::vector<CONTEXT_HANDLE> h = Fill(container, {1, 2, 3});
    IUnknownPtr noEquality = Refusing::Create(E_NOINTERFACE);
    for (IEqualityObject* none : {static_cast<IEqualityObject*>(nullptr),
                                  reinterpret_cast<IEqualityObject*>(noEquality.GetInterfacePtr())}) {
      struct Case {
        const char* search;
        Search call;
        CONTEXT_HANDLE from;
        CONTEXT_HANDLE handle;
        LONG id;
      } cases[] = {
          {"FindFirst as GetFirst", &IObjectsContainer::FindFirst, kNone, h[0], 1},
          {"FindLast as GetLast", &IObjectsContainer::FindLast, kNone, h[2], 3},
          {"FindNext as GetNext", &IObjectsContainer::FindNext, h[1], h[2], 2},
          {"FindPrevious as GetPrevious", &IObjectsContainer::FindPrevious, h[1], h[0], 2},
      };
      for (const Case& c : cases) {
        const Found found = Find(container, c.call, none, c.from);
        EXPECT_EQ(found.hr, S_OK) << kind.name << ": " << c.search;
        EXPECT_EQ(found.handle, c.handle) << kind.name << ": " << c.search;
        EXPECT_EQ(found.id, c.id) << kind.name << ": " << c.search;
      }
    }
    // An equality object whose query fails otherwise is a failure of the search.
    IUnknownPtr failing = Refusing::Create(E_OUTOFMEMORY);
    const Found found = Find(container, &IObjectsContainer::FindFirst,
                             reinterpret_cast<IEqualityObject*>(failing.GetInterfacePtr()), kNone);
    EXPECT_EQ(found.hr, E_OUTOFMEMORY) << kind.name;
  }
}

TEST(ObjectsContainer, AddUniqueAddsOnlyWhatIsNotPresentByIdentity) {
  for (const ContainerKind& kind : kBothKinds) {
    struct Case {
      const char* situation;
      LONG id;
      bool withEquality;
      size_t existing;  // index of the element whose handle is answered, or 3 for a new one
    } cases[] = {
        {"present", 2, true, 1},
        {"absent", 4, true, 3},
        {"without an equality object: nothing is the same", 2, false, 3},
    };
    for (const Case& c : cases) {
      IObjectsContainerPtr container = NewContainer(kind.clsid);
      std::vector<CONTEXT_HANDLE> h = Fill(container, {1, 2, 3});
      IUnknownPtr candidate = Element::Create(c.id);
      IEqualityObjectPtr equality = c.withEquality ? EqualTo(c.id) : nullptr;
      const CONTEXT_HANDLE handle = container->AddUniqueValue(candidate, equality);
      const bool added = c.existing == 3;
      EXPECT_EQ(container->GetCountValue(), added ? 4u : 3u) << kind.name << ": " << c.situation;
      if (added) {
        EXPECT_TRUE(container->GetAtValue(handle) == candidate) << kind.name << ": " << c.situation;
      } else {
        EXPECT_EQ(handle, h[c.existing]) << kind.name << ": " << c.situation;
      }
    }
  }
}

TEST(ObjectsContainer, RemoveTakesOutTheFirstMatchAndHandsItOver) {
  for (const ContainerKind& kind : kBothKinds) {
    struct Case {
      const char* situation;
      bool withEquality;
      LONG id;
      LONG removed;
      std::vector<LONG> left;
    } cases[] = {
        {"a match", true, 1, 1, {2, 1}},
        {"no match", true, 5, -999, {1, 2, 1}},
        {"without an equality object", false, 1, -999, {1, 2, 1}},
    };
    for (const Case& c : cases) {
      IObjectsContainerPtr container = NewContainer(kind.clsid);
      Fill(container, {1, 2, 1});
      IEqualityObjectPtr equality = c.withEquality ? EqualTo(c.id) : nullptr;
      IUnknownPtr removed = container->RemoveValue(equality);
      EXPECT_EQ(removed ? IdOf(removed) : -999, c.removed) << kind.name << ": " << c.situation;
      EXPECT_EQ(Ids(container), c.left) << kind.name << ": " << c.situation;
    }
  }
}

TEST(ObjectsContainer, RemoveAllGivesBackEveryElement) {
  for (const ContainerKind& kind : kBothKinds) {
    const int alive = Element::s_alive;
    IObjectsContainerPtr container = NewContainer(kind.clsid);
    Fill(container, {1, 2, 3, 4});
    IUnknownPtr twice = Element::Create(5);
    container->AddValue(twice);
    container->AddValue(twice);
    twice = nullptr;
    ASSERT_EQ(container->RemoveAll(), S_OK) << kind.name;
    EXPECT_EQ(container->GetCountValue(), 0u) << kind.name;
    EXPECT_EQ(Element::s_alive, alive) << kind.name;
  }
}

TEST(ObjectsContainer, ProcessHandsTheParameterToEachElementInOrder) {
  for (const ContainerKind& kind : kBothKinds) {
    struct Case {
      const char* elements;
      std::function<void(IObjectsContainer*)> fill;
      HRESULT expected;
      std::vector<LONG> processed;
    } cases[] = {
        {"all processable", [](IObjectsContainer* c) { Fill(c, {1, 2, 3}); }, S_OK, {1, 2, 3}},
        {"one without IProcessObject ends the walk",
         [](IObjectsContainer* c) {
           Fill(c, {1});
           c->AddValue(IUnknownPtr(CLSID_ItemIdentity));
           Fill(c, {3});
         },
         E_POINTER, {1}},
        {"one that fails ends the walk",
         [](IObjectsContainer* c) {
           c->AddValue(Element::Create(1, E_ACCESSDENIED));
           Fill(c, {2});
         },
         E_ACCESSDENIED, {1}},
    };
    for (const Case& c : cases) {
      IObjectsContainerPtr container = NewContainer(kind.clsid);
      c.fill(container);
      IUnknownPtr parameter = Refusing::Create(E_NOINTERFACE);
      Element::s_processed.clear();
      EXPECT_EQ(IProcessObjectPtr(container)->Process(parameter), c.expected) << kind.name << ": " << c.elements;
      std::vector<LONG> processed;
      for (const Element::Call& call : Element::s_processed) {
        processed.push_back(call.id);
        EXPECT_EQ(call.parameter, parameter.GetInterfacePtr());
      }
      EXPECT_EQ(processed, c.processed) << kind.name << ": " << c.elements;
    }
  }
}

TEST(ObjectsContainer, PartialConcatenateCopiesFromAHandleUntilTheCountOrTheEnd) {
  for (const ContainerKind& sourceKind : kBothKinds) {
    for (const ContainerKind& targetKind : kBothKinds) {
      IObjectsContainerPtr source = NewContainer(sourceKind.clsid);
      const std::vector<CONTEXT_HANDLE> h = Fill(source, {1, 2, 3, 4});
      struct Case {
        const char* copy;
        CONTEXT_HANDLE from;
        LONG count;
        LONG unique;
        std::vector<LONG> before;
        LONG copied;
        std::vector<LONG> after;
      } cases[] = {
          {"everything", kNone, -1, 0, {}, 4, {1, 2, 3, 4}},
          {"nothing", kNone, 0, 0, {9}, 0, {9}},
          {"two from the second", h[1], 2, 0, {}, 2, {2, 3}},
          {"from the third to the end", h[2], -1, 0, {}, 2, {3, 4}},
          {"more than there is", h[2], 10, 0, {}, 2, {3, 4}},
          {"from a handle of nothing", 777777, -1, 0, {}, 0, {}},
          {"unique: present ones count but stay single", kNone, -1, 1, {2, 4}, 4, {2, 4, 1, 3}},
          {"unique: three counted, one of them present", kNone, 3, 1, {2}, 3, {2, 1, 3}},
      };
      for (const Case& c : cases) {
        IObjectsContainerPtr target = NewContainer(targetKind.clsid);
        Fill(target, c.before);
        const std::string label = std::string(sourceKind.name) + " to " + targetKind.name + ": " + c.copy;
        EXPECT_EQ(target->PartialConcatenateValue(c.from, source, c.count, c.unique), c.copied) << label;
        EXPECT_EQ(Ids(target), c.after) << label;
      }
      EXPECT_EQ(Ids(source), (std::vector<LONG>{1, 2, 3, 4})) << "the source stays as it was";
    }
  }
}

TEST(ObjectsContainer, ConcatenateWithUniqueFromElementsAllPresentAddsNothingAndCountsThemAll) {
  for (const ContainerKind& kind : kBothKinds) {
    IObjectsContainerPtr source = NewContainer(kind.clsid);
    IObjectsContainerPtr target = NewContainer(kind.clsid);
    Fill(source, {1, 2, 3});
    Fill(target, {3, 2, 1});
    EXPECT_EQ(target->ConcatenateValue(source, 1), 3) << kind.name;
    EXPECT_EQ(Ids(target), (std::vector<LONG>{3, 2, 1})) << kind.name;
    EXPECT_EQ(target->ConcatenateValue(target, 0), 3) << kind.name << ": onto itself, once";
    EXPECT_EQ(Ids(target), (std::vector<LONG>{3, 2, 1, 3, 2, 1})) << kind.name;
  }
}

TEST(ObjectsContainer, ConcatenateFailsWithTheFailureTextOfTheOutermostOperation) {
  for (const ContainerKind& kind : kBothKinds) {
    IObjectsContainerPtr source = NewContainer(kind.clsid);
    source->AddValue(IUnknownPtr(CLSID_ItemIdentity));  // no identity property to compare by
    IObjectsContainerPtr target = NewContainer(kind.clsid);
    struct Case {
      const char* call;
      std::function<void()> run;
      HRESULT expected;
    } cases[] = {
        {"Concatenate unique", [&] { target->ConcatenateValue(source, 1); }, E_POINTER},
        {"PartialConcatenate unique", [&] { target->PartialConcatenateValue(kNone, source, -1, 1); }, E_POINTER},
        {"Concatenate from nothing", [&] { target->ConcatenateValue(nullptr, 0); }, E_POINTER},
    };
    for (const Case& c : cases) {
      const Failure failure = FailureOf(c.run);
      EXPECT_EQ(failure.hr, c.expected) << kind.name << ": " << c.call;
      ExpectFailureText(_bstr_t(failure.description.c_str()), kContainerPath);
    }
    EXPECT_EQ(target->GetCountValue(), 0u) << kind.name;
  }
}

TEST(ObjectsContainer, OnlyIObjectsContainerReportsErrorInformation) {
  for (const ContainerKind& kind : kBothKinds) {
    ISupportErrorInfoPtr support(NewContainer(kind.clsid));
    ASSERT_TRUE(support) << kind.name;
    struct Case {
      const char* interface;
      const IID& iid;
      HRESULT expected;
    } cases[] = {
        {"IObjectsContainer", IID_IObjectsContainer, S_OK},
        {"IProcessObject", IID_IProcessObject, S_FALSE},
        {"IIdentityProperty", IID_IIdentityProperty, S_FALSE},
        {"IDispatch", IID_IDispatch, S_FALSE},
        {"IUnknown", IID_IUnknown, S_FALSE},
    };
    for (const Case& c : cases)
      EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), c.expected) << kind.name << ": " << c.interface;
  }
}

TEST(ObjectsContainer, EachContainerCarriesAnIdentityOfItsOwn) {
  for (const ContainerKind& kind : kBothKinds) {
    IIdentityPropertyPtr first(NewContainer(kind.clsid));
    IIdentityPropertyPtr second(NewContainer(kind.clsid));
    ASSERT_TRUE(first && second) << kind.name;
    EXPECT_EQ(first->GetIdentity()->GetId(), -1) << kind.name;
    EXPECT_FALSE(first->GetIdentity() == second->GetIdentity()) << kind.name;
    // So containers are elements that other containers can keep unique.
    first->GetIdentity()->PutId(8);
    IObjectsContainerPtr outer = NewContainer(kind.clsid);
    const CONTEXT_HANDLE firstHandle = outer->AddValue(first);
    const CONTEXT_HANDLE secondHandle = outer->AddUniqueValue(second, EqualTo(-1));
    EXPECT_NE(secondHandle, firstHandle) << kind.name;
    EXPECT_EQ(outer->AddUniqueValue(NewContainer(kind.clsid), EqualTo(-1)), secondHandle) << kind.name;
    EXPECT_EQ(outer->GetCountValue(), 2u) << kind.name;
  }
}

TEST(ObjectsContainer, BothClassesAreCreatableAndAggregatable) {
  IUnknownPtr outer = Refusing::Create(E_NOINTERFACE);
  for (const ContainerKind& kind : kBothKinds) {
    for (bool aggregated : {false, true}) {
      IUnknown* object = nullptr;
      EXPECT_EQ(CoCreateInstance(kind.clsid, aggregated ? outer.GetInterfacePtr() : nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IUnknown, reinterpret_cast<void**>(&object)),
                S_OK)
          << kind.name << (aggregated ? " aggregated" : "");
      if (object) object->Release();
    }
  }
  IUnknown* handle = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ContainerHandle, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&handle)),
            REGDB_E_CLASSNOTREG)
      << "ContainerHandle is described, never created";
}

TEST(ObjectsContainer, TheServerUnloadsOnlyWhenNoContainerIsLeft) {
  const size_t objlist = 1;
  ASSERT_EQ(ComServers::Call(objlist, "DllCanUnloadNow"), S_OK);
  {
    IObjectsContainerPtr container = NewContainer(CLSID_IndexableObjectsList);
    EXPECT_EQ(ComServers::Call(objlist, "DllCanUnloadNow"), S_FALSE);
  }
  EXPECT_EQ(ComServers::Call(objlist, "DllCanUnloadNow"), S_OK);
}

TEST(ObjectsContainer, InterfacesKeepTheirSlots) {
  struct Case {
    const char* method;
    size_t slot;
    size_t expected;
  } cases[] = {
      {"Add", SlotOf(&IObjectsContainer::Add), 7},
      {"AddUnique", SlotOf(&IObjectsContainer::AddUnique), 8},
      {"SetAt", SlotOf(&IObjectsContainer::SetAt), 9},
      {"GetAt", SlotOf(&IObjectsContainer::GetAt), 10},
      {"InsertAt", SlotOf(&IObjectsContainer::InsertAt), 11},
      {"RemoveAt", SlotOf(&IObjectsContainer::RemoveAt), 12},
      {"GetCount", SlotOf(&IObjectsContainer::GetCount), 13},
      {"GetFirst", SlotOf(&IObjectsContainer::GetFirst), 14},
      {"GetLast", SlotOf(&IObjectsContainer::GetLast), 15},
      {"GetPrevious", SlotOf(&IObjectsContainer::GetPrevious), 16},
      {"GetNext", SlotOf(&IObjectsContainer::GetNext), 17},
      {"RemoveAll", SlotOf(&IObjectsContainer::RemoveAll), 18},
      {"Remove", SlotOf(&IObjectsContainer::Remove), 19},
      {"FindFirst", SlotOf(&IObjectsContainer::FindFirst), 20},
      {"FindLast", SlotOf(&IObjectsContainer::FindLast), 21},
      {"FindPrevious", SlotOf(&IObjectsContainer::FindPrevious), 22},
      {"FindNext", SlotOf(&IObjectsContainer::FindNext), 23},
      {"PartialConcatenate", SlotOf(&IObjectsContainer::PartialConcatenate), 24},
      {"Concatenate", SlotOf(&IObjectsContainer::Concatenate), 25},
      {"IProcessObject::Process", SlotOf(&IProcessObject::Process), 3},
      {"IContainerHandle::get_ContainerHandle", SlotOf(&IContainerHandle::get_ContainerHandle), 7},
      {"IContainerHandle::put_ContainerHandle", SlotOf(&IContainerHandle::put_ContainerHandle), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
  static_assert(sizeof(CONTEXT_HANDLE) == 4, "handles stay 32-bit on the interface");
}

TEST(ObjectsContainer, TheTypeLibraryRegistersBothContainers) {
  const platform::TypeLibrary& library = TYPELIB_OBJLISTLib;
  EXPECT_EQ(GuidText(*library.libid), "480A63A7-6925-472B-B954-419AD4593C4D");
  EXPECT_EQ(Narrow(library.helpString), "Objlist 1.0 Type Library");
  EXPECT_EQ(library.majorVersion, 1);
  EXPECT_EQ(library.minorVersion, 0);
  struct Case {
    const CLSID& clsid;
    const char* text;
    const char* progId;
    const char* independent;
    const char* description;
  } cases[] = {
      {CLSID_ObjectsList, "9050E794-8959-4827-B8E9-2E836D38FCAA", "HXT_Events.ObjectsList.1", "HXT_Events.ObjectsList",
       "ObjectsList Class"},
      {CLSID_IndexableObjectsList, "C706CD6B-7E34-4FAC-889F-EB0FB1B1ACEC", "Objlist.IndexableObjectsList.1",
       "Objlist.IndexableObjectsList", "IndexableObjectsList Class"},
  };
  ASSERT_EQ(library.classCount, std::size(cases));
  for (const Case& c : cases) {
    EXPECT_EQ(GuidText(c.clsid), c.text);
    const platform::TypeLibraryClass* row = library.FindClass(c.clsid);
    ASSERT_NE(row, nullptr) << c.progId;
    EXPECT_EQ(Narrow(row->registration.progId), c.progId);
    EXPECT_EQ(Narrow(row->registration.versionIndependentProgId), c.independent);
    EXPECT_EQ(Narrow(row->registration.description), c.description);
    EXPECT_EQ(Narrow(row->registration.threadingModel), "Free");
  }
  EXPECT_EQ(GuidText(CLSID_ContainerHandle), "93E13825-A21A-4AD3-AA0E-0F364216C279");
  EXPECT_EQ(library.FindClass(CLSID_ContainerHandle), nullptr);
  struct Interface {
    const IID& iid;
    const char* text;
  } interfaces[] = {
      {IID_IContainerHandle, "7B0D82C9-6929-4647-B6C3-0FBC523EACF8"},
      {IID_IProcessObject, "57FC8795-21A3-4F19-BA74-0EC5F4872730"},
      {IID_IObjectsContainer, "223DB65B-420E-4A2E-88BF-F1A66510F910"},
  };
  ASSERT_EQ(library.interfaceCount, std::size(interfaces));
  for (size_t i = 0; i < std::size(interfaces); ++i) {
    EXPECT_TRUE(IsEqualIID(*library.interfaces[i].iid, interfaces[i].iid)) << interfaces[i].text;
    EXPECT_EQ(GuidText(interfaces[i].iid), interfaces[i].text);
  }
}

}  // namespace

TEST(ObjectsContainer, AListThatShrinksAndGrowsAgainKeepsEveryElementInOrder) {
  // Each step crosses the room the list made before: it grows past 2, 4 and 8, falls back to 2
  // and to 1, and grows again from there.
  struct Step {
    std::vector<LONG> added;
    std::vector<LONG> removed;
    std::vector<LONG> left;
  };
  const Step steps[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{}, {1, 2, 3, 9, 4, 5, 6}, {7, 8}},
      {{10, 11, 12}, {}, {7, 8, 10, 11, 12}},
      {{}, {8, 10, 11, 12}, {7}},
      {{13, 14, 15, 16, 17, 18, 19, 20}, {}, {7, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const ContainerKind& kind : kBothKinds) {
    const int aliveBefore = Element::s_alive;
    {
      IObjectsContainerPtr container = NewContainer(kind.clsid);
      int step = 0;
      for (const Step& s : steps) {
        Fill(container, s.added);
        for (LONG id : s.removed) {
          IUnknownPtr removed;
          ASSERT_EQ(container->Remove(EqualTo(id), &removed), S_OK) << kind.name << " " << id;
          EXPECT_EQ(IdOf(removed), id) << kind.name;
        }
        EXPECT_EQ(Ids(container), s.left) << kind.name << " step " << step;
        EXPECT_EQ(container->GetCountValue(), s.left.size()) << kind.name << " step " << step;
        ++step;
      }
      EXPECT_EQ(Element::s_alive - aliveBefore, 9) << kind.name << ": the list holds what it lists";
    }
    EXPECT_EQ(Element::s_alive, aliveBefore) << kind.name << ": every element let go with the list";
  }
}
