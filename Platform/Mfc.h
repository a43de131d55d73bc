// What the system code gets from the board's application framework. A user-interface source of
// the system starts with this include.
#pragma once

#include "Platform/Win32.h"
#include "Platform/Gdi.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Controls.h"
#include "Platform/Mfc/Diagnostics.h"
#include "Platform/Mfc/Object.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/Collections.h"
#include "Platform/Mfc/Array.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Mfc/List.h"
#include "Platform/Mfc/Map.h"
#include "Platform/Mfc/Geometry.h"
#include "Platform/Mfc/Time.h"
#include "Platform/Mfc/OleDateTime.h"
#include "Platform/Mfc/File.h"
#include "Platform/Mfc/StdioFile.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"
