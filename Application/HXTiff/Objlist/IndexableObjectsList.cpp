#include "Application/HXTiff/Objlist/IndexableObjectsList.h"

#include <algorithm>
#include <string>

#include "Application/HXTiff/Objlist/ObjectsList.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WordLock.h"

namespace {

constexpr LPCTSTR kSourcePath = u"Application/HXTiff/Objlist/IndexableObjectsList";

// The text that describes hr: the module's message table, then the system's, else the
// application's own wording; without the line end the tables close their texts with. A module
// without a table of its own (1813) leaves the search to the system's table alone.
std::u16string MessageText(HRESULT hr) {
  WCHAR buffer[512];
  DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               platform::ThisModule().Instance(), static_cast<DWORD>(hr), 0, buffer,
                               std::size(buffer), nullptr);
  if (length == 0 && GetLastError() == ERROR_RESOURCE_TYPE_NOT_FOUND)
    length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(hr), 0, buffer, std::size(buffer), nullptr);
  if (length == 0) {
    const DWORD_PTR code = static_cast<DWORD>(hr);
    length = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           u"Application error.  Code: %1!08x!", 0, 0, buffer, std::size(buffer),
                           reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(&code)));
  }
  std::u16string text(buffer, length);
  if (!text.empty() && text.back() == u'\n') text.pop_back();
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  return text;
}

// The mark of what served classes when a creation of the inner list's class last reached this
// module's own: while it stays, the same creation would again, and the class look-up is skipped.
struct InnerServed {
  platform::WordLock lock;
  platform::ClassServingMark mark;
  bool known = false;
};

InnerServed& Served() {
  static InnerServed served;
  return served;
}

// A new inner list; `own` tells whether it is this module's. This module is loaded while one of
// its lists is being made, and a list made here directly counts toward the module's objects as
// one made through its class object.
HRESULT MakeInner(IObjectsContainer*& inner, bool& own) {
  InnerServed& served = Served();
  const platform::ClassServingMark now = platform::CurrentClassServingMark();
  bool same = false;
  {
    std::lock_guard<platform::WordLock> hold(served.lock);
    same = served.known && served.mark == now;
  }
  if (same) {
    platform::ComObject<ObjectsList>* made = nullptr;
    const HRESULT hr = platform::CreateComObject(&made);
    if (FAILED(hr)) return hr;
    inner = made;
    own = true;
    return hr;
  }
  platform::ClassServingMark before;
  const bool fromRegistry = platform::ClassServedFromRegistry(CLSID_ObjectsList, CLSCTX_ALL, before);
  const HRESULT hr = CoCreateInstance(CLSID_ObjectsList, nullptr, CLSCTX_ALL, IID_IObjectsContainer,
                                      reinterpret_cast<void**>(&inner));
  if (FAILED(hr)) return hr;
  own = ObjectsList::Own(inner) != nullptr;
  if (fromRegistry && own) {
    // The mark taken before the creation: a change during it moves the mark past this one.
    std::lock_guard<platform::WordLock> hold(served.lock);
    served.mark = before;
    served.known = true;
  }
  return hr;
}

}  // namespace

OBJECT_ENTRY_AUTO(CLSID_IndexableObjectsList, IndexableObjectsList);

// A setup document holds one per list of its groups.
static_assert(sizeof(IndexableObjectsList) <= 72);

IndexableObjectsList::IndexableObjectsList() = default;

LPCOLESTR IndexableObjectsList::ProgId() const {
  // Looked up once: the type library's table is searched class by class.
  static const LPCOLESTR progId = GetRegistration().progId;
  return progId;
}

