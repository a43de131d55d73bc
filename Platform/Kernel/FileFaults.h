// A power loss in the middle of file work, for tests of what a save leaves behind.
#pragma once

namespace platform {

// After `changes` more calls of this process that change files (creations and openings for
// writing, writes, sizes, moves, deletions, folders made or removed), every such call fails with
// ERROR_NOT_READY, as on a volume that has lost its power; reads go on. A negative count lifts it.
void FailFileChangesAfter(long changes);
// What is left of the budget; -1 when none is set.
long FileChangesLeft();

}  // namespace platform
