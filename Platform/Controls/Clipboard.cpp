// The clipboard of the process, for text. Data is global memory that the clipboard owns from
// SetClipboardData on; one text format is made from the other when asked for.
#include <map>
#include <mutex>
#include <string>

#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"

namespace {

// Keeps a map from format number to global memory handle in one shared object guarded by a mutex.
// A thread opens the clipboard, may empty, fill or read it, and closes it; those calls fail for a
// thread that has not opened it. When one text format is asked for and just the other is there, a
// converted copy is made and stored beside the original. Such copies are marked, so that setting
// new text throws them away.
struct Entry {
  HGLOBAL data = nullptr;
  bool made = false;  // converted from the other text format
};

struct Clipboard {
  std::mutex lock;
  // Zero means closed; otherwise the thread that has it open.
  DWORD openThread = 0;
  HWND openOwner = nullptr;
  HWND owner = nullptr;
  std::map<UINT, Entry> formats;
};

Clipboard& TheClipboard() {
  // Never deleted, so it can still be used while static objects are being destroyed.
  static auto* clipboard = new Clipboard;
  return *clipboard;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// Reads shared state, so the caller must already hold the lock.
bool OpenedHere(const Clipboard& c) {
  if (c.openThread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

void Free(Entry& entry) {
  if (entry.data) GlobalFree(entry.data);
  entry.data = nullptr;
}

// The other text format of `source`: narrow text is Latin-1, and what it cannot hold becomes '?'.
HGLOBAL Convert(HGLOBAL source, UINT from) {
  // The block may be larger than the text or lack a terminator, so both loops below stop at a zero
  // or at this size, whichever comes first.
  SIZE_T size = GlobalSize(source);
  auto* memory = static_cast<const BYTE*>(GlobalLock(source));
  if (!memory) return nullptr;
  std::u16string wide;
  std::string narrow;
  if (from == CF_UNICODETEXT) {
    // A last odd byte is ignored: of 5 bytes, units are read at 0 and 2.
    for (SIZE_T i = 0; i + 1 < size; i += 2) {
      char16_t c = static_cast<char16_t>(memory[i] | memory[i + 1] << 8);
      if (!c) break;
      // The euro sign, U+20AC, becomes '?'; a surrogate pair becomes two of them.
      narrow.push_back(c < 256 ? static_cast<char>(c) : '?');
    }
  } else {
    for (SIZE_T i = 0; i < size && memory[i]; ++i) wide.push_back(memory[i]);
  }
  GlobalUnlock(source);
  SIZE_T bytes = from == CF_UNICODETEXT ? narrow.size() + 1 : (wide.size() + 1) * sizeof(char16_t);
  // The size includes a terminator, which the zeroed memory supplies: "Hi" takes 3 bytes narrow
  // and 6 wide.
  HGLOBAL made = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!made) return nullptr;
  void* target = GlobalLock(made);
  if (from == CF_UNICODETEXT) {
    std::copy(narrow.begin(), narrow.end(), static_cast<char*>(target));
  } else {
    std::copy(wide.begin(), wide.end(), static_cast<char16_t*>(target));
  }
  GlobalUnlock(made);
  return made;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  DWORD self = GetCurrentThreadId();
  // The thread that has it open may open it again and replaces the owner. Openings are not
  // counted, so one CloseClipboard ends them all.
  if (c.openThread && c.openThread != self) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.openThread = self;
  c.openOwner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c)) return FALSE;
  c.openThread = 0;
  c.openOwner = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c)) return FALSE;
  // Handles given out earlier by GetClipboardData are invalid after this.
  for (auto& [format, entry] : c.formats) Free(entry);
  c.formats.clear();
  c.owner = c.openOwner;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c)) return nullptr;
  // A failed call returns before storing anything, so the memory still belongs to the caller.
  if (!data || format == 0) {  // no rendering on demand
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Entry& entry = c.formats[format];
  // Setting the same handle again must not free it.
  if (entry.data != data) Free(entry);
  entry = Entry{data, false};
  // A converted copy of the other text format no longer matches.
  if (IsText(format)) {
    auto other = c.formats.find(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
    if (other != c.formats.end() && other->second.made) {
      Free(other->second);
      c.formats.erase(other);
    }
  }
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c)) return nullptr;
  auto it = c.formats.find(format);
  if (it != c.formats.end()) return it->second.data;
  if (IsText(format)) {
    UINT from = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    auto source = c.formats.find(from);
    if (source != c.formats.end()) {
      HGLOBAL made = Convert(source->second.data, from);
      // Stored, so the next request gets the same handle and the clipboard frees it later.
      if (made) c.formats[format] = Entry{made, true};
      return made;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = TheClipboard();
  std::lock_guard guard(c.lock);
  if (c.formats.count(format)) return TRUE;
  // Either text format counts for both, as GetClipboardData can convert.
  return IsText(format) && (c.formats.count(CF_TEXT) || c.formats.count(CF_UNICODETEXT));
}