HRESULT IndexableObjectsList::FinalConstruct() {
  m_complete = true;
  // Any server context will do for the inner list.
  bool own = false;
  if (SUCCEEDED(MakeInner(m_inner, own))) {
    m_innerOwn = own;
    // A new inner list of this server's gives handles from 1 in turn.
    m_positionsImplied = m_innerOwn && ObjectsList::Known(*m_inner).Count() == 0;
    return S_OK;
  }
  m_inner = nullptr;
  try {
    return platform::ReportError(GetRegistration().progId, MessageText(E_UNEXPECTED).c_str(), IID_IObjectsContainer,
                                 E_UNEXPECTED);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void IndexableObjectsList::FinalRelease() {
  // The inner list releases every element with itself.
  if (m_inner) m_inner->Release();
  m_inner = nullptr;
  m_innerOwn = false;
  m_positionsImplied = false;
  m_complete = false;
  m_index.reset();
}

template <typename Operation>
HRESULT IndexableObjectsList::Guard(int line, Operation&& operation) {
  return hxtiff::RunGuarded(IndexableObjectsList::ProgId(), IID_IObjectsContainer, kSourcePath, line, operation);
}

IObjectsContainer& IndexableObjectsList::Inner() const {
  if (!m_inner) _com_issue_error(E_POINTER);
  return *m_inner;
}

// Room for one more position, made before the inner list takes the object, so that a full
// index never leaves an element in the inner list without a position. Most lists of a setup hold
// one or two groups: the first room is for two.
void IndexableObjectsList::MakeRoom() {
  if (Count() >= kNoElement - 1) _com_issue_error(E_OUTOFMEMORY);  // positions are 32-bit
  if (m_positionsImplied) return;
  if (m_index.size() == m_index.capacity()) m_index.reserve(std::max<size_t>(2, size_t{m_index.capacity()} * 2));
}

uint32_t IndexableObjectsList::Count() const {
  return m_positionsImplied ? ObjectsList::Known(*m_inner).Count() : m_index.size();
}

CONTEXT_HANDLE IndexableObjectsList::HandleAt(uint32_t position) const {
  return m_positionsImplied ? position + 1 : m_index[position].handle;
}

void IndexableObjectsList::HoldPositions(uint32_t count, uint32_t more) {
  if (!m_positionsImplied) return;
  PackedArray<Position> held;
  held.reserve(std::max<size_t>(2, size_t{count} + more));
  for (uint32_t at = 0; at < count; ++at) held.push_back(Position{at + 1});
  m_index.swap(held);
  m_positionsImplied = false;
}

STDMETHODIMP IndexableObjectsList::Add(IUnknown* object, CONTEXT_HANDLE* handle) {
  return Guard(__LINE__, [&] {
    if (!handle) _com_issue_error(E_POINTER);
    *handle = kNoElement;
    MakeRoom();
    const uint32_t at = Count();
    const CONTEXT_HANDLE inner = m_innerOwn ? ObjectsList::KnownToChange(Inner()).AddOwn(object) : Inner().AddValue(object);
    if (m_positionsImplied && inner != at + 1) {
      // Already in the inner list, which then holds it once more at its end and named by its
      // handle. The inner list's order does not matter: without room for the positions, one of
      // its occurrences goes again.
      try {
        HoldPositions(at, 1);
      } catch (const std::bad_alloc&) {
        Inner().RemoveAt(inner);
        throw;
      }
    }
    if (!m_positionsImplied) m_index.push_back(Position{inner});
    *handle = static_cast<CONTEXT_HANDLE>(at);
  });
}

STDMETHODIMP IndexableObjectsList::ReserveRoom(ULONG count) {
  return Guard(__LINE__, [&] {
    if (count <= Count()) return;
    if (count >= kNoElement) _com_issue_error(E_OUTOFMEMORY);  // positions are 32-bit
    if (!m_positionsImplied) m_index.reserve(count);
    // The inner list is this server's own, which makes room the same way; another would grow as
    // it is filled.
    platform::CheckResult(ReserveRoomIn(Inner(), count), m_inner, IID_IObjectsContainer);
  });
}

STDMETHODIMP IndexableObjectsList::InsertAt(CONTEXT_HANDLE position, IUnknown* object) {
  return Guard(__LINE__, [&] {
    if (position > Count()) return;  // beyond the end (or "negative"): nothing changes
    HoldPositions(Count(), 1);
    MakeRoom();
    const CONTEXT_HANDLE inner = Inner().AddValue(object);
    m_index.insert(position, Position{inner});
  });
}

STDMETHODIMP IndexableObjectsList::SetAt(CONTEXT_HANDLE position, IUnknown* object) {
  return Guard(__LINE__, [&] {
    if (position >= Count()) _com_issue_error(E_INVALIDARG);
    HoldPositions(Count(), 0);
    // The new object is taken before the old one is given back: the handle of an object is known
    // only from the call that adds it. The inner list's order does not matter.
    const CONTEXT_HANDLE replaced = m_index[position].handle;
    m_index[position] = Position{Inner().AddValue(object)};
    platform::CheckResult(Inner().RemoveAt(replaced), m_inner, IID_IObjectsContainer);
  });
}

STDMETHODIMP IndexableObjectsList::GetAt(CONTEXT_HANDLE position, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!object) _com_issue_error(E_POINTER);
    *object = nullptr;
    if (position >= Count()) _com_issue_error(E_INVALIDARG);
    IUnknown* element = nullptr;
    if (m_innerOwn) {
      element = ObjectsList::Known(*m_inner).ElementNamed(HandleAt(position));
      if (element) element->AddRef();
    } else {
      platform::CheckResult(Inner().GetAt(m_index[position].handle, &element), m_inner, IID_IObjectsContainer);
    }
    if (!element) _com_issue_error(E_POINTER);
    *object = element;
  });
}

