// CList, the framework's doubly linked list walked with POSITION values, and the lists of
// pointers, objects and strings. A position stays valid until its own element is removed. A
// null position, or the head or tail of an empty list, raises CInvalidArgException; a position
// of another list cannot be told apart and must not be passed.
#pragma once

#include <utility>

#include "Platform/Mfc/Collections.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 public:
  explicit CList(INT_PTR blockSize = 10) {}  // the framework's allocation block; not needed
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_list.Count(); }
  INT_PTR GetSize() const { return m_list.Count(); }
  BOOL IsEmpty() const { return m_list.Count() == 0; }

  TYPE& GetHead() { return Node(m_list.Head())->data; }
  const TYPE& GetHead() const { return Node(m_list.Head())->data; }
  TYPE& GetTail() { return Node(m_list.Tail())->data; }
  const TYPE& GetTail() const { return Node(m_list.Tail())->data; }

  TYPE RemoveHead() { return Take(m_list.Head()); }
  TYPE RemoveTail() { return Take(m_list.Tail()); }
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  // The elements of another list, in their order; the list may be this one.
  void AddHead(const CList* newList) {
    if (!newList) platform::RaiseInvalidArgument();
    POSITION position = newList->GetTailPosition();
    for (INT_PTR n = newList->GetCount(); n > 0; --n) AddHead(newList->GetPrev(position));
  }
  void AddTail(const CList* newList) {
    if (!newList) platform::RaiseInvalidArgument();
    POSITION position = newList->GetHeadPosition();
    for (INT_PTR n = newList->GetCount(); n > 0; --n) AddTail(newList->GetNext(position));
  }
  void RemoveAll() {
    platform::ListLink* link = m_list.DetachAll();
    while (link) {
      platform::ListLink* next = link->next;
      delete static_cast<CNode*>(link);
      link = next;
    }
  }

  POSITION GetHeadPosition() const { return PositionOf(m_list.Head()); }
  POSITION GetTailPosition() const { return PositionOf(m_list.Tail()); }
  // The element at `position`; `position` moves on to the next (or previous) one, null past
  // the end.
  TYPE& GetNext(POSITION& position) { return Step(position, true)->data; }
  const TYPE& GetNext(POSITION& position) const { return Step(position, true)->data; }
  TYPE& GetPrev(POSITION& position) { return Step(position, false)->data; }
  const TYPE& GetPrev(POSITION& position) const { return Step(position, false)->data; }

  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION position, ARG_TYPE newElement) { Node(position)->data = newElement; }
  void RemoveAt(POSITION position) {
    CNode* node = Node(position);
    m_list.Unlink(node);
    delete node;
  }
  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* at = position ? Node(position) : nullptr;
    CNode* node = new CNode(newElement);
    m_list.InsertBefore(at ? at : m_list.Head(), node);
    return PositionOf(node);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* at = position ? Node(position) : nullptr;
    CNode* node = new CNode(newElement);
    m_list.InsertAfter(at ? at : m_list.Tail(), node);
    return PositionOf(node);
  }

  // The first element equal to `searchValue` after `startAfter` (from the head when null).
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    platform::ListLink* link = startAfter ? Node(startAfter)->next : m_list.Head();
    for (; link; link = link->next) {
      if (CompareElements<TYPE>(&static_cast<CNode*>(link)->data, &searchValue)) return PositionOf(link);
    }
    return nullptr;
  }
  // Null outside the list.
  POSITION FindIndex(INT_PTR index) const { return PositionOf(m_list.AtIndex(index)); }

 private:
  struct CNode : platform::ListLink {
    explicit CNode(ARG_TYPE value) : data(value) {}
    TYPE data;
  };

  static POSITION PositionOf(platform::ListLink* link) { return reinterpret_cast<POSITION>(link); }
  static CNode* Node(platform::ListLink* link) {
    if (!link) platform::RaiseInvalidArgument();
    return static_cast<CNode*>(link);
  }
  static CNode* Node(POSITION position) { return Node(reinterpret_cast<platform::ListLink*>(position)); }
  static CNode* Step(POSITION& position, bool forward) {
    CNode* node = Node(position);
    position = PositionOf(forward ? node->next : node->prev);
    return node;
  }
  TYPE Take(platform::ListLink* link) {
    CNode* node = Node(link);
    TYPE value(std::move(node->data));
    m_list.Unlink(node);
    delete node;
    return value;
  }

  platform::LinkedList m_list;
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_DYNAMIC(CObList)
 public:
  explicit CObList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_DYNAMIC(CStringList)
 public:
  explicit CStringList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

extern template class CList<void*, void*>;
extern template class CList<CObject*, CObject*>;
extern template class CList<CString, const CString&>;
