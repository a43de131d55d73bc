// A file read into memory in one piece, for images and packages that are handed on whole.
#pragma once

#include <vector>

#include "Platform/Kernel/WinTypes.h"

// False when the file cannot be opened or read completely, or is 4 GiB or larger.
bool ReadWholeFile(LPCWSTR path, std::vector<BYTE>& data);
