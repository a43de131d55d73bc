// The window table, classes, creation and destruction, and what a window keeps: text, data,
// parent, owner and siblings.
#include <atomic>
#include <algorithm>
#include <cstring>

#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

LRESULT DesktopProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Files a new record in the window table and derives its handle from the key the table returns. A
// key of zero means nothing was inserted and gives null, which CreateWindowEx reports as
// ERROR_NOT_ENOUGH_MEMORY.
std::shared_ptr<Window> NewWindowLocked(Manager& m) {
  auto w = std::make_shared<Window>();
  uint32_t key = m.windows.Insert(w);
  if (key == 0) return nullptr;
  w->handle = HandleOfKey<HWND>(key);
  return w;
}

void EnsureDesktopLocked(Manager& m) {
  if (m.desktop) return;
  auto w = NewWindowLocked(m);
  auto cls = std::make_shared<WindowClass>();
  cls->name = u"#32769";
  cls->proc = &DesktopProc;
  w->cls = cls;
  w->proc = &DesktopProc;
  w->style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
  w->rect = w->client = RECT{0, 0, kDesktopWidth, kDesktopHeight};
  m.desktop = w->handle;
}

std::atomic<void (*)()> g_systemClassSource{nullptr};

// The hook and its context are per thread: one set on a thread is seen by that thread's
// CreateWindowEx calls and by no other's.
thread_local WindowCreationHook t_creationHook = nullptr;
thread_local void* t_creationHookContext = nullptr;

// Lets the library of system classes register them the first time a name is not found. Called
// without the manager's lock, since the source registers classes.
bool LoadSystemClasses() {
  // The exchange takes the pointer and clears it in one step, so two threads that arrive together
  // cannot both run the source. Until a new source is set, later calls return false.
  auto source = g_systemClassSource.exchange(nullptr);
  if (!source) return false;
  source();
  return true;
}

// Accepts either form of class name: a pointer value small enough for IS_INTRESOURCE is compared
// as an atom, anything else as text without regard to case. Sets no error, so callers choose the
// code that suits them.
std::shared_ptr<WindowClass> FindClassLocked(Manager& m, LPCWSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : m.classes) {
      if (c->atom == atom) return c;
    }
    return nullptr;
  }
  std::u16string folded = FoldCase(name);
  for (auto& c : m.classes) {
    if (FoldCase(c->name) == folded) return c;
  }
  return nullptr;
}

// A null wanted text matches every window, while an empty one matches only windows whose text is
// empty.
bool MatchesText(const std::u16string& text, LPCWSTR wanted) {
  return !wanted || FoldCase(text) == FoldCase(wanted);
}

// Takes and releases the lock itself, so it must not be called with the lock held. The returned
// pointer keeps the record alive, but the window may leave the table before the caller locks again
// to read its fields.
std::shared_ptr<Window> Resolve(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Sends WM_DESTROY down the tree, parents first.
void SendDestroyMessages(const std::vector<HWND>& subtree) {
  for (HWND h : subtree) {
    // The list is a snapshot, and a handler may destroy windows further down it, so each handle is
    // checked just before its turn.
    if (IsWindow(h)) SendMessage(h, WM_DESTROY, 0, 0);
  }
}

// Sends WM_NCDESTROY children first and removes each window right after.
void SendFinalMessages(HWND hwnd) {
  std::vector<HWND> children;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return;
    // A copy is needed: each recursive call removes its child from w->children, and the messages
    // go out without the lock.
    children = w->children;
  }
  for (HWND child : children) SendFinalMessages(child);
  // The children's handlers may have destroyed this window too, in which case its final message
  // has already been dealt with.
  if (!IsWindow(hwnd)) return;
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  bool published = false;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return;
    // Read before the removal, since the record leaves the table there. UnpublishWindow then runs
    // once the lock is released.
    published = w->published;
    RemoveWindowLocked(*w);
  }
  if (published) UnpublishWindow(hwnd);
}

// Negative GWL_ indices name fields of the record, while others are byte offsets into the extra
// bytes. The pointerSized flag picks the width of an extra value and whether the procedure is
// returned as a pointer or as a 32-bit key. A result of zero is ambiguous, so failure is told
// through ok.
LONG_PTR GetLongLocked(Window& w, int index, bool pointerSized, bool& ok) {
  ok = true;
  switch (index) {
    case GWL_WNDPROC:
      return pointerSized ? reinterpret_cast<LONG_PTR>(w.proc) : ProcKeyLocked(w.proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w.instance);
    case GWL_HWNDPARENT:
      // One index serves two links: a child reports its parent, any other window its owner.
      return reinterpret_cast<LONG_PTR>((w.style & WS_CHILD) ? w.parent : w.owner);
    case GWL_ID:
      return w.id;
    case GWL_STYLE:
      return static_cast<LONG>(w.style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w.exStyle);
    case GWL_USERDATA:
      return w.userData;
    default:
      break;
  }
  size_t size = pointerSized ? sizeof(LONG_PTR) : sizeof(LONG);
  // The whole value must fit, not just its first byte. With 8 extra bytes, a 4-byte LONG can start
  // at offsets 0 to 4 and an 8-byte value only at 0. The negative test comes first because the
  // cast would turn such an index into a huge number.
  if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) {
    ok = false;
    return 0;
  }
  if (pointerSized) {
    LONG_PTR value;
    // Copied bytewise because the offset is chosen by the caller and need not be aligned for the
    // type.
    std::memcpy(&value, w.extra.data() + index, sizeof value);
    return value;
  }
  LONG value;
  std::memcpy(&value, w.extra.data() + index, sizeof value);
  return value;
}

