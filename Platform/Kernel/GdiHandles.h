// The handle types of drawing objects, shared by the window manager (which hands device contexts
// and regions through) and GDI (which owns them). Like every handle, each is a key into GDI's
// table, never a pointer.
#pragma once

#include "Platform/Kernel/WinTypes.h"

DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
// Every drawing object passes as an HGDIOBJ without a cast (SelectObject(dc, pen)), and a cursor
// is an icon, as the system code expects.
typedef void* HGDIOBJ;
typedef HICON HCURSOR;

// What region calls answer.
#ifndef ERROR
#define ERROR 0
#endif
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
