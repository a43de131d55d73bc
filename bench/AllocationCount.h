#pragma once

// How many heap allocations the program has made so far (a benchmark linked with
// AllocationCount.cpp counts every one of them).
unsigned long long HeapAllocations();
// Those of the calling thread alone.
unsigned long long HeapAllocationsOfThisThread();
