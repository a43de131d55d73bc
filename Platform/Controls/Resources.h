// Resources of a module other than strings: dialog templates, bitmaps and icons. Each binary
// (program, library or module) declares its tables once at namespace scope; they are found
// through that binary's module handle while it is loaded, the way its string table is.
//
//   const platform::DialogTemplate kDialogs[] = {...};
//   const platform::ModuleDialogTable g_dialogs(kDialogs);
//   const platform::ModuleImageTable g_images(kImages);   // bitmaps and icons, see below
//   const platform::ModuleAcceleratorTable g_keys(kAccelerators);
#pragma once

#include <cstddef>

#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/GdiHandles.h"

namespace platform {

class ModuleDialogTable {
 public:
  ModuleDialogTable(const DialogTemplate* templates, size_t count);
  template <size_t N>
  explicit ModuleDialogTable(const DialogTemplate (&templates)[N]) : ModuleDialogTable(templates, N) {}
  ~ModuleDialogTable();
  ModuleDialogTable(const ModuleDialogTable&) = delete;
  ModuleDialogTable& operator=(const ModuleDialogTable&) = delete;
};

// The template `id` of `instance` (null: the program), or null.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, UINT id);

enum class ImageKind { Bitmap, Icon, Cursor };

// An image file of our own compiled into the module (its bytes, as the build embeds them).
struct ImageEntry {
  UINT id;
  ImageKind kind;
  const unsigned char* data;
  size_t size;
};

class ModuleImageTable {
 public:
  ModuleImageTable(const ImageEntry* entries, size_t count);
  template <size_t N>
  explicit ModuleImageTable(const ImageEntry (&entries)[N]) : ModuleImageTable(entries, N) {}
  ~ModuleImageTable();
  ModuleImageTable(const ModuleImageTable&) = delete;
  ModuleImageTable& operator=(const ModuleImageTable&) = delete;
};

}  // namespace platform

// Keyboard accelerators: a key (a virtual key with FVIRTKEY, else a character) and the modifiers
// that must be held, giving a WM_COMMAND.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;
struct AcceleratorTableHandle;
typedef AcceleratorTableHandle* HACCEL;

namespace platform {

struct AcceleratorTemplate {
  UINT id;
  const ACCEL* entries;
  size_t count;
};

class ModuleAcceleratorTable {
 public:
  ModuleAcceleratorTable(const AcceleratorTemplate* tables, size_t count);
  template <size_t N>
  explicit ModuleAcceleratorTable(const AcceleratorTemplate (&tables)[N]) : ModuleAcceleratorTable(tables, N) {}
  ~ModuleAcceleratorTable();
  ModuleAcceleratorTable(const ModuleAcceleratorTable&) = delete;
  ModuleAcceleratorTable& operator=(const ModuleAcceleratorTable&) = delete;
};

}  // namespace platform

// The table stays the module's: it needs no destruction, as on the board.
HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name);
// A key-down (or, for an entry without FVIRTKEY, a character) that matches an entry with exactly
// its modifiers held is sent to `hwnd` as WM_COMMAND (high word 1); non-zero when it was.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_LOADTRANSPARENT 0x0020
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000

// The system's icons (LoadIcon with a null instance).
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name);
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);
HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON icon);
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

// Text clipboard of the process.
#define CF_TEXT 1
#define CF_UNICODETEXT 13
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