// Returns the previous value, with zero also meaning failure, so callers tell the two apart by the
// last error. Styles take a separate path because they send messages, which must happen with the
// lock released; the other indices are read and written under one lock.
LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, bool pointerSized) {
  if (IsRemoteWindow(hwnd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT change{};
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      if (!w || IsDesktopLocked(hwnd)) {
        SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      change.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    change.styleNew = static_cast<DWORD>(value);
    // The structure is passed by address, so the handler can change styleNew, and whatever it
    // leaves there is what gets stored. The handler can also destroy the window, hence the second
    // lookup.
    SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      if (!w) return 0;
      // Read again because the handler may itself have changed the style, and the value returned
      // must be the one actually replaced.
      change.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
      (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
    }
    SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    SetLastError(ERROR_SUCCESS);
    return static_cast<LONG>(change.styleOld);
  }

  // A 32-bit procedure value is a key, resolved before the table is locked.
  WNDPROC proc = nullptr;
  if (index == GWL_WNDPROC) proc = pointerSized ? reinterpret_cast<WNDPROC>(value) : ProcFromValue(value);
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w || IsDesktopLocked(hwnd)) {
    SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool ok;
  // Besides fetching the old value, this validates the index. The memcpy into the extra bytes
  // further down relies on this range check having been made with the same pointerSized.
  LONG_PTR previous = GetLongLocked(*w, index, pointerSized, ok);
  if (!ok) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);  // so that a previous value of zero reads as success
  switch (index) {
    case GWL_WNDPROC: {
      if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = proc;
      return previous;
    }
    case GWL_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWL_HWNDPARENT:
      // For a child nothing is changed, though its parent is still returned; moving a child
      // between parents is SetParent's work.
      if (!(w->style & WS_CHILD)) {
        auto owner = FindLocked(reinterpret_cast<HWND>(value));
        // An owner is stored as the top-level window above the handle given, so naming a button as
        // owner records the window that contains it. A handle that is not found clears the owner.
        w->owner = owner ? reinterpret_cast<HWND>(RootLocked(*owner)) : nullptr;
      }
      return previous;
    case GWL_ID:
      w->id = value;
      return previous;
    case GWL_USERDATA:
      w->userData = value;
      return previous;
    default:
      break;
  }
  if (pointerSized) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
  } else {
    LONG narrow = static_cast<LONG>(value);
    std::memcpy(w->extra.data() + index, &narrow, sizeof narrow);
  }
  return previous;
}

}  // namespace

Manager& TheManager() {
  static auto* manager = new Manager;  // lives until exit: threads end during static destruction
  return *manager;
}

// Upper-cases one UTF-16 unit at a time, so the length never changes and characters made of
// surrogate pairs are not folded as a whole. Both sides of a comparison must go through it.
std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = towupper(c);
  return folded;
}

// Null and atom-valued pointers give an empty string instead of being read. Longer text is cut at
// kMaxWindowText units, and the scan for the terminator stops there as well.
std::u16string TextOf(LPCWSTR text) {
  if (!text || IS_INTRESOURCE(text)) return {};
  size_t length = wcsnlen(text, kMaxWindowText);
  return std::u16string(text, length);
}

// The lock must be held for the lookup. The result is a copy of the shared pointer, so a caller
// that keeps it can go on using the record after it is removed from the table.
std::shared_ptr<Window> FindLocked(HWND hwnd) {
  std::shared_ptr<Window>* w = TheManager().windows.Find(KeyOfHandle(hwnd));
  return w ? *w : nullptr;
}

// The null test matters before the desktop exists: m.desktop is then null too, and a null handle
// would otherwise compare equal to it.
bool IsDesktopLocked(HWND hwnd) { return hwnd && hwnd == TheManager().desktop; }

// The raw pointer is owned by the table and is good only while the lock is held. Null means either
// a top-level window or a parent handle that no longer resolves.
Window* ParentLocked(const Window& w) {
  if (!w.parent) return nullptr;
  return FindLocked(w.parent).get();
}

// Returns the list itself, not a copy, so callers edit z-order through it; the front is the
// topmost window. A window whose parent is already gone falls back to the top-level list, which is
// why removal has to go children first.
std::vector<HWND>& SiblingsLocked(const Window& w) {
  if (Window* parent = ParentLocked(w)) return parent->children;
  return TheManager().topLevel;
}

// Climbs parents, not owners, so an owned dialog is its own root.
HWND RootLocked(const Window& w) {
  const Window* current = &w;
  while (Window* parent = ParentLocked(*current)) current = parent;
  return current->handle;
}

