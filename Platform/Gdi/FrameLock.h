// The lock of a surface that another thread reads while it is drawn into: the presented
// framebuffer. Every drawing through a device context of the surface holds it, and the
// presenter holds it while it copies a frame out, so that a frame is never read while a drawing
// call writes it. Recursive, because a drawing call may draw through another device context of
// the same surface.
#pragma once

#include <mutex>

namespace platform {

class FrameLock {
 public:
  std::recursive_mutex mutex;
};

}  // namespace platform
