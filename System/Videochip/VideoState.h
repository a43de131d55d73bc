// The library's process-wide state, shared by the free functions and the layout object.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace platform {
class PhysicalWindow;
}

namespace videochip {

constexpr DWORD kBufferTop = 0x400000;     // the video buffers end at the top of the first 4 MB
constexpr DWORD kMaxBufferRequest = 0xFFFC0;
constexpr DWORD kStripMemory = 0x100000;   // what the image strip expects of each buffer
constexpr int kDesktopWidth = 800;
constexpr int kDesktopHeight = 600;
constexpr int kDesktopLinePixels = 1024;

struct VideoState {
  LONG users = 0;
  std::shared_ptr<platform::PhysicalWindow> videoProcessor;
  std::shared_ptr<platform::PhysicalWindow> inputPort;
  std::shared_ptr<platform::PhysicalWindow> displayController;
  WORD* frameBuffer = nullptr;
  DWORD graphicsBase = 0;  // physical address of graphics memory
  DWORD bufferSize = 0;
  DWORD firstOffset = 0;
  DWORD secondOffset = 0;
  WORD* first = nullptr;
  WORD* second = nullptr;
  BYTE current = 2;
  DWORD doubleBuffering = 0;
  bool secondArray = false;
  WORD lineSize = 0;
  WORD linePitch = 0;
  RECT videoRect{};
  DWORD stripPixels = 0;
  DWORD stripOffset = 0;
  DWORD stripActive = 0;
};

VideoState& State();

// The buffer drawing goes to (null while it is not mapped) and its size in bytes.
inline WORD* CurrentBuffer() {
  VideoState& s = State();
  return s.current == 1 ? s.first : s.second;
}

}  // namespace videochip
