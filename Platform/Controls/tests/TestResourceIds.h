// Resource ids of the test program and of its test modules.
#pragma once

#define IDD_GATE 100
#define IDB_PROBE 200
#define IDI_GATE 201
#define IDB_SCALE 202