// A window shows only if it and its whole parent chain have WS_VISIBLE; a visible child of a
// hidden parent gives false.
bool IsVisibleLocked(const Window& w) {
  const Window* current = &w;
  while (current) {
    if (!(current->style & WS_VISIBLE)) return false;
    current = ParentLocked(*current);
  }
  return true;
}

// Follows parent links from hwnd upwards and ignores owners. SetParent depends on it to keep the
// tree free of cycles.
bool IsAncestorOrSelfLocked(HWND ancestor, HWND hwnd) {
  if (!ancestor) return false;
  auto w = FindLocked(hwnd);
  while (w) {
    if (w->handle == ancestor) return true;
    if (!w->parent) return false;
    w = FindLocked(w->parent);
  }
  return false;
}

// Each client rectangle is held in its parent's client coordinates, so the screen position is the
// sum up the chain. A child client at (10, 20) in a top-level client at (100, 80) starts at (110,
// 100).
POINT ClientOriginLocked(const Window& w) {
  POINT origin{w.client.left, w.client.top};
  for (Window* p = ParentLocked(w); p; p = ParentLocked(*p)) {
    origin.x += p->client.left;
    origin.y += p->client.top;
  }
  return origin;
}

// Adds the origin of the parent's client area, not of the window's own, since w.rect is already
// relative to the parent. A top-level rectangle is in screen coordinates as it stands.
RECT ScreenRectLocked(const Window& w) {
  Window* parent = ParentLocked(w);
  if (!parent) return w.rect;
  POINT origin = ClientOriginLocked(*parent);
  return OffsetRectBy(w.rect, origin.x, origin.y);
}

RECT ScreenClientLocked(const Window& w) {
  Window* parent = ParentLocked(w);
  if (!parent) return w.client;
  POINT origin = ClientOriginLocked(*parent);
  return OffsetRectBy(w.client, origin.x, origin.y);
}

// The subtraction is clamped because a WM_NCCALCSIZE handler can leave any rectangle: left 10 with
// right 4 gives width 0, not -6.
RECT ClientRectLocked(const Window& w) {
  return RECT{0, 0, std::max<LONG>(0, w.client.right - w.client.left),
              std::max<LONG>(0, w.client.bottom - w.client.top)};
}

// Lists a window before its descendants and follows z-order among siblings. An unknown handle
// gives an empty list; otherwise the window itself is the first entry, which EnumChildWindows
// relies on.
std::vector<HWND> SubtreeLocked(HWND hwnd) {
  std::vector<HWND> out;
  std::vector<HWND> stack{hwnd};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    auto w = FindLocked(h);
    if (!w) continue;
    out.push_back(h);
    // Pushed in reverse because the stack hands back the last one first. For A with children B and
    // C, and D under B, C is pushed before B, and the result is A, B, D, C.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

LONG ProcKeyLocked(WNDPROC proc) {
  if (!proc) return 0;
  auto& keys = TheManager().procKeys;
  auto it = std::find(keys.begin(), keys.end(), proc);
  size_t index = static_cast<size_t>(it - keys.begin());
  if (it == keys.end()) {
    // Keeps the index within the low 16 bits; the last one handed out is 0xFFFE. A full table
    // returns 0, the same as a null procedure.
    if (keys.size() >= 0xFFFF) return 0;
    keys.push_back(proc);
  }
  return static_cast<LONG>(0xFFFF0000u | static_cast<uint32_t>(index));
}

// Reverses ProcKeyLocked and lets genuine pointers through. 0xFFFF0002 and its sign-extended form
// 0xFFFFFFFFFFFF0002 both select entry 2, and a key past the end of the list gives null. It locks
// the manager, so it must be called with the lock released.
WNDPROC ProcFromValue(LONG_PTR value) {
  auto bits = static_cast<uint64_t>(value);
  // A key travels as a LONG, so it may come back sign-extended.
  bool narrow = bits <= 0xFFFFFFFFull || (bits >> 32) == 0xFFFFFFFFull;
  if (narrow && (bits & 0xFFFF0000u) == 0xFFFF0000u) {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    size_t index = bits & 0xFFFF;
    return index < m.procKeys.size() ? m.procKeys[index] : nullptr;
  }
  // Code never lives below 4 GiB in a position-independent program: a smaller value is a
  // truncated pointer, which must not be called.
  if (bits <= 0xFFFFFFFFull) return nullptr;
  return reinterpret_cast<WNDPROC>(value);
}

// Unhooks a window from everything that refers to it, without sending a message. The caller must
// hold its own shared pointer to w, because the last step drops the table's reference.
void RemoveWindowLocked(Window& w) {
  Manager& m = TheManager();
  // This needs the parent still in the table. Otherwise the top-level list would be searched
  // instead of the parent's.
  auto& siblings = SiblingsLocked(w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
  // Owned windows are not removed here; they live on without an owner.
  m.windows.ForEach([&](const std::shared_ptr<Window>& owned) {
    if (owned->owner == w.handle) owned->owner = nullptr;
  });
  if (m.foreground == w.handle) m.foreground = nullptr;
  if (m.capture == w.handle) m.capture = nullptr;
  if (m.input.lastClick.hwnd == w.handle) m.input.lastClick.valid = false;
  if (w.queue) {
    if (w.queue->focus == w.handle) w.queue->focus = nullptr;
    if (w.queue->active == w.handle) w.queue->active = nullptr;
    // The window's painting state is emptied before the count is synchronised, so that the queue
    // does not go on expecting paint work for a window that is leaving.
    w.update.Clear();
    w.internalPaint = false;
    SyncPaintCountLocked(w);
    PurgeWindowLocked(*w.queue, w.handle);
  }
  // Balances the increment in CreateWindowEx. UnregisterClass refuses a class while this count is
  // above zero.
  if (w.cls) --w.cls->windows;
  m.windows.Remove(KeyOfHandle(w.handle));
}

// Removes a thread's windows without sending them any messages. The records are collected in gone,
// which keeps them alive through RemoveWindowLocked and lets the caller decide when they are
// released.
void ForgetThreadWindowsLocked(DWORD threadId, std::vector<std::shared_ptr<Window>>& gone) {
  Manager& m = TheManager();
  m.windows.ForEach([&](const std::shared_ptr<Window>& w) {
    // The queue test leaves out windows that were never given one, such as the desktop.
    if (w->threadId == threadId && w->queue) gone.push_back(w);
  });
  // Children first, so that each one still finds its parent's list.
  std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) {
    // Depth is the number of parents above the window: 0 for a top-level window, 2 for a
    // grandchild, and the larger number sorts first.
    auto depth = [](const Window& w) {
      int d = 0;
      for (Window* p = ParentLocked(w); p; p = ParentLocked(*p)) ++d;
      return d;
    };
    return depth(*a) > depth(*b);
  });
  for (auto& w : gone) RemoveWindowLocked(*w);
  // Children of other threads under a window that went have lost their parent: they go too.
  bool again = true;
  // Repeated until a pass removes nothing, because removing a window can orphan children that the
  // same pass has already gone by.
  while (again) {
    again = false;
    m.windows.ForEach([&](const std::shared_ptr<Window>& slot) {
      auto w = slot;  // its slot empties as it goes
      if (w->parent && !FindLocked(w->parent) && w->queue) {
        gone.push_back(w);
        w->parent = nullptr;
        RemoveWindowLocked(*w);
        again = true;
      }
    });
  }
}

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

