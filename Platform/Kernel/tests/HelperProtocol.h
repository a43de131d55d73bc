// What the tests and KernelTestHelper agree on: commands and exit codes.
//
//   take-mutex NAME TIMEOUT           wait for the named mutex, release it, report
//   hold-mutex NAME READY GO          take it, set event READY, wait for event GO, release
//   die-holding NAME READY exit|hang  take it twice, set READY, then return from main or hang
//   set-event NAME                    open the named event and set it
//   wait-event NAME TIMEOUT           open the named event and wait for it
//   create event|mutex|semaphore NAME create the named object, report whether it existed
#pragma once

enum HelperExit {
  kHelperSignaled = 0,
  kHelperTimeout = 2,
  kHelperAbandoned = 3,
  kHelperFailed = 4,
  kHelperCreated = 10,
  kHelperExisted = 11,
  kHelperWrongKind = 12,
  kHelperUsage = 64,
};
