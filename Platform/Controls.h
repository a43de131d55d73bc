// The dialog manager, module resources, the clipboard and the controls.
#pragma once

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/ControlMessages.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Controls/Resources.h"
