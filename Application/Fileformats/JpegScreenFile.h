// Screen captures as JPEG files: a 24-bit bitmap of the screen compressed row by row into a
// baseline JFIF file, and the three steps of that writer for callers that write rows themselves.
#pragma once

#include <csetjmp>
#include <cstdio>

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/CString.h"

// The board's INT32 is already declared: the library must not declare its own.
#ifndef XMD_H
#define XMD_H
#endif
#include <jpeglib.h>

// The library's error manager and the point a fatal error returns to.
struct extended_error_mgr {
  jpeg_error_mgr pub;
  jmp_buf setjmp_buffer;
};

// 1 when the file is complete, 0 otherwise (the reason is in GetJpegWriterError).
int WriteBitmapIntoJpegFileLineByLine(const CString& path, HBITMAP bitmap);
// The caller sets the recovery point in `errors` (setjmp on setjmp_buffer) before this call.
int WriteBeginningOfJpeg(jpeg_compress_struct& compressor, extended_error_mgr& errors, FILE*& file,
                         const CString& path, int width, int height, int quality);
int WriteOneLineRGBBytesIntoJpegFile(jpeg_compress_struct& compressor, const BYTE* row);
int WriteEndOfJpeg(jpeg_compress_struct& compressor, FILE*& file);
CString GetJpegWriterError();
