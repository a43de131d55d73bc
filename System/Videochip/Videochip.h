// The video overlay library: the processor's display controller, the companion chip's video
// processor and video input port, driven directly beside the display driver, and the video
// buffers at the top of the first 4 MB of graphics memory.
//
// The state is per process. GXVideoInit maps the register blocks and the desktop frame buffer
// (every user opens it once, GXVideoRelease closes); CreateVideoWindow or InitVideo sets up the
// buffers. Every call before GXVideoInit, or whose block or buffer is not mapped, does nothing
// (or answers 0). Pixels are 5:6:5 words; 32-bit colours 0x00BBGGRR become pixels through
// ColorToPixel. No function locks: callers keep apart threads that share a buffer.
#pragma once

#include "Platform/Gdi/Rgb565.h"
#include "Platform/Kernel/WinTypes.h"

void GXVideoInit();
void GXVideoRelease();
void InitVideo();
void InitVIP();

BOOL CreateVideoWindow(WORD x, WORD y, WORD width, WORD height);
RECT GetVideoRect();
void UseSecondArray(bool& flag);
void SetDoubleBuffering(DWORD flag);
void FlipBuffers();

void SetVideoAcceleration(BOOL flag);
void SetYUV420(BOOL flag);
void SetVideoPixelFormat(BYTE format);
void SetVideoInputFormat(BYTE format);
void SetRGBConversion(BOOL flag);
void SetComparedData(BYTE mode);
void SetGammaCorrection(BYTE mode);
void SetVideoColorKey(DWORD key, DWORD mask);
void SetVideoWindowPos(WORD x, WORD y, WORD width, WORD height);
void SetVideoLineSize(WORD lineSize);
void SetPan(WORD x, WORD y);
void SetZoom(WORD sourceWidth, WORD sourceHeight, WORD destinationWidth, WORD destinationHeight);
void SetVideoRequest(WORD first, WORD second);
void SetVerticalShift(BYTE shift);
// `end` is an end index, not a count: entries first..end-1 are written from the table's start.
BOOL SetPaletteEntries(BYTE first, WORD end, const DWORD* table, BYTE gammaMode);
WORD GetCurrentScanLine();

void ResetVIP();
void EnableVideoCapture(BOOL flag);
void SetVideoFieldAutoFlip(BOOL flag);
void SetVideoStorageAddress(DWORD address, DWORD offset);
void SetVIPLinePitch(WORD pitch);
// Waits for the capture status to rise and fall again (one field) while capture is enabled.
// FALSE when it does not within two fields and a margin on the kernel clock, or when the port
// is not mapped.
BOOL WaitForEndOfVideoCapture();
void DumpVIPRegisters();
void DumpVIDRegisters();

// Buffer functions, on the current buffer.
void BitBlt(const WORD* pixels, DWORD count);
void FillVideoBuffer(DWORD flag);
void PaintVideoBuffer(WORD color);
void gxSetVideoPixel(WORD x, WORD y, WORD color);
void gxVideoLine(WORD x0, WORD y0, WORD x1, WORD y1, WORD color);
void gxVideoPolyline(const POINT* points, WORD count, WORD color);
void GetOffScreenBuffer(WORD*& buffer, WORD& lineSize);
BOOL CheckMem();

// The desktop frame buffer.
void FillFrameBuffer(WORD color);
void gxSetPixel(WORD x, WORD y, WORD color);

// The scrolling image strip.
BOOL InitDIBDisplay(WORD width, WORD height);
void ActivateDIBDisplay(DWORD flag);
BOOL AddDIBLine(const WORD* pixels, WORD count);

// 0x00BBGGRR to a 5:6:5 pixel.
inline WORD ColorToPixel(DWORD color) {
  DWORD red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  return Rgb565(red, green, blue);
}
