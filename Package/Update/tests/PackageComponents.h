// The firmware components of an update package laid by hand: the plain image and, beside it, the
// image followed by a descriptor of the component's id and version, with the hardware entries it
// depends on (none accepts any hardware).
#pragma once

#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Installation/tests/FileTrees.h"

namespace package_components {

inline void Lay(const std::u16string& path, uint32_t componentId, TPackedVersion version, const std::string& image,
                const std::vector<SDependencyEntry>& entries = {}) {
  file_trees::Put(path, image);
  const std::u16string wrapped = path + u".wrp";
  file_trees::Put(wrapped, image);
  CWrapperDescriptor descriptor;
  descriptor.SetDependencyCount(static_cast<DWORD>(entries.size()));
  for (DWORD i = 0; i < entries.size(); ++i) descriptor.SetDependency(i, entries[i]);
  SWrapperTrailer trailer{};
  trailer.componentId = componentId;
  trailer.componentVersion = version;
  descriptor.SetTrailer(trailer);
  descriptor.Write(wrapped.c_str());
}

}  // namespace package_components
