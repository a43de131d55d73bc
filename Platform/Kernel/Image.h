// Staging of the system image: lays the built programs and libraries into the current system
// root under their platform names, so that a test or the instrument gets a working root with
// one call.
#pragma once

#include <string>

namespace platform {

// Reads a manifest written by the build ("<host file or folder>|<path below the root>" per
// line) and copies every entry into the current system root. A folder is copied with its whole
// tree. Files are copied, so that nothing done in the root reaches the build tree.
// Entries whose destination is "registry:" are registry seeds: the registry's staging loads
// them (platform::StageSystemRoot), this call skips them.
// Returns false with a message when an entry is missing or a path would leave the root.
bool StageImage(const std::string& manifestPath, std::string* error = nullptr);

}  // namespace platform
