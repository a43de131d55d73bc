// The common controls: list view, progress bar and image lists.
#pragma once

#include "Platform/Controls/ControlMessages.h"

// Registers the common control classes (they are also found without it).
void InitCommonControls();