ATOM RegisterClass(const WNDCLASS* wndClass) {
  // A class must be registered under a text name; an atom in its place is refused, as are negative
  // or oversized extra byte counts.
  if (!wndClass || !wndClass->lpszClassName || IS_INTRESOURCE(wndClass->lpszClassName) ||
      wndClass->cbWndExtra < 0 || wndClass->cbWndExtra > kMaxExtraBytes || wndClass->cbClsExtra < 0 ||
      wndClass->cbClsExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name = TextOf(wndClass->lpszClassName);
  if (name.empty() || name.size() > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (FindClassLocked(m, wndClass->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Stops before the 16-bit atom counter can wrap round. The test comes before the name is
  // examined, so it also refuses names that carry their own number.
  if (m.nextAtom == 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // A name of the form "#number" is that integer atom (the dialog class is "#32770").
  ATOM atom = 0;
  // At most five digits can follow the '#', so the value cannot overflow. Numbers from 1 to 0xBFFF
  // are used as they are; "#0" and "#49152" (0xC000) fall outside and get an ordinary atom from
  // the counter.
  if (name.size() > 1 && name.size() <= 6 && name[0] == u'#' &&
      std::all_of(name.begin() + 1, name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    unsigned long value = 0;
    for (size_t i = 1; i < name.size(); ++i) value = value * 10 + static_cast<unsigned long>(name[i] - u'0');
    if (value > 0 && value < 0xC000) atom = static_cast<ATOM>(value);
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = std::move(name);
  cls->atom = atom ? atom : m.nextAtom++;
  cls->style = wndClass->style;
  cls->proc = wndClass->lpfnWndProc;
  cls->clsExtra = wndClass->cbClsExtra;
  cls->wndExtra = wndClass->cbWndExtra;
  cls->instance = wndClass->hInstance;
  cls->icon = wndClass->hIcon;
  cls->cursor = wndClass->hCursor;
  cls->background = wndClass->hbrBackground;
  // Only the pointer is kept, so the menu name must stay valid for as long as the class can be
  // queried.
  cls->menuName = wndClass->lpszMenuName;
  m.classes.push_back(cls);
  return cls->atom;
}

// The instance is ignored: classes are found by name or atom alone. The class must have no windows
// left.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto cls = FindClassLocked(m, className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (cls->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  m.classes.erase(std::find(m.classes.begin(), m.classes.end(), cls));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, LPWNDCLASS wndClass) {
  // Done before locking because the source registers classes, which takes the same lock. After the
  // first time it has nothing to do.
  LoadSystemClasses();
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto cls = FindClassLocked(m, className);
  if (!cls || !wndClass) {
    SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wndClass->style = cls->style;
  wndClass->lpfnWndProc = cls->proc;
  wndClass->cbClsExtra = cls->clsExtra;
  wndClass->cbWndExtra = cls->wndExtra;
  wndClass->hInstance = cls->instance;
  wndClass->hIcon = cls->icon;
  wndClass->hCursor = cls->cursor;
  wndClass->hbrBackground = cls->background;
  wndClass->lpszMenuName = cls->menuName;
  // Hands back the caller's own pointer, so its lifetime, and whether it is text or an atom, are
  // the caller's.
  wndClass->lpszClassName = className;
  return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR className, int maxCount) {
  if (!className || maxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::u16string name;
  {
    std::lock_guard guard(TheManager().lock);
    name = w->cls->name;
  }
  // One place is kept for the terminator. With maxCount 4, "Button" becomes "But" and 3 is
  // returned.
  int count = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
  std::copy(name.begin(), name.begin() + count, className);
  className[count] = 0;
  return count;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::lock_guard guard(TheManager().lock);
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c.background);
    case GCL_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCL_HICON:
      return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCL_HMODULE:
      return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
      return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA:
      return static_cast<ULONG_PTR>(c.clsExtra);
    case GCL_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
      return c.style;
    case GCL_MENUNAME:
      return reinterpret_cast<ULONG_PTR>(c.menuName);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// A procedure pointer does not fit in 32 bits, so it goes out as a key that ProcFromValue can turn
// back. Other values are simply cut to their low 32 bits.
DWORD GetClassLong(HWND hwnd, int index) {
  if (index == GCL_WNDPROC) {
    auto w = Resolve(hwnd);
    if (!w) return 0;
    std::lock_guard guard(TheManager().lock);
    return static_cast<DWORD>(ProcKeyLocked(w->cls->proc));
  }
  return static_cast<DWORD>(GetClassLongPtr(hwnd, index));
}

// Changes the class record itself, which all windows of the class share through w->cls, and
// returns the value replaced.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::lock_guard guard(TheManager().lock);
  WindowClass& c = *w->cls;
  ULONG_PTR previous;
  switch (index) {
    case GCL_HBRBACKGROUND:
      previous = reinterpret_cast<ULONG_PTR>(c.background);
      c.background = reinterpret_cast<HBRUSH>(value);
      return previous;
    case GCL_HCURSOR:
      previous = reinterpret_cast<ULONG_PTR>(c.cursor);
      c.cursor = reinterpret_cast<HCURSOR>(value);
      return previous;
    case GCL_HICON:
      previous = reinterpret_cast<ULONG_PTR>(c.icon);
      c.icon = reinterpret_cast<HICON>(value);
      return previous;
    case GCL_WNDPROC:
      previous = reinterpret_cast<ULONG_PTR>(c.proc);
      // Windows copy the procedure when they are created, so this affects windows made later and
      // leaves existing ones as they are.
      c.proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GCL_STYLE:
      previous = c.style;
      c.style = static_cast<UINT>(value);
      return previous;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

void platform::SetWindowCreationHook(WindowCreationHook hook, void* context) {
  wm::t_creationHook = hook;
  wm::t_creationHookContext = context;
}

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  CurrentQueue();
  HWND hwnd;
  // Kept as passed for the CREATESTRUCT, since parent is set to null below when it names the
  // desktop.
  HWND originalParent = parent;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    EnsureDesktopLocked(m);
    auto cls = FindClassLocked(m, className);
    if (!cls && g_systemClassSource.load()) {
      // The source calls RegisterClass, which takes this lock, so it is let go for the call. It
      // must be held again before the block ends because the guard will release it, and the class
      // is looked up afresh.
      m.lock.unlock();
      LoadSystemClasses();
      m.lock.lock();
      cls = FindClassLocked(m, className);
    }
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // The desktop counts as no parent at all, so a WS_CHILD window that names it fails the check
    // below.
    if (parent == m.desktop) parent = nullptr;
    std::shared_ptr<Window> parentWindow;
    if (parent) {
      parentWindow = FindLocked(parent);
      if (!parentWindow) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    if ((style & WS_CHILD) && !parentWindow) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    // A default x sets y as well, whatever y was, and a default width likewise decides the height.
    // A top-level window then reaches from its position to the far edge of the desktop, while a
    // child gets size zero.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = (style & WS_CHILD) ? 0 : kDesktopWidth - x;
      height = (style & WS_CHILD) ? 0 : kDesktopHeight - y;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    auto w = NewWindowLocked(m);
    if (!w) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    w->threadId = GetCurrentThreadId();
    w->queue = m.queues[w->threadId];
    w->cls = cls;
    w->proc = cls->proc;
    // WS_VISIBLE is held back until creation has succeeded, and ShowWindow sets the window visible
    // at the end. Top-level windows always get WS_CLIPSIBLINGS.
    w->style = (style & ~DWORD{WS_VISIBLE}) | ((style & WS_CHILD) ? 0 : WS_CLIPSIBLINGS);
    w->exStyle = exStyle;
    w->rect = RECT{x, y, x + width, y + height};
    w->client = w->rect;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    ++cls->windows;
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      // New children go to the bottom: z-order is creation order, as tab order expects.
      parentWindow->children.push_back(w->handle);
    } else {
      w->owner = parentWindow ? RootLocked(*parentWindow) : nullptr;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      auto& list = m.topLevel;
      // The list keeps topmost windows in front of normal ones. With T1, T2, N1, a new normal
      // window goes between T2 and N1, and a new topmost one goes before T1. If there is no normal
      // window, the insertion point is the end.
      auto firstNormal = std::find_if(list.begin(), list.end(), [](HWND h) {
        auto o = FindLocked(h);
        return o && !(o->exStyle & WS_EX_TOPMOST);
      });
      list.insert((exStyle & WS_EX_TOPMOST) ? list.begin() : firstNormal, w->handle);
    }
    hwnd = w->handle;
  }

  // Handlers see the style as the caller asked for it, including the WS_VISIBLE bit that the
  // record does not have yet.
  CREATESTRUCT cs{param, instance, menu, originalParent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  // Runs before the window gets its first message and without the lock, so the hook may call
  // window functions, even one that destroys the window; hence the check that follows.
  if (t_creationHook) t_creationHook(hwnd, &cs, t_creationHookContext);
  if (!IsWindow(hwnd)) return nullptr;
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A refusal here skips DestroyWindow, so the window gets WM_NCDESTROY but no WM_DESTROY.
    if (IsWindow(hwnd)) SendFinalMessages(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Starts as the full window rectangle, and the handler shrinks it in place to leave room for the
  // frame. If it does nothing, client and window areas are the same.
  RECT client = RECT{x, y, x + width, y + height};
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return nullptr;
    w->client = client;
  }
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // By now WM_CREATE has run, so the full sequence is used and the procedure can release what it
    // had set up.
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT clientRect;
  GetClientRect(hwnd, &clientRect);
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientRect.right, clientRect.bottom));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(style & WS_CHILD)) {
    std::u16string classText, title;
    DWORD thread = 0;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      if (!w) return nullptr;
      // Set so that SendFinalMessages knows to call UnpublishWindow. The title is read here, after
      // WM_CREATE, so text set by that handler is included; the publishing itself happens outside
      // the lock.
      w->published = true;
      classText = w->cls->name;
      title = w->text;
      thread = w->threadId;
    }
    PublishWindow(hwnd, classText, title, thread);
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Must run on the thread that created the window. The order is: hide, destroy owned windows, give
// up capture, activation and focus, then WM_DESTROY down the tree and WM_NCDESTROY up it. Handlers
// run at many of these points, so the window is looked up again after them.
BOOL DestroyWindow(HWND hwnd) {
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (IsDesktopLocked(hwnd) || w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler that calls DestroyWindow on a window already on its way out gets success at once,
    // and the outer call finishes the work.
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  if (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Owned windows go first, completely.
  std::vector<HWND> owned;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    for (HWND h : m.topLevel) {
      auto o = FindLocked(h);
      if (o && o->owner == hwnd) owned.push_back(h);
    }
  }
  // An owned window of another thread is refused by the thread check; RemoveWindowLocked later
  // clears its owner.
  for (HWND h : owned) DestroyWindow(h);

  std::vector<HWND> subtree;
  HWND capture = nullptr, focus = nullptr;
  bool wasActive = false;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return TRUE;
    subtree = SubtreeLocked(hwnd);
    // Capture and focus may rest on a descendant, which goes as well, so the whole chain is tested
    // and not just hwnd.
    if (m.capture && IsAncestorOrSelfLocked(hwnd, m.capture)) capture = m.capture;
    if (w->queue && w->queue->focus && IsAncestorOrSelfLocked(hwnd, w->queue->focus)) focus = w->queue->focus;
    wasActive = w->queue && w->queue->active == hwnd;
  }
  if (capture) ReleaseCapture();
  if (wasActive) ActivateAnotherWindow(hwnd);
  // Asked again because activating another window may already have moved the focus, which must not
  // then be taken away.
  if (focus && GetFocus() == focus) SetFocusInternal(nullptr);
  SendDestroyMessages(subtree);
  SendFinalMessages(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (IsRemoteWindow(hwnd)) return RemoteWindowExists(hwnd);
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return FindLocked(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w || !parent || parent == hwnd) return FALSE;
  // The climb ends at the first window without WS_CHILD, so ownership does not count, and a window
  // is not its own child.
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindLocked(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  return w && IsVisibleLocked(*w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// A WS_POPUP window answers with its owner, but a top-level window without that style gives null
// even if it has one. GetWindow with GW_OWNER reports the owner in both cases.
HWND GetParent(HWND hwnd) {
  auto w = Resolve(hwnd);
  if (!w) return nullptr;
  std::lock_guard guard(TheManager().lock);
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto w = Resolve(hwnd);
  if (!w) return nullptr;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (IsDesktopLocked(hwnd)) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent : m.desktop;
    case GA_ROOT:
      return RootLocked(*w);
    case GA_ROOTOWNER: {
      auto root = FindLocked(RootLocked(*w));
      // Alternates between the two links: up the parents to the root, then across to its owner,
      // until there is no owner or its handle no longer resolves.
      while (root && root->owner) {
        auto owner = FindLocked(root->owner);
        if (!owner) break;
        root = owner;
      }
      return root ? root->handle : nullptr;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Returns the previous parent, or the desktop for a window that was top-level; null means failure.
// The WS_CHILD bit is left as it is, so a caller that wants it changed has to do so itself.
HWND SetParent(HWND child, HWND newParent) {
  HWND previous;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(child);
    if (!w || IsDesktopLocked(child)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (newParent == m.desktop) newParent = nullptr;
    std::shared_ptr<Window> parent;
    if (newParent) {
      parent = FindLocked(newParent);
      // Placing a window under itself or its own descendant would close a loop, and walks such as
      // RootLocked would never end.
      if (!parent || IsAncestorOrSelfLocked(child, newParent)) {
        SetLastError(parent ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    previous = w->parent ? w->parent : m.desktop;
    bool visible = IsVisibleLocked(*w);
    // Must come before the links change, because the screen rectangle is worked out through the
    // old parent.
    if (visible) ExposeLocked(*w, ScreenRectLocked(*w));
    auto& oldList = SiblingsLocked(*w);
    oldList.erase(std::remove(oldList.begin(), oldList.end(), child), oldList.end());
    // The position stays the same numbers, now in the new parent's client coordinates.
    w->parent = newParent;
    if (parent) {
      // A window moved here goes to the top of its new siblings, unlike a newly created child,
      // which goes to the bottom.
      parent->children.insert(parent->children.begin(), child);
      w->owner = nullptr;
    } else {
      auto& list = m.topLevel;
      auto firstNormal = std::find_if(list.begin(), list.end(), [](HWND h) {
        auto o = FindLocked(h);
        return o && !(o->exStyle & WS_EX_TOPMOST);
      });
      list.insert(firstNormal, child);
    }
    // Tested afresh, since the new parent chain may be hidden although the old one was not, or the
    // reverse.
    if (IsVisibleLocked(*w)) InvalidateTreeLocked(*w, ScreenRectLocked(*w), true);
  }
  return previous;
}

HWND GetWindow(HWND hwnd, UINT command) {
  auto w = Resolve(hwnd);
  if (!w) return nullptr;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (command == GW_CHILD) {
    // Top-level windows have no parent link to the desktop, so their list stands in for the
    // desktop's children.
    const auto& children = IsDesktopLocked(hwnd) ? m.topLevel : w->children;
    return children.empty() ? nullptr : children.front();
  }
  if (command == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  if (IsDesktopLocked(hwnd)) return nullptr;
  const auto& siblings = SiblingsLocked(*w);
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  if (it == siblings.end()) return nullptr;
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    // Next means further down the z-order, as the front of the list is the top.
    case GW_HWNDNEXT:
      return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    return m.topLevel.empty() ? nullptr : m.topLevel.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  EnsureDesktopLocked(m);
  return m.desktop;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return FALSE;
  std::vector<HWND> windows;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    // The callback runs without the lock and may create or destroy windows, so a copy is walked.
    // Windows that vanish are skipped, and new ones are not visited.
    windows = m.topLevel;
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !callback(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  if (!parent) return EnumWindows(callback, lParam);
  if (!callback) return FALSE;
  std::vector<HWND> windows;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    if (IsDesktopLocked(parent)) {
      for (HWND top : m.topLevel) {
        auto part = SubtreeLocked(top);
        windows.insert(windows.end(), part.begin(), part.end());
      }
    } else {
      // The whole subtree is listed, grandchildren included, and the first entry is dropped
      // because it is the parent itself. Under the desktop nothing is dropped, since the top-level
      // windows are its children.
      windows = SubtreeLocked(parent);
      if (!windows.empty()) windows.erase(windows.begin());
    }
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !callback(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return FALSE;
  std::vector<HWND> windows;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    for (HWND h : m.topLevel) {
      auto w = FindLocked(h);
      if (w && w->threadId == threadId) windows.push_back(h);
    }
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !callback(h, lParam)) return FALSE;
  }
  return TRUE;
}

// A remote window gives its process id but 0 as the thread. When a local handle is not found,
// processId is left unwritten.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  if (IsRemoteWindow(hwnd)) {
    DWORD pid = RemoteWindowProcessId(hwnd);
    if (processId) *processId = pid;
    return 0;
  }
  auto w = Resolve(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

// Searches this process in z-order first and other processes after that. A class not registered
// here matches no local window, since cls stays null, but its name is still tried remotely.
HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    std::shared_ptr<WindowClass> cls;
    if (className) {
      cls = FindClassLocked(m, className);
    }
    for (HWND h : m.topLevel) {
      auto w = FindLocked(h);
      if (!w || w->destroying) continue;
      if (className && w->cls != cls) continue;
      if (!MatchesText(w->text, windowName)) continue;
      return h;
    }
  }
  if (className && IS_INTRESOURCE(className)) return nullptr;  // atoms mean nothing elsewhere
  return FindRemoteWindow(className, windowName);
}

int GetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  if (IsRemoteWindow(hwnd)) {
    std::u16string title;
    if (RemoteWindowText(hwnd, title) < 0) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      text[0] = 0;
      return 0;
    }
    int count = std::min<int>(static_cast<int>(title.size()), maxCount - 1);
    std::copy(title.begin(), title.begin() + count, text);
    text[count] = 0;
    return count;
  }
  // Emptied first so that the caller has a valid string even if the window's procedure writes
  // nothing in reply to WM_GETTEXT.
  text[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
  if (IsRemoteWindow(hwnd)) {
    std::u16string title;
    int length = RemoteWindowText(hwnd, title);
    return std::max(0, length);
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  // IsWindow also accepts remote windows, so they are turned away separately: their text can be
  // read but not set.
  if (!IsWindow(hwnd) || IsRemoteWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

LONG GetWindowLong(HWND hwnd, int index) {
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::lock_guard guard(TheManager().lock);
  bool ok;
  LONG_PTR value = GetLongLocked(*w, index, false, ok);
  if (!ok) SetLastError(ERROR_INVALID_INDEX);
  return static_cast<LONG>(value);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::lock_guard guard(TheManager().lock);
  bool ok;
  LONG_PTR value = GetLongLocked(*w, index, true, ok);
  if (!ok) SetLastError(ERROR_INVALID_INDEX);
  return value;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  // The LONG is sign-extended on the way in, which is the form of procedure key that ProcFromValue
  // allows for.
  return static_cast<LONG>(SetLong(hwnd, index, value, false));
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, true); }

// Looks at direct children only, and the first in z-order wins when ids repeat. Ids are stored
// pointer-sized and compared by their low 32 bits.
HWND GetDlgItem(HWND dialog, int id) {
  auto w = Resolve(dialog);
  if (!w) return nullptr;
  std::lock_guard guard(TheManager().lock);
  for (HWND h : w->children) {
    auto child = FindLocked(h);
    if (child && static_cast<int>(child->id) == id) return h;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto w = Resolve(hwnd);
  if (!w) return 0;
  std::lock_guard guard(TheManager().lock);
  // For a top-level window the same field holds the menu passed at creation, so 0 is returned
  // instead.
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (text && maxCount > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::u16string digits;
  bool negative = isSigned && static_cast<int>(value) < 0;
  // Widened to 64 bits before negating, because the opposite of -2147483648 does not fit in an
  // int. The value 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  uint64_t magnitude = negative ? static_cast<uint64_t>(-static_cast<int64_t>(static_cast<int>(value))) : value;
  // The body runs at least once, so zero gives "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (negative) digits.insert(digits.begin(), u'-');
  return SetDlgItemText(dialog, id, digits.c_str());
}

// Zero is both a valid number and the failure result; translated tells them apart and turns TRUE
// only once the whole text has been accepted. " 12 " gives 12, while "12a" and an empty text fail.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buffer[64];
  if (!GetDlgItemText(dialog, id, buffer, 64) && !GetDlgItem(dialog, id)) return 0;
  const WCHAR* p = buffer;
  while (iswspace(*p)) ++p;
  bool negative = false;
  // A sign is taken only in signed mode, so "-5" read as unsigned fails at the digit test.
  if (isSigned && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
  if (!iswdigit(*p)) return 0;
  uint64_t value = 0;
  while (iswdigit(*p)) {
    value = value * 10 + static_cast<uint64_t>(*p++ - u'0');
    // Checked after every digit, so a long run of digits is refused well before the 64-bit value
    // could overflow. Signed mode lets 0x80000000 through here for the sake of "-2147483648";
    // without the minus it is refused further down.
    if (value > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
  }
  while (iswspace(*p)) ++p;
  if (*p) return 0;
  if (isSigned && !negative && value > 0x7FFFFFFFull) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

// The source is used up by the first LoadSystemClasses call, so setting one again makes it run
// again.
void platform::SetSystemClassSource(void (*source)()) { g_systemClassSource.store(source); }

namespace {
std::atomic<const platform::FrameScrollBars*> g_frameScrollBars{nullptr};
}  // namespace

// Only the pointer is stored, so the object has to outlive its use. Readers get null until
// something has been set.
void platform::SetFrameScrollBars(const FrameScrollBars* bars) { g_frameScrollBars.store(bars); }
const platform::FrameScrollBars* platform::GetFrameScrollBars() { return g_frameScrollBars.load(); }

namespace {
std::atomic<void (*)(HWND)> g_nonClientPainter{nullptr};
}  // namespace

void platform::SetNonClientPainter(void (*painter)(HWND)) { g_nonClientPainter.store(painter); }
void (*platform::wm::NonClientPainter())(HWND) { return g_nonClientPainter.load(); }