STDMETHODIMP IndexableObjectsList::ReadElements(ULONG first, ULONG room, IUnknown** elements, ULONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!m_inner || !m_innerOwn) return S_FALSE;
  const ObjectsList& inner = ObjectsList::Known(*m_inner);
  const uint32_t total = Count();
  if (first > total) return E_INVALIDARG;
  const uint32_t read = std::min<uint32_t>(room, total - first);
  if (read != 0 && !elements) return E_POINTER;
  // Implied positions over implied handles: position n is the inner list's element n.
  if (IUnknown* const* inOrder = m_positionsImplied ? inner.InHandleOrder() : nullptr) {
    std::copy_n(inOrder + first, read, elements);
    *count = total;
    return S_OK;
  }
  for (uint32_t k = 0; k < read; ++k) {
    IUnknown* const element = inner.ElementNamed(HandleAt(first + k));
    if (!element) return E_POINTER;
    elements[k] = element;
  }
  *count = total;
  return S_OK;
}

STDMETHODIMP IndexableObjectsList::RemoveAt(CONTEXT_HANDLE position) {
  return Guard(__LINE__, [&] {
    if (position >= Count()) return;  // out of range: nothing changes
    HoldPositions(Count(), 0);
    const CONTEXT_HANDLE removed = m_index[position].handle;
    m_index.erase(position);
    platform::CheckResult(Inner().RemoveAt(removed), m_inner, IID_IObjectsContainer);
  });
}

STDMETHODIMP IndexableObjectsList::GetCount(ULONG* count) {
  return Guard(__LINE__, [&] {
    if (!count) _com_issue_error(E_POINTER);
    *count = Inner().GetCountValue();
  });
}

STDMETHODIMP IndexableObjectsList::GetFirst(CONTEXT_HANDLE* handle, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!handle || !m_complete) _com_issue_error(E_POINTER);
    *handle = 0;
    platform::CheckResult(Complete()->GetAt(0, object), Complete(), IID_IObjectsContainer);
  });
}

STDMETHODIMP IndexableObjectsList::GetLast(CONTEXT_HANDLE* handle, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!handle || !m_complete) _com_issue_error(E_POINTER);
    *handle = Complete()->GetCountValue() - 1;  // an empty list asks for position -1, which GetAt refuses
    platform::CheckResult(Complete()->GetAt(*handle, object), Complete(), IID_IObjectsContainer);
  });
}

STDMETHODIMP IndexableObjectsList::GetNext(CONTEXT_HANDLE* handle, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!handle || !m_complete) _com_issue_error(E_POINTER);
    platform::CheckResult(Complete()->GetAt(*handle, object), Complete(), IID_IObjectsContainer);
    ++*handle;  // after the last element the handle is the count
  });
}

STDMETHODIMP IndexableObjectsList::GetPrevious(CONTEXT_HANDLE* handle, IUnknown** object) {
  return Guard(__LINE__, [&] {
    if (!handle || !m_complete) _com_issue_error(E_POINTER);
    platform::CheckResult(Complete()->GetAt(*handle, object), Complete(), IID_IObjectsContainer);
    --*handle;  // before position 0 the handle is -1
  });
}
