// Drawing: device contexts, bitmaps, pens, brushes, fonts, palettes, regions, the raster
// operations and the rectangle functions, with the screen surface and the window manager's seam.
#pragma once

#include "Platform/Gdi/DibRecord.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Gdi/WinRect.h"
