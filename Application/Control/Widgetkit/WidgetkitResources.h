// Resource ids of the widget library.
#pragma once

// Pictures of the accept and cancel buttons (see MakeBitmaps.py).
#define IDB_ACCEPT_UP 21001
#define IDB_CANCEL_UP 21002
