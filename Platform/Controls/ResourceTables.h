// The module tables of dialog templates and images, as the dialog manager and the image loaders
// look them up. Internal to the library.
#pragma once

#include "Platform/Controls/Resources.h"

namespace platform {

// Image `id` of `kind` in `instance`'s table (null: the program's), or null.
const ImageEntry* FindImageEntry(HINSTANCE instance, UINT id, ImageKind kind);

// The module a null instance stands for.
HINSTANCE ResolveInstance(HINSTANCE instance);

}  // namespace platform
