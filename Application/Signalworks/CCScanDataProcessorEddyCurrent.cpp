/*
 * Leaves the clearing hook empty, as this class adds no request table.
 */
#include "Application/Signalworks/CCScanDataProcessorEddyCurrent.h"

void CCScanDataProcessorEddyCurrent::ClearRequest() {}
