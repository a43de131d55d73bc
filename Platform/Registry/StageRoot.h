// A working system root in one call: the image's programs, libraries and files, and its
// registry seeds loaded into the root's registry.
#pragma once

#include <string>

namespace platform {

// Stages the manifest into the current system root (see StageImage) and loads, in manifest
// order, every registry seed it lists. Returns false with a message on the first failure.
bool StageSystemRoot(const std::string& manifestPath, std::string* error = nullptr);

}  // namespace platform
