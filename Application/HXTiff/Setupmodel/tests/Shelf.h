// The test class Shelf: how often its change hook saw a new, non-zero label.
#pragma once

extern int ShelfLabelChanges;
