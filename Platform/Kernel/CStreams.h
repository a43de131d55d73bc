// C streams on the instrument's file system: the board's wide open, remove and rename. What they
// return is the C library's own FILE, so fread, fwrite, fseek, ftell, fflush and fclose are the
// C library's. Text and binary modes are the same here: no line ends are translated.
#pragma once

#include <cstdio>

#include "Platform/Kernel/WinTypes.h"

// Modes "r", "w", "a" with "+", "b" or "t". Fails with errno EINVAL (bad mode or name), ENOENT,
// EACCES (read-only file opened for writing, a folder, a sharing conflict with an open handle,
// a path that would leave the root) or ENAMETOOLONG.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
// 0, or -1 with errno ENOENT or EACCES (read-only, a folder, in use).
int _wremove(const WCHAR* path);
// 0, or -1 with errno ENOENT or EACCES (the new name exists).
int _wrename(const WCHAR* oldName, const WCHAR* newName);

// The descriptor of a stream, and forcing what was written through it to the medium (after an
// fflush): 0, or -1 with errno EBADF or EIO.
int _fileno(FILE* stream);
int _commit(int descriptor);

#define _tfopen _wfopen
#define _tremove _wremove
#define _trename _wrename
