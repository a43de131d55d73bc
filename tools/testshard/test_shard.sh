#!/bin/sh
# How the shard runner reports a process's end: a failure after every case passed fails the shard
# (nothing else would report it); a failed or crashed case is reported by that case alone.
#   test_shard.sh RUNNER PROBE WORKDIR
runner=$1
probe=$2
work=$3
failures=0
expect() {  # expect STATUS|nonzero DESCRIPTION COMMAND...
  want=$1
  what=$2
  shift 2
  "$@" >"$work/out" 2>&1
  got=$?
  if [ "$want" = nonzero ] && [ "$got" -ne 0 ]; then return; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $what: status $got, expected $want"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
results=$work/results
mkdir -p "$work" || exit 1

expect 0 "a clean run" "$runner" run "$results" "$probe"
expect 0 "its passed case" "$runner" check "$results" Probe.Passes Probe.Passes "$probe"

export PROBE_EXIT_STATUS=23
expect 23 "a process failing after its cases passed" "$runner" run "$results" "$probe"
grep -q "after all its cases passed" "$work/out" || { echo "FAILED: no word of the late failure"; failures=$((failures + 1)); }
unset PROBE_EXIT_STATUS

export PROBE_FAIL=1
expect 0 "a run with a failed case" "$runner" run "$results" "$probe"
expect 1 "the failed case" "$runner" check "$results" Probe.FailsWhenAsked Probe.FailsWhenAsked "$probe"
expect 0 "the case beside it" "$runner" check "$results" Probe.Passes Probe.Passes "$probe"
# A failed case and a late failure: the case reports it.
export PROBE_EXIT_STATUS=23
expect 0 "a failed case and a late failure" "$runner" run "$results" "$probe"
unset PROBE_FAIL PROBE_EXIT_STATUS

export PROBE_CRASH=1
expect 0 "a run that crashed in a case" "$runner" run "$results" "$probe"
expect 0 "the case that ended before the crash" "$runner" check "$results" Probe.Passes Probe.Passes "$probe"
expect nonzero "the crashed case, run alone" "$runner" check "$results" Probe.FailsWhenAsked Probe.FailsWhenAsked "$probe"
unset PROBE_CRASH

[ "$failures" -eq 0 ] && echo "all shard endings reported as expected"
exit "$failures"
